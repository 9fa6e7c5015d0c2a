#include "network/multi_netgame.h"

#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_packet.h"
#include "network/multi_send.h"
#include "network/vlnet2.h"

// The netgame information fills this.
void multi_send_netgame_update(net_player_record* /*pl*/) {}

// The netgame information fills this.
void multi_send_load_mission_now(net_player_record* /*pl*/) {}

// The netgame information fills this.
void multi_send_mission_start(net_player_record* /*pl*/) {}

void multi_send_server_disconnect(int notify_code, int error_code)
{
    Assertion(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER),
        "Net_player->flags & NETINFO_FLAG_AM_MASTER");
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    multi_packet_builder packet(PKT_SERVER_DISCONNECT);
    packet.add_byte(static_cast<sbyte>(notify_code));
    packet.add_byte(static_cast<sbyte>(error_code));
    net_send_to_all_reliable(packet.data(), packet.size());
}

void multi_process_server_disconnect(multi_packet_reader& reader, header_info* hinfo)
{
    const int notify_code = reader.get_byte();
    const int error_code = reader.get_byte();
    if (reader.failed()) {
        return;
    }
    // Only the server ends a client's game.
    if (!vlnet_same(&hinfo->addr, &Netgame.server_addr)) {
        log_printf_category("Network", "Ignoring a server disconnect from a machine that is not the server\n");
        return;
    }
    if (!multi_endgame_code_known(notify_code, error_code)) {
        // An internal error of the server: this client leaves all the same,
        // with nothing to tell its player.
        log_printf_category("Network", "Server disconnect with unknown codes %d, %d: leaving without a notice\n",
            notify_code, error_code);
        multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE);
        return;
    }
    multi_begin_game_exit(0, notify_code, error_code);
}
