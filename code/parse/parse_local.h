// Helpers shared by the parser's sources; not part of its public interface.
#pragma once

#include "globalincs/pstypes.h"

#include <cstdarg>
#include <cstddef>
#include <string>

// ASCII lower-case folding of one byte, the comparison every token match uses
// (bytes outside A-Z are returned unchanged).
struct parse_lower_table_t {
    unsigned char v[256];
};
constexpr parse_lower_table_t parse_make_lower_table()
{
    parse_lower_table_t t{};
    for (int i = 0; i < 256; ++i) {
        t.v[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
    }
    return t;
}
inline constexpr parse_lower_table_t Parse_lower_table = parse_make_lower_table();

inline int parse_lower(char c)
{
    return Parse_lower_table.v[static_cast<unsigned char>(c)];
}

// Whether the text at p begins with the token, without regard to case. Stops
// at the text's terminator, so it never reads past the end of the text.
inline bool parse_token_at(const char* p, const char* token)
{
    for (; *token != '\0'; ++p, ++token) {
        if (parse_lower(*p) != parse_lower(*token)) {
            return false;
        }
    }
    return true;
}


// Bounded copy: at most size - 1 bytes of source and a terminator.
void parse_copy_bounded(char* dest, std::size_t size, const char* source, std::size_t source_len);

// Start of the text Mp walks (set by the resets, kept in bookmarks), for line
// numbers of texts other than Parse_text.
extern char* Parse_text_start;

// Grows both parse buffers to needed bytes keeping their contents; pointers
// into Parse_text (Mp, bookmarks) follow the move.
void parse_grow_text_buffers(std::size_t needed);

// Whether the mission has a text variable of the name (through Parse_services;
// any found variable counts when no type service is given).
bool string_variable_named(const char* name);

// For Mp just past the "@" of a variable reference: whether no name follows
// it. The name stands right after the at sign; a blank, the end of the line,
// a bracket or the end of the text there is an empty name, reported as one at
// its line. Nothing is consumed, so that the token after it is left for the
// reader: taken as the name, it was read as the wrong thing and the entry it
// starts was lost (the next line's "+Default Class:", a loadout's count).
bool parse_variable_name_missing();
