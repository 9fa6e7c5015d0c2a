// Flag sets of the ship class record.
#pragma once

#include "globalincs/flagset.h"

#include <cstddef>

namespace Ship {

// Class flags of a ship class. Most are set by the table's "$Flags:" words;
// the reader itself sets Afterburner, Default_in_tech_database(_multi),
// Allow_landings, Has_awacs, Draw_weapon_models and Has_display_name.
enum class Class_Flags : int {
    No_collide = 0,
    Player_ship = 1,
    Default_player_ship = 2,
    Path_fixup = 3,
    Support = 4,
    Afterburner = 5,
    Ballistic_primaries = 6,
    Cargo = 7,
    Fighter = 8,
    Bomber = 9,
    Cruiser = 10,
    Freighter = 11,
    Capital = 12,
    Transport = 13,
    Navbuoy = 14,
    Sentrygun = 15,
    Escapepod = 16,
    No_ship_type = 17,
    Ship_copy = 18,
    In_tech_database = 19,
    In_tech_database_m = 20,
    Stealth = 21,
    Supercap = 22,
    Drydock = 23,
    Ship_class_dont_collide_invis = 24,
    Big_damage = 25,
    Has_awacs = 26,
    Corvette = 27,
    Gas_miner = 28,
    Awacs = 29,
    Aurest = 30,
    No_kest = 31,
    Default_in_tech_database = 32,
    Default_in_tech_database_m = 33,
    Flash = 34,
    Show_ship_model = 35,
    Surface_shields = 36,
    Generate_hud_icon = 37,
    Disable_weapon_damage_scaling = 38,
    Gun_convergence = 39,
    No_thruster_geo_noise = 40,
    Intrinsic_no_shields = 41,
    No_primary_linking = 42,
    No_pain_flash = 43,
    Allow_landings = 44,
    No_ets = 45,
    No_lighting = 46,
    Dyn_primary_linking = 47,
    Auto_spread_shields = 48,
    Draw_weapon_models = 49,
    Model_point_shields = 50,
    Subsys_repair_when_disabled = 51,
    Dont_bank_when_turning = 52,
    Dont_clamp_max_velocity = 53,
    Instantaneous_acceleration = 54,
    Has_display_name = 55,
    Large_ship_deathroll = 56,
    NUM_VALUES = 57,
};

// Bits of ship_info::aiming_flags.
enum class Aiming_Flags : int {
    Autoaim = 0,
    Auto_convergence = 1,
    Std_convergence = 2,
    Autoaim_convergence = 3,
    Convergence_offset = 4,
    NUM_VALUES = 5,
};

} // namespace Ship

using ship_class_flagset = flagset<Ship::Class_Flags, static_cast<std::size_t>(Ship::Class_Flags::NUM_VALUES)>;
using ship_aiming_flagset = flagset<Ship::Aiming_Flags, static_cast<std::size_t>(Ship::Aiming_Flags::NUM_VALUES)>;
