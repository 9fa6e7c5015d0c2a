// Bandwidth accounting: bytes sent, per player slot and per named kind of
// traffic, folded once per frame into short histories from which average
// rates per second and per frame are taken. Only for display; nothing in the
// game depends on the numbers.
#pragma once

#include "globalincs/pstypes.h"
#include "io/timer.h"

// One slot per entry of Net_players.
constexpr int MULTI_RATE_SLOTS = 12;
constexpr int MULTI_RATE_COUNTERS = 32;
constexpr int MULTI_RATE_NAME_LEN = 50;
constexpr int MULTI_RATE_HISTORY = 5;

// One named counter; an empty name marks a free one.
struct multi_rate_counter {
    char name[MULTI_RATE_NAME_LEN + 1] = "";
    int total_bytes = 0;     // since the slot was cleared
    stamp second_stamp = -1; // when the current second ends; -1 before the first frame
    int this_second = 0;
    int second_history[MULTI_RATE_HISTORY] = {}; // completed seconds, oldest first
    int second_count = 0;
    float bytes_per_second = 0.0f; // mean of the second history
    int this_frame = 0;
    int frame_history[MULTI_RATE_HISTORY] = {}; // last frames, oldest first
    int frame_count = 0;
    float bytes_per_frame = 0.0f; // mean of the frame history
};

// Read-only outside this module.
extern multi_rate_counter Multi_rate[MULTI_RATE_SLOTS][MULTI_RATE_COUNTERS];

// Clears every counter of the slot; a slot out of range changes nothing.
void multi_rate_clear_slot(int slot);
// Adds bytes to the slot's counter of that name (names compare without case;
// a new name takes the first free counter). False when the slot is out of
// range, the name null or empty, or all counters carry other names.
bool multi_rate_record(int slot, const char* name, int bytes);
// Once per frame: closes the frame, and the second when its stamp has passed.
void multi_rate_frame();
