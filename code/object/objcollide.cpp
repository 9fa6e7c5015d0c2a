#include "object/objcollide.h"
#include "object/objcollide_local.h"

#include "object/collidedebrisship.h"
#include "object/collidedebrisweapon.h"
#include "object/collideshipship.h"
#include "object/collideshipweapon.h"
#include "object/collideweaponweapon.h"

#include "ai/ai.h"
#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "io/timer.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "model/model_instance.h"
#include "object/objectdock.h"
#include "object/object.h"
#include "physics/physics.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shipfx.h"
#include "systemvars/systemvars.h"
#include "tracing/tracing.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

std::vector<int> Collider_list;

namespace {

// Where each object stands in Collider_list, so that leaving it is not a
// search (valid only while the entry there still names the object).
int Collider_slot[MAX_OBJECTS];

} // namespace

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
        Collider_slot[objnum] = static_cast<int>(Collider_list.size());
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

    // The slot remembered at joining saves the search through a long list;
    // the search stays for a list changed behind this module's back.
    std::size_t at = Collider_slot[objnum];
    if (at >= Collider_list.size() || Collider_list[at] != objnum) {
        at = 0;
        while (at < Collider_list.size() && Collider_list[at] != objnum) {
            ++at;
        }
    }
    if (at < Collider_list.size()) {
        Collider_list[at] = Collider_list.back();
        Collider_slot[static_cast<std::size_t>(Collider_list[at])] = static_cast<int>(at);
        Collider_list.pop_back();
    }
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

// ---- The per-step pass over pairs ----

bool Collide_friendly = true;

namespace {

console_command Collide_friendly_command("collide_friendly", "Sets or toggles the boolean: Collide_friendly",
    [] { console_bool_command("collide_friendly", "Collide_friendly", Collide_friendly); });

tracing_category Trace_sort_colliders("Sort Colliders", false);
tracing_category Trace_find_overlaps("Find overlap colliders", false);
tracing_category Trace_collide_pair("Collide Pair", false);
// Registered for the trace viewers; nothing advances them.
tracing_category Trace_num_pairs("NumPairs", false);
tracing_category Trace_num_pairs_checked("NumPairsChecked", false);

// One cached pair, in handler order: its key is the first member's object
// number * 4096 + the second's, so the key names the two slots. Sixteen
// bytes, so that four share a cache line and none straddles two: the
// initialized flag is the top bit of the stored key.
struct obj_collision_pair {
    static constexpr std::uint32_t Initialized_bit = 0x80000000u;
    static constexpr std::uint32_t Key_bits = 0x00FFFFFFu;

    std::uint32_t stored_key = 0; // the key, with Initialized_bit
    int signature_a = 0;
    int signature_b = 0;
    int next_check = 1; // a stamp; -1 never again

    static_assert(MAX_OBJECTS <= 4096, "a pair's key holds two object numbers below 4096");
    std::uint32_t key() const { return stored_key & Key_bits; }
    bool initialized() const { return (stored_key & Initialized_bit) != 0; }
    void set_initialized(bool on) { stored_key = on ? stored_key | Initialized_bit : stored_key & ~Initialized_bit; }
    object* a() const { return &Objects[key() >> 12]; }
    object* b() const { return &Objects[key() & 4095u]; }
};
static_assert(sizeof(obj_collision_pair) == 16, "four entries to a cache line");

// The pair cache. A key is reused by whatever objects later hold the same two
// slots; the signatures tell. Every pair a step meets is looked up, and a
// long game meets many, so the entries lie in one array (open addressing,
// linear probing, at most half full): a look-up is one hash and mostly one
// memory access, and a new entry allocates nothing.
//
// Before the table grows, entries that can no longer tell anything are
// dropped: those whose slots were reused (a look-up would start them afresh)
// and that hold no live weapon (whose slot the weapon slot reclaim would
// mark). Without that the table would keep every pair a mission ever met.
class pair_cache_table {
public:
    pair_cache_table() { clear(); }

    // The entry of the key, made (not initialized) when it is new.
    obj_collision_pair& find_or_add(std::uint32_t key)
    {
        std::size_t at = slot_of(key);
        while (m_entries[at].stored_key != Empty_key) {
            if (m_entries[at].key() == key) {
                return m_entries[at];
            }
            at = (at + 1) & m_mask;
        }
        if (2 * (m_count + 1) > m_entries.size()) {
            make_room();
            at = free_slot(key);
        }
        ++m_count;
        m_entries[at] = obj_collision_pair();
        m_entries[at].stored_key = key;
        return m_entries[at];
    }

    // Asks the processor to start loading where the key's look-up begins;
    // changes nothing.
    void prefetch(std::uint32_t key) const { __builtin_prefetch(&m_entries[slot_of(key)]); }

    // The entry of the key, or null.
    obj_collision_pair* find(std::uint32_t key)
    {
        std::size_t at = slot_of(key);
        while (m_entries[at].stored_key != Empty_key) {
            if (m_entries[at].key() == key) {
                return &m_entries[at];
            }
            at = (at + 1) & m_mask;
        }
        return nullptr;
    }

    // Changes whenever entries move (a rebuild or a clear), which ends every
    // reference into the table.
    std::uint64_t layout() const { return m_layout; }

    // Forgets every entry and gives back the memory of a long game.
    void clear()
    {
        ++m_layout;
        m_entries.assign(Initial_size, empty_entry());
        m_mask = Initial_size - 1;
        m_shift = 32 - Initial_bits;
        m_count = 0;
    }

    // Calls visit(entry) for every entry, in no particular order.
    void for_each(const std::function<void(obj_collision_pair&)>& visit)
    {
        for (obj_collision_pair& entry : m_entries) {
            if (entry.stored_key != Empty_key) {
                visit(entry);
            }
        }
    }

private:
    // No pair has it: object numbers stay below 4096 and the bits between
    // the key and the flag stay clear.
    static constexpr std::uint32_t Empty_key = 0xFFFFFFFFu;
    static constexpr int Initial_bits = 4;
    static constexpr std::size_t Initial_size = std::size_t{1} << Initial_bits;

    static obj_collision_pair empty_entry()
    {
        obj_collision_pair entry;
        entry.stored_key = Empty_key;
        return entry;
    }

    static bool member_is_live(const object* member, int signature) { return member->signature == signature; }

    static bool holds_live_weapon(const object* member, int signature)
    {
        return member->type == OBJ_WEAPON && member->signature == signature;
    }

    static bool worth_keeping(const obj_collision_pair& entry)
    {
        if (!entry.initialized()) {
            return false;
        }
        const object* a = entry.a();
        const object* b = entry.b();
        const bool current = member_is_live(a, entry.signature_a) && member_is_live(b, entry.signature_b);
        return current || holds_live_weapon(a, entry.signature_a) || holds_live_weapon(b, entry.signature_b);
    }

    std::size_t slot_of(std::uint32_t key) const
    {
        // Fibonacci hashing: the keys' high bits (the first member) and low
        // bits (the second) both spread over the table.
        return static_cast<std::size_t>((key * 2654435769u) >> m_shift) & m_mask;
    }

    std::size_t free_slot(std::uint32_t key) const
    {
        std::size_t at = slot_of(key);
        while (m_entries[at].stored_key != Empty_key) {
            at = (at + 1) & m_mask;
        }
        return at;
    }

    // Drops what is not worth keeping, then doubles the table when what is
    // left would still fill more than an eighth of it (so that the next
    // rebuild is at least three eighths of the table's inserts away).
    void make_room()
    {
        ++m_layout;
        std::vector<obj_collision_pair> old_entries;
        old_entries.swap(m_entries);
        std::size_t kept = 0;
        for (const obj_collision_pair& entry : old_entries) {
            kept += entry.stored_key != Empty_key && worth_keeping(entry) ? 1 : 0;
        }
        std::size_t size = old_entries.size();
        int bits = 32 - m_shift;
        if (8 * (kept + 1) > size) {
            size *= 2;
            ++bits;
        }
        m_entries.assign(size, empty_entry());
        m_mask = size - 1;
        m_shift = 32 - bits;
        m_count = kept;
        for (const obj_collision_pair& entry : old_entries) {
            if (entry.stored_key != Empty_key && worth_keeping(entry)) {
                m_entries[free_slot(entry.key())] = entry;
            }
        }
    }

    std::vector<obj_collision_pair> m_entries;
    std::size_t m_mask = 0;
    int m_shift = 0;
    std::size_t m_count = 0;
    std::uint64_t m_layout = 0;
};

pair_cache_table& pair_cache()
{
    static pair_cache_table cache;
    return cache;
}

// Survivors of the x and y passes and the sweep's active list, kept across
// steps so that a step allocates only when they grow.
std::vector<int> Sweep_survivors_x;
std::vector<int> Sweep_survivors_y;
std::vector<int> Sweep_active;

void object_extent(const object* objp, int axis, float* lower, float* upper)
{
    if (objp->type == OBJ_BEAM) {
        vec3d start;
        vec3d end;
        if (!beam_end_points(objp, &start, &end)) {
            start = objp->pos;
            end = objp->pos;
        }
        *lower = std::min(start.a1d[axis], end.a1d[axis]);
        *upper = std::max(start.a1d[axis], end.a1d[axis]);
    } else if (objp->type == OBJ_WEAPON) {
        *lower = std::min(objp->pos.a1d[axis], objp->last_pos.a1d[axis]) - objp->radius;
        *upper = std::max(objp->pos.a1d[axis], objp->last_pos.a1d[axis]) + objp->radius;
    } else {
        *lower = objp->pos.a1d[axis] - objp->radius;
        *upper = objp->pos.a1d[axis] + objp->radius;
    }
}

float lower_end(int objnum, int axis)
{
    float lower;
    float upper;
    object_extent(&Objects[objnum], axis, &lower, &upper);
    return lower;
}

float upper_end(int objnum, int axis)
{
    float lower;
    float upper;
    object_extent(&Objects[objnum], axis, &lower, &upper);
    return upper;
}

// Quicksort of list[start..end] by the lower end on the axis: middle pivot,
// recursion on the left part, iteration on the right. Where lower ends tie,
// the order it leaves them in is the pass's order, so the faster sorts below
// fall back to this same partitioning whenever keys tie.
void sort_on_axis(std::vector<int>& list, int start, int end, int axis)
{
    Assertion(axis >= 0, "axis >= 0");
    Assertion(axis <= 2, "axis <= 2");
    while (start < end) {
        const int middle = start + (end - start) / 2;
        std::swap(list[static_cast<std::size_t>(middle)], list[static_cast<std::size_t>(end)]);
        const float pivot = lower_end(list[static_cast<std::size_t>(end)], axis);
        int store = start;
        for (int i = start; i < end; ++i) {
            if (lower_end(list[static_cast<std::size_t>(i)], axis) <= pivot) {
                std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(store)]);
                ++store;
            }
        }
        std::swap(list[static_cast<std::size_t>(store)], list[static_cast<std::size_t>(end)]);
        sort_on_axis(list, start, store - 1, axis);
        start = store + 1;
    }
}

void collide_pair(object* A, object* B);

// Sweeps the sorted list on the axis; what overlapped something goes to out.
// The last pass tests every overlapping pair it meets. The extents are read
// as the objects stand now: a handler may move what it tested.
void sweep_axis(const std::vector<int>& sorted, std::vector<int>& out, int axis, bool test_pairs)
{
    Sweep_active.clear();
    bool first_not_output = true;
    for (const int current : sorted) {
        if (test_pairs) {
            // The pairs' entries lie anywhere in a large table: their loads
            // start together rather than one after the other. Either object
            // may be the first of its pair.
            const pair_cache_table& cache = pair_cache();
            for (const int active : Sweep_active) {
                cache.prefetch(static_cast<std::uint32_t>(current) * 4096u + static_cast<std::uint32_t>(active));
                cache.prefetch(static_cast<std::uint32_t>(active) * 4096u + static_cast<std::uint32_t>(current));
            }
        }
        const float lower = lower_end(current, axis);
        bool overlapped = false;
        std::size_t i = 0;
        while (i < Sweep_active.size()) {
            const int active = Sweep_active[i];
            if (upper_end(active, axis) >= lower) {
                overlapped = true;
                if (Sweep_active.size() == 1 && first_not_output) {
                    first_not_output = false;
                    out.push_back(active);
                }
                if (test_pairs) {
                    collide_pair(&Objects[current], &Objects[active]);
                }
                ++i;
            } else {
                Sweep_active[i] = Sweep_active.back();
                Sweep_active.pop_back();
            }
        }
        if (Sweep_active.empty()) {
            first_not_output = true;
        }
        if (overlapped) {
            out.push_back(current);
        }
        Sweep_active.push_back(current);
    }
}

// ---- The pass's faster sorts and sweeps ----
//
// Nothing moves between the start of the pass and its last sweep (the first
// to call handlers), so each object's extents are taken once, before the
// sorts, instead of at every comparison. The x order of the collision list is
// kept from one pass to the next: objects move little in a step, so it is
// nearly sorted already. Where no two lower ends tie, every sort gives the
// one order the quicksort above gives; where they do, the quicksort itself
// runs on the cached ends.

// Lower and upper ends of every object of the pass, by axis and object number.
float Extent_lower[3][MAX_OBJECTS];
float Extent_upper[3][MAX_OBJECTS];

void take_extents(const std::vector<int>& list)
{
    for (const int objnum : list) {
        const object* objp = &Objects[objnum];
        if (objp->type == OBJ_BEAM) {
            // One look-up of the end points for the three axes.
            vec3d start;
            vec3d end;
            if (!beam_end_points(objp, &start, &end)) {
                start = objp->pos;
                end = objp->pos;
            }
            for (int axis = 0; axis < 3; ++axis) {
                Extent_lower[axis][objnum] = std::min(start.a1d[axis], end.a1d[axis]);
                Extent_upper[axis][objnum] = std::max(start.a1d[axis], end.a1d[axis]);
            }
        } else {
            for (int axis = 0; axis < 3; ++axis) {
                object_extent(objp, axis, &Extent_lower[axis][objnum], &Extent_upper[axis][objnum]);
            }
        }
    }
}

// The quicksort above on cached lower ends (keys, by object number).
void sort_on_keys(std::vector<int>& list, int start, int end, const float* keys)
{
    while (start < end) {
        const int middle = start + (end - start) / 2;
        std::swap(list[static_cast<std::size_t>(middle)], list[static_cast<std::size_t>(end)]);
        const float pivot = keys[list[static_cast<std::size_t>(end)]];
        int store = start;
        for (int i = start; i < end; ++i) {
            if (keys[list[static_cast<std::size_t>(i)]] <= pivot) {
                std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(store)]);
                ++store;
            }
        }
        std::swap(list[static_cast<std::size_t>(store)], list[static_cast<std::size_t>(end)]);
        sort_on_keys(list, start, store - 1, keys);
        start = store + 1;
    }
}

struct keyed_object {
    float key;
    int objnum;
};

bool key_before(const keyed_object& a, const keyed_object& b)
{
    return a.key < b.key;
}

// True when the keys strictly increase: no ties and nothing that is not a
// number.
bool strictly_increasing(const std::vector<keyed_object>& keyed)
{
    for (std::size_t i = 1; i < keyed.size(); ++i) {
        if (!(keyed[i - 1].key < keyed[i].key)) {
            return false;
        }
    }
    return true;
}

bool any_not_a_number(const std::vector<keyed_object>& keyed)
{
    for (const keyed_object& entry : keyed) {
        if (std::isnan(entry.key)) {
            return true;
        }
    }
    return false;
}

std::vector<keyed_object> Keyed_scratch;
std::vector<keyed_object> Keyed_new;
std::vector<keyed_object> Keyed_merged;

// Puts list in the quicksort's order by the cached keys.
void sort_by_keys(std::vector<int>& list, const float* keys)
{
    Keyed_scratch.clear();
    for (const int objnum : list) {
        Keyed_scratch.push_back({keys[objnum], objnum});
    }
    if (!any_not_a_number(Keyed_scratch)) {
        std::sort(Keyed_scratch.begin(), Keyed_scratch.end(), key_before);
        if (strictly_increasing(Keyed_scratch)) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                list[i] = Keyed_scratch[i].objnum;
            }
            return;
        }
    }
    sort_on_keys(list, 0, static_cast<int>(list.size()) - 1, keys);
}

// The x order of the collision list after the last pass, and the marks that
// tell which of its objects are still in the list.
std::vector<int> Last_x_order;
std::vector<std::uint32_t> Pass_marks(MAX_OBJECTS, 0);
std::uint32_t Pass_mark = 0;

// Sorts the collision list on x starting from the last pass's order: the
// objects still there in that order, sorted by insertion, merged with those
// that joined since, sorted apart.
void sort_x_from_last_order(std::vector<int>& list)
{
    const float* keys = Extent_lower[0];
    if (Pass_mark >= std::numeric_limits<std::uint32_t>::max() - 2) {
        std::fill(Pass_marks.begin(), Pass_marks.end(), 0);
        Pass_mark = 0;
    }
    // in_list: in this pass's list; taken: already placed.
    const std::uint32_t in_list = ++Pass_mark;
    const std::uint32_t taken = ++Pass_mark;
    for (const int objnum : list) {
        Pass_marks[static_cast<std::size_t>(objnum)] = in_list;
    }
    Keyed_scratch.clear();
    for (const int objnum : Last_x_order) {
        if (Pass_marks[static_cast<std::size_t>(objnum)] == in_list) {
            Pass_marks[static_cast<std::size_t>(objnum)] = taken;
            Keyed_scratch.push_back({keys[objnum], objnum});
        }
    }
    Keyed_new.clear();
    for (const int objnum : list) {
        if (Pass_marks[static_cast<std::size_t>(objnum)] == in_list) {
            Pass_marks[static_cast<std::size_t>(objnum)] = taken;
            Keyed_new.push_back({keys[objnum], objnum});
        }
    }

    // A list naming an object twice, or keys that are not numbers, take the
    // quicksort.
    bool sorted = Keyed_scratch.size() + Keyed_new.size() == list.size() && !any_not_a_number(Keyed_scratch) &&
        !any_not_a_number(Keyed_new);
    if (sorted) {
        // Insertion while the moves stay few; a full sort when the order
        // changed much (the first pass, or a jump of many objects).
        std::size_t budget = 8 * Keyed_scratch.size() + 64;
        for (std::size_t i = 1; i < Keyed_scratch.size() && budget > 0; ++i) {
            const keyed_object entry = Keyed_scratch[i];
            std::size_t j = i;
            while (j > 0 && entry.key < Keyed_scratch[j - 1].key && budget > 0) {
                Keyed_scratch[j] = Keyed_scratch[j - 1];
                --j;
                --budget;
            }
            Keyed_scratch[j] = entry;
        }
        if (budget == 0) {
            std::sort(Keyed_scratch.begin(), Keyed_scratch.end(), key_before);
        }
        std::sort(Keyed_new.begin(), Keyed_new.end(), key_before);
        Keyed_merged.resize(Keyed_scratch.size() + Keyed_new.size());
        std::merge(Keyed_scratch.begin(), Keyed_scratch.end(), Keyed_new.begin(), Keyed_new.end(),
            Keyed_merged.begin(), key_before);
        sorted = strictly_increasing(Keyed_merged);
    }
    if (sorted) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i] = Keyed_merged[i].objnum;
        }
    } else {
        sort_on_keys(list, 0, static_cast<int>(list.size()) - 1, keys);
    }
    Last_x_order = list;
}

// sweep_axis without handlers, on the cached extents of one axis.
void sweep_on_keys(const std::vector<int>& sorted, std::vector<int>& out, const float* lower_keys,
    const float* upper_keys)
{
    Sweep_active.clear();
    bool first_not_output = true;
    for (const int current : sorted) {
        const float lower = lower_keys[current];
        bool overlapped = false;
        std::size_t i = 0;
        while (i < Sweep_active.size()) {
            const int active = Sweep_active[i];
            if (upper_keys[active] >= lower) {
                overlapped = true;
                if (Sweep_active.size() == 1 && first_not_output) {
                    first_not_output = false;
                    out.push_back(active);
                }
                ++i;
            } else {
                Sweep_active[i] = Sweep_active.back();
                Sweep_active.pop_back();
            }
        }
        if (Sweep_active.empty()) {
            first_not_output = true;
        }
        if (overlapped) {
            out.push_back(current);
        }
        Sweep_active.push_back(current);
    }
}

const weapon_info* weapon_class_of(const object* weapon_obj)
{
    if (weapon_obj->type != OBJ_WEAPON || weapon_obj->instance < 0) {
        return nullptr;
    }
    const int index = Weapons[weapon_obj->instance].weapon_info_index;
    return index >= 0 && index < weapon_info_size() ? &Weapon_info[static_cast<std::size_t>(index)] : nullptr;
}

float weapon_life_left(const object* weapon_obj)
{
    return Weapons[weapon_obj->instance].lifeleft;
}

const ship_info* ship_class_of(const object* ship_obj)
{
    if (ship_obj->type != OBJ_SHIP || ship_obj->instance < 0) {
        return nullptr;
    }
    const int index = Ships[ship_obj->instance].ship_info_index;
    return index >= 0 && index < ship_info_size() ? &Ship_info[static_cast<std::size_t>(index)] : nullptr;
}

// The weapon's parent when its slot still holds the object that fired it.
const object* live_parent(const object* weapon_obj)
{
    const int parent = weapon_obj->parent;
    if (parent < 0 || parent >= MAX_OBJECTS || Objects[parent].signature != weapon_obj->parent_signature) {
        return nullptr;
    }
    return &Objects[parent];
}

// How fast the weapon closes on other along its heading: for a laser the
// relative velocity against its heading, for others the dot of the two
// velocities. With the closing value at most 0 and other more than its radius
// behind the weapon, they never meet.
bool weapon_flies_away(const object* weapon_obj, const object* other, const weapon_info* wip)
{
    float closing;
    if (wip->subtype == WP_LASER) {
        vec3d rel;
        vm_vec_sub(&rel, &weapon_obj->phys_info.vel, &other->phys_info.vel);
        closing = -vm_vec_dot_product(&rel, &weapon_obj->orient.fvec);
    } else {
        closing = vm_vec_dot_product(&weapon_obj->phys_info.vel, &other->phys_info.vel);
    }
    if (closing > 0.0f) {
        return false;
    }
    vec3d to_other;
    vm_vec_sub(&to_other, &other->pos, &weapon_obj->pos);
    return vm_vec_dot_product(&to_other, &weapon_obj->orient.fvec) <= -other->radius;
}

// The first-time filters of a new pair: true when it can never collide.
bool pair_never_collides(int kind, const object* a, const object* b)
{
    if (kind == COLLISION_DEBRIS_WEAPON) {
        const object* debris = a;
        const object* weapon_obj = b;
        const weapon_info* wip = weapon_class_of(weapon_obj);
        if (wip == nullptr || wip->wi_flags[Weapon::Info_Flags::Turns]) {
            return false;
        }
        if (weapon_flies_away(weapon_obj, debris, wip)) {
            return true;
        }
        vec3d rel;
        vm_vec_sub(&rel, &weapon_obj->phys_info.vel, &debris->phys_info.vel);
        const float life = weapon_life_left(weapon_obj);
        const float dist_squared = vm_vec_dist_squared(&weapon_obj->pos, &debris->pos);
        if (dist_squared > vm_vec_mag_squared(&rel) * life * life) {
            return true;
        }
        const object* parent = live_parent(weapon_obj);
        const bool player_parent = parent != nullptr && parent->flags[Object::Object_Flags::Player_ship];
        return !player_parent && std::sqrt(dist_squared) < 4.0f * debris->radius + 200.0f;
    }
    if (kind == COLLISION_SHIP_WEAPON) {
        const object* ship_obj = a;
        const object* weapon_obj = b;
        const object* parent = live_parent(weapon_obj);
        const weapon_info* wip = weapon_class_of(weapon_obj);
        const ship_info* sip = ship_class_of(ship_obj);
        if (parent == nullptr || parent->flags[Object::Object_Flags::Player_ship] || parent->type != OBJ_SHIP ||
            wip == nullptr || sip == nullptr || wip->subtype != WP_LASER) {
            return false;
        }
        return Ships[parent->instance].team == Ships[ship_obj->instance].team && ship_class_is_small(sip);
    }
    return false;
}

int weapon_hitpoints_of(const object* weapon_obj)
{
    const weapon_info* wip = weapon_class_of(weapon_obj);
    return wip != nullptr ? wip->weapon_hitpoints : 0;
}

// The handler of a type pair and whether the pair's B goes first; -1 for a
// pair that is never tested.
int classify_pair(const object* A, const object* B, bool* swap)
{
    Assertion(A->type < 127, "A->type < 127");
    Assertion(B->type < 127, "B->type < 127");
    *swap = false;
    switch (A->type * 256 + B->type) {
    case OBJ_SHIP * 256 + OBJ_SHIP:
        return COLLISION_SHIP_SHIP;
    case OBJ_SHIP * 256 + OBJ_WEAPON:
        return COLLISION_SHIP_WEAPON;
    case OBJ_WEAPON * 256 + OBJ_SHIP:
        *swap = true;
        return COLLISION_SHIP_WEAPON;
    case OBJ_SHIP * 256 + OBJ_DEBRIS:
        *swap = true;
        return COLLISION_DEBRIS_SHIP;
    case OBJ_DEBRIS * 256 + OBJ_SHIP:
        return COLLISION_DEBRIS_SHIP;
    case OBJ_SHIP * 256 + OBJ_ASTEROID:
        *swap = true;
        return COLLISION_ASTEROID_SHIP;
    case OBJ_ASTEROID * 256 + OBJ_SHIP:
        return COLLISION_ASTEROID_SHIP;
    case OBJ_WEAPON * 256 + OBJ_DEBRIS:
        *swap = true;
        return COLLISION_DEBRIS_WEAPON;
    case OBJ_DEBRIS * 256 + OBJ_WEAPON:
        return COLLISION_DEBRIS_WEAPON;
    case OBJ_WEAPON * 256 + OBJ_ASTEROID:
        *swap = true;
        return COLLISION_ASTEROID_WEAPON;
    case OBJ_ASTEROID * 256 + OBJ_WEAPON:
        return COLLISION_ASTEROID_WEAPON;
    case OBJ_WEAPON * 256 + OBJ_WEAPON: {
        const int hp_a = weapon_hitpoints_of(A);
        const int hp_b = weapon_hitpoints_of(B);
        if (hp_a <= 0 && hp_b <= 0) {
            return -1;
        }
        *swap = hp_b <= 0;
        return COLLISION_WEAPON_WEAPON;
    }
    default:
        break;
    }
    const bool a_beam = A->type == OBJ_BEAM;
    const object* other = a_beam ? B : A;
    if (a_beam == (B->type == OBJ_BEAM)) {
        return -1;
    }
    *swap = !a_beam;
    switch (other->type) {
    case OBJ_SHIP:
        return COLLISION_BEAM_SHIP;
    case OBJ_WEAPON:
        return COLLISION_BEAM_WEAPON;
    case OBJ_DEBRIS:
        return COLLISION_BEAM_DEBRIS;
    case OBJ_ASTEROID:
        return COLLISION_BEAM_ASTEROID;
    default:
        return -1;
    }
}

void collide_pair(object* A, object* B)
{
    trace_scope_guard scope(Trace_collide_pair);
    if (A == B || !A->flags[Object::Object_Flags::Collides] || !B->flags[Object::Object_Flags::Collides]) {
        return;
    }
    if (A->flags[Object::Object_Flags::Immobile] && B->flags[Object::Object_Flags::Immobile]) {
        return;
    }
    // A ship and the debris it shed collide; otherwise nothing hits its
    // parent.
    const bool shed_debris = (A->type == OBJ_SHIP && B->type == OBJ_DEBRIS && B->parent_signature == A->signature) ||
        (B->type == OBJ_SHIP && A->type == OBJ_DEBRIS && A->parent_signature == B->signature);
    if (!shed_debris && (A->parent_signature == B->signature || B->parent_signature == A->signature)) {
        return;
    }
    bool swap = false;
    const int kind = classify_pair(A, B, &swap);
    if (kind < 0 || Collision_pair_handlers[kind] == nullptr) {
        return;
    }
    object* first = swap ? B : A;
    object* second = swap ? A : B;
    if (kind >= COLLISION_BEAM_SHIP &&
        (Collision_beam_pair_can_skip == nullptr || Collision_beam_pair_can_skip(first, second))) {
        return;
    }

    const std::uint32_t key =
        static_cast<std::uint32_t>(OBJ_INDEX(first)) * 4096u + static_cast<std::uint32_t>(OBJ_INDEX(second));
    obj_collision_pair& entry = pair_cache().find_or_add(key);
    if (entry.initialized() && entry.signature_a == first->signature && entry.signature_b == second->signature) {
        if (entry.next_check == -1 || !stamp_passed(entry.next_check)) {
            return;
        }
    } else {
        entry.signature_a = first->signature;
        entry.signature_b = second->signature;
        entry.set_initialized(true);
        entry.next_check = 1;
        if (pair_never_collides(kind, first, second)) {
            entry.next_check = -1;
            return;
        }
    }

    collision_pair pair;
    pair.a = first;
    pair.b = second;
    pair.next_check = entry.next_check;
    const std::uint64_t layout = pair_cache().layout();
    const int verdict = Collision_pair_handlers[kind](&pair);
    // What the handler sets off (scripts, new objects) may meet pairs of its
    // own and move the entries, or clear them all; the entry is then looked
    // up again, and a cleared one stays cleared.
    obj_collision_pair* after = pair_cache().layout() == layout ? &entry : pair_cache().find(key);
    if (after != nullptr) {
        after->next_check = verdict != 0 ? -1 : pair.next_check;
    }
}

} // namespace

collision_pair_handler Collision_pair_handlers[NUM_COLLISION_HANDLERS] = {
    collision_handler_ship_ship,
    collision_handler_ship_weapon,
    collision_handler_debris_ship,
    collision_handler_asteroid_ship,
    collision_handler_debris_weapon,
    collision_handler_asteroid_weapon,
    collision_handler_weapon_weapon,
};
bool (*Collision_beam_pair_can_skip)(object* beam_obj, object* other_obj) = nullptr;

void obj_collision_sort_and_check(const std::vector<int>* list)
{
    if (Cmdline_dis_collisions || !(detail_flags & DETAIL_FLAG_COLLISION)) {
        return;
    }
    // The given list is sorted in place of a copy: the caller's order is
    // not promised to it.
    static std::vector<int> sorted;
    sorted = list != nullptr ? *list : Collider_list;
    take_extents(sorted);

    Sweep_survivors_x.clear();
    {
        trace_scope_guard scope(Trace_sort_colliders);
        // Only the collision list's own order is worth keeping for the
        // next pass.
        if (list == nullptr) {
            sort_x_from_last_order(sorted);
        } else {
            sort_by_keys(sorted, Extent_lower[0]);
        }
    }
    {
        trace_scope_guard scope(Trace_find_overlaps);
        sweep_on_keys(sorted, Sweep_survivors_x, Extent_lower[0], Extent_upper[0]);
    }

    Sweep_survivors_y.clear();
    {
        trace_scope_guard scope(Trace_sort_colliders);
        sort_by_keys(Sweep_survivors_x, Extent_lower[1]);
    }
    {
        trace_scope_guard scope(Trace_find_overlaps);
        sweep_on_keys(Sweep_survivors_x, Sweep_survivors_y, Extent_lower[1], Extent_upper[1]);
    }

    Sweep_survivors_x.clear();
    {
        trace_scope_guard scope(Trace_sort_colliders);
        sort_by_keys(Sweep_survivors_y, Extent_lower[2]);
    }
    {
        trace_scope_guard scope(Trace_find_overlaps);
        sweep_axis(Sweep_survivors_y, Sweep_survivors_x, 2, true);
    }
}

void obj_collision_sort_and_check_reference(const std::vector<int>* list)
{
    if (Cmdline_dis_collisions || !(detail_flags & DETAIL_FLAG_COLLISION)) {
        return;
    }
    std::vector<int> sorted = list != nullptr ? *list : Collider_list;
    std::vector<int> survivors_x;
    std::vector<int> survivors_y;
    sort_on_axis(sorted, 0, static_cast<int>(sorted.size()) - 1, 0);
    sweep_axis(sorted, survivors_x, 0, false);
    sort_on_axis(survivors_x, 0, static_cast<int>(survivors_x.size()) - 1, 1);
    sweep_axis(survivors_x, survivors_y, 1, false);
    survivors_x.clear();
    sort_on_axis(survivors_y, 0, static_cast<int>(survivors_y.size()) - 1, 2);
    sweep_axis(survivors_y, survivors_x, 2, true);
}

void obj_collision_reset()
{
    Collider_list.clear();
    Last_x_order.clear();
    pair_cache().clear();
}

void obj_collision_delay_all_pairs()
{
    pair_cache().for_each([](obj_collision_pair& entry) { entry.next_check = stamp_from_now(25); });
}

bool obj_collision_reject_group(const object* a, const object* b)
{
    return a->collision_groups != 0 && b->collision_groups != 0 && (a->collision_groups & b->collision_groups) != 0;
}

int collision_free_weapon_slots()
{
    // Weapons are found through their objects and asked for their flight left
    // through the weapon code's hook; without that hook nothing is freed.
    const auto life_left = Object_kind_hooks[OBJ_WEAPON].life_left;
    if (life_left == nullptr) {
        return 0;
    }
    enum slot_mark : unsigned char { SLOT_FREE, SLOT_UNPAIRED, SLOT_PENDING, SLOT_LATE };
    static slot_mark marks[MAX_OBJECTS];
    const auto is_weapon = [](int objnum) {
        return Objects[objnum].type == OBJ_WEAPON && Objects[objnum].instance >= 0;
    };
    for (int objnum = 0; objnum < MAX_OBJECTS; ++objnum) {
        marks[objnum] = objnum <= Highest_object_index && is_weapon(objnum) ? SLOT_UNPAIRED : SLOT_FREE;
    }

    const auto visit = [&](object* member, int signature, int next_check) -> bool {
        if (member->type != OBJ_WEAPON || member->signature != signature || member->instance < 0) {
            return false;
        }
        // A pair marked never has no next test to wait for.
        const bool late = next_check != -1 && stamp_until(next_check) / 1000.0f > life_left(member);
        marks[OBJ_INDEX(member)] = late ? SLOT_LATE : SLOT_PENDING;
        return late;
    };
    pair_cache().for_each([&](obj_collision_pair& entry) {
        if (!entry.initialized()) {
            return;
        }
        const bool late_a = visit(entry.a(), entry.signature_a, entry.next_check);
        const bool late_b = visit(entry.b(), entry.signature_b, entry.next_check);
        if ((late_a && marks[OBJ_INDEX(entry.a())] == SLOT_LATE) ||
            (late_b && marks[OBJ_INDEX(entry.b())] == SLOT_LATE)) {
            entry.set_initialized(false);
        }
    });

    int deleted = 0;
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        if (marks[objnum] == SLOT_LATE) {
            Assertion(is_weapon(objnum), "Weapons[i].objnum != -1");
            obj_delete(objnum);
            ++deleted;
        }
    }
    if (deleted > 0) {
        return deleted;
    }

    // Weapons in no cached pair go first; all weapons only when none of
    // those could.
    for (int pass = 0; pass < 2 && deleted == 0; ++pass) {
        for (int round = 0; round < 4; ++round) {
            int shortest = -1;
            float shortest_life = 1000.0f;
            for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
                if (!is_weapon(objnum) || (pass == 0 && marks[objnum] != SLOT_UNPAIRED)) {
                    continue;
                }
                const float life = life_left(&Objects[objnum]);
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
    }
    return deleted;
}

// ---- Predictions ----

int weapon_collision_predict(const object* weapon_obj, const object* other, collision_pair* pair)
{
    const weapon_info* wip = weapon_class_of(weapon_obj);
    if (wip == nullptr) {
        return 0;
    }
    const bool turns = wip->wi_flags[Weapon::Info_Flags::Turns];
    if (!turns && weapon_flies_away(weapon_obj, other, wip)) {
        return 1;
    }
    if (pair == nullptr) {
        return 0;
    }
    const weapon& wp = Weapons[weapon_obj->instance];
    float weapon_speed = wip->max_speed;
    if (weapon_obj->phys_info.flags & Physics::Const_vel) {
        weapon_speed = weapon_obj->phys_info.speed;
    } else if (wp.lssm_stage == 5) {
        weapon_speed = wip->lssm_stage5_vel;
    }
    float other_speed = other->phys_info.max_vel.z;
    if (other_speed < 10.0f) {
        const float speed_squared = vm_vec_mag_squared(&other->phys_info.vel);
        other_speed = speed_squared > 100.0f ? std::sqrt(speed_squared) + 10.0f : 10.0f;
    }
    const float life_ms = wp.lifeleft * 1000.0f;
    const float reach = other->radius + 10.0f;

    if (turns) {
        const float d = vm_vec_dist(&other->pos, &weapon_obj->pos) - reach;
        if (d > 0.0f) {
            int t = static_cast<int>(d * 1000.0f / (other_speed + weapon_speed));
            if (static_cast<float>(t) > life_ms) {
                return 1;
            }
            t -= 200;
            if (t > 100) {
                pair->next_check = stamp_from_now(t);
                return 0;
            }
        }
        pair->next_check = 1;
        return 0;
    }

    // When is the weapon's point at reach + v t from the other's centre (the
    // other's sphere growing at its top speed v)?
    const float u = vm_vec_mag(&weapon_obj->phys_info.vel);
    const float v = other_speed;
    if (u != v) {
        vec3d delta;
        vm_vec_sub(&delta, &weapon_obj->pos, &other->pos);
        const float k = reach / v;
        const float a = u * u - v * v;
        const float b = 2.0f * (vm_vec_dot_product(&delta, &weapon_obj->phys_info.vel) - v * v * k);
        const float c = vm_vec_mag_squared(&delta) - v * v * k * k;
        const float disc = b * b - 4.0f * a * c;
        bool have_time = false;
        float t = 0.0f;
        if (disc < 0.0f) {
            if (c >= 0.0f) {
                return 1;
            }
        } else {
            const float root = std::sqrt(disc);
            const float t1 = (-b - root) / (2.0f * a) * 1000.0f;
            const float t2 = (-b + root) / (2.0f * a) * 1000.0f;
            if (u > v) {
                const float smaller = std::min(t1, t2);
                const float larger = std::max(t1, t2);
                if (smaller > 0.0f) {
                    t = smaller;
                    have_time = true;
                } else if (larger <= 0.0f) {
                    return 1;
                }
            } else if (t1 > 0.0f) {
                t = t1;
                have_time = true;
            }
        }
        if (have_time) {
            if (t > life_ms) {
                return 1;
            }
            t -= 200.0f;
            if (t > 100.0f) {
                pair->next_check = stamp_from_now(static_cast<int>(t));
                return 0;
            }
        }
    }
    pair->next_check = 1;
    return 0;
}

int collision_swept_spheres_touch(const vec3d* p0, const vec3d* p1, float r0, const vec3d* q0, const vec3d* q1,
    float r1)
{
    const float m0 = vm_vec_dist(p1, p0);
    const float m1 = vm_vec_dist(q1, q0);
    const float e = vm_vec_dist(q1, p1);
    const float radii = r0 + r1;
    if (e >= m0 + m1 + radii) {
        return 0;
    }
    if (e < radii || vm_vec_dist(p0, q0) < radii) {
        return 1;
    }
    if (radii + 1.0f > std::max(m0, m1)) {
        return 0; // too short to split further
    }
    vec3d pm;
    vec3d qm;
    vm_vec_avg(&pm, p0, p1);
    vm_vec_avg(&qm, q0, q1);
    return collision_swept_spheres_touch(p0, &pm, r0, q0, &qm, r1) != 0 ||
            collision_swept_spheres_touch(&pm, p1, r0, &qm, q1, r1) != 0
        ? 1
        : 0;
}

int collision_predict_large_ship(float distance)
{
    object* self = Ai_current_object;
    if (self == nullptr) {
        return 0;
    }
    const ship_info* self_class = ship_class_of(self);
    const bool self_big = self_class != nullptr && ship_class_is_big_or_huge(self_class);
    vec3d goal;
    vm_vec_scale_add(&goal, &self->pos, &self->orient.fvec, distance);
    for (object* other = GET_FIRST(&obj_used_list); other != END_OF_LIST(&obj_used_list); other = GET_NEXT(other)) {
        if (other == self) {
            continue;
        }
        if (other->type == OBJ_SHIP) {
            const ship_info* sip = ship_class_of(other);
            if (sip == nullptr || !ship_class_is_big_or_huge(sip)) {
                continue;
            }
            Assertion(self->signature > 0, "objp->signature > 0");
            Assertion(other->signature > 0, "other_objp->signature > 0");
            if (dock_check_find_direct_docked_object(self, other)) {
                continue;
            }
            if (collision_path_hits_ship(&self->pos, &goal, std::min(1.5f * self->radius, 70.0f), other) != 0) {
                return 1;
            }
        } else if (other->type == OBJ_ASTEROID && !self_big) {
            if (vm_vec_dist(&other->pos, &self->pos) >= (other->radius + distance) * 2.5f) {
                continue;
            }
            const float reach = 2.5f * distance + other->radius;
            const float touch = self->radius + other->radius;
            const int count = static_cast<int>(reach / touch);
            if (count <= 0) {
                continue;
            }
            vec3d step;
            vm_vec_unit_direction(&step, &goal, &self->pos);
            vm_vec_scale(&step, reach / static_cast<float>(count));
            vec3d point = self->pos;
            for (int i = 0; i < count; ++i) {
                if (vm_vec_dist(&point, &other->pos) < touch) {
                    return 1;
                }
                vm_vec_add_in_place(&point, &step);
            }
        }
    }
    return 0;
}
