// Legacy interface gadgets: a screen's rectangles that react to the mouse,
// the button with its state bits and hover cursor, and the resources a screen
// holds until it closes. Main thread only (drawing and input handling of the
// interface).
#pragma once

#include <string>
#include <vector>

class mouse_cursor;

// A rectangle of the screen in interface coordinates.
class UI_GADGET {
public:
    virtual ~UI_GADGET() = default;

    // Whether the UI mouse sample (ui_mouse) lies inside the gadget; a hidden
    // gadget never has the mouse.
    bool is_mouse_on() const;

    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int disabled_flag = 0;
    int hidden = 0;
};

// Bits of UI_BUTTON::flags that a press and the pointer leave set until the
// button's state is reset.
constexpr int BF_DOWN = 0x2;
constexpr int BF_JUST_PRESSED = 0x4;
constexpr int BF_JUST_RELEASED = 0x8;
constexpr int BF_CLICKED = 0x10;
constexpr int BF_DOUBLE_CLICKED = 0x20;
constexpr int BF_HIGHLIGHTED = 0x40;
constexpr int BF_JUST_HIGHLIGHTED = 0x80;
constexpr int BF_SKIP_FIRST_HIGHLIGHT_CALLBACK = 0x200;
// Every transient bit: what reset_status clears.
constexpr int BF_TRANSIENT_MASK = BF_DOWN | BF_JUST_PRESSED | BF_JUST_RELEASED | BF_CLICKED | BF_DOUBLE_CLICKED |
    BF_HIGHLIGHTED | BF_JUST_HIGHLIGHTED | BF_SKIP_FIRST_HIGHLIGHT_CALLBACK;

class UI_BUTTON : public UI_GADGET {
public:
    // Makes the hover cursor current while the pointer is over an enabled
    // button, saving the cursor it replaces; nothing while a cursor is saved.
    void show_hover_cursor();
    // Makes the saved cursor current again and forgets it.
    void restore_previous_cursor();
    // Clears the transient bits and puts the saved cursor back.
    void reset_status();
    // Marks the button pressed and clicked, unless it is disabled.
    void set_pressed_bits();
    int flag_40_set() const { return flags & BF_HIGHLIGHTED; }
    void reset_repeat();

    int flags = 0;
    // Cursors belong to the cursor manager; either may be null.
    mouse_cursor* hover_cursor = nullptr;
    mouse_cursor* saved_cursor = nullptr;
    // When a held button next repeats (0: not waiting), and whether the next
    // repeat is the first one.
    int next_repeat = 0;
    int first_repeat = 1;
};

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
