// Flag sets of the mission records.
#pragma once

#include "globalincs/flagset.h"

namespace Mission {

// Flags of a parse object (a ship as the mission file describes it). Most are
// the "+Flags:" keywords of the #Objects section; the others are set by the
// program only. Positions 30 and 31 are unused.
enum class Parse_Object_Flags : int {
    SF_Cargo_known = 0,
    SF_Ignore_count = 1,
    SF_Reinforcement = 2,
    SF_Escort = 3,
    SF_No_arrival_music = 4,
    SF_No_arrival_warp = 5,
    SF_No_shields = 6,
    SF_Protect_ship = 7,
    SF_Player_start = 8,
    SF_No_departure_warp = 9,
    SF_Locked = 10,
    SF_Invulnerable = 11,
    SF_Hidden_from_sensors = 12,
    SF_Scannable = 13,
    SF_Kamikaze = 14,
    SF_No_dynamic = 15,
    SF_Red_alert_carry = 16,
    SF_Beam_protect_ship = 17,
    SF_Flak_protect_ship = 18,
    SF_Laser_protect_ship = 19,
    SF_Missile_protect_ship = 20,
    SF_Guardian = 21,
    SF_Special_warp = 22,
    SF_Vaporize = 23,
    SF_Stealth = 24,
    SF_Friendly_stealth_invisible = 25,
    SF_Dont_collide_invisible = 26,
    SF_Own_orders = 27,       // "+Orders Accepted:" gave a mask
    SF_Dock_leader = 28,      // governs the creation of its docked group
    SF_Cannot_arrive = 29,    // its arrival anchor is gone
    SF_Primitive_sensors = 32,
    SF_No_subspace_drive = 33,
    SF_Nav_carry_status = 34,
    SF_Affected_by_gravity = 35,
    SF_Toggle_subsystem_scanning = 36,
    SF_Targetable_as_bomb = 37,
    SF_No_builtin_messages = 38,
    SF_Primaries_locked = 39,
    SF_Secondaries_locked = 40,
    SF_No_death_scream = 41,
    SF_Always_death_scream = 42,
    SF_Nav_needslink = 43,
    SF_Hide_ship_name = 44,
    SF_Set_class_dynamically = 45,
    SF_Lock_all_turrets = 46,
    SF_Afterburners_locked = 47,
    SF_Force_shields_on = 48,
    SF_Immobile = 49,
    SF_No_ets = 50,
    SF_Cloaked = 51,
    SF_Ship_locked = 52,
    SF_Weapons_locked = 53,
    SF_Scramble_messages = 54,
    SF_Skip_creation = 55,    // a wing member left out of its next wave
    SF_Dock_handled = 56,     // mark of a walk over a docked group
    SF_No_collide = 57,
    SF_No_disabled_self_destruct = 58,
    SF_Display_name_set = 59, // display_name holds the name to show
    NUM_VALUES = 60,
};

} // namespace Mission

// 64 bits, as stored, for 60 flags.
using parse_object_flagset = flagset<Mission::Parse_Object_Flags, 64>;
