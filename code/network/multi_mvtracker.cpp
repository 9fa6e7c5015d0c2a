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

namespace {

multi_mvtracker_validate_fn Validate_hook = nullptr;

} // namespace

void multi_mvtracker_set_validate_hook(multi_mvtracker_validate_fn hook)
{
    Validate_hook = hook;
}

// The tracker session fills this; until then only a test's answer is given.
int multi_mvtracker_validate_mission(const char* filename)
{
    return Validate_hook != nullptr ? Validate_hook(filename) : -1;
}
