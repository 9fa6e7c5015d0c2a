/*
 * Feeds button, wheel and motion input to the mouse module and checks what its queries and the
 * interface sample report. Input arrives in two ways: as SDL events that are pushed and pumped
 * through the event handlers, or by direct calls to the mouse_record functions. Press counts,
 * release counts and wheel steps are used up by the query that reports them, so the order of the
 * checks matters, while reading the position or the mask of held buttons uses up nothing. The
 * state is global; the fixture therefore resets it around each of its tests, and the test that
 * stops the mouse runs in a process of its own.
 */
#include "io/mouse.h"

#include "input_test_support.h"
#include "kest_testing.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <thread>

using namespace input_test;

namespace {

// Gives each test a 1024 by 768 screen, a clock that is moved by hand and a neutral mouse.
class MouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing runs without
        // the shared environment.
        ASSERT_NE(environment(), nullptr);
        use_fake_clock();
        // Starting from a fresh structure drops the offsets, scales and mapping flag an earlier
        // test may have set.
        screen_info() = mouse_screen_info{};
        screen_info().max_w = 1024;
        screen_info().max_h = 768;
        reset_mouse();
    }
    void TearDown() override { reset_mouse(); }

    // Releases every button, drains wheel steps and counters, clears motion.
    static void reset_mouse()
    {
        // Must come before the counters are drained: releasing a held button adds to its release
        // count, which would otherwise leak into the next test.
        mouse_record_button(MOUSE_BIT_LEFT | MOUSE_BIT_RIGHT | MOUSE_BIT_MIDDLE | MOUSE_BIT_X1 | MOUSE_BIT_X2, 0);
        // Walks the buttons by shifting a single bit, which relies on the left to X2 bits being
        // adjacent.
        for (int bit = MOUSE_BIT_LEFT; bit <= MOUSE_BIT_X2; bit <<= 1) {
            mouse_take_press_count(bit);
            mouse_take_release_count(bit);
        }
        for (int bit = MOUSE_BIT_WHEEL_UP; bit <= MOUSE_BIT_WHEEL_RIGHT; bit <<= 1) {
            // Each successful query takes one wheel step, so the loop ends when none is left in
            // that direction.
            while (mouse_button_pressed(bit)) {
            }
        }
        mouse_clear_motion();
    }

    // Pumps before returning, so a test can check the result on the next line. A window id of 0
    // stands for the main window. SDL copies the event when it is pushed, so a local variable will
    // do.
    static void push_button(Uint8 button, bool down, Uint32 window_id = 0)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = window_id != 0 ? window_id : main_window_id();
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
        pump_os_events();
    }

    // The absolute position and the relative movement are separate fields of the event; tests may
    // set one without a matching change in the other.
    static void push_motion(int x, int y, int dx, int dy, Uint32 window_id = 0)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = window_id != 0 ? window_id : main_window_id();
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        SDL_PushEvent(&event);
        pump_os_events();
    }

    // Positive y is a turn up and positive x a turn to the right; flipped marks the event as
    // coming from a wheel whose direction is reversed.
    static void push_wheel(int x, int y, bool flipped = false)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = main_window_id();
        event.wheel.x = x;
        event.wheel.y = y;
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&event);
        pump_os_events();
    }
};

} // namespace

TEST_F(MouseTest, SdlButtonsMapToBits)
{
    struct {
        Uint8 button;
        int bit;
    } const cases[] = {
        {SDL_BUTTON_LEFT, MOUSE_BIT_LEFT}, {SDL_BUTTON_MIDDLE, MOUSE_BIT_MIDDLE}, {SDL_BUTTON_RIGHT, MOUSE_BIT_RIGHT},
        {SDL_BUTTON_X1, MOUSE_BIT_X1},     {SDL_BUTTON_X2, MOUSE_BIT_X2},
    };
    for (const auto& c : cases) {
        push_button(c.button, true);
        // The return value is the mask of held buttons, and either coordinate pointer may be null.
        // The cast to int makes a failure print the button as a number, since Uint8 would print as
        // a character.
        EXPECT_EQ(mouse_position(nullptr, nullptr), c.bit) << int(c.button);
        EXPECT_TRUE(mouse_button_pressed(c.bit));
        push_button(c.button, false);
        EXPECT_FALSE(mouse_button_pressed(c.bit));
        // Taking a count also sets it back to zero. The 1 here is this pass's single press.
        EXPECT_EQ(mouse_take_press_count(c.bit), 1);
        EXPECT_EQ(mouse_take_release_count(c.bit), 1);
    }

    // An unknown button is consumed and changes nothing.
    push_button(7, true);
    EXPECT_EQ(mouse_position(nullptr, nullptr), 0);

    // Another window's buttons are not ours.
    push_button(SDL_BUTTON_LEFT, true, main_window_id() + 100);
    // The id differs from the main window's, so the press must leave no trace.
    EXPECT_FALSE(mouse_button_pressed(MOUSE_BIT_LEFT));
}

TEST_F(MouseTest, CountsOnlyRealTransitions)
{
    mouse_record_button(MOUSE_BIT_LEFT, 1);
    mouse_record_button(MOUSE_BIT_LEFT, 1); // already held
    mouse_record_button(MOUSE_BIT_RIGHT, 0); // not held
    // Two press calls without a release between them count as one press, and releasing a button
    // that was up counts as none.
    EXPECT_EQ(mouse_take_press_count(MOUSE_BIT_LEFT), 1);
    EXPECT_EQ(mouse_take_release_count(MOUSE_BIT_RIGHT), 0);

    // Two buttons at once, queried together: either held answers true.
    mouse_record_button(MOUSE_BIT_MIDDLE, 1);
    mouse_record_button(MOUSE_BIT_LEFT, 0);
    EXPECT_TRUE(mouse_button_pressed(MOUSE_BIT_LEFT | MOUSE_BIT_MIDDLE));
    mouse_record_button(MOUSE_BIT_MIDDLE, 0);
    EXPECT_FALSE(mouse_button_pressed(MOUSE_BIT_LEFT | MOUSE_BIT_MIDDLE));
    // This release was recorded above while the middle button was still down; counts are kept per
    // button.
    EXPECT_EQ(mouse_take_release_count(MOUSE_BIT_LEFT), 1);
    EXPECT_EQ(mouse_take_release_count(MOUSE_BIT_MIDDLE), 1);
}

TEST_F(MouseTest, CountQueriesTakeSingleButtonBitsOnly)
{
    // One call with a combined mask acts on each button in it, so both have one press and one
    // release waiting.
    mouse_record_button(MOUSE_BIT_LEFT | MOUSE_BIT_RIGHT, 1);
    mouse_record_button(MOUSE_BIT_LEFT | MOUSE_BIT_RIGHT, 0);

    // 3 has two bits set, so it names no single button; the answer is 0, not the sum of the two
    // counts.
    EXPECT_EQ(mouse_take_press_count(3), 0);
    EXPECT_EQ(mouse_take_press_count(0), 0);
    EXPECT_EQ(mouse_take_press_count(MOUSE_BIT_WHEEL_UP), 0);
    EXPECT_EQ(mouse_take_release_count(0), 0);
    EXPECT_EQ(mouse_take_release_count(32), 0);
    {
        // A release query with a combined mask trips an assertion. The inner block ends exception
        // mode again before the counters are checked.
        kest::testing::ScopedExceptionMode exceptions;
        EXPECT_THROW(mouse_take_release_count(3), os::dialogs::AssertException);
    }
    // None of that touched the counters.
    EXPECT_EQ(mouse_take_press_count(MOUSE_BIT_LEFT), 1);
    EXPECT_EQ(mouse_take_press_count(MOUSE_BIT_RIGHT), 1);
    EXPECT_EQ(mouse_take_release_count(MOUSE_BIT_LEFT), 1);
    EXPECT_EQ(mouse_take_release_count(MOUSE_BIT_RIGHT), 1);

    EXPECT_FALSE(mouse_button_pressed(0));
    EXPECT_FALSE(mouse_button_pressed(257));
}

// Steps are kept as a signed balance for each axis. Asking about a direction takes one step from
// the balance if there is one that way.
TEST_F(MouseTest, OneWheelNotchAnswersOneQuery)
{
    push_wheel(0, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(mouse_button_pressed(MOUSE_BIT_WHEEL_UP)) << i;
    }
    EXPECT_FALSE(mouse_button_pressed(MOUSE_BIT_WHEEL_UP));

    push_wheel(1, 0);
    // Looking at the mask leaves the step in place: the query on the next line still finds it.
    EXPECT_EQ(mouse_position(nullptr, nullptr), MOUSE_BIT_WHEEL_RIGHT);
    EXPECT_TRUE(mouse_button_pressed(MOUSE_BIT_WHEEL_RIGHT));
    EXPECT_FALSE(mouse_button_pressed(MOUSE_BIT_WHEEL_RIGHT));

    // Opposite steps cancel.
    push_wheel(-2, 0);
    push_wheel(2, 0);
    // Two steps left and two right leave a balance of 0, so neither direction is reported.
    EXPECT_EQ(mouse_position(nullptr, nullptr), 0);

    // A flipped wheel reports the other direction.
    push_wheel(-1, 1, true);
    // With the direction flipped, x -1 counts as one step right and y 1 as one step down; the mask
    // shows both axes at once.
    EXPECT_EQ(mouse_position(nullptr, nullptr), MOUSE_BIT_WHEEL_DOWN | MOUSE_BIT_WHEEL_RIGHT);
    EXPECT_TRUE(mouse_button_pressed(MOUSE_BIT_WHEEL_DOWN));
    EXPECT_EQ(mouse_position(nullptr, nullptr), MOUSE_BIT_WHEEL_RIGHT);
    // Asking for the opposite direction is answered with false and does not use up the waiting
    // step to the right.
    EXPECT_FALSE(mouse_button_pressed(MOUSE_BIT_WHEEL_LEFT));
    EXPECT_TRUE(mouse_button_pressed(MOUSE_BIT_WHEEL_RIGHT));
    EXPECT_EQ(mouse_position(nullptr, nullptr), 0);
}

TEST_F(MouseTest, PositionIsClampedToTheScreenAndStoredBack)
{
    push_motion(-5, 5000, 0, 0);
    int x = -1;
    int y = -1;
    mouse_position(&x, &y);
    // The range runs from 0 to the size less one: -5 becomes 0, and 5000 becomes 768 - 1 = 767.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 767);

    // On this larger screen 5000 would be a valid y. Reading 767 again shows that the first query
    // replaced the stored value and did not merely limit its output.
    screen_info().max_w = 4000;
    screen_info().max_h = 6000;
    mouse_position(&x, &y);
    EXPECT_EQ(y, 767) << "the clamped value was written back";

    int only_x = -1;
    push_motion(300, 200, 0, 0);
    mouse_position(&only_x, nullptr);
    EXPECT_EQ(only_x, 300);

    // Events of another window do not move the pointer.
    push_motion(10, 10, 0, 0, main_window_id() + 100);
    mouse_position(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
}

// The mapping is (position - offset) / scale, rounded to the nearest whole number. For the first
// row (15 - 10) / 2 = 2.5 gives 3, and for the third (25 - 20) / 4 = 1.25 gives 1.
TEST_F(MouseTest, UnscaledPositionMapsIntoTheInterface)
{
    screen_info().map_interface = true;
    screen_info().offset_x = 10.0f;
    screen_info().offset_y = 20.0f;
    screen_info().scale_x = 2.0f;
    screen_info().scale_y = 4.0f;

    struct {
        int x, y;
        // Results left of or above the interface stay negative; they are not held at 0.
        int ux, uy;
    } const cases[] = {
        {15, 30, 3, 3},    // 2.5 and 2.5 round away from zero
        {5, 10, -3, -3},   // -2.5 and -2.5 as well
        {14, 25, 2, 1},    // 2.0, 1.25
        {110, 420, 50, 100},
    };
    for (const auto& c : cases) {
        mouse_record_motion(c.x, c.y, 0, 0);
        int x = 0;
        int y = 0;
        mouse_position_unscaled(&x, &y);
        EXPECT_EQ(x, c.ux) << c.x;
        EXPECT_EQ(y, c.uy) << c.y;
    }

    // The offsets and scales remain set, so an unchanged position shows that the flag alone
    // switches the mapping off.
    screen_info().map_interface = false;
    mouse_record_motion(15, 30, 0, 0);
    int x = 0;
    int y = 0;
    mouse_position_unscaled(&x, &y);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 30);
}

TEST_F(MouseTest, MotionIsSummedUntilCleared)
{
    push_motion(100, 100, 3, -2);
    push_motion(104, 97, 4, -3);
    // The sum comes from the relative fields, 3 + 4, and not from the positions, which differ by
    // 4.
    EXPECT_EQ(Mouse_dx, 7);
    EXPECT_EQ(Mouse_dy, -5);
    mouse_clear_motion();
    EXPECT_EQ(Mouse_dx, 0);
    EXPECT_EQ(Mouse_dy, 0);
}

TEST_F(MouseTest, UiSampleReadsPressAndReleaseBetweenSamplesAsUp)
{
    ui_mouse_sample();
    EXPECT_EQ(ui_mouse.left.status, UI_MOUSE_UP);

    mouse_record_button(MOUSE_BIT_LEFT, 1);
    mouse_record_button(MOUSE_BIT_LEFT, 0);
    advance_ms(16);
    ui_mouse_sample();
    // The button is up at both samples, so no edge is flagged for the click in between, although
    // the sample took both of its counts.
    EXPECT_EQ(ui_mouse.left.status, UI_MOUSE_UP);
    EXPECT_EQ(mouse_take_press_count(MOUSE_BIT_LEFT), 0) << "the sample collected the press";
    EXPECT_EQ(mouse_take_release_count(MOUSE_BIT_LEFT), 0) << "and the release";
}

// The gap runs from one press to the next. Half of it passes before the release and the rest
// after, so 200 ms gives a double click and 300 ms does not.
TEST_F(MouseTest, UiSampleFlagsEdgesAndDoubleClicks)
{
    struct {
        int gap_ms;
        int second_press_status;
    } const cases[] = {
        {200, UI_MOUSE_DOWN | UI_MOUSE_JUST_PRESSED | UI_MOUSE_DOUBLE_CLICK},
        {300, UI_MOUSE_DOWN | UI_MOUSE_JUST_PRESSED},
    };
    for (const auto& c : cases) {
        // Puts a full second between the cases, so that the first press of one cannot pair with
        // the last press of the other.
        advance_ms(1000);
        ui_mouse_sample();

        mouse_record_button(MOUSE_BIT_RIGHT, 1);
        ui_mouse_sample();
        // The double-click flag is masked out here; for the second press below the whole status is
        // compared.
        EXPECT_EQ(ui_mouse.right.status & (UI_MOUSE_DOWN | UI_MOUSE_JUST_PRESSED), UI_MOUSE_DOWN | UI_MOUSE_JUST_PRESSED);
        ui_mouse_sample();
        EXPECT_EQ(ui_mouse.right.status, UI_MOUSE_DOWN) << "held: no edge";

        advance_ms(c.gap_ms / 2);
        mouse_record_button(MOUSE_BIT_RIGHT, 0);
        ui_mouse_sample();
        EXPECT_EQ(ui_mouse.right.status, UI_MOUSE_UP | UI_MOUSE_JUST_RELEASED);

        // Subtracting the first half, instead of halving again, keeps the total exact for an odd
        // gap as well.
        advance_ms(c.gap_ms - c.gap_ms / 2);
        mouse_record_button(MOUSE_BIT_RIGHT, 1);
        ui_mouse_sample();
        EXPECT_EQ(ui_mouse.right.status, c.second_press_status) << c.gap_ms;
        // Once a sample is finished, prev_status already holds that sample's status, ready for
        // comparison in the next one.
        EXPECT_EQ(ui_mouse.right.prev_status, c.second_press_status);

        // Leaves the button up, so the next case starts with a real press.
        mouse_record_button(MOUSE_BIT_RIGHT, 0);
        ui_mouse_sample();
    }
}

// SDL may deliver mouse events on another thread than the reader's.
TEST_F(MouseTest, CountsSurviveConcurrentEvents)
{
    constexpr int presses = 20000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < presses; ++i) {
            mouse_record_button(MOUSE_BIT_X1, 1);
            mouse_record_button(MOUSE_BIT_X1, 0);
            // All steps go the same way, so none cancel and their number can be compared exactly.
            mouse_record_wheel(0, 1, false);
        }
        done = true;
    });
    int pressed = 0;
    int released = 0;
    int notches = 0;
    // The reader takes counts while the writer adds to them. A read and reset that was not one
    // step would lose presses here.
    while (!done) {
        pressed += mouse_take_press_count(MOUSE_BIT_X1);
        released += mouse_take_release_count(MOUSE_BIT_X1);
        notches += mouse_button_pressed(MOUSE_BIT_WHEEL_UP) ? 1 : 0;
    }
    // Events may arrive after the loop's last queries, so the remainder is collected once the
    // writer has ended.
    writer.join();
    pressed += mouse_take_press_count(MOUSE_BIT_X1);
    released += mouse_take_release_count(MOUSE_BIT_X1);
    while (mouse_button_pressed(MOUSE_BIT_WHEEL_UP)) {
        ++notches;
    }
    // Equality rules out both lost events and events counted twice.
    EXPECT_EQ(pressed, presses);
    EXPECT_EQ(released, presses);
    EXPECT_EQ(notches, presses);
}

// Stopping the mouse would disturb the tests that follow, so the sequence runs in a child process
// and reports through its exit code.
TEST(MouseStopped, StartCentresAndStopMakesEverythingNeutral)
{
    ASSERT_NE(environment(), nullptr);
    // The start places the pointer at half the size, rounded down: 1023 / 2 = 511 and 767 / 2 =
    // 383. After the stop, recorded input is ignored, and x and y are preset to 7 to show that the
    // query really writes 0 to them.
    EXPECT_EXIT(
        {
            screen_info().max_w = 1023;
            screen_info().max_h = 767;
            mouse_stop();
            mouse_start();
            int x = 0;
            int y = 0;
            mouse_position(&x, &y);
            bool ok = x == 511 && y == 383;

            mouse_record_button(MOUSE_BIT_LEFT, 1);
            mouse_stop();
            mouse_record_button(MOUSE_BIT_LEFT, 1);
            mouse_record_motion(5, 5, 1, 1);
            x = y = 7;
            ok = ok && mouse_position(&x, &y) == 0 && x == 0 && y == 0 && !mouse_button_pressed(MOUSE_BIT_LEFT) &&
                 mouse_take_press_count(MOUSE_BIT_LEFT) == 0 && mouse_take_release_count(MOUSE_BIT_LEFT) == 0;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
