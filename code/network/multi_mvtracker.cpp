#include "network/multi_mvtracker.h"

bool Multi_mv_tracker_inited = false;

// The tracker session fills this; until then the services never start.
void multi_mvtracker_init() {}

// The tracker session fills this.
void multi_mvtracker_start_game() {}

char Multi_tracker_id_string[255] = "";

// The tracker session fills this; until then no tracker is in use.
bool multi_mvtracker_enabled()
{
    return false;
}

// The tracker session fills this.
void multi_mvtracker_do_frame() {}

// The tracker session fills this.
void multi_mvtracker_end_game() {}
