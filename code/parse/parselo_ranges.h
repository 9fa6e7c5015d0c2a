// Table readers of random ranges: one number (a constant) or "( low high )",
// checked against the bounds the caller allows.
#pragma once

#include "utils/RandomRange.h"

#include <cstdint>

// At the current parse position. A single value is taken as it is; the two
// values of a range are ordered and kept within [lower, upper] with warnings.
util::uniform_float_range parse_float_range(float lower, float upper);
// The same for unsigned integers (read as floats and converted; values below 0
// become 0).
util::uniform_int_range parse_int_range(std::uint32_t lower, std::uint32_t upper);
