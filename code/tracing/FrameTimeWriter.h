// Writes one text line per main frame: its start and its length, both in
// nanoseconds ("start;length\n"), from the frame's asynchronous begin and end.
#pragma once

#include "tracing/tracing.h"

#include <cstdint>
#include <iosfwd>

namespace tracing {

class FrameTimeWriter {
public:
    // The stream must outlive the writer.
    explicit FrameTimeWriter(std::ostream& out);

    // Only "Main Frame" events of the scope "main_frame" count.
    void processEvent(const trace_event* evt);
    void finish();

private:
    std::ostream& m_out;
    std::uint64_t m_frameBegin = 0;
};

} // namespace tracing
