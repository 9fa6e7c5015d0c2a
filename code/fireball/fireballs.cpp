#include "fireball/fireballs.h"

#include "math/random.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/shiptype.h"
#include "systemvars/systemvars.h"

#include <algorithm>

fireball_class Fireball_classes[MAX_FIREBALL_TYPES];
int Num_fireball_types = 0;
fireball Fireballs[MAX_FIREBALLS];
int Num_fireballs = 0;

namespace {

// The fireball part of deleting a fireball object.
void fireball_release(object* objp)
{
    if (objp->instance < 0 || objp->instance >= MAX_FIREBALLS) {
        return;
    }
    fireball& fb = Fireballs[objp->instance];
    if (fb.objnum < 0) {
        return;
    }
    fb = fireball();
    --Num_fireballs;
}

struct fireball_object_hookup {
    fireball_object_hookup() { Object_kind_hooks[OBJ_FIREBALL].release = fireball_release; }
};
const fireball_object_hookup Fireball_object_hookup;

// A random entry of the list, -1 for an empty one.
int random_entry(const std::vector<int>& list)
{
    if (list.empty()) {
        return -1;
    }
    return list[static_cast<std::size_t>(kest_rand()) % list.size()];
}

} // namespace

int fireball_type_lookup(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    const int count = std::min(Num_fireball_types, MAX_FIREBALL_TYPES);
    for (int i = 0; i < count; ++i) {
        if (stricmp_ascii(Fireball_classes[i].unique_id, name) == 0) {
            return i;
        }
    }
    return -1;
}

void fireball_level_init()
{
    for (fireball& fb : Fireballs) {
        fb = fireball();
    }
    Num_fireballs = 0;
}

int fireball_spawn(const vec3d* pos, int fireball_type, int render_type, int parent_obj, float size, bool reverse,
    const vec3d* velocity, float warp_lifetime, int ship_class, const matrix* orient_override, int flags,
    int warp_open_sound, int warp_close_sound, float warp_open_duration, float warp_close_duration)
{
    (void)warp_lifetime;
    (void)ship_class;
    (void)warp_open_sound;
    (void)warp_close_sound;
    (void)warp_open_duration;
    (void)warp_close_duration;
    // Without a fireball table no type can be drawn, so none is made.
    if (fireball_type < 0 || fireball_type >= Num_fireball_types) {
        return -1;
    }
    const bool warp = render_type == FIREBALL_WARP_EFFECT;
    if (!warp && !(detail_flags & DETAIL_FLAG_FIREBALLS)) {
        return -1;
    }
    if (Num_fireballs >= MAX_FIREBALLS) {
        return -1;
    }
    int slot = 0;
    while (Fireballs[slot].objnum >= 0) {
        ++slot;
    }

    matrix orient = vmd_identity_matrix;
    if (orient_override != nullptr) {
        orient = *orient_override;
    } else if (parent_obj >= 0 && parent_obj < MAX_OBJECTS) {
        orient = Objects[parent_obj].orient;
    }
    object_flags obj_flags;
    obj_flags.set(Object::Object_Flags::Renders);
    const int objnum = obj_create(OBJ_FIREBALL, parent_obj, slot, &orient, pos, size, obj_flags);
    if (objnum < 0) {
        return -1;
    }
    object* objp = &Objects[objnum];
    fireball& fb = Fireballs[slot];
    fb.objnum = objnum;
    fb.fireball_info_index = fireball_type;
    fb.fireball_render_type = render_type;
    fb.flags = flags;
    if (warp && reverse) {
        vm_vec_scale(&objp->orient.fvec, -1.0f);
        vm_vec_scale(&objp->orient.rvec, -1.0f);
    }
    if (velocity != nullptr) {
        objp->flags.set(Object::Object_Flags::Physics);
        physics_record& pi = objp->phys_info;
        pi.mass = 1.0f;
        pi.side_slip_time_const = 0.0f;
        pi.rotdamp = 0.0f;
        pi.max_vel = *velocity;
        pi.desired_vel = *velocity;
        pi.vel = *velocity;
        pi.speed = vm_vec_mag(velocity);
        pi.max_rotvel = vmd_zero_vector;
    }
    ++Num_fireballs;
    return objnum;
}

int fireball_type_for_ship(int ship_class)
{
    if (ship_class < 0 || ship_class >= ship_info_size()) {
        return -1;
    }
    const ship_info& sip = Ship_info[static_cast<std::size_t>(ship_class)];
    const int from_class = random_entry(sip.explosion_animations);
    if (from_class >= 0) {
        return from_class;
    }
    if (sip.ship_type_index >= 0 && sip.ship_type_index < static_cast<int>(Ship_types.size())) {
        return random_entry(Ship_types[static_cast<std::size_t>(sip.ship_type_index)].explosion_animations);
    }
    return -1;
}
