// Where arriving ships appear: near, in front of or out of the bay of their
// anchor ship; and the queries over the ships still waiting to arrive.

#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"

#include "ai/aibay.h"
#include "ai/aiorders.h"
#include "ai/airearm.h"
#include "ship/ship_queries.h"
#include "math/random.h"
#include "math/staticrand.h"
#include "math/vecmat.h"
#include "network/multi.h"
#include "object/object.h"
#include "sexp/sexp.h"
#include "sexp/sexp_types.h"
#include "parse/string_utils.h"
#include "scripting/hook_api.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shipfx.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Fired by mission_do_departure before it picks a bay or a warp, so the hook also runs for a ship
// that then can do neither.
const std::shared_ptr<scripting::Hook> OnDepartureStarted = scripting::Hook::create_shared(
    "On Departure Started", "Called when a ship starts the departure process.",
    {{"Ship", "ship", "The ship that has begun the departure process."}});

// The low eight bits of a special anchor hold the team; the flag bits lie above them.
constexpr int ARRIVAL_ANCHOR_TEAM_MASK = 0xFF;

// A random present ship of the team the special anchor names (only ships
// of players with the player bit); -1 when there is none.
int arrival_random_ship_of_team(int anchor)
{
    const int team = anchor & ARRIVAL_ANCHOR_TEAM_MASK;
    const bool players_only = (anchor & SPECIAL_ARRIVAL_ANCHOR_PLAYER_FLAG) != 0;
    std::vector<int> candidates;
    for (int i = 0; i < MAX_SHIPS; i++) {
        const ship& s = Ships[i];
        // A negative objnum marks a slot without a present ship. It is tested first because the
        // player test below uses it as an index into Objects.
        if (s.objnum < 0 || s.team != team)
            continue;
        if (players_only && !Objects[s.objnum].flags[Object::Object_Flags::Player_ship])
            continue;
        candidates.push_back(i);
    }
    // Also keeps the remainder below from dividing by zero.
    if (candidates.empty())
        return -1;
    return candidates[kest_rand() % static_cast<int>(candidates.size())];
}

// A normal game draws a fresh random number. Otherwise the number comes from the seed, for which
// callers pass a value based on the object's net signature.
int arrival_rand_int(int seed)
{
    return (Game_mode & GM_NORMAL) ? kest_rand() : hashed_rand_int(seed);
}

void arrival_normalize(vec3d* v)
{
    // The engine's rule: a null vector logs and becomes (1, 0, 0).
    vm_vec_normalize(v);
}

// True only for a node already known to be false for good; a cue that is merely false at the
// moment does not count. The range test guards the index, so a cue of -1 gives false.
bool cue_is_constant_false(int cue)
{
    return cue >= 0 && cue < Num_sexp_nodes && Sexp_nodes[cue].value == SEXP_KNOWN_FALSE;
}

} // namespace

// Moves the object to its arrival place and returns the anchor's object number. On -1 the object
// keeps the position it was created with and new_pos and new_orient are not written, so callers
// must test the result before using them.
int mission_set_arrival_location(int anchor, int location, int distance, int objnum, int path_mask, vec3d* new_pos,
    matrix* new_orient)
{
    if (location == ARRIVE_AT_LOCATION)
        return -1;

    // The anchor comes from the file: one of no team ("<any ...>") finds no
    // ship, as an anchor that is gone finds none.
    int shipnum = -1;
    // The sign is tested before the flag because a negative number such as -1 has its high bits
    // set and would pass as a special anchor. Special anchors are handled first, as they are not
    // indices into Anchor_names.
    if (anchor >= 0 && (anchor & SPECIAL_ARRIVAL_ANCHOR_FLAG))
        shipnum = arrival_random_ship_of_team(anchor);
    else if (anchor >= 0 && anchor < Num_anchor_names)
        shipnum = ship_name_lookup(Anchor_names[anchor]);

    if (shipnum < 0) {
        // A bay arrival without its anchor stays where it was made, as the
        // other kinds do.
        log_printf_category("Mission", "couldn't find ship for arrival anchor -- using location ship created at");
        return -1;
    }

    const int anchor_objnum = Ships[shipnum].objnum;
    const object* anchor_objp = &Objects[anchor_objnum];
    object* objp = &Objects[objnum];

    // Handled before the distance check, since a bay arrival takes its place from the path and
    // ignores the distance.
    if (location == ARRIVE_FROM_DOCK_BAY) {
        vec3d start;
        vec3d fvec;
        // The path gives both the starting point and the direction of flight; the ship is set on
        // the point and turned along that direction.
        if (ai_acquire_emerge_path(objp, anchor_objnum, path_mask, &start, &fvec) == -1) {
            log_printf("Unable to acquire arrival path on anchor ship %s\n", Ships[shipnum].ship_name);
            return -1;
        }
        objp->pos = start;
        vm_vec_normalize(&fvec);
        vm_vector_2_matrix(&objp->orient, &fvec);
        if (new_pos != nullptr)
            *new_pos = objp->pos;
        if (new_orient != nullptr)
            *new_orient = objp->orient;
        return anchor_objnum;
    }

    if (distance < 1) {
        report_warning(LOCATION, "Distance of %d is invalid in mission_set_arrival_location.  Defaulting to 100.\n",
            distance);
        distance = 100;
    }

    vec3d dir;
    if (location == ARRIVE_NEAR_SHIP) {
        // Outside a normal game the direction comes from the object's net signature instead of the
        // shared random sequence.
        if (Game_mode & GM_NORMAL)
            vm_vec_random_unit(&dir);
        else
            hashed_rand_unit_vec(&dir, objp->net_signature);
    } else {
        // Mixes 0.707 of the anchor's forward axis with 0.293 of its right and up axes, each with
        // a random sign. Normalized, that is about 0.863 forward and 0.357 to each side, so the
        // ship appears roughly 30 degrees off the anchor's nose in one of four diagonal
        // directions.
        const float c = 0.7071068f;
        const float s1 = arrival_rand_int(objp->net_signature) >= 0x3FFF ? 1.0f : -1.0f;
        // The seed is one higher so that the two signs do not come from the same number outside a
        // normal game.
        const float s2 = arrival_rand_int(objp->net_signature + 1) >= 0x3FFF ? 1.0f : -1.0f;
        vm_vec_copy_scale(&dir, &anchor_objp->orient.fvec, c);
        vm_vec_scale_add(&dir, &dir, &anchor_objp->orient.rvec, s1 * (1.0f - c));
        vm_vec_scale_add(&dir, &dir, &anchor_objp->orient.uvec, s2 * (1.0f - c));
        arrival_normalize(&dir);
    }

    // Measured between hulls, not centres, with both radii cut to whole numbers: distance 100 with
    // radii 50.9 and 12.7 gives 100 + 50 + 12 = 162.
    const float reach = static_cast<float>(distance) + static_cast<float>(static_cast<int>(anchor_objp->radius)) +
                        static_cast<float>(static_cast<int>(objp->radius));
    vm_vec_scale_add(&objp->pos, &anchor_objp->pos, &dir, reach);

    vec3d facing;
    // Points from the new position back to the anchor, so the arriving ship faces it. The position
    // must therefore be set first.
    vm_vec_sub(&facing, &anchor_objp->pos, &objp->pos);
    arrival_normalize(&facing);
    vm_vector_2_matrix(&objp->orient, &facing);

    if (new_pos != nullptr)
        *new_pos = objp->pos;
    if (new_orient != nullptr)
        *new_orient = objp->orient;
    return anchor_objnum;
}

// Places ships without a wing one by one, then each wing as a whole, so that wing members keep
// their formation.
void mission_place_initial_arrivals()
{
    // The loop below walks only the used list, so newly created objects are committed to it first.
    obj_commit_created_objects();
    for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
        if (objp->type != OBJ_SHIP || objp->instance < 0)
            continue;
        const ship& s = Ships[objp->instance];
        // Wing members are left to the second loop, which uses the arrival settings of the wing
        // and not those of the ship.
        if (s.wingnum >= 0)
            continue;
        mission_set_arrival_location(s.arrival_anchor, s.arrival_location, s.arrival_distance, s.objnum,
            s.arrival_path_mask);
    }
    for (int i = 0; i < Num_wings; i++) {
        if (Wings[i].current_count != 0)
            mission_place_wing_arrivals(i, Wings[i].current_count);
    }
}

// Places the last num_to_set ships of the wing, so a new wave must already be in ship_index and
// counted in current_count. Returns the anchor's object number, or -1 when there was nothing to
// place or no anchor was found.
int mission_place_wing_arrivals(int wingnum, int num_to_set)
{
    wing& w = Wings[wingnum];
    // With 5 ships present and 3 to place, first is 2: ships 0 and 1 stay where they are, ship 2
    // leads, and ships 3 and 4 take slots 1 and 2.
    const int first = w.current_count - num_to_set;
    if (first < 0 || num_to_set <= 0)
        return -1;
    int anchor_objnum = -1;
    // Near or in front of a ship, only the first is placed by the anchor. Separate calls would
    // draw a new direction for each ship and scatter the wing.
    if (w.arrival_location == ARRIVE_NEAR_SHIP || w.arrival_location == ARRIVE_IN_FRONT_OF_SHIP) {
        const int lead = Ships[w.ship_index[first]].objnum;
        vec3d pos;
        matrix orient;
        anchor_objnum = mission_set_arrival_location(w.arrival_anchor, w.arrival_location, w.arrival_distance, lead,
            w.arrival_paths, &pos, &orient);
        // Without an anchor, pos and orient were never filled, so the followers also stay where
        // they were created.
        if (anchor_objnum >= 0) {
            // The followers take their formation slots round the first.
            const object* lead_objp = &Objects[lead];
            for (int k = first + 1; k < w.current_count; k++) {
                object* objp = &Objects[Ships[w.ship_index[k]].objnum];
                ai_wing_position(&objp->pos, lead_objp, wingnum, k - first, false, false);
                objp->orient = orient;
            }
        }
    } else {
        // Out of a bay each ship acquires its own path; the value returned is that of the last
        // ship.
        for (int k = first; k < w.current_count; k++)
            anchor_objnum = mission_set_arrival_location(w.arrival_anchor, w.arrival_location, w.arrival_distance,
                Ships[w.ship_index[k]].objnum, w.arrival_paths);
    }
    // Placement at mission start runs no hooks and starts no warp; later
    // waves come through their warps unless they fly out of a docking bay.
    if (Game_mode & GM_IN_MISSION) {
        // Runs after all ships are placed, so a hook sees the whole wave in its final positions.
        for (int k = first; k < w.current_count; k++) {
            object* objp = &Objects[Ships[w.ship_index[k]].objnum];
            The_script_state.run_conditional_hooks(CHA_ONSHIPARRIVE, objp);
            if (w.arrival_location != ARRIVE_FROM_DOCK_BAY)
                shipfx_warpin_start(objp);
        }
    }
    return anchor_objnum;
}

// Judges by the links alone: an object counts as listed only while both are set.
bool parse_object_in_arrival_list(const parse_object* p)
{
    return p != nullptr && p->next != nullptr && p->prev != nullptr;
}

parse_object* arrival_list_by_name(const char* name)
{
    // The list is circular with Ship_arrival_list itself as its end mark. A null next means it was
    // never set up, and walking it would read through null.
    if (name == nullptr || Ship_arrival_list.next == nullptr)
        return nullptr;
    for (parse_object* p = Ship_arrival_list.next; p != &Ship_arrival_list; p = p->next) {
        if (stricmp_ascii(p->name, name) == 0)
            return p;
    }
    return nullptr;
}

bool parse_object_yet_to_arrive(const char* name)
{
    const parse_object* p = arrival_list_by_name(name);
    // An object can be on the list while its ship already exists; only one without a ship counts
    // as still to come.
    return p != nullptr && p->ship_object == nullptr;
}

parse_object* arrival_list_by_net_signature(unsigned short net_signature)
{
    if (Ship_arrival_list.next == nullptr)
        return nullptr;
    for (parse_object* p = Ship_arrival_list.next; p != &Ship_arrival_list; p = p->next) {
        if (p->net_signature == net_signature)
            return p;
    }
    return nullptr;
}

// Marks the waiting ships whose arrival cue can never become true. Cues that are only false for
// now are left alone.
void mission_mark_cannot_arrive_all()
{
    if (Ship_arrival_list.next == nullptr)
        return;
    for (parse_object* p = Ship_arrival_list.next; p != &Ship_arrival_list; p = p->next) {
        int cue = p->arrival_cue;
        if (p->wingnum >= 0) {
            // A wing member with initial docks is passed over, whatever the cue of its wing.
            if (p->initial_docks != nullptr)
                continue;
            // A wing arrives by its own cue, so the cue of the member is not looked at.
            cue = Wings[p->wingnum].arrival_cue;
        }
        if (cue_is_constant_false(cue))
            p->flags.set(Mission::Parse_Object_Flags::SF_Cannot_arrive);
    }
}

// Marks every waiting member without looking at cues or docks, unlike
// mission_mark_cannot_arrive_all.
void mission_mark_wing_cannot_arrive(int wingnum)
{
    if (Ship_arrival_list.next == nullptr)
        return;
    for (parse_object* p = Ship_arrival_list.next; p != &Ship_arrival_list; p = p->next) {
        if (p->wingnum == wingnum)
            p->flags.set(Mission::Parse_Object_Flags::SF_Cannot_arrive);
    }
}

// ---- Departure ----

namespace {

int Num_ship_departures = 0;

} // namespace

// Tries a docking bay first, then a warp, and returns true once either has begun. With a goal to
// warp the bay is skipped, unless the departure was ordered or the ship cannot warp. When both
// ways fail, the ship returns to its default behaviour and the result is false.
bool mission_do_departure(object* objp, bool goal_is_to_warp)
{
    Assertion(objp != nullptr && objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    if (objp == nullptr || objp->type != OBJ_SHIP) {
        return false;
    }
    ship* shipp = &Ships[objp->instance];
    ai_info* aip = shipp->ai_index >= 0 ? &Ai_info[shipp->ai_index] : nullptr;
    log_printf("Entered mission_do_departure() for %s\n", shipp->ship_name);

    OnDepartureStarted->fire(objp, 0, {{"Ship", 'o', objp}});

    ai_cancel_rearm_request(objp);

    bool try_bay = true;
    if (goal_is_to_warp) {
        // An order to the ship or to its wing counts, and brings back the standard choice of bay
        // before warp.
        const bool ordered = shipp->flags[Ship::Ship_Flags::Departure_ordered] ||
                             (shipp->wingnum >= 0 && shipp->wingnum < MAX_WINGS &&
                                 (Wings[shipp->wingnum].flags & WF_DEPARTURE_ORDERED) != 0);
        if (ordered) {
            log_printf("Looks like we were ordered to depart; initiating the standard departure logic\n");
        } else if (ship_can_warp_out(shipp)) {
            log_printf("Our current goal is to warp!  Trying to warp...\n");
            try_bay = false;
        }
    }

    if (try_bay) {
        int location = shipp->departure_location;
        int anchor = shipp->departure_anchor;
        int path_mask = shipp->departure_path_mask;
        if (shipp->wingnum >= 0 && shipp->wingnum < MAX_WINGS) {
            const wing& w = Wings[shipp->wingnum];
            // The settings of the wing are copied into the ship as well as used here, so they
            // replace whatever departure the ship had of its own.
            location = shipp->departure_location = w.departure_location;
            anchor = shipp->departure_anchor = w.departure_anchor;
            path_mask = shipp->departure_path_mask = w.departure_paths;
        }
        if (location == DEPART_AT_DOCK_BAY) {
            // An anchor of the file that names no ship leaves the bay closed.
            const char* name = anchor >= 0 && anchor < MAX_ANCHOR_NAMES ? Anchor_names[anchor] : "";
            const int anchor_ship = ship_name_lookup(name);
            // Asked before the lookup result is used, so that an anchor still to come is logged as
            // such and not as missing. Every failure in this chain falls through to the warp
            // below.
            if (parse_object_yet_to_arrive(name)) {
                log_printf("Anchor ship %s hasn't arrived yet!  Trying to warp...\n", name);
            } else if (anchor_ship < 0) {
                log_printf("Anchor ship %s not found!  Trying to warp...\n", name);
            } else if (!ship_bay_usable(anchor_ship)) {
                log_printf("Anchor ship %s not suitable for departure (dying, departing, bays destroyed, etc.).  "
                           "Trying to warp...\n",
                    name);
            } else if (ai_acquire_depart_path(objp, Ships[anchor_ship].objnum, path_mask) != -1) {
                ++Num_ship_departures;
                log_printf("Acquired departure path\n");
                return true;
            }
        }
    }

    if (ship_can_warp_out(shipp)) {
        log_printf("Setting mode to warpout\n");
        if (aip != nullptr) {
            ai_begin_warp_out(objp, aip);
        }
        ++Num_ship_departures;
        return true;
    }
    log_printf("Can't warp!  Doing something else instead.\n");
    // Both departure flags are dropped before the default behaviour starts, so the ship is no
    // longer marked as leaving.
    shipp->flags.remove(Ship::Ship_Flags::Depart_warp);
    shipp->flags.remove(Ship::Ship_Flags::Depart_dockbay);
    ai_default_behaviour(objp);
    return false;
}
