#include "debris/debris.h"

#include "globalincs/switches.h"
#include "math/random.h"
#include "model/model.h"
#include "object/object.h"
#include "physics/physics.h"
#include "ship/ship_effects.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <cmath>

std::vector<debris> Debris;

namespace {

// Spin components beyond this come out of the physics step unstable.
constexpr float Max_debris_spin = 16.3f;

// The debris part of deleting a debris object.
void debris_release(object* objp)
{
    if (objp->instance < 0 || objp->instance >= static_cast<int>(Debris.size())) {
        return;
    }
    Debris[static_cast<std::size_t>(objp->instance)] = debris();
}

struct debris_object_hookup {
    debris_object_hookup() { Object_kind_hooks[OBJ_DEBRIS].release = debris_release; }
};
const debris_object_hookup Debris_object_hookup;

int debris_free_record()
{
    for (std::size_t i = 0; i < Debris.size(); ++i) {
        if (!(Debris[i].flags & DEBRIS_USED)) {
            return static_cast<int>(i);
        }
    }
    Debris.emplace_back();
    return static_cast<int>(Debris.size()) - 1;
}

} // namespace

void debris_level_init()
{
    Debris.clear();
}

object* debris_spawn(object* source_obj, int model_num, int submodel_num, const vec3d* pos, const vec3d* exp_center,
    bool hull_flag, float exp_force)
{
    Assertion(source_obj != nullptr && (source_obj->type == OBJ_SHIP || source_obj->type == OBJ_GHOST),
        "(source_obj->type == OBJ_SHIP) || (source_obj->type == OBJ_GHOST)");
    Assertion(source_obj != nullptr && source_obj->instance >= 0 && source_obj->instance < MAX_SHIPS,
        "source_obj->instance >= 0 && source_obj->instance < MAX_SHIPS");
    if (source_obj == nullptr || source_obj->instance < 0 || source_obj->instance >= MAX_SHIPS) {
        return nullptr;
    }
    // The generic debris model is not loaded, so no small piece can show it.
    if (model_num < 0) {
        return nullptr;
    }
    const polygon_model* pm = model_get_by_id(model_num);
    if (pm == nullptr || submodel_num < 0 || submodel_num >= pm->n_models) {
        return nullptr;
    }
    const vec3d where = pos != nullptr ? *pos : source_obj->pos;
    ship* shipp = &Ships[source_obj->instance];

    const float radius = pm->submodel[static_cast<std::size_t>(submodel_num)].radius;
    object_flags flags;
    flags.set(Object::Object_Flags::Renders);
    flags.set(Object::Object_Flags::Physics);
    if (hull_flag) {
        flags.set(Object::Object_Flags::Collides);
    }
    const int index = debris_free_record();
    const int objnum = obj_create(OBJ_DEBRIS, OBJ_INDEX(source_obj), index, &source_obj->orient, &where, radius, flags);
    if (objnum < 0) {
        log_printf("Couldn't create debris object -- out of object slots\n");
        return nullptr;
    }
    debris& db = Debris[static_cast<std::size_t>(index)];
    db.flags = DEBRIS_USED;
    db.source_objnum = OBJ_INDEX(source_obj);
    db.ship_info_index = shipp->ship_info_index;
    db.team = shipp->team;
    db.damage_type = shipp->debris_damage_type;
    db.objnum = objnum;
    db.model_num = model_num;
    db.submodel_num = submodel_num;
    db.is_hull = hull_flag ? 1 : 0;

    object* objp = &Objects[objnum];
    physics_record& pi = objp->phys_info;

    // Thrown away from the explosion centre, and swung by the ship's turning.
    const float speed = static_cast<float>(kest_rand() % 20 + 10) * exp_force;
    vec3d to_piece = vmd_zero_vector;
    if (exp_center != nullptr) {
        vm_vec_sub(&to_piece, &where, exp_center);
    }
    vec3d push;
    vec3d dir = to_piece;
    if (vm_vec_mag_squared(&to_piece) < 0.1f) {
        vm_vec_random_unit(&push);
        vm_vec_scale(&push, speed);
    } else {
        vm_vec_normalize_in_place(&dir);
        vm_vec_copy_scale(&push, &dir, speed);
    }
    vec3d world_rotvel;
    vm_vec_rotate_transposed(&world_rotvel, &source_obj->phys_info.rotvel, &source_obj->orient);
    vec3d swing;
    vm_vec_cross(&swing, &world_rotvel, &dir);
    vm_vec_add(&pi.vel, &source_obj->phys_info.vel, &push);
    vm_vec_add_scaled(&pi.vel, &swing, 5.0f);

    vec3d spin;
    vm_vec_random_unit(&spin);
    vm_vec_copy_scale(&pi.rotvel, &spin, static_cast<float>(kest_rand() % 4 + 6) / std::max(1.0f, radius));
    if (!Kest_running) {
        for (float& component : pi.rotvel.a1d) {
            if (std::fabs(component) > Max_debris_spin) {
                component = std::copysign(16.2f, component);
            }
        }
    }

    if (hull_flag) {
        shipfx_limit_debris_velocity(objp, shipp);
    }
    pi.flags |= Physics::Reduced_damp | Physics::Dead_damp;
    pi.rotdamp = 10000.0f;
    pi.side_slip_time_const = 10000.0f;
    pi.max_vel = vmd_zero_vector;
    pi.max_rotvel = vmd_zero_vector;
    return objp;
}
