// The plain form of the collision pass that the tuned pass is checked
// against: the same sorts and sweeps, each comparison reading the objects'
// extents afresh and nothing kept from the pass before. Not for use outside
// the object module and its tests.
#pragma once

#include <vector>

// The pairs it hands to the handlers, and their order, are the ones
// obj_collision_sort_and_check hands them for the same objects.
void obj_collision_sort_and_check_reference(const std::vector<int>* list = nullptr);
