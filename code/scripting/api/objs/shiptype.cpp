/*
 * Lets scripts read and change a ship type's name and test whether a handle is valid. A handle
 * carries no data besides its index, which is checked against the current size of Ship_types at
 * each use. A new name is written into the shared entry, so it shows through every handle with the
 * same index.
 */
#include "scripting/api/objs/shiptype.h"

#include "scripting/ade_args.h"

#include "ship/ship.h"
#include "ship/shiptype.h"

#include <cstring>

const ade_obj<int>& l_Shiptype()
{
    static const ade_obj<int> type("shiptype", "Ship type handle");
    return type;
}

namespace {

bool shiptype_valid(int index)
{
    return index >= 0 && index < static_cast<int>(Ship_types.size());
}

int shiptype_name(lua_State* L)
{
    // The types are not there until the ship tables have been read.
    if (!Ship_tables_read) {
        return ade_args_push(L, "s", "");
    }
    int index = -1;
    const char* new_name = nullptr;
    if (!ade_args_read(L, "o|s", l_Shiptype().value_target(&index), &new_name) || !shiptype_valid(index)) {
        return ade_args_push(L, "s", "");
    }
    ship_type_info& type = Ship_types[static_cast<std::size_t>(index)];
    // An assignment without a name leaves the entry alone; either way the current name is
    // returned.
    if (ade_setting(L) && new_name != nullptr) {
        std::strncpy(type.name, new_name, NAME_LENGTH - 1);
        // strncpy writes no terminator when the name fills the space it is given, so the last byte
        // is set here and longer names are cut to NAME_LENGTH - 1 characters.
        type.name[NAME_LENGTH - 1] = '\0';
    }
    return ade_args_push(L, "s", type.name);
}

int shiptype_is_valid(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_Shiptype().value_target(&index))) {
        return 0;
    }
    return ade_args_push(L, "b", shiptype_valid(index));
}

const ade_virtvar_registrar Shiptype_name("Name", &shiptype_name, l_Shiptype(), "string", "Ship type name",
    "string", "Ship type name, or empty string if handle is invalid");
const ade_function_registrar Shiptype_is_valid("isValid", &shiptype_is_valid, l_Shiptype(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

} // namespace
