/*
 * Gives scripts three handle types and the methods on them: executors that take a function to run,
 * promises that hold a later result, and execution contexts that report a state. Each method reads
 * its arguments from the Lua stack, checks the handle, then asks the engine object behind it and
 * pushes the answer. Scheduling wraps the Lua function in a callback that decides after every run
 * whether it stays queued. Chaining and value access each have one shared worker, with a flag
 * choosing between the success and the error side. Failed checks push false or return no value at
 * all, depending on the method.
 */
#include "scripting/api/objs/async.h"

#include "scripting/api/async_local.h"
#include "scripting/api/objs/enums.h"

#include "executor/ExecutionContext.h"
#include "executor/Executor.h"
#include "scripting/ade_args.h"
#include "scripting/lua/LuaException.h"

#include "osapi/dialogs.h"

#include <lua.hpp>

#include <utility>
#include <vector>

const ade_obj<executor_h>& l_Executor()
{
    // Built on the first call, so a registrar that runs during static initialization, here or in
    // another source file, finds the type ready whatever the order of initialization.
    static const ade_obj<executor_h> type("executor",
        "An executor that can be used for scheduling the execution of a function.");
    return type;
}

const ade_obj<scripting::api::LuaPromise>& l_Promise()
{
    static const ade_obj<scripting::api::LuaPromise> type("promise",
        "A promise that represents an operation that will return a value at some point in the future");
    return type;
}

const ade_obj<execution_context_h>& l_ExecutionContext()
{
    static const ade_obj<execution_context_h> type("execution_context",
        "An execution context for asynchonous operations");
    return type;
}

namespace {

using scripting::api::LuaPromise;

// Handed to report_lua_error as the argument of a "%s" format, so the text itself is not read as a
// format string.
constexpr const char* Invalid_promise_text =
    "Invalid promise detected. This should not happen. Please contact a developer.";

// The callback that schedule posts: true as the first result asks for the
// next pass; anything else, and a Lua error (reported by the function's
// message handler), removes it.
executor::Executor::Callback scheduled_function(luacpp::LuaFunction function)
{
    // The closure owns the function and thereby its Lua reference, which has to last from one pass
    // to the next, long after executor_schedule has returned.
    return [function = std::move(function)]() {
        try {
            const std::vector<luacpp::LuaValue> results = scripting::api::async_call_function(function);
            // The type is tested before as_bool, and nothing is converted: a function returning
            // true, 5 is run again, while one returning 1, or no value, is done after this pass.
            if (!results.empty() && results.front().get_value_type() == luacpp::ValueType::BOOLEAN &&
                results.front().as_bool()) {
                return executor::Executor::CallbackResult::Reschedule;
            }
        } catch (const luacpp::LuaException&) {
        }
        // Reached after a caught exception too, so a function that raises an error is dropped
        // instead of failing again on every pass, and the exception does not travel into the
        // executor.
        return executor::Executor::CallbackResult::Done;
    };
}

// Every way out pushes a boolean, so a script can test the result directly. True says only that
// the callback was posted; what the function returns, or whether it fails, is not reported back
// here.
int executor_schedule(lua_State* L)
{
    executor_h* handle = nullptr;
    luacpp::LuaFunction function;
    if (!ade_args_read(L, "ou", l_Executor().pointer_target(&handle), &function) || handle == nullptr) {
        return ade_args_push(L, "b", false);
    }
    if (!handle->isValid()) {
        return ade_args_push(L, "b", false);
    }
    // A successful read does not prove there is a function to call, so the reference is tested
    // separately, before anything is posted.
    if (!function.has_reference()) {
        report_lua_error(L, "Invalid function handle specified!");
        return ade_args_push(L, "b", false);
    }
    // The handle shares ownership of the executor, so the pointer is good for this call; the test
    // for an empty handle above must stay ahead of it.
    handle->executor->post(scheduled_function(std::move(function)));
    return ade_args_push(L, "b", true);
}

int executor_is_valid(lua_State* L)
{
    executor_h* handle = nullptr;
    if (!ade_args_read(L, "o", l_Executor().pointer_target(&handle)) || handle == nullptr) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", handle->isValid());
}

// The promise argument; null (after a report) when it cannot be read or is
// invalid.
LuaPromise* valid_promise(lua_State* L)
{
    // The pointer leads into the value held by Lua, not to a copy. Callers use it while the
    // argument is still on the stack and finish with it before they push results.
    LuaPromise* promise = nullptr;
    const bool read = ade_args_read(L, "o", l_Promise().pointer_target(&promise)) != 0;
    if (!read || promise == nullptr) {
        return nullptr;
    }
    if (!promise->isValid()) {
        report_lua_error(L, "%s", Invalid_promise_text);
        return nullptr;
    }
    return promise;
}

// Worker of continueWith and catch; on_error picks which outcome the function is attached to. The
// script gets the new promise that the chaining returns, so calls can be strung together, and no
// value when a check fails.
int promise_chain(lua_State* L, bool on_error)
{
    luacpp::LuaFunction function;
    LuaPromise* promise = nullptr;
    if (!ade_args_read(L, "ou", l_Promise().pointer_target(&promise), &function) || promise == nullptr) {
        return 0;
    }
    // Tested before the promise, so a call with both a bad function and an invalid promise reports
    // the function only.
    if (!function.has_reference()) {
        report_lua_error(L, "'continueWith' function is invalid!");
        return 0;
    }
    if (!promise->isValid()) {
        report_lua_error(L, "%s", Invalid_promise_text);
        return 0;
    }
    // The chaining may run the function now, which may collect garbage: the
    // handle's payload is copied out of the Lua value first.
    const LuaPromise source = *promise;
    // One continuation wrapper serves both kinds of chaining. It is moved into whichever branch
    // runs, and only one does.
    auto continuation = scripting::api::async_lua_continuation(function);
    LuaPromise chained = on_error ? source.catchError(std::move(continuation))
                                  : source.continueWith(std::move(continuation));
    return ade_args_push(L, "o", l_Promise().wrap_value(std::move(chained)));
}

int promise_continue_with(lua_State* L)
{
    return promise_chain(L, false);
}

int promise_catch(lua_State* L)
{
    return promise_chain(L, true);
}

int promise_is_resolved(lua_State* L)
{
    // An invalid promise gives no value, not false, so a script can tell it from a promise that is
    // still pending. The same holds for isErrored.
    const LuaPromise* promise = valid_promise(L);
    if (promise == nullptr) {
        return 0;
    }
    return ade_args_push(L, "b", promise->isResolved());
}

int promise_is_errored(lua_State* L)
{
    const LuaPromise* promise = valid_promise(L);
    if (promise == nullptr) {
        return 0;
    }
    return ade_args_push(L, "b", promise->isErrored());
}

// Worker of getValue and getErrorValue: errors selects both the state to test and the value to
// read, and the two must stay paired.
int promise_values(lua_State* L, bool errors)
{
    const LuaPromise* promise = valid_promise(L);
    if (promise == nullptr) {
        return 0;
    }
    // Checked before either value is read. With errors false, a promise that has failed is refused
    // just like a pending one, since isResolved is what counts; with errors true, a resolved one
    // is refused.
    if (errors ? !promise->isErrored() : !promise->isResolved()) {
        report_lua_error(L, "Tried to get the value of a promise that was not resolved!");
        return 0;
    }
    // Copied: the payload lives in a Lua value that the pushes may move.
    const std::vector<luacpp::LuaValue> values = errors ? promise->errorValue() : promise->resolveValue();
    // The count returned goes to Lua as the number of results, so a promise holding several values
    // yields several to the script.
    return scripting::api::async_push_values(L, values);
}

int promise_get_value(lua_State* L)
{
    return promise_values(L, false);
}

int promise_get_error_value(lua_State* L)
{
    return promise_values(L, true);
}

// The CONTEXT_ enumeration of each state.
int context_enumeration(executor::IExecutionContext::State state)
{
    // There is no default label: Invalid leaves the switch and shares the final return with any
    // value outside the listed states. The numbers go straight into enum_h, so they must agree
    // with the enumeration table.
    switch (state) {
    case executor::IExecutionContext::State::Running:
        return 83;
    case executor::IExecutionContext::State::Suspended:
        return 84;
    case executor::IExecutionContext::State::Invalid:
        break;
    }
    return 85;
}

// Two failures look different to the script: an argument that cannot be read gives the boolean
// false, while an empty handle gives an enumeration, the one for Invalid.
int execution_context_determine_state(lua_State* L)
{
    execution_context_h handle;
    if (!ade_args_read(L, "o", l_ExecutionContext().value_target(&handle))) {
        return ade_args_push(L, "b", false);
    }
    // The test comes first because determineState would otherwise be called through an empty
    // shared pointer.
    const executor::IExecutionContext::State state =
        handle.isValid() ? handle.context->determineState() : executor::IExecutionContext::State::Invalid;
    return ade_args_push(L, "o", l_Enum().wrap_value(enum_h(context_enumeration(state))));
}

int execution_context_is_valid(lua_State* L)
{
    execution_context_h* handle = nullptr;
    if (!ade_args_read(L, "o", l_ExecutionContext().pointer_target(&handle)) || handle == nullptr) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", handle->isValid());
}

// The registrars below are namespace-scope constants, so they are constructed without any call
// from this file. Each binds a script name to a handler and to the type its accessor returns; the
// remaining strings are documentation text.
const ade_function_registrar Executor_schedule("schedule", &executor_schedule, l_Executor(), "function() => boolean",
    "Takes a function that returns a boolean and schedules that for execution on this executor. If the function returns true it will be run again the. If it returns false it will be removed from the executor.<br>Note: Use this with care since using this without proper care can lead to the function being run in states that are not desired. Consider using async.run.",
    "boolean", "true if function was scheduled, false otherwise.");
const ade_function_registrar Executor_isValid("isValid", &executor_is_valid, l_Executor(), nullptr,
    "Determined if this handle is valid",
    "boolean", "true if valid, false otherwise.");
const ade_function_registrar Promise_continueWith("continueWith", &promise_continue_with, l_Promise(), "function(any... args) => any...",
    "When the called on promise resolves, this function will be called with the resolved value of the promise.",
    "promise", "A promise that will resolve with the return value of the passed function.");
const ade_function_registrar Promise_catch("catch", &promise_catch, l_Promise(), "function(any... args) => any...",
    "When the called on promise produces an error, this function will be called with the error value of the promise.",
    "promise", "A promise that will resolve with the return value of the passed function.");
const ade_function_registrar Promise_isResolved("isResolved", &promise_is_resolved, l_Promise(), nullptr,
    "Checks if the promise is already resolved.",
    "boolean", "true if resolved, false if result is still pending.");
const ade_function_registrar Promise_isErrored("isErrored", &promise_is_errored, l_Promise(), nullptr,
    "Checks if the promise is already in an error state.",
    "boolean", "true if errored, false if result is still pending.");
const ade_function_registrar Promise_getValue("getValue", &promise_get_value, l_Promise(), nullptr,
    "Gets the resolved value of this promise. Causes an error when used on an unresolved or errored promise!",
    "unknown", "The resolved values.");
const ade_function_registrar Promise_getErrorValue("getErrorValue", &promise_get_error_value, l_Promise(), nullptr,
    "Gets the error value of this promise. Causes an error when used on an unresolved or resolved promise!",
    "unknown", "The error values.");
const ade_function_registrar ExecutionContext_determineState("determineState", &execution_context_determine_state, l_ExecutionContext(), nullptr,
    "Determines the current state of the context.",
    "enumeration", "One of the CONTEXT_ enumerations");
const ade_function_registrar ExecutionContext_isValid("isValid", &execution_context_is_valid, l_ExecutionContext(), nullptr,
    "Determines if the handle is valid",
    "boolean", "true if valid, false otherwise");

} // namespace
