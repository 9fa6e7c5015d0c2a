/*
 * Decides whether a control is active and what follows from it. check_control calls
 * control_check_raw, which tests the action's bindings against keyboard, joystick and mouse and on
 * success calls control_used to stamp the time and run the start hook; the ignore count is applied
 * last. The last key passed, the ignore counts and the continuous_active flags carry over between
 * calls. The rest clears, saves and restores bindings and looks up axis defaults and the conflict
 * text.
 */
#include "io/controlsconfig.h"

#include "io/control_axes.h"
#include "io/joy.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"

#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/pstypes.h"
#include "localization/localize.h"
#include "scripting/scripting.h"
#include "parse/string_utils.h"

#include <cstddef>

int Control_conflict_flags[NUM_CONTROL_TABS];
bool Show_controls_info = false;

namespace {

control_network_hooks Network_hooks;

// The key of the last check, used again when a check passes none.
int Last_checked_key = -1;

// The copies control_config_cancel_exit restores.
std::vector<control_action> Saved_actions;
control_axis_map Saved_axis_map{};
bool Have_saved_actions = false;

constexpr int Max_joy_button = 36;
constexpr int Max_mouse_button = 8;

bool valid_control(int id)
{
    // CCFG_MAX bounds Ignored_keys and the vector's size bounds Control_actions; both are indexed
    // with this id.
    return id >= 0 && id < CCFG_MAX && static_cast<std::size_t>(id) < Control_actions.size();
}

bool modifier_key(int code)
{
    return code == KEY_LSHIFT || code == KEY_RSHIFT || code == KEY_LALT || code == KEY_RALT;
}

bool key_down_or_pressed(int code)
{
    return key_is_down(code) || keyboard_down_count(code) > 0;
}

bool mouse_button_active(int button, bool held)
{
    if (button < 0 || button > Max_mouse_button) {
        return false;
    }
    const int bit = 1 << button;
    if (held && mouse_button_pressed(bit)) {
        return true;
    }
    return mouse_take_press_count(bit) > 0;
}

bool joy_button_counted(int button)
{
    return button >= 0 && button < Max_joy_button && joystick_button_down_count(button) > 0;
}

bool continuous_control_active(const control_action& action)
{
    const int button = action.joy_button;
    if (button >= 0 && button < Max_joy_button) {
        if (joystick_button_down_time(button) > 0.0f || joystick_button_down_count(button) > 0) {
            return true;
        }
    }
    if (mouse_button_active(button, true)) {
        return true;
    }

    // Needed before the masking below, since -1 & 0xFF would give key code 255.
    if (action.key < 0) {
        return false;
    }
    int mask = 0;
    if (key_down_or_pressed(KEY_LSHIFT) || key_down_or_pressed(KEY_RSHIFT)) {
        mask |= KEYMOD_SHIFT;
    }
    if (key_down_or_pressed(KEY_LALT) || key_down_or_pressed(KEY_RALT)) {
        mask |= KEYMOD_ALT;
    }
    const int code = action.key & 0xFF;
    // The held Shift and Alt must equal the bound ones, so a Shift binding fails while Alt is held
    // too. A binding that is itself a Shift or Alt key skips this, because pressing it sets its
    // own mask bit.
    if (!modifier_key(code) && (action.key & (KEYMOD_SHIFT | KEYMOD_ALT)) != mask) {
        return false;
    }
    return key_down_or_pressed(code);
}

bool trigger_control_active(const control_action& action, int key)
{
    // Compares the whole code, modifier bits included. The first test keeps an unbound action (-1)
    // from matching a key of -1, which means no key.
    if (action.key >= 0 && key == action.key) {
        return true;
    }
    if (joy_button_counted(action.joy_button)) {
        return true;
    }
    return mouse_button_active(action.joy_button, false);
}

// Runs one of the action hooks with "Action" naming the control.
void run_action_hook(int hook, int id)
{
    const control_action& action = Control_actions[static_cast<std::size_t>(id)];
    The_script_state.set_hook_variable("Action", 's', action.text.c_str());
    The_script_state.run_conditional_hooks(hook, nullptr, id);
    The_script_state.pop_hook_variable("Action");
}

void show_controls_info_command()
{
    console_bool_command("show_controls_info", "Show_controls_info", Show_controls_info);
}

} // namespace

console_command Controls_dc_show_info("show_controls_info", "Sets or toggles the boolean: Show_controls_info",
                                      show_controls_info_command);

void control_set_network_hooks(const control_network_hooks& hooks)
{
    Network_hooks = hooks;
}

void control_used(int id)
{
    // check_control lowers the ignore count only after this has run, so the activation that uses
    // up the last count is still left unmarked.
    if (!valid_control(id) || Ignored_keys[id] != 0) {
        return;
    }
    control_action& action = Control_actions[static_cast<std::size_t>(id)];
    // A trigger never sets the flag, so its hook runs on each use; a held continuous control runs
    // it once and then only renews last_used.
    if (!action.continuous_active) {
        run_action_hook(CHA_ONACTION, id);
        if (action.type == CC_TYPE_CONTINUOUS) {
            action.continuous_active = true;
        }
    }
    action.last_used = Timer_inited ? timer_milliseconds() : 0;
}

bool control_check_raw(int id, int key)
{
    if (key < 0) {
        key = Last_checked_key;
    }
    // Stored before the early returns, so a call with a bad id or during chat typing still changes
    // the key that later calls fall back on.
    Last_checked_key = key;

    if (!valid_control(id)) {
        return false;
    }
    if (Network_hooks.text_mode != nullptr && Network_hooks.text_mode()) {
        return false;
    }
    if (Network_hooks.swallow_keys != nullptr && Network_hooks.swallow_keys()) {
        return false;
    }

    const control_action& action = Control_actions[static_cast<std::size_t>(id)];
    if (action.disabled) {
        return false;
    }
    const bool active = action.type == CC_TYPE_CONTINUOUS ? continuous_control_active(action)
                                                          : trigger_control_active(action, key);
    if (!active) {
        return false;
    }
    control_used(id);
    return true;
}

bool check_control(int id, int key)
{
    if (control_check_raw(id, key)) {
        int& ignore_count = Ignored_keys[id];
        if (ignore_count == 0) {
            return true;
        }
        // With a count of 2, two activations return false and bring it to 0, and the third returns
        // true. A negative count stays as it is. Returning here also skips the stopped hook, as
        // the control is still active.
        if (ignore_count > 0) {
            --ignore_count;
        }
        return false;
    }

    // Reached whatever made the raw check fail, so chat typing or disabling the action also ends a
    // running continuous control.
    if (valid_control(id)) {
        control_action& action = Control_actions[static_cast<std::size_t>(id)];
        if (action.continuous_active) {
            run_action_hook(CHA_ONACTIONSTOPPED, id);
            action.continuous_active = false;
        }
    }
    return false;
}

void control_config_clear_bindings()
{
    for (control_action& action : Control_actions) {
        action.key = -1;
        action.joy_button = -1;
    }
}

void control_config_clear_used()
{
    for (control_action& action : Control_actions) {
        action.last_used = 0;
    }
}

void control_config_backup()
{
    Saved_actions = Control_actions;
    Saved_axis_map = Control_axis_map;
    Have_saved_actions = true;
}

void control_config_cancel_exit()
{
    // Without a backup Saved_actions is empty, and copying it would leave Control_actions with no
    // records. Whole records are copied, so used marks and continuous_active go back too.
    if (Have_saved_actions) {
        Control_actions = Saved_actions;
        Control_axis_map = Saved_axis_map;
    }
    gameseq_queue_event(GS_EVENT_PREVIOUS_STATE);
}

int joy_default_axis(int axis)
{
    Assertion(axis >= 0, "axis >= 0");
    if (axis < 0 || axis >= NUM_AXIS_ACTIONS) {
        return -1;
    }
    const int default_axis = Control_axis_map_defaults.axis[axis];
    if (axis <= 1) {
        return default_axis;
    }
    const io::joystick::Joystick* joystick = io::joystick::joystick_current();
    // Axis numbers start at 0, so a default of 3 needs a joystick with at least 4 axes.
    if (joystick == nullptr || default_axis < 0 || default_axis >= joystick->numAxes()) {
        return -1;
    }
    return default_axis;
}

const char* control_conflict_text(const char* text)
{
    if (text == nullptr || stricmp_ascii(text, "@conflict") != 0) {
        return nullptr;
    }
    for (int flag : Control_conflict_flags) {
        if (flag != 0) {
            return XSTR("Conflict!", 205);
        }
    }
    return nullptr;
}
