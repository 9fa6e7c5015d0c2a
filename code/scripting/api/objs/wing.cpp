#include "scripting/api/objs/wing.h"

#include "mission/missionwings.h"
#include "object/object.h"
#include "scripting/api/objs/ship.h"
#include "ship/ship_instance.h"

#include <cstring>

using scripting::ade_get_args;
using scripting::ade_set_args;

scripting::ade_obj<int> l_Wing("wing", "Wing handle");

namespace {

bool wing_valid(int index)
{
    return index >= 0 && index < Num_wings;
}

int wing_is_valid(lua_State* L)
{
    int index = -1;
    if (!ade_get_args(L, "o", l_Wing.Get(&index))) {
        return 0;
    }
    return ade_set_args(L, "b", wing_valid(index) ? 1 : 0);
}

int wing_name(lua_State* L)
{
    int index = -1;
    const char* new_name = nullptr;
    if (!ade_get_args(L, "o|s", l_Wing.Get(&index), &new_name) || !wing_valid(index)) {
        return ade_set_args(L, "s", "");
    }
    wing& w = Wings[index];
    if (scripting::ade_setting() && new_name != nullptr) {
        std::strncpy(w.name, new_name, NAME_LENGTH);
        w.name[NAME_LENGTH - 1] = '\0';
    }
    return ade_set_args(L, "s", w.name);
}

int wing_len(lua_State* L)
{
    int index = -1;
    if (!ade_get_args(L, "o", l_Wing.Get(&index)) || !wing_valid(index)) {
        return ade_set_args(L, "i", 0);
    }
    return ade_set_args(L, "i", Wings[index].current_count);
}

int wing_indexer(lua_State* L)
{
    int index = -1;
    int position = 0;
    object_h new_ship;
    if (!ade_get_args(L, "oi|o", l_Wing.Get(&index), &position, l_Ship.Get(&new_ship)) || !wing_valid(index) ||
        position < 1 || position > Wings[index].current_count) {
        return ade_set_args(L, "o", l_Ship.Set(object_h()));
    }
    wing& w = Wings[index];
    const int slot = position - 1;
    // Only the slot changes: neither the count nor the ships' own records.
    if (scripting::ade_setting() && object_handle_is_valid(&new_ship) && new_ship.objp->type == OBJ_SHIP) {
        w.ship_index[slot] = new_ship.objp->instance;
    }
    const int shipnum = w.ship_index[slot];
    if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].objnum < 0) {
        return ade_set_args(L, "o", l_Ship.Set(object_h()));
    }
    return ade_set_args(L, "o", l_Ship.Set(object_h(&Objects[Ships[shipnum].objnum])));
}

struct wing_members {
    wing_members()
    {
        l_Wing.add_member("isValid", "Detects whether handle is valid", nullptr, "boolean",
            "true if valid, false if handle is invalid, nil if a syntax/type error occurs", wing_is_valid, false);
        l_Wing.add_member("Name", "Name of Wing", "string", "string", "Wing name, or empty string if handle is invalid",
            wing_name, true);
        l_Wing.add_member("__len", "Gets the number of ships in the wing", nullptr, "number",
            "Number of ships in wing, or 0 if invalid handle", wing_len, false);
        l_Wing.add_member("__indexer", "Array of ships in the wing", "number Index", "ship",
            "Ship handle, or invalid ship handle if index is invalid or wing handle is invalid", wing_indexer, false);
    }
} Wing_members;

} // namespace
