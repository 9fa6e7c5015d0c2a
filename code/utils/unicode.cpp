/*
 * Reads, measures and writes text either as single bytes or as UTF-8, depending on the global
 * unicode_text_mode. The cursor and the counting and encoding functions branch on that flag and
 * turn decoder exceptions into error reports with a fallback result. Separately, a file's encoding
 * is judged from its byte-order mark, with the flag deciding when there is none. The conversions
 * between Latin-1 and UTF-8 and the byte truncation work the same in both modes.
 */
#include "utils/unicode.h"

#include <utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

// Changing this while text is being walked changes how far a cursor moves and what a count means.
bool unicode_text_mode = false;

namespace {

// Up to 16 bytes from pos, but never past the range's end, for messages.
std::string unicode_context_text(const char* pos, const char* end)
{
    std::size_t n = 0;
    while (n < 16 && pos + n < end && pos[n] != '\0') {
        ++n;
    }
    return std::string(pos, n);
}

} // namespace

namespace unicode {

codepoint_t utf8_cursor::current() const
{
    if (!unicode_text_mode) {
        // The cast keeps bytes above 0x7F positive: 0xE9 gives 233. Nothing is checked against
        // m_end in byte mode, so the cursor must not be at the end.
        return static_cast<ubyte>(*m_pos);
    }
    try {
        return utf8::peek_next(m_pos, m_end);
    } catch (const utf8::exception& e) {
        report_error(LOCATION, "Exception while decoding UTF-8 sequence near '%s': %s",
            unicode_context_text(m_pos, m_end).c_str(), e.what());
        return 0;
    }
}

void utf8_cursor::advance()
{
    if (!unicode_text_mode) {
        ++m_pos;
        return;
    }
    // Decoding moves a copy, so a malformed sequence leaves the cursor where it was.
    const char* next = m_pos;
    try {
        utf8::next(next, m_end);
        m_pos = next;
    } catch (const utf8::exception& e) {
        report_error(LOCATION, "Exception while incrementing UTF-8 sequence near '%s': %s",
            unicode_context_text(m_pos, m_end).c_str(), e.what());
    }
}

void utf8_cursor::retreat()
{
    if (!unicode_text_mode) {
        --m_pos;
        return;
    }
    const char* prev = m_pos;
    try {
        // m_start is the limit for the backward search; stepping back from the start raises an
        // exception, which is reported. Byte mode has no such check.
        utf8::prior(prev, m_start);
        m_pos = prev;
    } catch (const utf8::exception& e) {
        report_error(LOCATION, "Exception while decrementing text iterator near '%s': %s",
            unicode_context_text(m_pos, m_end).c_str(), e.what());
    }
}

bool utf8_cursor::operator==(const utf8_cursor& rhs) const
{
    // Positions from different ranges say nothing about each other, hence the assertion before
    // comparing.
    Assertion(is_from_same_range(rhs), "Iterators must be from the same byte range!");
    return m_pos == rhs.m_pos;
}

bool utf8_cursor::operator!=(const utf8_cursor& rhs) const
{
    Assertion(is_from_same_range(rhs), "Iterators must be from the same byte range!");
    Assertion(rhs.is_from_same_range(*this), "Iterators must be from the same byte range!");
    return m_pos != rhs.m_pos;
}

codepoint_range::codepoint_range(const char* start, const char* end) : m_start(start), m_end(end)
{
    Assertion(start != nullptr, "Start of the string must be a valid pointer!");
    // A null end means a null-terminated string, whose length is measured here.
    if (m_end == nullptr && m_start != nullptr) {
        m_end = m_start + std::strlen(m_start);
    }
}

// The two bytes C3 A9 count as 2 in byte mode and as 1 in Unicode mode. Unlike for
// codepoint_range, end must be a real pointer; malformed text is reported and counts as 0.
std::size_t count_codepoints(const char* start, const char* end)
{
    if (!unicode_text_mode) {
        return static_cast<std::size_t>(end - start);
    }
    try {
        return static_cast<std::size_t>(utf8::distance(start, end));
    } catch (const utf8::exception& e) {
        report_error(LOCATION, "Exception while counting Unicode code points: %s", e.what());
        return 0;
    }
}

std::size_t encoded_size(codepoint_t cp)
{
    if (!unicode_text_mode) {
        return 1;
    }
    // Four bytes is the longest UTF-8 sequence. The code point is really encoded and the bytes
    // written are measured: 0x20AC gives 3.
    char scratch[4];
    try {
        return static_cast<std::size_t>(utf8::append(cp, scratch) - scratch);
    } catch (const utf8::exception& e) {
        report_error(LOCATION, "Exception while computing encoded size of Unicode code point %u: %s", cp, e.what());
        return 1;
    }
}

char* encode_to_buffer(codepoint_t cp, char* out)
{
    // Byte mode keeps only the low eight bits, so 0x141 is written as 0x41. In Unicode mode out
    // needs room for up to four bytes.
    if (!unicode_text_mode) {
        *out = static_cast<char>(cp & 0xFF);
        return out + 1;
    }
    try {
        return utf8::append(cp, out);
    } catch (const utf8::exception& e) {
        report_error(LOCATION, "Exception while encoding Unicode code point %u: %s", cp, e.what());
        // Returning out unchanged tells the caller that nothing was written, so encode_codepoint
        // then appends nothing.
        return out;
    }
}

void encode_codepoint(std::string& text, codepoint_t cp)
{
    char scratch[4];
    text.append(scratch, encode_to_buffer(cp, scratch));
}

void truncate_to_bytes(std::string& text, std::size_t max_bytes)
{
    if (text.size() <= max_bytes) {
        return;
    }
    std::size_t end = max_bytes;
    // text[end] is the first byte to be cut; while it is a continuation byte, the cut would split
    // a character. Cutting 61 C3 A9 to 2 bytes steps back from A9 to C3 and leaves just 61.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
}

namespace {

// Byte classes of the Latin-1 prober: 0 undefined, 1 other, 2 upper-case ASCII,
// 3 lower-case ASCII, 4 upper-case accented vowel, 5 other upper-case accented,
// 6 lower-case accented vowel, 7 other lower-case accented.
constexpr ubyte latin1_class_80_9f[32] = {1, 0, 1, 7, 1, 1, 1, 1, 1, 1, 5, 1, 5, 0, 5, 0,
                                          0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 1, 7, 0, 7, 5};
constexpr ubyte latin1_class_c0_df[32] = {4, 4, 4, 4, 4, 4, 5, 5, 4, 4, 4, 4, 4, 4, 4, 4,
                                          5, 5, 4, 4, 4, 4, 4, 1, 4, 4, 4, 4, 4, 5, 5, 5};
constexpr ubyte latin1_class_e0_ff[32] = {6, 6, 6, 6, 6, 6, 7, 7, 6, 6, 6, 6, 6, 6, 6, 6,
                                          7, 7, 6, 6, 6, 6, 6, 1, 6, 6, 6, 6, 6, 7, 7, 7};

// Category of a (previous class, current class) pair; 0 rules Latin-1 out.
constexpr ubyte latin1_pair_category[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {0, 3, 3, 3, 3, 3, 3, 3}, {0, 3, 3, 3, 3, 3, 3, 3}, {0, 3, 3, 3, 1, 1, 3, 3},
    {0, 3, 3, 3, 1, 2, 1, 2}, {0, 3, 3, 3, 3, 3, 3, 3}, {0, 3, 1, 3, 1, 1, 1, 3}, {0, 3, 1, 3, 1, 1, 3, 3},
};

ubyte latin1_byte_class(ubyte b)
{
    if (b <= 0x40) {
        return 1;
    }
    if (b <= 0x5A) {
        return 2;
    }
    if (b <= 0x60) {
        return 1;
    }
    if (b <= 0x7A) {
        return 3;
    }
    if (b <= 0x7F) {
        return 1;
    }
    if (b <= 0x9F) {
        return latin1_class_80_9f[b - 0x80];
    }
    if (b <= 0xBF) {
        return 1;
    }
    if (b <= 0xDF) {
        return latin1_class_c0_df[b - 0xC0];
    }
    return latin1_class_e0_ff[b - 0xE0];
}

} // namespace

bool looks_like_latin1(const char* bytes, std::size_t length)
{
    std::size_t counts[4] = {0, 0, 0, 0};
    // The text is treated as if it followed a byte of class 1, so the first byte forms a pair as
    // well.
    ubyte previous = 1;
    for (std::size_t i = 0; i < length; ++i) {
        ubyte cls = latin1_byte_class(static_cast<ubyte>(bytes[i]));
        ubyte category = latin1_pair_category[previous][cls];
        // An undefined byte such as 0x81 has class 0, and every pair with it ends the test at
        // once.
        if (category == 0) {
            return false;
        }
        ++counts[category];
        previous = cls;
    }
    std::size_t total = counts[0] + counts[1] + counts[2] + counts[3];
    float score = 0.0f;
    // Empty input has no pairs, keeps the score 0 and so gives false.
    if (total != 0) {
        // Each pair of category 1 weighs twenty times as much as one of category 3. Among 100
        // pairs, 2 against 98 score 0.58 and pass; 3 against 97 score 0.37 and fail. Plain ASCII
        // letters score 1.
        score = static_cast<float>(counts[3]) / static_cast<float>(total) -
                static_cast<float>(counts[1]) * 20.0f / static_cast<float>(total);
    }
    if (score < 0.0f) {
        score = 0.0f;
    }
    return score > 0.5f;
}

} // namespace unicode

namespace {

// Encoding code from a byte-order mark alone; -1 without one.
int unicode_bom_encoding(const char* text, std::size_t length)
{
    const auto* b = reinterpret_cast<const ubyte*>(text);
    if (length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        return unicode::ENCODING_UTF8;
    }
    if (length >= 4 && b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF) {
        return unicode::ENCODING_UTF32_BE;
    }
    // Tested before UTF-16, whose little-endian mark FF FE is also the start of this one.
    if (length >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00) {
        return unicode::ENCODING_UTF32_LE;
    }
    if (length >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        return unicode::ENCODING_UTF16_BE;
    }
    if (length >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        return unicode::ENCODING_UTF16_LE;
    }
    return -1;
}

} // namespace

bool text_has_bom(const char* text, std::size_t length)
{
    return unicode_bom_encoding(text, length) >= 0;
}

int guess_text_encoding(const char* text, std::size_t length)
{
    int code = unicode_bom_encoding(text, length);
    if (code >= 0) {
        return code;
    }
    // Without a mark the bytes are not examined at all; the answer is simply what the current mode
    // expects.
    return unicode_text_mode ? unicode::ENCODING_UTF8 : unicode::ENCODING_8BIT;
}

// Returns how many bytes the reader should skip at the start of the file: 3 for a UTF-8 mark in
// Unicode mode, otherwise 0. An unsuitable encoding is reported under file_name.
std::size_t check_text_encoding(const char* first_bytes, std::size_t count, const char* file_name)
{
    count = std::min<std::size_t>(count, 10);
    int code = guess_text_encoding(first_bytes, count);
    if (unicode_text_mode) {
        if (code != unicode::ENCODING_UTF8) {
            report_error(LOCATION,
                "%s is in an Unicode/UTF format that cannot be read by Morvane Open. Please convert it to UTF-8\n",
                file_name);
        }
        // guess_text_encoding also answers UTF-8 when there is no mark, so the mark is looked for
        // again; otherwise three bytes of real text would be skipped.
        if (unicode_bom_encoding(first_bytes, count) == unicode::ENCODING_UTF8) {
            return 3;
        }
        return 0;
    }
    // In byte mode even a UTF-8 mark counts as an error.
    if (code != unicode::ENCODING_8BIT) {
        report_error(LOCATION,
            "%s is in Unicode/UTF format and cannot be read by Morvane Open without turning on Unicode mode. Please "
            "convert it to ASCII/ANSI\n",
            file_name);
    }
    return 0;
}

QRT_string text_as_utf8(const QRT_string& text)
{
    // Valid UTF-8, plain ASCII included, is returned unchanged. Otherwise every byte is taken as a
    // Latin-1 character, even those that form valid sequences.
    if (utf8::is_valid(text.begin(), text.end())) {
        return text;
    }
    QRT_string converted;
    converted.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            converted.push_back(c);
        } else {
            // Latin-1 codes equal the first 256 code points, so two bytes suffice: 0xE9 becomes C3
            // A9.
            converted.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            converted.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return converted;
}

// The reverse of text_as_utf8: C3 A9 gives back the single byte E9. out is written only when the
// result is true.
bool text_latin1_alike(const QRT_string& text, QRT_string& out)
{
    // Checked up front so that utf8::next in the loop cannot throw.
    if (!utf8::is_valid(text.begin(), text.end())) {
        return false;
    }
    QRT_string latin1;
    bool above_ascii = false;
    for (auto it = text.begin(); it != text.end();) {
        const std::uint32_t cp = utf8::next(it, text.end());
        if (cp > 0xFF) {
            return false;
        }
        above_ascii = above_ascii || cp > 0x7F;
        latin1.push_back(static_cast<char>(cp));
    }
    // Pure ASCII has the same bytes in both encodings, so there is no different Latin-1 form to
    // offer.
    if (!above_ascii) {
        return false;
    }
    out = std::move(latin1);
    return true;
}

QRT_string text_coerce_utf8(const QRT_string& text)
{
    QRT_string converted = text_as_utf8(text);
    // A difference means the input was not valid UTF-8, since valid text comes back unchanged and
    // invalid text always grows.
    if (converted != text) {
        log_printf("Re-encoding non-UTF-8 string '%s' to '%s'!\n", text.c_str(), converted.c_str());
    }
    return converted;
}
