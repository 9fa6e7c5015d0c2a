// One HUD frame: the sample data's default gauge list, read from its table,
// drawn through the OpenGL back end into a hidden SDL window (run it under
// Xvfb with Mesa) for a player flying a sample class without a layout of its
// own, the frame not presented and ended with glFinish. Reported: the frame
// time and the drawing thread's processor time of a frame.
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauge.h"
#include "hud/hudparse.h"

#include "gl_testing.h"

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/light/light.h"
#include "graphics/matrix.h"
#include "graphics/software/FontManager.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "playerman/player.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace kgl;

constexpr int Width = 1024;
constexpr int Height = 768;
constexpr const char* Player_class = "Fixture Wedge Mk2";

double thread_seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The sample data, OpenGL on a hidden window, the tables, the player's ship
// and the gauges of the HUD table with the default configuration; built once
// per process.
class bench_world {
public:
    bench_world()
    {
        m_root = fs::temp_directory_path() / ("kest_hud_bench_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "game");
        fs::copy(fs::path(KEST_SAMPLE_DIR) / "data", m_root / "game" / "data", fs::copy_options::recursive);
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        Cmdline_noninteractive = true;
        Cmdline_noparseerrors = true;
        Kest_running = false; // the game's view of the tables

        cfile_initialise((m_root / "game" / "qtkest.exe").c_str());
        timer_start();
        screen = std::make_unique<kest::testing::GlScreen>(Width, Height);
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        gi.reset_viewport_projection = gr_reset_viewport_projection;
        bm_set_graphics_interface(gi);
        bm_init();
        gr_heap_init();
        gr_init_lighting();
        game_settings_init();
        lcl_startup();
        Xstr_inited = true;
        font::fonts_init();
        iff_table_read();
        species_init();
        obj_init();
        armor_tables_load();
        particle::ParticleManager::init();
        weapon_init();
        ship_init();
        ai_level_init();

        // The frame is never presented; each ends with glFinish.
        gr_screen.op_present_frame = [] {};

        const int cls = ship_info_lookup(Player_class);
        if (cls < 0) {
            return;
        }
        const vec3d origin = vmd_zero_vector;
        const int objnum = ship_create(&vmd_identity_matrix, &origin, cls, "Alpha 1");
        if (objnum < 0) {
            return;
        }
        obj_commit_created_objects();
        Player = &m_player;
        Player_obj = &Objects[objnum];
        Player_ship = &Ships[Player_obj->instance];
        Player_ai = &Ai_info[Player_ship->ai_index];
        Player->objnum = objnum;

        hud_gauges_tables_init();
        hud_config_set_defaults();
        hud_gauges_init_from_config();
        hud_mission_start();
        ready = !hud_default_gauges.empty() && &hud_gauges_in_use() == &hud_default_gauges;
    }
    ~bench_world()
    {
        hud_default_gauges.clear();
        for (ship_info& sip : Ship_info) {
            sip.hud_gauges.clear();
        }
        Player_obj = nullptr;
        Player_ship = nullptr;
        Player_ai = nullptr;
        Player = nullptr;
        obj_init();
        model_unload_all();
        gr_heap_shutdown();
        font::fonts_close();
        if (bm_inited) {
            bm_close();
        }
        uniform_buffer_manager.reset();
        screen.reset();
        cfile_shutdown();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // One frame of the gauges on a black screen, waited for.
    static void frame()
    {
        gr_screen.op_set_clear_color(0, 0, 0);
        gr_screen.op_clear();
        hud_render_gauges(1.0f / 30.0f);
        glFinish();
    }

    bool ready = false;

private:
    fs::path m_root;
    std::unique_ptr<kest::testing::GlScreen> screen;
    player m_player;
};

bench_world& world()
{
    static bench_world w;
    return w;
}

void BM_HudDefaultGaugesFrame(benchmark::State& state)
{
    bench_world& w = world();
    if (!w.ready) {
        state.SkipWithError("the sample HUD table or the player's ship is missing");
        return;
    }
    bench_world::frame(); // bitmaps paged in before timing
    double cpu = 0.0;
    for (auto _ : state) {
        const double before = thread_seconds();
        bench_world::frame();
        cpu += thread_seconds() - before;
    }
    state.counters["gauges"] = static_cast<double>(hud_default_gauges.size());
    state.counters["thread_ms"] = benchmark::Counter(cpu * 1000.0 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HudDefaultGaugesFrame)->Unit(benchmark::kMillisecond);

} // namespace
