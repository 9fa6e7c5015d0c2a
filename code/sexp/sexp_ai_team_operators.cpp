// AI classes, ship class and type tests, weapon bank tests, goals, rearm and
// secondary-weapon rules, squad orders and waypoint speed; team changes,
// team colours and team tests. Action operators do nothing (silently) when a
// number they need is not a number; queries answer the special values so that
// a decided condition is not evaluated again.
#include "sexp/sexp_ai_team_operators.h"

#include "sexp/sexp.h"
#include "sexp/sexp_actions_local.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_ship_actions_local.h"
#include "sexp/sexp_types.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "globalincs/pstypes.h"
#include "hud/hudsquadmsg.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi_sexp.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstring>

namespace
{

using sexp_actions::node_is_true;
using sexp_actions::present_entry;
using sexp_actions::read_number;

// Names read from a record are cut to this many characters.
constexpr int RECORD_NAME_LENGTH = 32;

// Null unless the record is marked present and has its ship pointer set, so callers cover a
// missing name, a ship not yet arrived and one that has left with a single null test.
ship* present_ship(int node)
{
    ship_registry_record* entry = present_entry(node);
    return entry != nullptr ? entry->shipp : nullptr;
}

// Accepts null, so it can be wrapped directly around present_ship. The index is checked at both
// ends before it reaches Ai_info; a ship without a usable index gives null.
ai_info* ai_of(ship* shipp)
{
    return shipp != nullptr && shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO ? &Ai_info[shipp->ai_index]
                                                                                       : nullptr;
}

// Needed for class numbers that arrive in a network record, which may come from a machine with a
// different class table. With 5 names loaded, 0 to 4 pass and 5 does not.
bool ai_class_valid(int ai_class)
{
    return ai_class >= 0 && ai_class < static_cast<int>(Ai_class_names.size());
}

// Null when there is no record or its index does not point into Exited_ship_list; callers then
// fall back on other data of the registry record.
const exited_ship_record* exited_record_of(const ship_registry_record* entry)
{
    if (entry == nullptr || entry->exited_index < 0 ||
        entry->exited_index >= static_cast<int>(Exited_ship_list.size())) {
        return nullptr;
    }
    return &Exited_ship_list[static_cast<std::size_t>(entry->exited_index)];
}

// The operator and its network replay both go through here, so a change has the same effect on
// each machine. A null subsystem means the ship as a whole; a name touches that subsystem alone,
// and a name the ship does not have is passed over silently.
void apply_ai_class(ship* shipp, int ai_class, const char* subsystem)
{
    if (subsystem == nullptr) {
        ship_change_ai_class(shipp, ai_class);
        return;
    }
    ship_subsys* ss = ship_subsystem_by_name(shipp, subsystem);
    if (ss != nullptr) {
        ss->subsystem_ai_class = ai_class;
    }
}

// ---- Targets of the team operators ----

template <typename ShipFn, typename ParseFn>
void apply_to_target(const OSWPT& target, ShipFn on_ship, ParseFn on_parse)
{
    // Calls on_ship for a ship in the mission and on_parse for one that still exists as a parse
    // object. A wing may have members of both kinds, so it gets both callbacks. Other target
    // types, such as an exited ship or an unresolved name, change nothing.
    switch (target.type) {
    case OSWPT_TYPE_SHIP:
        if (target.ship_entry != nullptr && target.ship_entry->shipp != nullptr) {
            on_ship(target.ship_entry->shipp);
        }
        break;
    case OSWPT_TYPE_WING:
    case OSWPT_TYPE_WING_NOT_PRESENT:
        sexp_for_wing_members(target.wingp, on_ship, on_parse);
        break;
    case OSWPT_TYPE_PARSE_OBJECT:
        if (target.ship_entry != nullptr && target.ship_entry->p_objp != nullptr) {
            on_parse(target.ship_entry->p_objp);
        }
        break;
    default:
        break;
    }
}

// Writing the parse object's team as well lets the change reach ships that have not arrived yet.
void set_team_of(const OSWPT& target, int team)
{
    apply_to_target(
        target, [team](ship* shipp) { shipp->team = team; }, [team](parse_object* p) { p->team = team; });
}

void set_iff_color_of(const OSWPT& target, int observer, int observed, int color)
{
    // Both numbers index a square table with PARSE_IFF_COLOR_TEAMS entries a side. The replay
    // hands over received numbers without testing them first, so this check must stay ahead of the
    // writes.
    if (observer < 0 || observer >= PARSE_IFF_COLOR_TEAMS || observed < 0 || observed >= PARSE_IFF_COLOR_TEAMS) {
        return;
    }
    apply_to_target(
        target, [&](ship* shipp) { shipp->ship_iff_color[observer][observed] = color; },
        [&](parse_object* p) { p->iff_color_override[observer][observed] = color; });
}

// The OSWPT a received name resolves to (no node: the text alone).
OSWPT resolve_received(const char* name)
{
    // With -1 as the node, the resolver has only the text to go by, which is all a network record
    // carries.
    OSWPT target;
    sexp_resolve_target(&target, -1, name);
    return target;
}

} // namespace

// ---- AI classes ----

void sexp_change_ai_class(int node)
{
    // Arguments are the AI class, the ship, then optional subsystem names.
    if (node < 0) {
        return;
    }
    const int ai_class = ai_class_lookup(CTEXT(node));
    if (ai_class < 0) {
        report_warning(LOCATION, "change-ai-class called with nonexistent AI class [%s].", CTEXT(node));
        return;
    }
    const int ship_node = CDR(node);
    ship* shipp = present_ship(ship_node);
    if (shipp == nullptr) {
        return;
    }
    sexp_network_packet& packet = Current_sexp_network_packet;
    // The record is opened only after the class and the ship are known to be good, and every path
    // from here reaches end_callback. An early return added below would leave the record open.
    packet.start_callback();
    // The replay reads ship, class and names in this same order, so both functions must change
    // together.
    packet.send_ship(shipp);
    packet.send_int(ai_class);
    int n = CDR(ship_node);
    // Without subsystem names the whole ship changes and no string is sent; the receiver
    // recognises this case by finding no arguments left after the class. The loop below then does
    // not run.
    if (n < 0) {
        apply_ai_class(shipp, ai_class, nullptr);
    }
    for (; n >= 0; n = CDR(n)) {
        apply_ai_class(shipp, ai_class, CTEXT(n));
        packet.send_string(CTEXT(n));
    }
    packet.end_callback();
}

void multi_sexp_change_ai_class_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int shipnum = -1;
    int ai_class = -1;
    // The reads stop at the first failure, so a record cut short changes nothing.
    if (!packet.get_ship(shipnum) || !packet.get_int(ai_class)) {
        return;
    }
    // A class this machine does not have changes nothing.
    if (shipnum < 0 || shipnum >= MAX_SHIPS || !ai_class_valid(ai_class)) {
        return;
    }
    ship* shipp = &Ships[shipnum];
    // Must be tested before the name loop: an empty list of names means the whole ship, not no
    // change.
    if (packet.current_argument_count <= 0) {
        apply_ai_class(shipp, ai_class, nullptr);
        return;
    }
    char name[RECORD_NAME_LENGTH];
    // The count is tested first so that no read goes past this record, and a failed read ends the
    // loop as well.
    while (packet.current_argument_count > 0 && packet.get_string(name, RECORD_NAME_LENGTH)) {
        apply_ai_class(shipp, ai_class, name);
    }
}

// A ship yet to arrive gives SEXP_NAN, as the answer may still come; one that has left gives
// SEXP_NAN_FOREVER. Otherwise the class is compared with that of the ship, or with that of each
// subsystem named.
int sexp_is_ai_class(int node)
{
    if (node < 0) {
        return SEXP_FALSE;
    }
    const int ai_class = ai_class_lookup(CTEXT(node));
    if (ai_class < 0) {
        report_warning(LOCATION, "is-ai-class called with nonexistent AI class [%s].", CTEXT(node));
        return SEXP_FALSE;
    }
    const int ship_node = CDR(node);
    ship_registry_record* entry = sexp_ship_entry(ship_node);
    if (entry == nullptr || entry->status == Registry_not_arrived) {
        return SEXP_NAN;
    }
    if (entry->status == Registry_exited || entry->shipp == nullptr) {
        return SEXP_NAN_FOREVER;
    }
    int n = CDR(ship_node);
    if (n < 0) {
        const ai_info* aip = ai_of(entry->shipp);
        return aip != nullptr && aip->ai_class == ai_class ? SEXP_TRUE : SEXP_FALSE;
    }
    // Every named subsystem has to match. The first that differs, or that the ship does not have,
    // makes the answer false.
    for (; n >= 0; n = CDR(n)) {
        const ship_subsys* ss = ship_subsystem_by_name(entry->shipp, CTEXT(n));
        if (ss == nullptr || ss->subsystem_ai_class != ai_class) {
            return SEXP_FALSE;
        }
    }
    return SEXP_TRUE;
}

// True when all the ships listed after the name match it. They are examined in order and the first
// that fails or cannot be judged decides: an unknown ship ahead of a mismatching one gives
// SEXP_NAN, not SEXP_FALSE.
int sexp_is_ship_class_or_type(int node, bool type)
{
    if (node < 0) {
        return SEXP_FALSE;
    }
    const int wanted = type ? ship_type_name_lookup_alias(CTEXT(node)) : ship_info_lookup(CTEXT(node));
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr) {
            return SEXP_NAN;
        }
        int ship_class = -1;
        // The class comes from the parse object before arrival, then from the exited record, then
        // from the ship itself. The exited record is asked before the ship pointer, so it wins
        // when both are there.
        const exited_ship_record* exited = exited_record_of(entry);
        if (entry->status == Registry_not_arrived && entry->p_objp != nullptr) {
            ship_class = entry->p_objp->ship_class;
        } else if (exited != nullptr) {
            ship_class = exited->ship_class;
        } else if (entry->shipp != nullptr) {
            ship_class = entry->shipp->ship_info_index;
        } else {
            return SEXP_NAN_FOREVER;
        }
        int value = ship_class;
        if (type) {
            // A type is reached through the class: the class number picks the Ship_info entry,
            // which holds the type index. The range check protects that lookup.
            value = ship_class >= 0 && ship_class < static_cast<int>(Ship_info.size())
                        ? Ship_info[static_cast<std::size_t>(ship_class)].ship_type_index
                        : -1;
        }
        if (value != wanted) {
            return SEXP_FALSE;
        }
    }
    return SEXP_TRUE;
}

// Arguments are the ship, a bank number or the text for all banks, then weapon names. A single
// name found in a chosen bank is enough for true.
int sexp_has_weapon(int node, bool primary)
{
    ship_registry_record* entry = sexp_ship_entry(node);
    if (entry == nullptr || entry->status == Registry_not_arrived) {
        return SEXP_NAN;
    }
    if (entry->status == Registry_exited || entry->shipp == nullptr) {
        return SEXP_NAN_FOREVER;
    }
    const int bank_node = CDR(node);
    if (bank_node < 0) {
        return SEXP_FALSE;
    }
    const bool every_bank = std::strcmp(CTEXT(bank_node), "<all weapon banks>") == 0;
    int bank = -1;
    if (!every_bank) {
        bool is_nan = false;
        bool is_nan_forever = false;
        bank = sexp_eval_number(bank_node, is_nan, is_nan_forever);
        // A bank that can never be a number settles the answer for good, while one that is not a
        // number at the moment gives a plain false that may change later.
        if (is_nan_forever) {
            return SEXP_KNOWN_FALSE;
        }
        if (is_nan) {
            return SEXP_FALSE;
        }
    }
    const ship_weapon_state& sw = entry->shipp->weapons;
    const int num_banks = primary ? sw.num_primary_banks : sw.num_secondary_banks;
    const int* banks = primary ? sw.primary_bank_weapons : sw.secondary_bank_weapons;
    const int max_banks = primary ? SHIP_BANK_PRIMARIES : SHIP_BANK_SECONDARIES;
    // The stored bank count is capped at the array size so the loop below stays inside the array.
    // A count of 2 admits banks 0 and 1.
    const int count = std::min(num_banks, max_banks);
    for (int n = CDR(bank_node); n >= 0; n = CDR(n)) {
        const int weapon = weapon_info_lookup(CTEXT(n));
        // A name that names no class matches no bank, not even an empty one.
        if (weapon < 0) {
            continue;
        }
        if (every_bank) {
            for (int b = 0; b < count; ++b) {
                if (banks[b] == weapon) {
                    return SEXP_TRUE;
                }
            }
        } else if (bank >= 0 && bank < count && banks[bank] == weapon) {
            // The bounds are tested before the array is read, so a bank the ship does not have
            // simply matches nothing.
            return SEXP_TRUE;
        }
    }
    return SEXP_FALSE;
}

// Arguments are the ship, the bank and a time span. A ship that has left can no longer fire, hence
// SEXP_KNOWN_FALSE, while one not yet arrived gives SEXP_CANT_EVALUATE.
int sexp_weapon_fired_since(int node, bool primary)
{
    ship_registry_record* entry = sexp_ship_entry(node);
    if (entry == nullptr) {
        return SEXP_FALSE;
    }
    if (entry->status == Registry_exited) {
        return SEXP_KNOWN_FALSE;
    }
    if (entry->status == Registry_not_arrived || entry->shipp == nullptr) {
        return SEXP_CANT_EVALUATE;
    }
    const int bank_node = CDR(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    // A missing bank becomes -1 and a missing time becomes 0, and the tests that follow turn
    // either into false.
    const int bank = bank_node >= 0 ? sexp_eval_number(bank_node, is_nan, is_nan_forever) : -1;
    if (is_nan_forever) {
        return SEXP_KNOWN_FALSE;
    }
    if (is_nan || bank < 0) {
        return SEXP_FALSE;
    }
    const int time_node = CDR(bank_node);
    // The two flags can be used again without clearing: had the bank set either of them, the
    // function would have returned already.
    const int time = time_node >= 0 ? sexp_eval_number(time_node, is_nan, is_nan_forever) : 0;
    if (is_nan_forever) {
        return SEXP_KNOWN_FALSE;
    }
    if (is_nan || time < 1) {
        return SEXP_FALSE;
    }
    const ship_weapon_state& sw = entry->shipp->weapons;
    const int num_banks = primary ? std::min(sw.num_primary_banks, SHIP_BANK_PRIMARIES)
                                  : std::min(sw.num_secondary_banks, SHIP_BANK_SECONDARIES);
    // Must come before the stamp arrays are indexed; negative banks were turned away above.
    if (bank >= num_banks) {
        return SEXP_FALSE;
    }
    const stamp last = primary ? sw.last_primary_fire_stamp[bank] : sw.last_secondary_fire_stamp[bank];
    // With the ticker at 5000 and a time of 200, a stamp of 4801 counts and 4800 does not. The
    // test for a negative stamp matters early on: at ticker 100 with a time of 500 the limit is
    // -400, which a stamp of -1 would pass.
    return last >= 0 && last > stamp_ticker - time ? SEXP_TRUE : SEXP_FALSE;
}

// ---- Goals and orders ----

void sexp_add_goal(int node)
{
    const int goal_node = CDR(node);
    if (node < 0 || goal_node < 0) {
        return;
    }
    // The goal argument is a list node, and the goal functions take the operator atom it holds.
    const int goal_op = CAR(goal_node);
    // A name with a ship record is settled here even when that ship is absent; only a name without
    // one is tried as a wing.
    if (sexp_ship_entry(node) != nullptr) {
        ai_info* aip = ai_of(present_ship(node));
        if (aip != nullptr) {
            ai_goal_add_for_ship(goal_op, AIG_TYPE_SEXP_SHIP, aip);
        }
        return;
    }
    wing* wingp = sexp_wing(node);
    if (wingp != nullptr && !(wingp->flags & WF_WING_GONE)) {
        ai_goal_add_for_wing(goal_op, wingp);
    }
}

void sexp_remove_goal(int node)
{
    const int goal_node = CDR(node);
    if (node < 0 || goal_node < 0) {
        return;
    }
    const int goal_op = CAR(goal_node);
    if (sexp_ship_entry(node) != nullptr) {
        ai_info* aip = ai_of(present_ship(node));
        if (aip != nullptr) {
            const int slot = ai_goal_remove_by_sexp(goal_op, aip->goals);
            // If the removed goal was the one being followed, active_goal would go on pointing at
            // its slot, so it is reset. A negative slot leaves active_goal alone.
            if (slot >= 0 && slot == aip->active_goal) {
                aip->active_goal = AI_GOAL_NONE;
            }
        }
        return;
    }
    wing* wingp = sexp_wing(node);
    if (wingp != nullptr && !(wingp->flags & WF_WING_GONE)) {
        ai_goal_remove_by_sexp_for_wing(goal_op, wingp);
    }
}

// Takes any mix of ships and wings. An unknown name is skipped, but an absent ship ends the walk:
// with A present, B absent and C present, A is cleared and C keeps its goals.
void sexp_clear_goals(int node)
{
    for (int n = node; n >= 0; n = CDR(n)) {
        if (sexp_ship_entry(n) != nullptr) {
            ai_info* aip = ai_of(present_ship(n));
            // A ship not present ends the list here.
            if (aip == nullptr) {
                return;
            }
            ai_goals_clear_all(aip);
            continue;
        }
        wing* wingp = sexp_wing(n);
        if (wingp == nullptr) {
            continue;
        }
        // A wing that is gone ends the whole list too, unlike a name that matches no wing.
        if (wingp->flags & WF_WING_GONE) {
            return;
        }
        ai_goals_clear_wing(wingp);
    }
}

void sexp_good_rearm_time(int node)
{
    if (node < 0) {
        return;
    }
    const int team = iff_index_by_name(CTEXT(node));
    int seconds = 0;
    // The team is tested first, so the time is not evaluated for an unknown team.
    if (team < 0 || !read_number(CDR(node), seconds)) {
        return;
    }
    // A negative time (from a variable or arithmetic) counts as none.
    ai_set_team_rearm_delay(team, std::max(seconds, 0));
}

void sexp_good_secondary_time(int node)
{
    if (node < 0) {
        return;
    }
    // Arguments are the team, the count, the weapon and the ship. The links can be followed
    // without a test at each step because CDR gives -1 for -1.
    const int count_node = CDR(node);
    const int weapon_node = CDR(count_node);
    const int ship_node = CDR(weapon_node);
    int count = 0;
    if (!read_number(count_node, count) || weapon_node < 0) {
        return;
    }
    ship_registry_record* entry = sexp_ship_entry(ship_node);
    if (entry == nullptr) {
        return;
    }
    const int weapon = weapon_info_lookup(CTEXT(weapon_node));
    if (weapon < 0) {
        log_printf_category("Warning", "couldn't find weapon %s for good-secondary-time\n", CTEXT(weapon_node));
        return;
    }
    // Only an exited ship is refused. One that has not arrived is accepted, since the rule is
    // stored under the ship's name and needs no ship in the mission.
    if (entry->status == Registry_exited) {
        return;
    }
    ai_allow_huge_weapon(iff_index_by_name(CTEXT(node)), weapon, count, entry->name);
}

void sexp_set_player_orders(int node)
{
    ship* shipp = present_ship(node);
    if (shipp == nullptr) {
        return;
    }
    // Stays 0 when the class or type index is out of range; no order passes the mask test below
    // then, and accepted_orders keeps its value.
    int allowed = 0;
    const int ship_class = shipp->ship_info_index;
    if (ship_class >= 0 && ship_class < static_cast<int>(Ship_info.size())) {
        const int type = Ship_info[static_cast<std::size_t>(ship_class)].ship_type_index;
        if (type >= 0 && type < static_cast<int>(Ship_types.size())) {
            allowed = Ship_types[static_cast<std::size_t>(type)].player_orders;
        }
    }
    const int allow_node = CDR(node);
    if (allow_node < 0) {
        return;
    }
    const bool allow = node_is_true(allow_node);
    int bits = 0;
    for (int n = CDR(allow_node); n >= 0; n = CDR(n)) {
        for (const comm_order& order : Comm_orders) {
            // Names count only if the ship's type permits the order, for granting and for
            // withdrawing alike. Case is ignored.
            if ((order.item & allowed) && stricmp_ascii(order.name.c_str(), CTEXT(n)) == 0) {
                bits |= order.item;
                break;
            }
        }
    }
    if (allow) {
        // The bits are gathered first and applied in one step, leaving orders that were not named
        // as they were. Withdrawing bit 2 from a value of 7 leaves 5.
        shipp->accepted_orders |= bits;
    } else {
        shipp->accepted_orders &= ~bits;
    }
}

void sexp_cap_waypoint_speed(int node)
{
    ai_info* aip = ai_of(present_ship(node));
    int speed = 0;
    if (aip == nullptr || !read_number(CDR(node), speed)) {
        return;
    }
    // Any negative speed is stored as -1 and large ones stop at 32767: -5 becomes -1, 0 stays 0
    // and 40000 becomes 32767.
    aip->waypoint_speed_cap = speed < 0 ? -1 : std::min(speed, 32767);
}

// ---- Teams ----

void sexp_change_iff(int node)
{
    if (node < 0) {
        return;
    }
    const int team = iff_index_by_name(CTEXT(node));
    if (team < 0) {
        return;
    }
    sexp_network_packet& packet = Current_sexp_network_packet;
    // Opened only once the team is known to exist. The team goes first, then the names, as the
    // replay expects.
    packet.start_callback();
    packet.send_int(team);
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        // The name is sent whether or not it resolves here, because the receiver resolves it again
        // against its own ships and wings.
        packet.send_string(CTEXT(n));
        OSWPT target;
        sexp_resolve_target(&target, n);
        set_team_of(target, team);
    }
    packet.end_callback();
}

void multi_sexp_change_iff_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int team = -1;
    // The team leads the record and applies to all names after it, so without it there is nothing
    // to do.
    if (!packet.get_int(team)) {
        return;
    }
    // A team this machine does not have changes nothing.
    if (team < 0 || team >= Num_iffs) {
        return;
    }
    char name[RECORD_NAME_LENGTH];
    while (packet.current_argument_count > 0 && packet.get_string(name, RECORD_NAME_LENGTH)) {
        set_team_of(resolve_received(name), team);
    }
}

void sexp_change_iff_color(int node)
{
    if (node < 0) {
        report_warning(LOCATION, "Detected missing observer team parameter in sexp-change_iff_color");
        return;
    }
    const int observer = iff_index_by_name(CTEXT(node));
    const int observed_node = CDR(node);
    if (observed_node < 0) {
        report_warning(LOCATION, "Detected missing observed team parameter in sexp-change_iff_color");
        return;
    }
    const int observed = iff_index_by_name(CTEXT(observed_node));
    if (observer < 0 || observed < 0) {
        return;
    }
    int n = CDR(observed_node);
    int rgb[3] = {};
    bool is_nan = false;
    bool is_nan_forever = false;
    // Receives the address of n and moves it past the colour numbers, so n stands at the first
    // target name when the loop below begins.
    const int read = eval_int_triple(&n, &rgb[0], &rgb[1], &rgb[2], &is_nan, &is_nan_forever);
    // Missing components are reported as a mistake in the mission, while components that are not
    // numbers end the operator silently.
    if (read < 3) {
        report_warning(LOCATION, "Detected incomplete color parameter list in sexp-change_iff_color\n");
        return;
    }
    if (is_nan || is_nan_forever) {
        return;
    }
    // Components above 255 count as 255 (the argument admits any number).
    for (int& c : rgb) {
        // For example 300 becomes 255 and -20 becomes 0.
        c = std::clamp(c, 0, 255);
    }
    // The three components become one colour number, and that number is what the targets store and
    // the record carries.
    const int color = iff_color_add(rgb[0], rgb[1], rgb[2]);
    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_int(observer);
    packet.send_int(observed);
    packet.send_int(color);
    for (; n >= 0; n = CDR(n)) {
        packet.send_string(CTEXT(n));
        OSWPT target;
        sexp_resolve_target(&target, n);
        set_iff_color_of(target, observer, observed, color);
    }
    packet.end_callback();
}

void multi_sexp_change_iff_color_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int observer = -1;
    int observed = -1;
    int color = -1;
    // Same order as the sender: observer, observed, colour. The two team numbers are range-checked
    // later, in set_iff_color_of.
    if (!packet.get_int(observer) || !packet.get_int(observed) || !packet.get_int(color)) {
        return;
    }
    char name[RECORD_NAME_LENGTH];
    while (packet.current_argument_count > 0 && packet.get_string(name, RECORD_NAME_LENGTH)) {
        set_iff_color_of(resolve_received(name), observer, observed, color);
    }
}

// True when no target listed contradicts the team. Targets are taken in order and the first that
// differs or cannot be judged decides, so a list without targets is true.
int sexp_is_iff(int node)
{
    if (node < 0) {
        return SEXP_FALSE;
    }
    const int team = iff_index_by_name(CTEXT(node));
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        OSWPT target;
        sexp_resolve_target(&target, n);
        switch (target.type) {
        case OSWPT_TYPE_SHIP:
            if (target.ship_entry->shipp != nullptr && target.ship_entry->shipp->team != team) {
                return SEXP_FALSE;
            }
            break;
        case OSWPT_TYPE_WING:
        case OSWPT_TYPE_WING_NOT_PRESENT: {
            bool other = false;
            // The callback cannot return from the outer function, so it gathers the result in a
            // flag. The parse callback is left empty: members that have not arrived do not count,
            // and a wing with no ships present passes.
            sexp_for_wing_members(
                target.wingp, [&](ship* shipp) { other = other || shipp->team != team; }, {});
            if (other) {
                return SEXP_FALSE;
            }
            break;
        }
        case OSWPT_TYPE_PARSE_OBJECT:
            if (target.ship_entry->p_objp != nullptr && target.ship_entry->p_objp->team != team) {
                return SEXP_FALSE;
            }
            break;
        case OSWPT_TYPE_EXITED: {
            if (target.ship_entry == nullptr) {
                return SEXP_NAN_FOREVER;
            }
            // The team stored at exit is preferred, with the ship's own team as a fallback.
            const exited_ship_record* exited = exited_record_of(target.ship_entry);
            int stored = 0;
            if (exited != nullptr) {
                stored = exited->team;
            } else if (target.ship_entry->shipp != nullptr) {
                stored = target.ship_entry->shipp->team;
            } else {
                return SEXP_NAN_FOREVER;
            }
            if (stored != team) {
                // A ship that has left keeps its stored team, so a mismatch here is final, where
                // the cases above give a plain false.
                return SEXP_KNOWN_FALSE;
            }
            break;
        }
        default:
            // The name does not resolve to one of the kinds above, so the question stays open for
            // a later evaluation.
            return SEXP_NAN;
        }
    }
    return SEXP_TRUE;
}
