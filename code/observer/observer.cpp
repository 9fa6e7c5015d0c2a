/*
 * Hands out observer records from a fixed table and pairs each with an object that physics moves.
 * The object's instance is the record's index and the record holds the object number, so both must
 * be set and released together. The release hook for OBJ_OBSERVER leads back to observer_delete,
 * which frees the record.
 */
#include "observer/observer.h"

#include "object/object.h"

#include "globalincs/pstypes.h"
#include "physics/physics.h"

observer Observers[MAX_OBSERVER_OBS];

namespace {

struct observer_object_hookup {
    observer_object_hookup() { Object_kind_hooks[OBJ_OBSERVER].release = observer_delete; }
};
// Exists only for its constructor, which installs the hook during static initialisation.
const observer_object_hookup Observer_object_hookup;

} // namespace

int observer_create()
{
    int index = -1;
    for (int i = 0; i < MAX_OBSERVER_OBS; ++i) {
        if (!(Observers[i].flags & OBS_FLAG_USED)) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        log_printf("Ran out of observer slots!\n");
        return -1;
    }

    const object_flags flags;
    // The object is made before the record is marked used, so a failure here leaves nothing to
    // undo.
    const int objnum = obj_create(OBJ_OBSERVER, -1, index, &vmd_identity_matrix, &vmd_zero_vector, 1.0f, flags);
    if (objnum < 0) {
        return -1;
    }
    object& objp = Objects[objnum];
    objp.flags.set(Object::Object_Flags::Physics);

    physics_record& pi = objp.phys_info;
    physics_info_defaults(&pi);
    pi.flags |= Physics::Ramps_velocity | Physics::Slide_enabled;
    pi.max_vel = vec3d{{{85.0f, 85.0f, 85.0f}}};
    pi.vel = vmd_zero_vector;
    pi.rotvel = vmd_zero_vector;
    pi.desired_vel = vmd_zero_vector;
    pi.desired_rotvel = vmd_zero_vector;
    pi.ramp_vel = vmd_zero_vector;
    pi.forward_thrust = pi.side_thrust = pi.vert_thrust = 0.0f;
    pi.speed = pi.fspeed = 0.0f;
    pi.last_rotation = vmd_identity_matrix;

    observer& obs = Observers[index];
    obs.flags |= OBS_FLAG_USED;
    obs.objnum = objnum;
    obs.target_objnum = -1;
    return objnum;
}

// Releases the record only; the object itself is not deleted here. The range test repeats the
// assertion, so a bad instance never indexes the table.
void observer_delete(object* objp)
{
    const int num = objp->instance;
    Assertion(num >= 0 && num < MAX_OBSERVER_OBS, "observer instance %d out of range", num);
    if (num < 0 || num >= MAX_OBSERVER_OBS) {
        return;
    }
    Assertion(Observers[num].objnum == OBJ_INDEX(objp), "Observers[num].objnum == OBJ_INDEX(obj)");
    Observers[num].objnum = -1;
    Observers[num].target_objnum = -1;
    Observers[num].flags = 0;
}

void observer_level_init()
{
    for (observer& obs : Observers) {
        obs = observer();
    }
}
