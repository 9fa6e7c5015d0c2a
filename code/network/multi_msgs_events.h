// Mission events the master of a network game tells its clients about (beams,
// EMP bursts, laser hits on a client's ship, countermeasure successes, mission
// log entries, statistics and the end of the game) and the two requests a
// client makes (to self-destruct and to end the game). The ship kill and the
// destroyed subsystem are declared with the other host messages in
// network/multi.h. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

class object;
struct beam_fire_request;
struct beam_aim_info;
struct log_entry;
struct net_player_record;

// Master: a beam fired from the fire record with the aim it took.
void multi_send_fighter_beam(const beam_fire_request* fire_info, const beam_aim_info* override);
// Master: an EMP burst reached the ship with that intensity and time.
void multi_send_emp_effect(const object* ship_objp, float intensity, float time);
// Master: a laser of the weapon class hit the participant's ship with the
// damage, force and hit position; value is the shield quadrant it struck (-1
// the hull).
void multi_send_player_hit(net_player_record* pl, int weapon_class, float damage, const vec3d* force,
    const vec3d* hitpos, int value);
// Master: the participant's countermeasure decoyed a missile.
void multi_send_countermeasure_success(net_player_record* pl);
// Client: the local player's ship destroys itself.
void multi_send_self_destruct();
// Master: an entry was appended to the mission log.
void multi_send_mission_log_entry(const log_entry* entry);
// Client: a request to end the game. Master: every participant's mission
// statistics (and dogfight kills), then the end of the game to everybody.
void multi_send_endgame();
