// What the mission writer's section files share: the names a section writes
// for an index, as the writer gives them.
#pragma once

#include <string>

namespace mvo
{
namespace kest
{

// The names of a team, a ship class and a weapon class; empty for an index
// no entry has.
const char* save_team_name(int team);
const char* save_ship_class_name(int index);
const char* save_weapon_class_name(int index);
// "the kind \"name\"", as a refusal names the object a value belongs to.
std::string save_named(const char* kind, const char* name);

} // namespace kest
} // namespace mvo
