/*
 * Gives scripts access to live fireballs and to the fireball classes of the table. A fireball
 * handle is resolved to its slot anew in every call through fireball_record, and a class handle is
 * a bare index checked against the table's present size, so no record pointer is kept between
 * calls. Accessors that can be assigned serve reading and writing alike: they read the arguments,
 * write only when ade_setting reports an assignment and the value passes its check, then answer
 * from the record. An unreadable or invalid handle gets a fixed fallback value.
 */
#include "scripting/api/objs/fireball.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/object.h"

#include "fireball/fireballs.h"
#include "object/object.h"

#include <cstring>

// A function-local static is built on the first call. The registrars are namespace-scope objects
// that call this while they are being constructed, so the type has to exist by then whatever order
// the source files are initialised in.
const ade_obj<int>& l_FireballClass()
{
    static const ade_obj<int> type("fireballclass", "Fireball class handle");
    return type;
}

namespace {

// The enumeration constants of the render types, by render type.
constexpr const char* Render_type_names[] = {
    "FIREBALL_MEDIUM_EXPLOSION", "FIREBALL_LARGE_EXPLOSION", "FIREBALL_WARP_EFFECT"};
// Taken from the array, so the range checks follow when a name is added. With the three names here
// it is 3, and render types 0 to 2 are in range. A name's position is the number stored in the
// record, so the order matters.
constexpr int Render_type_count = static_cast<int>(sizeof(Render_type_names) / sizeof(Render_type_names[0]));

// Looks the name up in Lua_enumerations by text and returns the first match's value, or -1 when no
// entry has that name. The argument indexes Render_type_names directly: callers must keep it
// within 0 to Render_type_count - 1.
int render_type_enumeration(int render_type)
{
    for (const ade_enumeration_def& def : Lua_enumerations) {
        if (std::strcmp(def.name, Render_type_names[render_type]) == 0) {
            return def.value;
        }
    }
    return -1;
}

// The count is read on every call, so validity follows the table as it stands. With 5 classes, 0
// to 4 pass, while 5 and the invalid handle's -1 do not.
bool fireball_class_valid(int index)
{
    return index >= 0 && index < Num_fireball_types;
}

// The record of a valid handle's fireball; null otherwise. The slot's own
// number is bounded too, so that a record is never reached outside the table.
fireball* fireball_record(const object_handle& handle)
{
    if (!object_handle_is_valid(&handle)) {
        return nullptr;
    }
    // objp may be followed only after the handle has passed the check above.
    const int instance = handle.objp->instance;
    if (instance < 0 || instance >= MAX_FIREBALLS) {
        return nullptr;
    }
    return &Fireballs[instance];
}

// ---- fireball ----

int fireball_class_member(lua_State* L)
{
    object_handle handle;
    // Stays -1 when the script gives no class. That fails the range check below, so neither a
    // plain read nor an invalid class handle changes the fireball.
    int new_class = -1;
    if (!ade_args_read(L, "o|o", l_Fireball().value_target(&handle), l_FireballClass().value_target(&new_class))) {
        return ade_args_push(L, "o", l_FireballClass().wrap_value(-1));
    }
    fireball* fb = fireball_record(handle);
    if (fb == nullptr) {
        return ade_args_push(L, "o", l_FireballClass().wrap_value(-1));
    }
    if (ade_setting(L) && fireball_class_valid(new_class)) {
        fb->fireball_type = new_class;
    }
    // Answers from the record, so after a refused assignment the script sees the class still in
    // force.
    return ade_args_push(L, "o", l_FireballClass().wrap_value(fb->fireball_type));
}

// Translates between two numberings: the record stores a position in Render_type_names, while
// scripts hold the value of an enumeration constant.
int fireball_render_type(lua_State* L)
{
    object_handle handle;
    enum_h* new_type = nullptr;
    if (!ade_args_read(L, "o|o", l_Fireball().value_target(&handle), l_Enum().pointer_target(&new_type))) {
        return ade_args_push(L, "o", l_Enum().wrap_value(enum_h()));
    }
    fireball* fb = fireball_record(handle);
    if (fb == nullptr) {
        return ade_args_push(L, "o", l_Enum().wrap_value(enum_h()));
    }
    // An enumeration number without a name is not treated as an assignment: the record stays as it
    // is and the current render type is returned.
    if (ade_setting(L) && new_type != nullptr && lua_enumeration_name(new_type->index)[0] != '\0') {
        int render_type = -1;
        // The reverse of render_type_enumeration, found by trying each render type.
        // FIREBALL_LARGE_EXPLOSION matches at i = 1, so 1 is stored. A constant that is none of
        // the three leaves -1, and the function returns an invalid enum before touching the
        // record.
        for (int i = 0; i < Render_type_count; ++i) {
            if (render_type_enumeration(i) == new_type->index) {
                render_type = i;
            }
        }
        if (render_type < 0) {
            return ade_args_push(L, "o", l_Enum().wrap_value(enum_h()));
        }
        fb->render_type = render_type;
    }
    // The stored value is about to index the names, so it is bounded first.
    if (fb->render_type < 0 || fb->render_type >= Render_type_count) {
        return ade_args_push(L, "o", l_Enum().wrap_value(enum_h()));
    }
    return ade_args_push(L, "o", l_Enum().wrap_value(enum_h(render_type_enumeration(fb->render_type))));
}

// Takes the handle alone and never asks ade_setting, so an assignment from a script changes
// nothing.
int fireball_time_elapsed(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Fireball().value_target(&handle))) {
        return ade_args_push(L, "f", 0.0f);
    }
    const fireball* fb = fireball_record(handle);
    return ade_args_push(L, "f", fb != nullptr ? fb->time_elapsed : 0.0f);
}

int fireball_total_time(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Fireball().value_target(&handle))) {
        return ade_args_push(L, "f", 0.0f);
    }
    const fireball* fb = fireball_record(handle);
    return ade_args_push(L, "f", fb != nullptr ? fb->total_time : 0.0f);
}

// The record is fetched only to prove that the handle is usable. The || stops at a failed read,
// and past this test handle.objp can be passed on.
int fireball_is_warp(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Fireball().value_target(&handle)) || fireball_record(handle) == nullptr) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", fireball_is_warp_effect(handle.objp));
}

// Constructing a registrar ties a script name to its function and handle type, so these objects
// are needed although nothing refers to them by name.
const ade_virtvar_registrar Fireball_class("Class", &fireball_class_member, l_Fireball(), "fireballclass",
    "Fireball's class", "fireballclass", "Fireball class, or invalid fireballclass handle if fireball handle is invalid");
const ade_virtvar_registrar Fireball_render_type("RenderType", &fireball_render_type, l_Fireball(), "enumeration",
    "Fireball's render type", "enumeration",
    "Fireball rendertype, or handle to invalid enum if fireball handle is invalid or a bad enum was given");
const ade_virtvar_registrar Fireball_time_elapsed("TimeElapsed", &fireball_time_elapsed, l_Fireball(), nullptr,
    "Time this fireball exists in seconds", "number", "Time this fireball exists or 0 if fireball handle is invalid");
const ade_virtvar_registrar Fireball_total_time("TotalTime", &fireball_total_time, l_Fireball(), nullptr,
    "Total lifetime of the fireball's animation in seconds", "number",
    "Total lifetime of the fireball's animation or 0 if fireball handle is invalid");
const ade_function_registrar Fireball_is_warp("isWarp", &fireball_is_warp, l_Fireball(), nullptr,
    "Checks if the fireball is a warp effect.", "boolean",
    "boolean value of the fireball warp status or false if the handle is invalid");

// ---- fireballclass ----

// The class of a readable, valid handle; null otherwise.
const fireball_class* class_of(int index)
{
    // Points into the table itself, so callers test for null before reading a member.
    return fireball_class_valid(index) ? &Fireball_classes[index] : nullptr;
}

int fireballclass_tostring(lua_State* L)
{
    int index = -1;
    const char* unused = nullptr;
    if (!ade_args_read(L, "o|s", l_FireballClass().value_target(&index), &unused) || class_of(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", class_of(index)->unique_id);
}

// Two invalid handles are not equal to each other: -1 against -1 gives false, because both sides
// must be valid before the indices are compared.
int fireballclass_eq(lua_State* L)
{
    int left = -1;
    int right = -1;
    if (!ade_args_read(L, "oo", l_FireballClass().value_target(&left), l_FireballClass().value_target(&right))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", fireball_class_valid(left) && fireball_class_valid(right) && left == right);
}

int fireballclass_unique_id(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_FireballClass().value_target(&index)) || class_of(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", class_of(index)->unique_id);
}

int fireballclass_filename(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_FireballClass().value_target(&index)) || class_of(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", class_of(index)->lod[0].filename);
}

int fireballclass_number_frames(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_FireballClass().value_target(&index)) || class_of(index) == nullptr) {
        return ade_args_push(L, "i", -1);
    }
    return ade_args_push(L, "i", class_of(index)->lod[0].num_frames);
}

int fireballclass_fps(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_FireballClass().value_target(&index)) || class_of(index) == nullptr) {
        return ade_args_push(L, "i", -1);
    }
    return ade_args_push(L, "i", class_of(index)->lod[0].fps);
}

// Returning 0 hands Lua no result, which a script sees as nil. That keeps an unreadable argument
// apart from a readable handle with an index out of range, which gives false.
int fireballclass_is_valid(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_FireballClass().value_target(&index))) {
        return 0;
    }
    return ade_args_push(L, "b", fireball_class_valid(index));
}

// Scripts count from 1 and the table from 0: index 0 is reported as 1, and the last of 5 classes
// as 5.
int fireballclass_get_table_index(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_FireballClass().value_target(&index)) || !fireball_class_valid(index)) {
        return ade_args_push(L, "i", -1);
    }
    return ade_args_push(L, "i", index + 1);
}

const ade_function_registrar Fireballclass_tostring("__tostring", &fireballclass_tostring, l_FireballClass(),
    nullptr, "Fireball class name", "string", "Fireball class unique id, or an empty string if handle is invalid");
const ade_function_registrar Fireballclass_eq("__eq", &fireballclass_eq, l_FireballClass(),
    "fireballclass, fireballclass", "Checks if the two classes are equal", "boolean", "true if equal, false otherwise");
const ade_virtvar_registrar Fireballclass_unique_id("UniqueID", &fireballclass_unique_id, l_FireballClass(),
    "string", "Fireball class name", "string", "Fireball class unique id, or empty string if handle is invalid");
const ade_virtvar_registrar Fireballclass_filename("Filename", &fireballclass_filename, l_FireballClass(), nullptr,
    "Fireball class animation filename (LOD 0)", "string", "Filename, or empty string if handle is invalid");
const ade_virtvar_registrar Fireballclass_number_frames("NumberFrames", &fireballclass_number_frames,
    l_FireballClass(), nullptr, "Amount of frames the animation has (LOD 0)", "number",
    "Amount of frames, or -1 if handle is invalid");
const ade_virtvar_registrar Fireballclass_fps("FPS", &fireballclass_fps, l_FireballClass(), nullptr,
    "The FPS with which this fireball's animation is played (LOD 0)", "number", "FPS, or -1 if handle is invalid");
const ade_function_registrar Fireballclass_is_valid("isValid", &fireballclass_is_valid, l_FireballClass(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Fireballclass_get_table_index("getTableIndex", &fireballclass_get_table_index,
    l_FireballClass(), nullptr, "Gets the index value of the fireball class", "number",
    "index value of the fireball class");

} // namespace
