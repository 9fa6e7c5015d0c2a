// Mission set-up packets: what the master tells every participant before a
// mission starts, among it a new game host or team captain. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

struct net_player_record;

// PKT_HOST_CAPTAIN_CHANGE kinds.
constexpr int MULTI_CAPTAIN_CHANGE_HOST = 0;

// Master: the participant of that id is the new game host (kind 0) or a new
// team captain (any other kind); sent to everybody.
void multi_send_host_captain_change(short player_id, int kind);

// The ships deleted before the mission and every player ship's class,
// weapons and energy: from the master to pl or all (null), from a game host
// that is not the master to the server. With std_request a standalone
// server asks its game host to send them instead.
void multi_send_post_sync_data(net_player_record* pl, bool std_request);
// Every connected participant's id, team, slot and ship class, to pl or all.
void multi_send_player_settings(net_player_record* pl);
// The weapon slots of the team, to pl or all (a game host that is not the
// master: to the server). With short_form a standalone server asks its
// game host for them.
void multi_send_weapon_slots(int team, net_player_record* pl, bool short_form);

// The squad war query between a game host and its standalone server: the
// game host asks with code 1 and the mission name, the server answers the
// game host with its other codes (code 3 with the reason). Texts beyond 255
// characters are cut.
void send_sw_query_packet(ubyte code, const char* text);
