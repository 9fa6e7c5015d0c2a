// The program's clock and the game-timestamp arithmetic. The clock reads SDL's
// performance counter relative to timer_start; game timestamps are deadlines in
// milliseconds on the game ticker, which this program keeps at 2.
#pragma once

#include "globalincs/pstypes.h"

#include <cstdint>

// ---- Clock ----

// True between timer_start and timer_stop. After timer_start the clock state is
// read-only, so the readings may be taken from any thread.
extern bool Timer_inited;

// Does its work once; registers timer_stop to run at program exit.
void timer_start();
void timer_stop();

// Readings since timer_start. The 64-bit ones assert that the timer runs; the
// 32-bit ones raise a trap and read 0 when it does not.
std::uint64_t timer_ticks();
std::uint64_t timer_nanoseconds();
std::uint64_t timer_microseconds();
// Turns negative after about 24.8 days: compare readings by difference.
int timer_milliseconds();
int timer_seconds();
fix timer_fixed_seconds(); // 16.16 fixed point

// Replaces the performance counter and its frequency, which timer_start reads;
// a null counter restores SDL's. Lets tests drive the clock exactly.
using timer_counter_fn = std::uint64_t (*)();
void timer_set_counter_source(timer_counter_fn counter, std::uint64_t frequency);

// Seconds the last frame took. Only a game frame loop writes it, so it stays
// 0 while the editor runs.
extern float Frame_time_seconds;
// The frame time in 16.16 seconds; the editor's views set it to each idle
// step they process.
extern fix Frametime;
// Frames the game has stepped; the game loop counts it.
extern int Framecount;

// ---- Game timestamps ----

// 0: never due; 1: already due; 2 and above: the ticker value at which it
// falls due. Compare stamps only through the operations below.
using stamp = int;

// Largest int / 2, so that the difference of two stamps never overflows.
constexpr int STAMP_WRAP_LIMIT = 0x3FFFFFFF;

// The game ticker in milliseconds. Starts at 2 and nothing in this program
// advances it; main thread only.
extern int stamp_ticker;

stamp stamp_now();
// 0 for a negative delay, 1 for none, otherwise the ticker plus the delay,
// wrapped back to the low end past STAMP_WRAP_LIMIT (never above it) and at
// least 2.
stamp stamp_from_now(int delta_ms);
bool stamp_passed(stamp s);
// Milliseconds left (negative when overdue); for set stamps only.
int stamp_until(stamp s);
// True when time_ms milliseconds have gone by since the moment s.
bool stamp_time_elapsed(stamp s, int time_ms);
// For a stamp set delay_ms ahead: also true when the ticker lies before the
// moment it was set (plus 100 ms), i.e. the ticker was reset or wrapped since.
bool stamp_passed_safe(stamp s, int delay_ms);
void stamp_reset();
