#include "weapon/swarm.h"

swarm_info Swarm_slots[MAX_SWARM_MISSILES];
turret_swarm_info Turret_swarm_slots[MAX_TURRET_SWARM_INFO];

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
