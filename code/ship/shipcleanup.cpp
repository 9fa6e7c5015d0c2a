/*
 * Takes ships out of a running mission and releases cargo from its carrier.
 * ship_depart_with_docked_group marks an object and all that is docked to it as Should_be_dead and
 * passes its ships to ship_cleanup, which requires that mark. ship_cleanup then brings the
 * registry, exit list, mission log, script hooks, HUD, AI and wing up to date according to the
 * cleanup mode, and ship_wing_cleanup decides whether the wing is finished. object_jettison_cargo
 * works apart from this path: it undocks two objects and pushes the cargo away.
 */
#include "ship/ship_instance.h"

#include "ai/ai.h"
#include "ship/ship.h"

#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "hud/hudwingmanstatus.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "model/modelanim.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "scripting/scripting.h"

#include <algorithm>
#include <vector>

// Indexed by a class's ship_type_index. ship_type_count_destroyed checks that index against the
// size, so classes without a type are simply not counted.
std::vector<ship_type_count> Ship_type_counts;

namespace {

// Modes are compared by exact value, although ship_cleanup asserts them with a bit test. A mode
// can therefore pass the assertion and still be unknown here, and it then leaves HUD and wing
// counts alone.
bool cleanup_mode_is_known(int mode)
{
    switch (mode) {
    case SHIP_VANISHED:
    case SHIP_DESTROYED:
    case SHIP_DEPARTED_WARP:
    case SHIP_DEPARTED_BAY:
    case SHIP_DEPARTED:
    case SHIP_DESTROYED_REDALERT:
    case SHIP_DEPARTED_REDALERT:
        return true;
    default:
        return false;
    }
}

void unknown_cleanup_mode(int mode)
{
    report_error(LOCATION, "Unknown cleanup_mode '%i' passed to ship_cleanup!", mode);
}

// The red-alert departure is not included, so it gets no departure log entry and no jump node
// search.
bool mode_is_departure(int mode)
{
    return mode == SHIP_DEPARTED_WARP || mode == SHIP_DEPARTED_BAY || mode == SHIP_DEPARTED;
}

} // namespace

// The name is what scripts read as "Method". Destroyed modes would fall to the default too, but
// ship_cleanup asks for a name just for vanished and departed ships.
const char* ship_cleanup_mode_name(int mode)
{
    switch (mode) {
    case SHIP_VANISHED:
        return "SHIP_VANISHED";
    case SHIP_DEPARTED_WARP:
        return "SHIP_DEPARTED_WARP";
    case SHIP_DEPARTED_BAY:
        return "SHIP_DEPARTED_BAY";
    case SHIP_DEPARTED_REDALERT:
        return "SHIP_DEPARTED_REDALERT";
    default:
        return "SHIP_DEPARTED";
    }
}

void ship_type_count_destroyed(int ship_class)
{
    if (ship_class < 0 || ship_class >= ship_info_size()) {
        return;
    }
    const int type = Ship_info[ship_class].ship_type_index;
    if (type >= 0 && type < static_cast<int>(Ship_type_counts.size())) {
        Ship_type_counts[type].killed++;
    }
}

// Settles the consequences of a ship leaving. The Ships and Objects entries must still be filled,
// since name, team, wing and position are read from them throughout.
void ship_cleanup(int shipnum, int cleanup_mode)
{
    Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "shipnum >= 0 && shipnum < MAX_SHIPS");
    Assertion(cleanup_mode & (SHIP_DESTROYED | SHIP_DEPARTED | SHIP_VANISHED | SHIP_DESTROYED_REDALERT |
                                 SHIP_DEPARTED_REDALERT),
        "cleanup_mode & (SHIP_DESTROYED | SHIP_DEPARTED | SHIP_VANISHED | SHIP_DESTROYED_REDALERT | "
        "SHIP_DEPARTED_REDALERT)");
    ship* shipp = &Ships[shipnum];
    Assertion(shipp->objnum >= 0, "Ships[shipnum].objnum >= 0");
    if (shipp->objnum < 0) {
        return;
    }
    object* objp = &Objects[shipp->objnum];
    Assertion(objp->type == OBJ_SHIP, "Objects[Ships[shipnum].objnum].type == OBJ_SHIP");
    Assertion(objp->flags[Object::Object_Flags::Should_be_dead],
        "Objects[Ships[shipnum].objnum].flags[Object::Object_Flags::Should_be_dead]");
    const bool known_mode = cleanup_mode_is_known(cleanup_mode);

    // The registry.
    ship_registry_record* record = ship_registry_find(shipp->ship_name);
    Assertion(record != nullptr, "Ship %s was destroyed, but was never stored in the ship registry!",
        shipp->ship_name);
    // The record outlives the ship and keeps how it left, while its pointers are cleared so that a
    // later lookup by name cannot reach the slots of a ship that is gone.
    if (record != nullptr) {
        record->status = Registry_exited;
        record->objp = nullptr;
        record->shipp = nullptr;
        record->cleanup_mode = cleanup_mode;
    }

    // The exited-ship list.
    if (cleanup_mode != SHIP_VANISHED) {
        // A vanished ship leaves no entry in the exit list. Both red-alert modes are recorded as
        // Player_deleted, whether the ship was destroyed or departed.
        if (cleanup_mode == SHIP_DESTROYED) {
            ship_record_exit(shipp, static_cast<int>(Ship::Exit_Flags::Destroyed));
        } else if (mode_is_departure(cleanup_mode)) {
            ship_record_exit(shipp, static_cast<int>(Ship::Exit_Flags::Departed));
        } else if (cleanup_mode == SHIP_DESTROYED_REDALERT || cleanup_mode == SHIP_DEPARTED_REDALERT) {
            ship_record_exit(shipp, static_cast<int>(Ship::Exit_Flags::Player_deleted));
        } else {
            unknown_cleanup_mode(cleanup_mode);
        }
    }

    // Destroyed ships count against their type; a hostile one keeps the
    // battle music going a while longer.
    if (cleanup_mode == SHIP_DESTROYED) {
        // The ship's own Ignore_count is enough when it has no wing. In a wing, the wing must
        // carry WF_IGNORE_COUNT as well, so a flagged ship in a counted wing still counts.
        const bool uncounted = shipp->flags[Ship::Ship_Flags::Ignore_count] &&
                               (shipp->wingnum < 0 || (Wings[shipp->wingnum].flags & WF_IGNORE_COUNT) != 0);
        if (!uncounted) {
            ship_type_count_destroyed(shipp->ship_info_index);
        }
        if (Player_ship != nullptr && iff_team_attacks(Player_ship->team, shipp->team)) {
            event_music_hostile_ship_gone();
        }
    }

    // The jump node a departing ship left through.
    jump_node* node = nullptr;
    if (mode_is_departure(cleanup_mode)) {
        // The first node in list order whose radius contains the ship is taken, and a ship exactly
        // on the edge counts as inside. Without a match the log entry gets a null name.
        for (jump_node& candidate : Jump_nodes) {
            if (candidate.get_model_num() < 0) {
                continue;
            }
            const object* node_objp = candidate.get_obj();
            if (node_objp != nullptr && vm_vec_dist(&node_objp->pos, &objp->pos) <= candidate.get_radius()) {
                node = &candidate;
                break;
            }
        }
        mission_log_append_entry(LOG_SHIP_DEPARTED, shipp->ship_name,
            node != nullptr ? node->get_name() : nullptr, shipp->wingnum);
    }

    if (mode_is_departure(cleanup_mode) || cleanup_mode == SHIP_VANISHED ||
        cleanup_mode == SHIP_DEPARTED_REDALERT) {
        // The variable exists just for the duration of the hooks; set and pop must stay paired, or
        // "Method" would remain visible to later hooks.
        The_script_state.set_hook_variable("Method", 's', ship_cleanup_mode_name(cleanup_mode));
        The_script_state.run_conditional_hooks(CHA_ONSHIPDEPART, objp);
        The_script_state.pop_hook_variable("Method");
    }

    switch (cleanup_mode) {
    case SHIP_VANISHED:
        log_printf_category("Ship", "SHIP VANISHED: %s'\n'", shipp->ship_name);
        break;
    case SHIP_DESTROYED:
        log_printf_category("Ship", "SHIP DESTROYED: %s'\n'", shipp->ship_name);
        break;
    case SHIP_DEPARTED_WARP:
    case SHIP_DEPARTED_BAY:
    case SHIP_DEPARTED:
        log_printf_category("Ship", "SHIP DEPARTED: %s'\n'", shipp->ship_name);
        break;
    case SHIP_DESTROYED_REDALERT:
        log_printf_category("Ship", "SHIP REDALERT DESTROYED: %s'\n'", shipp->ship_name);
        break;
    case SHIP_DEPARTED_REDALERT:
        log_printf_category("Ship", "SHIP REDALERT DEPARTED: %s'\n'", shipp->ship_name);
        break;
    default:
        unknown_cleanup_mode(cleanup_mode);
        break;
    }

    // The HUD's wingman status.
    if (shipp->wingman_status_wing >= 0 && shipp->wingman_status_position >= 0 && known_mode) {
        if (cleanup_mode == SHIP_VANISHED) {
            hud_wingman_status_set_none(shipp->wingman_status_wing, shipp->wingman_status_position);
        } else if (cleanup_mode == SHIP_DESTROYED || cleanup_mode == SHIP_DESTROYED_REDALERT) {
            hud_wingman_status_set_dead(shipp->wingman_status_wing, shipp->wingman_status_position);
        } else {
            hud_wingman_status_set_departed(shipp->wingman_status_wing, shipp->wingman_status_position);
        }
    }

    // No AI keeps aiming at, guarding or chasing the ship.
    ai_forget_ship(shipnum);

    // The wing's counts and membership.
    if (shipp->wingnum >= 0 && shipp->wingnum < MAX_WINGS && known_mode) {
        // The totals must be raised before ship_wing_cleanup is called, because it compares their
        // sum with the number of arrived ships to see whether the wing is finished.
        wing* wingp = &Wings[shipp->wingnum];
        if (cleanup_mode == SHIP_VANISHED) {
            wingp->total_vanished++;
        } else if (cleanup_mode == SHIP_DESTROYED || cleanup_mode == SHIP_DESTROYED_REDALERT) {
            wingp->total_destroyed++;
        } else {
            wingp->total_departed++;
        }
        ship_wing_cleanup(shipnum, wingp);
    }

    // Nothing may stay dead-docked to an object that goes away.
    dead_dock_unlink_all(objp);
}

// Removes the ship from its wing and, when that was the last one present and no more waves are
// due, closes the wing. If the ship is not listed, nothing changes, so a second call for the same
// ship has no effect.
void ship_wing_cleanup(int shipnum, wing* wingp)
{
    int position = -1;
    for (int i = 0; i < wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
        if (wingp->ship_index[i] == shipnum) {
            position = i;
            break;
        }
    }
    if (position < 0) {
        return;
    }

    const int count = std::min(wingp->current_count, MAX_SHIPS_PER_WING);
    // The list stays gapless and in order: removing 7 from 4, 7, 9 gives 4, 9, -1. count still
    // holds the old size, which is why the freed slot is count - 1 after current_count has
    // dropped.
    for (int i = position; i < count - 1; ++i) {
        wingp->ship_index[i] = wingp->ship_index[i + 1];
    }
    wingp->current_count--;
    Assertion(wingp->current_count >= 0, "wingp->current_count >= 0");
    wingp->ship_index[count - 1] = -1;
    // Ships behind the removed one move down a place, so the index moves with them: with
    // special_ship 2 and position 1 it becomes 1. The test against 0 keeps it from going negative.
    if (wingp->special_ship > 0 && wingp->special_ship >= position) {
        wingp->special_ship--;
    }

    if (wingp->current_count != 0) {
        return;
    }
    // A wing that was stopped or ordered to depart gets no further waves, so it is treated as
    // being in its last one and can be closed below.
    if (wingp->flags & (WF_WAVES_STOPPED | WF_DEPARTURE_ORDERED)) {
        wingp->current_wave = wingp->num_waves;
    } else if (wingp->current_wave < wingp->num_waves) {
        return; // more waves arrive
    }

    // The sum covers all waves. With 6 ships arrived, 4 destroyed, 1 departed and 1 vanished the
    // wing is gone; if the sum falls short, it stays open.
    const int gone = wingp->total_destroyed + wingp->total_departed + wingp->total_vanished;
    if (gone != wingp->total_arrived_count) {
        return;
    }
    wingp->flags |= WF_WING_GONE;
    wingp->time_gone = Missiontime;
    const int team = Ships[shipnum].team;
    // Destroyed is logged just when every arrived ship was destroyed: 5 destroyed and 1 departed
    // count as a departed wing. If all of them vanished, the wing is closed without a log entry.
    if (wingp->total_destroyed == wingp->total_arrived_count) {
        mission_log_append_entry(LOG_WING_DESTROYED, wingp->name, nullptr, team);
    } else if (wingp->total_vanished != wingp->total_arrived_count) {
        mission_log_append_entry(LOG_WING_DEPARTED, wingp->name, nullptr, team);
    }
}

namespace {

// Collects the objects of a docked group (dock walk visitor).
std::vector<object*> Departing_group;

// The dock walk calls this once per visited object; the results go through Departing_group because
// the walk info is not used.
void collect_departing(object* objp, dock_walk_info*)
{
    Departing_group.push_back(objp);
}

} // namespace

void ship_depart_with_docked_group(int shipnum, int method)
{
    object* objp = &Objects[Ships[shipnum].objnum];
    Departing_group.clear();
    if (object_is_docked(objp)) {
        dock_walk_info info = {};
        dock_evaluate_all_docked_objects(objp, &info, collect_departing);
    } else {
        Departing_group.push_back(objp);
    }
    // The group is moved into a local list before any cleanup starts. ship_cleanup runs script
    // hooks and unlinks dead docks, and neither can disturb this loop through the shared vector.
    const std::vector<object*> group = std::move(Departing_group);
    Departing_group.clear();

    bool player_left = false;
    for (object* member : group) {
        // ship_cleanup asserts this flag, so it is set first. Members that are not ships get the
        // flag and nothing more.
        member->flags.set(Object::Object_Flags::Should_be_dead);
        if (member->type == OBJ_SHIP) {
            ship_cleanup(member->instance, method == SHIP_VANISHED ? SHIP_VANISHED : SHIP_DEPARTED);
        }
        if (member == Player_obj) {
            player_left = true;
        }
    }
    // The event waits until the loop is done, so the whole group has been cleaned up when it is
    // queued.
    if (player_left) {
        gameseq_queue_event(GS_EVENT_PLAYER_WARPOUT_DONE);
    }
}

// Undocks cargo_objp from objp and gives it a push. Objects that are not docked directly to each
// other are left untouched, even if they belong to the same docked group.
void object_jettison_cargo(object* objp, object* cargo_objp, float jettison_speed, bool jettison_new)
{
    Assertion((objp != nullptr) && (cargo_objp != nullptr), "(objp != nullptr) && (cargo_objp != nullptr)");
    if (objp == nullptr || cargo_objp == nullptr) {
        return;
    }
    Assertion(dock_check_find_direct_docked_object(objp, cargo_objp),
        "dock_check_find_direct_docked_object(objp, cargo_objp)");
    if (!dock_check_find_direct_docked_object(objp, cargo_objp)) {
        return;
    }
    // The dock points have to be read while the link still exists; both the animations and the new
    // push need docker_index after dock_unlink_objects has removed it.
    const int docker_index = dock_point_used_with(objp, cargo_objp);
    const int dockee_index = dock_point_used_with(cargo_objp, objp);

    // The docking animations of both sides run backwards.
    constexpr int Dock_trigger_types[] = {4, 3, 2, 1};
    for (int type : Dock_trigger_types) {
        if (objp->type == OBJ_SHIP) {
            model_anim_trigger_type(&Ships[objp->instance], type, docker_index, -1);
        }
    }
    for (int type : Dock_trigger_types) {
        if (cargo_objp->type == OBJ_SHIP) {
            model_anim_trigger_type(&Ships[cargo_objp->instance], type, dockee_index, -1);
        }
    }

    dock_unlink_objects(objp, cargo_objp);
    if (objp->type == OBJ_SHIP && cargo_objp->type == OBJ_SHIP) {
        mission_log_append_entry(
            LOG_SHIP_UNDOCKED, Ships[objp->instance].ship_name, Ships[cargo_objp->instance].ship_name, 0);
    }

    vec3d impulse;
    vec3d hit_point;
    if (jettison_new) {
        vec3d dock_pos = objp->pos;
        vec3d dock_dir = objp->orient.fvec;
        const polygon_model* pm = objp->type == OBJ_SHIP ? model_get_by_id(Ship_info[Ships[objp->instance].ship_info_index].model_num) : nullptr;
        // The push starts midway between the bay's first two points and follows its first normal,
        // both turned from model into world space. Without a usable bay, the carrier's center and
        // forward direction set above are used.
        if (pm != nullptr && docker_index >= 0 && docker_index < static_cast<int>(pm->docking_bays.size())) {
            const dock_bay& bay = pm->docking_bays[docker_index];
            vec3d local;
            vm_vec_avg(&local, &bay.pnt[0], &bay.pnt[1]);
            vec3d world;
            vm_vec_rotate_transposed(&world, &local, &objp->orient);
            vm_vec_add(&dock_pos, &world, &objp->pos);
            vm_vec_rotate_transposed(&dock_dir, &bay.norm[0], &objp->orient);
        }
        impulse = dock_dir;
        // Impulse is mass times speed, so a cargo of mass 50 with jettison_speed 20 gets 1000
        // along a normal of length 1, and heavy and light cargo leave equally fast.
        vm_vec_scale(&impulse, cargo_objp->phys_info.mass * jettison_speed);
        hit_point = dock_pos;
    } else {
        vec3d dir;
        vm_vec_sub(&dir, &cargo_objp->pos, &objp->pos);
        // The impulse is taken before dir is normalized, so it grows with the distance between the
        // centers: 10 units apart gives 1000. jettison_speed plays no part in this branch.
        impulse = dir;
        vm_vec_scale(&impulse, 100.0f);
        // Two objects at the same place give no direction to normalize, so an arbitrary axis is
        // used for the hit point. The impulse stays zero in that case.
        if (vm_vec_mag_squared(&dir) == 0.0f) {
            log_printf("Null vec3d in vec3d normalize.\nTrace out of vecmat and find offending code.\n");
            dir = {{{1.0f, 0.0f, 0.0f}}};
        } else {
            vm_vec_normalize(&dir);
        }
        vm_vec_add(&hit_point, &cargo_objp->pos, &dir);
    }

    // Cargo that is still docked to something else must move together with it, so the push goes to
    // the docked group with a world position. A lone object takes the hit point relative to its
    // own center.
    if (object_is_docked(cargo_objp)) {
        dock_whack_docked_object(&impulse, &hit_point, cargo_objp);
    } else {
        vec3d relative;
        vm_vec_sub(&relative, &hit_point, &cargo_objp->pos);
        physics_apply_whack(&impulse, &relative, &cargo_objp->phys_info, &cargo_objp->orient,
            &cargo_objp->phys_info.inverse_inertia);
    }
}
