/*
 * Runs the tracing calls against real output and checks what comes back. A test fills in the
 * settings, starts tracing, opens scopes or sets counters, and then looks at one of two results:
 * the JSON file, parsed after trace_stop, or the events taken from the main thread collector. The
 * GPU test adds a table of functions that forwards to a fake card through a file-level pointer,
 * which has to be set before tracing starts. Whether tracing runs and which GPU interface it uses
 * is shared process state, so the fixture resets both after a test.
 */
#include "tracing/tracing.h"

#include "tracing/categories.h"

#include "io/timer.h"

#include "kest_testing.h"
#include "trace_json.h"

#include <gtest/gtest.h>

#include <jansson.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace {

using trace_testing::json_ptr;

// A file that doesn't parse gives a null root and a non-fatal failure that quotes the whole file,
// so the caller carries on with the null.
json_ptr load_trace(const std::string& path)
{
    json_error_t error;
    json_ptr root(json_load_file(path.c_str(), 0, &error));
    EXPECT_TRUE(root) << path << " line " << error.line << ": " << error.text << "\n"
                      << kest::testing::read_file(path);
    return root;
}

// Events of the trace whose "name" and "ph" match.
std::vector<json_t*> events_named(json_t* trace, const char* name, const char* phase)
{
    // These pointers are borrowed from the trace, so the root must stay alive while they are in
    // use.
    std::vector<json_t*> result;
    size_t index;
    json_t* evt;
    json_array_foreach(trace, index, evt)
    {
        // Both keys must hold strings: jansson returns null for a missing or other value, which
        // strcmp can't take.
        if (std::strcmp(json_string_value(json_object_get(evt, "name")), name) == 0 &&
            std::strcmp(json_string_value(json_object_get(evt, "ph")), phase) == 0) {
            result.push_back(evt);
        }
    }
    return result;
}

// Spinning on a monotonic clock gives a guaranteed least duration, which the checks on "dur" and
// on increasing timestamps rely on.
void busy_wait_microseconds(int us)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
    while (std::chrono::steady_clock::now() < end) {
    }
}

// Exact comparison is right here because an untouched event must match its copy bit for bit, not
// just closely.
bool same_event(const trace_event& a, const trace_event& b)
{
    return a.category == b.category && a.scope == b.scope && a.type == b.type && a.timestamp == b.timestamp &&
           a.duration == b.duration && a.begin_id == b.begin_id && a.end_id == b.end_id && a.tid == b.tid &&
           a.pid == b.pid && a.value == b.value && a.gpu_query == b.gpu_query;
}

class Tracing : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so a running trace doesn't reach the next
    // test. For a test that has stopped tracing itself this is a second stop, which must be
    // harmless.
    void TearDown() override
    {
        trace_stop();
        trace_set_gpu_interface(nullptr);
    }

    kest::testing::TempDir dir;
};

} // namespace

TEST_F(Tracing, OffByDefaultAndTouchesNothing)
{
    ASSERT_FALSE(trace_running());
    // Not even the clock is read: this works with the timer stopped.
    bool timer_was_running = Timer_inited;
    timer_stop();

    trace_event evt;
    evt.value = 3.0f; // a caller's leftovers stay as they are
    const trace_event before = evt;
    trace_scope_begin(tracing::Physics, &evt);
    EXPECT_TRUE(same_event(evt, before));
    trace_scope_end(&evt);
    EXPECT_TRUE(same_event(evt, before));
    trace_counter_value(tracing::Physics, 1.0f);
    {
        trace_scope_guard guard(tracing::RenderFrame);
    }
    EXPECT_TRUE(trace_take_main_thread_events().empty());

    // The timer is process-wide, so it goes back to the state found at the start.
    if (timer_was_running) {
        timer_start();
    }
}

TEST_F(Tracing, WritesScopesAndCountersAsTraceJson)
{
    trace_settings settings;
    settings.trace_file = dir.file("trace.json");
    settings.counters = true;
    ASSERT_TRUE(trace_start(settings));
    EXPECT_FALSE(trace_start(settings)); // already running

    // The quotes and the backslash before the n need escaping in JSON; reading the name back
    // unchanged proves that. The category is declared outside the scope block so that it outlives
    // the guard and trace_stop.
    tracing_category script_category("my \"script\"\\n", false);
    {
        trace_scope_guard outer(tracing::Simulation);
        busy_wait_microseconds(50);
        {
            trace_scope_guard inner(script_category);
            busy_wait_microseconds(20);
        }
        trace_counter_value(tracing::GPUHeapAllocate, 7.25f);
    }
    std::thread worker([]() {
        trace_scope_guard scope(tracing::Physics);
        busy_wait_microseconds(20);
    });
    // Joining first makes sure the worker's scope has ended before the trace is stopped.
    worker.join();
    trace_stop();

    auto root = load_trace(settings.trace_file);
    ASSERT_TRUE(json_is_array(root.get()));

    auto outer = events_named(root.get(), "Simulation", "X");
    auto inner = events_named(root.get(), "my \"script\"\\n", "X");
    auto counter = events_named(root.get(), "GPU heap allocate", "C");
    auto physics = events_named(root.get(), "Physics", "X");
    ASSERT_EQ(outer.size(), 1u);
    ASSERT_EQ(inner.size(), 1u);
    ASSERT_EQ(counter.size(), 1u);
    ASSERT_EQ(physics.size(), 1u);

    double outer_ts = json_real_value(json_object_get(outer[0], "ts"));
    double outer_dur = json_real_value(json_object_get(outer[0], "dur"));
    double inner_ts = json_real_value(json_object_get(inner[0], "ts"));
    double inner_dur = json_real_value(json_object_get(inner[0], "dur"));
    // The outer scope covers both waits, 50 + 20 = 70 us. json_real_value gives 0.0 for a JSON
    // integer, so this also needs the durations written as reals.
    EXPECT_GE(outer_dur, 70.0);
    EXPECT_GE(inner_dur, 20.0);
    EXPECT_GE(inner_ts, outer_ts);
    EXPECT_LE(inner_ts + inner_dur, outer_ts + outer_dur);
    // 7.25 has an exact binary form, so passing through float loses nothing.
    EXPECT_DOUBLE_EQ(json_real_value(json_object_get(json_object_get(counter[0], "args"), "value")), 7.25);

    // Each event names its own thread and this process.
    auto pid = json_integer_value(json_object_get(outer[0], "pid"));
    EXPECT_EQ(pid, static_cast<json_int_t>(getpid()));
    EXPECT_EQ(json_integer_value(json_object_get(physics[0], "pid")), pid);
    EXPECT_NE(json_integer_value(json_object_get(physics[0], "tid")),
        json_integer_value(json_object_get(outer[0], "tid")));
}

TEST_F(Tracing, CountersNeedTheirOwnSwitch)
{
    trace_settings settings;
    settings.trace_file = dir.file("trace.json");
    ASSERT_TRUE(trace_start(settings));
    // The counters setting was left at its default, so this value must be dropped although tracing
    // runs.
    trace_counter_value(tracing::GPUHeapAllocate, 1.0f);
    trace_stop();

    auto root = load_trace(settings.trace_file);
    // A null root would give an empty list too, but load_trace has then already failed the test.
    EXPECT_TRUE(events_named(root.get(), "GPU heap allocate", "C").empty());
}

TEST_F(Tracing, ScopeGuardEndsDuringUnwinding)
{
    trace_settings settings;
    settings.collect_main_thread = true;
    ASSERT_TRUE(trace_start(settings));

    try {
        trace_scope_guard scope(tracing::LoadMission);
        busy_wait_microseconds(10);
        // Unwinding destroys the guard before the handler is entered, so the End event must be
        // there when the events are taken.
        throw std::runtime_error("load failed");
    } catch (const std::runtime_error&) {
    }

    auto events = trace_take_main_thread_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].category, &tracing::LoadMission);
    EXPECT_EQ(events[0].type, EventType::Begin);
    EXPECT_EQ(events[1].type, EventType::End);
    EXPECT_GT(events[1].timestamp, events[0].timestamp);
}

TEST_F(Tracing, CollectorKeepsTheFirstThreadWithoutTheMainFrame)
{
    trace_settings settings;
    settings.collect_main_thread = true;
    ASSERT_TRUE(trace_start(settings));

    {
        // Declared first, so it closes last and encloses the scene. Its Begin and End would make
        // four events with the scene's two; the expected two show that this category is left out.
        trace_scope_guard frame(tracing::MainFrame);
        trace_scope_guard scene(tracing::RenderScene);
        busy_wait_microseconds(10);
    }
    std::thread other([]() {
        trace_scope_guard scope(tracing::Physics);
        busy_wait_microseconds(10);
    });
    other.join();

    auto events = trace_take_main_thread_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].category, &tracing::RenderScene);
    EXPECT_EQ(events[0].type, EventType::Begin);
    EXPECT_EQ(events[1].category, &tracing::RenderScene);
    EXPECT_EQ(events[1].type, EventType::End);
    // Taking the events empties the collector, so a second call finds nothing.
    EXPECT_TRUE(trace_take_main_thread_events().empty());
}

TEST_F(Tracing, ScopeBegunBeforeTheStartIsNotSubmitted)
{
    trace_event evt;
    // With tracing off, the begin leaves the event as it was constructed. The end must tell from
    // the event itself that there is nothing to submit, since tracing is running by then.
    trace_scope_begin(tracing::Physics, &evt);

    trace_settings settings;
    settings.collect_main_thread = true;
    ASSERT_TRUE(trace_start(settings));
    kest::testing::ScopedExceptionMode exceptions;
    trace_scope_end(&evt);
    EXPECT_TRUE(trace_take_main_thread_events().empty());
}

TEST_F(Tracing, UnwritableTraceFileStartsNothing)
{
    trace_settings settings;
    // The parent folders don't exist, so the file can't be opened. The collector alone could have
    // run, but one failing output makes the whole start fail.
    settings.trace_file = dir.file("missing/folder/trace.json");
    settings.collect_main_thread = true;
    EXPECT_FALSE(trace_start(settings));
    EXPECT_FALSE(trace_running());
}

namespace {

// A graphics card whose timestamp queries answer on request.
struct FakeGpu {
    std::vector<std::string> calls;
    std::vector<std::uint64_t> query_times; // by query object
    // Set when a query is issued and cleared when its result is read, so a query taken from the
    // pool isn't ready until it is issued again.
    std::vector<bool> issued;
    // Counts nanoseconds: a step of 5000 appears as 5 us in the trace.
    std::uint64_t clock = 1000000;
    bool results_ready = false;
};
// The interface holds plain functions without state, so they reach the current fake through this
// pointer. It must not be null while they can be called.
FakeGpu* Fake_gpu = nullptr;

// The entries are matched by position, so their order must follow the members of
// trace_gpu_interface.
const trace_gpu_interface Fake_gpu_interface = {
    [](const char* label) { Fake_gpu->calls.push_back(std::string("begin ") + label); },
    []() { Fake_gpu->calls.push_back("end"); },
    []() {
        // A query object is an index into both vectors, which therefore grow together; the first
        // one is 0.
        Fake_gpu->query_times.push_back(0);
        Fake_gpu->issued.push_back(false);
        return static_cast<int>(Fake_gpu->query_times.size() - 1);
    },
    [](int query, int kind) {
        Fake_gpu->calls.push_back("issue " + std::to_string(query) + " " + std::to_string(kind));
        // The clock moves before the time is stored, so the first query reads 1005000 and the
        // second 1010000.
        Fake_gpu->clock += 5000;
        Fake_gpu->query_times[query] = Fake_gpu->clock;
        Fake_gpu->issued[query] = true;
    },
    [](int query) { return Fake_gpu->results_ready && Fake_gpu->issued[query]; },
    [](int query) {
        Fake_gpu->issued[query] = false;
        return Fake_gpu->query_times[query];
    },
    []() { return Fake_gpu->clock; },
};

} // namespace

TEST_F(Tracing, GpuCategoriesAlsoWriteGpuEvents)
{
    FakeGpu gpu;
    Fake_gpu = &gpu;
    trace_set_gpu_interface(&Fake_gpu_interface);

    trace_settings settings;
    settings.trace_file = dir.file("trace.json");
    // The interface is already in place, so the GPU clock at this point, 1000000, becomes the zero
    // of the GPU timestamps.
    ASSERT_TRUE(trace_start(settings));

    // Two frames with a begin and an end query use four query objects, since no answer has come
    // back to free one.
    for (int frame = 0; frame < 2; ++frame) {
        trace_scope_guard scope(tracing::RenderScene);
        busy_wait_microseconds(5);
    }
    EXPECT_EQ(gpu.calls.front(), "begin Query tracing timestamp");
    EXPECT_EQ(gpu.calls[1], "issue 0 0");
    EXPECT_EQ(gpu.calls[2], "end");

    trace_process_gpu_events(); // nothing has arrived yet
    gpu.results_ready = true;
    trace_process_gpu_events();
    // Answered queries went back to the pool and are used again.
    {
        trace_scope_guard scope(tracing::RenderScene);
        busy_wait_microseconds(5);
    }
    // Still four: the third scope took its two queries from the pool.
    EXPECT_EQ(gpu.query_times.size(), 4u);
    {
        trace_scope_guard cpu_only(tracing::Physics);
    }
    // No processing call follows the third scope, yet the file must hold three pairs, so the stop
    // has to collect the outstanding answers.
    trace_stop();

    auto root = load_trace(settings.trace_file);
    auto begins = events_named(root.get(), "Render scene", "B");
    auto ends = events_named(root.get(), "Render scene", "E");
    ASSERT_EQ(begins.size(), 3u);
    ASSERT_EQ(ends.size(), 3u);
    for (auto evt : begins) {
        // GPU events carry a string here, where CPU events carry the process number.
        EXPECT_STREQ(json_string_value(json_object_get(evt, "pid")), "GPU");
        EXPECT_EQ(json_integer_value(json_object_get(evt, "tid")), 1);
    }
    // Relative to the GPU clock at the start: the first query came 5 us later.
    EXPECT_DOUBLE_EQ(json_real_value(json_object_get(begins[0], "ts")), 5.0);
    // The second query was stamped 1010000, and 1010000 - 1000000 = 10000 ns, or 10 us.
    EXPECT_DOUBLE_EQ(json_real_value(json_object_get(ends[0], "ts")), 10.0);
    EXPECT_TRUE(events_named(root.get(), "Physics", "B").empty());
    // Cleared after trace_stop, which still reads queries through it.
    Fake_gpu = nullptr;
}
