// The object types. Registered before main whatever the order of static
// initialisation; the core pushes game objects through this module from then
// on.
#include "scripting/api/objs/object.h"

#include "scripting/ade_args.h"
#include "scripting/ade_services.h"

#include "object/object.h"

const ade_obj<object_handle>& l_Object()
{
    static const ade_obj<object_handle> type("object", "Object handle");
    return type;
}

// Passing l_Object() to the constructor builds the base type first, whichever accessor runs first,
// so the parent reference is never an unconstructed object. The same holds for the other derived
// types below.
const ade_obj<object_handle>& l_Weapon()
{
    static const ade_obj<object_handle> type("weapon", "Weapon handle", l_Object());
    return type;
}

const ade_obj<object_handle>& l_Waypoint()
{
    static const ade_obj<object_handle> type("waypoint", "waypoint handle", l_Object());
    return type;
}

const ade_obj<object_handle>& l_Debris()
{
    static const ade_obj<object_handle> type("debris", "Debris handle", l_Object());
    return type;
}

const ade_obj<object_handle>& l_Asteroid()
{
    static const ade_obj<object_handle> type("asteroid", "Asteroid handle", l_Object());
    return type;
}

const ade_obj<object_handle>& l_Beam()
{
    static const ade_obj<object_handle> type("beam", "Beam handle", l_Object());
    return type;
}

const ade_obj<object_handle>& l_Fireball()
{
    static const ade_obj<object_handle> type("fireball", "Fireball handle", l_Object());
    return type;
}

namespace {

// Goes through the typed lookup, so a weapon's number pushes a "weapon" handle and a number
// outside the object table pushes an invalid "object" handle.
int push_object_by_number(lua_State* L, int objnum)
{
    return ade_args_push(L, "o", ade_object_value_for_object(objnum));
}

// The null test comes before OBJ_INDEX because that needs a real record; null gives -1, which is
// outside the object table.
int object_number(const object* objp)
{
    return objp != nullptr ? OBJ_INDEX(objp) : -1;
}

// The constructor of the one instance below creates the types and fills the two service pointers
// during static initialisation, so both must stay free of anything set up in main.
struct object_types_registration {
    object_types_registration()
    {
        l_Object();
        l_Weapon();
        l_Waypoint();
        l_Debris();
        l_Asteroid();
        l_Beam();
        l_Fireball();
        Ade_services.push_object_by_number = &push_object_by_number;
        Ade_services.object_number = &object_number;
    }
} Object_types_registration;

} // namespace
