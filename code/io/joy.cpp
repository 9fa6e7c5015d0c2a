/*
 * Follows joysticks through SDL events and answers how often and how long a button or hat
 * direction was pressed. The device listener opens a connected device and adds a record to
 * Joysticks; the event listener finds the record by instance ID and updates it, whether or not it
 * is the current one. Current_joystick is a plain pointer into that list, where a record stays
 * after its device is removed. The global queries at the end read the current joystick only and
 * map numbers from JOY_NUM_BUTTONS up to its first hat. Press times are milliseconds, -1 when up.
 */
#include "io/joy.h"

#include "io/timer.h"

#include "globalincs/pstypes.h"
#include "libs/jansson/json.h"
#include "mod_table/mod_table.h"
#include "options/OptionBuilder.h"
#include "osapi/osregistry.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

int Joy_dead_zone_size = 10;
int Joy_sensitivity = 9;

namespace io {
namespace joystick {

namespace {

// An SDL GUID is 16 bytes, written as 32 hex digits; text buffers add one for the terminating
// zero.
constexpr std::size_t Joy_guid_length = 32;

std::vector<std::unique_ptr<Joystick>> Joysticks;
Joystick* Current_joystick = nullptr;

const options::Option<Joystick*>* Joystick_option = nullptr;

std::string device_guid(SDL_Joystick* device)
{
    char guid_text[Joy_guid_length + 1] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(device), guid_text, sizeof(guid_text));
    return joystick_guid_string(guid_text);
}

float seconds_since(int down_time)
{
    // A negative time means not pressed. Pressed at 5000 and asked at 5250, the result is 0.25.
    return down_time < 0 ? 0.0f : static_cast<float>(timer_milliseconds() - down_time) / 1000.0f;
}

// The saved choice rule: an empty GUID matches by device index; a GUID
// matches its only device, or among several of that GUID the one at the
// saved index.
bool matches_saved(const Joystick& joystick, std::string guid, int index)
{
    if (guid.empty()) {
        return index == joystick.getDeviceId();
    }
    // Brings the saved text to the form getGUID() has, upper case and 32 characters, or a
    // lower-case saved GUID would not compare equal.
    guid = joystick_guid_string(guid.c_str());
    if (guid != joystick.getGUID()) {
        return false;
    }
    // Counted among the attached devices, not only the listed ones: SDL
    // connects devices in index order, so a count of the list would let the
    // first of two equal devices win before the second is listed.
    int same = 0;
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        char text[Joy_guid_length + 1] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), text, sizeof(text));
        if (joystick_guid_string(text) == guid) {
            ++same;
        }
    }
    // With one such device the saved index is ignored, so it is found even after its index
    // changed. With two at indices 0 and 1 and a saved 1, only the second matches.
    return same <= 1 || index == joystick.getDeviceId();
}

bool is_saved_choice(Joystick* joystick)
{
    if (Using_in_game_options && Joystick_option != nullptr) {
        return Joystick_option->getValue() == joystick;
    }
    const char* guid = os_config_read_string(nullptr, "CurrentJoystickGUID", "");
    const unsigned index = config_read_uint(nullptr, "CurrentJoystick", 0);
    return matches_saved(*joystick, guid != nullptr ? guid : "", static_cast<int>(index));
}

// Runs during static initialisation to register the options and keep the joystick option for
// is_saved_choice; the returned 0 only gives the constant a value.
const auto Joystick_option_init = []() {
    Joystick_option = options::OptionSpec<Joystick*>("Input.Joystick", "Joystick", "The current joystick.")
                          .category("Input")
                          .importance(3)
                          .option_flags(options::OptionFlags{options::OptionFlag::ForceMultiValueSelection})
                          .default_value(nullptr)
                          .selection()
                          .value_enumerator(joystick_option_values)
                          .displayer(joystick_option_display)
                          .serializer(joystick_option_serialize)
                          .deserializer(joystick_option_deserialize)
                          .finish();
    options::OptionSpec<int>("Input.JoystickDeadZone", "Deadzone", "The deadzone of the selected joystick.")
        .category("Input")
        .range(0, 45)
        .default_value(10)
        .importance(1)
        .bind_variable(&Joy_dead_zone_size)
        .finish();
    options::OptionSpec<int>("Input.JoystickSensitivity", "Sensitivity", "The sentitivity of the selected joystick.")
        .category("Input")
        .range(0, 9)
        .default_value(9)
        .importance(2)
        .bind_variable(&Joy_sensitivity)
        .finish();
    return 0;
}();

} // namespace

// SDL gives a bit mask, with a diagonal as the sum of two directions: up 1 and right 2 make 3,
// which gives HATP_RIGHTUP. A mask that is no single position, such as up with down, counts as
// centred.
int hat_position_from_sdl(int value)
{
    switch (value) {
    case SDL_HAT_UP:
        return HATP_UP;
    case SDL_HAT_RIGHT:
        return HATP_RIGHT;
    case SDL_HAT_DOWN:
        return HATP_DOWN;
    case SDL_HAT_LEFT:
        return HATP_LEFT;
    case SDL_HAT_RIGHTUP:
        return HATP_RIGHTUP;
    case SDL_HAT_RIGHTDOWN:
        return HATP_RIGHTDOWN;
    case SDL_HAT_LEFTUP:
        return HATP_LEFTUP;
    case SDL_HAT_LEFTDOWN:
        return HATP_LEFTDOWN;
    default:
        return HAT_CENTERED;
    }
}

// Buttons from JOY_NUM_BUTTONS up are hat directions: the first four are down, up, left and right,
// the next four the diagonals. JOY_NUM_BUTTONS + 1 gives HAT_UP.
int hatBtnToEnum(int in)
{
    Assertion(in >= JOY_NUM_BUTTONS, "Invalid button value passed to hatBtnToEnum: %i", in);
    switch (in - JOY_NUM_BUTTONS) {
    case 0:
        return HAT_DOWN;
    case 1:
        return HAT_UP;
    case 2:
        return HAT_LEFT;
    case 3:
        return HAT_RIGHT;
    case 4:
        return HATP_LEFTDOWN;
    case 5:
        return HATP_LEFTUP;
    case 6:
        return HATP_RIGHTDOWN;
    case 7:
        return HATP_RIGHTUP;
    default:
        return -1;
    }
}

// device_index is SDL's position in the attached list, not the instance ID by which events name
// the device; that is read from the opened handle.
Joystick::Joystick(int device_index) : _device_id(device_index)
{
    _joystick = SDL_JoystickOpen(device_index);
    Assertion(_joystick != nullptr, "Failed to open a joystick, get a coder!");
    refresh_from_device();
}

Joystick::~Joystick()
{
    if (_joystick != nullptr) {
        SDL_JoystickClose(_joystick);
    }
}

Joystick::Joystick(Joystick&& other) noexcept
{
    *this = std::move(other);
}

Joystick& Joystick::operator=(Joystick&& other) noexcept
{
    // Only the index and handle are exchanged; the rest is read anew from the device. The other
    // object ends up with the old handle and closes it when destroyed, so no device is left open
    // or closed twice.
    std::swap(_device_id, other._device_id);
    std::swap(_joystick, other._joystick);
    refresh_from_device();
    return *this;
}

void Joystick::refresh_from_device()
{
    if (_joystick == nullptr) {
        return;
    }
    const int now = timer_milliseconds();
    const char* name = SDL_JoystickName(_joystick);
    _name = name != nullptr ? name : "";
    _guidString = device_guid(_joystick);
    _id = SDL_JoystickInstanceID(_joystick);

    // SDL reports a failed count as a negative number, which would become a huge size if cast
    // unclamped.
    _axisValues.resize(static_cast<std::size_t>(std::max(0, SDL_JoystickNumAxes(_joystick))), 0);
    for (std::size_t i = 0; i < _axisValues.size(); ++i) {
        _axisValues[i] = SDL_JoystickGetAxis(_joystick, static_cast<int>(i));
    }

    _ballValues.resize(static_cast<std::size_t>(std::max(0, SDL_JoystickNumBalls(_joystick))), {0, 0});
    for (std::size_t i = 0; i < _ballValues.size(); ++i) {
        int dx = 0;
        int dy = 0;
        if (SDL_JoystickGetBall(_joystick, static_cast<int>(i), &dx, &dy) != 0) {
            log_printf("Failed to get ball %d value for joystick %s: %s\n", static_cast<int>(i), _name.c_str(),
                SDL_GetError());
        }
    }

    // resize keeps the entries that exist, so press counts survive a refresh; only the times are
    // set again. A button already held counts as pressed from now, without adding to its count.
    _button.resize(static_cast<std::size_t>(std::max(0, SDL_JoystickNumButtons(_joystick))), {0, 0});
    for (std::size_t i = 0; i < _button.size(); ++i) {
        _button[i].first = SDL_JoystickGetButton(_joystick, static_cast<int>(i)) ? now : -1;
    }

    _hat.resize(static_cast<std::size_t>(std::max(0, SDL_JoystickNumHats(_joystick))), HatRecord{});
    for (std::size_t i = 0; i < _hat.size(); ++i) {
        HatRecord& hat = _hat[i];
        const int value = SDL_JoystickGetHat(_joystick, static_cast<int>(i));
        hat[0] = hat_position_from_sdl(value);
        // The loop clears times only; the counts, from HAT_DIR_COUNT on, keep their values.
        for (int t = HAT_DIR_TIME; t < HAT_DIR_COUNT; ++t) {
            hat[static_cast<std::size_t>(t)] = -1;
        }
        if (hat[0] != HAT_CENTERED) {
            for (int dir = HAT_UP; dir <= HAT_LEFT; ++dir) {
                // The HAT_ directions must follow SDL's bit order, up 0, right 1, down 2, left 3,
                // for this test to pick the right bit. A diagonal sets two of them.
                if (value & (1 << dir)) {
                    hat[static_cast<std::size_t>(HAT_DIR_TIME + dir)] = now;
                }
            }
            hat[static_cast<std::size_t>(HAT_POS_TIME + hat[0])] = now;
        }
    }
}

// Clears the times of what was let go before stamping what is newly pressed. From up to right-up,
// up keeps its time and count, right gets the present time and one more press, and the position
// time moves from HATP_UP to HATP_RIGHTUP.
void Joystick::set_hat(int index, int value)
{
    HatRecord& hat = _hat[static_cast<std::size_t>(index)];
    const int now = timer_milliseconds();
    const int position = hat_position_from_sdl(value);
    hat[0] = position;
    for (int dir = HAT_UP; dir <= HAT_LEFT; ++dir) {
        if (!(value & (1 << dir))) {
            hat[static_cast<std::size_t>(HAT_DIR_TIME + dir)] = -1;
        }
    }
    for (int pos = 0; pos < 8; ++pos) {
        if (pos != position) {
            hat[static_cast<std::size_t>(HAT_POS_TIME + pos)] = -1;
        }
    }
    // Centred is none of the eight positions, so it must not reach the indexing at the end.
    if (position == HAT_CENTERED) {
        return;
    }
    for (int dir : {HAT_DOWN, HAT_UP, HAT_LEFT, HAT_RIGHT}) {
        if ((value & (1 << dir)) && hat[static_cast<std::size_t>(HAT_DIR_TIME + dir)] == -1) {
            hat[static_cast<std::size_t>(HAT_DIR_TIME + dir)] = now;
            ++hat[static_cast<std::size_t>(HAT_DIR_COUNT + dir)];
        }
    }
    hat[static_cast<std::size_t>(HAT_POS_TIME + position)] = now;
    ++hat[static_cast<std::size_t>(HAT_POS_COUNT + position)];
}

void Joystick::apply_event(const SDL_Event& event)
{
    // The indices come from the device: checked in every build.
    switch (event.type) {
    case SDL_JOYAXISMOTION:
        Assertion(event.jaxis.axis < numAxes(), "SDL event contained invalid axis index!");
        if (event.jaxis.axis < numAxes()) {
            _axisValues[event.jaxis.axis] = event.jaxis.value;
        }
        break;
    case SDL_JOYBALLMOTION:
        Assertion(event.jball.ball < numBalls(), "SDL event contained invalid ball index!");
        if (event.jball.ball < numBalls()) {
            _ballValues[event.jball.ball] = {event.jball.xrel, event.jball.yrel};
        }
        break;
    case SDL_JOYHATMOTION:
        Assertion(event.jhat.hat < numHats(), "SDL event contained invalid hat index!");
        if (event.jhat.hat < numHats()) {
            set_hat(event.jhat.hat, event.jhat.value);
        }
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        Assertion(event.jbutton.button < numButtons(), "SDL event contained invalid button index!");
        if (event.jbutton.button < numButtons()) {
            auto& button = _button[event.jbutton.button];
            // A release clears only the time. The count stays until it is taken, so a press and
            // release between two polls is still seen.
            if (event.jbutton.state == SDL_PRESSED) {
                button.first = timer_milliseconds();
                ++button.second;
            } else {
                button.first = -1;
            }
        }
        break;
    default:
        break;
    }
}

int Joystick::take_button_presses(int index, bool reset)
{
    Assertion(index >= 0 && index < numButtons(), "Invalid index %d!", index);
    if (index < 0 || index >= numButtons()) {
        return 0;
    }
    // With reset, a press is reported once; without it, the next call gets it again.
    const int count = _button[static_cast<std::size_t>(index)].second;
    if (reset) {
        _button[static_cast<std::size_t>(index)].second = 0;
    }
    return count;
}

float Joystick::button_held_seconds(int index) const
{
    Assertion(index >= 0 && index < numButtons(), "Invalid index %d!", index);
    if (index < 0 || index >= numButtons()) {
        return 0.0f;
    }
    return seconds_since(_button[static_cast<std::size_t>(index)].first);
}

int Joystick::take_hat_presses(int direction, bool reset)
{
    Assertion(0 < numHats(), "Invalid index %d!", 0);
    if (numHats() == 0 || direction < HAT_UP || direction > HAT_LEFT) {
        return 0;
    }
    // Only the first hat is asked; the test above must come first, as the list may be empty.
    int& count = _hat[0][static_cast<std::size_t>(HAT_DIR_COUNT + direction)];
    const int result = count;
    if (reset) {
        count = 0;
    }
    return result;
}

float Joystick::hat_held_seconds(int direction) const
{
    Assertion(0 < numHats(), "Invalid index %d!", 0);
    if (numHats() == 0 || direction < HAT_UP || direction > HAT_LEFT) {
        return 0.0f;
    }
    return seconds_since(_hat[0][static_cast<std::size_t>(HAT_DIR_TIME + direction)]);
}

void Joystick::log_description() const
{
    log_printf("  Joystick name: %s\n", _name.c_str());
    log_printf("  Joystick GUID: %s\n", _guidString.c_str());
    log_printf("  Joystick ID: %d\n", static_cast<int>(_id));
    log_printf("  Joystick device ID: %d\n", _device_id);
}

Joystick* joystick_current()
{
    return Current_joystick;
}

void joystick_make_current(Joystick* joystick)
{
    Current_joystick = joystick;
    if (joystick == nullptr) {
        log_printf(" Using no joystick.\n");
        return;
    }
    log_printf("  Using '%s' as the primary joystick\n", joystick->getName().c_str());
    log_printf("\n");
    log_printf("  Number of axes: %d\n", joystick->numAxes());
    log_printf("  Number of buttons: %d\n", joystick->numButtons());
    log_printf("  Number of hats: %d\n", joystick->numHats());
    log_printf("  Number of trackballs: %d\n", joystick->numBalls());
}

Joystick* joystick_find_by_id(SDL_JoystickID id)
{
    for (const auto& joystick : Joysticks) {
        if (joystick->getID() == id) {
            return joystick.get();
        }
    }
    return nullptr;
}

int joystick_count()
{
    return static_cast<int>(Joysticks.size());
}

Joystick* joystick_at(int index)
{
    return index >= 0 && index < joystick_count() ? Joysticks[static_cast<std::size_t>(index)].get() : nullptr;
}

bool joystick_device_listener(const SDL_Event& event)
{
    if (event.type == SDL_JOYDEVICEADDED) {
        // For an added device the which field is a device index, for a removed one an instance ID,
        // hence the comparison with getID() below.
        const int device_index = event.jdevice.which;
        // Opened here first because the Joystick constructor asserts on a failed open, while a
        // device that vanishes again is only logged.
        SDL_Joystick* probe = SDL_JoystickOpen(device_index);
        if (probe == nullptr) {
            log_printf("Failed to open connecting joystick: %s\n", SDL_GetError());
            return true;
        }
        // SDL counts opens: the record's own open keeps the device.
        auto added = std::make_unique<Joystick>(device_index);
        SDL_JoystickClose(probe);
        Joystick* listed = joystick_find_by_id(added->getID());
        if (listed != nullptr) {
            // A device that came back: the listed record takes the new handle
            // and the new record closes the old one.
            *listed = std::move(*added);
            return true;
        }
        log_printf("A new joystick has been connected:\n");
        added->log_description();
        Joysticks.push_back(std::move(added));
        // added is empty after the move, so the pointer comes from the list. It stays valid as the
        // list grows, since the list holds unique_ptrs.
        Joystick* joystick = Joysticks.back().get();
        // A joystick in use is not displaced by one that connects later, even if that is the saved
        // choice.
        if (Current_joystick == nullptr && is_saved_choice(joystick)) {
            joystick_make_current(joystick);
        }
    } else if (event.type == SDL_JOYDEVICEREMOVED) {
        if (Current_joystick != nullptr && Current_joystick->getID() == event.jdevice.which) {
            // The record stays listed, so pointers to it held elsewhere, such as by the option,
            // still point to an object.
            Current_joystick = nullptr;
            log_printf(" Using no joystick.\n");
        }
    }
    return true;
}

bool joystick_event_listener(const SDL_Event& event)
{
    SDL_JoystickID id = -1;
    switch (event.type) {
    case SDL_JOYAXISMOTION:
        id = event.jaxis.which;
        break;
    case SDL_JOYBALLMOTION:
        id = event.jball.which;
        break;
    case SDL_JOYHATMOTION:
        id = event.jhat.which;
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        id = event.jbutton.which;
        break;
    default:
        return true;
    }
    if (Joystick* joystick = joystick_find_by_id(id)) {
        joystick->apply_event(event);
    }
    return true;
}

void joystick_close()
{
    // Cleared before the records it points into are destroyed. Their destructors close the
    // devices, so SDL's joystick subsystem must still be running.
    Current_joystick = nullptr;
    Joysticks.clear();
}

std::vector<Joystick*> joystick_option_values()
{
    std::vector<Joystick*> values{nullptr};
    for (const auto& joystick : Joysticks) {
        values.push_back(joystick.get());
    }
    return values;
}

std::string joystick_option_display(Joystick* joystick)
{
    return joystick == nullptr ? std::string("None") : joystick->getName();
}

json_t* joystick_option_serialize(Joystick* joystick)
{
    if (joystick == nullptr) {
        return json_null();
    }
    // "id" is the device index, the number the read compares with.
    return json_pack("{sssi}", "guid", joystick->getGUID().c_str(), "id", joystick->getDeviceId());
}

Joystick* joystick_option_deserialize(const json_t* value)
{
    const char* guid = nullptr;
    int id = 0;
    json_error_t error;
    // Both keys must be there with the right types, or the read throws. guid then borrows the text
    // held by the JSON value, which matches_saved copies.
    if (json_unpack_ex(const_cast<json_t*>(value), &error, 0, "{sssi}", "guid", &guid, "id", &id) != 0) {
        throw json_exception(error);
    }
    for (const auto& joystick : Joysticks) {
        if (matches_saved(*joystick, guid, id)) {
            return joystick.get();
        }
    }
    return nullptr;
}

std::string joystick_guid_string(const char* sdl_guid_text)
{
    // The result is 32 characters long whatever the input: short text is padded with zero
    // characters, longer text is cut, and null gives zeros only. 03ab becomes 03AB and 28 zero
    // characters.
    std::string guid(Joy_guid_length, '\0');
    if (sdl_guid_text != nullptr) {
        const std::size_t length = std::min(std::strlen(sdl_guid_text), Joy_guid_length);
        std::memcpy(&guid[0], sdl_guid_text, length);
    }
    for (char& c : guid) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return guid;
}

std::vector<JoystickInformation> joystick_information_list()
{
    std::vector<JoystickInformation> list;
    // SDL counts subsystem starts, so the matching quit at the end leaves joysticks running if
    // they were in use before.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        return list;
    }

    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        SDL_Joystick* device = SDL_JoystickOpen(index);
        if (device == nullptr) {
            // A device that cannot be opened is left out, so a position in the list need not be
            // the device index.
            continue;
        }
        JoystickInformation info;
        const char* name = SDL_JoystickName(device);
        info.name = name != nullptr ? name : "";

        info.guid = device_guid(device);

        info.num_axes = SDL_JoystickNumAxes(device);
        info.num_balls = SDL_JoystickNumBalls(device);
        info.num_buttons = SDL_JoystickNumButtons(device);
        info.num_hats = SDL_JoystickNumHats(device);
        info.is_haptic = SDL_JoystickIsHaptic(device) == SDL_TRUE;

        SDL_JoystickClose(device);
        list.push_back(std::move(info));
    }

    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return list;
}

} // namespace joystick
} // namespace io

using io::joystick::Joystick;

int joystick_button_down_count(int btn)
{
    Joystick* current = io::joystick::joystick_current();
    if (current == nullptr || btn < 0 || btn >= JOY_TOTAL_BUTTONS) {
        return 0;
    }
    if (btn < JOY_NUM_BUTTONS) {
        // Reading takes the presses: a second call gives 0 until the button goes down again. A
        // button the device lacks gives 0 without reaching the assertion.
        return btn < current->numButtons() ? current->take_button_presses(btn, true) : 0;
    }
    return current->numHats() > 0 ? current->take_hat_presses(io::joystick::hatBtnToEnum(btn), true) : 0;
}

float joystick_button_down_time(int btn)
{
    Joystick* current = io::joystick::joystick_current();
    if (current == nullptr || btn < 0 || btn >= JOY_TOTAL_BUTTONS) {
        return 0.0f;
    }
    if (btn < JOY_NUM_BUTTONS) {
        return btn < current->numButtons() ? current->button_held_seconds(btn) : 0.0f;
    }
    // Asking for the time changes no state, so it may be repeated. The hat test comes first
    // because hat_held_seconds asserts that there is a hat.
    return current->numHats() > 0 ? current->hat_held_seconds(io::joystick::hatBtnToEnum(btn)) : 0.0f;
}

