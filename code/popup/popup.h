// Popups: the modal message boxes of the game's interface. A popup shows a
// message (an optional title line and up to 30 body lines with a scroll
// slider), one to three choices with keyboard shortcuts and optionally a text
// box, and runs its own frame loop until the player picks a choice, presses
// Enter or Escape, a condition is met or another part of the program aborts
// it. One popup at a time. Main thread only.
#pragma once

#include <functional>
#include <string>

constexpr int POPUP_MAX_CHOICES = 3;
constexpr int POPUP_MAX_LINES = 30;
constexpr int POPUP_MAX_LINE_CHARS = 256;
// The formatted message, terminator included.
constexpr int POPUP_MAX_TEXT_CHARS = 2048;

// Popup flags.
constexpr int POPUP_FLAG_INPUT = 0x1;                  // a text box below the message
constexpr int POPUP_FLAG_TEXT_LOWERED = POPUP_FLAG_INPUT; // which lowers title and body by 30 units
constexpr int POPUP_FLAG_TITLE = 0x400;                // the first line is a title, in font 0
constexpr int POPUP_FLAG_TITLE_SECOND_FONT = 0x800;    // ... in font 1
constexpr int POPUP_FLAG_BODY_SECOND_FONT = 0x1000;    // body lines in font 1
constexpr int POPUP_FLAG_TITLE_RED = 0x2000;
constexpr int POPUP_FLAG_TITLE_GREEN = 0x4000;
constexpr int POPUP_FLAG_TITLE_BLUE = 0x8000;
constexpr int POPUP_FLAG_TITLE_WHITE = 0x10000;
constexpr int POPUP_FLAG_BODY_RED = 0x20000;
constexpr int POPUP_FLAG_BODY_GREEN = 0x40000;
constexpr int POPUP_FLAG_BODY_BLUE = 0x80000;
constexpr int POPUP_FLAG_NEGATIVE_PICTURE = 0x100000;    // the first button shows picture 0
constexpr int POPUP_FLAG_AFFIRMATIVE_PICTURE = 0x200000; // the second (a single one: on row 2) shows picture 1
constexpr int POPUP_FLAG_KEEP_SCREEN = 0x400000;         // the screen behind is not saved and restored
constexpr int POPUP_FLAG_IGNORE_ESCAPE = 0x800000;
constexpr int POPUP_FLAG_NO_SPECIAL_BUTTONS = 0x4000000; // "Ok", "Yes", "Cancel", "No" get no special picture
constexpr int POPUP_FLAG_WEB_CURSOR_2 = 0x8000000;       // the web cursor over the second button
constexpr int POPUP_FLAG_WEB_CURSOR_3 = 0x10000000;      // ... over the third

// The popup: its choices and its message, laid out into a title and body
// lines, and the text of its text box.
struct popup_record {
    int nchoices = 0;
    std::string button_text[POPUP_MAX_CHOICES]; // labels without their "&"
    int shortcut[POPUP_MAX_CHOICES] = {-1, -1, -1};     // lower-case character after "&", -1 none
    int shortcut_pos[POPUP_MAX_CHOICES] = {-1, -1, -1}; // its place in the label, -1 none
    char raw_text[POPUP_MAX_TEXT_CHARS] = {};
    char title[POPUP_MAX_LINE_CHARS] = {};
    int nlines = 0; // 0 .. POPUP_MAX_LINES
    char msg_lines[POPUP_MAX_LINES][POPUP_MAX_LINE_CHARS] = {};
    std::string input_text;
    int max_input_len = POPUP_MAX_LINE_CHARS - 1;
};

// The popup shown or last shown.
extern popup_record Popup_info;

// Index of the first body line shown when there are more lines than fit; the
// popup's scroll slider moves it, the text drawing only reads it.
extern int Popup_scroll_position;

// Title, visible body lines and the "More" marker, centred in the text area
// of the current resolution class. Font 0 is current afterwards.
void popup_draw_text(const popup_record* pi, int flags);
// The title centred at height y, in its font and colour (which stay current).
void popup_draw_title(int flags, int y, const char* title);
// The y of the first text line as popup_draw_text places it; the body font is
// current afterwards.
int popup_text_start_y(const popup_record* pi, int flags);
// The first body line shown: the scroll position when the lines do not all
// fit, else 0.
int popup_first_shown_line(const popup_record* pi);
void popup_set_title_color(int flags);
void popup_set_body_color(int flags);

// Lays the message of the record out into the title (with POPUP_FLAG_TITLE
// or POPUP_FLAG_TITLE_SECOND_FONT) and the body lines that fit the message
// area, at most 30 lines in all. Font 0 is current afterwards.
void popup_split_text_lines(popup_record* pi, int flags);

// ---- Running a popup ----

// Shows the message (printf-style after the labels of the nchoices choices,
// 1 to 3) and returns the chosen choice, 0 for the first, or -1 for Escape or
// an abort. A label's "&" marks its shortcut letter. -1 at once, with a trap
// report, while another popup runs.
int popup_run(int flags, int nchoices, ...);
// A popup of one choice that also ends as soon as the condition returns a
// value above 0, which it returns; the choice and Escape give 0. -1 at once
// while another popup runs.
int popup_until_condition(int (*condition)(), const char* label, const char* format, ...);
// Replaces the running popup's message (at most 2047 characters) and lays it
// out again.
void popup_replace_text(const char* text);
// Asks the popup run by popup_run to end (with -1) at its next frame: 1 when
// one is running, else whether a request is pending.
int popup_abort_active();
int popup_is_active();

// Where a popup cannot be shown (in the editor, whose window the interface
// loop cannot take over, or without graphics), the message and its choices go
// to the log and the popup answers with Popup_test_answer: a choice, or -1.

// Tests answer popups through these. A choice (0, the first, until changed)
// is pressed on the popup's first frame as by a click; -1 ends the popup on
// its first frame as Escape does; POPUP_NO_TEST_ANSWER leaves the popup to
// its input, which a test then feeds through Popup_test_frame_hook.
constexpr int POPUP_NO_TEST_ANSWER = -2;
extern int Popup_test_answer;
// Called once a frame after the popup is drawn and before the frame is shown,
// with the frame's number from 0: tests read the frame and feed the input of
// the next one.
using popup_frame_hook_fn = std::function<void(int frame)>;
extern popup_frame_hook_fn Popup_test_frame_hook;
