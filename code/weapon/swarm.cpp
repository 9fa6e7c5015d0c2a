/*
 * Manages two fixed pools of slots, one for swarm missiles in flight and one for turret salvoes
 * waiting to launch. SWARM_USED in a slot's flags is the sole mark of ownership: creating scans
 * for the first slot without it, deleting clears it. turret_swarm_queue checks the shooter, target
 * and weapon class, takes a salvo slot and records its index in the turret's list, oldest first.
 * The turret's list length, the ship's salvo count and the slots in use have to change together.
 */
#include "weapon/swarm.h"

#include "weapon/weapon.h"

#include "model/model_subsystem.h"
#include "object/object.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"

swarm_info Swarm_slots[MAX_SWARM_MISSILES];
turret_swarm_info Turret_swarm_slots[MAX_TURRET_SWARM_INFO];

// Frees the slots only. The index lists in turrets and the salvo counts in ships are not touched,
// so they must not be relied on after this call.
void swarm_slots_reset()
{
    for (swarm_info& slot : Swarm_slots) {
        slot.flags = 0;
        slot.change_count = 1;
        slot.path_num = -1;
    }
    for (turret_swarm_info& slot : Turret_swarm_slots) {
        slot.flags = 0;
        slot.weapon_class = -1;
        slot.num_to_launch = 0;
        slot.parent_objnum = -1;
        slot.parent_sig = -1;
        slot.target_objnum = -1;
        slot.target_sig = -1;
        slot.turret = nullptr;
        slot.target_subsys = nullptr;
        slot.time_to_fire = 0;
    }
}

int swarm_slot_create()
{
    for (int i = 0; i < MAX_SWARM_MISSILES; ++i) {
        swarm_info& slot = Swarm_slots[i];
        if (!(slot.flags & SWARM_USED)) {
            slot.flags |= SWARM_USED;
            // A freed slot keeps its old path and homing values, so they are set back here when
            // the slot is taken again.
            slot.change_count = 1;
            slot.path_num = -1;
            slot.homing_objnum = -1;
            return i;
        }
    }
    log_printf_category("Warning", "No more swarm missiles are available\n");
    return -1;
}

void swarm_slot_delete(int i)
{
    Assertion(i >= 0 && i < MAX_SWARM_MISSILES, "i >= 0 && i < MAX_SWARM_MISSILES");
    if (i < 0 || i >= MAX_SWARM_MISSILES) {
        return;
    }
    swarm_info& slot = Swarm_slots[i];
    Assertion(slot.flags & SWARM_USED, "Releasing swarm slot %d, which is not in use", i);
    slot.flags = 0;
}

int turret_swarm_slot_create()
{
    for (int i = 0; i < MAX_TURRET_SWARM_INFO; ++i) {
        turret_swarm_info& slot = Turret_swarm_slots[i];
        if (!(slot.flags & SWARM_USED)) {
            // Replaces the whole record, so no target, turret or count of an earlier salvo carries
            // over; the used bit must be set after this.
            slot = turret_swarm_info();
            slot.flags |= SWARM_USED;
            return i;
        }
    }
    log_printf_category("Warning", "No more turret swarm info slots are available\n");
    return -1;
}

// Frees the pool slot only. Whoever calls it must also take the index out of the turret's list and
// lower both counts, as turret_swarm_queue does when it drops a salvo.
void turret_swarm_slot_delete(int i)
{
    Assertion(i >= 0 && i < MAX_TURRET_SWARM_INFO, "i >= 0 && i < MAX_TURRET_SWARM_INFO");
    if (i < 0 || i >= MAX_TURRET_SWARM_INFO) {
        return;
    }
    turret_swarm_info& slot = Turret_swarm_slots[i];
    Assertion(slot.flags & SWARM_USED, "Releasing turret swarm slot %d, which is not in use", i);
    slot.flags = 0;
}

void turret_swarm_queue(int parent_objnum, ship_subsys* turret, int weapon_class, int bank)
{
    Assertion((parent_objnum >= 0) && (parent_objnum < MAX_OBJECTS), "(parent_objnum >= 0) && (parent_objnum < MAX_OBJECTS)");
    if (parent_objnum < 0 || parent_objnum >= MAX_OBJECTS || turret == nullptr) {
        return;
    }
    object* parent_obj = &Objects[parent_objnum];
    Assertion(parent_obj->type == OBJ_SHIP, "parent_obj->type == OBJ_SHIP");
    if (parent_obj->type != OBJ_SHIP || parent_obj->instance < 0 || parent_obj->instance >= MAX_SHIPS) {
        return;
    }
    const int enemy = turret->turret_enemy_objnum;
    Assertion((enemy >= 0) && (enemy < MAX_OBJECTS),
        "(turret->turret_enemy_objnum >= 0) && (turret->turret_enemy_objnum < MAX_OBJECTS)");
    if (enemy < 0 || enemy >= MAX_OBJECTS || weapon_class < 0 || weapon_class >= weapon_info_size()) {
        return;
    }
    const weapon_info* wip = &Weapon_info[weapon_class];
    // The flag alone is not enough: a class with a launch count of 0 would queue a salvo that has
    // nothing to fire.
    const bool swarm = wip->wi_flags[Weapon::Info_Flags::Swarm] && wip->swarm_count > 0;
    const bool corkscrew = wip->wi_flags[Weapon::Info_Flags::Corkscrew] && wip->cs_num_fired > 0;
    Assertion(swarm || corkscrew,
        "((wip->wi_flags[Weapon::Info_Flags::Swarm]) && (wip->swarm_count > 0)) || "
        "((wip->wi_flags[Weapon::Info_Flags::Corkscrew]) && (wip->cs_num_fired > 0))");
    if (!swarm && !corkscrew) {
        return;
    }

    // The slot is taken before the turret's list is changed, so when the pool is used up the
    // salvoes already waiting and both counts stay as they are.
    const int index = turret_swarm_slot_create();
    if (index < 0) {
        return;
    }
    ship* shipp = &Ships[parent_obj->instance];
    // The list is full, so the oldest salvo, at position 0, is released and the rest move down
    // one. With room for three, {4, 9, 12} and a new 15 become {9, 12, 15}; both counts drop by
    // one here and rise again below.
    if (turret->turret_swarm_num >= MAX_TFP) {
        log_printf("Overlapping turret swarm firing intervals\n");
        turret_swarm_slot_delete(turret->turret_swarm_info_index[0]);
        for (int k = 1; k < MAX_TFP; ++k) {
            turret->turret_swarm_info_index[k - 1] = turret->turret_swarm_info_index[k];
        }
        --turret->turret_swarm_num;
        --shipp->num_turret_swarm_info;
    }
    turret->turret_swarm_info_index[turret->turret_swarm_num++] = index;
    ++shipp->num_turret_swarm_info;

    turret_swarm_info& slot = Turret_swarm_slots[index];
    slot.weapon_class = weapon_class;
    // A class that is both swarm and corkscrew launches its swarm count.
    slot.num_to_launch = swarm ? wip->swarm_count : wip->cs_num_fired;
    slot.parent_objnum = parent_objnum;
    // An object number can be reused by a later object, so the signature is stored beside it for
    // shooter and target alike.
    slot.parent_sig = parent_obj->signature;
    slot.turret = turret;
    slot.target_objnum = enemy;
    slot.target_sig = Objects[enemy].signature;
    slot.target_subsys = nullptr;
    // A subsystem index means something only on a ship, so for any other target the salvo keeps a
    // null subsystem and aims at the object alone.
    if (turret->targeted_subsys_index >= 0 && Objects[enemy].type == OBJ_SHIP && Objects[enemy].instance >= 0 &&
        Objects[enemy].instance < MAX_SHIPS) {
        slot.target_subsys = ship_get_indexed_subsys(&Ships[Objects[enemy].instance], turret->targeted_subsys_index);
    }
    slot.time_to_fire = 1;
    slot.weapon_num = bank;

    // The full salvo is charged when it is queued, not shot by shot. Banks are numbered primaries
    // first, so with three primaries bank 4 is secondary bank 1.
    if (turret->system_info != nullptr && turret->system_info->flags[Model::Subsystem_Flags::Turret_use_ammo]) {
        ship_weapon_state& weapons = turret->weapons;
        if (bank >= 0 && bank < SHIP_BANK_PRIMARIES) {
            weapons.primary_bank_ammo[bank] -= slot.num_to_launch;
        } else if (bank >= SHIP_BANK_PRIMARIES && bank < SHIP_BANK_PRIMARIES + SHIP_BANK_SECONDARIES) {
            weapons.secondary_bank_ammo[bank - SHIP_BANK_PRIMARIES] -= slot.num_to_launch;
        }
    }
}
