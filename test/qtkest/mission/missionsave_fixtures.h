// Mission texts the writer's tests open and save: small fixtures built from
// lines, each showing what its comment names.
#pragma once

#include <string>
#include <vector>

namespace save_fixtures {

// A mission with comments of every kind, version markers, variables of
// every kind and the sections the reader needs; lines end with line_end.
std::string fixture_mission(const char* line_end = "\n");
// Replaces the first occurrence of from in text; a fatal failure when none.
void replace_once(std::string& text, const std::string& from, const std::string& to);
// The fixture with every value a designer's mission may hold that the reader
// keeps apart.
std::string complete_mission();
// A wing of one wave that arrives at once and never departs, listing ships;
// more follows the list.
std::string wing_text(const std::string& name, const std::vector<std::string>& ships, const std::string& more = "");
// The fixture with ships added to its objects and a wing to its wings.
std::string with_wing(const std::string& ships, const std::string& wing);

} // namespace save_fixtures
