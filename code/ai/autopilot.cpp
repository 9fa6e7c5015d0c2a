#include "ai/autopilot.h"

#include "math/vecmat.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship_lookup.h"

#include <cstring>

bool Autopilot_engaged = false;
NavPoint Navs[MAX_NAVPOINTS];

namespace {

NavPoint* free_slot()
{
    for (NavPoint& nav : Navs) {
        if (nav.flags == 0) {
            return &nav;
        }
    }
    return nullptr;
}

void copy_name(NavPoint& nav, const char* name)
{
    std::strncpy(nav.name, name, sizeof(nav.name) - 1);
    nav.name[sizeof(nav.name) - 1] = '\0';
}

} // namespace

void nav_reset()
{
    for (NavPoint& nav : Navs) {
        nav = NavPoint();
    }
}

int nav_find(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < MAX_NAVPOINTS; ++i) {
        if (Navs[i].flags != 0 && stricmp_ascii(Navs[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

bool nav_add_waypoint(const char* nav, const char* path, int waypoint_num, int flags)
{
    Assertion(!(flags & NP_SHIP), "!(tnav.flags & NP_SHIP)");
    NavPoint* slot = free_slot();
    if (slot == nullptr || nav == nullptr) {
        return false;
    }
    *slot = NavPoint();
    copy_name(*slot, nav);
    slot->flags = (flags & ~NP_SHIP) | NP_WAYPOINT;
    slot->target_path = path != nullptr ? find_matching_waypoint_list(path) : nullptr;
    slot->waypoint_num = waypoint_num == 0 ? 1 : waypoint_num;
    return true;
}

bool nav_add_ship(const char* nav, const char* ship_name)
{
    NavPoint* slot = free_slot();
    if (slot == nullptr || nav == nullptr) {
        return false;
    }
    *slot = NavPoint();
    copy_name(*slot, nav);
    slot->flags = NP_SHIP;
    slot->waypoint_num = 0;
    const int shipnum = ship_name != nullptr ? ship_name_lookup(ship_name) : -1;
    if (shipnum >= 0) {
        slot->target_objnum = Ships[shipnum].objnum;
        slot->target_signature = Objects[Ships[shipnum].objnum].signature;
    }
    return true;
}

bool nav_point_position(int index, vec3d* pos)
{
    if (index < 0 || index >= MAX_NAVPOINTS) {
        return false;
    }
    const NavPoint& nav = Navs[index];
    if (nav.flags & NP_SHIP) {
        if (nav.target_objnum < 0 || nav.target_objnum >= MAX_OBJECTS) {
            return false;
        }
        const object& objp = Objects[nav.target_objnum];
        if (objp.type == OBJ_NONE || objp.signature != nav.target_signature) {
            return false;
        }
        *pos = objp.pos;
        return true;
    }
    if (nav.flags & NP_WAYPOINT) {
        if (nav.target_path == nullptr) {
            return false;
        }
        const auto& points = nav.target_path->get_waypoints();
        const int at = nav.waypoint_num - 1;
        if (at < 0 || at >= static_cast<int>(points.size())) {
            return false;
        }
        *pos = *points[static_cast<std::size_t>(at)].get_pos();
        return true;
    }
    return false;
}

bool nav_is_visited_at(int index)
{
    return index >= 0 && index < MAX_NAVPOINTS && (Navs[index].flags & NP_VISITED) != 0;
}

int nav_distance_at(int index)
{
    vec3d pos;
    if (Player_obj == nullptr || !nav_point_position(index, &pos)) {
        return -1;
    }
    return static_cast<int>(vm_vec_dist(&Player_obj->pos, &pos));
}
