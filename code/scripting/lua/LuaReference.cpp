/*
 * Parks a Lua value in the registry under a luaL_ref number, from which push_onto reads it back
 * until release, also run by the destructor, gives the number up.
 */
#include "scripting/lua/LuaReference.h"

#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaUtil.h"

#include "globalincs/pstypes.h"

#include <lua.hpp>

namespace luacpp {

UniqueLuaReference::UniqueLuaReference(lua_State* state, int reference) : m_state(state), m_ref(reference)
{
    if (state == nullptr) {
        throw LuaException("Need a valid lua state!");
    }
    if (reference < 0 && reference != LUA_REFNIL) {
        throw LuaException("Reference must be greater than or equal to zero!");
    }
}

UniqueLuaReference::~UniqueLuaReference()
{
    release();
}

std::shared_ptr<UniqueLuaReference> UniqueLuaReference::from_stack(lua_State* L, int index)
{
    if (L == nullptr) {
        throw LuaException("Need a valid lua state!");
    }
    lua_pushvalue(L, index);
    const int reference = luaL_ref(L, LUA_REGISTRYINDEX);

    // The reference keeps the main thread rather than L, because L may be a coroutine that Lua
    // collects while the reference lives.
    lua_State* main_thread = get_main_thread(L);
    if (main_thread == nullptr) {
        luaL_unref(L, LUA_REGISTRYINDEX, reference);
        throw LuaException("Need a valid lua state!");
    }
    return std::make_shared<UniqueLuaReference>(main_thread, reference);
}

void UniqueLuaReference::push_onto(lua_State* thread) const
{
    Assertion(thread != nullptr, "Valid thread state must be specified!");
    if (thread == nullptr || !is_valid()) {
        return;
    }
    // For LUA_REFNIL this reads the unused registry key -1 and so pushes nil.
    lua_rawgeti(thread, LUA_REGISTRYINDEX, m_ref);
}

bool UniqueLuaReference::is_valid() const
{
    return m_state != nullptr && m_ref != LUA_NOREF;
}

bool UniqueLuaReference::release()
{
    if (!is_valid()) {
        return false;
    }
    luaL_unref(m_state, LUA_REGISTRYINDEX, m_ref);
    // Makes a second release do nothing; otherwise the destructor could free a number luaL_ref has
    // since handed out again.
    m_ref = LUA_NOREF;
    return true;
}

} // namespace luacpp
