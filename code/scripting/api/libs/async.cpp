// The "Async" library: promises, functions run as coroutines that wait for
// promises, and the engine's two executors; its "context" sub-library makes
// the execution contexts that decide whether waiting work may run.
#include "scripting/api/LuaCoroutineRunner.h"
#include "scripting/api/LuaExecutionContext.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/api/async_local.h"
#include "scripting/api/objs/async.h"

#include "executor/ExecutionContext.h"
#include "executor/Executor.h"
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaThread.h"

#include "osapi/dialogs.h"

#include <lua.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace {

using scripting::api::LuaPromise;
using scripting::api::Resolver;

const ade_library_registrar l_Async("Async", nullptr, "async", "Support library for asynchronous operations");
// Takes the address of l_Async, which is built first because statics of one file are initialised
// in the order they are defined.
const ade_library_registrar l_Async_Context("context", &l_Async, nullptr,
    "Support library for creating execution contexts.");

// Runs the script's body at once with a resolve and a reject function that
// share one settlement. A Lua error in the body errors the promise with its
// text, unless the body settled it before.
class lua_func_resolve_context : public scripting::api::resolve_context {
public:
    lua_func_resolve_context(lua_State* state, luacpp::LuaFunction function)
        : luaState(state), body(std::move(function))
    {
    }

    void setResolver(Resolver resolver) override
    {
        // Held by shared_ptr because the script may store the resolve or reject function and call
        // it long after setResolver has returned.
        struct shared_state {
            Resolver resolver;
            bool settled = false;
        };
        auto shared = std::make_shared<shared_state>();
        shared->resolver = std::move(resolver);

        // Makes both Lua functions from one body: false gives resolve, true gives reject. Both
        // capture the same state, so whichever is called first wins and the arguments of that call
        // become the promise's values.
        auto settle_function = [shared](bool isError) {
            return [shared, isError](lua_State* L, const std::vector<luacpp::LuaValue>& args) {
                if (shared->settled) {
                    report_lua_error(L, "Promise has already been resolved or rejected before!");
                    return std::vector<luacpp::LuaValue>();
                }
                // Set before the resolver runs: the resolver may lead into script code that calls
                // resolve or reject again, and that call must find the promise settled.
                shared->settled = true;
                // Taken out of the shared state so that what the resolver holds is freed after
                // this call, even if the script keeps the two functions. A moved-from function has
                // no certain state, hence the explicit nullptr.
                Resolver resolve = std::move(shared->resolver);
                shared->resolver = nullptr;
                if (resolve) {
                    resolve(isError, args);
                }
                return std::vector<luacpp::LuaValue>();
            };
        };
        const luacpp::LuaFunction resolve = luacpp::LuaFunction::from_std_function(luaState, settle_function(false));
        const luacpp::LuaFunction reject = luacpp::LuaFunction::from_std_function(luaState, settle_function(true));

        try {
            // The body's return values are dropped; only the two functions settle the promise. If
            // the body returns without calling either, the promise stays pending until one of them
            // is called.
            scripting::api::async_call_function(body, {resolve, reject});
        } catch (const luacpp::LuaException& error) {
            // Reported by the body's message handler.
            if (!shared->settled) {
                // Reached only when the body failed before settling. A body that calls resolve(1)
                // and then raises an error leaves the promise resolved with 1.
                shared->settled = true;
                Resolver fail = std::move(shared->resolver);
                shared->resolver = nullptr;
                if (fail) {
                    fail(true, {scripting::api::async_text_value(luaState, error.what())});
                }
            }
        }
    }

private:
    lua_State* luaState;
    luacpp::LuaFunction body;
};

// Resolves, with no values, in the executor's next pass.
class yield_resolve_context : public scripting::api::resolve_context {
public:
    explicit yield_resolve_context(executor::Executor* running) : executor(running) {}

    void setResolver(Resolver resolver) override
    {
        // The resolver moves into the posted callback and is not run here, so a promise made
        // inside an executor callback is still pending when the script receives it. Done tells the
        // executor that this callback has finished.
        executor->post([resolver = std::move(resolver)]() {
            resolver(false, {});
            return executor::Executor::CallbackResult::Done;
        });
    }

private:
    executor::Executor* executor;
};

int push_promise(lua_State* L, LuaPromise promise)
{
    return ade_args_push(L, "o", l_Promise().wrap_value(std::move(promise)));
}

int push_context(lua_State* L, std::shared_ptr<executor::IExecutionContext> context)
{
    return ade_args_push(L, "o", l_ExecutionContext().wrap_value(execution_context_h{std::move(context)}));
}

int executor_property(lua_State* L, const std::shared_ptr<executor::Executor>& executor)
{
    // Getter and setter share one function. An assignment is reported and answers with no value,
    // and the executor itself stays as it was.
    if (ade_setting(L)) {
        report_lua_error(L, "This property is read only!");
        return 0;
    }
    return ade_args_push(L, "o", l_Executor().wrap_value(executor_h{executor}));
}

int l_Async_OnFrameExecutor_f(lua_State* L)
{
    return executor_property(L, executor::OnFrameExecutor);
}

int l_Async_OnSimulationExecutor_f(lua_State* L)
{
    return executor_property(L, executor::OnSimulationExecutor);
}

int l_Async_promise_f(lua_State* L)
{
    // The function reference is checked after the read, so an argument that was accepted but holds
    // no function also ends without a promise.
    luacpp::LuaFunction body;
    if (!ade_args_read(L, "u", &body)) {
        return 0;
    }
    if (!body.has_reference()) {
        report_lua_error(L, "Invalid function supplied!");
        return 0;
    }
    return push_promise(L, LuaPromise(std::make_shared<lua_func_resolve_context>(L, std::move(body))));
}

int l_Async_resolved_f(lua_State* L)
{
    // Starts at position 1, so every argument becomes a value of the promise; a call with no
    // arguments resolves it with an empty list.
    return push_promise(L, LuaPromise::resolved(scripting::api::async_values_from_stack(L, 1)));
}

int l_Async_errored_f(lua_State* L)
{
    return push_promise(L, LuaPromise::errored(scripting::api::async_values_from_stack(L, 1)));
}

// Reports a coroutine's failure with its own traceback and takes it as
// handled: the run then resolves with no values.
bool report_coroutine_error(lua_State* state, lua_State* thread)
{
    // Tells two kinds of failure apart. A status other than 0 or LUA_YIELD means that Lua code
    // raised an error in the coroutine. Otherwise the coroutine is intact, and the reason is read
    // from the top of its stack and reported on the calling state.
    const int status = lua_status(thread);
    if (status != 0 && status != LUA_YIELD) {
        // A coroutine that failed is dead: its stack is the reporter's to use.
        report_lua_error(thread);
    } else {
        // lua_tostring gives null for a value that is neither a string nor a number, such as a
        // table; the report then has an empty reason.
        const char* reason = lua_tostring(thread, -1);
        report_lua_error(state, "LUA ERROR: %s", reason != nullptr ? reason : "");
    }
    return true;
}

int l_Async_run_f(lua_State* L)
{
    luacpp::LuaFunction body;
    executor_h executor;
    std::shared_ptr<executor::IExecutionContext> context;
    // The third argument has two forms, so its type is looked at before reading: a userdata is
    // read as an execution context, anything else as the capture flag. Leaving it out takes the
    // second form with capture true.
    if (lua_gettop(L) >= 3 && lua_type(L, 3) == LUA_TUSERDATA) {
        execution_context_h given;
        if (!ade_args_read(L, "u|oo", &body, l_Executor().value_target(&executor),
                l_ExecutionContext().value_target(&given))) {
            return 0;
        }
        context = std::move(given.context);
    } else {
        bool capture = true;
        if (!ade_args_read(L, "u|ob", &body, l_Executor().value_target(&executor), &capture)) {
            return 0;
        }
        // The game state is captured only along with a valid executor. run(f) has no context,
        // run(f, executor) is tied to the current state, and run(f, executor, false) runs on the
        // executor without a context.
        if (executor.isValid() && capture) {
            context = executor::GameStateExecutionContext::for_current_state();
        }
    }
    // Without a function there is nothing to run, so the script gets no promise.
    if (!body.has_reference()) {
        return 0;
    }

    luacpp::LuaThread thread;
    // Creating the coroutine can throw. The exception is turned into a report here so that it does
    // not leave a function called by Lua.
    try {
        thread = luacpp::LuaThread::create(L, body);
    } catch (const luacpp::LuaException& error) {
        report_lua_error(L, "%s", error.what());
        return 0;
    }
    // Must come before the move below, which hands the thread to the runner.
    thread.set_error_callback(&report_coroutine_error);
    return push_promise(L,
        scripting::api::runAsyncCoroutine(std::move(thread), std::move(executor.executor), std::move(context)));
}

int l_Async_await_f(lua_State* L)
{
    // Waiting works by yielding, and the main thread of a Lua state cannot yield, so this is
    // refused before the arguments are read.
    if (scripting::api::async_is_main_thread(L)) {
        report_lua_error(L, "Tried to await something on the main thread! That is not supported.");
        return 0;
    }
    // Reads a pointer to the promise inside the script's handle, so the handle stays on the stack
    // and can be yielded below.
    LuaPromise* promise = nullptr;
    if (!ade_args_read(L, "o", l_Promise().pointer_target(&promise)) || promise == nullptr) {
        return 0;
    }
    if (!promise->isValid()) {
        report_lua_error(L, "Invalid promise detected. This should not happen. Please contact a developer.");
        return 0;
    }
    // A promise that is already resolved gives its values at once, without a yield, so the
    // coroutine goes on in the same pass.
    if (promise->isResolved()) {
        const std::vector<luacpp::LuaValue> values = promise->resolveValue();
        return scripting::api::async_push_values(L, values);
    }
    // The promise itself goes to whoever resumes the coroutine.
    lua_settop(L, 1);
    return lua_yield(L, 1);
}

int l_Async_yield_f(lua_State* L)
{
    // There is a current executor only while one is running its callbacks, so a call from
    // elsewhere has no next pass to wait for.
    executor::Executor* running = executor::Executor::currentExecutor();
    if (running == nullptr) {
        report_lua_error(L,
            "There is no running executor at the moment. This function needs to be called from a executor callback.");
        return 0;
    }
    // This alone suspends nothing: the script has to pass the promise to await to give up its
    // turn.
    return push_promise(L, LuaPromise(std::make_shared<yield_resolve_context>(running)));
}

int l_Async_error_f(lua_State* L)
{
    if (scripting::api::async_is_main_thread(L)) {
        report_lua_error(L, "Tried to cause a coroutine error on the main thread! That is not supported.");
        return 0;
    }
    // The values have to be collected before the stack is cleared. The errored promise is then
    // yielded just as await yields the one it waits for, so the resumer handles both in the same
    // way.
    LuaPromise errored = LuaPromise::errored(scripting::api::async_values_from_stack(L, 1));
    lua_settop(L, 0);
    push_promise(L, std::move(errored));
    return lua_yield(L, 1);
}

int l_Async_Context_captureGameState_f(lua_State* L)
{
    return push_context(L, executor::GameStateExecutionContext::for_current_state());
}

int l_Async_Context_createLuaState_f(lua_State* L)
{
    luacpp::LuaFunction function;
    if (!ade_args_read(L, "u", &function) || !function.has_reference()) {
        // On a bad argument the script gets a handle with an empty context, not nil, so it can
        // still test the handle.
        return push_context(L, nullptr);
    }
    return push_context(L, std::make_shared<scripting::api::LuaExecutionContext>(std::move(function)));
}

int l_Async_Context_combineContexts_f(lua_State* L)
{
    std::vector<std::shared_ptr<executor::IExecutionContext>> contexts;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        execution_context_h member;
        // Each read takes one argument, so the ones before it are skipped: for the third context i
        // is 3 and the skip is 2. It is set anew on every turn.
        Ade_args_skip_count = i - 1;
        if (!ade_args_read(L, "o", l_ExecutionContext().value_target(&member))) {
            // One argument that is not a context gives up the whole combination; the contexts
            // gathered so far are released with the vector.
            return push_context(L, nullptr);
        }
        // An empty member has no state to ask: it is left out.
        if (member.isValid()) {
            contexts.push_back(std::move(member.context));
        }
    }
    // With no arguments, or with empty members alone, this still makes a combined context, one
    // with an empty list.
    return push_context(L, std::make_shared<executor::CombinedExecutionContext>(std::move(contexts)));
}

// The registrars run during static initialisation and refer to the library objects at the top, so
// they have to stay below them.
const ade_virtvar_registrar Async_OnFrameExecutor("OnFrameExecutor", &l_Async_OnFrameExecutor_f, l_Async, nullptr,
    "An executor that executes operations at the end of rendering a frame.", "executor", "The executor handle");
const ade_virtvar_registrar Async_OnSimulationExecutor("OnSimulationExecutor", &l_Async_OnSimulationExecutor_f,
    l_Async, nullptr,
    "An executor that executes operations after all object simulation has been done but before rendering starts. "
    "This is the place to do physics manipulations.",
    "executor", "The executor handle");
const ade_function_registrar Async_promise("promise", &l_Async_promise_f, l_Async,
    "function(function(any resolveVal) => void resolve, function(any errorVal) => void reject) => void body",
    "Creates a promise that resolves when the resolve function of the callback is called or errors if the reject "
    "function is called. The function will be called on it's own.",
    "promise", "The promise or nil on error");
const ade_function_registrar Async_resolved("resolved", &l_Async_resolved_f, l_Async, "any... resolveValues",
    "Creates a resolved promise with the values passed to this function.", "promise", "Resolved promise");
const ade_function_registrar Async_errored("errored", &l_Async_errored_f, l_Async, "any... errorValues",
    "Creates an errored promise with the values passed to this function.", "promise", "Errored promise");
// The text names both forms of the third argument; the choice between them is made in
// l_Async_run_f, so a change to one needs the same change in the other.
const ade_function_registrar Async_run("run", &l_Async_run_f, l_Async,
    "function() => any body, [executor executeOn = nil, boolean|execution_context captureContext = true /* Captures "
    "game state context by default */]",
    "Runs an asynchronous function. Inside this function you can use async.await to suspend the function until a "
    "promise resolves. Also allows to specify an executor on which the code of the coroutine should be executed. If "
    "captureContext is true then the game context (the game state) at the time of the call is captured and the "
    "coroutine is only run if that state is still active.",
    "promise", "A promise that resolves with the return value of the body when it reaches a return statement");
const ade_function_registrar Async_await("await", &l_Async_await_f, l_Async, "promise",
    "Suspends an asynchronous coroutine until the passed promise resolves.", "unknown",
    "The resolve value of the promise");
const ade_function_registrar Async_yield("yield", &l_Async_yield_f, l_Async, nullptr,
    "Returns a promise that will resolve on the next execution of the current executor. Effectively allows to "
    "asynchronously wait until the next frame.",
    "promise", "The promise");
// There is no return type because the call ends in a yield that carries an errored promise.
const ade_function_registrar Async_error("error", &l_Async_error_f, l_Async, "any... errorValues",
    "Causes the currently running coroutine to fail with an error with the specified values.", nullptr,
    "Does not return");
const ade_function_registrar Async_Context_captureGameState("captureGameState", &l_Async_Context_captureGameState_f,
    l_Async_Context, nullptr, "Captures the current game state as an execution context", "execution_context",
    "The execution context or invalid handle on error");
const ade_function_registrar Async_Context_createLuaState("createLuaState", &l_Async_Context_createLuaState_f,
    l_Async_Context, "function() => enumeration",
    "Creates an execution state by storing the passed function and calling that when the state is required.",
    "execution_context", "The execution context or invalid handle on error");
const ade_function_registrar Async_Context_combineContexts("combineContexts", &l_Async_Context_combineContexts_f,
    l_Async_Context, "execution_context... contexts",
    "Combines several execution contexts into a single one by only return a valid state if all contexts are valid.",
    "execution_context", "The execution context or invalid handle on error");

} // namespace
