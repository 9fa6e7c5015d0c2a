#include "scripting/lua/LuaFunction.h"

#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaReference.h"

#include <lua.hpp>

#include <string>
#include <utility>

namespace luacpp {

void LuaFunction::bind_reference(std::shared_ptr<UniqueLuaReference> reference)
{
    if (reference && reference->is_valid()) {
        lua_State* L = reference->get_state();
        reference->push_onto(L);
        const bool is_function = lua_type(L, -1) == LUA_TFUNCTION;
        lua_pop(L, 1);
        if (!is_function) {
            throw LuaException("Reference does not refere to a function!");
        }
    }
    LuaValue::bind_reference(std::move(reference));
}

std::vector<LuaValue> LuaFunction::call(lua_State* thread, const std::vector<LuaValue>& args) const
{
    const int base = lua_gettop(thread);
    if (!push_onto(thread)) {
        throw LuaException("Cannot call a function that is not set!");
    }
    for (const LuaValue& arg : args) {
        if (!arg.push_onto(thread)) {
            lua_pushnil(thread);
        }
    }
    if (lua_pcall(thread, static_cast<int>(args.size()), LUA_MULTRET, 0) != 0) {
        std::string message = lua_isstring(thread, -1) ? lua_tostring(thread, -1) : "unknown error";
        lua_settop(thread, base);
        throw LuaException(message);
    }
    std::vector<LuaValue> results;
    const int top = lua_gettop(thread);
    for (int i = base + 1; i <= top; ++i) {
        LuaValue value(thread);
        value.bind_reference(UniqueLuaReference::from_stack(thread, i));
        results.push_back(value);
    }
    lua_settop(thread, base);
    return results;
}

} // namespace luacpp
