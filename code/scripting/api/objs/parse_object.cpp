/*
 * Gives scripts the members of parse objects and of their subsystem status entries, reading and
 * writing the mission's own records in place. A typical accessor reads its arguments into a
 * handle, asks isValid before touching a record, writes only when ade_setting reports an
 * assignment and the new value passes its test, then pushes the field as it now stands. Both kinds
 * of handle rest on one test against Parse_object_list and its generation; a subsystem handle also
 * needs its row in Subsys_status, found from the object's first row plus the entry's index.
 * Registrars closing each section attach the functions to the two script types.
 */
#include "scripting/api/objs/parse_object.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/vecmath.h"

#include "mission/missionparse.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "scripting/lua/LuaTable.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using POF = Mission::Parse_Object_Flags;

namespace {

// Accepts an address only when a record of the current list starts there. With three records of S
// bytes, offsets 0, S and 2S pass, 3S is the end, and S + 1 leaves a remainder. The pointer is
// never dereferenced here, so a handle whose record is gone can still be tested.
bool parse_object_in_list(const parse_object* obj, unsigned int generation)
{
    if (obj == nullptr || Parse_object_list.empty() || generation != parse_object_list_generation()) {
        return false;
    }
    const parse_object* first = Parse_object_list.data();
    // Compared as addresses, so that a pointer from anywhere else is refused
    // without forming one past the list.
    const auto address = reinterpret_cast<std::uintptr_t>(obj);
    const auto begin = reinterpret_cast<std::uintptr_t>(first);
    // One past the last record is the furthest address that may be formed from the list, so the
    // range is half open.
    const auto end = reinterpret_cast<std::uintptr_t>(first + Parse_object_list.size());
    // The lower bound has to be tested before the subtraction: the integers are unsigned, and an
    // address below the list would wrap to a huge offset.
    return address >= begin && address < end && (address - begin) % sizeof(parse_object) == 0;
}

} // namespace

// Stamps the handle with the generation at this moment, so the record must belong to the list as
// it is now. A null record may be passed and gives a handle that isValid refuses.
parse_object_h::parse_object_h(parse_object* record) : obj(record), generation(parse_object_list_generation()) {}

bool parse_object_h::isValid() const
{
    return parse_object_in_list(obj, generation);
}

// The entry number is not checked here. The loops below build a handle first and ask isValid
// before they use it.
parse_subsys_h::parse_subsys_h(parse_object* record, int entry)
    : obj(record), index(entry), generation(parse_object_list_generation())
{
}

bool parse_subsys_h::isValid() const
{
    // The list test has to come first, because only a record still in the list may be read for its
    // count.
    if (!parse_object_in_list(obj, generation) || index < 0 || index >= obj->subsys_status_count) {
        return false;
    }
    // With a first row of 10 and three entries, index 2 gives row 12, so the table must hold at
    // least 13 rows.
    const int row = obj->first_subsys_status + index;
    // The start is tested on its own as well as the row: a start of -1 with index 1 would give row
    // 0, which passes the size test though the object has no such block.
    return obj->first_subsys_status >= 0 && static_cast<std::size_t>(row) < Subsys_status.size();
}

const ade_obj<parse_object_h>& l_ParseObject()
{
    // A local static is built on the first call, so registrars that ask for the type while static
    // objects are being initialised find it complete.
    static const ade_obj<parse_object_h> type("parse_object", "Handle to a parse object");
    return type;
}

const ade_obj<parse_subsys_h>& l_ParseSubsystem()
{
    static const ade_obj<parse_subsys_h> type("parse_subsystem", "Handle to a parse subsystem");
    return type;
}

namespace {

// The name fields hold 31 characters. A longer name is refused with the
// text a failed bounded copy reports, and the field keeps its name.
void set_name_field(lua_State* L, char (&field)[NAME_LENGTH], const char* name)
{
    // The terminator needs a byte too, hence >= and not >: a name as long as the buffer is
    // refused. The plain copy below relies on this test, and callers must have ruled out a null
    // name.
    if (std::strlen(name) >= sizeof(field)) {
        report_lua_error(L, "ERANGE: String error. Please Report.\nTrying to put into %zu byte buffer:\n%s",
            sizeof(field), name);
        return;
    }
    std::strcpy(field, name);
}

// Does nothing on a plain read. After reporting an assignment it returns to the accessor, which
// goes on to answer as for a read.
void report_read_only(lua_State* L)
{
    if (ade_setting(L)) {
        report_lua_error(L, "This property is read only.");
    }
}

// Makes no check of its own, so the caller must have had true from isValid first. The result
// refers to the table's row itself, so what the Name and Damage setters write lands there.
subsys_status& subsys_row(const parse_subsys_h& handle)
{
    return Subsys_status[static_cast<std::size_t>(handle.obj->first_subsys_status + handle.index)];
}

// ---- parse_object ----

int parse_object_name(lua_State* L)
{
    parse_object_h handle;
    const char* new_name = nullptr;
    // The part after the bar is optional: a plain read supplies just the handle and new_name stays
    // null. Validity is asked only once the read has filled the handle.
    if (!ade_args_read(L, "o|s", l_ParseObject().value_target(&handle), &new_name) || !handle.isValid()) {
        return ade_args_push(L, "s", "");
    }
    if (ade_setting(L) && new_name != nullptr) {
        set_name_field(L, handle.obj->name, new_name);
    }
    // Pushed after any write, so an assignment refused for its length answers with the name that
    // was kept.
    return ade_args_push(L, "s", handle.obj->name);
}

int parse_object_display_name_entry(lua_State* L)
{
    parse_object_h handle;
    const char* new_name = nullptr;
    if (!ade_args_read(L, "o|s", l_ParseObject().value_target(&handle), &new_name) || !handle.isValid()) {
        return ade_args_push(L, "s", "");
    }
    parse_object& p = *handle.obj;
    if (ade_setting(L) && new_name != nullptr) {
        p.display_name = new_name;
        // The flag follows the text: assigning "Alpha" sets it, and assigning an empty string
        // clears it again.
        p.flags.set(POF::SF_Display_name_set, !p.display_name.empty());
    }
    // The answer comes from the shared lookup and not straight from the field, so scripts see the
    // name that function chooses, also after the field was emptied.
    return ade_args_push(L, "s", parse_object_display_name(p));
}

int parse_object_position(lua_State* L)
{
    parse_object_h handle;
    vec3d* new_position = nullptr;
    if (!ade_args_read(L, "o|o", l_ParseObject().value_target(&handle), l_Vector().pointer_target(&new_position)) ||
        !handle.isValid()) {
        return ade_args_push(L, "o", l_Vector().wrap_value(vmd_zero_vector));
    }
    // The pointer is null when no vector was given, and the position then stays as it was.
    if (ade_setting(L) && new_position != nullptr) {
        handle.obj->position = *new_position;
    }
    return ade_args_push(L, "o", l_Vector().wrap_value(handle.obj->position));
}

int parse_object_orientation(lua_State* L)
{
    parse_object_h handle;
    orientation_handle* new_orientation = nullptr;
    if (!ade_args_read(L, "o|o", l_ParseObject().value_target(&handle),
            l_Matrix().pointer_target(&new_orientation)) ||
        !handle.isValid()) {
        return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle()));
    }
    // As with the position, a missing orientation leaves the stored matrix alone. The identity of
    // a failed call is a default-made handle, not a value of the record.
    if (ade_setting(L) && new_orientation != nullptr) {
        handle.obj->orientation = *new_orientation->GetMatrix();
    }
    return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle(handle.obj->orientation)));
}

int parse_object_ship_class(lua_State* L)
{
    parse_object_h handle;
    int new_class = -1;
    if (!ade_args_read(L, "o|o", l_ParseObject().value_target(&handle), l_ShipClass().value_target(&new_class)) ||
        !handle.isValid()) {
        return ade_args_push(L, "o", l_ShipClass().wrap_value(-1));
    }
    // An index outside the ship class table is ignored without a report. With 120 classes, 0 to
    // 119 are stored, while -1 or 120 leaves the class unchanged and the current one is returned.
    if (ade_setting(L) && new_class >= 0 && new_class < ship_info_size()) {
        handle.obj->ship_class = new_class;
    }
    return ade_args_push(L, "o", l_ShipClass().wrap_value(handle.obj->ship_class));
}

// InitialHull and InitialShields: a whole percentage from 0 to 100.
int parse_object_percentage(lua_State* L, int parse_object_data::*field)
{
    // Serves both properties through a member pointer, so they share one range test. The -1 for an
    // unusable handle cannot be mistaken for a percentage this setter stored.
    parse_object_h handle;
    int value = -1;
    const int read = ade_args_read(L, "o|i", l_ParseObject().value_target(&handle), &value);
    if (read == 0 || !handle.isValid()) {
        return ade_args_push(L, "i", -1);
    }
    // The count of arguments read must exceed 1, which shows that a value came with the handle.
    // Assigning 100 is stored; assigning 101 changes nothing and returns the old percentage.
    if (ade_setting(L) && read > 1 && value >= 0 && value <= 100) {
        handle.obj->*field = value;
    }
    return ade_args_push(L, "i", handle.obj->*field);
}

int parse_object_initial_hull(lua_State* L)
{
    return parse_object_percentage(L, &parse_object_data::initial_hull);
}

int parse_object_initial_shields(lua_State* L)
{
    return parse_object_percentage(L, &parse_object_data::initial_shields);
}

// The ship's own status shares the block with real subsystems and is told apart by name alone,
// ignoring case. MainStatus picks this row and Subsystems leaves it out, so both must use the same
// test.
bool is_pilot_entry(const subsys_status& row)
{
    return stricmp_ascii(row.name, "Pilot") == 0;
}

int parse_object_main_status(lua_State* L)
{
    parse_object_h handle;
    if (!ade_args_read(L, "o", l_ParseObject().value_target(&handle))) {
        return ade_args_push(L, "o", l_ParseSubsystem().wrap_value(parse_subsys_h()));
    }
    // Reported before the validity test, so an assignment through an expired handle is reported as
    // well.
    report_read_only(L);
    if (!handle.isValid()) {
        return ade_args_push(L, "o", l_ParseSubsystem().wrap_value(parse_subsys_h()));
    }
    for (int i = 0; i < handle.obj->subsys_status_count; ++i) {
        const parse_subsys_h entry(handle.obj, i);
        // The entry's isValid guards subsys_row, which would otherwise index the table unchecked.
        // The first matching row wins if there are several.
        if (entry.isValid() && is_pilot_entry(subsys_row(entry))) {
            return ade_args_push(L, "o", l_ParseSubsystem().wrap_value(entry));
        }
    }
    // A default handle has no object and index -1, so the script receives a handle whose isValid
    // is false, not nil.
    return ade_args_push(L, "o", l_ParseSubsystem().wrap_value(parse_subsys_h()));
}

int parse_object_subsystems(lua_State* L)
{
    parse_object_h handle;
    if (!ade_args_read(L, "o", l_ParseObject().value_target(&handle))) {
        return 0;
    }
    report_read_only(L);
    if (!handle.isValid()) {
        // Returning 0 hands the script no value, which differs from a valid object without
        // subsystems: that one yields an empty table.
        return 0;
    }
    luacpp::LuaTable table = luacpp::LuaTable::create_empty(L);
    int key = 1;
    for (int i = 0; i < handle.obj->subsys_status_count; ++i) {
        const parse_subsys_h entry(handle.obj, i);
        // Rows outside the table are skipped, not treated as an error, so the remaining entries
        // are still listed.
        if (!entry.isValid() || is_pilot_entry(subsys_row(entry))) {
            continue;
        }
        table.add_value(key, l_ParseSubsystem().wrap_value(entry));
        // Keys advance only for entries that were added, which keeps the array free of holes. For
        // rows "turret", "Pilot", "engine" the keys are 1 and 2, while the handles keep the block
        // indexes 0 and 2.
        ++key;
    }
    return ade_args_push(L, "t", table);
}

int parse_object_is_player_start(lua_State* L)
{
    parse_object_h handle;
    if (!ade_args_read(L, "o", l_ParseObject().value_target(&handle)) || !handle.isValid()) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", handle.obj->flags[POF::SF_Player_start]);
}

// One function serves both reading and assigning a property; ade_setting tells it which of the two
// is under way.
const ade_virtvar_registrar Parse_object_name("Name", &parse_object_name, l_ParseObject(), "string",
    "The name of the object. If possible, don't set the name but set the display name instead.", "string",
    "The name or empty string on error");
const ade_virtvar_registrar Parse_object_display_name("DisplayName", &parse_object_display_name_entry,
    l_ParseObject(), "string",
    "The display name of the object. If the name should be shown to the user, use this since it can be translated.",
    "string", "The display name or empty string on error");
const ade_virtvar_registrar Parse_object_position("Position", &parse_object_position, l_ParseObject(), "vector",
    "The position at which the object will arrive.", "vector", "The position of the object.");
const ade_virtvar_registrar Parse_object_orientation("Orientation", &parse_object_orientation, l_ParseObject(),
    "orientation", "The orientation of the object.", "orientation", "The orientation");
const ade_virtvar_registrar Parse_object_ship_class("ShipClass", &parse_object_ship_class, l_ParseObject(),
    "shipclass", "The ship class of the object.", "shipclass", "The ship class");
const ade_virtvar_registrar Parse_object_initial_hull("InitialHull", &parse_object_initial_hull, l_ParseObject(),
    "number", "The initial hull percentage of this object.", "number", "The initial hull");
const ade_virtvar_registrar Parse_object_initial_shields("InitialShields", &parse_object_initial_shields,
    l_ParseObject(), "number", "The initial shields percentage of this object.", "number", "The initial shields");
// No type is given for an assigned value here or for Subsystems, since their functions only report
// an assignment.
const ade_virtvar_registrar Parse_object_main_status("MainStatus", &parse_object_main_status, l_ParseObject(),
    nullptr,
    "Gets the \"subsystem\" status of the ship itself. This is a special subsystem that represents the primary and "
    "secondary weapons and the AI class.",
    "parse_subsystem", "The subsystem handle or invalid handle if there were no changes to the main status");
const ade_virtvar_registrar Parse_object_subsystems("Subsystems", &parse_object_subsystems, l_ParseObject(),
    nullptr, "Get the list of subsystems of this parse object",
    scripting::ade_type_info::from_array(scripting::ade_type_array{"parse_subsystem"}),
    "An array of the parse subsystems of this object");
const ade_function_registrar Parse_object_is_player_start("isPlayerStart", &parse_object_is_player_start,
    l_ParseObject(), nullptr, "Determines if this parse object is a player start.", "boolean",
    "true if player start, false if not or if invalid");

// ---- parse_subsystem ----

int parse_subsystem_name(lua_State* L)
{
    parse_subsys_h handle;
    const char* new_name = nullptr;
    if (!ade_args_read(L, "o|s", l_ParseSubsystem().value_target(&handle), &new_name) || !handle.isValid()) {
        return ade_args_push(L, "s", "");
    }
    // Taken only after isValid, as subsys_row demands. Renaming a row to or from "Pilot" also
    // moves it between MainStatus and Subsystems.
    subsys_status& row = subsys_row(handle);
    if (ade_setting(L) && new_name != nullptr) {
        set_name_field(L, row.name, new_name);
    }
    return ade_args_push(L, "s", row.name);
}

int parse_subsystem_damage(lua_State* L)
{
    parse_subsys_h handle;
    float value = -1.0f;
    const int read = ade_args_read(L, "o|f", l_ParseSubsystem().value_target(&handle), &value);
    if (read == 0 || !handle.isValid()) {
        return ade_args_push(L, "f", -1.0f);
    }
    subsys_status& row = subsys_row(handle);
    // Both ends of the range are accepted, and a NaN fails the comparisons, so it is never stored.
    // An assignment out of range returns the percentage already there.
    if (ade_setting(L) && read > 1 && value >= 0.0f && value <= 100.0f) {
        row.damage_percent = value;
    }
    return ade_args_push(L, "f", row.damage_percent);
}

// The bank lists: nothing when the first slot of the kind was left at the
// class's defaults, else the slots up to the first empty one.
int parse_subsystem_bank_list(lua_State* L, bool secondary, bool ammunition)
{
    // One body answers the four bank properties: the first switch picks the primary or secondary
    // arrays with their own length, the second picks ammunition or weapon class.
    parse_subsys_h handle;
    float unused = 0.0f;
    if (!ade_args_read(L, "o|f", l_ParseSubsystem().value_target(&handle), &unused)) {
        return 0;
    }
    report_read_only(L);
    if (!handle.isValid()) {
        return 0;
    }
    const subsys_status& row = subsys_row(handle);
    const int* banks = secondary ? row.secondary_banks : row.primary_banks;
    const int* ammo = secondary ? row.secondary_ammo : row.primary_ammo;
    const int count = secondary ? PARSE_SECONDARY_BANKS : PARSE_PRIMARY_BANKS;
    // Slot 0 alone decides whether the banks were overridden; the script then gets no value
    // instead of a table.
    if (banks[0] == SUBSYS_STATUS_NO_CHANGE) {
        return 0;
    }
    luacpp::LuaTable table = luacpp::LuaTable::create_empty(L);
    // The weapon array ends both kinds of list, so ammunition and weapons have equal length and
    // matching keys. With banks 4, 7, -1 and ammunition 100, 50, 0, the lists are classes 4 and 7,
    // and 100 and 50. A full array is ended by the count.
    for (int i = 0; i < count && banks[i] != -1; ++i) {
        if (ammunition) {
            table.add_value(i + 1, ammo[i]);
        } else {
            table.add_value(i + 1, l_WeaponClass().wrap_value(banks[i]));
        }
    }
    return ade_args_push(L, "t", table);
}

int parse_subsystem_primary_banks(lua_State* L)
{
    return parse_subsystem_bank_list(L, false, false);
}

int parse_subsystem_primary_ammo(lua_State* L)
{
    return parse_subsystem_bank_list(L, false, true);
}

int parse_subsystem_secondary_banks(lua_State* L)
{
    return parse_subsystem_bank_list(L, true, false);
}

int parse_subsystem_secondary_ammo(lua_State* L)
{
    return parse_subsystem_bank_list(L, true, true);
}

// Builds the array type that the bank registrars below declare as their result, with the element
// type named by the caller.
scripting::ade_type_info array_of(const char* type)
{
    return scripting::ade_type_info::from_array(scripting::ade_type_array{type});
}

const ade_virtvar_registrar Parse_subsystem_name("Name", &parse_subsystem_name, l_ParseSubsystem(), "string",
    "The name of the subsystem. If possible, don't set the name but set the display name instead.", "string",
    "The name or empty string on error");
const ade_virtvar_registrar Parse_subsystem_damage("Damage", &parse_subsystem_damage, l_ParseSubsystem(), "number",
    "The percentage to what the subsystem is damage", "number", "The percentage or negative on error");
const ade_virtvar_registrar Parse_subsystem_primary_banks("PrimaryBanks", &parse_subsystem_primary_banks,
    l_ParseSubsystem(), nullptr, "The overridden primary banks", array_of("weaponclass"),
    "The primary bank weapons or nil if not changed from default");
const ade_virtvar_registrar Parse_subsystem_primary_ammo("PrimaryAmmo", &parse_subsystem_primary_ammo,
    l_ParseSubsystem(), nullptr, "The overridden primary ammunition, as a percentage of the default",
    array_of("number"), "The primary bank ammunition percantage or nil if not changed from default");
const ade_virtvar_registrar Parse_subsystem_secondary_banks("SecondaryBanks", &parse_subsystem_secondary_banks,
    l_ParseSubsystem(), nullptr, "The overridden secondary banks", array_of("weaponclass"),
    "The secondary bank weapons or nil if not changed from default");
const ade_virtvar_registrar Parse_subsystem_secondary_ammo("SecondaryAmmo", &parse_subsystem_secondary_ammo,
    l_ParseSubsystem(), nullptr, "The overridden secondary ammunition, as a percentage of the default",
    array_of("number"), "The secondary bank ammunition percantage or nil if not changed from default");

} // namespace
