// AI profiles: named sets of difficulty-dependent values that a mission
// selects as a whole. So far the built-in profile's detail distance
// multipliers, which the model renderer reads, and the values weapon creation
// reads.
#pragma once

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"

constexpr int MAX_AI_PROFILES = 5;

namespace AI {
// The profile switches, by bit number; the positions not named here belong to
// switches nothing reads yet.
enum class Profile_Flags : int {
    Check_comms_for_non_player_ships = 15,       // "$check communications for non-player ships:"
    Include_beams_in_stat_calcs = 31,            // "$include beams for kills and assists:"
    Perform_fewer_scream_checks = 39,            // "$perform fewer checks for death screams:"
    Shockwaves_damage_small_ship_subsystems = 43, // "$shockwaves damage small ship subsystems:"
    Use_additive_weapon_velocity = 54, // "$use additive weapon velocity:"
    NUM_VALUES = 64
};
} // namespace AI

using ai_profile_flagset = flagset<AI::Profile_Flags, static_cast<std::size_t>(AI::Profile_Flags::NUM_VALUES)>;

struct ai_profile {
    char profile_name[NAME_LENGTH] = {};
    // "$Detail Distance Multiplier:": indexed by the model detail level of
    // the options (not by skill level).
    float detail_distance_mult[5] = {};
    ai_profile_flagset flags;
    // "$Player Countermeasure Life Scale:", by skill level.
    float cmeasure_life_scale[5] = {};
    // "$Player Damage Factor:" and "$Player Subsys Damage Factor:": what the
    // player's hull and subsystems take of a hit, by skill level.
    float player_damage_scale[5] = {};
    float subsys_damage_scale[5] = {};
};

// The profiles in table order; the built-in one is always first.
extern ai_profile Ai_profile_table[MAX_AI_PROFILES];
extern int Ai_profile_count;
// The profile of missions that name none.
extern int Ai_profile_default_index;

// The profile the current mission uses (the default profile while no mission
// names one).
const ai_profile* ai_profile_current();

// The profile of that name (without regard to case), null when none.
const ai_profile* ai_profile_lookup(const char* name);
// The profile of missions that name none.
const ai_profile* ai_profile_default();
