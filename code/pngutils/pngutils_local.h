// What the PNG readers and the animated-PNG reader share inside the module.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>

#include <png.h>

struct cfile_stream;

// Passed to libpng as I/O and error pointer.
struct png_read_status {
    cfile_stream* cfp = nullptr;
    char filename[MAX_PATH_LEN] = {};
    bool reading_header = false; // header (true) or pixel data (false)
    bool writing = false;
};

// libpng handlers: the error handler logs and returns to the jump point, the
// warning handler logs under "PNG warning" and continues.
void png_status_error(png_structp png_ptr, png_const_charp message);
void png_status_warning(png_structp png_ptr, png_const_charp message);

