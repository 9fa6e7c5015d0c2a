// The loaded mission: its record and the parse objects, the ships as the
// mission file describes them before their objects exist. So far the fields
// the object code reads: the mission flags, and a parse object's name, flags,
// initial dock links and created object.
#pragma once

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"

#include <vector>

class object;
struct parse_dock_link;

namespace Mission {
enum class Spec_Flags : int {
    Allow_daisy_chained_docking = 13, // docked groups may be chains rather than hubs

    NUM_VALUES = 26
};

enum class Parse_Object_Flags : int {
    SF_Dock_leader = 28,  // governs the creation of its docked group
    SF_Dock_handled = 56, // mark of the docked-group walks

    NUM_VALUES = 60
};
} // namespace Mission

struct mission {
    flagset<Mission::Spec_Flags, 32> flags;
};

extern mission The_mission;

class parse_object {
public:
    parse_object() = default;
    // The dock links belong to one parse object: moving hands them over,
    // copying is not allowed.
    parse_object(parse_object&& other) noexcept;
    parse_object& operator=(parse_object&& other) noexcept;
    parse_object(const parse_object&) = delete;
    parse_object& operator=(const parse_object&) = delete;
    ~parse_object();

    char name[NAME_LENGTH] = {};
    flagset<Mission::Parse_Object_Flags, 64> flags;
    parse_dock_link* initial_docks = nullptr; // owned
    object* ship_object = nullptr;            // the object made from this entry
};

extern std::vector<parse_object> Parse_object_list;
