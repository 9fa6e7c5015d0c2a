// Operators on the subsystems and hull of one ship: destroying subsystems
// outright, setting, repairing and sabotaging their strength, subsystem flags,
// guardian thresholds, and the client replays of the recorded ones.
#include "sexp/sexp_ship_actions.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_ship_actions_local.h"
#include "sexp/sexp_types.h"

#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using SSF = Ship::Subsystem_Flags;

// Names the change a strength operator wants; strength_on_named turns it into the one non-null
// percent pointer that subsystem_set_strength_percent acts on.
enum class strength_mode { assign, repair, sabotage };

// The list is a ring whose head is embedded in the ship, so the walk ends on coming back to
// subsys_list; a null next ends it too. The link is read after fn returns, so fn must not unlink
// or free the subsystem it is given.
template <typename Fn>
void for_subsystems(ship* shipp, Fn fn)
{
    for (ship_subsys* ss = shipp->subsys_list.next; ss != nullptr && ss != &shipp->subsys_list; ss = ss->next) {
        fn(ss);
    }
}

// A subsystem without system_info reads as SUBSYSTEM_NONE, so callers can compare types without a
// null check of their own.
int subsystem_type(const ship_subsys* ss)
{
    return ss->system_info != nullptr ? ss->system_info->type : SUBSYSTEM_NONE;
}

// The generic kinds name their subsystem type: engines 1, turrets 2.
template <typename Fn>
void for_subsystems_of_kind(ship* shipp, int kind, Fn fn)
{
    for_subsystems(shipp, [&](ship_subsys* ss) {
        if (subsystem_type(ss) == kind) {
            fn(ss);
        }
    });
}

// Either sign is enough: a subsystem with hits left but a blown-off submodel still counts as
// destroyed. That lets a strength change put back a submodel even when the hits alone look intact.
bool subsystem_was_destroyed(const ship_subsys* ss)
{
    return ss->current_hits <= 0.0f || (ss->submodel_instance_1 != nullptr && ss->submodel_instance_1->blown_off) ||
           (ss->submodel_instance_2 != nullptr && ss->submodel_instance_2->blown_off);
}

// The percent argument: false when it is not a number.
bool read_percent(int node, int& percent)
{
    // percent is written even when the result is false, so callers must test the result before
    // using it. Both NaN outputs count as "not a number".
    bool is_nan = false;
    bool is_nan_forever = false;
    percent = sexp_eval_number(node, is_nan, is_nan_forever);
    return !is_nan && !is_nan_forever;
}

// An optional condition, true when absent.
bool optional_condition(int node)
{
    return node < 0 || sexp_evaluates_true(node);
}

// The named subsystem through its list index, with the log lines of the
// strength operators ("set subsystem strength", "repair subsystem" ...).
ship_subsys* subsystem_for_strength(ship* shipp, const char* name, const char* what)
{
    // The two failures are logged differently: an unknown name goes to the Warning category, an
    // index that yields no subsystem to the plain log. Both return null, which the caller takes as
    // nothing to change.
    const int index = ship_subsystem_index_by_name(shipp, name);
    if (index < 0) {
        log_printf_category("Warning", "Couldn't find subsystem %s on ship %s for %s\n", name, shipp->ship_name, what);
        return nullptr;
    }
    ship_subsys* ss = ship_get_indexed_subsys(shipp, index);
    if (ss == nullptr) {
        log_printf("Nonexistent subsystem for index %d on ship %s for %s\n", index, shipp->ship_name, what);
    }
    return ss;
}

// A generic name reaches every subsystem of that type, any other name just one. The percent is
// relative to each subsystem's own max_hits: 50 gives 100 hits to one with a maximum of 200 and 20
// to one with a maximum of 40.
void strength_on_named(ship* shipp, const char* name, float percent, strength_mode mode, bool repair_submodel,
    bool repair_ancestors, const char* what)
{
    // Exactly one of the three pointers is non-null. They point at the by-value parameter, which
    // outlives the calls below.
    const float* assign = mode == strength_mode::assign ? &percent : nullptr;
    const float* repair = mode == strength_mode::repair ? &percent : nullptr;
    const float* sabotage = mode == strength_mode::sabotage ? &percent : nullptr;
    const int kind = sexp_special_subsystem_kind(name);
    if (kind != 0) {
        for_subsystems_of_kind(shipp, kind, [&](ship_subsys* ss) {
            subsystem_set_strength_percent(shipp, ss, nullptr, assign, repair, sabotage, repair_submodel,
                repair_ancestors);
        });
    } else {
        ship_subsys* ss = subsystem_for_strength(shipp, name, what);
        if (ss != nullptr) {
            subsystem_set_strength_percent(shipp, ss, nullptr, assign, repair, sabotage, repair_submodel,
                repair_ancestors);
        }
    }
    // The worker changes single subsystems and leaves the ship's totals alone, so they are rebuilt
    // here once, after the last change.
    ship_recompute_subsystem_totals(shipp);
}

void set_subsystem_flag(ship_subsys* ss, int flag, bool set)
{
    // The flag arrives as a plain int, also from the network replay's caller, so its range is
    // checked before the cast to the enum.
    Assertion(flag >= 0 && flag <= static_cast<int>(SSF::No_autorepair_if_disabled),
        "Invalid value passed to flagset::set(), get a stacktrace, a coder, an old priest and a young priest.");
    ss->flags.set(static_cast<SSF>(flag), set);
}

// Shared by the operator and its client replay, so both resolve a name the same way. An unknown
// name is passed over without a log line, unlike in the strength operators.
void subsystem_flag_by_name(ship* shipp, const char* name, int flag, bool set)
{
    const int kind = sexp_special_subsystem_kind(name);
    if (kind != 0) {
        for_subsystems_of_kind(shipp, kind, [&](ship_subsys* ss) { set_subsystem_flag(ss, flag, set); });
        return;
    }
    ship_subsys* ss = ship_subsystem_by_name(shipp, name);
    if (ss != nullptr) {
        set_subsystem_flag(ss, flag, set);
    }
}

// Sets the hits to 0 itself, since ship_subsystem_destroyed is called here without going through
// the strength worker. The last argument is true here and false in the worker. Totals are left to
// the caller, which may destroy several in a row.
void destroy_subsystem_instantly(ship* shipp, ship_subsys* ss)
{
    ss->current_hits = 0.0f;
    ship_subsystem_destroyed(shipp, ss, nullptr, true);
}

} // namespace

// Uses the first non-null percent, in the order assign, repair, sabotage. With max_hits 200 and 50
// hits left, 30 percent assigns 60, repairs to 110, or sabotages to 0, because 50 - 60 is held at
// 0. Reaching 0 destroys the subsystem; rising above 0 can restore its submodels and then climb to
// the parent. model may be null and is then looked up when first needed. The caller recomputes the
// ship totals.
void subsystem_set_strength_percent(ship* shipp, ship_subsys* ss, polygon_model* model, const float* assign_percent,
    const float* repair_percent, const float* sabotage_percent, bool repair_submodel, bool repair_ancestors)
{
    Assertion(shipp != nullptr && ss != nullptr, "Ship and subsys must not be null!");
    Assertion(assign_percent != nullptr || repair_percent != nullptr || sabotage_percent != nullptr,
        "Either assign_percent or repair_percent or sabotage_percent must not be null!");
    if (shipp == nullptr || ss == nullptr) {
        return;
    }
    // Must be taken before current_hits is overwritten: afterwards a revived subsystem could look
    // as if it had never been destroyed.
    const bool was_destroyed = subsystem_was_destroyed(ss);
    float hits = ss->current_hits;
    if (assign_percent != nullptr) {
        Assertion(*assign_percent >= 0.0f && *assign_percent <= 100.0f, "Percentage must be in range [0, 100]");
        hits = *assign_percent / 100.0f * ss->max_hits;
    } else if (repair_percent != nullptr) {
        Assertion(*repair_percent > 0.0f, "Repair percentage must be more than zero!");
        // Capped at the maximum: repairing 50 percent on 180 of 200 gives 200, not 280.
        hits = std::min(hits + *repair_percent / 100.0f * ss->max_hits, ss->max_hits);
    } else if (sabotage_percent != nullptr) {
        Assertion(*sabotage_percent > 0.0f, "Sabotage percentage must be more than zero!");
        hits = std::max(hits - *sabotage_percent / 100.0f * ss->max_hits, 0.0f);
    }
    ss->current_hits = hits;

    if (hits <= 0.0f) {
        // The destruction handling runs only on the change from intact to destroyed, so setting 0
        // on a subsystem already gone doesn't run it again.
        if (!was_destroyed) {
            ship_subsystem_destroyed(shipp, ss, nullptr, false);
        }
        return;
    }
    // From here on a destroyed subsystem has hits again. Without repair_submodel it keeps those
    // hits while its submodel stays blown off, so a later call with the option on can still
    // restore it.
    if (!was_destroyed || !repair_submodel) {
        return;
    }
    if (ss->submodel_instance_1 != nullptr) {
        ss->submodel_instance_1->blown_off = false;
    }
    if (ss->submodel_instance_2 != nullptr) {
        ss->submodel_instance_2->blown_off = false;
    }
    if (!repair_ancestors || ss->system_info == nullptr) {
        return;
    }
    // Looked up only once an ancestor is really wanted; the recursive call hands the model on, so
    // a longer climb doesn't repeat the lookup.
    if (model == nullptr && shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size()) {
        model = model_get_by_id(Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].model_num);
    }
    const int submodel = ss->system_info->subobj_num;
    if (model == nullptr || submodel < 0 || submodel >= static_cast<int>(model->submodel.size())) {
        return;
    }
    // A negative parent means the submodel is a root, which ends the climb.
    const int parent = model->submodel[static_cast<std::size_t>(submodel)].parent;
    if (parent < 0) {
        return;
    }
    ship_subsys* parent_ss = nullptr;
    // The callback can't break out of the walk, so the null test on parent_ss keeps the first
    // match. If the parent submodel has no subsystem of its own, the climb stops there.
    for_subsystems(shipp, [&](ship_subsys* other) {
        if (parent_ss == nullptr && other->system_info != nullptr && other->system_info->subobj_num == parent) {
            parent_ss = other;
        }
    });
    // Only a destroyed parent is changed; an intact one keeps its strength and ends the climb. The
    // same percent applies to the parent's own maximum: assigning 40 gives 40 hits to a child with
    // a maximum of 100 and 120 to a parent with a maximum of 300.
    if (parent_ss != nullptr && subsystem_was_destroyed(parent_ss)) {
        subsystem_set_strength_percent(shipp, parent_ss, model, assign_percent, repair_percent, sabotage_percent,
            repair_submodel, repair_ancestors);
    }
}

// Destroys the listed subsystems and records the ship followed by the list index of each one
// destroyed; the replay below reads them in that order.
int sexp_destroy_subsys_instantly(int node)
{
    // Tested before start_callback, so an absent ship leaves no half-written packet.
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_ship(shipp);
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        const char* name = CTEXT(n);
        // Hull names aren't subsystems, so they are passed over before the lookup and cause no
        // warning.
        if (stricmp_ascii(name, "Hull") == 0 || stricmp_ascii(name, "Simulated Hull") == 0) {
            continue;
        }
        const int kind = sexp_special_subsystem_kind(name);
        if (kind != 0) {
            // Counts every subsystem, matching or not, because the replay looks the index up in
            // the whole list. Turrets at positions 1 and 4 are sent as 1 and 4, not 0 and 1.
            int index = 0;
            for_subsystems(shipp, [&](ship_subsys* ss) {
                if (subsystem_type(ss) == kind) {
                    destroy_subsystem_instantly(shipp, ss);
                    packet.send_int(index);
                }
                ++index;
            });
            continue;
        }
        const int index = ship_subsystem_index_by_name(shipp, name);
        ship_subsys* ss = index >= 0 ? ship_get_indexed_subsys(shipp, index) : nullptr;
        if (ss == nullptr) {
            log_printf_category("Warning", "Nonexistent subsystem '%s' on ship %s for destroy-subsys-instantly\n",
                name, shipp->ship_name);
            continue;
        }
        destroy_subsystem_instantly(shipp, ss);
        // Sent only for a subsystem that was found, so names skipped above leave nothing in the
        // packet.
        packet.send_int(index);
    }
    ship_recompute_subsystem_totals(shipp);
    packet.end_callback();
    return SEXP_TRUE;
}

void multi_sexp_destroy_subsys_instantly_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int shipnum = -1;
    if (!packet.get_ship(shipnum)) {
        return;
    }
    ship* shipp = &Ships[shipnum];
    int index = -1;
    // The sender writes no count, so the indexes are read until the packet's arguments run out or
    // a read fails.
    while (packet.current_argument_count > 0 && packet.get_int(index)) {
        // The index comes from the network: one outside the ship's list is skipped.
        ship_subsys* ss = index >= 0 ? ship_get_indexed_subsys(shipp, index) : nullptr;
        if (ss != nullptr) {
            destroy_subsystem_instantly(shipp, ss);
        }
    }
    ship_recompute_subsystem_totals(shipp);
}

// Arguments are the ship, the subsystem name, the percent and two optional conditions for
// restoring submodels and ancestors, both true when left out.
int sexp_set_subsystem_strength(int node)
{
    object* objp = nullptr;
    ship* shipp = sexp_present_ship(node, &objp);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    const int name_node = CDR(node);
    const char* name = CTEXT(name_node);
    int percent = 0;
    if (!read_percent(CDR(name_node), percent)) {
        return SEXP_TRUE;
    }
    const int option = CDR(CDR(name_node));
    const bool repair_submodel = optional_condition(option);
    const bool repair_ancestors = optional_condition(CDR(option));
    // Brings the value into the 0 to 100 range the worker asserts for an assignment: 150 becomes
    // 100 and -5 becomes 0.
    if (percent > 100) {
        log_printf("Percentage for set_subsystem_strength > 100 on ship %s for subsystem '%s'-- setting to 100\n",
            shipp->ship_name, name);
        percent = 100;
    } else if (percent < 0) {
        log_printf("Percantage for set_subsystem_strength < 0 on ship %s for subsystem '%s' -- setting to 0\n",
            shipp->ship_name, name);
        percent = 0;
    }
    if (stricmp_ascii(name, "Hull") == 0) {
        // At 25 percent a ship with a maximum of 800 gets a hull of 200. At 0 the ship is
        // destroyed through ship_destroy_self instead of being left with an empty hull.
        if (percent > 0) {
            objp->hull_strength = static_cast<float>(percent) / 100.0f * shipp->ship_max_hull_strength;
        } else {
            ship_destroy_self(objp);
        }
        return SEXP_TRUE;
    }
    // Here 0 is just stored: simulated hull doesn't destroy the ship.
    if (stricmp_ascii(name, "Simulated Hull") == 0) {
        objp->simulated_hull_strength = static_cast<float>(percent) / 100.0f * shipp->ship_max_hull_strength;
        return SEXP_TRUE;
    }
    strength_on_named(shipp, name, static_cast<float>(percent), strength_mode::assign, repair_submodel,
        repair_ancestors, "set subsystem strength");
    return SEXP_TRUE;
}

int sexp_repair_subsystem(int node)
{
    object* objp = nullptr;
    ship* shipp = sexp_present_ship(node, &objp);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    const int name_node = CDR(node);
    const char* name = CTEXT(name_node);
    int percent = 0;
    // Values below 1 do nothing, which also meets the worker's demand for a percentage above zero.
    // No upper limit is needed, as the results are capped at the maximum.
    if (!read_percent(CDR(name_node), percent) || percent < 1) {
        return SEXP_TRUE;
    }
    const int option = CDR(CDR(name_node));
    const bool repair_submodel = optional_condition(option);
    const bool repair_ancestors = optional_condition(CDR(option));
    // Hull points for the two hull cases only; a subsystem gets the percent itself, measured
    // against its own maximum.
    const float amount = static_cast<float>(percent) / 100.0f * shipp->ship_max_hull_strength;
    if (stricmp_ascii(name, "Hull") == 0) {
        objp->hull_strength = std::min(objp->hull_strength + amount, shipp->ship_max_hull_strength);
        return SEXP_TRUE;
    }
    if (stricmp_ascii(name, "Simulated Hull") == 0) {
        objp->simulated_hull_strength =
            std::min(objp->simulated_hull_strength + amount, shipp->ship_max_hull_strength);
        return SEXP_TRUE;
    }
    strength_on_named(shipp, name, static_cast<float>(percent), strength_mode::repair, repair_submodel,
        repair_ancestors, "repair subsystem");
    return SEXP_TRUE;
}

// The counterpart of repair: takes a share of the maximum, not of what is left, so two sabotages
// of 50 percent use up a full hull.
int sexp_sabotage_subsystem(int node)
{
    object* objp = nullptr;
    ship* shipp = sexp_present_ship(node, &objp);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    const int name_node = CDR(node);
    const char* name = CTEXT(name_node);
    int percent = 0;
    if (!read_percent(CDR(name_node), percent) || percent < 1) {
        return SEXP_TRUE;
    }
    const float amount = static_cast<float>(percent) / 100.0f * shipp->ship_max_hull_strength;
    if (stricmp_ascii(name, "Hull") == 0) {
        // With a maximum of 1000 and 150 left, 20 percent takes 200 and leaves -50, so the ship is
        // destroyed.
        objp->hull_strength -= amount;
        if (objp->hull_strength <= 0.0f) {
            ship_destroy_self(objp);
        }
        return SEXP_TRUE;
    }
    if (stricmp_ascii(name, "Simulated Hull") == 0) {
        objp->simulated_hull_strength -= amount;
        return SEXP_TRUE;
    }
    // A sabotaged subsystem is never revived: the worker's revival needs hits above 0 on a
    // destroyed subsystem, which a sabotage never gives.
    strength_on_named(shipp, name, static_cast<float>(percent), strength_mode::sabotage, false, false,
        "sabotage subsystem");
    return SEXP_TRUE;
}

// Applies one flag to each named subsystem and, when send is true, records the ship, the value and
// the names for the client replay.
void sexp_ship_deal_with_subsystem_flag(int node, int flag, bool send, bool set)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return;
    }
    int n = CDR(node);
    // Untargetable and turret-target flags take their value from the
    // operator; the others from the boolean after the ship.
    if (flag != 1 && flag != 2) {
        // The boolean is consumed here so that the loop below starts at the first subsystem name.
        set = sexp_evaluates_true(n);
        n = CDR(n);
    }
    sexp_network_packet& packet = Current_sexp_network_packet;
    if (send) {
        packet.start_callback();
        packet.send_ship(shipp);
        // The evaluated value is sent, so the client applies the result without evaluating the
        // condition itself.
        packet.send_bool(set);
    }
    for (; n >= 0; n = CDR(n)) {
        const char* name = CTEXT(n);
        // Names are sent as written, so a generic name is expanded again on the client over its
        // own copy of the ship's list.
        subsystem_flag_by_name(shipp, name, flag, set);
        if (send) {
            packet.send_string(name);
        }
    }
    if (send) {
        packet.end_callback();
    }
}

// set_mode matters only for flags 1 and 2, where 1 sets and any other value clears; for other
// flags the boolean argument replaces it.
int sexp_subsystem_flag_operator(int node, int flag, bool send, int set_mode)
{
    sexp_ship_deal_with_subsystem_flag(node, flag, send, set_mode == 1);
    return SEXP_TRUE;
}

// The flag itself isn't in the packet: the caller must pass the same one the operator used. The
// reads follow the sending order of ship, value, then names until the arguments run out.
void multi_sexp_subsystem_flag_replay(int flag)
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int shipnum = -1;
    if (!packet.get_ship(shipnum)) {
        return;
    }
    bool set = false;
    if (!packet.get_bool(set)) {
        return;
    }
    std::string name;
    while (packet.current_argument_count > 0 && packet.get_string(name)) {
        subsystem_flag_by_name(&Ships[shipnum], name.c_str(), flag, set);
    }
}

// Covers ships in the mission and ships still to arrive; entries in any other state are skipped.
int sexp_ship_guardian(int node, bool guardian)
{
    for (int n = node; n >= 0; n = CDR(n)) {
        ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr) {
            continue;
        }
        if (entry->status == Registry_present && entry->shipp != nullptr) {
            // For a present ship, guardian is a hull threshold: 1 turns it on and 0 off, replacing
            // a threshold set earlier by the threshold operator.
            entry->shipp->ship_guardian_threshold = guardian ? 1 : 0;
        } else if (entry->status == Registry_not_arrived && entry->p_objp != nullptr) {
            // There is no ship to hold a threshold yet, so the choice is kept as a flag on the
            // parse object.
            entry->p_objp->flags.set(Mission::Parse_Object_Flags::SF_Guardian, guardian);
        }
    }
    return SEXP_TRUE;
}

// The threshold comes first and the ships follow. If it isn't a number, no ship is touched; ships
// that aren't present are skipped, with nothing stored for their arrival.
int sexp_ship_guardian_threshold(int node)
{
    int threshold = 0;
    if (!read_percent(node, threshold)) {
        return SEXP_TRUE;
    }
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        ship* shipp = sexp_present_ship(n, nullptr);
        if (shipp != nullptr) {
            shipp->ship_guardian_threshold = threshold;
        }
    }
    return SEXP_TRUE;
}

// Arguments are the threshold, one ship, then the names. The hull's threshold lives on the ship,
// the others on each subsystem.
int sexp_ship_subsys_guardian_threshold(int node)
{
    int threshold = 0;
    if (!read_percent(node, threshold)) {
        return SEXP_TRUE;
    }
    const int ship_node = CDR(node);
    // The registry entry is fetched rather than just the ship, because the warning at the end
    // needs it for ship_registry_class_matches.
    ship_registry_record* entry = ship_node >= 0 ? sexp_ship_entry(ship_node) : nullptr;
    if (entry == nullptr || entry->status != Registry_present || entry->shipp == nullptr) {
        return SEXP_TRUE;
    }
    ship* shipp = entry->shipp;
    for (int n = CDR(ship_node); n >= 0; n = CDR(n)) {
        const char* name = CTEXT(n);
        // Only "Hull" exactly: another spelling is a subsystem's name.
        if (std::strcmp(name, "Hull") == 0) {
            shipp->ship_guardian_threshold = threshold;
            continue;
        }
        const int kind = sexp_special_subsystem_kind(name);
        if (kind != 0) {
            for_subsystems_of_kind(
                shipp, kind, [&](ship_subsys* ss) { ss->subsys_guardian_threshold = threshold; });
            continue;
        }
        ship_subsys* ss = ship_subsystem_by_name(shipp, name);
        if (ss != nullptr) {
            ss->subsys_guardian_threshold = threshold;
        } else if (ship_registry_class_matches(entry)) {
            report_warning(LOCATION,
                "Invalid subsystem passed to ship-subsys-guardian-threshold: %s does not have a %s subsystem",
                shipp->ship_name, name);
        }
    }
    return SEXP_TRUE;
}
