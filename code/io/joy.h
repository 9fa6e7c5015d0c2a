// Joysticks over SDL's joystick interface: one record per connected device
// with its axes, trackballs, buttons and hats (press times and counts), the
// list of connected devices, the current joystick the controls read (chosen
// on connection by the saved GUID and number), the "Input.Joystick" option's
// functions, and the probe that lists every attached device for the
// capability report. The list is filled only by the device listener, which
// this program's start-up does not register. Main thread only.
#pragma once

#include <SDL_events.h>
#include <SDL_joystick.h>

#include <jansson.h>

#include "io/joy_buttons.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>


// The engine's joystick settings the input options write (dead zone 10,
// sensitivity 9 at start); the pilot files save the same settings.
extern int Joy_dead_zone_size;
extern int Joy_sensitivity;

namespace io {
namespace joystick {

// Hat directions and positions.
enum HatDirection { HAT_UP = 0, HAT_RIGHT, HAT_DOWN, HAT_LEFT };
enum HatPosition {
    HAT_CENTERED = -1,
    HATP_UP = 0,
    HATP_RIGHT,
    HATP_DOWN,
    HATP_LEFT,
    HATP_RIGHTUP,
    HATP_RIGHTDOWN,
    HATP_LEFTUP,
    HATP_LEFTDOWN,
};

// Per hat: [0] the position (-1 centred), [1..4] down times of the
// directions up, right, down, left, [5..12] down times of positions 0-7 (-1
// while not held), [13..16] and [17..24] their down counts not yet collected.
using HatRecord = std::array<int, 25>;
constexpr int HAT_DIR_TIME = 1;
constexpr int HAT_POS_TIME = 5;
constexpr int HAT_DIR_COUNT = 13;
constexpr int HAT_POS_COUNT = 17;

// SDL's hat value as a position; 0 and every value SDL does not send: -1.
int hat_position_from_sdl(int value);
// The hat direction of a virtual button 32 and above (32 down, 33 up, 34 left,
// 35 right; 36-39 the diagonal positions); -1 for anything else.
int hatBtnToEnum(int in);

// One connected device, owned by the joystick list; closes its SDL handle.
class Joystick {
public:
    // Opens the device at that index and reads it.
    explicit Joystick(int device_index);
    ~Joystick();
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;
    Joystick(Joystick&& other) noexcept;
    // Swaps device index and handle with other, then re-reads the device.
    Joystick& operator=(Joystick&& other) noexcept;

    void refresh_from_device();
    // An axis, ball, hat or button event of this device; others are ignored.
    void apply_event(const SDL_Event& event);

    int numAxes() const { return static_cast<int>(_axisValues.size()); }
    int numBalls() const { return static_cast<int>(_ballValues.size()); }
    int numButtons() const { return static_cast<int>(_button.size()); }
    int numHats() const { return static_cast<int>(_hat.size()); }

    std::string getName() const { return _name; }
    std::string getGUID() const { return _guidString; }
    SDL_JoystickID getID() const { return _id; }
    int getDeviceId() const { return _device_id; }
    std::int16_t getAxis(int index) const { return _axisValues.at(static_cast<std::size_t>(index)); }
    const HatRecord& getHat(int index) const { return _hat.at(static_cast<std::size_t>(index)); }

    // The button's presses not yet collected; reset clears them.
    int take_button_presses(int index, bool reset);
    float button_held_seconds(int index) const;
    // The same for a direction (0-3) of the first hat; -1 gives 0.
    int take_hat_presses(int direction, bool reset);
    float hat_held_seconds(int direction) const;

    void log_description() const;

private:
    void set_hat(int hat, int value);

    int _device_id = -1;
    SDL_Joystick* _joystick = nullptr;
    std::string _guidString;
    std::string _name;
    SDL_JoystickID _id = -1;
    std::vector<std::int16_t> _axisValues;
    std::vector<std::pair<int, int>> _ballValues;
    std::vector<std::pair<int, int>> _button; // (down time or -1, down count)
    std::vector<HatRecord> _hat;
};

// The current joystick, none when there is none.
Joystick* joystick_current();
// Makes it current (none allowed) and logs what it offers.
void joystick_make_current(Joystick* joystick);
Joystick* joystick_find_by_id(SDL_JoystickID id);
// The connected devices in the order they connected.
int joystick_count();
Joystick* joystick_at(int index);

// The listeners (for add_event_listener): device added and removed, and the
// axis, ball, hat and button events of listed devices. Both consume the event.
bool joystick_device_listener(const SDL_Event& event);
bool joystick_event_listener(const SDL_Event& event);
// Destroys the list (closing the devices) with no current joystick left.
void joystick_close();

// The "Input.Joystick" option's functions: none then every listed joystick;
// "None" or the name; null or {"guid", "id"}; the JSON read throws
// json_exception without both members and gives the matching listed
// joystick or none.
std::vector<Joystick*> joystick_option_values();
std::string joystick_option_display(Joystick* joystick);
json_t* joystick_option_serialize(Joystick* joystick);
Joystick* joystick_option_deserialize(const json_t* value);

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

// Virtual button queries on the current joystick: presses not yet collected
// (collected by the call) and seconds held; 0 for a button it lacks, a hat
// button without a hat, numbers of 36 and above, or no current joystick.
int joystick_button_down_count(int btn);
float joystick_button_down_time(int btn);
