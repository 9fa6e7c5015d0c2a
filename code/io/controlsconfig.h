// The control configuration: the numbered control actions with their
// per-action state (disabled, activations to ignore, when last used) and the
// keys bound to them. So far the state and a binding table filled by callers;
// the configuration screens, presets and the scripting hook for used actions
// come later. Main thread only.
#pragma once

#include <cstdint>

// Control actions 0 to 123.
constexpr int CCFG_MAX = 124;

struct control_item_state {
    bool disabled = false;
    int ignore_count = 0; // positive: that many activations are swallowed
    int used = 0;         // timer_milliseconds of the last use, 0 never
};
extern control_item_state Control_config[CCFG_MAX];

// Pressed control actions as one bit each (bit n mod 32 of word n / 32).
struct action_bits {
    std::uint32_t words[4] = {0, 0, 0, 0};
};

// Notes that the action was used now. Out-of-range actions are ignored.
void control_report_used(int action);
// Whether the key code is bound to the action.
bool control_key_bound(int action, int key);
// Binds the key (one per action; -1 unbinds); out-of-range actions are ignored.
void control_bind_key(int action, int key);
// Binds the joystick button (0..35, one per action; -1 unbinds); out-of-range
// actions and buttons are ignored.
void control_bind_joy_button(int action, int button);
// The key and the joystick button bound to the action; -1 when none or for an
// out-of-range action.
int control_bound_key(int action);
int control_bound_joy_button(int action);
// Every action enabled, without key or button, never used.
void control_config_reset();
