// The control axes: which joystick axis each of the five flight axes reads
// and whether it is inverted. The pilot files keep them.
#pragma once

// Heading, pitch, bank, absolute throttle and relative throttle.
constexpr int NUM_AXIS_ACTIONS = 5;

// The joystick axis each flight axis reads (-1 none) and its invert flag.
struct control_axis_map {
    int axis[NUM_AXIS_ACTIONS];
    int invert[NUM_AXIS_ACTIONS];
};
extern control_axis_map Control_axis_map;
extern const control_axis_map Control_axis_map_defaults;
