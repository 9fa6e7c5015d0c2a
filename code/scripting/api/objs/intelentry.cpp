/*
 * Lets scripts read and edit the tech room's intelligence entries through a handle that is just an
 * index. Each member reads the handle, resolves it with intel_at against the present size of
 * Intel_entries, and answers with an empty string, false or -1 when that fails; only isValid can
 * answer with no value. The property functions serve both reading and assignment: ade_setting
 * tells which, the change goes straight into the shared entry, and the value now stored is
 * returned. An edit is therefore seen through other handles with the same index.
 */
#include "scripting/api/objs/intelentry.h"

#include "scripting/ade_args.h"

#include "menuui/techmenu.h"

#include <lua.hpp>

#include <cstring>

const ade_obj<int>& l_IntelEntry()
{
    static const ade_obj<int> type("intel_entry", "Intel entry handle");
    return type;
}

namespace {

// The single range check for handles, with null for an index outside the table. Callers test for
// null before using the entry and do not keep the pointer beyond the call.
intel_entry* intel_at(int index)
{
    if (index < 0 || index >= static_cast<int>(Intel_entries.size())) {
        return nullptr;
    }
    return &Intel_entries[static_cast<std::size_t>(index)];
}

void copy_name(char (&field)[NAME_LENGTH], const char* text)
{
    // strncpy writes no terminator when the text fills the space it is given, hence the explicit
    // one in the last place. A text of NAME_LENGTH characters or more keeps its first NAME_LENGTH
    // - 1.
    std::strncpy(field, text, NAME_LENGTH - 1);
    field[NAME_LENGTH - 1] = '\0';
}

int intel_tostring(lua_State* L)
{
    int index = -1;
    const char* unused = nullptr;
    // The index is resolved only after a successful read, so a wrong argument and a stale index
    // both end in the empty string.
    if (!ade_args_read(L, "o|s", l_IntelEntry().value_target(&index), &unused) || intel_at(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", intel_at(index)->name);
}

int intel_eq(lua_State* L)
{
    int first = -1;
    int second = -1;
    if (!ade_args_read(L, "oo", l_IntelEntry().value_target(&first), l_IntelEntry().value_target(&second))) {
        return ade_args_push(L, "b", false);
    }
    // Testing one index is enough, since the other must match it. Two handles of index 3 are equal
    // if entry 3 exists, but two handles of -1 are not equal, even to each other.
    return ade_args_push(L, "b", intel_at(first) != nullptr && first == second);
}

int intel_name(lua_State* L)
{
    int index = -1;
    const char* text = nullptr;
    if (!ade_args_read(L, "o|s", l_IntelEntry().value_target(&index), &text) || intel_at(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    intel_entry& entry = *intel_at(index);
    // An assignment that brings no text keeps the present name, unlike the description and the
    // animation filename below, which it empties.
    if (ade_setting(L) && text != nullptr) {
        copy_name(entry.name, text);
    }
    return ade_args_push(L, "s", entry.name);
}

int intel_description(lua_State* L)
{
    int index = -1;
    const char* text = nullptr;
    if (!ade_args_read(L, "o|s", l_IntelEntry().value_target(&index), &text) || intel_at(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    intel_entry& entry = *intel_at(index);
    // Text may be null here when none was given, and a std::string must not be assigned from null,
    // so the empty string stands in. The description has no length limit of its own.
    if (ade_setting(L)) {
        entry.description = text != nullptr ? text : "";
    }
    return ade_args_push(L, "s", entry.description.c_str());
}

int intel_anim_filename(lua_State* L)
{
    int index = -1;
    const char* text = nullptr;
    if (!ade_args_read(L, "o|s", l_IntelEntry().value_target(&index), &text) || intel_at(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    intel_entry& entry = *intel_at(index);
    // The fixed field cuts a long filename through copy_name, and the cut form is what the script
    // gets back.
    if (ade_setting(L)) {
        copy_name(entry.anim_filename, text != nullptr ? text : "");
    }
    return ade_args_push(L, "s", entry.anim_filename);
}

int intel_in_tech_database(lua_State* L)
{
    int index = -1;
    bool shown = false;
    // A value that is no boolean is reported by the reader and leaves the
    // flag as it was.
    const bool given = lua_type(L, 2) == LUA_TBOOLEAN;
    if (!ade_args_read(L, "o|b", l_IntelEntry().value_target(&index), &shown) || intel_at(index) == nullptr) {
        return ade_args_push(L, "b", false);
    }
    intel_entry& entry = *intel_at(index);
    // Without the check on given, an assignment of some other type would find shown still false
    // and hide the entry.
    if (ade_setting(L) && given) {
        // Just the one bit is set or cleared; the entry's other flags keep their values.
        if (shown) {
            entry.flags |= IIF_IN_TECH_DATABASE;
        } else {
            entry.flags &= ~IIF_IN_TECH_DATABASE;
        }
    }
    return ade_args_push(L, "b", (entry.flags & IIF_IN_TECH_DATABASE) != 0);
}

// Two kinds of failure are kept apart: an argument that is no intel entry handle returns nothing,
// seen as nil, while a proper handle with an index outside the table returns false.
int intel_is_valid(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_IntelEntry().value_target(&index))) {
        return 0;
    }
    return ade_args_push(L, "b", intel_at(index) != nullptr);
}

int intel_get_index(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_IntelEntry().value_target(&index)) || intel_at(index) == nullptr) {
        return ade_args_push(L, "i", -1);
    }
    // Scripts count from 1, so the first entry, index 0, is reported as 1. The -1 above can
    // therefore not be mistaken for an entry.
    return ade_args_push(L, "i", index + 1);
}

const ade_function_registrar Intel_tostring("__tostring", &intel_tostring, l_IntelEntry(), nullptr,
    "Intel entry name", "string", "Intel entry name, or an empty string if handle is invalid");
const ade_function_registrar Intel_eq("__eq", &intel_eq, l_IntelEntry(), "intel_entry, intel_entry",
    "Checks if the two entries are equal", "boolean", "true if equal, false otherwise");
const ade_virtvar_registrar Intel_name("Name", &intel_name, l_IntelEntry(), "string", "Intel entry name",
    "string", "Intel entry name, or an empty string if handle is invalid");
const ade_virtvar_registrar Intel_description("Description", &intel_description, l_IntelEntry(), "string",
    "Intel entry description", "string", "Description, or empty string if handle is invalid");
const ade_virtvar_registrar Intel_anim_filename("AnimFilename", &intel_anim_filename, l_IntelEntry(), "string",
    "Intel entry animation filename", "string", "Filename, or empty string if handle is invalid");
const ade_virtvar_registrar Intel_in_tech_database("InTechDatabase", &intel_in_tech_database, l_IntelEntry(),
    "boolean", "Gets or sets whether this intel entry is visible in the tech room", "boolean", "True or false");
const ade_function_registrar Intel_is_valid("isValid", &intel_is_valid, l_IntelEntry(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Intel_get_index("getIntelEntryIndex", &intel_get_index, l_IntelEntry(), nullptr,
    "Gets the index value of the intel entry", "number", "index value of the intel entry");

} // namespace
