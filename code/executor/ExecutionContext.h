// Execution contexts: whether the situation in which a deferred callback was
// made still holds. A callback bound to a context through runInContext runs
// while its context is running, waits while it is suspended, and is told once
// and dropped when it becomes invalid. Contexts are asked on the main thread.
#pragma once

#include "executor/Executor.h"

#include <functional>
#include <memory>
#include <vector>

namespace executor {

class IExecutionContext {
public:
    enum class State {
        Running = 0,   // bound callbacks may run
        Suspended = 1, // still there but not active: bound callbacks wait
        Invalid = 2,   // gone for good: bound callbacks are told once and dropped
    };

    virtual ~IExecutionContext();
    virtual State determineState() const = 0;
};

// The game state that was on top of the game-state stack when the context was
// made: running while that stay in it is on top, suspended while other states
// lie above it, invalid once it has left the stack or was entered anew.
class GameStateExecutionContext : public IExecutionContext,
                                  public std::enable_shared_from_this<GameStateExecutionContext> {
public:
    // A context of the current top of the stack. With an empty stack (always
    // so in the editor) the context is invalid from the start.
    static std::shared_ptr<GameStateExecutionContext> for_current_state();

    State determineState() const override;

private:
    GameStateExecutionContext(int state, int stack_entry_value);

    int _state;            // -1: made on an empty stack
    int _stackEntryValue; // the value the stack kept with that top entry
};

// Several contexts at once: invalid when any is, else suspended when any is,
// else running (also when there are none). Every context is asked each time.
class CombinedExecutionContext : public IExecutionContext {
public:
    explicit CombinedExecutionContext(std::vector<std::shared_ptr<IExecutionContext>> contexts);

    State determineState() const override;

private:
    std::vector<std::shared_ptr<IExecutionContext>> _contexts;
};

// A callback told the state of its context: Running, or Invalid on its last
// call (its result is then ignored).
using ContextCallback = std::function<Executor::CallbackResult(IExecutionContext::State)>;

// The plain callback to post for a context-aware one: it holds both, asks the
// context on each call, and reports a state outside the three as a fatal
// error "Unhandled context state %d".
Executor::Callback runInContext(std::shared_ptr<IExecutionContext> context, ContextCallback callback);

} // namespace executor
