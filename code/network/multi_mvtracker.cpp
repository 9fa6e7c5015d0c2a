#include "network/multi_mvtracker.h"

// The tracker session fills this; until then no tracker is in use.
bool multi_mvtracker_enabled()
{
    return false;
}

// The tracker session fills this.
void multi_mvtracker_do_frame() {}

// The tracker session fills this.
void multi_mvtracker_end_game() {}

// The tracker session's login fills this.
int Multi_tracker_id = -1;
