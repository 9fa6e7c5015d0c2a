#include "io/controlsconfig.h"

#include "io/timer.h"

control_item_state Control_config[CCFG_MAX];

namespace {

int Control_keys[CCFG_MAX];
int Control_joy_buttons[CCFG_MAX];

// Joystick buttons 0..31, then the four hat directions.
constexpr int JOY_BUTTON_COUNT = 36;

const bool Control_keys_init = []() {
    for (int& key : Control_keys) {
        key = -1;
    }
    for (int& button : Control_joy_buttons) {
        button = -1;
    }
    return true;
}();

bool action_valid(int action)
{
    return action >= 0 && action < CCFG_MAX;
}

} // namespace

void control_report_used(int action)
{
    if (action_valid(action)) {
        Control_config[action].used = Timer_inited ? timer_milliseconds() : 0;
    }
}

bool control_key_bound(int action, int key)
{
    return action_valid(action) && key >= 0 && Control_keys[action] == key;
}

void control_bind_key(int action, int key)
{
    if (action_valid(action)) {
        Control_keys[action] = key;
    }
}

void control_bind_joy_button(int action, int button)
{
    if (action_valid(action) && button >= -1 && button < JOY_BUTTON_COUNT) {
        Control_joy_buttons[action] = button;
    }
}

int control_bound_key(int action)
{
    return action_valid(action) ? Control_keys[action] : -1;
}

int control_bound_joy_button(int action)
{
    return action_valid(action) ? Control_joy_buttons[action] : -1;
}

void control_config_reset()
{
    for (int i = 0; i < CCFG_MAX; ++i) {
        Control_config[i] = control_item_state();
        Control_keys[i] = -1;
        Control_joy_buttons[i] = -1;
    }
}
