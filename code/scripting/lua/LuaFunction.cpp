#include "scripting/lua/LuaFunction.h"

#include "scripting/lua/LuaConvert.h"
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
    if (thread == nullptr || !has_reference()) {
        throw LuaException("Cannot call a function that is not set!");
    }
    const int base = lua_gettop(thread);
    push_onto(thread);
    for (const LuaValue& arg : args) {
        if (!arg.push_onto(thread)) {
            lua_pushnil(thread);
        }
    }
    if (lua_pcall(thread, static_cast<int>(args.size()), LUA_MULTRET, 0) != 0) {
        const char* message = lua_tostring(thread, -1);
        std::string text = message != nullptr ? message : "(error object is not a string)";
        lua_settop(thread, base);
        throw LuaException(text);
    }
    std::vector<LuaValue> results;
    const int top = lua_gettop(thread);
    for (int i = base + 1; i <= top; ++i) {
        results.push_back(value_from_stack(thread, i));
    }
    lua_settop(thread, base);
    return results;
}

std::vector<LuaValue> LuaFunction::call(const std::vector<LuaValue>& args) const
{
    return call(get_state(), args);
}

} // namespace luacpp
