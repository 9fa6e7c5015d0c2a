// Making ships: ship creation from a class with its object, model instance,
// weapons, AI record and subsystems, the subsystem pool and the queries on a
// ship's subsystems, the physics a class gives an object, and changing a
// ship's class in place. Every ship, the editor's too, is made here. Main
// thread only.
#pragma once

#include "ship/ship_instance.h"

#include "math/vecmat.h"

class ship_info;
struct polygon_model;

// ---- Creation ----

// A ship of class ship_type at pos; its index in Ships, or -1 when no ship
// can be made (400 ships present, no free record, or a class whose model
// does not load, which is warned). A name of a present ship is not given
// twice: the ship then gets the default name (class name and index).
int ship_create(const matrix* orient, const vec3d* pos, int ship_type, const char* ship_name = nullptr);
// The banks of the class, reconciled with the model's gun and missile banks
// (which may change the class's bank counts).
void ship_set_default_weapons(ship* shipp, ship_info* sip);
void ship_set_from_class(int shipnum, int objnum, int ship_type);
// The class's engine and subsystem sounds on the ship's object.
void ship_attach_sounds(ship* shipp);
// Afterburner trail emitters from the model's rear-facing thruster points,
// when the class has an afterburner and a trail bitmap.
void ship_init_afterburner_trails(ship* shipp);
// The same without asking for the bitmap (at most 24 emitters).
void ship_build_afterburner_trails(ship* shipp);
// Warns about a table and model that differ in detail levels and gives the
// model the class's switching depths.
void ship_check_detail_levels(const ship_info* sip, polygon_model* pm);
// Classes that share a model share the model's side of their subsystem
// definitions; marks the class "path fixup" when it has no subsystems.
void ship_copy_subsystem_fixup(ship_info* sip);
// Gives the ship the model of class ship_type (a class change).
void ship_model_change(int shipnum, int ship_type);
// Forgets the creation times handed out (a new run of the timer).
void ship_creation_times_reset();

// ---- Physics ----

// The object's physics record from its ship's class and model.
void ship_set_physics_from_class(object* objp);

// ---- Class change ----

// Turns ship n into class ship_type in place, keeping its fractions of hull,
// shields and subsystem strength; from_operator keeps the ship moving as
// before.
void change_ship_type(int n, int ship_type, int from_operator);
