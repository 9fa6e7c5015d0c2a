// The per-frame math: vector and matrix operations, point rotation, 4x4
// products and inverses, and the collision tests run per polygon.
#include "math/fvi.h"
#include "math/reference_local.h"
#include "math/vecmat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Must stay a power of two, because the benchmarks wrap their index with & (Bench_count - 1): 1023
// + 1 = 1024, and 1024 & 1023 = 0. With another count the mask would skip entries.
constexpr int Bench_count = 1024;

// The three arrays are parallel: entry i of mat4s is built from entry i of mats and of vecs. The
// data is handed out as const, so one benchmark cannot change the input of the next.
struct BenchData {
    std::vector<vec3d> vecs;
    std::vector<matrix> mats;
    std::vector<matrix4> mat4s;

    BenchData()
    {
        // The fixed seed gives repeated runs of the same build the same input, so their times can
        // be compared.
        std::mt19937 gen(1);
        std::uniform_real_distribution<float> coord(-100.0f, 100.0f);
        std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
        for (int i = 0; i < Bench_count; ++i) {
            // Values in a braced list are evaluated from left to right, so the order in which the
            // generator is drawn from is fixed.
            vecs.push_back({coord(gen), coord(gen), coord(gen)});
            // Halving keeps the first angle within -1.5 to 1.5, just inside a quarter turn
            // (1.5708) either way; the other two cover nearly a full turn.
            euler_angles a = {angle(gen) * 0.5f, angle(gen), angle(gen)};
            matrix m;
            vm_matrix_from_angles(&m, &a);
            mats.push_back(m);
            matrix4 m4;
            vm_matrix4_from_matrix_and_position(&m4, &m, &vecs.back());
            mat4s.push_back(m4);
        }
    }
};

const BenchData& bench_data()
{
    // Filled on the first call. The benchmarks fetch the reference before their loop, so
    // generating the data is not timed.
    static const BenchData data;
    return data;
}

void BM_VecNormalize(benchmark::State& state)
{
    const BenchData& d = bench_data();
    int i = 0;
    for (auto _ : state) {
        vec3d out;
        // Both the returned value and the vector are kept alive, so the compiler cannot drop
        // either part of the work.
        benchmark::DoNotOptimize(vm_vec_normalize_into(&out, &d.vecs[i]));
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (Bench_count - 1);
    }
}
BENCHMARK(BM_VecNormalize);

void BM_VecDistAndCross(benchmark::State& state)
{
    const BenchData& d = bench_data();
    int i = 0;
    for (auto _ : state) {
        const vec3d& a = d.vecs[i];
        // The partner is the next entry, and the mask pairs entry 1023 with entry 0 instead of
        // reading past the end.
        const vec3d& b = d.vecs[(i + 1) & (Bench_count - 1)];
        vec3d c;
        vm_vec_cross(&c, &a, &b);
        benchmark::DoNotOptimize(vm_vec_dist(&a, &b));
        benchmark::DoNotOptimize(c);
        i = (i + 1) & (Bench_count - 1);
    }
}
BENCHMARK(BM_VecDistAndCross);

void BM_RotatePoint(benchmark::State& state)
{
    const BenchData& d = bench_data();
    int i = 0;
    for (auto _ : state) {
        vec3d local;
        vec3d world;
        vm_vec_rotate_by(&local, &d.vecs[i], &d.mats[i]);
        // Takes the result of the first rotation as its input, so the figure is for the pair of
        // calls in sequence.
        vm_vec_rotate_transposed(&world, &local, &d.mats[i]);
        benchmark::DoNotOptimize(world);
        i = (i + 1) & (Bench_count - 1);
    }
}
BENCHMARK(BM_RotatePoint);

void BM_MatrixMultiply(benchmark::State& state)
{
    const BenchData& d = bench_data();
    int i = 0;
    for (auto _ : state) {
        matrix out;
        vm_matrix_multiply(&out, &d.mats[i], &d.mats[(i + 1) & (Bench_count - 1)]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (Bench_count - 1);
    }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixOrthonormalize(benchmark::State& state)
{
    const BenchData& d = bench_data();
    int i = 0;
    for (auto _ : state) {
        // The function works in place and the shared data is const, so every iteration corrects a
        // fresh copy.
        matrix m = d.mats[i];
        // The stored matrices come straight from angles; the nudge takes the axes out of true so
        // that there is an error to correct.
        m.fvec.x += 0.01f;
        vm_matrix_orthonormalize(&m);
        benchmark::DoNotOptimize(m);
        i = (i + 1) & (Bench_count - 1);
    }
}
BENCHMARK(BM_MatrixOrthonormalize);

void BM_AnglesRoundTrip(benchmark::State& state)
{
    const BenchData& d = bench_data();
    int i = 0;
    for (auto _ : state) {
        euler_angles a;
        // The angles just extracted go straight back into a matrix, so one iteration covers both
        // conversions.
        vm_matrix_to_angles(&a, &d.mats[i]);
        matrix m;
        vm_matrix_from_angles(&m, &a);
        benchmark::DoNotOptimize(m);
        i = (i + 1) & (Bench_count - 1);
    }
}
BENCHMARK(BM_AnglesRoundTrip);

void BM_TurnTowardOrient(benchmark::State& state)
{
    const BenchData& d = bench_data();
    const vec3d vel = {1.0f, 1.0f, 1.0f};
    const vec3d acc = {2.0f, 2.0f, 2.0f};
    int i = 0;
    for (auto _ : state) {
        matrix next;
        vec3d w_out;
        // The turn goes from a stored orientation toward the next one and starts from the zero
        // vector. The result is not fed back, so iterations do not build on each other.
        vm_turn_toward_orient(&d.mats[i], &d.mats[(i + 1) & (Bench_count - 1)], 0.016f, &vmd_zero_vector, &next,
            &w_out, &vel, &acc, true, false);
        benchmark::DoNotOptimize(next);
        i = (i + 1) & (Bench_count - 1);
    }
}
BENCHMARK(BM_TurnTowardOrient);

// The function under test is a template argument, so both variants run through the same loop on
// the same matrices and the compiler knows the callee.
template <void (*Multiply)(matrix4*, const matrix4*, const matrix4*)>
void BM_Matrix4Multiply(benchmark::State& state)
{
    const BenchData& d = bench_data();
    int i = 0;
    for (auto _ : state) {
        matrix4 out;
        Multiply(&out, &d.mat4s[i], &d.mat4s[(i + 1) & (Bench_count - 1)]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (Bench_count - 1);
    }
}
BENCHMARK_TEMPLATE(BM_Matrix4Multiply, vm_matrix4_multiply);
BENCHMARK_TEMPLATE(BM_Matrix4Multiply, vm_matrix4_multiply_reference);

template <bool (*Inverse)(matrix4*, const matrix4*)>
void BM_Matrix4Inverse(benchmark::State& state)
{
    const BenchData& d = bench_data();
    int i = 0;
    for (auto _ : state) {
        matrix4 out;
        // The inverse reports a bool besides filling the matrix; both are kept as results.
        benchmark::DoNotOptimize(Inverse(&out, &d.mat4s[i]));
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (Bench_count - 1);
    }
}
BENCHMARK_TEMPLATE(BM_Matrix4Inverse, vm_matrix4_inverse);
BENCHMARK_TEMPLATE(BM_Matrix4Inverse, vm_matrix4_inverse_reference);

template <bool (*InPolygon)(const vec3d*, int, const vec3d* const*, const vec3d*, float*, float*, const uv_pair*)>
void BM_PointInPolygon(benchmark::State& state)
{
    // An octagon in a tilted plane, probed at points inside and outside.
    const euler_angles a = {0.3f, 0.2f, 0.9f};
    // Carries flat points with z = 0 into the tilted plane. Corners and probes go through the same
    // matrix, which keeps them coplanar.
    matrix orient;
    vm_matrix_from_angles(&orient, &a);
    vec3d corners[8];
    const vec3d* verts[8];
    uv_pair uvs[8];
    for (int i = 0; i < 8; ++i) {
        // Corners lie 45 degrees apart on a unit circle, so corner 2 is at flat (0, 1).
        float angle = static_cast<float>(i) * PI2 / 8.0f;
        const vec3d flat = {std::cos(angle), std::sin(angle), 0.0f};
        vm_vec_rotate_transposed(&corners[i], &flat, &orient);
        verts[i] = &corners[i];
        // The texture coordinates equal the flat position, so they vary linearly over the polygon.
        uvs[i] = {flat.x, flat.y};
    }
    vec3d probes[64];
    std::mt19937 gen(2);
    // The square of side 2.4 has an area of 5.76 and the octagon about 2.83, so roughly half of
    // the probes fall inside.
    std::uniform_real_distribution<float> coord(-1.2f, 1.2f);
    for (vec3d& p : probes) {
        const vec3d flat = {coord(gen), coord(gen), 0.0f};
        vm_vec_rotate_transposed(&p, &flat, &orient);
    }
    int i = 0;
    for (auto _ : state) {
        float u;
        float v;
        // The flat points have no z part, so the orientation's fvec is the normal of their plane.
        benchmark::DoNotOptimize(InPolygon(&probes[i], 8, verts, &orient.fvec, &u, &v, uvs));
        // 63 is the number of probes less one, a mask that works because 64 is a power of two.
        i = (i + 1) & 63;
    }
}
BENCHMARK_TEMPLATE(BM_PointInPolygon, fvi_point_in_polygon);
BENCHMARK_TEMPLATE(BM_PointInPolygon, fvi_point_in_polygon_reference);

void BM_MovingSphereAgainstPolygon(benchmark::State& state)
{
    const vec3d corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const vec3d* verts[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
    const vec3d normal = {0, 0, 1};
    // With radius 0.25 the sphere meets the plane z = 0 after (1 - 0.25) / 2 = 0.375 of the move.
    // Its centre is then at x = -0.8 + 0.75 = -0.05, just outside the square, so the contact has
    // to come from an edge.
    const vec3d start = {-0.8f, 0.3f, 1.0f};
    const vec3d move = {2.0f, 0.4f, -2.0f};
    for (auto _ : state) {
        // The two tests below receive no start or move of their own, so this call has to come
        // first.
        fvi_set_moving_sphere(&start, &move);
        vec3d hit;
        float hit_time;
        float cross_time;
        benchmark::DoNotOptimize(fvi_moving_sphere_plane(&hit, 0.25f, &normal, &corners[0], &hit_time, &cross_time));
        // Runs whatever the plane test returned, so an iteration costs both tests; hit and
        // hit_time are shared with it.
        benchmark::DoNotOptimize(fvi_moving_sphere_edges(&hit, 0.25f, 4, verts, &hit_time));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_MovingSphereAgainstPolygon);

void BM_ClosestPointOnSegment(benchmark::State& state)
{
    const BenchData& d = bench_data();
    int i = 0;
    for (auto _ : state) {
        vec3d out;
        float dist;
        // Uses three neighbouring entries; at i = 1022 they are 1022, 1023 and 0.
        benchmark::DoNotOptimize(vm_closest_point_on_segment(&d.vecs[i], &d.vecs[(i + 1) & (Bench_count - 1)],
            &d.vecs[(i + 2) & (Bench_count - 1)], &out, &dist));
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (Bench_count - 1);
    }
}
BENCHMARK(BM_ClosestPointOnSegment);

} // namespace
