// Ship AI: the AI record of every ship flown by the AI, its modes, submodes
// and flags, the allocation and set-up of records, the AI start-up and the
// mission-start reset, and the pool of goal target names. There is no
// per-frame AI step: modes are state that orders set and others read.
#pragma once

#include "ai/ai_profiles.h"
#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"

#include <vector>

class object;
class ship_subsys;
class waypoint_list;

constexpr int MAX_AI_INFO = 400;
constexpr int MAX_AI_GOALS = 5;
constexpr int MAX_IGNORE_NEW_OBJECTS = 7;
// Marks an empty ignore slot.
constexpr int IGNORE_SLOT_EMPTY = -7000;

// Modes (ai_info::mode).
constexpr int AIM_ATTACK = 0;
constexpr int AIM_EVADE = 1;
constexpr int AIM_STAY_NEAR = 3;
constexpr int AIM_STAY_STILL = 4;
constexpr int AIM_GUARD = 5;
constexpr int AIM_WAYPOINTS = 7;
constexpr int AIM_DOCK = 8;
constexpr int AIM_NONE = 9;
constexpr int AIM_SAFETY = 13;
constexpr int AIM_EVADE_WEAPON = 14;
constexpr int AIM_STRAFE = 15;
constexpr int AIM_PLAY_DEAD = 16;
constexpr int AIM_BAY_EMERGE = 17;
constexpr int AIM_BAY_DEPART = 18;
constexpr int AIM_SENTRY_GUN = 19;
constexpr int AIM_WARP_OUT = 20;
constexpr int AIM_FLY_TO_SHIP = 21;

// Submodes the orders and reactions set (ai_info::submode).
constexpr int SM_ATTACK = 2;
constexpr int SM_EVADE_SQUIGGLE = 3;
constexpr int SM_EVADE_BRAKE = 4;
constexpr int SM_EVADE = 5;
constexpr int SM_SUPER_ATTACK = 6;
constexpr int SM_GET_AWAY = 9;
constexpr int SM_ATTACK_FOREVER = 12;
constexpr int AIS_DOCK_0 = 20;
constexpr int AIS_DOCK_1 = 21;
constexpr int AIS_DOCK_2 = 22;
constexpr int AIS_DOCK_3 = 23;
constexpr int AIS_DOCK_4 = 24;
constexpr int AIS_DOCK_4A = 25;
constexpr int AIS_UNDOCK_0 = 30;
constexpr int AIS_UNDOCK_1 = 31;
constexpr int AIS_UNDOCK_2 = 32;
constexpr int AIS_UNDOCK_3 = 33;
constexpr int AIS_SAFETY_QUICK_START = 41;
constexpr int AIS_GUARD_PATROL = 101;
constexpr int AIS_GUARD_STATIC = 104;
constexpr int AIS_WARP_1 = 300;

// An empty goal slot's code, and the active goal while the AI does
// something outside its goal list.
constexpr int AI_GOAL_NONE = -1;
constexpr int AI_ACTIVE_GOAL_DYNAMIC = 999;

// ai_info::wp_flags: start the path again after its last point.
constexpr int WPF_REPEAT = 1 << 0;

namespace AI {

// Flags of a ship's AI record. The numbers travel between multiplayer peers,
// so they are fixed. Bits 17 and 18 also stop reactions to hits (bit 17) and
// to attacks on the ship or those it guards (bit 18).
enum class AI_Flags : int {
    Keep_wing_formation = 0,
    Awaiting_repair = 1,
    Being_repaired = 2,
    Repairing = 3,
    Seeking_lock = 4,
    Formation_object = 5,
    Temporary_ignore = 6,
    Reverse_path = 7,
    Fixed_path = 8,
    Target_collision = 9, // collided with its target
    Following_subsys_path = 11,
    Avoid_ship_shockwave = 12,
    Avoid_weapon_shockwave = 13,
    Repair_obstructed = 16, // the support ship cannot reach it
    No_hit_reaction = 17,  // the kamikaze flag: rams its targets, doing kamikaze_damage; no reaction to hits
    Ignore_attackers = 18, // the no-dynamic flag: takes no goals of its own choosing; ignores attackers
    Avoiding_big_ship = 21,
    Avoiding_small_ship = 22,
    Stealth_aim_penalty = 23,
    NUM_VALUES = 27
};

// Flags of a goal record.
enum class Goal_Flags : int {
    Docker_index_valid,
    Dockee_index_valid,
    Held,
    Subsystem_by_name,
    Overrides_order,
    Marked_for_removal,
    Conflicts_cleared,
    Attack_friendly,
    NUM_VALUES
};

} // namespace AI

using ai_flagset = flagset<AI::AI_Flags, static_cast<std::size_t>(AI::AI_Flags::NUM_VALUES)>;
using ai_goal_flagset = flagset<AI::Goal_Flags, static_cast<std::size_t>(AI::Goal_Flags::NUM_VALUES)>;

// A docking point of a dock goal: by name (a pooled dock name) until the
// goal's index-valid flag is set, then by the model's dock point index.
// Rearm goals hold indices; destroy-subsystem goals hold the subsystem name
// (a pooled goal target name) in docker.
union ai_dock_point {
    const char* name;
    int index;
};

// One standing order of a ship or wing. Names point into the run-long pools;
// the record owns nothing.
struct ai_goal {
    int signature = -1;
    int goal_code = AI_GOAL_NONE; // AI_GOAL_* kind, one bit
    int ai_submode = 0;
    int goal_type = 0; // AIG_TYPE_*: where the goal came from
    ai_goal_flagset flags;
    fix time_issued = 0;
    int priority = -1;
    const char* target_name = nullptr;
    int target_pool_index = -1;
    waypoint_list* wp_list = nullptr; // resolved path of waypoint goals, not owned
    int target_instance = -1;         // attack-weapon goals
    int target_signature = -1;
    ai_dock_point docker{nullptr};
    ai_dock_point dockee{nullptr};
    // In the editor, the variable through which the file named the target
    // (its value is target_name), so that a save names it so again; null
    // when the file named the target itself.
    const char* target_variable = nullptr;
};

// The steering a script or operator holds on a ship for a while, as fractions
// of full control.
struct ai_override_controls {
    float pitch = 0.0f;
    float vertical = 0.0f;
    float heading = 0.0f;
    float sideways = 0.0f;
    float bank = 0.0f;
    float forward = 0.0f;
};

// A ship's AI record (Ai_info[ship.ai_index]). Object references pair an
// object number with the signature it had; -1 is none.
struct ai_info {
    ai_flagset ai_flags;
    int shipnum = -1; // -1: the record is free
    int objnum = -1;
    int wing_index = -1;
    int mode = AIM_NONE;
    int previous_mode = AIM_NONE;
    stamp mode_expire_time = -1;
    int target_objnum = -1;
    int target_sig = -1;
    // The ship's missiles have a lock on the current target.
    bool current_target_is_locked = false;
    int last_target_objnum = -1;
    stamp stealth_seen_time = 0;
    vec3d stealth_seen_pos{};
    vec3d stealth_seen_vel{};
    int attack_wingnum = -1;
    int goal_objnum = -1;
    int goal_sig = -1;
    int guard_objnum = -1;
    int guard_sig = -1;
    int guard_wingnum = -1;
    int ignore_objnum = IGNORE_SLOT_EMPTY;
    int ignore_sig = -1;
    int ignore_new_objnums[MAX_IGNORE_NEW_OBJECTS] = {IGNORE_SLOT_EMPTY, IGNORE_SLOT_EMPTY, IGNORE_SLOT_EMPTY,
        IGNORE_SLOT_EMPTY, IGNORE_SLOT_EMPTY, IGNORE_SLOT_EMPTY, IGNORE_SLOT_EMPTY};
    int ignore_new_sigs[MAX_IGNORE_NEW_OBJECTS] = {-1, -1, -1, -1, -1, -1, -1};
    int ai_class = 0;
    waypoint_list* wp_list = nullptr; // not owned
    int wp_index = -1;
    int wp_flags = 0;
    int waypoint_speed_cap = -1; // -1: none
    int path_start = -1;
    int path_cur = -1;
    int path_length = 0;
    int path_dir = 1;
    int path_objnum = -1;
    int path_object_hash = 0;
    stamp path_check_time = 0;
    vec3d path_create_pos{};
    matrix path_create_orient{};
    int path_model_index = -1;
    int path_goal_dist = -1;
    vec3d path_departure_rvec{};
    int submode = 0;
    int previous_submode = 0;
    fix submode_start_time = 0;
    int submode_param_1 = 0;
    ai_goal goals[MAX_AI_GOALS];
    int active_goal = AI_GOAL_NONE;
    float target_in_range_time = 0.0f;
    // Per-target timers of the per-frame AI, reset when the target changes.
    float time_enemy_in_range = 0.0f;
    float time_enemy_near = 0.0f;
    int nearest_locked_object = -1; // the nearest weapon locked on the ship, -1 none
    fix last_hit_time = 0;
    fix last_attack_time = 0;
    int hitter_objnum = -1;
    int hitter_sig = -1;
    fix resume_goal_time = -1;
    float accel_request = 0.0f;
    vec3d stay_still_pos{};

    // The AI class's values for the current skill level, with the active
    // profile's where the class gives none.
    float ai_accuracy = 0.0f;
    float ai_evasion = 0.0f;
    float ai_courage = 0.0f;
    float ai_patience = 0.0f;
    int ai_aburn_use_factor = 0;
    float ai_shockwave_evade_chance = 0.0f;
    float ai_get_away_chance = 0.0f;
    float ai_secondary_range_mult = 0.0f;
    bool ai_class_autoscale = true;
    float ai_cmeasure_fire_chance = 0.0f;
    float ai_in_range_time = 0.0f;
    float ai_link_ammo_levels_maybe = 0.0f;
    float ai_link_ammo_levels_always = 0.0f;
    float ai_primary_ammo_burst_mult = 0.0f;
    float ai_link_energy_levels_maybe = 0.0f;
    float ai_link_energy_levels_always = 0.0f;
    fix ai_predict_position_delay = 0;
    float ai_shield_manage_delay = 0.0f;
    float ai_ship_fire_delay_scale_friendly = 0.0f;
    float ai_ship_fire_delay_scale_hostile = 0.0f;
    float ai_ship_fire_secondary_delay_scale_friendly = 0.0f;
    float ai_ship_fire_secondary_delay_scale_hostile = 0.0f;
    float ai_turn_time_scale = 0.0f;
    float ai_glide_attack_percent = 0.0f;
    float ai_circle_strafe_percent = 0.0f;
    float ai_glide_strafe_percent = 0.0f;
    float ai_random_sidethrust_percent = 0.0f;
    float ai_stalemate_time_thresh = 0.0f;
    float ai_stalemate_dist_thresh = 0.0f;
    int ai_chance_to_use_missiles_on_plr = 0;
    float ai_max_aim_update_delay = 0.0f;
    float ai_turret_max_aim_update_delay = 0.0f;
    ai_profile_flagset ai_profile_flags; // the profile's switches and the class's

    float stay_near_distance = 0.0f;
    ship_subsys* targeted_subsys = nullptr; // a subsystem of the target, not owned
    ship_subsys* last_targeted_subsys = nullptr;
    int targeted_subsys_parent = -1;
    // What the target monitor shows of the current target: its distance and
    // how distance and speed change (0 growing, 1 shrinking, 2 steady).
    float current_target_distance = 0.0f;
    int current_target_dist_trend = 2;
    int current_target_speed_trend = 2;
    float missile_lock_time = 0.0f;
    float lock_progress = 0.0f; // how far the current missile lock has come
    int support_ship_objnum = -1;
    int support_ship_sig = -1;
    int danger_weapon_objnum = -1;
    int danger_weapon_sig = -1;
    vec3d guard_vec{};
    fix afterburner_stop_time = 0;
    int last_hit_target_sig = -1;
    stamp ignore_expire_time = 0;
    stamp support_service_time = 0;
    stamp rearm_request_timeout = 0;
    stamp choose_enemy_time = 0;
    stamp ok_to_target_time = 0;
    stamp last_order_time = 0;
    vec3d avoid_normal{};
    vec3d avoid_dir{};
    vec3d avoid_goal_pos{};
    stamp avoid_check_time = 0;
    stamp support_arrival_timeout = 0;
    float threat_level = 0.0f;
    int formation_slot = -1;
    int kamikaze_damage = 0; // damage of a kamikaze ship's impact

    // Steering held by an override: AIORF_* flags, the six controls, and the
    // stamps at which the lateral and the rotational parts end.
    int ai_override_flags = 0;
    ai_override_controls ai_override_ci;
    stamp ai_override_lat_timestamp = 0;
    stamp ai_override_rot_timestamp = 0;
};
extern ai_info Ai_info[MAX_AI_INFO];

// Flags of ai_info::ai_override_flags.
constexpr int AIORF_FULL = 1 << 0;
constexpr int AIORF_ROLL = 1 << 1;
constexpr int AIORF_PITCH = 1 << 2;
constexpr int AIORF_HEADING = 1 << 3;
constexpr int AIORF_FULL_LAT = 1 << 4;
constexpr int AIORF_UP = 1 << 5;
constexpr int AIORF_SIDEWAYS = 1 << 6;
constexpr int AIORF_FORWARD = 1 << 7;
// The control flags the override applies meanwhile: no banking with heading,
// no speed clamp, velocity taken at once (Physics::Control_Flags).
constexpr int AIORF_NO_BANK_COUPLING = 1 << 8;
constexpr int AIORF_NO_CLAMP = 1 << 9;
constexpr int AIORF_INSTANT_VELOCITY = 1 << 10;
// The lateral or rotational part holds until cleared; its stamp only starts
// it.
constexpr int AIORF_SUSTAIN_LAT = 1 << 11;
constexpr int AIORF_SUSTAIN_ROT = 1 << 12;

// ---- Records ----

// Takes the first free record for the ship and returns its index. With none
// free, reports the fatal error and returns -1.
int ai_get_slot(int shipnum);
// Frees the record; an index outside the table is a programming error.
void ai_free_slot(int ai_index);
// First set-up of a new ship's record: links the object and gives it its
// class's AI class, no wing and no mode.
void ai_record_new_ship(object* objp, int ai_index);
// Full set-up of a newly created ship object's record: modes, targets,
// ignore slots, paths and time stamps reset, the AI class of the ship's class
// applied with the active profile.
void ai_object_setup(int objnum);
// Mission start: frees every record and resets the per-mission AI state,
// the nav points and the autopilot among it.
// The AI record of a ship object; null for any other object or a ship
// without one.
ai_info* ai_info_of(const object* objp);

void ai_level_init();
// AI start-up: reads the AI classes once per run, fills the hashed random
// table, then resets for a mission.
void ai_init();

// The team's rearm stamp is set the given seconds from now (not negative).
void ai_set_team_rearm_delay(int team, int seconds);

// Permission for a ship to fire a huge weapon class at most count times; the
// missile code reads the list, the mission start empties it.
struct huge_fire_info {
    int team = -1;
    int weapon_index = -1;
    int max_fire_count = 0;
    const char* shipname = nullptr; // pooled goal target name
};
extern std::vector<huge_fire_info> Ai_huge_fire_info;
void ai_allow_huge_weapon(int team, int weapon_index, int max_fire_count, const char* shipname);

// The pooled copy of a goal target name and its index in the pool (names
// compare without case). The pool lives for the whole run, so the pointers
// stay valid; both arguments must be given.
const char* ai_goal_target_name_intern(const char* name, int* index);
// As ai_goal_target_name_intern, but the pooled copy is spelled as the name
// is: a pool entry that differs only in case is not taken. The editor keeps
// goal targets this way, so that a mission is saved as it was written.
const char* ai_goal_target_name_intern_exact(const char* name, int* index);

// ---- Stand-ins the later AI completes ----

// Set while the autopilot flies the player's ship.
extern int Player_ship_ai_controlled;
// The ship whose AI is being run; null outside the AI's frame.
extern object* Ai_current_object;
// How soon the weapon reaches the ship (seconds; smaller is more dangerous),
// -1 when it is not coming. So far the distance over the weapon's speed.
float ai_weapon_danger_estimate(const object* ship_obj, const object* weapon_obj);

// What the ship code tells the AI: a ship was hit (by a weapon, beam or
// ship, with the hit normal or none), took damage, is dying, and starts its
// death roll. So far the AI does not react: they are only kept in Ai_notices.
void ai_ship_hit(object* objp_ship, object* hit_objp, const vec3d* hit_normal);
// Where the AI expects its target to be: so far the target's own position.
// False (pos untouched) when the AI has no target.
bool ai_predicted_target_position(const ai_info* aip, vec3d* pos);
// The ship fired a secondary weapon of the class; so far the AI keeps no
// record of it.
void ai_secondary_fired_notice(ai_info* aip, int weapon_class);
void ai_update_threat_level(object* objp_ship, object* other_obj, float damage);

// ---- Reactions to hits ----

// The friendly damage above which the player becomes a traitor at the
// current skill level.
float ai_friendly_fire_threshold();
// Counts the player's hits on friends (decaying with time); warns, or past
// the threshold declares the player a traitor.
void ai_friendly_fire(object* hitter, object* hit, object* weapon);
// What a hit ship does about its attacker: dodge protected fire, turn on
// the attacker, call its guards, burn its afterburner.
void ai_ship_hit_reaction(object* objp, object* hitter, const vec3d* hit_normal);
// A ship whose explosion sends a fast shockwave makes every ship in the
// list (not docked, not in a repair) wary of ship shockwaves; a weapon class
// with a shockwave does the same for weapon shockwaves on the firing ship's
// team.
void ai_warn_ship_shockwave(object* objp);
void ai_warn_weapon_shockwave(object* objp, int weapon_class);
// A dying ship's service ends, ships docking to it break off, it lets go of
// every ship docked to it and stops acting.
void ai_ship_destroyed(object* objp);
// A ship leaving the mission ends its service and its use of a fighter bay,
// is no longer anyone's target, goal, guard or attacker (guards of its wing
// guard the wing anew), and leaves its formation.
void ai_forget_ship(int shipnum);
void ai_notify_ship_dying(int shipnum);
void ai_start_death_roll(int shipnum);

// One notice of the ship code, as it was given.
enum class Ai_notice_kind { Ship_hit, Threat_damage, Ship_dying, Death_roll };
struct ai_notice {
    Ai_notice_kind kind = Ai_notice_kind::Ship_hit;
    int shipnum = -1;      // the ship told (the instance of a ship object given), -1 none
    int other_objnum = -1; // the object that hit it or did the damage, -1 none
    float damage = 0.0f;   // the damage of a threat notice
    bool has_normal = false;
    vec3d hit_normal{};    // the hit normal of a hit notice, when one was given
};
// The last AI_NOTICES_MAX notices, oldest first; emptied by ai_level_init.
constexpr std::size_t AI_NOTICES_MAX = 32;
extern std::vector<ai_notice> Ai_notices;

// 1 while the loaded mission makes every team attack every other team
// ("+All Teams Attack"); switches the IFF attack queries to their
// all-at-war masks. 0 until a mission sets it.
extern int All_teams_attack_mode;

// 1 when the mission starts the player's ship under AI control.
extern int Player_ai_control;

// Toggled by the console command "nebula_sec_range".
extern bool Nebula_sec_range;

// ---- AI classes ----

// The marker of a per-skill value that an AI class leaves to the profile.
constexpr float AI_CLASS_UNSET_FLOAT = 1.17549435e-38f; // 2 to the power -126
constexpr int AI_CLASS_UNSET_INT = -2147483647 - 1;

// One AI class of "ai.tbl": per-skill values (one per skill level, lowest
// first) and the profile switches it turns on.
struct ai_class {
    char name[NAME_LENGTH] = {};
    float ai_accuracy[NUM_SKILL_LEVELS] = {};
    float ai_evasion[NUM_SKILL_LEVELS] = {};
    float ai_courage[NUM_SKILL_LEVELS] = {};
    float ai_patience[NUM_SKILL_LEVELS] = {};
    float ai_cmeasure_fire_chance[NUM_SKILL_LEVELS] = {};
    float ai_in_range_time[NUM_SKILL_LEVELS] = {};
    float ai_link_ammo_levels_maybe[NUM_SKILL_LEVELS] = {};
    float ai_link_ammo_levels_always[NUM_SKILL_LEVELS] = {};
    float ai_primary_ammo_burst_mult[NUM_SKILL_LEVELS] = {};
    float ai_link_energy_levels_maybe[NUM_SKILL_LEVELS] = {};
    float ai_link_energy_levels_always[NUM_SKILL_LEVELS] = {};
    fix ai_predict_position_delay[NUM_SKILL_LEVELS] = {};
    float ai_shield_manage_delay[NUM_SKILL_LEVELS] = {};
    float ai_ship_fire_delay_scale_friendly[NUM_SKILL_LEVELS] = {};
    float ai_ship_fire_delay_scale_hostile[NUM_SKILL_LEVELS] = {};
    float ai_ship_fire_secondary_delay_scale_friendly[NUM_SKILL_LEVELS] = {};
    float ai_ship_fire_secondary_delay_scale_hostile[NUM_SKILL_LEVELS] = {};
    float ai_turn_time_scale[NUM_SKILL_LEVELS] = {};
    float ai_glide_attack_percent[NUM_SKILL_LEVELS] = {};
    float ai_circle_strafe_percent[NUM_SKILL_LEVELS] = {};
    float ai_glide_strafe_percent[NUM_SKILL_LEVELS] = {};
    float ai_random_sidethrust_percent[NUM_SKILL_LEVELS] = {};
    float ai_stalemate_time_thresh[NUM_SKILL_LEVELS] = {};
    float ai_stalemate_dist_thresh[NUM_SKILL_LEVELS] = {};
    int ai_chance_to_use_missiles_on_plr[NUM_SKILL_LEVELS] = {};
    float ai_max_aim_update_delay[NUM_SKILL_LEVELS] = {};
    float ai_turret_max_aim_update_delay[NUM_SKILL_LEVELS] = {};
    ai_profile_flagset ai_profile_flags;
    ai_profile_flagset ai_profile_flags_set; // which switches the class gives
    int ai_aburn_use_factor[NUM_SKILL_LEVELS] = {};
    float ai_shockwave_evade_chance[NUM_SKILL_LEVELS] = {};
    float ai_get_away_chance[NUM_SKILL_LEVELS] = {};
    float ai_secondary_range_mult[NUM_SKILL_LEVELS] = {};
    bool ai_class_autoscale = true;
};

// The classes' room: its size is the capacity (10, grown by 10 whenever the
// count reaches it); the first Ai_class_names.size() entries are read.
extern std::vector<ai_class> Ai_classes;
// The AI class names in table order, one per class read.
extern std::vector<QRT_string> Ai_class_names;

// Reads "ai.tbl", replacing any classes read before.
void ai_classes_read();
// Copies the class's values for the current skill level into the record,
// taking the profile's where the class gives none.
void ai_apply_class(ai_info* aip, int ai_class_index, const ai_profile* profile);
// Index of the AI class of that name (without regard to case; the last of
// several with one name), -1 when none.
int ai_class_lookup(const char* name);

// The name of a skill level, 0 ("Very Easy") to 4 ("Insane"), translated
// when asked. Another level is a programming error.
const char* skill_level_name(int level, bool translate = false);
