#include "mission/missionparse.h"

#include "object/objectdock.h"

#include <algorithm>
#include <iterator>
#include <utility>

mission The_mission;
std::vector<parse_object> Parse_object_list;

parse_object::parse_object(parse_object&& other) noexcept
{
    *this = std::move(other);
}

parse_object& parse_object::operator=(parse_object&& other) noexcept
{
    if (this != &other) {
        parse_dock_clear_links(this);
        std::copy(std::begin(other.name), std::end(other.name), std::begin(name));
        flags = other.flags;
        initial_docks = other.initial_docks;
        ship_object = other.ship_object;
        other.initial_docks = nullptr;
    }
    return *this;
}

parse_object::~parse_object()
{
    parse_dock_clear_links(this);
}

namespace {
bool mission_permits_dock_trees()
{
    return The_mission.flags[Mission::Spec_Flags::Allow_daisy_chained_docking];
}

// The object code reads the mission through this whenever this module is part
// of the program.
struct mission_object_hooks_install {
    mission_object_hooks_install()
    {
        Dock_trees_permitted_hook = mission_permits_dock_trees;
    }
} const Mission_object_hooks_install;
} // namespace
