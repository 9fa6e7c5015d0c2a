/*
 * Turns each accepted Complete event into a Begin and an End event and keeps them under a mutex
 * until takeEvents removes them.
 */
#include "tracing/MainThreadCollector.h"

#include "tracing/categories.h"

#include <utility>

namespace tracing {

void MainThreadCollector::processEvent(const trace_event* evt)
{
    if (evt->type != EventType::Complete || evt->pid == TRACE_GPU_PROCESS_ID) {
        return;
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_threadId == -1) {
        // Set before the duration and main-frame tests, so even a scope that is then skipped
        // settles the thread.
        m_threadId = evt->tid;
    }
    if (evt->tid != m_threadId) {
        return;
    }
    // The main frame spans everything else; it would only hide the rest.
    if (evt->duration == 0 || evt->category == &MainFrame) {
        return;
    }

    trace_event begin = *evt;
    begin.type = EventType::Begin;
    begin.duration = 0;

    trace_event end = *evt;
    end.type = EventType::End;
    end.timestamp = evt->timestamp + evt->duration;
    end.duration = 0;

    m_events.push_back(begin);
    m_events.push_back(end);
}

std::vector<trace_event> MainThreadCollector::takeEvents()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<trace_event> result;
    // The swap empties the list without copying events; the chosen thread is kept.
    result.swap(m_events);
    return result;
}

} // namespace tracing
