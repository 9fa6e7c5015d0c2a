// The collision list: the objects taking part in collision detection. An
// object is in it exactly when its Not_in_collision_list flag is clear.
#pragma once

#include <vector>

extern std::vector<int> Collider_list;

// Writes the object's check record; an object not yet in the list joins it.
void obj_collision_list_add(int objnum);
// Marks the object out of the list and takes its number out (order not kept).
void obj_collision_list_remove(int objnum);
// Empties the list and forgets every cached pair.
void obj_collision_reset();
// Deletes weapons to make room when the weapon table is full: up to four of
// those with the least flight left (below 1000 s). Returns how many went.
int collision_free_weapon_slots();
