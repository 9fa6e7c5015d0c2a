/*
 * Chooses, stores and reads back the distance at which a flak shell bursts, and starts the muzzle
 * flash of flak guns. The range lives in the shell's weapon record, which the three range
 * functions reach through one checked lookup that yields null for an unusable object. The flash
 * works from a weapon class alone and needs no shell.
 */
#include "weapon/flak.h"

#include "weapon/muzzleflash.h"
#include "weapon/weapon.h"

#include "math/random.h"
#include "object/object.h"

#include <algorithm>

namespace {

weapon* flak_weapon(const object* objp)
{
    Assertion(objp->type == OBJ_WEAPON, "objp->type == OBJ_WEAPON");
    Assertion(objp->instance >= 0, "objp->instance >= 0");
    if (objp->type != OBJ_WEAPON || objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
        return nullptr;
    }
    return &Weapons[objp->instance];
}

} // namespace

void flak_pick_detonation_range(object* objp, float strength, const vec3d* predicted_target_pos)
{
    weapon* wp = flak_weapon(objp);
    if (wp == nullptr) {
        return;
    }
    Assertion(wp->weapon_info_index >= 0, "Weapons[objp->instance].weapon_info_index >= 0");
    if (wp->weapon_info_index < 0 || wp->weapon_info_index >= weapon_info_size()) {
        return;
    }
    const weapon_info& wi = Weapon_info[wp->weapon_info_index];
    Assertion(wi.wi_flags[Weapon::Info_Flags::Flak],
        "Weapon_info[Weapons[objp->instance].weapon_info_index].wi_flags[Weapon::Info_Flags::Flak]");

    const float distance = vm_vec_dist(&objp->pos, predicted_target_pos);
    const float class_range = wi.det_range;
    // A class range of 0 means no limit. A target beyond the limit gets the class range itself,
    // without scatter.
    if (class_range == 0.0f || distance <= class_range) {
        const float accuracy = wi.flak_detonation_accuracy;
        // A gun at full strength scatters by the class accuracy, one at strength 0 by 1.65 times
        // that. With accuracy 60 and strength 0.5 the scatter is 79.5, so a target at 500 gives a
        // range between 420.5 and 579.5.
        const float scatter = accuracy + 0.65f * accuracy * (1.0f - strength);
        const float range = distance + scatter * (2.0f * rand_float01() - 1.0f);
        // Keeps scatter on a close target from giving a tiny or negative range; 10 stands in when
        // the class has no arming distance.
        const float minimum = wi.arm_dist > 0.0f ? wi.arm_dist : 10.0f;
        wp->det_range = std::max(minimum, range);
    } else {
        wp->det_range = class_range;
    }
}

void flak_set_detonation_range(object* objp, float range)
{
    weapon* wp = flak_weapon(objp);
    if (wp != nullptr) {
        // Stored as given, without the minimum or the class limit used when a range is picked.
        wp->det_range = range;
    }
}

float flak_detonation_range(const object* objp)
{
    const weapon* wp = flak_weapon(objp);
    return wp != nullptr ? wp->det_range : 0.0f;
}

void flak_spawn_muzzle_flash(const vec3d* pos, const vec3d* dir, const physics_record* parent_pip,
    int turret_weapon_class)
{
    Assertion((turret_weapon_class >= 0) && (turret_weapon_class < weapon_info_size()),
        "(turret_weapon_class >= 0) && (turret_weapon_class < weapon_info_size())");
    if (turret_weapon_class < 0 || turret_weapon_class >= weapon_info_size()) {
        return;
    }
    const weapon_info& wi = Weapon_info[turret_weapon_class];
    Assertion(wi.wi_flags[Weapon::Info_Flags::Flak],
        "Weapon_info[turret_weapon_class].wi_flags[Weapon::Info_Flags::Flak]");
    // A negative index means the class has no muzzle flash.
    if (wi.muzzle_flash >= 0) {
        mflash_create(pos, dir, parent_pip, wi.muzzle_flash);
    }
}
