// The scripts' real-time values: "timestamp", a point on the engine's
// nanosecond clock, and "timespan", the signed difference of two. Plain
// values: there is no invalid one.
#pragma once

#include "scripting/ade.h"

#include <cstdint>

const ade_obj<std::uint64_t>& l_TimeStamp();
const ade_obj<std::int64_t>& l_TimeSpan();
