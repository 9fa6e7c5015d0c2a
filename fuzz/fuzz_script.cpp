#include "fuzz_script.h"

#include "scripting/ade.h"
#include "scripting/lua/LuaUtil.h"

#include <lua.hpp>

#include <string>

namespace fuzz {

lua_State* new_script_state()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luacpp::init_main_thread(L);
    ade_install_entries(L);
    return L;
}

void push_bytes(lua_State* L, input& in, std::size_t count)
{
    const std::string text = in.bytes(count);
    lua_pushlstring(L, text.data(), text.size());
}

} // namespace fuzz
