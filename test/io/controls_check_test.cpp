// The per-frame control checks: modifiers of held controls, ignore counts,
// the "On Action" and "On Action Stopped" hooks, the conflict text, and the
// reset and restore of bindings.
#include "io/controlsconfig.h"

#include "input_test_support.h"
#include "io/control_axes.h"
#include "io/key.h"

#include "gamesequence/gamesequence.h"
#include "localization/localize.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/scripting.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <vector>

using namespace input_test;

namespace {

// Every hook run, as "start:<Action>" or "stop:<Action>".
std::vector<std::string> Hook_runs;

int record_hook(lua_State* L)
{
    const std::string kind = lua_tostring(L, 1);
    std::string text = "<none>";
    auto& variables = The_script_state.get_hook_variables();
    const auto found = variables.find("Action");
    if (found != variables.end() && !found->second.empty()) {
        // Each name holds a stack of values, and the last one belongs to the innermost running
        // hook. The text is copied into a std::string before the pop, because Lua owns the
        // characters.
        found->second.back()->push_onto(L);
        text = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    Hook_runs.push_back(kind + ":" + text);
    return 0;
}

// The checks work on global tables (bindings, ignore counts, conflict flags, axes, scripts), so
// the fixture puts them into a known state before a test and clears up what the tests change after
// it.
class ControlChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(environment(), nullptr);
        use_fake_clock();
        keyboard_flush();
        control_defaults_build();
        std::fill(std::begin(Ignored_keys), std::end(Ignored_keys), 0);
        std::fill(std::begin(Control_conflict_flags), std::end(Control_conflict_flags), 0);
        // A default-constructed set replaces the callbacks that an earlier test may have
        // installed; TearDown leaves them in place.
        control_set_network_hooks(control_network_hooks());
        Hook_runs.clear();
    }
    void TearDown() override
    {
        keyboard_flush();
        // The hook blocks hold functions made in this test's Lua state, so both have to go before
        // the next test.
        The_script_state.clear();
        The_script_state.get_conditional_hooks().clear();
        control_defaults_build();
        Control_axis_map = Control_axis_map_defaults;
        std::fill(std::begin(Ignored_keys), std::end(Ignored_keys), 0);
        // Leaving the control configuration posts an event; an undrained queue would hand it to
        // the next test.
        while (gameseq_get_event() != -1) {
        }
    }

    // One block per hook, each recording its run with the "Action" variable.
    void watch_action_hooks()
    {
        // A failed ASSERT returns from this helper only, so the caller wraps it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(The_script_state.create_lua_state());
        lua_State* L = The_script_state.get_lua_state();
        lua_register(L, "record_hook", record_hook);
        for (const auto& hook : {std::make_pair(CHA_ONACTION, "record_hook('start')"),
                 std::make_pair(CHA_ONACTIONSTOPPED, "record_hook('stop')")}) {
            conditional_hook_block block;
            script_action action;
            action.action_type = hook.first;
            action.hook.hook_function.language = SC_LUA;
            action.hook.hook_function.function = luacpp::LuaFunction::from_code(L, hook.second, "hook");
            ASSERT_TRUE(block.add_action(action));
            // The block gets an action and no conditions, so nothing restricts when the hook runs.
            The_script_state.add_conditional_hook_block(block);
        }
    }

    // A continuous control bound to the key.
    static int continuous(int key)
    {
        control_action& action = Control_actions[AFTERBURNER];
        action.key = static_cast<std::int16_t>(key);
        // Without a joystick button, the keyboard alone decides whether the control is active.
        action.joy_button = -1;
        // check_control treats held controls and triggers differently, so the tests that use this
        // helper depend on the type.
        EXPECT_EQ(action.type, CC_TYPE_CONTINUOUS);
        return AFTERBURNER;
    }

    static void press(int code) { keyboard_mark_key(code, 1); }
    static void release(int code) { keyboard_mark_key(code, 0); }
};

// Modifiers must match both ways: a missing Shift, Alt in its place or an extra Shift all keep the
// control inactive. Left and right keys count alike. A control bound to a modifier key itself is
// exempt, so left Shift works even with Alt held.
TEST_F(ControlChecks, HeldControlsNeedExactlyTheirModifiers)
{
    const struct {
        const char* what;
        int binding;
        std::vector<int> held;
        bool active;
    } cases[] = {
        {"Shift+A with A alone", KEYMOD_SHIFT | KEY_A, {KEY_A}, false},
        {"Shift+A with left Shift", KEYMOD_SHIFT | KEY_A, {KEY_LSHIFT, KEY_A}, true},
        {"Shift+A with right Shift", KEYMOD_SHIFT | KEY_A, {KEY_RSHIFT, KEY_A}, true},
        {"Shift+A with Alt", KEYMOD_SHIFT | KEY_A, {KEY_LALT, KEY_A}, false},
        {"A with Shift", KEY_A, {KEY_LSHIFT, KEY_A}, false},
        {"Alt+A with right Alt", KEYMOD_ALT | KEY_A, {KEY_RALT, KEY_A}, true},
        {"left Shift itself", KEY_LSHIFT, {KEY_LSHIFT}, true},
        {"left Shift itself, Alt held too", KEY_LSHIFT, {KEY_LALT, KEY_LSHIFT}, true},
        {"nothing held", KEY_A, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = continuous(c.binding);
        for (int code : c.held) {
            press(code);
        }
        EXPECT_EQ(check_control(id), c.active);
        for (int code : c.held) {
            release(code);
        }
        keyboard_flush();
        // Releasing the keys does not run check_control, so the control would still count as
        // active and carry that state into the next case.
        Control_actions[id].continuous_active = false;
    }
}

TEST_F(ControlChecks, TriggersMatchTheKeyAndIgnoreCountsSwallowActivations)
{
    // Taken from the binding instead of written out, so the test follows a changed default as long
    // as it is not KEY_B.
    const int key = Control_actions[TARGET_NEXT].key;
    EXPECT_FALSE(check_control(TARGET_NEXT, KEY_B));
    EXPECT_TRUE(check_control(TARGET_NEXT, key));
    // A negative key is the previous call's.
    EXPECT_TRUE(check_control(TARGET_NEXT));
    Control_actions[TARGET_NEXT].disabled = true;
    EXPECT_FALSE(check_control(TARGET_NEXT, key));
    Control_actions[TARGET_NEXT].disabled = false;

    // A positive count swallows that many activations: 2 goes to 1, then to 0, and the third call
    // acts.
    Ignored_keys[TARGET_NEXT] = 2;
    EXPECT_FALSE(check_control(TARGET_NEXT, key));
    EXPECT_FALSE(check_control(TARGET_NEXT, key));
    EXPECT_TRUE(check_control(TARGET_NEXT, key));
    EXPECT_EQ(Ignored_keys[TARGET_NEXT], 0);

    // -1 is not a counter: the control stays swallowed, and the value is still -1 after three
    // calls.
    Ignored_keys[TARGET_NEXT] = -1;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(check_control(TARGET_NEXT, key));
    }
    EXPECT_EQ(Ignored_keys[TARGET_NEXT], -1);
    // The raw test knows nothing of ignore counts.
    EXPECT_TRUE(control_check_raw(TARGET_NEXT, key));

    // Out-of-range controls are simply inactive.
    EXPECT_FALSE(check_control(-1, key));
    // CCFG_MAX is the first index past the last control, so this checks the upper bound exactly.
    EXPECT_FALSE(check_control(CCFG_MAX, key));
}

TEST_F(ControlChecks, HeldControlStartsAndStopsItsHooksOnce)
{
    ASSERT_NO_FATAL_FAILURE(watch_action_hooks());
    const int id = continuous(KEY_A);
    press(KEY_A);
    for (int frame = 0; frame < 3; ++frame) {
        // The clock is fake and moves when told to, so the three checks fall at different times.
        advance_ms(16);
        EXPECT_TRUE(check_control(id));
    }
    EXPECT_GT(Control_actions[id].last_used, 0);
    release(KEY_A);
    keyboard_flush();
    EXPECT_FALSE(check_control(id));
    // The second check after the release shows that the stop hook is not run again while the
    // control stays inactive.
    EXPECT_FALSE(check_control(id));
    const std::string text = Control_actions[id].text;
    // Three active frames and two inactive ones give a single start and a single stop, and both
    // carry the control's text as "Action".
    EXPECT_EQ(Hook_runs, (std::vector<std::string>{"start:" + text, "stop:" + text}));
    // The variable lives only while a hook runs.
    EXPECT_EQ(hook_variable_count(The_script_state.get_hook_variables()), 0);

    // A trigger starts each time it acts and never stops; a swallowed one
    // starts nothing.
    Hook_runs.clear();
    const int key = Control_actions[TARGET_NEXT].key;
    EXPECT_TRUE(check_control(TARGET_NEXT, key));
    EXPECT_TRUE(check_control(TARGET_NEXT, key));
    Ignored_keys[TARGET_NEXT] = 1;
    EXPECT_FALSE(check_control(TARGET_NEXT, key));
    EXPECT_FALSE(check_control(TARGET_NEXT, KEY_B));
    const std::string target_text = Control_actions[TARGET_NEXT].text;
    // Four calls leave two entries: the swallowed activation and the wrong key add none, and no
    // stop follows a trigger.
    EXPECT_EQ(Hook_runs, (std::vector<std::string>{"start:" + target_text, "start:" + target_text}));
}

TEST_F(ControlChecks, NetworkGameCanHoldBackEveryControl)
{
    // A lambda without captures can read this because it is static. It also has to outlive the
    // test body, since the hooks stay installed until the next SetUp replaces them.
    static bool typing = false;
    control_network_hooks hooks;
    hooks.text_mode = [] { return typing; };
    control_set_network_hooks(hooks);
    const int key = Control_actions[TARGET_NEXT].key;
    typing = true;
    // The key matches the binding, so text_mode alone holds the control back; the same call
    // succeeds once typing is false.
    EXPECT_FALSE(check_control(TARGET_NEXT, key));
    typing = false;
    EXPECT_TRUE(check_control(TARGET_NEXT, key));
}

// The placeholder is matched as a whole and without regard to case: "@conflict" works,
// "@conflicts" does not. A flag on tab 0 or tab 2 is enough, while ordinary text gives null even
// with a conflict.
TEST_F(ControlChecks, ConflictTextOnlyWhileATabConflicts)
{
    const struct {
        const char* text;
        int flag_tab;
        const char* result;
    } cases[] = {
        {"@CONFLICT", -1, nullptr},
        {"@CONFLICT", 2, "Conflict!"},
        {"@conflict", 0, "Conflict!"},
        {"@conflicts", 0, nullptr},
        {"Fire Primary", 3, nullptr},
    };
    const bool xstr_inited = Xstr_inited;
    Xstr_inited = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, or the flag set by an earlier one would make a later case without
        // a conflict pass as conflicting.
        std::fill(std::begin(Control_conflict_flags), std::end(Control_conflict_flags), 0);
        if (c.flag_tab >= 0) {
            Control_conflict_flags[c.flag_tab] = 1;
        }
        const char* result = control_conflict_text(c.text);
        if (c.result == nullptr) {
            EXPECT_EQ(result, nullptr);
        } else {
            ASSERT_NE(result, nullptr);
            EXPECT_STREQ(result, c.result);
        }
    }
    Xstr_inited = xstr_inited;
}

TEST_F(ControlChecks, ResetTakesTheDefaultsAndCancelRestoresTheSavedCopy)
{
    // Without a joystick only the first two axes keep their defaults.
    EXPECT_EQ(joy_default_axis(0), 0);
    EXPECT_EQ(joy_default_axis(1), 1);
    EXPECT_EQ(joy_default_axis(2), -1);
    EXPECT_EQ(joy_default_axis(3), -1);

    // The preset and the live binding get different keys, so finding KEY_B after the reset proves
    // that it copies preset 0 and does not just keep or rebuild what was there.
    Control_presets[0].bindings[FIRE_PRIMARY].first.btn = KEY_B;
    Control_actions[FIRE_PRIMARY].key = KEY_C;
    Control_actions[FIRE_PRIMARY].joy_button = 7;
    Control_axis_map.axis[0] = 4;
    Control_axis_map.invert[1] = 1;
    control_config_reset_defaults();
    EXPECT_EQ(Control_actions[FIRE_PRIMARY].key, KEY_B);
    EXPECT_EQ(Control_actions[FIRE_PRIMARY].joy_button, Control_presets[0].bindings[FIRE_PRIMARY].second.btn);
    // Comparing whole vectors also pins NUM_AXIS_ACTIONS at five. Axis 0 was set to 4 above and
    // must be back at 0.
    EXPECT_EQ(std::vector<int>(Control_axis_map.axis, Control_axis_map.axis + NUM_AXIS_ACTIONS),
        (std::vector<int>{0, 1, -1, -1, -1}));
    EXPECT_EQ(Control_axis_map.invert[1], 0);

    control_config_backup();
    // The test's own copy, to compare with what cancel restores from the backup taken just before.
    const std::vector<control_action> saved = Control_actions;
    control_config_clear_bindings();
    Control_actions[FIRE_PRIMARY].text = "Changed";
    Control_axis_map.axis[1] = 3;
    // Confirms that the clear took effect; otherwise the restore checked below would prove
    // nothing.
    EXPECT_EQ(Control_actions[TARGET_NEXT].key, -1);
    EXPECT_EQ(Control_actions[TARGET_NEXT].joy_button, -1);
    control_config_cancel_exit();
    EXPECT_EQ(Control_actions[FIRE_PRIMARY].text, saved[FIRE_PRIMARY].text);
    EXPECT_EQ(Control_actions[TARGET_NEXT].key, saved[TARGET_NEXT].key);
    // Back to 1, the value at the time of the backup, so cancel covers the axes as well as the
    // bindings and texts.
    EXPECT_EQ(Control_axis_map.axis[1], 1);
    // Cancel also asks the game to return to the previous state, and reading the event takes it
    // off the queue.
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_PREVIOUS_STATE);

    Control_actions[FIRE_PRIMARY].last_used = 5;
    control_config_clear_used();
    EXPECT_EQ(Control_actions[FIRE_PRIMARY].last_used, 0);
}

} // namespace
