// Copies of texts into fixed-size character fields where cutting a text that
// is too long is the intended result (a name cut to its field, a copy between
// fields of one size). A copy that must not cut reports instead: that is
// safe_string_copy of the osapi module.
#pragma once

#include <cstddef>

// Copies at most size - 1 characters of source into dest, ends the text and
// zeroes the rest of the field, as a bounded strncpy followed by a terminator
// would: a field written whole to a file or a packet carries no stale bytes.
// A null source gives an empty text; a field of size 0 is left alone.
inline void string_copy_cut(char* dest, std::size_t size, const char* source)
{
    if (size == 0) {
        return;
    }
    std::size_t i = 0;
    if (source != nullptr) {
        for (; i + 1 < size && source[i] != '\0'; ++i) {
            dest[i] = source[i];
        }
    }
    for (; i < size; ++i) {
        dest[i] = '\0';
    }
}

template <std::size_t N>
void string_copy_cut(char (&dest)[N], const char* source)
{
    string_copy_cut(dest, N, source);
}
