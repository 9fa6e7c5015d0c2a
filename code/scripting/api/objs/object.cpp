/*
 * Gives scripts access to the engine's objects through handles that carry a record pointer and a
 * signature. The script-facing functions read their Lua arguments first and touch the record only
 * once the handle has proved valid; otherwise they return a neutral value or nothing. A function
 * behind a virtual variable serves both reading and writing: ade_setting tells the two apart, a
 * write is applied first, and the result is then taken from the object. In the other direction,
 * ade_object_value_for_object turns an object number into a handle of the type that fits the
 * object's kind. The registrars at the end bind the functions to their script names, so a new
 * function also needs a registrar there.
 */
#include "scripting/api/objs/object.h"

#include "scripting/ade_args.h"
#include "scripting/api/LuaEventCallback.h"
#include "scripting/api/objs/collision_info.h"
#include "scripting/api/objs/physics_info.h"
#include "scripting/api/objs/shields.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/vecmath.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "model/model_collide.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "object/waypoint.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <cstdio>

// Accepts null, so callers needn't test the pointer before asking.
bool object_handle_is_valid(const object_handle* handle)
{
    return handle != nullptr && handle->is_valid();
}

// Picks the script type from the object's kind, so a script that asks for an object gets a ship,
// weapon or other specific handle with that type's members. The payload is the same object_handle
// in every case.
ade_object_value<object_handle> ade_object_value_for_object(int objnum)
{
    // The unsigned comparison covers both ends at once: -1 turns into the largest unsigned value
    // and fails just as MAX_OBJECTS itself does.
    if (static_cast<unsigned int>(objnum) >= static_cast<unsigned int>(MAX_OBJECTS)) {
        return l_Object().wrap_value(object_handle());
    }
    // The slot is taken as it is: a handle of a free slot is simply invalid.
    object& objp = Objects[objnum];
    const object_handle handle(&objp);
    switch (objp.type) {
    case OBJ_SHIP:
        return l_Ship().wrap_value(handle);
    case OBJ_WEAPON:
        return l_Weapon().wrap_value(handle);
    case OBJ_WAYPOINT:
        return l_Waypoint().wrap_value(handle);
    case OBJ_DEBRIS:
        return l_Debris().wrap_value(handle);
    case OBJ_ASTEROID:
        return l_Asteroid().wrap_value(handle);
    case OBJ_BEAM:
        return l_Beam().wrap_value(handle);
    // Kinds without a script type of their own here still get a usable handle, with the members of
    // the base object type.
    default:
        return l_Object().wrap_value(handle);
    }
}

namespace {

ade_object_value<object_handle> invalid_object()
{
    return l_Object().wrap_value(object_handle());
}

int object_eq(lua_State* L)
{
    object_handle a;
    object_handle b;
    if (!ade_args_read(L, "oo", l_Object().value_target(&a), l_Object().value_target(&b))) {
        return ade_args_push(L, "b", false);
    }
    // Compares signatures rather than slots, after both handles have proved valid. Two invalid
    // handles compare unequal here, even if their signatures match.
    return ade_args_push(L, "b", object_handle_is_valid(&a) && object_handle_is_valid(&b) && a.sig == b.sig);
}

int object_tostring(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Object().value_target(&handle)) || !object_handle_is_valid(&handle)) {
        return ade_args_push(L, "s", "");
    }
    const object* objp = handle.objp;
    char text[128];
    // The instance is range-checked before it indexes Ships; a ship object with an instance
    // outside the table falls through to the generic text.
    if (objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
        return ade_args_push(L, "s", Ships[objp->instance].ship_name);
    }
    if (objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS) {
        const int wclass = Weapons[objp->instance].weapon_info_index;
        // A weapon with an unknown class isn't an error: it leaves this block and gets the generic
        // text too.
        if (wclass >= 0 && wclass < static_cast<int>(Weapon_info.size())) {
            std::snprintf(text, sizeof(text), "%s projectile", weapon_display_name(&Weapon_info[wclass]));
            return ade_args_push(L, "s", text);
        }
    }
    // The fallback for all other kinds shows slot and signature: the object in slot 12 with
    // signature 340 reads "Object 12 [340]".
    std::snprintf(text, sizeof(text), "Object %d [%d]", OBJ_INDEX(objp), handle.sig);
    return ade_args_push(L, "s", text);
}

// The parent counts only while its slot holds the object it was given:
// a parent that died leaves no handle to the slot's next occupant.
int object_parent(lua_State* L)
{
    object_handle handle;
    object_handle new_parent;
    // The second argument is present on a write only. Until it is read, new_parent is a default
    // handle and so counts as invalid.
    if (!ade_args_read(L, "o|o", l_Object().value_target(&handle), l_Object().value_target(&new_parent)) ||
        !object_handle_is_valid(&handle)) {
        return ade_args_push(L, "o", invalid_object());
    }
    object* objp = handle.objp;
    if (ade_setting(L)) {
        if (object_handle_is_valid(&new_parent)) {
            // Number, signature and type are written together. The check below compares the stored
            // signature with the slot's, so a number stored without its signature would soon read
            // as no parent.
            objp->parent = OBJ_INDEX(new_parent.objp);
            objp->parent_signature = new_parent.sig;
            objp->parent_type = new_parent.objp->type;
        } else {
            // Assigning an invalid handle detaches the object. The -1 then fails the range check
            // below, so the assignment itself yields an invalid handle.
            objp->parent = -1;
            objp->parent_signature = 0;
            objp->parent_type = OBJ_NONE;
        }
    }
    // The range tests come first because they guard the index into Objects.
    if (objp->parent < 0 || objp->parent >= MAX_OBJECTS || Objects[objp->parent].signature != objp->parent_signature) {
        return ade_args_push(L, "o", invalid_object());
    }
    // Goes through the number so that the script receives the parent under its specific type, such
    // as ship, rather than as a plain object.
    return ade_args_push(L, "o", ade_object_value_for_object(objp->parent));
}

int object_position_field(lua_State* L, bool last_frame)
{
    object_handle handle;
    // A pointer rather than a value, so that null can stand for no vector given; a zero vector is
    // a position a script may well assign.
    vec3d* value = nullptr;
    if (!ade_args_read(L, "o|o", l_Object().value_target(&handle), l_Vector().pointer_target(&value)) ||
        !object_handle_is_valid(&handle)) {
        return ade_args_push(L, "o", l_Vector().wrap_value(vmd_zero_vector));
    }
    object* objp = handle.objp;
    vec3d& field = last_frame ? objp->last_pos : objp->pos;
    // A write without a vector changes nothing and simply returns the current field.
    if (ade_setting(L) && value != nullptr) {
        field = *value;
        // A waypoint's object moves its place in the path with it.
        if (!last_frame && objp->type == OBJ_WAYPOINT) {
            // The lookup may find no waypoint for the object; then only the object itself has
            // moved. Last-frame writes skip this step because the waypoint follows the current
            // position alone.
            if (waypoint* wpt = waypoint_by_object(OBJ_INDEX(objp))) {
                wpt->set_pos(value);
            }
        }
    }
    return ade_args_push(L, "o", l_Vector().wrap_value(field));
}

int object_position(lua_State* L)
{
    return object_position_field(L, false);
}

int object_last_position(lua_State* L)
{
    return object_position_field(L, true);
}

int object_orientation_field(lua_State* L, bool last_frame)
{
    object_handle handle;
    // Null means no orientation was given, as with the vector in object_position_field.
    orientation_handle* value = nullptr;
    if (!ade_args_read(L, "o|o", l_Object().value_target(&handle), l_Matrix().pointer_target(&value)) ||
        !object_handle_is_valid(&handle)) {
        return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle()));
    }
    matrix& field = last_frame ? handle.objp->last_orient : handle.objp->orient;
    if (ade_setting(L) && value != nullptr) {
        // Copies the whole matrix into the object, so later changes to the script's orientation
        // value don't reach it. The matrix is stored as given, with no normalising in this
        // function.
        field = *value->GetMatrix();
    }
    return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle(field)));
}

int object_orientation(lua_State* L)
{
    return object_orientation_field(L, false);
}

int object_last_orientation(lua_State* L)
{
    return object_orientation_field(L, true);
}

int object_physics(lua_State* L)
{
    object_handle handle;
    physics_info_h source;
    if (!ade_args_read(L, "o|o", l_Object().value_target(&handle), l_Physics().value_target(&source)) ||
        !object_handle_is_valid(&handle)) {
        return ade_args_push(L, "o", l_Physics().wrap_value(physics_info_h()));
    }
    if (ade_setting(L) && source.is_valid()) {
        // Copies the complete physics record of the source, not single fields. An invalid source
        // leaves the object's own record as it was.
        handle.objp->phys_info = *source.pi;
    }
    // The returned handle is made from this object, not from the source, also after an assignment.
    return ade_args_push(L, "o", l_Physics().wrap_value(physics_info_h(handle.objp)));
}

int object_hitpoints_left(lua_State* L)
{
    object_handle handle;
    float value = -1.0f;
    if (!ade_args_read(L, "o|f", l_Object().value_target(&handle), &value) || !object_handle_is_valid(&handle)) {
        // Zero is also a possible hull strength, so a script has to ask isValid to tell an invalid
        // handle from an object with no hull left.
        return ade_args_push(L, "f", 0.0f);
    }
    if (ade_setting(L)) {
        // Stored as given: no range is applied here, and nothing beyond the field is changed.
        handle.objp->hull_strength = value;
    }
    return ade_args_push(L, "f", handle.objp->hull_strength);
}

// Copies quadrant by quadrant through the shield functions, which read 0 for
// a source without shield strength and clamp to this object's maximum.
int object_shields(lua_State* L)
{
    object_handle handle;
    object_handle source;
    if (!ade_args_read(L, "o|o", l_Object().value_target(&handle), l_Shields().value_target(&source)) ||
        !object_handle_is_valid(&handle)) {
        return ade_args_push(L, "o", l_Shields().wrap_value(object_handle()));
    }
    object* objp = handle.objp;
    // An invalid source leaves the shields untouched, unlike a valid source that lacks quadrants,
    // which writes zeros.
    if (ade_setting(L) && object_handle_is_valid(&source)) {
        // The target's quadrants set the length of the loop. If the target has 4 and the source 2,
        // quadrants 0 and 1 are copied and 2 and 3 are set to 0; surplus quadrants of the source
        // are ignored.
        for (int q = 0; shield_has_quadrant(objp, q); ++q) {
            shield_set_quad(objp, q, shield_has_quadrant(source.objp, q) ? shield_get_quad(source.objp, q) : 0.0f);
        }
    }
    // Shields have no payload type of their own: the handle is an object_handle wrapped as the
    // shields type.
    return ade_args_push(L, "o", l_Shields().wrap_value(object_handle(objp)));
}

int object_get_signature(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Object().value_target(&handle)) || !object_handle_is_valid(&handle)) {
        return ade_args_push(L, "i", -1);
    }
    // For a valid handle this is the number that __eq compares, so a script can use it as a key
    // for the object in its own tables.
    return ade_args_push(L, "i", handle.sig);
}

int object_is_valid(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Object().value_target(&handle))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", object_handle_is_valid(&handle));
}

int object_get_breed_name(lua_State* L)
{
    object_handle handle;
    // The type is range-checked because it indexes the name table directly.
    if (!ade_args_read(L, "o", l_Object().value_target(&handle)) || !object_handle_is_valid(&handle) ||
        handle.objp->type < 0 || handle.objp->type >= MAX_OBJECT_TYPES) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", Object_type_names[handle.objp->type]);
}

int object_collision_groups(lua_State* L)
{
    object_handle handle;
    int value = 0;
    if (!ade_args_read(L, "o|i", l_Object().value_target(&handle), &value) || !object_handle_is_valid(&handle)) {
        return ade_args_push(L, "i", 0);
    }
    if (ade_setting(L)) {
        // Replaces the whole mask rather than adding to it: 5 leaves the object in groups 0 and 2
        // only. The conversion to unsigned keeps the bit pattern, so -1 selects all 32 groups.
        handle.objp->collision_groups = static_cast<std::uint32_t>(value);
    }
    // The bit field as a signed integer: group 31 reads negative.
    return ade_args_push(L, "i", static_cast<std::int32_t>(handle.objp->collision_groups));
}

int object_collision_group_change(lua_State* L, bool add)
{
    object_handle handle;
    // Outside the accepted range, so a group that was never read can't pass the test below.
    int group = -1;
    // A refused group and a successful change both return nothing, so the script can't tell them
    // apart from the result. The range test also keeps the shift below within the 32 bits of the
    // mask.
    if (!ade_args_read(L, "oi", l_Object().value_target(&handle), &group) || !object_handle_is_valid(&handle) ||
        group < 0 || group > 31) {
        return 0;
    }
    // An unsigned 1 keeps the shift into the top bit, for group 31, well defined.
    const std::uint32_t bit = 1u << group;
    if (add) {
        // Either direction touches one bit only and may be repeated without harm. For group 3 the
        // bit is 8: adding turns a mask of 5 into 13, and removing turns 13 back into 5.
        handle.objp->collision_groups |= bit;
    } else {
        handle.objp->collision_groups &= ~bit;
    }
    return 0;
}

int object_add_to_collision_group(lua_State* L)
{
    return object_collision_group_change(L, true);
}

int object_remove_from_collision_group(lua_State* L)
{
    return object_collision_group_change(L, false);
}

// One row of the orientation, normalised on request (a null row becomes
// (1, 0, 0) and is logged by the normaliser); the orientation stays.
int object_orientation_row(lua_State* L, vec3d matrix::*row)
{
    // The member pointer chooses the row, so the three getters below share this body and differ
    // only in the row they name.
    object_handle handle;
    bool normalize = false;
    if (!ade_args_read(L, "o|b", l_Object().value_target(&handle), &normalize) || !object_handle_is_valid(&handle)) {
        // Returning no values gives the script nil, whereas Position answers an invalid handle
        // with a zero vector.
        return 0;
    }
    vec3d v = handle.objp->orient.*row;
    if (normalize) {
        vm_vec_normalize(&v);
    }
    return ade_args_push(L, "o", l_Vector().wrap_value(v));
}

int object_getfvec(lua_State* L)
{
    return object_orientation_row(L, &matrix::fvec);
}

int object_getuvec(lua_State* L)
{
    return object_orientation_row(L, &matrix::uvec);
}

int object_getrvec(lua_State* L)
{
    return object_orientation_row(L, &matrix::rvec);
}

// The model a ray is tested against, by the object's kind; false for kinds
// without one.
bool object_ray_model(const object* objp, model_collision_query& query)
{
    // Fills in the model fields of the caller's query. True means that the records were found, not
    // that there is a model: the number copied may be negative, and the caller has to test it.
    // Each instance is checked against its own table, since the same number means a different
    // record for each kind.
    const int inst = objp->instance;
    switch (objp->type) {
    case OBJ_SHIP: {
        if (inst < 0 || inst >= MAX_SHIPS) {
            return false;
        }
        const ship& shipp = Ships[inst];
        if (shipp.ship_info_index < 0 || shipp.ship_info_index >= static_cast<int>(Ship_info.size())) {
            return false;
        }
        // The model belongs to the ship's class, while the instance belongs to this one ship, so
        // both records are needed and both indexes are checked first.
        query.model = Ship_info[shipp.ship_info_index].model_num;
        query.instance = shipp.model_instance_num;
        return true;
    }
    case OBJ_WEAPON: {
        if (inst < 0 || inst >= MAX_WEAPONS) {
            return false;
        }
        const weapon& wp = Weapons[inst];
        if (wp.weapon_info_index < 0 || wp.weapon_info_index >= static_cast<int>(Weapon_info.size())) {
            return false;
        }
        // Follows the same pattern as a ship: the model number comes from the weapon class, the
        // instance from the weapon itself.
        query.model = Weapon_info[wp.weapon_info_index].model_num;
        query.instance = wp.model_instance_num;
        return true;
    }
    case OBJ_DEBRIS: {
        if (inst < 0 || inst >= static_cast<int>(Debris.size())) {
            return false;
        }
        query.model = Debris[inst].model_num;
        // A piece of debris stands for one submodel of its model, so the test is narrowed to that
        // submodel; otherwise the ray could hit parts that aren't in this piece.
        query.submodel = Debris[inst].submodel_num;
        query.instance = -1;
        // Added to the flags, not assigned, to keep those the caller has set. The caller must
        // therefore set its flags before this call.
        query.flags |= MC_ONE_SUBMODEL;
        return true;
    }
    case OBJ_ASTEROID: {
        if (inst < 0 || inst >= MAX_ASTEROID_OBJS) {
            return false;
        }
        const asteroid& ast = Asteroids[inst];
        // Type and subtype index a nested table, so both are checked before the model number is
        // read.
        if (ast.asteroid_type < 0 || ast.asteroid_type >= static_cast<int>(Asteroid_info.size()) ||
            ast.asteroid_subtype < 0 || ast.asteroid_subtype >= NUM_ASTEROID_SIZES) {
            return false;
        }
        query.model = Asteroid_info[ast.asteroid_type].subtype_model_num[ast.asteroid_subtype];
        query.instance = ast.model_instance_num;
        return true;
    }
    default:
        return false;
    }
}

int object_check_ray_collision(lua_State* L)
{
    object_handle handle;
    // The ray's ends are read by value, so the check works on copies and the script's vectors
    // aren't handed to it.
    vec3d start = vmd_zero_vector;
    vec3d end = vmd_zero_vector;
    bool local = false;
    if (!ade_args_read(L, "ooo|b", l_Object().value_target(&handle), l_Vector().value_target(&start),
                       l_Vector().value_target(&end), &local) ||
        !object_handle_is_valid(&handle)) {
        return 0;
    }
    object* objp = handle.objp;
    model_collision_query query;
    // Has to come before any field is set, as it prepares the query as a whole; the flags follow,
    // and then object_ray_model adds to them.
    model_collision_query_init(&query);
    query.flags = MC_TEST_MODEL;
    // An object kind without a model and a class with a negative model number end the same way as
    // a miss: the script gets nil.
    if (!object_ray_model(objp, query) || query.model < 0) {
        return 0;
    }
    // The query keeps addresses, not copies. The object's orientation and position and the two
    // local vectors must stay in place until the check has run.
    query.orient = &objp->orient;
    query.pos = &objp->pos;
    query.p0 = &start;
    query.p1 = &end;
    if (model_collision_check(&query) == 0) {
        return 0;
    }
    // Built after the check, so that it takes the query with its results filled in.
    collision_info_h info(query);
    // Pushes two values, the point and the collision details. The local flag only selects which of
    // the two computed points is returned; start and end are world coordinates either way.
    return ade_args_push(L, "oo", l_Vector().wrap_value(local ? query.hit_local : query.hit_world),
                         l_ColInfo().wrap_value(info));
}

int object_add_move_hook(lua_State* L, bool pre_move)
{
    object_handle handle;
    luacpp::LuaFunction function;
    // A function without a reference or a Lua state is refused here, at registration, rather than
    // being stored and failing later when the object moves.
    if (!ade_args_read(L, "ou", l_Object().value_target(&handle), &function) || !object_handle_is_valid(&handle) ||
        !function.has_reference() || function.get_state() == nullptr) {
        return 0;
    }
    // The hooks are stored in the object itself, in two separate lists, one for each side of the
    // move.
    auto& hooks = pre_move ? handle.objp->pre_move_hooks : handle.objp->post_move_hooks;
    // Appends without looking for duplicates, so registering the same function twice stores two
    // entries. The function is moved into the callback and must not be used here afterwards.
    hooks.emplace_back(scripting::api::LuaEventCallback<void, object*>(std::move(function)));
    return 0;
}

int object_add_pre_move_hook(lua_State* L)
{
    return object_add_move_hook(L, true);
}

int object_add_post_move_hook(lua_State* L)
{
    return object_add_move_hook(L, false);
}

// Lua uses this for both == and ~=, negating the result for the latter. It isn't called when both
// operands are the very same Lua value, so an invalid handle still equals itself.
const ade_function_registrar Object_eq("__eq", &object_eq, l_Object(), "object, object",
                                       "Checks whether two object handles are for the same object", "boolean",
                                       "True if equal, false if not or a handle is invalid");
// Lua's tostring and print call this, so a handle can be printed directly in a script.
const ade_function_registrar Object_tostring("__tostring", &object_tostring, l_Object(), nullptr,
                                             "Returns name of object (if any)", "string",
                                             "Object name, or empty string if handle is invalid");
// One function is registered for both directions; a script's read and its assignment of Parent
// both arrive in object_parent.
const ade_virtvar_registrar
    Object_parent("Parent", &object_parent, l_Object(), "object",
                  "Parent of the object. Value may also be a deriviative of the 'object' class, such as 'ship'.",
                  "object", "Parent handle, or invalid handle if object is invalid");
const ade_virtvar_registrar Object_position("Position", &object_position, l_Object(), "vector",
                                            "Object world position (World vector)", "vector",
                                            "World position, or null vector if handle is invalid");
// Separate from Position: writing one of the two leaves the other as it was, so a script that
// teleports an object may need to set both.
const ade_virtvar_registrar Object_last_position("LastPosition", &object_last_position, l_Object(), "vector",
                                                 "Object world position as of last frame (World vector)", "vector",
                                                 "World position, or null vector if handle is invalid");
const ade_virtvar_registrar Object_orientation("Orientation", &object_orientation, l_Object(), "orientation",
                                               "Object world orientation (World orientation)", "orientation",
                                               "Orientation, or null orientation if handle is invalid");
const ade_virtvar_registrar Object_last_orientation("LastOrientation", &object_last_orientation, l_Object(),
                                                    "orientation",
                                                    "Object world orientation as of last frame (World orientation)",
                                                    "orientation",
                                                    "Orientation, or null orientation if handle is invalid");
const ade_virtvar_registrar Object_physics("Physics", &object_physics, l_Object(), "physics",
                                           "Physics data used to move ship between frames", "physics",
                                           "Physics data, or invalid physics handle if object handle is invalid");
const ade_virtvar_registrar Object_hitpoints_left("HitpointsLeft", &object_hitpoints_left, l_Object(), "number",
                                                  "Hitpoints an object has left", "number",
                                                  "Hitpoints left, or 0 if handle is invalid");
const ade_virtvar_registrar Object_shields("Shields", &object_shields, l_Object(), "shields", "Shields", "shields",
                                           "Shields handle, or invalid shields handle if object handle is invalid");
const ade_function_registrar Object_get_signature(
    "getSignature", &object_get_signature, l_Object(), nullptr, "Gets the object's unique signature", "number",
    "Returns the object's unique numeric signature, or -1 if invalid.  Useful for creating a metadata system");
const ade_function_registrar
    Object_is_valid("isValid", &object_is_valid, l_Object(), nullptr, "Detects whether handle is valid", "boolean",
                    "true if handle is valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Object_get_breed_name("getBreedName", &object_get_breed_name, l_Object(), nullptr,
                                                   "Gets object type", "string",
                                                   "Object type name, or empty string if handle is invalid");
// Reads and writes the mask as a whole; the two functions below change a single group and leave
// the others alone.
const ade_virtvar_registrar
    Object_collision_groups("CollisionGroups", &object_collision_groups, l_Object(), "number", "Collision group data",
                            "number",
                            "Current collision group signature. NOTE: This is a bitfield, NOT a normal number.");
const ade_function_registrar Object_add_to_collision_group(
    "addToCollisionGroup", &object_add_to_collision_group, l_Object(), "number group",
    "Adds this object to the specified collision group.  The group must be between 0 and 31, inclusive.", nullptr,
    "Returns nothing");
const ade_function_registrar Object_remove_from_collision_group(
    "removeFromCollisionGroup", &object_remove_from_collision_group, l_Object(), "number group",
    "Removes this object from the specified collision group.  The group must be between 0 and 31, inclusive.", nullptr,
    "Returns nothing");
const ade_function_registrar Object_getfvec(
    "getfvec", &object_getfvec, l_Object(), "[boolean normalize]", "Returns the objects' current fvec.", "vector",
    "Objects' forward vector, or nil if invalid. If called with a true argument, vector will be normalized.");
const ade_function_registrar
    Object_getuvec("getuvec", &object_getuvec, l_Object(), "[boolean normalize]", "Returns the objects' current uvec.",
                   "vector",
                   "Objects' up vector, or nil if invalid. If called with a true argument, vector will be normalized.");
const ade_function_registrar
    Object_getrvec("getrvec", &object_getrvec, l_Object(), "[boolean normalize]", "Returns the objects' current rvec.",
                   "vector",
                   "Objects' rvec, or nil if invalid. If called with a true argument, vector will be normalized.");
// The return type is a tuple because a hit yields two values; a script that takes only the first
// gets just the point.
const ade_function_registrar Object_check_ray_collision(
    "checkRayCollision", &object_check_ray_collision, l_Object(),
    "vector StartPoint, vector EndPoint, [boolean Local=false]",
    "Checks the collisions between the polygons of the current object and a ray. Start and end vectors are in world "
    "coordinates",
    scripting::ade_type_info::from_tuple({"vector", "collision_info"}),
    "World collision point (local if boolean is set to true) and the specific collsision info, nil if no "
    "collisions");
// Both hook functions share object_add_move_hook and differ only in the list that receives the
// callback.
const ade_function_registrar Object_add_pre_move_hook(
    "addPreMoveHook", &object_add_pre_move_hook, l_Object(), "function(object object) => void callback",
    "Registers a callback on this object which is called every time <i>before</i> the physics rules are applied to "
    "the object. The callback is attached to this specific object and will not be called anymore once the object "
    "is deleted. The parameter of the function is the object that is being moved.",
    nullptr, "Returns nothing.");
const ade_function_registrar Object_add_post_move_hook(
    "addPostMoveHook", &object_add_post_move_hook, l_Object(), "function(object object) => void callback",
    "Registers a callback on this object which is called every time <i>after</i> the physics rules are applied to "
    "the object. The callback is attached to this specific object and will not be called anymore once the object "
    "is deleted. The parameter of the function is the object that is being moved.",
    nullptr, "Returns nothing.");

} // namespace
