// The scripts' waypoint path handle ("waypointlist"): a path of
// Mission_waypoint_lists and a copy of the name it had when the handle was
// made. The handle is valid while that path is still in the list and still
// carries the name, so renaming a path by other means (or removing it)
// invalidates the handles made before; a path made later at the same address
// (the next mission's) is another path. "waypoint" handles (objects) name the
// path they belong to through getList.
#pragma once

#include "scripting/ade.h"

#include "globalincs/pstypes.h"

class waypoint_list;

struct waypointlist_handle {
    // Not owned; compared against the mission's paths before any use.
    waypoint_list* list = nullptr;
    // At most NAME_LENGTH - 1 characters; empty when there is no path.
    char name[NAME_LENGTH] = {};
    // The path's serial when the handle was made.
    unsigned int serial = 0;

    waypointlist_handle() = default;
    // The path and a copy of its name; null gives the invalid handle.
    explicit waypointlist_handle(waypoint_list* path);
};

bool waypointlist_handle_is_valid(const waypointlist_handle* handle);

const ade_obj<waypointlist_handle>& l_WaypointList();
