// Popups: the modal message boxes of the game's interface. This part holds the
// popup record as the text layout leaves it, the popup flags that concern the
// text, the scroll position of the body, and the drawing of the title and the
// visible body lines inside the popup's text area. Main thread only.
#pragma once

constexpr int POPUP_MAX_LINES = 30;
constexpr int POPUP_MAX_LINE_CHARS = 256;

// Popup flags that change how the text looks.
constexpr int POPUP_FLAG_TEXT_LOWERED = 0x1;           // title and body 30 units lower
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

// The message of a popup, laid out into a title and body lines.
struct popup_record {
    char title[POPUP_MAX_LINE_CHARS] = {};
    int nlines = 0; // 0 .. POPUP_MAX_LINES
    char msg_lines[POPUP_MAX_LINES][POPUP_MAX_LINE_CHARS] = {};
};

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

// ---- Running a popup ----

// The button every popup answers with while no popup screen exists (tests set
// it); 0, the first button, until changed.
extern int Popup_test_answer;

// Shows a message with button_count buttons (their texts follow the count)
// and returns the chosen button, -1 when none. No popup screen exists yet: the
// message and its buttons go to the log and the answer is Popup_test_answer.
int popup_run(int flags, int button_count, ...);
