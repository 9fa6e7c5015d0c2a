// Key, joystick button and control action names, and finding the action bound
// to a key written as text.
#include "io/keynames.h"

#include "io/controlsconfig.h"
#include "io/key.h"

#include "localization/localize.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class KeyNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        control_config_reset();
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true; // the translated names go through the translation table
    }
    void TearDown() override
    {
        Xstr_inited = m_xstr_inited;
        control_config_reset();
    }

private:
    bool m_xstr_inited = false;
};

TEST_F(KeyNames, KeyCodesReadWithTheirModifiers)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0x14, "T"},
        {0x1014, "Shift-T"},
        {0x3012, "Alt-Shift-E"},
        {0x4014, "T"}, // Ctrl is not named
        {0x102A, "Shift"},
        {0x2038, "Alt"},
        {0x20B8, "Alt"},
        {0x1C, "Enter"},
        {KEY_PADENTER, "Pad Enter"},
        {0x2B, "\\"},
        {0x59, ""}, // no key
        {-1, "None"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(keycode_to_text(c.code)), c.text) << std::hex << c.code;
    }
}

TEST_F(KeyNames, TextFindsTheEnabledActionBoundToTheKey)
{
    control_bind_key(0, KEY_T);
    control_bind_key(1, KEY_T | KEYMOD_SHIFT);
    control_bind_key(87, KEY_E | KEYMOD_SHIFT | KEYMOD_ALT);
    control_bind_key(5, KEY_PAD5);
    control_bind_key(6, KEY_PAD5); // the lower action wins
    Control_config[40].disabled = true;
    control_bind_key(40, KEY_D);

    const struct {
        const char* text;
        int action;
    } cases[] = {
        {"T", 0},
        {"shift-t", 1},
        {"Alt-Shift-E", 87},
        {"Alt Shift E", 87}, // any one separator
        {"Shift-Alt-E", -1}, // Alt must come first
        {"Shift", -1},
        {"Alt", -1},
        {"Ctrl-T", -1},
        {"pad 5", 5},
        {"D", -1},      // bound to a disabled action only
        {"Pause", -1},  // a key nothing is bound to
        {"Eingabe", -1}, // no key of that name
        {"", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keycode_from_text(c.text), c.action) << c.text;
    }
    EXPECT_EQ(keycode_from_text(nullptr), -1);
}

TEST_F(KeyNames, ButtonsAndActionsHaveTheirNames)
{
    EXPECT_STREQ(joy_button_to_text(0), "Button 1");
    EXPECT_STREQ(joy_button_to_text(31), "Button 32");
    EXPECT_STREQ(joy_button_to_text(32), "Hat Back");
    EXPECT_STREQ(joy_button_to_text(35), "Hat Right");
    EXPECT_STREQ(joy_button_to_text(36), "");
    EXPECT_STREQ(joy_button_to_text(-1), "");

    EXPECT_STREQ(control_action_text(0), "Target Next Ship");
    EXPECT_STREQ(control_action_text(30), "Yaw Left");
    EXPECT_STREQ(control_action_text(123), "Custom Control 5");
    EXPECT_STREQ(control_action_text(124), "");
    EXPECT_STREQ(control_action_text_translated(49), "(Squadmate) Rearm Me");
    for (int action = 0; action < CCFG_MAX; ++action) {
        EXPECT_NE(control_action_text(action)[0], '\0') << action;
    }
}

TEST_F(KeyNames, JoystickBindingsAreKeptAndReset)
{
    control_bind_joy_button(2, 2);
    control_bind_joy_button(3, 36); // no such button: ignored
    EXPECT_EQ(control_bound_joy_button(2), 2);
    EXPECT_EQ(control_bound_joy_button(3), -1);
    EXPECT_EQ(control_bound_joy_button(CCFG_MAX), -1);
    control_config_reset();
    EXPECT_EQ(control_bound_joy_button(2), -1);
}

} // namespace
