/*
 * Checks how the game's FFmpeg layer starts up, logs, and reads media through the game's own file
 * system. The start-up and log tests call the library functions directly and read what LogCapture
 * collected, while the fixture-based tests set up a game folder with one WAV inside an archive and
 * one loose. From there control runs from cfile_open through the seek and read callbacks, and on
 * to a demuxer context whose streams are inspected. Failure paths expect exceptions, and a file
 * handed to createContext must be closed when the probe fails.
 */
#include "libs/ffmpeg/FFmpegContext.h"
#include "libs/ffmpeg/FFmpegHeaders.h"
#include "libs/ffmpeg/ffmpeg.h"

#include "cfile/cfile.h"
#include "cfile/cfile_local.h"
#include "osapi/dialogs.h"

#include "game_folder.h"
#include "kest_testing.h"
#include "mediawriter.h"
#include "rkwriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

namespace {

using kest::testing::GameFolder;
using kest::testing::LogCapture;
using kest::testing::ScopedExceptionMode;
using libs::ffmpeg::FFmpegContext;
using libs::ffmpeg::FFmpegException;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Packs the three parts into the single integer that check_version receives: major << 16 | minor
// << 8 | micro, so 57.107.100 keeps 107 in its second-lowest byte. Minor and micro must stay below
// 256 or they spill into the part above.
unsigned int version(unsigned int major, unsigned int minor, unsigned int micro)
{
    return AV_VERSION_INT(major, minor, micro);
}

// The callback takes a va_list, which a test cannot write inline, so this variadic wrapper builds
// one. The va_end has to come after the callback returns, since the list is in use until then.
void log_through_callback(void* context, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    libs::ffmpeg::ffmpeg_log_callback(context, level, format, args);
    va_end(args);
}

std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Resumes one character after each hit, so overlapping matches count too: "aa" is found twice
    // in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The fixture stores these bytes and a test encodes them again for comparison, so the result must
// be identical on each call.
std::string tone_wav()
{
    return mediawriter::wav_encode(mediawriter::tone(8000, 1, 800, 440.0, 0.5));
}

TEST(FfmpegStartUp, RunsOnceAndLogsEveryLibraryWithItsLicence)
{
    LogCapture log;
    libs::ffmpeg::initialize();
    // The second call must add no lines: the counts below cover both calls and still expect
    // exactly one.
    libs::ffmpeg::initialize();
    const std::string text = log.text();
    for (const char* name : {"libavcodec", "libavformat", "libavutil", "libswresample", "libswscale"}) {
        EXPECT_EQ(count_of(text, std::string("FFmpeg: Using ") + name + " with version "), 1u) << name;
    }
    EXPECT_EQ(count_of(text, "FFmpeg library initialized!\n"), 1u);
    EXPECT_THAT(text, HasSubstr(std::string("FFmpeg: License: ") + avformat_license() + "\n"));
}

TEST(FfmpegStartUp, VersionCheckComparesMajorAndOlderMinorOnly)
{
    const unsigned int compiled = version(57, 107, 100);
    struct Case {
        unsigned int current;
        const char* error; // nullptr: passes
    };
    const Case cases[] = {
        {version(57, 107, 100), nullptr},
        {version(57, 108, 3), nullptr},
        {version(57, 107, 0), nullptr}, // the micro part is never compared
        {version(57, 106, 100), "The minor version of the libavcodec library is not the same as the one this "
                                "executable was compiled with!\nCurrent minor version is 106 but this executable "
                                "was compiled with minor version 107."},
        {version(58, 0, 100), "The major version of the libavcodec library is not the same as the one this "
                              "executable was compiled with!\nCurrent major version is 58 but this executable was "
                              "compiled with major version 57."},
    };
    for (const Case& c : cases) {
        // Makes the error report arrive as an ErrorException. Its scope is one iteration, so the
        // last check_version call of this test runs without it.
        ScopedExceptionMode exceptions;
        if (c.error == nullptr) {
            EXPECT_NO_THROW(libs::ffmpeg::check_version("libavcodec", c.current, compiled)) << c.current;
            continue;
        }
        try {
            libs::ffmpeg::check_version("libavcodec", c.current, compiled);
            ADD_FAILURE() << "no error for " << c.current;
        } catch (const os::dialogs::ErrorException& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error));
        }
    }

    LogCapture log;
    libs::ffmpeg::check_version("libavcodec", version(57, 108, 3), compiled);
    EXPECT_THAT(log.text(),
        HasSubstr("FFmpeg: Using libavcodec with version 57.108.3. Compiled with version 57.107.100\n"));
}

TEST(FfmpegLog, WarningsAndErrorsReachTheLogWithFfmpegsPrefix)
{
    // A context with neither input nor output format is named "NULL" by FFmpeg, which gives the
    // "[NULL @ 0x" prefix expected below. It has to stay allocated until the callbacks have run,
    // because the prefix is built from it.
    AVFormatContext* context = avformat_alloc_context();
    ASSERT_NE(context, nullptr);
    LogCapture log;
    log_through_callback(context, AV_LOG_INFO, "stream %d found\n", 1);
    log_through_callback(context, AV_LOG_ERROR, "broken header %d\n", 7);
    // Without a context there is no bracketed prefix, just the message.
    log_through_callback(nullptr, AV_LOG_WARNING, "plain warning\n");
    const std::string text = log.text();
    avformat_free_context(context);

    EXPECT_THAT(text, Not(HasSubstr("stream 1 found")));
    EXPECT_THAT(text, HasSubstr("FFMPEG Log: [NULL @ 0x"));
    EXPECT_THAT(text, HasSubstr("] broken header 7\n"));
    EXPECT_THAT(text, HasSubstr("FFMPEG Log: plain warning\n"));
}

// Places the same WAV in an archive and loose on disk, plus a table that is not media. The archive
// member is listed between a run of 'x' and a run of 'y', so an offset error could not pass for
// WAV data. All files are put in place before start() is called.
class FfmpegContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string archive;
        ASSERT_TRUE(rkwriter::build_archive({{"data\\tables\\before.tbl", std::string(5000, 'x'), 0},
                                                {"data\\sounds\\packed.wav", tone_wav(), 0},
                                                {"data\\tables\\after.tbl", std::string(3000, 'y'), 0}},
            archive, nullptr));
        m_game.put("pack.rk", archive);
        m_game.put("data/sounds/loose.wav", tone_wav());
        m_game.put("data/tables/ships.tbl", "#Ship Classes\n$Name: Fighter\n#End\n");
        ASSERT_EQ(m_game.start(), 0);
    }

    GameFolder m_game;
};

TEST_F(FfmpegContextTest, ArchiveMemberIsSeekedAndReadWithinItsOwnBytes)
{
    const std::string wav = tone_wav();
    cfile_stream* file = cfile_open(LOCATION, "packed.wav", "rb", CFILE_NORMAL, CF_TYPE_SOUNDS);
    ASSERT_NE(file, nullptr);
    const auto length = static_cast<int64_t>(wav.size());

    // AVSEEK_SIZE is FFmpeg's request for the size instead of a move. Both answers must be the
    // member's own length, not that of the archive around it.
    EXPECT_EQ(FFmpegContext::seekFunction(file, 0, AVSEEK_SIZE), length);
    EXPECT_EQ(FFmpegContext::seekFunction(file, 0, SEEK_END), length);
    uint8_t buffer[16];
    EXPECT_EQ(FFmpegContext::readFunction(file, buffer, sizeof(buffer)), -1);

    EXPECT_EQ(FFmpegContext::seekFunction(file, -4, SEEK_END), length - 4);
    // Sixteen bytes are requested with four left, so the read is short and stops at the member's
    // end. With nothing left, as above, the result is -1 rather than 0.
    EXPECT_EQ(FFmpegContext::readFunction(file, buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), wav.substr(wav.size() - 4));

    EXPECT_EQ(FFmpegContext::seekFunction(file, 8, SEEK_SET), 8);
    EXPECT_EQ(FFmpegContext::seekFunction(file, 4, SEEK_CUR), 12);
    // Flag bits beside the origin make it a seek from the start.
    EXPECT_EQ(FFmpegContext::seekFunction(file, 2, SEEK_CUR | AVSEEK_FORCE), 2);
    // 1 << 33 does not fit a 32-bit offset. Its low 32 bits are zero, so plain truncation would
    // look like a successful seek to 0 instead of giving -1.
    EXPECT_EQ(FFmpegContext::seekFunction(file, int64_t(1) << 33, SEEK_SET), -1);
    cfile_close(file);

    std::unique_ptr<FFmpegContext> context = FFmpegContext::createContext("packed.wav", CF_TYPE_SOUNDS);
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(context->ctx()->nb_streams, 1u);
    EXPECT_STREQ(context->ctx()->iformat->name, "wav");
    EXPECT_EQ(context->ctx()->streams[0]->codecpar->sample_rate, 8000);
}

TEST_F(FfmpegContextTest, NonMediaFailsAtTheProbeAndClosesItsFile)
{
    cfile_stream* file = cfile_open(LOCATION, "ships.tbl", "rb", CFILE_NORMAL, CF_TYPE_TABLES);
    ASSERT_NE(file, nullptr);
    try {
        // createContext takes over the handle, so the test does not close it, even on this failing
        // path. The check of file->used after the catch depends on that.
        FFmpegContext::createContext(file);
        ADD_FAILURE() << "a table opened as media";
    } catch (const FFmpegException& e) {
        EXPECT_THAT(e.what(), StartsWith("Could not open movie file! Error: "));
        EXPECT_GT(std::string(e.what()).size(), std::string("Could not open movie file! Error: ").size());
    }
    // The slot of the file record is free again.
    EXPECT_EQ(file->used, 0);

    try {
        FFmpegContext::createContext("missing.wav", CF_TYPE_SOUNDS);
        ADD_FAILURE() << "a missing file opened";
    } catch (const FFmpegException& e) {
        // A missing name gets a fixed text of its own, unlike the probe error above, which must
        // append a reason to its prefix.
        EXPECT_STREQ(e.what(), "Failed to open file!");
    }

    std::unique_ptr<FFmpegContext> loose = FFmpegContext::createContext("loose.wav", CF_TYPE_SOUNDS);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->ctx()->nb_streams, 1u);
}

} // namespace
