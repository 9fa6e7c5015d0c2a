// The callback of a script's timed wait: bound to its context and posted on
// the simulation executor, it resolves the wait once its due stamp has passed,
// or as cancelled when its context becomes invalid first.
#pragma once

#include "executor/ExecutionContext.h"

#include "io/timer.h"

#include <functional>
#include <memory>
#include <vector>

namespace luacpp {
class LuaValue;
}

namespace executor {

// Resolves a wait: the flag tells a cancelled wait, the values are what the
// wait resolves with (none for a timed one).
using WaitResolver = std::function<void(bool cancelled, const std::vector<luacpp::LuaValue>& values)>;

// Running: Reschedule until the due stamp has passed, then the resolver with
// false and Done. Invalid: the resolver with true. keep_alive holds the wait's
// owner for as long as the callback lives. An empty resolver throws
// std::bad_function_call when it is called.
ContextCallback timed_wait_callback(stamp due, std::shared_ptr<void> keep_alive, WaitResolver resolver);

} // namespace executor
