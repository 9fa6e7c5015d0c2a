// The editor's promise for every mission it opens, as one verdict: the
// mission, saved untouched, opens again with the same values (floats to the
// last bit, numbers as the game converts them), and the game reads from the
// copy the mission it reads from the file, but for the renames the load
// announced, followed everywhere (mission_reading.h); or its save is refused
// for a value that names its object and a place in the editor that changes
// it; and the error check meets no internal error in it. A value that is no
// number can come from no file (the reader takes none), so a refusal for one
// is a fault. Used by the round-trip tests and the mission fuzz target; no
// test framework.
#pragma once

#include <string>

namespace mvo {
namespace kest {
class Editor;
}
} // namespace mvo

namespace mission_testing {

// Opens the mission name (a data name or a full path) in editor, saves it to
// the full path copy, reads both as the game does and compares, opens the
// copy and compares; then runs the error check, every box answered Ok. Empty
// when the promise holds (a mission that does not open holds it too, and one
// the game does not read holds the game's part), else what broke it.
std::string round_trip_fault(mvo::kest::Editor& editor, const std::string& name, const std::string& copy);

// The saved copy of a round_trip_fault that found none, opened and saved
// untouched again (beside it, then removed), is written as it was but for
// its date. Empty when it is, else how it differs.
std::string second_save_fault(mvo::kest::Editor& editor, const std::string& copy);

// Whether the last round_trip_fault opened the mission, and whether its save
// was refused.
bool round_trip_opened();
bool round_trip_refused();

} // namespace mission_testing
