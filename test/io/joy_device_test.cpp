// Joystick records, the device list and the input options, on SDL's virtual
// joysticks and a private settings file.
#include "io/joy.h"
#include "io/mouse.h"
#include "io/timer.h"

#include "globalincs/switches.h"
#include "kest_testing.h"
#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "options/OptionRegistry.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using io::joystick::Joystick;

// Returns a pointer that still belongs to the registry, so the caller must not delete it. An
// unknown key gives nullptr; the tests that use the result unchecked rely on the key being
// registered.
const options::OptionBase* find_option(const std::string& key)
{
    for (const auto& option : options::OptionRegistry::instance()->getOptions()) {
        if (option->getConfigKey() == key) {
            return option.get();
        }
    }
    return nullptr;
}

// A private settings file; SDL's joystick subsystem with the virtual devices
// the test attaches, detached again with the list emptied.
class JoystickDevices : public ::testing::Test {
protected:
    // The environment must point into m_root before the configuration decision is reset, or the
    // next path lookup could still settle on the user's own folders. The empty settings file then
    // lets the options show their defaults.
    void SetUp() override
    {
        setenv("HOME", m_root.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root.path() + "/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root.path() + "/config").c_str(), 1);
        Cmdline_portable_mode = false;
        os_reset_config_decision_for_tests();
        // An ASSERT inside a helper leaves just the helper; this wrapper makes its failure end
        // SetUp too.
        ASSERT_NO_FATAL_FAILURE(load_settings(""));
        timer_start();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }

    // Undoes SetUp in reverse: the joystick module lets go of its devices before they are
    // detached, and the subsystem is shut down after that. The registry outlives the fixture, so
    // option changes a test left unpersisted are discarded here.
    void TearDown() override
    {
        io::joystick::joystick_close();
        // Counts down because detaching a device moves the ones behind it to lower indices. Real
        // joysticks of the machine are passed over.
        for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) {
            if (SDL_JoystickIsVirtual(index)) {
                SDL_JoystickDetachVirtual(index);
            }
        }
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        options::OptionRegistry::instance()->discardChanges();
        config_profile_free();
        os_reset_config_decision_for_tests();
        Using_in_game_options = false;
    }

    // Replaces the loaded profile with the given text. The file is written before the reset and
    // the load, so both find it. A test may call this again midway, for instance once it knows a
    // device's GUID.
    void load_settings(const std::string& contents)
    {
        config_profile_free();
        ASSERT_TRUE(kest::testing::write_file(settings_path(), contents));
        os_reset_config_decision_for_tests();
        config_profile_load();
    }

    static std::string settings_path() { return std::string(preference_path()) + "mv2_open.ini"; }

    // Attaches a virtual device and connects it as SDL's device event would.
    static int attach(int buttons, int hats)
    {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, buttons, hats);
        // EXPECT, because ASSERT needs a function that returns void.
        EXPECT_GE(index, 0) << SDL_GetError();
        connect(index);
        return index;
    }

    // Calls the listener directly, without SDL's event queue. For an added device the field
    // "which" holds the device index; the other joystick events, removal included, carry the
    // instance id.
    static void connect(int device_index)
    {
        SDL_Event event{};
        event.type = SDL_JOYDEVICEADDED;
        event.jdevice.which = device_index;
        EXPECT_TRUE(io::joystick::joystick_device_listener(event));
    }

    // The value is a mask of SDL_HAT_ bits: SDL_HAT_RIGHTUP has both the right and the up bit set.
    static void hat(const Joystick& joystick, int value)
    {
        SDL_Event event{};
        event.type = SDL_JOYHATMOTION;
        event.jhat.which = joystick.getID();
        event.jhat.hat = 0;
        event.jhat.value = static_cast<Uint8>(value);
        EXPECT_TRUE(io::joystick::joystick_event_listener(event));
    }

    static void button(const Joystick& joystick, int index, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        event.jbutton.which = joystick.getID();
        event.jbutton.button = static_cast<Uint8>(index);
        event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        EXPECT_TRUE(io::joystick::joystick_event_listener(event));
    }

private:
    // GoogleTest builds a new fixture object for each test, so settings saved by one test do not
    // reach the next.
    kest::testing::TempDir m_root;
};

TEST_F(JoystickDevices, HatDirectionsAndPositionsCountTheirPresses)
{
    attach(4, 1);
    Joystick* joystick = io::joystick::joystick_current();
    ASSERT_NE(joystick, nullptr); // no saved choice: device index 0 matches
    using namespace io::joystick;

    hat(*joystick, SDL_HAT_RIGHTUP);
    // Refers to the live record: the later hat() calls change what h shows without another getHat.
    const HatRecord& h = joystick->getHat(0);
    // Element 0 is the current position. The other values lie in blocks, reached by adding a
    // direction or position to the start of the block; a time of -1 means not held.
    EXPECT_EQ(h[0], HATP_RIGHTUP);
    EXPECT_NE(h[HAT_DIR_TIME + HAT_UP], -1);
    EXPECT_NE(h[HAT_DIR_TIME + HAT_RIGHT], -1);
    // One diagonal event adds three counts: up, right and the position right-up.
    EXPECT_EQ(h[HAT_DIR_COUNT + HAT_UP], 1);
    EXPECT_EQ(h[HAT_DIR_COUNT + HAT_RIGHT], 1);
    EXPECT_EQ(h[HAT_POS_COUNT + HATP_RIGHTUP], 1);

    hat(*joystick, SDL_HAT_RIGHT);
    EXPECT_EQ(h[0], HATP_RIGHT);
    // Leaving a direction ends its time but keeps its count, which the button reads below still
    // collect.
    EXPECT_EQ(h[HAT_DIR_TIME + HAT_UP], -1);
    EXPECT_EQ(h[HAT_POS_TIME + HATP_RIGHTUP], -1);
    EXPECT_NE(h[HAT_DIR_TIME + HAT_RIGHT], -1);
    EXPECT_EQ(h[HAT_DIR_COUNT + HAT_RIGHT], 1); // already held: not counted again
    EXPECT_EQ(h[HAT_POS_COUNT + HATP_RIGHT], 1);

    // Virtual buttons 33 (up) and 35 (right) collect the hat's counts.
    EXPECT_EQ(joystick_button_down_count(33), 1);
    EXPECT_EQ(joystick_button_down_count(33), 0);
    // Two hat events contained right, but it was held throughout, so this is one press.
    EXPECT_EQ(joystick_button_down_count(35), 1);
    // No elapsed time at all is a valid answer, so the bound lies just below zero.
    EXPECT_GT(joystick_button_down_time(35), -0.001f);

    hat(*joystick, SDL_HAT_CENTERED);
    EXPECT_EQ(h[0], HAT_CENTERED);
    EXPECT_EQ(h[HAT_DIR_TIME + HAT_RIGHT], -1);
}

TEST_F(JoystickDevices, VirtualButtonsTheJoystickLacksGiveZero)
{
    EXPECT_EQ(joystick_button_down_count(0), 0); // no current joystick

    attach(4, 0);
    Joystick* joystick = io::joystick::joystick_current();
    ASSERT_NE(joystick, nullptr);
    // Down, up, down makes two presses. They are read after the buttons the device lacks, which
    // shows that those reads leave the count alone.
    button(*joystick, 3, true);
    button(*joystick, 3, false);
    button(*joystick, 3, true);
    EXPECT_EQ(joystick_button_down_count(33), 0); // no hat
    EXPECT_EQ(joystick_button_down_count(5), 0);  // four buttons
    EXPECT_EQ(joystick_button_down_count(36), 0);
    EXPECT_EQ(joystick_button_down_count(3), 2);
    EXPECT_EQ(joystick_button_down_count(3), 0);
}

TEST_F(JoystickDevices, SavedGuidAndNumberChooseAmongDevicesOfOneGuid)
{
    const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    // A second device of the same make-up has the same GUID, so the saved number has to tell the
    // two apart.
    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_GE(first, 0);
    ASSERT_EQ(second, first + 1);
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(first), guid, sizeof(guid));
    // Loaded before the first connect, because connecting is what picks the current joystick.
    ASSERT_NO_FATAL_FAILURE(load_settings(std::string("[Default]\nCurrentJoystickGUID=") + guid +
                                          "\nCurrentJoystick=" + std::to_string(second) + "\n"));

    connect(first);
    EXPECT_EQ(io::joystick::joystick_current(), nullptr); // matches, but not the saved number
    connect(second);
    ASSERT_NE(io::joystick::joystick_current(), nullptr);
    EXPECT_EQ(io::joystick::joystick_current()->getDeviceId(), second);

    // The device goes: no joystick, the record stays listed. A reconnect of
    // the same device keeps one record, refreshed.
    const SDL_JoystickID id = io::joystick::joystick_current()->getID();
    SDL_Event removed{};
    removed.type = SDL_JOYDEVICEREMOVED;
    // A removal names the instance id, which had to be taken earlier because joystick_current() is
    // null afterwards.
    removed.jdevice.which = id;
    io::joystick::joystick_device_listener(removed);
    EXPECT_EQ(io::joystick::joystick_current(), nullptr);
    EXPECT_EQ(io::joystick::joystick_count(), 2);

    connect(second);
    EXPECT_EQ(io::joystick::joystick_count(), 2);
    // The virtual device was never detached, so it comes back under the same instance id.
    ASSERT_NE(io::joystick::joystick_find_by_id(id), nullptr);
    EXPECT_EQ(io::joystick::joystick_find_by_id(id)->numHats(), 1);
}

TEST_F(JoystickDevices, InputOptionsReadTheirDefaultsAndStoredValues)
{
    const struct {
        const char* key;
        const char* display;
    } defaults[] = {
        {"Input.JoystickDeadZone", "10"},
        {"Input.JoystickSensitivity", "9"},
        {"Input.MouseSensitivity", "4"},
        {"Input.UseMouse", "Off"},
        {"Input.Joystick", "None"},
        {"Input.ForceFeedback", "Off"},
        {"Input.HitEffect", "Off"},
        {"Input.FFStrength", "100.0"},
    };
    for (const auto& d : defaults) {
        const options::OptionBase* option = find_option(d.key);
        ASSERT_NE(option, nullptr) << d.key;
        EXPECT_EQ(option->getCategory(), "Input");
        EXPECT_EQ(option->getCurrentValueDescription().display, d.display) << d.key;
    }
    EXPECT_EQ(find_option("Input.Joystick")->getImportance(), 3);
    EXPECT_EQ(find_option("Input.JoystickSensitivity")->getValueFromRange(0.5f).display, "4");
    // The dead zone's range ends at 45: half of it is 22.5, and the fraction is dropped.
    EXPECT_EQ(find_option("Input.JoystickDeadZone")->getValueFromRange(0.5f).display, "22");

    // The range does not limit stored values.
    ASSERT_NO_FATAL_FAILURE(load_settings("[Input]\nJoystickDeadZone=60\n"));
    const options::OptionBase* dead_zone = find_option("Input.JoystickDeadZone");
    const ValueDescription stored = dead_zone->getCurrentValueDescription();
    EXPECT_EQ(stored.display, "60");
    EXPECT_FLOAT_EQ(dead_zone->getInterpolantFromValue(stored), 60.0f / 45.0f);

    // No joystick: the single value "None".
    const auto joysticks = find_option("Input.Joystick")->getValidValues();
    ASSERT_EQ(joysticks.size(), 1u);
    EXPECT_EQ(joysticks[0].display, "None");
    EXPECT_EQ(joysticks[0].serialized, "null");
}

TEST_F(JoystickDevices, PersistedInputOptionsApplyOnlyWhereBound)
{
    // A known start value, so that the 7 below must come from persistChanges.
    Mouse_sensitivity = 4;
    const options::OptionBase* mouse = find_option("Input.MouseSensitivity");
    const options::OptionBase* strength = find_option("Input.FFStrength");
    mouse->setValueDescription(mouse->getValueFromRange(7.0f / 9.0f));
    strength->setValueDescription(strength->getValueFromRange(0.5f));

    const auto not_applied = options::OptionRegistry::instance()->persistChanges();
    // The strength is stored but has no variable to apply it to, so it is reported back. Comparing
    // pointers works because find_option returns the registry's own objects.
    EXPECT_EQ(not_applied, (std::vector<const options::OptionBase*>{strength}));
    EXPECT_EQ(Mouse_sensitivity, 7);
    config_profile_save();
    const std::string text = kest::testing::read_file(settings_path());
    EXPECT_NE(text.find("[Input]"), std::string::npos) << text;
    EXPECT_NE(text.find("MouseSensitivity=7\n"), std::string::npos) << text;
    // The search text has no line end, unlike the one above, so digits after the 50 are accepted.
    EXPECT_NE(text.find("FFStrength=50"), std::string::npos) << text;
}

TEST_F(JoystickDevices, JoystickOptionValueRoundTripsThroughJson)
{
    attach(4, 1);
    Using_in_game_options = true;
    const options::OptionBase* option = find_option("Input.Joystick");
    const auto values = option->getValidValues();
    ASSERT_EQ(values.size(), 2u);
    Joystick* joystick = io::joystick::joystick_at(0);
    EXPECT_EQ(values[1].display, joystick->getName());

    // Not persisted: the current value is read back from the pending change, and TearDown discards
    // it.
    option->setValueDescription(values[1]);
    const ValueDescription current = option->getCurrentValueDescription();
    EXPECT_EQ(current.serialized, values[1].serialized);
    EXPECT_EQ(current.display, joystick->getName());

    // Without both members the read fails and the default, none, stands.
    option->setValueDescription({"", "{\"guid\": \"X\"}"});
    EXPECT_EQ(option->getCurrentValueDescription().display, "None");
}

} // namespace
