/*
 * Fills the packet dispatch table at start-up of the network game: the modules are asked in turn
 * to register the handlers of their own packet types, and the few types without a register
 * function of their own are registered here directly. Nothing is read or sent here. A new module's
 * packets reach it once its register function is called from this list.
 */
#include "network/multi_campaign.h"
#include "network/multi_chat.h"
#include "network/multi_fire.h"
#include "network/multi_ingame.h"
#include "network/multi_join.h"
#include "network/multi_kick.h"
#include "network/multi_msgs_local.h"
#include "network/multi_mission_setup.h"
#include "network/multi_netgame.h"
#include "network/multi_obj.h"
#include "network/multi_options.h"
#include "network/multi_packet.h"
#include "network/multi_pause.h"
#include "network/multi_repair.h"
#include "network/multi_pmsg.h"
#include "network/multi_respawn.h"
#include "network/multi_sexp.h"
#include "network/multi_sw.h"
#include "network/multi_team.h"
#include "network/multi_team_select.h"
#include "network/multi_voice.h"
#include "network/multi_xfer.h"

void multi_register_game_packet_handlers()
{
    multi_join_register_packets();
    multi_xfer_register_packets();
    multi_respawn_register_packets();
    multi_ingame_register_packets();
    // Registered for the client role, since a server's farewell means something only to its
    // clients.
    multi_register_packet_handler(PKT_SERVER_DISCONNECT, multi_process_server_disconnect, multi_packet_role::Client);
    multi_sexp_register_packets();
    multi_msgs_register_packets();
    multi_msgs_events_register_packets();
    multi_msgs_objects_register_packets();
    multi_player_state_register_packets();
    // Both object update types go to one handler, registered without a role.
    multi_register_packet_handler(PKT_OBJECT_UPDATE_NEW, multi_oo_process_packet);
    multi_register_packet_handler(PKT_OBJECT_UPDATE, multi_oo_process_packet);
    multi_fire_register_packets();
    multi_sw_register_packets();
    multi_netgame_register_packets();
    multi_chat_register_packets();
    multi_mission_setup_register_packets();
    multi_team_select_register_packets();
    multi_voice_register_packets();
    multi_campaign_register_packets();
    multi_repair_register_packets();
    multi_pause_register_packets();
    multi_options_register_packets();
    multi_team_register_packets();
    multi_kick_register_packets();
    multi_msg_register_packets();
}
