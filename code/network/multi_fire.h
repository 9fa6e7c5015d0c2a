// Weapon fire packets: the master tells the clients what it fired, a client
// tells the master what its own ship fired (late shots named by the frame
// the client saw, for the rollback to replay), and weapons made from a
// packet take the network signature it carries. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

class object;
class ship;
struct net_player_record;

// The packets' senders. Outside a network game they send nothing.
void multi_send_primary_fired(ship* shipp, int shots_fired);
// Client only: its own ship's shot with the frame it saw.
void multi_send_non_homing_fired(ship* shipp, int shots_fired, bool secondary);
// Master: the missiles fired from starting_signature on (0 with no shots:
// the detonation of the ship's remotely detonated missiles).
void multi_send_secondary_fired(ship* shipp, ushort starting_signature, int shots_fired, bool allow_swarm);
// cmeasure_signature -1: the launch was refused.
void multi_send_countermeasure_fired(int cmeasure_count, object* objp, int cmeasure_signature);
void multi_send_turret_fired(int ship_objnum, int turret_index, int weapon_objnum);
void multi_send_flak_fired(int ship_objnum, int turret_index, float flak_range, int weapon_objnum);
// Master only.
void multi_send_weapon_detonate(object* objp);
// Master: the ship's current bank and its link (primary) or dual-fire
// (secondary) state, to one participant or to every client (null).
constexpr int MULTI_WEAPON_STATE_PRIMARY = 1;
constexpr int MULTI_WEAPON_STATE_SECONDARY = 2;
void multi_send_weapon_state_change(object* objp, int which, net_player_record* to);

// Registers the receivers of every packet of this family.
void multi_fire_register_packets();
