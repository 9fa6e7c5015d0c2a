// What the lists and messages draw of a callsign, worked out apart from the
// code that compares callsigns: from the path renderer's own reading of the
// bytes and ICU's character data, for the tests' judgement of joins.
#pragma once

#include <random>
#include <string>

namespace drawn_name {

// The name as drawn in the text mode (outside Unicode text mode, where no
// font decides), as a key: two names look the same when their keys are
// equal. Empty for a name that draws as nothing.
std::string key(const std::string& callsign, bool unicode);

// Whether the two names look the same in the text mode.
bool look_alike(const std::string& a, const std::string& b, bool unicode);

// Another spelling of the name, one that draws as it in Unicode text mode
// (what a stranger copying it would send): with marks that draw nothing
// before, inside or after it, blanks at its ends, ASCII letters in the other
// case, its Latin-1 characters in the other encoding, or its letters
// decomposed; one to three of these. At most max_bytes long (else the name
// as it was).
std::string respelled(const std::string& name, std::mt19937& random, std::size_t max_bytes = 27);

} // namespace drawn_name
