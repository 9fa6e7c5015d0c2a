// Flag sets of the weapon class record.
#pragma once

#include "globalincs/flagset.h"

#include <cstddef>

namespace Weapon {

// Class flags of a weapon class. Most are set by the table's "$Flags:" words;
// position 30 is unused.
enum class Info_Flags : int {
    // The values are bit positions in weapon_info_flagset, so two names must not share one. The
    // homing code tries aspect, then javelin, then heat, and the first two count only with a lock.
    Homing_heat = 0,
    Homing_aspect = 1,
    Electronics = 2,
    Spawn = 3,
    Remote = 4,
    Puncture = 5,
    Supercap = 6,
    Cmeasure = 7,
    Homing_javelin = 8,
    Turns = 9,
    Swarm = 10,
    Trail = 11,
    Big_only = 12,
    Child = 13,
    Bomb = 14,
    Huge = 15,
    No_dumbfire = 16,
    No_doublefire = 17,
    Has_thrusters = 18, // the class's model has thrusters
    In_tech_database = 19,
    Player_allowed = 20,
    Bomber_plus = 21,
    Corkscrew = 22,
    Particle_spew = 23,
    Emp = 24,
    Energy_suck = 25,
    Flak = 26,
    Beam = 27,
    Tag = 28,
    Shudder = 29,
    // Numbering continues at 31 because position 30 stays empty. Closing the gap would renumber
    // each flag that follows.
    Lockarm = 31,
    Stream = 32,
    Ballistic = 33,
    Pierce_shields = 34,
    Default_in_tech_database = 35,
    Local_ssm = 36,
    Tagged_only = 37,
    Cycle = 38,
    Small_only = 39,
    Same_turret_cooldown = 40,
    No_light = 41,
    Transparent = 42,
    Training = 43,
    Smart_spawn = 44,
    Inherit_parent_target = 45,
    No_emp_kill = 46,
    Variable_lead_homing = 47,
    Untargeted_heat_seeker = 48,
    No_radius_doubling = 49,
    No_subsystem_homing = 50,
    No_lifeleft_penalty = 51,
    Custom_seeker_strength = 52,
    Can_be_targeted = 53,
    Show_on_radar = 54,
    Show_friendly_on_radar = 55,
    Capital_plus = 56,
    Chain_external_model_fps = 57,
    External_model_launcher = 58,
    Takes_blast_damage = 59,
    Takes_shockwave_damage = 60,
    // Tells weapon_impact to release no children when the weapon carries WF_DESTROYED_BY_WEAPON.
    Hide_from_radar = 61,
    Render_flak = 62,
    Ciws = 63,
    Anti_subsystem_beam = 64,
    No_primary_linking = 65,
    Same_emp_time_for_capships = 66,
    No_primary_linked_penalty = 67,
    No_homing_speed_ramp = 68,
    Pulls_aspect_seekers = 69,
    Turret_interceptable = 70,
    Fighter_interceptable = 71,
    // Extends disruption to ships in the blast of weapon_area_blast, whereas Electronics disrupts
    // the ship that was struck.
    Aoe_electronics = 72,
    Apply_recoil = 73,
    Dont_spawn_if_shot = 74,
    Die_on_lost_lock = 75,
    Has_display_name = 76,
    No_impact_spew = 77,
    Require_exact_los = 78,
    // Serves as the size of the flagset, so it has to stay one above the highest position: with 78
    // in use it is 79. A new flag at 79 would need 80 here.
    NUM_VALUES = 79,
};

// Kept apart from the class flags with its own flagset type, so positions start again at 0.
enum class Beam_Info_Flags : int {
    Burst_shares_random_target = 0,
    NUM_VALUES = 1,
};

enum class Burst_Flags : int {
    Fast_firing = 0,
    Random_length = 1,
    Resets = 2,
    // One above Resets, giving weapon_burst_flagset room for positions 0 to 2.
    NUM_VALUES = 3,
};

} // namespace Weapon

using weapon_info_flagset = flagset<Weapon::Info_Flags, static_cast<std::size_t>(Weapon::Info_Flags::NUM_VALUES)>;
using beam_info_flagset =
    flagset<Weapon::Beam_Info_Flags, static_cast<std::size_t>(Weapon::Beam_Info_Flags::NUM_VALUES)>;
using weapon_burst_flagset = flagset<Weapon::Burst_Flags, static_cast<std::size_t>(Weapon::Burst_Flags::NUM_VALUES)>;
