// Engine-wide performance tracing: timed scopes and counters under named
// categories, handed to background writers (a Trace Event JSON file, frame
// times) and a main-thread collector. Until trace_start runs, every call is one
// flag test and records nothing; the program itself never starts it.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

// A named category; GPU categories also time their scopes on the graphics card.
// A plain value: scripts make and copy their own. Events point at their
// category, so it must outlive the events still on their way to a writer.
struct tracing_category {
    tracing_category(QRT_string category_name, bool gpu_queries)
        : name(std::move(category_name)), uses_gpu_queries(gpu_queries)
    {
    }

    QRT_string name;
    bool uses_gpu_queries;
};

// Identity of a series of asynchronous events; the name must be the first
// member. The "id" of such events in the trace is the object's address.
struct tracing_scope {
    const char* name;
};

enum class EventType : int {
    Invalid = 0,
    Complete = 1,
    Begin = 2,
    End = 3,
    AsyncBegin = 4,
    AsyncStep = 5,
    AsyncEnd = 6,
    Counter = 7,
};

// Process id that marks an event timed on the graphics card.
constexpr std::int64_t TRACE_GPU_PROCESS_ID = std::numeric_limits<std::int64_t>::min();
// Thread id of events timed on the graphics card.
constexpr std::int64_t TRACE_GPU_THREAD_ID = 1;

// A fixed-size record, copied by value into the writers' queues.
struct trace_event {
    const tracing_category* category = nullptr;
    const tracing_scope* scope = nullptr; // asynchronous events only
    EventType type = EventType::Invalid;
    std::uint64_t timestamp = 0; // ns; relative to the trace's start once submitted
    std::uint64_t duration = 0;  // ns; Complete events only
    std::uint64_t begin_id = 0;
    std::uint64_t end_id = 0;
    std::int64_t tid = -1;
    std::int64_t pid = -1;
    float value = -1.0f;
    int gpu_query = -1; // renderer query object of a GPU event
};

// When tracing runs: fills evt and starts its clock (GPU categories: main
// thread only). Otherwise evt is left untouched.
void trace_scope_begin(const tracing_category& category, trace_event* evt);
// Completes and submits an event that trace_scope_begin filled, on the thread
// that began it.
void trace_scope_end(trace_event* evt);

// Times the enclosing block, also when it is left by an exception.
class trace_scope_guard {
public:
    explicit trace_scope_guard(const tracing_category& category) { trace_scope_begin(category, &m_event); }
    ~trace_scope_guard() { trace_scope_end(&m_event); }
    trace_scope_guard(const trace_scope_guard&) = delete;
    trace_scope_guard& operator=(const trace_scope_guard&) = delete;

private:
    trace_event m_event;
};

// Records a Counter event when counters are being traced.
void trace_counter_value(const tracing_category& category, float value);

// The predefined scope "main_frame".
const tracing_scope* trace_main_frame_scope();

// ---- Starting and stopping ----

struct trace_settings {
    QRT_string trace_file;      // Trace Event JSON; empty: not written
    QRT_string frame_time_file; // one line per main frame; empty: not written
    bool collect_main_thread = false;
    bool counters = false;
    std::size_t queue_capacity = 4096; // events per writer queue (one slot stays free)
};

// Opens the outputs and starts the writers' threads; the calling thread
// becomes the main thread. False, with nothing started, when tracing already
// runs or a file cannot be opened. Starts the timer if needed.
bool trace_start(const trace_settings& settings);
// Resolves the pending GPU events, lets the writers drain their queues and
// finishes their files. Call it when no other thread traces any more.
void trace_stop();
bool trace_running();

// Takes the Begin/End pairs the main-thread collector built so far.
std::vector<trace_event> trace_take_main_thread_events();

// ---- GPU timing ----

// The graphics layer sits above this module and installs these when it starts;
// all must be set. Without them GPU categories are traced on the CPU only.
struct trace_gpu_interface {
    void (*begin_debug_group)(const char* label);
    void (*end_debug_group)();
    int (*new_query_object)();
    void (*issue_query)(int query, int kind); // kind 0: timestamp
    bool (*query_value_available)(int query);
    std::uint64_t (*query_value)(int query); // ns on the GPU's clock
    std::uint64_t (*current_gpu_time)();     // ns on the GPU's clock
};
void trace_set_gpu_interface(const trace_gpu_interface* gpu);

// Issues a timestamp query on a pooled query object and returns it. Main
// thread, while GPU timing runs.
int trace_gpu_timestamp_query();

// Submits the pending GPU events whose query results have arrived, in order,
// and returns their query objects to the pool. The renderer calls it once a
// frame; main thread only.
void trace_process_gpu_events();
