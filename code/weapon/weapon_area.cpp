/*
 * Works out what an explosion does to one object and pushes ships away from it. The falloff step
 * turns distance into damage and blast, or returns -1 with both outputs unwritten when the object
 * is out of reach. The impulse step turns a blast strength into a whack directed from the
 * explosion towards the ship's position.
 */
#include "weapon/weapon.h"

#include "object/object.h"
#include "ship/ship_damage.h"
#include "ship/ship_geometry.h"

int Weapon_default_impact_bitmap = -1;

int weapon_area_falloff(const object* objp, const vec3d* pos, float inner_rad, float outer_rad, float max_blast,
    float max_damage, float limit_rad, float* blast, float* damage)
{
    Assertion(objp != nullptr && blast != nullptr && damage != nullptr, "weapon_area_falloff arguments");
    float dist = 0.0f;
    if (objp->type == OBJ_SHIP) {
        vec3d closest;
        if (object_box_closest_point(objp, pos, &closest)) {
            dist = 0.0001f;
        } else {
            dist = vm_vec_dist(pos, &closest);
        }
    } else {
        dist = vm_vec_dist(&objp->pos, pos) - objp->radius;
    }
    if (dist > outer_rad || dist > limit_rad) {
        return -1;
    }
    if (dist < inner_rad) {
        *blast = max_blast;
        *damage = max_damage;
        return 0;
    }
    const float span_squared = (inner_rad - outer_rad) * (inner_rad - outer_rad);
    if (span_squared < 0.0001f) {
        return -1;
    }
    // With inner 10, outer 30 and distance 20, left is 10 and the squared span 400: damage drops
    // to a quarter, while blast, falling linearly, stays at half.
    const float left = outer_rad - dist;
    Assertion(left * left <= span_squared + 0.001f, "(o - d)^2 <= (i - o)^2");
    *damage = max_damage * left * left / span_squared;
    *blast = max_blast * (dist - outer_rad) / (inner_rad - outer_rad);
    return 0;
}

void weapon_area_impulse(object* ship_objp, float blast, const vec3d* pos)
{
    if (blast == 0.0f) {
        return;
    }
    vec3d dir;
    vm_vec_sub(&dir, &ship_objp->pos, pos);
    // An explosion exactly at the ship's position gives no direction to normalize.
    if (vm_vec_is_null(&dir)) {
        return;
    }
    vm_vec_normalize_in_place(&dir);
    vec3d impulse;
    vm_vec_copy_scale(&impulse, &dir, blast);
    ship_apply_whack(&impulse, pos, ship_objp);
}
