// The "Engine" library's seam: engine.sleep blocks through a replaceable
// function, so that tests see the delay a script asked for without waiting.
#pragma once

#include <cstdint>

using engine_sleep_function = void (*)(std::uint32_t milliseconds);

// Installs the function engine.sleep blocks with (null restores the OS sleep)
// and returns the one it replaces.
engine_sleep_function engine_set_sleep_function(engine_sleep_function function);
