// Writes trace events as a JSON array in the Trace Event Format that trace
// viewers read: one object per event, Complete events shorter than a
// microsecond left out.
#pragma once

#include "tracing/tracing.h"

#include <iosfwd>

namespace tracing {

class TraceEventWriter {
public:
    // Begins the array on out; the stream must outlive the writer.
    explicit TraceEventWriter(std::ostream& out);

    void processEvent(const trace_event* evt);

    // Closes the array; later calls do nothing.
    void finish();

private:
    void writeDuration(const trace_event* evt);

    std::ostream& m_out;
    bool m_first = true;
    bool m_finished = false;
};

} // namespace tracing
