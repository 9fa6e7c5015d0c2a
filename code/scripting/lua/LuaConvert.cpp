/*
 * Moves single values between C++ and the Lua stack. The push functions each add one value, with
 * nil standing in where there is nothing to push. The pop and read functions check the type first
 * and return false on a mismatch, leaving both the stack and the target as they were, so a caller
 * can try another type next. Values, functions and tables are held through a reference instead of
 * being copied.
 */
#include "scripting/lua/LuaConvert.h"

#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaValue.h"

#include <lua.hpp>

#include <cmath>
#include <cstdlib>

namespace luacpp {

void convert_push_int(lua_State* L, int value)
{
    lua_pushnumber(L, static_cast<lua_Number>(value));
}

void convert_push_size(lua_State* L, std::uint32_t value)
{
    // With Lua's usual double numbers each 32-bit value is exact, up to 4294967295.
    lua_pushnumber(L, static_cast<lua_Number>(value));
}

void convert_push_double(lua_State* L, double value)
{
    lua_pushnumber(L, value);
}

void convert_push_float(lua_State* L, float value)
{
    lua_pushnumber(L, static_cast<lua_Number>(value));
}

void convert_push_bool(lua_State* L, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
}

void convert_push_string(lua_State* L, const QRT_string& value)
{
    // The length is passed along, so zero characters inside the text survive.
    lua_pushlstring(L, value.data(), value.size());
}

void convert_push_cstring(lua_State* L, const char* value)
{
    if (value == nullptr) {
        lua_pushnil(L);
        return;
    }
    lua_pushstring(L, value);
}

void convert_push_cfunction(lua_State* L, lua_native_function value)
{
    lua_pushcclosure(L, value, 0);
}

void convert_push(lua_State* L, const LuaValue& value)
{
    if (!value.push_onto(L)) {
        lua_pushnil(L);
    }
}

bool convert_pop_double(lua_State* L, double& target)
{
    // lua_isnumber also accepts text that reads as a number: the string "12" gives 12.
    if (lua_gettop(L) < 1 || !lua_isnumber(L, -1)) {
        return false;
    }
    target = static_cast<double>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return true;
}

bool convert_pop_int(lua_State* L, int& target)
{
    double value = 0.0;
    if (!convert_pop_double(L, value)) {
        return false;
    }
    // A cast of a double outside the int range is undefined; scripts can pass
    // any number, so the range is enforced here.
    if (std::isnan(value)) {
        target = 0;
    } else if (value >= 2147483647.0) {
        target = 2147483647;
    } else if (value <= -2147483648.0) {
        target = -2147483647 - 1;
    } else {
        target = static_cast<int>(value);
    }
    return true;
}

bool convert_pop_bool(lua_State* L, bool& target)
{
    // Only a real boolean is taken, although lua_toboolean would turn any value into one.
    if (lua_gettop(L) < 1 || !lua_isboolean(L, -1)) {
        return false;
    }
    target = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return true;
}

bool convert_pop_string(lua_State* L, QRT_string& target)
{
    if (lua_gettop(L) < 1 || !lua_isstring(L, -1)) {
        return false;
    }
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    // Copied before the pop, since Lua may collect the string once it has left the stack. A number
    // is accepted too: 5 arrives as "5".
    target.assign(text, length);
    lua_pop(L, 1);
    return true;
}

bool convert_is_valid_index(lua_State* L, int index)
{
    // With three values on the stack, 1 to 3 and -1 to -3 pass, while 0 and 4 fail.
    const int magnitude = std::abs(index);
    return magnitude >= 1 && magnitude <= lua_gettop(L);
}

bool convert_pop_value(lua_State* L, LuaValue& target, int index, bool remove)
{
    if (!convert_is_valid_index(L, index)) {
        return false;
    }
    // The reference is taken before the removal, while the index still names this value;
    // lua_remove then shifts down those above it.
    target.bind_reference(UniqueLuaReference::from_stack(L, index));
    if (remove) {
        lua_remove(L, index);
    }
    return true;
}

// The function stays on the stack even on success, so the caller has to pop it.
bool convert_read_function(lua_State* L, LuaFunction& target, int index)
{
    if (!convert_is_valid_index(L, index) || !lua_isfunction(L, index)) {
        return false;
    }
    target.bind_reference(UniqueLuaReference::from_stack(L, index));
    return true;
}

bool convert_read_table(lua_State* L, LuaTable& target, int index)
{
    if (!convert_is_valid_index(L, index) || !lua_istable(L, index)) {
        return false;
    }
    target.bind_reference(UniqueLuaReference::from_stack(L, index));
    return true;
}

} // namespace luacpp
