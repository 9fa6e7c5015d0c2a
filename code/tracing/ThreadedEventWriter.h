// Runs one trace writer on a worker thread of its own behind a bounded queue.
// Destroying it closes the queue, lets the worker write what is still queued,
// and then finishes the writer's output.
#pragma once

#include "tracing/sync_bounded_queue.h"
#include "tracing/tracing.h"

#include <cstddef>
#include <thread>
#include <utility>

namespace tracing {

// Writer: processEvent(const trace_event*) and finish(), both called on the
// worker thread or after it ended.
template <typename Writer>
class ThreadedEventWriter {
public:
    template <typename... Args>
    explicit ThreadedEventWriter(std::size_t capacity, Args&&... args)
        : m_queue(capacity), m_writer(std::forward<Args>(args)...), m_thread([this]() { run(); })
    {
    }

    ~ThreadedEventWriter()
    {
        m_queue.close();
        m_thread.join();
        m_writer.finish();
    }

    ThreadedEventWriter(const ThreadedEventWriter&) = delete;
    ThreadedEventWriter& operator=(const ThreadedEventWriter&) = delete;

    // See sync_bounded_queue::push.
    queue_op_status push(const trace_event& evt) { return m_queue.push(evt); }

private:
    void run()
    {
        trace_event evt;
        while (m_queue.pull(evt) == queue_op_status::success) {
            m_writer.processEvent(&evt);
        }
    }

    sync_bounded_queue<trace_event> m_queue;
    Writer m_writer;
    std::thread m_thread; // last: starts once the queue and the writer exist
};

} // namespace tracing
