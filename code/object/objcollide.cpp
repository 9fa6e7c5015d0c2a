#include "object/objcollide.h"

#include "io/timer.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/shipfx.h"

std::vector<int> Collider_list;

void obj_collision_list_add(int objnum)
{
    object* objp = &Objects[objnum];
    object_flags recorded = objp->flags;
    recorded.remove(Object::Object_Flags::Not_in_collision_list);

    object_check_record& record = Obj_check_records[objnum];
    record.type = objp->type;
    record.signature = objp->signature;
    record.flags = static_cast<int>(recorded.to_u64());
    record.parent_sig = objp->parent_signature;
    record.parent_type = objp->parent_type;

    if (objp->flags[Object::Object_Flags::Not_in_collision_list]) {
        Collider_list.push_back(objnum);
        objp->flags.remove(Object::Object_Flags::Not_in_collision_list);
    }
}

void obj_collision_list_remove(int objnum)
{
    object* objp = &Objects[objnum];
    object_flags recorded = object_flags::from_u64(static_cast<unsigned>(Obj_check_records[objnum].flags));
    recorded.set(Object::Object_Flags::Not_in_collision_list);
    Obj_check_records[objnum].flags = static_cast<int>(recorded.to_u64());
    objp->flags.set(Object::Object_Flags::Not_in_collision_list);

    for (std::size_t i = 0; i < Collider_list.size(); ++i) {
        if (Collider_list[i] == objnum) {
            Collider_list[i] = Collider_list.back();
            Collider_list.pop_back();
            break;
        }
    }
}

void obj_collision_reset()
{
    // The pair cache arrives with the collision pass; until then only the
    // list itself exists.
    Collider_list.clear();
}

int collision_free_weapon_slots()
{
    // Every weapon counts as taking part in no collision pair: the pair cache
    // that would single out weapons to drop first arrives with the collision
    // pass. So one pass over all weapons decides.
    const auto life_left = Object_kind_hooks[OBJ_WEAPON].life_left;
    if (life_left == nullptr) {
        return 0;
    }
    int deleted = 0;
    for (int round = 0; round < 4; ++round) {
        int shortest = -1;
        float shortest_life = 1000.0f;
        for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
            const object* objp = &Objects[objnum];
            if (objp->type != OBJ_WEAPON || objp->instance < 0) {
                continue;
            }
            const float life = life_left(objp);
            if (life < shortest_life) {
                shortest_life = life;
                shortest = objnum;
            }
        }
        if (shortest < 0) {
            break;
        }
        obj_delete(shortest);
        ++deleted;
    }
    return deleted;
}

namespace {

// (30 degrees in radians) squared: a heavier object turning less than this in
// a frame counts as turning slowly.
constexpr float SLOW_TURN_LIMIT_SQUARED = 0.2741557f;
// Above this relative speed a carried previous offset gives no velocity.
constexpr float MAX_CARRIED_REL_SPEED = 300.0f;

} // namespace

void collide_sweep_setup(const collision_info_struct* ci, float frame_time, collide_sweep* out)
{
    const object* heavy = ci->heavy;
    const object* light = ci->light;
    *out = collide_sweep();
    vm_vec_sub(&out->p1, &light->pos, &heavy->pos);
    vec3d prev_offset;
    vm_vec_sub(&prev_offset, &light->last_pos, &heavy->last_pos);
    vm_vec_sub(&out->rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
    out->p0 = prev_offset;

    const float turn = vm_vec_mag_squared(&heavy->phys_info.rotvel) * frame_time * frame_time;
    if (turn < SLOW_TURN_LIMIT_SQUARED && frame_time > 0.0f) {
        // Into the heavy object's previous frame, then out of its present one.
        vec3d local;
        vm_vec_rotate_by(&local, &prev_offset, &heavy->last_orient);
        vm_vec_rotate_transposed(&out->p0, &local, &heavy->orient);
        out->slow_turn = true;
        vec3d moved;
        vm_vec_sub(&moved, &out->p1, &out->p0);
        vm_vec_copy_scale(&out->rel_vel, &moved, 1.0f / frame_time);
        if (vm_vec_mag(&out->rel_vel) > MAX_CARRIED_REL_SPEED) {
            out->slow_turn = false;
            vm_vec_sub(&out->rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
        }
    }
}

float collide_frame_seconds()
{
    return static_cast<float>(Frametime) / 65536.0f;
}

void collide_record_model_hit(collision_info_struct* ci, const model_collision_query& mc, const collide_sweep& sweep,
    vec3d* world_hit)
{
    const object* heavy = ci->heavy;
    ci->heavy_collision_cm_pos = mc.hit_world;
    vec3d moved;
    vm_vec_sub(&moved, &sweep.p1, &sweep.p0);
    vm_vec_scale_add(&ci->light_collision_cm_pos, &sweep.p0, &moved, mc.hit_time);
    vm_vec_sub(&ci->r_light, &mc.hit_world, &ci->light_collision_cm_pos);
    if (mc.hit_edge) {
        ci->collision_normal = ci->r_light;
        if (!vm_vec_is_null(&ci->collision_normal)) {
            vm_vec_normalize_in_place(&ci->collision_normal);
        }
        vm_vec_scale(&ci->collision_normal, -1.0f);
        ci->edge_hit = true;
    } else {
        vm_vec_rotate_transposed(&ci->collision_normal, &mc.hit_normal_local, &heavy->orient);
        ci->edge_hit = false;
    }
    ci->hit_time = mc.hit_time;
    ci->submodel_num = mc.hit_submodel_num;
    ci->light_rel_vel = sweep.rel_vel;
    ci->submodel_rot_hit = false;
    vm_vec_add(world_hit, &heavy->pos, &mc.hit_world);
}

bool collide_moving_submodels(int model_num, int model_instance, const matrix* orient, const vec3d* p0,
    const vec3d* p1, float radius, model_collision_query* best)
{
    const polygon_model* pm = model_num >= 0 ? model_get_by_id(model_num) : nullptr;
    polygon_model_instance* pmi = model_instance_get(model_instance);
    if (pm == nullptr || pmi == nullptr || pmi->model_num != pm->id || pmi->submodel == nullptr) {
        return false;
    }
    const vec3d origin = vmd_zero_vector;
    bool hit = false;
    for (int i = 0; i < pm->n_models; ++i) {
        const submodel_def& sm = pm->submodel[static_cast<std::size_t>(i)];
        submodel_instance& smi = pmi->submodel[i];
        if (sm.movement_type == MOVEMENT_TYPE_NONE || smi.blown_off || smi.collision_excluded) {
            continue;
        }
        for (const bool previous : {true, false}) {
            const float angle = smi.cur_angle;
            const matrix turned = smi.orientation;
            if (previous) {
                smi.cur_angle = smi.prev_angle;
                model_submodel_update_orientation(&sm, &smi, false);
            }
            model_collision_query query;
            model_collision_query_init(&query);
            query.model = model_num;
            query.instance = model_instance;
            query.submodel = i;
            query.orient = orient;
            query.pos = &origin;
            query.p0 = p0;
            query.p1 = p1;
            query.radius = radius;
            query.flags = MC_TEST_MODEL | MC_SWEPT_SPHERE | MC_SUBMODEL_BRANCH;
            if (model_collision_check(&query) != 0 && (!hit || query.hit_time < best->hit_time)) {
                *best = query;
                best->pos = nullptr; // the origin above goes out of scope
                hit = true;
            }
            if (previous) {
                smi.cur_angle = angle;
                smi.orientation = turned;
            }
        }
    }
    return hit;
}

int ship_object_model(const object* ship_obj)
{
    if (ship_obj->type != OBJ_SHIP || ship_obj->instance < 0) {
        return object_model_number(ship_obj);
    }
    const int ship_class = Ships[ship_obj->instance].ship_info_index;
    if (ship_class < 0 || ship_class >= ship_info_size()) {
        return -1;
    }
    return Ship_info[static_cast<std::size_t>(ship_class)].model_num;
}

int collide_ship_with_model_object(collision_info_struct* ci, float other_radius, const model_collision_query& other,
    vec3d* hitpos)
{
    object* heavy = ci->heavy;
    object* ship_obj = heavy->type == OBJ_SHIP ? heavy : ci->light;
    const int ship_model = ship_object_model(ship_obj);
    if (ship_model < 0) {
        return 0;
    }
    collide_sweep sweep;
    collide_sweep_setup(ci, collide_frame_seconds(), &sweep);
    const vec3d origin = vmd_zero_vector;
    model_collision_query mc;
    if (heavy == ship_obj) {
        model_collision_query_init(&mc);
        mc.model = ship_model;
        mc.instance = object_get_model_instance(ship_obj);
        mc.orient = &heavy->orient;
        mc.pos = &origin;
        mc.p0 = &sweep.p0;
        mc.p1 = &sweep.p1;
        mc.radius = other_radius;
        mc.flags = MC_SWEPT_SPHERE | MC_BOUNDING_SPHERE_ONLY;
        if (model_collision_check(&mc) == 0) {
            return 0;
        }
        model_collision_query_init(&mc);
        mc.model = ship_model;
        mc.instance = object_get_model_instance(ship_obj);
        mc.radius = other_radius;
        mc.flags = MC_TEST_MODEL | MC_SWEPT_SPHERE;
    } else {
        mc = other;
        mc.radius = model_get_inner_radius(ship_model);
    }
    mc.orient = &heavy->orient;
    mc.pos = &origin;
    mc.p0 = &sweep.p0;
    mc.p1 = &sweep.p1;
    // A slowly turning ship: its moving parts in both their orientations.
    model_collision_query moving;
    const bool moving_hit = heavy == ship_obj && sweep.slow_turn &&
        collide_moving_submodels(ship_model, object_get_model_instance(ship_obj), &heavy->orient, &sweep.p0,
            &sweep.p1, other_radius, &moving);
    const bool whole_hit = model_collision_check(&mc) != 0;
    if (!whole_hit && !moving_hit) {
        return 0;
    }
    const bool use_moving = moving_hit && (!whole_hit || moving.hit_time < mc.hit_time);
    vec3d world_hit;
    collide_record_model_hit(ci, use_moving ? moving : mc, sweep, &world_hit);
    ci->submodel_rot_hit = use_moving;
    if (ship_obj->type == OBJ_SHIP && ship_obj->instance >= 0) {
        WarpEffect* warp = ship_current_warp_effect(&Ships[ship_obj->instance]);
        if (warp != nullptr && warp_effect_point_behind_plane(&world_hit, warp)) {
            return 0;
        }
    }
    *hitpos = world_hit;
    return 1;
}

int collision_path_hits_ship(const vec3d* from, const vec3d* to, float radius, const object* ship_obj)
{
    if (from == nullptr || to == nullptr || ship_obj == nullptr) {
        return 0;
    }
    const int model_num = ship_object_model(ship_obj);
    if (model_num < 0 || model_get_by_id(model_num) == nullptr) {
        return 0;
    }
    model_collision_query mc;
    model_collision_query_init(&mc);
    mc.model = model_num;
    mc.instance = object_get_model_instance(ship_obj);
    mc.orient = &ship_obj->orient;
    mc.pos = &ship_obj->pos;
    mc.p0 = from;
    mc.p1 = to;
    mc.flags = MC_TEST_MODEL | MC_SWEPT_SPHERE;
    mc.radius = radius;
    return model_collision_check(&mc);
}
