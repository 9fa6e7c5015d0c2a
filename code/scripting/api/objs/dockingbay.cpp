// The members of the scripts' docking bay handles: a model's bays by index
// from 1 or by name (or dock kind), one bay's name, points and normals, and
// where a docker must stand so that its bay meets this one.
#include "scripting/api/objs/dockingbay.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/vecmath.h"

#include "math/vecmat.h"
#include "model/model.h"
#include "osapi/dialogs.h"

#include <lua.hpp>

#include <algorithm>

namespace {

int bay_count(const polygon_model* pm)
{
    return std::min(std::max(pm->n_docks, 0), static_cast<int>(pm->docking_bays.size()));
}

// The record holds two points; a file that gave more had the rest dropped.
int point_count(const dock_bay* bay)
{
    return std::min(std::max(bay->num_slots, 0), MAX_DOCK_SLOTS);
}

} // namespace

dock_bay* dockingbay_h::get() const
{
    polygon_model* pm = model.get();
    if (pm == nullptr || bay < 0 || bay >= bay_count(pm)) {
        return nullptr;
    }
    return &pm->docking_bays[static_cast<std::size_t>(bay)];
}

const ade_obj<dockingbay_h>& l_Dockingbay()
{
    static const ade_obj<dockingbay_h> type("dockingbay", "Handle to a model docking bay");
    return type;
}

namespace {

const ade_registrar& Dockingbay_type = l_Dockingbay();

int push_bay(lua_State* L, const dockingbay_h& bay)
{
    return ade_args_push(L, "o", l_Dockingbay().wrap_value(bay));
}

int push_vector(lua_State* L, const vec3d& v)
{
    return ade_args_push(L, "o", l_Vector().wrap_value(v));
}

// ---- dockingbays ----

// A number, or a text Lua would take as one, is an index from 1; any other
// key a bay's name or a dock kind ("cargo", "rearm", "generic"). An
// assignment through it changes nothing.
int dockingbays_indexer(lua_State* L)
{
    model_h model;
    dockingbay_h unused;
    int index = -1;
    if (lua_isnumber(L, 2)) {
        int number = 0;
        if (!ade_args_read(L, "oi|o", l_Dockingbays().value_target(&model), &number,
                l_Dockingbay().value_target(&unused)) ||
            !model.is_valid()) {
            return push_bay(L, dockingbay_h());
        }
        // Range first: the least integer has no predecessor.
        index = number >= 1 ? number - 1 : -1;
    } else {
        const char* name = nullptr;
        if (!ade_args_read(L, "os|o", l_Dockingbays().value_target(&model), &name,
                l_Dockingbay().value_target(&unused)) ||
            !model.is_valid() || name == nullptr) {
            return push_bay(L, dockingbay_h());
        }
        index = model_dock_index_by_name(model.get_id(), name);
    }
    if (index < 0 || index >= bay_count(model.get())) {
        return push_bay(L, dockingbay_h());
    }
    return push_bay(L, dockingbay_h(model, index));
}

int dockingbays_len(lua_State* L)
{
    model_h model;
    if (!ade_args_read(L, "o", l_Dockingbays().value_target(&model)) || !model.is_valid()) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", bay_count(model.get()));
}

const ade_indexer_registrar Dockingbays_indexer(&dockingbays_indexer, l_Dockingbays(), "dockingbay",
    "Gets a dockingbay handle from this model. If a string is given then a dockingbay with that name is searched.",
    "dockingbay", "Handle or invalid handle on error");
const ade_function_registrar Dockingbays_len("__len", &dockingbays_len, l_Dockingbays(), nullptr,
    "Retrieves the number of dockingbays on this model", "number", "number of docking bays or 0 on error");

// ---- dockingbay ----

int dockingbay_len(lua_State* L)
{
    dockingbay_h bay;
    const dock_bay* db = nullptr;
    if (!ade_args_read(L, "o", l_Dockingbay().value_target(&bay)) || (db = bay.get()) == nullptr) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", db->num_slots);
}

int dockingbay_name(lua_State* L)
{
    dockingbay_h bay;
    const dock_bay* db = nullptr;
    if (!ade_args_read(L, "o", l_Dockingbay().value_target(&bay)) || (db = bay.get()) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", db->name);
}

// A point or normal of the bay by index from 1; an index the bay does not
// have is reported as the script gave it.
int dockingbay_slot_vector(lua_State* L, bool normal)
{
    dockingbay_h bay;
    int index = 0;
    const dock_bay* db = nullptr;
    if (!ade_args_read(L, "oi", l_Dockingbay().value_target(&bay), &index) || (db = bay.get()) == nullptr) {
        return push_vector(L, vmd_zero_vector);
    }
    if (index < 1 || index > point_count(db)) {
        report_lua_error(L, "Invalid dock bay index %d!", index);
        return push_vector(L, vmd_zero_vector);
    }
    return push_vector(L, normal ? db->norm[index - 1] : db->pnt[index - 1]);
}

int dockingbay_point(lua_State* L)
{
    return dockingbay_slot_vector(L, false);
}

int dockingbay_normal(lua_State* L)
{
    return dockingbay_slot_vector(L, true);
}

vec3d bay_centre(const dock_bay& bay)
{
    vec3d centre;
    vm_vec_avg(&centre, &bay.pnt[1], &bay.pnt[0]);
    return centre;
}

// The docker's bay centre is placed on this bay's centre, the docker turned
// so that its frame's forward is this bay's first normal and its up the line
// from this bay's first point to its second. Only the docker's centre counts.
int dockingbay_compute_docker(lua_State* L)
{
    dockingbay_h dockee;
    dockingbay_h docker;
    const dock_bay* d = nullptr;
    const dock_bay* k = nullptr;
    if (!ade_args_read(L, "oo", l_Dockingbay().value_target(&dockee), l_Dockingbay().value_target(&docker)) ||
        (d = dockee.get()) == nullptr || (k = docker.get()) == nullptr) {
        return 0;
    }
    const vec3d dockee_centre = bay_centre(*d);
    const vec3d docker_centre = bay_centre(*k);
    vec3d up;
    vm_vec_sub(&up, &d->pnt[1], &d->pnt[0]);
    vm_vec_normalize(&up);
    vec3d forward = d->norm[0];
    vm_vec_normalize(&forward);
    matrix orient;
    vm_vector_2_matrix(&orient, &forward, &up, nullptr);
    vec3d offset;
    vm_vec_rotate_transposed(&offset, &docker_centre, &orient);
    vec3d position;
    vm_vec_sub(&position, &dockee_centre, &offset);
    return ade_args_push(
        L, "oo", l_Vector().wrap_value(position), l_Matrix().wrap_value(orientation_handle(orient)));
}

// An argument that is no docking bay gives the number 0, not false: scripts
// written against it may test for that.
int dockingbay_is_valid(lua_State* L)
{
    dockingbay_h bay;
    if (!ade_args_read(L, "o", l_Dockingbay().value_target(&bay))) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "b", bay.isValid());
}

const ade_function_registrar Dockingbay_len("__len", &dockingbay_len, l_Dockingbay(), nullptr,
    "Gets the number of docking points in this bay", "number", "The number of docking points or 0 on error");
const ade_function_registrar Dockingbay_name("getName", &dockingbay_name, l_Dockingbay(), nullptr,
    "Gets the name of this docking bay", "string", "The name or an empty string on error");
const ade_function_registrar Dockingbay_point("getPoint", &dockingbay_point, l_Dockingbay(), "number index",
    "Gets the location of a docking point in this bay", "vector", "The local location or null vector on error");
const ade_function_registrar Dockingbay_normal("getNormal", &dockingbay_normal, l_Dockingbay(), "number index",
    "Gets the normal of a docking point in this bay", "vector", "The normal vector or null vector on error");
const ade_function_registrar Dockingbay_compute_docker("computeDocker", &dockingbay_compute_docker, l_Dockingbay(),
    "dockingbay", "Computes the final position and orientation of a docker bay that docks with this bay.",
    scripting::ade_type_info::from_tuple({"vector", "orientation"}),
    "The local location and orientation of the docker vessel in the reference to the vessel of the docking bay "
    "handle, or a nil value on error");
const ade_function_registrar Dockingbay_is_valid("isValid", &dockingbay_is_valid, l_Dockingbay(), nullptr,
    "Detects whether is valid or not", "number", "<i>true</i> if valid, <i>false</i> otherwise");

} // namespace
