// The "Input.Joystick" option's JSON read on arbitrary stored values, with one
// virtual joystick connected so that stored values are matched against it.
#include "io/joy.h"
#include "io/timer.h"
#include "libs/jansson/json.h"

#include <SDL.h>

#include <jansson.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    timer_start();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
        // Two axes, four buttons and one hat. The result is a device index, negative on failure,
        // in which case the run goes on without a joystick.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
        if (index >= 0) {
            // The event is built by hand and given straight to the listener, as nothing here polls
            // SDL's queue. For an added device, which holds the device index, not an instance id.
            SDL_Event event{};
            event.type = SDL_JOYDEVICEADDED;
            event.jdevice.which = index;
            io::joystick::joystick_device_listener(event);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    json_error_t error;
    json_t* value = json_loadb(reinterpret_cast<const char*>(data), size, JSON_DECODE_ANY, &error);
    if (value == nullptr) {
        return 0;
    }
    try {
        io::joystick::Joystick* joystick = io::joystick::joystick_option_deserialize(value);
        // The serialised form is a new reference, dropped at once.
        json_decref(io::joystick::joystick_option_serialize(joystick));
    } catch (const json_exception&) {
    }
    json_decref(value);
    return 0;
}
