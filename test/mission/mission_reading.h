// What the game reads from a mission file, as text: every ship and wing by
// the name the game gives it, with the name it shows, and every reference
// (formulas, orders, anchors, docking, reinforcements, the start ship and
// the starting and team wing lists, string variables used where a ship or
// wing is meant) resolved to the thing it names, or kept as its text when it
// names nothing. Two readings (a file and a copy the editor saved) give the
// same text exactly when the game reads the same mission from both, but for
// the renames the editor's load announced, which the reading of the file
// takes in (with the name the game shows after each). Used by the
// round-trip tests and the mission fuzz target; no test framework.
#pragma once

#include <string>
#include <vector>

namespace mission_testing {

// A name the editor's load gave a ship or a wing in place of its file
// entry's; entry is the how-manieth entry of that name in the file.
struct load_rename {
    bool wing = false;
    std::string from;
    int entry = 1;
    std::string to;
};

struct game_reading {
    // False when the game does not read the file; failure then says why.
    bool read = false;
    std::string failure;
    std::string text;
};

// Reads the mission (a full path or a data name) as the game does, outside
// the editor, and describes it with the renames taken in. The engine's
// mission tables hold the game's mission afterwards: the editor's load
// makes them its own again.
game_reading read_as_game(const std::string& name, const std::vector<load_rename>& renames);

} // namespace mission_testing
