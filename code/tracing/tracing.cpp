/*
 * Turns scopes, counters and GPU timestamp queries into trace_event records and hands them to the
 * outputs that trace_start opened. CPU events are submitted by the thread that made them; GPU
 * events wait in a main-thread list until the renderer has their query results. Both paths meet in
 * trace_submit_event, which makes the timestamp relative to the start of tracing. Three atomic
 * flags gate the recording; trace_start raises them after its setup, and trace_stop lowers them
 * before it resolves the GPU events and closes the outputs.
 */
#include "tracing/tracing.h"

#include "tracing/FrameTimeWriter.h"
#include "tracing/MainThreadCollector.h"
#include "tracing/ThreadedEventWriter.h"
#include "tracing/TraceEventWriter.h"

#include "io/timer.h"

#include <atomic>
#include <deque>
#include <fstream>
#include <memory>

#include <sys/types.h>
#include <unistd.h>

namespace {

using tracing::FrameTimeWriter;
using tracing::MainThreadCollector;
using tracing::ThreadedEventWriter;
using tracing::TraceEventWriter;

// A writer thread together with the file it writes; the writer finishes
// before the file closes.
template <typename Writer>
struct trace_file_consumer {
    trace_file_consumer(const QRT_string& path, std::size_t capacity)
        : file(path, std::ios::out | std::ios::trunc | std::ios::binary), writer(capacity, file)
    {
    }

    // Declared before writer because members are built in this order and destroyed in reverse;
    // swapped, the writer would start on a stream not yet constructed and outlive it.
    std::ofstream file;
    ThreadedEventWriter<Writer> writer;
};

// Both must be set for scopes to be traced: the system runs, and something
// consumes scope events. Atomic so that a stop is seen by every thread; the
// loads are as cheap as plain ones.
std::atomic<bool> Trace_started{false};
std::atomic<bool> Trace_scopes_wanted{false};
// trace_counter_value tests this flag alone, without Trace_started, so trace_stop has to clear it
// as well.
std::atomic<bool> Trace_counters_wanted{false};

std::atomic<std::uint64_t> Trace_event_counter{0};
// Clock readings taken by trace_start and subtracted on submission: with a base of 5000 ns, an
// event at 5250 is submitted as 250. The GPU has a base of its own because its clock is a separate
// one.
std::uint64_t Trace_cpu_base_time = 0;
std::uint64_t Trace_gpu_base_time = 0;
std::int64_t Trace_main_thread_id = -1;

std::unique_ptr<trace_file_consumer<TraceEventWriter>> Trace_json_consumer;
std::unique_ptr<trace_file_consumer<FrameTimeWriter>> Trace_frame_time_consumer;
std::unique_ptr<MainThreadCollector> Trace_collector;

// GPU timing; main thread only.
const trace_gpu_interface* Trace_gpu_installed = nullptr;
const trace_gpu_interface* Trace_gpu = nullptr; // set while tracing runs with GPU timing
std::deque<trace_event> Trace_pending_gpu_events;
// Query objects the renderer made for us and that no pending event uses.
std::vector<int> Trace_free_queries;

const tracing_scope Trace_main_frame_scope{"main_frame"};

std::int64_t get_tid()
{
    return static_cast<std::int64_t>(::gettid());
}

std::int64_t get_pid()
{
    return static_cast<std::int64_t>(::getpid());
}

// One sequence serves begin and end ids: a scope nested in another can get 2 and 3 between the
// outer 1 and 4. The first id is 1, so the default 0 in trace_event means none was given.
std::uint64_t trace_next_id()
{
    return ++Trace_event_counter;
}

// Later calls go through these pointers without a null test, so a single missing one turns GPU
// timing off as a whole.
bool trace_gpu_interface_complete(const trace_gpu_interface* gpu)
{
    return gpu != nullptr && gpu->begin_debug_group != nullptr && gpu->end_debug_group != nullptr &&
           gpu->new_query_object != nullptr && gpu->issue_query != nullptr && gpu->query_value_available != nullptr &&
           gpu->query_value != nullptr && gpu->current_gpu_time != nullptr;
}

template <typename Consumer>
void trace_push_to(Consumer& consumer, const trace_event& evt)
{
    if (!consumer) {
        return;
    }
    // push can throw when the queue closes while it waits for space. The exception must stop here:
    // trace_scope_guard submits from its destructor, where an escaping exception would end the
    // program.
    try {
        consumer->writer.push(evt);
    } catch (const tracing::sync_queue_is_closed&) {
        log_printf("Stream queue was closed in processEvent! This should not be possible...\n");
    }
}

// Rebases evt in place, so a record may pass through here only once. The collector is called
// directly on the submitting thread, with no queue in between.
void trace_submit_event(trace_event* evt)
{
    if (evt->pid == TRACE_GPU_PROCESS_ID) {
        evt->timestamp -= Trace_gpu_base_time;
    } else {
        evt->timestamp -= Trace_cpu_base_time;
    }

    trace_push_to(Trace_json_consumer, *evt);
    trace_push_to(Trace_frame_time_consumer, *evt);
    if (Trace_collector) {
        Trace_collector->processEvent(evt);
    }
}

// Queues an event whose time is still unknown; the query holds its place until
// trace_resolve_gpu_events reads the result. The id is drawn now, so ids keep the order of issue.
// Main thread only, because the pending list and the query pool have no lock.
void trace_add_gpu_event(const tracing_category* category, EventType type)
{
    Assertion(get_tid() == Trace_main_thread_id, "This function must be called from the main thread!");

    trace_event gpu_event;
    gpu_event.category = category;
    gpu_event.type = type;
    gpu_event.tid = TRACE_GPU_THREAD_ID;
    gpu_event.pid = TRACE_GPU_PROCESS_ID;
    gpu_event.begin_id = trace_next_id();
    gpu_event.gpu_query = trace_gpu_timestamp_query();
    Trace_pending_gpu_events.push_back(gpu_event);
}

// Submits pending GPU events in order; stops at the first whose result has
// not arrived unless wait is set (the renderer's read then blocks).
void trace_resolve_gpu_events(bool wait)
{
    if (Trace_gpu == nullptr) {
        return;
    }
    while (!Trace_pending_gpu_events.empty()) {
        auto& evt = Trace_pending_gpu_events.front();
        if (!wait && !Trace_gpu->query_value_available(evt.gpu_query)) {
            break;
        }
        evt.timestamp = Trace_gpu->query_value(evt.gpu_query);
        Trace_free_queries.push_back(evt.gpu_query);
        // Cleared before submission, since the query object is already back in the pool and may
        // soon time another event.
        evt.gpu_query = -1;
        trace_submit_event(&evt);
        Trace_pending_gpu_events.pop_front();
    }
}

template <typename Writer>
std::unique_ptr<trace_file_consumer<Writer>> trace_open_consumer(const QRT_string& path, std::size_t capacity)
{
    auto consumer = std::make_unique<trace_file_consumer<Writer>>(path, capacity);
    if (!consumer->file.is_open()) {
        log_printf("Could not open trace output \"%s\"\n", path.c_str());
        return nullptr;
    }
    return consumer;
}

} // namespace

void trace_scope_begin(const tracing_category& category, trace_event* evt)
{
    if (!(Trace_started.load(std::memory_order_relaxed) && Trace_scopes_wanted.load(std::memory_order_relaxed))) {
        return;
    }

    evt->category = &category;
    evt->scope = nullptr;
    evt->timestamp = timer_nanoseconds();
    evt->pid = get_pid();
    evt->tid = get_tid();
    evt->duration = 0;
    evt->type = EventType::Complete;
    evt->begin_id = trace_next_id();

    if (category.uses_gpu_queries && Trace_gpu != nullptr) {
        trace_add_gpu_event(&category, EventType::Begin);
    }
}

void trace_scope_end(trace_event* evt)
{
    if (!(Trace_started.load(std::memory_order_relaxed) && Trace_scopes_wanted.load(std::memory_order_relaxed))) {
        return;
    }
    // Begun while tracing was off: there is nothing to complete.
    if (evt->category == nullptr) {
        return;
    }

    Assertion(evt->pid == get_pid(), "Complete events must be generated from the same process!");
    Assertion(evt->tid == get_tid(), "Complete events must be generated from the same thread!");

    // Both readings are raw clock values, so evt must not be rebased before this: begun at 5000
    // and ended at 5800 gives 800.
    evt->duration = timer_nanoseconds() - evt->timestamp;
    evt->end_id = trace_next_id();

    // The copy is rebased on submission; the caller's record stays as it was.
    trace_event submitted = *evt;
    trace_submit_event(&submitted);

    if (evt->category->uses_gpu_queries && Trace_gpu != nullptr) {
        trace_add_gpu_event(evt->category, EventType::End);
    }
}

void trace_counter_value(const tracing_category& category, float value)
{
    if (!Trace_counters_wanted.load(std::memory_order_relaxed)) {
        return;
    }

    trace_event evt;
    evt.category = &category;
    evt.type = EventType::Counter;
    evt.timestamp = timer_nanoseconds();
    evt.pid = get_pid();
    evt.tid = get_tid();
    evt.begin_id = trace_next_id();
    evt.value = value;
    trace_submit_event(&evt);
}

const tracing_scope* trace_main_frame_scope()
{
    return &Trace_main_frame_scope;
}

bool trace_start(const trace_settings& settings)
{
    if (Trace_started) {
        return false;
    }

    timer_start();

    if (!settings.trace_file.empty()) {
        Trace_json_consumer = trace_open_consumer<TraceEventWriter>(settings.trace_file, settings.queue_capacity);
        if (!Trace_json_consumer) {
            return false;
        }
    }
    if (!settings.frame_time_file.empty()) {
        Trace_frame_time_consumer =
            trace_open_consumer<FrameTimeWriter>(settings.frame_time_file, settings.queue_capacity);
        if (!Trace_frame_time_consumer) {
            Trace_json_consumer.reset();
            return false;
        }
    }
    if (settings.collect_main_thread) {
        Trace_collector = std::make_unique<MainThreadCollector>();
    }

    Trace_main_thread_id = get_tid();
    Trace_cpu_base_time = timer_nanoseconds();
    if (trace_gpu_interface_complete(Trace_gpu_installed)) {
        Trace_gpu = Trace_gpu_installed;
        Trace_gpu_base_time = Trace_gpu->current_gpu_time();
    }

    Trace_scopes_wanted = Trace_json_consumer || Trace_frame_time_consumer || Trace_collector;
    Trace_counters_wanted = settings.counters;
    Trace_started = true;
    return true;
}

void trace_stop()
{
    if (!Trace_started) {
        return;
    }

    Trace_started = false;
    Trace_scopes_wanted = false;
    Trace_counters_wanted = false;

    // Must run while Trace_gpu and the consumers still exist: it reads the remaining queries,
    // blocking if need be, and submits their events.
    trace_resolve_gpu_events(true);
    Trace_gpu = nullptr;

    // Each writer drains its queue and finishes its file.
    Trace_json_consumer.reset();
    Trace_frame_time_consumer.reset();
    Trace_collector.reset();
}

bool trace_running()
{
    return Trace_started;
}

// Empty when no collector runs. trace_stop destroys the collector, so take the events before
// stopping.
std::vector<trace_event> trace_take_main_thread_events()
{
    if (!Trace_collector) {
        return {};
    }
    return Trace_collector->takeEvents();
}

// Keeps only the pointer, so the interface must stay alive. A running trace goes on with the one
// it started with; a new one counts from the next trace_start.
void trace_set_gpu_interface(const trace_gpu_interface* gpu)
{
    Trace_gpu_installed = gpu;
}

// Returns -1 when GPU timing is off. Reuses the query object freed last and makes a new one only
// when the pool is empty; trace_resolve_gpu_events refills the pool.
int trace_gpu_timestamp_query()
{
    if (Trace_gpu == nullptr) {
        return -1;
    }

    Trace_gpu->begin_debug_group("Query tracing timestamp");
    int query;
    if (Trace_free_queries.empty()) {
        query = Trace_gpu->new_query_object();
    } else {
        query = Trace_free_queries.back();
        Trace_free_queries.pop_back();
    }
    Trace_gpu->issue_query(query, 0);
    Trace_gpu->end_debug_group();
    return query;
}

void trace_process_gpu_events()
{
    trace_resolve_gpu_events(false);
}
