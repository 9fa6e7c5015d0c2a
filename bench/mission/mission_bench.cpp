// Making a mission's ships as the editor does at load: 400 parse objects of
// the sample wedge (the most ships a mission may hold) registered and created.
// Reported as ships per second.
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "modelwriter.h"
#include "object/object.h"
#include "sexp/sexp.h"
#include "samples.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets both the size of the parse list and the item count per iteration, so the reported rate
// stays right if it changes.
constexpr int BENCH_SHIPS = 400;

// A game folder with the sample tables and models, graphics on the stub back
// end and the ship tables read; built once per process.
class bench_world {
public:
    // The order matters: the game folder is filled before cfile_initialise, the stub is registered
    // before the screen is set up, and the bitmap manager has its interface before bm_init.
    bench_world()
    {
        m_root = fs::temp_directory_path() / ("kest_mission_bench_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "game" / "data" / "tables");
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        Cmdline_noninteractive = true;

        for (const char* table : {"ships.tbl", "armor.tbl"}) {
            // The tables are copied byte for byte into the temporary game folder, so the run works
            // on its own copies.
            std::ifstream in(std::string(KEST_SAMPLE_DIR) + "/data/tables/" + table, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            write(std::string("data/tables/") + table, bytes.str());
        }
        for (const auto& file : modelwriter::sample_files()) {
            // Opening an output stream does not create folders, so the parent of each sample file
            // has to exist first.
            fs::create_directories((m_root / "game" / "data" / file.path).parent_path());
            write("data/" + file.path, file.bytes);
        }

        cfile_initialise((m_root / "game" / "qtkest.exe").c_str());
        // Replaces the start function of the OpenGL back end with one that fills in the stub, so
        // gr_setup_screen below can succeed without a window.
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
        armor_tables_load();
        ship_init();
        sexp_nodes_reinit();
        // Raised after ship_init, so the tables were read with the flag's earlier value.
        Kest_running = true;
    }
    ~bench_world()
    {
        model_unload_all();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

private:
    // Takes a path relative to the game folder, whose directory must already exist, and replaces
    // the content of an existing file.
    void write(const std::string& relative, const std::string& bytes)
    {
        std::ofstream(m_root / "game" / relative, std::ios::binary) << bytes;
    }

    fs::path m_root;
};

void bench_start()
{
    // The static makes later calls do nothing, and the folder is removed when the process exits.
    static const bench_world world;
}

void BM_EditorCreatesMissionShips(benchmark::State& state)
{
    bench_start();
    const int wedge = ship_info_lookup("Fixture Wedge");
    if (wedge < 0) {
        state.SkipWithError("no sample wedge class");
        return;
    }
    for (auto _ : state) {
        // Clearing the last iteration's ships and refilling the parse list is set-up work; the
        // clock runs again just for finish_ships_and_wings.
        state.PauseTiming();
        ships_reset_for_mission();
        obj_init();
        model_instance_delete_all();
        for (ai_info& ai : Ai_info) {
            ai = ai_info();
        }
        wings_reset_for_mission();
        Parse_object_list.clear();
        // After the first iteration the list already has 400 entries, so resize alone would keep
        // the old ones; clearing first gives default-constructed objects.
        Parse_object_list.resize(BENCH_SHIPS);
        for (int i = 0; i < BENCH_SHIPS; ++i) {
            parse_object& p = Parse_object_list[i];
            std::snprintf(p.name, sizeof(p.name), "Ship %d", i + 1);
            p.ship_class = wedge;
            // The ships stand on a 20 by 20 grid with 100 units between them: i = 45 is column 5
            // of row 2, so x = 500 and z = 200.
            p.position.x = static_cast<float>(i % 20) * 100.0f;
            p.position.z = static_cast<float>(i / 20) * 100.0f;
            p.arrival_cue = Locked_sexp_true;
        }
        // A terminator in the first character makes the name an empty string.
        Player_start_wing_names[0][0] = '\0';
        Team_vs_team_wing_names[0][0] = '\0';
        state.ResumeTiming();

        benchmark::DoNotOptimize(finish_ships_and_wings());
    }
    // One iteration makes 400 ships, so the item rate is ships and not missions.
    state.SetItemsProcessed(state.iterations() * BENCH_SHIPS);
    // The ships, objects and parse list are global, so they are emptied here for whatever runs
    // next in the process.
    ships_reset_for_mission();
    obj_init();
    Parse_object_list.clear();
}
BENCHMARK(BM_EditorCreatesMissionShips)->Unit(benchmark::kMillisecond);

} // namespace
