#include "scripting/api/objs/camera.h"

const ade_obj<camera_handle>& l_Camera()
{
    static const ade_obj<camera_handle> type("camera", "Camera handle");
    return type;
}

namespace {

// The entries' work comes with the bodies of the scripts' interface; until
// then each answers with no value.
int camera_tostring(lua_State*)
{
    return 0;
}

int camera_is_valid(lua_State*)
{
    return 0;
}

int camera_name(lua_State*)
{
    return 0;
}

int camera_fov(lua_State*)
{
    return 0;
}

int camera_orientation(lua_State*)
{
    return 0;
}

int camera_position(lua_State*)
{
    return 0;
}

int camera_self(lua_State*)
{
    return 0;
}

int camera_self_subsystem(lua_State*)
{
    return 0;
}

int camera_target(lua_State*)
{
    return 0;
}

int camera_target_subsystem(lua_State*)
{
    return 0;
}

int camera_set_fov(lua_State*)
{
    return 0;
}

int camera_set_orientation(lua_State*)
{
    return 0;
}

int camera_set_position(lua_State*)
{
    return 0;
}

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
