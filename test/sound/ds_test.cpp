/*
 * Tests how sounds get a channel, how their settings reach OpenAL and how buffers are loaded and
 * freed. ds_play and ds3d_play return a handle, or -1 when the sound is refused;
 * ds_find_playing_channel turns the handle into an index into Channels, whose source_id the tests
 * then query in OpenAL. The sound plays on as frames are rendered from Ds_sound_device, so a test
 * that needs time to pass renders some. Settings that affect the device, such as
 * Enhanced_sound_off, are made before start().
 */
#include "sound_fixture.h"

#include "sound/IAudioFile.h"
#include "sound/ds.h"
#include "sound/ffmpeg/FFmpegWaveFile.h"
#include "sound/sound.h"

#include "cmdline/cmdline.h"
#include "math/vecmat.h"

#include "game_folder.h"
#include "mediawriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

using sound_testing::LoopbackTest;

struct Position {
    float x, y, z;
};

// Asks OpenAL for the position, so it shows what the source really has. The index is not checked:
// callers first make sure that the channel is not -1.
Position source_position(int channel)
{
    Position p{};
    alGetSource3f(Channels[channel].source_id, AL_POSITION, &p.x, &p.y, &p.z);
    return p;
}

float source_float(int channel, ALenum param)
{
    // A failed query leaves the variable as it was, and -1 matches none of the gains, distances
    // and rolloff factors expected here.
    ALfloat value = -1.0f;
    alGetSourcef(Channels[channel].source_id, param, &value);
    return value;
}

class DeviceLayer : public LoopbackTest {};

TEST_F(DeviceLayer, OpensOnOpenAlSoftWithEnhancedChannels)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(Num_channels, 128);
    EXPECT_FALSE(Enhanced_sound_off);
    EXPECT_TRUE(ds_check_for_openal_soft());
    EXPECT_EQ(Ds_sound_quality, 1);
    EXPECT_TRUE(Ds_float32_supported);
    EXPECT_TRUE(Sound_buffers.empty());
    ALint model = 0;
    // Under this model a source's reference distance, maximum distance and rolloff factor decide
    // how it fades; the positional test below checks these three values.
    alGetIntegerv(AL_DISTANCE_MODEL, &model);
    EXPECT_EQ(model, AL_INVERSE_DISTANCE_CLAMPED);
}

TEST_F(DeviceLayer, RendererNameIsComparedWithoutCase)
{
    struct Case {
        const char* renderer;
        bool soft;
    };
    // The whole name has to match, so "OpenAL Softer" fails although it starts with the right
    // text. A null name counts as no match.
    for (const Case& c : {Case{"OpenAL Soft", true}, Case{"openal soft", true}, Case{"OPENAL SOFT", true},
             Case{"OpenAL Softer", false}, Case{"Generic Software", false}, Case{nullptr, false}}) {
        EXPECT_EQ(ds_is_openal_soft_renderer(c.renderer), c.soft) << (c.renderer ? c.renderer : "(null)");
    }
}

// Fills every channel with another sound at 0.5: priorities 1 to 5 in turn,
// channel 4 looping and channel 9 a voice message, so that channel 14 is the
// first replaceable channel of priority 5. The quiet channel, if any, plays
// at 0.45.
void fill_channels(int sid, int quiet_channel)
{
    for (int i = 0; i < Num_channels; ++i) {
        // Priority 1 + i % 5 gives channels 4, 9, 14, 19, 24 and so on priority 5. The ids 100 + i
        // all differ, so the limit of 5 instances is not reached and the channels fill in order.
        const EnhancedSoundData data(1 + i % 5, 5);
        const float volume = i == quiet_channel ? 0.45f : 0.5f;
        ASSERT_GT(ds_play(sid, 100 + i, 1, &data, volume, 0.0f, i == 4 ? 1 : 0, i == 9), 0) << i;
    }
}

TEST_F(DeviceLayer, FullChannelsGiveWayToMustPlayAndMuchMoreImportantSounds)
{
    ASSERT_TRUE(start());
    const int sid = tone_buffer();
    struct Case {
        int quiet_channel;
        float volume;
        int retail_priority;
        int enhanced_priority;
        int expected; // -1: refused
    };
    // Among the priority 5 channels the quietest is chosen, and the first of them on a tie: 14
    // normally, 24 when that one plays at 0.45. The new sound must be at least as loud as the one
    // it replaces, so 0.5 against 0.5 succeeds and 0.4 against 0.45 is refused. With retail
    // priority 1 the enhanced priority decides: medium gets a channel, medium low does not.
    const Case cases[] = {
        {-1, 0.6f, 0, SND_ENHANCED_PRIORITY_LOW, 14},
        {-1, 0.5f, 0, SND_ENHANCED_PRIORITY_LOW, 14},
        {-1, 0.4f, 0, SND_ENHANCED_PRIORITY_LOW, -1},
        {24, 0.6f, 0, SND_ENHANCED_PRIORITY_LOW, 24},
        {24, 0.4f, 0, SND_ENHANCED_PRIORITY_LOW, -1},
        {-1, 0.6f, 1, SND_ENHANCED_PRIORITY_MEDIUM, 14},
        {-1, 0.6f, 1, SND_ENHANCED_PRIORITY_MEDIUM_LOW, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "quiet " << c.quiet_channel << " volume " << c.volume << " retail "
                                          << c.retail_priority << " enhanced " << c.enhanced_priority);
        // The channels are emptied and filled again for each case, since a replaced channel would
        // change the next choice. A fatal failure in the helper returns from the helper alone, so
        // the macro is needed to stop the test as well.
        ds_close_all_channels();
        ASSERT_NO_FATAL_FAILURE(fill_channels(sid, c.quiet_channel));
        const EnhancedSoundData data(c.enhanced_priority, 3);
        const int handle = ds_play(sid, 999, c.retail_priority, &data, c.volume, 0.0f, 0);
        if (c.expected < 0) {
            EXPECT_EQ(handle, -1);
            continue;
        }
        ASSERT_GT(handle, 0);
        EXPECT_EQ(ds_find_playing_channel(handle), c.expected);
        EXPECT_EQ(Channels[c.expected].snd_id, 999);
        EXPECT_FLOAT_EQ(Channels[c.expected].vol, c.volume);
        // Retail priority 0 is stored as 0 whatever the enhanced data says; otherwise the enhanced
        // priority is stored.
        EXPECT_EQ(Channels[c.expected].priority, c.retail_priority == 0 ? 0 : c.enhanced_priority);
    }
}

TEST_F(DeviceLayer, InstanceLimitReplacesTheSameSoundUnlessItLoops)
{
    ASSERT_TRUE(start());
    const int sid = tone_buffer();
    // The 1 is the number of instances of the same sound that may play at once.
    const EnhancedSoundData once(SND_ENHANCED_PRIORITY_MEDIUM, 1);

    const int first = ds_play(sid, 7, 1, &once, 0.5f, 0.0f, 0);
    ASSERT_GT(first, 0);
    const int channel = ds_find_playing_channel(first);
    // 127 channels are free, but the limit is reached and the new start is
    // quieter than the playing one.
    EXPECT_EQ(ds_play(sid, 7, 1, &once, 0.4f, 0.0f, 0), -1);
    EXPECT_EQ(ds_find_playing_channel(first), channel);
    // Equal volume is enough to replace the playing instance. The new sound takes over its channel
    // under a new handle, and the old handle no longer finds a channel.
    const int second = ds_play(sid, 7, 1, &once, 0.5f, 0.0f, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(ds_find_playing_channel(second), channel);
    EXPECT_EQ(ds_find_playing_channel(first), -1);

    const int loop = ds_play(sid, 8, 1, &once, 0.5f, 0.0f, 1);
    ASSERT_GT(loop, 0);
    const int loop_channel = ds_find_playing_channel(loop);
    // The looping instance is neither replaced nor a reason to refuse: although the limit is 1 and
    // this start is quieter, it gets a channel of its own.
    const int beside = ds_play(sid, 8, 1, &once, 0.4f, 0.0f, 0);
    ASSERT_GT(beside, 0);
    EXPECT_NE(ds_find_playing_channel(beside), loop_channel);
    EXPECT_EQ(ds_find_playing_channel(loop), loop_channel);
}

TEST_F(DeviceLayer, RetailChoiceNeverReplacesAFullVolumeChannel)
{
    // Set before start(), which then gives 32 channels where the enhanced setting gives 128.
    Enhanced_sound_off = true;
    ASSERT_TRUE(start());
    ASSERT_EQ(Num_channels, 32);
    const int sid = tone_buffer();
    struct Case {
        int quiet_channel; // plays at 0.9; -1 none
        float volume;
        int retail_priority;
        int expected;
    };
    // With all channels at 1.0 even retail priority 0 is refused. Channel 5 at 0.9 gives way to
    // 0.95 but not to 0.85, and retail priority 1 gets no channel even at 1.0.
    for (const Case& c : {Case{-1, 1.0f, 0, -1}, Case{5, 0.95f, 0, 5}, Case{5, 0.85f, 0, -1}, Case{5, 1.0f, 1, -1}}) {
        SCOPED_TRACE(::testing::Message() << "quiet " << c.quiet_channel << " volume " << c.volume);
        ds_close_all_channels();
        for (int i = 0; i < Num_channels; ++i) {
            ASSERT_GT(ds_play(sid, 100 + i, 0, nullptr, i == c.quiet_channel ? 0.9f : 1.0f, 0.0f, 0), 0);
            // Without enhanced data the channel is marked with the invalid priority, so the choice
            // here cannot rest on enhanced priorities.
            EXPECT_EQ(Channels[i].priority, SND_ENHANCED_PRIORITY_INVALID);
        }
        const int handle = ds_play(sid, 999, c.retail_priority, nullptr, c.volume, 0.0f, 0);
        if (c.expected < 0) {
            EXPECT_EQ(handle, -1);
        } else {
            EXPECT_EQ(ds_find_playing_channel(handle), c.expected);
        }
    }

    // Retail priority 2 allows two instances; a third replaces the quieter.
    ds_close_all_channels();
    const int loud = ds_play(sid, 5, 2, nullptr, 0.8f, 0.0f, 0);
    const int quiet = ds_play(sid, 5, 2, nullptr, 0.6f, 0.0f, 0);
    const int quiet_channel = ds_find_playing_channel(quiet);
    // Thirty channels are still free, so this refusal comes from the instance limit: 0.5 is
    // quieter than both playing instances. The next start at 0.7 is louder than the one at 0.6 and
    // takes its channel.
    EXPECT_EQ(ds_play(sid, 5, 2, nullptr, 0.5f, 0.0f, 0), -1);
    const int third = ds_play(sid, 5, 2, nullptr, 0.7f, 0.0f, 0);
    EXPECT_EQ(ds_find_playing_channel(third), quiet_channel);
    EXPECT_GE(ds_find_playing_channel(loud), 0);
}

TEST_F(DeviceLayer, PanAndPositionPlaceTheSources)
{
    ASSERT_TRUE(start());
    const int sid = tone_buffer();
    const EnhancedSoundData data(SND_ENHANCED_PRIORITY_MEDIUM, 10);

    const int centre = ds_find_playing_channel(ds_play(sid, 1, 0, &data, 0.7f, 0.0f, 0));
    ASSERT_GE(centre, 0);
    Position p = source_position(centre);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    EXPECT_FLOAT_EQ(source_float(centre, AL_GAIN), 0.7f);

    const int right = ds_find_playing_channel(ds_play(sid, 2, 0, &data, 0.7f, 0.5f, 0));
    ASSERT_GE(right, 0);
    p = source_position(right);
    // The pan becomes the x coordinate of a point at z -1, in front of an OpenAL listener with the
    // default orientation. The source is relative to the listener, so the side stays the same when
    // the listener moves. A pan of 0 at the start leaves the source at the origin instead.
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, -1.0f);
    ALint relative = AL_FALSE;
    alGetSourcei(Channels[right].source_id, AL_SOURCE_RELATIVE, &relative);
    EXPECT_EQ(relative, AL_TRUE);
    ds_set_pan(right, -0.25f);
    EXPECT_FLOAT_EQ(source_position(right).x, -0.25f);

    const vec3d world = {{{1.0f, 2.0f, 3.0f}}};
    const int positional = ds_find_playing_channel(ds3d_play(sid, 3, &world, 10.0f, 100.0f, 0.8f, 0.6f, &data, 1));
    ASSERT_GE(positional, 0);
    p = source_position(positional);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    // The z coordinate changes sign on its way to OpenAL, whose z axis points the other way.
    EXPECT_FLOAT_EQ(p.z, -3.0f);
    alGetSourcei(Channels[positional].source_id, AL_SOURCE_RELATIVE, &relative);
    EXPECT_EQ(relative, AL_FALSE);
    // With reference distance 10 and maximum 100, rolloff 2 gives the inverse distance model a
    // factor of 10 / (10 + 2 * 90), about 0.05, at distance 100 and beyond.
    EXPECT_FLOAT_EQ(source_float(positional, AL_ROLLOFF_FACTOR), 2.0f);
    EXPECT_FLOAT_EQ(source_float(positional, AL_REFERENCE_DISTANCE), 10.0f);
    EXPECT_FLOAT_EQ(source_float(positional, AL_MAX_DISTANCE), 100.0f);
    EXPECT_FLOAT_EQ(source_float(positional, AL_GAIN), 0.8f);
    EXPECT_FLOAT_EQ(Channels[positional].vol, 0.8f);

    // Equal minimum and maximum distances give rolloff 0, so the sound no longer fades with
    // distance. A null position keeps the one set before.
    EXPECT_EQ(ds3d_update_buffer(positional, 100.0f, 100.0f, nullptr), 0);
    EXPECT_FLOAT_EQ(source_float(positional, AL_ROLLOFF_FACTOR), 0.0f);
    EXPECT_FLOAT_EQ(source_position(positional).z, -3.0f);

    Cmdline_no_3d_sound = true;
    EXPECT_EQ(ds3d_update_buffer(positional, 10.0f, 100.0f, &world), -1);
}

TEST_F(DeviceLayer, HandlesRestartAtOneAfterTheLargestInt)
{
    ASSERT_TRUE(start());
    const int sid = tone_buffer();
    const EnhancedSoundData data(SND_ENHANCED_PRIORITY_MEDIUM, 10);
    // Handles are signed and must stay positive, because -1 means a refused sound or a free
    // channel. After the largest int the count goes on at 1, leaving out 0 and the negative
    // numbers.
    Channel_next_sig = INT_MAX;
    EXPECT_EQ(ds_play(sid, 1, 0, &data, 0.5f, 0.0f, 0), INT_MAX);
    EXPECT_EQ(ds_play(sid, 2, 0, &data, 0.5f, 0.0f, 0), 1);
    EXPECT_EQ(ds_play(sid, 3, 0, &data, 0.5f, 0.0f, 0), 2);

    // Nothing starts while the layer is not marked initialised.
    ds_initialized = false;
    EXPECT_EQ(ds_play(sid, 4, 0, &data, 0.5f, 0.0f, 0), -1);
    EXPECT_EQ(ds_create_buffer(22050, 16), -1);
    // Set again so that whatever runs after this test finds the layer marked as it was.
    ds_initialized = true;
}

TEST_F(DeviceLayer, StartedToneIsHeardAndStopsWhenClosed)
{
    ASSERT_TRUE(start());
    const int sid = tone_buffer();
    const EnhancedSoundData data(SND_ENHANCED_PRIORITY_MEDIUM, 10);
    // Played as a loop, so the tone cannot run out while frames are rendered.
    const int handle = ds_play(sid, 1, 0, &data, 1.0f, 0.0f, 1);
    const int channel = ds_find_playing_channel(handle);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Sound_buffers[static_cast<std::size_t>(sid)].channel_id, channel);

    int loudest = 0;
    for (short s : sound_testing::render_frames(Ds_sound_device, 2048)) {
        // The sample is widened to int first, so that -32768 has a positive counterpart.
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    EXPECT_GT(loudest, 1000);
    EXPECT_GT(ds_get_play_position(channel), 0u);

    ds_close_channel_fast(channel);
    // Closing clears the handle and the buffer index on the channel and the channel index in the
    // buffer record, but keeps the OpenAL source for the next sound.
    EXPECT_EQ(Channels[channel].sig, -1);
    EXPECT_EQ(Channels[channel].sid, -1);
    EXPECT_NE(Channels[channel].source_id, 0u);
    EXPECT_EQ(Sound_buffers[static_cast<std::size_t>(sid)].channel_id, -1);
    EXPECT_EQ(ds_find_playing_channel(handle), -1);
    // The mixer fades a stopped source out over the next few samples.
    sound_testing::render_frames(Ds_sound_device, 2048);
    loudest = 0;
    for (short s : sound_testing::render_frames(Ds_sound_device, 1024)) {
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    EXPECT_LT(loudest, 50);

    // A stopped source frees its channel the next time one is chosen.
    const int once = ds_play(sid, 2, 0, &data, 1.0f, 0.0f, 0);
    const int once_channel = ds_find_playing_channel(once);
    // Renders 22050 frames, enough to take the sound past its end. It stops by itself, without a
    // close call.
    sound_testing::render_frames(Ds_sound_device, 22050);
    EXPECT_FALSE(ds_channel_is_playing(once_channel));
    // Both channels are free by now, and the lower index is taken first.
    EXPECT_EQ(ds_find_playing_channel(ds_play(sid, 3, 0, &data, 1.0f, 0.0f, 0)), std::min(channel, once_channel));
}

TEST_F(DeviceLayer, LoadsAWholeFileIntoABuffer)
{
    kest::testing::GameFolder game;
    // 33075 samples at 22050 Hz last 1.5 seconds, and nseconds keeps the whole second, 1. One
    // channel of 16 bits makes 33075 * 2 = 66150 bytes.
    game.put("data/sounds/beep.wav", mediawriter::wav_encode(mediawriter::tone(22050, 1, 33075, 440.0, 0.5)));
    ASSERT_EQ(game.start(), 0);
    ASSERT_TRUE(start());

    sound::ffmpeg::FFmpegWaveFile file;
    ASSERT_TRUE(file.open("beep"));
    // The byte count is a global total, so the test compares the difference and not the value.
    const std::size_t before = Snd_loaded_bytes;
    int sid = -1;
    ASSERT_EQ(ds_load_buffer(&sid, &file), 0);
    ASSERT_GE(sid, 0);
    const ds_buffer& buffer = Sound_buffers[static_cast<std::size_t>(sid)];
    EXPECT_NE(buffer.buffer_id, 0u);
    EXPECT_EQ(buffer.channel_id, -1);
    EXPECT_EQ(buffer.frequency, 22050);
    EXPECT_EQ(buffer.bits_per_sample, 16);
    EXPECT_EQ(buffer.nchannels, 1);
    EXPECT_EQ(buffer.nseconds, 1);
    EXPECT_EQ(buffer.nbytes, 33075 * 2);
    EXPECT_EQ(Snd_loaded_bytes - before, static_cast<std::size_t>(33075 * 2));
    int size = 0;
    EXPECT_EQ(ds_get_buffer_size(sid, &size), 0);
    EXPECT_EQ(size, 33075 * 2);

    // A freed record is reused before the table grows.
    ds_unload_buffer(sid);
    // Buffer id 0 marks a free record: its size can no longer be asked for, and ds_get_sid() hands
    // out the same index again.
    EXPECT_EQ(Sound_buffers[static_cast<std::size_t>(sid)].buffer_id, 0u);
    EXPECT_EQ(ds_get_buffer_size(sid, &size), -1);
    EXPECT_EQ(ds_get_sid(), sid);
}

} // namespace
