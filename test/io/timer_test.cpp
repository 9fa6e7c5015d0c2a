/*
 * Checks the clock readings and the millisecond stamps used for due times. The clock tests replace
 * the performance counter with a variable they move themselves, so elapsed time is exact; one test
 * uses the real counter. The timer must be started before it is read, and it has to be stopped
 * before a new start takes a new base. The stamp tests set the ticker directly and compare due
 * times with it, mainly around the wrap limit and after a reset.
 */
#include "io/timer.h"

#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <SDL_timer.h>

#include <climits>

namespace {

// A performance counter the tests move by hand.
std::uint64_t Fake_counter_value = 0;

// Time stands still between two readings until a test changes the variable.
std::uint64_t fake_counter()
{
    return Fake_counter_value;
}

// Stops the timer before each test, since it may be running already, and afterwards takes the fake
// counter out again so that a later start uses the real one.
class TimerClock : public ::testing::Test {
protected:
    void SetUp() override { timer_stop(); }

    void TearDown() override
    {
        timer_stop();
        timer_set_counter_source(nullptr, 0);
    }

    // Starts the timer on the fake counter at a non-zero base.
    void start_fake(std::uint64_t frequency)
    {
        // With a base other than zero, a reading that failed to subtract it would be far off.
        Fake_counter_value = 123456789;
        timer_set_counter_source(fake_counter, frequency);
        timer_start();
    }

    // Sets the time counted from the base, not from the previous call; a fraction of a tick is
    // dropped.
    void advance_to_seconds(double seconds, std::uint64_t frequency)
    {
        Fake_counter_value = 123456789 + static_cast<std::uint64_t>(seconds * static_cast<double>(frequency));
    }
};

} // namespace

TEST_F(TimerClock, ReadingsAfterOneAndAHalfSeconds)
{
    // SDL's counter ticks in nanoseconds here; other platforms use coarser ones.
    for (std::uint64_t frequency : {1000000000ull, 10000000ull, 1000000ull}) {
        SCOPED_TRACE(frequency);
        // Needed on each pass: a start while the timer runs changes nothing.
        timer_stop();
        start_fake(frequency);
        advance_to_seconds(1.5, frequency);

        EXPECT_EQ(timer_ticks(), frequency + frequency / 2);
        // Allows an error of one tick, expressed in nanoseconds, plus 1: at 1 MHz that is 1001.
        EXPECT_NEAR(static_cast<double>(timer_nanoseconds()), 1.5e9, 1e9 / static_cast<double>(frequency) + 1);
        EXPECT_NEAR(static_cast<double>(timer_microseconds()), 1.5e6, 1.0);
        EXPECT_EQ(timer_milliseconds(), 1500);
        EXPECT_EQ(timer_seconds(), 1);
        // Fixed point with 16 fraction bits: 1.5 * 65536 = 98304 = 0x18000.
        EXPECT_EQ(timer_fixed_seconds(), 0x18000);
    }
}

TEST_F(TimerClock, MillisecondReadingsFollowTheMicroseconds)
{
    const std::uint64_t frequency = 1000000000;
    start_fake(frequency);

    // Two readings 1.5 ms apart differ by 1 or 2 ms, wherever they fall.
    for (double first_ms : {0.0, 0.2, 0.5, 0.9, 0.999, 7.4}) {
        advance_to_seconds(first_ms / 1000.0, frequency);
        int first = timer_milliseconds();
        advance_to_seconds((first_ms + 1.5) / 1000.0, frequency);
        int second = timer_milliseconds();
        EXPECT_GE(second - first, 1) << first_ms;
        EXPECT_LE(second - first, 2) << first_ms;
    }
}

TEST_F(TimerClock, SecondStartKeepsTheBase)
{
    start_fake(1000000);
    advance_to_seconds(2.0, 1000000);
    timer_start();
    // Had the second start taken a new base, this would read 0.
    EXPECT_EQ(timer_seconds(), 2);
}

TEST_F(TimerClock, PerformanceCounterAdvances)
{
    timer_start();
    ASSERT_TRUE(Timer_inited);
    auto ns = timer_nanoseconds();
    SDL_Delay(20);
    auto ms = timer_milliseconds();
    // SDL_Delay waits at least the time asked for, so the lower bound is firm; the upper one is
    // wide enough for a busy machine.
    EXPECT_GE(ms, 20);
    EXPECT_LT(ms, 20000);
    EXPECT_GE(timer_nanoseconds(), ns + 20000000);
    // Read after ms, so it cannot be smaller.
    EXPECT_GE(timer_microseconds() / 1000, static_cast<std::uint64_t>(ms));
}

TEST_F(TimerClock, ReadingsBeforeStartAreReported)
{
    kest::testing::ScopedExceptionMode exceptions;
    // Relies on SetUp having stopped the timer.
    ASSERT_FALSE(Timer_inited);
#if KEST_EXTRA_CHECKS
    EXPECT_THROW(timer_ticks(), os::dialogs::AssertException);
    EXPECT_THROW(timer_nanoseconds(), os::dialogs::AssertException);
    try {
        timer_microseconds();
        FAIL() << "no assertion";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_NE(std::string(e.what()).find("This function can only be used when the timer system is initialized!"),
            std::string::npos);
    }
#endif
}

using TimerClockDeathTest = TimerClock;

// These three readings end the process instead of throwing. EXPECT_DEATH runs each in a child
// process, so the test itself carries on.
TEST_F(TimerClockDeathTest, ShortReadingsBeforeStartTrap)
{
    EXPECT_DEATH(timer_milliseconds(), "");
    EXPECT_DEATH(timer_seconds(), "");
    EXPECT_DEATH(timer_fixed_seconds(), "");
}

namespace {

class GameStamps : public ::testing::Test {
protected:
    void TearDown() override { stamp_reset(); }
};

} // namespace

// Starting at 2 keeps 0 and 1 free as special stamps: 0 never counts as passed, 1 has passed from
// the start.
TEST_F(GameStamps, TickerStartsAtTwo)
{
    EXPECT_EQ(stamp_now(), 2);
    stamp_ticker = 5000;
    stamp_reset();
    EXPECT_EQ(stamp_now(), 2);
}

TEST_F(GameStamps, StampFromNow)
{
    // The ticker is 2. A negative delay gives 0, a zero delay 1, and others are added to the
    // ticker. Past 0x3FFFFFFF that limit is subtracted: 0x40000010 + 2 = 0x40000012 becomes 0x13.
    const std::pair<int, stamp> cases[] = {
        {-1, 0},
        {-100000, 0},
        {0, 1},
        {1, 3},
        {1000, 1002},
        {0x3FFFFFFD, 0x3FFFFFFF},
        {0x3FFFFFFE, 2}, // wraps to 1, held at the lower bound
        {0x40000000, 3},
        {0x40000010, 0x13},
        {0x7FFFFFFF, 3}, // no overflow on the way, and wrapped twice to stay within the limit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stamp_from_now(c.first), c.second) << c.first;
    }
}

TEST_F(GameStamps, StampArithmeticFollowsTheTicker)
{
    stamp_ticker = STAMP_WRAP_LIMIT - 10;
    EXPECT_EQ(stamp_from_now(5), STAMP_WRAP_LIMIT - 5);
    // The sum is the limit plus 10, which leaves 10.
    EXPECT_EQ(stamp_from_now(20), 10); // past the limit: wraps to the low end
    EXPECT_TRUE(stamp_passed(STAMP_WRAP_LIMIT - 10));
    EXPECT_FALSE(stamp_passed(STAMP_WRAP_LIMIT - 9));
    EXPECT_EQ(stamp_until(STAMP_WRAP_LIMIT), 10);

    // However long the delay, a due time stays within the range.
    for (const int ticker : {2, STAMP_WRAP_LIMIT - 10, STAMP_WRAP_LIMIT}) {
        stamp_ticker = ticker;
        for (const int delay : {STAMP_WRAP_LIMIT, STAMP_WRAP_LIMIT + 1, INT_MAX - 1, INT_MAX}) {
            const stamp s = stamp_from_now(delay);
            EXPECT_GE(s, 2) << ticker << " + " << delay;
            EXPECT_LE(s, STAMP_WRAP_LIMIT) << ticker << " + " << delay;
        }
    }
}

TEST_F(GameStamps, SafePassedSeesATickerReset)
{
    stamp_ticker = 5000;
    auto s = stamp_from_now(1000);
    EXPECT_EQ(s, 6000);
    stamp_ticker = 5500;
    EXPECT_FALSE(stamp_passed_safe(s, 1000));

    stamp_reset();
    EXPECT_FALSE(stamp_passed(s));
    // The reset ticker leaves 5998 ms to go, far more than the 1000 ms delay could have set, so
    // the stamp counts as passed.
    EXPECT_TRUE(stamp_passed_safe(s, 1000));
}

TEST_F(GameStamps, PassedAndRemainingWithTheTickerAtTwo)
{
    EXPECT_FALSE(stamp_passed(0));
    EXPECT_TRUE(stamp_passed(1));
    EXPECT_TRUE(stamp_passed(2));
    EXPECT_FALSE(stamp_passed(3));
    EXPECT_FALSE(stamp_passed(stamp_from_now(1000)));

    EXPECT_EQ(stamp_until(1002), 1000);
    // A stamp that has passed gives a negative remainder.
    EXPECT_EQ(stamp_until(1), -1);
}

TEST_F(GameStamps, TimeElapsedAndSafePassed)
{
    struct Case {
        stamp s;
        int ms;
        bool expected;
    };
    // True once stamp plus ms has been reached: 1 + 1 is, at ticker 2, and 2 + 1 is not. A delay
    // of zero or less is true for any stamp here. The last sum does not fit an int and must still
    // read as not reached.
    const Case elapsed[] = {
        {1002, 0, true}, {5, -3, true}, {0, 2, true}, {0, 3, false}, {1, 1, true}, {2, 1, false},
        {0x3FFFFFFF, 0x7FFFFFFF, false},
    };
    for (const auto& c : elapsed) {
        EXPECT_EQ(stamp_time_elapsed(c.s, c.ms), c.expected) << c.s << ", " << c.ms;
    }

    // Stamp 1000 has 998 ms to go. It counts as passed while that remainder plus 100 exceeds the
    // given delay: 1098 > 1097 holds, 1098 > 1098 does not.
    const Case safe[] = {
        {0, 50, true}, {0, 0, true}, {2, 1000, true}, {1000, 1000, true}, {1000, 1097, true},
        {1000, 1098, false}, {0x3FFFFFFF, 0x7FFFFFFF, false}, {0x3FFFFFFF, -0x7FFFFFFF, true},
    };
    for (const auto& c : safe) {
        EXPECT_EQ(stamp_passed_safe(c.s, c.ms), c.expected) << c.s << ", " << c.ms;
    }
}
