// Single values between the Lua stack and engine types. A push adds exactly one
// value. A pop reads the top value and removes it only when it succeeds; on
// failure the stack and the target stay as they were. Nothing here throws,
// except the binding of a typed wrapper given to convert_pop_value.
#pragma once

#include "globalincs/pstypes.h"

#include <cstdint>

struct lua_State;

namespace luacpp {

class LuaValue;
class LuaTable;
class LuaFunction;

// The type of Lua's native functions (lua_CFunction), without lua.h.
using lua_native_function = int (*)(lua_State* L);

void convert_push_int(lua_State* L, int value);
// Values from 2^31 up stay positive.
void convert_push_size(lua_State* L, std::uint32_t value);
void convert_push_double(lua_State* L, double value);
void convert_push_float(lua_State* L, float value);
void convert_push_bool(lua_State* L, bool value);
// The whole string, zero bytes included.
void convert_push_string(lua_State* L, const QRT_string& value);
// Up to the terminating zero; a null pointer pushes nil.
void convert_push_cstring(lua_State* L, const char* value);
// A native function without upvalues.
void convert_push_cfunction(lua_State* L, lua_native_function value);

// A number, or a string Lua converts to one.
bool convert_pop_double(lua_State* L, double& target);
// As convert_pop_double, truncated toward zero; values beyond the range of a
// 32-bit integer are clamped to it, and NaN reads as 0.
bool convert_pop_int(lua_State* L, int& target);
// A boolean only: nil and every other value are refused.
bool convert_pop_bool(lua_State* L, bool& target);
// A string, or a number (turned into its string form in its stack slot).
bool convert_pop_string(lua_State* L, QRT_string& target);

// Whether 1 <= |index| <= lua_gettop(L).
bool convert_is_valid_index(lua_State* L, int index);

// Binds the target (through its own bind_reference, so a typed wrapper throws
// LuaException for a value of another type) to the value at the index and,
// with `remove`, removes that slot. False for an index that holds no value.
bool convert_pop_value(lua_State* L, LuaValue& target, int index = -1, bool remove = true);
// Binds the target when the slot holds a function (or a table); false
// otherwise, without throwing. The slot stays.
bool convert_read_function(lua_State* L, LuaFunction& target, int index);
bool convert_read_table(lua_State* L, LuaTable& target, int index);

// The overload set through which the generic makers (LuaValue::create_value,
// LuaTable::add_value) push an engine value. Other modules add overloads for
// their own value types in the types' namespaces; argument-dependent lookup
// finds them there.
inline void convert_push(lua_State* L, int value)
{
    convert_push_int(L, value);
}
inline void convert_push(lua_State* L, std::uint32_t value)
{
    convert_push_size(L, value);
}
inline void convert_push(lua_State* L, double value)
{
    convert_push_double(L, value);
}
inline void convert_push(lua_State* L, float value)
{
    convert_push_float(L, value);
}
inline void convert_push(lua_State* L, bool value)
{
    convert_push_bool(L, value);
}
inline void convert_push(lua_State* L, const QRT_string& value)
{
    convert_push_string(L, value);
}
inline void convert_push(lua_State* L, const char* value)
{
    convert_push_cstring(L, value);
}
inline void convert_push(lua_State* L, lua_native_function value)
{
    convert_push_cfunction(L, value);
}
// The value a wrapper refers to; nil for one without a reference, so that the
// push still adds exactly one value.
void convert_push(lua_State* L, const LuaValue& value);

} // namespace luacpp
