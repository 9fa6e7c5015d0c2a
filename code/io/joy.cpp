#include "io/joy.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace io {
namespace joystick {

namespace {

constexpr std::size_t Joy_guid_length = 32;

} // namespace

std::string joystick_guid_string(const char* sdl_guid_text)
{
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
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        return list;
    }

    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        SDL_Joystick* device = SDL_JoystickOpen(index);
        if (device == nullptr) {
            continue;
        }
        JoystickInformation info;
        const char* name = SDL_JoystickName(device);
        info.name = name != nullptr ? name : "";

        char guid_text[Joy_guid_length + 1] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(device), guid_text, sizeof(guid_text));
        info.guid = joystick_guid_string(guid_text);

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
