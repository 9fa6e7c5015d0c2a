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

namespace Ship {

// Flags of a ship (ship::flags), by bit number. Bits without a name here
// are not used yet.
enum class Ship_Flags : int {
    Ignore_count = 0,
    Reinforcement = 1,
    Escort = 2,
    No_arrival_music = 3,
    No_arrival_warp = 4,
    No_departure_warp = 5,
    Kill_before_mission = 6,
    Dying = 7,
    Disabled = 8,
    Depart_warp = 9,
    Depart_dockbay = 10,
    Arriving_stage_1 = 11,
    Arriving_stage_1_dock_follower = 12,
    Arriving_stage_2 = 13,
    Arriving_stage_2_dock_follower = 14,
    Created = 15, // set on every new ship
    Cargo_revealed = 17,
    Primary_linked = 19,
    Secondary_dual_fire = 20,
    Warp_broken = 21,
    Warp_never = 22,
    Trigger_down = 23,
    Hidden_from_sensors = 25,
    Scannable = 26,
    Support_arrived = 27, // a support ship that came at a rearm request
    Killer_marker = 28, // read when the player's ship dies; nothing sets it yet
    Death_scream_sent = 29,
    Red_alert_store_status = 30,
    Vaporize = 31,
    Departure_ordered = 32, // told to depart by the player's order
    Primitive_sensors = 33,
    Friendly_stealth_invis = 34,
    Stealth = 35,
    Dont_collide_invis = 36,
    No_subspace_drive = 37,
    Nav_carry_status = 38,
    Affected_by_gravity = 39,
    Toggle_subsystem_scanning = 40,
    No_builtin_messages = 41,
    Primaries_locked = 42,
    Secondaries_locked = 43,
    Glowmaps_disabled = 44,
    No_death_scream = 45,
    Always_death_scream = 46,
    Navpoint_needslink = 47,
    Hide_ship_name = 48,
    Afterburner_locked = 49,
    Set_class_dynamically = 50,
    Lock_all_turrets_initially = 51,
    Force_shields_on = 52,
    No_ets = 53,
    Cloaked = 54,
    No_thrusters = 55,
    Ship_locked = 56,
    Weapons_locked = 57,
    Print_bank_cycles = 58,
    Scramble_messages = 59,
    No_secondary_lockon = 60,
    No_disabled_self_destruct = 61,
    Dock_leader = 62,
    Display_name_set = 74,
    From_player_wing = 76, // a ship of the player's wings: its death screams count
    Afterburner_held = 75,
    NUM_VALUES = 128,
};

// Why a ship left the mission (exited_ship_record::flags).
enum class Exit_Flags : int {
    Destroyed = 0,
    Departed = 1,
    Cargo_known = 2,
    Player_deleted = 3,
    Been_tagged = 4,
    Red_alert_carry = 5,
    NUM_VALUES = 6,
};

} // namespace Ship

using ship_flagset = flagset<Ship::Ship_Flags, static_cast<std::size_t>(Ship::Ship_Flags::NUM_VALUES)>;
using exit_flagset = flagset<Ship::Exit_Flags, static_cast<std::size_t>(Ship::Exit_Flags::NUM_VALUES)>;

// A mission-file and operator name of a ship flag.
struct ship_flag_name {
    Ship::Ship_Flags flag;
    const char* flag_name;
};
extern const ship_flag_name Ship_flag_names[];
extern const int Num_ship_flag_names;
