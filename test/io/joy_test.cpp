#include "io/joy.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

TEST(JoystickProbe, GuidTextIsThirtyTwoUpperCaseCharacters)
{
    const struct {
        const char* sdl;
        std::string guid;
    } cases[] = {
        {"030000005e0400008e02000010010000", "030000005E0400008E02000010010000"},
        {"abc", std::string("ABC") + std::string(29, '\0')},
        {"0123456789abcdef0123456789abcdef99", "0123456789ABCDEF0123456789ABCDEF"},
        {nullptr, std::string(32, '\0')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(io::joystick::joystick_guid_string(c.sdl), c.guid);
    }
}

TEST(JoystickProbe, ListsEveryAttachedDeviceAndLeavesTheSubsystemAsItWas)
{
    // The test machine may have no joystick at all; an empty list is then the
    // answer. Whatever is attached is described completely.
    const Uint32 before = SDL_WasInit(SDL_INIT_JOYSTICK);
    for (const io::joystick::JoystickInformation& info : io::joystick::joystick_information_list()) {
        EXPECT_EQ(info.guid.size(), 32u);
        EXPECT_GE(info.num_axes, 0);
        EXPECT_GE(info.num_buttons, 0);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), before);
}
