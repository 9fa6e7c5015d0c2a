// The scripting handles of game things as typed Lua userdata: a ship (its
// object with the signature that tells whether it still lives), and a wing,
// team, message, waypoint path, weapon class, ship class, mission variable
// or sound entry. Each kind has a metatable of its own name, so a handle of
// one kind is never read as another.
#pragma once

#include "scripting/lua/LuaValue.h"

#include <string>

struct lua_State;
class object;

// Metatable names of the handle kinds.
extern const char* const Lua_handle_ship;
extern const char* const Lua_handle_wing;
extern const char* const Lua_handle_team;
extern const char* const Lua_handle_message;
extern const char* const Lua_handle_waypointpath;
extern const char* const Lua_handle_weaponclass;
extern const char* const Lua_handle_shipclass;
extern const char* const Lua_handle_variable;
extern const char* const Lua_handle_soundentry;

struct ship_handle_data {
    object* objp = nullptr;
    int sig = -1;
};

// A ship handle; null objp (signature -1) makes the invalid handle.
luacpp::LuaValue lua_ship_handle(lua_State* L, object* objp);
// A handle of one of the kinds held by an index (-1 none).
luacpp::LuaValue lua_index_handle(lua_State* L, const char* kind, int index);
luacpp::LuaValue lua_waypointpath_handle(lua_State* L, const std::string& name);

// The handle at the stack index when it is of that kind; false otherwise.
bool lua_get_ship_handle(lua_State* L, int index, ship_handle_data& out);
bool lua_get_index_handle(lua_State* L, int index, const char* kind, int& out);
bool lua_get_waypointpath_handle(lua_State* L, int index, std::string& out);
