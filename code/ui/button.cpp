#include "ui/ui.h"

#include "io/cursor.h"

namespace {

// The manager shows a single-frame cursor at once and restarts an animated
// one, which its per-frame update then shows.
void button_make_cursor_current(mouse_cursor* cursor)
{
    cursor_stack* cursors = cursor_stack::get();
    if (cursors != nullptr && cursor != nullptr) {
        cursors->make_current(cursor);
    }
}

} // namespace

void UI_BUTTON::show_hover_cursor()
{
    if (disabled_flag || !is_mouse_on() || hover_cursor == nullptr || saved_cursor != nullptr) {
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

void UI_BUTTON::reset_status()
{
    flags &= ~BF_TRANSIENT_MASK;
    restore_previous_cursor();
}

void UI_BUTTON::set_pressed_bits()
{
    if (!disabled_flag) {
        flags |= BF_DOWN | BF_CLICKED;
    }
}

void UI_BUTTON::reset_repeat()
{
    next_repeat = 0;
    first_repeat = 1;
}
