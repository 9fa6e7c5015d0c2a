// Plain Lua values made and read from engine code: nil, booleans, numbers,
// strings and tables with the keys 1, 2, ...
#pragma once

#include "scripting/lua/LuaValue.h"

#include <string>
#include <vector>

struct lua_State;

namespace luacpp {

// A reference to the value at the stack index (the stack is unchanged).
LuaValue value_from_stack(lua_State* L, int index);
// A reference to the value on top of the stack, which is popped.
LuaValue value_from_top(lua_State* L);

LuaValue make_nil(lua_State* L);
LuaValue make_boolean(lua_State* L, bool value);
LuaValue make_number(lua_State* L, double value);
LuaValue make_string(lua_State* L, const std::string& value);
// A new table holding the values under the keys 1 to n.
LuaValue make_sequence(lua_State* L, const std::vector<LuaValue>& values);

// The value read back: false when it is of another kind.
bool get_boolean(const LuaValue& value, bool& out);
bool get_number(const LuaValue& value, double& out);
bool get_string(const LuaValue& value, std::string& out);

} // namespace luacpp
