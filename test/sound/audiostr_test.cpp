// Audio streams on the loopback device, their service driven by the tests
// (the device plays only what a test renders): the slot table, the buffer
// size, looping and ending, fading out, the volume of all streams of a type,
// the file a name opens and the byte cut-off; and one stream that SDL's timer
// keeps playing on the null device.
#include "playback_fixture.h"

#include "sound/audiostr_local.h"
#include "sound/ds.h"

#include "anim_test_env.h"
#include "wait_until.h"

#include <SDL_mutex.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using sound_testing::PlaybackTest;

class AudioStreams : public PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        audiostream_set_timer_enabled(false);
    }
    void TearDown() override
    {
        PlaybackTest::TearDown();
        audiostream_set_timer_enabled(true);
    }

    // Mixes that much of the device's output, so that the sources advance.
    static void render_seconds(double seconds)
    {
        ALCint rate = 0;
        alcGetIntegerv(Ds_sound_device, ALC_FREQUENCY, 1, &rate);
        ASSERT_GT(rate, 0);
        sound_testing::render_frames(Ds_sound_device, static_cast<int>(std::lround(seconds * rate)));
    }

    static float gain(int handle)
    {
        ALfloat value = -1.0f;
        alGetSourcef(Audio_streams[handle].source_id, AL_GAIN, &value);
        return value;
    }

    static ALint source_state(int handle)
    {
        ALint state = 0;
        alGetSourcei(Audio_streams[handle].source_id, AL_SOURCE_STATE, &state);
        return state;
    }
};

TEST_F(AudioStreams, ThirtySlotsAndTheFreedOneIsTakenAgain)
{
    put_wav("music.wav", 22050, 1, 2205);
    ASSERT_TRUE(start_sound());
    for (int i = 0; i < MAX_AUDIO_STREAMS; ++i) {
        ASSERT_EQ(audio_stream_open("music.wav", ASF_EVENTMUSIC), i);
    }
    {
        kest::testing::LogLines log({"Sound"});
        EXPECT_EQ(audio_stream_open("music.wav", ASF_EVENTMUSIC), -1);
        EXPECT_TRUE(log.contains("SOUND => No more audio streams available!\n")) << log.text();
    }
    audio_stream_close(12);
    EXPECT_EQ(Audio_streams[12].status, ASF_FREE);
    EXPECT_EQ(audio_stream_is_paused(12), -1);
    EXPECT_EQ(audio_stream_open("music.wav", ASF_VOICE), 12);
    EXPECT_EQ(Audio_streams[12].type, ASF_VOICE);

    audio_stream_close_all(false);
    for (const AudioStream& stream : Audio_streams) {
        EXPECT_EQ(stream.status, ASF_FREE);
    }
}

TEST_F(AudioStreams, NamesThatDoNotFitOrFilesThatDoNotOpenGiveNoStream)
{
    const std::string longest = std::string(27, 'v') + ".wav"; // 31 characters
    put_wav(longest, 22050, 1, 2205);
    put_wav(std::string(28, 'v') + ".wav", 22050, 1, 2205);
    ASSERT_TRUE(start_sound());

    EXPECT_EQ(audio_stream_open(longest.c_str(), ASF_EVENTMUSIC), 0);
    kest::testing::LogLines log({"Sound"});
    // 32 characters: refused before anything copies it.
    EXPECT_EQ(audio_stream_open((std::string(28, 'v') + ".wav").c_str(), ASF_EVENTMUSIC), -1);
    EXPECT_EQ(audio_stream_open(std::string(300, 'v').c_str(), ASF_VOICE), -1);
    EXPECT_EQ(audio_stream_open("missing.wav", ASF_EVENTMUSIC), -1);
    EXPECT_EQ(audio_stream_open("", ASF_VOICE), -1);
    const std::string text = log.text();
    EXPECT_NE(text.find("is too long"), std::string::npos) << text;
    EXPECT_NE(text.find("SOUND => Failed to open wave file missing.wav\n"), std::string::npos) << text;
    for (int i = 1; i < MAX_AUDIO_STREAMS; ++i) {
        EXPECT_EQ(Audio_streams[i].status, ASF_FREE) << i;
    }
}

TEST_F(AudioStreams, BuffersHoldAQuarterSecondSplitInThirds)
{
    struct Case {
        const char* file;
        int rate;
        int channels;
        int buffer_size;
    };
    const Case cases[] = {
        {"stereo44.wav", 44100, 2, 44100},
        {"mono22.wav", 22050, 1, 11040},
        {"mono11.wav", 11025, 1, 5520},
    };
    for (const Case& c : cases) {
        put_wav(c.file, c.rate, c.channels, c.rate / 10);
    }
    ASSERT_TRUE(start_sound());
    const std::size_t bytes_before = Snd_loaded_bytes.load();
    for (const Case& c : cases) {
        const int handle = audio_stream_open(c.file, ASF_EVENTMUSIC);
        ASSERT_NE(handle, -1) << c.file;
        EXPECT_EQ(Audio_streams[handle].buffer_size, c.buffer_size) << c.file;
        EXPECT_EQ(Snd_loaded_bytes.load(), bytes_before + 4u * static_cast<std::size_t>(c.buffer_size)) << c.file;
        audio_stream_close(handle);
        EXPECT_EQ(Snd_loaded_bytes.load(), bytes_before) << c.file;
    }
}

TEST_F(AudioStreams, LoopingStreamsStartOverAndOthersStopAndStayOpen)
{
    // One second: the four quarter-second buffers hold all of it.
    put_wav("loop.wav", 22050, 1, 22050);
    ASSERT_TRUE(start_sound());
    const int looping = audio_stream_open("loop.wav", ASF_EVENTMUSIC);
    const int once = audio_stream_open("loop.wav", ASF_EVENTMUSIC);
    ASSERT_NE(looping, -1);
    ASSERT_NE(once, -1);
    audio_stream_play(looping, 1.0f, true);
    audio_stream_play(once, 1.0f, false);
    AudioStream& loop_stream = Audio_streams[looping];
    AudioStream& once_stream = Audio_streams[once];
    EXPECT_TRUE(loop_stream.cued);
    EXPECT_EQ(loop_stream.bytes_read, 0);
    const int piece = loop_stream.buffer_size;

    // Two buffers played: the looping stream reads from the start again.
    ASSERT_NO_FATAL_FAILURE(render_seconds(0.55));
    EXPECT_TRUE(loop_stream.service());
    EXPECT_EQ(loop_stream.bytes_read, 2 * piece);
    EXPECT_FALSE(loop_stream.reading_done);
    EXPECT_TRUE(once_stream.service());
    EXPECT_TRUE(once_stream.reading_done);
    EXPECT_EQ(audio_stream_is_playing(once), 1);

    // Past the end: one stops (and stays open), the other plays on.
    ASSERT_NO_FATAL_FAILURE(render_seconds(0.6));
    EXPECT_TRUE(loop_stream.service());
    EXPECT_FALSE(once_stream.service());
    EXPECT_EQ(audio_stream_is_playing(once), 0);
    EXPECT_EQ(once_stream.status, ASF_USED);
    EXPECT_FALSE(once_stream.cued);
    EXPECT_EQ(audio_stream_is_playing(looping), 1);
    EXPECT_EQ(source_state(looping), AL_PLAYING);
    // Counted from the restart: the whole file once more.
    EXPECT_EQ(loop_stream.bytes_read, 22050 * 2);

    // Played again, the stopped stream starts from its beginning.
    audio_stream_play(once, -1.0f, false);
    EXPECT_EQ(audio_stream_is_playing(once), 1);
    EXPECT_FALSE(once_stream.reading_done);
    EXPECT_EQ(source_state(once), AL_PLAYING);

    audio_stream_pause(looping);
    EXPECT_EQ(audio_stream_is_paused(looping), 1);
    EXPECT_EQ(audio_stream_is_playing(looping), 0);
    EXPECT_EQ(source_state(looping), AL_PAUSED);
    audio_stream_unpause(looping);
    EXPECT_EQ(audio_stream_is_paused(looping), 0);
    EXPECT_EQ(source_state(looping), AL_PLAYING);
}

TEST_F(AudioStreams, AServiceAfterTheSourceRanDryStartsItAgain)
{
    // Three seconds; the queue holds one. The service comes 1.2 s late: the
    // source has played the whole queue and stopped.
    put_wav("long.wav", 22050, 1, 3 * 22050);
    ASSERT_TRUE(start_sound());
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        const int handle = audio_stream_open("long.wav", ASF_EVENTMUSIC);
        ASSERT_NE(handle, -1);
        AudioStream& stream = Audio_streams[handle];
        audio_stream_play(handle, 1.0f, loop);
        ASSERT_NO_FATAL_FAILURE(render_seconds(1.2));
        ASSERT_EQ(source_state(handle), AL_STOPPED);
        EXPECT_TRUE(stream.service());
        EXPECT_EQ(source_state(handle), AL_PLAYING);
        EXPECT_EQ(audio_stream_is_playing(handle), 1);

        // Serviced in time from here on, the other two seconds are heard
        // before the stream counts as done (a looping one never is).
        double heard = 1.0;
        while (heard < 2.7) {
            ASSERT_NO_FATAL_FAILURE(render_seconds(0.25));
            heard += 0.25;
            ASSERT_TRUE(stream.service()) << heard;
            ASSERT_EQ(source_state(handle), AL_PLAYING) << heard;
        }
        ASSERT_NO_FATAL_FAILURE(render_seconds(0.5));
        EXPECT_EQ(stream.service(), loop);
        EXPECT_EQ(audio_stream_is_playing(handle), loop ? 1 : 0);
        audio_stream_close(handle);
    }
}

TEST_F(AudioStreams, ClosingWithFadeLowersTheGainUntilTheNinthService)
{
    put_wav("long.wav", 22050, 1, 3 * 22050);
    put_wav("short.wav", 22050, 1, 2205);
    ASSERT_TRUE(start_sound());
    const int handle = audio_stream_open("long.wav", ASF_EVENTMUSIC);
    ASSERT_NE(handle, -1);
    audio_stream_play(handle, 1.0f, false);
    audio_stream_close(handle, true);
    AudioStream& stream = Audio_streams[handle];
    ASSERT_EQ(stream.status, ASF_USED);
    EXPECT_TRUE(stream.fade);

    float expected = 1.0f;
    for (int service = 1; service <= 8; ++service) {
        EXPECT_TRUE(stream.service()) << service;
        expected *= 0.65f;
        EXPECT_NEAR(gain(handle), expected, 1e-5f) << service;
        EXPECT_NEAR(stream.fade_cutoff, 0.03f, 1e-6f);
    }
    EXPECT_EQ(stream.status, ASF_USED);
    EXPECT_FALSE(stream.service());
    EXPECT_EQ(stream.status, ASF_FREE);
    EXPECT_EQ(stream.source_id, 0u);

    // A stream that has already ended is closed at once.
    const int ended = audio_stream_open("short.wav", ASF_EVENTMUSIC);
    audio_stream_play(ended, 1.0f, false);
    ASSERT_NO_FATAL_FAILURE(render_seconds(0.5));
    Audio_streams[ended].service();
    ASSERT_EQ(audio_stream_is_playing(ended), 0);
    audio_stream_close(ended, true);
    EXPECT_EQ(Audio_streams[ended].status, ASF_FREE);
}

TEST_F(AudioStreams, EventMusicVolumeAlsoSetsMenuMusic)
{
    put_wav("music.wav", 22050, 1, 2205);
    ASSERT_TRUE(start_sound());
    const int event = audio_stream_open("music.wav", ASF_EVENTMUSIC);
    const int menu = audio_stream_open("music", ASF_MENUMUSIC);
    const int voice = audio_stream_open("music", ASF_VOICE);
    ASSERT_NE(event, -1);
    ASSERT_NE(menu, -1);
    ASSERT_NE(voice, -1);

    audio_stream_set_volume_all(ASF_EVENTMUSIC, 0.3f);
    EXPECT_FLOAT_EQ(Audio_streams[event].volume, 0.3f);
    EXPECT_FLOAT_EQ(Audio_streams[menu].volume, 0.3f);
    EXPECT_FLOAT_EQ(gain(menu), 0.3f);
    EXPECT_FLOAT_EQ(Audio_streams[voice].volume, 1.0f);

    audio_stream_set_volume_all(ASF_MENUMUSIC, 0.6f);
    EXPECT_FLOAT_EQ(Audio_streams[menu].volume, 0.6f);
    EXPECT_FLOAT_EQ(Audio_streams[event].volume, 0.3f);

    // The voice volume reaches the voice streams; out of range is clamped.
    snd_set_voice_volume(0.5f);
    EXPECT_FLOAT_EQ(Audio_streams[voice].volume, 0.5f);
    audio_stream_set_volume_all(ASF_VOICE, 1.5f);
    EXPECT_FLOAT_EQ(gain(voice), 1.0f);
}

TEST_F(AudioStreams, MenuMusicLooksForTheOggFirstEventMusicNeedsItsExtension)
{
    ASSERT_NO_FATAL_FAILURE(put_ogg("theme.ogg", 22050, 1, 2205));
    put_wav("theme.wav", 44100, 2, 4410);
    ASSERT_TRUE(start_sound());

    const int menu = audio_stream_open("theme.wav", ASF_MENUMUSIC);
    ASSERT_NE(menu, -1);
    EXPECT_EQ(Audio_streams[menu].file_properties.sample_rate, 22050);
    const int event = audio_stream_open("theme.wav", ASF_EVENTMUSIC);
    ASSERT_NE(event, -1);
    EXPECT_EQ(Audio_streams[event].file_properties.sample_rate, 44100);
    EXPECT_EQ(audio_stream_open("theme", ASF_EVENTMUSIC), -1);
}

std::uint64_t Fake_clock_ms = 0;
std::uint64_t fake_clock()
{
    return Fake_clock_ms;
}

TEST_F(AudioStreams, AReachedCutOffFadesLaterAndMarksThePastLimit)
{
    timer_stop();
    timer_set_counter_source(fake_clock, 1000);
    Fake_clock_ms = 5000;
    timer_start();
    put_wav("speech.wav", 22050, 1, 4 * 22050);
    ASSERT_TRUE(start_sound());
    const int handle = audio_stream_open("speech", ASF_VOICE);
    ASSERT_NE(handle, -1);
    audio_stream_play(handle, 1.0f, false);
    AudioStream& stream = Audio_streams[handle];
    audio_stream_set_byte_cutoff(handle, 5000);
    EXPECT_EQ(stream.max_bytes, 10000);

    // The first refill passes 10000 bytes at clock 0.
    const int start = timer_milliseconds();
    auto step = [&](int at) {
        Fake_clock_ms = 5000 + static_cast<std::uint64_t>(at);
        ASSERT_NO_FATAL_FAILURE(render_seconds(0.26));
        stream.service();
    };
    ASSERT_NO_FATAL_FAILURE(step(0));
    EXPECT_EQ(stream.max_bytes, -1);
    EXPECT_EQ(stream.fade_timestamp, start + 1700);
    EXPECT_EQ(stream.past_limit_timestamp, start + 2000);
    ASSERT_NO_FATAL_FAILURE(step(1700));
    EXPECT_FALSE(stream.fade);
    ASSERT_NO_FATAL_FAILURE(step(1701));
    EXPECT_TRUE(stream.fade);
    EXPECT_FALSE(stream.destroy_when_faded);
    EXPECT_FALSE(stream.past_limit);
    ASSERT_NO_FATAL_FAILURE(step(2000));
    EXPECT_FALSE(stream.past_limit);
    ASSERT_NO_FATAL_FAILURE(step(2001));
    EXPECT_TRUE(stream.past_limit);
    EXPECT_FLOAT_EQ(stream.volume, 0.65f * 0.65f);

    audio_stream_close(handle);
    timer_stop();
    timer_set_counter_source(nullptr, 0);
    timer_start();
}

TEST_F(AudioStreams, TheTimerKeepsALoopPlayingOnTheNullDevice)
{
    // The null device plays in real time, so the stream's own timer must
    // refill it: its four buffers hold one second, cued from the start.
    ds_set_device_opener(nullptr);
    audiostream_set_timer_enabled(true);
    put_wav("loop.wav", 22050, 1, 22050 * 3 / 4);
    ASSERT_TRUE(start_sound());
    const int handle = audio_stream_open("loop.wav", ASF_EVENTMUSIC);
    ASSERT_NE(handle, -1);
    audio_stream_play(handle, 1.0f, true);
    EXPECT_NE(Audio_streams[handle].service_timer.id, 0);

    // Each service since the cue refills what the device has played: the
    // first comes once the device has played a buffer and the timer ran.
    const auto refilled = [&] {
        SDL_LockMutex(Audio_streams[handle].mutex());
        const int bytes = Audio_streams[handle].bytes_read;
        SDL_UnlockMutex(Audio_streams[handle].mutex());
        return bytes;
    };
    EXPECT_TRUE(kest::testing::wait_until([&] { return refilled() > 0; }));
    EXPECT_EQ(audio_stream_is_playing(handle), 1);

    audio_stream_close(handle, false);
    EXPECT_EQ(Audio_streams[handle].status, ASF_FREE);
    EXPECT_EQ(Audio_streams[handle].service_timer.id, 0);
}

} // namespace
