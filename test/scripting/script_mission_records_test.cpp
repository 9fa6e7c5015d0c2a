// The scripts' mission records on the harness's fixture mission through a
// real Lua state: messages and personas, parse objects and their subsystem
// rows, the actions of operators declared by a table, background elements,
// fireballs and their classes, and real-time stamps. Each case is a Lua
// snippet and the texts of what it returns.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/LuaSEXP.h"
#include "scripting/api/objs/background_element.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/fireball.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/message.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/parse_object.h"
#include "scripting/api/objs/sound.h"
#include "scripting/api/objs/timestamp.h"
#include "scripting/api/objs/vecmath.h"

#include "game_harness.h"
#include "hud_sound_ear.h"
#include "lua_error_capture.h"
#include "script_chunk.h"
#include "script_world.h"
#include "mediawriter.h"

#include "globalincs/switches.h"
#include "math/floating.h"
#include "fireball/fireballs.h"
#include "mission/missionlevel.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parse_services.h"
#include "parse/string_utils.h"
#include "scripting/lua/LuaUtil.h"
#include "sexp/LuaSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/lua_sexp_table.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "starfield/starfield.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using kest::testing::GameHarness;
using scripting_test::LuaErrorCapture;
using scripting_test::new_api_state;
using scripting_test::set_enumeration_globals;
using scripting_test::tiny_tga;

namespace {

// A snippet and what it returns, each value as tostring gives it, joined by
// '|'.
struct snippet_case {
    // Both are plain pointers that own nothing. The cases give string literals; a pointer into a
    // temporary std::string would dangle by the time the snippet runs.
    const char* chunk;
    const char* results;
};

// Every test gets its own game and its own Lua state. The stack is left empty between snippets,
// but globals last until the test ends, which is how one snippet hands handles and functions to
// the next.
class ScriptRecords : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }
    // Kept apart from SetUp so that a derived fixture can first put its files into the game and
    // then start it.
    void start(const std::string& mission = GameHarness::fixture_mission())
    {
        ASSERT_TRUE(m_game.start(mission)) << m_game.load_log();
        // Script errors are answered as a user who lets the script go on
        // would; the harness puts the switch back when it goes.
        Cmdline_noninteractive = false;
        L = new_api_state();
        // The enumeration constants become Lua globals here; the fireball test names them in its
        // snippets.
        set_enumeration_globals(L, true);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so there may be no state
        // to close.
        if (L != nullptr) {
            // Operators defined in Lua hold functions of this state, so they are dropped while it
            // is still open.
            dynamic_sexp_drop_lua();
            lua_close(L);
        }
    }

    template <typename Value>
    void set_global(const char* name, Value&& value)
    {
        ade_args_push(L, "o", std::forward<Value>(value));
        lua_setglobal(L, name);
    }

    // The chunk's results as texts joined by '|'.
    std::string run(const std::string& chunk)
    {
        // With the stack empty, everything on it after the chunk is a result of the chunk.
        lua_settop(L, 0);
        if (luaL_dostring(L, chunk.c_str()) != 0) {
            ADD_FAILURE() << chunk << ": " << lua_tostring(L, -1);
            return "<error>";
        }
        std::string joined;
        // The count is taken once, before the loop pushes values of its own.
        const int count = lua_gettop(L);
        for (int i = 1; i <= count; ++i) {
            // Lua's own tostring is used because it also gives a text for nil, booleans and
            // handles, where lua_tostring would return null. A chunk returning 1, nil and true
            // gives "1|nil|true".
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, i);
            lua_call(L, 1, 1);
            joined += (i > 1 ? "|" : "") + std::string(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
        return joined;
    }
    void expect_cases(const std::vector<snippet_case>& cases)
    {
        for (const snippet_case& c : cases) {
            EXPECT_EQ(run(c.chunk), c.results) << c.chunk;
        }
    }

    static int message_named(const char* name)
    {
        // Names are compared exactly, case included, and the first match wins. The index counts
        // from the start of the whole list, built-in messages included.
        for (std::size_t i = 0; i < Messages.size(); ++i) {
            if (std::strcmp(Messages[i].name, name) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    GameHarness m_game;
    // Members are destroyed in reverse order, so the error capture ends before the game it was
    // made after.
    LuaErrorCapture m_errors;
    lua_State* L = nullptr;
};

// The class handles get their own members with their own modules; one here
// gives their types the metatable by which their values are read.
int class_test_member(lua_State*)
{
    // The snippets do not call this member; registering it is what counts. It would return no
    // results.
    return 0;
}
const ade_function_registrar Shipclass_test_member("testMember", &class_test_member, l_ShipClass(), nullptr, "",
    nullptr, nullptr);
const ade_function_registrar Weaponclass_test_member("testMember", &class_test_member, l_WeaponClass(), nullptr, "",
    nullptr, nullptr);

// ---- Messages and personas ----

TEST_F(ScriptRecords, MessageTextAndItsVariables)
{
    const int welcome = message_named("Welcome");
    ASSERT_GE(welcome, 0);
    set_global("m", l_Message().wrap_value(welcome));
    // The arguments are the value and then the name: $callsign stands for Alpha in the message
    // texts below.
    ASSERT_GE(sexp_add_variable("Alpha", "callsign", SEXP_VARIABLE_STRING), 0);

    EXPECT_EQ(run("return m.Name, m:isValid(), m.Persona.Name, m.Persona:isValid()"), "Welcome|true|Wingman 1|true");
    // 511 characters and the terminator just fill the 512 bytes.
    EXPECT_EQ(run("m.Message = string.rep('a', 511) return #m.Message"), "511");
    EXPECT_TRUE(m_errors.take().empty());
    // One character more is refused whole: the length is still 511 and the first letter is still
    // the a of the previous text. A cut text would begin with b.
    EXPECT_EQ(run("m.Message = string.rep('b', 512) return #m.Message, m.Message:sub(1, 1)"), "511|a");
    const std::vector<std::string> reports = m_errors.take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("New message text is too long, maximum is 512!"), std::string::npos) << reports[0];
    EXPECT_EQ(run("m.Message = nil return #m.Message"), "511") << "nil changes nothing";

    // Variables are replaced only in what getMessage returns, and only when it is not given false.
    // A name that no variable bears, such as $nobody, stays in the text as written.
    expect_cases({
        {"m.Message = 'Hello $callsign' return m:getMessage()", "Hello Alpha"},
        {"return m:getMessage(false), m.Message", "Hello $callsign|Hello $callsign"},
        {"m.Message = 'Hello $nobody, $callsign' return m:getMessage()", "Hello $nobody, Alpha"},
    });
    EXPECT_STREQ(Messages[static_cast<std::size_t>(welcome)].message, "Hello $nobody, $callsign");
}

TEST_F(ScriptRecords, PersonasAndInvalidMessages)
{
    const int welcome = message_named("Welcome");
    ASSERT_GE(welcome, 0);
    // A persona of -1 makes a message that has none.
    message_add("Silent", "Nothing to say.", -1);
    const int silent = message_named("Silent");
    ASSERT_GE(silent, 0);
    const int persona = Messages[static_cast<std::size_t>(welcome)].persona_index;
    ASSERT_GE(persona, 0);
    set_global("m", l_Message().wrap_value(welcome));
    set_global("silent", l_Message().wrap_value(silent));
    set_global("nobody", l_Persona().wrap_value(-1));
    // With indices starting at 0, the count is the first one past the end, so this handle and the
    // one at -1 test both sides of the range. The two message handles below do the same.
    set_global("beyond", l_Persona().wrap_value(Num_personas));
    set_global("before", l_Message().wrap_value(-1));
    set_global("after", l_Message().wrap_value(static_cast<int>(Messages.size())));

    // Neither invalid persona replaces the one the message has, and a valid one can be given to a
    // message that had none. The cases run in order, so the copy made from m also shows that m
    // kept its persona.
    expect_cases({
        {"m.Persona = nobody return m.Persona.Name", "Wingman 1"},
        {"m.Persona = beyond return m.Persona:isValid()", "true"},
        {"return silent.Persona:isValid(), silent.Persona.Name", "false|"},
        {"silent.Persona = m.Persona return silent.Persona.Name", "Wingman 1"},
        {"return before.Name, before:isValid(), before.Message, before:getMessage()", "|false||"},
        {"return after.Name, after:isValid(), after.Persona:isValid()", "|false|false"},
        {"after.Message = 'x' return after.Message", ""},
        {"return nobody.Name, nobody:isValid(), beyond:isValid()", "|false|false"},
    });
    // The records are checked as well as the members, since a getter could hide a changed index.
    EXPECT_EQ(Messages[static_cast<std::size_t>(welcome)].persona_index, persona);
    EXPECT_EQ(Messages[static_cast<std::size_t>(silent)].persona_index, persona);
}

TEST_F(ScriptRecords, AnInvalidSoundfileRemovesTheVoiceFile)
{
    const int welcome = message_named("Welcome");
    ASSERT_GE(welcome, 0);
    mission_message& msg = Messages[static_cast<std::size_t>(welcome)];
    // The voice file is entered straight into the message, so there is something to lose before
    // any assignment is tried.
    msg.wave_info.index = message_wave_add("welcome.wav");
    set_global("m", l_Message().wrap_value(welcome));
    set_global("none", l_Soundfile().wrap_value(soundfile_h()));
    set_global("before", l_Message().wrap_value(-1));

    // Sound is off: the voice file is kept but reads as no sound.
    lua_settop(L, 0);
    // The results are left on the stack as handles; run would turn them into texts and their ids
    // could not be read.
    ASSERT_EQ(luaL_dostring(L, "return m.VoiceFile, before.VoiceFile"), 0) << lua_tostring(L, -1);
    for (int slot = 1; slot <= 2; ++slot) {
        // The handle starts at 5, so the -1 expected must come from the copied bytes.
        soundfile_h file(5);
        ASSERT_EQ(lua_type(L, slot), LUA_TUSERDATA);
        std::memcpy(&file, lua_touserdata(L, slot), sizeof(file));
        EXPECT_EQ(file.id, -1) << slot;
    }
    lua_settop(L, 0);
    EXPECT_GE(msg.wave_info.index, 0);
    // The assignments that must change nothing come first, because the last one removes the voice
    // file for good.
    run("m.VoiceFile = nil");
    EXPECT_GE(msg.wave_info.index, 0) << "nil changes nothing";
    run("m.VoiceFile = 'welcome.wav'");
    EXPECT_GE(msg.wave_info.index, 0) << "a text is no soundfile";
    EXPECT_FALSE(m_errors.take().empty()) << "the reader reports the text";
    run("m.VoiceFile = none");
    EXPECT_EQ(msg.wave_info.index, -1);
}

// Sound runs on OpenAL Soft's loopback device, with a voice file the media
// writer made.
class ScriptVoiceFiles : public ScriptRecords {
protected:
    void SetUp() override
    {
        // The file has to be in place before the game starts. The ear is started after the game,
        // once there is a sound system to listen to.
        m_game.put_file("data/sounds/voice.wav",
            mediawriter::wav_encode(mediawriter::tone(22050, 1, 2205, 440.0, 0.5)));
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(m_ear.start());
    }
    void TearDown() override
    {
        // The list of voice files is global, so it is emptied here and the entries made by one
        // test do not carry over into the next.
        Message_waves.clear();
        ScriptRecords::TearDown();
    }

    hud_testing::SoundEar m_ear{};
};

TEST_F(ScriptVoiceFiles, OneSoundGivenToTwoMessagesIsOneVoiceFile)
{
    ASSERT_TRUE(Sound_enabled);
    message_add("Second", "Again.", -1);
    const int welcome = message_named("Welcome");
    const int second = message_named("Second");
    ASSERT_GE(welcome, 0);
    ASSERT_GE(second, 0);
    game_snd_entry entry;
    std::strcpy(entry.file_name, "voice.wav");
    const int id = snd_load_entry(&entry, 0).value();
    ASSERT_GE(id, 0);
    set_global("m", l_Message().wrap_value(welcome));
    set_global("second", l_Message().wrap_value(second));
    set_global("voice", l_Soundfile().wrap_value(soundfile_h(id)));
    // The size is taken before the assignments so that the growth can be measured.
    const std::size_t waves = Message_waves.size();

    run("m.VoiceFile = voice second.VoiceFile = voice");
    const int wave = Messages[static_cast<std::size_t>(welcome)].wave_info.index;
    ASSERT_GE(wave, 0);
    EXPECT_EQ(Messages[static_cast<std::size_t>(second)].wave_info.index, wave);
    // One new entry serves both messages: the second assignment found the entry made by the first
    // through its file name.
    EXPECT_EQ(Message_waves.size(), waves + 1);
    EXPECT_STREQ(Message_waves[static_cast<std::size_t>(wave)].name, "voice.wav");

    // Reading loads the file's sound and gives its id.
    lua_settop(L, 0);
    ASSERT_EQ(luaL_dostring(L, "return m.VoiceFile"), 0) << lua_tostring(L, -1);
    soundfile_h read;
    std::memcpy(&read, lua_touserdata(L, 1), sizeof(read));
    // The id read back is compared with the one in the voice file's entry, not with the id the
    // script assigned, because the getter answers from that entry.
    EXPECT_EQ(read.id, Message_waves[static_cast<std::size_t>(wave)].num);
    EXPECT_GE(read.id, 0);
    lua_settop(L, 0);
}

// ---- Parse objects ----

class ScriptParseObjects : public ScriptRecords {
protected:
    // Raider's block of subsystem rows becomes these rows, appended to the
    // table.
    void give_rows(parse_object& p, const std::vector<subsys_status>& rows)
    {
        // The block starts at the old end of the table, so the index must be taken before the rows
        // go in. With five rows in the table and two given, the block starts at 5 and holds 2, and
        // Subsys_index becomes 7. Blocks are kept as indices because the insertion may move the
        // whole table.
        p.first_subsys_status = static_cast<int>(Subsys_status.size());
        p.subsys_status_count = static_cast<int>(rows.size());
        Subsys_status.insert(Subsys_status.end(), rows.begin(), rows.end());
        Subsys_index = static_cast<int>(Subsys_status.size());
    }
    static subsys_status row(const char* name)
    {
        subsys_status r;
        std::strcpy(r.name, name);
        return r;
    }
};

TEST_F(ScriptParseObjects, MainStatusAndSubsystemsSkipEveryPilotRow)
{
    parse_object* raider = GameHarness::parse_object_named("Raider");
    ASSERT_NE(raider, nullptr);
    set_global("p", l_ParseObject().wrap_value(parse_object_h(raider)));

    // With no rows the parse object is still valid: its list is an empty table and its main status
    // is an invalid row, giving an empty name, a damage of -1 and nil for the banks.
    give_rows(*raider, {});
    expect_cases({
        {"local t = p.Subsystems return type(t), #t", "table|0"},
        {"return p.MainStatus.Name, p.MainStatus.Damage, p.MainStatus.PrimaryBanks", "|-1|nil"},
    });

    subsys_status pilot = row("Pilot");
    pilot.secondary_banks[0] = 0;
    pilot.secondary_banks[1] = 1;
    pilot.secondary_banks[2] = 0;
    pilot.secondary_banks[3] = 1;
    const int ammo[] = {100, 50, 25, 10};
    std::memcpy(pilot.secondary_ammo, ammo, sizeof(ammo));
    subsys_status engine = row("engine");
    engine.damage_percent = 30.0f;
    // The first empty bank ends the list: slot 1 holds -1, so the weapon in slot 2 is not reached
    // and the length expected is 1. The primary bank below shows that class 0 is a weapon and not
    // an empty slot.
    engine.secondary_banks[0] = 1;
    engine.secondary_banks[1] = -1;
    engine.secondary_banks[2] = 0;
    engine.primary_banks[0] = 0;
    // The rows sit at places 0 to 3 of the block. The first pilot row becomes the main status. The
    // second, written in lower case, is left out of the list too, so engine and sensors are the
    // two subsystems.
    give_rows(*raider, {pilot, engine, row("pilot"), row("sensors")});
    const ade_obj<parse_subsys_h>& type = l_ParseSubsystem();
    ade_args_push(L, "o", type.wrap_value(parse_subsys_h()));
    lua_setglobal(L, "invalid_row");

    expect_cases({
        {"return p.MainStatus.Name, #p.Subsystems, p.Subsystems[1].Name, p.Subsystems[2].Name",
            "Pilot|2|engine|sensors"},
        {"local s = p.MainStatus return s.PrimaryBanks, s.PrimaryAmmo", "nil|nil"},
        {"local a = p.MainStatus.SecondaryAmmo return #a, a[1], a[2], a[3], a[4]", "4|100|50|25|10"},
        {"local s = p.Subsystems[1] return #s.SecondaryBanks, #s.SecondaryAmmo, #s.PrimaryBanks, s.Damage",
            "1|1|1|30"},
        {"return invalid_row.Name, invalid_row.Damage, invalid_row.SecondaryBanks", "|-1|nil"},
    });
    // Four weapon classes in the slots' order.
    lua_settop(L, 0);
    // The length comes first and the banks follow, so stack slot 2 holds bank 0 and slot 5 holds
    // bank 3.
    ASSERT_EQ(luaL_dostring(L, "local b = p.MainStatus.SecondaryBanks return #b, b[1], b[2], b[3], b[4]"), 0);
    EXPECT_EQ(lua_tonumber(L, 1), 4);
    for (int slot = 2; slot <= 5; ++slot) {
        // The value starts at one that none of the banks holds, so a match can come only from the
        // handle.
        int weapon_class = -5;
        ASSERT_EQ(lua_type(L, slot), LUA_TUSERDATA);
        std::memcpy(&weapon_class, lua_touserdata(L, slot), sizeof(weapon_class));
        EXPECT_EQ(weapon_class, pilot.secondary_banks[slot - 2]);
    }

    // The handles keep their rows' own places in the block.
    lua_settop(L, 0);
    ASSERT_EQ(luaL_dostring(L, "return p.MainStatus, p.Subsystems[1], p.Subsystems[2]"), 0);
    // Place 2 is missing because it is the second pilot row. A handle keeps the row's place in the
    // block and not its number in the Lua list, so sensors is Subsystems[2] but has index 3.
    const int expected[] = {0, 1, 3};
    for (int slot = 1; slot <= 3; ++slot) {
        parse_subsys_h h;
        ASSERT_EQ(lua_type(L, slot), LUA_TUSERDATA);
        std::memcpy(&h, lua_touserdata(L, slot), sizeof(h));
        EXPECT_EQ(h.obj, raider);
        EXPECT_EQ(h.index, expected[slot - 1]);
    }
    lua_settop(L, 0);

    // The lists and the main status cannot be assigned.
    EXPECT_EQ(run("p.MainStatus = p.Subsystems[1] return p.MainStatus.Name"), "Pilot");
    EXPECT_EQ(run("p.Subsystems = {} return #p.Subsystems"), "2");
    const std::vector<std::string> reports = m_errors.take();
    ASSERT_EQ(reports.size(), 2u);
    for (const std::string& report : reports) {
        EXPECT_NE(report.find("This property is read only."), std::string::npos) << report;
    }
}

TEST_F(ScriptParseObjects, AssignedValuesKeepToTheirRanges)
{
    parse_object* raider = GameHarness::parse_object_named("Raider");
    ASSERT_NE(raider, nullptr);
    // One subsystem row is enough for the Damage cases.
    give_rows(*raider, {row("engine")});
    set_global("p", l_ParseObject().wrap_value(parse_object_h(raider)));
    set_global("nothing", l_ParseObject().wrap_value(parse_object_h()));

    // The cases run in order on one parse object. Hull and shields are whole numbers and their
    // fraction is cut before the range is checked, so 55.9 gives 55 and 100.7 is accepted as 100.
    // Damage keeps its fraction, so 100.5 is refused and the old 100 stays. An empty display name
    // makes the object show its own name again, and an invalid handle gives -1, empty texts, a
    // zero position and an identity orientation.
    expect_cases({
        {"p.InitialHull = 101 p.InitialHull = -1 return p.InitialHull", "100"},
        {"p.InitialHull = 0 return p.InitialHull", "0"},
        {"p.InitialHull = 55.9 return p.InitialHull", "55"},
        {"p.InitialHull = 100.7 return p.InitialHull", "100"},
        {"p.InitialShields = 42.5 p.InitialShields = 300 return p.InitialShields", "42"},
        {"local s = p.Subsystems[1] s.Damage = 100 return s.Damage", "100"},
        {"local s = p.Subsystems[1] s.Damage = 100.5 s.Damage = -0.5 return s.Damage", "100"},
        {"p.DisplayName = 'Shadow' return p.DisplayName, p.Name", "Shadow|Raider"},
        {"p.DisplayName = '' return p.DisplayName", "Raider"},
        {"return p:isPlayerStart(), nothing:isPlayerStart()", "false|false"},
        {"return nothing.Name, nothing.DisplayName, nothing.InitialHull, tostring(nothing.Position)",
            "||-1|(0.000000,0.000000,0.000000)"},
        {"return nothing.Subsystems, nothing.MainStatus.Name", "nil|"},
        {"local o = nothing.Orientation return o[1], o[2], o[5], o[9]", "1|0|1|1"},
    });
    // The empty text also cleared the flag, so the object counts as having no display name of its
    // own.
    EXPECT_FALSE(raider->flags[Mission::Parse_Object_Flags::SF_Display_name_set]);
    EXPECT_TRUE(m_errors.take().empty());

    // A value that is not a text leaves the names as they were.
    run("p.Name = {} p.DisplayName = {}");
    EXPECT_STREQ(raider->name, "Raider");
    EXPECT_FALSE(raider->flags[Mission::Parse_Object_Flags::SF_Display_name_set]);
    EXPECT_EQ(m_errors.take().size(), 2u) << "the reader reports each";
}

TEST_F(ScriptParseObjects, LongNamesAreRefusedAndTheNameKept)
{
    parse_object* raider = GameHarness::parse_object_named("Raider");
    ASSERT_NE(raider, nullptr);
    give_rows(*raider, {row("engine")});
    set_global("p", l_ParseObject().wrap_value(parse_object_h(raider)));

    // This is the longest name that fits the 32 bytes together with its terminator.
    const std::string thirty_one(31, 'n');
    EXPECT_EQ(run("p.Name = string.rep('n', 31) return p.Name"), thirty_one);
    // Getting the n's back shows that the name was refused; a cut name would be 31 x's.
    EXPECT_EQ(run("p.Name = string.rep('x', 32) return p.Name"), thirty_one);
    EXPECT_EQ(run("local s = p.Subsystems[1] s.Name = string.rep('y', 40) return s.Name"), "engine");
    const std::vector<std::string> reports = m_errors.take();
    ASSERT_EQ(reports.size(), 2u);
    for (const std::string& report : reports) {
        EXPECT_NE(report.find("String error. Please Report.\nTrying to put into 32 byte buffer:"), std::string::npos)
            << report;
    }
    run("p.Name = 'Raider'");
}

TEST_F(ScriptParseObjects, TheArrivingShipCarriesTheChanges)
{
    parse_object* raider = GameHarness::parse_object_named("Raider");
    ASSERT_NE(raider, nullptr);
    const int other_class = ship_info_lookup("Fixture Wedge Mk2");
    ASSERT_GE(other_class, 0);
    // The two classes must differ, or the change could not be seen in the ship that arrives.
    ASSERT_NE(raider->ship_class, other_class);
    set_global("p", l_ParseObject().wrap_value(parse_object_h(raider)));
    set_global("mk2", l_ShipClass().wrap_value(other_class));
    // Class indices end one below the count, so this handle names no class.
    set_global("bogus", l_ShipClass().wrap_value(ship_info_size()));
    set_global("somewhere", l_Vector().wrap_value(vec3d{{{10.0f, 20.0f, 30.0f}}}));

    const int old_class = raider->ship_class;
    // The invalid class is tried while the old one is still set, so an unwanted change would show
    // at once.
    run("p.ShipClass = bogus");
    EXPECT_EQ(raider->ship_class, old_class);
    // The values are set before the arrival, since the ship is made from the parse object at that
    // moment.
    run("p.ShipClass = mk2 p.InitialHull = 50 p.Position = somewhere");
    // A quarter turn round the vertical axis, given by its angles: the
    // matrix is made from them when the parse object takes it.
    set_global("turned", l_Matrix().wrap_value(orientation_handle(euler_angles{0.0f, 0.0f, PI / 2.0f})));
    run("p.Orientation = turned");
    EXPECT_EQ(raider->ship_class, other_class);

    ASSERT_TRUE(m_game.arrive("Raider"));
    object* objp = GameHarness::ship_object("Raider");
    ASSERT_NE(objp, nullptr);
    const ship& shipp = Ships[objp->instance];
    EXPECT_EQ(shipp.ship_info_index, other_class);
    // InitialHull is a percentage: 50 becomes half of the hull the ship's new class allows.
    EXPECT_FLOAT_EQ(objp->hull_strength, 0.5f * shipp.ship_max_hull_strength);
    EXPECT_FLOAT_EQ(objp->pos.x, 10.0f);
    EXPECT_FLOAT_EQ(objp->pos.z, 30.0f);
    // A quarter turn lays the forward vector along the x axis. Its sign is left open, as the
    // direction of the turn is not what is tested.
    EXPECT_NEAR(std::fabs(objp->orient.fvec.x), 1.0f, 1e-5f);
    EXPECT_NEAR(objp->orient.fvec.z, 0.0f, 1e-5f);
}

TEST_F(ScriptParseObjects, AHandleGoesWithItsMission)
{
    parse_object* raider = GameHarness::parse_object_named("Raider");
    ASSERT_NE(raider, nullptr);
    EXPECT_TRUE(parse_object_h(raider).isValid());
    // This record is a proper parse object but not an element of Parse_object_list, and that alone
    // makes handles to it invalid. The handle of a subsystem row follows the object it belongs to.
    parse_object outside;
    EXPECT_FALSE(parse_object_h(&outside).isValid());
    EXPECT_FALSE(parse_subsys_h(&outside, 0).isValid());
    Parse_object_list.clear();
    // The record is gone and raider is a dangling pointer, so the handle must be found invalid
    // without relying on what the record held.
    EXPECT_FALSE(parse_object_h(raider).isValid());
}

// The next mission's records take the addresses of the last one's: a handle
// kept from the mission that ended reaches none of them.
class ScriptMissionChange : public ScriptParseObjects {
protected:
    void SetUp() override
    {
        // The second mission names its objects differently, so a stale handle that reached a new
        // record would betray itself by name. The path Patrol keeps its name on purpose: an equal
        // name must not bring the old handle back to life.
        std::string second = GameHarness::fixture_mission();
        replace_all(second, "Raider", "Intruder");
        replace_all(second, "Alpha 2", "Omega 2");
        // The new mission also gets a pilot row and an engine row, so that its table has rows an
        // old subsystem handle could wrongly reach.
        replace_all(second, "$Cargo 1: Nothing\n", "$Cargo 1: Nothing\n+Subsystem: Pilot\n+Subsystem: engine\n");
        m_game.put_file("data/missions/second.mv2", second);
        ASSERT_NO_FATAL_FAILURE(start());
    }
    static std::vector<std::string> parse_object_names()
    {
        std::vector<std::string> names;
        for (const parse_object& p : Parse_object_list) {
            names.push_back(p.name);
        }
        return names;
    }
};

TEST_F(ScriptMissionChange, HandlesOfTheEndedMissionStayInvalid)
{
    parse_object* raider = GameHarness::parse_object_named("Raider");
    ASSERT_NE(raider, nullptr);
    give_rows(*raider, {row("Pilot"), row("engine")});
    // The handles are stored in globals, because locals would end with the chunk and these must
    // outlive the mission. Subsystems[1] is the engine, since the pilot row is given as the main
    // status.
    run("KEPT = {} for p in mn.getArrivalList() do KEPT[#KEPT + 1] = p end "
        "for _, p in ipairs(KEPT) do if p.Name == 'Raider' then RAIDER = p end end "
        "ENGINE = RAIDER.Subsystems[1] PILOT = RAIDER.MainStatus PATROL = mn.WaypointLists['Patrol']");
    // At least one handle must have been kept, or the count of 0 named handles expected later
    // would prove nothing.
    ASSERT_NE(run("return #KEPT"), "0");
    EXPECT_EQ(run("return RAIDER.Name, ENGINE.Name, PILOT.Name, PATROL:isValid()"), "Raider|engine|Pilot|true");

    // What every kept handle gives: the error values of an invalid handle.
    const char* const kept = "local named = 0 for _, p in ipairs(KEPT) do if p.Name ~= '' then named = named + 1 end "
                             "end return named, ENGINE.Name, PILOT.Name, ENGINE.Damage, PATROL:isValid()";
    const char* const invalid = "0|||-1|false";

    // The mission ended; its records are still in their lists.
    mission_level_reset();
    // The handles are invalid as soon as the mission ends, even while their records can still be
    // found in the lists.
    EXPECT_EQ(run(kept), invalid);

    ASSERT_TRUE(m_game.start_next("second")) << m_game.load_log();
    ASSERT_NE(GameHarness::parse_object_named("Intruder"), nullptr);
    // A path with the old name exists in the new mission, so the invalid PATROL in the next check
    // is not due to a missing path.
    ASSERT_NE(find_matching_waypoint_list("Patrol"), nullptr);
    EXPECT_EQ(run(kept), invalid);

    // Assigning through them changes nothing of the new mission.
    const std::vector<std::string> names = parse_object_names();
    // Each value differs from what the new mission has, so a write that got through would show in
    // one of the checks below: a name of x, a hull of 5, a damage of 50 or a path no longer called
    // Patrol.
    run("KEPT[1].Name = 'x' RAIDER.Name = 'x' RAIDER.InitialHull = 5 ENGINE.Damage = 50 PATROL.Name = 'x'");
    EXPECT_EQ(parse_object_names(), names);
    for (const parse_object& p : Parse_object_list) {
        EXPECT_EQ(p.initial_hull, 100) << p.name;
    }
    for (const subsys_status& entry : Subsys_status) {
        EXPECT_EQ(entry.damage_percent, 0.0f) << entry.name;
    }
    EXPECT_NE(find_matching_waypoint_list("Patrol"), nullptr);

    // The new mission's own handles work.
    EXPECT_EQ(run("local n = 0 for p in mn.getArrivalList() do n = n + 1 end return n > 0, "
                  "mn.WaypointLists['Patrol']:isValid()"),
        "true|true");
}

// The allocator hands a removed path's storage to the next path made (the
// next mission's, or the editor's): a handle of the old path stays invalid
// even when the new one has its name and its address.
TEST_F(ScriptRecords, APathMadeInTheStorageOfARemovedOneIsAnotherPath)
{
    run("PATROL = mn.WaypointLists['Patrol']");
    ASSERT_EQ(run("return PATROL:isValid()"), "true");
    // The removal and the new path follow each other directly, which gives the allocator its best
    // chance to hand out the same storage.
    waypoint_clear_all();
    waypoint_add_list("Patrol", {vec3d{}});
    // The name reads the same for both paths, so the answer of isValid must rest on something
    // other than the name or the address.
    EXPECT_EQ(run("return PATROL:isValid(), PATROL.Name, mn.WaypointLists['Patrol']:isValid()"),
        "false|Patrol|true");
}

// ---- Operators defined in Lua ----

const char* const Operator_table = "#Lua SEXPs\n"
                                   "$Operator: lua-records-test\n"
                                   "$Category: Change\n$Subcategory: Script tests\n"
                                   "$Minimum Arguments: 0\n$Maximum Arguments: 0\n$Return Type: Number\n"
                                   "$Description: Gives what its action gives.\n"
                                   "$Operator: count\n"
                                   "$Category: Change\n$Subcategory: Script tests\n"
                                   "$Minimum Arguments: 0\n$Return Type: Number\n"
                                   "$Description: Counts its arguments.\n"
                                   "$Parameter:\n+Description: A value\n+Type: number\n$Repeat\n"
                                   "$Parameter:\n+Description: More values\n+Type: number\n"
                                   "#End\n";

class ScriptLuaSexp : public ScriptRecords {
protected:
    void SetUp() override
    {
        // The table is placed before the game starts, so that it can be found whichever way SetUp
        // reads it.
        m_game.put_file("data/tables/records-sexp.tbm", Operator_table);
        ASSERT_NO_FATAL_FAILURE(start());
        // The operator system outlives a single test. Where it is not yet set up, setting it up
        // reads the tables; in later tests the old entries are taken out and this one table is
        // parsed again. The removal must come first, as the parser would refuse the names.
        if (!dynamic_sexp_initialized()) {
            dynamic_sexp_init();
        } else {
            forget_dropped_operators();
            parse_lua_sexp_table("records-sexp.tbm");
        }
    }
    // The operators a test before this one declared stay in the operator
    // table after their Lua state went, with no implementation, and the table
    // refuses a second declaration of a name: they are taken out, so that
    // every test declares them afresh whatever ran before.
    static void forget_dropped_operators()
    {
        Operators.erase(std::remove_if(Operators.begin(), Operators.end(),
                            [](const sexp_operator_entry& entry) {
                                // Both conditions are needed: the name keeps the operators of the
                                // game and of other tests, and the failed lookup spares one that
                                // still has an implementation.
                                return (entry.name == "lua-records-test" || entry.name == "count") &&
                                       dynamic_sexp_lookup(entry.code) == nullptr;
                            }),
            Operators.end());
    }
    static sexp::LuaSEXP* declared()
    {
        const int index = get_operator_index("lua-records-test");
        if (index < 0) {
            return nullptr;
        }
        // The result is null for an unknown name, and the cast also gives null for an operator
        // that is not defined in Lua.
        return dynamic_cast<sexp::LuaSEXP*>(dynamic_sexp_lookup(Operators[static_cast<std::size_t>(index)].code));
    }
};

TEST_F(ScriptLuaSexp, TheActionIsTheFunctionLastGiven)
{
    sexp::LuaSEXP* op = declared();
    ASSERT_NE(op, nullptr);
    set_global("op", l_LuaSEXP().wrap_value(lua_sexp_h(op)));
    set_global("nothing", l_LuaSEXP().wrap_value(lua_sexp_h()));

    EXPECT_EQ(run("return op.Action, nothing.Action"), "nil|nil");
    // The getter gives back the very function that was assigned, so it compares equal to first
    // until another replaces it. An action given to a handle without an operator is dropped.
    expect_cases({
        {"first = function() return 1 end op.Action = first return op.Action == first", "true"},
        {"op.Action = function() return 2 end return op.Action == first", "false"},
        {"nothing.Action = first return nothing.Action", "nil"},
    });
    // The formula runs the second function, the one assigned last.
    EXPECT_EQ(m_game.evaluate("( lua-records-test )").returned, 2);

    // The operator holds its function when the script lets go of it.
    run("local calls = 0 op.Action = function() calls = calls + 1 return 30 + calls end");
    // The script has no reference left to the function, so a full collection would free it, and
    // its counter, if the operator did not hold one.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(m_game.evaluate("( lua-records-test )").returned, 31);
    // The counter goes on from 31 to 32, so both calls reached the same closure.
    EXPECT_EQ(m_game.evaluate("( lua-records-test )").returned, 32);

    // Anything but a function is reported and the action stays.
    EXPECT_TRUE(m_errors.take().empty());
    run("op.Action = 5");
    EXPECT_EQ(m_errors.take().size(), 1u);
    // 33 is the next count of the same closure, so the refused 5 neither replaced nor reset the
    // action.
    EXPECT_EQ(m_game.evaluate("( lua-records-test )").returned, 33);
}

// Each argument is one value on the Lua stack, far more than the few slots
// Lua promises a native caller.
TEST_F(ScriptLuaSexp, AnOperatorTakesAsManyArgumentsAsItsFormulaGives)
{
    // The action returns how many arguments reached it, so a lost argument shows up in the result.
    run("mn.LuaSEXPs['count'].Action = function(...) return select('#', ...) end");
    // Standard Lua promises a C function 20 free slots. The counts run from within that number to
    // far beyond it, so the larger ones need the stack to be grown.
    for (const int n : {1, 19, 40, 300, 2000}) {
        SCOPED_TRACE(n);
        // The formula is put together in Lua: for n = 3 it would be ( count 1 1 1 ).
        EXPECT_EQ(run("return mn.evaluateNumericSEXP('( count ' .. string.rep('1 ', " + std::to_string(n) + ") .. ')')"),
            std::to_string(n));
    }
    EXPECT_TRUE(m_errors.take().empty());
}

// ---- Background elements ----

class ScriptBackground : public ScriptRecords {
protected:
    void SetUp() override
    {
        m_game.put_file("data/effects/RecordStar.tga", tiny_tga());
        m_game.put_file("data/tables/stars.tbl", "$Sun: RecordStar\n$Sunglow: RecordStar\n$SunRGBI: 1 1 1 1\n#end\n");
        m_game.put_file("data/tables/records-str.tbm", "$Bitmap: RecordStar\n#end\n");
        ASSERT_NO_FATAL_FAILURE(start());
        // The starfield is set up after the start, when the image and both tables are in place.
        starfield_init();
    }
};

TEST_F(ScriptBackground, ElementsAreValidWhenPlaced)
{
    starfield_entry entry;
    std::strcpy(entry.name, "RecordStar");
    const int bitmap = starfield_add_bitmap(&entry);
    const int sun = starfield_add_sun(&entry);
    ASSERT_GE(bitmap, 0);
    ASSERT_GE(sun, 0);
    // The same entry is used again under a name that no table declares, so adding it must fail
    // with a negative index.
    std::strcpy(entry.name, "NoSuchStar");
    ASSERT_LT(starfield_add_bitmap(&entry), 0);
    set_global("bitmap", l_BackgroundElement().wrap_value(background_el_h(BackgroundType::Bitmap, bitmap)));
    set_global("sun", l_BackgroundElement().wrap_value(background_el_h(BackgroundType::Sun, sun)));
    set_global("failed", l_BackgroundElement().wrap_value(background_el_h()));
    // Index 0 alone is not enough: a handle without a kind is invalid whatever its index.
    set_global("kindless", l_BackgroundElement().wrap_value(background_el_h(BackgroundType::None, 0)));

    EXPECT_EQ(run("return bitmap:isValid(), sun:isValid(), failed:isValid(), kindless:isValid()"),
        "true|true|false|false");
    // A dot instead of a colon passes no handle, or the number 5 in its place. Both calls answer
    // false and both are reported.
    EXPECT_EQ(run("return bitmap.isValid(), bitmap.isValid(5)"), "false|false");
    EXPECT_EQ(m_errors.take().size(), 2u) << "the reader reports both";
}

// ---- Fireballs ----

TEST_F(ScriptRecords, FireballsAndTheirClasses)
{
    const vec3d pos = {{{0.0f, 0.0f, 300.0f}}};
    // The result is an index into Objects, while the fireball's own record is found through the
    // object's instance, as for boom_record below.
    const int warp = fireball_spawn(&pos, FIREBALL_WARP, FIREBALL_WARP_EFFECT, -1, 10.0f, false, nullptr, 4.0f);
    const int boom = fireball_spawn(&pos, FIREBALL_EXPLOSION_MEDIUM, FIREBALL_MEDIUM_EXPLOSION, -1, 10.0f);
    ASSERT_GE(warp, 0);
    ASSERT_GE(boom, 0);
    // The test uses classes 0 and 1 as two different valid ones, so at least two must be loaded.
    ASSERT_GE(Num_fireball_types, 2);
    set_global("warp", l_Fireball().wrap_value(object_handle(&Objects[warp])));
    set_global("boom", l_Fireball().wrap_value(object_handle(&Objects[boom])));
    set_global("first", l_FireballClass().wrap_value(0));
    set_global("second", l_FireballClass().wrap_value(1));
    set_global("first_again", l_FireballClass().wrap_value(0));
    set_global("noclass", l_FireballClass().wrap_value(-1));
    set_global("beyond", l_FireballClass().wrap_value(Num_fireball_types));
    const fireball& boom_record = Fireballs[Objects[boom].instance];
    // The id is copied, so it can be compared later whatever the script tries to assign.
    const std::string first_id = Fireball_classes[0].unique_id;

    expect_cases({
        {"return warp:isWarp(), tostring(warp.RenderType)", "true|FIREBALL_WARP_EFFECT"},
        {"boom.RenderType = FIREBALL_LARGE_EXPLOSION return tostring(boom.RenderType), boom:isWarp()",
            "FIREBALL_LARGE_EXPLOSION|false"},
    });
    EXPECT_EQ(boom_record.render_type, FIREBALL_LARGE_EXPLOSION);

    // Another kind of constant is a bad value: the invalid enumeration, and
    // the render type stays.
    lua_settop(L, 0);
    enum_h answered;
    // The setter is called through the metatable because an ordinary Lua assignment throws its
    // result away, and the result is what is checked here.
    ASSERT_EQ(luaL_dostring(L, "return getmetatable(boom).__newindex(boom, 'RenderType', AUDIOSTREAM_MENUMUSIC)"), 0)
        << lua_tostring(L, -1);
    ASSERT_EQ(lua_type(L, -1), LUA_TUSERDATA);
    std::memcpy(&answered, lua_touserdata(L, -1), sizeof(answered));
    EXPECT_EQ(answered.index, -1);
    lua_settop(L, 0);
    EXPECT_EQ(boom_record.render_type, FIREBALL_LARGE_EXPLOSION);

    // Table indices count from 1, so class index 1 gives 2, and an invalid class gives -1. The
    // times and the members of a class ignore assignment. Two invalid class handles with different
    // indices are not equal, though both are invalid.
    expect_cases({
        {"boom.Class = second return boom.Class:getTableIndex()", "2"},
        {"boom.Class = beyond return boom.Class:getTableIndex()", "2"},
        {"local t, total = boom.TimeElapsed, boom.TotalTime boom.TimeElapsed = 99 boom.TotalTime = 99 "
         "return boom.TimeElapsed == t, boom.TotalTime == total",
            "true|true"},
        {"return first:getTableIndex(), noclass:getTableIndex(), beyond:getTableIndex()", "1|-1|-1"},
        {"return first == first_again, noclass == beyond, first == second, first:isValid(), beyond:isValid()",
            "true|false|false|true|false"},
        {"return tostring(noclass), noclass.UniqueID, noclass.Filename, noclass.NumberFrames, noclass.FPS",
            "|||-1|-1"},
        {"local id, f, n, fps = first.UniqueID, first.Filename, first.NumberFrames, first.FPS "
         "first.UniqueID = 'x' first.Filename = 'y' first.NumberFrames = 7 first.FPS = 7 "
         "return first.UniqueID == id, first.Filename == f, first.NumberFrames == n, first.FPS == fps",
            "true|true|true|true"},
    });
    EXPECT_EQ(run("return tostring(first)"), first_id);
    EXPECT_EQ(run("return first.isValid()"), "") << "no handle: no result";
    // The reports gathered so far are taken out and not checked.
    m_errors.take();

    // A fireball whose object went: every entry gives its error value.
    obj_delete(boom);
    // The new fireball may get the object slot just freed. The old handle must not reach it, even
    // though it would be the same kind of object.
    const int reused = fireball_spawn(&pos, FIREBALL_EXPLOSION_MEDIUM, FIREBALL_MEDIUM_EXPLOSION, -1, 10.0f);
    ASSERT_GE(reused, 0);
    // The error values differ by member: an invalid class, the invalid enumeration's text, 0 for
    // both times and false.
    expect_cases({
        {"return boom.Class:isValid(), tostring(boom.RenderType), boom.TimeElapsed, boom.TotalTime, boom:isWarp()",
            "false|<INVALID>|0|0|false"},
    });
}

// ---- Real time ----

TEST_F(ScriptRecords, TimespansBetweenStamps)
{
    set_global("t0", l_TimeStamp().wrap_value(std::uint64_t{1000}));
    // Stamps count nanoseconds, so 1,500,000,000 more is the 1.5 seconds expected below.
    set_global("t1", l_TimeStamp().wrap_value(std::uint64_t{1000 + 1500000000ull}));
    // This stamp is one day: 86400 seconds of a thousand million nanoseconds. The difference to t0
    // falls short of that by a millionth of a second, hence the tolerance in its case.
    set_global("huge", l_TimeStamp().wrap_value(std::uint64_t{86400ull * 1000000000ull}));
    set_global("span", l_TimeSpan().wrap_value(std::int64_t{-250000000}));

    // Stamps are unsigned but a span is signed, so taking the later from the earlier gives -1.5
    // and not a huge positive number.
    expect_cases({
        {"return (t0 - t0):getSeconds()", "0"},
        {"return (t1 - t0):getSeconds()", "1.5"},
        {"return (t0 - t1):getSeconds()", "-1.5"},
        {"return span:getSeconds()", "-0.25"},
        {"return math.abs((huge - t0):getSeconds() - 86400) < 0.01", "true"},
    });
    EXPECT_TRUE(m_errors.take().empty());

    // Unreadable operands are reported and give nothing but zeros.
    EXPECT_EQ(run("return (t1 - 5):getSeconds()"), "0");
    EXPECT_EQ(run("return span.getSeconds()"), "0");
    // One report comes from the number 5 used as a stamp, the other from getSeconds called without
    // its span.
    EXPECT_EQ(m_errors.take().size(), 2u);
}

} // namespace
