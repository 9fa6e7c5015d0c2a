// The Mission library's lists: the mission's tables walked as 1-based Lua
// arrays. Each list answers a key with a handle of its type (the invalid one
// for a miss) and tells its length; only SEXPVariables can be assigned.
#include "scripting/api/libs/mission.h"

#include "scripting/ade_args.h"
#include "scripting/api/libs/libs_local.h"
#include "scripting/api/objs/LuaSEXP.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/message.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/particle.h"
#include "scripting/api/objs/sexpvar.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/waypoint.h"
#include "scripting/api/objs/wing.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "hud/hudescort.h"
#include "iff_defs/iff_defs.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "sexp/LuaSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Turns an object number into the handle a script receives, and returns what ade_args_push gives,
// the count of results for Lua. The range test comes first because a table slot may carry an
// objnum that names no object, such as -1; that must become the default, invalid handle instead of
// an address outside Objects. The object's type is not looked at here, so a caller that needs a
// given kind checks it with object_is first.
int push_object(lua_State* L, const ade_obj<object_handle>& type, int objnum)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        return ade_args_push(L, "o", type.wrap_value(object_handle()));
    }
    return ade_args_push(L, "o", type.wrap_value(object_handle(&Objects[objnum])));
}

// Answers a miss: -1 fails push_object's range test, so the script gets the default handle wrapped
// in the list's own type and not nil. Scripts can then ask the result whether it is valid without
// testing for nil first.
int push_invalid(lua_State* L, const ade_obj<object_handle>& type)
{
    return push_object(L, type, -1);
}

// The range tests must stand before the array read: && stops at the first false, so an objnum of
// -1 in an unused table slot never indexes Objects. The walks below rely on this when they pass
// slots unchecked.
bool object_is(int objnum, int kind)
{
    return objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type == kind;
}

// The messages' part of the list: [first, end).
int messages_end()
{
    // The smaller of the counter and the vector's size, so an index below this end is inside
    // Messages even if the two differ. The cast gives std::min two arguments of one type.
    return std::min(Num_messages, static_cast<int>(Messages.size()));
}

// Linear search by name; with duplicates the lowest index wins. An empty range, first at or above
// end, skips the loop and gives -1, which message_indexer hands on as the index of the invalid
// handle.
int message_in_range(const char* name, int first, int end)
{
    for (int i = first; i < end; ++i) {
        if (stricmp_ascii(Messages[static_cast<std::size_t>(i)].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// ---- Asteroids ----

const ade_library_registrar& l_Asteroids()
{
    // A function-local static is built on the first call, and its l_Mission() argument makes the
    // parent exist before the child. The registrars at the end of the file can therefore call this
    // during static initialization, whatever order the program's files are initialized in. The
    // other lists' library functions work the same way.
    static const ade_library_registrar library("Asteroids", &l_Mission(), nullptr, "Asteroids in the mission");
    return library;
}

int asteroids_indexer(lua_State* L)
{
    int n = 0;
    // The \"*\" passes over argument 1, the list itself, so the key is argument 2. The tests run
    // left to right: n is judged only after a successful read, and it must be within both the live
    // count and the array's limit before n - 1 is used as an index.
    if (!ade_args_read(L, "*i", &n) || n < 1 || n > Num_asteroids || n > MAX_ASTEROID_OBJS) {
        return push_invalid(L, l_Asteroid());
    }
    // Lua's 1 is slot 0 here. The slot's objnum goes on as it is; if it is out of range,
    // push_object answers with the invalid handle.
    return push_object(L, l_Asteroid(), Asteroids[n - 1].objnum);
}

int asteroids_len(lua_State* L)
{
    // With the asteroid system switched off the length is 0 whatever the counter still holds.
    return ade_args_push(L, "i", Asteroid_system_on ? Num_asteroids : 0);
}

// ---- Debris ----

const ade_library_registrar& l_DebrisList()
{
    // Scripts see this list as \"Debris\", but the function is called l_DebrisList because
    // l_Debris() is already the type of the handles it gives out.
    static const ade_library_registrar library("Debris", &l_Mission(), nullptr, "debris in the mission");
    return library;
}

int debris_indexer(lua_State* L)
{
    int n = 0;
    // The test for n < 1 cannot be dropped: 0 would pass the size comparison, and n - 1 would then
    // become a huge unsigned index. It also keeps a negative n away from the cast to std::size_t.
    if (!ade_args_read(L, "*i", &n) || n < 1 || static_cast<std::size_t>(n) > Debris.size()) {
        return push_invalid(L, l_Debris());
    }
    return push_object(L, l_Debris(), Debris[static_cast<std::size_t>(n - 1)].objnum);
}

int debris_len(lua_State* L)
{
    // This is the vector's size, the same bound debris_indexer uses, so the positions from 1 to
    // the length are the ones it looks up. A position whose slot has no valid objnum still counts
    // and yields an invalid handle.
    return ade_args_push(L, "i", static_cast<int>(Debris.size()));
}

// ---- EscortShips ----

const ade_library_registrar& l_EscortShips()
{
    static const ade_library_registrar library("EscortShips", &l_Mission(), nullptr, nullptr);
    return library;
}

int escort_ships_indexer(lua_State* L)
{
    int n = 0;
    if (!ade_args_read(L, "*i", &n) || n < 1 || n > Num_escort_ships) {
        return push_invalid(L, l_Ship());
    }
    // The position on the escort list is turned into an object number by the HUD code, which
    // counts from 0. Its answer passes through push_object's range test, so a negative result ends
    // as an invalid handle.
    return push_object(L, l_Ship(), hud_escort_get_objnum(n - 1));
}

int escort_ships_len(lua_State* L)
{
    return ade_args_push(L, "i", Num_escort_ships);
}

// ---- Events ----

const ade_library_registrar& l_Events()
{
    static const ade_library_registrar library("Events", &l_Mission(), nullptr, "Events");
    return library;
}

int events_indexer(lua_State* L)
{
    // The key is read as text even when the script gave a number, so one path serves both forms.
    // Names are tried before positions: with an event called \"3\", the key 3 finds that event and
    // not the third one.
    const char* key = nullptr;
    // Starts as the invalid handle and is filled in only on a match, so each return below can push
    // it as it stands.
    event_h handle;
    if (!ade_args_read(L, "*s", &key)) {
        return ade_args_push(L, "o", l_Event().wrap_value(handle));
    }
    for (int i = 0; i < Num_mission_events; ++i) {
        if (stricmp_ascii(Mission_events[i].name, key) == 0) {
            handle.handle = i;
            return ade_args_push(L, "o", l_Event().wrap_value(handle));
        }
    }
    // Reached only when no name matched. Key \"2\" gives handle 1; 0, or a number above
    // Num_mission_events, leaves the handle invalid.
    const int n = key_number(key);
    if (n >= 1 && n <= Num_mission_events) {
        handle.handle = n - 1;
    }
    return ade_args_push(L, "o", l_Event().wrap_value(handle));
}

int events_len(lua_State* L)
{
    return ade_args_push(L, "i", Num_mission_events);
}

// ---- SEXPVariables ----

const ade_library_registrar& l_SEXPVariables()
{
    static const ade_library_registrar library("SEXPVariables", &l_Mission(), nullptr, "SEXP Variables");
    return library;
}

// Serves both reading and assigning. A key is taken as a variable's name first, then as a 1-based
// slot number; an assignment that finds neither adds a new variable under that name. Whatever the
// route, the result is a handle to the variable concerned, or the invalid one when nothing was
// found or written.
int sexp_variables_indexer(lua_State* L)
{
    // Known before reading: the reader turns a number into its text in place.
    const bool number_value = lua_type(L, 3) == LUA_TNUMBER;
    const char* key = nullptr;
    const char* value = nullptr;
    // The value after the bar is optional, since a plain read passes the key alone; value then
    // stays null.
    if (!ade_args_read(L, "*s|s", &key, &value)) {
        return ade_args_push(L, "o", l_SEXPVariable().wrap_value(sexpvar_h()));
    }
    // Both conditions are needed: a set without a readable value is handled as a read, so no null
    // text reaches the setter or sexp_add_variable.
    const bool assigning = ade_setting(L) && value != nullptr;

    int index = get_index_sexp_variable_name(key);
    if (index < 0) {
        // A key of no number (0) or below names no slot.
        const int n = key_number(key);
        // Key \"3\" becomes slot 2. Misses are all brought to -1, so the range test below rejects
        // them together.
        index = n >= 1 ? n - 1 : -1;
    }
    // A slot in range always ends the call inside this block. An assignment to an unnamed free
    // slot by number therefore never creates a variable, while a number above MAX_SEXP_VARIABLES
    // falls through and is treated as the name of a new one.
    if (index >= 0 && index < MAX_SEXP_VARIABLES) {
        if (assigning) {
            // A free slot holds no variable to set: nothing is written.
            if ((Sexp_variables[index].type & SEXP_VARIABLE_SET) == 0) {
                return ade_args_push(L, "o", l_SEXPVariable().wrap_value(sexpvar_h()));
            }
            sexp_variable_set_value(index, value, false);
        }
        // A read does not test the slot's SEXP_VARIABLE_SET flag, so the handle carries the index
        // even of a free slot.
        return ade_args_push(L, "o", l_SEXPVariable().wrap_value(sexpvar_h(index)));
    }
    // Past this point a variable is to be added. A read of an unknown key stops here, and so does
    // a key or value that does not fit TOKEN_LENGTH; in those cases nothing is stored.
    if (!assigning || !script_text_fits(L, key, TOKEN_LENGTH) || !script_text_fits(L, value, TOKEN_LENGTH)) {
        return ade_args_push(L, "o", l_SEXPVariable().wrap_value(sexpvar_h()));
    }
    // The kind comes from the Lua type noted before the read, not from how the text looks:
    // assigning 5 adds a number variable, assigning \"5\" a string one. Existing variables do not
    // get here, so their kind is left to the setter.
    const int slot = sexp_add_variable(value, key, number_value ? SEXP_VARIABLE_NUMBER : SEXP_VARIABLE_STRING, -1);
    // A negative slot means that nothing was added, and the script sees an invalid handle.
    if (slot < 0) {
        return ade_args_push(L, "o", l_SEXPVariable().wrap_value(sexpvar_h()));
    }
    return ade_args_push(L, "o", l_SEXPVariable().wrap_value(sexpvar_h(slot)));
}

int sexp_variables_len(lua_State* L)
{
    return ade_args_push(L, "i", sexp_variable_count());
}

// ---- Ships ----

const ade_library_registrar& l_Ships()
{
    static const ade_library_registrar library("Ships", &l_Mission(), nullptr, "Ships in the mission");
    return library;
}

int ships_indexer(lua_State* L)
{
    const char* key = nullptr;
    if (!ade_args_read(L, "*s", &key)) {
        return push_invalid(L, l_Ship());
    }
    // The name is tried first, so a ship whose name is a number hides the ship at that position.
    const int named = ship_name_lookup(key, false);
    if (named >= 0) {
        return push_object(L, l_Ship(), Ships[named].objnum);
    }
    int n = key_number(key);
    // Needed before the countdown: from 0, --n would go to -1 and never meet 0, so the loop would
    // scan the whole table for nothing.
    if (n < 1) {
        return push_invalid(L, l_Ship());
    }
    for (int i = 0; i < MAX_SHIPS; ++i) {
        // Counts only slots that hold a live ship object, since --n runs only when object_is is
        // true. With slots 0 and 2 in use and key 2, slot 0 brings n to 1, slot 1 is skipped, and
        // slot 2 brings it to 0 and is returned. A ship's position can thus shift when another one
        // in a lower slot goes.
        if (object_is(Ships[i].objnum, OBJ_SHIP) && --n == 0) {
            return push_object(L, l_Ship(), Ships[i].objnum);
        }
    }
    return push_invalid(L, l_Ship());
}

int ships_len(lua_State* L)
{
    // Until the ship tables have been read the answer is 0 and Ship_object_list is not touched.
    if (!Ship_tables_read) {
        return ade_args_push(L, "i", 0);
    }
    int count = 0;
    // Walks the linked list until it comes back to the head, so each request for the length costs
    // time in proportion to the number of ships.
    for (ship_obj_node* node = GET_FIRST(&Ship_object_list); node != END_OF_LIST(&Ship_object_list);
         node = GET_NEXT(node)) {
        ++count;
    }
    return ade_args_push(L, "i", count);
}

// ---- Waypoints ----

const ade_library_registrar& l_Waypoints()
{
    static const ade_library_registrar library("Waypoints", &l_Mission(), nullptr, nullptr);
    return library;
}

int waypoints_indexer(lua_State* L)
{
    int n = 0;
    if (!ade_args_read(L, "*i", &n) || n < 1) {
        return push_invalid(L, l_Waypoint());
    }
    // Positions follow the order of the used-object list, not slots in Objects. Other kinds of
    // object do not use up the count, because --n is reached only for a waypoint. The walk starts
    // afresh for each key, so indexing in a loop rescans the list every time.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type == OBJ_WAYPOINT && --n == 0) {
            // The walk has a pointer while push_object wants a number, so the pointer is turned
            // back into its index in Objects.
            return push_object(L, l_Waypoint(), OBJ_INDEX(objp));
        }
    }
    return push_invalid(L, l_Waypoint());
}

int waypoints_len(lua_State* L)
{
    int count = 0;
    // Counts over the whole Objects array by type, where the indexer follows the used-object list.
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        if (Objects[i].type == OBJ_WAYPOINT) {
            ++count;
        }
    }
    return ade_args_push(L, "i", count);
}

// ---- WaypointLists ----

const ade_library_registrar& l_WaypointLists()
{
    static const ade_library_registrar library("WaypointLists", &l_Mission(), nullptr, nullptr);
    return library;
}

int waypoint_lists_indexer(lua_State* L)
{
    const char* key = nullptr;
    // No path bears a name longer than a name buffer holds.
    if (!ade_args_read(L, "*s", &key) || std::strlen(key) >= NAME_LENGTH) {
        return ade_args_push(L, "o", l_WaypointList().wrap_value(waypointlist_handle()));
    }
    // A path's name takes precedence over a number, as with events and ships.
    waypoint_list* path = find_matching_waypoint_list(key);
    if (path == nullptr) {
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so a value left by an
        // earlier call would make a good number look bad.
        errno = 0;
        const long n = std::strtol(key, &end, 10);
        // end == key means that no digits were read. The INT_MAX test protects the cast where long
        // is wider than int. Text after the digits is not examined: \"2nd\" gives n = 2 and so
        // path index 1, unless a path has that name.
        if (end != key && errno == 0 && n >= 1 && n <= INT_MAX) {
            path = waypoint_list_by_index(static_cast<int>(n - 1));
        }
    }
    if (path == nullptr) {
        return ade_args_push(L, "o", l_WaypointList().wrap_value(waypointlist_handle()));
    }
    return ade_args_push(L, "o", l_WaypointList().wrap_value(waypointlist_handle(path)));
}

int waypoint_lists_len(lua_State* L)
{
    return ade_args_push(L, "i", static_cast<int>(Mission_waypoint_lists.size()));
}

// ---- Weapons ----

const ade_library_registrar& l_Weapons()
{
    static const ade_library_registrar library("Weapons", &l_Mission(), nullptr, nullptr);
    return library;
}

int weapons_indexer(lua_State* L)
{
    int n = 0;
    if (!ade_args_read(L, "*i", &n) || n < 1) {
        return push_invalid(L, l_Weapon());
    }
    // Walks the weapon table and counts down over live entries only. The info index and the
    // object's type are both tested ahead of --n, so an unused slot neither matches nor shifts the
    // positions after it.
    for (int i = 0; i < MAX_WEAPONS; ++i) {
        const weapon& w = Weapons[i];
        if (w.weapon_info_index >= 0 && object_is(w.objnum, OBJ_WEAPON) && --n == 0) {
            return push_object(L, l_Weapon(), w.objnum);
        }
    }
    return push_invalid(L, l_Weapon());
}

int weapons_len(lua_State* L)
{
    // A counter kept by the weapon code, so asking for the length is cheap; the indexer finds its
    // entries by scanning.
    return ade_args_push(L, "i", Num_weapons);
}

// ---- Beams ----

const ade_library_registrar& l_Beams()
{
    static const ade_library_registrar library("Beams", &l_Mission(), nullptr, nullptr);
    return library;
}

int beams_indexer(lua_State* L)
{
    int n = 0;
    if (!ade_args_read(L, "*i", &n) || n < 1) {
        return push_invalid(L, l_Beam());
    }
    for (int i = 0; i < MAX_BEAMS; ++i) {
        // The same countdown as for weapons, with the object's type alone deciding whether a slot
        // counts. If the key exceeds the number of live beams, the loop runs out and the invalid
        // handle follows.
        if (object_is(Beams[i].objnum, OBJ_BEAM) && --n == 0) {
            return push_object(L, l_Beam(), Beams[i].objnum);
        }
    }
    return push_invalid(L, l_Beam());
}

int beams_len(lua_State* L)
{
    return ade_args_push(L, "i", Beam_count);
}

// ---- Wings ----

const ade_library_registrar& l_Wings()
{
    static const ade_library_registrar library("Wings", &l_Mission(), nullptr, nullptr);
    return library;
}

int wings_indexer(lua_State* L)
{
    const char* key = nullptr;
    if (!ade_args_read(L, "*s", &key)) {
        return ade_args_push(L, "o", l_Wing().wrap_value(-1));
    }
    // Name first, then position. A wing handle is a plain index, so -1 serves as the invalid one,
    // and key \"2\" with at least two wings gives index 1.
    int index = wing_lookup(key);
    if (index < 0) {
        const int n = key_number(key);
        index = n >= 1 && n <= Num_wings ? n - 1 : -1;
    }
    return ade_args_push(L, "o", l_Wing().wrap_value(index));
}

int wings_len(lua_State* L)
{
    return ade_args_push(L, "i", Num_wings);
}

// ---- Teams ----

const ade_library_registrar& l_Teams()
{
    static const ade_library_registrar library("Teams", &l_Mission(), nullptr, nullptr);
    return library;
}

int teams_indexer(lua_State* L)
{
    const char* key = nullptr;
    if (!ade_args_read(L, "*s", &key)) {
        return ade_args_push(L, "o", l_Team().wrap_value(-1));
    }
    // Compares the key with each team's name in turn, and the first match wins. Only when none
    // matches is the key taken as a number.
    for (int i = 0; i < Num_iffs; ++i) {
        if (stricmp_ascii(Iff_teams[i].iff_name, key) == 0) {
            return ade_args_push(L, "o", l_Team().wrap_value(i));
        }
    }
    const int n = key_number(key);
    // Numbers from 1 to Num_iffs become indices from 0; everything else, including a key that is
    // no number, becomes -1.
    return ade_args_push(L, "o", l_Team().wrap_value(n >= 1 && n <= Num_iffs ? n - 1 : -1));
}

int teams_len(lua_State* L)
{
    return ade_args_push(L, "i", Num_iffs);
}

// ---- Messages and BuiltinMessages ----

const ade_library_registrar& l_Messages()
{
    static const ade_library_registrar library("Messages", &l_Mission(), nullptr, nullptr);
    return library;
}

const ade_library_registrar& l_BuiltinMessages()
{
    // This list and Messages share one table: built-in messages occupy the front of it, below
    // Num_builtin_messages, and the mission's own follow. The two indexers differ only in the
    // range they pass to message_indexer.
    static const ade_library_registrar library("BuiltinMessages", &l_Mission(), nullptr, nullptr);
    return library;
}

// The message a key names within [first, end): a number counts from first.
int message_indexer(lua_State* L, int first, int end)
{
    int index = -1;
    // lua_isnumber also accepts a string that can be converted to a number, so \"3\" is a position
    // here and is never looked up as a name. This is the reverse of the events, ships and wings,
    // where the name comes first.
    if (lua_isnumber(L, 2)) {
        int n = 0;
        // The limit is the length of the range, not its end. With first = 40 and end = 55, key 2
        // gives index 41 and key 15 gives 54, while key 16 stays at -1.
        if (ade_args_read(L, "*i", &n) && n >= 1 && n <= end - first) {
            index = first + n - 1;
        }
    } else {
        const char* name = nullptr;
        if (ade_args_read(L, "*s", &name)) {
            index = message_in_range(name, first, end);
        }
    }
    return ade_args_push(L, "o", l_Message().wrap_value(index));
}

int messages_indexer(lua_State* L)
{
    // Starting at Num_builtin_messages makes key 1 the mission's first own message, and a name
    // that belongs only to a built-in message is not found.
    return message_indexer(L, Num_builtin_messages, messages_end());
}

int messages_len(lua_State* L)
{
    // Clamped to 0 because the difference is negative when the table ends before the built-in
    // count, and a length must not be.
    return ade_args_push(L, "i", std::max(messages_end() - Num_builtin_messages, 0));
}

int builtin_messages_indexer(lua_State* L)
{
    // The built-in count is cut to the table's real end, so the search never reads past Messages.
    return message_indexer(L, 0, std::min(Num_builtin_messages, messages_end()));
}

int builtin_messages_len(lua_State* L)
{
    return ade_args_push(L, "i", Num_builtin_messages);
}

// ---- Personas ----

const ade_library_registrar& l_Personas()
{
    static const ade_library_registrar library("Personas", &l_Mission(), nullptr, nullptr);
    return library;
}

int personas_indexer(lua_State* L)
{
    int index = -1;
    // As with messages, the form of the key decides: whatever converts to a number is a position,
    // and only other strings are looked up by name.
    if (lua_isnumber(L, 2)) {
        int n = 0;
        if (ade_args_read(L, "*i", &n) && n >= 1 && n <= Num_personas) {
            index = n - 1;
        }
    } else {
        const char* name = nullptr;
        if (ade_args_read(L, "*s", &name)) {
            index = message_persona_by_name(name);
        }
    }
    // The numeric path is already bounded, so this holds the result of the name lookup to the same
    // limit, Num_personas.
    if (index >= Num_personas) {
        index = -1;
    }
    return ade_args_push(L, "o", l_Persona().wrap_value(index));
}

int personas_len(lua_State* L)
{
    return ade_args_push(L, "i", Num_personas);
}

// ---- Fireballs ----

const ade_library_registrar& l_Fireballs()
{
    static const ade_library_registrar library("Fireballs", &l_Mission(), nullptr, nullptr);
    return library;
}

int fireballs_indexer(lua_State* L)
{
    int n = 0;
    if (!ade_args_read(L, "*i", &n) || n < 1) {
        return push_invalid(L, l_Fireball());
    }
    for (int i = 0; i < MAX_FIREBALLS; ++i) {
        // Free slots and slots whose object is of another type are passed over without lowering n,
        // so key 1 is the first live fireball wherever it sits in the table.
        if (object_is(Fireballs[i].objnum, OBJ_FIREBALL) && --n == 0) {
            return push_object(L, l_Fireball(), Fireballs[i].objnum);
        }
    }
    return push_invalid(L, l_Fireball());
}

int fireballs_len(lua_State* L)
{
    return ade_args_push(L, "i", Num_fireballs);
}

// ---- LuaSEXPs ----

const ade_library_registrar& l_LuaSEXPs()
{
    static const ade_library_registrar library("LuaSEXPs", &l_Mission(), nullptr, "Lua SEXPs");
    return library;
}

// Resolves a name in three steps: to an operator, from the operator's code to its dynamic SEXP,
// and from that to a Lua SEXP. Each step can fail and then gives the invalid handle. There is no
// lookup by position, since a numeric key is read as a name.
int lua_sexps_indexer(lua_State* L)
{
    // No return follows the report: the value is ignored and the lookup goes on as for a read.
    if (ade_setting(L)) {
        report_lua_error(L, "Setting of Lua SEXPs is not supported!");
    }
    const char* name = nullptr;
    if (!ade_args_read(L, "*s", &name)) {
        return ade_args_push(L, "o", l_LuaSEXP().wrap_value(lua_sexp_h()));
    }
    const int index = get_operator_index(name);
    // The index must be tested before it is cast and used on Operators. An entry whose code is 0
    // is treated like an unknown name.
    if (index < 0 || Operators[static_cast<std::size_t>(index)].code == 0) {
        report_lua_error(L, "SEXP '%s' is not known to the SEXP system!", name);
        return ade_args_push(L, "o", l_LuaSEXP().wrap_value(lua_sexp_h()));
    }
    sexp::DynamicSEXP* dynamic = dynamic_sexp_lookup(Operators[static_cast<std::size_t>(index)].code);
    // An operator that exists but has no dynamic SEXP behind it gives an invalid handle quietly,
    // whereas an unknown name is also reported.
    if (dynamic == nullptr) {
        return ade_args_push(L, "o", l_LuaSEXP().wrap_value(lua_sexp_h()));
    }
    // The lookup returns the base class, and a dynamic SEXP need not be a Lua one. dynamic_cast
    // gives null for any other kind, which is reported instead of being wrapped in a handle of the
    // wrong type.
    auto* lua_operator = dynamic_cast<sexp::LuaSEXP*>(dynamic);
    if (lua_operator == nullptr) {
        report_lua_error(L, "Specified dynamic SEXP name does not refer to a Lua SEXP!");
        return ade_args_push(L, "o", l_LuaSEXP().wrap_value(lua_sexp_h()));
    }
    return ade_args_push(L, "o", l_LuaSEXP().wrap_value(lua_sexp_h(lua_operator)));
}

// ---- Registration, in the lists' order ----

const ade_indexer_registrar Asteroids_indexer(&asteroids_indexer, l_Asteroids(), "number Index", "Gets asteroid",
                                              "asteroid",
                                              "Asteroid handle, or invalid handle if invalid index specified");
// \"__len\" is the name Lua gives the handler of its # operator, so #list ends up in the function
// named here. These registrars are namespace-scope constants: their constructors run at program
// start in the order they are written, so moving one changes the order of registration.
const ade_function_registrar Asteroids_len(
    "__len", &asteroids_len, l_Asteroids(), nullptr,
    "Number of asteroids in mission. Note that the value returned is only good until an asteroid is destroyed, and "
    "so cannot be relied on for more than one frame.",
    "number", "Number of asteroids in the mission, or 0 if asteroids are not enabled");
// The indexer and the length of a list are tied together only by the library object both receive;
// l_DebrisList() returns the same static each time.
const ade_indexer_registrar Debris_indexer(&debris_indexer, l_DebrisList(), "number Index",
                                           "Array of debris in "
                                           "the current mission",
                                           "debris", "Debris handle, or invalid debris handle if index wasn't valid");
const ade_function_registrar Debris_len(
    "__len", &debris_len, l_DebrisList(), nullptr,
    "Number of debris pieces in the mission. Note that the value returned is only good until a piece of debris is "
    "destroyed, and so cannot be relied on for more than one frame.",
    "number", "Current number of debris particles");
const ade_indexer_registrar EscortShips_indexer(&escort_ships_indexer, l_EscortShips(), "number Index",
                                                "Gets escort ship at specified index on escort list", "ship",
                                                "Specified ship, or invalid ship handle if invalid "
                                                "index");
const ade_function_registrar EscortShips_len("__len", &escort_ships_len, l_EscortShips(), nullptr,
                                             "Current number of escort ships", "number",
                                             "Current number of escort ships");
const ade_indexer_registrar Events_indexer(&events_indexer, l_Events(), "number/string IndexOrName",
                                           "Indexes events list", "event",
                                           "Event handle, or invalid event handle if index was invalid");
const ade_function_registrar Events_len("__len", &events_len, l_Events(), nullptr, "Number of events in mission",
                                        "number", "Number of events in mission");
// Registered like the other indexers, with no separate setter: the same function is called for
// reads and assignments, and ade_setting tells it which one is under way.
const ade_indexer_registrar
    SEXPVariables_indexer(&sexp_variables_indexer, l_SEXPVariables(), "number/string IndexOrName",
                          "Array of SEXP variables. Note that you can set a sexp variable using the array, eg "
                          "'SEXPVariables[\"newvariable\"] = \"newvalue\"'",
                          "sexpvariable",
                          "Handle to SEXP variable, or invalid sexpvariable handle if index was invalid");
const ade_function_registrar SEXPVariables_len("__len", &sexp_variables_len, l_SEXPVariables(), nullptr,
                                               "Number of loaded SEXP Variables (May be slow)", "number",
                                               "Counts number of loaded SEXP Variables. May be slow.");
const ade_indexer_registrar Ships_indexer(&ships_indexer, l_Ships(), "number/string IndexOrName", "Gets ship", "ship",
                                          "Ship handle, or invalid ship handle if index was invalid");
const ade_function_registrar Ships_len(
    "__len", &ships_len, l_Ships(), nullptr,
    "Number of ships in the mission. This function is somewhat slow, and should be set to a variable for use in "
    "looping situations. Note that the value returned is only good until a ship is destroyed, and so cannot be "
    "relied on for more than one frame.",
    "number", "Number of ships in the mission, or 0 if ships haven't been initialized yet");
const ade_indexer_registrar Waypoints_indexer(&waypoints_indexer, l_Waypoints(), "number Index",
                                              "Array of waypoints in the current mission", "waypoint",
                                              "Waypoint handle, or invalid waypoint handle if index "
                                              "was invalid");
const ade_function_registrar
    Waypoints_len("__len", &waypoints_len, l_Waypoints(), nullptr,
                  "Gets number of waypoints in mission. Note that this is only accurate for one frame.", "number",
                  "Number of waypoints in the mission");
const ade_indexer_registrar WaypointLists_indexer(&waypoint_lists_indexer, l_WaypointLists(),
                                                  "number/string IndexOrWaypointListName", "Array of waypoint lists",
                                                  "waypointlist", "Gets waypointlist handle");
const ade_function_registrar
    WaypointLists_len("__len", &waypoint_lists_len, l_WaypointLists(), nullptr,
                      "Number of waypoint lists in mission. Note that this is only accurate for one frame.", "number",
                      "Number of waypoint lists in the mission");
const ade_indexer_registrar Weapons_indexer(&weapons_indexer, l_Weapons(), "number Index",
                                            "Gets handle to a weapon object in the mission.", "weapon",
                                            "Weapon handle, or invalid weapon handle if index "
                                            "is invalid");
const ade_function_registrar
    Weapons_len("__len", &weapons_len, l_Weapons(), nullptr,
                "Number of weapon objects in mission. Note that this is only accurate for one frame.", "number",
                "Number of weapon objects in mission");
const ade_indexer_registrar Beams_indexer(&beams_indexer, l_Beams(), "number Index",
                                          "Gets handle to a beam object in the mission.", "beam",
                                          "Beam handle, or invalid beam handle if index is "
                                          "invalid");
const ade_function_registrar
    Beams_len("__len", &beams_len, l_Beams(), nullptr,
              "Number of beam objects in mission. Note that this is only accurate for one frame.", "number",
              "Number of beam objects in mission");
const ade_indexer_registrar Wings_indexer(&wings_indexer, l_Wings(), "number/string IndexOrWingName",
                                          "Wings in "
                                          "the mission",
                                          "wing", "Wing handle, or invalid wing handle if index or name was invalid");
const ade_function_registrar Wings_len("__len", &wings_len, l_Wings(), nullptr, "Number of wings in mission", "number",
                                       "Number of wings in mission");
const ade_indexer_registrar
    Teams_indexer(&teams_indexer, l_Teams(), "number/string IndexOrTeamName", "Teams in the mission", "team",
                  "Team handle or invalid team handle if the requested team could not be found");
const ade_function_registrar Teams_len("__len", &teams_len, l_Teams(), nullptr, "Number of teams in mission", "number",
                                       "Number of teams in mission");
const ade_indexer_registrar Messages_indexer(&messages_indexer, l_Messages(), "number/string IndexOrMessageName",
                                             "Messages of the mission", "message",
                                             "Message handle or invalid handle on error");
const ade_function_registrar Messages_len("__len", &messages_len, l_Messages(), nullptr,
                                          "Number of messages in the mission", "number",
                                          "Number of messages in mission");
const ade_indexer_registrar BuiltinMessages_indexer(&builtin_messages_indexer, l_BuiltinMessages(),
                                                    "number/string IndexOrMessageName",
                                                    "Built-in messages of the mission", "message",
                                                    "Message handle or invalid handle on error");
const ade_function_registrar BuiltinMessages_len("__len", &builtin_messages_len, l_BuiltinMessages(), nullptr,
                                                 "Number of built-in messages in the mission", "number",
                                                 "Number of built-in messages in mission");
const ade_indexer_registrar Personas_indexer(&personas_indexer, l_Personas(), "number/string IndexOrName",
                                             "Personas of the mission", "persona",
                                             "Persona handle or invalid handle on error");
const ade_function_registrar Personas_len("__len", &personas_len, l_Personas(), nullptr,
                                          "Number of personas in the mission", "number",
                                          "Number of messages in mission");
const ade_indexer_registrar Fireballs_indexer(&fireballs_indexer, l_Fireballs(), "number Index",
                                              "Gets handle to a fireball object in the mission.", "fireball",
                                              "Fireball handle, or invalid fireball handle "
                                              "if index is invalid");
const ade_function_registrar
    Fireballs_len("__len", &fireballs_len, l_Fireballs(), nullptr,
                  "Number of fireball objects in mission. Note that this is only accurate for one frame.", "number",
                  "Number of fireball objects in mission");
// The only list here registered without a \"__len\", so its entries are reached by name and it
// gives scripts no count to loop over.
const ade_indexer_registrar LuaSEXPs_indexer(&lua_sexps_indexer, l_LuaSEXPs(), "string Name",
                                             "Gets a handle of a Lua SEXP", "LuaSEXP",
                                             "Lua SEXP handle or invalid handle on error");

} // namespace
