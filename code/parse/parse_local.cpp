/*
 * Copies text by its given length, cutting it to fit dest; a size of 0 writes nothing.
 */
#include "parse/parse_local.h"


#include <algorithm>
#include <cstdio>
#include <cstring>


void parse_copy_bounded(char* dest, std::size_t size, const char* source, std::size_t source_len)
{
    if (size == 0) {
        return;
    }
    const std::size_t n = std::min(size - 1, source_len);
    std::memcpy(dest, source, n);
    dest[n] = '\0';
}
