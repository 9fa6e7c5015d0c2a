/*
 * Makes the handle types whose payload is a plain table index, and turns engine values into Lua
 * handles for code that knows only the service pointers. A static registration object at the end
 * touches the type accessors and then stores the maker functions in Lua_sexp_services and
 * Ade_services. From then on a caller passes a Lua state and an index, name or object through such
 * a pointer and gets a wrapped handle back. Indices are wrapped as they come, so -1 yields a
 * handle that names nothing, not nil.
 */
#include "scripting/api/objs/handles.h"

#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/wing.h"

#include "object/waypoint.h"
#include "scripting/lua/LuaValue.h"
#include "sexp/lua_sexp_services.h"

const ade_obj<int>& l_Team()
{
    // Built on the first call and kept for the program's life, so static objects in other files
    // may call the accessor before this file's own statics are set up.
    static const ade_obj<int> type("team", "Team handle");
    return type;
}

const ade_obj<int>& l_Message()
{
    static const ade_obj<int> type("message", "Handle to a mission message");
    return type;
}

const ade_obj<int>& l_WeaponClass()
{
    static const ade_obj<int> type("weaponclass", "Weapon class handle");
    return type;
}

const ade_obj<int>& l_ShipClass()
{
    static const ade_obj<int> type("shipclass", "Ship class handle");
    return type;
}

const ade_obj<int>& l_SoundEntry()
{
    static const ade_obj<int> type("soundentry", "sounds.tbl table entry handle");
    return type;
}

namespace {

luacpp::LuaValue lua_sexp_ship_handle(lua_State* L, object* objp)
{
    return luacpp::LuaValue::create_value(L, l_Ship().wrap_value(object_handle(objp)));
}

// Index kinds share one wrap at the end; the switch merely picks the type. The variable kind
// returns early because its payload is a sexpvar_h, not an int.
luacpp::LuaValue lua_sexp_index_handle(lua_State* L, lua_sexp_handle_kind kind, int index)
{
    const ade_obj<int>* type = nullptr;
    switch (kind) {
    case lua_sexp_handle_kind::wing:
        type = &l_Wing();
        break;
    case lua_sexp_handle_kind::team:
        type = &l_Team();
        break;
    case lua_sexp_handle_kind::message:
        type = &l_Message();
        break;
    case lua_sexp_handle_kind::weaponclass:
        type = &l_WeaponClass();
        break;
    case lua_sexp_handle_kind::shipclass:
        type = &l_ShipClass();
        break;
    case lua_sexp_handle_kind::variable:
        // The handle keeps the slot's name beside its index.
        return luacpp::LuaValue::create_value(L, l_SEXPVariable().wrap_value(sexpvar_h(index)));
    case lua_sexp_handle_kind::soundentry:
        type = &l_SoundEntry();
        break;
    }
    // Reached with null when the kind matches no case; the operator's function then gets nil.
    if (type == nullptr) {
        return luacpp::LuaValue::make_nil(L);
    }
    return luacpp::LuaValue::create_value(L, type->wrap_value(index));
}

luacpp::LuaValue lua_sexp_waypointlist_handle(lua_State* L, const char* name)
{
    // A null name skips the search and wraps a handle built from a null list, so the caller still
    // receives a waypoint list handle and not nil.
    const waypointlist_handle handle(name != nullptr ? find_matching_waypoint_list(name) : nullptr);
    return luacpp::LuaValue::create_value(L, l_WaypointList().wrap_value(handle));
}

int push_message(lua_State* L, int message_num)
{
    return ade_args_push(L, "o", l_Message().wrap_value(message_num));
}

// The operators' handle types register before main whatever the order of
// static initialisation, and the operators make their handles through them.
struct lua_sexp_handles_registration {
    lua_sexp_handles_registration()
    {
        l_Team();
        l_Message();
        l_WaypointList();
        l_WeaponClass();
        l_ShipClass();
        l_SEXPVariable();
        l_SoundEntry();
        Lua_sexp_services.ship_handle = &lua_sexp_ship_handle;
        Lua_sexp_services.index_handle = &lua_sexp_index_handle;
        Lua_sexp_services.waypointlist_handle = &lua_sexp_waypointlist_handle;
        Ade_services.push_message = &push_message;
    }
} Lua_sexp_handles_registration;

} // namespace
