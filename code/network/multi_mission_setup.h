// Mission set-up packets: what the host tells every machine between the
// briefing and the first frame of a mission (the ships deleted, the player
// ships' classes, weapons and energy, who owns which ship, each player's
// slot and team, the weapon slots of a team), and during the game a new game
// host or team captain, the players' control buttons and the squad-war
// messages of a standalone server. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
struct net_player_record;

// PKT_HOST_CAPTAIN_CHANGE kinds.
constexpr int MULTI_CAPTAIN_CHANGE_HOST = 0;
constexpr int MULTI_CAPTAIN_CHANGE_CAPTAIN = 1;


// PKT_WEAPON_SLOTS modes: the slots themselves, or a standalone server's
// request that its game host send them (the 4-byte short form).
constexpr int WEAPON_SLOTS_FULL = 0;
constexpr int WEAPON_SLOTS_REQUEST = 1;
// A full PKT_WEAPON_SLOTS: 12 slots of a class and 7 weapon banks.
constexpr int WEAPON_SLOTS_PACKET_SIZE = 366;

// The state a receiver of PKT_OBJECT_SLOTS announces.
constexpr int NETPLAYER_STATE_SLOTS_ACK = 9;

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
// Which participant flies which ship object, with its class and team.
void multi_send_object_slots();
// Client: its control buttons (trailing words that are 0 are not sent)
// under a stamp of its own, to the server on the unreliable path.
void multi_send_button_info(const int words[4], int stamp);
// Master: the participant of that id is the new game host (kind 0) or a new
// team captain (any other kind); sent to everybody.
void multi_send_host_captain_change(short player_id, int kind);
// The squad-war exchange between a standalone server and its game host: the
// game host sends only SW_STD_START, the server only its answers.
void multi_send_sw_std(int code, const char* text);

// Registers the handlers of the set-up packets.
void multi_mission_setup_register_packets();
