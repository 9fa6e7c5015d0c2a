/*
 * Gives scripts a handle to a loaded 3D model and members that read or change its record. The
 * handle keeps both the model's id and its address, and counts as valid only while a lookup by id
 * still leads to that address. Members follow one path: read the arguments, check is_valid, fetch
 * the record with get, apply an assigned value, and return what is stored. Textures, thrusters,
 * eyepoints and docking bays are handed out as the same payload under other type names.
 * Assignments alter the loaded record itself, so whatever else uses that model sees them.
 */
#include "scripting/api/objs/model.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/vecmath.h"

#include "model/model.h"
#include "osapi/dialogs.h"

#include <cstring>

// Id and address are taken together from one record. A null model gives -1 and null, the same as
// an invalid handle.
model_h::model_h(polygon_model* pm) : m_model_num(pm != nullptr ? pm->id : -1), m_model(pm) {}

polygon_model* model_lookup_loaded(int model_num)
{
    // A negative number has to be turned away first, because its remainder may be negative too and
    // would index before the table.
    if (model_num < 0) {
        return nullptr;
    }
    // Numbers that differ by a multiple of MAX_POLYGON_MODELS share a slot, so the id stored there
    // must match as well. If slot 3 now holds model MAX_POLYGON_MODELS + 3, looking up model 3
    // finds null and not the newcomer.
    const std::unique_ptr<polygon_model>& slot = Polygon_models[model_num % MAX_POLYGON_MODELS];
    return slot != nullptr && slot->id == model_num ? slot.get() : nullptr;
}

bool model_h::is_valid() const
{
    // The stored address is only compared, never followed: the record it
    // named may be gone.
    return m_model != nullptr && m_model_num >= 0 && model_lookup_loaded(m_model_num) == m_model;
}

// The pointer is good for immediate use; the model may be unloaded between script calls, so
// members ask for it again in each call and do not keep it.
polygon_model* model_h::get() const
{
    return is_valid() ? m_model : nullptr;
}

// A stale handle reports -1 and not its old number, so the number can't be used for a model that
// is gone.
int model_h::get_id() const
{
    return is_valid() ? m_model_num : -1;
}

const ade_obj<model_h>& l_Model()
{
    static const ade_obj<model_h> type("model", "3D Model (POF) handle");
    return type;
}

const ade_obj<model_h>& l_ModelTextures()
{
    // This type and the three after it carry a model_h like l_Model, but have their own script
    // names and members, so a handle of one is a different type to scripts.
    static const ade_obj<model_h> type("modeltextures_h", "Array of materials");
    return type;
}

const ade_obj<model_h>& l_Thrusters()
{
    static const ade_obj<model_h> type("thrusters", "The thrusters of a model");
    return type;
}

const ade_obj<model_h>& l_Eyepoints()
{
    static const ade_obj<model_h> type("eyepoints", "Array of model eye points");
    return type;
}

const ade_obj<model_h>& l_Dockingbays()
{
    static const ade_obj<model_h> type("dockingbays", "The docking bays of a model");
    return type;
}

namespace {

// Binding the reference calls l_Model() during static initialisation, ahead of the member
// registrars at the end of the file, which attach to that type.
const ade_registrar& Model_type = l_Model();

// The array-like handles share the model's payload and copy nothing: a valid
// handle assigned to one only draws the report.
int model_array(lua_State* L, const ade_obj<model_h>& array_type, const char* copy_error)
{
    // Both start as invalid handles, so an absent second argument leaves assigned invalid and
    // raises no report.
    model_h model;
    model_h assigned;
    if (!ade_args_read(L, "o|o", l_Model().value_target(&model), array_type.value_target(&assigned)) ||
        !model.is_valid()) {
        return ade_args_push(L, "o", array_type.wrap_value(model_h()));
    }
    if (ade_setting(L) && assigned.is_valid()) {
        report_lua_error(L, "%s", copy_error);
    }
    // The array handle wraps the same id and address, so it goes invalid together with the model.
    return ade_args_push(L, "o", array_type.wrap_value(model));
}

int model_textures(lua_State* L)
{
    return model_array(L, l_ModelTextures(), "Attempt to use Incomplete Feature: Modeltextures copy");
}

int model_thrusters(lua_State* L)
{
    return model_array(L, l_Thrusters(), "Attempt to use Incomplete Feature: Thrusters copy");
}

int model_eyepoints(lua_State* L)
{
    return model_array(L, l_Eyepoints(), "Attempt to use Incomplete Feature: Eyepoints copy");
}

int model_dockingbays(lua_State* L)
{
    return model_array(L, l_Dockingbays(), "Attempt to use Incomplete Feature: Docking bays copy");
}

// One side of the bounding box; the eight corners follow every change.
int model_bbox_side(lua_State* L, bool maximum)
{
    model_h model;
    vec3d* value = nullptr;
    if (!ade_args_read(L, "o|o", l_Model().value_target(&model), l_Vector().pointer_target(&value)) ||
        !model.is_valid()) {
        return ade_args_push(L, "o", l_Vector().wrap_value(vmd_zero_vector));
    }
    polygon_model* pm = model.get();
    // A reference into the record: writing through it changes the model's own corner, and the
    // return below reads the same place.
    vec3d& side = maximum ? pm->bbox_max : pm->bbox_min;
    if (ade_setting(L) && value != nullptr) {
        side = *value;
        // The eight corners are stored apart from the two extremes and would keep the old box if
        // not rebuilt here.
        model_bbox_corners(pm->bounding_box, &pm->bbox_min, &pm->bbox_max);
    }
    return ade_args_push(L, "o", l_Vector().wrap_value(side));
}

int model_bbox_max(lua_State* L)
{
    return model_bbox_side(L, true);
}

int model_bbox_min(lua_State* L)
{
    return model_bbox_side(L, false);
}

int model_filename(lua_State* L)
{
    model_h model;
    const char* name = nullptr;
    if (!ade_args_read(L, "o|s", l_Model().value_target(&model), &name) || !model.is_valid()) {
        return ade_args_push(L, "s", "");
    }
    // Handles find their model by id and address, so giving the record another filename does not
    // invalidate them.
    polygon_model* pm = model.get();
    if (ade_setting(L) && name != nullptr) {
        // A longer name is cut to what the field holds.
        std::strncpy(pm->filename, name, sizeof(pm->filename) - 1);
        pm->filename[sizeof(pm->filename) - 1] = '\0';
    }
    return ade_args_push(L, "s", pm->filename);
}

// A number field of the record, stored unchecked.
int model_number_field(lua_State* L, float polygon_model::*field)
{
    model_h model;
    float value = 0.0f;
    if (!ade_args_read(L, "o|f", l_Model().value_target(&model), &value) || !model.is_valid()) {
        return ade_args_push(L, "f", 0.0f);
    }
    polygon_model* pm = model.get();
    // The pointer to member picks the field, which lets Mass and Radius share the reading, the
    // validity check and the 0 returned for a bad handle.
    if (ade_setting(L)) {
        pm->*field = value;
    }
    return ade_args_push(L, "f", pm->*field);
}

int model_mass(lua_State* L)
{
    return model_number_field(L, &polygon_model::mass);
}

int model_radius(lua_State* L)
{
    return model_number_field(L, &polygon_model::radius);
}

int model_moment_of_inertia(lua_State* L)
{
    model_h model;
    // A pointer target stays null when no orientation is assigned, so a plain read leaves the
    // matrix alone.
    orientation_handle* value = nullptr;
    if (!ade_args_read(L, "o|o", l_Model().value_target(&model), l_Matrix().pointer_target(&value)) ||
        !model.is_valid()) {
        return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle()));
    }
    polygon_model* pm = model.get();
    if (ade_setting(L) && value != nullptr) {
        // Copies the matrix into the record; later changes to the script's orientation do not
        // reach the model.
        pm->moment_of_inertia = *value->GetMatrix();
    }
    // The script likewise gets a handle made from the stored matrix; to change the model it has to
    // assign the property.
    return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle(pm->moment_of_inertia)));
}

int model_is_valid(lua_State* L)
{
    model_h model;
    // An argument that is no model handle returns nothing, seen as nil, whereas a handle whose
    // model has been unloaded returns false.
    if (!ade_args_read(L, "o", l_Model().value_target(&model))) {
        return 0;
    }
    return ade_args_push(L, "b", model.is_valid());
}

const ade_virtvar_registrar
    Model_textures("Textures", &model_textures, l_Model(), "modeltextures_h", "Model textures", "modeltextures_h",
                   "Model textures, or an invalid modeltextures handle if the model handle is invalid");
const ade_virtvar_registrar Model_thrusters("Thrusters", &model_thrusters, l_Model(), "thrusters", "Model thrusters",
                                            "thrusters", "Thrusters of the model or invalid handle");
const ade_virtvar_registrar Model_eyepoints("Eyepoints", &model_eyepoints, l_Model(), "eyepoints", "Model eyepoints",
                                            "eyepoints", "Array of eyepoints or invalid handle on error");
const ade_virtvar_registrar Model_dockingbays("Dockingbays", &model_dockingbays, l_Model(), "dockingbays",
                                              "Docking bays handle of model", "dockingbays",
                                              "Array of docking bays on this model, or invalid handle on error");
const ade_virtvar_registrar Model_bbox_max("BoundingBoxMax", &model_bbox_max, l_Model(), "vector",
                                           "Model bounding box maximum", "vector",
                                           "Model bounding box, or an empty vector if the handle is invalid");
const ade_virtvar_registrar Model_bbox_min("BoundingBoxMin", &model_bbox_min, l_Model(), "vector",
                                           "Model bounding box minimum", "vector",
                                           "Model bounding box, or an empty vector if the handle is invalid");
const ade_virtvar_registrar Model_filename("Filename", &model_filename, l_Model(), "string", "Model filename", "string",
                                           "Model filename, or an empty string if the handle is invalid");
const ade_virtvar_registrar Model_mass("Mass", &model_mass, l_Model(), "number", "Model mass", "number",
                                       "Model mass, or 0 if the model handle is invalid");
const ade_virtvar_registrar Model_moment_of_inertia("MomentOfInertia", &model_moment_of_inertia, l_Model(),
                                                    "orientation", "Model moment of inertia", "orientation",
                                                    "Moment of Inertia matrix or identity matrix if invalid");
const ade_virtvar_registrar Model_radius("Radius", &model_radius, l_Model(), "number",
                                         "Model radius (Used for collision & culling detection)", "number",
                                         "Model Radius or 0 if invalid");
const ade_function_registrar Model_is_valid("isValid", &model_is_valid, l_Model(), nullptr,
                                            "True if valid, false or nil if not", "boolean",
                                            "Detects whether handle is valid");

} // namespace
