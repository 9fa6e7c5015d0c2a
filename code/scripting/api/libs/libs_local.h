// What the script libraries share among themselves only: the check that a
// script's text fits one of the engine's fixed buffers before it is copied,
// the check before a script opens a file it may keep open, and the number a
// list's key stands for.
#pragma once

#include "cfile/cfile.h"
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

// Whether a script may open a file that it can keep open (a file handle, a
// movie, a streamed sound or animation): only while more slots than the file
// layer's reserve are free. A refusal is logged; the caller answers with its
// invalid handle, and the script gets the slots back as it closes its files.
inline bool script_may_keep_file()
{
    const int free_slots = cfile_free_slots();
    if (free_slots > CFILE_RESERVED_BLOCKS) {
        return true;
    }
    log_printf("A script's file was not opened: only %d file slots are free, and they are kept for the program.\n",
               free_slots);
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
