// The members of the scripts' beam handle: a firing beam, reached through its
// object's instance in Beams, with its parent, target, sweep directions and
// the collisions the beam code listed this frame.
#include "scripting/ade_args.h"
#include "scripting/api/objs/collision_info.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/api/objs/vecmath.h"

#include "object/object.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

namespace {

// The beam record of a valid handle, else null.
beam* beam_of(const object_handle& handle)
{
    if (!handle.is_valid() || handle.objp->instance < 0 || handle.objp->instance >= MAX_BEAMS) {
        return nullptr;
    }
    return &Beams[handle.objp->instance];
}

int push_vector(lua_State* L, const vec3d& v)
{
    return ade_args_push(L, "o", l_Vector().wrap_value(v));
}

int push_object_of(lua_State* L, const object* objp)
{
    if (objp == nullptr) {
        return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
    }
    return ade_args_push(L, "o", ade_object_value_for_object(OBJ_INDEX(objp)));
}

int push_subsystem_of(lua_State* L, object* objp, ship_subsys* ss)
{
    return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle(objp, ss)));
}

int beam_class(lua_State* L)
{
    object_handle handle;
    int index = -1;
    beam* b = nullptr;
    if (!ade_args_read(L, "o|o", l_Beam().value_target(&handle), l_WeaponClass().value_target(&index)) ||
        (b = beam_of(handle)) == nullptr) {
        return ade_args_push(L, "o", l_WeaponClass().wrap_value(-1));
    }
    // The beam code indexes the class table by it: only a class that exists
    // is stored.
    if (ade_setting(L) && index >= 0 && index < weapon_info_size()) {
        b->weapon_info_index = index;
    }
    return ade_args_push(L, "o", l_WeaponClass().wrap_value(b->weapon_info_index));
}

int beam_point(lua_State* L, vec3d beam::*field)
{
    object_handle handle;
    vec3d* value = nullptr;
    beam* b = nullptr;
    if (!ade_args_read(L, "o|o", l_Beam().value_target(&handle), l_Vector().pointer_target(&value)) ||
        (b = beam_of(handle)) == nullptr) {
        return push_vector(L, vmd_zero_vector);
    }
    if (ade_setting(L) && value != nullptr) {
        b->*field = *value;
    }
    return push_vector(L, b->*field);
}

int beam_last_shot(lua_State* L)
{
    return beam_point(L, &beam::last_shot);
}

int beam_last_start(lua_State* L)
{
    return beam_point(L, &beam::last_start);
}

// Reads the beam and an optional value of the type; null when the beam
// handle is invalid.
template <typename Payload>
beam* read_beam_and(lua_State* L, const ade_obj<Payload>& type, Payload* value)
{
    object_handle handle;
    if (!ade_args_read(L, "o|o", l_Beam().value_target(&handle), type.value_target(value))) {
        return nullptr;
    }
    return beam_of(handle);
}

// The beam keeps one target and one parent signature: a value carrying the
// stored one names what is stored already and changes nothing, even another
// subsystem of that ship. Here the object of the pair (target or parent)
// named by objp and sig; an invalid value clears the object and its
// signature.
int beam_object(lua_State* L, object* beam::*objp, int beam::*sig)
{
    object_handle value;
    beam* b = read_beam_and(L, l_Object(), &value);
    if (b == nullptr) {
        return push_object_of(L, nullptr);
    }
    if (ade_setting(L)) {
        if (value.is_valid()) {
            if (b->*sig != value.sig) {
                b->*objp = value.objp;
                b->*sig = value.sig;
            }
        } else {
            b->*objp = nullptr;
            b->*sig = 0;
        }
    }
    return push_object_of(L, b->*objp);
}

// The subsystem of the pair named by objp, subsys and sig; the signature is
// taken from the value only with take_sig. An invalid value clears the ship
// and the subsystem and leaves the signature.
int beam_subsystem(lua_State* L, object* beam::*objp, ship_subsys* beam::*subsys, int beam::*sig, bool take_sig)
{
    ship_subsys_handle value;
    beam* b = read_beam_and(L, l_Subsystem(), &value);
    if (b == nullptr) {
        return push_subsystem_of(L, nullptr, nullptr);
    }
    if (ade_setting(L)) {
        if (value.isValid()) {
            if (b->*sig != value.sig) {
                b->*objp = value.objp;
                b->*subsys = value.ss;
                if (take_sig) {
                    b->*sig = value.sig;
                }
            }
        } else {
            b->*objp = nullptr;
            b->*subsys = nullptr;
        }
    }
    return push_subsystem_of(L, b->*objp, b->*subsys);
}

int beam_target(lua_State* L)
{
    return beam_object(L, &beam::target, &beam::target_sig);
}

int beam_target_subsystem(lua_State* L)
{
    return beam_subsystem(L, &beam::target, &beam::target_subsys, &beam::target_sig, true);
}

int beam_parent_ship(lua_State* L)
{
    return beam_object(L, &beam::objp, &beam::sig);
}

// The parent signature stays the old parent's when the turret of another
// ship is given.
int beam_parent_subsystem(lua_State* L)
{
    return beam_subsystem(L, &beam::objp, &beam::subsys, &beam::sig, false);
}

int beam_collision_count(lua_State* L)
{
    object_handle handle;
    beam* b = nullptr;
    if (!ade_args_read(L, "o", l_Beam().value_target(&handle)) || (b = beam_of(handle)) == nullptr) {
        return 0;
    }
    return ade_args_push(L, "i", b->f_collision_count);
}

// Entry n (from 1) of the collision list, any of its 10 places whatever the
// count filled this frame; null for an invalid handle or a number outside.
const beam_collision* read_collision(lua_State* L)
{
    object_handle handle;
    int number = 0;
    beam* b = nullptr;
    if (!ade_args_read(L, "oi", l_Beam().value_target(&handle), &number) || (b = beam_of(handle)) == nullptr ||
        number < 1 || number > MAX_BEAM_COLLISIONS) {
        return nullptr;
    }
    return &b->f_collisions[number - 1];
}

int beam_collision_position(lua_State* L)
{
    const beam_collision* collision = read_collision(L);
    return push_vector(L, collision != nullptr ? collision->cinfo.hit_world : vmd_zero_vector);
}

int beam_collision_information(lua_State* L)
{
    const beam_collision* collision = read_collision(L);
    if (collision == nullptr) {
        return ade_args_push(L, "o", l_ColInfo().wrap_value(collision_info_h()));
    }
    return ade_args_push(L, "o", l_ColInfo().wrap_value(collision_info_h(collision->cinfo)));
}

int beam_collision_object(lua_State* L)
{
    const beam_collision* collision = read_collision(L);
    if (collision == nullptr) {
        return push_object_of(L, nullptr);
    }
    return ade_args_push(L, "o", ade_object_value_for_object(collision->c_objnum));
}

int beam_is_exit_collision(lua_State* L)
{
    const beam_collision* collision = read_collision(L);
    if (collision == nullptr) {
        return 0;
    }
    return ade_args_push(L, "b", collision->is_exit_collision != 0);
}

int beam_direction(lua_State* L, vec3d beam_aim_info::*direction)
{
    object_handle handle;
    beam* b = nullptr;
    if (!ade_args_read(L, "o", l_Beam().value_target(&handle)) || (b = beam_of(handle)) == nullptr) {
        return push_vector(L, vmd_zero_vector);
    }
    return push_vector(L, b->binfo.*direction);
}

int beam_start_direction(lua_State* L)
{
    return beam_direction(L, &beam_aim_info::dir_a);
}

int beam_end_direction(lua_State* L)
{
    return beam_direction(L, &beam_aim_info::dir_b);
}

const ade_virtvar_registrar Beam_class_entry("Class", &beam_class, l_Beam(), "weaponclass", "Weapon's class",
    "weaponclass", "Weapon class, or invalid weaponclass handle if beam handle is invalid");
const ade_virtvar_registrar Beam_last_shot("LastShot", &beam_last_shot, l_Beam(), "vector", "End point of the beam",
    "vector", "vector or null vector if beam handle is not valid");
const ade_virtvar_registrar Beam_last_start("LastStart", &beam_last_start, l_Beam(), "vector",
    "Start point of the beam", "vector", "vector or null vector if beam handle is not valid");
const ade_virtvar_registrar Beam_target("Target", &beam_target, l_Beam(), "object",
    "Target of beam. Value may also be a deriviative of the 'object' class, such as 'ship'.", "object",
    "Beam target, or invalid object handle if beam handle is invalid");
const ade_virtvar_registrar Beam_target_subsystem("TargetSubsystem", &beam_target_subsystem, l_Beam(), "subsystem",
    "Subsystem that beam is targeting.", "subsystem",
    "Target subsystem, or invalid subsystem handle if beam handle is invalid");
const ade_virtvar_registrar Beam_parent_ship("ParentShip", &beam_parent_ship, l_Beam(), "object",
    "Parent of the beam.", "object", "Beam parent, or invalid object handle if beam handle is invalid");
const ade_virtvar_registrar Beam_parent_subsystem("ParentSubsystem", &beam_parent_subsystem, l_Beam(), "subsystem",
    "Subsystem that beam is fired from.", "subsystem",
    "Parent subsystem, or invalid subsystem handle if beam handle is invalid");
const ade_function_registrar Beam_collision_count("getCollisionCount", &beam_collision_count, l_Beam(), nullptr,
    "Get the number of collisions in frame.", "number", "Number of beam collisions");
const ade_function_registrar Beam_collision_position("getCollisionPosition", &beam_collision_position, l_Beam(),
    "number", "Get the position of the defined collision.", "vector", "World vector");
const ade_function_registrar Beam_collision_information("getCollisionInformation", &beam_collision_information,
    l_Beam(), "number", "Get the collision information of the specified collision", "collision_info",
    "handle to information or invalid handle on error");
const ade_function_registrar Beam_collision_object("getCollisionObject", &beam_collision_object, l_Beam(), "number",
    "Get the target of the defined collision.", "object", "Object the beam collided with");
const ade_function_registrar Beam_is_exit_collision("isExitCollision", &beam_is_exit_collision, l_Beam(), "number",
    "Checks if the defined collision was exit collision.", "boolean",
    "True if the collision was exit collision, false if entry, nil otherwise");
const ade_function_registrar Beam_start_direction("getStartDirectionInfo", &beam_start_direction, l_Beam(), nullptr,
    "Gets the start information about the direction. The vector is a normalized vector from LastStart showing the "
    "start direction of a slashing beam",
    "vector", "The start direction or null vector if invalid");
const ade_function_registrar Beam_end_direction("getEndDirectionInfo", &beam_end_direction, l_Beam(), nullptr,
    "Gets the end information about the direction. The vector is a normalized vector from LastStart showing the "
    "end direction of a slashing beam",
    "vector", "The start direction or null vector if invalid");

} // namespace
