/*
 * Lets scripts walk the mission's waypoint paths: from a waypoint to its path, and from a path to
 * its waypoints, length and name. A path handle holds a bare pointer, so entries that need the
 * path itself first run the validity test, which searches Mission_waypoint_lists, and only then
 * follow the pointer. Handles are mostly read as local copies; the name entry works on the
 * script's own handle because a rename must update it. The registrars at the end bind the
 * functions to the script types during static initialisation.
 */
#include "scripting/api/objs/waypoint.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/object.h"

#include "object/object.h"
#include "object/waypoint.h"

#include <cstdio>
#include <cstring>

// The member initialisers have already zeroed the name, so copying at most NAME_LENGTH - 1
// characters leaves its last byte as the terminator.
waypointlist_handle::waypointlist_handle(waypoint_list* path) : list(path)
{
    if (path != nullptr) {
        std::strncpy(name, path->get_name(), NAME_LENGTH - 1);
        serial = path->get_serial();
    }
}

bool waypointlist_handle_is_valid(const waypointlist_handle* handle)
{
    if (handle == nullptr || handle->list == nullptr) {
        return false;
    }
    // A removed path's storage is gone: the pointer is only compared until it
    // is found among the mission's paths.
    for (const waypoint_list& path : Mission_waypoint_lists) {
        if (&path == handle->list) {
            // No two list elements share an address, so the first match settles the answer and the
            // search stops.
            return path.get_serial() == handle->serial && std::strcmp(path.get_name(), handle->name) == 0;
        }
    }
    return false;
}

const ade_obj<waypointlist_handle>& l_WaypointList()
{
    // Built on the first call, so registrars in any source file can use the type whatever order
    // static objects are initialised in.
    static const ade_obj<waypointlist_handle> type("waypointlist", "waypointlist handle");
    return type;
}

namespace {

// ---- waypoint ----

int waypoint_get_list(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Waypoint().value_target(&handle))) {
        return ade_args_push(L, "o", l_WaypointList().wrap_value(waypointlist_handle()));
    }
    waypoint_list* path = nullptr;
    // The path's index is the instance divided by 65536, fraction dropped: 131075 gives path 2.
    // Negative instances are refused first, since -5 / 65536 would truncate to 0 and pick path 0.
    // Otherwise the path stays null and the handle comes out invalid.
    if (object_handle_is_valid(&handle) && handle.objp->type == OBJ_WAYPOINT && handle.objp->instance >= 0) {
        path = waypoint_list_by_index(handle.objp->instance / 65536);
    }
    return ade_args_push(L, "o", l_WaypointList().wrap_value(waypointlist_handle(path)));
}

const ade_function_registrar Waypoint_get_list("getList", &waypoint_get_list, l_Waypoint(), nullptr,
    "Returns the waypoint list", "waypointlist", "waypointlist handle or invalid handle if waypoint was invalid");

// ---- waypointlist ----

int waypointlist_indexer(lua_State* L)
{
    waypointlist_handle handle;
    int index = 0;
    const object_handle invalid;
    if (!ade_args_read(L, "oi", l_WaypointList().value_target(&handle), &index) ||
        !waypointlist_handle_is_valid(&handle) || index < 1) {
        return ade_args_push(L, "o", l_Waypoint().wrap_value(invalid));
    }
    // Looked up by name as the AI names waypoints; an index past the path's
    // end is logged by the lookup.
    char text[NAME_LENGTH + 16];
    // The text has the form "name:index", with index counted from 1. The buffer fits the worst
    // case: NAME_LENGTH - 1 characters, a colon, ten digits and the terminator come to NAME_LENGTH
    // + 11 bytes.
    std::snprintf(text, sizeof(text), "%s:%d", handle.name, index);
    const waypoint* wpt = waypoint_by_path_and_number(text);
    // The size test refuses an index past the end whatever the lookup returned, and the object
    // number is checked before it indexes Objects.
    if (wpt == nullptr || index > static_cast<int>(handle.list->get_waypoints().size()) || wpt->get_objnum() < 0 ||
        wpt->get_objnum() >= MAX_OBJECTS) {
        return ade_args_push(L, "o", l_Waypoint().wrap_value(invalid));
    }
    return ade_args_push(L, "o", l_Waypoint().wrap_value(object_handle(&Objects[wpt->get_objnum()])));
}

int waypointlist_len(lua_State* L)
{
    waypointlist_handle handle;
    if (!ade_args_read(L, "o", l_WaypointList().value_target(&handle)) || !waypointlist_handle_is_valid(&handle)) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", static_cast<int>(handle.list->get_waypoints().size()));
}

int waypointlist_name(lua_State* L)
{
    waypointlist_handle* handle = nullptr;
    const char* new_name = nullptr;
    if (!ade_args_read(L, "o|s", l_WaypointList().pointer_target(&handle), &new_name) || handle == nullptr) {
        return ade_args_push(L, "s", "");
    }
    if (ade_setting(L) && new_name != nullptr && waypointlist_handle_is_valid(handle)) {
        // The path and this handle take the same name, cut to what a path
        // holds; other handles on the path no longer match it.
        char cut[NAME_LENGTH];
        // strncpy fills the rest of the buffer with zeros, so the later copy of all NAME_LENGTH
        // bytes reads no uninitialised ones.
        std::strncpy(cut, new_name, NAME_LENGTH - 1);
        cut[NAME_LENGTH - 1] = '\0';
        handle->list->set_name(cut);
        std::memcpy(handle->name, cut, NAME_LENGTH);
    }
    return ade_args_push(L, "s", handle->name);
}

int waypointlist_is_valid(lua_State* L)
{
    waypointlist_handle handle;
    if (!ade_args_read(L, "o", l_WaypointList().value_target(&handle))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", waypointlist_handle_is_valid(&handle));
}

const ade_indexer_registrar Waypointlist_indexer(&waypointlist_indexer, l_WaypointList(), "number Index",
    "Array of waypoints that are part of the waypoint list", "waypoint",
    "Waypoint, or invalid handle if the index or waypointlist handle is invalid");
const ade_function_registrar Waypointlist_len("__len", &waypointlist_len, l_WaypointList(), nullptr,
    "Number of waypoints in the list. Note that the value returned cannot be relied on for more than one frame.",
    "number", "Number of waypoints in the list, or 0 if handle is invalid");
const ade_virtvar_registrar Waypointlist_name("Name", &waypointlist_name, l_WaypointList(), "string",
    "Name of WaypointList", "string", "Waypointlist name, or empty string if handle is invalid");
const ade_function_registrar Waypointlist_is_valid("isValid", &waypointlist_is_valid, l_WaypointList(), nullptr,
    "Return if this waypointlist handle is valid", "boolean", "true if valid false otherwise");

} // namespace
