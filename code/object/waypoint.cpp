/*
 * Keeps the mission's waypoint paths in step with the objects that stand for their waypoints.
 * Paths live in a std::list, so a pointer to one stays good while others come and go, but
 * waypoints sit in a vector, whose elements move. An object finds its waypoint through the packed
 * index in its instance, so waypoint_insert and waypoint_remove must renumber the objects behind
 * the changed place. Paths read from a mission are first added with waypoint_add_list and get
 * their objects later from waypoint_create_game_objects.
 */
#include "object/waypoint.h"

#include "object/object.h"

#include "network/multi.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>

std::list<waypoint_list> Mission_waypoint_lists;

namespace {

// Creates the waypoint's object; a full table leaves it without one.
void waypoint_create_object(waypoint* wpt, int list_index, int wpt_index)
{
    Assertion(list_index >= 0, "waypoint_list_index >= 0");
    Assertion(wpt_index >= 0, "waypoint_index >= 0");
    const int objnum = obj_create(OBJ_WAYPOINT, -1, waypoint_pack_index(list_index, wpt_index), nullptr,
        wpt->get_pos(), 0.0f, {Object::Object_Flags::Renders});
    // Stored before the check, so that after a failure the waypoint holds a negative number and
    // not that of some other object.
    wpt->set_objnum(objnum);
    if (objnum < 0) {
        report_warning(LOCATION, "No object could be made for waypoint %d of path '%s': the object table is full.",
            wpt_index + 1, wpt->get_parent_list()->get_name());
        return;
    }

    Objects[objnum].net_signature = multi_assign_network_signature(MULTI_SIG_WAYPOINT);
}

// Adds delta to the packed index of every waypoint object that matches.
template <typename Match>
void waypoint_renumber_objects(Match matches, int delta)
{
    // Objects created since the last merge are renumbered too: the editor
    // may insert several waypoints before the table merges them.
    for (object* head : {&obj_used_list, &obj_pending_list}) {
        // A list head that has not been set up yet has a null next; walking it would dereference
        // null.
        if (head->next == nullptr) {
            continue;
        }
        for (object* objp = GET_FIRST(head); objp != END_OF_LIST(head); objp = GET_NEXT(objp)) {
            if (objp->type == OBJ_WAYPOINT && objp->instance >= 0 && matches(objp->instance)) {
                objp->instance += delta;
            }
        }
    }
}

// The text in what is used as the format and must contain exactly one %s, which text fills.
void log_bad_reference(const char* what, const char* text)
{
    log_printf_category("waypoints", what, text);
}

} // namespace

waypoint::waypoint() : m_position(vmd_zero_vector), m_objnum(-1), m_parent_list(nullptr) {}

// A null position leaves the waypoint at the origin. The parent pointer is kept as given, so the
// path must already be at its final address.
waypoint::waypoint(const vec3d* position, waypoint_list* parent_list)
    : m_position(vmd_zero_vector), m_objnum(-1), m_parent_list(parent_list)
{
    Assertion(position != nullptr, "position != NULL");
    if (position != nullptr) {
        m_position = *position;
    }
}

void waypoint::set_pos(const vec3d* pos)
{
    Assertion(pos != nullptr, "pos != NULL");
    if (pos != nullptr) {
        m_position = *pos;
    }
}

namespace {

// Counts up from 1, so no path gets serial 0 unless the counter wraps around.
unsigned int next_waypoint_list_serial()
{
    static unsigned int last = 0;
    return ++last;
}

} // namespace

waypoint_list::waypoint_list() : m_name(), m_serial(next_waypoint_list_serial()) {}

// The name check works for a path built in place by emplace_back too: the new element is linked
// into the list only after its constructor returns, so it cannot find itself.
waypoint_list::waypoint_list(const char* name) : m_name(), m_serial(next_waypoint_list_serial())
{
    Assertion(find_matching_waypoint_list(name) == nullptr, "find_matching_waypoint_list(name) == NULL");
    set_name(name);
}

void waypoint_list::set_name(const char* name)
{
    Assertion(name != nullptr, "name != NULL");
    if (name != nullptr) {
        safe_string_copy(LOCATION, m_name, sizeof(m_name), name);
    }
}

waypoint_list* find_matching_waypoint_list(const char* name)
{
    Assertion(name != nullptr, "name != NULL");
    for (waypoint_list& list : Mission_waypoint_lists) {
        if (strcasecmp(list.get_name(), name) == 0) {
            return &list;
        }
    }
    return nullptr;
}

// Counts index down while walking the list, so the cost grows with the number of paths. A negative
// index never meets 0 and ends in null, as does one past the last path.
waypoint_list* waypoint_list_by_index(int index)
{
    Assertion(index >= 0, "index >= 0");
    for (waypoint_list& list : Mission_waypoint_lists) {
        if (index-- == 0) {
            return &list;
        }
    }
    return nullptr;
}

// Compares addresses, not names: a copy of a path is not found and gives -1.
int waypoint_list_index(const waypoint_list* wp_list)
{
    Assertion(wp_list != nullptr, "wp_list != NULL");
    int index = 0;
    for (const waypoint_list& list : Mission_waypoint_lists) {
        if (&list == wp_list) {
            return index;
        }
        ++index;
    }
    return -1;
}

// The pointer refers into the path's vector and is good only until a waypoint is inserted into or
// removed from that path.
waypoint* waypoint_by_index_in_list(waypoint_list* list, int index)
{
    Assertion(list != nullptr, "list != NULL");
    Assertion(index >= 0, "index >= 0");
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->get_waypoints().size())) {
        return nullptr;
    }
    return &list->get_waypoints()[index];
}

int waypoint_index_in_list(const waypoint_list* wp_list, const waypoint* wpt)
{
    Assertion(wp_list != nullptr, "wp_list != NULL");
    Assertion(wpt != nullptr, "wpt != NULL");
    const auto& points = wp_list->get_waypoints();
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (&points[i] == wpt) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The path goes into the high 16 bits, the waypoint into the low 16: path 2, waypoint 5 gives 2 x
// 65536 + 5 = 131077, from which the two functions below get 2 and 5 back. A waypoint index of
// 65536 would carry into the path number: path 0, waypoint 65536 reads back as path 1, waypoint 0.
int waypoint_pack_index(int waypoint_list_index, int waypoint_index)
{
    Assertion(waypoint_list_index >= 0, "waypoint_list_index >= 0");
    Assertion(waypoint_index >= 0, "waypoint_index >= 0");
    return (waypoint_list_index << 16) + waypoint_index;
}

int waypoint_list_of_instance(int waypoint_instance)
{
    Assertion(waypoint_instance >= 0, "waypoint_instance >= 0");
    return waypoint_instance >> 16;
}

int waypoint_index_of_instance(int waypoint_instance)
{
    Assertion(waypoint_instance >= 0, "waypoint_instance >= 0");
    return waypoint_instance & 0xffff;
}

// Goes through both range checks, so a negative value, an unknown path or a waypoint number past
// the path's end gives null.
waypoint* waypoint_by_packed_index(int waypoint_instance)
{
    if (waypoint_instance < 0) {
        return nullptr;
    }
    waypoint_list* list = waypoint_list_by_index(waypoint_list_of_instance(waypoint_instance));
    if (list == nullptr) {
        return nullptr;
    }
    return waypoint_by_index_in_list(list, waypoint_index_of_instance(waypoint_instance));
}

waypoint_list* find_waypoint_list_with_instance(int waypoint_instance, int* waypoint_index)
{
    if (waypoint_instance < 0) {
        if (waypoint_index != nullptr) {
            *waypoint_index = -1;
        }
        return nullptr;
    }
    waypoint_list* list = waypoint_list_by_index(waypoint_list_of_instance(waypoint_instance));
    // The index is written even when no path was found, so callers must test the returned path
    // before using it.
    if (waypoint_index != nullptr) {
        *waypoint_index = waypoint_index_of_instance(waypoint_instance);
        Assertion(list == nullptr || (*waypoint_index >= 0 && static_cast<std::size_t>(*waypoint_index) <
                                                                   list->get_waypoints().size()),
            "*waypoint_index >= 0 && (uint) *waypoint_index < wp_list->get_waypoints().size()");
    }
    return list;
}

// The type is checked because instance is a packed index only for waypoint objects; other kinds
// number their own records with it.
waypoint* waypoint_by_object(int objnum)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_WAYPOINT) {
        return nullptr;
    }
    return waypoint_by_packed_index(Objects[objnum].instance);
}

// Tries every path whose name is followed by a colon in the text. A bad number is logged and the
// search goes on, since a path name may itself contain a colon and a later path may fit: with
// paths "A" and "A:B", the text "A:B:2" fails on the first and succeeds on the second.
waypoint* waypoint_by_path_and_number(const char* text)
{
    Assertion(text != nullptr, "name != NULL");
    if (text == nullptr) {
        return nullptr;
    }
    for (waypoint_list& list : Mission_waypoint_lists) {
        const std::size_t length = std::strlen(list.get_name());
        // The colon test keeps a path "Alpha" from matching "Alpha 2:1", where the name is only a
        // prefix. Reading text[length] is in bounds because the first length characters were just
        // found equal.
        if (strncasecmp(text, list.get_name(), length) != 0 || text[length] != ':') {
            continue;
        }
        const char* number = text + length + 1;
        if (*number == '\0') {
            log_bad_reference("possible error with waypoint name '%s': no waypoint number after the colon\n", text);
            continue;
        }
        // Digits only, counted without overflow: anything past the path's
        // size is out of range however long it is.
        long value = 0;
        bool digits = true;
        for (const char* c = number; *c != '\0'; ++c) {
            if (!std::isdigit(static_cast<unsigned char>(*c))) {
                digits = false;
                break;
            }
            // Growth stops once the value passes the limit, so it stays below 655360. "70000" ends
            // as 70000 and "7000012" does too; both are then refused as out of range.
            if (value <= MAX_WAYPOINTS_PER_LIST) {
                value = value * 10 + (*c - '0');
            }
        }
        if (!digits) {
            log_bad_reference("possible error with waypoint name '%s': string after the colon is not a number\n",
                text);
            continue;
        }
        // Numbers count from 1, so "Path:1" is element 0. An empty path refuses every number.
        if (value < 1 || value > static_cast<long>(list.get_waypoints().size())) {
            log_bad_reference("possible error with waypoint name '%s': waypoint number is out of range\n", text);
            continue;
        }
        return &list.get_waypoints()[value - 1];
    }
    return nullptr;
}

// Ends at the first number not in use, which exists because the paths are finite. With "Waypoint
// path 3" taken, a start of 3 gives "Waypoint path 4".
void waypoint_find_unique_name(char* dest, int start_index)
{
    Assertion(dest != nullptr, "dest_name != NULL");
    Assertion(start_index >= 0, "start_index >= 0");
    for (int i = start_index;; ++i) {
        std::snprintf(dest, NAME_LENGTH, "Waypoint path %d", i);
        if (find_matching_waypoint_list(dest) == nullptr) {
            return;
        }
    }
}

void waypoint_add_list(const char* name, const std::vector<vec3d>& positions)
{
    if (find_matching_waypoint_list(name) != nullptr) {
        report_warning(LOCATION, "Waypoint list '%s' already exists in this mission!  Not adding the new list...",
            name);
        return;
    }
    // The path is put into the global list before its waypoints are made, because each waypoint
    // stores the address of the stored path.
    Mission_waypoint_lists.emplace_back(name);
    waypoint_list& list = Mission_waypoint_lists.back();
    list.get_waypoints().reserve(positions.size());
    for (const vec3d& pos : positions) {
        list.get_waypoints().emplace_back(&pos, &list);
    }
    Assertion(list.get_waypoints().size() <= 0xffff, "wp_list->get_waypoints().size() <= 0xffff");
}

// Must run once per set of loaded paths: it does not look whether a waypoint already has an
// object. The indexes packed here follow the current order of paths and waypoints.
void waypoint_create_game_objects()
{
    int list_index = 0;
    for (waypoint_list& list : Mission_waypoint_lists) {
        auto& points = list.get_waypoints();
        for (std::size_t i = 0; i < points.size(); ++i) {
            waypoint_create_object(&points[i], list_index, static_cast<int>(i));
        }
        ++list_index;
    }
}

// With a packed index of 0x10002 the new waypoint becomes number 3 of path 1, and the objects from
// 0x10003 on move up by one. A negative value starts a new path holding just this waypoint. The
// result is also -1 when the index names no valid place.
int waypoint_insert(const vec3d* pos, int waypoint_instance)
{
    Assertion(pos != nullptr, "pos != NULL");
    int list_index;
    int wp_index;
    waypoint_list* list;
    if (waypoint_instance < 0) {
        char name[NAME_LENGTH];
        // Starts at the new path's number counted from 1: with two paths present, "Waypoint path
        // 3" is tried first.
        waypoint_find_unique_name(name, static_cast<int>(Mission_waypoint_lists.size()) + 1);
        Mission_waypoint_lists.emplace_back(name);
        list = &Mission_waypoint_lists.back();
        list_index = static_cast<int>(Mission_waypoint_lists.size()) - 1;
        wp_index = 0;
    } else {
        list_index = waypoint_list_of_instance(waypoint_instance);
        list = waypoint_list_by_index(list_index);
        Assertion(list != nullptr, "wp_list != NULL");
        if (list == nullptr) {
            return -1;
        }
        wp_index = waypoint_index_of_instance(waypoint_instance) + 1;
        Assertion(static_cast<std::size_t>(wp_index) <= list->get_waypoints().size(),
            "(uint) wp_index <= wp_list->get_waypoints().size()");
        if (static_cast<std::size_t>(wp_index) > list->get_waypoints().size()) {
            return -1;
        }
        // Done before the new object exists; afterwards that object would match wp_index as well
        // and be shifted off its own waypoint.
        waypoint_renumber_objects(
            [list_index, wp_index](int packed) {
                return waypoint_list_of_instance(packed) == list_index && waypoint_index_of_instance(packed) >= wp_index;
            },
            1);
    }

    Assertion(wp_index < 0x10000, "wp_index < 0x10000");
    if (wp_index >= 0x10000) {
        return -1;
    }
    auto& points = list->get_waypoints();
    // Inserting moves the waypoints behind this place and may reallocate the vector, so waypoint
    // pointers into this path taken earlier must not be used afterwards. The iterator returned by
    // emplace is the valid way to the new one.
    auto at = points.emplace(points.begin() + wp_index, pos, list);
    waypoint_create_object(&*at, list_index, wp_index);
    return at->get_objnum();
}

// Renumbers the objects that follow, either the later waypoints of the same path or, when the last
// waypoint takes its path along, all waypoints of later paths. A waypoint that is not in its
// parent's vector is left alone.
void waypoint_remove(waypoint* wpt)
{
    waypoint_list* list = wpt->get_parent_list();
    const int list_index = waypoint_list_index(list);
    const int wp_index = waypoint_index_in_list(list, wpt);
    // Read now because wpt points into the vector: after the erase it would refer to the next
    // waypoint or to nothing.
    const int objnum = wpt->get_objnum();
    if (list_index < 0 || wp_index < 0) {
        return;
    }

    if (list->get_waypoints().size() == 1) {
        if (Mission_waypoint_lists.size() == 1) {
            // The only path has no later ones, so no object needs a new number.
            Mission_waypoint_lists.clear();
        } else {
            auto it = Mission_waypoint_lists.begin();
            std::advance(it, list_index);
            Mission_waypoint_lists.erase(it);
            // Taking off 0x10000 lowers the path number by one and keeps the waypoint number:
            // 0x20003 becomes 0x10003.
            waypoint_renumber_objects(
                [list_index](int packed) { return waypoint_list_of_instance(packed) > list_index; }, -0x10000);
        }
    } else {
        auto& points = list->get_waypoints();
        points.erase(points.begin() + wp_index);
        // The removed waypoint's own object keeps its old index, since only greater ones match.
        // Until it is deleted, it shares that index with the waypoint that moved up.
        waypoint_renumber_objects(
            [list_index, wp_index](int packed) {
                return waypoint_list_of_instance(packed) == list_index && waypoint_index_of_instance(packed) > wp_index;
            },
            -1);
    }

    if (!Kest_running && objnum >= 0) {
        obj_delete(objnum);
    }
}

// Waypoint pointers and path pointers all become invalid. The objects are not touched here.
void waypoint_clear_all()
{
    Mission_waypoint_lists.clear();
}
