/*
 * Drives MoviePlayer with time steps chosen by the test, given in microseconds, so that
 * update(40000) moves the clock by 0.04 seconds. A fake decoder takes the place of a real one: the
 * test fills its queues and says when decoding ends. The player owns that decoder, and the tests
 * keep a plain pointer to it for pushing more entries later. The fixtures differ in what lies
 * behind the player: stub graphics, a recorder of graphics calls, or an OpenAL device that
 * advances only when asked.
 */
#include "cutscene/player.h"
#include "cutscene/player/VideoPresenter.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "sound/sound.h"

#include "gr_recorder.h"
#include "kest_testing.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using cutscene::MoviePlaybackOptions;
using cutscene::MoviePlayer;

// Frames of a 640 x 480 YUV movie with nothing in their planes.
class FakeFrame : public cutscene::VideoFrame {
public:
    // Four by two pixels, the same size that FakeDecoder reports in queryInfo.
    explicit FakeFrame(double time)
    {
        frameTime = time;
        width = 4;
        height = 2;
    }
    std::size_t planeCount() const override { return 3; }
    // In YUV 4:2:0 the colour planes have half the width and height, here 2 by 1 beside a
    // brightness plane of 4 by 2.
    cutscene::FramePlaneSize planeSize(std::size_t plane) const override
    {
        return plane == 0 ? cutscene::FramePlaneSize{4, 2, 4} : cutscene::FramePlaneSize{2, 1, 2};
    }
    const std::uint8_t* planeData(std::size_t) const override { return m_bytes; }

private:
    // Shared by the three planes. The largest needs 4 * 2 = 8 bytes, so a bigger frame needs a
    // bigger array.
    std::uint8_t m_bytes[8] = {};
};

// Filled and finished by the test; its decoding thread does nothing.
class FakeDecoder : public cutscene::Decoder {
public:
    // The queues exist from construction on, so a test can fill them before there is a player. No
    // test pushes more than queue_size entries of a kind between updates, because a full queue
    // makes the pushing thread wait.
    FakeDecoder(std::size_t queue_size, bool audio) : m_audio(audio) { createQueues(queue_size); }

    bool openMovie(const QRT_string&, const MoviePlaybackOptions&) override { return true; }
    cutscene::MovieInfo queryInfo() const override
    {
        cutscene::MovieInfo info;
        info.width = 4;
        info.height = 2;
        info.fps = 25.0f;
        info.pixelFormat = cutscene::MoviePixelFormat::YUV420P;
        return info;
    }
    // Returning from here does not count as the end of decoding. That takes finish(), so tests can
    // go on pushing after the player's thread is done.
    void runDecoding() override {}
    bool providesAudio() const override { return m_audio; }
    bool providesSubtitles() const override { return false; }
    void release() override {}

    void video(double time) { pushVideoFrame(std::make_unique<FakeFrame>(time)); }
    // A chunk of 48 kHz stereo silence of the length in milliseconds.
    void audio(int milliseconds)
    {
        auto chunk = std::make_unique<cutscene::AudioFrame>();
        chunk->channels = 2;
        chunk->rate = 48000;
        // 48 samples per millisecond for each of two channels make 96 values, so 50 milliseconds
        // are 4800.
        chunk->audioData.assign(static_cast<std::size_t>(96 * milliseconds), 0);
        pushAudioFrame(std::move(chunk));
    }
    void subtitle(double start, double end, const char* text)
    {
        auto entry = std::make_unique<cutscene::SubtitleFrame>();
        entry->displayStartTime = start;
        entry->displayEndTime = end;
        entry->text = text;
        pushSubtitleFrame(std::move(entry));
    }
    // Entries already queued can still be played after this.
    void finish() { stopDecoding(); }

private:
    bool m_audio;
};

// Stub graphics: no presenter, frames are still consumed on time.
class MoviePlayerClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        gr_stub_backend_init();
        gr_screen.mode = GR_STUB;
    }

    // audio_stream is what the decoder offers, and with_audio what the player is told to use. The
    // pointer is taken before the decoder moves into the player, and is valid as long as m_player
    // lives.
    MoviePlayer& make(std::size_t queue_size, bool audio_stream, bool with_audio)
    {
        auto decoder = std::make_unique<FakeDecoder>(queue_size, audio_stream);
        m_decoder = decoder.get();
        MoviePlaybackOptions options;
        options.withAudio = with_audio;
        m_player = std::make_unique<MoviePlayer>(std::move(decoder), options);
        return *m_player;
    }

    FakeDecoder* m_decoder = nullptr;
    std::unique_ptr<MoviePlayer> m_player;
};

// One frame of three is not enough to start, and the 0.04 seconds passed meanwhile are not
// counted. The update that starts playback shows frame 0.0 and leaves the clock at zero too, so
// time first moves with the third update.
TEST_F(MoviePlayerClock, WaitsForFullBuffersAndStartsAtZero)
{
    MoviePlayer& player = make(3, false, false);
    m_decoder->video(0.0);
    EXPECT_TRUE(player.update(40000));
    EXPECT_FALSE(player.playbackStarted());
    EXPECT_EQ(player.getCurrentTime(), 0.0);

    m_decoder->video(0.04);
    m_decoder->video(0.08);
    EXPECT_TRUE(player.update(40000));
    EXPECT_TRUE(player.playbackStarted());
    EXPECT_EQ(player.getCurrentTime(), 0.0);
    ASSERT_NE(player.state().currentFrame, nullptr);
    EXPECT_EQ(player.state().currentFrame->frameTime, 0.0);

    EXPECT_TRUE(player.update(40000));
    EXPECT_DOUBLE_EQ(player.getCurrentTime(), 0.04);
}

TEST_F(MoviePlayerClock, ShowsTheLastDueFrameAndKeepsTheNextOne)
{
    MoviePlayer& player = make(3, false, false);
    m_decoder->video(0.96);
    m_decoder->video(1.0);
    m_decoder->video(1.04);
    EXPECT_TRUE(player.update(0));
    EXPECT_EQ(player.state().currentFrame, nullptr);

    // At one second both 0.96 and 1.0 are due. The earlier one is passed over, and 1.04 is kept as
    // the next frame.
    EXPECT_TRUE(player.update(1000000));
    ASSERT_NE(player.state().currentFrame, nullptr);
    EXPECT_EQ(player.state().currentFrame->frameTime, 1.0);
    ASSERT_NE(player.state().nextFrame, nullptr);
    EXPECT_EQ(player.state().nextFrame->frameTime, 1.04);

    // The last frame, taken as next when the queue ran empty, stays next.
    m_decoder->finish();
    EXPECT_FALSE(player.update(1000000));
    EXPECT_EQ(player.state().currentFrame->frameTime, 1.0);
}

TEST_F(MoviePlayerClock, AFrameTimeGoingBackRestartsTheClock)
{
    MoviePlayer& player = make(3, false, false);
    m_decoder->video(12.5);
    m_decoder->video(0.0);
    m_decoder->video(0.04);
    player.update(0);
    // The frame after 12.5 has time 0.0, which is how a looping movie starts again. The clock goes
    // back to zero with it. If it stayed at 12.5, the frame at 0.04 would be due as well and be
    // shown at once.
    player.update(12500000);
    EXPECT_EQ(player.getCurrentTime(), 0.0);
    ASSERT_NE(player.state().currentFrame, nullptr);
    EXPECT_EQ(player.state().currentFrame->frameTime, 0.0);
    EXPECT_EQ(player.state().nextFrame->frameTime, 0.04);
}

TEST_F(MoviePlayerClock, ShowsASubtitleUntilItsEndThenTheLatestDueOne)
{
    MoviePlayer& player = make(3, false, false);
    // A full subtitle queue is enough to start playing, without any video. At 0.4 seconds A is
    // still shown although C is due since 0.25. At 0.6 A is over, B ended at 0.3 without being
    // shown, and C takes its place. At 1.1 C has ended too and the text is empty.
    m_decoder->subtitle(0.0, 0.5, "A");
    m_decoder->subtitle(0.2, 0.3, "B");
    m_decoder->subtitle(0.25, 1.0, "C");
    player.update(0);
    EXPECT_EQ(player.getCurrentSubtitle(), "A");
    player.update(400000);
    EXPECT_EQ(player.getCurrentSubtitle(), "A");
    player.update(200000);
    EXPECT_EQ(player.getCurrentSubtitle(), "C");
    player.update(500000);
    EXPECT_EQ(player.getCurrentSubtitle(), "");
}

// The decoder has sound that the player was told not to play. The player must still empty the
// queue, or a decoder pushing into it would block and the video would stop as well.
TEST_F(MoviePlayerClock, WithAudioOffTheAudioQueueIsStillDrained)
{
    MoviePlayer& player = make(2, true, false);
    m_decoder->audio(500);
    m_decoder->audio(500);
    EXPECT_TRUE(player.update(0));
    EXPECT_FALSE(player.state().audioActive);
    EXPECT_EQ(m_decoder->getAudioQueueSize(), 0u);
}

TEST_F(MoviePlayerClock, DrawsNothingWithoutAPresenter)
{
    MoviePlayer& player = make(1, false, false);
    m_decoder->video(0.0);
    player.update(0);
    ASSERT_NE(player.state().currentFrame, nullptr);
    EXPECT_EQ(player.state().videoPresenter, nullptr);
    player.draw(0, 0, 100, 100); // nothing to draw with: no crash
}

TEST_F(MoviePlayerClock, AnExceptionInTheDecoderEndsTheMovieOnceItsFramesPlayed)
{
    class ThrowingDecoder : public FakeDecoder {
    public:
        // The frames are queued in the constructor, because runDecoding throws before it could
        // push any.
        ThrowingDecoder() : FakeDecoder(3, false)
        {
            video(0.0);
            video(0.04);
            video(0.08);
        }
        void runDecoding() override { throw std::runtime_error("broken packet"); }
    };
    // Has to exist before the player, whose decoding thread may log the exception right after
    // construction.
    kest::testing::LogCapture log;
    MoviePlayer player(std::make_unique<ThrowingDecoder>(), MoviePlaybackOptions());
    // The decoding thread ends with the exception and stops the decoder.
    while (player.decoder()->isDecoding()) {
        std::this_thread::yield();
    }
    const std::string text = log.text();
    EXPECT_TRUE(player.update(0));
    // Frame 0.04 becomes current and 0.08 is taken out as the next one. The queue is then empty
    // and decoding has ended, so the movie is over.
    EXPECT_FALSE(player.update(40000));
    ASSERT_NE(player.state().currentFrame, nullptr);
    EXPECT_EQ(player.state().currentFrame->frameTime, 0.04);
    player.stopMovie();
    EXPECT_NE(text.find("Video: An exception was thrown while decoding the video: broken packet\n"),
        std::string::npos);
}

// The presenter on the recording back end: uploads and draws go through the
// movie rendering operation.
class MoviePlayerDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_recorder = std::make_unique<kest::testing::GrRecorder>(640, 480);
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        bm_set_graphics_interface(gi);
        bm_init();
    }
    // The bitmap manager is closed while it still has the interface it was initialised with. Only
    // then are the interface and the recorder taken away.
    void TearDown() override
    {
        if (bm_inited) {
            bm_close();
        }
        bm_set_graphics_interface(bm_graphics_interface());
        m_recorder.reset();
    }

    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
};

TEST_F(MoviePlayerDrawing, DrawsOnlyOnceAFrameIsDueAndReleasesEveryPlane)
{
    auto decoder = std::make_unique<FakeDecoder>(2, false);
    FakeDecoder* fake = decoder.get();
    fake->video(0.5);
    fake->video(0.54);
    // Declared outside the inner block, so the handles outlive the player and can be checked after
    // its destruction.
    std::array<int, 3> planes{};
    {
        MoviePlayer player(std::move(decoder), MoviePlaybackOptions());
        ASSERT_NE(player.state().videoPresenter, nullptr);
        planes = player.state().videoPresenter->planeBitmaps();
        for (int handle : planes) {
            EXPECT_GE(handle, 0);
        }
        player.update(0);
        player.draw(0, 0, 400, 300);
        // The clock is at zero and the first frame is due at 0.5, so there is nothing to draw yet.
        EXPECT_EQ(m_recorder->count("op_render_movie"), 0u);

        player.update(500000);
        // One frame means one upload for each of its three planes. The upload happens in update,
        // and draw adds a single rendering call.
        EXPECT_EQ(m_recorder->count("op_update_texture"), 3u);
        player.draw(0, 0, 400, 300);
        EXPECT_EQ(m_recorder->count("op_render_movie"), 1u);
    }
    for (int handle : planes) {
        EXPECT_FALSE(bm_is_valid(handle)) << handle;
    }
}

// The movie's own source on OpenAL's loopback device, which plays only as
// far as the test renders.
class MoviePlayerAudio : public MoviePlayerClock {
protected:
    // The loopback functions are an extension and have to be looked up by name. The context must
    // be current before a test makes its player, which sets up its audio source on construction.
    // The format asked for, 16-bit stereo at 48000 Hz, is what render() relies on for its buffer
    // size.
    void SetUp() override
    {
        MoviePlayerClock::SetUp();
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        ASSERT_NE(open, nullptr);
        m_device = open(nullptr);
        ASSERT_NE(m_device, nullptr);
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
            ALC_SHORT_SOFT, ALC_FREQUENCY, 48000, 0};
        m_context = alcCreateContext(m_device, attributes);
        ASSERT_NE(m_context, nullptr);
        alcMakeContextCurrent(m_context);
        m_sound_enabled = Sound_enabled;
        Sound_enabled = true;
    }
    void TearDown() override
    {
        // The player goes first, while the context of its source is still current. OpenAL does not
        // close a device that still has a context, so the device comes last.
        m_player.reset();
        Sound_enabled = m_sound_enabled;
        alcMakeContextCurrent(nullptr);
        if (m_context != nullptr) {
            alcDestroyContext(m_context);
        }
        if (m_device != nullptr) {
            alcCloseDevice(m_device);
        }
    }

    void render(int milliseconds)
    {
        std::vector<short> samples(static_cast<std::size_t>(96 * milliseconds));
        // The count is in sample frames, 48 per millisecond, while the buffer needs two values for
        // each. Sound advances only through this call, so the results do not depend on real time.
        m_render(m_device, samples.data(), 48 * milliseconds);
    }

    // Needs a player made by make(), whose source it asks about.
    ALint source_state() const
    {
        ALint state = 0;
        alGetSourcei(m_player->state().audioSid, AL_SOURCE_STATE, &state);
        return state;
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
    bool m_sound_enabled = false;
};

TEST_F(MoviePlayerAudio, RestartsADrySourceAndEndsAfterTheLastSound)
{
    MoviePlayer& player = make(2, true, true);
    ASSERT_TRUE(player.state().audioInited);
    m_decoder->audio(50);
    m_decoder->audio(50);
    EXPECT_TRUE(player.update(0));
    EXPECT_EQ(source_state(), AL_PLAYING);

    // The source runs dry while the decoder still decodes.
    render(200);
    EXPECT_NE(source_state(), AL_PLAYING);
    // An empty queue and a silent source do not end the movie as long as decoding goes on. The
    // next chunk must start the source again, since OpenAL does not restart a stopped source by
    // itself.
    EXPECT_TRUE(player.update(200000));
    m_decoder->audio(50);
    EXPECT_TRUE(player.update(10000));
    EXPECT_EQ(source_state(), AL_PLAYING);

    // Decoding ended: the movie goes on while the last sound plays.
    m_decoder->finish();
    EXPECT_TRUE(player.update(10000));
    // Plays past the last 50 milliseconds. With decoding ended and no sound left, the next update
    // reports the end.
    render(100);
    EXPECT_FALSE(player.update(10000));
}

} // namespace
