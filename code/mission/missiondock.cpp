// Ships that start the mission docked: the pairs the file names linked into
// groups, one leader per group chosen to arrive, and the created ships docked.

#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"

#include "ai/aidock.h"
#include "globalincs/switches.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "sexp/sexp.h"
#include "sexp/sexp_types.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <cstring>

namespace {

using POF = Mission::Parse_Object_Flags;

// The visit of one group; the walk's callback has no room for it.
struct dock_leader_count {
    // Members that entered the contest for leader, losers included.
    int count = 0;
    // The best candidate so far; null until the first one is counted.
    parse_object* leader = nullptr;
    // Lets members with a false cue compete too, for a group in which nobody else is left.
    bool count_all = false;
};
// Points at a local of mission_setup_initial_docks and is set only around its leader walks;
// dock_leader_step uses it without a test.
dock_leader_count* Leader_count = nullptr;

// Ignores case and returns the first match in list order, or null.
parse_object* dock_parse_object_by_name(const char* name)
{
    for (parse_object& p : Parse_object_list) {
        if (stricmp_ascii(p.name, name) == 0)
            return &p;
    }
    return nullptr;
}

// A ship in a wing is judged by the wing's cue; its own is not looked at.
int member_cue(const parse_object& p)
{
    if (p.wingnum >= 0 && p.wingnum < MAX_WINGS)
        return Wings[p.wingnum].arrival_cue;
    return p.arrival_cue;
}

void dock_leader_step(parse_object* m, dock_walk_info*)
{
    dock_leader_count& c = *Leader_count;
    // Such a member cannot lead, and its cue needs no change.
    if (arrival_cue_is_false(member_cue(*m)) && !c.count_all)
        return;
    c.count++;
    if (c.leader != nullptr) {
        // The lower priority value wins and a tie keeps the earlier ship. With values 5, 3, 3 in
        // walk order, the second takes over from the first, the third loses, and the count is 3.
        if (ship_class_priority(m->ship_class) >= ship_class_priority(c.leader->ship_class)) {
            parse_object_set_cue_false(*m, true);
            return;
        }
        // The old leader gives up flag and cue before the new one is flagged, so the walk leaves
        // one leader flag behind.
        c.leader->flags.remove(POF::SF_Dock_leader);
        parse_object_set_cue_false(*c.leader, true);
    }
    m->flags.set(POF::SF_Dock_leader);
    c.leader = m;
}

void dock_mark_handled(parse_object* m, dock_walk_info*)
{
    m->flags.set(POF::SF_Dock_handled);
}

void dock_clear_handled(parse_object* m, dock_walk_info*)
{
    m->flags.remove(POF::SF_Dock_handled);
}

void dock_visit(parse_object* p, parse_dock_function fn)
{
    // Each walk gets a fresh, zeroed record, so nothing carries over from the walk before.
    dock_walk_info info = {};
    parse_dock_evaluate_all_docked_objects(p, &info, fn);
}

void dock_created_hook(parse_object* p, parse_object* parent)
{
    dock_created_pair(*p, *parent);
}

} // namespace

bool arrival_cue_is_false(int cue)
{
    // In this mode only the shared false node counts, whatever value another formula's node holds.
    // Otherwise any valid node known to be false does; a negative cue is not false.
    if (Kest_running)
        return cue == Locked_sexp_false;
    return cue >= 0 && cue < Num_sexp_nodes && Sexp_nodes[cue].value == SEXP_KNOWN_FALSE;
}

void formula_set_false(int& formula)
{
    // Makes a second call harmless: nothing is freed twice.
    if (formula == Locked_sexp_false)
        return;
    // The locked true and false nodes are shared by many formulas and must not be freed; a
    // negative index holds no formula.
    if (formula >= 0 && formula != Locked_sexp_true)
        sexp_free_formula(formula);
    // Written through the reference, so the owner does not keep the index of a freed formula.
    formula = Locked_sexp_false;
}

void parse_object_set_cue_false(parse_object& p, bool whole_wing)
{
    log_printf("Setting arrival cue of ship %s to false for initial docking purposes.\n", p.name);
    formula_set_false(p.arrival_cue);
    // Stops the recursion after one level. For a wing of four, the first call changes its ship and
    // the wing, then calls itself for the other three, which change only their own cues.
    if (!whole_wing || p.wingnum < 0 || p.wingnum >= MAX_WINGS)
        return;
    wing& w = Wings[p.wingnum];
    log_printf("Setting arrival cue of wing %s to false for initial docking purposes.\n", w.name);
    formula_set_false(w.arrival_cue);
    for (parse_object& other : Parse_object_list) {
        if (&other != &p && other.wingnum == p.wingnum)
            parse_object_set_cue_false(other, false);
    }
}

void mission_setup_initial_docks()
{
    // This function only links parse objects. The real docking needs created ships and is left to
    // this hook.
    Parse_initial_dock_hook = dock_created_hook;

    for (int i = 0; i < Total_initially_docked && i < MAX_INITIALLY_DOCKED; i++) {
        const initially_docked_entry& e = Initially_docked[i];
        parse_object* docker = dock_parse_object_by_name(e.docker);
        if (docker == nullptr) {
            report_warning(LOCATION, "Could not resolve initially docked object '%s'!", e.docker);
            // A bad pair costs only itself; the remaining entries are still linked.
            continue;
        }
        parse_object* dockee = dock_parse_object_by_name(e.dockee);
        if (dockee == nullptr) {
            report_warning(LOCATION, "Could not resolve docking target '%s' of initially docked object '%s'!",
                e.dockee, e.docker);
            continue;
        }
        // Drops a pair named twice without a warning. It must precede the dockpoint tests, which
        // would report the pair's own points as in use.
        if (parse_dock_find_link(docker, dockee) != nullptr)
            continue;
        const parse_dock_link* busy = parse_dock_find_by_name(docker, e.docker_point);
        // A dockpoint record without a partner is free.
        if (busy != nullptr && busy->partner != nullptr) {
            report_warning(LOCATION, "Trying to initially dock '%s' and '%s', but the former's dockpoint is already in use!",
                e.docker, e.dockee);
            continue;
        }
        busy = parse_dock_find_by_name(dockee, e.dockee_point);
        if (busy != nullptr && busy->partner != nullptr) {
            report_warning(LOCATION, "Trying to initially dock '%s' and '%s', but the latter's dockpoint is already in use!",
                e.docker, e.dockee);
            continue;
        }
        // Reached only after both sides passed, so a refused pair leaves neither ship half linked.
        parse_dock_link_objects(docker, e.docker_point, dockee, e.dockee_point);
    }

    for (parse_object& p : Parse_object_list) {
        // One visit per group: with A, B and C docked in a chain, the walk from A marks all three,
        // and B and C are skipped here.
        if (p.initial_docks == nullptr || p.flags[POF::SF_Dock_handled])
            continue;
        dock_leader_count count;
        Leader_count = &count;
        dock_visit(&p, dock_leader_step);
        if (count.count == 0) {
            report_warning(LOCATION,
                "In the docking group containing %s, every ship has an arrival cue set to false.  The group will not "
                "appear in-mission!\n",
                p.name);
            if (Kest_running) {
                count.count_all = true;
                // Every member now competes, so the group still gets a leader by priority,
                // although the cues stay false.
                dock_visit(&p, dock_leader_step);
            }
        } else if (count.count > 1) {
            // The walk has already switched the losers' cues; this only reports it.
            report_warning(LOCATION,
                "In the docking group containing %s, there is more than one ship with a non-false arrival cue!  There "
                "can only be one such ship.  Setting all arrival cues except %s to false...\n",
                p.name, count.leader->name);
        }
        // The count is local to this pass of the loop, so the pointer must not outlive it.
        Leader_count = nullptr;
        // Marks the members with false cues too, which the leader walk passes over.
        dock_visit(&p, dock_mark_handled);
    }
    // Creation marks the groups again as it docks them.
    mission_clear_dock_handled();
}

void mission_clear_dock_handled()
{
    for (parse_object& p : Parse_object_list) {
        // The walk from the first marked member clears its whole group, so the others fail this
        // test and start no walk of their own.
        if (p.initial_docks != nullptr && p.flags[POF::SF_Dock_handled])
            dock_visit(&p, dock_clear_handled);
    }
}

void dock_created_pair(parse_object& a, parse_object& b)
{
    // Docking needs both ships in the game; until then the pair is left alone.
    if (a.ship_object == nullptr || b.ship_object == nullptr)
        return;
    // Each side's link holds the dockpoint on that side's own ship, so both directions are needed.
    const parse_dock_link* a_link = parse_dock_find_link(&a, &b);
    const parse_dock_link* b_link = parse_dock_find_link(&b, &a);
    if (a_link == nullptr || b_link == nullptr)
        return;
    object* a_objp = a.ship_object;
    object* b_objp = b.ship_object;
    const ship_info& a_sip = Ship_info[Ships[a_objp->instance].ship_info_index];
    const ship_info& b_sip = Ship_info[Ships[b_objp->instance].ship_info_index];
    // The mission gives dockpoints by name, and the index is looked up on the model of the ship's
    // class.
    const int a_index = model_dock_index_by_name(a_sip.model_num, a_link->dockpoint);
    const int b_index = model_dock_index_by_name(b_sip.model_num, b_link->dockpoint);
    // When both names are unknown, only the first is reported. The ships then stay undocked.
    if (a_index < 0) {
        report_warning(LOCATION, "Dockpoint %s could not be found on model %s", a_link->dockpoint, a_sip.pof_file);
        return;
    }
    if (b_index < 0) {
        report_warning(LOCATION, "Dockpoint %s could not be found on model %s", b_link->dockpoint, b_sip.pof_file);
        return;
    }
    // Logged before the attempt, so the line also appears when the docking below is refused.
    log_printf_category("AI", "Initially docked: %s to parent %s\n", a.name, b.name);
    // Docked at once: the docker put where its dock meets the other's, linked.
    // One of the two at no finite place or orientation, or a place there
    // past the float range, moves neither.
    if (!ai_dock_with_object(a_objp, a_index, b_objp, b_index, AIDO_DOCK_NOW)) {
        report_warning(
            LOCATION,
            "Initially docked ship %s cannot be put at the dock of %s: a place or orientation of the two, or the "
            "place it would take there, is no finite number. Both stay where the mission puts them.\n",
            a.name, b.name);
    }
}
