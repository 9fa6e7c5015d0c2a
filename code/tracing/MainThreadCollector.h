// Gathers the timed scopes of one thread, the first to complete a scope (the
// main thread in practice), as Begin/End pairs for an in-game view of the frame.
#pragma once

#include "tracing/tracing.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace tracing {

class MainThreadCollector {
public:
    // Any thread.
    void processEvent(const trace_event* evt);

    // Hands over what was gathered so far and starts a new list.
    std::vector<trace_event> takeEvents();

private:
    std::mutex m_mutex;
    std::int64_t m_threadId = -1;
    std::vector<trace_event> m_events;
};

} // namespace tracing
