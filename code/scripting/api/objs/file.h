// The "file" handle, a file of the virtual file system that a script opened,
// and "bytearray", a block of binary data a script reads, writes and hands to
// the libraries' serialisation.
#pragma once

#include "scripting/ade.h"

#include <cstdint>
#include <vector>

struct cfile_stream;

// Owns its bytes.
struct bytearray_h {
    std::vector<std::uint8_t> data;
};

// The one owner of an open file record; null once closed. It moves into Lua
// and is never copied, so a record is closed once: read handles through
// pointer_target. A handle that goes while its file is still open (a script
// that forgot to close it) warns and closes the file.
struct file_h {
    cfile_stream* cf = nullptr;

    file_h() = default;
    explicit file_h(cfile_stream* file) : cf(file) {}
    file_h(file_h&& other) noexcept : cf(other.cf) { other.cf = nullptr; }
    file_h& operator=(file_h&& other) noexcept;
    file_h(const file_h&) = delete;
    file_h& operator=(const file_h&) = delete;
    ~file_h();

    // Drops the file, closing it without a word when it is still open.
    void reset();

    bool isValid() const { return cf != nullptr; }
};

const ade_obj<bytearray_h>& l_Bytearray();
const ade_obj<file_h>& l_File();
