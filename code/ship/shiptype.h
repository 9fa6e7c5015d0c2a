// Ship types (fighter, cargo, capital ship ...) and target priority groups,
// read from "objecttypes.tbl" (or the built-in copy) and "*-obt.tbm" before
// the ship classes, which name them. Main thread only.
#pragma once

#include "ship/ship_flags.h"

#include "globalincs/pstypes.h"
#include "object/object.h"
#include "weapon/weapon_flags.h"

#include <string>
#include <vector>

// ship_type_info::flags
constexpr int STI_MSG_COUNTS_FOR_ALONE = 0x1;
constexpr int STI_MSG_PRAISE_DESTRUCTION = 0x2;
constexpr int STI_HUD_HOTKEY_ON_LIST = 0x4;
constexpr int STI_HUD_TARGET_AS_THREAT = 0x8;
constexpr int STI_HUD_SHOW_ATTACK_DIRECTION = 0x10;
constexpr int STI_HUD_NO_CLASS_DISPLAY = 0x20;
constexpr int STI_SHIP_SCANNABLE = 0x40;
constexpr int STI_WARP_PUSHES = 0x80;
constexpr int STI_WARP_PUSHABLE = 0x100;
constexpr int STI_TURRET_TGT_SHIP_TGT = 0x200;
constexpr int STI_SHIP_BEAMS_EASILY_HIT = 0x400;
constexpr int STI_SHIP_NO_HUGE_IMPACT_EFF = 0x800;
constexpr int STI_AI_ACCEPT_PLAYER_ORDERS = 0x1000;
constexpr int STI_AI_AUTO_ATTACKS = 0x2000;
constexpr int STI_AI_ATTEMPT_BROADSIDE = 0x4000;
constexpr int STI_AI_GUARDS_ATTACK = 0x8000;
constexpr int STI_AI_TURRETS_ATTACK = 0x10000;
constexpr int STI_AI_CAN_FORM_WING = 0x20000;
constexpr int STI_AI_PROTECTED_ON_CRIPPLE = 0x40000;

// What every ship class of one type shares.
struct ship_type_info {
    char name[NAME_LENGTH] = {};
    int flags = 0;
    float max_debris_speed = 0.0f;
    float ff_multiplier = 0.0f;
    float emp_multiplier = 0.0f;
    float fog_start_dist = 0.0f;
    float fog_complete_dist = 0.0f;
    int valid_goals = 0;   // AI goal bits
    int player_orders = 0; // player order bits
    int active_docks = 0;
    int passive_docks = 0;
    std::vector<int> actively_pursues;      // ship type indices
    std::vector<int> ignored_on_cripple_by; // ship type indices
    float vaporize_chance = 0.0f;           // fraction
    std::vector<int> explosion_animations;
    // The type names as read, until ship_types_resolve_names turns them into
    // indices.
    std::vector<QRT_string> actively_pursues_names;
    std::vector<QRT_string> ignored_on_cripple_by_names;
};

// The object types a target priority group may restrict itself to.
constexpr int TPG_OBJECT_TYPE_ANY = -1;

// A target priority group: what turrets and weapons prefer to aim at.
struct ai_target_priority {
    char name[NAME_LENGTH] = {};
    int object_type = TPG_OBJECT_TYPE_ANY;
    std::vector<int> ship_types;
    std::vector<int> ship_classes;
    std::vector<int> weapon_classes;
    ::object_flags object_flags;
    ship_class_flagset ship_class_flags;
    weapon_info_flagset weapon_class_flags;
};

// A type or group is its index for the whole run.
extern std::vector<ship_type_info> Ship_types;
extern std::vector<ai_target_priority> Ai_tp_list;

// Reads one object type table; with no name, the built-in "objecttypes.tbl".
void parse_object_type_table(const char* filename);
// Reads "objecttypes.tbl" (or the built-in copy) and every "*-obt.tbm", then
// resolves the type names the types list.
void object_types_init();
// Turns each type's lists of type names into lists of type indices (names
// that match no type are dropped) and empties the name lists.
void ship_types_resolve_names();

void ai_target_priority_init(ai_target_priority* group);

// Index of the type of that name (without regard to case), -1 none.
int ship_type_name_lookup(const char* name);
// As ship_type_name_lookup, trying the current name of a legacy type name
// ("sentrygun" for "sentry gun" and the like) when the name itself fails.
int ship_type_name_lookup_alias(const char* name);
// Index of the target priority group of that name (without regard to case),
// -1 none.
int ai_target_priority_lookup(const char* name);
