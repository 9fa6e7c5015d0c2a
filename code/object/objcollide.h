// The collision list: the objects taking part in collision detection. An
// object is in it exactly when its Not_in_collision_list flag is clear. Also
// the record and the sweep set-up that the collision tests of pairs share.
#pragma once

#include "math/vecmat.h"

#include <vector>

extern std::vector<int> Collider_list;

// Writes the object's check record; an object not yet in the list joins it.
void obj_collision_list_add(int objnum);
// Marks the object out of the list and takes its number out (order not kept).
void obj_collision_list_remove(int objnum);
// Empties the list and forgets every cached pair.
void obj_collision_reset();
// Deletes weapons to make room when the weapon table is full: up to four of
// those with the least flight left (below 1000 s). Returns how many went.
int collision_free_weapon_slots();

// ---- Collision pairs against models ----

class object;
struct model_collision_query;

// What a collision test of a pair hands back: the heavier object (at the
// origin of the test) and the lighter one, with the contact relative to the
// heavier one.
struct collision_info_struct {
    object* heavy = nullptr;
    object* light = nullptr;
    vec3d heavy_collision_cm_pos = vmd_zero_vector; // hit point, relative to heavy's centre
    vec3d light_collision_cm_pos = vmd_zero_vector; // the swept sphere's centre at contact
    vec3d r_light = vmd_zero_vector;                // from that centre to the hit point
    vec3d collision_normal = vmd_zero_vector;
    float hit_time = 0.0f;
    int submodel_num = -1;
    vec3d light_rel_vel = vmd_zero_vector;
    bool submodel_rot_hit = false;
    bool edge_hit = false;
};

// The sweep of a lighter object past a heavier one, in a frame where the
// heavier one sits at the origin with its present orientation.
struct collide_sweep {
    vec3d p0 = vmd_zero_vector; // the lighter object's previous offset
    vec3d p1 = vmd_zero_vector; // its present offset
    vec3d rel_vel = vmd_zero_vector;
    // The heavier object turns slowly (under 30 degrees a frame) and the
    // previous offset was carried along with its turn.
    bool slow_turn = false;
};

// The sweep of ci's light object past its heavy object over frame_time
// seconds: a slowly turning heavy object carries the previous offset along
// with its turn (unless the relative speed then exceeds 300).
void collide_sweep_setup(const collision_info_struct* ci, float frame_time, collide_sweep* out);

// The seconds of one game frame.
float collide_frame_seconds();

// Fills ci from a hit of the sweep (a query made in the sweep's frame) and
// gives the hit point in the world.
void collide_record_model_hit(collision_info_struct* ci, const model_collision_query& mc, const collide_sweep& sweep,
    vec3d* world_hit);

// The slowly turning case of a sweep against a ship's model: each moving
// submodel of the model (with its instance) tested with its branch in its
// previous and in its present orientation. False without a hit; otherwise
// best holds the nearest.
bool collide_moving_submodels(int model_num, int model_instance, const matrix* orient, const vec3d* p0,
    const vec3d* p1, float radius, model_collision_query* best);

// The model of a ship object's class (-1 for a class out of range); for an
// object that is not a ship, the model it carries.
int ship_object_model(const object* ship_obj);

// The swept test of a ship against an object of radius other_radius, with
// ci's heavy and light objects the two (the ship is the heavy one when that is
// a ship). other names the other object's model: its model, instance or
// submodel and the flags to test it with. A heavy ship's bounding sphere is
// tested first; a slowly turning heavy ship's moving parts are tested in both
// their orientations and the nearer hit kept. A hit behind the warp plane of a
// ship arriving or departing by warp does not count. On a hit: fills ci, gives
// the point in the world in hitpos and returns 1; otherwise 0.
int collide_ship_with_model_object(collision_info_struct* ci, float other_radius, const model_collision_query& other,
    vec3d* hitpos);

// The number of hits of a sphere of radius swept from `from` to `to` against
// the ship's model (its instance when it has one) where the ship stands now;
// 0 when the way is clear or the ship has no model.
int collision_path_hits_ship(const vec3d* from, const vec3d* to, float radius, const object* ship_obj);
