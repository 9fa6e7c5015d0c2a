/*
 * Polls rather than sleeps: each pass calls it again until one of the two resolving branches
 * returns Done.
 */
#include "executor/TimedWait.h"

#include "scripting/lua/LuaValue.h"

#include <utility>

namespace executor {

ContextCallback timed_wait_callback(stamp due, std::shared_ptr<void> keep_alive, WaitResolver resolver)
{
    return [due, keep_alive = std::move(keep_alive), resolver = std::move(resolver)](
               IExecutionContext::State state) {
        // Tested before the stamp, so a wait whose context is gone counts as cancelled even when
        // already due.
        if (state == IExecutionContext::State::Invalid) {
            resolver(true, {});
            return Executor::CallbackResult::Done;
        }
        if (!stamp_passed(due)) {
            return Executor::CallbackResult::Reschedule;
        }
        resolver(false, {});
        return Executor::CallbackResult::Done;
    };
}

} // namespace executor
