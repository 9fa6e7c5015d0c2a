// Shared set-up of the keyboard and mouse tests: SDL's offscreen video driver
// (no X server needed), one hidden window registered as the main viewport so
// that its events count as the main window's, a clock the tests advance by
// hand, and the keyboard and mouse started once per test program.
#pragma once

#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "osapi/osapi.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace input_test {

inline std::atomic<std::uint64_t>& fake_counter()
{
    static std::atomic<std::uint64_t> counter{1000};
    return counter;
}

inline std::uint64_t read_fake_counter()
{
    return fake_counter().load();
}

// Milliseconds pass only when a test says so.
inline void advance_ms(std::uint64_t ms)
{
    fake_counter() += ms;
}

// Restarts the clock on the fake counter (1000 ticks a second, so a tick is a
// millisecond); other tests of the program may have changed the source.
inline void use_fake_clock()
{
    timer_set_counter_source(read_fake_counter, 1000);
    timer_stop();
    timer_start();
}

class test_viewport : public os::Viewport {
public:
    explicit test_viewport(SDL_Window* window) : m_window(window) {}
    SDL_Window* toSDLWindow() override { return m_window; }
    std::pair<uint32_t, uint32_t> getSize() override { return {64, 64}; }
    void swapBuffers() override {}
    void setState(os::ViewportState) override {}
    void minimize() override {}
    void restore() override {}

private:
    SDL_Window* m_window;
};

inline mouse_screen_info& screen_info()
{
    static mouse_screen_info info = [] {
        mouse_screen_info s;
        s.max_w = 1024;
        s.max_h = 768;
        return s;
    }();
    return info;
}

inline mouse_screen_info read_screen_info()
{
    return screen_info();
}

// Starts everything once; returns the main window.
inline SDL_Window* environment()
{
    static SDL_Window* window = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
            return static_cast<SDL_Window*>(nullptr);
        }
        SDL_Window* w = SDL_CreateWindow("input test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        if (w == nullptr) {
            ADD_FAILURE() << "SDL_CreateWindow: " << SDL_GetError();
            return w;
        }
        set_main_viewport(add_viewport(std::make_unique<test_viewport>(w)));
        use_fake_clock();
        mouse_set_screen_source(read_screen_info);
        keyboard_init();
        mouse_start();
        return w;
    }();
    return window;
}

inline Uint32 main_window_id()
{
    return SDL_GetWindowID(environment());
}

// Pushes one key event for the main window (or another window id) and pumps it.
inline void push_key(SDL_Scancode scancode, bool down, bool repeat = false, Uint16 mod = KMOD_NONE,
                     SDL_Keycode sym = SDLK_UNKNOWN, Uint32 window_id = 0)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window_id != 0 ? window_id : main_window_id();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym != SDLK_UNKNOWN ? sym : SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
    pump_os_events();
}

inline void tap_key(SDL_Scancode scancode)
{
    push_key(scancode, true);
    push_key(scancode, false);
}

} // namespace input_test
