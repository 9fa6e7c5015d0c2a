/*
 * Lets scripts rename a wing, count its ships and read or replace the ship at a position. A handle
 * carries a bare index, so the members check it against Num_wings on every call, and those that
 * need a wing answer a bad one with an empty string, 0 or an invalid ship handle. Ship lookups go
 * from the position to a slot of ship_index, on to Ships and from there to the entry in Objects
 * that the ship handle wraps.
 */
#include "scripting/api/objs/wing.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/ship.h"

#include "mission/missionwings.h"
#include "object/object.h"
#include "ship/ship_instance.h"

#include <cstring>

// The type is built on the first call, so registrars constructed during static initialization can
// use it in whatever order the files are initialized.
const ade_obj<int>& l_Wing()
{
    static const ade_obj<int> type("wing", "Wing handle");
    return type;
}

namespace {

// Tells only that the index is in range, not that it still means the wing the handle was made for.
bool wing_valid(int index)
{
    return index >= 0 && index < Num_wings;
}

int wing_is_valid(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_Wing().value_target(&index))) {
        return 0;
    }
    return ade_args_push(L, "b", wing_valid(index));
}

int wing_name(lua_State* L)
{
    int index = -1;
    const char* new_name = nullptr;
    if (!ade_args_read(L, "o|s", l_Wing().value_target(&index), &new_name) || !wing_valid(index)) {
        return ade_args_push(L, "s", "");
    }
    wing& w = Wings[index];
    if (ade_setting(L) && new_name != nullptr) {
        std::strncpy(w.name, new_name, NAME_LENGTH);
        w.name[NAME_LENGTH - 1] = '\0';
    }
    return ade_args_push(L, "s", w.name);
}

int wing_len(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_Wing().value_target(&index)) || !wing_valid(index)) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", Wings[index].current_count);
}

int wing_indexer(lua_State* L)
{
    int index = -1;
    int position = 0;
    object_handle new_ship;
    // With a current_count of 4, positions 1 to 4 become slots 0 to 3, and position 5 gets an
    // invalid ship handle even when assigning, so a script cannot add a ship this way.
    if (!ade_args_read(L, "oi|o", l_Wing().value_target(&index), &position, l_Ship().value_target(&new_ship)) ||
        !wing_valid(index) || position < 1 || position > Wings[index].current_count) {
        return ade_args_push(L, "o", l_Ship().wrap_value(object_handle()));
    }
    wing& w = Wings[index];
    const int slot = position - 1;
    // Only the slot changes: neither the count nor the ships' own records.
    if (ade_setting(L) && object_handle_is_valid(&new_ship) && new_ship.objp->type == OBJ_SHIP) {
        // The instance is an index into Ships only for an object of type OBJ_SHIP, and objp may be
        // read only after the handle has proved valid, hence the order of the tests.
        w.ship_index[slot] = new_ship.objp->instance;
    }
    const int shipnum = w.ship_index[slot];
    // The number is checked before it indexes Ships, and objnum before it indexes Objects.
    if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].objnum < 0) {
        return ade_args_push(L, "o", l_Ship().wrap_value(object_handle()));
    }
    return ade_args_push(L, "o", l_Ship().wrap_value(object_handle(&Objects[Ships[shipnum].objnum])));
}

const ade_indexer_registrar Wing_indexer(&wing_indexer, l_Wing(), "number Index", "Array of ships in the wing",
    "ship", "Ship handle, or invalid ship handle if index is invalid or wing handle is invalid");
const ade_function_registrar Wing_len("__len", &wing_len, l_Wing(), nullptr, "Gets the number of ships in the wing",
    "number", "Number of ships in wing, or 0 if invalid handle");
const ade_virtvar_registrar Wing_name("Name", &wing_name, l_Wing(), "string", "Name of Wing", "string",
    "Wing name, or empty string if handle is invalid");
const ade_function_registrar Wing_is_valid("isValid", &wing_is_valid, l_Wing(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

} // namespace
