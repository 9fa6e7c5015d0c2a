// The members of the scripts' thruster handles: a model's thruster banks, the
// glow points of one bank, and one glow point's position and radius. Indices
// from 1 are the leading integer of the key ("2", 2.9 and "2abc" alike).
#include "scripting/api/objs/thrusters.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/vecmath.h"

#include "model/model.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// The smaller of the model's stated count and the vector's real size, and at least 0, so an index
// below it can be used on the vector. A count of 5 with 3 stored banks gives 3; a count of -1
// gives 0.
int bank_count(const polygon_model* pm)
{
    return std::min(std::max(pm->n_thrusters, 0), static_cast<int>(pm->thrusters.size()));
}

// The same rule for the points of a bank. The length operator and glowpoint_h::get both use it, so
// a script's loop up to the length meets only points that can be found.
int point_count(const thruster_bank* bank)
{
    return std::min(std::max(bank->num_points, 0), static_cast<int>(bank->points.size()));
}

// The 0-based index a key names: its leading integer - 1 (a key without
// one counts as 0, and so names nothing).
int index_of_key(const char* key)
{
    // strtol stops at the first character that does not fit, so "2.9" gives 2 and index 1, while
    // "abc" gives 0 and index -1, which the get methods refuse. The key must not be null; both
    // indexers test that first.
    const long value = std::strtol(key, nullptr, 10);
    // The lower clamp is INT_MIN + 1 so that taking 1 away cannot overflow an int. The upper clamp
    // matters where long is wider than int: a huge key becomes a huge index, not a small wrapped
    // one.
    return static_cast<int>(std::min(std::max(value, static_cast<long>(INT_MIN) + 1), static_cast<long>(INT_MAX))) -
           1;
}

} // namespace

// The bank is looked up anew at each call. Keep the handle rather than the returned pointer, which
// points into the model's vector and lasts no longer than its elements do.
thruster_bank* thrusterbank_h::get() const
{
    polygon_model* pm = model.get();
    if (pm == nullptr || bank < 0 || bank >= bank_count(pm)) {
        return nullptr;
    }
    return &pm->thrusters[static_cast<std::size_t>(bank)];
}

glow_point* glowpoint_h::get() const
{
    // Going through a bank handle leaves the model and bank tests in one place, so only the
    // point's own range is tested here.
    thruster_bank* tb = thrusterbank_h(model, bank).get();
    if (tb == nullptr || point < 0 || point >= point_count(tb)) {
        return nullptr;
    }
    // The bank lives in the model, not in the handle that found it.
    // cppcheck-suppress returnDanglingLifetime
    return &tb->points[static_cast<std::size_t>(point)];
}

const ade_obj<thrusterbank_h>& l_Thrusterbank()
{
    static const ade_obj<thrusterbank_h> type("thrusterbank", "A model thrusterbank");
    return type;
}

const ade_obj<glowpoint_h>& l_Glowpoint()
{
    static const ade_obj<glowpoint_h> type("glowpoint", "A model glowpoint");
    return type;
}

namespace {

// These references exist for their initialisers: calling both functions here builds the two types,
// in this order, before the member registrars further down run.
const ade_registrar& Thrusterbank_type = l_Thrusterbank();
const ade_registrar& Glowpoint_type = l_Glowpoint();

// Whether an assignment brought a value of the Lua type: a nil (or a value
// the reader refused) leaves the field alone.
bool assigned_type(lua_State* L, int type)
{
    // The Lua type itself is compared, so a numeric string such as "5" does not pass for
    // LUA_TNUMBER. The assigned value is at stack position 2, after the object.
    return ade_setting(L) && lua_gettop(L) >= 2 && lua_type(L, 2) == type;
}

// ---- thrusters ----

int thrusters_len(lua_State* L)
{
    model_h model;
    if (!ade_args_read(L, "o", l_Thrusters().value_target(&model)) || !model.is_valid()) {
        // -1 marks an invalid model, which keeps it apart from a loaded model without banks, whose
        // length is 0.
        return ade_args_push(L, "i", -1);
    }
    return ade_args_push(L, "i", bank_count(model.get()));
}

// Serves reading and assigning alike: t[2] finds the bank with index 1 and returns its handle, and
// t[2] = other copies into that bank first. A key that names no bank writes nothing, so an
// assignment cannot add one.
int thrusters_indexer(lua_State* L)
{
    model_h model;
    const char* key = nullptr;
    thrusterbank_h source;
    if (!ade_args_read(L, "os|o", l_Thrusters().value_target(&model), &key, l_Thrusterbank().value_target(&source)) ||
        !model.is_valid() || key == nullptr) {
        return ade_args_push(L, "o", l_Thrusterbank().wrap_value(thrusterbank_h()));
    }
    const thrusterbank_h bank(model, index_of_key(key));
    thruster_bank* dest = bank.get();
    if (dest == nullptr) {
        return ade_args_push(L, "o", l_Thrusterbank().wrap_value(thrusterbank_h()));
    }
    // The bank takes a copy of the other's glow points, wash, engine and
    // submodel: each bank keeps owning its own points.
    const thruster_bank* from = source.get();
    // Copying a bank onto itself is skipped. Handles to this bank's points hold indices, so they
    // survive the copy: if 6 points become 4, a handle with point index 5 turns invalid instead of
    // dangling.
    if (ade_setting(L) && from != nullptr && from != dest) {
        *dest = *from;
    }
    return ade_args_push(L, "o", l_Thrusterbank().wrap_value(bank));
}

int thrusters_is_valid(lua_State* L)
{
    model_h model;
    if (!ade_args_read(L, "o", l_Thrusters().value_target(&model))) {
        // No value is returned, so the script sees nil; the isValid of banks and of points answers
        // false in the same case.
        return 0;
    }
    return ade_args_push(L, "b", model.is_valid());
}

const ade_function_registrar Thrusters_len("__len", &thrusters_len, l_Thrusters(), nullptr,
    "Number of thruster banks on the model", "number", "Number of thrusterbanks");
const ade_indexer_registrar Thrusters_indexer(&thrusters_indexer, l_Thrusters(), "number Index",
    "Array of all thrusterbanks on this thruster", "thrusterbank",
    "Handle to the thrusterbank or invalid handle if index is invalid");
const ade_function_registrar Thrusters_is_valid("isValid", &thrusters_is_valid, l_Thrusters(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

// ---- thrusterbank ----

int thrusterbank_len(lua_State* L)
{
    thrusterbank_h bank;
    const thruster_bank* tb = nullptr;
    // The lookup happens inside the condition so that it runs only after a successful read, and tb
    // is set whenever the code goes on.
    if (!ade_args_read(L, "o", l_Thrusterbank().value_target(&bank)) || (tb = bank.get()) == nullptr) {
        return ade_args_push(L, "i", -1);
    }
    return ade_args_push(L, "i", point_count(tb));
}

int thrusterbank_indexer(lua_State* L)
{
    thrusterbank_h bank;
    const char* key = nullptr;
    glowpoint_h source;
    if (!ade_args_read(L, "os|o", l_Thrusterbank().value_target(&bank), &key, l_Glowpoint().value_target(&source)) ||
        !bank.isValid() || key == nullptr) {
        return ade_args_push(L, "o", l_Glowpoint().wrap_value(glowpoint_h()));
    }
    const glowpoint_h point(bank.model, bank.bank, index_of_key(key));
    glow_point* dest = point.get();
    if (dest == nullptr) {
        return ade_args_push(L, "o", l_Glowpoint().wrap_value(glowpoint_h()));
    }
    // Without an assigned point, source still has its default indices of -1, get returns null and
    // the point keeps its values.
    const glow_point* from = source.get();
    if (ade_setting(L) && from != nullptr) {
        *dest = *from;
    }
    return ade_args_push(L, "o", l_Glowpoint().wrap_value(point));
}

int thrusterbank_is_valid(lua_State* L)
{
    thrusterbank_h bank;
    if (!ade_args_read(L, "o", l_Thrusterbank().value_target(&bank))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", bank.isValid());
}

const ade_function_registrar Thrusterbank_len("__len", &thrusterbank_len, l_Thrusterbank(), nullptr,
    "Number of thrusters on this thrusterbank", "number", "Number of thrusters on this bank or 0 if handle is invalid");
const ade_indexer_registrar Thrusterbank_indexer(&thrusterbank_indexer, l_Thrusterbank(), "number Index",
    "Array of glowpoint", "glowpoint", "Glowpoint, or invalid glowpoint handle on failure");
const ade_function_registrar Thrusterbank_is_valid("isValid", &thrusterbank_is_valid, l_Thrusterbank(), nullptr,
    "Detectes if this handle is valid", "boolean", "true if this handle is valid, false otherwise");

// ---- glowpoint ----

// An assignment gives back the value held before it.
int glowpoint_position(lua_State* L)
{
    glowpoint_h point;
    vec3d* value = nullptr;
    glow_point* gp = nullptr;
    if (!ade_args_read(L, "o|o", l_Glowpoint().value_target(&point), l_Vector().pointer_target(&value)) ||
        (gp = point.get()) == nullptr) {
        return 0;
    }
    // Has to be a copy: the assignment below overwrites the position before the old one is pushed.
    const vec3d before = gp->pnt;
    // The pointer tells a missing vector from a zero one: null leaves the position alone, while a
    // vector of (0,0,0) is stored.
    if (ade_setting(L) && value != nullptr) {
        gp->pnt = *value;
    }
    return ade_args_push(L, "o", l_Vector().wrap_value(before));
}

int glowpoint_radius(lua_State* L)
{
    glowpoint_h point;
    float value = 0.0f;
    glow_point* gp = nullptr;
    if (!ade_args_read(L, "o|f", l_Glowpoint().value_target(&point), &value) || (gp = point.get()) == nullptr) {
        return ade_args_push(L, "f", -1.0f);
    }
    const float before = gp->radius;
    // A float has no null to mark a missing value, so the Lua type decides: assigning nil keeps
    // the radius, and assigning 0 stores 0.
    if (assigned_type(L, LUA_TNUMBER)) {
        gp->radius = value;
    }
    return ade_args_push(L, "f", before);
}

int glowpoint_is_valid(lua_State* L)
{
    glowpoint_h point;
    if (!ade_args_read(L, "o", l_Glowpoint().value_target(&point))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", point.isValid());
}

const ade_virtvar_registrar Glowpoint_position("Position", &glowpoint_position, l_Glowpoint(), nullptr,
    "The (local) vector to the position of the glowpoint", "vector",
    "The local vector to the glowpoint or nil invalid");
const ade_virtvar_registrar Glowpoint_radius("Radius", &glowpoint_radius, l_Glowpoint(), nullptr,
    "The radius of the glowpoint", "number", "The radius of the glowpoint or -1 of invalid");
const ade_function_registrar Glowpoint_is_valid("isValid", &glowpoint_is_valid, l_Glowpoint(), nullptr,
    "Returns wether this handle is valid or not", "boolean", "True if handle is valid, false otherwise");

} // namespace
