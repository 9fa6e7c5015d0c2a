/*
 * Every send here ends in append, which copies a packet behind those already waiting in the target
 * record's buffer and first flushes that buffer when the packet would not fit. The two send-to-all
 * functions filter Net_players and call the single send for each client that passes, so each
 * client gets its own copy. The flush functions hand a buffer to the transport together with the
 * record's index and then set its size to 0. Because append works on references to the record's
 * own buffer and size, a flush it triggers acts on the same fields.
 */
#include "network/multi_send.h"

#include "network/multi_local.h"
#include "network/vlnet2.h"

#include <cstring>

namespace {

// The index of a record of Net_players, -1 for any other.
int record_index(const net_player_record* player)
{
    if (player == nullptr) {
        return -1;
    }
    // Matches by address, not by content, so a copy of a record gives -1 even when its fields are
    // equal.
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        if (player == &Net_players[i]) {
            return i;
        }
    }
    return -1;
}

// Whether this machine may send to the record at all.
bool may_send_to(const net_player_record* player)
{
    if (record_index(player) < 0 || !(Game_mode & GM_MULTIPLAYER)) {
        return false;
    }
    // The master may address any record but its own; a client only its own, which stands for the
    // server.
    return multi_am_master() ? player != Net_player : player == Net_player;
}

void append(net_player_record* player, ubyte* buffer, int& size, const ubyte* data, int length, bool reliable)
{
    if (!may_send_to(player) || data == nullptr || length <= 0) {
        return;
    }
    // Packets are never split across datagrams. With 10 bytes free and a packet of 20, the waiting
    // bytes leave first and the 20 start the next datagram; a packet of exactly 10 is still
    // appended.
    if (size + length > MAX_PACKET_SIZE) {
        if (reliable) {
            net_flush_reliable_buffer(player);
        } else {
            net_flush_unreliable_buffer(player);
        }
        size = 0;
    }
    Assertion(size + length <= MAX_PACKET_SIZE, reliable
                  ? "(pl->s_info.reliable_buffer_size + len) <= MAX_PACKET_SIZE"
                  : "(pl->s_info.unreliable_buffer_size + len) <= MAX_PACKET_SIZE");
    // Reached with an empty buffer only by a packet that is longer than a whole datagram. It is
    // dropped, while what waited before it has already been sent.
    if (size + length > MAX_PACKET_SIZE) {
        return;
    }
    std::memcpy(buffer + size, data, static_cast<std::size_t>(length));
    size += length;
}

// Everyone, to the master, is each participant the others have been told of:
// a join still waiting for its reliable connection is anyone's for one
// datagram, and hears nothing that goes to all.
bool eligible_for_all(const net_player_record& np, const net_player_record* except)
{
    if (!multi_announced(np) || &np == Net_player || &np == except) {
        return false;
    }
    return !((np.flags & NETINFO_FLAG_INGAME_JOIN) && !(np.flags & NETINFO_FLAG_OBS_PLAYER));
}

} // namespace

void net_send_unreliable(net_player_record* player, const ubyte* data, int length)
{
    // Tested before append is called, because the arguments below already reach into the record.
    if (player == nullptr) {
        return;
    }
    append(player, player->s_info.unreliable_buffer, player->s_info.unreliable_buffer_size, data, length, false);
}

void net_send_reliable(net_player_record* player, const ubyte* data, int length)
{
    if (player == nullptr) {
        return;
    }
    append(player, player->s_info.reliable_buffer, player->s_info.reliable_buffer_size, data, length, true);
}

void net_send_to_all_unreliable(const ubyte* data, int length, net_player_record* except)
{
    Assertion(MULTIPLAYER_MASTER, "MULTIPLAYER_MASTER");
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    for (net_player_record& np : Net_players) {
        if (eligible_for_all(np, except)) {
            net_send_unreliable(&np, data, length);
        }
    }
}

void net_send_to_all_reliable(const ubyte* data, int length, net_player_record* except)
{
    Assertion(MULTIPLAYER_MASTER, "MULTIPLAYER_MASTER");
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    for (net_player_record& np : Net_players) {
        if (eligible_for_all(np, except)) {
            net_send_reliable(&np, data, length);
        }
    }
}

void net_flush_unreliable_buffer(net_player_record* player)
{
    const int index = record_index(player);
    if (index < 0 || !(Game_mode & GM_MULTIPLAYER)) {
        return;
    }
    // The master sends to the client's own address, while a client's record stands for the server
    // and so uses the server's address.
    const net_address* to = multi_am_master() ? &player->p_info.addr : &Netgame.server_addr;
    vlnet_send(to, player->s_info.unreliable_buffer, player->s_info.unreliable_buffer_size, index);
    if (multi_am_master()) {
        // What the client's next packet-loss report is measured against.
        player->sent_bytes += player->s_info.unreliable_buffer_size;
    }
    // Cleared last, since both the send and the byte count read it. The old bytes stay in the
    // buffer until later packets overwrite them.
    player->s_info.unreliable_buffer_size = 0;
}

void net_flush_reliable_buffer(net_player_record* player)
{
    const int index = record_index(player);
    if (index < 0 || !(Game_mode & GM_MULTIPLAYER)) {
        return;
    }
    // Reliable messages go by socket rather than by address. A client uses the socket in its own
    // record, and the passed record's when Net_player is not set.
    const int socket = multi_am_master() || Net_player == nullptr ? player->reliable_socket : Net_player->reliable_socket;
    vlnet_rel_send(socket, player->s_info.reliable_buffer, player->s_info.reliable_buffer_size, index);
    player->s_info.reliable_buffer_size = 0;
}

void net_flush_all_send_buffers()
{
    if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr) {
        return;
    }
    if (multi_am_master()) {
        for (net_player_record& np : Net_players) {
            // A record that is not connected is passed over with its buffers untouched.
            if (!MULTI_CONNECTED(np) || &np == Net_player) {
                continue;
            }
            if (np.s_info.unreliable_buffer_size > 0) {
                net_flush_unreliable_buffer(&np);
            }
            if (np.s_info.reliable_buffer_size > 0) {
                net_flush_reliable_buffer(&np);
            }
            np.s_info.unreliable_buffer_size = 0;
            np.s_info.reliable_buffer_size = 0;
        }
        return;
    }
    if (Net_player->s_info.unreliable_buffer_size > 0) {
        net_flush_unreliable_buffer(Net_player);
    }
    if (Net_player->s_info.reliable_buffer_size > 0) {
        net_flush_reliable_buffer(Net_player);
    }
    Net_player->s_info.unreliable_buffer_size = 0;
    Net_player->s_info.reliable_buffer_size = 0;
}
