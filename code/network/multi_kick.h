// Kicking participants: the master removes a participant on the game host's
// request (or on its own, when a mission file transfer failed), optionally
// banning its address until the next level set-up. The kicked participant is
// told at once and removed 4 seconds later. Main thread only.
#pragma once

#include <cstddef>

class player;
struct net_address;
struct net_player_record;
class multi_packet_reader;
struct header_info;

// Kick reasons.
constexpr int KICK_REASON_NORM = 0;
constexpr int KICK_REASON_BAD_XFER = 1;
constexpr int KICK_REASON_CANT_XFER = 2;
constexpr int KICK_REASON_INGAME_ENDED = 3;

// The ban list holds at most this many addresses.
constexpr int MULTI_KICK_MAX_BANS = 29;

// Kicks the participant at the index for the reason, banning its address
// when asked. A client asks the master.
void multi_kick_participant(int player_index, bool ban, int reason);
// Master, once per frame: removes the participants whose kick is due.
void multi_kick_do_frame();
// Whether the address and port are banned from this game.
bool multi_kick_is_banned(const net_address* address);
// Adds the address unless the list is full.
void multi_kick_add_ban(const net_address* address);
// The notice others see when the pilot is kicked for the reason; text_out
// holds at least MULTI_KICK_TEXT_LEN characters.
constexpr std::size_t MULTI_KICK_TEXT_LEN = 512;
void multi_kick_get_text(const player* pl, int reason, char* text_out);
// Empties the ban list (a new game).
void multi_kick_reset_bans();
// Whether the record is the master or the game host.
bool multi_kick_is_host_or_server(const net_player_record* pl);
// Kicks and bans the first connected participant whose callsign equals the
// callsign without regard to case; the console says when none does.
void multi_kick_by_callsign(const char* callsign);
// The handler of PKT_KICK_PLAYER.
void multi_kick_process_packet(multi_packet_reader& reader, header_info* hinfo);
void multi_kick_register_packets();
