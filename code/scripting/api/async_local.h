// What the promise handle, the async library and the coroutine runner share:
// moving lists of values between Lua stacks and engine code, and the calls
// into Lua that chained functions, scheduled functions and contexts make.
#pragma once

#include "scripting/api/LuaPromise.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaValue.h"

#include <vector>

struct lua_State;

namespace scripting {
namespace api {

// The values at the stack positions first..top, each held by a reference.
std::vector<luacpp::LuaValue> async_values_from_stack(lua_State* L, int first);

// Pushes the values in order (a value without a reference as nil) and returns
// how many were pushed; 0, after a report, when the stack cannot grow.
int async_push_values(lua_State* L, const std::vector<luacpp::LuaValue>& values);

// Whether L is the main thread of its state (not a coroutine).
bool async_is_main_thread(lua_State* L);

// A string value of the state, for messages that become error values.
luacpp::LuaValue async_text_value(lua_State* L, const char* text);

// Calls a Lua function from engine code on the main thread of its state (a
// coroutine that handed it over may be gone) and returns its results. A Lua
// error has been reported by the function's message handler; it is rethrown
// as luacpp::LuaException for the caller to end its own work.
std::vector<luacpp::LuaValue> async_call_function(const luacpp::LuaFunction& function,
    const std::vector<luacpp::LuaValue>& args = {});

// The continuation of a script's continueWith or catch: calls the function
// with the settled values; a Lua error errors the chained promise with the
// error's text.
LuaPromise::Continuation async_lua_continuation(const luacpp::LuaFunction& function);

} // namespace api
} // namespace scripting
