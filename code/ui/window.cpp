/*
 * Runs one menu window: a ring of gadgets, a foreground bitmap, a hotspot mask and a fixed set of
 * text slots. run_input samples the mouse and one key and then lets the gadgets react;
 * render_window draws from back to front, so texts end up above pressed buttons and those above
 * the other gadgets. Text colour follows the state of the gadget a text is tied to. close_window
 * gives back the bitmaps, releases and unlinks the gadgets and empties the text slots.
 */
#include "ui/ui.h"

#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/render.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "osapi/osapi.h"

#include <cstdio>
#include <cstring>

namespace {

// Longest window text drawn, in characters.
constexpr std::size_t UI_TEXT_MAX_CHARS = 254;

// Normal, highlighted and pressed colours of the two colour sets.
gr_color* ui_text_state_color(int color_set, int state)
{
    if (state == 1) {
        return color_set == 1 ? &Color_ui_light_pink : &Color_ui_light_green;
    }
    if (state == 2) {
        return color_set == 1 ? &Color_ui_pink : &Color_ui_green;
    }
    return ui_color_text_normal();
}

// Calls fn on every gadget of the ring starting at first; the next gadget is
// taken before the call, so fn may move the gadget it is given.
template <typename Fn>
void ui_for_each(UI_GADGET* first, Fn&& fn)
{
    if (first == nullptr) {
        return;
    }
    // The links must lead back to first, or the loop below never ends. fn may relink gadgets but
    // not delete them, as later entries of this list are still visited.
    std::vector<UI_GADGET*> ring;
    UI_GADGET* g = first;
    do {
        ring.push_back(g);
        g = g->next;
    } while (g != first);
    for (UI_GADGET* gadget : ring) {
        fn(gadget);
    }
}

} // namespace

// Overwrites the bitmap handles without releasing them, so a window in use goes through
// close_window first. A handle of -1 means no bitmap.
void UI_PANEL::init_window()
{
    flags = 0;
    first_gadget = nullptr;
    selected_gadget = nullptr;
    captured_gadget = nullptr;
    mask_bitmap = -1;
    foreground_bitmap = -1;
    mask_locked = 0;
    mask_data = nullptr;
    mask_w = -1;
    mask_h = -1;
    for (auto& text : texts) {
        text.reset();
    }
    keypress = 0;
    last_keypress = 0;
    suppress_fail_sound = 0;
}

// Leaves bitmaps, mask and texts as they are; only geometry, gadget links and input state start
// afresh.
void UI_PANEL::open_window(int x_, int y_, int w_, int h_)
{
    x = x_;
    y = y_;
    w = w_;
    h = h_;
    flags = 0;
    font = 0;
    ignore_gadgets = 0;
    first_gadget = nullptr;
    selected_gadget = nullptr;
    captured_gadget = nullptr;
    suppress_fail_sound = 0;
    keypress = 0;
    last_keypress = 0;
}

void UI_PANEL::load_foreground(const char* name)
{
    foreground_bitmap = bm_load(name);
    // The negative handle stays in place, and render_window then skips the foreground.
    if (foreground_bitmap < 0) {
        report_error(LOCATION, "Could not load in %s!", name);
    }
}

int UI_PANEL::run_input()
{
    pump_os_events();
    ui_mouse_sample();
    keypress = keyboard_pop_key();
    // A consume_key call during the gadget pass clears both fields, so the caller then gets 0 and
    // does not act on the key a second time.
    last_keypress = keypress;

    // A capture ends once the left button is sampled as up, before any gadget handles input.
    if (captured_gadget != nullptr && !(ui_mouse.left.status & UI_MOUSE_DOWN)) {
        captured_gadget = nullptr;
    }
    if (!ignore_gadgets) {
        ui_for_each(first_gadget, [](UI_GADGET* gadget) { gadget->handle_input(0); });
    }
    // Cleared after the gadgets have run, so a request to suppress the sound lasts for one pass at
    // most.
    suppress_fail_sound = 0;
    return last_keypress;
}

void UI_PANEL::consume_key()
{
    keypress = 0;
    last_keypress = 0;
}

void UI_PANEL::render_window()
{
    gr_reset_clip();
    ui_set_font(font);

    if (foreground_bitmap >= 0) {
        gr_set_current_bitmap(foreground_bitmap);
        gr_draw_bitmap(x, y, RESIZE_MENU);
    }

    ui_for_each(first_gadget, [](UI_GADGET* gadget) {
        if (!gadget->hidden) {
            gadget->render();
        }
    });
    // Pressed buttons again, on top of their neighbours.
    ui_for_each(first_gadget, [](UI_GADGET* gadget) {
        // The kind is tested first because the cast to UI_BUTTON is unchecked.
        if (gadget->kind == UI_KIND_BUTTON && !gadget->hidden && static_cast<UI_BUTTON*>(gadget)->looks_pressed()) {
            gadget->render();
        }
    });

    render_texts();

    if (Cmdline_coords) {
        int mx = 0;
        int my = 0;
        mouse_position_unscaled(&mx, &my);
        char coords[32];
        std::snprintf(coords, sizeof(coords), "%d %d", mx, my);
        gr_set_current_color(ui_color_text_normal());
        // Twelve units above the pointer: at 100, 50 the text "100 50" is drawn at 100, 38.
        gr_string(static_cast<float>(mx), static_cast<float>(my - 12), coords, RESIZE_MENU);
    }
}

void UI_PANEL::render_texts()
{
    for (const auto& entry : texts) {
        if (entry) {
            render_text(*entry, -1);
        }
    }
}

// Passes the state on explicitly, whereas render_texts passes -1 and lets render_text derive it
// from the button.
void UI_PANEL::render_gadget_texts(const UI_GADGET* gadget, int state)
{
    for (const auto& entry : texts) {
        if (entry && entry->gadget == gadget) {
            render_text(*entry, state);
        }
    }
}

void UI_PANEL::render_text(const ui_panel_text& entry, int state)
{
    if (entry.text.empty() || (entry.gadget != nullptr && entry.gadget->hidden)) {
        return;
    }

    const int set = entry.color_set == 1 ? 1 : 0;
    gr_color* color = ui_color_text_normal();
    const UI_GADGET* gadget = entry.gadget;
    // Texts without a gadget, or with a disabled one, keep the normal colour whatever the state.
    if (gadget != nullptr && !gadget->disabled) {
        if (state >= 0 && state <= 2) {
            color = ui_text_state_color(set, state);
        } else if (gadget->kind == UI_KIND_BUTTON) {
            const auto* button = static_cast<const UI_BUTTON*>(gadget);
            // Pressed wins over hovered: in set 1 a held button under the pointer gives pink, a
            // merely hovered one light pink.
            color = ui_text_state_color(set, button->looks_pressed() ? 2 : gadget->mouse_over() ? 1 : 0);
        }
    }

    const char* source = entry.text.c_str();
    if (entry.xstr_id >= 0) {
        source = XSTR(source, entry.xstr_id);
    }
    char line[UI_TEXT_MAX_CHARS + 1];
    std::strncpy(line, source, UI_TEXT_MAX_CHARS);
    // strncpy writes no terminator when the source fills all 254 places.
    line[UI_TEXT_MAX_CHARS] = '\0';
    // The mark of a hotkey letter; a text that is only the mark shows nothing.
    const char* shown = line;
    // "&Exit" is drawn as "Exit"; a mark further inside the text stays visible.
    if (shown[0] == '&') {
        ++shown;
        if (shown[0] == '\0') {
            return;
        }
    }

    int offset = 0;
    // The offset shifts x only, and the upper bound on the id applies here but not to the XSTR
    // lookup above.
    if (entry.xstr_id >= 0 && entry.xstr_id < XSTR_SIZE) {
        offset = lcl_xstr_offset(entry.xstr_id, gr_screen.res == GR_1024 ? 1 : 0);
    }

    const int saved_font = font::FontManager::getCurrentFontIndex();
    const bool font_changed = entry.font >= 0 && ui_set_font(entry.font);
    gr_set_current_color(color);
    gr_string(static_cast<float>(entry.x + offset), static_cast<float>(entry.y), shown, RESIZE_MENU);
    // The font is put back only if it was really switched, so the next text starts from the
    // window's font again.
    if (font_changed) {
        ui_set_font(saved_font);
    }
}

// Takes the first empty slot and returns false when none is left. The gadget is not owned, and
// drawing reads through the pointer, so it must outlive the text.
bool UI_PANEL::add_text(const char* text, int xstr_id, int x_, int y_, UI_GADGET* gadget, int color_set, int font_)
{
    for (auto& entry : texts) {
        if (!entry) {
            entry = std::make_unique<ui_panel_text>();
            entry->text = text != nullptr ? text : "";
            entry->xstr_id = xstr_id;
            entry->x = x_;
            entry->y = y_;
            entry->gadget = gadget;
            entry->color_set = color_set;
            entry->font = font_;
            return true;
        }
    }
    return false;
}

void UI_PANEL::release_window_bitmaps()
{
    if (mask_bitmap >= 0) {
        // The lock is given up before the bitmap itself; setting the handles to -1 makes a second
        // call harmless.
        if (mask_locked) {
            bm_release_lock(mask_bitmap);
            mask_locked = 0;
        }
        bm_release(mask_bitmap);
        mask_bitmap = -1;
    }
    mask_data = nullptr;
    if (foreground_bitmap >= 0) {
        bm_release(foreground_bitmap);
        foreground_bitmap = -1;
    }
}

void UI_PANEL::close_window()
{
    release_window_bitmaps();
    // Every release call finishes before the next loop resets links and parents.
    ui_for_each(first_gadget, [](UI_GADGET* gadget) { gadget->release(); });
    // The gadgets outlive the window's use of them: each goes back to a ring
    // of its own, so that creating it again links it cleanly.
    ui_for_each(first_gadget, [](UI_GADGET* gadget) {
        gadget->prev = gadget;
        gadget->next = gadget;
        gadget->parent = nullptr;
    });
    first_gadget = nullptr;
    selected_gadget = nullptr;
    captured_gadget = nullptr;
    for (auto& entry : texts) {
        entry.reset();
    }
}

int UI_PANEL::hotspot_under_mouse() const
{
    if (mask_data == nullptr) {
        return -1;
    }
    // Rows are as long as the base-resolution width; a pointer outside the
    // mask (or past the bytes it holds) is over no hotspot.
    const int row = gr_screen.res == GR_1024 ? 1024 : 640;
    if (ui_mouse.x < 0 || ui_mouse.y < 0 || ui_mouse.x >= mask_w || ui_mouse.y >= mask_h) {
        return -1;
    }
    // At 1024 width, pointer 10, 2 reads byte 2 * 1024 + 10 = 2058.
    const long index = static_cast<long>(ui_mouse.y) * row + ui_mouse.x;
    // Needed when the mask is narrower than a row: for a 600 by 400 mask and rows of 640, pointer
    // 10, 375 gives 240010, past the 240000 bytes.
    if (index >= static_cast<long>(mask_w) * mask_h) {
        return -1;
    }
    return mask_data[index];
}
