// Missions that attack the names the editor's load gives: wing names it
// mends into names the mission holds already or into nothing, wing ships
// named otherwise whose names after their wing something else holds, names
// holding a '#', and the references to each (reinforcements, orders,
// formulas, arrival anchors, docking, the starting and team wing names).
// Made from a mission text by text alone, for the round-trip property and
// the mission fuzz target's seeds; no test framework.
#pragma once

#include <cstddef>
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

// A variant of the sample with a wing whose first ship the load renames
// after it (or whose name the load mends), named in one place the game reads
// a name from (or shows one),
// and what the game's reading of the file (mission_reading.h) holds there:
// the line that begins with key holds holds.
struct place_mission {
    std::string name;
    std::string text;
    bool wing = false; // the wing is renamed, not its ship
    std::string from;  // the ship's (or wing's) name in the file
    std::string to;    // the name the load gives it
    std::string key;
    std::string holds;
};

// Every place a name can stand, for ship names and wing names holding a '#'
// of every kind; empty when sample is some other mission. Each variant
// whose edit of the sample found no place to go is left out: the tests
// count them.
std::vector<place_mission> renamed_places_of_sample(const std::string& sample);
// How many variants renamed_places_of_sample makes of a sample it knows.
std::size_t renamed_place_count();

} // namespace load_name_missions
