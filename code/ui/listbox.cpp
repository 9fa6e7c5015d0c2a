/*
 * Shows a scrolling window onto an array of strings and turns keys, typed prefixes, mouse drags
 * and an optional scroll bar into a current item. handle_input first takes over the scroll bar's
 * position, then applies keys and the mouse, with keep_current_visible bringing current_item,
 * first_item and the bar back into step after a move. Choices are reported in selected_item and
 * toggled_item, which hold for one call and are -1 otherwise. render draws the lines from
 * first_item on.
 */
#include "ui/ui.h"

#include "ui/gadgetdraw.h"

#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"

#include <algorithm>

namespace {

// Pixels a check mark takes before an item's text.
constexpr int LISTBOX_CHECK_WIDTH = 18;
// Leaves room for the "X", which is drawn at LISTBOX_TEXT_X.
constexpr int LISTBOX_CHECK_TEXT_X = 16;
constexpr int LISTBOX_TEXT_X = 2;

} // namespace

// Keeps the pointers to texts and checks rather than copies, so both arrays must outlive their use
// here and hold an entry for each item. An empty list has current_item -1.
void UI_LISTBOX::create(UI_PANEL* window, int x_, int y_, int w_, int h_, int items, const char* const* texts,
    int displayed, unsigned char* checks, bool with_scroll_bar)
{
    init_gadget(window, UI_KIND_LISTBOX, x_, y_, w_, h_);
    list = texts;
    check_list = checks;
    num_items = std::max(items, 0);
    num_items_displayed = std::max(displayed, 1);
    first_item = 0;
    old_first_item = 0;
    current_item = num_items > 0 ? 0 : -1;
    old_current_item = current_item;
    selected_item = -1;
    toggled_item = -1;
    last_scrolled = 0;
    textheight = ui_font_height();
    num_typed_keys = 0;
    last_typed_key = 0;
    dragging = false;
    draw_frame = false;
    has_scrollbar = with_scroll_bar;
    if (has_scrollbar) {
        // The bar sits just right of the box, outside its width. Its range is the possible first
        // lines: 30 items with 10 displayed give 0 to 20.
        scrollbar.create(window, x_ + w_, y_, h_, 0, std::max(num_items - num_items_displayed, 0), 0,
            num_items_displayed);
        scrollbar.set_parent(this);
    }
}

const char* UI_LISTBOX::item_text(int index) const
{
    if (list == nullptr || index < 0 || index >= num_items) {
        return nullptr;
    }
    return list[index];
}

void UI_LISTBOX::set_first_item(int index)
{
    first_item = index < 0 ? 0 : std::min(index, num_items);
}

// Scrolls no further than needed. With 20 items, 5 displayed, first_item 0 and current_item 7,
// first_item becomes 3 and the item is the bottom line. It is meant for lists with items: on an
// empty one it would set current_item to 0, which handle_input avoids by returning early.
void UI_LISTBOX::keep_current_visible()
{
    current_item = std::clamp(current_item, 0, std::max(num_items - 1, 0));
    if (current_item < first_item) {
        first_item = current_item;
    }
    if (current_item >= first_item + num_items_displayed) {
        first_item = current_item - num_items_displayed + 1;
    }
    if (num_items_displayed >= num_items) {
        first_item = 0;
    } else if (has_scrollbar) {
        scrollbar.position = first_item;
        const int room = scrollbar.h - scrollbar.bar_size;
        const int span = scrollbar.stop - scrollbar.start;
        // Multiplies before dividing to keep the fraction: room 80, first_item 3 and span 15 give
        // 16. A span of 0 means there is nowhere to scroll.
        scrollbar.bar_position = span != 0 ? room * (first_item - scrollbar.start) / span : 0;
        scrollbar.bar_position = std::clamp(scrollbar.bar_position, 0, std::max(room, 0));
    }
}

// Searches from the top for the first item that starts with the typed keys and makes it current,
// roughly in the middle of the window: item 12 with 5 lines displayed puts first_item at 10.
// Without a match nothing moves.
void UI_LISTBOX::find_typed_prefix()
{
    for (int i = 0; i < num_items; ++i) {
        const char* item = list != nullptr ? list[i] : nullptr;
        if (item == nullptr) {
            continue;
        }
        bool match = true;
        for (int k = 0; k < num_typed_keys && match; ++k) {
            const int c = static_cast<unsigned char>(item[k]);
            const int key = key_buffer[k] & KEY_MASK;
            // Trying each key with and without Shift makes the match ignore case. The test for 0
            // ends the comparison at the end of a shorter item, so nothing beyond its terminator
            // is read.
            match = c != 0 && (c == keycode_to_ascii(key) || c == keycode_to_ascii(key | KEYMOD_SHIFT));
        }
        if (match) {
            current_item = i;
            first_item = std::clamp(i - num_items_displayed / 2, 0, num_items);
            return;
        }
    }
}

void UI_LISTBOX::handle_input(int focus)
{
    // Reset before the disabled test, so a disabled box does not go on reporting an old choice.
    selected_item = -1;
    toggled_item = -1;
    if (disabled) {
        return;
    }
    if (owner != nullptr && owner->selected_gadget == this) {
        focus = 1;
    }
    if (has_scrollbar) {
        scrollbar.handle_input(0);
        // Takes the selection back from the bar, so the keyboard keeps working on the list after
        // the bar is used.
        if (owner != nullptr && owner->selected_gadget == &scrollbar) {
            take_selection();
            focus = 1;
        }
    }

    if (num_items < 1) {
        current_item = -1;
        first_item = 0;
        old_current_item = -1;
        old_first_item = 0;
        return;
    }

    // Holds the state before this call's input, so a change can be found by comparing.
    old_current_item = current_item;
    old_first_item = first_item;
    if (has_scrollbar && scrollbar.moved) {
        first_item = scrollbar.position;
        Assertion(first_item >= 0, "first_item >= 0");
        first_item = std::max(first_item, 0);
        // Pulls the current item along when the bar scrolls it out of the window: item 2 becomes
        // 10 if first_item is now 10.
        current_item = std::clamp(current_item, first_item, first_item + num_items_displayed - 1);
    }

    const int status = ui_mouse.left.status;
    if ((status & UI_MOUSE_DOWN) && mouse_over()) {
        take_selection();
        // Stays set when the mouse leaves the box with the button held, which lets the drag code
        // below scroll past either edge.
        dragging = true;
    }
    if (status & UI_MOUSE_UP) {
        dragging = false;
    }

    const int now = timer_milliseconds();
    // After a pause the next key starts a new prefix instead of extending the old one.
    if (num_typed_keys > 0 && now - last_typed_key > UI_LISTBOX_FIND_TIMEOUT_MS) {
        num_typed_keys = 0;
    }

    if (!focus) {
        return;
    }

    const int key = owner != nullptr ? owner->keypress : 0;
    bool moved = true;
    switch (key) {
    case 0:
        moved = false;
        break;
    case KEY_BACKSP:
        // Drops the whole typed prefix, not just its last key.
        num_typed_keys = 0;
        moved = false;
        break;
    case KEY_ENTER:
        selected_item = current_item;
        moved = false;
        break;
    case KEY_SPACEBAR:
        // Only reports the item; the bytes in check_list are not changed here.
        toggled_item = current_item;
        moved = false;
        break;
    case KEY_HOME:
        current_item = 0;
        break;
    case KEY_UP:
        --current_item;
        break;
    case KEY_PAGEUP:
        current_item -= num_items_displayed;
        break;
    case KEY_END:
        current_item = num_items - 1;
        break;
    case KEY_DOWN:
        ++current_item;
        break;
    case KEY_PAGEDOWN:
        // The steps may overshoot the list, as keep_current_visible clamps them: 18 + 5 in a list
        // of 20 ends at item 19.
        current_item += num_items_displayed;
        break;
    default:
        // With the buffer full, further keys are dropped and the search runs again on the prefix
        // it has.
        if (num_typed_keys < UI_LISTBOX_KEY_BUFFER) {
            key_buffer[num_typed_keys++] = key;
            last_typed_key = now;
        }
        find_typed_prefix();
        moved = false;
        break;
    }
    if (moved) {
        keep_current_visible();
    }

    if ((status & UI_MOUSE_DOWN) && dragging) {
        const int line = ui_mouse.y < y ? -1 : (ui_mouse.y - y) / std::max(textheight, 1);
        if (line < 0) {
            // The timer limits scrolling to one item per UI_LISTBOX_DRAG_SCROLL_MS, however often
            // this is called.
            if (now > last_scrolled + UI_LISTBOX_DRAG_SCROLL_MS) {
                last_scrolled = now;
                --current_item;
            }
        } else if (line >= num_items_displayed) {
            if (now > last_scrolled + UI_LISTBOX_DRAG_SCROLL_MS) {
                last_scrolled = now;
                ++current_item;
            }
        } else {
            // May point below the last item in a short list; the call below then brings it back to
            // the last one.
            current_item = first_item + line;
        }
        keep_current_visible();
    }

    // Only a click on the list itself picks or ticks its item.
    if (mouse_over()) {
        if (check_list != nullptr && (status & UI_MOUSE_JUST_RELEASED)) {
            toggled_item = current_item;
        }
        if (status & UI_MOUSE_DOUBLE_CLICK) {
            selected_item = current_item;
        }
    }
}

void UI_LISTBOX::render()
{
    if (hidden) {
        return;
    }
    UI_GADGET::render();
    if (owner != nullptr) {
        ui_set_font(owner->font);
    }
    const bool focused = owner != nullptr && owner->selected_gadget == this;

    if (uses_bitmaps) {
        gr_reset_clip();
        draw_bitmap(disabled ? bitmap_ids[1] : bitmap_ids[0]);
    } else {
        gr_set_clip_area(x, y, w, h, RESIZE_MENU);
        gr_set_current_color(ui_color_field());
        fill_box(0, 0, w - 1, h - 1);
        gr_reset_clip();
        if (draw_frame) {
            // Widens the frame so that it goes round the scroll bar as well.
            const int extra = has_scrollbar ? scrollbar.w : 0;
            ui_draw_sunken_frame(x - 2, y - 2, x + w + 4 + extra, y + h + 1);
        }
    }

    gr_set_clip_area(x, y, w, h, RESIZE_MENU);
    int line_y = 0;
    int drawn = 0;
    // Both limits are needed, since the window may reach beyond the end of the list.
    for (int i = first_item; i < num_items && i < first_item + num_items_displayed; ++i) {
        const char* item = list != nullptr && list[i] != nullptr ? list[i] : "";
        int tw = 0;
        int th = 0;
        ui_text_size(item, &tw, &th);
        if (check_list != nullptr) {
            tw += LISTBOX_CHECK_WIDTH;
        }

        gr_color* background = ui_color_field();
        // The current item keeps its dark background even over a bitmap, where other lines are
        // drawn without one.
        if (i == current_item) {
            background = ui_color_dark();
            gr_set_current_color(background);
            fill_box(0, line_y, tw + 1, line_y + th - 1);
            gr_set_current_color(focused ? ui_color_bright() : ui_color_field());
        } else {
            if (!uses_bitmaps) {
                gr_set_current_color(background);
                fill_box(0, line_y, tw + 1, line_y + th - 1);
            }
            gr_set_current_color(ui_color_text_normal());
        }

        int text_x = LISTBOX_TEXT_X;
        if (check_list != nullptr) {
            if (check_list[i]) {
                gr_string(static_cast<float>(LISTBOX_TEXT_X), static_cast<float>(line_y), "X", RESIZE_MENU);
            }
            text_x = LISTBOX_CHECK_TEXT_X;
        }
        gr_string(static_cast<float>(text_x), static_cast<float>(line_y), item, RESIZE_MENU);

        // Extends the line's background to both sides of the box: the text fill ended at tw + 1,
        // so the rest starts at tw + 2. On the current item this makes the highlight span the full
        // width.
        if (!uses_bitmaps) {
            gr_set_current_color(background);
            fill_box(0, line_y, 1, line_y + th - 1);
            if (tw + 2 < w) {
                fill_box(tw + 2, line_y, w - 1, line_y + th - 1);
            }
        }
        // Lines advance by measured height while handle_input divides by textheight, so the mouse
        // hits the drawn line only if the two agree.
        line_y += th;
        ++drawn;
    }
    if (!uses_bitmaps && drawn < num_items_displayed - 1 && line_y < h) {
        gr_set_current_color(ui_color_field());
        fill_box(0, line_y, w - 1, h - 1);
    }
    gr_reset_clip();
}
