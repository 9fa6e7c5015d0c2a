#include "network/multi_join.h"
#include "network/multi_msgs_local.h"
#include "network/multi_netgame.h"
#include "network/multi_packet.h"
#include "network/multi_sexp.h"
#include "network/multi_sw.h"

void multi_register_game_packet_handlers()
{
    multi_join_register_packets();
    multi_register_packet_handler(PKT_SERVER_DISCONNECT, multi_process_server_disconnect, multi_packet_role::Client);
    multi_sexp_register_packets();
    multi_msgs_register_packets();
    multi_msgs_events_register_packets();
    multi_msgs_objects_register_packets();
    multi_player_state_register_packets();
    multi_sw_register_packets();
}
