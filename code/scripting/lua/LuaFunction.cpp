#include "scripting/lua/LuaFunction.h"

#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaReference.h"

#include <lua.hpp>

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

} // namespace luacpp
