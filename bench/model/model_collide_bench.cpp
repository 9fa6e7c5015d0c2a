// Model collision queries on a large model: rays through a hull of 32768
// triangles split into a tree of small leaves, and swept spheres along it.
// Reported as rays per second.
#include "model/model_collide.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "modelwriter.h"
#include "samples.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes one flat model and its texture into a temporary game folder, loads it through the file,
// bitmap and model code, and times collision queries against it. world() does this on first use,
// before the timing loop starts, and both benchmarks share the loaded model. They run the same
// 1024 segments through run_queries and differ only in the flags they pass.
constexpr int TRIANGLES = 32768;
constexpr float SIDE = 200.0f;

// A square of n triangles in the plane z = 0, split into leaves of 16.
modelwriter::Submodel hull(int triangles)
{
    modelwriter::Submodel submodel;
    submodel.name = "hull";
    submodel.leaf_polygons = 16;
    // The + 1 gives an odd last triangle a cell of its own. For 32768 triangles the root of
    // 16384.5 is just over 128, so across is 129 and step about 1.55. The 16384 cells used fill
    // rows 0 to 126 and one cell of row 127, so the far edge of the square stays empty.
    const int across = static_cast<int>(std::ceil(std::sqrt((triangles + 1) / 2.0)));
    const float step = SIDE / static_cast<float>(across);
    for (int y = 0; y <= across; ++y) {
        for (int x = 0; x <= across; ++x) {
            submodel.vertices.push_back({static_cast<float>(x) * step, static_cast<float>(y) * step, 0.0f});
        }
    }
    for (int t = 0; t < triangles; ++t) {
        const int cell = t / 2;
        // A row has across cells but across + 1 vertices. With across at 129, triangle 259 is in
        // cell 129, row 1 and column 0, so v is 130 and the corners are 131, 260 and 261.
        const int v = (cell / across) * (across + 1) + cell % across;
        // Both halves of a cell wind the same way, so the whole sheet faces one side.
        const int corners[2][3] = {{v, v + across + 1, v + 1}, {v + 1, v + across + 1, v + across + 2}};
        modelwriter::Polygon polygon;
        polygon.texture = 0;
        for (int k = 0; k < 3; ++k) {
            polygon.corners.push_back({corners[t % 2][k], 0.5f, 0.5f});
        }
        submodel.polygons.push_back(polygon);
    }
    return submodel;
}

class bench_world {
public:
    bench_world()
    {
        m_root = fs::temp_directory_path() / ("kest_collide_bench_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "game" / "data" / "models");
        fs::create_directories(m_root / "game" / "data" / "maps");
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        Cmdline_noninteractive = true;

        modelwriter::Model grid;
        grid.textures = {"wedge"};
        grid.submodels.push_back(hull(TRIANGLES));
        write("data/models/grid.pof", modelwriter::encode(grid));
        write("data/maps/wedge.png", modelwriter::solid_png(modelwriter::sample_texture_colour("wedge")));

        cfile_initialise((m_root / "game" / "qtkest.exe").c_str());
        gr_set_backend_start(
            GR_OPENGL,
            [] {
                gr_stub_backend_fill();
                return true;
            },
            [] {});
        gr_setup_screen(1280, 720, 32, GR_OPENGL, 1280.0f / 720.0f);
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        bm_set_graphics_interface(gi);
        bm_init();
        model = model_load_file("grid.pof");
    }
    ~bench_world()
    {
        model_unload_all();
        // With an error_code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    int model = -1;

private:
    void write(const std::string& relative, const std::string& bytes)
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the constructor goes on. It creates no folders; they must exist already.
        std::ofstream(m_root / "game" / relative, std::ios::binary) << bytes;
    }

    fs::path m_root;
};

const bench_world& world()
{
    static const bench_world instance;
    return instance;
}

// Rays across the square from both sides (only one side faces them), or
// spheres of radius 2 swept the same way.
void run_queries(benchmark::State& state, int flags)
{
    const int model = world().model;
    std::vector<vec3d> starts;
    std::vector<vec3d> ends;
    for (int i = 0; i < 1024; ++i) {
        // Query 6 gives 226.2 and 319.8, which wrap to x 26.2 and y 119.8; being even, it runs
        // from z 50 down to -50.
        const float x = std::fmod(static_cast<float>(i) * 37.7f, SIDE);
        const float y = std::fmod(static_cast<float>(i) * 53.3f, SIDE);
        const float z = i % 2 == 0 ? 50.0f : -50.0f;
        starts.push_back({{{x, y, z}}});
        ends.push_back({{{x, y, -z}}});
    }
    long long hits = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < starts.size(); ++i) {
            // A new query each time keeps results from carrying over, at the price of timing its
            // set-up too. The pointers stored below stay valid because starts and ends no longer
            // grow.
            model_collision_query q;
            model_collision_query_init(&q);
            q.model = model;
            q.orient = &vmd_identity_matrix;
            q.pos = &vmd_zero_vector;
            q.p0 = &starts[i];
            q.p1 = &ends[i];
            q.flags = flags;
            q.radius = 2.0f;
            hits += model_collision_check(&q);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(starts.size()));
    state.counters["rays_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * starts.size()), benchmark::Counter::kIsRate);
}

void BM_RayQueries(benchmark::State& state)
{
    run_queries(state, MC_TEST_MODEL);
}
BENCHMARK(BM_RayQueries)->Unit(benchmark::kMicrosecond);

void BM_SweptSphereQueries(benchmark::State& state)
{
    run_queries(state, MC_TEST_MODEL | MC_SWEPT_SPHERE);
}
BENCHMARK(BM_SweptSphereQueries)->Unit(benchmark::kMicrosecond);

} // namespace
