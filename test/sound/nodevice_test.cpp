// Run with an OpenAL driver list that names no driver: no device opens.
#include "sound_fixture.h"

#include "sound/ds.h"
#include "sound/openal.h"

#include "osapi/dialog_boxes.h"

#include "anim_test_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kest::testing::LogLines;
using ::testing::HasSubstr;

std::vector<std::string> Shown_boxes;

int record_box(Uint32, const char*, const char* text, SDL_Window*)
{
    Shown_boxes.emplace_back(text != nullptr ? text : "");
    return 0;
}

TEST(NoDevice, VersionReadsZeroAndSoundStaysOffWithoutABox)
{
    sound_testing::ScopedSettings settings;
    EXPECT_EQ(openal_get_version(), std::make_pair(0, 0));

    const dialog_box_provider previous = dialogs_set_box_provider(dialog_box_provider{nullptr, &record_box});
    LogLines log({"OpenAL"});
    EXPECT_EQ(ds_init(), -1);
    const std::string text = log.text();
    dialogs_set_box_provider(previous);

    // No device is no old library: nothing waits for a click.
    EXPECT_TRUE(Shown_boxes.empty()) << Shown_boxes.front();
    EXPECT_THAT(text, HasSubstr("\n  ERROR: Unable to find suitable playback device!\n\n"));
    EXPECT_THAT(text, HasSubstr("... OpenAL failed to initialize!\n"));
    EXPECT_EQ(Ds_sound_device, nullptr);
    EXPECT_EQ(Ds_sound_context, nullptr);
    EXPECT_TRUE(Playback_device.empty());
    // Missions still resolve environment names.
    EXPECT_EQ(EFX_presets.size(), 26u);
    EXPECT_EQ(ds_eax_get_preset_id("hangar"), 10);
}

} // namespace
