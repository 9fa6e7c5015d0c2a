/*
 * Drives the debug log through opening, filter loading, writing and closing, then compares the
 * text that reached the disk or standard output. Portable mode makes the temporary working folder
 * the configuration folder, so the log and debug_filter.cfg both sit in its data folder. Log and
 * filter state is process-wide and is cleared before and after each test. Several tests depend on
 * whether open_debug_log() or load_debug_filter() runs first, because the opening line is itself a
 * General message.
 */
#include "osapi/outwnd.h"

#include "osapi/dialogs.h"
#include "osapi/osapi.h"

#include "globalincs/switches.h"

#include "kest_testing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

using kest::testing::read_file;
using kest::testing::TempDir;
using kest::testing::write_file;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Has to match the logged notice character for character, since body() is compared with it for
// equality.
const char* const Outwnd_test_notice =
    "==========================================================================\n"
    "DEBUG SPEW: No debug_filter.cfg found, so only general, error, and warning\n"
    "categories can be shown and no debug_filter.cfg info will be saved.\n"
    "==========================================================================\n";

} // namespace

// Every test starts with a fresh log in its own working folder, which is the
// configuration folder in portable mode.
class OutwndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_portable = Cmdline_portable_mode;
        m_stdout_log = Cmdline_stdout_log;
        Cmdline_portable_mode = true;
        // Follows the change of flag, so that the configuration folder is chosen again under
        // portable mode.
        os_reset_config_decision_for_tests();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
        outwnd_reset();
    }
    void TearDown() override
    {
        // Some tests have closed the log themselves, so this call can come with no log open. It
        // runs before the working folder is left and the flags are put back.
        close_debug_log();
        outwnd_reset();
        std::filesystem::current_path(m_previous);
        Cmdline_portable_mode = m_portable;
        Cmdline_stdout_log = m_stdout_log;
        os_reset_config_decision_for_tests();
    }

    void write_filter(const std::string& text) { write_file(m_dir.file("data/debug_filter.cfg"), text); }
    std::string filter() const { return read_file(m_dir.file("data/debug_filter.cfg")); }
    // Several tests read this while the log is still open, so they rely on each message reaching
    // the file at once.
    std::string log() const { return read_file(m_dir.file("data/kest2_open.log")); }
    // The log after its opening lines.
    std::string body() const
    {
        // Cuts just after the line that holds "Reason: ", the last of the opening lines. If that
        // marker is absent the whole text is returned, so a failed comparison shows what was
        // really logged.
        std::string text = log();
        std::size_t reason = text.find("Reason: ");
        return reason == std::string::npos ? text : text.substr(text.find('\n', reason) + 1);
    }

    TempDir m_dir;

private:
    std::filesystem::path m_previous;
    bool m_portable = false;
    bool m_stdout_log = false;
};

TEST_F(OutwndTest, OpensWithTheDateAndConfigModeAndClosesWithTheDate)
{
    open_debug_log();
    log_printf("%s %d\n", "middle", 5);
    close_debug_log();
    // Must leave no trace: regex_match() has to cover the whole file, so one extra line would fail
    // the test.
    log_printf("after closing\n");

    // The day needs two digits, so the 5th is written 05; the space-padded day that ctime() gives
    // would not match.
    const std::string date = "[A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}";
    // Four backslashes in the source are two in the pattern and match one in the log, so the name
    // is shown as .\data\kest2_open.log.
    std::regex expected("Opened log '\\.\\\\data\\\\kest2_open\\.log', " + date +
                        " \\.\\.\\.\n"
                        "Legacy config mode is DISABLED\\.\nReason: Legacy mode disabled since portable mode was "
                        "enabled\\.\n"
                        "middle 5\n"
                        "\\.\\.\\. Log closed, " +
                        date + "\n");
    EXPECT_TRUE(std::regex_match(log(), expected)) << log();
}

TEST_F(OutwndTest, WithoutAFilterOnlyTheBuiltInCategoriesAreShown)
{
    open_debug_log();
    load_debug_filter();
    log_printf_category("Parse", "parse line\n");
    log_printf_category("general", "general line\n");
    log_printf("General line\n");
    log_printf_category("error", "error line\n");
    log_printf_category("Warning", "warning line\n");
    // A null category or a null text writes nothing, which the exact comparison below confirms.
    log_printf_category(nullptr, "no category\n");
    log_write(nullptr, "no category\n");
    log_write("General", nullptr);

    EXPECT_EQ(body(), std::string(Outwnd_test_notice) +
                          "general line\nGeneral line\nerror line\nwarning line\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("data/debug_filter.cfg")));
}

TEST_F(OutwndTest, FilterLinesSwitchCategoriesWhateverTheirCase)
{
    const struct {
        const char* filter;
        bool shown;
    } cases[] = {
        {"+Parse\n", true},
        {"-Parse\n", false},
        {"+PARSE\r\n", true},
        {"# a comment\n-Parse\n", false},
    };
    for (const auto& c : cases) {
        // Clears the filter of the previous pass. Its log must be gone as well: the second case
        // expects no "one" line although the first case wrote it.
        outwnd_reset();
        write_filter(c.filter);
        open_debug_log();
        load_debug_filter();
        log_printf_category("Parse", "one\n");
        log_printf_category("parse", "two\n");
        close_debug_log();

        // Finding the two lines together shows that "Parse" and "parse" share one switch.
        EXPECT_EQ(log().find("one\ntwo\n") != std::string::npos, c.shown) << c.filter;
        EXPECT_THAT(log(), Not(HasSubstr("DEBUG SPEW"))) << c.filter;
    }
}

TEST_F(OutwndTest, NewCategoriesJoinTheFilterFileSwitchedOff)
{
    write_filter("+Known\n");
    open_debug_log();
    load_debug_filter();
    log_printf_category("Foo", "first foo\n");
    log_printf_category("Foo", "second foo\n");
    log_printf_category("Known", "known\n");

    // With a filter file loaded, the first message of an unknown category is shown and the
    // category is then switched off, so the second Foo line is missing. Without a filter file even
    // the first message is hidden.
    EXPECT_EQ(body(), "first foo\nknown\n");
    // "General" was met by the opening line, before the filter was read.
    EXPECT_EQ(filter(), "+General\n+Known\n-Foo\n");
}

TEST_F(OutwndTest, BuiltInCategoriesCannotBeSwitchedOff)
{
    write_filter("-general\n-error\n-Warning\n-Parse\n");
    // Loaded before the log is opened, so "-general" is already known when the opening line is
    // written, and that line must still appear. The hidden Parse line shows that the file was
    // read.
    load_debug_filter();
    open_debug_log();
    log_printf("general\n");
    log_printf_category("Error", "error\n");
    log_printf_category("warning", "warning\n");
    log_printf_category("Parse", "parse\n");

    EXPECT_EQ(body(), "general\nerror\nwarning\n");
    EXPECT_THAT(log(), HasSubstr("Opened log"));
}

TEST_F(OutwndTest, ExceptionModeKeepsTheLogSilent)
{
    {
        // Lasts until the closing brace. Opening the log in that time creates no file, and the log
        // has to be opened again afterwards.
        kest::testing::ScopedExceptionMode exceptions;
        open_debug_log();
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("data/kest2_open.log")));

    open_debug_log();
    {
        kest::testing::ScopedExceptionMode exceptions;
        // Dropped, not held back: the text does not turn up once the mode ends.
        log_printf("hidden\n");
    }
    log_printf("shown\n");
    EXPECT_THAT(log(), Not(HasSubstr("hidden")));
    EXPECT_THAT(log(), HasSubstr("shown\n"));
}

TEST_F(OutwndTest, StandardOutputLogIsNotClosed)
{
    // Set before open_debug_log(), which picks its target when it opens.
    Cmdline_stdout_log = true;
    ::testing::internal::CaptureStdout();
    open_debug_log();
    log_printf("to stdout\n");
    close_debug_log();
    std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_THAT(out, HasSubstr("Opened log '<stdout>', "));
    EXPECT_THAT(out, HasSubstr("to stdout\n... Log closed, "));
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("data/kest2_open.log")));
    // The process goes on printing to standard output after the log is closed, so the stream has
    // to stay usable.
    EXPECT_NE(std::fputs("", stdout), EOF);
    EXPECT_EQ(std::fflush(stdout), 0);
}
