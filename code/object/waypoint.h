// Waypoint paths: named, ordered lists of points that orders, navigation,
// operators and scripts refer to and the editor places. Every waypoint also
// owns an object of kind OBJ_WAYPOINT whose instance is the packed index
// (path index x 65536 + waypoint index), so it is drawn, picked and moved like
// any other object. Path names compare without case. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <list>
#include <vector>

class waypoint_list;

class waypoint {
public:
    waypoint();
    // The waypoint has no object until its object is created.
    waypoint(const vec3d* position, waypoint_list* parent_list);

    const vec3d* get_pos() const { return &m_position; }
    int get_objnum() const { return m_objnum; }
    waypoint_list* get_parent_list() const { return m_parent_list; }

    void set_pos(const vec3d* pos);
    void set_objnum(int objnum) { m_objnum = objnum; }

private:
    vec3d m_position;
    int m_objnum;
    waypoint_list* m_parent_list; // not owned
};

class waypoint_list {
public:
    waypoint_list();
    // There must be no path of that name yet.
    explicit waypoint_list(const char* name);

    const char* get_name() const { return m_name; }
    void set_name(const char* name);
    std::vector<waypoint>& get_waypoints() { return m_waypoints; }
    const std::vector<waypoint>& get_waypoints() const { return m_waypoints; }
    // Different for every path made in the run, so that a path made where a
    // removed one was (the next mission's, at the same address) is told from
    // it.
    unsigned int get_serial() const { return m_serial; }

private:
    char m_name[NAME_LENGTH];
    std::vector<waypoint> m_waypoints;
    unsigned int m_serial;
};

// At most this many waypoints per path: the low 16 bits of the packed index.
constexpr int MAX_WAYPOINTS_PER_LIST = 0xffff;

// In creation order; a path's place in it is its list index.
extern std::list<waypoint_list> Mission_waypoint_lists;

waypoint_list* find_matching_waypoint_list(const char* name);
waypoint_list* waypoint_list_by_index(int index);
int waypoint_list_index(const waypoint_list* wp_list);
waypoint* waypoint_by_index_in_list(waypoint_list* list, int index);
int waypoint_index_in_list(const waypoint_list* wp_list, const waypoint* wpt);
waypoint* waypoint_by_packed_index(int waypoint_instance);
// The path of a packed index and, when waypoint_index is given, the waypoint's
// index in it; null (and -1) for a negative value.
waypoint_list* find_waypoint_list_with_instance(int waypoint_instance, int* waypoint_index = nullptr);
waypoint* waypoint_by_object(int objnum);
// "Path:n", n counting from 1; null (with a log line) for anything else.
waypoint* waypoint_by_path_and_number(const char* text);

int waypoint_pack_index(int waypoint_list_index, int waypoint_index);
int waypoint_list_of_instance(int waypoint_instance);
int waypoint_index_of_instance(int waypoint_instance);

// Writes into dest (NAME_LENGTH bytes) the first free "Waypoint path %d",
// counting up from start_index.
void waypoint_find_unique_name(char* dest, int start_index);

// Adds a path read from a mission; its objects come later.
void waypoint_add_list(const char* name, const std::vector<vec3d>& positions);
void waypoint_create_game_objects();
// Adds a waypoint after the one of the packed index, or as a new path for a
// negative value; returns the new waypoint's object number (-1 when the object
// table is full: the waypoint then has no object).
int waypoint_insert(const vec3d* pos, int waypoint_instance);
// Removes a waypoint, and its path with its last waypoint. In the game its
// object is deleted too; in the editor the caller deletes it.
void waypoint_remove(waypoint* wpt);
void waypoint_clear_all();
