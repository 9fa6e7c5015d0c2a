// The members of the scripts' weapon handle: a weapon in flight, reached
// through its object's instance in Weapons. A handle whose object has gone is
// simply invalid; every entry gives its error value then.
#include "scripting/ade_args.h"
#include "scripting/api/objs/collision_info.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/api/objs/vecmath.h"

#include "iff_defs/iff_defs.h"
#include "object/object.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "weapon/weapon.h"

#include <lua.hpp>

namespace {

// The weapon record of a valid handle, else null.
weapon* weapon_of(const object_handle& handle)
{
    // The order matters: objp is followed only once the handle has proved valid, and the instance
    // is range-checked before it indexes Weapons. Callers must run this after reading their
    // arguments, since the handle is empty until then.
    if (!handle.is_valid() || handle.objp->instance < 0 || handle.objp->instance >= MAX_WEAPONS) {
        return nullptr;
    }
    return &Weapons[handle.objp->instance];
}

// Whether an assignment brought a value of the Lua type: a nil (or a value
// the reader refused) leaves the field alone.
bool assigned_type(lua_State* L, int type)
{
    // Stack slot 1 holds the weapon handle and slot 2 the assigned value. Callers need this test
    // when the variable's default is itself a legal value: a boolean still false after reading
    // could be an assigned false or a nil.
    return ade_setting(L) && lua_gettop(L) >= 2 && lua_type(L, 2) == type;
}

int push_weaponclass(lua_State* L, int index)
{
    return ade_args_push(L, "o", l_WeaponClass().wrap_value(index));
}

int push_invalid_object(lua_State* L)
{
    return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
}

int push_invalid_subsystem(lua_State* L)
{
    return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle()));
}

int weapon_class(lua_State* L)
{
    object_handle handle;
    int index = -1;
    weapon* wp = nullptr;
    // The short circuit keeps weapon_of from running on a handle that was not read, and leaves wp
    // non-null for everything below.
    if (!ade_args_read(L, "o|o", l_Weapon().value_target(&handle), l_WeaponClass().value_target(&index)) ||
        (wp = weapon_of(handle)) == nullptr) {
        return push_weaponclass(L, -1);
    }
    // The drawing and collision code index the class table by it: only a
    // class that exists is stored.
    if (ade_setting(L) && index >= 0 && index < weapon_info_size()) {
        wp->weapon_info_index = index;
    }
    // The push reads the record, not the argument, so a refused assignment gives back the class
    // still in force.
    return push_weaponclass(L, wp->weapon_info_index);
}

int weapon_destroyed_by_weapon(lua_State* L)
{
    object_handle handle;
    bool value = false;
    weapon* wp = nullptr;
    if (!ade_args_read(L, "o|b", l_Weapon().value_target(&handle), &value) || (wp = weapon_of(handle)) == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // Clearing the flag takes an explicit false; without the type test a nil would clear it too,
    // because value starts as false.
    if (assigned_type(L, LUA_TBOOLEAN)) {
        if (value) {
            wp->weapon_flags |= WF_DESTROYED_BY_WEAPON;
        } else {
            wp->weapon_flags &= ~WF_DESTROYED_BY_WEAPON;
        }
    }
    return ade_args_push(L, "b", (wp->weapon_flags & WF_DESTROYED_BY_WEAPON) != 0);
}

// A field of seconds or metres that takes no negative value.
int weapon_positive_field(lua_State* L, float weapon::*field)
{
    object_handle handle;
    float value = -1.0f;
    weapon* wp = nullptr;
    if (!ade_args_read(L, "o|f", l_Weapon().value_target(&handle), &value) || (wp = weapon_of(handle)) == nullptr) {
        return ade_args_push(L, "f", 0.0f);
    }
    // Zero is accepted. With 3.5 stored, assigning -2 changes nothing and 3.5 is returned; a NaN
    // also fails the comparison and is dropped.
    if (ade_setting(L) && value >= 0.0f) {
        wp->*field = value;
    }
    return ade_args_push(L, "f", wp->*field);
}

int weapon_life_left(lua_State* L)
{
    return weapon_positive_field(L, &weapon::lifeleft);
}

int weapon_flak_range(lua_State* L)
{
    return weapon_positive_field(L, &weapon::det_range);
}

// The parent handed to the homing routine: the weapon's parent while that is
// still the ship that fired it, else none (its targeting rules went with it).
int homing_parent(const object* weapon_objp)
{
    const int parent = weapon_objp->parent;
    // Object slots are reused, so the number alone does not identify the parent. If a ship with
    // signature 500 fired from slot 12 and slot 12 now holds signature 731, the result is -1. The
    // range test comes first because it guards the indexing.
    if (parent < 0 || parent >= MAX_OBJECTS || Objects[parent].type != OBJ_SHIP ||
        Objects[parent].signature != weapon_objp->parent_signature) {
        return -1;
    }
    return parent;
}

// Assigning a target or homing object: the homing routine decides, by the
// class and the parent's rules, what of the weapon's target changes. The
// object already targeted (same signature) changes nothing.
void weapon_retarget(const object_handle& handle, weapon* wp, const object_handle& target)
{
    const int weapon_objnum = OBJ_INDEX(handle.objp);
    // A nil arrives here as a default handle, so it takes the same branch as a handle whose object
    // has gone: the routine is called with target -1. That branch has no signature test and makes
    // the call even when the weapon has no target.
    if (target.is_valid()) {
        if (wp->target_sig != target.sig) {
            weapon_set_homing_target(weapon_objnum, homing_parent(handle.objp), OBJ_INDEX(target.objp), true,
                nullptr);
        }
    } else {
        weapon_set_homing_target(weapon_objnum, homing_parent(handle.objp), -1, false, nullptr);
    }
}

// Reads a weapon handle and an optional object for the two retargeting
// entries; null when the handle is invalid.
weapon* read_retarget(lua_State* L, object_handle* handle)
{
    object_handle target;
    if (!ade_args_read(L, "o|o", l_Weapon().value_target(handle), l_Object().value_target(&target))) {
        return nullptr;
    }
    weapon* wp = weapon_of(*handle);
    // Retargeting happens before the caller looks at the record, so what the entry then pushes is
    // the outcome the homing routine settled on, which may differ from the object assigned.
    if (wp != nullptr && ade_setting(L)) {
        weapon_retarget(*handle, wp, target);
    }
    return wp;
}

int weapon_target(lua_State* L)
{
    object_handle handle;
    weapon* wp = read_retarget(L, &handle);
    if (wp == nullptr) {
        return push_invalid_object(L);
    }
    // The slot may hold another object by now: only the object that was
    // targeted is the target.
    const int target = wp->target_num;
    // The range test must precede the signature test, which indexes Objects. If target_num is 40
    // with target_sig 900 and slot 40 now carries signature 950, the script gets an invalid
    // handle.
    if (target < 0 || target >= MAX_OBJECTS || Objects[target].signature != wp->target_sig) {
        return push_invalid_object(L);
    }
    return ade_args_push(L, "o", ade_object_value_for_object(target));
}

int weapon_homing_object(lua_State* L)
{
    object_handle handle;
    weapon* wp = read_retarget(L, &handle);
    // The address of obj_used_list stands for homing on nothing, as the subsystem entry below
    // stores it when cleared. It has to be caught here, before OBJ_INDEX turns the pointer into an
    // object number.
    if (wp == nullptr || wp->homing_object == nullptr || wp->homing_object == &obj_used_list) {
        return push_invalid_object(L);
    }
    return ade_args_push(L, "o", ade_object_value_for_object(OBJ_INDEX(wp->homing_object)));
}

int weapon_parent_turret(lua_State* L)
{
    object_handle handle;
    ship_subsys_handle turret;
    weapon* wp = nullptr;
    if (!ade_args_read(L, "o|o", l_Weapon().value_target(&handle), l_Subsystem().value_target(&turret)) ||
        (wp = weapon_of(handle)) == nullptr) {
        return push_invalid_subsystem(L);
    }
    if (ade_setting(L)) {
        // An assignment always writes the field: nil or an invalid subsystem handle detaches the
        // weapon from its turret.
        wp->turret = turret.isValid() ? turret.ss : nullptr;
    }
    // The handle pushed below needs the owning object as well as the subsystem, so the owner's
    // number is checked before it indexes Objects.
    if (wp->turret == nullptr || wp->turret->parent_objnum < 0 || wp->turret->parent_objnum >= MAX_OBJECTS) {
        return push_invalid_subsystem(L);
    }
    return ade_args_push(
        L, "o", l_Subsystem().wrap_value(ship_subsys_handle(&Objects[wp->turret->parent_objnum], wp->turret)));
}

int weapon_homing_position(lua_State* L)
{
    object_handle handle;
    vec3d* value = nullptr;
    weapon* wp = nullptr;
    // Reading through a pointer lets nil be told from a vector: the pointer stays null when no
    // vector is given, and the assignment then stores the zero vector.
    if (!ade_args_read(L, "o|o", l_Weapon().value_target(&handle), l_Vector().pointer_target(&value)) ||
        (wp = weapon_of(handle)) == nullptr) {
        return ade_args_push(L, "o", l_Vector().wrap_value(vmd_zero_vector));
    }
    if (ade_setting(L)) {
        wp->homing_pos = value != nullptr ? *value : vmd_zero_vector;
    }
    return ade_args_push(L, "o", l_Vector().wrap_value(wp->homing_pos));
}

int weapon_homing_subsystem(lua_State* L)
{
    object_handle handle;
    ship_subsys_handle sub;
    weapon* wp = nullptr;
    if (!ade_args_read(L, "o|o", l_Weapon().value_target(&handle), l_Subsystem().value_target(&sub)) ||
        (wp = weapon_of(handle)) == nullptr) {
        return push_invalid_subsystem(L);
    }
    if (ade_setting(L)) {
        if (sub.isValid()) {
            // A subsystem of the object already targeted changes nothing.
            if (wp->target_sig != sub.sig) {
                // Object, subsystem and position are set together here, directly on the record and
                // not through weapon_set_homing_target as for Target and HomingObject. target_num
                // and target_sig are not touched, so Target can go on naming a different object.
                wp->homing_object = sub.objp;
                wp->homing_subsys = sub.ss;
                subsystem_world_position(&wp->homing_pos, sub.objp, sub.ss);
            }
        } else {
            // Clearing stores the marker address, not null; readers of homing_object must treat
            // both as no object.
            wp->homing_object = &obj_used_list;
            wp->homing_subsys = nullptr;
            wp->homing_pos = vmd_zero_vector;
        }
    }
    // A weapon homing on an object as a whole has an object but no subsystem, and so reads as
    // invalid here although HomingObject still returns the object.
    if (wp->homing_object == nullptr || wp->homing_object == &obj_used_list || wp->homing_subsys == nullptr) {
        return push_invalid_subsystem(L);
    }
    return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle(wp->homing_object, wp->homing_subsys)));
}

int weapon_team(lua_State* L)
{
    object_handle handle;
    int team = -1;
    weapon* wp = nullptr;
    if (!ade_args_read(L, "o|o", l_Weapon().value_target(&handle), l_Team().value_target(&team)) ||
        (wp = weapon_of(handle)) == nullptr) {
        return ade_args_push(L, "o", l_Team().wrap_value(-1));
    }
    // Valid teams run from 0 to Num_iffs - 1: with five teams, 4 is stored and 5 ignored. The
    // initial -1 makes an assignment without a team fall out of range and change nothing.
    if (ade_setting(L) && team >= 0 && team < Num_iffs) {
        wp->team = team;
    }
    return ade_args_push(L, "o", l_Team().wrap_value(wp->team));
}

int weapon_override_homing(lua_State* L)
{
    object_handle handle;
    bool value = false;
    weapon* wp = nullptr;
    if (!ade_args_read(L, "o|b", l_Weapon().value_target(&handle), &value) || (wp = weapon_of(handle)) == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // Nil clears the flag.
    if (ade_setting(L)) {
        if (value) {
            wp->weapon_flags |= WF_OVERRIDE_HOMING;
        } else {
            wp->weapon_flags &= ~WF_OVERRIDE_HOMING;
        }
    }
    return ade_args_push(L, "b", (wp->weapon_flags & WF_OVERRIDE_HOMING) != 0);
}

int weapon_is_armed_entry(lua_State* L)
{
    object_handle handle;
    bool hit_target = false;
    weapon* wp = nullptr;
    // HitTarget is optional and counts as false when omitted. A record with a negative class index
    // answers false without calling weapon_is_armed.
    if (!ade_args_read(L, "o|b", l_Weapon().value_target(&handle), &hit_target) ||
        (wp = weapon_of(handle)) == nullptr || wp->weapon_info_index < 0) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", weapon_is_armed(wp, hit_target));
}

int weapon_collision_information(lua_State* L)
{
    object_handle handle;
    weapon* wp = nullptr;
    if (!ade_args_read(L, "o", l_Weapon().value_target(&handle)) || (wp = weapon_of(handle)) == nullptr) {
        // Returning 0 pushes no result, so a script assigning the call to a variable gets nil. A
        // valid weapon with no collision recorded instead gets a collision_info handle that is
        // empty, and scripts can tell the two cases apart.
        return 0;
    }
    if (wp->collision_info == nullptr) {
        return ade_args_push(L, "o", l_ColInfo().wrap_value(collision_info_h()));
    }
    collision_info_h info(*wp->collision_info);
    // The hit distance is kept on the weapon, apart from the collision record, so it is filled in
    // after the handle is built from that record and before the handle is moved into the push.
    info.hit_distance = wp->collision_hit_distance;
    return ade_args_push(L, "o", l_ColInfo().wrap_value(std::move(info)));
}

// Each variable has a single function for reading and writing; ade_setting inside it tells the two
// apart, and the value returned is read back from the record after any write.
const ade_virtvar_registrar Weapon_class_entry("Class", &weapon_class, l_Weapon(), "weaponclass", "Weapon's class",
    "weaponclass", "Weapon class, or invalid weaponclass handle if weapon handle is invalid");
const ade_virtvar_registrar Weapon_destroyed_by_weapon("DestroyedByWeapon", &weapon_destroyed_by_weapon, l_Weapon(),
    "boolean", "Whether weapon was destroyed by another weapon", "boolean",
    "True if weapon was destroyed by another weapon, false if weapon was destroyed by another object or if weapon "
    "handle is invalid");
const ade_virtvar_registrar Weapon_life_left("LifeLeft", &weapon_life_left, l_Weapon(), "number",
    "Weapon life left (in seconds)", "number", "Life left (seconds) or 0 if weapon handle is invalid");
const ade_virtvar_registrar Weapon_flak_range("FlakDetonationRange", &weapon_flak_range, l_Weapon(), "number",
    "Range at which flak will detonate (meters)", "number",
    "Detonation range (meters) or 0 if weapon handle is invalid");
const ade_virtvar_registrar Weapon_target("Target", &weapon_target, l_Weapon(), "object",
    "Target of weapon. Value may also be a deriviative of the 'object' class, such as 'ship'.", "object",
    "Weapon target, or invalid object handle if weapon handle is invalid");
const ade_virtvar_registrar Weapon_parent_turret("ParentTurret", &weapon_parent_turret, l_Weapon(), "subsystem",
    "Turret which fired this weapon.", "subsystem",
    "Turret subsystem handle, or an invalid handle if the weapon not fired from a turret");
const ade_virtvar_registrar Weapon_homing_object("HomingObject", &weapon_homing_object, l_Weapon(), "object",
    "Object that weapon will home in on. Value may also be a deriviative of the 'object' class, such as 'ship'",
    "object",
    "Object that weapon is homing in on, or an invalid object handle if weapon is not homing or the weapon handle "
    "is invalid");
const ade_virtvar_registrar Weapon_homing_position("HomingPosition", &weapon_homing_position, l_Weapon(), "vector",
    "Position that weapon will home in on (World vector), setting this without a homing object in place will not "
    "have any effect!",
    "vector", "Homing point, or null vector if weapon handle is invalid");
const ade_virtvar_registrar Weapon_homing_subsystem("HomingSubsystem", &weapon_homing_subsystem, l_Weapon(),
    "subsystem", "Subsystem that weapon will home in on.", "subsystem",
    "Homing subsystem, or invalid subsystem handle if weapon is not homing or weapon handle is invalid");
const ade_virtvar_registrar Weapon_team("Team", &weapon_team, l_Weapon(), "team", "Weapon's team", "team",
    "Weapon team, or invalid team handle if weapon handle is invalid");
const ade_virtvar_registrar Weapon_override_homing("OverrideHoming", &weapon_override_homing, l_Weapon(), "boolean",
    "Whether homing is overridden for this weapon. When homing is overridden then the engine will not update the "
    "homing position of the weapon which means that it can be handled by scripting.",
    "boolean", "true if homing is overridden");
// These two are registered as methods and only report: neither function tests ade_setting or
// writes to the weapon.
const ade_function_registrar Weapon_is_armed("isArmed", &weapon_is_armed_entry, l_Weapon(), "[boolean HitTarget]",
    "Checks if the weapon is armed.", "boolean", "boolean value of the weapon arming status");
const ade_function_registrar Weapon_collision_information("getCollisionInformation", &weapon_collision_information,
    l_Weapon(), nullptr, "Returns the collision information for this weapon", "collision_info",
    "The collision information or invalid handle if none");

} // namespace
