/*
 * Packs a box request into one string of length-prefixed fields and unpacks it again. The encoder
 * appends the fields in a fixed order; the decoder pulls them out in that same order through a
 * reader that keeps its position in the bytes. The two must change together, since a field carries
 * no name, only its place.
 */
#include "box_request.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace mvo {
namespace kest {

namespace {

// Every field is its length in decimal, a colon and its bytes; numbers are
// fields holding their decimal text.
const char* const Box_request_magic = "kest-box-1";

// The length counts bytes, so a field may hold colons, digits or newlines without escaping: "OK"
// becomes "2:OK" and an empty text "0:".
void put(std::string& out, const std::string& field)
{
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

// Refers to the caller's bytes without copying them, so they must outlive the reader. A failed
// read can leave the position inside a field; stop reading then.
class FieldReader {
public:
    explicit FieldReader(const std::string& bytes) : m_bytes(bytes) {}

    bool text(std::string& field)
    {
        std::size_t length = 0;
        std::size_t digits = 0;
        while (m_pos < m_bytes.size() && m_bytes[m_pos] >= '0' && m_bytes[m_pos] <= '9') {
            // Seven digits stop at 9999999, so the sum below cannot overflow.
            if (++digits > 7) {
                return false;
            }
            length = length * 10 + static_cast<std::size_t>(m_bytes[m_pos] - '0');
            ++m_pos;
        }
        if (digits == 0 || m_pos >= m_bytes.size() || m_bytes[m_pos] != ':') {
            return false;
        }
        ++m_pos;
        // Compared with what is left after the colon; the position is at most the size here, so
        // the subtraction cannot wrap.
        if (length > m_bytes.size() - m_pos) {
            return false;
        }
        field.assign(m_bytes, m_pos, length);
        m_pos += length;
        return true;
    }

    // The end check refuses trailing characters, as in "12x". The value may be overwritten even
    // when this returns false.
    bool number(long long low, long long high, long long& value)
    {
        std::string field;
        if (!text(field) || field.empty() || field.size() > 12) {
            return false;
        }
        char* end = nullptr;
        errno = 0;
        value = std::strtoll(field.c_str(), &end, 10);
        return errno == 0 && end == field.c_str() + field.size() && value >= low && value <= high;
    }

    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    const std::string& m_bytes;
    std::size_t m_pos = 0;
};

constexpr long long Max_flags = 0xFFFFFFFFll;
// The ranges keep the decoder's narrowing casts lossless.
constexpr long long Int_low = -2147483647ll - 1;
constexpr long long Int_high = 2147483647ll;

} // namespace

std::string encodeBoxRequest(const BoxRequest& request)
{
    std::string out;
    put(out, Box_request_magic);
    put(out, request.simple ? "1" : "0");
    put(out, std::to_string(request.flags));
    put(out, request.title);
    put(out, request.message);
    put(out, std::to_string(request.buttons.size()));
    for (const BoxRequest::Button& button : request.buttons) {
        put(out, std::to_string(button.flags));
        put(out, std::to_string(button.id));
        put(out, button.text);
    }
    return out;
}

bool decodeBoxRequest(const std::string& bytes, BoxRequest& request)
{
    if (bytes.size() > Box_request_max_bytes) {
        return false;
    }
    FieldReader in(bytes);
    BoxRequest read;
    std::string magic;
    long long simple = 0;
    long long flags = 0;
    long long count = 0;
    // The short-circuit order is the field order.
    if (!in.text(magic) || magic != Box_request_magic || !in.number(0, 1, simple) || !in.number(0, Max_flags, flags) ||
        !in.text(read.title) || !in.text(read.message) ||
        !in.number(0, static_cast<long long>(Box_request_max_buttons), count)) {
        return false;
    }
    read.simple = simple == 1;
    read.flags = static_cast<std::uint32_t>(flags);
    for (long long i = 0; i < count; ++i) {
        BoxRequest::Button button;
        long long buttonFlags = 0;
        long long id = 0;
        if (!in.number(0, Max_flags, buttonFlags) || !in.number(Int_low, Int_high, id) || !in.text(button.text)) {
            return false;
        }
        button.flags = static_cast<std::uint32_t>(buttonFlags);
        button.id = static_cast<int>(id);
        read.buttons.push_back(std::move(button));
    }
    // Leftover bytes after the last button refuse the whole request.
    if (!in.atEnd()) {
        return false;
    }
    request = std::move(read);
    return true;
}

} // namespace kest
} // namespace mvo
