#include "network/multi_mission_setup.h"

// The mission set-up packets fill this.
void multi_send_host_captain_change(short /*player_id*/, int /*kind*/) {}
