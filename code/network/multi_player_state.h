// Player state packets: the participants' states and ship classes, the state
// of a client's own ship as the master sees it, an observer's view, a
// client's packet-loss report, the decision to keep a mission's statistics
// and the team entry lists. Main thread only.
#pragma once

#include <vector>

struct net_player_record;
struct slot_wing_entry;

// A participant's state to everybody (the master; to pl alone when given) or
// the local participant's own to the server (a client, pl null).
void multi_send_netplayer_update(net_player_record* pl);
// The master tells a client the pause state and its own ship's state.
void multi_send_client_update(net_player_record* pl);
// An observer client's view to the server.
void multi_send_observer_update();
// A client's received byte count to the server.
void multi_send_packet_loss_report();
// The players' decision on the mission's statistics, kept (1) or tossed
// (0): the master to every client, a game host to the master.
void multi_send_store_stats(int accepted);

// The slot entries of the local team that the master's team entry list
// named, in its order.
constexpr int MULTI_TEAM_ENTRY_TEAMS = 2;
constexpr int MULTI_TEAM_ENTRY_MAX = 40;
extern std::vector<slot_wing_entry*> Multi_team_entry_slots;
