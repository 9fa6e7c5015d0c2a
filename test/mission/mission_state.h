// What the mission reader left in the engine's tables, as text: one line per
// value, names in place of table indices and formulas in their text form. Two
// loads of one mission (a file and a saved copy of it) give the same text
// exactly when the copy kept everything; a difference reads off by line.
// Used by the round-trip tests and the mission fuzz target; no test framework.
#pragma once

#include <string>

namespace mission_testing {

// The whole mission: header, variables, briefings, players, ships, wings,
// events and goals, waypoints and jump nodes, messages, reinforcements,
// backgrounds, the asteroid field and the music. The modification date is
// left out (every save sets it).
std::string mission_state_text();

// The lines of two texts that differ, each prefixed "- " (first) or "+ "
// (second), in order; empty when the texts are equal.
std::string mission_state_difference(const std::string& first, const std::string& second);

} // namespace mission_testing
