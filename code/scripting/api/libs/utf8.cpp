// The "Unicode" library: length and substrings by code point. Both follow the
// run's text mode: in Unicode mode a code point is one UTF-8 sequence,
// otherwise every byte is one.
#include "scripting/ade.h"
#include "scripting/ade_args.h"

#include "utils/unicode.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const ade_library_registrar l_UTF8("Unicode", nullptr, "utf8", "Functions for handling UTF-8 encoded unicode strings");

int l_UTF8_sub_f(lua_State* L)
{
    const char* text = nullptr;
    int start = 0;
    int end = -1;
    if (!ade_args_read(L, "si|i", &text, &start, &end) || text == nullptr) {
        return 0;
    }
    const char* text_end = text + std::strlen(text);
    // A text that does not decode counts no code points (after the report).
    const long long count = static_cast<long long>(unicode::count_codepoints(text, text_end));
    long long first = start;
    long long last = end;
    if (first < 0) {
        first += count + 1;
    }
    if (last < 0) {
        last += count + 1;
    }
    first = std::max(first, 1LL);
    last = std::max(std::min(last, count), 0LL);
    if (last < first) {
        return ade_args_push(L, "s", "");
    }

    std::string result;
    long long position = 0;
    unicode::utf8_cursor cursor(text, text, text_end);
    const unicode::utf8_cursor stop(text_end, text, text_end);
    // Bounded by the count as well: a cursor that meets a bad sequence stays put.
    while (cursor != stop && position < last) {
        ++position;
        const char* before = cursor.pos();
        const unicode::codepoint_t cp = cursor.current();
        cursor.advance();
        if (cursor.pos() == before) {
            break;
        }
        if (position >= first) {
            unicode::encode_codepoint(result, cp);
        }
    }
    return ade_args_push(L, "s", result.c_str());
}

int l_UTF8_len_f(lua_State* L)
{
    const char* text = nullptr;
    if (!ade_args_read(L, "s", &text) || text == nullptr) {
        return 0;
    }
    const std::size_t count = unicode::count_codepoints(text, text + std::strlen(text));
    return ade_args_push(L, "i", static_cast<long long>(count));
}

const ade_function_registrar UTF8_sub("sub", &l_UTF8_sub_f, l_UTF8, "string arg, number start, [number end = -1]",
    "Returns a substring of the given string; start and end count code points, from the end when negative, and "
    "both are inclusive", "string", "The requested substring");
const ade_function_registrar UTF8_len("len", &l_UTF8_len_f, l_UTF8, "string arg",
    "Determines the number of codepoints in the given string", "number", "The number of code points in the string");

} // namespace
