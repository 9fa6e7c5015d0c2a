// What the script libraries share among themselves only: the check that a
// script's text fits one of the engine's fixed buffers before it is copied,
// and the number a list's key stands for.
#pragma once

#include "osapi/dialogs.h"

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

struct lua_State;

// Whether the text fits a buffer of buffer_size bytes, terminator included.
// A text that does not is reported to the script with the string error's own
// text (the fatal report the copy would make), and the caller then answers
// with its error value: a script's bad text must not end the program and
// lose the user's unsaved work.
inline bool script_text_fits(lua_State* L, const char* text, std::size_t buffer_size)
{
    if (text == nullptr || std::strlen(text) < buffer_size) {
        return true;
    }
    report_lua_error(L, "ERANGE: String error. Please Report.\nTrying to put into %zu byte buffer:\n%s", buffer_size,
                     text);
    return false;
}

// The key's leading decimal integer (as strtol reads it), 0 when it has none;
// clamped to int.
inline int key_number(const char* key)
{
    const long value = std::strtol(key, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}
