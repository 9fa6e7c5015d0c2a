/*
 * Elapsed time is the difference between a running counter and the base value that timer_start
 * captures, scaled to the wanted unit by factors computed once at that moment. The millisecond,
 * second and fixed-point readings all derive from timer_microseconds. The stamp functions are
 * independent of that clock: they do arithmetic on stamp_ticker alone, with 0 and 1 kept as
 * special values.
 */
#include "io/timer.h"

#include <SDL_timer.h>

#include <cstdlib>

bool Timer_inited = false;
// Starts above the special stamps 0 and 1, so the current moment is never mistaken for one of
// them. Must equal TIMER_TICKER_START, which stamp_reset restores.
int stamp_ticker = 2;
fix Frametime = 0;
int Framecount = 0;
float Frame_time_seconds = 0.0f;

namespace {

constexpr int TIMER_TICKER_START = 2;

struct timer_clock_state {
    std::uint64_t frequency = 0;
    std::uint64_t base = 0;
    double nanosecond_factor = 0.0;
    double microsecond_factor = 0.0;
};

timer_clock_state Timer_clock;
timer_counter_fn Timer_counter_override = nullptr;
std::uint64_t Timer_frequency_override = 0;
bool Timer_stop_registered = false;

std::uint64_t timer_read_counter()
{
    return Timer_counter_override ? Timer_counter_override() : SDL_GetPerformanceCounter();
}

std::uint64_t timer_read_frequency()
{
    return Timer_counter_override ? Timer_frequency_override : SDL_GetPerformanceFrequency();
}

void timer_stop_at_exit()
{
    timer_stop();
}

} // namespace

void timer_set_counter_source(timer_counter_fn counter, std::uint64_t frequency)
{
    // Set the source before timer_start, which captures base and frequency from it; a base from
    // one counter means nothing to another. The frequency must not be 0, as the factors divide by
    // it.
    Timer_counter_override = counter;
    Timer_frequency_override = frequency;
}

void timer_start()
{
    if (Timer_inited) {
        return;
    }

    Timer_clock.frequency = timer_read_frequency();
    Timer_clock.base = timer_read_counter();
    Timer_clock.nanosecond_factor = 1000000000.0 / static_cast<double>(Timer_clock.frequency);
    Timer_clock.microsecond_factor = 1000000.0 / static_cast<double>(Timer_clock.frequency);
    Timer_inited = true;

    // A start after timer_stop takes a new base, so readings begin at 0 again, but the exit
    // handler is registered only once.
    if (!Timer_stop_registered) {
        Timer_stop_registered = true;
        std::atexit(timer_stop_at_exit);
    }
}

void timer_stop()
{
    Timer_inited = false;
}

std::uint64_t timer_ticks()
{
    Assertion(Timer_inited, "This function can only be used when the timer system is initialized!");
    return timer_read_counter() - Timer_clock.base;
}

std::uint64_t timer_nanoseconds()
{
    Assertion(Timer_inited, "This function can only be used when the timer system is initialized!");
    auto elapsed = timer_read_counter() - Timer_clock.base;
    // Scaling in floating point avoids the 64-bit overflow that ticks times 1000000000 could
    // reach. At 10 MHz the factor is 100, so 25 ticks give 2500 ns.
    return static_cast<std::uint64_t>(static_cast<double>(elapsed) * Timer_clock.nanosecond_factor);
}

std::uint64_t timer_microseconds()
{
    Assertion(Timer_inited, "This function can only be used when the timer system is initialized!");
    auto elapsed = timer_read_counter() - Timer_clock.base;
    return static_cast<std::uint64_t>(static_cast<double>(elapsed) * Timer_clock.microsecond_factor);
}

int timer_milliseconds()
{
    if (!Timer_inited) {
        Int3();
        return 0;
    }
    return static_cast<int>(timer_microseconds() / 1000);
}

int timer_seconds()
{
    if (!Timer_inited) {
        Int3();
        return 0;
    }
    return static_cast<int>(timer_microseconds() / 1000000);
}

fix timer_fixed_seconds()
{
    if (!Timer_inited) {
        Int3();
        return 0;
    }
    // The shift comes before the division to keep the fraction: 1500000 microseconds give 98304,
    // which is 1.5 in 16.16.
    return static_cast<fix>((timer_microseconds() << 16) / 1000000);
}

stamp stamp_now()
{
    return stamp_ticker;
}

stamp stamp_from_now(int delta_ms)
{
    if (delta_ms < 0) {
        return 0;
    }
    if (delta_ms == 0) {
        return 1;
    }

    // 64-bit sum: a delay near INT_MAX must not overflow before the wrap test.
    // A delay longer than the whole range wraps as often as it takes, so the
    // result never lies above the limit.
    std::int64_t t = static_cast<std::int64_t>(stamp_ticker) + delta_ms;
    // With the ticker at 2, a delay of 2147483647 takes two subtractions and ends at 3.
    while (t > STAMP_WRAP_LIMIT) {
        t -= STAMP_WRAP_LIMIT;
    }
    // A sum one above the limit wraps to 1, which would mean already due, so it is raised to 2.
    if (t < 2) {
        t = 2;
    }
    return static_cast<stamp>(t);
}

bool stamp_passed(stamp s)
{
    return s != 0 && stamp_ticker >= s;
}

int stamp_until(stamp s)
{
    return s - stamp_ticker;
}

bool stamp_time_elapsed(stamp s, int time_ms)
{
    if (time_ms <= 0) {
        return true;
    }
    // The sum is 64-bit, so a large time_ms cannot overflow.
    return static_cast<std::int64_t>(s) + time_ms <= stamp_ticker;
}

bool stamp_passed_safe(stamp s, int delay_ms)
{
    // Unlike stamp_passed, this treats the unset stamp 0 as passed.
    if (s == 0 || stamp_ticker >= s) {
        return true;
    }
    return static_cast<std::int64_t>(stamp_ticker) < static_cast<std::int64_t>(s) - delay_ms + 100;
}

void stamp_reset()
{
    stamp_ticker = TIMER_TICKER_START;
}
