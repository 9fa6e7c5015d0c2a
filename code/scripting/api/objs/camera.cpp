/*
 * Gives scripts the camera type: a camera's name, field of view, orientation, position and ties to
 * objects. Apart from isValid, the functions turn the handle into a camera pointer through
 * camera_of and end with a fallback result when it is null. One function serves both reading and
 * writing of a property: ade_setting tells the two apart, and the value sent back is asked of the
 * camera after any write. The tie properties share two functions driven by the member pointer
 * tables Camera_host and Camera_target. The registrars at the end bind the functions to their
 * script names during static initialization.
 */
#include "scripting/api/objs/camera.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/api/objs/vecmath.h"

#include "graphics/gr_options.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

const ade_obj<camera_handle>& l_Camera()
{
    // A function-local static is built on first use, so registrars in this or another source can
    // name the type during static initialization, whatever order the sources are initialized in.
    static const ade_obj<camera_handle> type("camera", "Camera handle");
    return type;
}

namespace {

// The camera a valid handle names, else null.
camera* camera_of(const camera_handle& handle)
{
    return handle.get_camera();
}

// The ship subsystem that sits on the submodel of a ship object, or null when
// the object is no ship, the submodel is none or the ship's model is not
// loaded.
ship_subsys* subsystem_on_submodel(object* objp, int submodel)
{
    // The order of the tests matters: objp is checked before its fields are read, and instance
    // counts as a ship slot only for an OBJ_SHIP, so it is range-checked before Ships is indexed.
    if (objp == nullptr || objp->type != OBJ_SHIP || submodel < 0 || objp->instance < 0 ||
        objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    ship& shipp = Ships[objp->instance];
    // The class index is checked before it selects the model number: with 3 classes, 0 to 2 pass
    // and 3 gives null.
    if (shipp.ship_info_index < 0 || shipp.ship_info_index >= static_cast<int>(Ship_info.size()) ||
        model_lookup_loaded(Ship_info[static_cast<std::size_t>(shipp.ship_info_index)].model_num) == nullptr) {
        return nullptr;
    }
    // The first match wins: if two subsystems share a submodel, the later one in the list is not
    // reported. Subsystems without a model entry are skipped, since the submodel number is read
    // from that entry.
    for (ship_subsys* ss = GET_FIRST(&shipp.subsys_list); ss != END_OF_LIST(&shipp.subsys_list); ss = GET_NEXT(ss)) {
        if (ss->system_info != nullptr && ss->system_info->subobj_num == submodel) {
            return ss;
        }
    }
    return nullptr;
}

// Pushes a default subsystem handle when nothing is found, so a script gets a handle it can test
// and not nil.
int push_subsystem_on(lua_State* L, object* objp, int submodel)
{
    ship_subsys* ss = subsystem_on_submodel(objp, submodel);
    if (ss == nullptr) {
        return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle()));
    }
    return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle(objp, ss)));
}

// Null is answered first because OBJ_INDEX needs a pointer to a real object.
int push_object(lua_State* L, object* objp)
{
    if (objp == nullptr) {
        return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
    }
    return ade_args_push(L, "o", ade_object_value_for_object(OBJ_INDEX(objp)));
}

// A handle that cannot be read and one whose camera is gone both give an empty string.
int camera_tostring(lua_State* L)
{
    camera_handle handle;
    if (!ade_args_read(L, "o", l_Camera().value_target(&handle)) || camera_of(handle) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", camera_of(handle)->get_name());
}

// The 0 after a failed read is the number of Lua results, so the script sees nil. A handle that
// can be read gives a boolean even when its camera no longer exists.
int camera_is_valid(lua_State* L)
{
    camera_handle handle;
    if (!ade_args_read(L, "o", l_Camera().value_target(&handle))) {
        return 0;
    }
    return ade_args_push(L, "b", handle.is_valid());
}

// The name is optional in the format because a plain read passes the handle alone. The null test
// keeps a write without a string away from set_name.
int camera_name(lua_State* L)
{
    camera_handle handle;
    const char* name = nullptr;
    if (!ade_args_read(L, "o|s", l_Camera().value_target(&handle), &name)) {
        return ade_args_push(L, "s", "");
    }
    camera* cam = camera_of(handle);
    if (cam == nullptr) {
        return ade_args_push(L, "s", "");
    }
    if (ade_setting(L) && name != nullptr) {
        // The name field keeps its first 31 characters.
        cam->set_name(name);
    }
    return ade_args_push(L, "s", cam->get_name());
}

// The local fov starts at the default, so a write that supplies no number zooms to Gr_default_fov.
int camera_fov(lua_State* L)
{
    camera_handle handle;
    float fov = Gr_default_fov;
    if (!ade_args_read(L, "o|f", l_Camera().value_target(&handle), &fov)) {
        return ade_args_push(L, "f", 0.0f);
    }
    camera* cam = camera_of(handle);
    if (cam == nullptr) {
        return ade_args_push(L, "f", 0.0f);
    }
    if (ade_setting(L)) {
        // Zero total, acceleration and deceleration times ask for the change without a transition;
        // setFOV is the way to ask for a gradual one.
        cam->zoom_to(fov, 0.0f, 0.0f, 0.0f);
    }
    return ade_args_push(L, "f", cam->current_fov());
}

int camera_orientation(lua_State* L)
{
    camera_handle handle;
    orientation_handle* orient = nullptr;
    if (!ade_args_read(L, "o|o", l_Camera().value_target(&handle), l_Matrix().pointer_target(&orient))) {
        return ade_args_push(L, "f", 0.0f);
    }
    camera* cam = camera_of(handle);
    if (cam == nullptr) {
        // A number, not an orientation: what scripts have always been given.
        return ade_args_push(L, "f", 0.0f);
    }
    // The pointer stays null on a plain read, and it must be tested before GetMatrix is called
    // through it.
    if (ade_setting(L) && orient != nullptr) {
        cam->rotate_to(orient->GetMatrix(), 0.0f, 0.0f, 0.0f);
    }
    // The view is computed from the camera and not echoed from orient, so a script gets what the
    // camera reports after the write. The null first argument leaves out the position.
    matrix view = vmd_identity_matrix;
    cam->compute_view(nullptr, &view);
    return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle(view)));
}

// The fallback is the zero vector, which looks the same as a camera standing at the origin; a
// script that must tell them apart has to ask isValid.
int camera_position(lua_State* L)
{
    camera_handle handle;
    vec3d* pos = nullptr;
    if (!ade_args_read(L, "o|o", l_Camera().value_target(&handle), l_Vector().pointer_target(&pos))) {
        return ade_args_push(L, "o", l_Vector().wrap_value(vmd_zero_vector));
    }
    camera* cam = camera_of(handle);
    if (cam == nullptr) {
        return ade_args_push(L, "o", l_Vector().wrap_value(vmd_zero_vector));
    }
    if (ade_setting(L) && pos != nullptr) {
        cam->move_to(pos, 0.0f, 0.0f, 0.0f);
    }
    vec3d view = vmd_zero_vector;
    cam->compute_view(&view, nullptr);
    return ade_args_push(L, "o", l_Vector().wrap_value(view));
}

// The objects a camera is tied to: the one it sits on (its host) and the one
// it looks at (its target), each with the submodel it is tied to.
struct camera_tie {
    // A submodel of -1 ties the camera to the object as a whole.
    void (camera::*set)(object* obj, int submodel);
    object* (camera::*get)() const;
    int (camera::*submodel)() const;
};
// The three members of an entry must belong to the same tie, or a write would go to one tie and
// the value sent back would come from the other.
const camera_tie Camera_host{&camera::set_object_host, &camera::get_object_host, &camera::get_object_host_submodel};
const camera_tie Camera_target{
    &camera::set_object_target, &camera::get_object_target, &camera::get_object_target_submodel};

// The tied object, set from a valid object handle.
int camera_tied_object(lua_State* L, const camera_tie& tie)
{
    camera_handle handle;
    object_handle value;
    if (!ade_args_read(L, "o|o", l_Camera().value_target(&handle), l_Object().value_target(&value))) {
        return push_object(L, nullptr);
    }
    camera* cam = camera_of(handle);
    if (cam == nullptr) {
        return push_object(L, nullptr);
    }
    // An invalid or missing object leaves the tie as it is, so assigning one does not untie the
    // camera. The -1 passed to the setter names no submodel, and for a negative submodel
    // subsystem_on_submodel answers null.
    if (ade_setting(L) && object_handle_is_valid(&value)) {
        (cam->*tie.set)(value.objp, -1);
    }
    return push_object(L, (cam->*tie.get)());
}

// The tied object's subsystem, set from a valid subsystem handle whose
// subsystem has a model entry.
int camera_tied_subsystem(lua_State* L, const camera_tie& tie)
{
    camera_handle handle;
    ship_subsys_handle sub;
    if (!ade_args_read(L, "o|o", l_Camera().value_target(&handle), l_Subsystem().value_target(&sub))) {
        return push_subsystem_on(L, nullptr, -1);
    }
    camera* cam = camera_of(handle);
    if (cam == nullptr) {
        return push_subsystem_on(L, nullptr, -1);
    }
    // The subsystem pointer is followed only once the handle is valid, and the submodel number is
    // read only once there is a model entry. Object and submodel are set in one call, so assigning
    // a subsystem also replaces the tied object.
    if (ade_setting(L) && sub.isValid() && sub.ss->system_info != nullptr) {
        (cam->*tie.set)(sub.objp, sub.ss->system_info->subobj_num);
    }
    // The camera is asked for an object and a submodel number, not a subsystem, so the subsystem
    // is searched for again on each read.
    return push_subsystem_on(L, (cam->*tie.get)(), (cam->*tie.submodel)());
}

// The tie is fixed here and in the next three functions because a registered function receives
// nothing but the Lua state.
int camera_self(lua_State* L)
{
    return camera_tied_object(L, Camera_host);
}

int camera_self_subsystem(lua_State* L)
{
    return camera_tied_subsystem(L, Camera_host);
}

int camera_target(lua_State* L)
{
    return camera_tied_object(L, Camera_target);
}

int camera_target_subsystem(lua_State* L)
{
    return camera_tied_subsystem(L, Camera_target);
}

// All four numbers are optional: setFOV(0.9, 2) gives fov 0.9 and time 2 and leaves both ramps at
// 0. The true result says that the request was handed to the camera, not that the zoom has
// finished.
int camera_set_fov(lua_State* L)
{
    camera_handle handle;
    float fov = Gr_default_fov;
    float time = 0.0f;
    float accel = 0.0f;
    float decel = 0.0f;
    if (!ade_args_read(L, "o|ffff", l_Camera().value_target(&handle), &fov, &time, &accel, &decel)) {
        return 0;
    }
    camera* cam = camera_of(handle);
    if (cam == nullptr) {
        return 0;
    }
    cam->zoom_to(fov, time, accel, decel);
    return ade_args_push(L, "b", true);
}

int camera_set_orientation(lua_State* L)
{
    camera_handle handle;
    orientation_handle* orient = nullptr;
    float time = 0.0f;
    float accel = 0.0f;
    float decel = 0.0f;
    if (!ade_args_read(L, "o|offf", l_Camera().value_target(&handle), l_Matrix().pointer_target(&orient), &time,
            &accel, &decel)) {
        return 0;
    }
    camera* cam = camera_of(handle);
    if (cam == nullptr) {
        return 0;
    }
    // A missing orientation is handed on as null and is not an error: as the registered text says,
    // the camera then stops where it is. The conditional is needed because GetMatrix cannot be
    // called through a null pointer.
    cam->rotate_to(orient != nullptr ? orient->GetMatrix() : nullptr, time, accel, decel);
    return ade_args_push(L, "b", true);
}

int camera_set_position(lua_State* L)
{
    camera_handle handle;
    vec3d* pos = nullptr;
    float time = 0.0f;
    float accel = 0.0f;
    float decel = 0.0f;
    if (!ade_args_read(L, "o|offf", l_Camera().value_target(&handle), l_Vector().pointer_target(&pos), &time,
            &accel, &decel)) {
        return 0;
    }
    camera* cam = camera_of(handle);
    if (cam == nullptr) {
        return 0;
    }
    // A null position is passed on as it is, with the same meaning as a missing orientation in
    // setOrientation.
    cam->move_to(pos, time, accel, decel);
    return ade_args_push(L, "b", true);
}

// Constructing these objects does the registering. The type argument decides which handle gets the
// name; the text after it lists a function's arguments or, for a property, the type that may be
// assigned.
const ade_function_registrar Camera_op_tostring("__tostring", &camera_tostring, l_Camera(), nullptr,
    "Camera name",
    "string", "Camera name, or an empty string if handle is invalid");
const ade_function_registrar Camera_isValid("isValid", &camera_is_valid, l_Camera(), nullptr,
    "True if valid, false or nil if not",
    "boolean", "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_virtvar_registrar Camera_Name("Name", &camera_name, l_Camera(), "string",
    "New camera name",
    "string", "Camera name");
const ade_virtvar_registrar Camera_FOV("FOV", &camera_fov, l_Camera(), "number",
    "New camera FOV (in radians)",
    "number", "Camera FOV (in radians)");
const ade_virtvar_registrar Camera_Orientation("Orientation", &camera_orientation, l_Camera(), "orientation",
    "New camera orientation",
    "orientation", "Camera orientation");
const ade_virtvar_registrar Camera_Position("Position", &camera_position, l_Camera(), "vector",
    "New camera position",
    "vector", "Camera position");
const ade_virtvar_registrar Camera_Self("Self", &camera_self, l_Camera(), "object",
    "New mount object",
    "object", "Camera object");
const ade_virtvar_registrar Camera_SelfSubsystem("SelfSubsystem", &camera_self_subsystem, l_Camera(), "subsystem",
    "New mount object subsystem",
    "subsystem", "Subsystem that the camera is mounted on");
const ade_virtvar_registrar Camera_Target("Target", &camera_target, l_Camera(), "object",
    "New target object",
    "object", "Camera target object");
const ade_virtvar_registrar Camera_TargetSubsystem("TargetSubsystem", &camera_target_subsystem, l_Camera(), "subsystem",
    "New target subsystem",
    "subsystem", "Subsystem that the camera is pointed at");
// The square brackets mark optional arguments and have to stay in step with the part after the bar
// in the read format, here o|ffff.
const ade_function_registrar Camera_setFOV("setFOV", &camera_set_fov, l_Camera(), "[number FOV, number ZoomTime, number ZoomAccelerationTime, number ZoomDecelerationTime]",
    "Sets camera FOV<br>FOV is the final field of view, in radians, of the camera.<br>Zoom Time is the total time to take zooming in or out.<br>Acceleration Time is the total time it should take the camera to get up to full zoom speed.<br>Deceleration Time is the total time it should take the camera to slow down from full zoom speed.",
    "boolean", "true if successful, false or nil otherwise");
const ade_function_registrar Camera_setOrientation("setOrientation", &camera_set_orientation, l_Camera(), "[orientation WorldOrientation, number RotationTime, number AccelerationTime, number DecelerationTime]",
    "Sets camera orientation and velocity data.<br>Orientation is the final orientation for the camera, after it has finished moving. If not specified, the camera will simply stop at its current orientation.<br>Rotation time (seconds) is how long total, including acceleration, the camera should take to rotate. If it is not specified, the camera will jump to the specified orientation.<br>Acceleration time (seconds) is how long it should take the camera to get 'up to speed'. If not specified, the camera will instantly start moving.<br>Deceleration time (seconds) is how long it should take the camera to slow down. If not specified, the camera will instantly stop moving.",
    "boolean", "true if successful, false or nil otherwise");
const ade_function_registrar Camera_setPosition("setPosition", &camera_set_position, l_Camera(), "[vector Position, number TranslationTime, number AccelerationTime, number DecelerationTime]",
    "Sets camera position and velocity data.<br>Position is the final position for the camera. If not specified, the camera will simply stop at its current position.<br>Translation time (seconds) is how long total, including acceleration, the camera should take to move. If it is not specified, the camera will jump to the specified position.<br>Acceleration time (seconds) is how long it should take the camera to get 'up to speed'. If not specified, the camera will instantly start moving.<br>Deceleration time (seconds) is how long it should take the camera to slow down. If not specified, the camera will instantly stop moving.",
    "boolean", "true if successful, false or nil otherwise");

} // namespace
