// The collision pass of one game step: 100 ships and 2000 weapons moving
// through a 4000-unit cube, pruned on the three axes and looked up in the pair
// cache. The handlers only hand back a next test due at once (or, in the
// second run, a stamp half a second ahead), so what is timed is the pass
// itself. Reported as steps per second.
#include "object/objcollide.h"

#include "io/timer.h"
#include "object/object.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int Bench_ships = 100;
constexpr int Bench_weapons = 2000;
constexpr float Bench_half_side = 2000.0f;
constexpr float Bench_step = 1.0f / 30.0f;

int due_now(collision_pair* pair)
{
    pair->next_check = 1;
    return 0;
}

int due_later(collision_pair* pair)
{
    pair->next_check = stamp_from_now(500);
    return 0;
}

// The objects, made once: ships at up to 100 units a second, weapons at 500.
struct BenchWorld {
    BenchWorld()
    {
        obj_init();
        std::mt19937 gen(11);
        std::uniform_real_distribution<float> coord(-Bench_half_side, Bench_half_side);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        object_flags flags;
        flags.set(Object::Object_Flags::Collides);
        const auto make = [&](int type, float radius, float speed) {
            const vec3d pos{{{coord(gen), coord(gen), coord(gen)}}};
            const int objnum = obj_create(type, -1, -1, nullptr, &pos, radius, flags);
            vec3d dir{{{unit(gen), unit(gen), unit(gen)}}};
            vm_vec_normalize_in_place(&dir);
            vm_vec_copy_scale(&Objects[objnum].phys_info.vel, &dir, speed);
            objects.push_back(objnum);
        };
        for (int i = 0; i < Bench_ships; ++i) {
            make(OBJ_SHIP, 30.0f, 100.0f);
        }
        for (int i = 0; i < Bench_weapons; ++i) {
            make(OBJ_WEAPON, 1.0f, 500.0f);
        }
        obj_commit_created_objects();
    }

    // Every object moves on, folded back into the cube.
    void move()
    {
        for (const int objnum : objects) {
            object& objp = Objects[objnum];
            objp.last_pos = objp.pos;
            vm_vec_add_scaled(&objp.pos, &objp.phys_info.vel, Bench_step);
            for (float& c : objp.pos.a1d) {
                if (c > Bench_half_side) {
                    c -= 2.0f * Bench_half_side;
                } else if (c < -Bench_half_side) {
                    c += 2.0f * Bench_half_side;
                }
            }
        }
        stamp_ticker += static_cast<int>(Bench_step * 1000.0f);
    }

    std::vector<int> objects;
};

BenchWorld& bench_world()
{
    static BenchWorld world;
    return world;
}

void run_pass(benchmark::State& state, collision_pair_handler handler)
{
    BenchWorld& world = bench_world();
    for (int kind = 0; kind < NUM_COLLISION_HANDLERS; ++kind) {
        Collision_pair_handlers[kind] = handler;
    }
    for (auto _ : state) {
        world.move();
        obj_collision_sort_and_check();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CollisionPassTestingEveryPair(benchmark::State& state)
{
    run_pass(state, due_now);
}
BENCHMARK(BM_CollisionPassTestingEveryPair);

void BM_CollisionPassWithCachedPairs(benchmark::State& state)
{
    run_pass(state, due_later);
}
BENCHMARK(BM_CollisionPassWithCachedPairs);

} // namespace
