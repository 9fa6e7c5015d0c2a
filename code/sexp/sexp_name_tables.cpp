/*
 * Translates the names and operators that mission scripts use into the numeric flags and goal bits
 * the engine works with. The tables are constant, and the two functions search them from the top,
 * stopping at the first match. One takes an order from operator to operator code to goal bit, then
 * asks the AI code whether the ship accepts that goal. The other looks a flag name up in four
 * tables, without regard to case, and hands back a number for each kind of flag that the name
 * matches.
 */
#include "sexp/sexp_name_tables.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_operators.h"

#include "ai/aigoals.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"

const char* const Subsystem_types[SEXP_SUBSYSTEM_TYPE_COUNT] = {"None", "Engines", "Turrets", "Radar",
    "Navigation", "Communications", "Weapons", "Sensors", "Solar panels", "Gas collection", "Activation", "Unknown"};

// The AI goal bits of the orders.
const sexp_ai_goal_link Sexp_ai_goal_links[] = {
    {OP_AI_CHASE, 0x2},
    {OP_AI_CHASE_WING, 0x200},
    {OP_AI_CHASE_SHIP_CLASS, 0x2000000},
    {OP_AI_CHASE_ANY, 0x2000},
    {OP_AI_DOCK, 0x4},
    {OP_AI_UNDOCK, 0x100},
    {OP_AI_WARP_OUT, 0x20},
    {OP_AI_WARP, 0x20},
    {OP_AI_WAYPOINTS, 0x8},
    {OP_AI_WAYPOINTS_ONCE, 0x10},
    {OP_AI_DESTROY_SUBSYSTEM, 0x40},
    {OP_AI_DISABLE_SHIP, 0x800},
    {OP_AI_DISARM_SHIP, 0x1000},
    {OP_AI_GUARD, 0x400},
    {OP_AI_GUARD_WING, 0x8000},
    {OP_AI_EVADE_SHIP, 0x10000},
    {OP_AI_STAY_NEAR_SHIP, 0x20000},
    {OP_AI_KEEP_SAFE_DISTANCE, 0x40000},
    {OP_AI_IGNORE, 0x4000},
    {OP_AI_IGNORE_NEW, 0x1000000},
    {OP_AI_STAY_STILL, 0x100000},
    {OP_AI_PLAY_DEAD, 0x200000},
    {OP_AI_PLAY_DEAD_PERSISTENT, 0x4000000},
    {OP_AI_FORM_ON_WING, 0x80},
};
// Taken from the table itself, so a new row is picked up by the search without another edit.
const int Num_sexp_ai_goal_links = static_cast<int>(array_size(Sexp_ai_goal_links));

bool ai_order_valid_for_ship(int op, int shipnum)
{
    // The operator may come as an index into Operators or as a code of MAX_OPERATORS and up; the
    // next call brings it to the code the table is keyed by.
    Assertion(op < static_cast<int>(Operators.size()) || op >= MAX_OPERATORS, "op < (int)Operators.size()");
    const int code = sexp_operator_code_of(op);
    int i = 0;
    while (i < Num_sexp_ai_goal_links && Sexp_ai_goal_links[i].op_code != code) {
        ++i;
    }
    Assertion(i < Num_sexp_ai_goal_links, "i < Num_sexp_ai_goal_links");
    // Repeats the asserted condition so that, where assertions do not stop the program, an
    // unlisted order is refused instead of reading past the table.
    if (i >= Num_sexp_ai_goal_links) {
        return false;
    }
    const int goal_bit = Sexp_ai_goal_links[i].goal_bit;
    // A bit of -1 would mean an order valid for any ship, accepted without looking at shipnum. No
    // row above uses it.
    if (goal_bit == -1) {
        return true;
    }

    // The order of the tests matters: shipnum must be in range before Ships is read, and the class
    // index before it is used further.
    if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].ship_info_index < 0 ||
        Ships[shipnum].ship_info_index >= static_cast<int>(Ship_info.size())) {
        return false;
    }
    return ai_goal_valid_for_ship(shipnum, goal_bit) != 0;
}

const sexp_flag_name Sexp_ship_flag_names[] = {
    {"vaporize", 31},
    {"break-warp", 21},
    {"never-warp", 22},
    {"scannable", 26},
    {"cargo-known", 17},
    {"hidden-from-sensors", 25},
    {"stealth", 35},
    {"friendly-stealth-invisible", 34},
    {"hide-ship-name", 48},
    {"primitive-sensors", 33},
    {"afterburners-locked", 49},
    {"primaries-locked", 42},
    {"secondaries-locked", 43},
    {"no-subspace-drive", 37},
    {"don't-collide-invisible", 36},
    {"no-ets", 53},
    {"toggle-subsystem-scanning", 40},
    {"no-secondary-lock-on", 60},
    {"no-disabled-self-destruct", 61},
};
const int Num_sexp_ship_flag_names = static_cast<int>(array_size(Sexp_ship_flag_names));

const sexp_flag_name Sexp_ai_flag_names[] = {
    {"no-dynamic", 18},
    {"free-afterburner-use", 26},
};
const int Num_sexp_ai_flag_names = static_cast<int>(array_size(Sexp_ai_flag_names));

// Each output is written only on a match and otherwise keeps its old value, so callers should set
// all four beforehand. One name may fill several of them.
bool ship_flag_name_lookup(const char* name, int* object_flag, int* ship_flag, int* parse_flag, int* ai_flag)
{
    if (name == nullptr) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < Num_object_flag_names; ++i) {
        if (stricmp_ascii(Object_flag_names[i].flag_name, name) == 0) {
            // A row that is not marked usable names no object flag.
            if (Object_flag_names[i].flag_list == 1) {
                *object_flag = static_cast<int>(Object_flag_names[i].flag);
                found = true;
            }
            // Stops at the first row of that name even when the row is not usable, so a later
            // duplicate is not considered.
            break;
        }
    }
    for (int i = 0; i < Num_sexp_ship_flag_names; ++i) {
        if (stricmp_ascii(Sexp_ship_flag_names[i].name, name) == 0) {
            *ship_flag = Sexp_ship_flag_names[i].flag;
            found = true;
            break;
        }
    }
    // A match here fills parse_flag but does not change the return value, which reports object,
    // ship and AI flags. Rows without a name are passed over.
    for (const auto& entry : Parse_object_flags) {
        if (entry.name != nullptr && stricmp_ascii(entry.name, name) == 0) {
            *parse_flag = static_cast<int>(entry.def);
            break;
        }
    }
    for (int i = 0; i < Num_sexp_ai_flag_names; ++i) {
        if (stricmp_ascii(Sexp_ai_flag_names[i].name, name) == 0) {
            *ai_flag = Sexp_ai_flag_names[i].flag;
            found = true;
            break;
        }
    }
    return found;
}
