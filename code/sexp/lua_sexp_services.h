// What the Lua-defined operators use of the scripting API, which stands above
// this module: the handles their arguments become. The API fills the table in
// before main; until then those arguments become nil.
#pragma once

#include "scripting/lua/LuaValue.h"

struct lua_State;
class object;

// The kinds of handle that hold an index (-1 none).
enum class lua_sexp_handle_kind {
    wing,
    team,
    message,
    weaponclass,
    shipclass,
    variable,
    soundentry,
};

struct lua_sexp_services {
    // A ship handle; a null object makes the invalid handle.
    luacpp::LuaValue (*ship_handle)(lua_State* L, object* objp) = nullptr;
    luacpp::LuaValue (*index_handle)(lua_State* L, lua_sexp_handle_kind kind, int index) = nullptr;
    // A waypoint path handle by the path's name (empty: none).
    luacpp::LuaValue (*waypointlist_handle)(lua_State* L, const char* name) = nullptr;
};

// Constant-initialised, so the API may fill it in from static initialisers.
extern lua_sexp_services Lua_sexp_services;
