#pragma once
// The joystick's virtual buttons, for the code that binds them without
// opening a joystick.

// Virtual buttons 0-31 are the current joystick's buttons, 32-35 the four
// directions of its first hat.
constexpr int JOY_NUM_BUTTONS = 32;
constexpr int JOY_NUM_HAT_BUTTONS = 4;
constexpr int JOY_TOTAL_BUTTONS = JOY_NUM_BUTTONS + JOY_NUM_HAT_BUTTONS;
