// Operators on where ships and other objects are and what they hold: damage
// caused by attackers, energy and shield levels, stealth, the distance to a
// jump portal's plane, positions, angles, speeds, maneuver overrides, boxes
// and distances. Each takes the node of the operator's first argument.
#pragma once

#include "math/vecmat.h"

struct ship_registry_record;

// Damage, energy, stealth and the portal plane.
int sexp_get_damage_caused(int node);
// op_code: set-afterburner-energy, set-weapon-energy or set-shield-energy.
void sexp_set_energy_pct(int node, int op_code);
// flag_index: the ship flag tested.
int sexp_ship_flag_test(int node, int flag_index);
int sexp_special_warp_dist(int node);

// Positions, orientations and speeds; axis 0 x (pitch), 1 y (bank), 2 z (heading).
void sexp_set_object_position(int node);
void sexp_set_object_orientation(int node);
void sexp_set_object_facing(int node, bool facing_object);
int sexp_get_object_coordinate(int node, int axis);
int sexp_get_object_angle(int node, int axis);
int sexp_get_object_speed(int node, int axis);
void sexp_set_object_speed(int node, int axis);
// op_code: ship-maneuver, ship-rot-maneuver or ship-lat-maneuver.
void sexp_ship_maneuver(int node, int op_code);
int sexp_num_within_box(int node);
// measure: 0 distance, 1 to the centre, 2 to the bounding box.
int sexp_distance(int node, int measure);
// measure: 1 to the centre, 2 to the bounding box.
int sexp_distance_to_subsystem(int node, int measure);

// The world position of the named subsystem of the record's ship; false
// (with a warning while the ship keeps its class) when it has none.
bool sexp_get_subsystem_world_pos(vec3d* subsys_world_pos, ship_registry_record* ship_entry, const char* subsys_name);

// Clients repeat what the host's operators recorded: each reads the current
// record of Current_sexp_network_packet.
void multi_sexp_set_afterburner_energy();
// The same replay for the operator's own energy: set-afterburner-energy,
// set-weapon-energy (the class's weapon reserve) or set-shield-energy (the
// maximum shield strength, spread evenly over the quadrants).
void multi_sexp_set_energy(int op_code);
void multi_sexp_set_object_position();
void multi_sexp_set_object_speed();
