/*
 * Checks the text logs of the generic log module by reading their files back from the game folder.
 * A log must be opened before it takes lines; writes to closed logs and to numbers outside the
 * table are dropped without a report. The logs live in the global table Generic_logs, so they
 * outlast a test unless they are closed.
 */
#include "cfile_fixture.h"

#include "cfile/generic_log.h"
#include "osapi/dialogs.h"

#include <ctime>
#include <regex>
#include <string>
#include <sys/stat.h>

namespace {

using cfile_testing::CfileTest;

class GenericLog : public CfileTest {
protected:
    void TearDown() override
    {
        // Goes through the whole table, open or not, so generic_log_close has to accept a closed
        // log. This comes before the base class takes down the file layer the logs write through.
        for (int i = 0; i < MAX_LOGFILES; ++i) {
            generic_log_close(i);
        }
        CfileTest::TearDown();
    }
};

// Builds the stamp the log is expected to write, 18 characters with its three trailing blanks, in
// local time.
std::string time_stamp(std::time_t when)
{
    std::tm local = {};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%m/%d %H:%M:%S~   ", &local);
    return text;
}

TEST_F(GenericLog, LogsThatAreNotOpenTakeNothing)
{
    ASSERT_EQ(start(), 0);
    EXPECT_STREQ(Generic_logs[LOGFILE_MULTI_LOG].filename, "multi.log");
    EXPECT_STREQ(Generic_logs[LOGFILE_EVENT_LOG].filename, "event.log");

    kest::testing::ScopedExceptionMode exceptions; // any report would throw
    generic_log_write(LOGFILE_MULTI_LOG, "lost", true);
    generic_log_printf(LOGFILE_EVENT_LOG, "Mission %s loaded.\n", "m");
    generic_log_write(MAX_LOGFILES, "no such log", false);
    generic_log_write(-1, "no such log", false);
    struct stat info;
    // A failing stat shows that the dropped writes did not even create the file.
    EXPECT_NE(::stat(game_file("data/multi.log").c_str(), &info), 0);
    EXPECT_NE(::stat(game_file("data/event.log").c_str(), &info), 0);
}

TEST_F(GenericLog, OpenLogsGetOneLineEachWithOrWithoutTheLocalTime)
{
    ASSERT_EQ(start(), 0);
    ASSERT_TRUE(generic_log_open(LOGFILE_MULTI_LOG));
    ASSERT_TRUE(generic_log_open(LOGFILE_EVENT_LOG));
    EXPECT_FALSE(generic_log_open(MAX_LOGFILES));

    // The clock may tick during the write, so the stamp may match the second before it or the
    // second after it.
    const std::time_t before = std::time(nullptr);
    generic_log_write(LOGFILE_MULTI_LOG, "player joined", true);
    const std::time_t after = std::time(nullptr);
    generic_log_write(LOGFILE_MULTI_LOG, "no stamp", false);
    // Null text adds no line, not even an empty one: the pattern below has two lines.
    generic_log_write(LOGFILE_MULTI_LOG, nullptr, false);
    // The log adds its own line end, so a newline in the format leaves an empty line behind it.
    generic_log_printf(LOGFILE_EVENT_LOG, "Mission %s loaded.\n", "m01");
    // Formatted text may be longer than any fixed formatting buffer.
    generic_log_printf(LOGFILE_EVENT_LOG, "%s", std::string(900, 'x').c_str());

    // Each line is flushed at once: the file holds it while the log is open.
    std::string multi = kest::testing::read_file(game_file("data/multi.log"));
    std::smatch match;
    ASSERT_TRUE(std::regex_match(multi, match,
                                 std::regex("(\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d~   )player joined\nno stamp\n")))
        << multi;
    EXPECT_TRUE(match[1] == time_stamp(before) || match[1] == time_stamp(after)) << match[1];
    EXPECT_EQ(cfilelength(Generic_logs[LOGFILE_MULTI_LOG].cfp), static_cast<int>(multi.size()));
    EXPECT_EQ(kest::testing::read_file(game_file("data/event.log")),
              "Mission m01 loaded.\n\n" + std::string(900, 'x') + "\n");

    // A line past the buffer is cut at 1023 characters, the time stamp
    // counted, rather than reported.
    {
        kest::testing::ScopedExceptionMode exceptions;
        generic_log_printf(LOGFILE_MULTI_LOG, "%s", std::string(1100, 'y').c_str());
        generic_log_write(LOGFILE_MULTI_LOG, std::string(1100, 'z').c_str(), true);
    }
    const std::string cut = kest::testing::read_file(game_file("data/multi.log"));
    ASSERT_EQ(cut.compare(0, multi.size(), multi), 0);
    const std::string stamp_text = time_stamp(std::time(nullptr));
    const std::string tail = cut.substr(multi.size());
    // Two lines of 1023 characters and a newline each.
    ASSERT_EQ(tail.size(), 2u * 1024u) << tail;
    EXPECT_EQ(tail.substr(0, 1024), std::string(1023, 'y') + "\n");
    // The stamp uses up 18 of the 1023 characters, which leaves 1005 for the text.
    EXPECT_EQ(tail.substr(1024 + stamp_text.size()), std::string(1023 - stamp_text.size(), 'z') + "\n");
    multi = cut;

    generic_log_close(LOGFILE_MULTI_LOG);
    EXPECT_EQ(Generic_logs[LOGFILE_MULTI_LOG].cfp, nullptr);
    generic_log_write(LOGFILE_MULTI_LOG, "after closing", false);
    EXPECT_EQ(kest::testing::read_file(game_file("data/multi.log")), multi);
}

} // namespace
