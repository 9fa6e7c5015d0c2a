/*
 * Drives the debug console through its text buffer, its drawing and its pause prompt. Text printed
 * with console_printf or console_putc lands in dc_buffer, whose last entry is the line being
 * written. Wrapping depends on the line length and on pixel widths from the current renderer, for
 * which recording_renderer stands in. The console's state is global, so the fixture puts back the
 * width, the rows and the renderer after each test.
 */
#include "debugconsole/console.h"

#include "console_test_support.h"
#include "io/key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace console_test;

namespace {

// Measures every character as 10 pixels and records what is drawn.
class recording_renderer : public console_renderer {
public:
    struct drawn_text {
        int x;
        int y;
        std::string text;
    };

    bool text_width(const char* text, float& width) override
    {
        // Slightly under 10 pixels a character, so widths are fractional: 20 characters measure
        // 199.5 and fit into 200 pixels, 21 measure 209.5 and do not.
        width = 10.0f * static_cast<float>(std::string(text).size()) - 0.5f;
        return true;
    }
    int screen_width() override { return 800; }
    void begin_frame(int font_index) override
    {
        ++frames_begun;
        font = font_index;
        // Clearing here leaves only the last frame's strings, while the frame counters go on
        // adding up.
        drawn.clear();
    }
    void set_color(int, int, int) override { ++colour_changes; }
    void draw_string(int x, int y, const char* text) override { drawn.push_back({x, y, text}); }
    void end_frame() override { ++frames_ended; }

    int frames_begun = 0;
    int frames_ended = 0;
    int colour_changes = 0;
    int font = -1;
    std::vector<drawn_text> drawn;
};

class ConsoleOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_width = dc_width_px;
        console_mark();
    }
    void TearDown() override
    {
        // The renderers are locals of the tests and already gone by now, so the pointer is dropped
        // before the line feed below can make the console measure text.
        console_set_renderer(nullptr);
        dc_width_px = saved_width;
        dc_rows = DC_DEFAULT_ROWS;
        console_putc('\n');
    }

    // 0 is the current line and 1 the last finished one. n must be below the buffer's size, since
    // the unsigned subtraction would wrap.
    static const std::string& line_from_end(std::size_t n) { return dc_buffer[dc_buffer.size() - 1 - n]; }

    int saved_width = 0;
};

} // namespace

// With no blank to break at, the 80th character carries the whole word to a new line and leaves an
// empty one behind, and so does the next. The current line may thus exceed 80 characters until the
// line feed cuts it.
TEST_F(ConsoleOutput, UnbrokenTextMovesToNewLinesUntilALineFeedCutsIt)
{
    const std::string long_word(79, 'x');
    console_printf("%s", long_word.c_str());
    EXPECT_EQ(dc_buffer.back(), long_word);

    console_putc('y');
    EXPECT_EQ(line_from_end(1), "");
    EXPECT_EQ(dc_buffer.back(), long_word + "y");

    console_putc('z');
    EXPECT_EQ(line_from_end(2), "");
    EXPECT_EQ(line_from_end(1), "");
    EXPECT_EQ(dc_buffer.back(), long_word + "yz");

    console_putc('\n');
    EXPECT_EQ(line_from_end(1), long_word + "y") << "cut to 80 characters";
    EXPECT_EQ(dc_buffer.back(), "");
}

// Tabs fill up to the next multiple of four: five characters get three blanks, while four already
// sit on a stop and get four more.
TEST_F(ConsoleOutput, BlanksAndTabs)
{
    console_printf("\t|");
    EXPECT_EQ(dc_buffer.back(), "    |");
    console_printf("\nabcde\t|");
    EXPECT_EQ(dc_buffer.back(), "abcde   |");
    console_printf("\nabcd\t|");
    EXPECT_EQ(dc_buffer.back(), "abcd    |");

    // A blank that would make the line 80 long starts a new line and is dropped.
    const std::string text(78, 'b');
    console_printf("\n%s  c", text.c_str());
    EXPECT_EQ(line_from_end(1), text + " ");
    EXPECT_EQ(dc_buffer.back(), "c");
}

TEST_F(ConsoleOutput, WrapsAtTheLastBlank)
{
    const std::string first(70, 'a');
    console_printf("%s bbbbbbbbbbbbb", first.c_str());
    EXPECT_EQ(line_from_end(1), first + " ");
    EXPECT_EQ(dc_buffer.back(), "bbbbbbbbbbbbb");
}

TEST_F(ConsoleOutput, WrapsAtTheConsoleWidthInPixels)
{
    recording_renderer renderer;
    console_set_renderer(&renderer);
    dc_width_px = 200;

    // The first 20 characters fit; the next one goes over 200 pixels and the line breaks after the
    // last blank, which stays on the upper line.
    console_printf("aaaa bbbb cccc dddd eeee ffff");
    EXPECT_EQ(line_from_end(1), "aaaa bbbb cccc dddd ");
    EXPECT_EQ(dc_buffer.back(), "eeee ffff");

    // Without a font every text is 16 pixels wide, so only the length wraps.
    console_set_renderer(nullptr);
    dc_width_px = 20;
    const std::string text(79, 'w');
    console_printf("\n%s", text.c_str());
    EXPECT_EQ(dc_buffer.back(), text);
}

TEST_F(ConsoleOutput, KeepsTheLastEightyLinesAndScrolls)
{
    const int printed_before = dc_printed_lines;
    for (int i = 0; i < 100; ++i) {
        console_printf("line %d\n", i);
    }
    EXPECT_EQ(dc_printed_lines, printed_before + 100);
    ASSERT_EQ(dc_buffer.size(), 80u);
    EXPECT_EQ(dc_buffer.front(), "line 21");
    EXPECT_EQ(line_from_end(1), "line 99");
    EXPECT_EQ(dc_buffer.back(), "");
    EXPECT_EQ(dc_scroll_y, DC_MAX_LINES - DC_DEFAULT_ROWS);
}

TEST_F(ConsoleOutput, DrawPaintsTitleAndVisibleRows)
{
    for (int i = 0; i < 100; ++i) {
        console_printf("row %d\n", i);
    }
    recording_renderer renderer;
    console_set_renderer(&renderer);
    dc_rows = 10; // kept within 25..80
    dc_scroll_y = 70;

    console_draw();

    EXPECT_EQ(renderer.frames_begun, 1);
    EXPECT_EQ(renderer.frames_ended, 1);
    EXPECT_EQ(renderer.colour_changes, 2);
    EXPECT_EQ(dc_rows, 25);
    EXPECT_EQ(dc_cols, 80);
    // 80 lines minus 25 rows is 55, the last position that still fills the window.
    EXPECT_EQ(dc_scroll_y, 55) << "lowered to the lines minus the rows";

    ASSERT_EQ(renderer.drawn.size(), 26u);
    // The title is drawn first and the rows follow, which gives 1 + 25 = 26 strings.
    const auto& title = renderer.drawn[0];
    const int title_width = static_cast<int>(10 * title.text.size());
    EXPECT_EQ(title.x, (800 - title_width) / 2);
    EXPECT_EQ(title.y, 3);

    const auto& first_row = renderer.drawn[1];
    EXPECT_EQ(first_row.text, dc_buffer[55]);
    const auto& second_row = renderer.drawn[2];
    EXPECT_EQ(second_row.x, first_row.x);
    EXPECT_GT(second_row.y, first_row.y);
    EXPECT_EQ(renderer.drawn.back().text, "") << "the current line is the last row";

    // A short scrollback shows from its first line.
    dc_scroll_x = 2;
    dc_buffer.assign(3, "abcdef");
    console_draw();
    EXPECT_EQ(dc_scroll_y, 0);
    ASSERT_EQ(renderer.drawn.size(), 4u);
    EXPECT_EQ(renderer.drawn[1].text, "cdef");
    // Reset here because TearDown does not touch the horizontal scroll.
    dc_scroll_x = 0;
}

TEST_F(ConsoleOutput, PauseScrollsAndEndsOnAKey)
{
    start_keyboard();
    keyboard_flush();
    for (int i = 0; i < 100; ++i) {
        console_printf("p %d\n", i);
    }
    dc_scroll_y = 1;
    // Page Up leaves the position at 1 and three Page Downs take it to 4, while the arrow keys do
    // not end the pause. Escape does, with true, and leaves A queued for the second pause.
    queue_keys({KEY_PAGEUP, KEY_PAGEUP, KEY_LEFT, KEY_PAGEDOWN, KEY_PAGEDOWN, KEY_RIGHT, KEY_PAGEDOWN, KEY_ESC, KEY_A});
    EXPECT_TRUE(console_pause());
    EXPECT_EQ(dc_scroll_y, 4) << "Page Up stops at 1";
    EXPECT_EQ(dc_buffer.back(), "More to follow. Press any key to continue. ESC halts output...");

    console_putc('\n');
    EXPECT_FALSE(console_pause()) << "any other key continues";
    EXPECT_EQ(line_from_end(1), "More to follow. Press any key to continue. ESC halts output...");
    EXPECT_EQ(dc_buffer.back(), "");
    EXPECT_FALSE(keyboard_key_waiting());
}
