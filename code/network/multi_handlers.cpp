#include "network/multi_ingame.h"
#include "network/multi_join.h"
#include "network/multi_netgame.h"
#include "network/multi_packet.h"
#include "network/multi_respawn.h"
#include "network/multi_sw.h"
#include "network/multi_xfer.h"

void multi_register_game_packet_handlers()
{
    multi_join_register_packets();
    multi_xfer_register_packets();
    multi_respawn_register_packets();
    multi_ingame_register_packets();
    multi_register_packet_handler(PKT_SERVER_DISCONNECT, multi_process_server_disconnect, multi_packet_role::Client);
    multi_sw_register_packets();
}
