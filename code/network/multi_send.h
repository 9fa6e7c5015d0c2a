// Sending game packets. Packets bound for a participant are appended to the
// unreliable or reliable buffer of its record and leave as one datagram when
// the next packet would not fit and at the latest at the per-frame flush. On
// the master each client's record holds what goes to that client; on a client
// its own record holds what goes to the server, the only peer it addresses.
// Main thread only.
#pragma once

#include "network/multi.h"

#include "globalincs/pstypes.h"

// Append one packet to the player's buffer. Ignored outside a network game,
// for a record outside Net_players, for the master's own record on the
// master and for any record but its own on a client.
void net_send_unreliable(net_player_record* player, const ubyte* data, int length);
void net_send_reliable(net_player_record* player, const ubyte* data, int length);
// Master only: the packet to every connected client but except (may be
// null), leaving out a player still joining a game in progress unless it
// joins as an observer.
void net_send_to_all_unreliable(const ubyte* data, int length, net_player_record* except = nullptr);
void net_send_to_all_reliable(const ubyte* data, int length, net_player_record* except = nullptr);
// Send a buffer as one datagram (one reliable message) and empty it, whatever
// the transport made of it.
void net_flush_unreliable_buffer(net_player_record* player);
void net_flush_reliable_buffer(net_player_record* player);
// Every non-empty buffer, unreliable before reliable; once per network frame.
void net_flush_all_send_buffers();
