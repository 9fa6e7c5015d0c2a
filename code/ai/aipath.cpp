/*
 * Builds the paths ships fly along the path points of another ship's model, in world coordinates,
 * inside one pool shared by all ships. A ship's AI record names its run in the pool by start and
 * length. ai_find_path stores the goal and builds either an approach, with detour points in front
 * if the owner is in the way, or an exit path. ai_maybe_recreate_path later overwrites the model
 * points in place when the owner has moved. Compaction shifts runs and corrects the records, so a
 * pool index kept elsewhere does not survive the creation of another path.
 */
#include "ai/aipath.h"

#include "ai/ai.h"
#include "io/timer.h"
#include "math/staticrand.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Detour points carry -1 as path_num and path_index; points copied from a model carry the numbers
// of their path and vertex, which rebuilding relies on.
pnode Path_points[MAX_PATH_POINTS];
// Index of the next free entry. Appending raises it, and entries of abandoned runs below it come
// back only through compaction or a reset.
int Ppfp = 0;

namespace
{

constexpr int PATH_CHECK_INTERVAL_MS = 1000;

const polygon_model* ship_model_of(const object* objp)
{
    const int model_num = ship_object_model(objp);
    return model_num >= 0 ? model_get_by_id(model_num) : nullptr;
}

// The model path's point in the world: through the current turn of its
// submodel when that can move, else through the owner's pose.
void path_point_to_world(vec3d* out, const object* owner, const polygon_model* pm, const model_path& path,
    int index)
{
    const vec3d& local = path.verts[static_cast<std::size_t>(index)].pos;
    const int submodel = path.parent_submodel;
    // Only a submodel that can move needs the longer route; for a fixed one the owner's pose
    // already gives the right place.
    if (submodel >= 0 && submodel < pm->n_models &&
        pm->submodel[static_cast<std::size_t>(submodel)].movement_type != MOVEMENT_TYPE_NONE) {
        const int instance = object_get_model_instance(owner);
        const polygon_model_instance* pmi = instance >= 0 ? model_instance_get(instance) : nullptr;
        // Submodel numbers mean something only within their own model, so an instance of another
        // model is passed over and the owner's pose used.
        if (pmi != nullptr && pmi->model_num == pm->id) {
            vec3d rest_offset;
            // Path vertices are stored relative to the whole model, but the conversion expects
            // them relative to the submodel. A vertex at (0, 0, 30) on a submodel resting at (0,
            // 0, 20) becomes (0, 0, 10) before the turn is applied.
            model_submodel_offset_sum(&rest_offset, pm, submodel);
            vec3d in_submodel;
            vm_vec_sub(&in_submodel, &local, &rest_offset);
            model_local_point_to_world(out, &in_submodel, pm, pmi, submodel, &owner->orient, &owner->pos);
            return;
        }
    }
    vec3d offset;
    vm_vec_rotate_transposed(&offset, &local, &owner->orient);
    vm_vec_add(out, &owner->pos, &offset);
}

// Copies count points of the owner's model path (backwards from its last
// point with dir -1) into the pool, appending or overwriting from
// modify_index; the point numbered perturb_index is displaced by 30 in a
// direction fixed by the owner's object number. Returns the points written.
int copy_model_path(const object* owner, const polygon_model* pm, int path_num, int dir, int count,
    int modify_index, int perturb_index)
{
    const model_path& path = pm->paths[static_cast<std::size_t>(path_num)];
    const int nverts = static_cast<int>(path.verts.size());
    int first = 0;
    int n = count;
    // Both directions are limited to the vertices there are. With 5 vertices and count 2, dir 1
    // copies vertices 0 and 1, while dir -1 copies 4 and then 3.
    if (dir == 1) {
        n = count < nverts ? count : nverts;
    } else {
        first = nverts - 1;
        n = count > nverts ? nverts : count;
    }
    int written = 0;
    for (int k = 0; k < n; ++k) {
        const int index = first + k * dir;
        vec3d pos;
        path_point_to_world(&pos, owner, pm, path, index);
        // Compared with the vertex number, not with the position in the copy; -1 matches no vertex
        // and so switches the displacement off.
        if (index == perturb_index) {
            vec3d v;
            hashed_rand_unit_vec(&v, OBJ_INDEX(owner));
            vm_vec_add_scaled(&pos, &v, 30.0f);
        }
        // -1 is handed through as the sign to append; otherwise point k of the copy replaces entry
        // modify_index + k.
        const int target = modify_index == -1 ? -1 : modify_index + k;
        if (!ai_add_path_point(&pos, path_num, index, target)) {
            break;
        }
        ++written;
    }
    return written;
}

// Pushes a point outwards from the centre until it is clear of the sphere: with radius 100 it
// lands 120 from the centre. A point at the very centre has no direction and is put straight up on
// the surface.
void sphere_project(vec3d* out, const vec3d* center, float radius, const vec3d* point)
{
    vec3d v;
    vm_vec_sub(&v, point, center);
    if (vm_vec_mag(&v) > 0.0f) {
        vm_vec_normalize(&v);
        vm_vec_scale(&v, 1.1f * radius + 10.0f);
    } else {
        report_warning(LOCATION, "projectable point is at center of sphere.");
        v = {0.0f, radius, 0.0f};
    }
    vm_vec_add(out, center, &v);
}

bool line_touches(const vec3d* a, const vec3d* b, float radius, const object* other)
{
    return collision_path_hits_ship(a, b, radius, other) > 0;
}

// A point on the sphere of radius r round q between a and d, stored as a
// detour point.
void add_intermediate_point(const vec3d* a, const vec3d* d, const vec3d* q, float r)
{
    // The sum of the two offsets from q points between them: with q at the origin, a at (100, 0,
    // 0) and d at (0, 0, 100) the new point lies at 45 degrees, at distance r.
    vec3d qa;
    vec3d qd;
    vm_vec_sub(&qa, a, q);
    vm_vec_sub(&qd, d, q);
    vec3d sum;
    vm_vec_add(&sum, &qa, &qd);
    // Offsets that are equal and opposite cancel out and leave no direction to normalise.
    if (vm_vec_mag(&sum) < 0.1f) {
        vm_vec_sub(&sum, a, d);
        if (std::fabs(sum.z) >= std::fabs(sum.x)) {
            sum.x = -sum.z;
        } else {
            sum.y = -sum.x;
        }
    }
    vm_vec_normalize(&sum);
    vec3d point;
    vm_vec_scale_add(&point, q, &sum, r);
    ai_add_path_point(&point, -1, -1, -1);
}

// Detour points from a to b round other, for a ship of ship_radius.
void add_detour(const vec3d* a, const vec3d* b, const object* other, float ship_radius, bool perturb)
{
    float r = other->radius;
    // A perturbed path swings wider, round at least 500 units even when the obstacle is smaller.
    if (perturb && r < 500.0f) {
        r = 500.0f;
    }
    if (!line_touches(a, b, ship_radius, other)) {
        return;
    }
    const vec3d* q = &other->pos;
    const float dist_aq = vm_vec_dist(a, q);
    vec3d d;
    // From inside the sphere there is no way round it yet, so the first aim is straight out.
    if (dist_aq < r) {
        sphere_project(&d, q, r, a);
    } else {
        vec3d u;
        vm_vec_unit_direction(&u, q, a);
        // n: perpendicular to u, in the plane of a, q and b, on b's side.
        vec3d ab;
        vm_vec_sub(&ab, b, a);
        vec3d n = ab;
        vm_vec_add_scaled(&n, &u, -vm_vec_dot_product(&ab, &u));
        if (vm_vec_mag(&n) < 1e-4f) {
            // a, q and b on one line: any direction across u.
            vec3d helper = std::fabs(u.x) < 0.9f ? vec3d{1.0f, 0.0f, 0.0f} : vec3d{0.0f, 1.0f, 0.0f};
            // The helper axis was picked so that it is not parallel to u, which keeps the cross
            // product from being zero.
            vm_vec_cross(&n, &u, &helper);
        }
        vm_vec_normalize(&n);
        // x is the distance in radii, and the detour goes more sideways the closer the ship is.
        // With r 100 and distance 150, s is n + 0.5u and the leg 250, so d lies 250 to the side
        // and 125 ahead. With distance 400, s is u + 1.25n and the leg 500, which puts d 625 to
        // the side and 100 beyond q.
        const float x = dist_aq / r;
        vec3d s;
        if (x < 2.0f) {
            vm_vec_scale_add(&s, &n, &u, x - 1.0f);
        } else {
            vm_vec_scale_add(&s, &u, &n, 1.0f / x + 1.0f);
        }
        vm_vec_scale_add(&d, a, &s, dist_aq + r);
    }
    // Points are flown in the order they are added, so a helper for the first leg must go in
    // before d and one for the second leg after it.
    if (line_touches(a, &d, ship_radius, other)) {
        add_intermediate_point(a, &d, q, r);
    }
    ai_add_path_point(&d, -1, -1, -1);
    if (line_touches(b, &d, ship_radius, other)) {
        add_intermediate_point(b, &d, q, r);
    }
}

void lookup_departure_rvec(ai_info* aip, const object* owner, const polygon_model* pm, int path_num)
{
    // Cleared first, so that every early return leaves a zero vector, meaning that no departure
    // direction is known, instead of the value of an earlier path.
    aip->path_departure_rvec = vmd_zero_vector;
    if (owner->type != OBJ_SHIP || owner->instance < 0) {
        return;
    }
    const int ship_class = Ships[owner->instance].ship_info_index;
    if (ship_class < 0 || ship_class >= ship_info_size()) {
        return;
    }
    const ship_info& sip = Ship_info[static_cast<std::size_t>(ship_class)];
    const auto it = sip.path_metadata_map.find(pm->paths[static_cast<std::size_t>(path_num)].name);
    if (it == sip.path_metadata_map.end()) {
        return;
    }
    const vec3d& v = it->second.departure_rvec;
    // An entry that is practically zero counts as not given.
    if (std::fabs(v.x) < 1e-36f && std::fabs(v.y) < 1e-36f && std::fabs(v.z) < 1e-36f) {
        return;
    }
    aip->path_departure_rvec = v;
}

// Room for a path of count model points and its detours; a path that cannot
// fit is refused and the ship keeps none.
bool path_fits(ai_info* aip, const polygon_model* pm, int path_num, const object* pl_objp)
{
    // Compaction lowers Ppfp, so it has to come before the new start is taken from it.
    if (Ppfp > PATH_POINTS_COMPACT_THRESHOLD) {
        ai_compact_path_points();
    }
    aip->path_start = Ppfp;
    // The ship lets go of its old run here; those entries are reclaimed by a later compaction.
    aip->path_length = 0;
    if (pm == nullptr || path_num < 0 || path_num >= static_cast<int>(pm->paths.size())) {
        report_warning(LOCATION, "Ship %s was given model path %d, which its target's model lacks.",
            Ships[pl_objp->instance].ship_name, path_num);
        // A start of -1 tells compaction and ai_maybe_recreate_path that this ship has no path.
        aip->path_start = -1;
        return false;
    }
    const int count = static_cast<int>(pm->paths[static_cast<std::size_t>(path_num)].verts.size());
    // A path of 10 points is accepted only with at least 15 entries left, since detour points may
    // come on top.
    if (Ppfp + count + 4 >= MAX_PATH_POINTS) {
        report_warning(LOCATION, "No room for a path of %d points for ship %s; it keeps no path.", count,
            Ships[pl_objp->instance].ship_name);
        aip->path_start = -1;
        return false;
    }
    return true;
}

// Must run after the last point is appended, because the length is read off the pool: a start of
// 120 with Ppfp at 131 gives 11 points, detours included.
void record_creation(ai_info* aip, const object* owner, int path_num)
{
    aip->path_cur = aip->path_start;
    // This is 1 for exit paths as well, as their points were already stored in flying order.
    aip->path_dir = 1;
    aip->path_objnum = OBJ_INDEX(owner);
    aip->path_model_index = path_num;
    aip->path_length = Ppfp - aip->path_start;
}

} // namespace

// The AI records are not touched, so this belongs at a moment when no ship still follows a path.
void ai_reset_path_points()
{
    Ppfp = 0;
}

// Appends with modify_index -1, otherwise overwrites an entry without moving Ppfp. The last entry
// of the pool is never used, and a refused point leaves the pool unchanged, so callers can stop on
// false.
bool ai_add_path_point(const vec3d* pos, int path_num, int path_index, int modify_index)
{
    int entry = Ppfp;
    if (modify_index != -1) {
        Assertion(modify_index >= 0 && modify_index < MAX_PATH_POINTS - 1, "modify_index %d outside the pool",
            modify_index);
        if (modify_index < 0 || modify_index >= MAX_PATH_POINTS - 1) {
            return false;
        }
        entry = modify_index;
    } else {
        Assertion(Ppfp < MAX_PATH_POINTS - 1, "Path point pool overflow");
        if (Ppfp >= MAX_PATH_POINTS - 1) {
            return false;
        }
        ++Ppfp;
    }
    pnode& node = Path_points[entry];
    node.pos = *pos;
    node.path_num = path_num;
    node.path_index = path_index;
    return true;
}

// Works in three passes: mark which entries belong to a ship, slide those down over the gaps, then
// correct the records. Order is kept, so each run stays in one piece.
void ai_compact_path_points()
{
    // owner[i]: the AI record whose run holds entry i, -1 for none.
    std::vector<int> owner(MAX_PATH_POINTS, -1);
    for (int i = 0; i < MAX_SHIPS; ++i) {
        const ship& shipp = Ships[i];
        if (shipp.objnum < 0 || shipp.ai_index < 0 || shipp.ai_index >= MAX_AI_INFO) {
            continue;
        }
        const ai_info& aip = Ai_info[shipp.ai_index];
        if (aip.path_length <= 0 || aip.path_start < 0) {
            continue;
        }
        for (int k = aip.path_start; k < aip.path_start + aip.path_length && k < MAX_PATH_POINTS; ++k) {
            Assertion(owner[static_cast<std::size_t>(k)] == -1, "Path point %d is used by two ships", k);
            owner[static_cast<std::size_t>(k)] = shipp.ai_index;
        }
    }

    std::vector<int> new_index(MAX_PATH_POINTS, -1);
    int next = 0;
    // next never gets ahead of k, so no entry is overwritten before it has been moved. With runs
    // at 0 to 2 and 10 to 13, the second moves to 3 to 6 and Ppfp becomes 7.
    for (int k = 0; k < Ppfp && k < MAX_PATH_POINTS; ++k) {
        if (owner[static_cast<std::size_t>(k)] == -1) {
            continue;
        }
        new_index[static_cast<std::size_t>(k)] = next;
        Path_points[next] = Path_points[k];
        ++next;
    }
    Ppfp = next;

    for (int i = 0; i < MAX_SHIPS; ++i) {
        const ship& shipp = Ships[i];
        if (shipp.objnum < 0 || shipp.ai_index < 0 || shipp.ai_index >= MAX_AI_INFO) {
            continue;
        }
        ai_info& aip = Ai_info[shipp.ai_index];
        if (aip.path_length <= 0 || aip.path_start < 0 || aip.path_start >= MAX_PATH_POINTS) {
            continue;
        }
        // The place within the run has to be taken before path_start changes: start 10 and current
        // 12 become start 3 and current 5.
        const int offset = aip.path_cur - aip.path_start;
        aip.path_start = new_index[static_cast<std::size_t>(aip.path_start)];
        aip.path_cur = aip.path_start + offset;
    }
}

// Folds the raw bits of orientation and position into one number, so an unmoved object gives the
// same hash again. The rotation before each step makes the order of the values count. A different
// hash shows that something changed, not how much.
int ai_object_pose_hash(const object* objp)
{
    std::uint32_t h = 0;
    auto mix = [&h](float value) {
        std::uint32_t bits;
        // Copying the bytes is the permitted way to read a float's bits; a pointer cast would
        // break the aliasing rules.
        std::memcpy(&bits, &value, sizeof(bits));
        h = ((h >> 1) | (h << 31)) ^ bits;
    };
    for (float value : objp->orient.a1d) {
        mix(value);
    }
    mix(objp->pos.x);
    mix(objp->pos.y);
    mix(objp->pos.z);
    return static_cast<int>(h);
}

void ai_find_path(object* objp, int objnum, int path_num, bool exit_flag, bool perturb)
{
    ai_info* aip = ai_info_of(objp);
    if (aip == nullptr || objnum < 0 || objnum >= MAX_OBJECTS) {
        return;
    }
    object* other = &Objects[objnum];
    if (other->type != OBJ_SHIP) {
        return;
    }
    const polygon_model* pm = ship_model_of(other);
    if (pm == nullptr || path_num < 0 || path_num >= static_cast<int>(pm->paths.size())) {
        report_error(LOCATION, "ai_find_path tring to find a path (%d) that doesn't exist, on ship %s", path_num,
            Ships[other->instance].ship_name);
        return;
    }
    aip->goal_objnum = objnum;
    aip->goal_sig = other->signature;
    if (exit_flag) {
        // A count of 1 makes the exit path a single point, the last vertex of the model path.
        ai_create_model_exit_path(objp, other, path_num, 1);
    } else {
        ai_create_model_path(objp, other, path_num, perturb);
    }
}

void ai_create_model_path(object* pl_objp, object* mobjp, int path_num, bool perturb)
{
    ai_info* aip = ai_info_of(pl_objp);
    if (aip == nullptr || mobjp == nullptr) {
        return;
    }
    const polygon_model* pm = ship_model_of(mobjp);
    if (!path_fits(aip, pm, path_num, pl_objp)) {
        return;
    }
    const model_path& path = pm->paths[static_cast<std::size_t>(path_num)];
    const int count = static_cast<int>(path.verts.size());

    if (count > 0) {
        vec3d first;
        path_point_to_world(&first, mobjp, pm, path, 0);
        // Detour points are needed only if the straight flight to the first vertex would hit the
        // owner.
        if (line_touches(&pl_objp->pos, &first, pl_objp->radius, mobjp)) {
            vec3d start = pl_objp->pos;
            const float r = mobjp->radius;
            // A ship already within the owner's radius first leaves it, and the detour is then
            // planned from that outer point.
            if (vm_vec_dist(&start, &mobjp->pos) < r) {
                sphere_project(&start, &mobjp->pos, r, &pl_objp->pos);
                ai_add_path_point(&start, -1, -1, -1);
            }
            // A first vertex inside the sphere cannot be the end of a detour round it, so the
            // detour ends at a point above it and the path goes inwards from there.
            if (vm_vec_dist(&first, &mobjp->pos) < r) {
                vec3d projected;
                sphere_project(&projected, &mobjp->pos, r, &first);
                add_detour(&start, &projected, mobjp, pl_objp->radius, perturb);
                ai_add_path_point(&projected, -1, -1, -1);
            } else {
                add_detour(&start, &first, mobjp, pl_objp->radius, perturb);
            }
        }
    }

    // The next to last vertex is the one displaced: number 3 of 5. A path with one vertex gives -1
    // and stays as it is.
    copy_model_path(mobjp, pm, path_num, 1, count, -1, perturb ? count - 2 : -1);

    record_creation(aip, mobjp, path_num);
    // Hash, position and orientation of the owner form the baseline that ai_maybe_recreate_path
    // measures later movement against.
    aip->path_object_hash = ai_object_pose_hash(mobjp);
    aip->path_check_time = stamp_from_now(PATH_CHECK_INTERVAL_MS);
    aip->path_create_pos = mobjp->pos;
    aip->path_create_orient = mobjp->orient;
    lookup_departure_rvec(aip, mobjp, pm, path_num);
    aip->ai_flags.remove(AI::AI_Flags::Reverse_path);
}

void ai_create_model_exit_path(object* pl_objp, object* mobjp, int path_num, int count)
{
    ai_info* aip = ai_info_of(pl_objp);
    if (aip == nullptr || mobjp == nullptr) {
        return;
    }
    const polygon_model* pm = ship_model_of(mobjp);
    if (!path_fits(aip, pm, path_num, pl_objp)) {
        return;
    }
    copy_model_path(mobjp, pm, path_num, -1, count, -1, -1);
    record_creation(aip, mobjp, path_num);
    // Recreation reads this flag to copy the vertices backwards again; the approach path clears it
    // for the same reason.
    aip->ai_flags.set(AI::AI_Flags::Reverse_path);
}

// Returns how far the owner has moved and turned since the path was made, or 0 if the path was
// left alone.
float ai_maybe_recreate_path(object* objp, ai_info* aip, bool force, bool ignore_hash)
{
    if (objp == nullptr || aip == nullptr) {
        return 0.0f;
    }
    // Ships in a bay are checked every fourth frame, spread by object number so that they do not
    // all fall on the same one: object 6 has its turn in frames 2, 6 and 10.
    if ((aip->mode == AIM_BAY_EMERGE || aip->mode == AIM_BAY_DEPART) && OBJ_INDEX(objp) % 4 == Framecount % 4) {
        force = true;
    }
    if (aip->path_start < 0 || aip->path_length <= 0 || aip->ai_flags[AI::AI_Flags::Fixed_path]) {
        return 0.0f;
    }
    // Unforced calls are turned away until a second after the path was last built.
    if (!force && !stamp_passed(aip->path_check_time)) {
        return 0.0f;
    }
    if (aip->path_objnum < 0 || aip->path_objnum >= MAX_OBJECTS) {
        return 0.0f;
    }
    object* owner = &Objects[aip->path_objnum];
    const int hash = ai_object_pose_hash(owner);
    if (!ignore_hash && hash == aip->path_object_hash) {
        return 0.0f;
    }

    // Each axis adds 1 minus the cosine of its turn. A yaw of 10 degrees gives about 0.03, or 0.76
    // after scaling, and stays under the limit of 2; 90 degrees gives 50. Without any turn, moving
    // 3 units is enough.
    float turned = 0.0f;
    for (int row = 0; row < 3; ++row) {
        turned += 1.0f - vm_vec_dot_product(&owner->orient.vec[row], &aip->path_create_orient.vec[row]);
    }
    const float change = vm_vec_dist(&owner->pos, &aip->path_create_pos) + 25.0f * turned;
    // The baseline is left alone here, so slow drift adds up over several calls until it passes
    // the limit.
    if (!force && change <= 2.0f) {
        return 0.0f;
    }

    aip->path_check_time = stamp_from_now(PATH_CHECK_INTERVAL_MS);
    aip->path_object_hash = hash;

    // The run's first point copied from the model names the model path.
    const int end = aip->path_start + aip->path_length;
    int entry = -1;
    for (int k = aip->path_start; k < end && k < MAX_PATH_POINTS; ++k) {
        if (Path_points[k].path_index != -1) {
            entry = k;
            break;
        }
    }
    const polygon_model* pm = ship_model_of(owner);
    Assertion(entry != -1, "The path of ship %s holds no model point", Ships[objp->instance].ship_name);
    const int path_num = entry >= 0 ? Path_points[entry].path_num : -1;
    Assertion(pm != nullptr && path_num >= 0 && path_num < static_cast<int>(pm->paths.size()),
        "Invalid model path %d", path_num);
    if (entry >= 0 && pm != nullptr && path_num >= 0 && path_num < static_cast<int>(pm->paths.size())) {
        const int dir = aip->ai_flags[AI::AI_Flags::Reverse_path] ? -1 : 1;
        // Detour points before entry stay where they are. For a run at 40 with 8 points, 3 of them
        // detours, entry is 43 and the 5 model points are rewritten in place, so path_cur remains
        // valid.
        copy_model_path(owner, pm, path_num, dir, end - entry, entry, -1);
    }
    aip->path_create_pos = owner->pos;
    aip->path_create_orient = owner->orient;
    if (pm != nullptr && aip->path_model_index >= 0 && aip->path_model_index < static_cast<int>(pm->paths.size())) {
        lookup_departure_rvec(aip, owner, pm, aip->path_model_index);
    }
    return change;
}

// Returns the object number of the first ship hit in the order of Ships, which need not be the
// nearest, or -1 if the way is clear. Either skip object may be null to leave nothing out.
int ai_path_point_collides(const vec3d* start, const vec3d* end, float radius, const object* skip1,
    const object* skip2, bool big_only)
{
    for (int i = 0; i < MAX_SHIPS; ++i) {
        const ship& shipp = Ships[i];
        if (shipp.objnum < 0 || shipp.objnum >= MAX_OBJECTS) {
            continue;
        }
        const object* objp = &Objects[shipp.objnum];
        if (objp == skip1 || objp == skip2 || objp->type != OBJ_SHIP) {
            continue;
        }
        if (big_only) {
            // When only big ships matter, one whose class is unknown is passed over as well.
            if (shipp.ship_info_index < 0 || shipp.ship_info_index >= ship_info_size() ||
                !ship_class_is_big_or_huge(&Ship_info[static_cast<std::size_t>(shipp.ship_info_index)])) {
                continue;
            }
        }
        if (collision_path_hits_ship(start, end, radius, objp) > 0) {
            return shipp.objnum;
        }
    }
    return -1;
}
