/*
 * Turns a parse object into a live ship and carries its settings over to the ship, its object, its
 * AI and its subsystems. create_ship_from_parse_object drives the work through file-local helpers,
 * each writing one group of values. Their order matters: maximum hull and shields are copied first
 * because the scaling, damage and initial status steps compute from them, and the announcement
 * comes last. Kest_running marks the editor, where percentages are kept as the mission gives them,
 * while the game turns them into hits, rounds and speed. The helpers work on shared tables such as
 * Ships, Objects, Wings, Ai_info and Subsys_status.
 */
#include "mission/missionships.h"

#include "mission/missionhotkey.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "hud/hudescort.h"
#include "hud/hudwingmanstatus.h"
#include "globalincs/switches.h"
#include "model/model_debris.h"
#include "model/model_instance.h"
#include "model/model_subsystem.h"
#include "network/multi.h"
#include "network/multi_msgs_objects.h"
#include "network/multi_obj.h"
#include "object/object.h"
#include "sexp/sexp.h"
#include "parse/string_utils.h"
#include "scripting/scripting.h"
#include "ship/shipfx.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_effects.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstring>

namespace {

// This mode comes with a submode of its own: copy_ai_and_arrival_values writes the submode only
// when the parse object asks for this behaviour.
constexpr int AI_BEHAVIOR_SAFETY = 13;
constexpr int AI_SUBMODE_SAFETY = 41;

// An index outside the weapon table answers false before Weapon_info is read, so callers may pass
// an unchecked bank entry.
bool ship_bank_uses_ammo(int weapon_class)
{
    return weapon_class >= 0 && weapon_class < static_cast<int>(Weapon_info.size()) &&
           Weapon_info[weapon_class].wi_flags[Weapon::Info_Flags::Ballistic];
}

// Rounds of a bank filled to percent of its capacity; a weapon without a
// cargo size holds none rather than dividing by zero.
int ship_bank_rounds(int weapon_class, int percent, int capacity)
{
    // The index is not checked here; ship_apply_banks tests it against the table before calling.
    const float cargo = Weapon_info[weapon_class].cargo_size;
    if (cargo <= 0.0f)
        return 0;
    // Rounds down twice: the share of the capacity becomes a whole number first, then the division
    // by cargo size is cut. With 50 percent, capacity 25 and cargo size 5, 12.5 becomes 12, and 12
    // / 5 gives 2 rounds.
    return static_cast<int>(static_cast<int>(percent / 100.0f * capacity) / cargo);
}

// Banks of one subsystem entry: in the editor all values as given; in the
// game the weapons given, in order, with their ammunition. Capacities are the
// class's for the ship's own banks, the subsystem's otherwise. Banks starting
// with "no change" keep the class's weapons but still take the entry's
// ammunition.
void ship_apply_banks(const int* banks, const int* ammo, int count, int* bank_weapons, int* bank_ammo, int* num_banks,
    int class_count, const int* capacity, bool secondary)
{
    // Only the first bank is looked at, and it decides for the whole set.
    const bool keep_weapons = banks[0] == SUBSYS_STATUS_NO_CHANGE;
    if (Kest_running) {
        for (int i = 0; i < count; i++) {
            if (!keep_weapons)
                bank_weapons[i] = banks[i];
            bank_ammo[i] = ammo[i];
        }
        // Turret calls pass -1 as class_count, which leaves their bank number alone. The ship's
        // own banks take the class's number, however many entries hold a weapon.
        if (!keep_weapons && class_count >= 0)
            *num_banks = class_count;
        return;
    }
    if (keep_weapons) {
        // Stops at the banks the ship already has, so ammunition given for further banks is
        // ignored. A primary that uses no ammunition keeps its present count.
        for (int i = 0; i < count && i < *num_banks; i++) {
            const int weapon = bank_weapons[i];
            if (weapon >= 0 && weapon < static_cast<int>(Weapon_info.size()) &&
                (secondary || ship_bank_uses_ammo(weapon)))
                bank_ammo[i] = ship_bank_rounds(weapon, ammo[i], capacity[i]);
        }
        return;
    }
    // Packs the weapons together: n counts filled banks while i walks the entry. With banks 4, -1,
    // 7, weapon 4 goes to bank 0 and weapon 7 to bank 1, and the number of banks becomes 2. Weapon
    // 7 takes its percentage from ammo[2] but its capacity from capacity[1], the bank it ends up
    // in.
    int n = 0;
    for (int i = 0; i < count; i++) {
        if (banks[i] < 0)
            continue;
        bank_weapons[n] = banks[i];
        // Secondaries skip the ballistic test and with it that test's range check, so the upper
        // bound is tested here before ship_bank_rounds indexes the table.
        if ((secondary || ship_bank_uses_ammo(banks[i])) && banks[i] < static_cast<int>(Weapon_info.size()))
            bank_ammo[n] = ship_bank_rounds(banks[i], ammo[i], capacity[n]);
        n++;
    }
    *num_banks = n;
}

// Applies the entries from last to first, so when two name the same subsystem, the values set by
// the one with the lower index stand. Needs the ship's maximum hull to be set already, since
// subsystem hits are scaled by it.
void ship_apply_subsys_status(parse_object& p, ship* shipp)
{
    const ship_info& sip = Ship_info[shipp->ship_info_index];
    // The ratio of this ship's hull to its class's: 1500 on a class of 1000 gives 1.5. A class
    // without hull strength gives 1 instead of a division by zero.
    const float hull_scale = sip.max_hull_strength > 0.0f ? shipp->ship_max_hull_strength / sip.max_hull_strength : 1.0f;

    for (int i = p.subsys_status_count - 1; i >= 0; i--) {
        const int index = p.first_subsys_status + i;
        if (index < 0 || index >= Subsys_index)
            continue;
        const subsys_status& sssp = Subsys_status[index];

        // This name stands for the ship itself, not a subsystem: its banks go to the ship's own
        // weapons and its AI class to the ship's AI. Damage and cargo of such an entry are not
        // used.
        if (stricmp_ascii(sssp.name, "Pilot") == 0) {
            ship_weapon_state& wp = shipp->weapons;
            ship_apply_banks(sssp.primary_banks, sssp.primary_ammo, PARSE_PRIMARY_BANKS, wp.primary_bank_weapons,
                wp.primary_bank_ammo, &wp.num_primary_banks, sip.primary_bank_count, sip.primary_bank_capacity, false);
            ship_apply_banks(sssp.secondary_banks, sssp.secondary_ammo, PARSE_SECONDARY_BANKS,
                wp.secondary_bank_weapons, wp.secondary_bank_ammo, &wp.num_secondary_banks, sip.secondary_bank_count,
                sip.secondary_bank_capacity, true);
            if (sssp.ai_class != SUBSYS_STATUS_NO_CHANGE && shipp->ai_index >= 0)
                Ai_info[shipp->ai_index].ai_class = sssp.ai_class;
            continue;
        }

        ship_subsys* ss = ship_subsystem_by_name(shipp, sssp.name);
        // An entry that matches no subsystem is reported and passed over; the remaining entries
        // still apply.
        if (ss == nullptr || ss->system_info == nullptr) {
            report_warning(LOCATION, "Unable to find '%s' in the ship %s (class %s) subsys_list!", sssp.name,
                shipp->ship_name, sip.name);
            continue;
        }
        subsystem_definition* psub = ss->system_info;
        ship_weapon_state& wp = ss->weapons;
        ship_apply_banks(sssp.primary_banks, sssp.primary_ammo, PARSE_PRIMARY_BANKS, wp.primary_bank_weapons,
            wp.primary_bank_ammo, &wp.num_primary_banks, -1, psub->primary_bank_capacity, false);
        ship_apply_banks(sssp.secondary_banks, sssp.secondary_ammo, PARSE_SECONDARY_BANKS, wp.secondary_bank_weapons,
            wp.secondary_bank_ammo, &wp.num_secondary_banks, -1, psub->secondary_bank_capacity, true);

        if (Kest_running) {
            // The editor edits the damage percentage itself.
            ss->current_hits = sssp.damage_percent;
            ss->max_hits = 100.0f;
        } else {
            // Computed from the definition, not from ss->max_hits, which
            // scale_subsystems_to_special_hitpoints may already have multiplied. A definition of
            // 200 hits and a scale of 1.5 give 300, and the scale is not applied a second time.
            ss->max_hits = psub->max_hits * hull_scale;
            const float left = 100.0f - sssp.damage_percent;
            // Less than half a percent left counts as destroyed, so 99.6 percent damage gives zero
            // hits and a blown-off submodel. With 25 percent damage and 300 maximum hits, 75
            // percent remains, which is 225.
            if (left < 0.5f) {
                ss->current_hits = 0.0f;
                if (ss->submodel_instance_1 != nullptr)
                    ss->submodel_instance_1->blown_off = true;
            } else {
                ss->current_hits = ss->max_hits * left / 100.0f;
            }
        }
        ss->cargo_index = sssp.cargo_index;
        if (sssp.ai_class != SUBSYS_STATUS_NO_CHANGE)
            ss->subsystem_ai_class = sssp.ai_class;
    }
}

} // namespace

// Puts the ship into the wing slot named by p.pos_in_wing and counts it as arrived. It writes to p
// as well as to the ship and the wing, and must run before create_ship_from_parse_object copies
// the gauge values from p.
void add_docked_ship_to_wing(parse_object& p, int wingnum, int shipnum)
{
    Assertion(!Kest_running && wingnum >= 0 && shipnum >= 0, "add_docked_ship_to_wing");
    if (Kest_running || wingnum < 0 || wingnum >= MAX_WINGS || shipnum < 0 || p.pos_in_wing < 0 ||
        p.pos_in_wing >= MAX_SHIPS_PER_WING)
        return;
    wing& w = Wings[wingnum];
    w.ship_index[p.pos_in_wing] = shipnum;
    Ships[shipnum].wingnum = wingnum;
    hud_wingman_assign_slot(&w, &Ships[shipnum], &p);
    // Stored back into p because the creation code later copies p's gauge column and row onto the
    // ship; without this the slot just assigned would be overwritten by p's earlier values.
    p.wingman_gauge_column = Ships[shipnum].wingman_status_wing;
    p.wingman_gauge_row = Ships[shipnum].wingman_status_position;
    const int ai_index = Ships[shipnum].ai_index;
    if ((w.flags & WF_NO_DYNAMIC) && ai_index >= 0 && ai_index < MAX_AI_INFO)
        Ai_info[ai_index].ai_flags.set(AI::AI_Flags::Ignore_attackers);
    // Wave 0 means that nothing of this wing has arrived yet. The first docked member starts wave
    // 1, logs the wing once and zeroes the total; later members find wave 1 and only add to the
    // counts. Three such members give one log entry and a total of 3.
    if (w.current_wave == 0) {
        w.current_wave = 1;
        mission_log_append_entry(LOG_WING_ARRIVED, w.name, nullptr, 1);
        w.total_arrived_count = 0;
    } else if (w.current_wave > 1) {
        report_error(LOCATION, "Wing %s was created from docked ships but somehow has more than one wave!", w.name);
    }
    // A wing already counted as full keeps its counts, though the ship has taken its slot above.
    if (w.current_count >= MAX_SHIPS_PER_WING)
        return;
    w.total_arrived_count++;
    w.current_count++;
}

namespace {

// The values the ship takes over as they stand: team, names, special
// explosion and hitpoints, maximum hull and shields.
void copy_parse_values_to_ship(const parse_object& p, ship* shipp)
{
    shipp->group = p.group;
    shipp->team = p.team;
    // The colour table is copied as raw bytes, so a size change on one side alone has to stop the
    // build.
    static_assert(sizeof(shipp->ship_iff_color) == sizeof(p.iff_color_override), "team colour tables");
    std::memcpy(shipp->ship_iff_color, p.iff_color_override, sizeof(shipp->ship_iff_color));
    // Without a display name of its own, the ship keeps the one it has from its creation.
    if (parse_object_has_display_name(p))
        shipp->display_name = p.display_name;
    shipp->escort_priority = p.escort_priority;
    shipp->use_special_explosion = p.use_special_explosion;
    shipp->special_exp_damage = p.special_exp_damage;
    shipp->special_exp_blast = p.special_exp_blast;
    shipp->special_exp_inner = p.special_exp_inner_radius;
    shipp->special_exp_outer = p.special_exp_outer_radius;
    shipp->use_shockwave = p.has_shockwave;
    shipp->special_exp_shockwave_speed = p.special_exp_shockwave_speed;
    shipp->special_exp_death_roll_time = p.special_exp_death_roll_time;
    shipp->special_hitpoints = p.special_hitpoints;
    shipp->special_shield = p.special_shield;
    shipp->ship_max_shield_strength = p.max_shield_strength;
    shipp->ship_max_hull_strength = p.ship_max_hull_strength;
    // apply_initial_status multiplies the starting shields by this value, so it has to be in place
    // before that call.
    shipp->max_shield_recharge = p.shield_recharge_rate;
}

// Special hitpoints scale the subsystems with the hull.
void scale_subsystems_to_special_hitpoints(const parse_object& p, ship* shipp, const ship_info& sip)
{
    if (p.special_hitpoints <= 0 || !(sip.max_hull_strength > 0.0f))
        return;
    const float scale = shipp->ship_max_hull_strength / sip.max_hull_strength;
    // The list is circular and its head is a sentinel, not a subsystem, so the walk ends on
    // reaching the head's address again.
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        ss->max_hits *= scale;
        // In the editor current_hits holds a damage percentage, so 0 means undamaged there; in the
        // game an undamaged subsystem has its full hits.
        ss->current_hits = Kest_running ? 0.0f : ss->max_hits;
    }
    ship_recompute_subsystem_totals(shipp);
}

// Alternate names, AI class and behaviour, cargo, arrival and departure,
// wing, hotkey, score and persona.
void copy_ai_and_arrival_values(const parse_object& p, ship* shipp)
{
    shipp->alt_class_name_index = p.alt_type;
    shipp->callsign_index = p.callsign;
    if (shipp->ai_index >= 0) {
        ai_info* aip = &Ai_info[shipp->ai_index];
        aip->ai_class = p.ai_class;
        aip->mode = p.ai_behavior;
        // Other behaviours leave the submode as it was when the ship was created.
        if (p.ai_behavior == AI_BEHAVIOR_SAFETY)
            aip->submode = AI_SUBMODE_SAFETY;
    }

    shipp->cargo_index = static_cast<ubyte>(p.cargo_index);
    shipp->arrival_location = p.arrival_location;
    shipp->arrival_distance = p.arrival_distance;
    shipp->arrival_anchor = p.arrival_anchor;
    shipp->arrival_path_mask = p.arrival_paths;
    shipp->arrival_cue = p.arrival_cue;
    shipp->arrival_delay = p.arrival_delay;
    shipp->departure_location = p.departure_location;
    shipp->departure_anchor = p.departure_anchor;
    shipp->departure_path_mask = p.departure_paths;
    shipp->departure_cue = p.departure_cue;
    shipp->departure_delay = p.departure_delay;
    shipp->wingnum = p.wingnum;
    shipp->hotkey = p.hotkey;
    shipp->score = p.score;
    shipp->assist_score_share = p.assist_score_percentage;
    shipp->persona_index = p.persona_index;
}

// Team colour and warp settings; the editor keeps what it writes back, the
// game makes the warp effects.
void copy_class_extras(const parse_object& p, ship* shipp, object* objp, const ship_info& sip)
{
    if (sip.uses_team_colors && !p.team_color_name.empty())
        shipp->team_color = p.team_color_name;
    // A negative index means the mission names no settings, and the ship keeps those it already
    // has.
    if (p.warp_in_params >= 0)
        shipp->warpin_params = p.warp_in_params;
    if (p.warp_out_params >= 0)
        shipp->warpout_params = p.warp_out_params;
    // The editor keeps them to write them back; the game chose its class
    // from them when the mission was read.
    if (Kest_running) {
        shipp->alternate_classes = p.alternate_classes;
        // Emptied first, so that the list holds just this parse object's entries.
        shipp->status_entries.clear();
        for (int i = 0; i < p.status_count && i < MAX_OBJECT_STATUS; ++i)
            shipp->status_entries.push_back({p.status_description[i], p.status_kind[i], p.status_target[i]});
        shipp->misc_properties = p.misc_properties;
    } else {
        // Comes after the warp settings are stored above, so the effects can be made from the
        // final ones.
        ship_create_warp_effects(objp);
    }
}

// The parse flags as ship, object and AI flags, with the shield rule, the
// player start and the ship's own orders.
void apply_parse_object_flags(const parse_object& p, ship* shipp, object* objp, const ship_info& sip)
{
    using POF = Mission::Parse_Object_Flags;
    using OF = Object::Object_Flags;
    // Runs before the object's flags are copied into oflags. With the order reversed, flags this
    // call sets on the object would be lost when obj_set_flags writes the copy back.
    apply_parse_flags_to_ship(objp, p.flags);
    object_flags oflags = objp->flags;
    // The first matching rule wins: zero shield strength removes shields even if they are forced
    // on, and forcing them on beats a class that has none. The class rule is left out in the
    // editor.
    if (p.max_shield_strength == 0.0f)
        oflags.set(OF::No_shields);
    else if (p.flags[POF::SF_Force_shields_on])
        oflags.remove(OF::No_shields);
    else if (!Kest_running && sip.flags[Ship::Class_Flags::Intrinsic_no_shields])
        oflags.set(OF::No_shields);
    // In the game this marks player starts only in multiplayer and only before the mission is
    // running; the editor marks them whenever the flag is set.
    if (p.flags[POF::SF_Player_start] &&
        (Kest_running || ((Game_mode & GM_MULTIPLAYER) && !(Game_mode & GM_IN_MISSION))))
        oflags.set(OF::Player_ship);
    if (p.flags[POF::SF_Special_warp])
        oflags.set(OF::Special_warp_device);
    // Dropped in multiplayer, even when the mission sets it.
    if (p.flags[POF::SF_Red_alert_carry] && !(Game_mode & GM_MULTIPLAYER))
        shipp->flags.set(Ship::Ship_Flags::Red_alert_store_status);
    obj_set_flags(objp, oflags);

    if (shipp->ai_index >= 0) {
        ai_info* aip = &Ai_info[shipp->ai_index];
        if (p.flags[POF::SF_Kamikaze]) {
            aip->ai_flags.set(AI::AI_Flags::No_hit_reaction);
            aip->kamikaze_damage = p.kamikaze_damage;
        }
        if (p.flags[POF::SF_No_dynamic])
            aip->ai_flags.set(AI::AI_Flags::Ignore_attackers);
    }

    // Without this flag the parse object's orders are ignored and the ship keeps those from its
    // creation.
    if (p.flags[POF::SF_Own_orders]) {
        shipp->accepted_orders = p.orders_accepted;
        // Masks out the class's default orders; a bit left over is an extra order. Accepted bits
        // 0110 against defaults 0010 leave 0100, which warns, but the order is kept.
        if (Kest_running && (p.orders_accepted & ~ship_class_default_orders(&sip)) != 0)
            report_warning(LOCATION,
                "Ship %s has orders which it will accept that are\nnot part of default orders accepted.\n\n"
                "Please reedit this ship and change the orders again\n",
                shipp->ship_name);
    }
    if (p.flags[POF::SF_Dock_leader])
        shipp->flags.set(Ship::Ship_Flags::Dock_leader);
    if (p.flags[POF::SF_Display_name_set])
        shipp->flags.set(Ship::Ship_Flags::Display_name_set);
}

// Only adds flags: a wing without a setting does not clear the one the ship got from its own parse
// flags. Ships without a valid wing are left unchanged.
void apply_wing_flags(const parse_object& p, ship* shipp)
{
    if (p.wingnum < 0 || p.wingnum >= MAX_WINGS)
        return;
    const int wflags = Wings[p.wingnum].flags;
    if (wflags & WF_NO_ARRIVAL_WARP)
        shipp->flags.set(Ship::Ship_Flags::No_arrival_warp);
    if (wflags & WF_NO_DEPARTURE_WARP)
        shipp->flags.set(Ship::Ship_Flags::No_departure_warp);
    if (wflags & WF_NAV_CARRY)
        shipp->flags.set(Ship::Ship_Flags::Nav_carry_status);
}

// Initial hull, shields and speed: the editor keeps the file's percentages,
// the game turns them into values.
void apply_initial_status(const parse_object& p, ship* shipp, object* objp, const ship_info& sip)
{
    if (Kest_running) {
        // The editor edits the percentages the file gives.
        objp->phys_info.speed = static_cast<float>(p.initial_velocity);
        objp->hull_strength = static_cast<float>(p.initial_hull);
        // The first quadrant alone carries the percentage for the whole shield; the others are not
        // touched.
        if (!objp->shield_quadrant.empty())
            objp->shield_quadrant[0] = static_cast<float>(p.initial_shields);
        return;
    }
    // Replaces the full hull set earlier in the creation: 80 percent of a maximum of 500 gives
    // 400.
    objp->hull_strength = p.initial_hull * shipp->ship_max_hull_strength / 100.0f;
    const std::size_t quadrants = objp->shield_quadrant.size();
    // The maximum is split evenly over the quadrants. With strength 400, four quadrants, a factor
    // of 1 and 50 percent, each gets 50. An object without quadrants never reaches the division.
    for (float& q : objp->shield_quadrant)
        q = p.initial_shields * shipp->max_shield_recharge *
            (shipp->ship_max_shield_strength / static_cast<float>(quadrants)) / 100.0f;

    // Ships arriving in a running mission keep the speed they were created with. Before that, 50
    // percent of a top speed of 80 gives 40 along the ship's forward vector, set as both actual
    // and desired velocity so that the ship starts at that speed.
    if (!(Game_mode & GM_IN_MISSION)) {
        const float speed = p.initial_velocity * sip.max_forward_speed / 100.0f;
        objp->phys_info.speed = speed;
        objp->phys_info.fspeed = speed;
        vm_vec_copy_scale(&objp->phys_info.desired_vel, &objp->orient.fvec, speed);
        objp->phys_info.vel = objp->phys_info.desired_vel;
    }
}

// A ship that starts damaged sparks: one spark per 5 % of hull missing, at
// points of its hull.
void add_initial_damage_sparks(const parse_object& p, object* objp, const ship_info& sip)
{
    // Integer division drops the remainder: 73 percent hull leaves 27 missing and gives 5 sparks,
    // unless the object's limit is lower. Full hull gives 0, and a value above 100 gives none
    // either, as the loop does not run.
    const int sparks = std::min((100 - p.initial_hull) / 5, get_max_sparks(objp));
    const polygon_model* pm = model_get_by_id(sip.model_num);
    for (int i = 0; i < sparks && pm != nullptr; ++i) {
        vec3d v1;
        vec3d v2;
        // The spark sits halfway between two random points of the model's first detail submodel.
        submodel_get_two_random_points_better(sip.model_num, pm->detail[0], &v1, &v2);
        vec3d spark_pos;
        vm_vec_avg(&spark_pos, &v1, &v2);
        ship_add_local_spark(objp, &spark_pos);
    }
}

// The mission's orders for the ship. A wing's own orders are the wing's; a
// lone ship's formula has served once it is made.
void add_mission_goals(parse_object& p, const ship* shipp)
{
    if (p.ai_goals < 0 || p.ai_goals >= Num_sexp_nodes || shipp->ai_index < 0)
        return;
    ai_info* aip = &Ai_info[shipp->ai_index];
    // Starts behind the head node, which is the list's operator and no goal. Each following node
    // carries one goal in its first link; nodes without one are skipped.
    for (int node = Sexp_nodes[p.ai_goals].rest; node >= 0; node = Sexp_nodes[node].rest) {
        if (Sexp_nodes[node].first >= 0) {
            ai_goal_add_for_ship(Sexp_nodes[node].first, AIG_TYPE_SEXP_SHIP, aip);
        }
    }
    // Members of a wing leave the formula alone, since freeing it for one ship would take it from
    // whoever still refers to it. For a lone ship the index is cleared too, so that p does not
    // point at freed nodes.
    if (p.wingnum < 0) {
        sexp_free_formula(p.ai_goals);
        p.ai_goals = -1;
    }
}

// An arrival during a running mission is logged, placed and announced.
void announce_arrival(const parse_object& p, ship* shipp, object* objp, bool docked_wing_member)
{
    const int objnum = OBJ_INDEX(objp);
    mission_log_append_entry(LOG_SHIP_ARRIVED, shipp->ship_name, nullptr, -1);
    int anchor_objnum = -1;
    // Wing members are not placed one by one here. A multiplayer client passes the in-place
    // location for a lone ship, so it works out no arrival position of its own.
    if (p.wingnum < 0) {
        const int location = MULTIPLAYER_CLIENT ? ARRIVE_AT_LOCATION : p.arrival_location;
        anchor_objnum =
            mission_set_arrival_location(p.arrival_anchor, location, p.arrival_distance, objnum, p.arrival_paths);
    }
    // The ship's own key and its wing's key are handled separately, so one ship can be added under
    // both.
    if (shipp->hotkey >= 0)
        hotkeys_add_mission_object(objnum, shipp->hotkey);
    if (p.wingnum >= 0 && p.wingnum < MAX_WINGS && Wings[p.wingnum].hotkey >= 0)
        hotkeys_add_mission_object(objnum, Wings[p.wingnum].hotkey);
    if (shipp->flags[Ship::Ship_Flags::Escort])
        hud_escort_add_or_flash(objnum, true);
    // Ordinary wing members are left out here; a docked member gets its hook now because it
    // arrives with its dock group.
    if (p.wingnum < 0 || docked_wing_member)
        The_script_state.run_conditional_hooks(CHA_ONSHIPARRIVE, objp);
    // The clients make the same ship; wing members come with their wave.
    if (MULTIPLAYER_MASTER && p.wingnum < 0)
        multi_send_ship_arrived(objp, &p == &Support_ship_parse_object);
    (void)anchor_objnum;
}

} // namespace

int create_ship_from_parse_object(parse_object& p)
{
    // The reader keeps class 0 for an unknown class even when the tables hold none.
    if (p.ship_class < 0 || p.ship_class >= ship_info_size()) {
        // On both failure paths ship_object is cleared, so p cannot keep pointing at an object
        // from an earlier creation.
        report_warning(LOCATION, "Ship \"%s\" has no ship class that exists; no ship is created.", p.name);
        p.ship_object = nullptr;
        return -1;
    }
    const int shipnum = ship_create(&p.orientation, &p.position, p.ship_class, p.name);
    if (shipnum < 0) {
        p.ship_object = nullptr;
        return -1;
    }
    ship* shipp = &Ships[shipnum];
    const int objnum = shipp->objnum;
    object* objp = &Objects[objnum];
    p.ship_object = objp;

    // A docked wing member rides in with its group's leader and joins its wing.
    const bool docked_wing_member =
        !Kest_running && p.initial_docks != nullptr && !p.flags[Mission::Parse_Object_Flags::SF_Dock_leader] &&
        p.wingnum >= 0;
    if (docked_wing_member)
        add_docked_ship_to_wing(p, p.wingnum, shipnum);
    const ship_info& sip = Ship_info[shipp->ship_info_index];

    // Sets the maximum hull and shields that the scaling, subsystem and initial status steps below
    // read.
    copy_parse_values_to_ship(p, shipp);
    scale_subsystems_to_special_hitpoints(p, shipp, sip);
    // A full hull for now; apply_initial_status puts the mission's starting value in its place.
    objp->hull_strength = shipp->ship_max_hull_strength;
    shipp->respawn_priority = p.respawn_priority;
    copy_ai_and_arrival_values(p, shipp);
    copy_class_extras(p, shipp, objp, sip);
    apply_parse_object_flags(p, shipp, objp, sip);
    apply_wing_flags(p, shipp);
    // For a docked wing member these are the values add_docked_ship_to_wing has just written into
    // p.
    shipp->wingman_status_wing = p.wingman_gauge_column;
    shipp->wingman_status_position = p.wingman_gauge_row;

    ship_apply_subsys_status(p, shipp);
    apply_initial_status(p, shipp, objp, sip);
    // Needed again although the scaling step may have done it, because the subsystem entries have
    // since changed hits and maximums.
    ship_recompute_subsystem_totals(shipp);
    add_initial_damage_sparks(p, objp, sip);
    add_mission_goals(p, shipp);

    // Every machine names the ship alike, and the update records know it.
    if (Game_mode & GM_MULTIPLAYER) {
        objp->net_signature = p.net_signature;
        multi_ship_record_register(objnum);
    }

    // Kept to the end so that the log, the script hook and the network message meet a ship whose
    // values, flags and goals are set.
    if ((Game_mode & GM_IN_MISSION) && !Kest_running)
        announce_arrival(p, shipp, objp, docked_wing_member);
    // This is the object number, not the ship number that ship_create returned.
    return objnum;
}
