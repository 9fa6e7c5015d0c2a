// Smaller questions about ships and classes that many modules ask: class
// size and centre, viewpoints, warp-out permission and speed, docking bays,
// random picks of ships, cargo reveal, AI classes, texture replacements,
// arrival through a jump portal, subsystem positions and lock threats.
// Main thread only.
#pragma once

#include "ship/ship_instance.h"

#include "io/timer.h"
#include "math/vecmat.h"

#include <cstddef>
#include <utility>
#include <vector>

class object;
class ship_info;
struct dock_walk_info;
struct texture_replace;

// ---- Classes ----

int ship_class_subsystem_count(const ship* shipp);
// Centre of the class model's box.
void ship_class_center(const ship_info* sip, vec3d* center_pos);
// Extent of the class model's box along z.
float ship_class_length(const ship_info* sip);
void ship_class_flags(int shipnum, ship_class_flagset* out);

// ---- Ships ----

void ship_set_viewpoint(object* objp, int index);
bool ship_point_in_bbox(const vec3d* point, const object* ship_objp, float margin);
float ship_explosion_outer_radius(const object* objp);
bool ship_navigation_ok_to_warp(const ship* shipp);
bool ship_engines_ok_to_warp(const ship* shipp);
bool ship_can_warp_out(const ship* shipp);
float ship_warpout_speed(const object* objp, bool have_size = false, float radius = 0.0f, float length = 0.0f);
// -1 when the points lie farther than outer apart; else the values scaled by
// the falloff between inner and outer, and 1.
int ship_area_effect_falloff(const vec3d* p1, const vec3d* p2, float inner, float outer, float damage, float blast,
    float* out_damage, float* out_blast);
int ship_subsystem_list_index(const ship* shipp, const ship_subsys* ss);
bool int_bool_pairs_find(const std::vector<std::pair<int, bool>>& pairs, int key);

bool ship_has_bay_paths(int shipnum);
bool ship_all_fighter_bays_lost(const ship* shipp);
bool ship_bay_usable(int shipnum);
int ship_random_eligible();
int ship_random_team_ship(int team_mask, int filter, float max_dist);
int wing_random_ship(int wingnum, int filter, float max_dist);

// The eye point of the ship's current viewpoint in the world.
void ship_eye_world_position(vec3d* eye_pos, matrix* eye_orient, const object* obj, bool do_shake = false);
// The view shake the view code keeps (pitch, bank, heading; and an offset).
extern angles Ship_view_shake_angles;
extern vec3d Ship_view_shake_offset;
void ship_apply_view_shake(matrix* orient);

// A stamp a random whole number of milliseconds from min_ms to max_ms ahead.
stamp stamp_random_delay(int min_ms, int max_ms);

// ---- Cargo and AI classes ----

void ship_cargo_reveal(ship* shipp, bool from_network = false);
void ship_cargo_hide(ship* shipp, bool from_network = false);
void subsystem_cargo_reveal(ship* shipp, ship_subsys* ss, bool from_network = false);
void subsystem_cargo_hide(ship* shipp, ship_subsys* ss, bool from_network = false);
void ship_change_ai_class(ship* shipp, int new_ai_class);

// ---- Textures and portals ----

// The ship's texture table from replacement records (64 maps x 8 slots).
void ship_apply_texture_replacements(ship* shipp, const std::vector<texture_replace>& replacements);
// Moves an arriving ship onto the plane of the nearest jump-portal ship.
void ship_align_with_warp_portal(object* ship_objp);

// ---- Subsystem positions ----

// World position of the subsystem (its submodel's origin); false and the
// object's position for no subsystem.
bool subsystem_world_position(vec3d* out, const object* objp, const ship_subsys* ss);
// 1 when the subsystem has no usable approach path, else 0 with out set.
int ship_subsystem_path_normal(const ship_subsys* ss, const ship* shipp, const vec3d* subsys_pos, vec3d* out);
// Whether a ray from the viewer through the subsystem first meets the ship's
// model near the subsystem.
bool subsys_in_view_cone(const ship_subsys* ss, const object* ship_objp, const vec3d* viewer_pos,
    const vec3d* subsys_pos, bool check_facing);
// Debug: every subsystem of the type on the player's ship at the fraction.
void player_set_subsystem_type_strength(int type, float fraction);

// ---- Lock threats and departures ----

bool ship_being_locked(const ship* shipp);
bool ship_targeted_by_homing_missile(const ship* shipp);
// 2 a homing missile targets the ship, 1 an AI ship is locking it, 0 neither.
int ship_lock_threat(const ship* shipp);
// Dock walk: notes a ship of the group that is arriving or departing by warp.
void ship_dock_warping_check(object* objp, dock_walk_info* infop);
// Removes the ship at once as destroyed (not the player's).
void ship_destroy_instantly(object* ship_objp);

// Largest speed the ship may fly now (a waypoint cap of its AI, else its
// class's, with afterburner unless locked).
float ship_max_speed(const ship* shipp);
bool ship_is_in_ai_dock_stage(const object* objp);
// Dying, departing by warp, first-stage arriving, hidden from sensors or
// marked as the player's killer: a ship in such a state is never a target.
bool ship_in_untargetable_state(const ship* shipp);
// Departing (by warp or through a docking bay) or dying.
bool ship_is_leaving_or_dying(const ship* shipp);
// The first ship of the team that can take departing ships into its bay.
int ship_find_departure_carrier(int team);
// Whether the ship (or its wing) leaves into a docking bay whose anchor ship
// is present and has bay paths.
bool ship_departure_anchor_usable(const ship* shipp);
// A random ship of the player's wings (the team's in team games); -1 none.
int player_wing_random_ship(int filter, int persona, float max_dist, bool first_only, int team);

// Shield hits queued for the shield effect (at most 100).
constexpr std::size_t MAX_SHIELD_HITS = 100;
struct shield_hit_record {
    int objnum = -1;
    int tri_num = -1;
    vec3d hit_pos = vmd_zero_vector;
};
extern std::vector<shield_hit_record> Shield_hits;
void shield_hit_add(int objnum, int tri_num, const vec3d* hit_pos);
