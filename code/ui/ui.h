// The legacy interface library: a window (UI_PANEL) owns a ring of gadgets,
// a foreground picture, a hotspot mask and a list of translatable texts.
// Each frame its owner calls the window's input pass, reads the results the
// gadgets left (flags, selected items, texts) and then calls its draw pass.
// Gadgets live in storage the screen owns; the window only links them. Main
// thread only (interface drawing and input).
#pragma once

#include "io/timer.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class mouse_cursor;
class UI_PANEL;
struct gr_color;

// Callbacks the gadgets call; plain functions, as the screens keep their
// state in their own globals.
using ui_callback = void (*)();
using ui_position_callback = void (*)(int position);

// Gadget kinds (UI_GADGET::kind).
constexpr int UI_KIND_BUTTON = 1;
constexpr int UI_KIND_CHECKBOX = 3;
constexpr int UI_KIND_SCROLLBAR = 5;
constexpr int UI_KIND_LISTBOX = 6;
constexpr int UI_KIND_INPUTBOX = 7;
constexpr int UI_KIND_SLIDER2 = 11;
constexpr int UI_KIND_DOT_SLIDER = 12;

constexpr int UI_MAX_BITMAPS = 15;
constexpr int UI_MAX_TEXTS = 100;

// The legacy interface's colours, made on first use.
gr_color* ui_color_field();       // list and text-box background
gr_color* ui_color_text_normal(); // text of gadgets and windows
gr_color* ui_color_dark();        // disabled text, the unfocused highlight bar
gr_color* ui_color_bright();      // text and thumbs of the gadget with focus

// Height of the current font's lines, 16 without a font.
int ui_font_height();
// Size of a text in the current font; 16 x 16 without a font.
void ui_text_size(const char* text, int* w, int* h);
// Makes the font current when it exists; false (nothing changed) otherwise.
bool ui_set_font(int index);
// Plays an interface sound when the sound table has it.
void ui_play_interface_sound(int sound);

// ---- The gadget base ----

class UI_GADGET {
public:
    UI_GADGET() = default;
    // Releases nothing: the owner calls release() before a gadget goes away.
    virtual ~UI_GADGET() = default;
    UI_GADGET(const UI_GADGET&) = delete;
    UI_GADGET& operator=(const UI_GADGET&) = delete;

    // One input pass (focus: the caller gives the gadget the keyboard).
    // Base: unless disabled, the children's input passes without focus.
    virtual void handle_input(int focus);
    // Releases the loaded bitmaps (and each child's); the gadget stays linked.
    virtual void release();
    // Base: unless hidden, draws the children.
    virtual void render();
    virtual void hide_gadget();
    virtual void set_hidden(int flag);
    virtual void show_gadget();
    virtual int hidden_state();

    // Sets the kind and rectangle, makes the window the owner and appends the
    // gadget as the window's last top-level gadget; clears the callbacks,
    // the states and the bitmaps. flags are the subclass's.
    void init_gadget(UI_PANEL* window, int kind, int x, int y, int w, int h);
    // Three stills (name + "000" + 0..2), else an animation of 1 to 15
    // frames; sets uses_bitmaps either way.
    void load_state_bitmaps(const char* name);

    // Whether the pointer (ui_mouse) is over the gadget: over its rectangle,
    // or for a gadget linked to a hotspot over the window mask's pixels of
    // that hotspot.
    bool mouse_over() const;

    void assign_hotkey(int key) { hotkey = key; }
    int is_disabled() const { return disabled; }
    int hotspot_index() const { return linked_to_hotspot ? hotspot_num : -1; }
    void take_selection();
    void clear_selection();
    void take_mouse_capture();
    bool owns_mouse_capture() const;
    // Stores the pointer's y less the gadget's y when out_y is given.
    void mouse_offset(int* out_y) const;

    // Takes the gadget out of the ring it is in (its window's top level or
    // its parent's children); its own children stay with it.
    void unlink();
    // unlink, then append as the last top-level gadget of the owner window.
    void link_to_window();
    // unlink, then append as the parent's last child.
    void set_parent(UI_GADGET* new_parent);

    // Not owned; empty until load_state_bitmaps.
    const char* bitmap_name = "";
    int kind = 0;
    int hotkey = -1; // key code, -1 none
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int flags = 0;
    ui_callback press_callback = nullptr;
    int disabled = 0;
    int hidden = 0;
    int linked_to_hotspot = 0;
    int hotspot_num = -1;
    int uses_bitmaps = 0;
    int num_frames = 0;
    UI_GADGET* children = nullptr; // first child, none
    UI_GADGET* parent = nullptr;   // none for a top-level gadget
    // The ring of siblings; a gadget alone points to itself.
    UI_GADGET* prev = this;
    UI_GADGET* next = this;
    UI_PANEL* owner = nullptr;
    std::array<int, UI_MAX_BITMAPS> bitmap_ids{{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};

protected:
    // Draws a bitmap handle at the gadget's position plus dy; nothing for -1.
    void draw_bitmap(int handle, int dy = 0) const;
};

// ---- Buttons ----

// UI_BUTTON::flags. The bits from BF_DOWN to BF_JUST_HIGHLIGHTED and
// BF_TRANSIENT_0x200 are recomputed on every input pass.
constexpr int BF_DOWN = 0x2;
constexpr int BF_JUST_PRESSED = 0x4;
constexpr int BF_JUST_RELEASED = 0x8;
constexpr int BF_CLICKED = 0x10;
constexpr int BF_DOUBLE_CLICKED = 0x20;
constexpr int BF_HIGHLIGHTED = 0x40;
constexpr int BF_JUST_HIGHLIGHTED = 0x80;
constexpr int BF_IGNORE_FOCUS = 0x100;
constexpr int BF_TRANSIENT_0x200 = 0x200; // no meaning of its own
constexpr int BF_REPEATS = 0x400;
constexpr int BF_SKIP_FIRST_HIGHLIGHT_CALLBACK = 0x800;
constexpr int BF_TRANSIENT_MASK = BF_DOWN | BF_JUST_PRESSED | BF_JUST_RELEASED | BF_CLICKED | BF_DOUBLE_CLICKED |
    BF_HIGHLIGHTED | BF_JUST_HIGHLIGHTED | BF_TRANSIENT_0x200;

// Bitmap frames of a button.
constexpr int BUTTON_FRAME_NORMAL = 0;
constexpr int BUTTON_FRAME_HIGHLIGHT = 1;
constexpr int BUTTON_FRAME_PRESSED = 2;
constexpr int BUTTON_FRAME_DISABLED = 3;

// The key that triggers a focused button, and the one that stands in for it.
constexpr int BUTTON_FOCUS_KEY = 57;       // Space
constexpr int BUTTON_FOCUS_KEY_ALT = 28;   // Enter
constexpr int BUTTON_REPEAT_FIRST_MS = 300;
constexpr int BUTTON_REPEAT_MS = 100;
constexpr int BUTTON_PRESS_LOOK_MS = 100;

class UI_BUTTON : public UI_GADGET {
public:
    // A click (BF_CLICKED) on release over the button, at once for the hotkey
    // and for repeating buttons, which then repeat every 100 ms of game time
    // after the first 300 ms.
    void handle_input(int focus) override;
    void release() override;
    void render() override;

    // init_gadget with kind 1: no text, flags BF_IGNORE_FOCUS, focus key Space.
    void init_button(UI_PANEL* window, int x, int y, int w, int h);
    // The highlight callback becomes interface sound 17.
    void use_highlight_sound();
    bool was_clicked() const { return (flags & BF_CLICKED) != 0; }
    // Down, or pressed less than 100 ms of game time ago.
    bool looks_pressed() const;
    // With bitmaps and a handle for the frame: draws it and the window's
    // texts bound to the button in that state.
    void render_frame(int frame);

    // Makes the hover cursor current while the pointer is over an enabled
    // button, saving the cursor it replaces; nothing while a cursor is saved.
    void show_hover_cursor();
    // Makes the saved cursor current again and forgets it.
    void restore_previous_cursor();
    // Clears the transient bits and puts the saved cursor back.
    void reset_status();
    // Marks the button down and clicked, unless it is disabled.
    void set_pressed_bits();
    int flag_40_set() const { return flags & BF_HIGHLIGHTED; }
    void reset_repeat() { repeat_stamp = 0; }

    std::string text; // drawn centred without bitmaps
    stamp repeat_stamp = 0;
    stamp press_look_stamp = 1;
    int focus_hotkey = BUTTON_FOCUS_KEY;
    int skip_first_highlight = 1;
    ui_callback highlight_callback = nullptr;
    ui_callback disabled_click_callback = nullptr;
    // Cursors belong to the cursor manager; either may be null.
    mouse_cursor* hover_cursor = nullptr;
    mouse_cursor* saved_cursor = nullptr;
};

// ---- The item slider ----

// A vertical slider whose knob moves over the items of a list (the popup's
// scroll bar). Knob frames: 0 idle, 1 pointer on the knob, 2 moving.
class UI_SLIDER2 : public UI_GADGET {
public:
    void handle_input(int focus) override;
    void render() override;

    // init_gadget with kind 11; the knob's pictures give its size. Disabled
    // with fewer than one item.
    void init_slider(UI_PANEL* window, int x, int y, int w, int h, int items, const char* knob_bitmap_name);
    void set_current_position(int item);
    void set_item_count(int count, bool reset);
    int current_item() const { return itemIndex; }

    int itemCount = 0;
    int numberPositions = 0; // knob positions in pixels
    int itemIndex = 0;
    int currentPosition = 0; // pixels from y, 0 .. numberPositions
    int lastScrollTime = 0;  // ms
    int dragging = 0;
    int knobState = 2; // 0 on the knob, 1 moving, 2 idle
    ui_callback moveUpCallback = nullptr;
    ui_callback moveDownCallback = nullptr;
    ui_position_callback captureCallback = nullptr;
    int knobWidth = 0;
    int buttonHeight = 0;
    int halfButtonHeight = 0;

private:
    // The knob's pixel position for the current item.
    void place_knob(float bias);
};

// ---- The scroll bar ----

constexpr int UI_SCROLLBAR_WIDTH = 16;
constexpr int UI_SCROLLBAR_MIN_BAR = 7;

// A vertical track between an up and a down arrow; the thumb shows position
// within start .. stop, and a click on the track pages by window_size.
class UI_SCROLLBAR : public UI_GADGET {
public:
    void handle_input(int focus) override;
    void render() override;
    void hide_gadget() override;
    void show_gadget() override;

    // The bar spans (x, y) .. (x + 16, y + h): the arrows 16 pixels high at
    // both ends and the track between them.
    void create(UI_PANEL* window, int x, int y, int h, int start, int stop, int position, int window_size);
    void set_position(int value);
    void set_bar_size(int size);
    // The thumb's pixel offset for the current position.
    void place_bar();

    UI_BUTTON up_button;
    UI_BUTTON down_button;
    int position = 0;
    int window_size = 0;
    int bar_length = 0;
    int bar_position = 0;
    int bar_size = 0;
    int start = 0;
    int stop = 0;
    bool dragging = false;
    int drag_x = 0;
    int drag_y = 0;
    int drag_starting = 0;
    int last_scrolled = 0; // ms
    bool moved = false;
};

// ---- The list box ----

constexpr int UI_LISTBOX_KEY_BUFFER = 32;
constexpr int UI_LISTBOX_FIND_TIMEOUT_MS = 1000;
constexpr int UI_LISTBOX_DRAG_SCROLL_MS = 55;

// A list of texts with a highlighted current item, an optional check mark
// per item and scroll bar, keyboard movement and type-to-find.
class UI_LISTBOX : public UI_GADGET {
public:
    void handle_input(int focus) override;
    void render() override;

    // The texts and the check flags stay the caller's. With a scroll bar it
    // stands at the list's right edge.
    void create(UI_PANEL* window, int x, int y, int w, int h, int items, const char* const* texts, int displayed,
        unsigned char* checks = nullptr, bool with_scroll_bar = true);
    const char* item_text(int index) const;
    void set_first_item(int index);
    void set_bar_size(int size) { scrollbar.set_bar_size(size); }

    const char* const* list = nullptr;
    unsigned char* check_list = nullptr;
    int num_items = 0;
    int num_items_displayed = 0;
    int first_item = 0;
    int old_first_item = 0;
    int current_item = -1;
    int old_current_item = -1;
    int selected_item = -1; // one frame
    int toggled_item = -1;  // one frame
    int last_scrolled = 0;  // ms
    int textheight = 16;
    bool has_scrollbar = false;
    UI_SCROLLBAR scrollbar;
    int key_buffer[UI_LISTBOX_KEY_BUFFER] = {};
    int num_typed_keys = 0;
    int last_typed_key = 0; // ms
    bool dragging = false;
    bool draw_frame = false;

private:
    void keep_current_visible();
    void find_typed_prefix();
};

// ---- The text box ----

constexpr int UI_INPUTBOX_FLAG_INVIS = 0x001;
constexpr int UI_INPUTBOX_FLAG_KEYTHRU = 0x002;
constexpr int UI_INPUTBOX_FLAG_ESC_CLR = 0x004;
constexpr int UI_INPUTBOX_FLAG_ESC_FOC = 0x008;
constexpr int UI_INPUTBOX_FLAG_PASSWD = 0x010;
constexpr int UI_INPUTBOX_FLAG_EAT_USED = 0x020;
constexpr int UI_INPUTBOX_FLAG_LETTER_FIRST = 0x040;
constexpr int UI_INPUTBOX_FLAG_NO_LETTERS = 0x080;
constexpr int UI_INPUTBOX_FLAG_NO_NUMERALS = 0x100;
constexpr int UI_INPUTBOX_FLAG_TEXT_CEN = 0x200;
constexpr int UI_INPUTBOX_FLAG_NO_BACK = 0x400;

// A one-line text field: typed characters are filtered, limited by count and
// by pixel width, shown masked for passwords; Ctrl+V pastes; Enter reports.
class UI_INPUTBOX : public UI_GADGET {
public:
    void handle_input(int focus) override;
    void release() override;
    void render() override;

    void create(UI_PANEL* window, int x, int y, int w, int text_len, const char* initial_text, int flags,
        int pixel_limit = -1);
    void set_text(const char* in);
    void append_text(const char* in);
    // Copies the text and a terminator; out holds length + 1 bytes.
    void get_text(char* out) const;
    bool pressed() const { return pressed_down; }
    // The character, or 0 when the filter refuses it.
    int is_valid_char(int c) const;
    // Lists of characters that are taken (the only ones besides letters and
    // digits) or refused; null clears the list.
    void set_valid_chars(const char* chars);
    void set_invalid_chars(const char* chars);

    std::string text;
    std::string passwd_text; // with UI_INPUTBOX_FLAG_PASSWD
    int length = 0;
    int position = 0;
    int oldposition = 0;
    bool pressed_down = false;
    bool changed = false;
    int inputbox_flags = 0;
    int pixel_limit = -1;
    bool locked = false;
    gr_color* text_color = nullptr; // with focus or disabled; the normal text colour when null
    std::optional<std::string> valid_chars;
    std::optional<std::string> invalid_chars;
    int cursor_first_frame = -1;
    int cursor_nframes = 0;
    int cursor_fps = 0;
    int cursor_current_frame = 0;
    int cursor_elapsed_time = 0;

private:
    // Appends one character that passed the filter; false when full.
    bool take_char(int c);
    const std::string& shown_text() const;
};

// ---- The checkbox ----

// Bitmap slots of a checkbox.
constexpr int CBOX_UP_CLEAR = 0;
constexpr int CBOX_DOWN_CLEAR = 1;
constexpr int CBOX_UP_MARKED = 2;
constexpr int CBOX_DOWN_MARKED = 3;
constexpr int CBOX_DISABLED_CLEAR = 4;
constexpr int CBOX_DISABLED_MARKED = 5;

class UI_CHECKBOX : public UI_GADGET {
public:
    // A click toggles on release: of the mouse over the box, or of Space or
    // Enter (or the hotkey) while the box has focus.
    void handle_input(int focus) override;
    void release() override;
    void render() override;

    void create(UI_PANEL* window, const char* label, int x, int y, int w, int h, bool state);

    std::string text;
    int pressed_down = 0; // 1 mouse, 2 key
    bool clicked = false;
    bool checked = false;
    // Runs on a click before the box toggles; clearing clicked keeps it.
    ui_callback user_function = nullptr;
};

// ---- The dot slider ----

// A row of num_pos positions, one picture each, set by clicking or dragging
// along it or by optional end buttons.
class UI_DOT_SLIDER_NEW : public UI_GADGET {
public:
    void handle_input(int focus) override;
    void render() override;

    // The main button spans num_pos * dot_width pixels; its bitmaps (frame n
    // for position n) come from the name when one is given.
    void create(UI_PANEL* window, int x, int y, int num_pos, int dot_width, int h, const char* bitmap_name = nullptr);
    // Adds the end buttons: down moves towards position 0, up away from it.
    void create_end_buttons(int down_x, int down_y, int up_x, int up_y, int bw, int bh);

    UI_BUTTON button;
    UI_BUTTON up_button;
    UI_BUTTON down_button;
    bool has_end_buttons = false;
    int num_pos = 0;
    int dot_width = 1;
    int pos = 0;
};

// ---- The window ----

// A text placed on a window; with a gadget, it takes the gadget's state
// colour. Colour set 0 is green, 1 pink.
struct ui_panel_text {
    std::string text;
    int xstr_id = -1;
    int x = 0;
    int y = 0;
    int color_set = 0;
    int font = -1; // -1 keeps the current font
    UI_GADGET* gadget = nullptr;
};

class UI_PANEL {
public:
    UI_PANEL() { init_window(); }
    UI_PANEL(const UI_PANEL&) = delete;
    UI_PANEL& operator=(const UI_PANEL&) = delete;

    void init_window();
    // Sets the rectangle and starts an empty ring with font 0.
    void open_window(int x, int y, int w, int h);
    // The picture drawn behind the gadgets; one that does not load is fatal.
    void load_foreground(const char* name);
    // Pumps events, samples the mouse, reads one key and runs every
    // gadget's input pass; the key that no gadget consumed (0 none).
    int run_input();
    void render_window();
    void render_texts();
    // state -1: the gadget's own state; 0..2 that state's colour.
    void render_text(const ui_panel_text& entry, int state);
    void render_gadget_texts(const UI_GADGET* gadget, int state);
    // Adds a text; false when all 100 places are taken.
    bool add_text(const char* text, int xstr_id, int x, int y, UI_GADGET* gadget = nullptr, int color_set = 0,
        int font = -1);
    void release_window_bitmaps();
    // Releases the mask, the foreground, every gadget's bitmaps and the texts.
    void close_window();
    void set_mouse_capture(UI_GADGET* gadget) { captured_gadget = gadget; }
    // The mask byte under the pointer, -1 without mask data or outside it.
    int hotspot_under_mouse() const;
    // The key of this pass is used up: later gadgets and the screen see none.
    void consume_key();

    int flags = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int font = 0;
    int ignore_gadgets = 0;
    UI_GADGET* first_gadget = nullptr;
    UI_GADGET* selected_gadget = nullptr;
    UI_GADGET* captured_gadget = nullptr;
    int mask_bitmap = -1;
    int foreground_bitmap = -1;
    int mask_locked = 0;
    // One byte per pixel, mask_w x mask_h; owned by the locked mask bitmap.
    const unsigned char* mask_data = nullptr;
    int mask_w = -1;
    int mask_h = -1;
    std::array<std::unique_ptr<ui_panel_text>, UI_MAX_TEXTS> texts;
    int keypress = 0;      // the key of this input pass, for the gadgets
    int last_keypress = 0; // what the pass hands back
    int suppress_fail_sound = 0;
};

// ---- Screen resources ----

// What the interface screen being shown holds: its background bitmaps
// (released with the screen), its gadgets (not owned) and its text records.
struct ui_screen_resources {
    std::vector<int> bitmaps;
    std::vector<UI_GADGET*> gadgets;
    std::vector<std::string> texts;
};
extern ui_screen_resources Ui_screen_resources;

// Releases the screen's background bitmaps and forgets its gadgets and texts.
void ui_release_screen_resources();
