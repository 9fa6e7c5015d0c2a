/*
 * Turns the pointer's x over a row of equal cells into a position from 0 to num_pos - 1. One wide
 * button takes the mouse and supplies the pictures, while optional end buttons step the position
 * by one. create comes before create_end_buttons, which uses the owner it set and turns on the
 * flag it cleared.
 */
#include "ui/ui.h"

#include "io/mouse.h"

#include <algorithm>

namespace {

constexpr int UI_SOUND_REFUSED = 10;

} // namespace

void UI_DOT_SLIDER_NEW::create(UI_PANEL* window, int x_, int y_, int num_pos_, int dot_width_, int h_,
    const char* bitmap_name)
{
    // At least one position of one pixel, so the division by dot_width and the clamp to num_pos -
    // 1 in handle_input stay valid.
    num_pos = std::max(num_pos_, 1);
    dot_width = std::max(dot_width_, 1);
    init_gadget(window, UI_KIND_DOT_SLIDER, x_, y_, num_pos * dot_width, h_);
    pos = 0;
    has_end_buttons = false;

    button.init_button(window, x_, y_, num_pos * dot_width, h_);
    button.set_parent(this);
    if (bitmap_name != nullptr) {
        button.load_state_bitmaps(bitmap_name);
    }
    // Only the slider draws its button, with the picture of its position.
    button.hide_gadget();
}

void UI_DOT_SLIDER_NEW::create_end_buttons(int down_x, int down_y, int up_x, int up_y, int bw, int bh)
{
    down_button.init_button(owner, down_x, down_y, bw, bh);
    down_button.text = "-";
    down_button.set_parent(this);
    up_button.init_button(owner, up_x, up_y, bw, bh);
    up_button.text = "+";
    up_button.set_parent(this);
    has_end_buttons = true;
}

void UI_DOT_SLIDER_NEW::handle_input(int focus)
{
    if (disabled) {
        if (hidden || (owner != nullptr && owner->ignore_gadgets)) {
            return;
        }
        const bool pressed = (ui_mouse.left.status & UI_MOUSE_JUST_PRESSED) != 0;
        // Without create_end_buttons these two buttons were never given a place, so they are not
        // tested.
        const bool on_end_button = has_end_buttons && (up_button.mouse_over() || down_button.mouse_over());
        if (pressed && (button.mouse_over() || on_end_button)) {
            ui_play_interface_sound(UI_SOUND_REFUSED);
        }
        if (owner != nullptr && hotkey >= 0 && owner->keypress == hotkey) {
            ui_play_interface_sound(UI_SOUND_REFUSED);
        }
        return;
    }

    if (owner != nullptr && owner->selected_gadget == this) {
        focus = 1;
    }
    button.handle_input(focus);

    const bool repeat_pending = button.repeat_stamp != 0 && !stamp_passed(button.repeat_stamp);
    // Owning the capture keeps the drag alive when the pointer leaves the button.
    if ((button.flags & BF_DOWN) || (button.flags & BF_CLICKED) || owns_mouse_capture() || repeat_pending) {
        take_mouse_capture();
        // With x 100, dot_width 20 and 10 positions, pointer 155 gives 55 / 20 = 2, and pointer
        // 400 gives 15, clamped to 9.
        pos = std::clamp((ui_mouse.x - x) / dot_width, 0, num_pos - 1);
        return;
    }

    if (!has_end_buttons) {
        return;
    }
    up_button.handle_input(focus);
    if (up_button.flags & BF_CLICKED) {
        if (pos < num_pos - 1) {
            ++pos;
        } else {
            ui_play_interface_sound(UI_SOUND_REFUSED);
        }
    }
    down_button.handle_input(focus);
    if (down_button.flags & BF_CLICKED) {
        if (pos > 0) {
            --pos;
        } else {
            ui_play_interface_sound(UI_SOUND_REFUSED);
        }
    }
}

void UI_DOT_SLIDER_NEW::render()
{
    if (hidden) {
        return;
    }
    if (has_end_buttons) {
        up_button.render();
        down_button.render();
    }
    Assertion((pos >= 0) && (pos <= num_pos), "(pos >= 0) && (pos <= num_pos)");
    // Shown just for this draw and hidden again after it, which keeps the state create left.
    button.show_gadget();
    if (pos >= 0) {
        button.render_frame(pos);
    }
    button.hide_gadget();
}
