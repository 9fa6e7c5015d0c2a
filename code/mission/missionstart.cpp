// The ships a mission starts with: bay-path masks, the ship registry, and for
// every parse object its ship made now or its place on the arrival list.

#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"

#include "debris/debris.h"
#include "globalincs/held_int.h"
#include "globalincs/string_copy.h"
#include "globalincs/switches.h"
#include "io/timer.h"
#include "model/model.h"
#include "model/model_debris.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "physics/physics.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/shipfx.h"

#include <cstring>
#include <map>
#include <utility>

parse_object Ship_arrival_list;

namespace {

// Masks of one restriction through one anchor model. Two ships may share a
// restriction yet arrive from anchors with different models: each gets the
// bits of its own anchor's bay paths.
std::map<std::pair<int, int>, int> Path_masks_by_model;

int class_model(int ship_class)
{
    if (ship_class < 0 || ship_class >= static_cast<int>(Ship_info.size()))
        return -1;
    ship_info& sip = Ship_info[ship_class];
    if (sip.model_num < 0)
        sip.model_num = model_load_file(sip.pof_file, sip.n_subsystems, sip.subsystems);
    return sip.model_num;
}

bool arrival_cue_true_now(const parse_object& p)
{
    if (p.arrival_cue < 0)
        return false;
    const int result = eval_sexp(p.arrival_cue);
    return result == SEXP_TRUE || result == SEXP_KNOWN_TRUE;
}

// A ship destroyed before the mission began: its model breaks into hull
// debris where it stands, the ship has left as destroyed, and the pieces,
// which never expire, have drifted for the seconds since.
void leave_wreck(object& obj, int seconds)
{
    ship& shipr = Ships[obj.instance];
    model_release_submodel_debris(&obj, 0, 0, &obj.pos);
    obj.flags.set(Object::Object_Flags::Should_be_dead);
    ship_record_exit(&shipr, static_cast<int>(Ship::Exit_Flags::Destroyed));
    // The object goes at the end of the first frame: nothing may find the
    // ship through its name meanwhile or afterwards.
    if (ship_registry_record* record = ship_registry_find(shipr.ship_name)) {
        record->status = Registry_exited;
        record->objp = nullptr;
        record->shipp = nullptr;
        record->cleanup_mode = SHIP_DESTROYED;
    }
    for (debris& db : Debris) {
        if (!(db.flags & DEBRIS_USED) || db.objnum < 0 || db.source_ship_value != obj.signature)
            continue;
        debris_unmark_expirable(&db);
        db.flags |= DEBRIS_NEVER_EXPIRE;
        db.lifeleft = -1.0f;
        object& piece = Objects[db.objnum];
        physics_simulate_step(&piece.pos, &piece.orient, &piece.phys_info, static_cast<float>(seconds));
    }
}

} // namespace

void arrival_list_reset()
{
    Ship_arrival_list.next = &Ship_arrival_list;
    Ship_arrival_list.prev = &Ship_arrival_list;
}

void arrival_list_append(parse_object* p)
{
    if (Ship_arrival_list.next == nullptr)
        arrival_list_reset();
    p->prev = Ship_arrival_list.prev;
    p->next = &Ship_arrival_list;
    Ship_arrival_list.prev->next = p;
    Ship_arrival_list.prev = p;
}

void arrival_list_remove(parse_object* p)
{
    if (p->next == nullptr || p->prev == nullptr)
        return;
    p->prev->next = p->next;
    p->next->prev = p->prev;
    p->next = nullptr;
    p->prev = nullptr;
}

bool arrival_list_contains(const parse_object* p)
{
    if (Ship_arrival_list.next == nullptr)
        return false;
    for (const parse_object* q = Ship_arrival_list.next; q != &Ship_arrival_list; q = q->next) {
        if (q == p)
            return true;
    }
    return false;
}

void path_mask_from_restriction(int anchor, int& paths)
{
    if (paths < 0) {
        paths = 0;
        return;
    }
    if (paths >= Num_path_restrictions) {
        paths = 0;
        return;
    }
    if (anchor < 0 || (anchor & SPECIAL_ARRIVAL_ANCHOR_FLAG) || anchor >= Num_anchor_names) {
        report_warning(LOCATION, "Bay paths are restricted, but the anchor is not a ship; any path is used");
        paths = 0;
        return;
    }
    const parse_object* anchor_p = parse_object_by_name(Anchor_names[anchor]);
    if (anchor_p == nullptr) {
        report_warning(LOCATION, "Bay paths are restricted for anchor \"%s\", which is not a ship; any path is used",
            Anchor_names[anchor]);
        paths = 0;
        return;
    }
    const int model = class_model(anchor_p->ship_class);
    const auto key = std::make_pair(paths, model);
    const auto found = Path_masks_by_model.find(key);
    if (found != Path_masks_by_model.end()) {
        paths = found->second;
        return;
    }
    const path_restriction& prp = Path_restrictions[paths];
    int mask = 0;
    for (int i = 0; i < prp.path_count && i < MAX_PATH_RESTRICTION_NAMES; i++) {
        const int bay = model_bay_path_index_by_name(model, prp.path_names[i]);
        if (bay >= 0 && bay < 32)
            mask |= 1 << bay;
    }
    Path_restrictions[key.first].mask = mask;
    Path_masks_by_model[key] = mask;
    paths = mask;
}

void compute_path_masks()
{
    Path_masks_by_model.clear();
    for (parse_object& p : Parse_object_list) {
        path_mask_from_restriction(p.arrival_anchor, p.arrival_paths);
        path_mask_from_restriction(p.departure_anchor, p.departure_paths);
    }
    for (int i = 0; i < MAX_WINGS; i++) {
        wing& w = Wings[i];
        if (w.wave_count == 0)
            continue;
        path_mask_from_restriction(w.arrival_anchor, w.arrival_paths);
        path_mask_from_restriction(w.departure_anchor, w.departure_paths);
    }
}

void preload_parse_object_model(parse_object& p)
{
    if (p.ship_object == nullptr)
        class_model(p.ship_class);
}

int create_parse_object(parse_object& p)
{
    if (p.initial_docks != nullptr) {
        Assertion(p.flags[Mission::Parse_Object_Flags::SF_Dock_leader], "p.flags[SF_Dock_leader]");
        // A ship destroyed before the mission began comes alone and unseen.
        if (p.destroy_before_mission_time >= 0)
            return create_ship_from_parse_object(p);

        // Every member of the group is made; the followers leave the arrival list.
        dock_walk_info info = {};
        parse_dock_evaluate_all_docked_objects(&p, &info, [](parse_object* m, dock_walk_info*) {
            if (m->ship_object == nullptr)
                create_ship_from_parse_object(*m);
            if (!m->flags[Mission::Parse_Object_Flags::SF_Dock_leader])
                arrival_list_remove(m);
        });
        parse_dock_link_initially_docked(&p);
        mission_clear_dock_handled();
    } else {
        create_ship_from_parse_object(p);
    }
    if (p.ship_object == nullptr)
        return -1;

    // A ship that arrives through a portal ship first lines up with the
    // portal's plane, in a game of one player.
    object* objp = p.ship_object;
    if (p.flags[Mission::Parse_Object_Flags::SF_Special_warp] && !(Game_mode & GM_MULTIPLAYER) && !Kest_running &&
        objp->type == OBJ_SHIP)
        ship_align_with_warp_portal(objp);

    // A lone ship arriving while the mission runs comes through its warp (a
    // docked group through its leader's); wing members start theirs once the
    // wing is placed, and a ship from a docking bay flies out of it instead.
    if ((Game_mode & GM_IN_MISSION) && !Kest_running && objp->type == OBJ_SHIP && objp->instance >= 0 &&
        Ships[objp->instance].wingnum < 0 && p.arrival_location != ARRIVE_FROM_DOCK_BAY)
        shipfx_warpin_start(objp);
    return OBJ_INDEX(objp);
}

void create_or_list_parse_object(parse_object& p)
{
    if (p.ship_object != nullptr)
        return;

    bool waits = p.initial_docks != nullptr && !p.flags[Mission::Parse_Object_Flags::SF_Dock_leader];
    if (!Kest_running) {
        const bool not_due = p.arrival_delay == 0 || p.arrival_delay > 2;
        waits = waits || !arrival_cue_true_now(p) || not_due ||
                p.flags[Mission::Parse_Object_Flags::SF_Reinforcement];
    }
    if (waits) {
        // Only a ship there from the start can have been destroyed before it.
        if (p.destroy_before_mission_time >= 0) {
            report_warning(LOCATION, "Ship %s waits to arrive, so it cannot be destroyed before the mission; it arrives "
                                     "whole.",
                p.name);
            p.destroy_before_mission_time = -1;
        }
        arrival_list_append(&p);
        preload_parse_object_model(p);
        return;
    }

    const int objnum = create_parse_object(p);
    if (objnum < 0 || p.destroy_before_mission_time < 0)
        return;
    if (Kest_running) {
        ship& s = Ships[Objects[objnum].instance];
        s.final_death_time = p.destroy_before_mission_time;
        s.flags.set(Ship::Ship_Flags::Kill_before_mission);
    } else {
        leave_wreck(Objects[objnum], p.destroy_before_mission_time);
    }
}

bool finish_ships_and_wings()
{
    arrival_list_reset();
    compute_path_masks();
    mission_setup_initial_docks();

    for (parse_object& p : Parse_object_list) {
        ship_registry_record record;
        record.status = Registry_not_arrived;
        string_copy_cut(record.name, p.name);
        record.p_objp = &p;
        ship_registry_add(record);
    }

    for (parse_object& p : Parse_object_list) {
        if (!Kest_running && p.arrival_cue >= 0 && p.arrival_delay <= 0 && arrival_cue_true_now(p)) {
            const int delay_ms = int_held_product(p.arrival_delay, -1000);
            p.arrival_delay = delay_ms == 0 ? 1 : stamp_from_now(delay_ms);
        }
        create_or_list_parse_object(p);
        const bool listed = parse_object_in_arrival_list(&p);
        if (p.ship_object == nullptr && !listed && !(Game_mode & GM_MULTIPLAYER)) {
            // The ship module said why (too many ships, a model that does not load).
            report_error(LOCATION, "Ship \"%s\" could not be created; the mission cannot be loaded.", p.name);
            return false;
        }
    }

    if (std::strcmp(Player_start_wing_names[0], Team_vs_team_wing_names[0]) != 0) {
        report_error(LOCATION,
            "The first starting wing and the first team-versus-team wing must have the same wing name.\n");
        return false;
    }

    if (!Kest_running) {
        for (int i = 0; i < Num_wings; i++) {
            if (!(Wings[i].flags & WF_REINFORCEMENT))
                create_wing_wave(Wings[i], Wings[i].wave_count, false);
        }
        return true;
    }

    {
        for (const parse_object& p : Parse_object_list) {
            if (p.wingnum < 0 || p.wingnum >= MAX_WINGS || p.pos_in_wing < 0 || p.pos_in_wing >= MAX_SHIPS_PER_WING)
                continue;
            for (int i = 0; i < MAX_SHIPS; i++) {
                if (Ships[i].objnum >= 0 && std::strcmp(Ships[i].ship_name, p.name) == 0) {
                    Wings[p.wingnum].ship_index[p.pos_in_wing] = i;
                    break;
                }
            }
        }
    }
    return true;
}
