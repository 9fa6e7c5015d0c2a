/*
 * Ties executor callbacks to a setting that may pause or end before they run. A context reports
 * Running, Suspended or Invalid at the moment it is asked, and runInContext wraps a callback so
 * that this answer decides, on each run, whether it is called, put off or finished.
 */
#include "executor/ExecutionContext.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/pstypes.h"

#include <utility>

namespace executor {

namespace {

// No game state is -1, so a context that remembers it is never found again.
constexpr int NO_GAME_STATE = -1;

} // namespace

IExecutionContext::~IExecutionContext() = default;

GameStateExecutionContext::GameStateExecutionContext(int state, int stack_entry_value)
    : _state(state), _stackEntryValue(stack_entry_value)
{
}

std::shared_ptr<GameStateExecutionContext> GameStateExecutionContext::for_current_state()
{
    // The stack's queries take an empty stack for a program fault.
    if (gameseq_stack_depth() < 0) {
        return std::shared_ptr<GameStateExecutionContext>(new GameStateExecutionContext(NO_GAME_STATE, 0));
    }
    return std::shared_ptr<GameStateExecutionContext>(
        new GameStateExecutionContext(gameseq_state_at_depth(0), gameseq_current_state_stamp()));
}

// The empty stack is tested first because the later queries must not be made on it. A state found
// below the top is Suspended. On top it also needs the remembered stamp, since the same state
// entered anew is a different entry and makes the context Invalid.
IExecutionContext::State GameStateExecutionContext::determineState() const
{
    if (gameseq_stack_depth() < 0 || gameseq_find_state_level(_state) < 0) {
        return State::Invalid;
    }
    if (gameseq_state_at_depth(0) != _state) {
        return State::Suspended;
    }
    return gameseq_current_state_stamp() == _stackEntryValue ? State::Running : State::Invalid;
}

CombinedExecutionContext::CombinedExecutionContext(std::vector<std::shared_ptr<IExecutionContext>> contexts)
    : _contexts(std::move(contexts))
{
}

// One invalid context outweighs any suspended ones, so all are asked before deciding. An empty
// list counts as Running.
IExecutionContext::State CombinedExecutionContext::determineState() const
{
    bool invalid = false;
    bool suspended = false;
    for (const auto& context : _contexts) {
        switch (context->determineState()) {
        case State::Invalid:
            invalid = true;
            break;
        case State::Suspended:
            suspended = true;
            break;
        case State::Running:
            break;
        }
    }
    if (invalid) {
        return State::Invalid;
    }
    return suspended ? State::Suspended : State::Running;
}

Executor::Callback runInContext(std::shared_ptr<IExecutionContext> context, ContextCallback callback)
{
    return [context = std::move(context), callback = std::move(callback)]() {
        const IExecutionContext::State state = context->determineState();
        switch (state) {
        case IExecutionContext::State::Running:
            return callback(state);
        case IExecutionContext::State::Suspended:
            return Executor::CallbackResult::Reschedule;
        case IExecutionContext::State::Invalid:
            // The callback is called a last time, with Invalid, so that it learns that its context
            // is gone; its result is ignored because the wrapper ends here anyway.
            callback(state);
            return Executor::CallbackResult::Done;
        }
        report_error(LOCATION, "Unhandled context state %d", static_cast<int>(state));
        return Executor::CallbackResult::Done;
    };
}

} // namespace executor
