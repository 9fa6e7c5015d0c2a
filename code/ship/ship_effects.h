// The smaller effects of ships: hit sparks that spew particles from damaged
// hulls, the model-light flash of a gun that fires, the hull and live debris
// a ship leaves when it breaks up with the speed limits of its class, and the
// console settings of these effects. Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
class ship;
struct particle_emitter;
struct polygon_model;
struct polygon_model_instance;

// ---- Hit sparks ----

// Debug multipliers of the default damage spew of large models (0 to 5).
extern float Particle_width;
extern float Particle_number;
extern float Particle_life;

// How many sparks the ship may hold: by hull for fighters, by size for the
// rest; 1 for objects that are no valid ship.
int get_max_sparks(const object* ship_objp);
// Records a spark for a hull hit at the world position on the submodel hit
// (-1: the hull) and emits it.
void ship_add_hit_spark(object* ship_objp, const vec3d* hitpos, int submodel_num);
// The slot to reuse when every spark slot is taken.
int ship_choose_spark_to_replace(object* ship_objp, const vec3d* hitpos);
// Records a hull spark at a position of the ship's frame and emits it.
void ship_add_local_spark(object* ship_objp, const vec3d* local_pos);
// Emits spark spark_index of the ship (-1: a random spark, with the damage
// spew instead of the impact spew).
void ship_emit_spark(int shipnum, int spark_index);
// The burst ship_emit_spark makes of spark spark_index (never -1), with its
// particle type; false when the spark emits nothing now.
bool ship_spark_emitter(int shipnum, int spark_index, bool damage_spew, particle_emitter* pe, int* particle_type);

// ---- Gun flashes ----

constexpr int MAX_SHIP_FLASHES = 128;

// A model light of a ship that flashes after one of its guns fired.
struct ship_flash_record {
    int objnum = -1; // -1: the slot is free
    int obj_signature = 0;
    int light_index = -1;
    float flash_time = 0.0f;
    float flash_period = 0.0f; // 0.25 after a primary, 0.5 after a secondary
};
extern ship_flash_record Ship_flash[MAX_SHIP_FLASHES];
// The highest slot ever taken, -1 before any.
extern int Ship_flash_last;
extern bool Ship_flash_inited;

// Frees every slot; at the start of each mission.
void ship_flash_init();
// A gun of the ship fired at gun_pos (model coordinates) toward gun_dir
// (world): the weapon class's muzzle flash, and the flash of the nearest
// model light of type 1.
void ship_flash_create(object* objp, int model_num, const vec3d* gun_pos, const vec3d* gun_dir, bool is_primary,
    int weapon_class);

// ---- Debris of a ship ----

// The ship breaks up: every debris submodel of its model becomes a hull piece
// thrown from exp_center, and the live debris of its intact submodels flies off.
void ship_release_hull_debris(polygon_model* pm, polygon_model_instance* pmi, object* objp, const vec3d* exp_center);
void ship_release_intact_live_debris(object* objp);
// Keeps a debris piece of the ship within its class's speed and spin limits;
// false when either is missing.
bool shipfx_limit_debris_velocity(object* debris_objp, ship* shipp);

// ---- Console settings ----

// Read by nothing in this program: the time between the fireballs of a big
// ship's explosion, whether they are few, and whether engines wash.
extern float Bs_exp_fire_time_mult;
extern bool Bs_exp_fire_low;
extern bool Wash_on;
