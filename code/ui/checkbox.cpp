/*
 * Runs a check box that toggles when a press ends, not when it begins. handle_input keeps in
 * pressed_down whether the mouse or a key holds the box, and compares it with the value of the
 * pass before to find the release. A click first runs user_function and then flips checked; render
 * draws from checked, pressed_down and disabled.
 */
#include "ui/ui.h"

#include "ui/gadgetdraw.h"

#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "io/mouse.h"

namespace {

// Kept apart because the release differs: a mouse press needs the pointer still over the box, a
// key press needs the focus.
constexpr int CBOX_PRESSED_MOUSE = 1;
constexpr int CBOX_PRESSED_KEY = 2;
// The label starts this far right of the box and this far down.
constexpr int CBOX_LABEL_GAP = 4;
constexpr int CBOX_LABEL_DROP = 2;

bool cbox_toggle_key(int key)
{
    return key == KEY_SPACEBAR || key == KEY_ENTER;
}

} // namespace

void UI_CHECKBOX::create(UI_PANEL* window, const char* label, int x_, int y_, int w_, int h_, bool state)
{
    init_gadget(window, UI_KIND_CHECKBOX, x_, y_, w_, h_);
    text = label != nullptr ? label : "";
    pressed_down = 0;
    clicked = false;
    checked = state;
    user_function = nullptr;
}

void UI_CHECKBOX::handle_input(int focus)
{
    if (disabled) {
        pressed_down = 0;
        return;
    }
    const int old_pressed = pressed_down;
    const bool over = mouse_over();
    // Moving off the box with the button held drops the press, so letting go outside does not
    // toggle.
    pressed_down = ((ui_mouse.left.status & UI_MOUSE_DOWN) && over) ? CBOX_PRESSED_MOUSE : 0;

    const int key = owner != nullptr ? owner->keypress : 0;
    if (owner != nullptr && hotkey >= 0 && key == hotkey) {
        pressed_down = CBOX_PRESSED_KEY;
        owner->consume_key();
    }

    if (owner != nullptr && owner->selected_gadget == this) {
        focus = 1;
    }
    if (focus) {
        if (cbox_toggle_key(key)) {
            pressed_down = CBOX_PRESSED_KEY;
        }
        // A held key toggles once, when it comes up.
        if (old_pressed == CBOX_PRESSED_KEY && (key_is_down(KEY_SPACEBAR) || key_is_down(KEY_ENTER))) {
            pressed_down = CBOX_PRESSED_KEY;
            clicked = false;
            return;
        }
    }

    clicked = false;
    // With focus, a space bar pressed, held and let go runs 2, 2, 0 through pressed_down; only the
    // third pass gets beyond this test and toggles.
    if (pressed_down != 0) {
        return;
    }
    if ((old_pressed == CBOX_PRESSED_MOUSE && over) || (old_pressed == CBOX_PRESSED_KEY && focus)) {
        clicked = true;
        if (user_function != nullptr) {
            user_function();
        }
        // Tested again because user_function may clear clicked, which leaves checked as it was.
        // The function runs before the flip and still sees the old state.
        if (clicked) {
            checked = !checked;
        }
    }
}

void UI_CHECKBOX::release()
{
    text.clear();
    UI_GADGET::release();
}

void UI_CHECKBOX::render()
{
    if (hidden) {
        return;
    }
    if (uses_bitmaps) {
        int slot = checked ? CBOX_UP_MARKED : CBOX_UP_CLEAR;
        if (disabled) {
            slot = checked ? CBOX_DISABLED_MARKED : CBOX_DISABLED_CLEAR;
        } else if (pressed_down != 0) {
            slot = checked ? CBOX_DOWN_MARKED : CBOX_DOWN_CLEAR;
        }
        gr_reset_clip();
        draw_bitmap(bitmap_ids[static_cast<std::size_t>(slot)]);
        return;
    }

    if (owner != nullptr) {
        ui_set_font(owner->font);
    }
    gr_set_clip_area(x, y, w, h, RESIZE_MENU);
    if (pressed_down != 0) {
        ui_draw_pressed_box(w - 1, h - 1);
    } else {
        ui_draw_raised_box(0, 0, w - 1, h - 1);
    }
    if (disabled) {
        gr_set_current_color(ui_color_dark());
    } else if (owner != nullptr && owner->selected_gadget == this) {
        gr_set_current_color(ui_color_bright());
    } else {
        gr_set_current_color(ui_color_text_normal());
    }
    ui_draw_centred_string(w / 2, h / 2, checked ? "X" : " ");
    if (!text.empty()) {
        // The label lies outside the box's clip area. With x 10 and w 20 it starts at 34.
        gr_reset_clip();
        gr_string(static_cast<float>(x + w + CBOX_LABEL_GAP), static_cast<float>(y + CBOX_LABEL_DROP), text.c_str(),
            RESIZE_MENU);
    }
    gr_reset_clip();
}
