// The model path handles: a subsystem's path, its points, and their world
// positions on the moving ship.
#include "scripting/api/objs/modelpath.h"

#include "scripting/api/objs/vecmath.h"

#include "scripting/ade_args.h"

#include "globalincs/pstypes.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "ship/ship_instance.h"

// Copies the path's name, parent submodel and points out of the model, so the handle doesn't refer
// to the model's path table afterwards. The subsystem handle must hold a live ss with its
// system_info set, since both are dereferenced before any check. If the path is refused, the name
// and points stay empty, but subsys has already been taken, so isValid() still follows the
// subsystem alone.
model_path_handle::model_path_handle(const ship_subsys_handle& subsys_in, int path_num) : subsys(subsys_in)
{
    const subsystem_definition* def = subsys.ss->system_info;
    const polygon_model* pm = model_get_by_id(def->model_num);
    Assertion(pm != nullptr && path_num >= 0 && path_num < pm->n_paths, "Path index %d is invalid!", path_num);
    // Repeats the asserted condition, so a run that continues past the assertion doesn't index
    // paths out of range. With n_paths at 3, numbers 0 to 2 go on; -1 and 3 return here.
    if (pm == nullptr || path_num < 0 || path_num >= pm->n_paths) {
        return;
    }
    const model_path& path = pm->paths[path_num];
    name = path.name;
    parent_submodel = path.parent_submodel;
    points.reserve(path.verts.size());
    for (const path_vert& vert : path.verts) {
        model_path_point point;
        point.pos = vert.pos;
        point.radius = vert.radius;
        point.turret_ids = vert.turret_ids;
        points.push_back(std::move(point));
    }
}

// Takes the position, the radius and the parent's subsystem handle; the turret ids are left
// behind. Setting has_parent marks the point as taken from a path, which a default-constructed
// handle isn't.
model_path_point_handle::model_path_point_handle(const model_path_handle& parent, const model_path_point& point)
    : has_parent(true), subsys(parent.subsys), pos(point.pos), radius(point.radius)
{
}

const ade_obj<model_path_point_handle>& l_ModelPathPoint()
{
    // A local static is built on the first call, so the registrars below can use it during static
    // initialisation, whatever order the source files are initialised in.
    static const ade_obj<model_path_point_handle> type("modelpathpoint", "Point in a model path");
    return type;
}

const ade_obj<model_path_handle>& l_ModelPath()
{
    static const ade_obj<model_path_handle> type("modelpath", "Path of a model");
    return type;
}

namespace {

// ---- modelpathpoint ----

int point_is_valid(lua_State* L)
{
    model_path_point_handle* point = nullptr;
    if (!ade_args_read(L, "o", l_ModelPathPoint().pointer_target(&point)) || point == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // Tests only has_parent and a positive radius. A point can therefore be valid here after its
    // subsystem has gone, which is why Position checks the subsystem as well.
    return ade_args_push(L, "b", point->isValid());
}

const ade_function_registrar Point_is_valid("isValid", &point_is_valid, l_ModelPathPoint(), nullptr,
    "Determines if the handle is valid", "boolean", "True if valid, false otherwise");

int point_position(lua_State* L)
{
    model_path_point_handle* point = nullptr;
    // The subsystem has to be valid before objp and the ship's slot are read below. On failure the
    // script gets the zero vector, which a real point could also yield.
    if (!ade_args_read(L, "o", l_ModelPathPoint().pointer_target(&point)) || point == nullptr ||
        !point->isValid() || !point->subsys.isValid()) {
        return ade_args_push(L, "o", l_Vector().wrap_value(vmd_zero_vector));
    }
    const object* objp = point->subsys.objp;
    const ship& shipr = Ships[objp->instance];
    // Stays zero if the ship has no model instance, since the transform needs one.
    vec3d world = vmd_zero_vector;
    if (model_instance_get(shipr.model_instance_num) != nullptr) {
        // Worked out afresh on each read from the object's present orientation and position, so
        // one point handle gives new results as the ship moves.
        model_local_point_to_world(&world, &point->pos, shipr.model_instance_num, 0, &objp->orient, &objp->pos);
    }
    return ade_args_push(L, "o", l_Vector().wrap_value(world));
}

const ade_virtvar_registrar Point_position("Position", &point_position, l_ModelPathPoint(), "vector",
    "The current, global position of this path point.", "vector", "The current position of the point.");

int point_radius(lua_State* L)
{
    model_path_point_handle* point = nullptr;
    if (!ade_args_read(L, "o", l_ModelPathPoint().pointer_target(&point)) || point == nullptr ||
        !point->isValid()) {
        // The same value as the radius of a default-constructed handle; a valid point has a radius
        // above zero, so the two can't be confused.
        return ade_args_push(L, "f", -1.0f);
    }
    return ade_args_push(L, "f", point->radius);
}

const ade_virtvar_registrar Point_radius("Radius", &point_radius, l_ModelPathPoint(), "number",
    "The radius of the path point.", "number", "The radius of the point.");

// ---- modelpath ----

int path_len(lua_State* L)
{
    model_path_handle* path = nullptr;
    if (!ade_args_read(L, "o", l_ModelPath().pointer_target(&path)) || path == nullptr || !path->isValid()) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", static_cast<int>(path->points.size()));
}

const ade_function_registrar Path_len("__len", &path_len, l_ModelPath(), nullptr,
    "Gets the number of points in this path", "number", "The number of points or 0 on error");

int path_is_valid(lua_State* L)
{
    model_path_handle* path = nullptr;
    if (!ade_args_read(L, "o", l_ModelPath().pointer_target(&path)) || path == nullptr) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", path->isValid());
}

const ade_function_registrar Path_is_valid("isValid", &path_is_valid, l_ModelPath(), nullptr,
    "Determines if the handle is valid", "boolean", "True if valid, false otherwise");

int path_indexer(lua_State* L)
{
    model_path_handle* path = nullptr;
    int index = -1;
    // Lua indexes count from 1. In a path of 4 points, 1 to 4 become elements 0 to 3, while 0 and
    // 5 give an invalid point handle.
    if (!ade_args_read(L, "oi", l_ModelPath().pointer_target(&path), &index) || path == nullptr ||
        !path->isValid() || index < 1 || index > static_cast<int>(path->points.size())) {
        return ade_args_push(L, "o", l_ModelPathPoint().wrap_value(model_path_point_handle()));
    }
    return ade_args_push(L, "o",
        l_ModelPathPoint().wrap_value(model_path_point_handle(*path, path->points[static_cast<size_t>(index - 1)])));
}

const ade_indexer_registrar Path_indexer(&path_indexer, l_ModelPath(), "number",
    "Returns the point in the path with the specified index", "modelpathpoint",
    "The point or invalid handle if index is invalid");

int path_name(lua_State* L)
{
    model_path_handle* path = nullptr;
    if (!ade_args_read(L, "o", l_ModelPath().pointer_target(&path)) || path == nullptr || !path->isValid()) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", path->name.c_str());
}

const ade_virtvar_registrar Path_name("Name", &path_name, l_ModelPath(), "string", "The name of this model path",
    "string", "The name or empty string if handle is invalid");

} // namespace
