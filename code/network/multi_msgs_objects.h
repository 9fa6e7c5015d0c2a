// Changes to the mission's objects that the object updates do not carry:
// cargo made known or hidden (from either side), ships that depart or
// arrive, the waves of wings, AI docking and goal changes and nebula
// lightning, which the master tells its clients. The asteroid and debris
// senders are declared with the other host messages in network/multi.h.
// Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
class ship;
struct wing;

// Cargo of a ship or of one of its subsystems (its index in the ship's
// list): the master tells every client, a client tells the master.
void multi_send_cargo_revealed(ship* shipp);
void multi_send_cargo_hidden(ship* shipp);
void multi_send_subsys_cargo_revealed(ship* shipp, int index);
void multi_send_subsys_cargo_hidden(ship* shipp, int index);
// Master: the ship leaves by the departure method (SHIP_VANISHED and
// SHIP_DEPARTED_BAY: removed at once; any other: its warp-out starts).
void multi_send_ship_depart(object* objp, int method);
// Master: a ship of the arrival list arrived; a support ship brings its
// position.
void multi_send_ship_arrived(object* objp, bool support_ship);
// Master: a wave of the wing comes: its ship count, the arrived count before
// it and the wing's wave before it.
void multi_send_wing_create(const wing* wingp, int count, int arrived_before);
// Master: the ship docked with (1) or undocked from (2) the other object,
// or took a new goal (3, no other object).
constexpr int AI_UPDATE_DOCK = 1;
constexpr int AI_UPDATE_UNDOCK = 2;
constexpr int AI_UPDATE_ORDERS = 3;
void multi_send_ai_info_update(object* ship_objp, int code, object* other_objp);
// Master: a lightning bolt of the type from start to strike.
void multi_send_lightning_bolt(int bolt_type, const vec3d* start, const vec3d* strike);
