/*
 * Holds what gadgets share: colours, font and sound helpers, bitmap loading, hit testing and the
 * rings that link them. A gadget sits in one circular list at most, either its window's, headed by
 * owner->first_gadget, or its parent's, headed by children; a gadget in neither points at itself.
 * init_gadget enters it in the window's ring, and set_parent and link_to_window move it by
 * unlinking first. Input, drawing and release walk the children's ring from its head until they
 * come round again.
 */
#include "ui/ui.h"

#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "graphics/render.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "io/mouse.h"

#include <cstdio>

ui_screen_resources Ui_screen_resources;

namespace {

// Made on first use with the screen signature of that moment; drawing
// recomputes them when the screen changes.
struct ui_palette {
    gr_color field;
    gr_color text_normal;
    gr_color dark;
    gr_color bright;

    ui_palette()
    {
        gr_color_init_rgb(&field, 0, 0, 0);
        gr_color_init_rgb(&text_normal, 160, 160, 160);
        gr_color_init_rgb(&dark, 70, 70, 90);
        gr_color_init_rgb(&bright, 255, 255, 255);
    }
};

ui_palette& ui_colors()
{
    static ui_palette palette;
    return palette;
}

// Appends the gadget as the last of the ring whose first member is first.
void ring_append(UI_GADGET*& first, UI_GADGET* gadget)
{
    if (first == nullptr) {
        first = gadget;
        gadget->prev = gadget;
        gadget->next = gadget;
        return;
    }
    // The last member is first->prev, so no walk is needed. With A and B in the ring, adding C
    // gives A, B, C and back to A.
    UI_GADGET* last = first->prev;
    gadget->prev = last;
    gadget->next = first;
    last->next = gadget;
    first->prev = gadget;
}

} // namespace

gr_color* ui_color_field()
{
    return &ui_colors().field;
}

gr_color* ui_color_text_normal()
{
    return &ui_colors().text_normal;
}

gr_color* ui_color_dark()
{
    return &ui_colors().dark;
}

gr_color* ui_color_bright()
{
    return &ui_colors().bright;
}

// 16 is the fallback while no font is current; ui_text_size uses the same for both measures.
int ui_font_height()
{
    return font::FontManager::getCurrentFont() != nullptr ? gr_font_height() : 16;
}

void ui_text_size(const char* text, int* w, int* h)
{
    int tw = 16;
    int th = 16;
    if (font::FontManager::getCurrentFont() != nullptr) {
        gr_measure_string(&tw, &th, text);
    }
    if (w != nullptr) {
        *w = tw;
    }
    if (h != nullptr) {
        *h = th;
    }
}

bool ui_set_font(int index)
{
    if (index < 0 || index >= font::FontManager::fontCount() || font::FontManager::getFont(index) == nullptr) {
        return false;
    }
    font::FontManager::setCurrentFontByIndex(index);
    return true;
}

void ui_play_interface_sound(int sound)
{
    // The editor runs without the interface sound table.
    if (sound >= 0 && sound < static_cast<int>(Snds_iface.size())) {
        gamesnd_play_interface_sound(interface_snd_id(sound));
    }
}

// ---- The base ----

void UI_GADGET::init_gadget(UI_PANEL* window, int kind_, int x_, int y_, int w_, int h_)
{
    // Takes the gadget out of its old ring while owner and parent still name it; once they are
    // overwritten, a head pointing here could not be found.
    unlink();
    kind = kind_;
    x = x_;
    y = y_;
    w = w_;
    h = h_;
    owner = window;
    children = nullptr;
    parent = nullptr;
    press_callback = nullptr;
    disabled = 0;
    hidden = 0;
    linked_to_hotspot = 0;
    uses_bitmaps = 0;
    num_frames = 0;
    hotspot_num = -1;
    hotkey = -1;
    bitmap_ids.fill(-1);
    if (owner != nullptr) {
        ring_append(owner->first_gadget, this);
    }
}

void UI_GADGET::load_state_bitmaps(const char* name)
{
    bitmap_name = name != nullptr ? name : "";
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        char filename[MAX_PATH_LEN];
        // For a name of btn this tries btn0000, btn0001 and btn0002. One that loads is enough to
        // skip the animation below; the others keep a negative handle, which draw_bitmap ignores.
        std::snprintf(filename, sizeof(filename), "%s000%d", bitmap_name, i);
        bitmap_ids[static_cast<std::size_t>(i)] = bm_load(filename);
        any = any || bitmap_ids[static_cast<std::size_t>(i)] >= 0;
    }
    num_frames = 3;
    if (!any) {
        int frames = 0;
        const int first = bm_load_animation(bitmap_name, &frames);
        if (first >= 0 && frames >= 1 && frames <= UI_MAX_BITMAPS) {
            for (int i = 0; i < frames; ++i) {
                // Takes the frames of an animation to have consecutive handles from first on: 40
                // with 3 frames gives 40, 41 and 42.
                bitmap_ids[static_cast<std::size_t>(i)] = first + i;
            }
            num_frames = frames;
        } else if (first >= 0) {
            // More frames than a gadget has states: nothing would release it.
            bm_release(first);
        }
    }
    uses_bitmaps = 1;
}

bool UI_GADGET::mouse_over() const
{
    if (linked_to_hotspot) {
        if (owner == nullptr || owner->mask_data == nullptr) {
            log_printf_category("Warning", "No mask defined, but control is linked to hotspot\n");
            Int3();
            return false;
        }
        if (ui_mouse.x < 0 || ui_mouse.y < 0 || ui_mouse.x >= owner->mask_w || ui_mouse.y >= owner->mask_h) {
            return false;
        }
        // The mask holds one hotspot number per pixel, row by row: at a width of 640, the pointer
        // at 10, 2 reads entry 1290.
        return owner->mask_data[ui_mouse.y * owner->mask_w + ui_mouse.x] == hotspot_num;
    }
    // The far edges are outside: x 10 with w 20 covers 10 to 29.
    return ui_mouse.x >= x && ui_mouse.x < x + w && ui_mouse.y >= y && ui_mouse.y < y + h;
}

void UI_GADGET::handle_input(int)
{
    if (disabled || children == nullptr) {
        return;
    }
    UI_GADGET* child = children;
    do {
        // Read before the call, because a child that unlinks itself while handling input points at
        // itself afterwards and the walk would not move on.
        UI_GADGET* following = child->next;
        child->handle_input(0);
        child = following;
    } while (child != children && children != nullptr);
}

// Gives up the bitmaps, the children's included, but leaves the gadgets linked in their rings.
void UI_GADGET::release()
{
    const int count = num_frames < UI_MAX_BITMAPS ? num_frames : UI_MAX_BITMAPS;
    for (int i = 0; i < count; ++i) {
        int& handle = bitmap_ids[static_cast<std::size_t>(i)];
        // The frames of one animation go with its first; their slots are
        // empty by then.
        if (handle >= 0 && bm_is_valid(handle)) {
            bm_release(handle);
        }
        handle = -1;
    }
    if (children != nullptr) {
        UI_GADGET* child = children;
        do {
            child->release();
            child = child->next;
        } while (child != children);
    }
}

void UI_GADGET::render()
{
    if (hidden || children == nullptr) {
        return;
    }
    UI_GADGET* child = children;
    do {
        child->render();
        child = child->next;
    } while (child != children);
}

void UI_GADGET::hide_gadget()
{
    hidden = 1;
}

void UI_GADGET::set_hidden(int flag)
{
    hidden = flag != 0 ? 1 : 0;
}

void UI_GADGET::show_gadget()
{
    hidden = 0;
}

int UI_GADGET::hidden_state()
{
    return hidden;
}

void UI_GADGET::take_selection()
{
    if (owner != nullptr) {
        owner->selected_gadget = this;
    }
}

// Empties the window's selection even when another gadget holds it.
void UI_GADGET::clear_selection()
{
    if (owner != nullptr) {
        owner->selected_gadget = nullptr;
    }
}

void UI_GADGET::take_mouse_capture()
{
    if (owner != nullptr) {
        owner->captured_gadget = this;
    }
}

bool UI_GADGET::owns_mouse_capture() const
{
    return owner != nullptr && owner->captured_gadget == this;
}

void UI_GADGET::mouse_offset(int* out_y) const
{
    if (out_y != nullptr) {
        *out_y = ui_mouse.y - y;
    }
}

void UI_GADGET::unlink()
{
    // The head moves on only when this gadget is the head, and becomes null when it was the sole
    // member: removing A from A, B, C makes B the head.
    if (parent != nullptr) {
        if (parent->children == this) {
            parent->children = next != this ? next : nullptr;
        }
    } else if (owner != nullptr && owner->first_gadget == this) {
        owner->first_gadget = next != this ? next : nullptr;
    }
    parent = nullptr;
    prev->next = next;
    next->prev = prev;
    // Pointing at itself, the gadget can be unlinked again with no effect.
    prev = this;
    next = this;
}

void UI_GADGET::link_to_window()
{
    unlink();
    if (owner != nullptr) {
        ring_append(owner->first_gadget, this);
    }
}

// With a null parent the gadget stays out of every ring until link_to_window puts it back, for
// which owner is kept.
void UI_GADGET::set_parent(UI_GADGET* new_parent)
{
    unlink();
    if (new_parent == nullptr) {
        return;
    }
    parent = new_parent;
    ring_append(new_parent->children, this);
}

void UI_GADGET::draw_bitmap(int handle, int dy) const
{
    if (handle < 0) {
        return;
    }
    gr_set_current_bitmap(handle);
    gr_draw_bitmap(x, y + dy, RESIZE_MENU);
}

void ui_release_screen_resources()
{
    for (const int handle : Ui_screen_resources.bitmaps) {
        if (handle >= 0) {
            bm_release(handle);
        }
    }
    // Emptying the list after the release keeps a second call from releasing the same handles.
    Ui_screen_resources.bitmaps.clear();
    Ui_screen_resources.gadgets.clear();
    Ui_screen_resources.texts.clear();
}
