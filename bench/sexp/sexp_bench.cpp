// Argument readers, the formula checker and the evaluator: a ship name read
// from a formula atom the first time (a registry look-up) and again (the
// node's cache), the check of a formula that names ships, wings and
// waypoints, and a mission's events evaluated frame after frame.
#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_check.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_types.h"

#include "globalincs/switches.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int Ship_count = 300;

void make_mission()
{
    Ship_registry_entries.clear();
    Ship_registry_map.clear();
    for (int i = 0; i < Ship_count; ++i) {
        Ships[i].objnum = i;
        Objects[i].type = OBJ_SHIP;
        std::snprintf(Ships[i].ship_name, sizeof(Ships[i].ship_name), "Ship %d", i);
        ship_registry_record record;
        record.status = Registry_present;
        std::strcpy(record.name, Ships[i].ship_name);
        record.objp = &Objects[i];
        record.shipp = &Ships[i];
        Ship_registry_entries.push_back(record);
        Ship_registry_map[record.name] = i;
    }
    Num_wings = 1;
    std::strcpy(Wings[0].name, "Alpha");
    Wings[0].current_count = 1;
    Wings[0].ship_index[0] = 0;
}

int read_formula(const std::string& text)
{
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    return sexp_read_formula();
}

void BM_ShipEntryLookup(benchmark::State& state)
{
    Kest_running = false;
    make_mission();
    sexp_nodes_reinit();
    const int node = sexp_node_alloc("Ship 250", SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
    for (auto _ : state) {
        sexp_node_cache_release(node);
        benchmark::DoNotOptimize(sexp_ship_entry(node));
    }
}
BENCHMARK(BM_ShipEntryLookup);

void BM_ShipEntryCached(benchmark::State& state)
{
    Kest_running = false;
    make_mission();
    sexp_nodes_reinit();
    const int node = sexp_node_alloc("Ship 250", SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
    sexp_ship_entry(node);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sexp_ship_entry(node));
    }
}
BENCHMARK(BM_ShipEntryCached);

void BM_CheckFormula(benchmark::State& state)
{
    Kest_running = true;
    make_mission();
    sexp_nodes_reinit();
    std::string text = "( when ( and ";
    for (int i = 0; i < 20; ++i) {
        text += "( is-destroyed-delay 5 \"Ship " + std::to_string(i * 10) + "\" \"Alpha\" ) ";
    }
    text += ") ( ship-invisible \"Ship 299\" ) )";
    const int root = read_formula(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sexp_validate_tree(root, SEXP_RET_ANY));
    }
}
BENCHMARK(BM_CheckFormula);

// A mission's events evaluated frame after frame: 500 events, half of them
// decided after their first evaluation (answered from the stored value from
// then on), half evaluated in full every frame, for 1,000 frames.
void BM_MissionEvents(benchmark::State& state)
{
    constexpr int Events = 500;
    constexpr int Frames = 1000;
    Kest_running = false;
    sexp_nodes_reinit();
    std::vector<int> events;
    for (int i = 0; i < Events; ++i) {
        const std::string number = std::to_string(i);
        events.push_back(read_formula(i % 2 == 0
                ? "( when ( and ( is-nan " + number + " ) ( true ) ) ( do-nothing ) )"
                : "( when ( < ( + " + number + " ( * 2 3 ) ) ( max 4 " + number + " 9 ) ) ( do-nothing ) )"));
    }
    for (auto _ : state) {
        for (int event : events) {
            sexp_reset_node_values(event);
        }
        for (int frame = 0; frame < Frames; ++frame) {
            for (int event : events) {
                benchmark::DoNotOptimize(eval_sexp(event));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * Events * Frames);
}
BENCHMARK(BM_MissionEvents)->Unit(benchmark::kMillisecond);

} // namespace
