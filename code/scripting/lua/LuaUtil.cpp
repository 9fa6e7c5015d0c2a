/*
 * Stores a state's main thread in its registry under one string key, so that code holding only a
 * coroutine can find it later.
 */
#include "scripting/lua/LuaUtil.h"

#include "globalincs/pstypes.h"

#include <lua.hpp>

namespace {

const char Main_thread_key[] = "_lua_mainthread";

} // namespace

namespace luacpp {

void init_main_thread(lua_State* L)
{
    [[maybe_unused]] const bool mainThread = lua_pushthread(L) == 1;
    Assertion(mainThread, "Must be called with the main thread as the parameter!");
    lua_setfield(L, LUA_REGISTRYINDEX, Main_thread_key);
}

lua_State* get_main_thread(lua_State* L)
{
    // The main thread recognises itself here, before the registry lookup that a coroutine needs.
    if (lua_pushthread(L) == 1) {
        lua_pop(L, 1);
        return L;
    }
    lua_pop(L, 1);

    lua_pushstring(L, Main_thread_key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_State* main_thread = lua_isthread(L, -1) ? lua_tothread(L, -1) : nullptr;
    lua_pop(L, 1);
    return main_thread;
}

} // namespace luacpp
