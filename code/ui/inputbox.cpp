/*
 * Runs a one-line text field whose cursor stays at the end of the text. Typed and pasted
 * characters pass through take_char, which asks is_valid_char and then grows text and its row of
 * asterisks, passwd_text, together. position must equal the size of both strings, since the length
 * checks, Backspace and the password display rely on it. handle_input takes the key from the
 * owning panel, records what happened in changed and pressed_down, and decides whether the panel
 * still sees the key; render draws the result.
 */
#include "ui/ui.h"

#include "ui/gadgetdraw.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/render.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "osapi/dialogs.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* INPUTBOX_CURSOR = "cursor1";
// Ctrl+V.
constexpr int INPUTBOX_PASTE_KEY = KEYMOD_CTRL | KEY_V;
// Used for the plain bar that render draws when no cursor animation is loaded.
constexpr int INPUTBOX_CURSOR_WIDTH = 2;

bool is_letter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// The keypad's keys from 7 (71) to the point (83); '-' and '+' type
// whatever Num Lock says and are not in here.
int keypad_char(int key)
{
    // The characters stand in key code order, so '-' and '+' keep their places although callers
    // skip them. Code 79 gives index 8, which is '1'.
    static const char chars[] = "789-456+1230.";
    return chars[key - KEY_PAD7];
}

} // namespace

// The height follows from the font, so the panel's font is set before it is measured; without a
// panel the current font counts. The lists of valid and invalid characters start unset and have to
// be given after this call.
void UI_INPUTBOX::create(UI_PANEL* window, int x_, int y_, int w_, int text_len, const char* initial_text, int flags_,
    int pixel_limit_)
{
    const char* initial = initial_text != nullptr ? initial_text : "";
    Assertion(text_len >= 0, "_text_len >= 0");
    Assertion(static_cast<int>(std::strlen(initial)) <= text_len, "(int) strlen(_text) <= _text_len");

    if (window != nullptr) {
        ui_set_font(window->font);
    }
    init_gadget(window, UI_KIND_INPUTBOX, x_, y_, w_, ui_font_height() + 4);

    length = std::max(text_len, 0);
    inputbox_flags = flags_;
    pixel_limit = pixel_limit_;
    locked = false;
    pressed_down = false;
    changed = false;
    text_color = nullptr;
    valid_chars.reset();
    invalid_chars.reset();

    cursor_first_frame = -1;
    cursor_nframes = 0;
    cursor_fps = 0;
    // Without a loaded animation cursor_first_frame stays at -1, which tells render to draw a bar
    // and release that there is nothing to free.
    if (bm_inited) {
        cursor_first_frame = bm_load_animation(INPUTBOX_CURSOR, &cursor_nframes, &cursor_fps);
    }
    if (cursor_first_frame < 0) {
        cursor_first_frame = -1;
        log_printf_category("Warning", "Cannot load input box cursor: %s.ani\n", INPUTBOX_CURSOR);
    } else {
        cursor_current_frame = 0;
        cursor_elapsed_time = 0;
    }

    // Cut to length even after the assertion above, so the later room calculations cannot go below
    // zero.
    text.assign(initial, std::min(std::strlen(initial), static_cast<std::size_t>(length)));
    passwd_text.assign(text.size(), '*');
    position = static_cast<int>(text.size());
    oldposition = position;
}

// Replaces the text without running the character filter and without setting changed. Null empties
// the box, and text beyond length is cut off.
void UI_INPUTBOX::set_text(const char* in)
{
    const char* source = in != nullptr ? in : "";
    Assertion(static_cast<int>(std::strlen(source)) <= length, "in_length <= length");
    text.assign(source, std::min(std::strlen(source), static_cast<std::size_t>(length)));
    passwd_text.assign(text.size(), '*');
    position = static_cast<int>(text.size());
}

// Adds as much as still fits, unfiltered: with length 10 and position 7, three characters go in.
// Unlike set_text it marks the box as changed, even when in is an empty string.
void UI_INPUTBOX::append_text(const char* in)
{
    if (in == nullptr || position >= length) {
        return;
    }
    const std::size_t room = static_cast<std::size_t>(length - position);
    text.append(in, std::min(std::strlen(in), room));
    passwd_text.assign(text.size(), '*');
    position = static_cast<int>(text.size());
    changed = true;
}

// out must have room for length + 1 bytes, the last being for the terminator.
void UI_INPUTBOX::get_text(char* out) const
{
    if (out == nullptr) {
        return;
    }
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(length));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

void UI_INPUTBOX::set_valid_chars(const char* chars)
{
    if (chars != nullptr) {
        valid_chars = chars;
    } else {
        valid_chars.reset();
    }
}

void UI_INPUTBOX::set_invalid_chars(const char* chars)
{
    if (chars != nullptr) {
        invalid_chars = chars;
    } else {
        invalid_chars.reset();
    }
}

// Returns c if it may be entered and 0 if not. Letters and digits are decided by the flags alone
// and skip both lists; the lists judge the remaining characters. A valid list takes precedence,
// and the invalid list is then not looked at.
int UI_INPUTBOX::is_valid_char(int c) const
{
    if (c < 32) {
        return 0;
    }
    if (is_letter(c) && (inputbox_flags & UI_INPUTBOX_FLAG_NO_LETTERS)) {
        return 0;
    }
    if (is_digit(c) && (inputbox_flags & UI_INPUTBOX_FLAG_NO_NUMERALS)) {
        return 0;
    }
    if (is_letter(c) || is_digit(c)) {
        return c;
    }
    const auto listed = [c](const std::string& chars) { return c < 256 && chars.find(static_cast<char>(c)) != std::string::npos; };
    if (valid_chars) {
        return listed(*valid_chars) ? c : 0;
    }
    if (!invalid_chars) {
        return c;
    }
    return listed(*invalid_chars) ? 0 : c;
}

const std::string& UI_INPUTBOX::shown_text() const
{
    return (inputbox_flags & UI_INPUTBOX_FLAG_PASSWD) ? passwd_text : text;
}

// Adds one character at the end, or returns false and leaves the box as it was. 255 is the mark
// for a key without a character, so it is turned away before the filter could accept it.
bool UI_INPUTBOX::take_char(int c)
{
    if (c >= 255 || is_valid_char(c) == 0) {
        return false;
    }
    // Checked at position 0 only, so digits are fine once a letter stands in front.
    if ((inputbox_flags & UI_INPUTBOX_FLAG_LETTER_FIRST) && position == 0 && !is_letter(c)) {
        return false;
    }
    if (position >= length) {
        return false;
    }
    text.push_back(static_cast<char>(c));
    passwd_text.push_back('*');
    ++position;
    return true;
}

void UI_INPUTBOX::handle_input(int focus)
{
    // Comes before the disabled test, so a click selects a disabled box too.
    if ((ui_mouse.left.status & UI_MOUSE_DOWN) && mouse_over()) {
        take_selection();
    }
    if (disabled) {
        return;
    }
    // The flags describe a single call, so they are cleared before the early returns for a missing
    // focus or key.
    oldposition = position;
    changed = false;
    pressed_down = false;
    const bool selected = owner != nullptr && owner->selected_gadget == this;
    if (!focus && !selected) {
        return;
    }

    const int key = owner != nullptr ? owner->keypress : 0;
    if (key == 0) {
        return;
    }
    bool used = false;
    bool left_to_window = false;

    switch (key) {
    case KEY_ESC:
        // With text present, Escape empties the box; on an empty box it is left to the window, so
        // a second press can act there. UI_INPUTBOX_FLAG_ESC_FOC is separate and drops the
        // selection in both cases.
        if (inputbox_flags & UI_INPUTBOX_FLAG_ESC_CLR) {
            if (position > 0) {
                text.clear();
                passwd_text.clear();
                position = 0;
                changed = true;
                used = true;
            } else {
                left_to_window = true;
            }
        }
        if (inputbox_flags & UI_INPUTBOX_FLAG_ESC_FOC) {
            clear_selection();
        }
        break;

    case KEY_BACKSP:
        if (position > 0) {
            --position;
            text.resize(static_cast<std::size_t>(position));
            passwd_text.resize(static_cast<std::size_t>(position));
            used = true;
        }
        changed = true;
        break;

    case KEY_ENTER:
        // Reported through pressed(), so the key itself still reaches the
        // window when keys pass through.
        locked = false;
        pressed_down = true;
        changed = true;
        break;

    case INPUTBOX_PASTE_KEY:
        if (!locked) {
            // Pasted text goes through the same filter as typed text.
            const std::string clip = clipboard_text();
            // A refused character is skipped and the rest goes on: with
            // UI_INPUTBOX_FLAG_LETTER_FIRST, "12ab3" pasted into an empty box gives "ab3". The
            // cast keeps bytes above 127 from turning negative, which the filter would reject as
            // control characters.
            for (const char ch : clip) {
                if (take_char(static_cast<unsigned char>(ch))) {
                    changed = true;
                }
            }
        }
        return;

    default: {
        if (locked || (key & (KEYMOD_ALT | KEYMOD_CTRL))) {
            break;
        }
        const int base = key & KEY_MASK;
        int c = 255;
        // Keypad keys type only with Num Lock on. Other keys are translated with their modifiers,
        // so that Shift can affect the character.
        if (base >= KEY_PAD7 && base <= KEY_PADPERIOD && base != KEY_PADMINUS && base != KEY_PADPLUS) {
            c = key_numlock_on() ? keypad_char(base) : 255;
        } else {
            c = keycode_to_ascii(key);
        }
        if (!take_char(c)) {
            break;
        }
        used = true;
        changed = true;
        // The width is known only once the character is in, so it is added, measured as shown
        // (asterisks for a password) and taken out again if too wide. locked then turns away typed
        // and pasted characters. A negative pixel_limit means no limit.
        if (pixel_limit >= 0) {
            int tw = 0;
            ui_text_size(shown_text().c_str(), &tw, nullptr);
            if (tw > pixel_limit) {
                --position;
                text.pop_back();
                passwd_text.pop_back();
                locked = true;
                used = false;
                changed = false;
            }
        }
        break;
    }
    }

    // Without UI_INPUTBOX_FLAG_KEYTHRU the box swallows even keys it had no use for. With it, a
    // key is swallowed only if it was used and UI_INPUTBOX_FLAG_EAT_USED is set.
    if (owner != nullptr && !left_to_window &&
        (!(inputbox_flags & UI_INPUTBOX_FLAG_KEYTHRU) || (used && (inputbox_flags & UI_INPUTBOX_FLAG_EAT_USED)))) {
        owner->consume_key();
    }
}

void UI_INPUTBOX::release()
{
    text.clear();
    passwd_text.clear();
    valid_chars.reset();
    invalid_chars.reset();
    if (cursor_first_frame >= 0 && bm_is_valid(cursor_first_frame)) {
        bm_release(cursor_first_frame);
    }
    // Cleared so that a second release does not free the animation again.
    cursor_first_frame = -1;
    UI_GADGET::release();
}

void UI_INPUTBOX::render()
{
    if (hidden) {
        return;
    }
    if (owner != nullptr) {
        ui_set_font(owner->font);
    }
    gr_reset_clip();

    int area_x = x;
    int area_y = y;
    int area_w = w;
    int area_h = h;
    const bool framed = !(inputbox_flags & (UI_INPUTBOX_FLAG_INVIS | UI_INPUTBOX_FLAG_NO_BACK));
    if (framed) {
        ui_draw_sunken_frame(x, y, x + w - 1, y + h - 1);
        gr_set_current_color(ui_color_field());
        fill_box(x + 2, y + 2, x + w - 3, y + h - 3);
        area_x += 2;
        area_y += 2;
        area_w -= 4;
        area_h -= 4;
    }
    // From here on coordinates count from the corner of this area, which is why the text and
    // cursor below start near 0.
    gr_set_clip_area(area_x, area_y, area_w, area_h, RESIZE_MENU);

    const std::string& shown = shown_text();
    int tw = 0;
    int th = 0;
    ui_text_size(shown.c_str(), &tw, &th);
    if (!disabled && !(inputbox_flags & UI_INPUTBOX_FLAG_NO_BACK)) {
        gr_set_current_color(ui_color_field());
        fill_box(0, 0, tw, area_h - 1);
    }

    const bool focused = owner != nullptr && owner->selected_gadget == this;
    if (focused || disabled) {
        gr_set_current_color(text_color != nullptr ? text_color : ui_color_bright());
    } else {
        gr_set_current_color(ui_color_text_normal());
    }
    int text_x = 1;
    // Text too wide to centre starts at 1 like uncentred text. With area_w = 100 and tw = 40,
    // text_x is 31 and the cursor stands at 75.
    if ((inputbox_flags & UI_INPUTBOX_FLAG_TEXT_CEN) && tw <= area_w - 5) {
        text_x = (area_w - tw) / 2 + 1;
    }
    gr_string(static_cast<float>(text_x), 0.0f, shown.c_str(), RESIZE_MENU);

    if (focused && !disabled) {
        const int cursor_x = tw + 4 + text_x;
        if (cursor_first_frame < 0) {
            // Drawn in the text's colour, which is still the current one.
            fill_box(cursor_x, 0, cursor_x + INPUTBOX_CURSOR_WIDTH - 1, area_h - 1);
        } else {
            const float seconds = static_cast<float>(timer_milliseconds()) / 1000.0f;
            cursor_current_frame = bm_anim_frame_at_time(cursor_first_frame, seconds, 0.0f, true);
            gr_set_current_bitmap(cursor_first_frame + cursor_current_frame);
            gr_draw_bitmap(cursor_x, 0, RESIZE_MENU);
        }
    }
    gr_reset_clip();
}
