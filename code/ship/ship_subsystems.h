// A ship's subsystems: the pool the instances come from, their set-up from the
// class's definitions when a ship is made, the per-type totals, and the
// lookups by index, name and type. Main thread only.
#pragma once

#include "ship/ship_instance.h"

#include "math/vecmat.h"

// The subsystem pool: batches of 200 records, and how many are allocated and
// in use.
extern std::vector<ship_subsys*> Ship_subsystems;
extern int Ship_subsystems_allocated;
extern int Ship_subsystems_in_use;

// Makes sure count more records can be taken; false only for a negative
// count.
bool ship_allocate_subsystems(int count);
// Deletes every batch and empties the free list.
void ship_subsystems_free_all();
// Gives the ship's subsystems back to the pool.
void ship_subsystems_release(ship* shipp);
// Builds the subsystem list of the ship of object objnum from its class.
bool ship_subsystems_setup(int objnum);
// The per-type totals, the subsystem sounds and the disabled state.
void ship_recompute_subsystem_totals(ship* shipp);

// index >= 0: the subsystem at that position; index < 0: a working subsystem
// of type -index (the one best to attack from attacker_pos when given).
ship_subsys* ship_get_indexed_subsys(ship* shipp, int index, const vec3d* attacker_pos = nullptr);
int ship_subsystem_index(const ship_subsys* ss, int objnum);
ship_subsys* ship_subsystem_by_name(ship* shipp, const char* name);
int ship_subsystem_index_by_name(ship* shipp, const char* name);
void ship_subsystem_set_ai_class_by_name(ship* shipp, const char* name, int ai_class);
// The first subsystem whose definition uses the submodel; null for -1.
ship_subsys* ship_subsystem_by_submodel(ship* shipp, int submodel);

// Names compare without regard to case, one trailing 's' ignored on either
// side.
bool subsystem_name_equal(const char* str1, const char* str2);

bool ship_subsys_takes_damage(const ship_subsys* ss);
bool ship_subsys_is_fighterbay(const ship_subsys* ss);
bool ship_subsys_disrupted(const ship_subsys* ss);
void ship_subsys_set_disrupted(ship_subsys* ss, int ms);
void ship_subsys_set_name(ship_subsys* ss, const char* name);
bool ship_subsys_has_own_name(const ship_subsys* ss);
const char* ship_subsys_name(const ship_subsys* ss);

// Strength fraction 0..1 of the ship's subsystems of the type; 1 for a type
// the ship lacks.
float ship_subsystem_type_strength(const ship* shipp, int type, bool ignore_hull_loss = false);
bool ship_subsystem_type_disrupted(const ship* shipp, int type);
