/*
 * Turns engine bitmaps into SDL cursors and tracks pointer visibility for one global manager.
 * Bitmaps are reached through the functions in Cursor_bitmaps, which must be installed before a
 * cursor is made. The manager's list owns the cursors, and callers as well as m_current hold plain
 * pointers that die with it. Visibility is separate: after create() the top of the status stack is
 * the state last given to SDL, and changes to it are sent on at once.
 */
#include "io/cursor.h"

#include "globalincs/pstypes.h"
#include "globalincs/switches.h"

#include <SDL_events.h>
#include <SDL_mouse.h>
#include <SDL_surface.h>

namespace {

std::unique_ptr<cursor_stack> Cursor_manager;
cursor_bitmap_interface Cursor_bitmaps;

void cursor_set_relative_mode(bool on)
{
    SDL_SetRelativeMouseMode((on && !Cmdline_nograb) ? SDL_TRUE : SDL_FALSE);
}

void cursor_apply_status(const cursor_status& status)
{
    // Capture takes effect only while the pointer is hidden: with shown and grabbed both true,
    // relative mode is off.
    cursor_set_relative_mode(status.grabbed && !status.shown);
    SDL_ShowCursor(status.shown ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace

void cursor_set_bitmap_interface(const cursor_bitmap_interface& bitmaps)
{
    Cursor_bitmaps = bitmaps;
}

// ---- mouse_cursor ----

mouse_cursor::mouse_cursor(int bitmap_handle) : m_bitmap_handle(bitmap_handle)
{
}

mouse_cursor::~mouse_cursor()
{
    for (SDL_Cursor* frame : m_frames) {
        SDL_FreeCursor(frame);
    }
    m_frames.clear();
    if (m_bitmap_handle >= 0 && Cursor_bitmaps.release != nullptr) {
        Cursor_bitmaps.release(m_bitmap_handle);
    }
    m_bitmap_handle = -1;
}

void mouse_cursor::enable()
{
    if (m_frames.size() == 1) {
        SDL_SetCursor(m_frames.front());
    } else {
        m_animation_start = stamp_now();
        m_last_frame = -1;
    }
}

// ---- cursor_stack ----

void cursor_stack::create()
{
    // The old manager goes first, releasing its bitmaps before the new one exists; a single reset
    // with the new object would build that one first.
    Cursor_manager.reset();
    Cursor_manager.reset(new cursor_stack());
    // The stack starts as shown, so this differs from its top and reaches SDL; had it started as
    // hidden, the call would return early.
    Cursor_manager->set_visibility(false, false);
}

void cursor_stack::destroy()
{
    Cursor_manager.reset();
}

cursor_stack* cursor_stack::get()
{
    return Cursor_manager.get();
}

cursor_stack::cursor_stack() : mStatusStack{cursor_status{true, false}}
{
}

cursor_stack::~cursor_stack() = default;

mouse_cursor* cursor_stack::load_file(const char* filename)
{
    const int handle = Cursor_bitmaps.load != nullptr ? Cursor_bitmaps.load(filename) : -1;
    if (handle < 0) {
        log_printf("Failed to load cursor bitmap %s!\n", filename);
        return nullptr;
    }
    return make_from_bitmap(handle);
}

mouse_cursor* cursor_stack::make_from_bitmap(int bitmap_handle)
{
    Assertion(Cursor_bitmaps.stub_renderer == nullptr || !Cursor_bitmaps.stub_renderer(),
        "Cursors can not be used with the stub renderer!");
    Assertion(Cursor_bitmaps.is_valid != nullptr && Cursor_bitmaps.is_valid(bitmap_handle),
        "%d is no valid bitmap handle!", bitmap_handle);
    if (Cursor_bitmaps.is_valid == nullptr || !Cursor_bitmaps.is_valid(bitmap_handle)) {
        return nullptr;
    }

    const int frame_count = Cursor_bitmaps.frame_count != nullptr ? Cursor_bitmaps.frame_count(bitmap_handle) : 1;
    auto cursor = std::make_unique<mouse_cursor>(bitmap_handle);
    for (int i = 0; i < frame_count; ++i) {
        // Frames have consecutive handles: an animation of 3 frames at handle 40 reads 40, 41 and
        // 42.
        SDL_Surface* surface = Cursor_bitmaps.to_sdl_surface(bitmap_handle + i);
        SDL_Cursor* frame = surface != nullptr ? SDL_CreateColorCursor(surface, 0, 0) : nullptr;
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
        if (frame == nullptr) {
            return nullptr; // the half-built cursor goes, releasing its bitmap
        }
        cursor->m_frames.push_back(frame);
    }

    // Growing the list moves the unique_ptrs, not the cursors, so pointers handed out earlier stay
    // valid.
    m_cursors.push_back(std::move(cursor));
    return m_cursors.back().get();
}

void cursor_stack::make_current(mouse_cursor* cursor)
{
    Assertion(cursor, "Invalid cursor pointer passed!");
    if (cursor == nullptr) {
        return;
    }
    m_current = cursor;
    cursor->enable();
}

void cursor_stack::set_visibility(bool shown, bool grabbed)
{
    const cursor_status status{shown, grabbed};
    if (status == mStatusStack.back()) {
        return;
    }
    cursor_apply_status(status);
    mStatusStack.back() = status;
}

void cursor_stack::duplicate_top()
{
    mStatusStack.push_back(mStatusStack.back());
}

cursor_status cursor_stack::pop_status()
{
    Assertion(mStatusStack.size() > 1, "Can't pop the last status!");
    // The stack keeps at least one status, which the calls to back() rely on.
    if (mStatusStack.size() <= 1) {
        return mStatusStack.back();
    }
    const cursor_status top = mStatusStack.back();
    mStatusStack.pop_back();
    cursor_apply_status(mStatusStack.back());
    return top;
}
