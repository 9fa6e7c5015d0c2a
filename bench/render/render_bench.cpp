// The per-point work of the 3D pipeline: world points turned into view-space
// vertices with clip codes, their projection to pixels, and lines cut against
// the view planes. Reported as points (or lines) per second.
#include "render/3d.h"

#include "graphics/2d.h"
#include "graphics/grstub.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int Bench_points = 4096;

// A frame on the stub back end, with the eye a little off the world axes.
struct BenchFrame {
    BenchFrame()
    {
        // The editor always starts the OpenGL mode; stub operations stand in.
        gr_set_backend_start(
            GR_OPENGL,
            [] {
                gr_stub_backend_fill();
                return true;
            },
            [] {});
        gr_setup_screen(1280, 720, 32, GR_OPENGL, 1280.0f / 720.0f);
        g3_begin_frame(false);
        const vec3d eye = {10.0f, -5.0f, -200.0f};
        const euler_angles a = {0.1f, 0.05f, 0.2f};
        matrix orient;
        vm_matrix_from_angles(&orient, &a);
        g3_setup_eye(&eye, &orient, 1.0f);
    }
};

void bench_frame()
{
    static const BenchFrame frame;
}

// Points around the eye, a good share of them outside the view or behind it.
const std::vector<vec3d>& bench_points()
{
    static const std::vector<vec3d> points = [] {
        std::mt19937 gen(7);
        std::uniform_real_distribution<float> coord(-300.0f, 300.0f);
        std::vector<vec3d> out;
        for (int i = 0; i < Bench_points; ++i) {
            out.push_back({coord(gen), coord(gen), coord(gen)});
        }
        return out;
    }();
    return points;
}

void BM_VertexFromWorld(benchmark::State& state)
{
    bench_frame();
    const auto& points = bench_points();
    view_vertex v;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g3_vertex_from_world(&v, &points[i]));
        i = (i + 1) % points.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VertexFromWorld);

void BM_VertexToScreen(benchmark::State& state)
{
    bench_frame();
    const auto& points = bench_points();
    std::vector<view_vertex> verts(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        g3_vertex_from_world(&verts[k], &points[k]);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        view_vertex& v = verts[i];
        v.flags = 0;
        benchmark::DoNotOptimize(g3_vertex_to_screen(&v));
        i = (i + 1) % verts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VertexToScreen);

void BM_TransformAndProject(benchmark::State& state)
{
    bench_frame();
    const auto& points = bench_points();
    view_vertex v;
    std::size_t i = 0;
    for (auto _ : state) {
        if (g3_vertex_from_world(&v, &points[i]) == 0) {
            g3_vertex_to_screen(&v);
        }
        benchmark::DoNotOptimize(v.screen_x);
        i = (i + 1) % points.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransformAndProject);

// Lines with one end in front of the eye and one behind it: every one is cut
// against the side planes, and its cut points go back to the pool.
void BM_ClipSegmentBehindTheEye(benchmark::State& state)
{
    bench_frame();
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> side(-50.0f, 50.0f);
    std::uniform_real_distribution<float> depth(1.0f, 100.0f);
    std::vector<std::pair<view_vertex, view_vertex>> lines(1024);
    for (auto& line : lines) {
        const vec3d front = {side(gen), side(gen), depth(gen)};
        const vec3d back = {side(gen), side(gen), -depth(gen)};
        g3_vertex_from_view(&line.first, &front);
        g3_compute_codes(&line.first);
        g3_vertex_from_view(&line.second, &back);
        g3_compute_codes(&line.second);
    }

    std::size_t i = 0;
    for (auto _ : state) {
        view_vertex* a = &lines[i].first;
        view_vertex* b = &lines[i].second;
        g3_clip_segment(&a, &b, static_cast<ubyte>(a->codes | b->codes));
        benchmark::DoNotOptimize(a->world.x + b->world.x);
        if (a->flags & PF_TEMP_POINT) {
            g3_free_temp_vertex(a);
        }
        if (b->flags & PF_TEMP_POINT) {
            g3_free_temp_vertex(b);
        }
        i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClipSegmentBehindTheEye);

} // namespace
