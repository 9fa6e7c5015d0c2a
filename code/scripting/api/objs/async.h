// The handles of the scripts' asynchronous work: "executor", a queue of
// callbacks the engine runs; "promise", the future result of an operation;
// "execution_context", which tells waiting work whether it may run.
#pragma once

#include "scripting/ade.h"
#include "scripting/api/LuaPromise.h"

#include <memory>

namespace executor {
class Executor;
class IExecutionContext;
} // namespace executor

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
