// Joysticks over SDL's joystick interface. For now this holds the probe that
// lists every attached device for the program's capability report; it opens
// each device only for the duration of the probe.
#pragma once

#include <string>
#include <vector>

namespace io {
namespace joystick {

// What the probe learns of one attached device.
struct JoystickInformation {
    std::string name;
    std::string guid; // SDL's GUID text, 32 characters, upper case
    int num_axes = 0;
    int num_balls = 0;
    int num_buttons = 0;
    int num_hats = 0;
    bool is_haptic = false;
};

// Starts SDL's joystick subsystem for the call, reads every attached device in
// device order and stops the subsystem again. Empty when there is no device or
// the subsystem cannot start.
std::vector<JoystickInformation> joystick_information_list();

// SDL's GUID formatted as exactly 32 upper-case characters (shorter output is
// padded with NUL characters, longer output cut).
std::string joystick_guid_string(const char* sdl_guid_text);

} // namespace joystick
} // namespace io
