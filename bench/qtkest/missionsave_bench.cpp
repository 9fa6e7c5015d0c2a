// Saving a mission of 400 ships through the mission writer, and reading the
// saved file back with the mission reader. Reported as ships per second, and
// side by side with reading the same file's lines (the least any reader of it
// must do) as two ratios.
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/missionsave.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "particle/ParticleManager.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The total the mission must hold, not the number the set-up loop creates. The three benchmarks
// compare against it before timing anything.
constexpr int Bench_ships = 400;

// The sample game data in a folder of its own, the tables the editor reads at
// start-up, and an editor holding a mission of 400 ships; built once per
// process.
class bench_world {
public:
    bench_world()
    {
        // The process id keeps two runs at the same time from sharing, and at exit deleting, one
        // folder.
        m_root = fs::temp_directory_path() / ("kest_missionsave_bench_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "game");
        fs::copy(fs::path(KEST_SAMPLE_DIR) / "data", m_root / "game" / "data", fs::copy_options::recursive);
        // Set before cfile_initialise, so that a data home looked up from then on is the temporary
        // one and not the user's own.
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        Cmdline_noninteractive = true;
        Cmdline_noparseerrors = true;
        Kest_running = true;

        cfile_initialise((m_root / "game" / "qtkest.exe").c_str());
        // The stub fills the graphics entry points, so this process needs no window or OpenGL
        // context although GR_OPENGL is named.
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
        game_settings_init();
        lcl_startup();
        Xstr_inited = true;
        iff_table_read();
        species_init();
        armor_tables_load();
        particle::ParticleManager::init();
        weapon_init();
        ship_init();

        editor = std::make_unique<mvo::kest::Editor>();
        viewport = editor->createEditorViewport(nullptr);
        editor->initialSetup();
        // Starts at 1 because the total of 400 includes one ship already present after
        // initialSetup; the loop adds the other 399.
        for (int i = 1; i < Bench_ships; ++i) {
            // Rows of 20 ships, 100 apart. The integer division happens before the cast: i = 45
            // gives x = 5 * 100 = 500 and z = 2 * 100 = 200.
            const vec3d pos = {{{static_cast<float>(i % 20) * 100.0f, 0.0f, static_cast<float>(i / 20) * 100.0f}}};
            editor->createShip(nullptr, &pos, 0);
        }
        // Counts the slots really in use, since the results of createShip are not looked at. A
        // shortfall makes each benchmark skip instead of timing a smaller mission.
        for (const ship& shipp : Ships) {
            ships += shipp.objnum >= 0 ? 1 : 0;
        }
        // Placed in the missions folder of the copied data, so that loadMission can find it by its
        // bare name.
        path = (m_root / "game" / "data" / "missions" / "bench.mv2").string();
    }
    ~bench_world()
    {
        // Reset by hand because members are destroyed only after this body, by which time the
        // models and the folder would be gone.
        editor.reset();
        model_unload_all();
        std::error_code ec;
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the process.
        fs::remove_all(m_root, ec);
    }

    std::unique_ptr<mvo::kest::Editor> editor;
    EditorViewport* viewport = nullptr;
    std::string path;
    int ships = 0;

private:
    fs::path m_root;
};

bench_world& bench_start()
{
    // Built on the first call, which each benchmark makes before its loop, so the set-up is not
    // timed. It is destroyed at normal process exit.
    static bench_world world;
    return world;
}

void BM_SaveMission(benchmark::State& state)
{
    bench_world& world = bench_start();
    if (world.ships != Bench_ships) {
        state.SkipWithError("the ships could not be created");
        return;
    }
    for (auto _ : state) {
        // A new writer for each save, so its construction is part of the measured time.
        mvo::kest::MissionWriter writer(world.viewport, mvo::kest::SaveFormat::Standard);
        const int result = writer.saveMissionFile(world.path.c_str());
        if (result != 0) {
            state.SkipWithError("the save failed");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * Bench_ships);
}
BENCHMARK(BM_SaveMission)->Unit(benchmark::kMillisecond);

// Runs after the saves: the editor's load clears the mission, reads the file
// and makes its 400 ships again.
void BM_ReloadSavedMission(benchmark::State& state)
{
    bench_world& world = bench_start();
    if (world.ships != Bench_ships) {
        state.SkipWithError("the ships could not be created");
        return;
    }
    // Saves its own file, so this benchmark also works when a filter runs it alone.
    mvo::kest::MissionWriter writer(world.viewport, mvo::kest::SaveFormat::Standard);
    if (writer.saveMissionFile(world.path.c_str()) != 0) {
        state.SkipWithError("the save failed");
        return;
    }
    // The file may be newer than the last scan of the roots. One rescan before the loop is enough,
    // as the loop only reads.
    cfile_rescan_roots();
    for (auto _ : state) {
        if (!world.editor->loadMission("bench.mv2")) {
            state.SkipWithError("the saved mission did not read");
            break;
        }
        // Checks both the parsed entries and the ships made from them, since a load that dropped
        // some would otherwise pass as a faster one.
        if (Parse_object_list.size() != static_cast<std::size_t>(Bench_ships) || ship_count() != Bench_ships) {
            state.SkipWithError("the saved mission lost ships");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * Bench_ships);
}
BENCHMARK(BM_ReloadSavedMission)->Unit(benchmark::kMillisecond);

// Each iteration saves, reloads, and reads the saved file line by line; the
// counters give the mean of each in milliseconds and the save's and the
// reload's time over the line reading's.
void BM_SaveAndReloadAgainstReadingLines(benchmark::State& state)
{
    bench_world& world = bench_start();
    if (world.ships != Bench_ships) {
        state.SkipWithError("the ships could not be created");
        return;
    }
    using clock = std::chrono::steady_clock;
    double save_seconds = 0.0;
    double reload_seconds = 0.0;
    double lines_seconds = 0.0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        mvo::kest::MissionWriter writer(world.viewport, mvo::kest::SaveFormat::Standard);
        if (writer.saveMissionFile(world.path.c_str()) != 0) {
            state.SkipWithError("the save failed");
            break;
        }
        // The rescan between t1 and t2 falls into neither the save's nor the reload's sum.
        const auto t1 = clock::now();
        cfile_rescan_roots();
        const auto t2 = clock::now();
        if (!world.editor->loadMission("bench.mv2") || ship_count() != Bench_ships) {
            state.SkipWithError("the saved mission did not read back whole");
            break;
        }
        // Opening the stream counts towards the line reading.
        const auto t3 = clock::now();
        std::ifstream in(world.path, std::ios::binary);
        std::string line;
        // Reset each time, so the counter ends as the size of one file and not the sum over all
        // iterations.
        bytes = 0;
        while (std::getline(in, line)) {
            // getline drops the newline, so one is added back: "ab" and its newline count as 3
            // bytes.
            bytes += line.size() + 1;
        }
        // Keeps the compiler from discarding the reading loop's result as unused.
        benchmark::DoNotOptimize(bytes);
        const auto t4 = clock::now();
        // The sums grow only here, after both checks, so an iteration that failed adds to none of
        // them.
        save_seconds += std::chrono::duration<double>(t1 - t0).count();
        reload_seconds += std::chrono::duration<double>(t3 - t2).count();
        lines_seconds += std::chrono::duration<double>(t4 - t3).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["save_ms"] = save_seconds / n * 1000.0;
    state.counters["reload_ms"] = reload_seconds / n * 1000.0;
    state.counters["lines_ms"] = lines_seconds / n * 1000.0;
    // The iteration count cancels out, so totals serve as well as means: 0.030 s of saving over
    // 0.002 s of reading gives 15. Zero stands for no measured reading time.
    state.counters["save_ratio"] = lines_seconds > 0.0 ? save_seconds / lines_seconds : 0.0;
    state.counters["reload_ratio"] = lines_seconds > 0.0 ? reload_seconds / lines_seconds : 0.0;
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveAndReloadAgainstReadingLines)->Unit(benchmark::kMillisecond);

} // namespace
