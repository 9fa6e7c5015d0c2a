/*
 * Lets Lua scripts read and change the physics record of a game object. Shared helpers read the
 * handle and an optional value from the Lua stack, test the handle, store the value when the call
 * is an assignment, and push back what the record then holds. They take a pointer to member, so
 * one helper serves many fields of the same type. Impulses take another path: they go through
 * ship_apply_whack and need a live object as well as a record. The registrar objects at the end
 * tie script names to these functions during static initialisation.
 */
#include "scripting/api/objs/physics_info.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/vecmath.h"

#include "object/object.h"
#include "physics/physics.h"
#include "ship/ship_damage.h"

#include <cmath>

// pi points into the object itself and holds no copy, so a write through the handle reaches the
// object at once. The null test comes before the address is taken, because forming &obj->phys_info
// from a null obj is undefined; a null obj leaves pi null and the handle invalid.
physics_info_h::physics_info_h(object* obj) : object_h(obj), pi(obj != nullptr ? &obj->phys_info : nullptr) {}

bool physics_info_h::is_valid() const
{
    // Nothing here resets pi when the object goes away, so a test of pi alone would accept a
    // record whose object is gone. With an object set, the answer therefore comes from the base
    // class.
    if (objp != nullptr) {
        return object_h::is_valid();
    }
    // Reached with no object: false for a default handle, true where pi was set directly. Such a
    // record can have its fields read and written but cannot be whacked.
    return pi != nullptr;
}

// The type object is a function-local static, built on the first call. Entries can therefore ask
// for it during static initialisation, whatever order the source files are initialised in, and get
// the same object back.
const ade_obj<physics_info_h>& l_Physics()
{
    static const ade_obj<physics_info_h> type("physics", "Physics handle");
    return type;
}

namespace {

// Forces the handle type to exist before the entries further down attach to it, since objects at
// namespace scope in one file are initialised in the order they are written.
const ade_registrar& Physics_type = l_Physics();

// A number field: assignment stores what the reader delivers (0 for nil).
int physics_number(lua_State* L, float physics_record::*field)
{
    physics_info_h handle;
    float value = 0.0f;
    // The value after the bar is optional, which lets one format serve both a read and an
    // assignment. The validity test must stand to the right of the read, as the handle is empty
    // until the reader has filled it.
    if (!ade_args_read(L, "o|f", l_Physics().value_target(&handle), &value) || !handle.is_valid()) {
        return ade_args_push(L, "f", 0.0f);
    }
    if (ade_setting(L)) {
        handle.pi->*field = value;
    }
    // Reads the field again after any store, so an assignment yields what the record now holds.
    // With banking_const at 0.5, a plain read pushes 0.5; assigning 0.8 stores it and pushes 0.8.
    return ade_args_push(L, "f", handle.pi->*field);
}

// The mass divides impulses and whack times: only a positive finite mass is
// stored, anything else (nil's 0 included) leaves the mass as it is.
int physics_mass(lua_State* L)
{
    physics_info_h handle;
    float value = 0.0f;
    if (!ade_args_read(L, "o|f", l_Physics().value_target(&handle), &value) || !handle.is_valid()) {
        return ade_args_push(L, "f", 0.0f);
    }
    // The sign test already turns away NaN, zero and negatives; isfinite is what stops positive
    // infinity. With a mass of 20, assigning -5 or infinity leaves 20, while 12.5 is stored.
    if (ade_setting(L) && std::isfinite(value) && value > 0.0f) {
        handle.pi->mass = value;
    }
    // Pushes the mass in force, so a script whose value was refused gets the old mass back and no
    // error.
    return ade_args_push(L, "f", handle.pi->mass);
}

// A vector field: assignment of nil changes nothing.
int physics_vector(lua_State* L, vec3d physics_record::*field)
{
    physics_info_h handle;
    // A pointer and not a value, so that null can mean "no vector given". With a value, nil could
    // not be told from a zero vector, and assigning nil would stop the object.
    vec3d* value = nullptr;
    if (!ade_args_read(L, "o|o", l_Physics().value_target(&handle), l_Vector().pointer_target(&value)) ||
        !handle.is_valid()) {
        return ade_args_push(L, "o", l_Vector().wrap_value(vmd_zero_vector));
    }
    if (ade_setting(L) && value != nullptr) {
        // Copies the components into the record, so later changes to the script's own vector do
        // not reach the object.
        handle.pi->*field = *value;
    }
    return ade_args_push(L, "o", l_Vector().wrap_value(handle.pi->*field));
}

// Only the bit: no fuel check, sound or afterburner start and stop work.
int physics_afterburner_active(lua_State* L)
{
    physics_info_h handle;
    bool active = false;
    if (!ade_args_read(L, "o|b", l_Physics().value_target(&handle), &active) || !handle.is_valid()) {
        return ade_args_push(L, "b", false);
    }
    if (ade_setting(L)) {
        if (active) {
            // Sets the one flag and keeps the others in the word, among them the two glide flags
            // that physics_is_gliding tests.
            handle.pi->flags |= Physics::Afterburner_on;
        } else {
            // The cast makes the complement an unsigned 32-bit mask of the same width as the mask
            // physics_flag_test takes; the AND then clears the afterburner flag and keeps the
            // rest.
            handle.pi->flags &= ~static_cast<std::uint32_t>(Physics::Afterburner_on);
        }
    }
    return ade_args_push(L, "b", (handle.pi->flags & Physics::Afterburner_on) != 0);
}

// Unlike the field entries, this one lets an invalid handle through the read, because reporting it
// is the purpose: it pushes false. If the read itself fails there is no result, which a script
// sees as nil.
int physics_is_valid(lua_State* L)
{
    physics_info_h handle;
    if (!ade_args_read(L, "o", l_Physics().value_target(&handle))) {
        return 0;
    }
    return ade_args_push(L, "b", handle.is_valid());
}

// Serves the read-only speed functions, so it takes no value and never asks ade_setting. An
// invalid handle gives 0, which a script cannot tell from an object at rest.
int physics_speed_field(lua_State* L, float physics_record::*field)
{
    physics_info_h handle;
    if (!ade_args_read(L, "o", l_Physics().value_target(&handle)) || !handle.is_valid()) {
        return ade_args_push(L, "f", 0.0f);
    }
    return ade_args_push(L, "f", handle.pi->*field);
}

// Returns the stored speed and does not work it out from vel. A script that assigns Velocity and
// then calls getSpeed at once still gets the earlier figure, as the assignment writes vel alone.
int physics_get_speed(lua_State* L)
{
    return physics_speed_field(L, &physics_record::speed);
}

int physics_get_forward_speed(lua_State* L)
{
    return physics_speed_field(L, &physics_record::fspeed);
}

// True when at least one bit of the mask is set, so a caller can pass several flags joined with
// OR. A failed read gives no result; an invalid handle gives false.
int physics_flag_test(lua_State* L, std::uint32_t mask)
{
    physics_info_h handle;
    if (!ade_args_read(L, "o", l_Physics().value_target(&handle))) {
        return 0;
    }
    // The validity test must come first: it short-circuits, and pi may be null when it fails.
    return ade_args_push(L, "b", handle.is_valid() && (handle.pi->flags & mask) != 0);
}

// Tests the same bit that AfterburnerActive reads and writes. They differ on a failed read, where
// the property pushes false and this function returns nothing.
int physics_is_afterburner_active(lua_State* L)
{
    return physics_flag_test(L, Physics::Afterburner_on);
}

// Either flag is enough: an object with Force_glide set and Gliding clear counts as gliding.
int physics_is_gliding(lua_State* L)
{
    return physics_flag_test(L, Physics::Gliding | Physics::Force_glide);
}

// The hit point is worked out in a value of its own, so neither the script's
// vectors nor the object's position change.
int physics_whack(lua_State* L, bool world_position)
{
    physics_info_h handle;
    vec3d impulse = vmd_zero_vector;
    vec3d* position = nullptr;
    // Handle and impulse are required and the position is optional. A pointer is used for the
    // position so that leaving it out differs from passing a zero vector, which matters for the
    // world variant.
    if (!ade_args_read(L, "oo|o", l_Physics().value_target(&handle), l_Vector().value_target(&impulse),
                       l_Vector().pointer_target(&position))) {
        return 0;
    }
    // A valid handle may carry a record with no object behind it. The whack needs the object for
    // its centre and as its target, so that case answers false.
    if (!handle.is_valid() || handle.objp == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // Without a position the hit is at the object's centre.
    vec3d hit_point = handle.objp->pos;
    if (position != nullptr) {
        if (world_position) {
            hit_point = *position;
        } else {
            // The offset is added along world axes, with no rotation by the object's orientation.
            // For an object at (100, 0, 0) and a position of (0, 5, 0), this gives (100, 5, 0);
            // the world variant above would hit at (0, 5, 0).
            vm_vec_add_in_place(&hit_point, position);
        }
    }
    ship_apply_whack(&impulse, &hit_point, handle.objp);
    // True means the whack was handed on; nothing is read back about its effect on the object.
    return ade_args_push(L, "b", true);
}

int physics_apply_whack(lua_State* L)
{
    return physics_whack(L, false);
}

int physics_apply_whack_world(lua_State* L)
{
    return physics_whack(L, true);
}

// An entry needs a function that takes just the Lua state. The lambda captures nothing, so it can
// stand in for one while fixing which field the shared helper works on.
const ade_virtvar_registrar Physics_afterburner_accel_time(
    "AfterburnerAccelerationTime",
    [](lua_State* L) { return physics_number(L, &physics_record::afterburner_forward_accel_time); }, l_Physics(),
    "number", "Afterburner acceleration time", "number", "Afterburner acceleration time, or 0 if handle is invalid");
const ade_virtvar_registrar Physics_afterburner_max_vel(
    "AfterburnerVelocityMax", [](lua_State* L) { return physics_vector(L, &physics_record::afterburner_max_vel); },
    l_Physics(), "vector", "Afterburner max velocity (Local vector)", "vector",
    "Afterburner max velocity, or null vector if handle is invalid");
const ade_virtvar_registrar Physics_banking_const(
    "BankingConstant", [](lua_State* L) { return physics_number(L, &physics_record::banking_const); }, l_Physics(),
    "number", "Banking constant", "number", "Banking constant, or 0 if handle is invalid");
const ade_virtvar_registrar Physics_forward_accel_time(
    "ForwardAccelerationTime", [](lua_State* L) { return physics_number(L, &physics_record::forward_accel_time); },
    l_Physics(), "number", "Forward acceleration time", "number",
    "Forward acceleration time, or 0 if handle is invalid");
const ade_virtvar_registrar Physics_forward_decel_time(
    "ForwardDecelerationTime", [](lua_State* L) { return physics_number(L, &physics_record::forward_decel_time); },
    l_Physics(), "number", "Forward deceleration time", "number",
    "Forward decleration time, or 0 if handle is invalid");
const ade_virtvar_registrar Physics_forward_thrust(
    "ForwardThrust", [](lua_State* L) { return physics_number(L, &physics_record::forward_thrust); }, l_Physics(),
    "number", "Forward thrust amount (0-1), used primarily for thruster graphics", "number",
    "Forward thrust, or 0 if handle is invalid");
// Bound to its own function and not to physics_number, which would let a script store a zero or
// negative mass.
const ade_virtvar_registrar Physics_mass(
    "Mass", &physics_mass, l_Physics(), "number", "Object mass",
    "number", "Object mass, or 0 if handle is invalid");
const ade_virtvar_registrar Physics_rotvel(
    "RotationalVelocity", [](lua_State* L) { return physics_vector(L, &physics_record::rotvel); }, l_Physics(),
    "vector", "Rotational velocity (Local vector)", "vector",
    "Rotational velocity, or null vector if handle is invalid");
const ade_virtvar_registrar Physics_rotdamp(
    "RotationalVelocityDamping", [](lua_State* L) { return physics_number(L, &physics_record::rotdamp); }, l_Physics(),
    "number", "Rotational damping, ie derivative of rotational speed", "number",
    "Rotational damping, or 0 if handle is invalid");
const ade_virtvar_registrar Physics_desired_rotvel(
    "RotationalVelocityDesired", [](lua_State* L) { return physics_vector(L, &physics_record::desired_rotvel); },
    l_Physics(), "vector", "Desired rotational velocity", "vector",
    "Desired rotational velocity, or null vector if handle is invalid");
const ade_virtvar_registrar Physics_max_rotvel(
    "RotationalVelocityMax", [](lua_State* L) { return physics_vector(L, &physics_record::max_rotvel); }, l_Physics(),
    "vector", "Maximum rotational velocity (Local vector)", "vector",
    "Maximum rotational velocity, or null vector if handle is invalid");
const ade_virtvar_registrar Physics_shockwave_shake_amp(
    "ShockwaveShakeAmplitude", [](lua_State* L) { return physics_number(L, &physics_record::shockwave_shake_amp); },
    l_Physics(), "number", "How much shaking from shockwaves is applied to object", "number",
    "Shockwave shake amplitude, or 0 if handle is invalid");
const ade_virtvar_registrar Physics_side_thrust(
    "SideThrust", [](lua_State* L) { return physics_number(L, &physics_record::side_thrust); }, l_Physics(), "number",
    "Side thrust amount (0-1), used primarily for thruster graphics", "number",
    "Side thrust amount, or 0 if handle is invalid");
const ade_virtvar_registrar Physics_slide_accel_time(
    "SlideAccelerationTime", [](lua_State* L) { return physics_number(L, &physics_record::slide_accel_time); },
    l_Physics(), "number", "Time to accelerate to maximum slide velocity", "number",
    "Sliding acceleration time, or 0 if handle is invalid");
const ade_virtvar_registrar Physics_slide_decel_time(
    "SlideDecelerationTime", [](lua_State* L) { return physics_number(L, &physics_record::slide_decel_time); },
    l_Physics(), "number", "Time to decelerate from maximum slide speed", "number",
    "Sliding deceleration time, or 0 if handle is invalid");
const ade_virtvar_registrar Physics_vel(
    "Velocity", [](lua_State* L) { return physics_vector(L, &physics_record::vel); }, l_Physics(), "vector",
    "Object world velocity (World vector)", "vector", "Object velocity, or null vector if handle is invalid");
const ade_virtvar_registrar Physics_side_slip_time_const(
    "VelocityDamping", [](lua_State* L) { return physics_number(L, &physics_record::side_slip_time_const); },
    l_Physics(), "number",
    "Damping, the natural period (1 / omega) of the dampening effects on top of the acceleration model. Called "
    "'side_slip_time_const' in code base. ",
    "number", "Damping, or 0 if handle is invalid");
const ade_virtvar_registrar Physics_desired_vel(
    "VelocityDesired", [](lua_State* L) { return physics_vector(L, &physics_record::desired_vel); }, l_Physics(),
    "vector", "Desired velocity (World vector)", "vector", "Desired velocity, or null vector if handle is invalid");
// Described in the object's local axes, while Velocity and VelocityDesired are world vectors.
// Their components can be compared only after a rotation, which these entries leave to the script.
const ade_virtvar_registrar Physics_max_vel(
    "VelocityMax", [](lua_State* L) { return physics_vector(L, &physics_record::max_vel); }, l_Physics(), "vector",
    "Object max local velocity (Local vector)", "vector", "Maximum velocity, or null vector if handle is invalid");
const ade_virtvar_registrar Physics_vert_thrust(
    "VerticalThrust", [](lua_State* L) { return physics_number(L, &physics_record::vert_thrust); }, l_Physics(),
    "number", "Vertical thrust amount (0-1), used primarily for thruster graphics", "number",
    "Vertical thrust amount, or 0 if handle is invalid");
// The registrar and the function it binds differ only in the case of their first letter. This
// entry can be assigned, whereas isAfterburnerActive below can just be asked.
const ade_virtvar_registrar Physics_afterburner_active("AfterburnerActive", &physics_afterburner_active, l_Physics(),
                                                       "boolean", "Specifies if the afterburner is active or not",
                                                       "boolean", "true if afterburner is active false otherwise");
const ade_function_registrar Physics_is_valid("isValid", &physics_is_valid, l_Physics(), nullptr,
                                              "True if valid, false or nil if not", "boolean",
                                              "Detects whether handle is valid");
const ade_function_registrar Physics_get_speed("getSpeed", &physics_get_speed, l_Physics(), nullptr,
                                               "Gets total speed as of last frame", "number",
                                               "Total speed, or 0 if handle is invalid");
const ade_function_registrar
    Physics_get_forward_speed("getForwardSpeed", &physics_get_forward_speed, l_Physics(), nullptr,
                              "Gets total speed in the ship's 'forward' direction as of last frame", "number",
                              "Total forward speed, or 0 if handle is invalid");
const ade_function_registrar Physics_is_afterburner_active("isAfterburnerActive", &physics_is_afterburner_active,
                                                           l_Physics(), nullptr,
                                                           "True if Afterburners are on, false or nil if not",
                                                           "boolean", "Detects whether afterburner is active");
const ade_function_registrar Physics_is_gliding("isGliding", &physics_is_gliding, l_Physics(), nullptr,
                                                "True if glide mode is on, false or nil if not", "boolean",
                                                "Detects if ship is gliding");
const ade_function_registrar Physics_apply_whack(
    "applyWhack", &physics_apply_whack, l_Physics(), "vector Impulse, [ vector Position]",
    "Applies a whack to an object based on an impulse vector, indicating the direction and strength of whack and "
    "optionally at a position relative to the ship in world orientation, the ship's center being default.",
    "boolean", "true if it succeeded, false otherwise");
const ade_function_registrar Physics_apply_whack_world(
    "applyWhackWorld", &physics_apply_whack_world, l_Physics(), "vector Impulse, [ vector Position]",
    "Applies a whack to an object based on an impulse vector, indicating the direction and strength of whack and "
    "optionally at a world position, the ship's center being default.",
    "boolean", "true if it succeeded, false otherwise");

} // namespace
