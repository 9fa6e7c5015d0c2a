// The Base library with the game state, game event, pilot, statistics and
// control handles and the byte form of Lua values, through the script
// system's own Lua state on the harness's fixture mission. Script errors are
// answered and kept for the tests.
#include "lua_error_capture.h"
#include "script_chunk.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/file.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/player.h"
#include "scripting/scripting.h"

#include "game_harness.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/switches.h"
#include "io/timer.h"
#include "mission/missioncampaign.h"
#include "mission/missiontime.h"
#include "network/multi.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using kest::testing::GameHarness;
using scripting_test::LuaErrorCapture;

namespace {

// Runs short Lua chunks in a new script state for each test and compares their results, joined
// into one text, with the expected text. SetUp starts the game, creates the state and empties the
// log and the captured reports, so a test sees what its own chunks cause. Checks run in both
// directions: engine globals are written and then read by a script, or a script assigns and the
// globals are inspected. Reports pile up until m_reports.take() hands them over and clears them,
// so a take() also marks where the next check begins. TearDown puts back the pilot, campaign and
// control globals; a test that changes another global restores it itself.
class ScriptBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once and the test body is skipped, but TearDown
        // still runs, so it has to cope with a state that was never created.
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        // The harness answers nothing; script errors are answered here.
        Cmdline_noninteractive = false;
        m_state = std::make_unique<ScriptState>("Base test");
        ASSERT_TRUE(m_state->create_lua_state());
        L = m_state->get_lua_state();
        // The control tests compare these flags for equality and expect empty mode names before a
        // mode is set, so no bit from an earlier test may survive.
        lua_control_flags = 0;
        // Reading moves the log position on. The text logged during start-up is dropped here, and
        // the message test later finds just what its own chunks wrote.
        m_game.read_new_log();
        m_reports.take();
    }
    void TearDown() override
    {
        // L is borrowed from this state, so no Lua may run after this line.
        m_state.reset();
        lua_control_flags = 0;
        // Replaces the whole local pilot with a default one, which undoes the statistics, file
        // names and flags the tests write into it, without a list of fields to keep up to date.
        Players[Player_num] = player();
        // With -1 there is no current campaign mission. The two halls cleared below are the
        // entries the main hall test fills.
        Campaign.current_mission = -1;
        Campaign.missions[0].main_hall.clear();
        Campaign.missions[1].main_hall.clear();
    }

    // Results are joined with ", ". A nil shows as "nil" and an empty string as nothing between
    // the commas, while a chunk that returns no value at all gives "none". So "true, , " is three
    // results, the last two of them empty strings.
    std::string lua(const std::string& chunk) { return scripting_test::run_joined(L, chunk); }

    // Makes a byte array that scripts can reach by name. The bytes are copied by iterator, so zero
    // bytes inside the string are kept, and lua_setglobal pops the pushed value, which leaves the
    // stack as it was.
    void set_bytes(const char* global, const std::string& bytes)
    {
        bytearray_h array;
        array.data.assign(bytes.begin(), bytes.end());
        ade_args_push(L, "o", l_Bytearray().wrap_value(std::move(array)));
        lua_setglobal(L, global);
    }
    // The bytes of the byte array the chunk returns; "<none>" for another
    // result.
    std::string bytes_of(const std::string& chunk)
    {
        // An empty stack puts the chunk's result at index 1, the index inspected below.
        lua_settop(L, 0);
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            return "<none>";
        }
        bytearray_h* array = nullptr;
        // The order matters. The userdata check comes first so that nil never reaches the argument
        // reader, which would file a report of its own and upset tests that expect none.
        if (!lua_isuserdata(L, 1) || ade_args_read(L, "o", l_Bytearray().pointer_target(&array)) == 0 ||
            array == nullptr) {
            lua_settop(L, 0);
            return "<none>";
        }
        // The bytes are copied while the array is still on the stack. Once the stack is cleared,
        // the collector may free the userdata that the pointer leads into.
        std::string bytes(array->data.begin(), array->data.end());
        lua_settop(L, 0);
        return bytes;
    }

    // Members are destroyed in reverse order, so the game declared first outlives the error
    // capture and the script state.
    GameHarness m_game;
    LuaErrorCapture m_reports;
    std::unique_ptr<ScriptState> m_state;
    // Not owned, and null until SetUp has created the state.
    lua_State* L = nullptr;
};

// A chunk with the text expected from it. That text is the joined results in most tables, but the
// conversion failure test uses it for the expected report instead.
struct Case {
    const char* chunk;
    const char* result;
};

// ---- Game states and events ----

TEST_F(ScriptBase, StatesAndEventsAreFoundByIndexAndByName)
{
    // Script indices start at 1, so 54 and 67 are the last valid ones; 0, 55 and 68 give handles
    // with an empty name rather than an error. Names match without regard to case. Text that is no
    // name is read as a number as far as its digits go: '2x' becomes 2 and finds the second event.
    const Case cases[] = {
        {"return #ba.GameStates, #ba.GameEvents", "54, 67"},
        {"return ba.GameStates[1].Name, tostring(ba.GameStates[1])", "NOT A VALID STATE, NOT A VALID STATE"},
        {"return ba.GameStates[2].Name", "GS_STATE_MAIN_MENU"},
        {"return ba.GameStates['gs_state_main_menu'].Name", "GS_STATE_MAIN_MENU"},
        {"return ba.GameStates[54].Name ~= '', ba.GameStates[55].Name, ba.GameStates[0].Name", "true, , "},
        {"return ba.GameEvents[1].Name", "GS_EVENT_MAIN_MENU"},
        {"return ba.GameEvents[67].Name, tostring(ba.GameEvents[67])", "GS_EVENT_SCRIPTING, GS_EVENT_SCRIPTING"},
        {"return ba.GameEvents[68].Name, tostring(ba.GameEvents[68])", ", "},
        {"return ba.GameEvents['no such event'].Name, ba.GameEvents['2x'].Name", ", GS_EVENT_START_GAME"},
        // A key below every integer names nothing, without taking one from it.
        {"return ba.GameStates['-99999999999999999999'].Name, ba.GameEvents[-1e10].Name, ba.GameEvents[-math.huge].Name",
            ", , "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    // Looking up something that does not exist is an ordinary answer, not a script error.
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptBase, TheCurrentStateIsReadFromTheStackAtADepth)
{
    // Asked before the test touches the stack, so this is the answer when there is no state to
    // name.
    EXPECT_EQ(lua("return ba.getCurrentGameState().Name"), "");
    const int saved_stack = gs_current_stack;
    const int saved_state = gs[0].current_state;
    // Makes gs[0] the top of the stack. Depth 0 then reads gs[0], depth 1 would fall below the
    // bottom entry and depth -1 would lie above the top, so the last two give an empty name.
    gs_current_stack = 0;
    gs[0].current_state = GS_STATE_MAIN_MENU;
    const Case cases[] = {
        {"return ba.getCurrentGameState().Name", "GS_STATE_MAIN_MENU"},
        {"return ba.getCurrentGameState(0).Name", "GS_STATE_MAIN_MENU"},
        {"return ba.getCurrentGameState(1).Name", ""},
        {"return ba.getCurrentGameState(-1).Name", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    // These globals are not restored by TearDown. The checks above are EXPECTs, which carry on
    // after a failure, so these lines are still reached.
    gs_current_stack = saved_stack;
    gs[0].current_state = saved_state;
}

TEST_F(ScriptBase, EveryEventIsPostedAndNothingElse)
{
    // Empties the queue first, since an event left in it would be read back below in place of the
    // one just posted. A negative result means the queue is empty.
    while (gameseq_get_event() >= 0) {
    }
    // The engine counts events from 0 and scripts from 1, so engine event 0 is posted as
    // ba.GameEvents[1]. Each is taken out right after it is posted, which keeps the queue at one
    // entry.
    for (int event = 0; event < Num_gs_event_text; ++event) {
        ASSERT_EQ(lua("return ba.postGameEvent(ba.GameEvents[" + std::to_string(event + 1) + "])"), "true");
        EXPECT_EQ(gameseq_get_event(), event);
    }
    // An event handle that is out of range is refused quietly, whereas a handle of the wrong type
    // below fails in the argument reader and is reported.
    EXPECT_EQ(lua("return ba.postGameEvent(ba.GameEvents[68])"), "false");
    EXPECT_TRUE(m_reports.take().empty());
    EXPECT_EQ(lua("return ba.postGameEvent(ba.GameStates[2])"), "false");
    EXPECT_EQ(m_reports.take().size(), 1u) << "a game state is not an event";
    // Neither refused call may have left something in the queue.
    EXPECT_EQ(gameseq_get_event(), -1);
}

// Renaming was the end of the editor; now the script is told, and carries on.
TEST_F(ScriptBase, RenamingAStateOrEventIsReportedAndChangesNothing)
{
    // The chunk reads the name back after the assignment, so it shows both that the script runs on
    // past the report and that the name has stayed.
    EXPECT_EQ(lua("local s = ba.GameStates[2] s.Name = 'x' return s.Name"), "GS_STATE_MAIN_MENU");
    EXPECT_EQ(m_reports.take(), std::vector<std::string>{"Can't set game state names at this time"});
    EXPECT_EQ(lua("local e = ba.GameEvents[1] e.Name = 'x' return e.Name"), "GS_EVENT_MAIN_MENU");
    EXPECT_EQ(m_reports.take(), std::vector<std::string>{"Can't set game event names at this time"});
    // The assignment itself gives the empty text.
    ASSERT_EQ(lua_gettop(L), 0);
    // A Lua assignment statement discards what __newindex returns, so the metamethod is called by
    // hand to see its result.
    EXPECT_EQ(lua("local e = ba.GameEvents[1] return getmetatable(e).__newindex(e, 'Name', 'x')"), "");
    m_reports.take();
    EXPECT_EQ(lua("local s = ba.GameStates[99] s.Name = 'x' return s.Name"), "");
    EXPECT_TRUE(m_reports.take().empty()) << "an invalid handle has no name to keep";
    // Looks at the engine's own table as well: index 1 here is the entry scripts know as
    // GameStates[2].
    EXPECT_EQ(std::string(GS_state_names[1]), "GS_STATE_MAIN_MENU");
}

// ---- The pilot ----

TEST_F(ScriptBase, TheCurrentPilotIsValidAndAFailedLoadIsNot)
{
    // Loading an unknown name still returns a handle, so a script can go on using it: names come
    // back empty, numbers as -1 and flags as false. The current pilot is valid even though its
    // name is empty, so an empty name alone does not mean an invalid handle.
    const Case cases[] = {
        {"return ba.getCurrentPlayer():isValid(), ba.getCurrentPlayer():getName()", "true, "},
        {"local p = ba.loadPlayer('Nobody') return p:isValid(), p:getName(), p.Stats.Score, p.ImageFilename",
            "false, , -1, "},
        {"local p = ba.loadPlayer('Nobody') return p.IsMultiplayer, p.Stats:getShipclassKills(first_class)",
            "false, -1"},
        {"return ba.getCurrentPlayer().IsMultiplayer", "false"},
    };
    // Set before the loop because one of the chunks uses first_class as a global.
    ade_args_push(L, "o", l_ShipClass().wrap_value(0));
    lua_setglobal(L, "first_class");
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptBase, StatisticsAreACopyOfTheMomentTheyWereTaken)
{
    player& pilot = Players[Player_num];
    // The values all differ, so a member that reads the wrong field shows up. The two kill counts
    // matter most: TotalKills must give 7, from kill_count_ok, and not 9.
    pilot.stats.score = 1500;
    pilot.stats.kill_count = 9;
    pilot.stats.kill_count_ok = 7;
    pilot.stats.p_shots_fired = 40;
    pilot.stats.kills[0] = 3;
    ade_args_push(L, "o", l_ShipClass().wrap_value(0));
    lua_setglobal(L, "first_class");
    // Valid class indices end at MAX_SHIP_CLASSES - 1, so this handle lies one past the end and
    // its kill count must come back as -1.
    ade_args_push(L, "o", l_ShipClass().wrap_value(MAX_SHIP_CLASSES));
    lua_setglobal(L, "no_class");
    // The variable before is deliberately not local. As a global it keeps the statistics handle
    // alive for the later chunks, after the pilot has changed.
    EXPECT_EQ(lua("before = ba.getCurrentPlayer().Stats return before.Score, before.TotalKills, "
                  "before.PrimaryShotsFired, before:getShipclassKills(first_class), before:getShipclassKills(no_class)"),
        "1500, 7, 40, 3, -1");
    // Changes the pilot behind the handle. The old handle must still say 1500 and 3, while one
    // fetched anew says 2000.
    pilot.stats.score = 2000;
    pilot.stats.kills[0] = 4;
    EXPECT_EQ(lua("return before.Score, before:getShipclassKills(first_class), ba.getCurrentPlayer().Stats.Score"),
        "1500, 3, 2000");
    // Read only: an assignment changes nothing.
    EXPECT_EQ(lua("before.Score = 1 return before.Score"), "1500");
}

TEST_F(ScriptBase, FileNamesOfUpTo32CharactersAreStoredAndLongerOnesRefused)
{
    // The fields are 33 bytes long: 32 characters and the terminating zero just fit, and a 33rd
    // character would need a 34th byte.
    const std::string fits(32, 'a');
    const std::string too_long(33, 'b');
    for (const char* field : {"ImageFilename", "SingleSquadFilename", "MultiSquadFilename"}) {
        SCOPED_TRACE(field);
        const std::string set = std::string("local p = ba.getCurrentPlayer() p.") + field + " = '";
        // Each field gets the fitting name first, so the refused assignment further down has a
        // known value to preserve.
        EXPECT_EQ(lua(set + fits + "' return p." + field), fits);
        EXPECT_TRUE(m_reports.take().empty());
        // Refused where it used to end the editor: the field keeps its name.
        EXPECT_EQ(lua(set + too_long + "' return p." + field), fits);
        EXPECT_EQ(m_reports.take(), std::vector<std::string>{"ERANGE: String error. Please Report.\nTrying to put "
                                                             "into 33 byte buffer:\n" +
                                                             too_long});
    }
    // Checks the engine's field directly, since the reads above all went through the same library
    // that did the writing.
    EXPECT_EQ(std::string(Players[Player_num].image_filename), fits);
    EXPECT_EQ(lua("return ba.getCurrentPlayer():getImageFilename()"), fits);
}

TEST_F(ScriptBase, FlagsOfThePilotAreSetAndCleared)
{
    // The rows share one pilot and run in order. The last one expects true because the first row
    // set the flag; an accepted 5 could not be told apart by that alone, which is why the number
    // of reports is checked after the loop.
    const Case cases[] = {
        {"local p = ba.getCurrentPlayer() p.IsMultiplayer = true return p.IsMultiplayer", "true"},
        {"local p = ba.getCurrentPlayer() p.WasMultiplayer = true p.AutoAdvance = false "
         "return p.WasMultiplayer, p.AutoAdvance",
            "true, false"},
        // A value of the wrong kind is reported and changes nothing.
        {"local p = ba.getCurrentPlayer() p.IsMultiplayer = 5 return p.IsMultiplayer", "true"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    EXPECT_EQ(m_reports.take().size(), 1u);
    // Masked, so that other flags of the pilot do not matter.
    EXPECT_EQ(Players[Player_num].flags & PLAYER_FLAGS_IS_MULTI, PLAYER_FLAGS_IS_MULTI);
    EXPECT_EQ(Players[Player_num].was_multi, 1);
    EXPECT_EQ(Players[Player_num].auto_advance, 0);
    EXPECT_EQ(lua("local p = ba.getCurrentPlayer() p.IsMultiplayer = false return p.IsMultiplayer"), "false");
    ASSERT_NE(Player, nullptr);
    // Starts from 1 so that switching the tips off is a visible change.
    Player->tips = 1;
    lua("ba.setTips(false)");
    EXPECT_EQ(Player->tips, 0);
    lua("ba.setTips(true)");
    EXPECT_EQ(Player->tips, 1);
}

TEST_F(ScriptBase, TheMainHallIsTheCampaignsWhicheverHandleAsks)
{
    // Two different halls show which mission was asked. Without a current mission the first
    // mission's hall is the answer, and the handle of a failed load gives the same one.
    Campaign.missions[0].main_hall = "First Hall";
    Campaign.missions[1].main_hall = "Second Hall";
    Campaign.current_mission = -1;
    const char* chunk =
        "return ba.getCurrentPlayer():getMainHallName(), ba.loadPlayer('Nobody'):getMainHallName(), "
        "ba.getCurrentPlayer():getMainHallIndex()";
    EXPECT_EQ(lua(chunk), "First Hall, First Hall, -1");
    // Mission 1 is now current, so the name moves to the second hall; the index stays -1 in both
    // cases.
    Campaign.current_mission = 1;
    EXPECT_EQ(lua(chunk), "Second Hall, Second Hall, -1");
}

TEST_F(ScriptBase, ALoadedPilotIsAnIndependentCopyThatSaves)
{
    // Writes a pilot file from C++ first, so the load below is tested on its own and does not
    // depend on savePlayer.
    player written;
    std::strcpy(written.callsign, "Tester");
    std::strcpy(written.image_filename, "face");
    ASSERT_TRUE(Pilot_file.write_player_file(&written));

    // The variable loaded is global because the next two chunks go on using the same handle.
    EXPECT_EQ(lua("loaded = ba.loadPlayer('Tester') return loaded:isValid(), loaded:getName(), loaded.ImageFilename"),
        "true, Tester, face");
    // The save must succeed while the current pilot's image name stays empty, which shows that the
    // handle does not write into the current pilot.
    EXPECT_EQ(lua("loaded.ImageFilename = 'mask' return ba.savePlayer(loaded), ba.getCurrentPlayer().ImageFilename"),
        "true, ");
    // The handle is dropped and collected before the name is loaded again, so "mask" can only have
    // come from the saved file.
    EXPECT_EQ(lua("loaded = nil collectgarbage() return ba.loadPlayer('Tester').ImageFilename"), "mask");
    EXPECT_TRUE(m_reports.take().empty());
}

// ---- Controls ----

TEST_F(ScriptBase, ControlInputsActOnTheLocalPilot)
{
    ASSERT_NE(Player, nullptr);
    // Scripts give the cruise speed as a fraction and the engine keeps a percentage, so 0.5 must
    // arrive as 50 in the field checked next.
    EXPECT_EQ(lua("local ci = ba.getControlInfo() ci.ForwardCruise = 0.5 ci.Pitch = -0.25 ci.PrimaryCount = 3 "
                  "return ci.ForwardCruise, ci.Pitch, ci.PrimaryCount"),
        "0.5, -0.25, 3");
    EXPECT_FLOAT_EQ(Player->lua_ci.forward_cruise_percent, 50.0f);
    EXPECT_EQ(Player->lua_ci.fire_primary_count, 3);

    // Without a local pilot, writes are dropped and reads give zeros or no result. The pointer is
    // kept so that it can be put back before the test ends.
    player* const pilot = Player;
    Player = nullptr;
    EXPECT_EQ(lua("local ci = ba.getControlInfo() ci.Pitch = 1 return ci.Pitch, ci.ForwardCruise, ci.PrimaryCount"),
        "0, 0, 0");
    EXPECT_EQ(lua("local ci = ba.getControlInfo() ci.AllButtonPolling = true ci:useButtonControl(3) "
                  "return ci:getButtonInfo()"),
        "0, 0, 0, 0");
    EXPECT_EQ(lua("return ba.getControlInfo():pollAllButtons()"), "none");
    EXPECT_EQ(lua("return ba.getControlInfo():accessButtonInfo(1, 2)"), "none");
    Player = pilot;
    // Still the value from the first chunk: the Pitch of 1 assigned while there was no pilot went
    // nowhere.
    EXPECT_FLOAT_EQ(Player->lua_ci.pitch, -0.25f);
}

TEST_F(ScriptBase, ButtonsAreSetByNumberOrExactName)
{
    ASSERT_NE(Player, nullptr);
    // A button number selects word n / 32 and bit n % 32. Button 40 is word 1, bit 8, and
    // TOGGLE_GLIDING, number 117, is word 3, bit 21 (3 * 32 + 21). The number -1 means the name
    // decides, and it must match in case. Numbers such as 128 and -2 set no bit at all.
    const struct {
        const char* call;
        std::uint32_t words[4];
    } cases[] = {
        {"useButtonControl(40)", {0, 1u << 8, 0, 0}},
        {"useButtonControl(127)", {0, 0, 0, 1u << 31}},
        {"useButtonControl(-1, 'FIRE_PRIMARY')", {1u << 17, 0, 0, 0}},
        {"useButtonControl(-1, 'TOGGLE_GLIDING')", {0, 0, 0, 1u << 21}},
        {"useButtonControl(-1, 'fire_primary')", {0, 0, 0, 0}},
        {"useButtonControl(128)", {0, 0, 0, 0}},
        {"useButtonControl(-2)", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Through the handle and as a plain function alike.
        for (const char* call_with : {":", "."}) {
            SCOPED_TRACE(std::string(call_with) + c.call);
            // Cleared for each call, as a bit left from the call before would make the rows that
            // expect no bits fail.
            Player->lua_button_info = action_bits{};
            lua(std::string("ba.getControlInfo()") + call_with + c.call);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(Player->lua_button_info.words[i], c.words[i]) << "word " << i;
            }
        }
    }
    // The names end at 117 although numbers up to 127 can be set, so 118 has no name. The rows run
    // in order: the one that clears the buttons finds the 256 (bit 8 of word 1) left by the row
    // before it. Words not passed to accessButtonInfo come back as 0, and with no arguments it
    // returns nothing.
    const Case names[] = {
        {"return ba.getControlInfo():getButtonControlName(117)", "TOGGLE_GLIDING"},
        {"return ba.getControlInfo().getButtonControlName(0)", "TARGET_NEXT"},
        {"return ba.getControlInfo():getButtonControlName(118), ba.getControlInfo():getButtonControlName(-1)", ", "},
        {"return ba.getControlInfo():getButtonControlNumber('TOGGLE_GLIDING')", "117"},
        {"return ba.getControlInfo():getButtonControlNumber('toggle_gliding')", "-1"},
        {"local ci = ba.getControlInfo() ci:useButtonControl(40) return ci:getButtonInfo()", "0, 256, 0, 0"},
        {"local ci = ba.getControlInfo() ci:clearLuaButtonInfo() return ci:getButtonInfo()", "0, 0, 0, 0"},
        {"return ba.getControlInfo():accessButtonInfo(1, 2)", "1, 2, 0, 0"},
        {"return ba.getControlInfo():accessButtonInfo()", "none"},
    };
    for (const Case& c : names) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptBase, AllButtonsArePolledOnlyOncePollingIsOn)
{
    ASSERT_NE(Player, nullptr);
    // A known pattern in one word shows that polling returns this set of buttons and keeps the
    // order of the words.
    Player->lua_button_info_all.words[2] = 5;
    // With polling off, pollAllButtons returns no value at all. The joined text is therefore just
    // "false", without a comma after it.
    EXPECT_EQ(lua("local ci = ba.getControlInfo() return ci.AllButtonPolling, ci:pollAllButtons()"), "false");
    EXPECT_EQ(lua("local ci = ba.getControlInfo() ci.AllButtonPolling = true return ci:pollAllButtons()"),
        "0, 0, 5, 0");
    EXPECT_EQ(lua_control_flags, LUA_CF_ALL_BUTTON_POLLING);
    EXPECT_EQ(lua("local ci = ba.getControlInfo() ci.AllButtonPolling = false return ci.AllButtonPolling, "
                  "ci:pollAllButtons()"),
        "false");
}

TEST_F(ScriptBase, ControlModesAreSetAndReported)
{
    // The rows build on each other. The first needs the cleared flags from SetUp, and the fifth
    // passes a button mode to the control mode setter, which must answer with empty text and leave
    // NORMAL from the row before. A setter with an argument gives the long name; without one it
    // reports the current mode in short.
    const Case cases[] = {
        {"return ba.setControlMode(), ba.setButtonControlMode()", ", "},
        {"return ba.setControlMode(LUA_FULL_CONTROLS), ba.setControlMode()", "LUA FULL CONTROLS, FULL"},
        {"return ba.setControlMode(LUA_STEERING_CONTROLS), ba.setControlMode()", "LUA STEERING CONTROLS, STEERING"},
        {"return ba.setControlMode(NORMAL_CONTROLS), ba.setControlMode()", "NORMAL CONTROLS, NORMAL"},
        {"return ba.setControlMode(LUA_OVERRIDE_BUTTON_CONTROL), ba.setControlMode()", ", NORMAL"},
        {"return ba.setButtonControlMode(LUA_OVERRIDE_BUTTON_CONTROL), ba.setButtonControlMode()",
            "LUA OVERRIDE BUTTON CONTROL, OVERRIDE"},
        {"return ba.setButtonControlMode(LUA_ADDITIVE_BUTTON_CONTROL), ba.setButtonControlMode()",
            "LUA ADDITIVE BUTTON CONTROL, ADDITIVE"},
        {"return ba.setButtonControlMode(NORMAL_BUTTON_CONTROLS), ba.setButtonControlMode()",
            "NORMAL BUTTON CONTROL, NORMAL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    // Setting a mode replaces the earlier one of its kind. If the bits piled up, the full,
    // steering, override or additive flag would still be here.
    EXPECT_EQ(lua_control_flags, LUA_CF_NORMAL_CONTROLS | LUA_CF_NORMAL_BUTTONS);
}

// ---- The toolbox ----

TEST_F(ScriptBase, TheToolboxFunctions)
{
    // The two frame times differ so that a result tells which clock was read: 0.25 for the mission
    // and 0.5 for real time.
    Mission_frame_time = 0.25f;
    Frame_time_seconds = 0.5f;
    // rand32(10) stops at 9, but rand32(-3, 3) can return both ends, and an upper bound below the
    // lower one gives the lower: (7, 3) is 7. createOrientation takes nine numbers as a matrix in
    // row order and three as angles; two or none give the identity. Three equal points span no
    // surface, so their normal falls back to (1, 0, 0). XSTR turns $quote into a quotation mark,
    // while a real one ends the text.
    const Case cases[] = {
        {"return ba.rand32(7, 7), ba.rand32(7, 3), ba.rand32(0)", "7, 7, 0"},
        {"for i = 1, 200 do local r = ba.rand32() if r < 0 or r > 2147483647 or r ~= math.floor(r) then return r end "
         "local s = ba.rand32(10) if s < 0 or s > 9 then return s end local t = ba.rand32(-3, 3) "
         "if t < -3 or t > 3 then return t end local f = ba.rand32f() if f < 0 or f >= 1 then return f end "
         "local g = ba.rand32f(4) if g < 0 or g >= 4 then return g end end return 'in range'",
            "in range"},
        {"return ba.createOrientation(1, 2), ba.createOrientation()",
            "[1.000 0.000 0.000; 0.000 1.000 0.000; 0.000 0.000 1.000], "
            "[1.000 0.000 0.000; 0.000 1.000 0.000; 0.000 0.000 1.000]"},
        {"return ba.createOrientation(0, 1, 0, 0, 0, 1, 1, 0, 0)",
            "[0.000 1.000 0.000; 0.000 0.000 1.000; 1.000 0.000 0.000]"},
        {"return ba.createOrientation(0, 0, math.pi / 2)",
            "[0.000 0.000 -1.000; 0.000 1.000 0.000; 1.000 0.000 0.000]"},
        {"return ba.createOrientationFromVectors()", "[1.000 0.000 0.000; 0.000 1.000 0.000; 0.000 0.000 1.000]"},
        {"return ba.createOrientationFromVectors(ba.createVector(0, 0, 5))",
            "[1.000 0.000 0.000; 0.000 1.000 0.000; 0.000 0.000 1.000]"},
        {"return ba.createVector(1, 2), ba.createVector()", "(1.000, 2.000, 0.000), (0.000, 0.000, 0.000)"},
        {"local v = ba.createRandomVector() return math.abs(v:getMagnitude() - 1) < 0.001", "true"},
        {"return ba.createSurfaceNormal(ba.createVector(0, 0, 0), ba.createVector(1, 0, 0), ba.createVector(1, 1, 0))",
            "(0.000, 0.000, 1.000)"},
        {"return ba.createSurfaceNormal(ba.createVector(), ba.createVector(), ba.createVector())",
            "(1.000, 0.000, 0.000)"},
        {"return ba.findPointOnLineNearestSkewLine(ba.createVector(0, 0, 0), ba.createVector(1, 0, 0), "
         "ba.createVector(5, 1, 2), ba.createVector(5, 2, 2))",
            "(5.000, 0.000, 0.000)"},
        {"return ba.getFrametime(true), ba.getRealFrametime()", "0.5, 0.5"},
        {"return ba.getFrametime(), ba.getMissionFrametime(), ba.getFrametimeOverall()", "0.25, 0.25, 0"},
        {"return ba.XSTR('a$quoteb', -1), ba.XSTR('plain', 12)", "a\"b, plain"},
        {"return ba.XSTR('cut\"here', -1)", "cut"},
        {"return ba.isEngineVersionAtLeast(21, 1, 0), ba.isEngineVersionAtLeast(20, 9, 9), "
         "ba.isEngineVersionAtLeast(21, 1, 0, 20210204)",
            "true, true, true"},
        {"return ba.isEngineVersionAtLeast(21, 1, 0, 20210205), ba.isEngineVersionAtLeast(21, 2, 0), "
         "ba.isEngineVersionAtLeast(22, 0, 0)",
            "false, false, false"},
        {"return ba.inMissionEditor()", "false"},
        {"return ba.getCurrentLanguage(), ba.getCurrentLanguageExtension()", "UNTRANSLATED, "},
        {"return ba.getVersionString():sub(1, 17)", "Morvane 2 Open v2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    // Scripts count difficulty levels from 1 and the engine from 0.
    EXPECT_EQ(lua("return ba.getGameDifficulty()"), std::to_string(Game_skill_level + 1));
    EXPECT_TRUE(m_reports.take().empty());
    // The editor's answer.
    Kest_running = true;
    // The flag is set for this one call and cleared straight after, since TearDown does not reset
    // it.
    EXPECT_EQ(lua("return ba.inMissionEditor(), ba.XSTR('a$quoteb', -1)"), "true, a\"b");
    Kest_running = false;
}

TEST_F(ScriptBase, LinesMeetingBehindTheFirstPointMeetOnBothLines)
{
    // Line 1 runs from x = 10 to x = 20 along the x axis; line 2 crosses it
    // at x = 4, behind line 1's first point.
    EXPECT_EQ(lua("return ba.findIntersection(ba.createVector(10, 0, 0), ba.createVector(20, 0, 0), "
                  "ba.createVector(4, 5, 0), ba.createVector(4, 10, 0))"),
        "(4.000, 0.000, 0.000), 0");
    // Parallel lines, one at y = 0 and one at y = 1, have no single meeting point, which is told
    // apart as -1.
    EXPECT_EQ(lua("return ba.findIntersection(ba.createVector(0, 0, 0), ba.createVector(1, 0, 0), "
                  "ba.createVector(0, 1, 0), ba.createVector(1, 1, 0))"),
        "nil, -1");
    // These lines are not parallel but pass each other at a distance of 1 in z, which gives -2
    // instead.
    EXPECT_EQ(lua("return ba.findIntersection(ba.createVector(0, 0, 0), ba.createVector(1, 0, 0), "
                  "ba.createVector(0, 1, 1), ba.createVector(0, 2, 1))"),
        "nil, -2");
}

TEST_F(ScriptBase, MessagesLogAndWarnTheLastArgument)
{
    lua("ba.print(51423)");
    EXPECT_NE(m_game.read_new_log().find("51423"), std::string::npos);
    lua("ba.print('first-text', 'second-text')");
    std::string log = m_game.read_new_log();
    EXPECT_NE(log.find("second-text"), std::string::npos);
    // Just the last argument reaches the log, so the first must be absent as well as the second
    // present.
    EXPECT_EQ(log.find("first-text"), std::string::npos);
    // A boolean is not turned into text the way the number above is, and the log shows "(null)"
    // for it.
    lua("ba.print(true)");
    EXPECT_NE(m_game.read_new_log().find("(null)"), std::string::npos);
    // The per cent sign must come through unchanged, which shows that a script's text is not used
    // as a format string.
    lua("ba.print('100% sure')");
    EXPECT_NE(m_game.read_new_log().find("100% sure"), std::string::npos);
    lua("ba.warning('careful now')");
    EXPECT_NE(m_game.read_new_log().find("WARNING: \"careful now\""), std::string::npos);
    EXPECT_TRUE(m_reports.take().empty());
    // A script's error is a script error, not the end of the program.
    EXPECT_EQ(lua("ba.error('gone wrong') return 'went on'"), "went on");
    EXPECT_EQ(m_reports.take(), std::vector<std::string>{"gone wrong"});
}

TEST_F(ScriptBase, TheMultiplayerModeFollowsTheGameMode)
{
    // Assigning MultiplayerMode changes this engine global, so the old value is kept for the end
    // of the test.
    const int saved = Game_mode;
    Game_mode = 0;
    // With no mode set, MultiplayerMode is nil rather than false; an assignment is what decides
    // it. The last row leaves the game in multiplayer mode, which the status checks below rely on.
    const Case cases[] = {
        {"return ba.MultiplayerMode", "nil"},
        {"ba.MultiplayerMode = false return ba.MultiplayerMode, ba.getCurrentMPStatus()", "false, SINGLEPLAYER"},
        // Without a network player a script's multiplayer game is a client's.
        {"ba.MultiplayerMode = true return ba.MultiplayerMode, ba.getCurrentMPStatus()", "true, MULTIPLAYER_CLIENT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    // Compared as a whole, so the single-player mode set one row earlier must be gone and not
    // merely joined by the new one.
    EXPECT_EQ(Game_mode, GM_MULTIPLAYER);
    net_player_record host;
    host.flags = NETINFO_FLAG_GAME_HOST;
    net_player_record* const saved_net_player = Net_player;
    // Points at a local record, so the saved pointer must be put back before this function
    // returns.
    Net_player = &host;
    EXPECT_EQ(lua("return ba.getCurrentMPStatus()"), "MULTIPLAYER_HOST");
    // Both flags are set now, and the answer has to be the master rather than the host.
    host.flags |= NETINFO_FLAG_AM_MASTER;
    EXPECT_EQ(lua("return ba.getCurrentMPStatus()"), "MULTIPLAYER_MASTER");
    Net_player = saved_net_player;
    Game_mode = saved;
}

// The argument reader reports what it cannot read; the member then gives its
// error value.
TEST_F(ScriptBase, UnreadableArgumentsAreReportedAndGiveTheErrorValue)
{
    // Each chunk has exactly one unreadable argument or a missing one. loadPlayer({}) still gives
    // an invalid handle, so the isValid call on it answers false without adding a second report.
    const Case cases[] = {
        {"return ba.loadPlayer({}):isValid()", "false"},
        {"return ba.savePlayer(5)", "false"},
        {"return ba.XSTR({}, 1)", "none"},
        {"return ba.isEngineVersionAtLeast('a', 1, 0)", "false"},
        {"return ba.createSurfaceNormal(1, 2, 3)", "none"},
        {"return ba.findIntersection(ba.createVector())", "none"},
        {"return ba.postGameEvent()", "false"},
        {"return ba.deserializeValue('text')", "none"},
        {"return ba.serializeValue()", "none"},
        {"return ba.getControlInfo():getButtonControlNumber({})", "-1"},
        {"return ba.getControlInfo():getButtonControlName('x')", ""},
        {"return ba.getCurrentPlayer().getName(5)", ""},
        {"return ba.getCurrentPlayer().Stats.getShipclassKills(ba.getCurrentPlayer().Stats, 5)", "-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
        // Taken inside the loop so that each chunk answers for its own report; one total at the
        // end could hide a chunk with none behind another with two.
        EXPECT_EQ(m_reports.take().size(), 1u) << c.chunk;
    }
}

// ---- Lua values as bytes ----

TEST_F(ScriptBase, ValuesAreSerialisedAsATagAndCompactJson)
{
    // The strings carry their length because the leading zero byte would end a plain literal, and
    // "\0" stands apart from the digits because "\01" would be read as one octal escape. A hole in
    // a list becomes null, a named key beside list entries is left out, and a table with just
    // entry 5 is written as an empty object, so its function value causes no report. A string that
    // is not valid UTF-8 leaves the tag alone.
    const struct {
        const char* value;
        std::string bytes;
    } cases[] = {
        {"nil", std::string("\0null", 5)},
        {"1", std::string("\0" "1.0", 4)},
        {"{}", std::string("\0{}", 3)},
        {"{1, nil, 3}", std::string("\0[1.0,null,3.0]", 15)},
        {"{1, x = 'y'}", std::string("\0[1.0]", 6)},
        {"(function() local t = {} t[5] = print return t end)()", std::string("\0{}", 3)},
        {"'\\255'", std::string("\0", 1)},
        {"0.1", std::string("\0" "0.10000000000000001", 20)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytes_of(std::string("return ba.serializeValue(") + c.value + ")"), c.bytes) << c.value;
    }
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptBase, SerialisedValuesReadBack)
{
    // The 17 digits written for 0.1 are enough to give back exactly the same number, hence the
    // plain equality. The string with a zero byte checks that its length survives, and five holds
    // a number without a decimal point, a form that serializeValue(1) does not write.
    const Case cases[] = {
        {"return ba.deserializeValue(ba.serializeValue(1))", "1"},
        {"return ba.deserializeValue(ba.serializeValue(nil))", "nil"},
        {"return ba.deserializeValue(ba.serializeValue(0.1)) == 0.1", "true"},
        {"local t = ba.deserializeValue(ba.serializeValue({1, nil, 3})) return t[1], t[2], t[3]", "1, nil, 3"},
        {"local t = ba.deserializeValue(ba.serializeValue({})) return type(t), next(t)", "table, nil"},
        {"local t = ba.deserializeValue(ba.serializeValue({a = {b = 'c', d = true}})) return t.a.b, t.a.d", "c, true"},
        {"local s = ba.deserializeValue(ba.serializeValue('a\\0b')) return #s, s:byte(2)", "3, 0"},
        {"return ba.deserializeValue(five)", "5"},
    };
    // Needed before the loop, because the last row reads this global.
    set_bytes("five", std::string("\0" "5", 2));
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptBase, ValuesThatCannotBeConvertedAreReportedWithNoResult)
{
    // Without even a tag byte there is nothing to choose a format by, so this fails before any
    // JSON is parsed.
    set_bytes("empty", "");
    // The tag is 1 instead of 0. The literal is split because the 5 would otherwise be read as
    // part of the hex escape.
    set_bytes("kind_one", std::string("\x01" "5", 2));
    // A valid tag followed by 3000 nested lists. Parsing has to stop at the 2049th bracket, one
    // past the 2048 levels that the serialiser accepts too.
    set_bytes("deep", std::string(1, '\0') + std::string(3000, '[') + std::string(3000, ']'));
    const Case cases[] = {
        {"return ba.serializeValue({f = print})", "Failed to serialize value: Unsupported value type!"},
        {"local t = {} t.me = t return ba.serializeValue(t)",
            "Failed to serialize value: Cannot serialize a table that contains itself!"},
        {"local t = {} for i = 1, 3000 do t = {t} end return ba.serializeValue(t)",
            "Failed to serialize value: Cannot serialize values nested deeper than 2048 levels!"},
        {"return ba.deserializeValue(empty)", "Failed to deserialize value: Not enough data"},
        {"return ba.deserializeValue(kind_one)", "Failed to deserialize value: Unknown serialization type."},
        {"return ba.deserializeValue(ba.serializeValue('\\255'))",
            "Failed to deserialize value: <buffer>(1:0): unexpected token near end of file"},
        {"return ba.deserializeValue(deep)",
            "Failed to deserialize value: <buffer>(1:2049): maximum parsing depth reached near '['"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), "none") << c.chunk;
        // Exactly one report with this text. For the '\255' row it comes from reading back:
        // serialising that string succeeds but writes no JSON after the tag.
        EXPECT_EQ(m_reports.take(), std::vector<std::string>{c.result}) << c.chunk;
    }
}

} // namespace
