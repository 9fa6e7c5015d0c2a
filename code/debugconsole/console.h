// The debug console: commands registered by static objects, and the console's
// text output (an 80-line scrollback that wraps at word boundaries) with its
// drawing. Handlers read their arguments with debugconsole/consoleparse.h.
#pragma once

#include "globalincs/pstypes.h"

#include <deque>

// ---- Commands ----

constexpr int DC_MAX_COMMANDS = 300;

// One command. Objects are static and live for the whole run; the name and
// help texts are not owned. Constructing one registers it (before main).
class console_command {
public:
    using handler_fn = void (*)();

    console_command(const char* name, const char* help, handler_fn handler);
    console_command(const console_command&) = delete;
    console_command& operator=(const console_command&) = delete;

    const char* name;
    const char* help;
    handler_fn func;
};

// Registered commands, sorted by name ignoring case.
extern console_command* dc_commands[DC_MAX_COMMANDS];
extern int dc_commands_size;

// The command of that name (ignoring case), null when none has it.
console_command* console_find_command(const char* name);

// The body of every boolean switch command: "help" or "--help" prints its
// usage; "status", "--status", "?" or "--?" prints the value; otherwise a
// following boolean sets the variable, none toggles it, and the new value is
// printed. Reads its arguments at Cp.
void console_bool_command(const char* command_name, const char* variable_name, bool& value);

// ---- Output ----

constexpr int DC_MAX_LINES = 80;    // scrollback length
constexpr int DC_MAX_COLUMNS = 80;  // characters per line
constexpr int DC_DEFAULT_ROWS = 25; // rows shown

// The scrollback, oldest line first; the last line is the one being written.
extern std::deque<QRT_string> dc_buffer;
// Line breaks produced since start-up.
extern int dc_printed_lines;
// Rows shown (kept within 25..80 when drawing), columns (80), index of the
// first line shown and the first column shown.
extern int dc_rows;
extern int dc_cols;
extern int dc_scroll_y;
extern int dc_scroll_x;
// Width of the text area in pixels.
extern int dc_width_px;

void console_printf(const char* format, ...) KEST_PRINTF_FORMAT(1, 2);
void console_putc(char c);

// Prints the "More to follow" prompt and waits for a key; Page Up and Page Down
// scroll meanwhile. True when the key was Escape.
bool console_pause();

// Paints the whole console once.
void console_draw();

// ---- Drawing ----

// What the console needs of the graphics front end, which sits above this
// module and installs its renderer when it starts. Until then a null renderer
// stands in: it has no font (every text measures 16 pixels) and draws nothing.
class console_renderer {
public:
    virtual ~console_renderer() = default;

    // Pixel width of the text in the current font; false when no font is current.
    virtual bool text_width(const char* text, float& width) = 0;
    virtual int screen_width() = 0;
    // Clears the screen and makes the console font current.
    virtual void begin_frame(int font_index) = 0;
    virtual void set_color(int red, int green, int blue) = 0;
    virtual void draw_string(int x, int y, const char* text) = 0;
    // Shows the finished frame.
    virtual void end_frame() = 0;
};

// Not owned; null brings back the null renderer.
void console_set_renderer(console_renderer* renderer);
