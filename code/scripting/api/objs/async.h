// The handles of the scripts' asynchronous work: "executor", a queue of
// callbacks the engine runs; "promise", the future result of an operation;
// "execution_context", which tells waiting work whether it may run.
#pragma once

#include "scripting/ade.h"

#include <memory>

namespace executor {
class Executor;
class IExecutionContext;
} // namespace executor

namespace scripting {
namespace api {

// A promise as scripts hold it: a shared reference to the state the
// operation resolves. Resolution and continuations come with the
// asynchronous library; until then a promise holds an empty state.
class LuaPromise {
public:
    struct internal_state;

    LuaPromise();
    explicit LuaPromise(std::shared_ptr<internal_state> state);

    bool isValid() const { return m_state != nullptr; }

private:
    std::shared_ptr<internal_state> m_state;
};

} // namespace api
} // namespace scripting

// The shared references may be empty; the handle is valid when they are not.
struct executor_h {
    std::shared_ptr<executor::Executor> executor;

    bool isValid() const { return executor != nullptr; }
};

struct execution_context_h {
    std::shared_ptr<executor::IExecutionContext> context;

    bool isValid() const { return context != nullptr; }
};

const ade_obj<executor_h>& l_Executor();
const ade_obj<scripting::api::LuaPromise>& l_Promise();
const ade_obj<execution_context_h>& l_ExecutionContext();
