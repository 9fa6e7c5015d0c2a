/*
 * Runs a push button: handle_input turns mouse, hotkey and focus-key state into flag bits on each
 * pass, and render draws from them. Presses, releases and fresh highlights are found by comparing
 * the previous pass's flags with the new ones. A key clicks at once; the mouse clicks on release
 * over the button, unless the button repeats. While the pointer rests on an enabled button, its
 * hover cursor replaces the current one, which saved_cursor keeps for restoring.
 */
#include "ui/ui.h"

#include "ui/gadgetdraw.h"

#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "io/cursor.h"
#include "io/mouse.h"

namespace {

// Indexes into the interface sound table; ui_play_interface_sound ignores one that lies outside
// it.
constexpr int UI_SOUND_REFUSED = 10;
constexpr int UI_SOUND_HIGHLIGHT = 17;

// The manager shows a single-frame cursor at once and restarts an animated
// one, which its per-frame update then shows.
void button_make_cursor_current(mouse_cursor* cursor)
{
    cursor_stack* cursors = cursor_stack::get();
    if (cursors != nullptr && cursor != nullptr) {
        cursors->make_current(cursor);
    }
}

void button_highlight_sound()
{
    ui_play_interface_sound(UI_SOUND_HIGHLIGHT);
}

} // namespace

void UI_BUTTON::init_button(UI_PANEL* window, int x_, int y_, int w_, int h_)
{
    init_gadget(window, UI_KIND_BUTTON, x_, y_, w_, h_);
    text.clear();
    repeat_stamp = 0;
    press_look_stamp = 1;
    focus_hotkey = BUTTON_FOCUS_KEY;
    skip_first_highlight = 1;
    flags = BF_IGNORE_FOCUS;
    highlight_callback = nullptr;
    disabled_click_callback = nullptr;
    hover_cursor = nullptr;
    saved_cursor = nullptr;
}

void UI_BUTTON::use_highlight_sound()
{
    highlight_callback = button_highlight_sound;
}

// The pressed look can outlast BF_DOWN: a hotkey sets that bit for a single pass, and the button
// is then drawn pressed until press_look_stamp has passed.
bool UI_BUTTON::looks_pressed() const
{
    return (flags & BF_DOWN) != 0 || !stamp_passed(press_look_stamp);
}

void UI_BUTTON::handle_input(int focus)
{
    // Kept before the transient bits are cleared; the edges below are found by comparing it with
    // the new flags.
    const int old_flags = flags;
    flags &= ~BF_TRANSIENT_MASK;

    const bool over = mouse_over();
    const int mouse = ui_mouse.left.status;
    const bool just_pressed = (mouse & UI_MOUSE_JUST_PRESSED) != 0;
    const int key = owner != nullptr ? owner->keypress : 0;

    // The hover cursor stays up while the pointer stays on an enabled button;
    // putting it back and up again every pass would restart an animated one.
    if (!over || disabled) {
        restore_previous_cursor();
    }

    if (disabled) {
        if (old_flags & BF_DOWN) {
            flags |= BF_JUST_RELEASED;
        }
        if (!hidden && owner != nullptr && !owner->suppress_fail_sound &&
            ((over && just_pressed) || (hotkey >= 0 && hotkey == key))) {
            ui_play_interface_sound(UI_SOUND_REFUSED);
        }
        if (over && just_pressed && disabled_click_callback != nullptr) {
            disabled_click_callback();
        }
        return;
    }

    if (over) {
        show_hover_cursor();
        flags |= BF_HIGHLIGHTED;
        if (!(old_flags & BF_HIGHLIGHTED)) {
            flags |= BF_JUST_HIGHLIGHTED;
            if ((flags & BF_SKIP_FIRST_HIGHLIGHT_CALLBACK) && skip_first_highlight) {
                skip_first_highlight = 0;
            } else if (highlight_callback != nullptr) {
                highlight_callback();
            }
        }
    } else {
        repeat_stamp = 0;
    }

    if ((mouse & UI_MOUSE_DOWN) && over) {
        flags |= BF_DOWN;
        take_mouse_capture();
    }

    // Down and clicked in one step. On the next pass the old BF_CLICKED bit keeps the end of the
    // key press from counting as a second click.
    if (hotkey >= 0 && hotkey == key) {
        flags |= BF_DOWN | BF_CLICKED;
    }

    if (!(flags & BF_IGNORE_FOCUS) && focus_hotkey >= 0 &&
        (focus || (owner != nullptr && owner->selected_gadget == this))) {
        if (focus_hotkey == key || (focus_hotkey == BUTTON_FOCUS_KEY && key == BUTTON_FOCUS_KEY_ALT)) {
            flags |= BF_DOWN | BF_CLICKED;
        }
    }

    if (flags & BF_DOWN) {
        if (!(old_flags & BF_DOWN)) {
            flags |= BF_JUST_PRESSED;
            press_look_stamp = stamp_from_now(BUTTON_PRESS_LOOK_MS);
            if (press_callback != nullptr) {
                press_callback();
            }
            // A repeating button clicks on the press itself, again after BUTTON_REPEAT_FIRST_MS,
            // then at intervals of BUTTON_REPEAT_MS while held; its release gives no click.
            if (flags & BF_REPEATS) {
                flags |= BF_CLICKED;
                repeat_stamp = stamp_from_now(BUTTON_REPEAT_FIRST_MS);
            }
        }
        if (repeat_stamp != 0 && stamp_passed(repeat_stamp) && (flags & BF_REPEATS)) {
            flags |= BF_CLICKED;
            repeat_stamp = stamp_from_now(BUTTON_REPEAT_MS);
            press_look_stamp = stamp_from_now(BUTTON_REPEAT_MS);
        }
        if ((mouse & UI_MOUSE_DOUBLE_CLICK) && over) {
            flags |= BF_DOUBLE_CLICKED;
            press_look_stamp = stamp_from_now(BUTTON_PRESS_LOOK_MS);
        }
    } else {
        repeat_stamp = 0;
        if ((old_flags & BF_DOWN) && !(old_flags & BF_CLICKED)) {
            flags |= BF_JUST_RELEASED;
        }
        // BF_HIGHLIGHTED means the pointer is over the button in this pass, so dragging off it
        // before letting go cancels the click.
        if (!(flags & BF_REPEATS) && (flags & BF_JUST_RELEASED) && (flags & BF_HIGHLIGHTED)) {
            flags |= BF_CLICKED;
        }
    }
}

void UI_BUTTON::release()
{
    text.clear();
    UI_GADGET::release();
}

void UI_BUTTON::render()
{
    if (uses_bitmaps) {
        gr_reset_clip();
        int frame = BUTTON_FRAME_NORMAL;
        // The pressed look wins over the disabled one, so a button disabled by its own click still
        // shows the press until the stamp passes.
        if (looks_pressed()) {
            frame = BUTTON_FRAME_PRESSED;
        } else if (disabled) {
            frame = BUTTON_FRAME_DISABLED;
        } else if (flags & BF_HIGHLIGHTED) {
            frame = BUTTON_FRAME_HIGHLIGHT;
        }
        draw_bitmap(bitmap_ids[static_cast<std::size_t>(frame)]);
        return;
    }

    if (owner != nullptr) {
        ui_set_font(owner->font);
    }
    gr_set_clip_area(x, y, w, h, RESIZE_MENU);
    if (looks_pressed()) {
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
    if (!text.empty()) {
        ui_draw_centred_string(w / 2, h / 2, text.c_str());
    }
    gr_reset_clip();
}

// Draws the given frame whatever the button's state, then the window's texts for that frame; a
// frame out of range or without a bitmap draws nothing.
void UI_BUTTON::render_frame(int frame)
{
    if (!uses_bitmaps || frame < 0 || frame >= UI_MAX_BITMAPS || bitmap_ids[static_cast<std::size_t>(frame)] < 0) {
        return;
    }
    draw_bitmap(bitmap_ids[static_cast<std::size_t>(frame)]);
    if (owner != nullptr) {
        owner->render_gadget_texts(this, frame);
    }
}

void UI_BUTTON::show_hover_cursor()
{
    // A set saved_cursor means the hover cursor is already up; saving again would store the hover
    // cursor itself as the one to restore.
    if (disabled || !mouse_over() || hover_cursor == nullptr || saved_cursor != nullptr) {
        return;
    }
    cursor_stack* cursors = cursor_stack::get();
    if (cursors == nullptr) {
        return;
    }
    saved_cursor = cursors->current();
    button_make_cursor_current(hover_cursor);
}

void UI_BUTTON::restore_previous_cursor()
{
    if (saved_cursor == nullptr) {
        return;
    }
    button_make_cursor_current(saved_cursor);
    saved_cursor = nullptr;
}

// Clearing the transient bits also drops the memory of a press, so the next pass sees no release
// and reports no click for it.
void UI_BUTTON::reset_status()
{
    flags &= ~BF_TRANSIENT_MASK;
    restore_previous_cursor();
}

// Presses the button from code with the same bits a hotkey sets, but without running
// press_callback; the next handle_input clears them.
void UI_BUTTON::set_pressed_bits()
{
    if (!disabled) {
        flags |= BF_DOWN | BF_CLICKED;
    }
}
