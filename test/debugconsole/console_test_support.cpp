/*
 * Lets a test press keys for the console and read back what it printed, by printing a unique mark
 * line and later collecting the dc_buffer lines behind it.
 */
#include "console_test_support.h"

#include "debugconsole/console.h"
#include "io/key.h"
#include "io/timer.h"

#include <SDL.h>

#include <initializer_list>

namespace console_test {

void start_keyboard()
{
    static const bool started = [] {
        SDL_Init(SDL_INIT_EVENTS);
        timer_start();
        keyboard_init();
        return true;
    }();
    (void)started;
}

void queue_keys(std::initializer_list<int> keys)
{
    start_keyboard();
    for (int key : keys) {
        keyboard_mark_key(key, 1);
        keyboard_mark_key(key, 0);
    }
}

std::string console_mark()
{
    static int counter = 0;
    // The growing number keeps a mark from matching one that an earlier call left in the buffer.
    const std::string mark = "@@mark" + std::to_string(++counter);
    console_printf("\n%s\n", mark.c_str());
    return mark;
}

std::string console_output_since(const std::string& mark)
{
    // Stays empty when the mark is not in the buffer or nothing follows it.
    std::string text;
    bool found = false;
    for (const auto& line : dc_buffer) {
        if (found) {
            text += line;
            text += '\n';
        } else if (line == mark) {
            found = true;
        }
    }
    // The current line has no line break after it yet.
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

} // namespace console_test
