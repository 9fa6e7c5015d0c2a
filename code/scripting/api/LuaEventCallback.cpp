/*
 * Passes an engine object event to a Lua function as one call with one argument, the object's
 * handle.
 */
#include "scripting/api/LuaEventCallback.h"

#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaReference.h"

#include "object/object.h"

#include <lua.hpp>

#include <vector>

namespace scripting {
namespace api {

void LuaEventCallback<void, object*>::operator()(object* objp) const
{
    lua_State* L = m_function.get_state();
    if (L == nullptr) {
        return;
    }
    // Null becomes -1, outside the object table, so the function still gets an argument: the
    // invalid handle, or nil while the API entry is unset.
    ade_push_object_by_number(L, objp != nullptr ? OBJ_INDEX(objp) : -1);
    luacpp::LuaValue handle;
    handle.bind_reference(luacpp::UniqueLuaReference::from_stack(L, -1));
    lua_pop(L, 1);
    try {
        m_function.invoke(L, {handle});
    } catch (const luacpp::LuaException&) {
        // Already reported by the message handler; the frame goes on.
    }
}

} // namespace api
} // namespace scripting
