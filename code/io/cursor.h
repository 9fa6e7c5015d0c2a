// Mouse cursors: one manager owns every cursor image made from the engine's
// bitmaps (as SDL colour cursors), knows the current one, and keeps a stack of
// visibility states so that a pop-up can show the pointer and then restore
// what its caller had. Main thread only.
#pragma once

#include "io/timer.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Cursor;
struct SDL_Surface;

// Whether the pointer is visible and whether it is captured (SDL's relative
// mouse mode).
struct cursor_status {
    bool shown = false;
    bool grabbed = false;

    bool operator==(const cursor_status& other) const { return shown == other.shown && grabbed == other.grabbed; }
    bool operator!=(const cursor_status& other) const { return !(*this == other); }
};

// What the cursors need of the bitmap manager and the graphics front end,
// which sit above this module. Graphics start-up installs it.
struct cursor_bitmap_interface {
    // An animation of that name, else a still image: first frame's handle, or -1.
    int (*load)(const char* filename) = nullptr;
    bool (*is_valid)(int handle) = nullptr;
    // Frames of the animation the handle starts; 1 for a still image.
    int (*frame_count)(int handle) = nullptr;
    // A new surface the caller frees, or null.
    SDL_Surface* (*to_sdl_surface)(int handle) = nullptr;
    void (*release)(int handle) = nullptr;
    // True while the stub renderer runs: cursors cannot be made then.
    bool (*stub_renderer)() = nullptr;
};
void cursor_set_bitmap_interface(const cursor_bitmap_interface& bitmaps);

// One cursor image: an SDL cursor per frame of its bitmap. Owned by the
// manager; destroying it frees the SDL cursors and releases the bitmap.
class mouse_cursor {
public:
    explicit mouse_cursor(int bitmap_handle);
    ~mouse_cursor();
    mouse_cursor(const mouse_cursor&) = delete;
    mouse_cursor& operator=(const mouse_cursor&) = delete;

    // Shows a single-frame cursor at once; a cursor of several frames starts
    // its animation instead and sets no SDL cursor.
    void enable();

    const std::vector<SDL_Cursor*>& frames() const { return m_frames; }
    int bitmap_handle() const { return m_bitmap_handle; }
    stamp animation_start() const { return m_animation_start; }
    int last_frame() const { return m_last_frame; }

private:
    friend class cursor_stack;

    std::vector<SDL_Cursor*> m_frames;
    int m_bitmap_handle;
    stamp m_animation_start = 0;
    int m_last_frame = -1;
};

class cursor_stack {
public:
    // Makes the manager (replacing one that exists) with the status [shown,
    // not grabbed] and then applies hidden and not grabbed.
    static void create();
    // Drops the manager and its cursors (graphics shut-down, before the
    // bitmaps go).
    static void destroy();
    // Null while there is no manager.
    static cursor_stack* get();

    ~cursor_stack();
    cursor_stack(const cursor_stack&) = delete;
    cursor_stack& operator=(const cursor_stack&) = delete;

    // Loads the file as an animation or a still image and makes a cursor of
    // it; null (and a log line) when it cannot be loaded or made.
    mouse_cursor* load_file(const char* filename);
    // Null when SDL refuses a frame; the manager keeps the cursor.
    mouse_cursor* make_from_bitmap(int bitmap_handle);
    void make_current(mouse_cursor* cursor);
    mouse_cursor* current() const { return m_current; }

    void set_visibility(bool shown, bool grabbed);
    void duplicate_top();
    // Removes and returns the top status and applies the one below it; the
    // last status is never popped.
    cursor_status pop_status();

    const std::vector<cursor_status>& status_stack() const { return mStatusStack; }
    const std::vector<std::unique_ptr<mouse_cursor>>& cursors() const { return m_cursors; }

private:
    cursor_stack();

    std::vector<std::unique_ptr<mouse_cursor>> m_cursors;
    mouse_cursor* m_current = nullptr;
    std::vector<cursor_status> mStatusStack;
};
