#include "scripting/api/objs/async.h"

#include "executor/Executor.h"

#include <utility>

namespace scripting {
namespace api {

struct LuaPromise::internal_state {
};

LuaPromise::LuaPromise() = default;

LuaPromise::LuaPromise(std::shared_ptr<internal_state> state) : m_state(std::move(state)) {}

} // namespace api
} // namespace scripting

const ade_obj<executor_h>& l_Executor()
{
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

// The entries' work comes with the bodies of the scripts' interface; until
// then each answers with no value.
int executor_schedule(lua_State*)
{
    return 0;
}

int executor_is_valid(lua_State*)
{
    return 0;
}

int promise_continue_with(lua_State*)
{
    return 0;
}

int promise_catch(lua_State*)
{
    return 0;
}

int promise_is_resolved(lua_State*)
{
    return 0;
}

int promise_is_errored(lua_State*)
{
    return 0;
}

int promise_get_value(lua_State*)
{
    return 0;
}

int promise_get_error_value(lua_State*)
{
    return 0;
}

int execution_context_determine_state(lua_State*)
{
    return 0;
}

int execution_context_is_valid(lua_State*)
{
    return 0;
}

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
