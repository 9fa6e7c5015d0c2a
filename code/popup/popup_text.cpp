/*
 * Lays out and draws a popup's title and body as one text block centred on the text area, in
 * either of two screen layouts. popup_draw_text drives it: it gets the block's top y, draws the
 * title there, steps down by the title's height and draws the lines that fit, starting at the
 * scroll offset. Font and colour are global drawing state that the helpers set and leave set, so
 * each measurement and string depends on the calls just before it.
 */
#include "popup/popup.h"

#include "popup/popup_local.h"

#include "alphacolors/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "localization/localize.h"

#include <algorithm>
#include <cmath>

namespace {

using popup_layout::Max_display;
using popup_layout::Text_h;
using popup_layout::Text_y;

// Title and body lines are centred on this x.
constexpr int Popup_text_center_x[2] = {308, 496};
constexpr int POPUP_TEXT_LOWERED_SHIFT = 30;
// The "More" marker sits this far below the first line per line that fits.
constexpr int POPUP_MORE_LINE_STEP = 10;

bool popup_has_title(int flags)
{
    return (flags & (POPUP_FLAG_TITLE | POPUP_FLAG_TITLE_SECOND_FONT)) != 0;
}

void popup_title_font(int flags)
{
    // The font stays current after the return; gr_font_height and popup_measure then work with it.
    font::FontManager::setCurrentFontByIndex((flags & POPUP_FLAG_TITLE_SECOND_FONT) ? 1 : 0);
}

void popup_body_font(int flags)
{
    font::FontManager::setCurrentFontByIndex((flags & POPUP_FLAG_BODY_SECOND_FONT) ? 1 : 0);
}

// Width and height of a line in the current font, rounded up; 16 by 16
// without a font.
void popup_measure(const char* text, int* w, int* h)
{
    const font::MVFont* current = font::FontManager::getCurrentFont();
    if (current == nullptr) {
        *w = 16;
        *h = 16;
        return;
    }
    float fw = 0.0f;
    float fh = 0.0f;
    current->getStringSize(text, 9999, -1, &fw, &fh);
    *w = static_cast<int>(std::ceil(fw));
    *h = static_cast<int>(std::ceil(fh));
}

// The x that centres a line of that width on the text area's centre.
int popup_centered_x(int width)
{
    // In the first layout a width of 101 gives 308 - 50.5 = 257.5, which lround turns into 258.
    return static_cast<int>(
        std::lround(static_cast<float>(Popup_text_center_x[popup_res()]) - static_cast<float>(width) * 0.5f));
}

} // namespace

int popup_res()
{
    // The result indexes the two-entry layout tables, so it must stay 0 or 1.
    return gr_screen.res == GR_1024 ? 1 : 0;
}

int popup_first_shown_line(const popup_record* pi)
{
    return pi->nlines > Max_display[popup_res()] ? Popup_scroll_position : 0;
}

void popup_set_title_color(int flags)
{
    // The first matching flag wins, in the order red, green, blue, white.
    if (flags & POPUP_FLAG_TITLE_RED) {
        gr_set_current_color(&Color_red);
    } else if (flags & POPUP_FLAG_TITLE_GREEN) {
        gr_set_current_color(&Color_green);
    } else if (flags & POPUP_FLAG_TITLE_BLUE) {
        gr_set_current_color(&Color_blue);
    } else if (flags & POPUP_FLAG_TITLE_WHITE) {
        gr_set_current_color(&Color_bright_white);
    } else {
        gr_set_current_color(&Color_bright_blue);
    }
}

void popup_set_body_color(int flags)
{
    if (flags & POPUP_FLAG_BODY_RED) {
        gr_set_current_color(&Color_red);
    } else if (flags & POPUP_FLAG_BODY_GREEN) {
        gr_set_current_color(&Color_green);
    } else if (flags & POPUP_FLAG_BODY_BLUE) {
        gr_set_current_color(&Color_blue);
    } else {
        gr_set_current_color(&Color_bright_blue);
    }
}

int popup_text_start_y(const popup_record* pi, int flags)
{
    const int res = popup_res();
    // Only lines that can be on screen count, so long text does not push the block's top upwards.
    const int shown = std::min(pi->nlines, Max_display[res]);

    int title_height = 0;
    if (popup_has_title(flags)) {
        popup_title_font(flags);
        title_height = gr_font_height();
    }
    popup_body_font(flags);
    const int line_height = gr_font_height();

    const float middle = static_cast<float>(Text_y[res]) + static_cast<float>(Text_h[res]) * 0.5f;
    const float text_height = static_cast<float>(title_height) + static_cast<float>(line_height) * static_cast<float>(shown);
    // With a middle of 200, a 20 pixel title and three 10 pixel lines, the block is 50 high and
    // starts at 175, or at 205 when lowered.
    int y = static_cast<int>(std::lround(middle - text_height * 0.5f));
    if (flags & POPUP_FLAG_TEXT_LOWERED) {
        y += POPUP_TEXT_LOWERED_SHIFT;
    }
    return y;
}

void popup_draw_title(int flags, int y, const char* title)
{
    popup_title_font(flags);
    int w = 0;
    int h = 0;
    popup_measure(title, &w, &h);
    popup_set_title_color(flags);
    gr_string(static_cast<float>(popup_centered_x(w)), static_cast<float>(y), title, RESIZE_MENU);
}

void popup_draw_text(const popup_record* pi, int flags)
{
    const int res = popup_res();
    const int max_lines = Max_display[res];
    const int first = popup_first_shown_line(pi);

    int y = popup_text_start_y(pi, flags);
    if (popup_has_title(flags)) {
        popup_draw_title(flags, y, pi->title);
        // popup_draw_title has left the title font current, so this is the title's height;
        // switching to the body font must wait until after it.
        y += gr_font_height();
    }

    popup_body_font(flags);
    popup_set_body_color(flags);

    if (first < pi->nlines) {
        int i = 0;
        for (; i < max_lines && first + i < pi->nlines; ++i) {
            const char* line = pi->msg_lines[first + i];
            int w = 0;
            int h = 0;
            popup_measure(line, &w, &h);
            gr_string(static_cast<float>(popup_centered_x(w)), static_cast<float>(y + i * h), line, RESIZE_MENU);
        }
        // After the loop, first + i is the first line not drawn. With 20 lines, room for 8 and an
        // offset of 5, i ends at 8 and 13 is below 20, so the marker appears; at offset 12 it does
        // not.
        if (first + i < pi->nlines) {
            gr_set_current_color(&Color_bright_more_indicator);
            gr_string(static_cast<float>(Popup_text_center_x[res]), static_cast<float>(y + POPUP_MORE_LINE_STEP * max_lines),
                XSTR("More", 459), RESIZE_MENU);
        }
    }

    // Text drawn after the popup starts from font 0 again, not the body font.
    font::FontManager::setCurrentFontByIndex(0);
}
