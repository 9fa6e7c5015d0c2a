#include "scripting/lua/LuaConvert.h"

#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaUtil.h"

#include <lua.hpp>

namespace luacpp {

namespace {

lua_State* main_of(lua_State* L)
{
    lua_State* main = get_main_thread(L);
    return main != nullptr ? main : L;
}

// Pushes the value; nil for one without reference.
void push_value(lua_State* L, const LuaValue& value)
{
    if (!value.push_onto(L)) {
        lua_pushnil(L);
    }
}

} // namespace

LuaValue value_from_stack(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    auto reference = UniqueLuaReference::from_stack(L, index);
    return LuaValue(main_of(L), std::move(reference), value_type_of(type));
}

LuaValue value_from_top(lua_State* L)
{
    LuaValue value = value_from_stack(L, -1);
    lua_pop(L, 1);
    return value;
}

LuaValue make_nil(lua_State* L)
{
    lua_pushnil(L);
    return value_from_top(L);
}

LuaValue make_boolean(lua_State* L, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    return value_from_top(L);
}

LuaValue make_number(lua_State* L, double value)
{
    lua_pushnumber(L, value);
    return value_from_top(L);
}

LuaValue make_string(lua_State* L, const std::string& value)
{
    lua_pushlstring(L, value.data(), value.size());
    return value_from_top(L);
}

LuaValue make_sequence(lua_State* L, const std::vector<LuaValue>& values)
{
    lua_createtable(L, static_cast<int>(values.size()), 0);
    int key = 1;
    for (const LuaValue& value : values) {
        push_value(L, value);
        lua_rawseti(L, -2, key++);
    }
    return value_from_top(L);
}

bool get_boolean(const LuaValue& value, bool& out)
{
    lua_State* L = value.get_state();
    if (L == nullptr || value.get_value_type() != ValueType::BOOLEAN || !value.push_onto(L)) {
        return false;
    }
    out = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return true;
}

bool get_number(const LuaValue& value, double& out)
{
    lua_State* L = value.get_state();
    if (L == nullptr || value.get_value_type() != ValueType::NUMBER || !value.push_onto(L)) {
        return false;
    }
    out = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return true;
}

bool get_string(const LuaValue& value, std::string& out)
{
    lua_State* L = value.get_state();
    if (L == nullptr || value.get_value_type() != ValueType::STRING || !value.push_onto(L)) {
        return false;
    }
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    out.assign(text != nullptr ? text : "", text != nullptr ? length : 0);
    lua_pop(L, 1);
    return true;
}

} // namespace luacpp
