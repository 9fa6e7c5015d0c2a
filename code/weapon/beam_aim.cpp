// Beam aiming: the aiming record a beam gets at firing, and its start and end
// points by type, with the scatter of type A and D shots and the octant
// corners of a type B slash.
#include "weapon/beam.h"

#include "ai/aiturret.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/random.h"
#include "model/model.h"
#include "model/model_debris.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "weapon/beam_local.h"
#include "weapon/weapon.h"

#include <cmath>

// Each row names two octants of the target's model, then picks a corner of each: 1 for the
// octant's max, 0 for its min. The first row, {2, 5, 1, 0}, runs from the max corner of octant 2
// to the min corner of octant 5. The row comes from the burst's seed, so reordering the rows
// changes which slash a seed gives.
const int Beam_good_slash_octants[BEAM_NUM_GOOD_OCTANTS][4] = {
    {2, 5, 1, 0},
    {7, 0, 1, 0},
    {1, 6, 1, 0},
    {6, 1, 0, 1},
    {5, 2, 0, 1},
    {0, 7, 0, 1},
    {7, 1, 1, 0},
    {6, 0, 1, 0},
};

namespace {

bool share_fire_direction(const beam* b)
{
    // A beam with no turret, or whose turret has no model data, counts as not sharing, so callers
    // can ask without checking subsys first.
    return b->subsys != nullptr && b->subsys->system_info != nullptr &&
           b->subsys->system_info->flags[Model::Subsystem_Flags::Share_fire_direction];
}

// The turret's gun position and firing direction for the beam's firing point
// (a floating beam fires along its shooter's nose).
void turret_fire_position(const beam* b, vec3d* pos, vec3d* dir)
{
    ship_subsys* turret = b->subsys;
    const bool floating = (b->flags & BF_FLOATING_BEAM) != 0;
    // The beam's firing point is handed over through the turret's own turret_next_fire_pos and the
    // old value is put back straight after the call. Without the restore, aiming a beam would
    // shift the turret's own firing sequence.
    const int saved = turret->turret_next_fire_pos;
    if (!floating) {
        turret->turret_next_fire_pos = b->firingpoint;
    }
    turret_gun_world_position(b->objp, turret, pos, dir, false, nullptr);
    turret->turret_next_fire_pos = saved;
    if (floating) {
        *dir = b->objp->orient.fvec;
    }
}

// Where the beam fires from and its direction of fire.
void beam_fire_direction(const beam* b, vec3d* start, vec3d* dir)
{
    // Without a turret or a shooter, last_start must already hold the beam's origin, because the
    // direction is measured from it.
    if (b->subsys != nullptr && b->objp != nullptr) {
        turret_fire_position(b, start, dir);
        return;
    }
    *start = b->last_start;
    const vec3d* toward = (b->flags & BF_TARGETING_COORDS) || b->target == nullptr ? &b->target_pos1 : &b->target->pos;
    vm_vec_sub(dir, toward, start);
    // A target exactly on the start leaves a zero vector, which has no direction to normalize, so
    // the x axis stands in.
    if (vm_vec_is_null(dir)) {
        *dir = vmd_x_vector;
    } else {
        vm_vec_normalize_in_place(dir);
    }
}

float beam_miss_factor(const beam* b)
{
    Assertion(Game_skill_level >= 0 && Game_skill_level < NUM_SKILL_LEVELS,
        "Game_skill_level >= 0 && Game_skill_level < NUM_SKILL_LEVELS");
    Assertion(b->team >= 0 && b->team < Num_iffs, "b->team >= 0 && b->team < Num_iffs");
    // Where the asserts do not stop the program, a skill outside the table goes to its nearest end
    // (-1 reads column 0), and a team outside it reads row 0.
    const int skill = Game_skill_level < 0 ? 0 : (Game_skill_level >= NUM_SKILL_LEVELS ? NUM_SKILL_LEVELS - 1 : Game_skill_level);
    const int team = b->team < 0 || b->team >= MAX_IFFS ? 0 : b->team;
    return Weapon_info[b->weapon_info_index].beam_info.beam_iff_miss_factor[team][skill];
}

// The aim point taken along the turret: with "share fire direction" the point
// as far along the firing direction as the aim point lies.
void take_along_turret(beam* b, const vec3d* aim_point, const vec3d* fire_dir)
{
    // The distance is kept and the direction replaced: an aim point 300 units from last_start puts
    // last_shot 300 units along fire_dir, wherever the point itself lies. Both last_start and a
    // unit fire_dir must be set by then.
    if (share_fire_direction(b)) {
        vm_vec_scale_add(&b->last_shot, &b->last_start, fire_dir, vm_vec_dist(&b->last_start, aim_point));
    } else {
        b->last_shot = *aim_point;
    }
}

void double_beam_length(beam* b)
{
    // The aim point becomes the middle of the segment instead of its end, so the line passes
    // through the target: a shot point 100 units out moves to 200.
    vec3d offset;
    vm_vec_sub(&offset, &b->last_shot, &b->last_start);
    vm_vec_scale_add(&b->last_shot, &b->last_start, &offset, 2.0f);
}

} // namespace

// The random choices are drawn here and kept in binfo, from which beam_set_endpoints builds the
// line. It has to run before that method for the types that read binfo; later endpoint calls then
// reuse the same draw. With neither target coordinates nor a target model it returns before
// writing binfo.
void beam_compute_aim_info(beam* b, float accuracy, int num_shots, int burst_seed)
{
    vec3d start;
    vec3d dir;
    beam_fire_direction(b, &start, &dir);

    const bool coords = (b->flags & BF_TARGETING_COORDS) != 0;
    const int model_num = b->target != nullptr ? beam_target_model(b->target) : -1;
    if (!coords && model_num < 0) {
        return;
    }
    // The count bounds the type D loop over shot_aim below, so six or more shots become
    // MAX_BEAM_SHOTS. Types A and E replace it with 1.
    b->binfo.shot_count = static_cast<ubyte>(num_shots < 6 ? num_shots : MAX_BEAM_SHOTS);
    const weapon_info& wi = Weapon_info[b->weapon_info_index];
    int seed = burst_seed;
    // Shots given the same burst_seed pick the same points or slash only while this flag is set;
    // otherwise a fresh seed replaces the caller's.
    if (!wi.beam_info.flags[Weapon::Beam_Info_Flags::Burst_shares_random_target]) {
        seed = ship_new_burst_seed();
    }

    switch (b->type) {
    case BEAM_TYPE_A:
        // The draw is a multiple of the target's radius, applied in beam_scatter_aim. A miss
        // factor of 0.5 with accuracy 2 gives 0 to 2, and before any weapons damage a value up to
        // 1 stays within the radius.
        b->binfo.shot_aim[0] = rand_float_range(0.0f, beam_miss_factor(b) * accuracy + 1.0f);
        b->binfo.shot_count = 1;
        if (coords) {
            b->binfo.dir_a = vmd_zero_vector;
            b->binfo.dir_b = vmd_zero_vector;
        } else {
            // For this type dir_a and dir_b are points in the target's model frame, not directions
            // as in type B; beam_set_endpoints turns dir_a into world space.
            submodel_get_two_random_points_better(model_num, 0, &b->binfo.dir_a, &b->binfo.dir_b, seed);
        }
        break;
    case BEAM_TYPE_B: {
        vec3d p1;
        vec3d p2;
        if (coords) {
            p1 = b->target_pos1;
            p2 = b->target_pos2;
        } else {
            int row = seed % BEAM_NUM_GOOD_OCTANTS;
            // The remainder of a negative seed is negative in C++: with eight rows, -3 stays -3
            // and is lifted to row 5.
            if (row < 0) {
                row += BEAM_NUM_GOOD_OCTANTS;
            }
            beam_octant_corners(b->target, model_num, row, &p1, &p2);
        }
        // Both directions are unit vectors in world space, taken from the gun's position now, so
        // they do not follow the target if it later moves or turns.
        vm_vec_sub(&b->binfo.dir_a, &p1, &start);
        vm_vec_normalize(&b->binfo.dir_a);
        vm_vec_sub(&b->binfo.dir_b, &p2, &start);
        vm_vec_normalize(&b->binfo.dir_b);
        break;
    }
    case BEAM_TYPE_C:
        break;
    case BEAM_TYPE_D: {
        // The upper limit widens with the shot number. With a spread of 1, shot 0 draws from 0 to
        // 2 and shot 2 from 0 to 2.44 (1.44 + 1).
        const float spread = beam_miss_factor(b) * accuracy;
        for (int i = 0; i < b->binfo.shot_count; ++i) {
            b->binfo.shot_aim[i] = rand_float01() * (std::pow(1.2f, static_cast<float>(i)) * spread + 1.0f);
        }
        break;
    }
    case BEAM_TYPE_E:
        b->binfo.shot_aim[0] = 0.0000001f;
        b->binfo.dir_a = dir;
        b->binfo.dir_b = dir;
        b->binfo.shot_count = 1;
        break;
    default:
        break;
    }
}

// Sets last_start and last_shot from the aiming record and the current positions. When a target
// without a model stops it early, the previous endpoints stay in place.
void beam_set_endpoints(beam* b)
{
    const bool coords = (b->flags & BF_TARGETING_COORDS) != 0;
    if (!coords) {
        if (b->target != nullptr) {
            if (beam_target_model(b->target) < 0) {
                return;
            }
        } else {
            Assertion(b->type == BEAM_TYPE_C, "b->type == BEAM_TYPE_C");
        }
    }

    vec3d fire_dir = vmd_zero_vector;
    // A turret refreshes last_start as well as the direction. In the other branch the start goes
    // to a throwaway local and last_start is kept; type C works out both ends itself further down.
    if (b->subsys != nullptr && b->objp != nullptr && b->type != BEAM_TYPE_C) {
        turret_fire_position(b, &b->last_start, &fire_dir);
    } else if (b->type != BEAM_TYPE_C) {
        vec3d start;
        beam_fire_direction(b, &start, &fire_dir);
    }

    switch (b->type) {
    case BEAM_TYPE_A:
        // A targeted subsystem comes first, even ahead of target coordinates, and is aimed at
        // without scatter.
        if (b->target_subsys != nullptr && b->target != nullptr) {
            vec3d aim;
            subsystem_world_position(&aim, b->target, b->target_subsys);
            take_along_turret(b, &aim, &fire_dir);
            double_beam_length(b);
        } else if (!coords && b->target != nullptr && b->target->type == OBJ_SHIP && b->target->instance >= 0 &&
                   ship_class_is_big_or_huge(ship_class_info(&Ships[b->target->instance]))) {
            vec3d offset;
            // dir_a is in the model frame, so it is turned by the target's orientation before the
            // position is added. The chosen spot thus stays on the hull as the ship moves.
            vm_vec_rotate_transposed(&offset, &b->binfo.dir_a, &b->target->orient);
            vec3d aim;
            vm_vec_add(&aim, &b->target->pos, &offset);
            take_along_turret(b, &aim, &fire_dir);
            double_beam_length(b);
        } else if (coords) {
            take_along_turret(b, &b->target_pos1, &fire_dir);
        } else {
            take_along_turret(b, &b->target->pos, &fire_dir);
            // The scatter already doubles the segment, so double_beam_length must not follow it
            // here; the beam would end up four times as long.
            beam_scatter_aim(b, b->binfo.shot_aim[0]);
        }
        break;
    case BEAM_TYPE_B:
        if (share_fire_direction(b)) {
            vec3d target_point;
            vm_vec_copy_scale(&target_point, &b->binfo.dir_a, b->range);
            vec3d gun_pos;
            vec3d dir;
            turret_gun_world_position(b->objp, b->subsys, &gun_pos, &dir, false, &target_point);
            // The slash runs the beam's range along the turret's direction
            // (the direction alone would make a beam one unit long).
            vm_vec_scale_add(&b->last_shot, &b->last_start, &dir, b->range);
        } else {
            vm_vec_scale_add(&b->last_shot, &b->last_start, &b->binfo.dir_a, b->range);
        }
        Assertion(vm_vec_is_finite(&b->last_shot), "is_valid_vec(&b->last_shot)");
        break;
    case BEAM_TYPE_C: {
        vec3d offset;
        // The firing point is stored relative to the shooter and turned into world space on each
        // call, so the beam follows the ship's nose. This type needs objp, but no target.
        vm_vec_rotate_transposed(&offset, &b->local_fire_postion, &b->objp->orient);
        vm_vec_add(&b->last_start, &b->objp->pos, &offset);
        vm_vec_scale_add(&b->last_shot, &b->last_start, &b->objp->orient.fvec, b->range);
        break;
    }
    case BEAM_TYPE_D:
        if (coords) {
            take_along_turret(b, &b->target_pos1, &fire_dir);
        } else {
            take_along_turret(b, &b->target->pos, &fire_dir);
            // Each shot has its own aim drawn beforehand; an index outside the array falls back to
            // shot 0.
            const int shot = b->shot_index >= 0 && b->shot_index < MAX_BEAM_SHOTS ? b->shot_index : 0;
            beam_scatter_aim(b, b->binfo.shot_aim[shot]);
        }
        log_printf_category("AI", "Frame %i: FIRING\n", Framecount);
        break;
    case BEAM_TYPE_E:
        vm_vec_scale_add(&b->last_shot, &b->last_start, &fire_dir, b->range);
        break;
    default:
        report_warning(LOCATION, "Impossible beam type (%d); get a coder!\n", b->type);
        break;
    }

    if (b->objnum >= 0) {
        object* objp = &Objects[b->objnum];
        object_flags flags = objp->flags;
        // Setting Collides alone would be no change when it is already on. Clearing it first makes
        // obj_set_flags see it go off and on again, now with the new endpoints; the other flags
        // keep their values.
        flags.remove(Object::Object_Flags::Collides);
        obj_set_flags(objp, flags);
        flags.set(Object::Object_Flags::Collides);
        obj_set_flags(objp, flags);
    }
}

// Moves last_shot sideways by a random amount and then doubles the segment. Both endpoints must be
// set, and aim is a multiple of the target's radius.
void beam_scatter_aim(beam* b, float aim)
{
    Assertion(b->target != nullptr, "b->target != NULL");
    if (b->target == nullptr) {
        return;
    }
    const object* shooter = b->objp;
    // The signature shows whether objp is still the object that fired; if not, its weapons
    // subsystem has no say. Strength 1 leaves aim as it is, 0.25 multiplies it by 1.75.
    if (shooter != nullptr && shooter->signature == b->sig && shooter->type == OBJ_SHIP && shooter->instance >= 0) {
        aim *= 2.0f - ship_subsystem_type_strength(&Ships[shooter->instance], SUBSYSTEM_WEAPONS);
    }

    vec3d dir;
    vm_vec_sub(&dir, &b->last_shot, &b->last_start);
    vm_vec_normalize(&dir);
    matrix m;
    vm_vector_2_matrix(&m, &dir);

    vec3d point;
    // rvec is perpendicular to the beam, so the point slides sideways: radius 50 and aim 1.2 give
    // up to 60 units. The turn about the beam's axis then picks the side of the miss.
    vm_vec_scale_add(&point, &b->last_shot, &m.rvec, rand_float01() * (b->target->radius * aim));
    vec3d turned;
    vm_rotate_point_about_axis(&turned, &point, fl_radians(rand_float01() * 359.0f), &b->last_shot, &m.fvec);

    vec3d offset;
    vm_vec_sub(&offset, &turned, &b->last_start);
    // Doubling also doubles the offset at the far end: a miss of 30 units at a target 1000 away
    // ends 60 units aside at 2000, while the line still passes 30 from the aim point.
    vm_vec_scale_add(&b->last_shot, &b->last_start, &offset, 2.0f);
}

void beam_octant_corners(const object* objp, int model_num, int oct_index, vec3d* v1, vec3d* v2)
{
    const polygon_model* pm = model_get_by_id(model_num);
    // Without the model both corners become the object's centre, so the slash has no sweep, but
    // the outputs are still set.
    if (pm == nullptr) {
        report_error(LOCATION, "beam_octant_corners: model %d does not exist", model_num);
        *v1 = objp->pos;
        *v2 = objp->pos;
        return;
    }
    Assertion((oct_index >= 0) && (oct_index < BEAM_NUM_GOOD_OCTANTS),
        "(oct_index >= 0) && (oct_index < BEAM_NUM_GOOD_OCTANTS)");
    const int* row = Beam_good_slash_octants[oct_index < 0 || oct_index >= BEAM_NUM_GOOD_OCTANTS ? 0 : oct_index];
    const model_octant& first = pm->octants[row[0]];
    const model_octant& second = pm->octants[row[1]];
    // The corners are in the model frame; they are turned and then moved to the object's position
    // below. Two equal corners would give a slash that does not sweep, hence the assert.
    const vec3d t1 = row[2] ? first.max : first.min;
    const vec3d t2 = row[3] ? second.max : second.min;
    Assertion(!vm_vec_same(&t1, &t2), "!vm_vec_same(&t1, &t2)");

    vec3d offset;
    vm_vec_rotate_transposed(&offset, &t1, &objp->orient);
    vm_vec_add(v1, &objp->pos, &offset);
    vm_vec_rotate_transposed(&offset, &t2, &objp->orient);
    vm_vec_add(v2, &objp->pos, &offset);
}
