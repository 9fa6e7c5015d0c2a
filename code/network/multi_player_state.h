// Player state packets: the participant and client updates, an observer's
// position and a client's packet-loss report. Main thread only.
#pragma once

struct net_player_record;

// A participant's state to everybody (the master) or to the server (a
// client); null for the local participant.
void multi_send_netplayer_update(net_player_record* pl);
// The master tells a client its own ship's state.
void multi_send_client_update(net_player_record* pl);
// An observer client's view to the server.
void multi_send_observer_update();
// A client's received byte count to the server.
void multi_send_packet_loss_report();
// The players' decision on the mission's statistics: kept (1) or tossed (0).
void multi_send_store_stats(int accepted);
