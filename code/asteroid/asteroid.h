// Asteroid fields and asteroids: the one field a mission defines (a box,
// optionally with an inner box kept free, whose asteroids or ship debris
// drift with a common velocity) and live asteroids as objects of kind
// asteroid whose instance indexes Asteroids: their creation in the field,
// break-up, hits, explosions, area damage and the collision tests of the
// collision pairs. Main thread only.
#pragma once

#include "io/timer.h"
#include "math/vecmat.h"

#include <vector>

class object;
struct collision_info_struct;
struct model_collision_query;

constexpr int MAX_ACTIVE_DEBRIS_TYPES = 3;
constexpr int NUM_ASTEROID_SIZES = 3; // subtypes 0 to 2
constexpr int MAX_ASTEROID_OBJS = 512;

// Values of asteroid_field::debris_genre.
constexpr int DG_ASTEROID = 0;
constexpr int DG_DEBRIS = 1;

// Values of asteroid_field::field_type.
constexpr int FT_ACTIVE = 0;
constexpr int FT_PASSIVE = 1;

struct asteroid_field {
    vec3d min_bound = vmd_zero_vector;
    vec3d max_bound = vmd_zero_vector;
    float bound_radius = 0.0f; // half the box diagonal, at least 3000
    int has_inner_bound = 0;   // 1: the inner box stays free of asteroids
    vec3d inner_min_bound = vmd_zero_vector;
    vec3d inner_max_bound = vmd_zero_vector;
    vec3d vel = vmd_zero_vector; // speed in a direction chosen when the field is read
    float speed = 0.0f;
    int density = 0; // asteroids or debris pieces at the start; 0: no field
    int field_type = FT_ACTIVE;
    int debris_genre = DG_ASTEROID;
    // Ship debris: the debris types used (-1 none). Asteroids: entry v is not
    // -1 when subtype v is used.
    int field_debris_type[MAX_ACTIVE_DEBRIS_TYPES] = {-1, -1, -1};
};

extern asteroid_field Asteroid_field;

// One asteroid type, the members that creation, hits and explosions use.
struct asteroid_info {
    float max_speed = 0.0f; // speeds are halved until at most twice this
    float inner_rad = 0.0f; // area damage: full within
    float outer_rad = 0.0f; // area damage: none beyond
    float damage = 0.0f;    // area damage at inner_rad; none when not above 0
    float blast = 0.0f;
    float hull_base = 0.0f;
    // Per subtype: the model number, -1 while not loaded.
    int subtype_model_num[NUM_ASTEROID_SIZES] = {-1, -1, -1};
    std::vector<int> explosion_fireballs; // fireball types; may be empty
    float fireball_radius_multiplier = -1.0f; // below 0: the default
    // The damage type of its hits (-1 none), and the one it was given first.
    int damage_type_idx = -1;
    int damage_type_as_read = -1;
};

// Nothing reads an asteroid type table yet: whoever needs types fills this.
extern std::vector<asteroid_info> Asteroid_info;

// Bits of asteroid::flags.
constexpr int AF_USED = 1 << 0;

struct asteroid {
    int flags = 0;
    int objnum = -1;
    int model_instance_num = -1; // -1 when the model needs none
    int asteroid_type = -1;
    int asteroid_subtype = 0;
    stamp process_stamp_1 = 0;
    stamp process_stamp_2 = 0;
    stamp breakup_stamp = 0; // 0 until destroyed; then when it breaks up
    int heading_objnum = -1;
    int heading_objsig = -1;
    vec3d killing_hit_pos = vmd_zero_vector;
    int target_objnum = -1;
};

extern asteroid Asteroids[MAX_ASTEROID_OBJS];
extern int Num_asteroids;

// The live asteroids' objects, one entry per slot, linked behind
// Asteroid_obj_list.
constexpr int ASTEROID_OBJ_USED = 1 << 0;
struct asteroid_obj {
    asteroid_obj* next = nullptr;
    asteroid_obj* prev = nullptr;
    int flags = 0;
    int objnum = -1;
};
extern asteroid_obj Asteroid_objs[MAX_ASTEROID_OBJS];
extern asteroid_obj Asteroid_obj_list;

// Off: no asteroid collides with anything ("asteroids" console command).
extern bool Asteroid_system_on;

// Frees every asteroid record and empties the object list; at the start of
// each mission.
void asteroid_level_init();

// A new asteroid of the type and subtype at a random place of field; null
// when there is no field, no free slot or object, or the type, the subtype or
// its model is unusable.
object* asteroid_spawn(asteroid_field* field, int asteroid_type, int asteroid_subtype);
// A smaller asteroid of the type breaking off parent_obj along the unit
// direction.
void asteroid_spawn_fragment(object* parent_obj, int asteroid_type, const vec3d* direction);

// damage to the asteroid from other_obj (or none) at hitpos (or none).
void asteroid_take_hit(object* asteroid_obj, object* other_obj, const vec3d* hitpos, float damage);
// The explosion's remaining lifetime in seconds, or 0 when none was made.
float asteroid_explode(object* asteroid_obj);
// The area damage of an exploding asteroid to the ships near it.
void asteroid_area_effect(object* asteroid_obj);

// Non-zero when other_obj (a weapon, or a ship with its collision record
// ci) hits the asteroid; hitpos (and hitnormal when asked) get the contact.
int asteroid_collision_test(object* asteroid_obj, object* other_obj, vec3d* hitpos,
    collision_info_struct* ci = nullptr, vec3d* hitnormal = nullptr);

// Whether the asteroid's path over the next 24 s meets the ship's model; mc
// gets the hit.
bool asteroid_path_hits_ship(const object* asteroid_obj, const object* ship_obj, model_collision_query* mc);
// Seconds until the asteroid strikes the ship it heads for; -1 when it heads
// for none or misses it.
float asteroid_seconds_to_impact(const object* asteroid_obj);

int asteroid_count();

// The inner box of Asteroid_field. A point strictly inside it moves out by
// the box's width on every axis.
void inner_box_push_out(vec3d* pos);
// Whether pos lies inside the inner box grown by margin on every axis.
bool inner_box_contains(const vec3d* pos, float margin);
// Which axes (1 x, 2 y, 4 z) pos lies inside the grown inner box on.
int inner_box_axis_mask(const vec3d* pos, float margin);

// Halves speed until it is at most twice the type's maximum.
float asteroid_limit_speed(int asteroid_type, float speed);

void asteroid_list_add(int objnum);
void asteroid_list_remove(int index);
