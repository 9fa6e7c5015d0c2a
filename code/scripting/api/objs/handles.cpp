#include "scripting/api/objs/handles.h"

#include "scripting/lua/LuaConvert.h"

#include "object/object.h"

#include <lua.hpp>

#include <cstring>
#include <new>

const char* const Lua_handle_ship = "ship";
const char* const Lua_handle_wing = "wing";
const char* const Lua_handle_team = "team";
const char* const Lua_handle_message = "message";
const char* const Lua_handle_waypointpath = "waypointlist";
const char* const Lua_handle_weaponclass = "weaponclass";
const char* const Lua_handle_shipclass = "shipclass";
const char* const Lua_handle_variable = "sexpvariable";
const char* const Lua_handle_soundentry = "soundentry";

namespace {

constexpr std::size_t Path_name_max = 64;

struct waypointpath_h {
    char name[Path_name_max];
};

// A new userdata of the kind on the stack, copied from data.
void push_handle(lua_State* L, const char* kind, const void* data, std::size_t size)
{
    void* block = lua_newuserdata(L, size);
    std::memcpy(block, data, size);
    luaL_newmetatable(L, kind);
    lua_setmetatable(L, -2);
}

const void* handle_at(lua_State* L, int index, const char* kind)
{
    void* block = lua_touserdata(L, index);
    if (block == nullptr || !lua_getmetatable(L, index)) {
        return nullptr;
    }
    luaL_getmetatable(L, kind);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? block : nullptr;
}

} // namespace

luacpp::LuaValue lua_ship_handle(lua_State* L, object* objp)
{
    ship_handle_data handle;
    handle.objp = objp;
    handle.sig = objp != nullptr ? objp->signature : -1;
    push_handle(L, Lua_handle_ship, &handle, sizeof(handle));
    return luacpp::value_from_top(L);
}

luacpp::LuaValue lua_index_handle(lua_State* L, const char* kind, int index)
{
    push_handle(L, kind, &index, sizeof(index));
    return luacpp::value_from_top(L);
}

luacpp::LuaValue lua_waypointpath_handle(lua_State* L, const std::string& name)
{
    waypointpath_h handle{};
    std::strncpy(handle.name, name.c_str(), Path_name_max - 1);
    push_handle(L, Lua_handle_waypointpath, &handle, sizeof(handle));
    return luacpp::value_from_top(L);
}

bool lua_get_ship_handle(lua_State* L, int index, ship_handle_data& out)
{
    const void* block = handle_at(L, index, Lua_handle_ship);
    if (block == nullptr) {
        return false;
    }
    std::memcpy(&out, block, sizeof(out));
    return true;
}

bool lua_get_index_handle(lua_State* L, int index, const char* kind, int& out)
{
    const void* block = handle_at(L, index, kind);
    if (block == nullptr) {
        return false;
    }
    std::memcpy(&out, block, sizeof(out));
    return true;
}

bool lua_get_waypointpath_handle(lua_State* L, int index, std::string& out)
{
    const void* block = handle_at(L, index, Lua_handle_waypointpath);
    if (block == nullptr) {
        return false;
    }
    waypointpath_h handle;
    std::memcpy(&handle, block, sizeof(handle));
    handle.name[Path_name_max - 1] = '\0';
    out = handle.name;
    return true;
}
