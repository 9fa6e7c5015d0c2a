/*
 * Copies a model collision query into a script handle and answers scripts' questions about its
 * model, distance, point and normal. The constructor works out the distance while the segment ends
 * can still be read, then drops the pointers that would outlive their targets. The accessors read
 * the copy, and the registrars at the end attach them to the type during static initialisation.
 * Model works on the script's own value because it can write; the others work on a local copy.
 */
#include "scripting/api/objs/collision_info.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/vecmath.h"

#include "math/vecmat.h"

// The distance stays 0 when either segment end is null.
collision_info_h::collision_info_h(const model_collision_query& query) : info(query), is_valid(true)
{
    // The query gives the hit as a fraction of its segment.
    if (query.p0 != nullptr && query.p1 != nullptr) {
        // A hit_time of 0.25 on a segment 200 units long gives 50.
        hit_distance = query.hit_time * vm_vec_dist(query.p0, query.p1);
    }
    info.pos = nullptr;
    info.p0 = nullptr;
    info.p1 = nullptr;
    info.hit_poly = nullptr;
    info.hit_bsp = nullptr;
    info.hit_leaf = nullptr;
}

// The type is built on the first call, so registrars in other source files can use it whatever
// order static initialisation takes.
const ade_obj<collision_info_h>& l_ColInfo()
{
    static const ade_obj<collision_info_h> type("collision_info", "Information about a collision");
    return type;
}

namespace {

const ade_registrar& Collision_info_type = l_ColInfo();

// A valid handle can still hold a query that hit nothing, so both tests are needed before hit data
// is read.
bool has_hit(const collision_info_h& handle)
{
    return handle.is_valid && handle.info.num_hits > 0;
}

// Assigning a valid model changes only this handle's copy.
int collision_info_model(lua_State* L)
{
    collision_info_h* handle = nullptr;
    model_h model;
    if (!ade_args_read(L, "o|o", l_ColInfo().pointer_target(&handle), l_Model().value_target(&model)) ||
        handle == nullptr || !handle->is_valid) {
        // Failure gives an invalid model handle rather than nil, so scripts get a model value on
        // either path.
        return ade_args_push(L, "o", l_Model().wrap_value(model_h()));
    }
    if (ade_setting(L) && model.is_valid()) {
        handle->info.model = model.get_id();
    }
    // Read after the assignment, so setting returns the new model. A number of 0 or less skips the
    // lookup and is wrapped with a null pointer.
    const int model_num = handle->info.model;
    return ade_args_push(
        L, "o", l_Model().wrap_value(model_h(model_num, model_num > 0 ? model_lookup_loaded(model_num) : nullptr)));
}

int collision_info_distance(lua_State* L)
{
    collision_info_h handle;
    if (!ade_args_read(L, "o", l_ColInfo().value_target(&handle)) || !has_hit(handle)) {
        // 0 is a real distance, for a hit at the ray start, so failure is -1.
        return ade_args_push(L, "f", -1.0f);
    }
    return ade_args_push(L, "f", handle.hit_distance);
}

int collision_info_point(lua_State* L)
{
    collision_info_h handle;
    // Stays false when the script leaves the argument out, which selects the world point.
    bool local = false;
    if (!ade_args_read(L, "o|b", l_ColInfo().value_target(&handle), &local) || !has_hit(handle)) {
        return 0;
    }
    return ade_args_push(L, "o", l_Vector().wrap_value(local ? handle.info.hit_local : handle.info.hit_world));
}

int collision_info_normal(lua_State* L)
{
    collision_info_h handle;
    bool local = false;
    if (!ade_args_read(L, "o|b", l_ColInfo().value_target(&handle), &local) || !has_hit(handle)) {
        return 0;
    }
    // The local normal needs no orientation, so it is available even when that pointer is null.
    if (local) {
        return ade_args_push(L, "o", l_Vector().wrap_value(handle.info.hit_normal_local));
    }
    // Turned by the orientation as it is now.
    if (handle.info.orient == nullptr) {
        return 0;
    }
    vec3d world;
    // The transposed rotation takes the normal from the model's frame into the world's.
    vm_vec_rotate_transposed(&world, &handle.info.hit_normal_local, handle.info.orient);
    return ade_args_push(L, "o", l_Vector().wrap_value(world));
}

int collision_info_is_valid(lua_State* L)
{
    collision_info_h handle;
    if (!ade_args_read(L, "o", l_ColInfo().value_target(&handle))) {
        return 0;
    }
    return ade_args_push(L, "b", handle.is_valid);
}

const ade_virtvar_registrar Collision_info_model("Model", &collision_info_model, l_ColInfo(), "model",
                                                 "The model this collision info is about", "model", "The model");
const ade_function_registrar Collision_info_distance("getCollisionDistance", &collision_info_distance, l_ColInfo(),
                                                     nullptr, "The distance to the closest collision point", "number",
                                                     "distance or -1 on error");
const ade_function_registrar Collision_info_point(
    "getCollisionPoint", &collision_info_point, l_ColInfo(), "[boolean local]",
    "The collision point of this information (local to the object if boolean is set to <i>true</i>)", "vector",
    "The collision point or nil of none");
const ade_function_registrar
    Collision_info_normal("getCollisionNormal", &collision_info_normal, l_ColInfo(), "[boolean local]",
                          "The collision normal of this information (local to object if boolean is set to <i>true</i>)",
                          "vector", "The collision normal or nil of none");
const ade_function_registrar Collision_info_is_valid("isValid", &collision_info_is_valid, l_ColInfo(), nullptr,
                                                     "Detects if this handle is valid", "boolean",
                                                     "true if valid false otherwise");

} // namespace
