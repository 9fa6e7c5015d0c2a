// Missions that attack the names the editor's load gives: wing names it
// mends into names the mission holds already or into nothing, wing ships
// named otherwise whose names after their wing something else holds, names
// holding a '#', and the references to each (reinforcements, orders,
// formulas, arrival anchors, docking, the starting and team wing names).
// Made from a mission text by text alone, for the round-trip property and
// the mission fuzz target's seeds; no test framework.
#pragma once

#include <string>
#include <vector>

namespace load_name_missions {

struct mission {
    std::string name;
    std::string text;
};

// Variants of the sample mission (its wing Beta of two ships in two waves,
// its start ship Alpha 1, its docked Courier and Cargo 1, its waypoint path
// Patrol, its jump node Gateway and its reinforcement Relief 1); empty when
// sample is some other mission.
std::vector<mission> variants_of_sample(const std::string& sample);

} // namespace load_name_missions
