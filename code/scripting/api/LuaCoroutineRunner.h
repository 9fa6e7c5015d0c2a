// The coroutine runner: runs a Lua coroutine as a promise. Each promise the
// coroutine yields (async.await, async.error) is waited for and its values
// handed back, until the coroutine returns and the promise resolves with what
// it returned. Steps may run on an executor, and then only while an
// execution context allows. Main thread only.
#pragma once

#include "scripting/api/LuaPromise.h"
#include "scripting/lua/LuaThread.h"

#include <memory>

namespace executor {
class Executor;
class IExecutionContext;
} // namespace executor

namespace scripting {
namespace api {

// Starts the run: without an executor the first step runs inside this call
// (the returned promise may be settled already); with one it runs in that
// executor's next pass, or at once when this call runs inside that pass.
// The context gates the steps only where an executor is given.
LuaPromise runAsyncCoroutine(luacpp::LuaThread thread, std::shared_ptr<executor::Executor> executor,
    std::shared_ptr<executor::IExecutionContext> context);

} // namespace api
} // namespace scripting
