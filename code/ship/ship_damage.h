// Ships take damage and die: a hit or a blast is spent on the shield quadrant,
// the subsystems near it and the hull, armor converting it on the way; a
// subsystem whose hit points run out is destroyed with its children; a hull
// that reaches zero starts the ship's death roll, which decides who gets the
// kill. The collision handlers, weapons, shockwaves and formulas call in here.
// Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
class ship;
class ship_subsys;

// Set while area damage is applied; subsystem damage then throws no hit debris.
extern bool Blast_damage_in_progress;

// ---- Damage ----

// A single hit by a weapon, beam, ship, debris or asteroid (other_obj) at
// hitpos with damage, on a shield quadrant (-1: the hull), on the submodel
// hit (-1 none), with the hit normal (or none). A hull hit may leave a spark
// when create_spark is set.
void ship_apply_hit_damage(object* ship_objp, object* other_obj, const vec3d* hitpos, float damage, int quadrant,
    bool create_spark, int submodel_num = -1, const vec3d* hit_normal = nullptr);
// Area damage from other_obj (or none) pushing from force_center (or none:
// the damage is spread evenly over every shield quadrant).
void ship_apply_blast_damage(object* ship_objp, object* other_obj, const vec3d* force_center, float damage);
// What both entries share: shields, subsystems, hull, and the death when the
// hull reaches zero.
void ship_take_damage(object* ship_objp, object* other_obj, const vec3d* hitpos, float damage, int quadrant,
    int submodel_num);
// The damage of a shockwave on a huge ship, by the distance to its nearest
// subsystem; false (damage unchanged) when other_obj is no shockwave or the
// ship is not huge.
bool shockwave_damage_adjust(const object* ship_objp, const object* other_obj, float* damage);
// The weapon class whose damage factors apply to damage from other_obj: a
// weapon's, a shockwave's, or (with "$Beams Use Damage Factors:") a beam's;
// -1 otherwise.
int damaging_weapon_class(const object* other_obj);
// Damage to a dying ship only brings its explosion closer.
void ship_shorten_death_roll(object* ship_objp, float damage);
// The shield quadrant a world point falls in, in the ship's frame: the
// nearest shield point for a class that places its shield on them, else by
// the diagonals of the four default quadrants.
int ship_shield_quadrant_of_point(const object* ship_objp, const vec3d* world_point);

// The player's pain flash for a hit on the quadrant (-1: the hull).
void ship_pain_flash(int quadrant);
// A tagging weapon's hit: tags the ship for tag_time seconds at the level; a
// level 3 tag launches the artillery strike ssm_index from start for the team.
void ship_record_tag_hit(ship* shipp, int tag_level, float tag_time, object* ship_objp, const vec3d* start,
    int ssm_index, int ssm_team);
// Battle music starts when an enemy first hits a ship.
void ship_hit_battle_music(const object* ship_objp, const object* other_obj);
// Pushes the object (with its whole docked group) by the impulse at hitpos.
void ship_apply_whack(const vec3d* impulse, const vec3d* hitpos, object* objp);
// The shield quadrant that a point of the ship's frame falls in: the nearest
// shield point for a class that places its shield on them, else by the
// diagonals of the four default quadrants.
int shield_quadrant_of_local_point(const object* ship_objp, const vec3d* local);

// ---- Subsystems ----

// Spends damage on the subsystems around hitpos, nearest first, and returns
// what is left for the hull (never below 0). *apply_hull_armor starts true and
// is cleared when a subsystem's armor already converted the hull's share.
float ship_distribute_subsystem_damage(object* ship_objp, object* other_obj, const vec3d* hitpos, int submodel_num,
    float damage, bool* apply_hull_armor = nullptr);
// The distance within which damage from other_obj reaches the subsystem.
float subsystem_damage_range(const object* other_obj, const ship_subsys* ss);
// Whether the subsystem mounted on the submodel has no hit points left; false
// for -1 or a submodel without a subsystem.
bool ship_submodel_subsystem_destroyed(const ship* shipp, int submodel_num);
// The shower of small debris a hit throws off.
void ship_spawn_hit_debris(object* ship_objp, const vec3d* hitpos);
// What follows a subsystem reaching zero hit points (hitpos: where the last
// hit struck, or none): its children go too, explosions, the mission log, the
// player's notice, the disarmed and disabled states, hooks and sounds.
void ship_subsystem_destroyed(ship* shipp, ship_subsys* ss, const vec3d* hitpos, bool no_explosion = false);

// ---- Death ----

// The ship starts to die, killed by killer_objp (or none) at hitpos (or none).
void ship_start_death(object* ship_objp, object* killer_objp, const vec3d* hitpos, float percent_killed,
    bool self_destruct);
// The death roll's timers, tumbling, physics and sound.
void ship_begin_death_roll(object* objp, float percent_killed);
// Fills the player record with who killed the player's ship.
void player_record_killer(object* ship_objp, object* killer_objp);
// Points the player's death camera from the killer (or none).
void player_death_camera_start(object* killer_objp);
// The shards of a vaporized ship, at its position or at pos.
void ship_spawn_vaporize_debris(ship* shipp);
void ship_spawn_vaporize_debris(object* objp, const vec3d* pos);
// The ship destroys itself.
void ship_destroy_self(object* objp);
