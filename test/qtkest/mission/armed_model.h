// The model of the tests' armed ship class, built apart from the Qt headers
// (whose "slots" keyword clashes with the model writer's weapon slots).
#pragma once

#include <string>

namespace editor_test {

// The sample wedge with two gun banks, a missile bank, a turret "turret01"
// (gun "turret01a") and the bay paths "$bay01" and "$bay02", encoded.
std::string armed_wedge_model();

} // namespace editor_test
