/*
 * Checks what the multiplayer log writes to its file and which lines a standalone server also
 * shows in its window. Each test works in a game folder of its own, opens the log there and
 * compares the file or the collected window lines with patterns that begin with the time stamp.
 * The window's hooks and the game mode are global, so tear-down resets them.
 */
#include "network/multi_log.h"

#include "network/multi.h"
#include "network/stand_gui.h"

#include "cfile/generic_log.h"
#include "game_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Window_lines;

// The hook is a plain function pointer and cannot carry a test's state, so the lines go to a
// global list that SetUp() empties.
void window_line(const char* line)
{
    Window_lines.emplace_back(line);
}

class MultiLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_folder.start(), 0);
        Window_lines.clear();
        m_game_mode = Game_mode;
    }
    void TearDown() override
    {
        // The file is closed while its folder still exists; m_folder is destroyed only after this
        // method.
        generic_log_close(LOGFILE_MULTI_LOG);
        standalone_set_gui_hooks(standalone_gui_hooks{});
        Game_mode = m_game_mode;
    }

    std::string log() const { return kest::testing::read_file(m_folder.file("data/multi.log")); }

    kest::testing::GameFolder m_folder;
    int m_game_mode = 0;
};

// The tests run with TZ=UTC, so the local time is the calendar's.
const char* const Stamp = "\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d~   ";

TEST_F(MultiLog, LinesCarryTheLocalTimeAndNothingIsWrittenWhileClosed)
{
    multi_log_string("before opening");
    multi_log_printf("before opening %d", 1);
    ASSERT_TRUE(generic_log_open(LOGFILE_MULTI_LOG));
    // The null and the empty text together leave one line, which holds the stamp alone.
    multi_log_string(nullptr);
    multi_log_string("");
    multi_log_string("Player joined");
    multi_log_printf("Player %s left (%d)", "Bluejay", 3);
    const std::string long_text(1100, 'x');
    multi_log_string(long_text.c_str());
    multi_log_printf("%s", long_text.c_str());

    const std::string text = log();
    std::smatch match;
    // A line is cut at 1023 characters with its stamp but without the line break. The stamp takes
    // 18, so 1005 of the 1100 remain.
    const std::string cut = std::string(1023 - 18, 'x');
    ASSERT_TRUE(std::regex_match(text, match,
                                 std::regex(std::string("(") + Stamp + ")\n" + Stamp + "Player joined\n" + Stamp +
                                            "Player Bluejay left \\(3\\)\n" + Stamp + cut + "\n" + Stamp + cut +
                                            "\n")))
        << text;
    // The stamp is the UTC time of the writing.
    const std::time_t now = std::time(nullptr);
    std::tm utc = {};
    gmtime_r(&now, &utc);
    char month_day[8];
    std::strftime(month_day, sizeof(month_day), "%m/%d", &utc);
    // The first group is the stamp of the first line, and its first five characters are month and
    // day.
    EXPECT_EQ(match[1].str().substr(0, 5), month_day);

    generic_log_close(LOGFILE_MULTI_LOG);
    multi_log_string("after closing");
    EXPECT_EQ(log(), text);
}

TEST_F(MultiLog, AStandaloneServerShowsOnlyTheStringLinesInItsWindow)
{
    ASSERT_TRUE(generic_log_open(LOGFILE_MULTI_LOG));
    standalone_gui_hooks hooks;
    hooks.add_log_line = window_line;
    standalone_set_gui_hooks(hooks);

    multi_log_string("not standalone");
    // Hooks alone are not enough: the line before this one stays out of the window because the
    // mode was not yet standalone.
    Game_mode |= GM_STANDALONE_SERVER | GM_MULTIPLAYER;
    multi_log_string("to the window");
    multi_log_printf("only to the file");
    multi_log_string(nullptr);

    // Of the four calls so far one counts: the first came too early, the formatted line goes only
    // to the file, and null shows nothing.
    ASSERT_EQ(Window_lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(Window_lines[0], std::regex(std::string(Stamp) + "to the window")))
        << Window_lines[0];
    EXPECT_THAT(log(), ::testing::HasSubstr("only to the file\n"));

    // Without the window's hooks the lines go to the file alone.
    standalone_set_gui_hooks(standalone_gui_hooks{});
    multi_log_string("no window");
    EXPECT_EQ(Window_lines.size(), 1u);
}

} // namespace
