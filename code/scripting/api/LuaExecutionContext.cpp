/*
 * Finds an execution context's state by calling a script function and reading its single result as
 * an enumeration. A Lua error, a wrong result count or an unknown constant gives Invalid, which
 * makes a coroutine run fail instead of wait.
 */
#include "scripting/api/LuaExecutionContext.h"

#include "scripting/api/async_local.h"
#include "scripting/api/objs/enums.h"

#include "scripting/ade_args.h"
#include "scripting/lua/LuaException.h"

#include "osapi/dialogs.h"

#include <lua.hpp>

#include <utility>

namespace scripting {
namespace api {

namespace {

// The enumeration values of the three CONTEXT_ constants.
constexpr int Context_valid_enum = 83;
constexpr int Context_suspended_enum = 84;
constexpr int Context_invalid_enum = 85;

} // namespace

LuaExecutionContext::LuaExecutionContext(luacpp::LuaFunction function) : stateFunction(std::move(function)) {}

LuaExecutionContext::~LuaExecutionContext() = default;

executor::IExecutionContext::State LuaExecutionContext::determineState() const
{
    lua_State* L = stateFunction.get_state();
    if (L == nullptr || !stateFunction.has_reference()) {
        return State::Invalid;
    }
    std::vector<luacpp::LuaValue> results;
    try {
        results = async_call_function(stateFunction);
    } catch (const luacpp::LuaException&) {
        // Reported by the function's message handler.
        return State::Invalid;
    }
    if (results.size() != 1) {
        report_lua_error(L, "Need exactly one return value for Lua execution context function!");
        return State::Invalid;
    }

    // The result arrives as a value, not on the stack, so it is pushed above whatever is there and
    // read from that slot: with 3 values present, 3 are skipped and slot 4 is read.
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, 1)) {
        return State::Invalid;
    }
    if (!results.front().push_onto(L)) {
        lua_pushnil(L);
    }
    enum_h value;
    Ade_args_skip_count = top;
    Ade_args_reading_results = true;
    const bool read = ade_args_read(L, "o", l_Enum().value_target(&value)) != 0;
    // Drops the pushed result whether or not the read succeeded, so repeated queries leave the
    // stack at its old height.
    lua_settop(L, top);
    if (!read) {
        return State::Invalid;
    }

    switch (value.index) {
    case Context_valid_enum:
        return State::Running;
    case Context_suspended_enum:
        return State::Suspended;
    case Context_invalid_enum:
        return State::Invalid;
    default:
        report_lua_error(L, "Got invalid enum value %s from Lua context function.",
            lua_enumeration_name(value.index));
        return State::Invalid;
    }
}

} // namespace api
} // namespace scripting
