/*
 * Spawns debris for a submodel of a ship in two forms: the model pieces listed as its live debris,
 * and loose chunks placed at random spots of its mesh. Both paths look the model up by id and use
 * the ship's model instance to carry submodel positions into the world. Listed pieces also take on
 * velocity from the spin of a turning submodel, and their speed is limited last. Loose chunks
 * start midway between two mesh points, taken from the collision tree or, without one, from the
 * geometry block. The draws go back to one shared base generator, so their order affects the
 * result.
 */
#include "model/model_debris.h"

#include "model/model.h"
#include "model/model_collide.h"
#include "model/model_instance.h"
#include "model/modelblock_local.h"

#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "math/random.h"
#include "network/multi.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_effects.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

// The model of that id without a report for a stale or unknown id.
polygon_model* model_find(int model_num)
{
    // A negative id would give a negative remainder below and index outside the table.
    if (model_num < 0) {
        return nullptr;
    }
    // Ids that differ by a multiple of the table size share a slot, so the stored id is compared
    // to reject a model that has since been replaced.
    polygon_model* pm = Polygon_models[model_num % MAX_POLYGON_MODELS].get();
    return pm != nullptr && pm->id == model_num ? pm : nullptr;
}

// The positions of the submodel's first point list, read from its geometry
// block (checked when the model loaded).
std::vector<vec3d> submodel_points(const submodel_def& sm)
{
    std::vector<vec3d> points;
    const ubyte* data = sm.bsp_data.data();
    const int size = sm.bsp_data_size;
    // The size test comes first because the header fields read here and below take up the first 20
    // bytes.
    if (size < 20 || block_int(data) != OP_DEFPOINTS) {
        return points;
    }
    const int chunk_size = block_int(data + 4);
    const int n = block_int(data + 8);
    const int data_offset = block_int(data + 16);
    // One count byte per point follows the 20-byte header, so n may not exceed the rest of the
    // chunk; this keeps data[20 + i] in range.
    if (n <= 0 || chunk_size < 20 || chunk_size > size || n > chunk_size - 20) {
        return points;
    }
    // The offset is 64 bits wide so that adding up strides cannot overflow before the range test.
    long long at = data_offset;
    for (int i = 0; i < n; ++i) {
        // A point that would run past the chunk ends the walk, and the points read so far are
        // still returned.
        if (at < 0 || at + 12 > chunk_size) {
            break;
        }
        points.push_back(block_vec(data + at));
        // Each point is followed by as many 12-byte entries as its count byte says. With counts 2
        // and 1, the second point starts 36 bytes after the first and the third 24 bytes after
        // that.
        at += 12 + 12LL * data[20 + i];
    }
    return points;
}

// A 31-bit random number from three draws of the base generator.
int random_31()
{
    const int r1 = kest_rand();
    const int r2 = kest_rand();
    const int r3 = kest_rand();
    // r1 supplies the bits from 16 up, r2 the low bits and r3 just bit 15. Draws of 1, 5 and 3
    // give 65536 + 5 + 32768 = 98309.
    return (r1 << 16) | r2 | ((r3 & 1) << 15);
}

// Takes two draws from next, the first for v1, and reduces each modulo the point count. The same
// point can come up twice: with 5 points, draws of 12 and 7 both select index 2.
void pick_two(const std::vector<vec3d>& points, const polygon_model* pm, vec3d* v1, vec3d* v2,
    const std::function<int()>& next)
{
    // An empty list yields two zero vectors; going on would take a remainder by zero.
    if (points.empty()) {
        log_printf_category("Model", "Model %d ('%s') must have at least one point from submodel_get_points_internal!\n",
            pm->id, pm->filename);
        *v1 = vmd_zero_vector;
        *v2 = vmd_zero_vector;
        return;
    }
    const auto count = static_cast<unsigned int>(points.size());
    *v1 = points[static_cast<unsigned int>(next()) % count];
    *v2 = points[static_cast<unsigned int>(next()) % count];
}

} // namespace

// Picks two mesh points in the submodel's own frame. With a collision tree, a given seed other
// than -1 repeats the same pair for the same point list; the fallback without a tree ignores the
// seed and draws from the base generator.
void submodel_get_two_random_points_better(int model_num, int submodel_num, vec3d* v1, vec3d* v2, int seed)
{
    const polygon_model* pm = model_find(model_num);
    if (pm == nullptr) {
        return;
    }
    // A negative submodel number selects the root of the first detail level, which is itself
    // range-checked next.
    if (submodel_num < 0) {
        submodel_num = pm->detail[0];
    }
    if (submodel_num < 0 || submodel_num >= pm->n_models) {
        return;
    }
    const submodel_def& sm = pm->submodel[static_cast<std::size_t>(submodel_num)];
    const bsp_collision_tree* tree =
        sm.collision_tree_index >= 0 ? model_collision_tree_get(sm.collision_tree_index) : nullptr;
    if (tree == nullptr) {
        log_printf_category("Model",
            "In submodel_get_two_random_points_better(), model %s does not have a collision tree!  Falling back to "
            "submodel_get_two_random_points().\n",
            pm->filename);
        pick_two(submodel_points(sm), pm, v1, v2, random_31);
        return;
    }
    // -1 means no fixed seed. The seed then comes from the base generator, so a caller that has
    // seeded that generator still gets a repeatable pair.
    if (seed == -1) {
        seed = kest_rand();
    }
    std::minstd_rand seeded(static_cast<unsigned int>(seed));
    // minstd_rand yields values from 1 to 2147483646, so the mask drops no bits and the cast to
    // int stays positive.
    pick_two(tree->point_list, pm, v1, v2, [&seeded]() { return static_cast<int>(seeded() & 0x7FFFFFFF); });
}

// Releases the pieces in order, each with a fireball at its position. Nothing is spawned if the
// class, model, instance or submodel index is invalid, or if the subsystem is flagged to have no
// live debris.
void model_release_live_debris(object* ship_objp, ship* shipp, ship_subsys* subsys, const vec3d* exp_center,
    float speed_factor)
{
    if (shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
        return;
    }
    const ship_info& sip = Ship_info[static_cast<std::size_t>(shipp->ship_info_index)];
    polygon_model* pm = model_find(sip.model_num);
    polygon_model_instance* pmi = model_instance_get(shipp->model_instance_num);
    const int s = subsys->system_info->subobj_num;
    // The instance must belong to this very model, since the same index s is used in both submodel
    // arrays.
    if (pm == nullptr || pmi == nullptr || pmi->model_num != pm->id || s < 0 || s >= pm->n_models) {
        return;
    }
    const submodel_def& sm = pm->submodel[static_cast<std::size_t>(s)];
    if (sm.num_live_debris <= 0 || subsys->flags[Ship::Subsystem_Flags::No_live_debris]) {
        return;
    }

    // A turning submodel passes its spin to its pieces.
    vec3d spin = vmd_zero_vector;
    // These defaults serve a submodel that does not turn: with zero spin the tangential speed is
    // 0, and the identity turn leaves a piece's orientation unchanged.
    vec3d axis_world_point = vmd_zero_vector;
    matrix turn = vmd_identity_matrix;
    if (sm.movement_type == MOVEMENT_TYPE_ROT || sm.movement_type == MOVEMENT_TYPE_INTRINSIC_ROTATE) {
        submodel_instance& smi = pmi->submodel[static_cast<std::size_t>(s)];
        // The axis point is computed on first need and must be set before it is rotated into the
        // world below.
        if (!smi.axis_point_set) {
            model_submodel_init_axis_point(pm, pmi, s);
        }
        vec3d axis;
        model_submodel_axis_to_world(&axis, pm, pmi, s, &ship_objp->orient);
        vm_vec_copy_scale(&spin, &axis, smi.current_turn_rate);
        // The axis point is kept in the model's frame.
        vec3d offset;
        vm_vec_rotate_transposed(&offset, &smi.axis_point, &ship_objp->orient);
        vm_vec_add(&axis_world_point, &offset, &ship_objp->pos);
        vm_matrix_from_axis_angle(&turn, &sm.movement_axis, smi.cur_angle);
    }

    // A negative fireball type for the ship class falls back to type 0.
    const int fireball_type = std::max(0, fireball_type_for_ship(shipp->ship_info_index));
    const bool aurest = sip.flags[Ship::Class_Flags::Aurest];
    for (int i = 0; i < sm.num_live_debris; ++i) {
        const int d = sm.live_debris[i];
        if (d < 0 || d >= pm->n_models) {
            continue;
        }
        const submodel_def& piece_sm = pm->submodel[static_cast<std::size_t>(d)];
        vec3d pos;
        model_local_point_to_world(&pos, &piece_sm.offset, pm, pmi, d, &ship_objp->orient, &ship_objp->pos);

        // The fireball comes before the debris, so it appears even when no debris object can be
        // created.
        fireball_spawn(&pos, fireball_type, FIREBALL_MEDIUM_EXPLOSION, OBJ_INDEX(ship_objp), piece_sm.radius);
        object* piece = debris_spawn(ship_objp, pm->id, d, &pos, exp_center, true, speed_factor);
        if (piece == nullptr) {
            continue;
        }
        vec3d lever;
        // Spin crossed with the lever from the axis point gives the velocity the piece had on the
        // turning submodel. A rate of 2 with a perpendicular lever of 3 gives a speed of 6.
        vm_vec_sub(&lever, &pos, &axis_world_point);
        vec3d tangential;
        vm_vec_cross(&tangential, &spin, &lever);
        const float tangential_speed = vm_vec_mag(&tangential);
        if (aurest) {
            // The random factor runs from 0.9 to 1.1, so a tangential speed of 10 becomes 11.7 to
            // 14.3, directed towards the axis point instead of along the turn.
            const float speed = tangential_speed * 1.3f * (0.9f + 0.2f * rand_float01());
            vec3d inward;
            vm_vec_sub(&inward, &axis_world_point, &pos);
            // A piece on the axis point has no inward direction to normalize, so a fixed one
            // stands in.
            if (vm_vec_is_null(&inward)) {
                inward = vmd_x_vector;
            } else {
                vm_vec_normalize_in_place(&inward);
            }
            vec3d wobble;
            vm_vec_random_unit(&wobble);
            // Added after normalizing, the wobble changes the length too, to between 0.8 and 1.2,
            // and the final push varies with it.
            vm_vec_add_scaled(&inward, &wobble, 0.2f);
            vm_vec_add_scaled(&piece->phys_info.vel, &inward, speed);
        } else {
            matrix turned;
            vm_matrix_multiply(&turned, &piece->orient, &turn);
            piece->orient = turned;
            // The threshold keeps the division below away from zero and skips the push for pieces
            // that hardly turn.
            if (tangential_speed > 0.1f) {
                vec3d relative;
                vm_vec_sub(&relative, &piece->phys_info.vel, &ship_objp->phys_info.vel);
                // The push becomes 1.2 to 1.4 times the piece's speed relative to the ship, but no
                // less than the tangential speed. With a relative speed of 30 and a tangential
                // speed of 10, k is 3.6 to 4.2; with a relative speed of 5 it is raised to 1.
                float k = (1.2f + 0.2f * rand_float01()) * vm_vec_mag(&relative) / tangential_speed;
                k = std::max(k, 1.0f);
                // A speed factor above 1 replaces the computed k outright, even when it is
                // smaller.
                if (speed_factor > 1.0f) {
                    k = speed_factor;
                }
                vm_vec_add_scaled(&piece->phys_info.vel, &tangential, k);
            }
            const float ship_speed = vm_vec_mag(&ship_objp->phys_info.vel);
            // This scales the whole velocity, inherited motion included: a ship speed of 500
            // doubles it.
            if (ship_speed > 250.0f) {
                vm_vec_scale(&piece->phys_info.vel, ship_speed / 250.0f);
            }
        }
        // The limit comes last so that it applies to the sum of all the pushes above.
        shipfx_limit_debris_velocity(piece, shipp);
    }
}

// Spawns count loose chunks around the submodel; a count of zero or less spawns none. For submodel
// 0 the hull debris is released first.
void model_release_submodel_debris(object* ship_objp, int submodel, int count, const vec3d* exp_center)
{
    // The type test must precede the lookup, as instance is an index into Ships only for ship
    // objects.
    if (ship_objp == nullptr || ship_objp->type != OBJ_SHIP) {
        return;
    }
    ship* shipp = &Ships[ship_objp->instance];
    if (shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
        return;
    }
    polygon_model* pm = model_find(Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].model_num);
    polygon_model_instance* pmi = model_instance_get(shipp->model_instance_num);
    if (pm == nullptr || pmi == nullptr) {
        return;
    }
    if (Game_mode & GM_MULTIPLAYER) {
        // Seeding by the network signature makes the draws below repeat for the same ship object,
        // so it has to happen before the first of them.
        kest_srand(ship_objp->net_signature);
    }
    if (submodel == 0) {
        ship_release_hull_debris(pm, pmi, ship_objp, exp_center);
    }
    for (int i = 0; i < count; ++i) {
        vec3d v1;
        vec3d v2;
        submodel_get_two_random_points_better(pm->id, submodel, &v1, &v2);
        vec3d mid;
        // Averaging two mesh points can place a chunk within the shape rather than on its surface:
        // (0,0,0) and (4,2,0) give (2,1,0).
        vm_vec_avg(&mid, &v1, &v2);
        vec3d pos;
        model_local_point_to_world(&pos, &mid, pm, pmi, submodel, &ship_objp->orient, &ship_objp->pos);
        // The two -1 arguments take the place of the model id and submodel number that live pieces
        // pass.
        debris_spawn(ship_objp, -1, -1, &pos, exp_center, false, 1.0f);
    }
}
