// The readers of received network datagrams on arbitrary bytes. The first
// byte chooses what the rest is:
//   0 reliable-layer datagrams from the peer of a connected socket,
//   1 the same for a socket in limbo on a server, 2 on a client;
//   3..6 one game datagram walked as master or as client, from a known or an
//   unknown sender.
// Reliable input is a run of datagrams, each a length byte and that many
// bytes (the last takes what is left); whatever the layer then delivers must
// fit a data block. Game datagrams meet handlers that read every kind of
// field, the bit-packed values among them, through the bounded reader.
// Nothing is sent: the transport stays down. Assertions are findings.
#include "network/multi.h"
#include "network/multi_packet.h"
#include "network/vlnet2.h"

#include "io/timer.h"
#include "osapi/dialogs.h"
#include "physics/physics.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

sockaddr_in6 Peer = {};
net_address Known;
net_address Stranger;

void read_everything(multi_packet_reader& reader, header_info*)
{
    reader.get_ushort();
    char name[33];
    reader.get_string(name, sizeof(name));
    char text[64];
    reader.get_long_string(text, sizeof(text));
    reader.get_vector();
    reader.get_orient();
    reader.get_net_addr();
    if (const ubyte* packed = reader.get_bytes(10)) {
        vec3d pos;
        multi_pack_unpack_position(false, const_cast<ubyte*>(packed), &pos);
    }
}

void read_physics(multi_packet_reader& reader, header_info*)
{
    const ubyte flags = reader.get_ubyte();
    const bool full = (flags & 1) != 0;
    const int desired = full ? 4 : 3;
    const ubyte* packed = reader.get_bytes(6 + 4 + 4 + desired);
    if (packed == nullptr) {
        return;
    }
    ubyte copy[18];
    std::memcpy(copy, packed, static_cast<std::size_t>(6 + 4 + 4 + desired));
    angles a{};
    physics_record pi{};
    pi.max_rotvel = {{{1.0f, 1.0f, 1.0f}}};
    pi.max_vel = {{{10.0f, 10.0f, 50.0f}}};
    pi.afterburner_max_vel = {{{10.0f, 10.0f, 100.0f}}};
    matrix orient{};
    orient.rvec.x = orient.uvec.y = orient.fvec.z = 1.0f;
    vec3d local{};
    int at = multi_pack_unpack_orient(false, copy, &a);
    at += multi_pack_unpack_vel(false, copy + at, &orient, &pi);
    at += multi_pack_unpack_rotvel(false, copy + at, &pi);
    multi_pack_unpack_desired_vel_and_desired_rotvel(false, full, copy + at, &pi, &local);

    std::vector<ubyte> subsys_flags;
    std::vector<float> values;
    const int left = reader.available() - reader.offset();
    const ubyte* list = reader.get_bytes(left);
    if (list != nullptr) {
        const int used =
            multi_pack_unpack_subsystem_list(false, const_cast<ubyte*>(list), &subsys_flags, &values, left);
        if (used < 0) {
            reader.refuse();
        } else {
            if (used > left) {
                __builtin_trap();
            }
            reader.unread(left - used);
        }
    }
}

void register_handlers()
{
    multi_clear_packet_handlers();
    multi_register_packet_handler(PKT_JOIN, read_everything);
    multi_register_packet_handler(PKT_GAME_CHAT, read_everything);
    multi_register_packet_handler(PKT_OBJECT_UPDATE_NEW, read_physics);
    multi_register_packet_handler(PKT_SELF_DESTRUCT, read_everything, multi_packet_role::Master);
    multi_register_packet_handler(PKT_NOTIFY_NEW_PLAYER, read_physics, multi_packet_role::Client);
    multi_register_packet_handler(PKT_COUNTDOWN, read_everything, multi_packet_role::Standalone);
}

void reliable(const std::uint8_t* data, std::size_t size, ushort status, bool client)
{
    vlnet_rel_reset();
    reliable_socket& rsocket = Reliable_sockets[1];
    rsocket.peer_addr = Peer;
    rsocket.status = status;
    if (client) {
        vlnet_server_socket = 1;
    }
    std::size_t at = 0;
    while (at < size) {
        std::size_t length = data[at++];
        if (length == 0 || at + length > size) {
            length = size - at;
        }
        vlnet_rel_process_datagram(data + at, static_cast<int>(length), Peer);
        at += length;
    }
    ubyte buffer[MULTI_RECEIVE_BUFFER_SIZE];
    for (int i = 0; i < VLNET_RELIABLE_WINDOW + 1; ++i) {
        const int got = vlnet_rel_get(1, buffer, sizeof(buffer));
        if (got > VLNET_RELIABLE_BLOCK) {
            __builtin_trap();
        }
        if (got <= 0) {
            break;
        }
    }
    vlnet_rel_reset();
}

void game(const std::uint8_t* data, std::size_t size, bool master, bool known)
{
    for (net_player_record& np : Net_players) {
        np = net_player_record();
    }
    Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
    Net_players[0].flags = NETINFO_FLAG_CONNECTED | (master ? NETINFO_FLAG_AM_MASTER : 0);
    Net_player = &Net_players[0];
    Net_players[2].flags = NETINFO_FLAG_CONNECTED;
    Net_players[2].player_id = 9;
    Net_players[2].p_info.addr = Known;
    multi_process_datagram(data, static_cast<int>(size), known ? &Known : &Stranger, false);
    Net_player = nullptr;
    Game_mode = GM_NORMAL;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dialog_exception_mode = true;
    timer_start();
    Peer.sin6_family = AF_INET6;
    Peer.sin6_port = htons(7808);
    Peer.sin6_addr.s6_addr[15] = 1;
    Known.addr[15] = 1;
    Known.port = 7808;
    Stranger.addr[15] = 2;
    Stranger.port = 7808;
    register_handlers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int mode = data[0] % 7;
    switch (mode) {
    case 0:
        reliable(data + 1, size - 1, REL_STATUS_CONNECTED, false);
        break;
    case 1:
        reliable(data + 1, size - 1, REL_STATUS_LIMBO, false);
        break;
    case 2:
        reliable(data + 1, size - 1, REL_STATUS_LIMBO, true);
        break;
    default:
        game(data + 1, size - 1, mode == 3 || mode == 4, mode == 3 || mode == 5);
        break;
    }
    return 0;
}
