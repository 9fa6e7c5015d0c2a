// Text walked, measured and built the same way whether the run holds its text
// as UTF-8 or as one byte per character, plus the byte-order-mark check of data
// files and a guess whether unmarked text is Latin-1.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Whether text is UTF-8 (true) or one byte per character (false). Set once per
// run from the game settings table; off until then.
extern bool unicode_text_mode;

namespace unicode {

using codepoint_t = std::uint32_t;

// Encoding codes of a text's start, as guess_text_encoding reports them.
enum text_encoding : int {
    ENCODING_8BIT = 0,
    ENCODING_UTF8 = 1,
    ENCODING_UTF16_LE = 2,
    ENCODING_UTF16_BE = 3,
    ENCODING_UTF32_LE = 4,
    ENCODING_UTF32_BE = 5,
};

// Walks a byte range by code point in Unicode text mode, by byte otherwise.
// Malformed UTF-8 is reported as an error (report_error) and never read past
// the range's end.
class utf8_cursor {
public:
    utf8_cursor(const char* pos, const char* range_start, const char* range_end)
        : m_pos(pos), m_start(range_start), m_end(range_end)
    {
    }

    // Code point at the position (0 after a reported decoding error).
    codepoint_t current() const;
    // Past the current code point; stays put after a reported error.
    void advance();
    // Back to the start of the previous code point; stays put after an error.
    void retreat();

    const char* pos() const { return m_pos; }

    bool operator==(const utf8_cursor& rhs) const;
    bool operator!=(const utf8_cursor& rhs) const;

    // For range-based loops.
    codepoint_t operator*() const { return current(); }
    utf8_cursor& operator++()
    {
        advance();
        return *this;
    }

private:
    bool is_from_same_range(const utf8_cursor& rhs) const { return m_start == rhs.m_start && m_end == rhs.m_end; }

    const char* m_pos;
    const char* m_start;
    const char* m_end;
};

// A byte range to walk by code point: for (auto cp : unicode::codepoint_range(text)).
class codepoint_range {
public:
    // Without an end the range runs to the terminating zero byte.
    explicit codepoint_range(const char* start, const char* end = nullptr);

    utf8_cursor begin() const { return utf8_cursor(m_start, m_start, m_end); }
    utf8_cursor end() const { return utf8_cursor(m_end, m_start, m_end); }

private:
    const char* m_start;
    const char* m_end;
};

// Code points between start and end (bytes in 8-bit mode); 0 after an error.
std::size_t count_codepoints(const char* start, const char* end);

// Bytes the code point takes in the current mode; 1 after an error.
std::size_t encoded_size(codepoint_t cp);

// Writes the code point's encoding at out (which must have encoded_size(cp)
// bytes of room) and returns the position after it. Nothing is written for an
// invalid code point.
char* encode_to_buffer(codepoint_t cp, char* out);

// Appends the code point's encoding to the text.
void encode_codepoint(std::string& text, codepoint_t cp);

// Cuts UTF-8 text to at most max_bytes bytes without splitting a character.
void truncate_to_bytes(std::string& text, std::size_t max_bytes);

// True when the bytes look like Latin-1 text rather than some other 8-bit
// encoding (a character-set prober's score above one half).
bool looks_like_latin1(const char* bytes, std::size_t length);

} // namespace unicode

// Whether the text starts with one of the five byte-order marks.
bool text_has_bom(const char* text, std::size_t length);

// The encoding code of a text's start: a byte-order mark decides; without one
// UTF-8 in Unicode text mode and 8-bit text otherwise.
int guess_text_encoding(const char* text, std::size_t length);

// Checks the start of a data file (its first bytes, up to ten) against the
// current mode and reports an encoding this run cannot read as an error. Returns
// the number of leading bytes the reader skips: 3 for a UTF-8 mark in Unicode
// text mode, otherwise 0.
std::size_t check_text_encoding(const char* first_bytes, std::size_t count, const char* file_name);

// The text unchanged when it is valid UTF-8; otherwise read as ISO-8859-1 and
// converted to UTF-8, with the log line "Re-encoding non-UTF-8 string ...".
QRT_string text_coerce_utf8(const QRT_string& text);
// The same conversion without the log line: the form in which a store that
// coerces its texts (the player file) keeps the text, where two texts that
// store alike are told apart no more.
QRT_string text_as_utf8(const QRT_string& text);
// The other text that text_as_utf8 turns into this one, when there is one:
// this text is valid UTF-8 with a character above U+007F and none above
// U+00FF, and the other is the same characters one byte each (ISO-8859-1).
// False, out left alone, when there is none.
bool text_latin1_alike(const QRT_string& text, QRT_string& out);
