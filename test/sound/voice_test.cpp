// Voice capture without a capture device, real-time voice playback on the
// loopback device, and the text-to-speech gate without a speech service.
#include "sound_fixture.h"

#include "cmdline/launcher.h"
#include "network/multi_voice.h"
#include "sound/ds.h"
#include "sound/dscap.h"
#include "sound/openal.h"
#include "sound/rtvoice.h"
#include "sound/speech.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// OpenAL with a playback device and no capture device.
openal_device_info no_capture_devices()
{
    openal_device_info info;
    info.version_major = 1;
    info.version_minor = 1;
    info.default_playback = "Speaker";
    info.playback_devices = {"Speaker"};
    return info;
}

bool device_works(const char*)
{
    return true;
}

class Voice : public sound_testing::LoopbackTest {
protected:
    void SetUp() override
    {
        LoopbackTest::SetUp();
        openal_set_device_seams(&no_capture_devices, &device_works, &device_works);
        Dscap_supported = false;
    }
    void TearDown() override
    {
        rtvoice_close_playback();
        openal_set_device_seams(nullptr, nullptr, nullptr);
        LoopbackTest::TearDown();
    }
};

TEST_F(Voice, WithoutACaptureDeviceNothingIsCaptured)
{
    EXPECT_FALSE(dscap_supported());
    EXPECT_EQ(dscap_init(), -1);
    EXPECT_EQ(dscap_available_bytes(), -1);
    EXPECT_EQ(dscap_get_raw_data(), 0);
    EXPECT_EQ(dscap_start_record(), -1);
    EXPECT_EQ(dscap_stop_capture(), -1);
    EXPECT_FALSE(Dscap_recording);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rtvoice_init_recording(), -1);
    }
    int bytes = -5;
    rtvoice_get_data(&bytes);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(Multi_voice_record_buffer, nullptr);
}

TEST_F(Voice, PlaybackOfTheVoiceData)
{
    EXPECT_EQ(rtvoice_init_playback(), 0);
    EXPECT_EQ(Rtv_playback_uncompressed_buffer_size, 88200);
    ASSERT_NE(Rtv_playback_uncompressed_buffer, nullptr);

    // Without the device the buffer is not taken, so a later call may take it.
    EXPECT_EQ(rtvoice_create_playback_buffer(), -1);
    EXPECT_EQ(Rtv_output_buffers[0].flags, 0);
    EXPECT_EQ(Rtv_output_buffers[0].sid, -1);
    EXPECT_EQ(rtvoice_play(0, 0), -1);

    ASSERT_TRUE(start());
    ASSERT_EQ(rtvoice_create_playback_buffer(), 0);
    const int sid = Rtv_output_buffers[0].sid;
    ASSERT_GE(sid, 0);
    EXPECT_EQ(Sound_buffers[sid].frequency, 11025);
    EXPECT_EQ(Sound_buffers[sid].bits_per_sample, 8);
    EXPECT_EQ(Sound_buffers[sid].nchannels, 1);
    EXPECT_EQ(Sound_buffers[sid].nbytes, 88200);

    // The network voice's playback data, which its set-up would allocate.
    std::vector<ubyte> voice(MULTI_VOICE_MAX_BUFFER_SIZE);
    Multi_voice_playback_buffer = voice.data();
    // An empty buffer plays.
    const int empty = rtvoice_play(0, 0);
    EXPECT_GT(empty, 0);
    EXPECT_EQ(Sound_buffers[sid].nbytes, 0);

    for (int i = 0; i < 4000; ++i) {
        Multi_voice_playback_buffer[i] = static_cast<ubyte>(128 + ((i / 10) % 2 ? 60 : -60));
    }
    const int handle = rtvoice_play(0, 4000);
    EXPECT_GT(handle, empty);
    EXPECT_EQ(Sound_buffers[sid].nbytes, 4000);
    EXPECT_GE(ds_find_playing_channel(handle), 0);
    // Beyond the voice data there is nothing to play.
    EXPECT_EQ(rtvoice_play(0, MULTI_VOICE_MAX_BUFFER_SIZE + 1), -1);

    rtvoice_stop_playback(0);
    EXPECT_LT(ds_find_playing_channel(handle), 0);
    Multi_voice_playback_buffer = nullptr;
    // Without playback data nothing plays.
    EXPECT_EQ(rtvoice_play(0, 0), -1);
}

TEST(Speech, NothingIsSpokenWithoutASpeechService)
{
    for (int type : {-1, SPEECH_TYPE_TECHROOM, SPEECH_TYPE_MULTI, 4}) {
        kest::testing::LogCapture log;
        mvspeech_play(type, "Hello");
        const std::string text = log.text();
        EXPECT_NE(text.find("Aborting mvspech_play because speech_inited is false.\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("Attempting to play speech string"), std::string::npos) << text;
    }
    EXPECT_TRUE(speech_play(nullptr));
    EXPECT_TRUE(speech_play("Hello"));
    EXPECT_TRUE(speech_stop());
    EXPECT_TRUE(speech_enumerate_voices().empty());
    EXPECT_TRUE(launcher_list_speech_voices().empty());
}

TEST(Speech, DollarSignsAndTheCharacterAfterThemAreNotSpoken)
{
    const struct {
        const char* text;
        const char* spoken;
    } cases[] = {
        {"alpha $1beta", "alpha beta"},
        {"a$$bc", "ac"},
        {"$", ""},
        {"end$", "end"},
        {"x$\xC3\xA9y", "xy"},          // the code point after it, not the byte
        {"caf\xC3\xA9", "caf\xC3\xA9"}, // other code points are kept whole
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(speech_filter_text(c.text), c.spoken) << c.text;
    }
}

} // namespace
