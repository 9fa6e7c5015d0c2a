// The Tables library ("tb"): the ship classes, ship types, weapon classes,
// intelligence entries and fireball classes as 1-based Lua arrays, indexed
// by number or by name. Each is empty until its table has been read.
#include "scripting/ade_args.h"
#include "scripting/api/libs/libs_local.h"
#include "scripting/api/objs/fireball.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/intelentry.h"
#include "scripting/api/objs/shiptype.h"

#include "fireball/fireballs.h"
#include "menuui/techmenu.h"
#include "ship/ship.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"

namespace {

// Five Lua arrays are served by one indexer and one length function, and whatever differs between
// them sits in a table_list record. A script's index reaches a small lambda that hands the
// matching record to table_indexer, which wraps a zero-based entry number, or -1, in the record's
// handle type. Nothing is cached: the engine's lists are looked at again on every call, so the
// answers follow the tables as they load. The libraries are function-local statics reached through
// functions, so a sub-library that asks for its parent gets it built first, whatever order the
// registrars start in.
const ade_library_registrar& l_Tables()
{
    static const ade_library_registrar library("Tables", nullptr, "tb", "Tables library");
    return library;
}

// How a table's indexer maps a key to an entry.
struct table_list {
    // Called when a script indexes, not when the record is built, so setting up the records at
    // start-up needs no finished handle type.
    const ade_obj<int>& (*type)();
    // Both functions below ask this first; size and lookup are not called while it gives false.
    bool (*set_up)();
    int (*size)();
    // Gives the zero-based entry number, or a negative number when no entry has the name.
    int (*lookup)(const char* name);
    // Numbers past the end give a handle that tells itself invalid, and an
    // unreadable key gives no value at all.
    bool open_ended;
};

// The key is taken as text whether the script wrote a name or a number, and the star in the format
// skips the first argument, the library being indexed. Names are tried before numbers.
int table_indexer(lua_State* L, const table_list& table)
{
    const ade_obj<int>& type = table.type();
    const char* key = nullptr;
    if (!ade_args_read(L, "*s", &key)) {
        // This comes before the set_up test, so an open-ended table gives no value for an
        // unreadable key even while it is still empty.
        return table.open_ended ? 0 : ade_args_push(L, "o", type.wrap_value(-1));
    }
    if (!table.set_up()) {
        // Applies to open-ended tables too: before loading, key 5 gives -1 and not 4.
        return ade_args_push(L, "o", type.wrap_value(-1));
    }
    // An entry whose name is itself a number, say "3", is found here and wins over the third
    // entry.
    const int named = table.lookup(key);
    if (named >= 0) {
        return ade_args_push(L, "o", type.wrap_value(named));
    }
    const int n = key_number(key);
    // Turns Lua's 1-based number into a zero-based one. With three entries, key 3 gives 2 in every
    // table, key 4 gives -1 in a closed table but 3 in an open-ended one, and key 0 gives -1 in
    // both.
    const bool in_range = n >= 1 && (table.open_ended || n <= table.size());
    return ade_args_push(L, "o", type.wrap_value(in_range ? n - 1 : -1));
}

// An unread table has length 0, so a script's loop from 1 to the length simply does not run.
int table_len(lua_State* L, const table_list& table)
{
    return ade_args_push(L, "i", table.set_up() ? table.size() : 0);
}

// Serves both the ship classes and the ship types, which therefore open together.
bool ships_set_up()
{
    return Ship_tables_read;
}

// The weapon classes count once their table has given any.
bool weapons_set_up()
{
    // There is no separate flag here, so a table that was read but gave no classes is treated just
    // like one not yet read.
    return !Weapon_info.empty();
}

bool intel_set_up()
{
    return Intel_entries_loaded;
}

bool fireballs_set_up()
{
    return Fireball_tables_read;
}

// The values follow the field order of table_list: handle type, readiness, size, lookup,
// open_ended. The size lambdas capture nothing, which is what lets them turn into plain function
// pointers.
const table_list Ship_classes = {&l_ShipClass, &ships_set_up, []() { return static_cast<int>(Ship_info.size()); },
                                 &ship_info_lookup, false};
const table_list Ship_types_list = {&l_Shiptype, &ships_set_up, []() { return static_cast<int>(Ship_types.size()); },
                                    &ship_type_name_lookup_alias, false};
const table_list Weapon_classes = {&l_WeaponClass, &weapons_set_up,
                                   []() { return static_cast<int>(Weapon_info.size()); }, &weapon_info_lookup, true};
const table_list Intel_list = {&l_IntelEntry, &intel_set_up, []() { return static_cast<int>(Intel_entries.size()); },
                               &intel_entry_lookup, false};
// The count comes from a global number and not from a container's size, so it is read afresh
// through the lambda.
const table_list Fireball_classes_list = {&l_FireballClass, &fireballs_set_up, []() { return Num_fireball_types; },
                                          &fireball_type_lookup, true};

// ---- The five sub-libraries ----

const ade_library_registrar& l_ShipClasses()
{
    static const ade_library_registrar library("ShipClasses", &l_Tables(), nullptr, nullptr);
    return library;
}

const ade_library_registrar& l_ShipTypes()
{
    static const ade_library_registrar library("ShipTypes", &l_Tables(), nullptr, nullptr);
    return library;
}

const ade_library_registrar& l_WeaponClasses()
{
    static const ade_library_registrar library("WeaponClasses", &l_Tables(), nullptr, nullptr);
    return library;
}

const ade_library_registrar& l_IntelEntries()
{
    static const ade_library_registrar library("IntelEntries", &l_Tables(), nullptr, nullptr);
    return library;
}

const ade_library_registrar& l_FireballClasses()
{
    static const ade_library_registrar library("FireballClasses", &l_Tables(), nullptr, nullptr);
    return library;
}

// The lambda names its record directly and captures nothing; the record is used only once a script
// indexes the array. The other four arrays are registered in the same way.
const ade_indexer_registrar ShipClasses_indexer([](lua_State* L) { return table_indexer(L, Ship_classes); },
                                                l_ShipClasses(), "number/string IndexOrName", "Array of ship classes",
                                                "shipclass", "Ship handle, or invalid ship handle if index is invalid");
// "__len" is the metamethod behind Lua's # operator, so the length is had by writing # before the
// array.
const ade_function_registrar ShipClasses_len(
    "__len", [](lua_State* L) { return table_len(L, Ship_classes); }, l_ShipClasses(), nullptr,
    "Number of ship classes", "number", "Number of ship classes, or 0 if ship classes haven't been loaded yet");
const ade_indexer_registrar ShipTypes_indexer([](lua_State* L) { return table_indexer(L, Ship_types_list); },
                                              l_ShipTypes(), "number/string IndexOrName", "Array of ship types",
                                              "shiptype",
                                              "Ship type handle, or invalid ship type handle if index is invalid");
const ade_function_registrar ShipTypes_len(
    "__len", [](lua_State* L) { return table_len(L, Ship_types_list); }, l_ShipTypes(), nullptr, "Number of ship types",
    "number", "Number of ship types, or 0 if ship types haven't been loaded yet");
const ade_indexer_registrar
    WeaponClasses_indexer([](lua_State* L) { return table_indexer(L, Weapon_classes); }, l_WeaponClasses(),
                          "number/string IndexOrWeaponName", "Array of weapon classes", "weaponclass",
                          "Weapon class handle, or invalid weaponclass handle if index is invalid");
const ade_function_registrar WeaponClasses_len(
    "__len", [](lua_State* L) { return table_len(L, Weapon_classes); }, l_WeaponClasses(), nullptr,
    "Number of weapon classes", "number", "Number of weapon classes, or 0 if weapon classes haven't been loaded yet");
const ade_indexer_registrar IntelEntries_indexer([](lua_State* L) { return table_indexer(L, Intel_list); },
                                                 l_IntelEntries(), "number/string IndexOrName",
                                                 "Array of intel entries", "intel_entry",
                                                 "Intel entry handle, or invalid handle if index is invalid");
const ade_function_registrar IntelEntries_len(
    "__len", [](lua_State* L) { return table_len(L, Intel_list); }, l_IntelEntries(), nullptr,
    "Number of intel entries", "number", "Number of intel entries, or 0 if intel entries haven't been loaded yet");
const ade_indexer_registrar
    FireballClasses_indexer([](lua_State* L) { return table_indexer(L, Fireball_classes_list); }, l_FireballClasses(),
                            "number/string IndexOrFireballUniqueID", "Array of fireball classes", "fireballclass",
                            "Fireball class handle, or invalid fireballclass handle if index is invalid");
const ade_function_registrar FireballClasses_len(
    "__len", [](lua_State* L) { return table_len(L, Fireball_classes_list); }, l_FireballClasses(), nullptr,
    "Number of fireball classes", "number",
    "Number of fireball classes, or 0 if fireball classes haven't been loaded yet");

} // namespace
