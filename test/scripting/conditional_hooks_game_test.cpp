// Conditions of conditional hooks on the harness's fixture mission: the
// mission, ships and their classes and types, weapon classes by hook, keys
// and controls; an object parameter of a firing, and a script that overrides
// a ship's warp-in.
#include "lua_error_capture.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/object.h"
#include "scripting/hook_api.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/scripting.h"

#include "game_harness.h"

#include "gamesequence/gamesequence.h"
#include "io/controlsconfig.h"
#include "io/key.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shipfx.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

using kest::testing::GameHarness;
using scripting_test::LuaErrorCapture;


namespace {

std::string upper(std::string text)
{
    // The lambda takes an unsigned char because toupper is undefined for negative values other
    // than EOF, which a plain char could hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Each test gets a freshly started mission and a new Lua state. Ships are changed in place by the
// tests, so nothing should be assumed about them beyond what SetUp provides.
class GameConditions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, but TearDown still runs.
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        ASSERT_TRUE(The_script_state.create_lua_state());
        // Discards reports made while the state was created, so that the test starts with none.
        m_reports.take();
    }
    void TearDown() override
    {
        The_script_state.clear();
        // The first test writes this global, and the mission condition reads it, so it is emptied
        // for the tests that follow.
        Game_current_mission_filename[0] = '\0';
    }

    // Tests a single condition in a block of its own, so rows of a table cannot influence one
    // another.
    static bool holds(int kind, const std::string& value, int action, object* objp, int more_data = 0)
    {
        conditional_hook_block block;
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(block.add_condition({kind, value}));
        return block.conditions_hold(action, objp, more_data);
    }

    // Declared before the report capture, so it is constructed first and destroyed last.
    GameHarness m_game;
    LuaErrorCapture m_reports;
};

TEST_F(GameConditions, EachKindLooksAtItsOwnGameData)
{
    std::strcpy(Game_current_mission_filename, "m1.mv2");
    object* alpha = GameHarness::ship_object("Alpha 1");
    ASSERT_NE(alpha, nullptr);
    const ship& shipp = Ships[alpha->instance];
    const std::string class_name = Ship_info[static_cast<std::size_t>(shipp.ship_info_index)].name;
    const int type = ship_class_type_of(shipp.ship_info_index);
    // The type becomes an index below; a negative one cast to size_t would be far out of range.
    ASSERT_GE(type, 0);
    const std::string type_name = Ship_types[static_cast<std::size_t>(type)].name;

    // The names in upper case show that class and type are compared without regard to case. The
    // type name with an "x" added shows that a type, unlike a mission, must match in full. Rows
    // without an object must fail, not crash.
    const struct {
        int kind;
        std::string value;
        object* objp;
        int more_data;
        bool holds;
    } cases[] = {
        {CHC_MISSION, "m1", nullptr, 0, true},
        {CHC_MISSION, "M1.MV2", nullptr, 0, true},
        // Compared over the file name's length: a longer value agrees too.
        {CHC_MISSION, "m10", nullptr, 0, true},
        {CHC_MISSION, "m", nullptr, 0, false},
        {CHC_CAMPAIGN, "m1", nullptr, 0, false},
        // No game state runs yet, so neither do keys nor controls.
        {CHC_STATE, "GS_STATE_GAME_PLAY", nullptr, 0, false},
        {CHC_KEYPRESS, "A", nullptr, 0, false},
        {CHC_ACTION, "Target Next Ship", nullptr, 0, false},
        {CHC_ACTION, "Target Next Ship", nullptr, 100000, false},
        {CHC_OBJECTTYPE, "ship", alpha, 0, true},
        {CHC_OBJECTTYPE, "Ship", nullptr, 0, false},
        {CHC_SHIP, "alpha 1", alpha, 0, true},
        {CHC_SHIP, "Alpha 2", alpha, 0, false},
        {CHC_SHIPCLASS, upper(class_name), alpha, 0, true},
        {CHC_SHIPCLASS, class_name, nullptr, 0, false},
        {CHC_SHIPTYPE, upper(type_name), alpha, 0, true},
        {CHC_SHIPTYPE, type_name + "x", alpha, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(holds(c.kind, c.value, CHA_ONSHIPARRIVE, c.objp, c.more_data), c.holds);
    }

    // With a game state running: the state on top, keys and controls.
    gameseq_push_state(GS_STATE_GAME_PLAY);
    // Entries 0 and 1 are both read below, so the table needs at least two.
    ASSERT_GT(Control_actions.size(), 1u);
    const std::string control = Control_actions[1].text;
    const int saved_key = keyboard_last_key;
    // With the last key at 0, even the value "None" must not match.
    keyboard_last_key = 0;
    // For a control the extra data is an index into Control_actions. Index 1 matches its own text,
    // index 0 does not hold even with the text of entry 0, and the table's size, one past the last
    // entry, must be turned down.
    const struct {
        int kind;
        std::string value;
        int more_data;
        bool holds;
    } running[] = {
        {CHC_STATE, "gs_state_game_play", 0, true},
        {CHC_STATE, "GS_STATE_MAIN_MENU", 0, false},
        {CHC_KEYPRESS, "None", 0, false},
        {CHC_ACTION, control, 1, true},
        {CHC_ACTION, Control_actions[0].text, 0, false},
        {CHC_ACTION, control, static_cast<int>(Control_actions.size()), false},
    };
    for (const auto& c : running) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(holds(c.kind, c.value, CHA_ONACTION, nullptr, c.more_data), c.holds);
    }
    keyboard_last_key = saved_key;
    // Empties the state stack again, so a later test does not find the game-play state still
    // running.
    gs_current_stack = -1;
}

TEST_F(GameConditions, WeaponClassesByHook)
{
    object* alpha = GameHarness::ship_object("Alpha 1");
    ASSERT_NE(alpha, nullptr);
    const int primary = weapon_info_lookup("Pulse Laser");
    ASSERT_GE(primary, 0);
    // A reference, so the lines below rearm the ship itself: one primary bank with the looked-up
    // weapon and no secondary bank. That is why extra data 2 finds nothing to match.
    ship_weapon_state& sw = Ships[alpha->instance].weapons;
    sw.num_primary_banks = 1;
    sw.primary_bank_weapons[0] = primary;
    sw.current_primary_bank = 0;
    sw.num_secondary_banks = 0;
    const std::string name = Weapon_info[static_cast<std::size_t>(primary)].name;

    // For "On Weapon Fired" a matching weapon class settles the test: the
    // failing "Ship" after it is not looked at. Other hooks go on to it.
    conditional_hook_block block;
    ASSERT_TRUE(block.add_condition({CHC_WEAPONCLASS, name}));
    ASSERT_TRUE(block.add_condition({CHC_SHIP, "Nobody"}));
    // The same block and the same ship give opposite results here and on the next line; only the
    // hook differs.
    EXPECT_TRUE(block.conditions_hold(CHA_ONWEAPONFIRED, alpha, 1));
    EXPECT_FALSE(block.conditions_hold(CHA_ONPRIMARYFIRE, alpha, 1));

    // Depending on the hook, the extra data means a bank kind, a weapon class index or nothing, so
    // the same weapon name is tried against each reading.
    const struct {
        int action;
        object* objp;
        int more_data;
        bool holds;
    } cases[] = {
        {CHA_ONPRIMARYFIRE, alpha, 0, true},
        {CHA_ONWEAPONEQUIPPED, alpha, 0, true},
        {CHA_ONWEAPONSELECTED, alpha, 0, true},
        {CHA_ONWEAPONFIRED, alpha, 1, true},
        // Extra data other than 1 asks for the secondary bank.
        {CHA_ONWEAPONFIRED, alpha, 2, false},
        {CHA_ONPRIMARYFIRE, nullptr, 0, false},
        // By the extra data: the class with that index.
        {CHA_COLLIDEWEAPON, nullptr, primary, true},
        {CHA_BEAMFIRE, nullptr, primary, true},
        // An index outside the weapon-class table names no class.
        {CHA_COLLIDEWEAPON, nullptr, 100000, false},
        {CHA_BEAMFIRE, nullptr, -5, false},
        // Other hooks need a weapon or beam object.
        {CHA_ONSHIPARRIVE, alpha, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(holds(CHC_WEAPONCLASS, name, c.action, c.objp, c.more_data), c.holds);
    }
}

TEST_F(GameConditions, AnObjectParameterWithoutAnObjectIsTheInvalidObjectHandle)
{
    lua_State* L = The_script_state.get_lua_state();
    The_script_state.set_hook_object("Ship", nullptr);
    // Values are stacked per name, and back() is the one set last, here the line above.
    The_script_state.get_hook_variables().at("Ship").back()->push_onto(L);
    object_handle handle;
    // A marker that is not null: if the read left the handle untouched, the null check below would
    // fail.
    handle.objp = reinterpret_cast<object*>(1);
    // Makes the read start at the value just pushed. With the value in slot n, the n - 1 slots
    // under it are skipped.
    Ade_args_skip_count = lua_gettop(L) - 1;
    EXPECT_TRUE(ade_args_read(L, "o", l_Object().value_target(&handle)));
    EXPECT_EQ(handle.objp, nullptr);
    EXPECT_FALSE(object_handle_is_valid(&handle));
    lua_settop(L, 0);
    // Undoes set_hook_object; hook variables stay set until they are popped.
    The_script_state.pop_hook_variable("Ship");
}

TEST_F(GameConditions, AWarpInOverrideSkipsTheDefaultAndTheHookStillFires)
{
    lua_State* L = The_script_state.get_lua_state();
    // "fired" starts as nil, so "(fired or 0) + 1" makes it 1 on the first firing.
    const std::string table = "#Conditional Hooks\n$Ship: Alpha 2\n$On Warp In: [ fired = (fired or 0) + 1 ]\n"
                              "+Override: [ return true ]\n#End\n";
    load_default_file_text(table.c_str(), table.size());
    reset_parse_position();
    // The heading has to be consumed first; the block parser is called with the position just
    // after it.
    ASSERT_TRUE(accept_token("#Conditional Hooks"));
    ASSERT_TRUE(script_parse_conditional_hook_block("test-sct.tbm"));

    // Alpha 2 meets the "$Ship" condition. Alpha 1 does not, and shows what the default warp-in
    // does.
    for (const char* name : {"Alpha 2", "Alpha 1"}) {
        SCOPED_TRACE(name);
        object* objp = GameHarness::ship_object(name);
        ASSERT_NE(objp, nullptr);
        ship_create_warp_effects(objp);
        shipfx_warpin_start(objp);
        const bool overridden = std::strcmp(name, "Alpha 2") == 0;
        // The default marks the ship as arriving, so the overridden ship must not be marked.
        EXPECT_EQ(Ships[objp->instance].is_arriving(), !overridden);
    }
    lua_getglobal(L, "fired");
    // Read after both ships have warped in: 2 would mean that the condition let Alpha 1 through, 0
    // that the override also suppressed the hook.
    EXPECT_EQ(lua_tointeger(L, -1), 1) << "the hook fires for the overridden ship too";
    lua_pop(L, 1);
    // Variables set for the hooks must have been popped again, for the overridden ship as well.
    EXPECT_EQ(hook_variable_count(The_script_state.get_hook_variables()), 0);
}

TEST_F(GameConditions, ASentMessageFiresOnMessageReceivedWithItsValues)
{
    lua_State* L = The_script_state.get_lua_state();
    // Static because the lambda must capture nothing to convert to a Lua C function, and such a
    // lambda cannot use an ordinary local.
    static std::string Seen;
    // The static keeps its text if the test is repeated in one process.
    Seen.clear();
    lua_pushcfunction(L, [](lua_State* state) {
        for (const char* name : {"Name", "Message", "SenderString", "Builtin", "Sender", "MessageHandle"}) {
            const auto& values = The_script_state.get_hook_variables();
            const auto it = values.find(name);
            // A name can be missing or have an empty stack of values; both count as unset, and
            // back() must not be called on the latter.
            if (it == values.end() || it->second.empty()) {
                Seen += std::string(name) + "=unset;";
                continue;
            }
            it->second.back()->push_onto(state);
            const int type = lua_type(state, -1);
            // Strings and booleans are shown by value and anything else by its Lua type name, so a
            // handle appears as "userdata".
            Seen += std::string(name) + "=" +
                    (type == LUA_TSTRING    ? lua_tostring(state, -1)
                        : type == LUA_TBOOLEAN ? (lua_toboolean(state, -1) ? "true" : "false")
                                               : lua_typename(state, type)) +
                    ";";
            lua_pop(state, 1);
        }
        return 0;
    });
    // The hook calls this global by name, so it must exist before the message is sent.
    lua_setglobal(L, "look");
    const std::string table = "#Conditional Hooks\n$Version: 21.1\n$On Message Received: [ look() ]\n#End\n";
    load_default_file_text(table.c_str(), table.size());
    reset_parse_position();
    ASSERT_TRUE(accept_token("#Conditional Hooks"));
    ASSERT_TRUE(script_parse_conditional_hook_block("test-sct.tbm"));

    // Empties the queue so that the message sent next is entry 0, which the checks below read.
    MessageQ_num = 0;
    message_send_by_name(nullptr, "Welcome", MESSAGE_SOURCE_COMMAND, MESSAGE_PRIORITY_NORMAL, 0, 0);
    ASSERT_EQ(MessageQ_num, 1);
    // A message with text of its own keeps it in the queue entry; otherwise the text comes from
    // the message table.
    const std::string text = MessageQ[0].has_special_message ? MessageQ[0].special_message
                                                             : Messages[MessageQ[0].message_num].message;
    // Comparing the whole string also checks that the hook ran exactly once and that no name was
    // unset.
    EXPECT_EQ(Seen, "Name=Welcome;Message=" + text + ";SenderString=" + MessageQ[0].who_from +
                        ";Builtin=false;Sender=userdata;MessageHandle=userdata;");
    EXPECT_EQ(hook_variable_count(The_script_state.get_hook_variables()), 0);
    MessageQ_num = 0;
}

} // namespace
