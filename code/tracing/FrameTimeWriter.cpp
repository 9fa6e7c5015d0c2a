/*
 * Picks out the main frame's asynchronous events, remembers the time of the latest begin and
 * writes a line at the matching end, so the begin has to arrive first.
 */
#include "tracing/FrameTimeWriter.h"

#include "tracing/categories.h"

#include <locale>
#include <ostream>

namespace tracing {

FrameTimeWriter::FrameTimeWriter(std::ostream& out) : m_out(out)
{
    // Keeps the user's locale from inserting digit grouping.
    m_out.imbue(std::locale::classic());
}

void FrameTimeWriter::processEvent(const trace_event* evt)
{
    if (evt->category != &MainFrame || evt->scope != trace_main_frame_scope()) {
        return;
    }

    if (evt->type == EventType::AsyncBegin) {
        m_frameBegin = evt->timestamp;
    } else if (evt->type == EventType::AsyncEnd) {
        m_out << evt->timestamp << ";" << (evt->timestamp - m_frameBegin) << "\n";
    }
}

void FrameTimeWriter::finish()
{
    m_out.flush();
}

} // namespace tracing
