// One game step of N flying ships with their bolts: every object moves by the
// physics for a fixed frame time, the collision pass tests the pairs that may
// have met, and the bolts that ran out of flight are fired again from their
// ships (deleted and created anew, as the weapon code does). The ships keep
// one density at every size (a cube growing with N): one ship per cube of
// 1000 units' edge (a fleet action) or of 300 (a dogfight). The pass tests
// every pair of survivors that overlaps on z, so the pairs it meets grow as
// N^(5/3) at one density; pairs_per_step shows how many reach the handlers.
//
// The pair handlers predict the next test from the closing speed, as the
// game's own do, but without models. Reported: the time of one step, its
// collision pass's share, the pairs handled per step, and the pairs the pass
// meets in its last sweep (each looked up in the pair cache), counted apart
// over ten steps after the timed ones.
#include "object/objcollide.h"

#include "io/timer.h"
#include "object/object.h"
#include "physics/physics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr float Step_seconds = 1.0f / 30.0f;
constexpr float Bolt_speed = 500.0f;
constexpr int Bolt_life_steps = 36; // 1.2 s

long long Handled_pairs = 0;

// When the two may first touch, with both closing at full speed; never when
// they fly apart and are already clear of each other.
int predict(collision_pair* pair, float top_speed)
{
    ++Handled_pairs;
    const object* a = pair->a;
    const object* b = pair->b;
    vec3d delta;
    vm_vec_sub(&delta, &b->pos, &a->pos);
    vec3d rel;
    vm_vec_sub(&rel, &b->phys_info.vel, &a->phys_info.vel);
    const float gap = vm_vec_mag(&delta) - a->radius - b->radius;
    if (gap > 0.0f && vm_vec_dot_product(&delta, &rel) > 0.0f && b->type == OBJ_WEAPON) {
        return 1;
    }
    const int ms = gap > 0.0f ? static_cast<int>(gap * 1000.0f / top_speed) - 100 : 0;
    pair->next_check = ms > 100 ? stamp_from_now(ms) : 1;
    return 0;
}

int ship_ship(collision_pair* pair)
{
    return predict(pair, 200.0f);
}

int ship_weapon(collision_pair* pair)
{
    return predict(pair, Bolt_speed + 100.0f);
}

// The pairs the pass meets in its last sweep, counted apart: those that
// overlap on z among the objects that overlapped something on x and then on
// y (the pass's own rule), with the objects as they stand.
long long pairs_met(const std::vector<int>& list)
{
    const auto extent = [](int objnum, int axis, float* lower, float* upper) {
        const object& objp = Objects[objnum];
        const float a = objp.type == OBJ_WEAPON ? std::min(objp.pos.a1d[axis], objp.last_pos.a1d[axis])
                                                : objp.pos.a1d[axis];
        const float b = objp.type == OBJ_WEAPON ? std::max(objp.pos.a1d[axis], objp.last_pos.a1d[axis])
                                                : objp.pos.a1d[axis];
        *lower = a - objp.radius;
        *upper = b + objp.radius;
    };
    std::vector<int> survivors = list;
    long long met = 0;
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<std::pair<float, int>> sorted;
        for (const int objnum : survivors) {
            float lower;
            float upper;
            extent(objnum, axis, &lower, &upper);
            sorted.emplace_back(lower, objnum);
        }
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> active;
        std::vector<char> overlapped(MAX_OBJECTS, 0);
        for (const auto& [lower, objnum] : sorted) {
            std::vector<int> kept;
            for (const int other : active) {
                float other_lower;
                float other_upper;
                extent(other, axis, &other_lower, &other_upper);
                if (other_upper >= lower) {
                    kept.push_back(other);
                    overlapped[static_cast<std::size_t>(objnum)] = 1;
                    overlapped[static_cast<std::size_t>(other)] = 1;
                    met += axis == 2 ? 1 : 0;
                }
            }
            kept.push_back(objnum);
            active.swap(kept);
        }
        std::vector<int> next;
        for (const auto& entry : sorted) {
            if (overlapped[static_cast<std::size_t>(entry.second)]) {
                next.push_back(entry.second);
            }
        }
        survivors.swap(next);
    }
    return met;
}

class step_world {
public:
    // spacing: the edge of the cube each ship has to itself.
    step_world(int ships, float spacing)
        : m_half_side(0.5f * spacing * std::cbrt(static_cast<float>(ships)))
    {
        obj_init();
        obj_collision_reset();
        Handled_pairs = 0;
        for (collision_pair_handler& handler : Collision_pair_handlers) {
            handler = nullptr;
        }
        Collision_pair_handlers[COLLISION_SHIP_SHIP] = ship_ship;
        Collision_pair_handlers[COLLISION_SHIP_WEAPON] = ship_weapon;

        std::mt19937 gen(7);
        std::uniform_real_distribution<float> coord(-m_half_side, m_half_side);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> speed(40.0f, 90.0f);
        object_flags flags;
        flags.set(Object::Object_Flags::Collides);
        flags.set(Object::Object_Flags::Physics);
        for (int i = 0; i < ships; ++i) {
            vec3d heading{{{unit(gen), unit(gen), unit(gen)}}};
            vm_vec_normalize_in_place(&heading);
            matrix orient;
            vm_vector_2_matrix(&orient, &heading, nullptr, nullptr);
            const vec3d pos{{{coord(gen), coord(gen), coord(gen)}}};
            // One ship in twenty is a big one.
            const float radius = i % 20 == 0 ? 250.0f : 25.0f;
            const int objnum = obj_create(OBJ_SHIP, -1, -1, &orient, &pos, radius, flags);
            physics_record& pi = Objects[objnum].phys_info;
            physics_info_defaults(&pi);
            pi.flags |= Physics::Const_vel;
            vm_vec_copy_scale(&pi.vel, &heading, speed(gen));
            pi.desired_vel = pi.vel;
            // Turning gently, each its own way.
            pi.rotvel = {{{0.2f * unit(gen), 0.2f * unit(gen), 0.0f}}};
            pi.desired_rotvel = pi.rotvel;
            m_ships.push_back(objnum);
        }
        obj_commit_created_objects();
        m_bolts.assign(m_ships.size(), -1);
        // The bolts start at every age, so that as many are fired each step.
        for (std::size_t i = 0; i < m_ships.size(); ++i) {
            fire(i);
            const int age = static_cast<int>(i % Bolt_life_steps);
            vm_vec_add_scaled(&Objects[m_bolts[i]].pos, &Objects[m_bolts[i]].phys_info.vel,
                static_cast<float>(age) * Step_seconds);
        }
        obj_commit_created_objects();
    }
    ~step_world() { obj_collision_reset(); }

    // One step; returns the collision pass's seconds.
    double step()
    {
        ++m_step;
        stamp_ticker += static_cast<int>(Step_seconds * 1000.0f);
        for (const int objnum : m_ships) {
            move(Objects[objnum]);
        }
        for (const int objnum : m_bolts) {
            move(Objects[objnum]);
        }
        const auto t0 = std::chrono::steady_clock::now();
        obj_collision_sort_and_check();
        const auto t1 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < m_ships.size(); ++i) {
            if ((m_step + static_cast<int>(i)) % Bolt_life_steps == 0) {
                obj_delete(m_bolts[i]);
                fire(i);
            }
        }
        obj_commit_created_objects();
        return std::chrono::duration<double>(t1 - t0).count();
    }

    std::size_t objects() const { return m_ships.size() + m_bolts.size(); }

private:
    void move(object& objp)
    {
        objp.last_pos = objp.pos;
        objp.last_orient = objp.orient;
        physics_simulate_step(&objp.pos, &objp.orient, &objp.phys_info, Step_seconds);
        // Folded back into the cube.
        for (float& c : objp.pos.a1d) {
            if (c > m_half_side) {
                c -= 2.0f * m_half_side;
            } else if (c < -m_half_side) {
                c += 2.0f * m_half_side;
            }
        }
    }

    void fire(std::size_t ship)
    {
        const object& shooter = Objects[m_ships[ship]];
        vec3d pos;
        vm_vec_scale_add(&pos, &shooter.pos, &shooter.orient.fvec, shooter.radius + 5.0f);
        object_flags flags;
        flags.set(Object::Object_Flags::Collides);
        flags.set(Object::Object_Flags::Physics);
        const int objnum = obj_create(OBJ_WEAPON, m_ships[ship], -1, &shooter.orient, &pos, 1.0f, flags);
        physics_record& pi = Objects[objnum].phys_info;
        physics_info_defaults(&pi);
        pi.flags |= Physics::Const_vel;
        vm_vec_scale_add(&pi.vel, &shooter.phys_info.vel, &shooter.orient.fvec, Bolt_speed);
        pi.desired_vel = pi.vel;
        m_bolts[ship] = objnum;
    }

    float m_half_side;
    std::vector<int> m_ships;
    std::vector<int> m_bolts;
    int m_step = 0;
};

void BM_GameStep(benchmark::State& state)
{
    step_world world(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
    // The pair cache and the order settle first.
    for (int i = 0; i < 30; ++i) {
        world.step();
    }
    Handled_pairs = 0;
    double collision_seconds = 0.0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        collision_seconds += world.step();
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["us_per_step"] = total / n * 1e6;
    state.counters["collision_share"] = total > 0.0 ? collision_seconds / total : 0.0;
    state.counters["pairs_per_step"] = static_cast<double>(Handled_pairs) / n;
    // Over ten more steps, after the timed ones.
    long long met = 0;
    for (int i = 0; i < 10; ++i) {
        world.step();
        met += pairs_met(Collider_list);
    }
    state.counters["pairs_met_per_step"] = static_cast<double>(met) / 10.0;
    state.counters["objects"] = static_cast<double>(world.objects());
}
BENCHMARK(BM_GameStep)
    ->ArgNames({"ships", "spacing"})
    ->ArgsProduct({{100, 400, 1600}, {1000, 300}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

} // namespace
