/*
 * Streams trace events as one JSON array. The constructor sets the number format and writes the
 * opening bracket, processEvent appends one object per event, and finish closes the array, so no
 * event may follow it. Names pass through an escaping routine that checks UTF-8, and very short
 * Complete events are dropped before any output.
 */
#include "tracing/TraceEventWriter.h"

#include <iomanip>
#include <locale>
#include <string>
#include <ostream>

namespace tracing {

namespace {

// Applies to Complete events only: 999 ns is dropped, 1000 ns is written as 1.000.
constexpr std::uint64_t TRACE_MIN_WRITTEN_DURATION = 1000; // ns

// The phase letters of the Trace Event Format. Case matters: "B" and "E" bracket a scope on a
// thread, "b" and "e" an asynchronous one.
const char* trace_phase_text(EventType type)
{
    switch (type) {
    case EventType::Complete:
        return "X";
    case EventType::Begin:
        return "B";
    case EventType::End:
        return "E";
    case EventType::AsyncBegin:
        return "b";
    case EventType::AsyncStep:
        return "n";
    case EventType::AsyncEnd:
        return "e";
    case EventType::Counter:
        return "C";
    default:
        report_error(LOCATION, "Invalid enum value!");
        return "";
    }
}

// Length of the well-formed UTF-8 sequence at text[i], 0 when it is not one.
std::size_t trace_utf8_sequence_length(const unsigned char* text, std::size_t i, std::size_t size)
{
    unsigned char lead = text[i];
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    // Starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms; 0x80 to 0xBF are
    // continuation bytes and cannot lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0; // no overlong forms
        } else if (lead == 0xED) {
            high = 0x9F; // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F; // nothing above U+10FFFF
        }
    } else {
        return 0;
    }
    // The length test comes first, so the second byte is read only when the sequence fits. At i =
    // 3 with size 5, a 3-byte lead gives 6 > 5 and is rejected.
    if (i + length > size || text[i + 1] < low || text[i + 1] > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (text[i + k] < 0x80 || text[i + k] > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Names come from scripts as well as from the engine, so they are written as
// JSON strings: quotes, backslashes and control characters escaped, and a
// byte that is not part of valid UTF-8 taken as the Latin-1 character it
// stands for, so the file always parses.
void trace_write_json_string(std::ostream& out, const char* text, std::size_t size)
{
    static const char hex_digits[] = "0123456789abcdef";

    out << '"';
    if (text != nullptr) {
        auto bytes = reinterpret_cast<const unsigned char*>(text);
        // Has no increment of its own: most characters advance by one at the bottom, while a valid
        // multi-byte sequence advances by its length and continues past that step.
        for (std::size_t i = 0; i < size;) {
            unsigned char c = bytes[i];
            switch (c) {
            case '"':
                out << "\\\"";
                break;
            case '\\':
                out << "\\\\";
                break;
            case '\b':
                out << "\\b";
                break;
            case '\f':
                out << "\\f";
                break;
            case '\n':
                out << "\\n";
                break;
            case '\r':
                out << "\\r";
                break;
            case '\t':
                out << "\\t";
                break;
            default:
                if (c < 0x20) {
                    out << "\\u00" << hex_digits[c >> 4] << hex_digits[c & 0xF];
                } else if (c < 0x80) {
                    out << static_cast<char>(c);
                } else if (auto length = trace_utf8_sequence_length(bytes, i, size)) {
                    out.write(text + i, static_cast<std::streamsize>(length));
                    i += length;
                    continue;
                } else {
                    out << "\\u00" << hex_digits[c >> 4] << hex_digits[c & 0xF];
                }
                break;
            }
            ++i;
        }
    }
    out << '"';
}

} // namespace

TraceEventWriter::TraceEventWriter(std::ostream& out) : m_out(out)
{
    // Numbers must not follow the user's locale: JSON wants a decimal point.
    m_out.imbue(std::locale::classic());
    // Three fixed decimals keep full nanosecond steps in microsecond values and prevent exponent
    // notation for large timestamps: 1234567 ns is written as 1234.567.
    m_out << std::fixed << std::setprecision(3);
    m_out << "[";
}

void TraceEventWriter::processEvent(const trace_event* evt)
{
    if (evt->type == EventType::Complete && evt->duration < TRACE_MIN_WRITTEN_DURATION) {
        return;
    }

    // The comma goes before every object but the first, so the array never ends in one. Dropped
    // events return above and leave no stray comma.
    if (!m_first) {
        m_out << ",";
    }
    m_first = false;

    m_out << "\n{\"tid\": " << evt->tid;
    m_out << ",\"ts\":" << static_cast<double>(evt->timestamp) / 1000.0;
    m_out << ",\"pid\":";
    if (evt->pid == TRACE_GPU_PROCESS_ID) {
        m_out << "\"GPU\"";
    } else {
        m_out << evt->pid;
    }

    if (evt->scope != nullptr) {
        m_out << ",\"cat\":";
        const char* scopeName = evt->scope->name;
        // A null name is given length 0 without being measured and comes out as an empty JSON
        // string.
        trace_write_json_string(m_out, scopeName, scopeName ? std::char_traits<char>::length(scopeName) : 0);
        // The address of the scope object serves as the id, so events sharing a scope object share
        // an id. The cast makes the stream print an address.
        m_out << ",\"id\":\"" << static_cast<const void*>(evt->scope) << "\"";
    }

    m_out << ",\"name\":";
    // Passed with its size, so the name needs no terminator.
    trace_write_json_string(m_out, evt->category->name.data(), evt->category->name.size());
    m_out << ",\"ph\":\"" << trace_phase_text(evt->type) << "\"";

    switch (evt->type) {
    case EventType::Complete:
        writeDuration(evt);
        break;
    case EventType::Counter:
        m_out << ",\"args\": {\"value\": " << static_cast<double>(evt->value) << "}";
        break;
    case EventType::Begin:
    case EventType::End:
    case EventType::AsyncBegin:
    case EventType::AsyncStep:
    case EventType::AsyncEnd:
        break;
    default:
        report_error(LOCATION, "Unhandled enum value! This function should not have been called with this value!");
        break;
    }

    m_out << "}";
}

void TraceEventWriter::writeDuration(const trace_event* evt)
{
    Assertion(evt->type == EventType::Complete, "Event must be a complete event!");
    m_out << ",\"dur\":" << static_cast<double>(evt->duration) / 1000.0;
}

void TraceEventWriter::finish()
{
    // Makes repeated calls harmless: a second closing bracket would break the JSON.
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_out << "]\n";
    m_out.flush();
}

} // namespace tracing
