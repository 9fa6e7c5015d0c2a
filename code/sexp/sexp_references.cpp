// Which formula of the mission uses a name: the search behind the editor's
// refusal to delete or rename what a formula still refers to.
#include "sexp/sexp.h"

#include "mission/missionbriefstages.h"
#include "mission/missiongoals.h"
#include "mission/missionwings.h"
#include "parse/string_utils.h"
#include "ship/ship_instance.h"

namespace {

// Packs the kind into the high part and the index into the low sixteen bits: a kind of 2 with
// index 5 gives 0x20005. An index must stay below 0x10000, or it would spill into the kind.
int sexp_reference(int kind, int index)
{
    return kind * 0x10000 + index;
}

// Which of a ship's or wing's two cues holds node, 0 when neither does.
int sexp_cue_owner(int node, int arrival_cue, int departure_cue, int arrival_kind, int departure_kind, int index)
{
    // The arrival cue is tried first, so a node held by both trees is reported as the arrival's.
    if (sexp_tree_contains(node, arrival_cue)) {
        return sexp_reference(arrival_kind, index);
    }
    if (sexp_tree_contains(node, departure_cue)) {
        return sexp_reference(departure_kind, index);
    }
    return 0;
}

} // namespace

// Gives 0 when no string atom matches the name, ignoring case; otherwise the packed reference of
// the first owner found, in the order ships, wings, events, goals, debriefings, briefings.
int sexp_find_name_reference(const char* name, int* out_node)
{
    int node = -1;
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        if (SEXP_NODE_TYPE(i) == SEXP_ATOM && Sexp_nodes[i].subtype == SEXP_ATOM_STRING &&
            stricmp_ascii(CTEXT(i), name) == 0) {
            node = i;
            break;
        }
    }
    if (node == -1) {
        return 0;
    }
    // Written before the owners are searched, so the caller has the node even when none of them
    // holds it; on a return of 0 it is untouched.
    if (out_node != nullptr) {
        *out_node = node;
    }

    for (int i = 0; i < MAX_SHIPS; ++i) {
        // A negative objnum marks a slot without an object, whose cues are not searched.
        if (Ships[i].objnum >= 0) {
            if (const int owner = sexp_cue_owner(node, Ships[i].arrival_cue, Ships[i].departure_cue,
                    SEXP_REF_SHIP_ARRIVAL, SEXP_REF_SHIP_DEPARTURE, i)) {
                return owner;
            }
        }
    }
    for (int i = 0; i < MAX_WINGS; ++i) {
        if (Wings[i].wave_count > 0) {
            if (const int owner = sexp_cue_owner(node, Wings[i].arrival_cue, Wings[i].departure_cue,
                    SEXP_REF_WING_ARRIVAL, SEXP_REF_WING_DEPARTURE, i)) {
                return owner;
            }
        }
    }
    for (int i = 0; i < Num_mission_events; ++i) {
        if (sexp_tree_contains(node, Mission_events[i].formula)) {
            return sexp_reference(SEXP_REF_EVENT, i);
        }
    }
    for (int i = 0; i < Num_goals; ++i) {
        if (sexp_tree_contains(node, Mission_goals[i].formula)) {
            return sexp_reference(SEXP_REF_GOAL, i);
        }
    }
    // The reference carries the stage alone: stage 2 gives the same value whichever debriefing
    // holds it.
    for (const debriefing& debrief : Debriefings) {
        for (int stage = 0; stage < debrief.num_stages && stage < MAX_DEBRIEF_STAGES; ++stage) {
            if (sexp_tree_contains(node, debrief.stages[stage].formula)) {
                return sexp_reference(SEXP_REF_DEBRIEFING, stage);
            }
        }
    }
    for (const briefing& brief : Briefings) {
        for (int stage = 0; stage < brief.num_stages && stage < MAX_BRIEF_STAGES; ++stage) {
            if (sexp_tree_contains(node, brief.stages[stage].formula)) {
                return sexp_reference(SEXP_REF_BRIEFING, stage);
            }
        }
    }
    // The name occurs in a node, but no owner searched above holds it. The value equals a kind of
    // -1 with index 0, so it stays distinct from the 0 of an unused name.
    return -0x10000;
}
