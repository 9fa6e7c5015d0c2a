#include "parse/parse_local.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::string parse_vformat(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int len = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (len <= 0) {
        return std::string();
    }
    std::string text(static_cast<std::size_t>(len), '\0');
    std::vsnprintf(&text[0], static_cast<std::size_t>(len) + 1, format, args);
    return text;
}

void parse_copy_bounded(char* dest, std::size_t size, const char* source, std::size_t source_len)
{
    if (size == 0) {
        return;
    }
    const std::size_t n = std::min(size - 1, source_len);
    std::memcpy(dest, source, n);
    dest[n] = '\0';
}
