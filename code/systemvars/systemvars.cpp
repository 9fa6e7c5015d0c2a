/*
 * Fills the current detail settings from a default table, runs a rate-limited callback during long
 * work, and provides a sort and some helpers around rand(). Setting a level replaces the whole
 * settings struct before an installed selector is told the level. The callback has to be armed by
 * busy_begin; after that, busy_tick counts calls and fires once the deadline has passed. All state
 * is held in plain globals without locking.
 */
#include "systemvars/systemvars.h"

#include "globalincs/pstypes.h"
#include "io/timer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Level, nebula, model, textures, impact effects, particles, stars, shields,
// lighting, target view model, background bitmaps, decals.
constexpr detail_settings Default_detail_settings[NUM_DEFAULT_DETAIL_LEVELS] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0},
    {1, 2, 2, 2, 2, 2, 2, 2, 3, 1, 1, 1},
    {2, 2, 2, 3, 3, 3, 4, 3, 4, 1, 1, 1},
    {3, 3, 3, 4, 4, 4, 4, 4, 4, 1, 1, 1},
};

detail_nebula_select_fn Detail_nebula_selector = nullptr;

// ---- Busy pump ----

constexpr int BUSY_INTERVAL_MS = 100;

// Above zero while the callback runs, so a busy_tick reached from inside it returns at once
// instead of recursing.
int Busy_nesting = 0;
int Busy_calls = 0;
// Negative until the first busy_begin, which makes earlier ticks do nothing.
int Busy_deadline = -1;
busy_callback_fn Busy_callback = nullptr;

} // namespace

detail_settings Detail_settings = Default_detail_settings[NUM_DEFAULT_DETAIL_LEVELS - 1];
int detail_flags = -1;
int detail_level_bias = 0;
int Random_counted_calls = 0;

void detail_level_set(int level)
{
    if (level < 0) {
        Detail_settings.level = -1;
        return;
    }
    Assert(level < NUM_DEFAULT_DETAIL_LEVELS);

    // Levels past the table take its highest row rather than reading beyond it.
    const int row = level < NUM_DEFAULT_DETAIL_LEVELS ? level : NUM_DEFAULT_DETAIL_LEVELS - 1;
    Detail_settings = Default_detail_settings[row];
    if (Detail_nebula_selector != nullptr) {
        Detail_nebula_selector(level);
    }
}

void detail_set_nebula_selector(detail_nebula_select_fn fn)
{
    Detail_nebula_selector = fn;
}

int busy_begin(busy_callback_fn callback)
{
    Busy_calls = 0;
    Busy_deadline = timer_milliseconds() + BUSY_INTERVAL_MS;
    Busy_callback = callback;
    if (Busy_callback != nullptr) {
        ++Busy_nesting;
        Busy_callback(0);
        --Busy_nesting;
    }
    return Busy_calls;
}

void busy_tick(const char* /*status*/)
{
    if (Busy_nesting > 0 || Busy_deadline < 0 || Busy_callback == nullptr) {
        return;
    }
    ++Busy_calls;

    const int now = timer_milliseconds();
    // Armed at 1000 ms, the deadline is 1100: a tick at 1100 is only counted, one at 1101 fires.
    if (now <= Busy_deadline) {
        return;
    }
    ++Busy_nesting;
    Busy_callback(Busy_calls);
    --Busy_nesting;
    // Based on the time read before the callback, so the callback's own running time counts
    // towards the interval.
    Busy_deadline = now + BUSY_INTERVAL_MS;
}

void insertion_sort(void* array, std::size_t count, std::size_t element_size,
    int (*compare)(const void* left, const void* right))
{
    if (count < 2 || element_size == 0) {
        return;
    }
    auto* temp = static_cast<unsigned char*>(std::malloc(element_size));
    if (temp == nullptr) {
        report_trap(LOCATION);
        return;
    }
    auto* base = static_cast<unsigned char*>(array);
    for (std::size_t i = 1; i < count; ++i) {
        std::memcpy(temp, base + i * element_size, element_size);
        std::size_t j = i;
        // Stops at an equal element, which keeps the sort stable; with >= equal elements would
        // swap places.
        while (j > 0 && compare(base + (j - 1) * element_size, temp) > 0) {
            std::memcpy(base + j * element_size, base + (j - 1) * element_size, element_size);
            --j;
        }
        std::memcpy(base + j * element_size, temp, element_size);
    }
    std::free(temp);
}

int random_int31()
{
    // Fifteen bits from each of the first two calls and one from the third,
    // so the result is the same on every C library, whatever its RAND_MAX.
    const int high = std::rand() & 0x7FFF;
    const int low = std::rand() & 0x7FFF;
    const int middle = std::rand() & 1;
    // Bits 16 to 30, 0 to 14 and 15 in turn; the sign bit stays clear, so the result is never
    // negative.
    return (high << 16) | low | (middle << 15);
}

int random_int_range(int low, int high)
{
    // Widened first so that extreme bounds cannot overflow. For 5 and 7 the span is 3 and results
    // run from 5 to 7; for 7 and 5 it becomes 1 and the result is low.
    long long span = static_cast<long long>(high) - low + 1;
    if (span < 1) {
        span = 1;
    }
    return static_cast<int>(low + random_int31() % span);
}

int random_counted()
{
    ++Random_counted_calls;
    return std::rand();
}
