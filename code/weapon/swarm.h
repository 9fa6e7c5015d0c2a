// Swarm missiles and turret swarm salvoes: two fixed pools of slots that
// weapons and turrets take while their salvoes fly, and the queue of a
// turret's salvoes. The steering of swarm missiles and the launching of
// queued salvoes are not part of this program.
#pragma once

#include "io/timer.h"

constexpr int MAX_SWARM_MISSILES = 100;
constexpr int MAX_TURRET_SWARM_INFO = 100;
constexpr int SWARM_USED = 1 << 0;

class ship_subsys;

// The path state of a swarm missile.
struct swarm_info {
    int flags = 0;
    int change_count = 1;
    int path_num = -1;      // an object number the path follows
    int homing_objnum = -1; // the missile's homing object, which children inherit
};

// A turret salvo waiting to be launched.
struct turret_swarm_info {
    int flags = 0;
    int weapon_class = -1;
    int num_to_launch = 0;
    int parent_objnum = -1;
    int parent_sig = -1;
    int target_objnum = -1;
    int target_sig = -1;
    ship_subsys* turret = nullptr;
    ship_subsys* target_subsys = nullptr;
    stamp time_to_fire = 0;
    int weapon_num = 0;
};

extern swarm_info Swarm_slots[MAX_SWARM_MISSILES];
extern turret_swarm_info Turret_swarm_slots[MAX_TURRET_SWARM_INFO];

// Frees every slot of both pools.
void swarm_slots_reset();

// The first free slot, taken; -1 (with a log line) when none is free.
int swarm_slot_create();
void swarm_slot_delete(int i);
int turret_swarm_slot_create();
void turret_swarm_slot_delete(int i);

// Queues a salvo of the swarm or corkscrew class from the turret of the ship
// object parent_objnum at the turret's enemy. At most MAX_TFP salvoes wait per
// turret; a further one drops the oldest. bank: a primary bank 0..2 or a
// secondary bank 3..6 of the turret, whose ammunition a turret that uses
// ammunition spends now.
void turret_swarm_queue(int parent_objnum, ship_subsys* turret, int weapon_class, int bank);
