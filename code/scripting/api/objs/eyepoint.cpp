// The members of the scripts' eye point handles: a model's eye points by
// index from 1, and one eye point's position and normal. Moving an eye point
// moves it in the model, for every user of that model.
#include "scripting/api/objs/eyepoint.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/vecmath.h"

#include "model/model.h"
#include "osapi/dialogs.h"

#include <algorithm>

namespace {

// Needs a non-null model. A negative count becomes 0 and one above MAX_EYES becomes MAX_EYES, so
// the length, the indexer and get() all agree on the same bounds.
int eye_count(const polygon_model* pm)
{
    return std::min(std::max(pm->num_eyes, 0), MAX_EYES);
}

} // namespace

eye* eyepoint_h::get() const
{
    // The model may have been unloaded since: a lookup without a report.
    polygon_model* pm = model_lookup_loaded(model_num);
    // The null test must come first, because eye_count() reads the model. The index counts from 0
    // here: with 2 eye points, 0 and 1 pass and 2 gives null.
    if (pm == nullptr || eye_index < 0 || eye_index >= eye_count(pm)) {
        return nullptr;
    }
    // Points into the model's own record, so use it at once and call get() again later instead of
    // keeping it: the model may be unloaded in between.
    return &pm->eyes[eye_index];
}

const ade_obj<eyepoint_h>& l_Eyepoint()
{
    static const ade_obj<eyepoint_h> type("eyepoint", "Eyepoint handle");
    return type;
}

namespace {

// Forces the type to be built during static initialization, ahead of the registrars that follow.
const ade_registrar& Eyepoint_type = l_Eyepoint();

// ---- eyepoints ----

int eyepoints_len(lua_State* L)
{
    model_h model;
    // The validity test guards the call below, where the model is dereferenced without another
    // check.
    if (!ade_args_read(L, "o", l_Eyepoints().value_target(&model)) || !model.is_valid()) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", eye_count(model.get()));
}

int eyepoints_indexer(lua_State* L)
{
    model_h model;
    int index = 0;
    eyepoint_h assigned;
    // The order of the tests matters: the index is compared with the model's count only after the
    // model has proved valid. With 2 eye points, 1 and 2 are accepted while 0 and 3 give the
    // invalid handle.
    if (!ade_args_read(L, "oi|o", l_Eyepoints().value_target(&model), &index, l_Eyepoint().value_target(&assigned)) ||
        !model.is_valid() || index < 1 || index > eye_count(model.get())) {
        return ade_args_push(L, "o", l_Eyepoint().wrap_value(eyepoint_h()));
    }
    // Assigning a valid eye point only raises the report and copies nothing; an invalid or absent
    // one is passed over silently. In both cases the handle of the addressed eye point is still
    // returned.
    if (ade_setting(L) && assigned.isValid()) {
        report_lua_error(L, "Attempted to use incomplete feature: Eyepoint copy");
    }
    // Scripts count from 1 and the handle from 0, so script index 2 is stored as 1. The model is
    // stored by number, which lets get() look it up afresh on each use.
    return ade_args_push(L, "o", l_Eyepoint().wrap_value(eyepoint_h(model.get_id(), index - 1)));
}

int eyepoints_is_valid(lua_State* L)
{
    model_h model;
    // Answers for the model behind the list, not for its contents: a valid model without eye
    // points gives true and a length of 0.
    if (!ade_args_read(L, "o", l_Eyepoints().value_target(&model))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", model.is_valid());
}

const ade_function_registrar Eyepoints_len("__len", &eyepoints_len, l_Eyepoints(), nullptr,
    "Gets the number of eyepoints on this model", "number", "Number of eyepoints on this model or 0 on error");
const ade_indexer_registrar Eyepoints_indexer(&eyepoints_indexer, l_Eyepoints(), "eyepoint",
    "Gets an eyepoint handle", "eyepoint", "eye handle or invalid handle on error");
const ade_function_registrar Eyepoints_is_valid("isValid", &eyepoints_is_valid, l_Eyepoints(), nullptr,
    "Detects whether handle is valid or not", "boolean", "true if valid false otherwise");

// ---- eyepoint ----

// The result is the value after an assignment; it is stored as given.
int eyepoint_vector(lua_State* L, vec3d eye::*field)
{
    eyepoint_h point;
    // Stays null when no vector was given, which tells a missing value apart from a zero vector.
    vec3d* value = nullptr;
    eye* ep = nullptr;
    if (!ade_args_read(L, "o|o", l_Eyepoint().value_target(&point), l_Vector().pointer_target(&value)) ||
        (ep = point.get()) == nullptr) {
        return ade_args_push(L, "o", l_Vector().wrap_value(vmd_zero_vector));
    }
    if (ade_setting(L) && value != nullptr) {
        // The member pointer selects which vector of the record is written, so the one function
        // serves both properties. No normalizing takes place, so a normal of length 3 stays that
        // long.
        ep->*field = *value;
    }
    // Read back from the record, so a read and an assignment share this exit.
    return ade_args_push(L, "o", l_Vector().wrap_value(ep->*field));
}

int eyepoint_normal(lua_State* L)
{
    return eyepoint_vector(L, &eye::norm);
}

int eyepoint_position(lua_State* L)
{
    return eyepoint_vector(L, &eye::pnt);
}

int eyepoint_is_valid(lua_State* L)
{
    eyepoint_h point;
    if (!ade_args_read(L, "o", l_Eyepoint().value_target(&point))) {
        return ade_args_push(L, "b", false);
    }
    // Looks the eye point up anew, so the answer can turn false once the model is unloaded.
    return ade_args_push(L, "b", point.isValid());
}

const ade_virtvar_registrar Eyepoint_normal("Normal", &eyepoint_normal, l_Eyepoint(), "vector", "Eyepoint normal",
    "vector", "Eyepoint normal, or null vector if handle is invalid");
const ade_virtvar_registrar Eyepoint_position("Position", &eyepoint_position, l_Eyepoint(), "vector",
    "Eyepoint location (Local vector)", "vector", "Eyepoint location, or null vector if handle is invalid");
const ade_function_registrar Eyepoint_is_valid("IsValid", &eyepoint_is_valid, l_Eyepoint(), nullptr,
    "Detect whether this handle is valid", "boolean", "true if valid false otherwise");

} // namespace
