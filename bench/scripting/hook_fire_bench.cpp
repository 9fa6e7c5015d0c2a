// Firing a hook with three parameters (an object, an integer and an object),
// as the countermeasure hook does: without a Lua state (no Lua work at all),
// and with a state holding one block for the hook whose code does nothing.
#include "scripting/hook_api.h"
#include "scripting/scripting.h"

#include "parse/parselo.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::shared_ptr<scripting::Hook> Bench_hook = scripting::Hook::create_shared("Bench Hook",
    "Fired by the benchmarks.",
    {{"Ship", "ship", "A ship."}, {"CountermeasuresLeft", "number", "A count."},
        {"Countermeasure", "weapon", "A countermeasure."}});

void fire(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(Bench_hook->fire(nullptr, 0,
            {{"Ship", 'o', static_cast<object*>(nullptr)}, {"CountermeasuresLeft", 'i', 3},
                {"Countermeasure", 'o', static_cast<object*>(nullptr)}}));
    }
}

void BM_FireHookWithoutState(benchmark::State& state)
{
    The_script_state.clear();
    fire(state);
}
BENCHMARK(BM_FireHookWithoutState);

void BM_FireHookWithState(benchmark::State& state)
{
    if (!The_script_state.create_lua_state()) {
        state.SkipWithError("no Lua state");
        return;
    }
    const std::string text = "[ ]";
    load_default_file_text(text.c_str(), text.size());
    reset_parse_position();
    script_parse_global_hook(Bench_hook->getHookIdentifier(), "Bench");
    fire(state);
    The_script_state.clear();
}
BENCHMARK(BM_FireHookWithState);

} // namespace
