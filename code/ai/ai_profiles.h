// AI profiles: named sets of difficulty-dependent values and behaviour
// switches that a mission selects as a whole. Read once per run from the
// built-in "ai_profiles.tbl", the game's "ai_profiles.tbl" and "*-aip.tbm";
// the AI and other modules read the values of the current skill level.
#pragma once

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "playerman/player.h"

constexpr int MAX_AI_PROFILES = 5;

namespace AI {
// The profile switches, by bit number (the table keys in the comments).
enum class Profile_Flags : int {
    Advanced_turret_fov_edge_checks = 0,          // "$advanced turret fov edge checks:"
    Ai_aims_from_ship_center = 1,                 // "$ai aims from ship center:"
    Ai_can_slow_down_attacking_big_ships = 2,     // "$ai can slow down when attacking big ships:"
    Ai_guards_specific_ship_in_wing = 3,          // "$ai guards specific ship in wing:"
    All_ships_manage_shields = 4,                 // "$all ships manage shields:"
    Allow_multi_event_scoring = 5,                // "$allow event and goal scoring in multiplayer:"
    Allow_primary_link_at_start = 6,              // "$allow primary link at mission start:"
    Allow_rapid_secondary_dumbfire = 7,           // "$allow rapid secondary dumbfire:"
    Allow_turrets_target_weapons_freely = 8,      // "$allow turrets target weapons freely:"
    Allow_vertical_dodge = 9,                     // "$allow vertical dodge:"
    Aspect_invulnerability_fix = 10,              // "$aspect bomb invulnerability fix:"
    Aspect_lock_countermeasure = 11,              // "$countermeasures affect aspect seekers:"
    Assist_scoring_scales_with_damage = 12,       // "$score assists based on damage caused:"
    Beams_damage_weapons = 13,                    // "$allow beams to damage bombs:"
    Big_ships_can_attack_beam_turrets_on_untargeted_ships = 14,
    Check_comms_for_non_player_ships = 15,        // "$check communications for non-player ships:"
    Disable_linked_fire_penalty = 16,             // "$disable linked fire penalty:"
    Disable_player_secondary_doublefire = 17,     // "$disable player secondary doublefire:"
    Disable_ai_secondary_doublefire = 18,         // "$disable ai secondary doublefire:"
    Disable_weapon_damage_scaling = 19,           // "$disable weapon damage scaling:"
    Dont_insert_random_turret_fire_delay = 20,    // "$don't insert random turret fire delay:"
    Fix_ai_class_bug = 21,                        // "$fix ai class bug:"
    Fix_ai_path_order_bug = 22,                   // "$fix ai path order bug:"
    Fix_heat_seeker_stealth_bug = 23,             // "$fix heat seekers homing on stealth ships bug:"
    Fix_linked_primary_bug = 24,                  // "$fix linked primary weapon decision bug:"
    Fix_ramming_stationary_targets_bug = 25,      // "$fix ramming stationary targets bug:"
    Force_beam_turret_fov = 26,                   // "$force beam turrets to use normal fov:"
    Free_afterburner_use = 27,                    // "$free afterburner use:"
    Glide_decay_requires_thrust = 28,             // "$glide decay requires thrust:"
    Hack_improve_non_homing_swarm_turret_fire_accuracy = 29,
    Huge_turret_weapons_ignore_bombs = 30,        // "$huge turret weapons ignore bombs:"
    Include_beams_in_stat_calcs = 31,             // "$include beams for kills and assists:"
    Kill_scoring_scales_with_damage = 32,         // "$score kills based on damage caused:"
    Multi_allow_empty_primaries = 33,             // "$multi allow empty primaries:"
    Multi_allow_empty_secondaries = 34,           // "$multi allow empty secondaries:"
    Navigation_subsys_governs_warp = 35,          // "$navigation subsystem governs warpout capability:"
    No_min_dock_speed_cap = 36,                   // "$ignore lower bound for minimum speed of docked ship:"
    No_special_player_avoid = 37,                 // "$no extra collision avoidance vs player:"
    No_warp_camera = 38,                          // "$no warp camera:"
    Perform_fewer_scream_checks = 39,             // "$perform fewer checks for death screams:"
    Player_weapon_scale_fix = 40,                 // "$disable weapon damage scaling for player:"
    Prevent_targeting_bombs_beyond_range = 41,    // "$prevent turrets targeting too distant bombs:"
    Require_turret_to_have_target_in_fov = 42,    // "$require turrets to have target in fov:"
    Shockwaves_damage_small_ship_subsystems = 43, // "$shockwaves damage small ship subsystems:"
    Smart_afterburner_management = 44,            // "$smart afterburner management:"
    Smart_primary_weapon_selection = 45,          // "$smart primary weapon selection:"
    Smart_secondary_weapon_selection = 46,        // "$smart secondary weapon selection:"
    Smart_shield_management = 47,                 // "$smart shield management:"
    Smart_subsystem_targeting_for_turrets = 48,   // "$smart subsystem targeting for turrets:"
    Strict_turred_tagged_only_targeting = 49,     // "$strict turret-tagged-only targeting:"
    Support_dont_add_primaries = 50,              // "$support don't add primaries:"
    Turrets_ignore_target_radius = 51,            // "$turrets ignore targets radius in range checks:"
    Use_actual_primary_range = 52,                // "$use actual primary range:"
    Use_subsystem_path_point_radii = 53,          // "$use POF radius for subsystem path points:"
    Use_additive_weapon_velocity = 54,            // "$use additive weapon velocity:"
    Use_newtonian_dampening = 55,                 // "$use newtonian dampening:"
    Use_only_single_fov_for_turrets = 56,         // "$use only single fov for turrets:"
    No_turning_directional_bias = 57,             // "$no directional bias for missile and ship turning:"
    Use_axial_turnrate_differences = 58,          // "$respect ship axial turnrate differences:"
    All_nonshielded_ships_can_manage_ets = 59,    // "$any ship with no shields can manage ETS:"
    Fightercraft_nonshielded_ships_can_manage_ets = 60, // "$fighters/bombers with no shields can manage ETS:"
    Better_collision_avoidance = 61,              // "$better combat collision avoidance for fightercraft:"
    Require_exact_los = 62,                       // "$firing requires exact los:"
    Improved_missile_avoidance = 63,              // "$improved missile avoidance for fightercraft:"
    NUM_VALUES = 64
};
} // namespace AI

using ai_profile_flagset = flagset<AI::Profile_Flags, static_cast<std::size_t>(AI::Profile_Flags::NUM_VALUES)>;

// Path modes of a profile ("$ai path mode:").
constexpr int AI_PATH_MODE_NORMAL = 0;
constexpr int AI_PATH_MODE_ALT1 = 1;

// One profile. The per-skill lists hold one value per skill level, lowest
// first; the comments give their table keys.
struct ai_profile {
    char profile_name[NAME_LENGTH] = {};
    ai_profile_flagset flags;

    int max_incoming_asteroids[NUM_SKILL_LEVELS] = {};      // "$Max Incoming Asteroids:"
    int max_allowed_player_homers[NUM_SKILL_LEVELS] = {};   // "$Max Missiles Locked on Player:"
    int max_attacking[NUM_SKILL_LEVELS] = {};               // "$Max Player Attackers:"
    fix predict_position_delay[NUM_SKILL_LEVELS] = {};      // "$Predict Position Delay:" (16.16 s)
    float in_range_time[NUM_SKILL_LEVELS] = {};             // "$AI In Range Time:"
    float shield_manage_delay[NUM_SKILL_LEVELS] = {};       // "$AI Shield Manage Delay:"
    float link_energy_levels_always[NUM_SKILL_LEVELS] = {}; // "$AI Always Links Energy Weapons:"
    float link_energy_levels_maybe[NUM_SKILL_LEVELS] = {};  // "$AI Maybe Links Energy Weapons:"
    float link_ammo_levels_always[NUM_SKILL_LEVELS] = {};   // "$AI Always Links Ammo Weapons:"
    float link_ammo_levels_maybe[NUM_SKILL_LEVELS] = {};    // "$AI Maybe Links Ammo Weapons:"
    float primary_ammo_burst_mult[NUM_SKILL_LEVELS] = {};   // "$Primary Ammo Burst Multiplier:"
    float cmeasure_life_scale[NUM_SKILL_LEVELS] = {};       // "$Player Countermeasure Life Scale:"
    float cmeasure_fire_chance[NUM_SKILL_LEVELS] = {};      // "$AI Countermeasure Firing Chance:"
    float weapon_energy_scale[NUM_SKILL_LEVELS] = {};       // "$Player Weapon Recharge Scale:"
    float shield_energy_scale[NUM_SKILL_LEVELS] = {};       // "$Player Shield Recharge Scale:"
    float afterburner_recharge_scale[NUM_SKILL_LEVELS] = {}; // "$Player Afterburner Recharge Scale:"
    // "$Player Damage Factor:" and "$Player Subsys Damage Factor:": what the
    // player's hull and subsystems take of a hit.
    float player_damage_scale[NUM_SKILL_LEVELS] = {};
    float subsys_damage_scale[NUM_SKILL_LEVELS] = {};
    float beam_friendly_damage_cap[NUM_SKILL_LEVELS] = {};  // "$Max Beam Friendly Fire Damage:"
    float turn_time_scale[NUM_SKILL_LEVELS] = {};           // "$AI Turn Time Scale:"
    // The four percentages, stored as fractions 0..1.
    float glide_attack_percent[NUM_SKILL_LEVELS] = {};      // "$Glide Attack Percent:"
    float circle_strafe_percent[NUM_SKILL_LEVELS] = {};     // "$Circle Strafe Percent:"
    float glide_strafe_percent[NUM_SKILL_LEVELS] = {};      // "$Glide Strafe Percent:"
    float random_sidethrust_percent[NUM_SKILL_LEVELS] = {}; // "$Random Sidethrust Percent:"
    float stalemate_time_thresh[NUM_SKILL_LEVELS] = {};     // "$Stalemate Time Threshold:"
    float stalemate_dist_thresh[NUM_SKILL_LEVELS] = {};     // "$Stalemate Distance Threshold:"
    float max_aim_update_delay[NUM_SKILL_LEVELS] = {};      // "$Max Aim Update Delay:"
    float turret_max_aim_update_delay[NUM_SKILL_LEVELS] = {}; // "$Turret Max Aim Update Delay:"
    float ship_fire_delay_scale_hostile[NUM_SKILL_LEVELS] = {};  // "$Hostile AI Fire Delay Scale:"
    float ship_fire_delay_scale_friendly[NUM_SKILL_LEVELS] = {}; // "$Friendly AI Fire Delay Scale:"
    float ship_fire_secondary_delay_scale_hostile[NUM_SKILL_LEVELS] = {};  // "$Hostile AI Secondary Fire Delay Scale:"
    float ship_fire_secondary_delay_scale_friendly[NUM_SKILL_LEVELS] = {}; // "$Friendly AI Secondary Fire Delay Scale:"
    int max_turret_ownage_target[NUM_SKILL_LEVELS] = {};    // "$Max Turret Target Ownage:"
    int max_turret_ownage_player[NUM_SKILL_LEVELS] = {};    // "$Max Turret Player Ownage:"
    float kill_percentage_scale[NUM_SKILL_LEVELS] = {};     // "$Percentage Required For Kill Scale:"
    float assist_percentage_scale[NUM_SKILL_LEVELS] = {};   // "$Percentage Required For Assist Scale:"
    float assist_award_percentage_scale[NUM_SKILL_LEVELS] = {}; // "$Percentage Awarded For Capship Assist:"
    int repair_penalty[NUM_SKILL_LEVELS] = {};              // "$Repair Penalty:"
    float delay_bomb_arm_timer[NUM_SKILL_LEVELS] = {};      // "$Delay Before Allowing Bombs to Be Shot Down:"
    int chance_to_use_missiles_on_plr[NUM_SKILL_LEVELS] = {}; // "$Chance AI Has to Fire Missiles at Player:"
    float player_autoaim_fov[NUM_SKILL_LEVELS] = {};        // "$Player Autoaim FOV:" (radians)

    // "$Detail Distance Multiplier:": indexed by the model detail level of
    // the options, not by skill level.
    float detail_distance_mult[NUM_SKILL_LEVELS] = {};

    int ai_path_mode = AI_PATH_MODE_NORMAL;
    int override_radius = 0; // subsystem path points; 0 none
    float bay_arrive_speed_mult = 1.0f;
    float bay_depart_speed_mult = 1.0f;
    float second_order_lead_predict_factor = 0.0f; // 0..1
};

// The profiles in table order; the built-in one is always first. Until the
// tables are read, profile 0 holds the built-in values that other modules
// read before any mission loads.
extern ai_profile Ai_profile_table[MAX_AI_PROFILES];
extern int Ai_profile_count;
// The profile of missions that name none.
extern int Ai_profile_default_index;

// Reads the built-in table, "ai_profiles.tbl" and every "*-aip.tbm", once per
// run, and sets the default profile.
void ai_profiles_init();
// Forgets the profiles and the read-once mark, so the next ai_profiles_init
// reads again.
void ai_profiles_close();
// Reads one table; a null name reads the built-in default table.
void ai_profiles_read_table(const char* filename);
// Empties the record and sets the switches the game settings' target version
// asks for.
void ai_profile_reset(ai_profile* profile);
// 0 "normal", 1 "alt1" (without regard to case), -1 otherwise.
int ai_path_mode_lookup(const char* word);

// The profile the current mission uses (the default profile while no mission
// names one).
const ai_profile* ai_profile_current();

// Index of the profile of that name (without regard to case) among the
// profiles read, -1 when none.
int ai_profile_lookup(const char* name);
// The profile of missions that name none.
const ai_profile* ai_profile_default();
