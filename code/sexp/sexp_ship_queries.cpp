// Queries of ships, wings and the player's ship: hull, shields, subsystems,
// energy, weapons, docking, speed, counts and kills. None of them changes the
// game. A ship still to arrive is not a number yet, a ship gone never is.
#include "sexp/sexp_operators_local.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_name_tables.h"
#include "sexp/sexp_types.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "camera/camera.h"
#include "hud/hudets.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "model/model_subsystem.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"

#include <cmath>

// Field of view in radians that sexp_get_fov reports instead of the camera's own while it is above
// zero. Zero, the start value, means no override.
float Sexp_fov = 0.0f;

namespace {

constexpr float RADIANS_TO_DEGREES = 57.295776f;

// A percentage rounded to the nearest integer, halves away from zero.
int rounded_percent(float fraction)
{
    // A plain cast would cut 99.6 to 99; lround gives 100. So 100 does not prove full strength,
    // and a fraction of 0.004 already reads as 0 although something is left.
    return static_cast<int>(std::lround(fraction * 100.0f));
}

// Null when the ship's class index lies outside Ship_info. Callers must test for it; here they
// answer with zero or a false value.
const ship_info* class_of(const ship& shipp)
{
    const int index = shipp.ship_info_index;
    return index >= 0 && index < ship_info_size() ? &Ship_info[static_cast<std::size_t>(index)] : nullptr;
}

float ets_fraction(int index)
{
    // MAX_ENERGY_INDEX is itself a valid index, hence the inclusive upper bound. An index outside
    // the table counts as no energy.
    return index >= 0 && index <= MAX_ENERGY_INDEX ? Ets_energy_levels[index] : 0.0f;
}

// The subsystem's hits in percent, rounded; nan (with the warning while the
// ship keeps its class) when the ship has no subsystem of that name.
int named_subsystem_percent(ship_registry_record* entry, const char* name, const ship_subsys* ss, const char* op)
{
    if (ss == nullptr) {
        // The warning is limited to ships that still match their registered class, since a name
        // valid for one class may be absent in another.
        if (ship_registry_class_matches(entry)) {
            report_warning(LOCATION, "Invalid subsystem '%s' passed to %s", name, op);
        }
        return SEXP_NAN;
    }
    // Guards the division: a subsystem with no maximum hits reads 0, not nan.
    if (ss->max_hits <= 0.0f) {
        return 0;
    }
    return rounded_percent(ss->current_hits / ss->max_hits);
}

player* player_of_ship_node(int node)
{
    return sexp_player_from_ship_node(node, false);
}

// The same, or in a network game the player whose ship waits to respawn.
player* player_or_respawning_of_ship_node(int node)
{
    return sexp_player_from_ship_node(node, true);
}

} // namespace

// Shared gate of the ship queries. On success the entry has both shipp and objp set, so callers
// use them unchecked. On null, early holds the value the operator must return; on success early is
// left as it was.
ship_registry_record* sexp_usual_ship(int node, int& early)
{
    ship_registry_record* entry = node >= 0 ? sexp_ship_entry(node) : nullptr;
    // Tested before the pointers: an entry still to arrive whose pointers are null must give
    // SEXP_NAN, which may yet become a number, and not SEXP_NAN_FOREVER.
    if (entry == nullptr || entry->status == Registry_not_arrived) {
        early = SEXP_NAN;
        return nullptr;
    }
    // An entry that lacks its ship or its object is treated like one that has exited.
    if (entry->status == Registry_exited || entry->shipp == nullptr || entry->objp == nullptr) {
        early = SEXP_NAN_FOREVER;
        return nullptr;
    }
    return entry;
}

// Strength of all quadrants together as a percentage of their joint maximum. With four quadrants
// of at most 100 and 250 left in total, 250 / 400 is 62.5 percent, which rounds to 63.
int sexp_shields_left(int node)
{
    int early = SEXP_NAN;
    const ship_registry_record* entry = sexp_usual_ship(node, early);
    if (entry == nullptr) {
        return early;
    }
    const ship_info* sip = class_of(*entry->shipp);
    if (sip == nullptr || sip->shield_strength == 0.0f) {
        return 0;
    }
    const object* objp = entry->objp;
    if (objp->type != OBJ_SHIP) {
        return 0;
    }
    const float quadrant_max = shield_get_max_quad(objp);
    // Both values make up the divisor below, so neither may be zero.
    if (quadrant_max <= 0.0f || objp->n_quadrants <= 0) {
        return 0;
    }
    return rounded_percent(shield_total_strength(objp) / (quadrant_max * static_cast<float>(objp->n_quadrants)));
}

int sexp_hits_left(int node)
{
    int early = SEXP_NAN;
    const ship_registry_record* entry = sexp_usual_ship(node, early);
    if (entry == nullptr) {
        return early;
    }
    return rounded_percent(object_hull_fraction(entry->objp));
}

int sexp_sim_hits_left(int node)
{
    int early = SEXP_NAN;
    const ship_registry_record* entry = sexp_usual_ship(node, early);
    if (entry == nullptr) {
        return early;
    }
    // A class may give no hull at all: its ships have no share left.
    const float total = entry->shipp->ship_max_hull_strength;
    if (total <= 0.0f) {
        return 0;
    }
    // Clamped so that a simulated hull driven below zero reads 0: -50 of 200 would otherwise give
    // -25.
    const float strength = std::max(entry->objp->simulated_hull_strength, 0.0f);
    return rounded_percent(strength / total);
}

// The name mainly serves to find a subsystem type: by default the answer is the strength of that
// type on the ship, not of the named subsystem alone. A true third argument asks for the named
// one.
int sexp_hits_left_subsystem(int node)
{
    int early = SEXP_NAN;
    ship_registry_record* entry = sexp_usual_ship(node, early);
    if (entry == nullptr) {
        return early;
    }
    const int name_node = CDR(node);
    const char* name = CTEXT(name_node);
    const ship_subsys* ss = ship_subsystem_by_name(entry->shipp, name);
    // A name that is not found gets SUBSYSTEM_UNKNOWN here, so the missing subsystem is handled
    // further down and not dereferenced.
    const int type = ss != nullptr && ss->system_info != nullptr ? ss->system_info->type : SUBSYSTEM_UNKNOWN;
    if (type < 0 || type >= SUBSYSTEM_MAX) {
        return SEXP_NAN;
    }
    // The third argument is optional and is evaluated only when present. Any nonzero result counts
    // as true.
    const int single_node = CDR(name_node);
    const bool single = single_node != -1 && eval_sexp(single_node) != 0;
    // An unknown type cannot be measured as a group, and a missing subsystem has to reach
    // named_subsystem_percent for its warning and nan.
    if (single || type == SUBSYSTEM_UNKNOWN || ss == nullptr) {
        return named_subsystem_percent(entry, name, ss, "hits-left-subsystem");
    }
    return rounded_percent(ship_subsystem_type_strength(entry->shipp, type));
}

// Takes the name of a type, not of a subsystem. The position of the match in Subsystem_types is
// used directly as the type number, so the table must stay in the order of the SUBSYSTEM_
// constants.
int sexp_hits_left_subsystem_generic(int node)
{
    int early = SEXP_NAN;
    const ship_registry_record* entry = sexp_usual_ship(node, early);
    if (entry == nullptr) {
        return early;
    }
    const char* name = CTEXT(CDR(node));
    int type = -1;
    for (int i = 0; i < SEXP_SUBSYSTEM_TYPE_COUNT; ++i) {
        if (stricmp_ascii(Subsystem_types[i], name) == 0) {
            type = i;
            break;
        }
    }
    if (type < 0) {
        report_warning(LOCATION, "Subsystem type '%s' not recognized in hits-left-subsystem-generic!", name);
        return SEXP_NAN_FOREVER;
    }
    if (type == SUBSYSTEM_UNKNOWN) {
        report_warning(LOCATION, "Cannot use SUBSYSTEM_UNKNOWN in hits-left-subsystem-generic!");
        return SEXP_NAN_FOREVER;
    }
    if (type == SUBSYSTEM_NONE) {
        return 0;
    }
    return rounded_percent(ship_subsystem_type_strength(entry->shipp, type));
}

// Reads just the named subsystem, whatever its type, as sexp_hits_left_subsystem does when its
// third argument is true.
int sexp_hits_left_subsystem_specific(int node)
{
    int early = SEXP_NAN;
    ship_registry_record* entry = sexp_usual_ship(node, early);
    if (entry == nullptr) {
        return early;
    }
    const char* name = CTEXT(CDR(node));
    return named_subsystem_percent(entry, name, ship_subsystem_by_name(entry->shipp, name), "hits-left-subsystem");
}

// The ship's current energy as a share of its class's maximum, for afterburner fuel or weapon
// energy.
int sexp_energy_pct(int node, bool afterburner)
{
    int early = SEXP_NAN;
    const ship_registry_record* entry = sexp_usual_ship(node, early);
    if (entry == nullptr) {
        return early;
    }
    const ship_info* sip = class_of(*entry->shipp);
    const float maximum = sip == nullptr ? 0.0f : afterburner ? sip->aburn_fuel : sip->max_weapon_energy;
    const float current = afterburner ? entry->shipp->afterburner_fuel : entry->shipp->weapon_energy;
    // Amounts this small count as empty, and the test on the maximum also keeps the division safe
    // from zero.
    if (maximum <= 0.01f || current < 0.01f) {
        return 0;
    }
    // Truncated, unlike the hull and shield queries: 59.7 of 60 gives 99, so 100 is reached only
    // when full.
    return static_cast<int>(current / maximum * 100.0f);
}

int sexp_recharge_pct(int node, int system)
{
    int early = SEXP_NAN;
    const ship_registry_record* entry = sexp_usual_ship(node, early);
    if (entry == nullptr) {
        return early;
    }
    const ship& shipp = *entry->shipp;
    // Any system other than shield or engine is read as weapons.
    const int index = system == SEXP_ETS_SHIELD   ? shipp.ets_shield_index
                      : system == SEXP_ETS_ENGINE ? shipp.ets_engine_index
                                                  : shipp.ets_weapon_index;
    return static_cast<int>(100.0f * ets_fraction(index));
}

// The system name comes first and the ship second. The result is the raw energy index, not the
// percentage that sexp_recharge_pct derives from it.
int sexp_get_ets_value(int node)
{
    int early = SEXP_NAN;
    const ship_registry_record* entry = sexp_usual_ship(CDR(node), early);
    if (entry == nullptr) {
        return early;
    }
    const char* system = CTEXT(node);
    if (stricmp_ascii(system, "engine") == 0) {
        return entry->shipp->ets_engine_index;
    }
    if (stricmp_ascii(system, "shield") == 0) {
        return entry->shipp->ets_shield_index;
    }
    if (stricmp_ascii(system, "weapon") == 0) {
        return entry->shipp->ets_weapon_index;
    }
    // Reached only for a ship that is present, so a bad system name with a ship still to arrive
    // gives SEXP_NAN first.
    return SEXP_NAN_FOREVER;
}

int sexp_get_power_output(int node)
{
    const ship_registry_record* entry = sexp_ship_entry(node);
    // Does its own checks, with different results from sexp_usual_ship: a missing entry is nan
    // forever here, and an entry without a ship is plain nan. The object is not needed, as the
    // value comes from the class.
    if (entry == nullptr || entry->status == Registry_exited) {
        return SEXP_NAN_FOREVER;
    }
    if (entry->status == Registry_not_arrived || entry->shipp == nullptr) {
        return SEXP_NAN;
    }
    const ship_info* sip = class_of(*entry->shipp);
    return sip == nullptr ? 0 : static_cast<int>(std::lround(sip->power_output));
}

// True as soon as one quadrant is at or below the given percentage. With a quadrant maximum of
// 200, a quadrant holding 50 has a share of 25, so 25 answers true and 24 does not.
int sexp_shield_quad_low(int node)
{
    int early = SEXP_NAN;
    const ship_registry_record* entry = sexp_usual_ship(node, early);
    if (entry == nullptr) {
        return early;
    }
    const ship_info* sip = class_of(*entry->shipp);
    if (sip == nullptr || sip->shield_strength == 0.0f) {
        // Without shields in the class there is no quadrant to run low, so the answer is final.
        return SEXP_KNOWN_FALSE;
    }
    int percent = 0;
    if (!sexp_read_delay(CDR(node), percent, early)) {
        return early;
    }
    const object* objp = entry->objp;
    const float quadrant_max = shield_get_max_quad(objp);
    // Bounded by the array as well as by the count, so a larger n_quadrants cannot read past the
    // end.
    for (int i = 0; i < objp->n_quadrants && i < static_cast<int>(objp->shield_quadrant.size()); ++i) {
        const float share =
            quadrant_max > 0.0f ? 100.0f * objp->shield_quadrant[static_cast<std::size_t>(i)] / quadrant_max : 0.0f;
        if (static_cast<float>(percent) >= share) {
            return SEXP_TRUE;
        }
    }
    return SEXP_FALSE;
}

int sexp_is_bank_selected(int node, bool primary)
{
    int early = SEXP_NAN;
    const ship_registry_record* entry = sexp_usual_ship(node, early);
    if (entry == nullptr) {
        return early;
    }
    bool is_nan = false;
    bool is_nan_forever = false;
    const int bank = sexp_eval_number(CDR(node), is_nan, is_nan_forever);
    if (is_nan_forever) {
        return SEXP_KNOWN_FALSE;
    }
    const ship& shipp = *entry->shipp;
    const ship_weapon_state& weapons = shipp.weapons;
    const int banks = primary ? weapons.num_primary_banks : weapons.num_secondary_banks;
    // Banks count from zero: with two banks, 0 and 1 are valid and 2 is false.
    if (bank < 0 || bank >= banks) {
        return SEXP_FALSE;
    }
    const int current = primary ? weapons.current_primary_bank : weapons.current_secondary_bank;
    // While primaries are linked, any valid primary bank counts as selected. Secondaries have no
    // such case.
    if (bank == current || (primary && shipp.flags[Ship::Ship_Flags::Primary_linked])) {
        return SEXP_TRUE;
    }
    return SEXP_FALSE;
}

int sexp_ship_field(int node, int field)
{
    int early = SEXP_NAN;
    const ship_registry_record* entry = sexp_usual_ship(node, early);
    if (entry == nullptr) {
        return early;
    }
    switch (field) {
    case SEXP_SHIP_COUNTERMEASURES:
        return entry->shipp->countermeasures_left;
    case SEXP_SHIP_TAGGED:
        return object_tagged(entry->objp) ? 1 : 0;
    case SEXP_SHIP_NAV_LINKED:
        return entry->shipp->flags[Ship::Ship_Flags::Nav_carry_status] ? 1 : 0;
    // Any field not named above ends here and yields the collision groups as an integer.
    default:
        return static_cast<int>(entry->objp->collision_groups);
    }
}

// With one ship, asks whether it is docked to anything. With more, the first must be docked
// directly to each of the others: in a chain A-B-C, asking for A and C is false.
int sexp_is_docked(int node)
{
    if (node == -1) {
        return SEXP_TRUE;
    }
    int early = SEXP_NAN;
    const ship_registry_record* first = sexp_usual_ship(node, early);
    if (first == nullptr) {
        return early;
    }
    if (CDR(node) == -1) {
        return object_is_docked(first->objp) ? 1 : 0;
    }
    for (int n = CDR(node); n != -1; n = CDR(n)) {
        const ship_registry_record* other = sexp_usual_ship(n, early);
        // The list is read in order, so a pair found undocked earlier answers false before an
        // absent ship further on can give nan.
        if (other == nullptr) {
            return early;
        }
        if (!dock_check_find_direct_docked_object(first->objp, other->objp)) {
            return SEXP_FALSE;
        }
    }
    return SEXP_TRUE;
}

int sexp_is_ship_visible(int node)
{
    if (Game_mode & GM_MULTIPLAYER) {
        return SEXP_NAN_FOREVER;
    }
    int early = SEXP_NAN;
    const ship_registry_record* entry = sexp_usual_ship(node, early);
    if (entry == nullptr) {
        return early;
    }
    if (Player_ship == nullptr) {
        return 0;
    }
    // 2 fully visible, 1 shown but vague.
    const float level = awacs_visibility_level(entry->objp, Player_ship);
    // A level of 1 or more counts as fully visible even if awacs_ship_visible says no; 0.5 gives
    // 1, and 0 or less gives 0.
    if (awacs_ship_visible(entry->objp, Player_ship) || level >= 1.0f) {
        return 2;
    }
    return level > 0.0f ? 1 : 0;
}

// The speed the player's throttle asks for, not the speed flown: a throttle of 50 percent in a
// class with a forward maximum of 80 gives 40. Without a player or a usable ship the answer is 0,
// not nan.
int sexp_get_throttle_speed(int node)
{
    const player* plr = player_of_ship_node(node);
    if (plr == nullptr || plr->objnum < 0 || plr->objnum >= MAX_OBJECTS) {
        return 0;
    }
    const object& objp = Objects[plr->objnum];
    if (objp.type != OBJ_SHIP || objp.instance < 0) {
        return 0;
    }
    const ship_info* sip = class_of(Ships[objp.instance]);
    if (sip == nullptr) {
        return 0;
    }
    return static_cast<int>(plr->throttle_percent / 100.0f * sip->max_velocity.z);
}

int sexp_current_speed(int node)
{
    OSWPT target;
    sexp_resolve_target(&target, node);
    switch (target.type) {
    case OSWPT_TYPE_SHIP:
    case OSWPT_TYPE_WING:
        // A wing is judged by the single object that the target resolver supplies, and the value
        // covers the group docked to it.
        return target.objp != nullptr ? static_cast<int>(dock_group_max_speed(target.objp)) : SEXP_FALSE;
    case OSWPT_TYPE_EXITED:
        return SEXP_NAN;
    default:
        return SEXP_FALSE;
    }
}

int sexp_get_hotkey(int node)
{
    OSWPT target;
    sexp_resolve_target(&target, node);
    if (target.type == OSWPT_TYPE_SHIP && target.ship_entry != nullptr && target.ship_entry->shipp != nullptr) {
        return target.ship_entry->shipp->hotkey;
    }
    if (target.type == OSWPT_TYPE_WING && target.wingp != nullptr) {
        return target.wingp->hotkey;
    }
    // Also the answer for targets that are neither a ship nor a wing.
    return -1;
}

// Without arguments counts all ships. Otherwise the arguments are added up with no check for
// overlap, so a ship named along with its own wing is counted twice.
int sexp_num_ships_in_battle(int node)
{
    if (node == -1) {
        return ship_count();
    }
    int count = 0;
    for (int n = node; n != -1; n = CDR(n)) {
        OSWPT target;
        sexp_resolve_target(&target, n);
        switch (target.type) {
        case OSWPT_TYPE_SHIP:
            ++count;
            break;
        case OSWPT_TYPE_WING:
            count += target.wingp != nullptr ? target.wingp->current_count : 0;
            break;
        case OSWPT_TYPE_WHOLE_TEAM:
            // The list is circular and Ship_object_list is its head, not a ship, so the walk
            // starts at next and ends on returning to the head.
            for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
                const object& objp = Objects[so->objnum];
                if (Ships[objp.instance].team == target.team) {
                    ++count;
                }
            }
            break;
        default:
            break;
        }
    }
    return count;
}

int sexp_num_ships_in_wing(int node)
{
    int count = 0;
    for (int n = node; n != -1; n = CDR(n)) {
        // A name that is no wing adds nothing, while a wing named twice is counted twice.
        if (const wing* wingp = sexp_wing(n)) {
            count += wingp->current_count;
        }
    }
    return count;
}

// True once one listed ship or wing has no order younger than the given seconds. An absent ship or
// wing ends the search with 0, so the order of the list matters.
int sexp_time_elapsed_last_order(int node)
{
    int seconds = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(node, seconds, early)) {
        return early;
    }
    for (int n = CDR(node); n != -1; n = CDR(n)) {
        const ai_goal* goals = nullptr;
        // Ships are looked up before wings, so a name that fits both is taken as the ship.
        if (const ship_registry_record* entry = sexp_ship_entry(n)) {
            if (entry->status != Registry_present || entry->shipp == nullptr || entry->shipp->ai_index < 0) {
                return 0;
            }
            goals = Ai_info[entry->shipp->ai_index].goals;
        } else if (const wing* wingp = sexp_wing(n)) {
            if ((wingp->flags & WF_WING_GONE) || wingp->current_count == 0) {
                return 0;
            }
            goals = wingp->ai_goals;
        } else {
            return 0;
        }
        bool all_old = true;
        for (int i = 0; i < MAX_AI_GOALS; ++i) {
            const ai_goal& goal = goals[i];
            // Empty slots and warp goals count as old, so a ship without orders passes at once.
            // For 30 seconds, an order issued at 100 turns old when the mission time reaches 130,
            // that moment included.
            const bool old = goal.goal_code == AI_GOAL_NONE || goal.goal_code == AI_GOAL_WARP ||
                             goal.time_issued + sexp_seconds_to_fix(seconds) <= Missiontime;
            if (!old) {
                all_old = false;
                break;
            }
        }
        if (all_old) {
            return SEXP_TRUE;
        }
    }
    return 0;
}

// True only if all listed ships belong to players, including those waiting to respawn in a network
// game. The first argument is a flag, not a ship.
int sexp_is_player(int node)
{
    const int truth = eval_sexp(node);
    // A truth that can no longer change comes back as SEXP_KNOWN_TRUE, so both values must be
    // accepted.
    const bool flag = truth == SEXP_TRUE || truth == SEXP_KNOWN_TRUE;
    for (int n = CDR(node); n != -1; n = CDR(n)) {
        if (player_or_respawning_of_ship_node(n) == nullptr) {
            return SEXP_FALSE;
        }
        // With the flag set in single player, a player's ship flown by the AI does not count as a
        // player.
        if (!(Game_mode & GM_MULTIPLAYER) && flag && Player_use_ai) {
            return SEXP_FALSE;
        }
    }
    return SEXP_TRUE;
}

int sexp_num_type_kills(int node)
{
    const player* plr = player_or_respawning_of_ship_node(node);
    if (plr == nullptr) {
        return 0;
    }
    const int type = ship_type_name_lookup_alias(CTEXT(CDR(node)));
    if (type < 0) {
        return 0;
    }
    int kills = 0;
    // The class index is used in both Ship_info and m_kills, so the loop must stop at the shorter
    // of the two.
    for (int i = 0; i < ship_info_size() && i < MAX_SHIP_CLASSES; ++i) {
        if (Ship_info[static_cast<std::size_t>(i)].ship_type_index == type && plr->stats.m_kills[i] > 0) {
            kills += plr->stats.m_kills[i];
        }
    }
    return kills;
}

int sexp_num_class_kills(int node)
{
    const player* plr = player_or_respawning_of_ship_node(node);
    if (plr == nullptr) {
        return 0;
    }
    const int ship_class = ship_info_lookup(CTEXT(CDR(node)));
    if (ship_class < 0) {
        return SEXP_FALSE;
    }
    // A class can exist in Ship_info and still lie beyond the kill table; it then reads as 0.
    return ship_class < MAX_SHIP_CLASSES ? plr->stats.m_kills[ship_class] : 0;
}

int sexp_get_fov()
{
    camera* cam = camera_get_current().get_camera();
    // Checked before the override, so without a camera the answer is -1 even when Sexp_fov is set.
    if (cam == nullptr) {
        return -1;
    }
    const float fov = Sexp_fov > 0.0f ? Sexp_fov : cam->current_fov();
    // Whole degrees, truncated: 1.0 radian gives 57.
    return static_cast<int>(fov * RADIANS_TO_DEGREES);
}
