// Mission set-up packets: what the master tells every participant before a
// mission starts, among it a new game host or team captain. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

// PKT_HOST_CAPTAIN_CHANGE kinds.
constexpr int MULTI_CAPTAIN_CHANGE_HOST = 0;

// Master: the participant of that id is the new game host (kind 0) or a new
// team captain (any other kind); sent to everybody.
void multi_send_host_captain_change(short player_id, int kind);

// The squad war query between a game host and its standalone server: the
// game host asks with code 1 and the mission name, the server answers the
// game host with its other codes (code 3 with the reason). Texts beyond 255
// characters are cut.
void send_sw_query_packet(ubyte code, const char* text);
