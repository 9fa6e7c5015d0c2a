/*
 * Keeps a table of byte counters per player slot and traffic name. Senders add to a counter's
 * running sums through multi_rate_record, and multi_rate_frame moves those sums into short
 * histories and zeroes them, so the averages change only when multi_rate_frame runs.
 */
#include "network/multi_rate.h"

#include "network/multi.h"

#include <cstring>
#include <strings.h>

static_assert(MULTI_RATE_SLOTS == MAX_PLAYERS, "one rate slot per network player");

multi_rate_counter Multi_rate[MULTI_RATE_SLOTS][MULTI_RATE_COUNTERS];

namespace {

// Appends value, dropping the oldest entry of a full history, and returns the
// mean of the entries.
float history_push(int (&history)[MULTI_RATE_HISTORY], int& count, int value)
{
    // With five entries 1 2 3 4 5, pushing 6 leaves 2 3 4 5 6 and returns 4. A shorter history is
    // averaged over the entries it has, so early rates are not pulled down by empty places.
    if (count >= MULTI_RATE_HISTORY) {
        std::memmove(history, history + 1, sizeof(int) * (MULTI_RATE_HISTORY - 1));
        count = MULTI_RATE_HISTORY - 1;
    }
    history[count++] = value;
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        sum += static_cast<float>(history[i]);
    }
    return sum / static_cast<float>(count);
}

} // namespace

void multi_rate_clear_slot(int slot)
{
    if (slot < 0 || slot >= MULTI_RATE_SLOTS) {
        return;
    }
    for (multi_rate_counter& counter : Multi_rate[slot]) {
        counter = multi_rate_counter{};
    }
}

bool multi_rate_record(int slot, const char* name, int bytes)
{
    // Senders pass the slot of whoever they sent to, which may be none.
    if (slot < 0 || slot >= MULTI_RATE_SLOTS || name == nullptr || name[0] == '\0') {
        return false;
    }
    for (multi_rate_counter& counter : Multi_rate[slot]) {
        // Counters fill from the front and are freed a whole slot at a time, so the first free one
        // proves that the name is not in the slot yet. Names that agree in their first
        // MULTI_RATE_NAME_LEN characters share a counter.
        if (counter.name[0] != '\0' && ::strncasecmp(counter.name, name, MULTI_RATE_NAME_LEN) != 0) {
            continue;
        }
        if (counter.name[0] == '\0') {
            std::strncpy(counter.name, name, MULTI_RATE_NAME_LEN);
            counter.name[MULTI_RATE_NAME_LEN] = '\0';
        }
        counter.total_bytes += bytes;
        counter.this_second += bytes;
        counter.this_frame += bytes;
        return true;
    }
    return false;
}

void multi_rate_frame()
{
    for (auto& slot : Multi_rate) {
        for (multi_rate_counter& counter : slot) {
            if (counter.name[0] == '\0') {
                continue;
            }
            // The first frame only starts the clock; bytes recorded before it count towards the
            // first second.
            if (counter.second_stamp == -1) {
                counter.second_stamp = stamp_from_now(1000);
            } else if (stamp_passed(counter.second_stamp)) {
                counter.bytes_per_second =
                    history_push(counter.second_history, counter.second_count, counter.this_second);
                counter.this_second = 0;
                counter.second_stamp = stamp_from_now(1000);
            }
            counter.bytes_per_frame = history_push(counter.frame_history, counter.frame_count, counter.this_frame);
            counter.this_frame = 0;
        }
    }
}
