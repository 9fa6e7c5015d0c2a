/*
 * Text enters through console_putc, which builds the last entry of dc_buffer and wraps it by
 * character count and by pixel width. console_new_line closes that entry, trims the scrollback and
 * moves the view, and console_draw paints the visible rows. Measuring and painting both go through
 * Dc_renderer, so text printed before a renderer is installed is wrapped by count alone. The
 * functions share the buffer, the scroll position and Dc_word_start without locking.
 */
#include "debugconsole/console.h"

#include "io/key.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

// Starts with one empty line because console_putc and console_new_line call back() without
// checking for an empty buffer.
std::deque<QRT_string> dc_buffer(1);
int dc_printed_lines = 0;
int dc_rows = DC_DEFAULT_ROWS;
int dc_cols = DC_MAX_COLUMNS;
int dc_scroll_y = 0;
int dc_scroll_x = 0;
int dc_width_px = 640;

namespace {

constexpr int DC_MIN_ROWS = 25;
constexpr int DC_MARGIN_LEFT = 8;
constexpr int DC_MARGIN_TOP = 8;
constexpr int DC_LINE_HEIGHT = 16;
constexpr int DC_TITLE_TOP = 3;
constexpr int DC_NO_FONT_WIDTH = 16;
constexpr int DC_FONT_INDEX = 0;
constexpr const char* DC_TITLE = "Debug Console";

// Column just after the last blank or tab of the current line.
std::size_t Dc_word_start = 0;

class console_null_renderer : public console_renderer {
public:
    bool text_width(const char*, float&) override { return false; }
    int screen_width() override { return 0; }
    void begin_frame(int) override {}
    void set_color(int, int, int) override {}
    void draw_string(int, int, const char*) override {}
    void end_frame() override {}
};

console_null_renderer Dc_null_renderer;
console_renderer* Dc_renderer = &Dc_null_renderer;

int console_text_width(const QRT_string& text)
{
    float width = 0.0f;
    if (!Dc_renderer->text_width(text.c_str(), width)) {
        return DC_NO_FONT_WIDTH;
    }
    // Rounds up so that a fraction of a pixel counts against the limit: 640.3 becomes 641 and no
    // longer fits in 640.
    return static_cast<int>(std::ceil(width));
}

// Closes the current line, cut to 80 characters, and opens an empty one. Dc_word_start must return
// to 0 here, since it indexes the line being written.
void console_new_line()
{
    QRT_string& current = dc_buffer.back();
    if (current.size() > static_cast<std::size_t>(DC_MAX_COLUMNS)) {
        current.resize(DC_MAX_COLUMNS);
    }
    dc_buffer.emplace_back();

    // Moves the view down one row once the text outgrows it. With 25 rows, the 26th line makes the
    // scroll 1, and it stops at 55, where rows 55 to 79 show the end of a full buffer.
    if (dc_buffer.size() > static_cast<std::size_t>(dc_rows) && dc_scroll_y < DC_MAX_LINES - dc_rows) {
        ++dc_scroll_y;
    }
    while (dc_buffer.size() > static_cast<std::size_t>(DC_MAX_LINES)) {
        dc_buffer.pop_front();
    }
    ++dc_printed_lines;
    Dc_word_start = 0;
}

} // namespace

void console_set_renderer(console_renderer* renderer)
{
    Dc_renderer = renderer != nullptr ? renderer : &Dc_null_renderer;
}

void console_putc(char c)
{
    if (c == '\n') {
        console_new_line();
        return;
    }

    if (c == ' ' || c == '\t') {
        QRT_string tried = dc_buffer.back();
        // A tab becomes blanks up to the next multiple of 4: at length 5 it adds 3, at length 8 it
        // adds 4.
        const std::size_t blanks = (c == ' ') ? 1 : 4 - (tried.size() % 4);
        tried.append(blanks, ' ');
        if (tried.size() <= static_cast<std::size_t>(DC_MAX_COLUMNS - 1) && console_text_width(tried) <= dc_width_px) {
            dc_buffer.back() = std::move(tried);
            Dc_word_start = dc_buffer.back().size();
        } else {
            // The blank would end the line anyway: drop it.
            console_new_line();
        }
        return;
    }

    QRT_string tried = dc_buffer.back() + c;
    if (tried.size() >= static_cast<std::size_t>(DC_MAX_COLUMNS) || console_text_width(tried) > dc_width_px) {
        // Move the word being written to a new line.
        QRT_string word = dc_buffer.back().substr(Dc_word_start);
        // The word is copied out before this cut. With "set value" and a word start of 4, "set "
        // stays and "value" moves down, followed by the new character.
        dc_buffer.back().resize(Dc_word_start);
        console_new_line();
        dc_buffer.back() = std::move(word);
        dc_buffer.back() += c;
    } else {
        dc_buffer.back() = std::move(tried);
    }
}

void console_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QRT_string text = dialogs_vformat(format, args);
    va_end(args);

    for (char c : text) {
        console_putc(c);
    }
}

bool console_pause()
{
    console_printf("More to follow. Press any key to continue. ESC halts output...");

    for (;;) {
        pump_os_events();
        console_draw();
        const int key = keyboard_pop_key();
        switch (key) {
        case 0:
        case KEY_LEFT:
        case KEY_RIGHT:
            break;
        case KEY_ESC:
            return true;
        case KEY_PAGEUP:
            if (dc_scroll_y > 1) {
                --dc_scroll_y;
            }
            break;
        case KEY_PAGEDOWN:
            if (dc_scroll_y < DC_MAX_LINES) {
                ++dc_scroll_y;
            }
            break;
        default:
            // Ends the prompt's line; after Escape the next output continues on that line instead.
            console_putc('\n');
            return false;
        }
    }
}

void console_draw()
{
    // Must come before the title is measured, because it makes the console font current.
    Dc_renderer->begin_frame(DC_FONT_INDEX);

    Dc_renderer->set_color(255, 255, 255);
    const int title_width = console_text_width(DC_TITLE);
    Dc_renderer->draw_string((Dc_renderer->screen_width() - title_width) / 2, DC_TITLE_TOP, DC_TITLE);

    if (dc_rows < DC_MIN_ROWS) {
        dc_rows = DC_MIN_ROWS;
    } else if (dc_rows > DC_MAX_LINES) {
        dc_rows = DC_MAX_LINES;
    }
    dc_cols = DC_MAX_COLUMNS;
    const int lines = static_cast<int>(dc_buffer.size());
    // Uses the row count just clamped. With 30 lines and 25 rows the scroll is at most 5, which
    // also pulls back a Page Down that went too far.
    if (lines < dc_rows) {
        dc_scroll_y = 0;
    } else if (dc_scroll_y > lines - dc_rows) {
        dc_scroll_y = lines - dc_rows;
    }

    Dc_renderer->set_color(192, 192, 192);
    for (int i = 0; i < dc_rows; ++i) {
        const int line = dc_scroll_y + i;
        if (line < 0 || line >= lines) {
            continue;
        }
        const QRT_string& text = dc_buffer[static_cast<std::size_t>(line)];
        // Limiting the start to the text's length makes a line shorter than the horizontal scroll
        // draw as an empty string.
        const std::size_t start = std::min(static_cast<std::size_t>(dc_scroll_x > 0 ? dc_scroll_x : 0), text.size());
        Dc_renderer->draw_string(DC_MARGIN_LEFT, (i + 1) * DC_LINE_HEIGHT + DC_MARGIN_TOP, text.c_str() + start);
    }

    Dc_renderer->end_frame();
}
