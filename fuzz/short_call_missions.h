// Missions of the mission target's seeds whose formulas call operators short
// of their arguments where the evaluator reaches them: an operator bare at the
// end of a list, a call inside a list whose first element is a list, nested
// in and, or, when and cond, in the cues the game evaluates as it makes the
// ships and in an event; and cond clauses that open.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace short_call_missions {

// The sample mission text with such formulas in its places: (file name, text).
std::vector<std::pair<std::string, std::string>> variants_of_sample(const std::string& sample);

} // namespace short_call_missions
