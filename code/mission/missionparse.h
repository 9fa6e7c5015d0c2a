// The loaded mission: its record and the parse objects, the ships as the
// mission file describes them before their objects exist. So far the fields
// the object code reads: the mission flags, and a parse object's name, flags,
// initial dock links and created object; the skybox model, which formulas may
// name; and the keywords of the parse-object flags, which the #Objects section
// and the team table's default ship flags read.
#pragma once

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "mission/mission_flags.h"
#include "parse/parselo_lists.h"

#include <cstddef>
#include <vector>

class object;
struct parse_dock_link;

namespace Mission {
enum class Spec_Flags : int {
    Allow_daisy_chained_docking = 13, // docked groups may be chains rather than hubs

    NUM_VALUES = 26
};
} // namespace Mission

struct ai_profile;

struct mission {
    flagset<Mission::Spec_Flags, 32> flags;
    char skybox_model[NAME_LENGTH] = {}; // model file name, empty for none
    const struct ai_profile* ai_profile = nullptr; // the profile the mission names; null: the default
};

extern mission The_mission;

// Mission time: 16.16 fixed-point seconds since the mission started. The
// editor runs no mission, so it stays 0 there.
extern fix Missiontime;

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
    parse_object_flagset flags;
    parse_dock_link* initial_docks = nullptr; // owned
    object* ship_object = nullptr;            // the object made from this entry
};

extern std::vector<parse_object> Parse_object_list;

// The "+Flags:" keywords of a parse object, in flag order.
constexpr std::size_t MAX_PARSE_OBJECT_FLAGS = 52;
extern const flag_def_list<Mission::Parse_Object_Flags> Parse_object_flags[MAX_PARSE_OBJECT_FLAGS];
