// Operators that change a ship's turrets, rotating subsystems, weapons and
// countermeasures, energy settings, escort status, sensors, glow points,
// thrusters, gliding and collision groups. Each takes the node of its first
// argument and returns SEXP_TRUE. Private to the s-expression module.
#pragma once

class ship_subsys;

// The free/lock step of one turret (subsystems of another type are left
// alone): beams (beam_weapons) or all weapons, freed (free) or locked. A freed
// turret starts firing 50 to 4000 ms later.
void sexp_turret_free_or_lock(ship_subsys* turret, bool beam_weapons, bool free);

// beam-free, beam-lock, turret-free, turret-lock and their -all forms.
int sexp_turret_free_lock(int node, bool beam_weapons, bool free, bool all_turrets);
// turret-tagged-only, turret-tagged-clear and their -specific forms.
int sexp_turret_tagged(int node, bool tagged_only, bool specific);
int sexp_turret_set_direction_preference(int node);
int sexp_turret_set_rate_of_fire(int node);
int sexp_turret_set_optimum_range(int node);
int sexp_turret_set_target_order(int node);
int sexp_ship_turret_target_order(int node);
int sexp_rotating_subsystem_lock(int node, bool free);
int sexp_reverse_rotating_subsystem(int node);
int sexp_rotating_subsys_set_turn_time(int node);
int sexp_set_num_countermeasures(int node);
int sexp_add_remove_escort(int node);
int sexp_awacs_set_radius(int node);
int sexp_primitive_sensors_set_range(int node);
int sexp_glow_points(int node, bool active);
int sexp_glow_point_bank(int node, bool active);
int sexp_glow_maps(int node, bool active);
int sexp_set_thrusters_status(int node);
int sexp_force_glide(int node);
// add-to-collision-group (add) and remove-from-collision-group; the group
// ids follow the ship.
int sexp_collision_group(int node, bool add);
// The forms with one group id for several ships.
int sexp_collision_group2(int node, bool add);
// set-ets-values: engine, shield and weapon levels for the ships that follow.
int sexp_set_ets_values(int node);
int sexp_ship_set_shockwave_damage_type(int node);
int sexp_field_set_damage_type(int node);
// Marks every weapon (clear-weapons) or debris piece (clear-debris) of the
// class (-1: of every class) to be deleted; the client replay runs it too.
void sexp_clear_objects(int op_code, int object_class);
// clear-weapons and clear-debris (op_code) with their optional class name.
int sexp_clear_weapons_or_debris(int node, int op_code);
// The damage type a name stands for: "<none>" -1; false for an unknown name.
bool damage_type_of(const char* name, int& damage_type);
