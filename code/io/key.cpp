/*
 * Turns SDL key events into per-key state, press counts, hold times and a small queue of typed
 * keys. The two listeners translate a scan code to the game's key number and pass it to
 * keyboard_mark_key, which updates the tables, runs the script hooks and queues the key. The game
 * then polls the other functions, some of which consume what they report: the queue, the press
 * counts and the sampled hold times. keyboard_init has to come first; without it the queries
 * return their empty value and the marking functions do nothing.
 */
#include "io/key.h"

#include "io/timer.h"
#include "osapi/osapi.h"
#include "scripting/scripting.h"

#include <SDL_events.h>
#include <SDL_keyboard.h>
#include <SDL_mutex.h>
#include <SDL_scancode.h>

#include <cstdlib>
#include <map>

// Written both when a key changes state and when one is popped; popping an empty queue sets it to
// 0.
int keyboard_last_key = 0;

namespace {

// One slot stays empty to tell a full ring from an empty one, so it holds 15 keys.
constexpr uint KEY_QUEUE_SIZE = 16;

// SDL may deliver key events on another thread than the one reading the state,
// so everything below is guarded by Key_lock. SDL mutexes are recursive, which
// keyboard_init (flush under the lock) and scripts reading the keyboard from
// inside the key hooks rely on.
int Key_inited = 0;
SDL_mutex* Key_lock = nullptr;

ubyte Key_down[NUM_KEYS];
// Start of the part of the hold not yet sampled: keyboard_down_fraction moves it forward while the
// key stays down.
uint Key_went_down_time[NUM_KEYS];
// Milliseconds from ended holds, kept until keyboard_down_fraction collects them.
uint Key_held_time[NUM_KEYS];
uint Key_last_sampled[NUM_KEYS];
uint Key_press_count[NUM_KEYS];

ushort Key_queue[KEY_QUEUE_SIZE];
uint Key_queue_head = 0;
uint Key_queue_tail = 0;

std::map<int, int> Key_scancode_map;

keyboard_key_text_fn Key_text_source = nullptr;

bool Key_numlock = false;

class key_lock_guard {
public:
    key_lock_guard() { SDL_LockMutex(Key_lock); }
    ~key_lock_guard() { SDL_UnlockMutex(Key_lock); }
    key_lock_guard(const key_lock_guard&) = delete;
    key_lock_guard& operator=(const key_lock_guard&) = delete;
};

// US layout, indexed by key number; 255 where a key types nothing.
constexpr int KEY_ASCII_TABLE_SIZE = 127;

struct key_ascii_tables {
    ubyte plain[KEY_ASCII_TABLE_SIZE];
    ubyte shifted[KEY_ASCII_TABLE_SIZE];
};

key_ascii_tables make_key_ascii_tables()
{
    key_ascii_tables t{};
    for (int i = 0; i < KEY_ASCII_TABLE_SIZE; ++i) {
        t.plain[i] = 255;
        t.shifted[i] = 255;
    }
    // Writes one run of consecutive key numbers, so each string must follow the numbering: 'w'
    // lands on KEY_Q + 1. Both strings need the same length, since only the plain one is tested
    // for its end.
    auto fill = [&t](int first, const char* plain, const char* shifted) {
        for (int i = 0; plain[i] != '\0'; ++i) {
            t.plain[first + i] = static_cast<ubyte>(plain[i]);
            t.shifted[first + i] = static_cast<ubyte>(shifted[i]);
        }
    };
    fill(KEY_1, "1234567890-=", "!@#$%^&*()_+");
    fill(KEY_Q, "qwertyuiop[]", "QWERTYUIOP{}");
    fill(KEY_A, "asdfghjkl;'`", "ASDFGHJKL:\"~");
    fill(KEY_SLASH, "\\", "|");
    fill(KEY_Z, "zxcvbnm,./", "ZXCVBNM<>?");
    fill(KEY_SPACEBAR, " ", " ");
    // These three are set in the plain table only, so with Shift they give 255.
    t.plain[KEY_PADMULTIPLY] = '*';
    t.plain[KEY_PADMINUS] = '-';
    t.plain[KEY_PADPLUS] = '+';
    return t;
}

const key_ascii_tables Key_ascii = make_key_ascii_tables();

void key_fill_scancode_map()
{
    // SDL numbers the letters alphabetically but the key numbers follow the keyboard rows, so each
    // letter needs its own entry.
    static const int letters[26] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                    KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                    KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    for (int i = 0; i < 26; ++i) {
        Key_scancode_map[SDL_SCANCODE_A + i] = letters[i];
    }
    // SDL places 0 after 9, so the loop covers 1 to 9 and 0 is mapped separately.
    for (int i = 0; i < 9; ++i) {
        Key_scancode_map[SDL_SCANCODE_1 + i] = KEY_1 + i;
    }
    Key_scancode_map[SDL_SCANCODE_0] = KEY_0;

    static const int pad_digits[9] = {KEY_PAD1, KEY_PAD2, KEY_PAD3, KEY_PAD4, KEY_PAD5,
                                      KEY_PAD6, KEY_PAD7, KEY_PAD8, KEY_PAD9};
    for (int i = 0; i < 9; ++i) {
        Key_scancode_map[SDL_SCANCODE_KP_1 + i] = pad_digits[i];
    }

    for (int i = 0; i < 10; ++i) {
        Key_scancode_map[SDL_SCANCODE_F1 + i] = KEY_F1 + i;
    }

    // KEY_SLASH is the backslash key: it is mapped from SDL's backslash and types a backslash,
    // while SDL's slash becomes KEY_DIVIDE.
    static const std::pair<int, int> others[] = {
        {SDL_SCANCODE_RETURN, KEY_ENTER},
        {SDL_SCANCODE_ESCAPE, KEY_ESC},
        {SDL_SCANCODE_BACKSPACE, KEY_BACKSP},
        {SDL_SCANCODE_TAB, KEY_TAB},
        {SDL_SCANCODE_SPACE, KEY_SPACEBAR},
        {SDL_SCANCODE_MINUS, KEY_MINUS},
        {SDL_SCANCODE_EQUALS, KEY_EQUAL},
        {SDL_SCANCODE_LEFTBRACKET, KEY_LBRACKET},
        {SDL_SCANCODE_RIGHTBRACKET, KEY_RBRACKET},
        {SDL_SCANCODE_BACKSLASH, KEY_SLASH},
        {SDL_SCANCODE_SEMICOLON, KEY_SEMICOL},
        {SDL_SCANCODE_APOSTROPHE, KEY_RAPOSTRO},
        {SDL_SCANCODE_GRAVE, KEY_LAPOSTRO},
        {SDL_SCANCODE_COMMA, KEY_COMMA},
        {SDL_SCANCODE_PERIOD, KEY_PERIOD},
        {SDL_SCANCODE_SLASH, KEY_DIVIDE},
        {SDL_SCANCODE_CAPSLOCK, KEY_CAPSLOCK},
        {SDL_SCANCODE_F11, KEY_F11},
        {SDL_SCANCODE_F12, KEY_F12},
        {SDL_SCANCODE_PRINTSCREEN, KEY_PRINT_SCRN},
        {SDL_SCANCODE_SCROLLLOCK, KEY_SCROLLOCK},
        {SDL_SCANCODE_PAUSE, KEY_PAUSE},
        {SDL_SCANCODE_INSERT, KEY_INSERT},
        {SDL_SCANCODE_HOME, KEY_HOME},
        {SDL_SCANCODE_PAGEUP, KEY_PAGEUP},
        {SDL_SCANCODE_DELETE, KEY_DELETE},
        {SDL_SCANCODE_END, KEY_END},
        {SDL_SCANCODE_PAGEDOWN, KEY_PAGEDOWN},
        {SDL_SCANCODE_RIGHT, KEY_RIGHT},
        {SDL_SCANCODE_LEFT, KEY_LEFT},
        {SDL_SCANCODE_DOWN, KEY_DOWN},
        {SDL_SCANCODE_UP, KEY_UP},
        {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUMLOCK},
        {SDL_SCANCODE_KP_DIVIDE, KEY_PADDIVIDE},
        {SDL_SCANCODE_KP_MULTIPLY, KEY_PADMULTIPLY},
        {SDL_SCANCODE_KP_MINUS, KEY_PADMINUS},
        {SDL_SCANCODE_KP_PLUS, KEY_PADPLUS},
        {SDL_SCANCODE_KP_ENTER, KEY_PADENTER},
        {SDL_SCANCODE_KP_0, KEY_PAD0},
        {SDL_SCANCODE_KP_PERIOD, KEY_PADPERIOD},
        {SDL_SCANCODE_NONUSBACKSLASH, KEY_NONUS_BACKSLASH},
        {SDL_SCANCODE_LCTRL, KEY_LCTRL},
        {SDL_SCANCODE_LSHIFT, KEY_LSHIFT},
        {SDL_SCANCODE_LALT, KEY_LALT},
        {SDL_SCANCODE_RCTRL, KEY_RCTRL},
        {SDL_SCANCODE_RSHIFT, KEY_RSHIFT},
        {SDL_SCANCODE_RALT, KEY_RALT},
    };
    for (const auto& entry : others) {
        Key_scancode_map[entry.first] = entry.second;
    }
}

// Returns 0 for a scan code without an entry, which the listener takes as no key.
int key_for_scancode(int scancode)
{
    auto it = Key_scancode_map.find(scancode);
    return it == Key_scancode_map.end() ? 0 : it->second;
}

// Shift, Alt and Ctrl bits from the held modifier keys (lock held).
int key_shift_alt_ctrl_bits()
{
    int bits = 0;
    if (Key_down[KEY_LSHIFT] || Key_down[KEY_RSHIFT]) {
        bits |= KEYMOD_SHIFT;
    }
    if (Key_down[KEY_LALT] || Key_down[KEY_RALT]) {
        bits |= KEYMOD_ALT;
    }
    if (Key_down[KEY_LCTRL] || Key_down[KEY_RCTRL]) {
        bits |= KEYMOD_CTRL;
    }
    return bits;
}

// The modifier bits a queued key carries: Shift, Alt, Ctrl and the debug key.
int key_modifier_bits()
{
    int bits = key_shift_alt_ctrl_bits();
    if (Key_down[KEY_DEBUG_KEY]) {
        bits |= KEYMOD_DEBUG;
    }
    return bits;
}

// Runs one key hook with the key's text as the hook variable "Key".
void key_run_hook(int action)
{
    // Decided once, so that the pop matches the set even if the text source changes while the
    // hooks run.
    const bool with_text = Key_text_source != nullptr;
    if (with_text) {
        The_script_state.set_hook_variable("Key", 's', Key_text_source());
    }
    The_script_state.run_conditional_hooks(action);
    if (with_text) {
        The_script_state.pop_hook_variable("Key");
    }
}

bool key_event_listener(const SDL_Event& event, int state)
{
    if (!event_for_main_window(event)) {
        return false;
    }
    // Done before the key lookup, so events of unmapped keys refresh the Num Lock state as well.
    keyboard_mark_numlock((event.key.keysym.mod & KMOD_NUM) != 0);
    const int key = key_for_scancode(event.key.keysym.scancode);
    if (key == 0) {
        // False leaves the event unconsumed for other listeners.
        return false;
    }
    keyboard_mark_key(key, state);
    return true;
}

} // namespace

void keyboard_set_key_text_source(keyboard_key_text_fn fn)
{
    // Null is allowed; the hooks then run without the "Key" variable.
    Key_text_source = fn;
}

void keyboard_init()
{
    if (Key_inited) {
        return;
    }
    // Must be set before the flush below, which returns at once while this is 0.
    Key_inited = 1;
    Key_lock = SDL_CreateMutex();

    {
        key_lock_guard guard;
        key_fill_scancode_map();
        keyboard_flush();
        Key_numlock = (SDL_GetModState() & KMOD_NUM) != 0;
    }

    // Registered last, so that no event arrives before the lock, the map and the tables are ready.
    add_event_listener(SDL_KEYDOWN, 0, [](const SDL_Event& event) { return key_event_listener(event, 1); });
    add_event_listener(SDL_KEYUP, 0, [](const SDL_Event& event) { return key_event_listener(event, 0); });

    std::atexit(keyboard_close);
}

void keyboard_close()
{
    // Lets the exit handler run harmlessly after an explicit close, without destroying the mutex
    // twice.
    if (!Key_inited) {
        return;
    }
    Key_inited = 0;
    SDL_DestroyMutex(Key_lock);
    Key_lock = nullptr;
}

// Empties the queue and treats every key as released from now on, without running release hooks. A
// key still physically held counts as a new press at its next repeat event. The Num Lock state is
// kept.
void keyboard_flush()
{
    if (!Key_inited) {
        return;
    }
    key_lock_guard guard;

    Key_queue_head = 0;
    Key_queue_tail = 0;
    for (auto& slot : Key_queue) {
        slot = 0;
    }

    const uint now = static_cast<uint>(timer_milliseconds());
    for (int i = 0; i < NUM_KEYS; ++i) {
        Key_down[i] = 0;
        Key_went_down_time[i] = now;
        Key_last_sampled[i] = now;
        Key_held_time[i] = 0;
        Key_press_count[i] = 0;
    }
}

void keyboard_focus_lost()
{
    keyboard_flush();
}

void keyboard_focus_gained()
{
    keyboard_flush();
}

void keyboard_mark_key(int code, int state)
{
    if (!Key_inited) {
        return;
    }
    key_lock_guard guard;

    // Both backslash keys share one state, so a query for KEY_NONUS_BACKSLASH itself does not see
    // the press.
    if (code == KEY_NONUS_BACKSLASH) {
        code = KEY_SLASH;
    }
    Assert(code < NUM_KEYS);
    // Masking (rather than a plain modulo) also keeps a negative number inside
    // the tables.
    code &= KEY_MASK;

    const uint now = static_cast<uint>(timer_milliseconds());

    if (state == 0) {
        Key_down[code] = 0;
        // A press at 1000 ms released at 1250 adds 250. When the millisecond counter has wrapped
        // in between, the held time is dropped instead of becoming a huge number.
        if (now >= Key_went_down_time[code]) {
            Key_held_time[code] += now - Key_went_down_time[code];
        } else {
            Key_held_time[code] = 0;
        }
        keyboard_last_key = code | key_shift_alt_ctrl_bits();
        key_run_hook(CHA_KEYRELEASED);
        return;
    }

    // Repeat events of a held key skip this block, so press time, count and hook happen once per
    // hold.
    if (!Key_down[code]) {
        Key_went_down_time[code] = now;
        ++Key_press_count[code];
        // Set before the hook runs, so a script asking for this key sees it down, and a modifier
        // key's own bit is included in keyboard_last_key.
        Key_down[code] = 1;
        keyboard_last_key = code | key_shift_alt_ctrl_bits();
        key_run_hook(CHA_KEYPRESSED);
    }

    // Auto-repeated presses are queued too, so held keys type repeatedly.
    if (code != KEY_IGNORED) {
        const int keycode = code | key_modifier_bits();
        const uint next = (Key_queue_tail + 1) % KEY_QUEUE_SIZE;
        // A full queue drops the new key and keeps the older ones: with head 0 and tail 15, next
        // is 0 and nothing is stored. Code 0 is left out because keyboard_pop_key returns 0 for an
        // empty queue.
        if (keycode != 0 && next != Key_queue_head) {
            Key_queue[Key_queue_tail] = static_cast<ushort>(keycode);
            Key_queue_tail = next;
        }
    }
}

int keyboard_pop_key()
{
    if (!Key_inited) {
        return 0;
    }
    key_lock_guard guard;

    int key = 0;
    if (Key_queue_head != Key_queue_tail) {
        key = Key_queue[Key_queue_head];
        Key_queue_head = (Key_queue_head + 1) % KEY_QUEUE_SIZE;
    }
    keyboard_last_key = key;
    return key;
}

bool keyboard_key_waiting()
{
    if (!Key_inited) {
        return false;
    }
    key_lock_guard guard;
    return Key_queue_head != Key_queue_tail;
}

int keyboard_wait_key()
{
    if (!Key_inited) {
        return 0;
    }
    // The lock is held only inside each check, not while events are pumped, so a listener on
    // another thread can still add the key.
    while (!keyboard_key_waiting()) {
        pump_os_events();
    }
    return keyboard_pop_key();
}

// Returns the presses since the last call or flush and clears them, so two readers of one key
// would share the count between them.
uint keyboard_down_count(int code)
{
    if (!Key_inited || code < 0 || code >= NUM_KEYS) {
        return 0;
    }
    key_lock_guard guard;
    const uint count = Key_press_count[code];
    Key_press_count[code] = 0;
    return count;
}

// Gives the share of time the key was down since this key was last sampled, and starts a new
// sample. Sampled at 1000 and 1100 ms, a key pressed at 1020 and released at 1050 gives 30 / 100 =
// 0.3; if still down it gives 0.8.
float keyboard_down_fraction(int code)
{
    if (!Key_inited || code < 0 || code >= NUM_KEYS) {
        return 0.0f;
    }
    key_lock_guard guard;

    const uint now = static_cast<uint>(timer_milliseconds());
    const uint interval = now - Key_last_sampled[code];
    Key_last_sampled[code] = now;

    // Too short an interval to measure, and 0 would be a division by zero, so the current state
    // stands in for the fraction.
    if (interval <= 1) {
        Key_went_down_time[code] = now;
        return Key_down[code] ? 1.0f : 0.0f;
    }

    uint time_held;
    if (!Key_down[code]) {
        time_held = Key_held_time[code];
        Key_held_time[code] = 0;
    } else {
        time_held = now - Key_went_down_time[code];
        // The time up to now has been reported; the next sample counts only from here.
        Key_went_down_time[code] = now;
    }
    return static_cast<float>(time_held) / static_cast<float>(interval);
}

int keyboard_modifier_state()
{
    if (!Key_inited) {
        return 0;
    }
    key_lock_guard guard;
    return key_modifier_bits();
}

bool key_is_down(int code)
{
    if (!Key_inited) {
        return false;
    }
    key_lock_guard guard;
    // The mask strips modifier bits, so a code such as KEY_A with KEYMOD_SHIFT asks about KEY_A
    // alone, whether or not Shift is held.
    return Key_down[code & KEY_MASK] != 0;
}

void keyboard_mark_numlock(bool on)
{
    if (!Key_inited) {
        return;
    }
    key_lock_guard guard;
    Key_numlock = on;
}

bool key_numlock_on()
{
    if (!Key_inited) {
        return false;
    }
    key_lock_guard guard;
    return Key_numlock;
}

// Returns 255 for a key that types nothing. Only the Shift bit in the code matters, not the live
// keyboard state: KEY_1 gives '1' and with KEYMOD_SHIFT '!'. Other modifier bits are ignored. No
// lock is taken because the tables never change after start-up.
int keycode_to_ascii(int code)
{
    if (!Key_inited) {
        return 255;
    }
    const int key = code & KEY_MASK;
    if (key >= KEY_ASCII_TABLE_SIZE) {
        return 255;
    }
    return (code & KEYMOD_SHIFT) ? Key_ascii.shifted[key] : Key_ascii.plain[key];
}
