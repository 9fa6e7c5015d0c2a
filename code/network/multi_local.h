// Small helpers the network module's own files share.
#pragma once

#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "io/timer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The current game state; 0 while no state has been entered.
inline int multi_current_gs_state()
{
    return gameseq_stack_depth() >= 0 ? gameseq_state_at_depth(0) : 0;
}

// Plays an interface sound when the sound tables hold it.
inline void multi_play_iface(int sound)
{
    if (sound >= 0 && static_cast<std::size_t>(sound) < Snds_iface.size()) {
        gamesnd_play_interface_sound(interface_snd_id(sound));
    }
}

// Copies at most capacity - 1 characters and a terminator.
inline void multi_copy_text(char* dest, std::size_t capacity, const char* text)
{
    if (dest == nullptr || capacity == 0) {
        return;
    }
    const std::size_t length = text != nullptr ? ::strnlen(text, capacity - 1) : 0;
    if (length > 0) {
        std::memcpy(dest, text, length);
    }
    dest[length] = '\0';
}

// The program's clock in milliseconds, 64 bits wide so that no wait the
// network module measures ever wraps; 0 before the clock starts.
inline std::uint64_t multi_clock_ms()
{
    return Timer_inited ? timer_microseconds() / 1000 : 0;
}

class player;
struct header_info;
struct net_address;
struct net_player_record;

// Whether this machine's record says it is the game's master.
bool multi_am_master();
// Whether the packet came from this machine's server.
bool multi_from_server(const header_info* hinfo);
// Master: whether the participant, accepted by its join, still waits for its
// reliable connection (multi_frame.cpp, which ends the wait).
bool multi_waits_for_reliable_connection(const net_player_record& np);
// Master: whether the others have been told of the participant: it is
// connected and no longer waits for its reliable connection. Whatever the
// master sends the others about participants names only these; on a client
// every connected record is one.
bool multi_announced(const net_player_record& np);
// Master: whether a participant of the address and port waits for its
// reliable connection. The reliable layer serves such a peer's handshake
// ahead of strangers'.
bool multi_awaits_reliable_connection(const net_address* addr);
// Master (multi_join.cpp): the participant's join timed out without its
// reliable connection; its address cools as for a join that gave way.
void multi_join_note_unconnected(const net_address& addr);
// Master (multi_join.cpp): the participant's first reliable connection has
// just opened: the others are told of it now, and the host shows that it
// joined.
void multi_join_reliable_connected(int net_player_num);
// Master (multi_join.cpp): the someone-is-joining flag set while the game
// host is asked about a restricted request or any participant's in-game join
// is under way, and clear otherwise; leaving (may be null) is a record about
// to go, whose own join no longer counts. Every change of that flag on the
// master goes through here.
void multi_join_update_joining_flag(const net_player_record* leaving = nullptr);

// The callsign as the lists and messages draw it (multi_callsign.cpp): each
// control character and blank a blank, no blanks at the ends; in Unicode
// text mode the characters the path renderer reads, without the marks that
// draw nothing, composed, in UTF-8. Empty for a callsign that draws as
// nothing at all.
std::string multi_drawn_callsign(const char* callsign);

// Whether the callsign draws as drawn (a name as multi_drawn_callsign gives
// it, drawn once for a search of the participants), compared as
// multi_same_callsign compares; never where drawn is empty, for a name that
// draws as nothing names nobody.
bool multi_callsign_draws_as(const char* callsign, const std::string& drawn);

// What a new participant's record and pilot record hold, observer or not:
// address, connected, the command line's object-update level, heard from
// now, no ping, no socket, kick, voice and object-update data reset, the
// loss counters reset; the pilot cleared, under the callsign, in use and
// without an object. The ship class is the caller's.
void multi_fill_new_record(net_player_record& np, player* pl, const char* name, const net_address* addr);
