/*
 * Follows a movie from the file on disk to the frames the player receives. The first two tests put
 * movies into a game folder, start the game, open each file by name and drain the decoder with
 * decode_all. The other two need no movie: they hand ASS lines and AVSubtitle structures built on
 * the spot to the subtitle helpers. Their warnings are read through a LogCapture, which is created
 * before the call whose message is checked.
 */
#include "cutscene/ffmpeg/FFMPEGDecoder.h"
#include "cutscene/ffmpeg/internal.h"

#include "game_folder.h"
#include "kest_testing.h"
#include "mediawriter.h"
#include "movie_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using cutscene::MoviePixelFormat;
using cutscene::MoviePlaybackOptions;
using cutscene::ffmpeg::FFMPEGDecoder;
using cutscene_testing::decode_all;
using cutscene_testing::put_movie;
using cutscene_testing::small_movie;
using kest::testing::GameFolder;
using kest::testing::LogCapture;

TEST(MovieStreamDecoders, PicturesArriveInThePlayersThreeFormats)
{
    struct Case {
        const char* container;
        const char* codec;
        const char* pixel_format;
        const char* file;
        MoviePixelFormat expected;
    };
    // A 4:2:0 stream is copied, RGBA becomes BGRA, 10-bit YUV becomes 8-bit.
    const Case cases[] = {
        {"webm", "libvpx", "yuv420p", "plain.webm", MoviePixelFormat::YUV420P},
        {"mov", "png", "rgba", "alpha.mp4", MoviePixelFormat::BGRA},
        {"matroska", "ffv1", "yuv420p10le", "deep.webm", MoviePixelFormat::YUV420P},
    };
    GameFolder game;
    for (const Case& c : cases) {
        // A fatal assertion only leaves the function it stands in, so this wrapper is what stops
        // the test when put_movie fails one.
        ASSERT_NO_FATAL_FAILURE(
            put_movie(game, std::string("data/movies/") + c.file, small_movie(c.container, c.codec, c.pixel_format)));
    }
    ASSERT_EQ(game.start(), 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FFMPEGDecoder decoder;
        ASSERT_TRUE(decoder.openMovie(c.file, MoviePlaybackOptions()));
        EXPECT_EQ(decoder.queryInfo().pixelFormat, c.expected);
        const auto decoded = decode_all(decoder);
        ASSERT_EQ(decoded.video.size(), 10u);
        for (std::size_t i = 0; i < decoded.video.size(); ++i) {
            // Ids count from 1 and times from 0 at 25 frames a second: the frame at index 5 has id
            // 6 and time 5 / 25 = 0.2 s.
            EXPECT_EQ(decoded.video[i]->id, static_cast<int>(i) + 1);
            EXPECT_NEAR(decoded.video[i]->frameTime, static_cast<double>(i) / 25.0, 1e-9);
        }
        const cutscene::VideoFrame& frame = *decoded.video[5];
        EXPECT_EQ(frame.width, 32);
        EXPECT_EQ(frame.height, 16);
        const std::uint8_t* data = frame.planeData(0);
        if (c.expected == MoviePixelFormat::YUV420P) {
            ASSERT_EQ(frame.planeCount(), 3u);
            EXPECT_EQ(frame.planeSize(0).stride, 32u);
            EXPECT_EQ(frame.planeSize(1).width, 16u);
            EXPECT_EQ(frame.planeSize(1).height, 8u);
            // The writer's colour (200, 40, 40) is Y 82, U 109, V 196.
            EXPECT_LE(std::abs(data[8 * 32 + 16] - 82), 12);
            // Both chroma samples lie in the middle of their 16x8 plane, at row 4 and column 8: 4
            // * 16 + 8 = 72. The margin of 12 leaves room for lossy coding and rounding.
            EXPECT_LE(std::abs(frame.planeData(1)[4 * 16 + 8] - 109), 12);
            EXPECT_LE(std::abs(frame.planeData(2)[4 * 16 + 8] - 196), 12);
        } else {
            ASSERT_EQ(frame.planeCount(), 1u);
            // One packed plane with four bytes a pixel. The colours below can be compared exactly
            // because PNG is lossless.
            EXPECT_EQ(frame.planeSize(0).stride, 32u * 4);
            EXPECT_EQ(data[0], 40);  // blue
            EXPECT_EQ(data[1], 40);  // green
            EXPECT_EQ(data[2], 200); // red
            EXPECT_EQ(data[3], 255);
        }
    }
}

TEST(MovieStreamDecoders, AudioBecomesHalfSecondChunksOf48kHzStereo)
{
    struct Case {
        int rate;
        int channels;
    };
    GameFolder game;
    for (const Case& c : {Case{44100, 2}, Case{22050, 1}}) {
        mediawriter::Movie movie = small_movie();
        movie.frames = 25;
        movie.audio = mediawriter::tone(c.rate, c.channels, c.rate, 440.0, 0.5);
        ASSERT_NO_FATAL_FAILURE(put_movie(game, "data/movies/tone" + std::to_string(c.rate) + ".webm", movie));
    }
    ASSERT_EQ(game.start(), 0);

    for (const Case& c : {Case{44100, 2}, Case{22050, 1}}) {
        SCOPED_TRACE(c.rate);
        FFMPEGDecoder decoder;
        // The name goes in without its extension, unlike in the picture test, so openMovie has to
        // find the .webm file itself.
        ASSERT_TRUE(decoder.openMovie("tone" + std::to_string(c.rate), MoviePlaybackOptions()));
        ASSERT_TRUE(decoder.providesAudio());
        const auto decoded = decode_all(decoder);
        ASSERT_GE(decoded.audio.size(), 2u);
        std::size_t total = 0;
        for (const auto& chunk : decoded.audio) {
            EXPECT_EQ(chunk->channels, 2);
            EXPECT_EQ(chunk->rate, 48000);
            // The size counts the values of both channels: half a second is 24000 * 2 = 48000.
            EXPECT_LE(chunk->audioData.size(), 48000u);
            total += chunk->audioData.size();
        }
        // One second of sound, give or take the encoder's padding.
        EXPECT_NEAR(static_cast<double>(total) / 2.0, 48000.0, 2500.0);
    }
}

// Eight commas precede the text, and only those may split the line, so the commas after Hello in
// the second case stay. A backslash followed by N becomes a line feed. An empty text is a valid
// result, while a line with too few fields comes back unchanged with a warning.
TEST(MovieStreamDecoders, SubtitleEventTextKeepsCommasOfTheText)
{
    struct Case {
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"0,0,Default,,0,0,0,,Hello\\NWorld", "Hello\nWorld"},
        {"3,0,Default,,0,0,0,,Hello, world, again", "Hello, world, again"},
        {"1,0,Default,,0,0,0,,", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cutscene::ffmpeg::subtitle_event_text(c.line), c.text) << c.line;
    }
    LogCapture log;
    EXPECT_EQ(cutscene::ffmpeg::subtitle_event_text("too,few"), "too,few");
    EXPECT_THAT(log.text(), ::testing::HasSubstr("Received an ill-formed ASS line from FFmpeg! Text was 'too,few'."));
}

// In the first case pts 10 in time base 1/1 is 10 s, and 500 ms and 2500 ms make it 10.5 and 12.5.
// An end of 0 means that no end was given: the packet's duration is then added to the base, 10 + 3
// = 13.0, and not to the start time.
TEST(MovieStreamDecoders, SubtitleTimesAddTheDisplayTimesToTheirBase)
{
    // A writable array, since rect.ass is a plain char pointer. The trailing carriage return must
    // not show up in the frame's text.
    char ass[] = "0,0,Default,,0,0,0,,Cue\r";
    AVSubtitleRect rect = {};
    rect.type = SUBTITLE_ASS;
    rect.ass = ass;
    AVSubtitleRect* rects[] = {&rect};
    AVPacket packet = {};
    packet.pts = 10;
    packet.duration = 3;
    const AVRational seconds = {1, 1};

    struct Case {
        int64_t subtitle_pts; // microseconds, or none
        uint32_t start_ms, end_ms;
        double start, end;
    };
    const Case cases[] = {
        {AV_NOPTS_VALUE, 500, 2500, 10.5, 12.5},       // the packet's time
        {10 * AV_TIME_BASE, 500, 2500, 10.5, 12.5},    // the subtitle's own time
        {AV_NOPTS_VALUE, 500, 0, 10.5, 13.0},          // no end: the packet's duration
    };
    for (const Case& c : cases) {
        AVSubtitle subtitle = {};
        // FFmpeg uses format 1 for text and 0 for graphics, which is what the bitmap case below
        // relies on.
        subtitle.format = 1;
        subtitle.num_rects = 1;
        subtitle.rects = rects;
        subtitle.pts = c.subtitle_pts;
        subtitle.start_display_time = c.start_ms;
        subtitle.end_display_time = c.end_ms;
        auto frame = cutscene::ffmpeg::subtitle_frame_from(subtitle, packet, seconds);
        ASSERT_NE(frame, nullptr);
        EXPECT_DOUBLE_EQ(frame->displayStartTime, c.start);
        EXPECT_DOUBLE_EQ(frame->displayEndTime, c.end);
        EXPECT_EQ(frame->text, "Cue");
    }

    AVSubtitle bitmap = {};
    bitmap.format = 0;
    LogCapture log;
    EXPECT_EQ(cutscene::ffmpeg::subtitle_frame_from(bitmap, packet, seconds), nullptr);
    EXPECT_THAT(log.text(),
        ::testing::HasSubstr("FFmpeg: Detected a non-text subtitle! This is not supported yet!\n"));
}

} // namespace
