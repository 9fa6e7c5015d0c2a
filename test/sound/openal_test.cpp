/*
 * Checks which playback and capture devices get chosen, and what OpenAL itself reports when only
 * its null driver is there. DeviceChoice swaps the device query and the two device tests for
 * fakes, so a case sets the answers in Fake_devices and Failing_playback, then reads what was
 * asked from Tried_playback and Fake_queries. NullDevice leaves the real calls in place and goes
 * on to the launcher's JSON and ds_init. A choice is remembered between calls, so
 * openal_forget_devices has to run wherever a new one is expected.
 */
#include "sound_fixture.h"

#include "sound/ds.h"
#include "sound/openal.h"

#include "cmdline/launcher.h"
#include "osapi/dialogs.h"

#include "anim_test_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <jansson.h>

#include <string>
#include <vector>

namespace {

using kest::testing::LogLines;
using kest::testing::ScopedExceptionMode;
using sound_testing::ScopedSettings;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The fakes are free functions, so their answers and records live at file scope;
// DeviceChoice::SetUp resets them before each of its tests.
openal_device_info Fake_devices;
int Fake_queries = 0;
std::vector<std::string> Tried_playback;
// The one playback device that fails its test; while empty, the named devices all pass.
std::string Failing_playback;

// Hands out a copy, so a test changes the next answer by editing Fake_devices, and the count shows
// whether a query happened at all.
openal_device_info fake_query()
{
    ++Fake_queries;
    return Fake_devices;
}

bool fake_playback_test(const char* name)
{
    // Recorded before the verdict, so a device that fails still shows up in the order of attempts.
    Tried_playback.emplace_back(name);
    return Failing_playback != name;
}

// Capture devices always pass, which leaves their choice to ranking alone.
bool fake_capture_test(const char*)
{
    return true;
}

class DeviceChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starting from a fresh value keeps fields that are not set below from carrying over
        // between tests.
        Fake_devices = openal_device_info{};
        Fake_devices.version_major = 1;
        Fake_devices.version_minor = 1;
        Fake_devices.default_playback = "Default";
        // The default sits in the middle, so finding it first proves a reordering and not just the
        // listed order.
        Fake_devices.playback_devices = {"Alpha", "Default", "Beta"};
        Fake_devices.default_capture = "Mic";
        Fake_devices.capture_devices = {"Line", "Mic"};
        Fake_queries = 0;
        Tried_playback.clear();
        Failing_playback.clear();
        openal_forget_devices();
        openal_set_device_seams(&fake_query, &fake_playback_test, &fake_capture_test);
    }
    void TearDown() override
    {
        // The fakes must go before NullDevice tests run, and the choice made with them must be
        // forgotten too, or ds_init would be given a device that exists only here.
        openal_set_device_seams(nullptr, nullptr, nullptr);
        openal_forget_devices();
    }

    ScopedSettings m_settings;
};

// Joins name and rank into one string, so a single match checks both order and type: 2 for the
// user's device, 1 for the default, 0 for the rest. Devices of equal rank keep their listed order.
std::vector<std::string> ranked(const std::vector<openal_device_candidate>& candidates)
{
    std::vector<std::string> out;
    for (const openal_device_candidate& c : candidates) {
        out.push_back(c.name + ":" + std::to_string(c.type));
    }
    return out;
}

TEST_F(DeviceChoice, RankingPutsTheUsersDeviceThenTheDefaultFirst)
{
    const std::vector<QRT_string> names = {"Alpha", "Default", "Beta"};
    EXPECT_THAT(ranked(openal_rank_devices(names, "Default", "Beta")),
        ElementsAre("Beta:2", "Default:1", "Alpha:0"));
    // A setting naming no enumerated device, or the default itself, marks
    // none preferred.
    EXPECT_THAT(ranked(openal_rank_devices(names, "Default", "Elsewhere")),
        ElementsAre("Default:1", "Alpha:0", "Beta:0"));
    EXPECT_THAT(ranked(openal_rank_devices(names, "Default", "Default")),
        ElementsAre("Default:1", "Alpha:0", "Beta:0"));
    // A null setting means the user chose nothing and must be accepted.
    EXPECT_THAT(ranked(openal_rank_devices(names, "Default", nullptr)),
        ElementsAre("Default:1", "Alpha:0", "Beta:0"));
    // Comparisons are exact.
    EXPECT_THAT(ranked(openal_rank_devices(names, "default", "beta")), ElementsAre("Alpha:0", "Default:0", "Beta:0"));
}

TEST_F(DeviceChoice, TriesDevicesInRankAndRemembersTheChoice)
{
    struct Case {
        const char* setting;
        const char* failing;
        std::vector<std::string> tried;
        const char* chosen;
    };
    // In the second row Default fails and Alpha, the first of the rest, passes, so Beta is not
    // tried. In the fourth, Beta fails and the default comes next, ahead of Alpha although Alpha
    // is listed earlier.
    const Case cases[] = {
        {"Elsewhere", "", {"Default"}, "Default"},
        {"Default", "Default", {"Default", "Alpha"}, "Alpha"},
        {"Beta", "", {"Beta"}, "Beta"},
        {"Beta", "Beta", {"Beta", "Default"}, "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Without this the second case would get the first one's remembered device and
        // Tried_playback would stay empty.
        openal_forget_devices();
        Tried_playback.clear();
        Failing_playback = c.failing;
        m_settings.set("Sound", "PlaybackDevice", c.setting);
        QRT_string playback;
        QRT_string capture;
        ASSERT_TRUE(openal_init_device(&playback, &capture));
        EXPECT_EQ(Tried_playback, c.tried);
        EXPECT_EQ(playback, c.chosen);
        EXPECT_EQ(Playback_device, c.chosen);
        // No capture setting is written here, so the default Mic wins over Line, which is listed
        // first.
        EXPECT_EQ(capture, "Mic");
    }

    // Later calls answer from memory without asking OpenAL again.
    const int queries = Fake_queries;
    QRT_string playback;
    ASSERT_TRUE(openal_init_device(&playback, nullptr));
    EXPECT_EQ(playback, "Default");
    EXPECT_EQ(Fake_queries, queries);
}

// The lists appear in rank order, so Beta heads the playback list although Default is the device
// in use.
TEST_F(DeviceChoice, LogMarksThePreferredDeviceEvenWhenItFailed)
{
    m_settings.set("Sound", "PlaybackDevice", "Beta");
    m_settings.set("Sound", "CaptureDevice", "Line");
    Failing_playback = "Beta";
    LogLines log({"OpenAL"});
    ASSERT_TRUE(openal_init_device(nullptr, nullptr));
    EXPECT_THAT(log.text(), HasSubstr("  Available Playback Devices:\n"
                                      "    Beta  *preferred*\n"
                                      "    Default  *default*\n"
                                      "    Alpha\n"
                                      "\n"
                                      "  Available Capture Devices:\n"
                                      "    Line  *preferred*\n"
                                      "    Mic  *default*\n"
                                      "\n"));
    // Line passes its test, so here the preferred device is also the chosen one.
    EXPECT_EQ(Capture_device, "Line");
}

TEST_F(DeviceChoice, NeedsOpenAl11AndAUsableDevice)
{
    enum class Outcome { accepted, box, no_device };
    struct Case {
        int major;
        int minor;
        Outcome outcome;
    };
    // 0.0 is what an unopenable default device gives: no device, no box.
    for (const Case& c : {Case{1, 0, Outcome::box}, Case{0, 0, Outcome::no_device}, Case{1, 1, Outcome::accepted},
             Case{2, 0, Outcome::accepted}}) {
        SCOPED_TRACE(::testing::Message() << c.major << "." << c.minor);
        openal_forget_devices();
        // Version 2.0 has a minor number below 1 and is still accepted: the major number decides
        // first.
        Fake_devices.version_major = c.major;
        Fake_devices.version_minor = c.minor;
        // With this in scope the warning arrives as an exception the test can catch, so no dialog
        // waits for a click.
        ScopedExceptionMode exceptions;
        if (c.outcome == Outcome::accepted) {
            EXPECT_TRUE(openal_init_device(nullptr, nullptr));
            continue;
        }
        if (c.outcome == Outcome::no_device) {
            EXPECT_NO_THROW(EXPECT_FALSE(openal_init_device(nullptr, nullptr)));
            EXPECT_TRUE(Playback_device.empty());
            continue;
        }
        try {
            openal_init_device(nullptr, nullptr);
            ADD_FAILURE() << "no box";
        } catch (const os::dialogs::WarningException& e) {
            EXPECT_STREQ(e.what(), "OpenAL 1.1 or newer is required for proper operation. On Linux and Windows "
                                   "OpenAL Soft is recommended. If you are on Mac OS X you need to upgrade your OS.");
        }
        EXPECT_TRUE(Playback_device.empty());
    }

    // No device passes the test: nothing is chosen and nothing listed.
    openal_forget_devices();
    // The loop left version 2.0 in Fake_devices, so the version check passes and only the failing
    // device can cause the refusal.
    Fake_devices.playback_devices = {"Default"};
    Failing_playback = "Default";
    LogLines log({"OpenAL"});
    // Filled beforehand to show that a failed call clears the caller's string.
    QRT_string playback = "stale";
    EXPECT_FALSE(openal_init_device(&playback, nullptr));
    EXPECT_TRUE(playback.empty());
    EXPECT_THAT(log.text(), Not(HasSubstr("Available Playback Devices")));
}

// OpenAL Soft with only its null driver: one silent device.
class NullDevice : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The enumeration test never starts sound, so there may be no context to close.
        if (Ds_sound_context != nullptr) {
            ds_close();
        }
        openal_forget_devices();
    }

    ScopedSettings m_settings;
};

TEST_F(NullDevice, EnumerationFeedsTheLauncher)
{
    const openal_device_info info = openal_query_device_info();
    EXPECT_EQ(info.version_major, 1);
    EXPECT_EQ(info.version_minor, 1);
    // These checks abort the test on failure because the lines after them index the first
    // elements.
    ASSERT_FALSE(info.default_playback.empty());
    ASSERT_EQ(info.playback_devices.size(), 1u);
    ASSERT_EQ(info.efx_support.size(), 2u);
    EXPECT_EQ(info.efx_support[0].first, info.default_playback);
    EXPECT_EQ(info.efx_support[1].first, info.playback_devices[0]);
    EXPECT_TRUE(info.efx_support[1].second);
    EXPECT_TRUE(openal_device_has_efx(info.playback_devices[0].c_str()));
    EXPECT_FALSE(openal_device_has_efx("No Such Device"));

    // The test owns only the document; the objects and arrays fetched from it are borrowed and go
    // with it.
    json_t* document = build_capability_json();
    json_t* openal = json_object_get(document, "openal");
    EXPECT_EQ(json_integer_value(json_object_get(openal, "version_minor")), 1);
    EXPECT_EQ(json_string_value(json_object_get(openal, "default_playback")), info.default_playback);
    json_t* devices = json_object_get(openal, "playback_devices");
    ASSERT_EQ(json_array_size(devices), 1u);
    EXPECT_EQ(json_string_value(json_array_get(devices, 0)), info.playback_devices[0]);
    // The JSON keys EFX support by device name, while the query returns a list of pairs.
    EXPECT_TRUE(json_is_true(json_object_get(json_object_get(openal, "efx_support"), info.playback_devices[0].c_str())));
    json_decref(document);
}

TEST_F(NullDevice, SoundStartsOnTheNullDevice)
{
    LogLines log({"OpenAL"});
    ASSERT_EQ(ds_init(), 0);
    // Copied before the query below, so the text covers ds_init alone.
    const std::string text = log.text();
    const openal_device_info info = openal_query_device_info();
    EXPECT_EQ(Playback_device, info.playback_devices[0]);
    EXPECT_THAT(text, HasSubstr("Initializing OpenAL...\n"));
    EXPECT_THAT(text, HasSubstr("  OpenAL Renderer   : OpenAL Soft\n"));
    EXPECT_THAT(text, HasSubstr("  Found extension \"ALC_EXT_EFX\".\n"));
    EXPECT_THAT(text, HasSubstr("Enhanced sound is enabled.\n"));
    EXPECT_THAT(text, HasSubstr("  Playback device: " + Playback_device + "\n"));
    EXPECT_THAT(text, HasSubstr("  Capture device: <not available>\n"));
    EXPECT_THAT(text, HasSubstr("... OpenAL successfully initialized!\n"));
    EXPECT_EQ(Num_channels, 128);
}

} // namespace
