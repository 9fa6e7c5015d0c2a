/*
 * Writes small generated movies into a game folder, opens them by name with the FFmpeg decoder and
 * checks the stream information, queue sizes, subtitles, log lines and the ways decoding ends. The
 * movies have to be put into the folder before it is started. Tests that need the whole output
 * hand the decoder to decode_all, which returns once decoding has ended by itself. Tests about
 * blocking and looping run the decoder on a thread of their own and end it with stopDecoding.
 */
#include "cutscene/ffmpeg/FFMPEGDecoder.h"
#include "cutscene/ffmpeg/internal.h"

#include "localization/localize.h"

#include "game_folder.h"
#include "kest_testing.h"
#include "mediawriter.h"
#include "movie_fixtures.h"
#include "wait_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>

namespace {

using cutscene::MoviePlaybackOptions;
using cutscene::ffmpeg::FFMPEGDecoder;
using cutscene_testing::decode_all;
using cutscene_testing::put_movie;
using cutscene_testing::small_movie;
using kest::testing::GameFolder;
using kest::testing::LogCapture;
using ::testing::HasSubstr;
using ::testing::Not;

// English (no file tag) and German ("gr"), German current.
class ScopedLanguages {
public:
    // The current language is the index passed in: 0 for English, 1 for German. The initializer
    // list copies both globals before the body replaces them, so the destructor has the old values
    // to put back.
    explicit ScopedLanguages(int current) : m_languages(Lcl_languages), m_current(Lcl_current_lang)
    {
        Lcl_languages.clear();
        language_record english;
        std::strcpy(english.lang_name, "English");
        Lcl_languages.push_back(english);
        language_record german;
        std::strcpy(german.lang_name, "German");
        std::strcpy(german.lang_ext, "gr");
        Lcl_languages.push_back(german);
        Lcl_current_lang = current;
    }
    ~ScopedLanguages()
    {
        // List and index go back together, because the index has a meaning only for the list it
        // was taken with.
        Lcl_languages = m_languages;
        Lcl_current_lang = m_current;
    }

private:
    std::vector<language_record> m_languages;
    int m_current;
};

class MovieDecoder : public ::testing::Test {
protected:
    // Starting the folder is left to each test, since the movies differ and have to be in place
    // first.
    GameFolder m_game;
};

TEST_F(MovieDecoder, FindsTheBaseNameByExtensionOrderAndRootBeforeMovies)
{
    mediawriter::Movie webm = small_movie();
    // The width tells which file was opened: 48 is the webm, 64 the mp4 and 80 the one in the
    // root.
    webm.width = 48;
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/intro.webm", webm));
    mediawriter::Movie mp4 = small_movie("mp4", "mpeg4");
    mp4.width = 64;
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/intro.mp4", mp4));
    mediawriter::Movie root = small_movie();
    root.width = 80;
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "outro.webm", root));
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/outro.webm", webm));
    ASSERT_EQ(m_game.start(), 0);

    struct Case {
        const char* name;
        int width;
    };
    // No file has the extension of "INTRO.MVE", yet it opens the webm: the extension given is
    // dropped and case does not matter. "Intro.mp4" gives 48 and not 64 for the same reason, as
    // webm is tried before mp4 even when an mp4 is asked for. "outro" gives 80, the root's file,
    // and not the 48 of data/movies.
    for (const Case& c : {Case{"INTRO.MVE", 48}, Case{"intro", 48}, Case{"Intro.mp4", 48}, Case{"outro", 80}}) {
        FFMPEGDecoder decoder;
        ASSERT_TRUE(decoder.openMovie(c.name, MoviePlaybackOptions())) << c.name;
        EXPECT_EQ(decoder.queryInfo().width, c.width) << c.name;
    }
    FFMPEGDecoder missing;
    EXPECT_FALSE(missing.openMovie("credits", MoviePlaybackOptions()));
}

TEST_F(MovieDecoder, QueuesHoldTwoSecondsOfVideo)
{
    mediawriter::Movie ntsc = small_movie("mp4", "mpeg4");
    ntsc.rate_num = 30000;
    ntsc.rate_den = 1001;
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/ntsc.mp4", ntsc));
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/pal.webm", small_movie()));
    ASSERT_EQ(m_game.start(), 0);

    FFMPEGDecoder pal;
    ASSERT_TRUE(pal.openMovie("pal", MoviePlaybackOptions()));
    EXPECT_FLOAT_EQ(pal.queryInfo().fps, 25.0f);
    // Two seconds at 25 frames per second are 50 pictures.
    EXPECT_EQ(pal.getQueueSize(), 50u);
    FFMPEGDecoder ntsc_decoder;
    ASSERT_TRUE(ntsc_decoder.openMovie("ntsc", MoviePlaybackOptions()));
    EXPECT_NEAR(ntsc_decoder.queryInfo().fps, 29.97f, 0.001f);
    // Two seconds at 30000/1001 are 59.94 pictures, and the queue gets 60, so the fraction is not
    // cut off.
    EXPECT_EQ(ntsc_decoder.getQueueSize(), 60u);
}

TEST_F(MovieDecoder, QueuesHoldNoMoreThanTheirShareOfPictureBytes)
{
    // Two seconds at 100 frames would be 200 pictures of 4 MiB.
    mediawriter::Movie big = small_movie();
    big.width = 1024;
    big.height = 1024;
    big.rate_num = 100;
    // Three frames are enough, because the queue size is known once the movie is open and nothing
    // is decoded here.
    big.frames = 3;
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/big.webm", big));
    ASSERT_EQ(m_game.start(), 0);

    FFMPEGDecoder decoder;
    ASSERT_TRUE(decoder.openMovie("big", MoviePlaybackOptions()));
    EXPECT_FLOAT_EQ(decoder.queryInfo().fps, 100.0f);
    // 64 pictures of 4 MiB take 256 MiB, so here the byte limit decides and not the playing time.
    EXPECT_EQ(decoder.getQueueSize(), 64u);
}

TEST_F(MovieDecoder, MovieWithoutAudioPlaysSilently)
{
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/silent.webm", small_movie()));
    ASSERT_EQ(m_game.start(), 0);
    // The capture has to start before openMovie, which is where the missing stream is logged.
    LogCapture log;
    FFMPEGDecoder decoder;
    ASSERT_TRUE(decoder.openMovie("silent", MoviePlaybackOptions()));
    EXPECT_THAT(log.text(), HasSubstr("FFmpeg: No audio stream found in file!\n"));
    EXPECT_FALSE(decoder.providesAudio());
    const auto decoded = decode_all(decoder);
    EXPECT_EQ(decoded.video.size(), 10u);
    EXPECT_TRUE(decoded.audio.empty());
}

TEST_F(MovieDecoder, SubtitleFileOfTheLanguageIsUsedButNotWithLooping)
{
    ScopedLanguages german(1);
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/intro.webm", small_movie()));
    // Only the German file is the current language's.
    m_game.put("data/movies/intro-gr.srt",
        mediawriter::srt_encode({{0.2, 0.3, "Hello, world"}, {0.35, 1.5, "Line one\nline two"}}));
    m_game.put("data/movies/intro.srt", mediawriter::srt_encode({{0.0, 1.0, "English"}}));
    ASSERT_EQ(m_game.start(), 0);

    FFMPEGDecoder decoder;
    ASSERT_TRUE(decoder.openMovie("intro", MoviePlaybackOptions()));
    EXPECT_TRUE(decoder.providesSubtitles());
    const auto decoded = decode_all(decoder);
    // Two entries mean that the English file was not read as well. The second one ends at 1.5
    // seconds, far past the ten frames of 0.4 seconds, and still has to arrive with its end time
    // unchanged.
    ASSERT_EQ(decoded.subtitles.size(), 2u);
    EXPECT_EQ(decoded.subtitles[0]->text, "Hello, world");
    EXPECT_NEAR(decoded.subtitles[0]->displayStartTime, 0.2, 1e-6);
    EXPECT_NEAR(decoded.subtitles[0]->displayEndTime, 0.3, 1e-6);
    EXPECT_EQ(decoded.subtitles[1]->text, "Line one\nline two");
    EXPECT_NEAR(decoded.subtitles[1]->displayStartTime, 0.35, 1e-6);
    EXPECT_NEAR(decoded.subtitles[1]->displayEndTime, 1.5, 1e-6);

    // The same files open without looping, so the option alone makes openMovie fail. It refuses
    // the movie instead of playing it without subtitles.
    LogCapture log;
    FFMPEGDecoder looping;
    MoviePlaybackOptions options;
    options.loopMovie = true;
    EXPECT_FALSE(looping.openMovie("intro", options));
    EXPECT_THAT(log.text(), HasSubstr("FFmpeg: External subtitles and looping movies are not supported!\n"));
}

TEST_F(MovieDecoder, EmbeddedSubtitlesOfAnUnknownLanguageCountAsEnglish)
{
    // English has to be current here: "fre" matches neither language in the list, and the stream
    // is picked because it then counts as English.
    ScopedLanguages english(0);
    mediawriter::Movie movie = small_movie();
    movie.subtitles = {{0.1, 0.3, "Bonjour"}};
    movie.subtitle_language = "fre";
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/french.webm", movie));
    ASSERT_EQ(m_game.start(), 0);

    LogCapture log;
    FFMPEGDecoder decoder;
    ASSERT_TRUE(decoder.openMovie("french", MoviePlaybackOptions()));
    EXPECT_THAT(log.text(), HasSubstr("FFmpeg log: Found unknown language value 'fre'!\n"));
    ASSERT_TRUE(decoder.providesSubtitles());
    const auto decoded = decode_all(decoder);
    ASSERT_EQ(decoded.subtitles.size(), 1u);
    EXPECT_EQ(decoded.subtitles[0]->text, "Bonjour");
    EXPECT_NEAR(decoded.subtitles[0]->displayStartTime, 0.1, 1e-6);
    EXPECT_NEAR(decoded.subtitles[0]->displayEndTime, 0.3, 1e-6);
}

TEST_F(MovieDecoder, StopWakesADecoderBlockedOnAFullQueue)
{
    mediawriter::Movie movie = small_movie();
    movie.frames = 150; // more than the 50 the queue holds
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/long.webm", movie));
    ASSERT_EQ(m_game.start(), 0);

    FFMPEGDecoder decoder;
    ASSERT_TRUE(decoder.openMovie("long", MoviePlaybackOptions()));
    // The result tells the two endings apart: true when the closed queue threw out of runDecoding,
    // false when the loop returned normally.
    auto run = std::async(std::launch::async, [&decoder] {
        try {
            decoder.runDecoding();
        } catch (const util::sync_queue_is_closed&) {
            return true;
        }
        return false;
    });
    // The decoder is stopped below whatever the wait gave: the task ends either way.
    EXPECT_TRUE(kest::testing::wait_until([&] { return decoder.bufferingDone(); }, kest::testing::Wait_limit_ms, 2));
    // Nobody takes frames out, so with 150 frames and room for 50 the task must still be waiting
    // after this pause. The checks before stopDecoding are EXPECT and not ASSERT: an early return
    // would destroy the future, whose destructor waits for a task that nothing would wake.
    EXPECT_EQ(run.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(decoder.getVideoQueueSize(), 50u);
    decoder.stopDecoding();
    ASSERT_EQ(run.wait_for(std::chrono::milliseconds(kest::testing::Wait_limit_ms)), std::future_status::ready);
    EXPECT_TRUE(run.get());
}

// Needs no game folder, as the answer depends on the codec alone. Interplay video is the codec of
// MVE files.
TEST(MovieLooping, IsRefusedForMveVideoOnly)
{
    EXPECT_FALSE(cutscene::ffmpeg::movie_can_loop(AV_CODEC_ID_INTERPLAY_VIDEO));
    EXPECT_TRUE(cutscene::ffmpeg::movie_can_loop(AV_CODEC_ID_VP8));
    EXPECT_TRUE(cutscene::ffmpeg::movie_can_loop(AV_CODEC_ID_MPEG4));
}

TEST_F(MovieDecoder, LoopingRestartsFrameTimesUntilStopped)
{
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/loop.webm", small_movie()));
    ASSERT_EQ(m_game.start(), 0);
    FFMPEGDecoder decoder;
    MoviePlaybackOptions options;
    options.loopMovie = true;
    ASSERT_TRUE(decoder.openMovie("loop", options));
    // The exception is the expected way out of a looping movie. It has to be caught here, because
    // one that leaves a thread's function terminates the program.
    std::thread thread([&decoder] {
        try {
            decoder.runDecoding();
        } catch (const util::sync_queue_is_closed&) {
        }
    });
    std::vector<double> times;
    kest::testing::wait_until(
        [&] {
            cutscene::VideoFramePtr frame;
            // 25 frames are two and a half passes over the ten-frame movie, so the restart is seen
            // twice, at entries 10 and 20. The size is checked before the pop so that no extra
            // frame is taken.
            while (times.size() < 25 && decoder.tryPopVideoFrame(frame)) {
                times.push_back(frame->frameTime);
            }
            return times.size() >= 25;
        },
        kest::testing::Wait_limit_ms, 0);
    // The decoder would loop for ever, so it must be stopped before the join. The ASSERT on the
    // count comes after the join, since returning with a joinable thread would terminate the
    // program.
    decoder.stopDecoding();
    thread.join();
    ASSERT_EQ(times.size(), 25u);
    EXPECT_DOUBLE_EQ(times[0], 0.0);
    EXPECT_DOUBLE_EQ(times[10], 0.0);
    EXPECT_DOUBLE_EQ(times[20], 0.0);
    // The tenth frame of a pass is at 9 / 25 = 0.36 seconds, and the next entry is 0 again.
    EXPECT_NEAR(times[9], 0.36, 1e-9);
}

} // namespace

namespace {

TEST_F(MovieDecoder, PicturesOfAnotherSizeAreDroppedAndALoopWithoutPicturesEnds)
{
    mediawriter::Movie movie = small_movie();
    // The container announces a width of 48 while the encoded pictures are 32 wide, so none of
    // them fits the stream.
    movie.declared_width = 48;
    ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/broken.webm", movie));
    ASSERT_EQ(m_game.start(), 0);

    for (bool loop : {false, true}) {
        FFMPEGDecoder decoder;
        MoviePlaybackOptions options;
        options.loopMovie = loop;
        ASSERT_TRUE(decoder.openMovie("broken", options));
        ASSERT_EQ(decoder.queryInfo().width, 48);
        // Started after openMovie, so the text holds what decoding logs and nothing from opening.
        LogCapture log;
        // With looping on, this returns only because the decoder gives up by itself after a pass
        // without pictures. If it went on looping, decode_all would never come back.
        const auto decoded = decode_all(decoder);
        const std::string text = log.text();
        EXPECT_TRUE(decoded.video.empty());
        EXPECT_THAT(text, HasSubstr("FFmpeg: Dropped a video frame of 32x16 in a 48x16 stream!\n"));
        if (loop) {
            EXPECT_THAT(text, HasSubstr("FFmpeg: Looping movie has no video frames, stopping!\n"));
        }
    }
}

} // namespace
