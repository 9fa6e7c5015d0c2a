// The members of the scripts' asteroid handle: the object an asteroid heads
// for, and destroying it as a killing hit would.
#include "scripting/ade_args.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/vecmath.h"

#include "asteroid/asteroid.h"
#include "object/object.h"

#include <lua.hpp>

namespace {

// The asteroid record of a valid handle, else null.
asteroid* asteroid_of_handle(const object_handle& handle)
{
    if (!handle.is_valid() || handle.objp->instance < 0 || handle.objp->instance >= MAX_ASTEROID_OBJS) {
        return nullptr;
    }
    return &Asteroids[handle.objp->instance];
}

int asteroid_target(lua_State* L)
{
    object_handle handle;
    object_handle* value = nullptr;
    asteroid* ast = nullptr;
    if (!ade_args_read(L, "o|o", l_Asteroid().value_target(&handle), l_Object().pointer_target(&value)) ||
        (ast = asteroid_of_handle(handle)) == nullptr) {
        return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
    }
    // An invalid handle clears the target; nil leaves it.
    if (ade_setting(L) && value != nullptr) {
        ast->target_objnum = value->is_valid() ? OBJ_INDEX(value->objp) : -1;
    }
    // Object 0 never counts as a target.
    if (ast->target_objnum < 1 || ast->target_objnum >= MAX_OBJECTS) {
        return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
    }
    return ade_args_push(L, "o", ade_object_value_for_object(ast->target_objnum));
}

// An optional argument given but not read (the reader reported it) leaves
// its destination null.
bool refused(lua_State* L, int index, const void* read)
{
    return read == nullptr && lua_gettop(L) >= index && !lua_isnil(L, index);
}

// A killer or hit position that cannot be read stops the kill as a killer
// that is gone does: nothing is destroyed on a script's mistake.
int asteroid_kill(lua_State* L)
{
    object_handle handle;
    object_handle* killer = nullptr;
    vec3d* hitpos = nullptr;
    if (!ade_args_read(L, "o|oo", l_Asteroid().value_target(&handle), l_Ship().pointer_target(&killer),
            l_Vector().pointer_target(&hitpos)) ||
        asteroid_of_handle(handle) == nullptr || refused(L, 2, killer) || refused(L, 3, hitpos) ||
        (killer != nullptr && !killer->is_valid())) {
        return 0;
    }
    object* objp = handle.objp;
    const vec3d at = hitpos != nullptr ? *hitpos : objp->pos;
    asteroid_take_hit(objp, killer != nullptr ? killer->objp : nullptr, &at, objp->hull_strength + 1.0f);
    return ade_args_push(L, "b", true);
}

const ade_virtvar_registrar Asteroid_target("Target", &asteroid_target, l_Asteroid(), "object",
    "Asteroid target object; may be object derivative, such as ship.", "object",
    "Target object, or invalid handle if asteroid handle is invalid");
const ade_function_registrar Asteroid_kill("kill", &asteroid_kill, l_Asteroid(),
    "[ship killer=nil, vector hitpos=nil]",
    "Kills the asteroid. Set \"killer\" to designate a specific ship as having been the killer, and \"hitpos\" to "
    "specify the world position of the hit location; if nil, the asteroid center is used.",
    "boolean", "True if successful, false or nil otherwise");

} // namespace
