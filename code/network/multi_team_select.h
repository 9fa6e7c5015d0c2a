// The team selection's side of the network: the slot lock test, the loadout
// request a client sends its host, the loadout update a host sends the team
// and the private chat text. Until the packet layer exists nothing is
// sent: each message is kept in Multi_ts_sent instead, the last
// MULTI_TS_SENT_MAX of them, oldest first. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <string>
#include <vector>

struct net_player_record;

// Packet types of the two loadout messages.
constexpr int WSS_REQUEST_PACKET = 21;
constexpr int WSS_UPDATE_PACKET = 22;
// The most data a loadout update carries.
constexpr int WSS_UPDATE_DATA_MAX = 1211;

// Chat modes of multi_send_chat_text.
constexpr int MULTI_MSG_ALL = 0;
constexpr int MULTI_MSG_TARGET = 3; // one player alone

// Whether the loadout slot is locked for the player (-1: the local player).
// So far no slot is.
int multi_ts_slot_locked(int slot, int player_index);

enum class Multi_ts_kind { Wss_request, Wss_update, Chat_text };

struct multi_ts_record {
    Multi_ts_kind kind = Multi_ts_kind::Chat_text;
    short player_id = -1;        // a request's sender
    int values[7] = {};          // a request's from bank, from list, to bank, to list, slot, ship class, mode
    int team = 0;                // an update's team
    std::vector<ubyte> data;     // an update's loadout block
    int mode = 0;                // a chat text's mode
    int to_player = -1;          // a chat text's receiver (its slot), -1 none
    std::string text;            // a chat text
};

constexpr std::size_t MULTI_TS_SENT_MAX = 32;
extern std::vector<multi_ts_record> Multi_ts_sent;

// A client's loadout change request to the host.
void send_wss_request_packet(short player_id, int from_bank, int from_list, int to_bank, int to_list, int slot,
    int ship_class, int mode);
// A loadout data block for the team; more than WSS_UPDATE_DATA_MAX bytes are
// not sent.
void send_wss_update_packet(int team, const ubyte* data, int size);
// A chat text; mode MULTI_MSG_TARGET sends it to pl alone.
void multi_send_chat_text(int mode, const net_player_record* pl, const char* text);

// Frees the team-select slots whose player has left.
void multi_ts_release_departed();

// The team and slot of the ship of that name in team selection; false (both
// -1) when it has none.
bool multi_ts_team_and_slot(const char* ship_name, int* team, int* slot);
