/*
 * Gives scripts a handle that is a plain index into Species_info, with a name they can read or
 * replace and a validity test. Both entries use the same range check, so an index past the end of
 * the table is never used to reach a record. The registrars at the end bind the two functions to
 * the handle type while globals are constructed.
 */
#include "scripting/api/objs/species.h"

#include "scripting/ade_args.h"

#include "species_defs/species_defs.h"

#include <cstdio>

const ade_obj<int>& l_Species()
{
    static const ade_obj<int> type("species", "Species handle");
    return type;
}

namespace {

bool species_index_valid(int index)
{
    return index >= 0 && index < static_cast<int>(Species_info.size());
}

int species_name(lua_State* L)
{
    int index = -1;
    const char* name = nullptr;
    if (!ade_args_read(L, "o|s", l_Species().value_target(&index), &name)) {
        return ade_args_push(L, "s", "");
    }
    // Stricter than isValid, which tests the range alone: before Species_initted is set, a valid
    // handle still reads as an empty name.
    if (!Species_initted || !species_index_valid(index)) {
        return ade_args_push(L, "s", "");
    }
    species_info& species = Species_info[static_cast<std::size_t>(index)];
    if (ade_setting(L) && name != nullptr) {
        // The record's field holds NAME_LENGTH - 1 characters; a longer name
        // keeps its start.
        std::snprintf(species.species_name, sizeof(species.species_name), "%s", name);
    }
    return ade_args_push(L, "s", species.species_name);
}

int species_is_valid(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_Species().value_target(&index))) {
        return 0;
    }
    return ade_args_push(L, "b", species_index_valid(index));
}

const ade_virtvar_registrar Species_Name("Name", &species_name, l_Species(), "string",
    "Species name", "string", "Species name, or empty string if handle is invalid");
const ade_function_registrar Species_is_valid("isValid", &species_is_valid, l_Species(), nullptr,
    "Detects whether handle is valid", "boolean", nullptr);

} // namespace
