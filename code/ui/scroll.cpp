/*
 * Runs a vertical scroll bar whose own rectangle is only the track, with two arrow buttons as
 * children above and below it. create must come first, since it sets the range and track height
 * that the other methods clamp to. An input pass turns arrow clicks, paging or a thumb drag into a
 * new position and then sets moved for that pass. position holds the value, bar_position its pixel
 * offset in the track.
 */
#include "ui/ui.h"

#include "ui/gadgetdraw.h"

#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "io/mouse.h"
#include "io/timer.h"

#include <algorithm>

namespace {

// Milliseconds between page steps while the track is held.
constexpr int SCROLLBAR_PAGE_MS = 13;

} // namespace

void UI_SCROLLBAR::create(UI_PANEL* window, int x_, int y_, int h_, int start_, int stop_, int position_,
    int window_size_)
{
    // A bar 132 pixels high leaves a track of 100; one too low for both arrows gets 0 instead of a
    // negative height.
    const int track_h = std::max(h_ - 2 * UI_SCROLLBAR_WIDTH, 0);
    init_gadget(window, UI_KIND_SCROLLBAR, x_, y_ + UI_SCROLLBAR_WIDTH, UI_SCROLLBAR_WIDTH, track_h);

    up_button.init_button(window, x_, y_, UI_SCROLLBAR_WIDTH, UI_SCROLLBAR_WIDTH);
    up_button.text = "^";
    // Must follow init_button, which sets the flags afresh. The repeat bit makes a held arrow keep
    // stepping.
    up_button.flags |= BF_REPEATS;
    up_button.set_parent(this);
    down_button.init_button(window, x_, y_ + h_ - UI_SCROLLBAR_WIDTH, UI_SCROLLBAR_WIDTH, UI_SCROLLBAR_WIDTH);
    down_button.text = "v";
    down_button.flags |= BF_REPEATS;
    down_button.set_parent(this);

    start = start_;
    // Keeps start <= stop, which the std::clamp calls here, in set_position and in handle_input
    // require.
    stop = std::max(stop_, start_);
    position = std::clamp(position_, start, stop);
    window_size = window_size_;
    bar_length = h;
    dragging = false;
    last_scrolled = 0;
    moved = false;
    // The thumb shows the window's share of everything there is.
    const int total = stop - start + std::max(window_size, 0);
    // With a track of 100, a range of 0 to 30 and a window of 10, the thumb gets 100 * 10 / 40 =
    // 25 pixels.
    set_bar_size(total > 0 ? h * std::max(window_size, 0) / total : h);
    place_bar();
}

void UI_SCROLLBAR::set_bar_size(int size)
{
    // On a track shorter than the minimum thumb the lower limit drops to h, so the clamp limits
    // cannot cross.
    bar_size = std::clamp(size, std::min(UI_SCROLLBAR_MIN_BAR, h), h);
    place_bar();
}

void UI_SCROLLBAR::set_position(int value)
{
    position = std::clamp(value, start, stop);
    place_bar();
}

void UI_SCROLLBAR::place_bar()
{
    if (stop == start) {
        bar_position = 0;
        return;
    }
    bar_position = (h - bar_size) * (position - start) / (stop - start);
}

void UI_SCROLLBAR::handle_input(int focus)
{
    moved = false;
    if (disabled) {
        return;
    }
    if (owner != nullptr && owner->selected_gadget == this) {
        focus = 1;
    }
    up_button.handle_input(focus);
    down_button.handle_input(focus);

    if (start == stop) {
        position = 0;
        bar_position = 0;
        return;
    }

    // Read inside the pass, so a set_position call between passes does not count as movement.
    const int old_position = position;
    if (up_button.flags & BF_CLICKED) {
        position = std::max(position - 1, start);
        place_bar();
        take_selection();
    }
    if (down_button.flags & BF_CLICKED) {
        position = std::min(position + 1, stop);
        place_bar();
        take_selection();
    }

    const int status = ui_mouse.left.status;
    const bool over = mouse_over();
    const bool on_bar = over && ui_mouse.y >= y + bar_position && ui_mouse.y < y + bar_position + bar_size;
    if (!(status & UI_MOUSE_DOWN)) {
        dragging = false;
    }
    if ((status & UI_MOUSE_JUST_PRESSED) && on_bar) {
        dragging = true;
        drag_x = ui_mouse.x;
        drag_y = ui_mouse.y;
        drag_starting = bar_position;
        take_selection();
    }

    if (status & UI_MOUSE_DOWN) {
        // A click on the track pages towards the pointer; a drag moves the
        // thumb only.
        if (over && !on_bar && !dragging) {
            const int now = timer_milliseconds();
            // Paging ends by itself once the thumb lies under the pointer, because on_bar is then
            // true.
            if (now > last_scrolled + SCROLLBAR_PAGE_MS) {
                last_scrolled = now;
                if (ui_mouse.y < y + bar_position) {
                    position -= window_size;
                } else {
                    position += window_size;
                }
                position = std::clamp(position, start, stop);
                place_bar();
                take_selection();
            }
        }
        if (dragging) {
            const int room = h - bar_size;
            // Measured from where the drag began, and without testing over, so the drag goes on
            // beside the track. The thumb keeps its dragged pixel: with room 75 and a range of 0
            // to 30, offset 41 gives position 16, which place_bar would put back at 40.
            bar_position = std::clamp(drag_starting + (ui_mouse.y - drag_y), 0, std::max(room, 0));
            // A thumb that fills the bar has no room to move: the position
            // stays at the start.
            position = room > 0 ? start + bar_position * (stop - start) / room : start;
            position = std::clamp(position, start, stop);
            take_selection();
        }
    }

    moved = position != old_position;
}

void UI_SCROLLBAR::render()
{
    if (hidden) {
        return;
    }
    up_button.render();
    down_button.render();

    if (uses_bitmaps) {
        gr_reset_clip();
        draw_bitmap(disabled ? bitmap_ids[1] : bitmap_ids[0]);
        // The thumb's coordinates are relative to the track, so both branches set this clip area
        // before it is drawn.
        gr_set_clip_area(x, y, w, h, RESIZE_MENU);
    } else {
        if (owner != nullptr) {
            ui_set_font(owner->font);
        }
        gr_set_clip_area(x, y, w, h, RESIZE_MENU);
        const bool focused = owner != nullptr && owner->selected_gadget == this;
        gr_set_current_color(focused ? ui_color_bright() : ui_color_dark());
        fill_box(0, 0, w - 1, h - 1);
    }
    ui_draw_raised_box(0, bar_position, w - 1, bar_position + bar_size - 1);
    gr_reset_clip();
}

void UI_SCROLLBAR::hide_gadget()
{
    hidden = 1;
    up_button.hide_gadget();
    down_button.hide_gadget();
}

void UI_SCROLLBAR::show_gadget()
{
    hidden = 0;
    up_button.show_gadget();
    down_button.show_gadget();
}
