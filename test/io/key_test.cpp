/*
 * Tests the keyboard from SDL event to queued key code, press count, held time and character. Most
 * tests push SDL events for the main window and pump them at once; those about timing, flushing
 * and threads call keyboard_mark_key directly and so bypass SDL. The keyboard is started once for
 * the whole program, so its queue, counts and held keys are shared state, which the fixture
 * flushes before and after each test. Time moves only through advance_ms, which makes the held
 * fractions exact.
 */
#include "io/key.h"

#include "input_test_support.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>
#include <kest_testing.h>

#include <SDL.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace input_test;

namespace {

// Counts calls from both the press and the release hook.
int Key_text_calls = 0;
// What the latest hook call saw; SetUp does not reset it.
int Key_text_modifiers = -1;
// Runs inside the key hooks, with the keyboard lock held: reading the keyboard
// there must not deadlock.
const char* count_key_text()
{
    ++Key_text_calls;
    Key_text_modifiers = keyboard_modifier_state();
    return "A";
}

// Listener behind the keyboard's: sees only the key events the keyboard left.
int Unconsumed_key_events = 0;

class KeyboardTest : public ::testing::Test {
protected:
    // The clock restarts before the flush, so the keyboard's state is cleared on the new time. The
    // text source comes last, after the counters are zero.
    void SetUp() override
    {
        ASSERT_NE(environment(), nullptr);
        // The listener stays registered for the rest of the program; adding it for each test would
        // count one event several times.
        static bool listener_added = false;
        if (!listener_added) {
            listener_added = true;
            add_event_listener(SDL_KEYDOWN, 1, [](const SDL_Event&) {
                ++Unconsumed_key_events;
                // Returning false leaves the event to the listeners after this one.
                return false;
            });
        }
        use_fake_clock();
        keyboard_flush();
        Key_text_calls = 0;
        Unconsumed_key_events = 0;
        keyboard_set_key_text_source(count_key_text);
    }
    // Some tests end with keys still held, such as the right Ctrl key; the flush keeps those from
    // adding modifier bits in the next test.
    void TearDown() override
    {
        keyboard_set_key_text_source(nullptr);
        keyboard_flush();
    }

    // Returns the waiting codes oldest first. Popping overwrites keyboard_last_key, so a test that
    // wants the value left by an event must check it before draining.
    static std::vector<int> drain_queue()
    {
        std::vector<int> keys;
        while (keyboard_key_waiting()) {
            keys.push_back(keyboard_pop_key());
        }
        return keys;
    }
};

} // namespace

TEST_F(KeyboardTest, ShiftThenLetterQueuesCodesWithShiftBit)
{
    push_key(SDL_SCANCODE_LSHIFT, true);
    push_key(SDL_SCANCODE_A, true);

    EXPECT_EQ(keyboard_modifier_state(), KEYMOD_SHIFT);
    EXPECT_EQ(keyboard_last_key, 0x101E);
    // The Shift press already carries its own bit: 0x2A becomes 0x102A. The A after it is 0x1E
    // with the same 0x1000 added.
    EXPECT_EQ(drain_queue(), (std::vector<int>{0x102A, 0x101E}));

    push_key(SDL_SCANCODE_A, false);
    push_key(SDL_SCANCODE_LSHIFT, false);
    // Releases queue nothing; the last release no longer has Shift held.
    EXPECT_FALSE(keyboard_key_waiting());
    EXPECT_EQ(keyboard_last_key, 0x2A);
    EXPECT_EQ(keyboard_modifier_state(), 0);
}

TEST_F(KeyboardTest, AutoRepeatQueuesEveryPressButCountsAndHooksOnce)
{
    push_key(SDL_SCANCODE_A, true);
    for (int i = 0; i < 3; ++i) {
        push_key(SDL_SCANCODE_A, true, true);
    }

    // One press and three repeats make four codes, while the press count and the hook see a single
    // press.
    EXPECT_EQ(drain_queue(), (std::vector<int>{0x1E, 0x1E, 0x1E, 0x1E}));
    EXPECT_EQ(keyboard_down_count(KEY_A), 1u);
    EXPECT_EQ(keyboard_down_count(KEY_A), 0u) << "the count is reset when read";
    EXPECT_EQ(Key_text_calls, 1) << "one press hook";
    EXPECT_EQ(Key_text_modifiers, 0);

    push_key(SDL_SCANCODE_A, false);
    EXPECT_EQ(Key_text_calls, 2) << "one release hook";
}

TEST_F(KeyboardTest, QueueKeepsFifteenOfSixteenPresses)
{
    const SDL_Scancode keys[16] = {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D,
                                   SDL_SCANCODE_E, SDL_SCANCODE_F, SDL_SCANCODE_G, SDL_SCANCODE_H,
                                   SDL_SCANCODE_I, SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_L,
                                   SDL_SCANCODE_M, SDL_SCANCODE_N, SDL_SCANCODE_O, SDL_SCANCODE_P};
    // Releases take no place in the queue, so sixteen taps mean sixteen codes. The queue is full
    // after fifteen and drops the newest, P, not the oldest.
    for (SDL_Scancode key : keys) {
        tap_key(key);
    }

    const std::vector<int> expected = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H,
                                       KEY_I, KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O};
    EXPECT_EQ(drain_queue(), expected);
    // The dropped key was still recorded as pressed.
    EXPECT_EQ(keyboard_down_count(KEY_P), 1u);

    // Popping an empty queue returns 0 and also clears keyboard_last_key, which still held the
    // last code drained.
    EXPECT_EQ(keyboard_pop_key(), 0);
    EXPECT_EQ(keyboard_last_key, 0);
}

TEST_F(KeyboardTest, KeypadMapsByScancodeWhateverNumLockSays)
{
    // The same physical key with the keycodes SDL reports for NumLock on and off: the scancode
    // alone decides the result.
    push_key(SDL_SCANCODE_KP_1, true, false, KMOD_NUM, SDLK_KP_1);
    push_key(SDL_SCANCODE_KP_1, false, false, KMOD_NUM, SDLK_KP_1);
    push_key(SDL_SCANCODE_KP_1, true, false, KMOD_NONE, SDLK_END);
    push_key(SDL_SCANCODE_KP_1, false, false, KMOD_NONE, SDLK_END);
    push_key(SDL_SCANCODE_KP_PERIOD, true, false, KMOD_NONE, SDLK_DELETE);

    EXPECT_EQ(drain_queue(), (std::vector<int>{KEY_PAD1, KEY_PAD1, KEY_PADPERIOD}));
}

TEST_F(KeyboardTest, ScancodeMapSamples)
{
    struct {
        SDL_Scancode scancode;
        int key;
    } const cases[] = {
        {SDL_SCANCODE_Z, 0x2C},        {SDL_SCANCODE_0, 0x0B},        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_F10, 0x44},      {SDL_SCANCODE_F11, 0x57},      {SDL_SCANCODE_PRINTSCREEN, 0xB7},
        {SDL_SCANCODE_PAUSE, 0x45},    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_KP_9, 0x49},
        {SDL_SCANCODE_RCTRL, 0x9D},    {SDL_SCANCODE_GRAVE, 0x29},
    };
    for (const auto& c : cases) {
        tap_key(c.scancode);
        // The grave key is itself the debug modifier, so its own press is queued with the debug
        // bit. Right Ctrl gets the Ctrl bit in the same way below.
        const int expected = c.key == KEY_LAPOSTRO ? (c.key | KEYMOD_DEBUG) : c.key;
        // Each code is taken before the next tap, so a case compares its own key and the queue
        // cannot fill up.
        const int queued = keyboard_pop_key();
        const int modifier_bits = c.key == KEY_RCTRL ? KEYMOD_CTRL : 0;
        EXPECT_EQ(queued, expected | modifier_bits) << SDL_GetScancodeName(c.scancode);
    }
}

TEST_F(KeyboardTest, BothBackslashKeysAreTheSameKey)
{
    tap_key(SDL_SCANCODE_NONUSBACKSLASH);
    tap_key(SDL_SCANCODE_BACKSLASH);
    EXPECT_EQ(keyboard_down_count(KEY_SLASH), 2u);
    EXPECT_EQ(keyboard_down_count(KEY_NONUS_BACKSLASH), 0u);
    EXPECT_EQ(drain_queue(), (std::vector<int>{KEY_SLASH, KEY_SLASH}));
}

TEST_F(KeyboardTest, LeavesUnmappedKeysAndOtherWindowsToOtherListeners)
{
    // An id that differs from the main window's, so this A must not be queued or counted.
    push_key(SDL_SCANCODE_A, true, false, KMOD_NONE, SDLK_UNKNOWN, main_window_id() + 100);
    push_key(SDL_SCANCODE_LGUI, true);
    push_key(SDL_SCANCODE_NONUSHASH, true);
    // One event for the other window and two for keys without a mapping. An event the keyboard
    // takes stops there and would not be counted.
    EXPECT_EQ(Unconsumed_key_events, 3);
    EXPECT_FALSE(keyboard_key_waiting());
    EXPECT_EQ(keyboard_down_count(KEY_A), 0u);

    push_key(SDL_SCANCODE_A, true);
    EXPECT_EQ(Unconsumed_key_events, 3) << "the keyboard consumed its own event";
}

TEST_F(KeyboardTest, ModifierBitsComeFromHeldModifierKeys)
{
    push_key(SDL_SCANCODE_RCTRL, true);
    push_key(SDL_SCANCODE_RALT, true);
    push_key(SDL_SCANCODE_GRAVE, true);
    EXPECT_EQ(keyboard_modifier_state(), KEYMOD_CTRL | KEYMOD_ALT | KEYMOD_DEBUG);

    // Removes the three modifier presses, so that the pop below returns the A.
    drain_queue();
    // SDL's own modifier field is ignored.
    push_key(SDL_SCANCODE_A, true, false, KMOD_LSHIFT);
    // A press sets keyboard_last_key without the debug bit; the queue has it.
    EXPECT_EQ(keyboard_last_key, KEY_A | KEYMOD_CTRL | KEYMOD_ALT);
    EXPECT_EQ(keyboard_pop_key(), KEY_A | KEYMOD_CTRL | KEYMOD_ALT | KEYMOD_DEBUG);
    EXPECT_EQ(keyboard_last_key, KEY_A | KEYMOD_CTRL | KEYMOD_ALT | KEYMOD_DEBUG);

    push_key(SDL_SCANCODE_A, false);
    push_key(SDL_SCANCODE_GRAVE, false);
    push_key(SDL_SCANCODE_RALT, false);
    // Letting go of grave and Alt removes their bits one by one; right Ctrl is still held.
    EXPECT_EQ(keyboard_modifier_state(), KEYMOD_CTRL);
}

TEST_F(KeyboardTest, DownFractionOfAReleasedKey)
{
    keyboard_down_fraction(KEY_W); // starts the sampling interval
    advance_ms(200);
    keyboard_mark_key(KEY_W, 1);
    advance_ms(300);
    keyboard_mark_key(KEY_W, 0);
    advance_ms(500);

    // Held for 300 of the 200 + 300 + 500 = 1000 ms since the first call. Each call also starts
    // the next interval, so the one after it covers 100 ms without a press.
    EXPECT_FLOAT_EQ(keyboard_down_fraction(KEY_W), 0.3f);
    advance_ms(100);
    EXPECT_FLOAT_EQ(keyboard_down_fraction(KEY_W), 0.0f) << "the held time was collected";
}

TEST_F(KeyboardTest, DownFractionOfAHeldKey)
{
    advance_ms(10);
    keyboard_down_fraction(KEY_S);
    advance_ms(600);
    keyboard_mark_key(KEY_S, 1);
    advance_ms(400);
    // Held for the last 400 of 1000 ms. The key stays down, so the next interval of 250 ms is held
    // in full and gives 1.
    EXPECT_FLOAT_EQ(keyboard_down_fraction(KEY_S), 0.4f);
    advance_ms(250);
    EXPECT_FLOAT_EQ(keyboard_down_fraction(KEY_S), 1.0f);

    // Within a millisecond of the last sample the answer is the key's state.
    advance_ms(1);
    EXPECT_EQ(keyboard_down_fraction(KEY_S), 1.0f);
    keyboard_mark_key(KEY_S, 0);
    EXPECT_EQ(keyboard_down_fraction(KEY_S), 0.0f);

    // NUM_KEYS is the first number past the tables; reading it gives zero instead of an error,
    // unlike marking it, which asserts.
    EXPECT_EQ(keyboard_down_fraction(NUM_KEYS), 0.0f);
    EXPECT_EQ(keyboard_down_count(NUM_KEYS), 0u);
}

TEST_F(KeyboardTest, FlushForgetsQueueAndHeldKeys)
{
    keyboard_mark_key(KEY_D, 1);
    keyboard_mark_key(KEY_LSHIFT, 1);
    // Losing the focus acts as a flush: releases may go to another window, so held keys have to be
    // forgotten without one.
    keyboard_focus_lost();
    EXPECT_FALSE(keyboard_key_waiting());
    EXPECT_EQ(keyboard_modifier_state(), 0);
    EXPECT_EQ(keyboard_down_count(KEY_D), 0u);
    advance_ms(50);
    // Time has passed with no release, and the key still does not count as held.
    EXPECT_EQ(keyboard_down_fraction(KEY_D), 0.0f);
}

TEST_F(KeyboardTest, KeycodeToAscii)
{
    struct {
        int code;
        int ascii;
    } const cases[] = {
        {0x101E, 'A'}, {0x1E, 'a'},    {0x1C, 255},    {0x37, '*'},   {0x1037, 255},  {0x39, ' '},
        {0x1039, ' '}, {0x02, '1'},    {0x1002, '!'},  {0x0D, '='},   {0x100D, '+'},  {0x2B, '\\'},
        {0x102B, '|'}, {0x29, '`'},    {0x1029, '~'},  {0x28, '\''},  {0x1028, '"'},  {0x35, '/'},
        {0x1035, '?'}, {0x4F, 255},    {0xC8, 255},    {0x7F, 255},   {0x0E, 255},    {0x401E, 'a'},
    };
    // The answer 255 means no character. Shift picks the second character where there is one: 0x02
    // gives '1' and 0x1002 gives '!'. Space is the same with and without it, and the keypad star
    // has none with it. Other modifier bits do not matter: 0x401E is still 'a'.
    for (const auto& c : cases) {
        EXPECT_EQ(keycode_to_ascii(c.code), c.ascii) << std::hex << c.code;
    }
}

TEST_F(KeyboardTest, KeyNumbersOutOfRange)
{
    {
        // Turns a failed assertion into an exception for this block, so that EXPECT_THROW can see
        // it.
        kest::testing::ScopedExceptionMode exceptions;
        EXPECT_THROW(keyboard_mark_key(NUM_KEYS + KEY_B, 1), os::dialogs::AssertException);
    }
    // A negative number stays inside the key tables.
    keyboard_mark_key(-1, 1);
    // The low eight bits of -1 are 0xFF, so the press is found under that number.
    EXPECT_EQ(keyboard_down_count(0xFF), 1u);
    keyboard_mark_key(-1, 0);
}

// SDL may deliver key events on another thread: no press may be lost between a
// writer and a reader that collects and resets the count.
TEST_F(KeyboardTest, PressCountsSurviveConcurrentEvents)
{
    // Otherwise count_key_text would run on the writer thread and change its plain int counters
    // there.
    keyboard_set_key_text_source(nullptr);
    constexpr int presses = 20000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < presses; ++i) {
            keyboard_mark_key(KEY_Q, 1);
            // The release makes the next mark a new press; a key that stays down counts once.
            keyboard_mark_key(KEY_Q, 0);
        }
        done = true;
    });
    unsigned total = 0;
    while (!done) {
        // Each read takes the count and resets it in one step. If these were separable, a press
        // between them would be lost and the total would fall short.
        total += keyboard_down_count(KEY_Q);
        keyboard_pop_key();
    }
    writer.join();
    // Collects presses made after the loop's last read; after the join no more can arrive.
    total += keyboard_down_count(KEY_Q);
    EXPECT_EQ(total, static_cast<unsigned>(presses));
}

TEST(KeyboardStopped, EveryOperationIsNeutral)
{
    ASSERT_NE(environment(), nullptr);
    // The statement runs in a child process, so closing the keyboard there does not stop it for
    // the other tests. The exit code carries the result back, and keyboard_wait_key has to return
    // at once for the child to end.
    EXPECT_EXIT(
        {
            keyboard_close();
            keyboard_mark_key(KEY_A, 1);
            const bool neutral = keyboard_pop_key() == 0 && !keyboard_key_waiting() && keyboard_down_count(KEY_A) == 0 &&
                                 keyboard_down_fraction(KEY_A) == 0.0f && keyboard_modifier_state() == 0 &&
                                 keycode_to_ascii(KEY_A) == 255 && keyboard_wait_key() == 0;
            std::exit(neutral ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
