// The pilot tracker client: another pilot's statistics fetched by name and
// tracker id. Main thread only.
#pragma once

// A pilot's statistics as the tracker keeps them.
struct tracker_pilot_stats {
    int tracker_id = 0;
    char pilot_name[20] = {};
};

// Passed as the record to ptrack_get_stats: cancels the waiting request.
extern tracker_pilot_stats* const PTRACK_CANCEL_REQUEST;

// The tracker's poll: resends, answers and acknowledgements.
void ptrack_do_frame();
// With a record: starts a request for the pilot (0), or -2 when one waits.
// With PTRACK_CANCEL_REQUEST: cancels (2, -3 when idle). With none: polls,
// giving 1 received (copied into the record), -1 timed out, 3 pilot unknown,
// 0 waiting, -3 idle.
int ptrack_get_stats(tracker_pilot_stats* stats, const char* pilot_name = nullptr, const char* tracker_id = nullptr,
    bool create = false);
