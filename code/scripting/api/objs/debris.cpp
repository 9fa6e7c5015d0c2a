// The members of the scripts' debris handle: a piece's hull flag, origin
// class, expiry, remaining life, radius and kind, reached through its
// object's instance in Debris.
#include "scripting/ade_args.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/object.h"

#include "debris/debris.h"
#include "model/model.h"
#include "object/object.h"
#include "ship/ship.h"

#include <lua.hpp>

namespace {

// The debris record of a valid handle, else null. The list grows while the
// game runs, so the instance is checked against its size now.
debris* debris_of(const object_handle& handle)
{
    if (!handle.is_valid() || handle.objp->instance < 0 ||
        static_cast<std::size_t>(handle.objp->instance) >= Debris.size()) {
        return nullptr;
    }
    return &Debris[static_cast<std::size_t>(handle.objp->instance)];
}

// Reads the piece and an optional value; null when the handle is invalid.
template <typename Value>
debris* read_debris(lua_State* L, const char* fmt, Value* value)
{
    object_handle handle;
    if (!ade_args_read(L, fmt, l_Debris().value_target(&handle), value)) {
        return nullptr;
    }
    return debris_of(handle);
}

debris* read_debris(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Debris().value_target(&handle))) {
        return nullptr;
    }
    return debris_of(handle);
}

// Whether an assignment brought a value of the Lua type: a nil (or a value
// the reader refused) leaves the field alone.
bool assigned_type(lua_State* L, int type)
{
    return ade_setting(L) && lua_gettop(L) >= 2 && lua_type(L, 2) == type;
}

int debris_is_hull(lua_State* L)
{
    bool value = false;
    debris* db = read_debris(L, "o|b", &value);
    if (db == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // The count of expirable pieces is the expiry's business, not this.
    if (assigned_type(L, LUA_TBOOLEAN)) {
        db->is_hull = value ? 1 : 0;
    }
    return ade_args_push(L, "b", db->is_hull != 0);
}

int debris_origin_class(lua_State* L)
{
    object_handle handle;
    int index = -1;
    debris* db = nullptr;
    if (!ade_args_read(L, "o|o", l_Debris().value_target(&handle), l_ShipClass().value_target(&index)) ||
        (db = debris_of(handle)) == nullptr) {
        return ade_args_push(L, "o", l_ShipClass().wrap_value(-1));
    }
    if (ade_setting(L) && index >= 0 && index < static_cast<int>(Ship_info.size())) {
        db->ship_info_index = index;
    }
    return ade_args_push(L, "o", l_ShipClass().wrap_value(db->ship_info_index));
}

int debris_do_not_expire(lua_State* L)
{
    bool value = false;
    debris* db = read_debris(L, "o|b", &value);
    if (db == nullptr) {
        return 0;
    }
    // A hull piece kept for good leaves the count of pieces that may be
    // removed to make room; each change counts once.
    if (assigned_type(L, LUA_TBOOLEAN)) {
        if (value) {
            db->flags |= DEBRIS_NEVER_EXPIRE;
            debris_unmark_expirable(db);
        } else {
            db->flags &= ~DEBRIS_NEVER_EXPIRE;
            debris_mark_expirable(db);
        }
    }
    return ade_args_push(L, "b", (db->flags & DEBRIS_NEVER_EXPIRE) != 0);
}

int debris_life_left(lua_State* L)
{
    float value = 0.0f;
    debris* db = read_debris(L, "o|f", &value);
    if (db == nullptr) {
        return 0;
    }
    if (assigned_type(L, LUA_TNUMBER)) {
        db->lifeleft = value;
    }
    return ade_args_push(L, "f", db->lifeleft);
}

int debris_radius(lua_State* L)
{
    const debris* db = read_debris(L);
    // The piece's model may have gone since: a lookup without a report.
    const polygon_model* pm = db != nullptr ? model_lookup_loaded(db->model_num) : nullptr;
    if (pm == nullptr || db->submodel_num < 0 || db->submodel_num >= pm->n_models ||
        static_cast<std::size_t>(db->submodel_num) >= pm->submodel.size()) {
        return ade_args_push(L, "f", -1.0f);
    }
    return ade_args_push(L, "f", pm->submodel[static_cast<std::size_t>(db->submodel_num)].radius);
}

int debris_is_valid(lua_State* L)
{
    return ade_args_push(L, "b", read_debris(L) != nullptr);
}

int debris_is_generic(lua_State* L)
{
    const debris* db = read_debris(L);
    return ade_args_push(L, "b", db != nullptr && db->model_num == Debris_model);
}

int debris_is_vaporized(lua_State* L)
{
    const debris* db = read_debris(L);
    return ade_args_push(L, "b", db != nullptr && db->model_num == Debris_vaporize_model);
}

const ade_virtvar_registrar Debris_is_hull("IsHull", &debris_is_hull, l_Debris(), "boolean",
    "Whether or not debris is a piece of hull", "boolean",
    "Whether debris is a hull fragment, or false if handle is invalid");
const ade_virtvar_registrar Debris_origin_class("OriginClass", &debris_origin_class, l_Debris(), "shipclass",
    "The shipclass of the ship this debris originates from", "shipclass",
    "The shipclass of the ship that created this debris");
const ade_virtvar_registrar Debris_do_not_expire("DoNotExpire", &debris_do_not_expire, l_Debris(), "boolean",
    "Whether the debris should expire.  Normally, debris does not expire if it is from ships destroyed before "
    "mission or from ships that are more than 50 meters in radius.",
    "boolean", "True if flag is set, false if flag is not set and nil on error");
const ade_virtvar_registrar Debris_life_left("LifeLeft", &debris_life_left, l_Debris(), "number",
    "The time this debris piece will last.  When this is 0 (and DoNotExpire is false) the debris will explode.",
    "number", "The amount of time, in seconds, the debris will last");
const ade_function_registrar Debris_radius("getDebrisRadius", &debris_radius, l_Debris(), nullptr,
    "The radius of this debris piece", "number", "The radius of this debris piece or -1 if invalid");
const ade_function_registrar Debris_is_valid("isValid", &debris_is_valid, l_Debris(), nullptr,
    "Return if this debris handle is valid", "boolean", "true if valid false otherwise");
const ade_function_registrar Debris_is_generic("isGeneric", &debris_is_generic, l_Debris(), nullptr,
    "Return if this debris is the generic debris model, not a model subobject", "boolean", "true if Debris_model");
const ade_function_registrar Debris_is_vaporized("isVaporized", &debris_is_vaporized, l_Debris(), nullptr,
    "Return if this debris is the vaporized debris model, not a model subobject", "boolean",
    "true if Debris_vaporize_model");

} // namespace
