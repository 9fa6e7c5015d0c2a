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

// The open file; null once closed. Closing a file a script left open comes
// with the entries that open one.
struct file_h {
    cfile_stream* cf = nullptr;

    file_h() = default;
    explicit file_h(cfile_stream* file) : cf(file) {}
    file_h(const file_h&) = default;
    file_h& operator=(const file_h&) = default;
    ~file_h();

    bool isValid() const { return cf != nullptr; }
};

const ade_obj<bytearray_h>& l_Bytearray();
const ade_obj<file_h>& l_File();
