/*
 * Carries values and calls between Lua stacks and promise code. Values leave a stack as a vector
 * of references and go back by a push in the same order. Lua functions run through one checked
 * call that throws on a bad reference, and the continuation wrapper turns a LuaException into the
 * error value of the chained promise.
 */
#include "scripting/api/async_local.h"

#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaReference.h"

#include "globalincs/pstypes.h"
#include "osapi/dialogs.h"

#include <lua.hpp>

namespace scripting {
namespace api {

std::vector<luacpp::LuaValue> async_values_from_stack(lua_State* L, int first)
{
    std::vector<luacpp::LuaValue> values;
    const int top = lua_gettop(L);
    // No arguments give an empty list, and the size below cannot go negative. With first 2 and top
    // 4 it reserves 3.
    if (first < 1 || first > top) {
        return values;
    }
    values.reserve(static_cast<std::size_t>(top - first + 1));
    for (int i = first; i <= top; ++i) {
        luacpp::LuaValue value;
        value.bind_reference(luacpp::UniqueLuaReference::from_stack(L, i));
        values.push_back(std::move(value));
    }
    return values;
}

int async_push_values(lua_State* L, const std::vector<luacpp::LuaValue>& values)
{
    const int count = static_cast<int>(values.size());
    if (!lua_checkstack(L, count)) {
        report_lua_error(L, "Too many values (%d) to return at once.", count);
        return 0;
    }
    for (const luacpp::LuaValue& value : values) {
        // The nil keeps the position filled, so the returned count matches the stack and later
        // values do not shift.
        if (!value.push_onto(L)) {
            lua_pushnil(L);
        }
    }
    return count;
}

bool async_is_main_thread(lua_State* L)
{
    // lua_pushthread answers 1 for the main thread, but it also pushes the thread, which the pop
    // takes off again.
    const bool main = lua_pushthread(L) == 1;
    lua_pop(L, 1);
    return main;
}

luacpp::LuaValue async_text_value(lua_State* L, const char* text)
{
    return luacpp::LuaValue::create_value(L, text);
}

std::vector<luacpp::LuaValue> async_call_function(const luacpp::LuaFunction& function,
    const std::vector<luacpp::LuaValue>& args)
{
    lua_State* L = function.get_state();
    if (L == nullptr || !function.has_reference()) {
        throw luacpp::LuaException("Invalid function reference!");
    }
    return function.invoke(L, args);
}

LuaPromise::Continuation async_lua_continuation(const luacpp::LuaFunction& function)
{
    // The lambda holds its own copy of the function, since it may run long after the caller has
    // returned.
    return [function](const std::vector<luacpp::LuaValue>& values) {
        try {
            return async_call_function(function, values);
        } catch (const luacpp::LuaException& error) {
            throw LuaPromise::continuation_failed({async_text_value(function.get_state(), error.what())});
        }
    };
}

} // namespace api
} // namespace scripting
