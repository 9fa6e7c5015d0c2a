// The scripts' table handles on the harness's mission and the sample tables:
// ship classes, weapon classes, ship types, intelligence entries, teams and
// mission variables, through a real Lua state with the API installed and
// handles pushed from C++. Each case is a chunk and the text of its results.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/intelentry.h"
#include "scripting/api/objs/sexpvar.h"
#include "scripting/api/objs/shiptype.h"

#include "game_harness.h"
#include "lua_error_capture.h"
#include "script_chunk.h"

#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "menuui/techmenu.h"
#include "model/model.h"
#include "playerman/player.h"
#include "scripting/lua/LuaUtil.h"
#include "sexp/lua_sexp_services.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using kest::testing::GameHarness;

using scripting_test::new_api_state;
using scripting_test::run_described;
using scripting_test::set_enumeration_globals;

namespace {

// One row of a case table. The chunk runs as it is, so it may hold several statements before its
// return; results is a std::string so that a row can build its expected text at run time, as from
// first_name or std::string(31, 'n').
struct LuaCase {
    const char* chunk;
    std::string results; // each result as text, joined by ", "
};

// Gives each test its own started game and Lua state. Handles go in as globals through set_global,
// chunks run through run, and reports tells which script errors were raised. Globals live as long
// as the state, so a later chunk of the same test still finds what an earlier one set.
class ClassHandles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        // Script errors are answered, not fatal, while the test runs.
        m_noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = false;
        L = new_api_state();
        // The chunks name constants such as SEXPVAR_TYPE_STRING directly, so these must be globals
        // before the first run.
        set_enumeration_globals(L, false);
        // Drops whatever was captured during the set-up, so that a test's first reports() holds
        // its own errors alone.
        m_reports.take();
    }
    void TearDown() override
    {
        // The state closes while m_game still exists and before the switch is put back, so a
        // finalizer run by the close meets the same conditions as the test did.
        lua_close(L);
        Cmdline_noninteractive = m_noninteractive;
    }

    // Makes a handle from C++ reachable by name in later chunks. The push adds one value and
    // lua_setglobal pops it, which leaves the stack level as it was. Tests also pass handles with
    // indices out of range here on purpose, to see how the script side answers.
    template <typename Payload>
    void set_global(const char* name, const ade_object_value<Payload>& value)
    {
        ade_args_push(L, "o", value);
        lua_setglobal(L, name);
    }

    // A value as text: nil, true/false, numbers as %g, texts as they are,
    // enumerations by their constant's name.
    std::string text_at(int slot)
    {
        switch (lua_type(L, slot)) {
        case LUA_TNIL:
            return "nil";
        case LUA_TBOOLEAN:
            return lua_toboolean(L, slot) ? "true" : "false";
        case LUA_TNUMBER: {
            char buffer[64];
            // Six significant digits, which expected texts must allow for: -2147483648 comes out
            // as "-2.14748e+09".
            std::snprintf(buffer, sizeof(buffer), "%g", lua_tonumber(L, slot));
            return buffer;
        }
        case LUA_TSTRING:
            return lua_tostring(L, slot);
        case LUA_TUSERDATA: {
            enum_h value;
            if (lua_getmetatable(L, slot)) {
                lua_getfield(L, -1, "__adeid");
                const auto id = static_cast<std::uint32_t>(lua_tonumber(L, -1));
                // Takes off both the id and the metatable. run_described asks for the stack's top
                // at every step of its loop, so anything left here would be shown as a further
                // result.
                lua_pop(L, 2);
                if (id == l_Enum().index()) {
                    // Copies the payload out of the userdata once the id has proved its type; a
                    // handle of another type falls through to "userdata".
                    std::memcpy(&value, lua_touserdata(L, slot), sizeof(value));
                    // The sign is checked before the name is looked up, as an invalid enumeration
                    // has a negative index. A variable's Type gives such a value once its handle
                    // is invalid.
                    return value.index < 0 ? "invalid enumeration" : lua_enumeration_name(value.index);
                }
            }
            return "userdata";
        }
        default:
            return lua_typename(L, lua_type(L, slot));
        }
    }

    // A chunk that fails does not fail the test by itself: its text becomes "error: " and the
    // message, which then differs from the expected results. The results stay on the stack until
    // the next run empties it.
    std::string run(const std::string& chunk)
    {
        return run_described(L, chunk, [this](int index) { return text_at(index); });
    }

    // The rows run in order on one state and the same game data, so a row may build on what an
    // earlier one stored, and reordering them can change the results. A mismatch is shown with its
    // chunk and the remaining rows still run.
    void run_cases(const std::vector<LuaCase>& cases)
    {
        for (const LuaCase& c : cases) {
            EXPECT_EQ(run(c.chunk), c.results) << c.chunk;
        }
    }

    // The script error reports since the last call.
    std::vector<std::string> reports() { return m_reports.take(); }
    bool reported(const std::string& part)
    {
        for (const std::string& report : reports()) {
            if (report.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    GameHarness m_game;
    scripting_test::LuaErrorCapture m_reports;
    lua_State* L = nullptr;
    bool m_noninteractive = true;
};

// ---- Ship classes ----

TEST_F(ClassHandles, ShipClassEntriesKeepTheirLimits)
{
    ship_info& sip = Ship_info[0];
    // Known starting values, so that a refused assignment can be told by the old value coming
    // back: 100 after HitpointsMax = -5, and "Old Alt" after a name that is too long.
    sip.max_hull_strength = 100.0f;
    std::strcpy(sip.display_name, "Old Alt");
    // A copy, because the test later overwrites the class's name through the handle.
    const std::string first_name = sip.name;
    set_global("sc", l_ShipClass().wrap_value(0));
    set_global("bad", l_ShipClass().wrap_value(-1));
    // Together with -1 this stands just outside the valid indices on both sides. Scripts count
    // from 1, so the handle wrapped as 0 answers 1, while an invalid one answers -1.
    set_global("past", l_ShipClass().wrap_value(static_cast<int>(Ship_info.size())));

    // The __eq rows call the metamethod by hand because Lua's == finds a userdata equal to itself
    // without asking it. Called so, an invalid class is not even equal to itself. HitpointsMax
    // takes 0 but keeps its old value for -5.
    run_cases({
        {"return sc:getShipClassIndex(), bad:getShipClassIndex(), past:getShipClassIndex()", "1, -1, -1"},
        {"return sc:isValid(), bad:isValid(), past:isValid()", "true, false, false"},
        {"sc.HitpointsMax = -5 return sc.HitpointsMax", "100"},
        {"sc.HitpointsMax = 0 return sc.HitpointsMax", "0"},
        {"sc.CountermeasuresMax = -1 return sc.CountermeasuresMax", std::to_string(sip.countermeasure_count)},
        {"return tostring(sc), tostring(bad), bad.Name, bad.HitpointsMax, bad.Score, bad.PowerOutput",
            first_name + ", , , 0, -1, -1"},
        {"sc.Score = 77 sc.PowerOutput = 2.5 return sc.Score, sc.PowerOutput", "77, 2.5"},
        {"return getmetatable(sc).__eq(sc, sc), getmetatable(bad).__eq(bad, bad)", "true, false"},
    });
    // The limits above are applied silently, and reads through invalid handles raise no report
    // either.
    EXPECT_TRUE(reports().empty());

    // Name cuts silently; AltName refuses and gives the empty text.
    EXPECT_EQ(run("sc.Name = string.rep('n', 40) return sc.Name"), std::string(31, 'n'));
    // An assignment statement drops what the setter returns, so __newindex is called directly to
    // see it. The first result is the empty text and the second the unchanged name, hence ", Old
    // Alt".
    EXPECT_EQ(run("return getmetatable(sc).__newindex(sc, 'AltName', string.rep('a', 40)), sc.AltName"),
        ", Old Alt");
    EXPECT_EQ(reports(), std::vector<std::string>{"Cannot set alternate name value to '" + std::string(40, 'a') +
                                                  "' because it is too long, maximum length is 31!"});
    // 31 characters is the longest name still accepted, the other side of the limit that the
    // message gives.
    EXPECT_EQ(run("sc.AltName = string.rep('b', 31) return sc.AltName"), std::string(31, 'b'));

    // nil: reported by the reader; texts of any length become absent, the
    // fixed names stay.
    EXPECT_EQ(run("sc.Description = 'long text' sc.Description = nil return sc.Description"), "");
    // The script reads the empty text for an absent description, so the null pointer has to be
    // checked from C++.
    EXPECT_EQ(sip.description, nullptr);
    // Looking at the reports also empties them, so each later check speaks for the chunk just
    // before it.
    EXPECT_FALSE(reports().empty());
    EXPECT_EQ(run("sc.Name = nil return sc.Name"), std::string(31, 'n'));
    EXPECT_FALSE(reports().empty());
    // An unreadable value keeps the score.
    EXPECT_EQ(run("sc.Score = 'many' return sc.Score"), "77");
    EXPECT_FALSE(reports().empty());
}

TEST_F(ClassHandles, ShipClassModelsAndDisplays)
{
    const int gunship = ship_info_lookup(GameHarness::Turret_class);
    ASSERT_GE(gunship, 0);
    ship_info& sip = Ship_info[static_cast<std::size_t>(gunship)];
    ASSERT_GE(sip.model_num, 0);
    const int model_num = sip.model_num;
    // Gives the class a cockpit model to lose; otherwise a -1 after the nil assignment might have
    // been there from the start.
    sip.cockpit_model_num = model_num;
    set_global("sc", l_ShipClass().wrap_value(gunship));

    // nil: the cockpit model goes, the model stays.
    run("sc.CockpitModel = nil sc.Model = nil");
    EXPECT_EQ(sip.cockpit_model_num, -1);
    EXPECT_EQ(sip.model_num, model_num);
    // A valid model handle is stored in both.
    EXPECT_EQ(run("sc.CockpitModel = sc.Model return sc.CockpitModel == nil"), "false");
    EXPECT_EQ(sip.cockpit_model_num, model_num);

    EXPECT_EQ(run("sc.CockpitDisplays = sc.CockpitDisplays return sc.CockpitDisplays ~= nil"), "true");
    // reports() was not called earlier in this test, so the single entry also shows that assigning
    // nil to the two models raised none.
    EXPECT_EQ(reports(),
        std::vector<std::string>{"Attempted to use incomplete feature: Cockpit display information copy"});

    // Type: a valid ship type is stored, the invalid one is not.
    const int type = sip.ship_type_index;
    ASSERT_GE(type, 0);
    // Picks a type other than the present one: 1 if the class has type 0, else 0. Storing the same
    // type again would prove nothing.
    set_global("other", l_Shiptype().wrap_value(type == 0 ? 1 : 0));
    set_global("none", l_Shiptype().wrap_value(-1));
    run("sc.Type = none");
    EXPECT_EQ(sip.ship_type_index, type);
    run("sc.Type = other");
    EXPECT_EQ(sip.ship_type_index, type == 0 ? 1 : 0);
}

TEST_F(ClassHandles, TechRoomFlagsForAMultiplayerPilot)
{
    ship_info& sip = Ship_info[0];
    // The two flags get opposite values, so the answers show which of them a property reads.
    sip.flags.set(Ship::Class_Flags::In_tech_database, true);
    sip.flags.set(Ship::Class_Flags::In_tech_database_m, false);
    set_global("sc", l_ShipClass().wrap_value(0));
    EXPECT_EQ(run("return sc:isInTechroom(), sc.InTechDatabase"), "true, true");

    Player->flags |= PLAYER_FLAGS_IS_MULTI;
    // The same class now answers differently: InTechDatabase follows the multiplayer flag, while
    // isInTechroom still answers true.
    EXPECT_EQ(run("return sc:isInTechroom(), sc.InTechDatabase"), "true, false");
    // The multiplayer pilot changes the multiplayer flag only.
    run("sc.InTechDatabase = true");
    EXPECT_TRUE(sip.flags[Ship::Class_Flags::In_tech_database_m]);
    run("sc.InTechDatabase = false");
    EXPECT_FALSE(sip.flags[Ship::Class_Flags::In_tech_database_m]);
    EXPECT_TRUE(sip.flags[Ship::Class_Flags::In_tech_database]);
    // Player is shared game state, so the pilot's flag is taken back at the end.
    Player->flags &= ~PLAYER_FLAGS_IS_MULTI;
}

TEST_F(ClassHandles, IsModelLoadedWarnsOfAMissingFileInsteadOfEndingTheGame)
{
    // Every class's model number is kept, as an invalid handle that was used as an index could
    // change some other class.
    std::vector<int> models;
    for (const ship_info& sip : Ship_info) {
        models.push_back(sip.model_num);
    }
    set_global("bad", l_ShipClass().wrap_value(-1));
    EXPECT_EQ(run("return bad:isModelLoaded(true), bad:isModelLoaded()"), "false, false");
    for (std::size_t i = 0; i < Ship_info.size(); ++i) {
        EXPECT_EQ(Ship_info[i].model_num, models[i]) << "no class touched";
    }

    ship_info& sip = Ship_info[0];
    std::strcpy(sip.pof_file, "nowhere.pof");
    // Without a loaded model the call with true has to try the file, which does not exist.
    sip.model_num = -1;
    set_global("sc", l_ShipClass().wrap_value(0));
    // Empties the log so far, so the message found below must come from the chunk.
    m_game.read_new_log();
    EXPECT_EQ(run("return sc:isModelLoaded(), sc:isModelLoaded(true)"), "false, false");
    EXPECT_NE(m_game.read_new_log().find("Can't open model file <nowhere.pof>"), std::string::npos);
    EXPECT_EQ(sip.model_num, -1);

    const int gunship = ship_info_lookup(GameHarness::Turret_class);
    set_global("gs", l_ShipClass().wrap_value(gunship));
    EXPECT_EQ(run("return gs:isModelLoaded(true)"), "true");
}

// ---- Weapon classes ----

TEST_F(ClassHandles, WeaponClassNamesTextsAndNumbers)
{
    const int mass_driver = weapon_info_lookup("Mass Driver#Sample");
    const int pulse = weapon_info_lookup("Pulse Laser");
    const int dart = weapon_info_lookup("Dart");
    ASSERT_GE(mass_driver, 0);
    ASSERT_GE(pulse, 0);
    ASSERT_GE(dart, 0);
    set_global("md", l_WeaponClass().wrap_value(mass_driver));
    set_global("pl", l_WeaponClass().wrap_value(pulse));
    set_global("dart", l_WeaponClass().wrap_value(dart));
    set_global("bad", l_WeaponClass().wrap_value(-1));
    // Read before the rows below set the size to 2.5, and written with "%g" as text_at writes
    // numbers, so that the texts can be compared.
    const float dart_size = Weapon_info[static_cast<std::size_t>(dart)].cargo_size;
    char dart_size_text[32];
    std::snprintf(dart_size_text, sizeof(dart_size_text), "%g", static_cast<double>(dart_size));

    // tostring leaves out the part of the name from the "#" on, while Name keeps it: "Mass Driver"
    // against "Mass Driver#Sample". An AltName does not change tostring. Title is cut at 47
    // characters, Name at 31.
    run_cases({
        {"return tostring(md), md.Name", "Mass Driver, Mass Driver#Sample"},
        {"pl.AltName = 'Zap' return pl.AltName, tostring(pl)", "Zap, Pulse Laser"},
        {"pl.Title = string.rep('t', 60) return pl.Title", std::string(47, 't')},
        {"pl.Name = string.rep('n', 60) return pl.Name", std::string(31, 'n')},
        {"dart.CargoSize = 2.5 return dart.CargoSize", "2.5"},
        {"return md:getWeaponClassIndex(), bad:getWeaponClassIndex()", std::to_string(mass_driver + 1) + ", -1"},
        {"return tostring(bad), bad.Damage, bad.CargoSize, bad:isPrimary()", ", 0, -1, false"},
        {"dart.Bomb = true local b = dart.Bomb dart.Bomb = false return b, dart.Bomb", "true, false"},
    });
    EXPECT_TRUE(reports().empty());

    // The rows left 2.5 here; with the table's size back, the refused 0 below must read as that
    // size again.
    Weapon_info[static_cast<std::size_t>(dart)].cargo_size = dart_size;
    EXPECT_EQ(run("dart.CargoSize = 0 return dart.CargoSize"), dart_size_text);
    EXPECT_EQ(reports(), std::vector<std::string>{"Cargo size must be bigger than zero, got 0.000000!"});
    // A nil speed is stored as 0 and reported, unlike a ship class's Score, which keeps its value
    // when given something unreadable.
    EXPECT_EQ(run("pl.Speed = nil return pl.Speed"), "0");
    EXPECT_FALSE(reports().empty()) << "nil is reported";
}

TEST_F(ClassHandles, WeaponKindsAndPageIn)
{
    const int beam = weapon_info_lookup("Lance Beam");
    const int dart = weapon_info_lookup("Dart");
    const int pulse = weapon_info_lookup("Pulse Laser");
    ASSERT_GE(beam, 0);
    set_global("lb", l_WeaponClass().wrap_value(beam));
    set_global("dart", l_WeaponClass().wrap_value(dart));
    set_global("pl", l_WeaponClass().wrap_value(pulse));
    set_global("bad", l_WeaponClass().wrap_value(-1));

    run_cases({
        {"return lb:isBeam(), lb:isPrimary(), lb:isLaser(), lb:isSecondary(), lb:isMissile()",
            "true, false, false, false, false"},
        {"return dart:isBeam(), dart:isPrimary(), dart:isSecondary(), dart:isMissile()", "false, false, true, true"},
        {"return pl:isPrimary(), pl:isLaser(), pl:isBeam()", "true, true, false"},
        {"return bad:isWeaponUsed(), bad:loadWeapon()", "false, false"},
    });
    EXPECT_TRUE(reports().empty());
    // The dot passes 5 where the handle belongs. The brackets make the call exactly one value, so
    // no result would read as nil too, and 'on' shows that the chunk went on after the error.
    EXPECT_EQ(run("return (pl.isWeaponUsed(5)), 'on'"), "nil, on");
    EXPECT_FALSE(reports().empty());

    const int sunder = weapon_info_lookup("Sunder");
    ASSERT_GE(sunder, 0);
    ASSERT_LT(sunder, static_cast<int>(Weapons_used.size()));
    // The weapon starts as unused, so the change from false to true in the next chunk comes from
    // the loadWeapon between the two questions.
    Weapons_used[static_cast<std::size_t>(sunder)] = 0;
    set_global("su", l_WeaponClass().wrap_value(sunder));
    EXPECT_EQ(run("return su:isWeaponUsed(), su:loadWeapon(), su:isWeaponUsed()"), "false, true, true");
    // A copy of the whole list, so that a second load that marked some other weapon would be
    // noticed as well.
    const std::vector<int> used = Weapons_used;
    EXPECT_EQ(run("return su:loadWeapon(), su:isWeaponUsed()"), "true, true");
    EXPECT_EQ(Weapons_used, used) << "the second page-in loads nothing";
}

// ---- Ship types and intelligence entries ----

TEST_F(ClassHandles, ShipTypesAndIntelEntries)
{
    ASSERT_FALSE(Ship_types.empty());
    set_global("st", l_Shiptype().wrap_value(0));
    set_global("nost", l_Shiptype().wrap_value(-1));
    const std::string type_name = Ship_types[0].name;
    EXPECT_EQ(run("return st.Name, st:isValid(), nost:isValid(), nost.Name"), type_name + ", true, false, ");
    EXPECT_EQ(run("st.Name = string.rep('s', 40) return st.Name"), std::string(31, 's'));
    // With the tables counted as unread, the name reads as empty and cannot be written, yet the
    // handle remains valid. The flag is set again before the stored name is checked.
    Ship_tables_read = false;
    EXPECT_EQ(run("st.Name = 'changed' return st.Name, st:isValid()"), ", true");
    Ship_tables_read = true;
    EXPECT_EQ(std::string(Ship_types[0].name), std::string(31, 's'));

    intel_table_read();
    ASSERT_GE(Intel_entries.size(), 2u);
    intel_entry& entry = Intel_entries[0];
    // Both flags are set at first, so that clearing InTechDatabase can be seen to leave the
    // default flag alone.
    entry.flags = IIF_IN_TECH_DATABASE | IIF_DEFAULT_IN_TECH_DATABASE;
    entry.description = "Known";
    set_global("ie", l_IntelEntry().wrap_value(0));
    set_global("second", l_IntelEntry().wrap_value(1));
    set_global("noie", l_IntelEntry().wrap_value(-1));
    run_cases({
        {"return ie:getIntelEntryIndex(), second:getIntelEntryIndex(), noie:getIntelEntryIndex()", "1, 2, -1"},
        {"ie.Name = string.rep('i', 40) return ie.Name, tostring(ie)",
            std::string(31, 'i') + ", " + std::string(31, 'i')},
        {"ie.AnimFilename = string.rep('f', 40) return ie.AnimFilename", std::string(31, 'f')},
        {"return ie == second, getmetatable(noie).__eq(noie, noie), ie:isValid(), noie:isValid()",
            "false, false, true, false"},
        {"ie.InTechDatabase = true return ie.InTechDatabase", "true"},
    });
    run("ie.InTechDatabase = false");
    EXPECT_EQ(entry.flags, IIF_DEFAULT_IN_TECH_DATABASE) << "bit 0 alone";
    EXPECT_EQ(run("ie.Description = nil return ie.Description"), "");
    // nil is treated differently by each text: Description and AnimFilename become empty, while
    // Name keeps what it had.
    EXPECT_EQ(run("ie.Name = nil return ie.Name"), std::string(31, 'i'));
    EXPECT_EQ(run("ie.AnimFilename = nil return ie.AnimFilename"), "");
    EXPECT_EQ(run("ie.InTechDatabase = 'yes' return ie.InTechDatabase"), "false") << "kept";
    EXPECT_EQ(entry.flags, IIF_DEFAULT_IN_TECH_DATABASE);
}

// ---- Teams ----

TEST_F(ClassHandles, Teams)
{
    ASSERT_GE(Num_iffs, 2);
    set_global("t0", l_Team().wrap_value(0));
    set_global("t1", l_Team().wrap_value(1));
    // The first index after the teams in use. It may still lie inside the array of MAX_IFFS
    // entries, so a write through it could go unnoticed if only the script's answer were checked.
    set_global("past", l_Team().wrap_value(Num_iffs));
    set_global("n1", l_Team().wrap_value(-1));
    set_global("n2", l_Team().wrap_value(-1));
    // If the array is full there is no entry after the last, so entry 0 is read just to have a
    // text, and the comparison below is left out.
    const std::string past_name = Iff_teams[Num_iffs < MAX_IFFS ? Num_iffs : 0].iff_name;

    EXPECT_EQ(run("past.Name = 'Rogue' return past.Name, past:isValid()"), ", false");
    if (Num_iffs < MAX_IFFS) {
        EXPECT_EQ(std::string(Iff_teams[Num_iffs].iff_name), past_name);
    }
    EXPECT_EQ(run("t1.Name = string.rep('x', 40) return t1.Name"), std::string(31, 'x'));
    // Two invalid teams count as equal, unlike invalid ship classes and intelligence entries,
    // which are not equal even to themselves.
    EXPECT_EQ(run("return getmetatable(n1).__eq(n1, n2), n1:isValid(), n2:isValid(), t0 == t1"),
        "true, false, false, false");

    // Against itself a team follows its own bit.
    const int mask = Iff_teams[0].attackee_mask;
    // Bit 0 stands for team 0. With a mask of 6, for example, this line gives 7, so team 0 attacks
    // itself, and the later & ~1 gives 6 again, so it does not.
    Iff_teams[0].attackee_mask = mask | 1;
    EXPECT_EQ(run("return t0:attacks(t0)"), "true");
    Iff_teams[0].attackee_mask = mask & ~1;
    EXPECT_EQ(run("return t0:attacks(t0), t0:attacks(n1), n1:attacks(t0), past:attacks(t0)"),
        "false, false, false, false");
    Iff_teams[0].attackee_mask = mask;

    // Team 0's colour: its own, unless team 0 sees itself in another.
    const auto rgb = [](int color_index) {
        // Joins the parts by ", " just as run joins the three results of getColor, so the two
        // texts can be compared directly.
        const gr_color& c = Iff_colors[color_index].colors[0];
        return std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue);
    };
    ASSERT_GE(Num_iff_colors, 2);
    const int own = Iff_teams[0].color_index;
    const int other = own == 0 ? 1 : 0;
    // If the two colours had equal parts, the checks below could not tell which one was used.
    ASSERT_NE(rgb(own), rgb(other));
    Iff_teams[0].observed_color_index[0] = -1;
    EXPECT_EQ(run("return t0:getColor()"), rgb(own));
    Iff_teams[0].observed_color_index[0] = other;
    EXPECT_EQ(run("return t0:getColor()"), rgb(other));
    Iff_teams[0].observed_color_index[0] = -1;
    // Counts the results, since no result at all and a nil would otherwise be easy to confuse: an
    // invalid team gives none.
    EXPECT_EQ(run("return select('#', past:getColor())"), "0");
}

// ---- Mission variables ----

class MissionVariables : public ClassHandles {
protected:
    void SetUp() override
    {
        // The base must come first: it starts the game whose variables are looked up here and
        // makes the state that set_global pushes onto.
        ClassHandles::SetUp();
        m_counter = get_index_sexp_variable_name("Counter");
        m_leader = get_index_sexp_variable_name("Leader");
        ASSERT_GE(m_counter, 0);
        ASSERT_GE(m_leader, 0);
        set_global("counter", l_SEXPVariable().wrap_value(sexpvar_h(m_counter)));
        set_global("leader", l_SEXPVariable().wrap_value(sexpvar_h(m_leader)));
    }

    int m_counter = -1;
    int m_leader = -1;
};

TEST_F(MissionVariables, ValuesTypesAndPersistence)
{
    sexp_variable& counter = Sexp_variables[m_counter];
    // The text is written past the setter, to reach contents that are no clean number. The leading
    // digits count, so "12abc" reads as 12 and "abc" as 0.
    std::strcpy(counter.text, "12abc");
    EXPECT_EQ(run("return counter.Value"), "12");
    std::strcpy(counter.text, "abc");
    EXPECT_EQ(run("return counter.Value"), "0");
    std::strcpy(counter.text, " -99999999999");
    // The number lies below what an int holds and is held at -2147483648, shown here in six
    // digits.
    EXPECT_EQ(run("return counter.Value"), "-2.14748e+09");
    std::strcpy(counter.text, "abc");
    EXPECT_STREQ(counter.text, "abc") << "reading leaves the text";

    // These rows depend on their order: 3.7 is cut to 3, '42' is stored, and the change of type to
    // string keeps that text. A persistence constant given as a Type is ignored without a report.
    run_cases({
        {"counter.Value = 3.7 return counter.Value", "3"},
        {"counter.Value = '42' return counter.Value, tostring(counter)", "42, Counter"},
        {"return leader.Value, leader.Type, counter.Type", "Alpha 1, SEXPVAR_TYPE_STRING, SEXPVAR_TYPE_NUMBER"},
        {"counter.Type = SEXPVAR_TYPE_STRING return counter.Type, counter.Value",
            "SEXPVAR_TYPE_STRING, 42"},
        {"counter.Type = SEXPVAR_PLAYER_PERSISTENT return counter.Type", "SEXPVAR_TYPE_STRING"},
        {"leader.Persistence = SEXPVAR_PLAYER_PERSISTENT return leader.Persistence", "SEXPVAR_PLAYER_PERSISTENT"},
        {"leader.Persistence = SEXPVAR_CAMPAIGN_PERSISTENT return leader.Persistence",
            "SEXPVAR_CAMPAIGN_PERSISTENT"},
    });
    EXPECT_STREQ(counter.text, "42");
    EXPECT_TRUE(reports().empty());

    sexp_variable& leader = Sexp_variables[m_leader];
    // Sets both persistence bits at once, so that SEXPVAR_NOT_PERSISTENT is seen to clear the pair
    // and not just one of them.
    leader.type |= SEXP_VARIABLE_PLAYER_PERSISTENT | SEXP_VARIABLE_CAMPAIGN_PERSISTENT;
    EXPECT_EQ(run("leader.Persistence = SEXPVAR_NOT_PERSISTENT return leader.Persistence"), "SEXPVAR_NOT_PERSISTENT");
    EXPECT_EQ(leader.type & (SEXP_VARIABLE_PLAYER_PERSISTENT | SEXP_VARIABLE_CAMPAIGN_PERSISTENT), 0);

    EXPECT_EQ(run("leader.Name = 'Boss' return leader.Name"), "Leader");
    EXPECT_EQ(reports(), std::vector<std::string>{
                             "Reassigning SEXP variable names is not supported.  (Tried to rename Leader to Boss.)"});
}

TEST_F(MissionVariables, AClientKeepsTheHostsValue)
{
    m_game.set_multiplayer_client();
    // On a client the assignment has no effect, so the variable still reads 0; as host the same
    // chunk stores 9.
    EXPECT_EQ(run("counter.Value = 9 return counter.Value"), "0");
    EXPECT_STREQ(Sexp_variables[m_counter].text, "0");
    m_game.set_multiplayer_host(false);
    EXPECT_EQ(run("counter.Value = 9 return counter.Value"), "9");
}

TEST_F(MissionVariables, DeletedAndReusedSlotsMakeHandlesInvalid)
{
    set_global("negative", l_SEXPVariable().wrap_value(sexpvar_h(-1)));
    EXPECT_EQ(run("return negative:isValid(), negative.Name, negative.Value, tostring(negative)"), "false, , nil, ");

    // The first delete makes the handle invalid, so the second finds nothing to delete and answers
    // false.
    EXPECT_EQ(run("return counter:delete(), counter:delete(), counter:isValid()"), "true, false, false");
    EXPECT_EQ(Sexp_variables[m_counter].type, SEXP_VARIABLE_NOT_USED);

    // The slot reused under another name.
    ASSERT_EQ(sexp_add_variable("5", "Other", SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_SET, m_counter), m_counter);
    // The index alone does not make a handle valid: the slot is in use again, but under another
    // name, so the handle does not read the new variable's value 5.
    EXPECT_EQ(run("return counter:isValid(), counter.Name, counter.Value, counter.Type"),
        "false, , nil, invalid enumeration");
    // The same name again is the same variable.
    ASSERT_EQ(sexp_add_variable("6", "Counter", SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_SET, m_counter), m_counter);
    EXPECT_EQ(run("return counter:isValid(), counter.Value"), "true, 6");
}

TEST_F(MissionVariables, LuaOperatorsHandTheirVariableArgumentWithItsName)
{
    ASSERT_NE(Lua_sexp_services.index_handle, nullptr);
    const luacpp::LuaValue value = Lua_sexp_services.index_handle(L, lua_sexp_handle_kind::variable, m_leader);
    // Puts the handle on this state's stack, from where lua_setglobal takes it as the global that
    // the chunk reads.
    ASSERT_TRUE(value.push_onto(L));
    lua_setglobal(L, "arg");
    EXPECT_EQ(run("return arg:isValid(), arg.Name, arg.Value"), "true, Leader, Alpha 1");
}

// ---- Unreadable arguments ----

TEST_F(ClassHandles, AnUnreadableArgumentIsReportedAndGivesTheErrorValue)
{
    set_global("sc", l_ShipClass().wrap_value(0));
    set_global("wc", l_WeaponClass().wrap_value(0));
    set_global("t0", l_Team().wrap_value(0));
    set_global("st", l_Shiptype().wrap_value(0));
    set_global("ie", l_IntelEntry().wrap_value(0));
    set_global("var", l_SEXPVariable().wrap_value(sexpvar_h(get_index_sexp_variable_name("Counter"))));
    // Handles that are valid themselves, called with a dot so that the arguments can be wrong: a
    // number or text for the handle, a handle of another type, or too few arguments. What comes
    // back depends on the function, for example -1 for an index, false for an action, or nil.
    const std::vector<LuaCase> cases = {
        {"return (sc.getShipClassIndex(5)), 'on'", "-1, on"},
        {"return (sc.isValid(5)), 'on'", "nil, on"},
        {"return (sc.renderTechModel(sc, 1, 2)), 'on'", "false, on"},
        {"return (sc.renderTechModel2(sc, 0, 0, 10, 10)), 'on'", "false, on"},
        {"return (wc.isWeaponUsed(5)), 'on'", "nil, on"},
        {"return (wc.loadWeapon('x')), 'on'", "nil, on"},
        {"return (wc.getWeaponClassIndex(sc)), 'on'", "-1, on"},
        {"return (t0.getColor(5)), 'on'", "nil, on"},
        {"return (t0.attacks(t0, 5)), 'on'", "false, on"},
        {"return (st.isValid(5)), 'on'", "nil, on"},
        {"return (ie.getIntelEntryIndex(5)), 'on'", "-1, on"},
        {"return (var.delete(5)), 'on'", "false, on"},
        {"return (var.isValid(t0)), 'on'", "nil, on"},
    };
    // Not left to run_cases, because each chunk must raise a report of its own; one report for the
    // whole table would hide the silent rows.
    for (const LuaCase& c : cases) {
        EXPECT_EQ(run(c.chunk), c.results) << c.chunk;
        EXPECT_FALSE(reports().empty()) << c.chunk;
    }
}

// ---- Documentation ----

TEST(ClassHandleDocs, DeprecationStandsOnlyInTheTexts)
{
    ade_entry_registry& registry = ade_entry_registry::instance();
    int found = 0;
    for (std::size_t i = 0; i < registry.entry_count(); ++i) {
        const ade_table_entry& entry = registry.entry(i);
        // The registry lists entries of every parent together, so those of other tables are passed
        // over. Entries without a name are too, as a std::string cannot be made from a null
        // pointer.
        if (entry.parent_index != l_WeaponClass().index() || entry.name == nullptr) {
            continue;
        }
        const std::string name = entry.name;
        if (name == "isLaser" || name == "isMissile") {
            ++found;
            EXPECT_NE(std::string(entry.description).find("This function is deprecated"), std::string::npos);
            // A version of 0.0 and no message: the deprecation is told in the description but not
            // recorded in the entry's own fields.
            EXPECT_EQ(entry.deprecation_version.major, 0);
            EXPECT_EQ(entry.deprecation_version.minor, 0);
            EXPECT_EQ(entry.deprecation_message, nullptr);
        }
    }
    // Without this count the test would also pass if the loop met neither function.
    EXPECT_EQ(found, 2);
}

} // namespace
