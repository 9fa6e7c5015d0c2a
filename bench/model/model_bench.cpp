// Model drawing work on the CPU: building a model's render buffers (walking
// its geometry, merging vertices, packing) and queueing many models into one
// draw queue with its sorting and uniform building. Reported as triangles and
// models per second.
#include "model/model_local.h"
#include "model/modelrender.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/util/UniformBufferManager.h"
#include "modelwriter.h"
#include "samples.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A submodel of n triangles tiling a square; every corner has texture
// coordinates of its own, as a finely mapped hull would.
modelwriter::Submodel tiled(const std::string& name, int triangles, int texture)
{
    modelwriter::Submodel submodel;
    submodel.name = name;
    // A cell holds two triangles, so the side is the smallest whole number whose square gives
    // enough cells. For 2048 triangles it is the root of 1024.5, about 32.01, rounded up to 33,
    // which has room for 2178.
    const int across = static_cast<int>(std::ceil(std::sqrt((triangles + 1) / 2.0)));
    for (int y = 0; y <= across; ++y) {
        for (int x = 0; x <= across; ++x) {
            // Stored row by row with across + 1 vertices in a row, which the index formula for v
            // below relies on.
            submodel.vertices.push_back({static_cast<float>(x), static_cast<float>(y), 0.0f});
        }
    }
    for (int t = 0; t < triangles; ++t) {
        const int cell = t / 2;
        const int x = cell % across;
        const int y = cell / across;
        const int v = y * (across + 1) + x;
        // Even triangles take one half of the cell and odd ones the other, sharing the diagonal.
        // With across = 33, cell 0 gives {0, 34, 1} and {1, 34, 35}.
        const int corners[2][3] = {{v, v + across + 1, v + 1}, {v + 1, v + across + 1, v + across + 2}};
        modelwriter::Polygon polygon;
        polygon.texture = texture;
        for (int k = 0; k < 3; ++k) {
            // The first coordinate counts the corners of the whole submodel, from 0 to just under
            // 1. Corners that meet at one vertex therefore still differ, and merging equal
            // vertices cannot join them.
            polygon.corners.push_back({corners[t % 2][k], static_cast<float>(3 * t + k) / (3.0f * triangles), 0.5f});
        }
        submodel.polygons.push_back(polygon);
    }
    return submodel;
}

// A game folder with the models, graphics on the stub back end and the
// bitmap manager; built once per process.
class bench_world {
public:
    bench_world()
    {
        m_root = fs::temp_directory_path() / ("kest_model_bench_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "game" / "data" / "models");
        fs::create_directories(m_root / "game" / "data" / "maps");
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        Cmdline_noninteractive = true;

        // These sizes must match the arguments of BM_BuildRenderBuffers, which forms the file name
        // from its argument, as in grid2048.pof.
        for (int triangles : {2048, 32768}) {
            modelwriter::Model model;
            model.textures = {"wedge"};
            model.submodels.push_back(tiled("hull", triangles, 0));
            for (int child = 0; child < 4; ++child) {
                // Each of the four parts has a sixteenth of the hull's triangles: 128 for the
                // small model and 2048 for the large one.
                modelwriter::Submodel part = tiled("part" + std::to_string(child), triangles / 16, 0);
                // The hull was pushed first, so its index is 0.
                part.parent = 0;
                model.submodels.push_back(part);
            }
            write("data/models/grid" + std::to_string(triangles) + ".pof", modelwriter::encode(model));
        }
        write("data/models/wedge.pof", modelwriter::encode(modelwriter::sample_wedge()));
        // Named after the texture the grid models list, so that a file of that name exists when
        // they are loaded.
        write("data/maps/wedge.png", modelwriter::solid_png(modelwriter::sample_texture_colour("wedge")));

        cfile_initialise((m_root / "game" / "qtkest.exe").c_str());
        // Has to be registered before gr_setup_screen, which then starts the stub in place of a
        // real OpenGL back end.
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
        // Created once the screen is set up; BM_QueueManyModels calls it at the end of every
        // iteration.
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
    }
    ~bench_world()
    {
        // Models are unloaded while the uniform buffer manager still exists, and the files are
        // deleted last.
        model_unload_all();
        uniform_buffer_manager.reset();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

private:
    void write(const std::string& relative, const std::string& bytes)
    {
        std::ofstream(m_root / "game" / relative, std::ios::binary) << bytes;
    }

    fs::path m_root;
};

void bench_start()
{
    static const bench_world world;
}

void BM_BuildRenderBuffers(benchmark::State& state)
{
    bench_start();
    const int triangles = static_cast<int>(state.range(0));
    // Loading happens outside the loop, so reading and parsing the file is not timed.
    polygon_model* pm = model_get_by_id(model_load_file(("grid" + std::to_string(triangles) + ".pof").c_str()));
    for (auto _ : state) {
        // Freeing first makes every build start from nothing instead of piling onto existing
        // buffers; its cost is part of the time.
        model_free_render_buffers(pm);
        model_build_render_buffers(pm);
        benchmark::DoNotOptimize(pm->vertex_source.Index_list_size);
    }
    // Counts the hull and its four parts: 2048 + 128 * 4 = 2560 triangles, or 40960 for the large
    // model.
    state.SetItemsProcessed(state.iterations() * (triangles + triangles / 16 * 4));
}
BENCHMARK(BM_BuildRenderBuffers)->Arg(2048)->Arg(32768)->Unit(benchmark::kMillisecond);

void BM_QueueManyModels(benchmark::State& state)
{
    bench_start();
    const int wedge = model_load_file("wedge.pof");
    const int count = static_cast<int>(state.range(0));
    std::vector<vec3d> positions;
    for (int i = 0; i < count; ++i) {
        // Rows of 32 models, all at the same depth: i = 70 is column 6 of row 2, so x = 240 and y
        // = 40.
        positions.push_back({{{static_cast<float>(i % 32) * 40.0f, static_cast<float>(i / 32) * 20.0f, 500.0f}}});
    }
    model_draw_params params;
    for (auto _ : state) {
        // A new queue for each iteration keeps the draws of earlier ones from adding up.
        model_draw_queue scene;
        scene.init();
        for (const vec3d& pos : positions) {
            model_queue(&params, &scene, wedge, -1, &vmd_identity_matrix, &pos);
        }
        // Comes after the last model is queued, because sorting needs the complete list.
        scene.init_render(true);
        benchmark::DoNotOptimize(scene.draws().size());
        // Ends the frame for the uniform buffers, so an iteration stands for one whole frame; this
        // too is timed.
        uniform_buffer_manager->onFrameEnd();
    }
    // The rate is in queued models, 100 or 1000 an iteration, whatever number of draws they turn
    // into.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_QueueManyModels)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
