// Ship debris: pieces of a ship's model that break off when the ship or one of
// its subsystems is destroyed, each an object of kind debris whose instance
// indexes Debris. Hull pieces show a submodel of the ship's model, keep
// flying, can be shot and collide with ships; small debris shows the generic
// debris model and only flies. At most 64 hull pieces that may expire live at
// once. Main thread only.
#pragma once

#include "io/timer.h"
#include "math/vecmat.h"

#include <vector>

class object;
struct collision_info_struct;

// Bits of debris::flags.
constexpr int DEBRIS_USED = 1 << 0;
constexpr int DEBRIS_EXPIRE = 1 << 1; // an expirable hull piece, counted in Debris_expire_count
constexpr int DEBRIS_NEVER_EXPIRE = 1 << 2;

constexpr int MAX_DEBRIS_ARCS = 8;
// The 65th expirable hull piece blows up the oldest one first.
constexpr int MAX_EXPIRABLE_DEBRIS = 64;

struct debris {
    int flags = 0;
    int source_objnum = -1;  // the ship (or ghost) it came from
    int source_ship_value = 0;
    int ship_info_index = -1;
    int team = 0;
    int damage_type = -1;    // the source class's debris damage type
    int objnum = -1;         // -1: the record is free
    float lifeleft = -1.0f;  // seconds; -1 never dies by time
    stamp min_death_stamp = 2;
    int model_num = -1;
    int model_instance_num = -1;
    int submodel_num = -1;
    stamp check_stamp = 0;
    int is_hull = 0;
    int species = -1;
    stamp hull_stamp = 0;
    int hull_value = 0;
    fix created_time = 0;    // mission time
    int creation_value = 0;
    vec3d arc_points[MAX_DEBRIS_ARCS][2] = {};
    stamp arc_stamps[MAX_DEBRIS_ARCS] = {};
    int arc_interval = 0;
    int source_ship_value2 = 0;
    float damage_multiplier = 1.0f;
};

// Grows whenever every record is in use.
extern std::vector<debris> Debris;
// Records with DEBRIS_EXPIRE.
extern int Debris_expire_count;
// The generic model small debris shows and the one vaporized ships leave;
// -1 while not loaded.
extern int Debris_model;
extern int Debris_vaporize_model;

// Frees every record; at the start of each mission.
void debris_level_init();

// A piece of source_obj (a ship or a ghost): submodel submodel_num of model
// model_num (below 0: a random submodel of the generic model) at pos (none:
// the source's position), thrown away from exp_center (none: in a random
// direction) with the explosion force; a hull piece when hull_flag is set.
// The new object, or null when none was made: small debris far from the
// viewer, the generic model not loaded, or no free object.
object* debris_spawn(object* source_obj, int model_num, int submodel_num, const vec3d* pos, const vec3d* exp_center,
    bool hull_flag, float exp_force);

// damage to the piece at hitpos; other_obj is not used.
void debris_take_hit(object* debris_obj, object* other_obj, const vec3d* hitpos, float damage);
// Blows the piece up: a hull piece makes its explosion; the object goes.
void debris_explode(object* debris_obj, debris* db);

// Non-zero when other_obj (a weapon, or a ship with its collision record ci)
// hits the piece; hitpos (and hitnormal when asked) get the contact.
int debris_collision_test(object* debris_obj, object* other_obj, vec3d* hitpos, collision_info_struct* ci = nullptr,
    vec3d* hitnormal = nullptr);

// The expirable hull piece created first whose object is not going, -1 none.
int debris_oldest_expirable();
void debris_mark_expirable(debris* db);
void debris_unmark_expirable(debris* db);

int debris_team(const object* debris_obj);
