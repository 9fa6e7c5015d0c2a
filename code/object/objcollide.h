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
// Deletes weapons to make room when the weapon table is full: first those
// whose next collision test falls after their flight ends; otherwise up to
// four of those with the least flight left (below 1000 s), preferring weapons
// in no cached pair. Returns how many went.
int collision_free_weapon_slots();

// ---- The per-step pass over pairs ----

class object;
struct model_collision_query;

// Friendly ships touching with the player involved collide (true) or only
// bump apart; the console command "collide_friendly" switches it.
extern bool Collide_friendly;

// A pair as its handler receives it: the two objects in handler order and the
// stamp of the pair's next test, which the handler may set.
struct collision_pair {
    object* a = nullptr;
    object* b = nullptr;
    int next_check = 1;
};

// A pair handler returns non-zero when the two can never collide.
using collision_pair_handler = int (*)(collision_pair* pair);

// The handlers of the object kinds that collide. An empty entry stops the
// check of such a pair (the kinds whose handlers live elsewhere fill theirs
// in when they start).
enum collision_handler_kind : int {
    COLLISION_SHIP_SHIP,
    COLLISION_SHIP_WEAPON,
    COLLISION_DEBRIS_SHIP,
    COLLISION_ASTEROID_SHIP,
    COLLISION_DEBRIS_WEAPON,
    COLLISION_ASTEROID_WEAPON,
    COLLISION_WEAPON_WEAPON,
    COLLISION_BEAM_SHIP,
    COLLISION_BEAM_WEAPON,
    COLLISION_BEAM_DEBRIS,
    COLLISION_BEAM_ASTEROID,
    NUM_COLLISION_HANDLERS
};
extern collision_pair_handler Collision_pair_handlers[NUM_COLLISION_HANDLERS];
// The beams' early-out: true when the beam can skip the other object. Asked
// before a beam pair is used; while empty, no beam pair is tested.
extern bool (*Collision_beam_pair_can_skip)(object* beam_obj, object* other_obj);

// Once per simulation step after the objects moved: prunes the objects of
// list (the collision list when null) by their extents on the three axes and
// hands every pair that may touch to its handler, through the pair cache.
// Nothing happens with collisions switched off ("-dis_collisions" or the
// detail flag of collision detection clear).
void obj_collision_sort_and_check(const std::vector<int>* list = nullptr);
// Every cached pair is next tested 25 ms from now.
void obj_collision_delay_all_pairs();

// Whether two objects share a collision group (such objects never collide).
bool obj_collision_reject_group(const object* a, const object* b);

// When the weapon can first reach other: 1 when it never can; else 0, with
// the pair's next check set (when pair is given).
int weapon_collision_predict(const object* weapon_obj, const object* other, collision_pair* pair);
// Whether a sphere of radius r0 moving from p0 to p1 and one of radius r1
// moving from q0 to q1 over the same time touch.
int collision_swept_spheres_touch(const vec3d* p0, const vec3d* p1, float r0, const vec3d* q0, const vec3d* q1,
    float r1);
// Whether the ship whose AI runs would, flying distance straight ahead, hit a
// big or huge ship or (itself not big or huge) an asteroid: 1 for yes.
int collision_predict_large_ship(float distance);

// ---- Collision pairs against models ----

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
    // Filled by the ship-ship test and the impulse.
    vec3d r_heavy = vmd_zero_vector; // contact point relative to heavy's centre
    float impulse = 0.0f;
    bool rotating_check = false; // the heavy ship's turn was carried into the test
    bool is_landing = false;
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
