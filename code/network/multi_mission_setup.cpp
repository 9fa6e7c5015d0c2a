#include "network/multi_mission_setup.h"

// The mission set-up packets fill this.
void multi_send_host_captain_change(short /*player_id*/, int /*kind*/) {}

// The mission set-up packets fill this.
void multi_send_post_sync_data(net_player_record* /*pl*/, bool /*std_request*/) {}

// The mission set-up packets fill this.
void multi_send_player_settings(net_player_record* /*pl*/) {}

// The mission set-up packets fill this.
void multi_send_weapon_slots(int /*team*/, net_player_record* /*pl*/, bool /*short_form*/) {}
