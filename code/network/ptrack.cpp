#include "network/ptrack.h"

#include <cstdint>

tracker_pilot_stats* const PTRACK_CANCEL_REQUEST = reinterpret_cast<tracker_pilot_stats*>(static_cast<std::intptr_t>(-1));

// The pilot tracker client fills these; until then no request can start.
void ptrack_do_frame() {}

int ptrack_get_stats(tracker_pilot_stats* stats, const char*, const char*, bool)
{
    if (stats == PTRACK_CANCEL_REQUEST || stats == nullptr) {
        return -3;
    }
    return -2;
}
