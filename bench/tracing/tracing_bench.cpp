// What tracing costs the engine's code while it is off (its state in this
// program) and while it writes a trace.
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <benchmark/benchmark.h>

#include <cstdio>

static void BM_ScopeWhileOff(benchmark::State& state)
{
    for (auto _ : state) {
        trace_scope_guard scope(tracing::Physics);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScopeWhileOff);

static void BM_CounterWhileOff(benchmark::State& state)
{
    float value = 0.0f;
    for (auto _ : state) {
        trace_counter_value(tracing::GPUHeapAllocate, value);
        value += 1.0f;
    }
}
BENCHMARK(BM_CounterWhileOff);

static void BM_ScopeWhileWritingTrace(benchmark::State& state)
{
    trace_settings settings;
    settings.trace_file = "bench_trace.json";
    if (!trace_start(settings)) {
        state.SkipWithError("cannot start tracing");
        return;
    }
    for (auto _ : state) {
        trace_scope_guard scope(tracing::Physics);
        benchmark::ClobberMemory();
    }
    trace_stop();
    std::remove(settings.trace_file.c_str());
}
BENCHMARK(BM_ScopeWhileWritingTrace);
