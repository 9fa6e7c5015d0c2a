// What an AI ship shoots at: its target object and subsystem, the choice of
// the nearest suitable enemy, the lists of objects it ignores, the limit on
// ships attacking one player, stealth ships seen or remembered, and the most
// dangerous weapon homing on it. Main thread only.
#pragma once

#include "math/vecmat.h"

struct ai_info;
class object;
class ship_subsys;

// Sets the target object (-1: none); returns the resulting target_objnum.
// Nothing changes unless the record is the player's or ok_to_target_time has
// passed.
int ai_set_target_object(ai_info* aip, int objnum);
// Sets the targeted subsystem (null: none) of the owning object parent_objnum;
// returns the subsystem.
ship_subsys* ai_set_target_subsystem(ai_info* aip, ship_subsys* ss, int parent_objnum);

// The enemy the ship should attack now: its current target while that stays
// valid, else the nearest enemy within range (-1 none). Called again before
// choose_enemy_time it drops the target and gives -1.
int ai_choose_enemy(int objnum, float range, int max_attackers, int ship_class);
int ai_find_nearest_enemy(int objnum, int team_mask, int enemy_wing, float range, int max_attackers,
    int ship_class);

// Puts ignored into the ship's ignore-new list (ignore_new), or makes it
// the ignored object, which then counts as protected.
void ai_ignore_object(object* ignorer, object* ignored, bool ignore_new);
bool ai_is_ignored(ai_info* aip, int objnum, bool skip_new_list);
// Empties an ignore-new slot whose object is gone or changed.
void ai_ignore_new_slot_clean(ai_info* aip, int slot);

// Ships in attack mode targeting the object whose team attacks its team.
int ai_count_attackers(int objnum);
// The same plus, for a big target, the working turrets of big ships whose
// current enemy it is.
int ai_count_attackers_incl_turrets(int objnum);
// -1 for a ship other than a player's; else 1 above the skill's attacker
// limit, -1 below it, and 0 at it, when the nearest attacker backs off.
int ai_attacker_limit_reached(int objnum);

bool is_object_stealth_ship(const object* objp);
// 2: the viewer's team sees the stealth ship by sensors; 1: the viewer sees it
// ahead within its skill's range; 0 unseen.
int ai_stealth_visibility(const object* viewer, const object* stealth);
// The skill factors of seeing stealth ships (index: skill level).
extern const float Stealth_viewer_range_scaler[5];
extern const float Stealth_viewer_cone_scaler[5];

// A homing weapon took the ship of target_objnum as its target: it may become
// the ship's danger weapon.
void ai_update_danger_weapon(int target_objnum, int weapon_objnum);
// Seconds until the danger weapon reaches the ship; -1 when there is none or
// it will miss.
float ai_danger_weapon_time_to_impact(ai_info* aip);

// Ends a dynamic mode (evading a weapon, leaving the guarded ship): 1 when it
// ended and the previous mode was taken back, else 0.
int ai_resume_previous_mode(object* objp, ai_info* aip);
// Stops following a path to a subsystem.
void ai_end_subsystem_path(ai_info* aip);
