// Damage types, armor types, copied damage and ship class changes.
#include "sexp/sexp_damage_class_actions.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_ship_actions_local.h"
#include "sexp/sexp_turret_actions.h"
#include "sexp/sexp_types.h"

#include "globalincs/pstypes.h"
#include "globalincs/string_copy.h"
#include "mission/missionparse.h"
#include "model/model_instance.h"
#include "model/model_subsystem.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstring>

namespace {

// The index is checked against the size of Ship_info before it is used, so a ship without a valid
// class gives a null pointer instead of a bad reference. The operators below take the values they
// restore from the class, and they leave a ship alone when this returns null.
const ship_info* class_of(const ship* shipp)
{
    return shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size()
               ? &Ship_info[static_cast<std::size_t>(shipp->ship_info_index)]
               : nullptr;
}

// Only writes to the log; the copy goes ahead all the same. The target comes as a class index and
// a name because it can be a ship in the mission or a parse object, which have no common type
// here.
void log_class_difference(const ship* source, int target_class, const char* target_name)
{
    if (source->ship_info_index != target_class) {
        log_printf_category("SEXP",
            "Copying damage of ship %s to ship %s which has a different ship class.  Strange results might occur.\n",
            source->ship_name, target_name);
    }
}

// Copies absolute values, maximums included, so the target ends with the source's hit points and
// not with the same share of its own. Subsystems are paired by name, and one that the target lacks
// is skipped.
void copy_damage_to_ship(const ship* source, const object* source_obj, ship* target, object* target_obj)
{
    log_class_difference(source, target->ship_info_index, target->ship_name);
    target->special_hitpoints = source->special_hitpoints;
    target->ship_max_hull_strength = source->ship_max_hull_strength;
    target->ship_max_shield_strength = source->ship_max_shield_strength;
    target_obj->hull_strength = source_obj->hull_strength;
    // The two ships can have different numbers of shield quadrants, so only those both have are
    // copied. With 4 on the source and 6 on the target, the first 4 are overwritten and the last 2
    // keep their strength.
    const std::size_t quadrants = std::min(source_obj->shield_quadrant.size(), target_obj->shield_quadrant.size());
    for (std::size_t i = 0; i < quadrants; ++i) {
        target_obj->shield_quadrant[i] = source_obj->shield_quadrant[i];
    }
    // The list is a ring whose head is a member of the ship itself, so the walk ends on coming
    // back to that head. The null test covers a list whose links were never set.
    for (ship_subsys* ss = source->subsys_list.next; ss != nullptr && ss != &source->subsys_list; ss = ss->next) {
        if (ss->system_info == nullptr) {
            continue;
        }
        ship_subsys* other = ship_subsystem_by_name(target, ss->system_info->subobj_name);
        if (other == nullptr) {
            continue;
        }
        other->current_hits = ss->current_hits;
        other->max_hits = ss->max_hits;
        // Either side may lack a submodel instance, so both are tested before the blown-off state
        // is carried over. The same holds for the second submodel.
        if (ss->submodel_instance_1 != nullptr && other->submodel_instance_1 != nullptr) {
            other->submodel_instance_1->blown_off = ss->submodel_instance_1->blown_off;
        }
        if (ss->submodel_instance_2 != nullptr && other->submodel_instance_2 != nullptr) {
            other->submodel_instance_2->blown_off = ss->submodel_instance_2->blown_off;
        }
    }
}

// A ship that has not arrived stores its state as whole percentages, so the source's absolute
// values are converted here. Hull and shields are stored as what is left, subsystems as what is
// lost.
void copy_damage_to_parse_object(const ship* source, const object* source_obj, parse_object* target)
{
    log_class_difference(source, target->ship_class, target->name);
    target->special_hitpoints = source->special_hitpoints;
    target->ship_max_hull_strength = source->ship_max_hull_strength;
    // A class may give no hit points: such a hull keeps no fraction.
    const float hull = std::max(source_obj->hull_strength, 0.0f);
    // A hull of 250 with a maximum of 1000 gives 0.25, stored below as 25. The cast to int drops
    // the fraction, so 333 of 1000 becomes 33.
    const float hull_fraction =
        source->ship_max_hull_strength > 0.0f ? hull / source->ship_max_hull_strength : 0.0f;
    target->initial_hull = static_cast<int>(hull_fraction * 100.0f);
    target->max_shield_strength = source->ship_max_shield_strength;
    // The shield percentage is measured against the maximum scaled by max_shield_recharge. With a
    // maximum of 800 and a recharge of 0.5 the scale is 400, so a total strength of 300 is stored
    // as 75. A zero scale stores 0 and avoids the division.
    const float shield_scale = source->ship_max_shield_strength * source->max_shield_recharge;
    target->initial_shields =
        shield_scale != 0.0f ? static_cast<int>(shield_total_strength(source_obj) / shield_scale * 100.0f) : 0;
    target->shield_recharge_rate = source->max_shield_recharge;

    for (ship_subsys* ss = source->subsys_list.next; ss != nullptr && ss != &source->subsys_list; ss = ss->next) {
        if (ss->system_info == nullptr) {
            continue;
        }
        const char* name = ss->system_info->subobj_name;
        subsys_status* status = nullptr;
        // The target's entries are a run of Subsys_status starting at first_subsys_status. Both
        // the start and the count are read again for each subsystem, since an insertion below may
        // have changed them.
        for (int i = 0; i < target->subsys_status_count; ++i) {
            subsys_status& entry = Subsys_status[static_cast<std::size_t>(target->first_subsys_status + i)];
            if (compare_ignoring_plural(entry.name, name) == 0) {
                status = &entry;
                break;
            }
        }
        if (status == nullptr) {
            // The index becomes a pointer only after the insertion, so it refers to the table as
            // it stands afterwards.
            const int index = parse_object_insert_subsys_status(*target);
            status = &Subsys_status[static_cast<std::size_t>(index)];
            string_copy_cut(status->name, name);
        }
        if (ss->max_hits == 0.0f) {
            report_warning(LOCATION, "Why does %s's subsystem %s have a maximum strength of 0?", source->ship_name,
                name);
            status->damage_percent = 100.0f;
        } else {
            // This is the share lost: 30 hits left of 120 is 25 percent left, so 75 is stored.
            status->damage_percent = 100.0f - ss->current_hits / ss->max_hits * 100.0f;
        }
    }
}

// A new class brings the player's HUD configuration onto its gauges.
void change_class_of_ship(int shipnum, int ship_class)
{
    change_ship_type(shipnum, ship_class, 1);
    // The gauges are set up after the class has changed, and only for the player's own ship. The
    // service is a function pointer that may be null.
    if (&Ships[shipnum] == Player_ship && Mission_parse_services.hud_config_apply_to_gauges != nullptr) {
        Mission_parse_services.hud_config_apply_to_gauges();
    }
}

// Refuses a ship that is dying, leaving by warp or dock bay, or in one of the arrival stages.
// sexp_change_ship_class then skips it without writing it to the packet, so the clients skip it
// too.
bool may_change_class(const ship* shipp)
{
    using SF = Ship::Ship_Flags;
    return !(shipp->flags[SF::Dying] || shipp->flags[SF::Depart_warp] || shipp->flags[SF::Depart_dockbay] ||
             shipp->flags[SF::Arriving_stage_1] || shipp->flags[SF::Arriving_stage_1_dock_follower] ||
             shipp->flags[SF::Arriving_stage_2] || shipp->flags[SF::Arriving_stage_2_dock_follower]);
}

} // namespace

// The arguments are a flag choosing the weapon itself or its shockwave, a damage type, a flag to
// set or restore, and then weapon names. The change is made in Weapon_info, so it applies to the
// whole weapon class. The type must be known even when restoring, or nothing happens.
int sexp_weapon_set_damage_type(int node)
{
    const bool weapon = sexp_evaluates_true(node);
    int n = CDR(node);
    if (n < 0) {
        return SEXP_TRUE;
    }
    int damage_type = -1;
    if (!damage_type_of(CTEXT(n), damage_type)) {
        return SEXP_TRUE;
    }
    n = CDR(n);
    const bool set = sexp_evaluates_true(n);
    for (n = CDR(n); n >= 0; n = CDR(n)) {
        const int weapon_class = weapon_info_lookup(CTEXT(n));
        if (weapon_class < 0) {
            continue;
        }
        weapon_info& wi = Weapon_info[static_cast<std::size_t>(weapon_class)];
        if (weapon) {
            // Restoring uses the separately kept damage_type_as_read, which this operator never
            // writes, so it works after any number of changes.
            wi.damage_type_idx = set ? damage_type : wi.damage_type_as_read;
        } else {
            wi.shockwave.damage_type_idx = set ? damage_type : wi.shockwave.damage_type_as_read;
        }
    }
    return SEXP_TRUE;
}

// Takes its arguments in the same order as sexp_weapon_set_damage_type, but changes single ships.
// The first flag chooses collision or debris damage, and restoring takes the value from the ship's
// class.
int sexp_ship_set_damage_type(int node)
{
    const bool collision = sexp_evaluates_true(node);
    int n = CDR(node);
    if (n < 0) {
        return SEXP_TRUE;
    }
    int damage_type = -1;
    if (!damage_type_of(CTEXT(n), damage_type)) {
        return SEXP_TRUE;
    }
    n = CDR(n);
    const bool set = sexp_evaluates_true(n);
    for (n = CDR(n); n >= 0; n = CDR(n)) {
        ship* shipp = sexp_present_ship(n, nullptr);
        const ship_info* sip = shipp != nullptr ? class_of(shipp) : nullptr;
        if (sip == nullptr) {
            continue;
        }
        if (collision) {
            shipp->collision_damage_type = set ? damage_type : sip->impact_damage_type;
        } else {
            shipp->debris_damage_type = set ? damage_type : sip->debris_damage_type;
        }
    }
    return SEXP_TRUE;
}

int sexp_set_armor_type(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    const ship_info* sip = shipp != nullptr ? class_of(shipp) : nullptr;
    if (sip == nullptr) {
        return SEXP_TRUE;
    }
    int n = CDR(node);
    const bool set = sexp_evaluates_true(n);
    n = CDR(n);
    if (n < 0) {
        return SEXP_TRUE;
    }
    // The text for none is tested before the lookup and gives -1, meaning no armor type.
    const int armor = stricmp_ascii(CTEXT(n), SEXP_NONE_STRING_TEXT) == 0 ? -1 : armor_type_lookup(CTEXT(n));
    for (n = CDR(n); n >= 0; n = CDR(n)) {
        const char* part = CTEXT(n);
        // "Hull" and "Shields" are matched first, ignoring case; any other text is looked up as a
        // subsystem of the ship. Unknown subsystems are skipped, and the remaining parts are still
        // handled.
        if (stricmp_ascii(part, "Hull") == 0) {
            shipp->hull_armor_type = set ? armor : sip->hull_armor_type;
        } else if (stricmp_ascii(part, "Shields") == 0) {
            shipp->shield_armor_type = set ? armor : sip->shield_armor_type;
        } else {
            ship_subsys* ss = ship_subsystem_by_name(shipp, part);
            if (ss != nullptr && ss->system_info != nullptr) {
                ss->armor_type = set ? armor : ss->system_info->armor_type;
            }
        }
    }
    return SEXP_TRUE;
}

// The source must be present, since both copies read its object. A target may be present or still
// to arrive; one in another state is passed over.
int sexp_ship_copy_damage(int node)
{
    object* source_obj = nullptr;
    const ship* source = sexp_present_ship(node, &source_obj);
    if (source == nullptr || source_obj == nullptr) {
        return SEXP_TRUE;
    }
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr) {
            continue;
        }
        if (entry->status == Registry_present && entry->shipp != nullptr && entry->objp != nullptr) {
            copy_damage_to_ship(source, source_obj, entry->shipp, entry->objp);
        } else if (entry->status == Registry_not_arrived && entry->p_objp != nullptr) {
            copy_damage_to_parse_object(source, source_obj, entry->p_objp);
        }
    }
    return SEXP_TRUE;
}

int sexp_change_ship_class(int node)
{
    const int ship_class = ship_info_lookup(CTEXT(node));
    if (ship_class < 0) {
        return SEXP_TRUE;
    }
    sexp_network_packet& packet = Current_sexp_network_packet;
    // The packet is started only once the class is known, so no early return leaves it open. It
    // holds the class, then for each changed ship a bool and its reference: true with a ship,
    // false with a parse object.
    packet.start_callback();
    packet.send_int(ship_class);
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr) {
            continue;
        }
        if (entry->status == Registry_present && entry->shipp != nullptr) {
            if (!may_change_class(entry->shipp)) {
                continue;
            }
            change_class_of_ship(static_cast<int>(entry->shipp - Ships), ship_class);
            packet.send_bool(true);
            packet.send_ship(entry->shipp);
        } else if (entry->status == Registry_not_arrived && entry->p_objp != nullptr) {
            parse_object_change_class(*entry->p_objp, ship_class);
            packet.send_bool(false);
            packet.send_parse_object(entry->p_objp);
        }
    }
    packet.end_callback();
    return SEXP_TRUE;
}

// Reads the record in the order sexp_change_ship_class wrote it. may_change_class is not asked
// again, because the host left refused ships out.
void multi_sexp_change_ship_class_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int ship_class = -1;
    if (!packet.get_int(ship_class)) {
        return;
    }
    // An invalid class does not end the reading: the entries are still taken from the packet one
    // by one, but nothing is changed.
    const bool class_valid = ship_class >= 0 && ship_class < ship_info_size();
    bool present = false;
    while (packet.current_argument_count > 0 && packet.get_bool(present)) {
        if (present) {
            int shipnum = -1;
            // get_ship stands first in the condition so that the entry is consumed whatever the
            // later tests say.
            if (packet.get_ship(shipnum) && class_valid && shipnum >= 0 && Ships[shipnum].objnum >= 0) {
                change_class_of_ship(shipnum, ship_class);
            }
        } else {
            ushort signature = 0;
            if (!packet.get_short(signature)) {
                return;
            }
            parse_object* p_objp = parse_object_by_net_signature(signature);
            if (class_valid && p_objp != nullptr) {
                parse_object_change_class(*p_objp, ship_class);
            }
        }
    }
}
