// PNG images through libpng: the header and pixel readers the bitmap manager
// calls, and the writer of screenshots. Files are read and written through
// the file layer; libpng's errors and warnings go to the debug log.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>

struct cfile_stream;

// Images whose width × height × 4 bytes exceed this are refused; the size is
// computed in 64 bits, so no header can make it wrap.
constexpr uint64_t PNG_MAX_IMAGE_BYTES = uint64_t(256) << 20;

// Reads the header of base name + ".png" (any path type), or of img_cfp when
// given (left open). bpp is channels × the smaller of bit depth and 8.
// 0 on success, 1 on failure. dir_type is not used.
int png_read_header(const char* real_filename, cfile_stream* img_cfp = nullptr, int* w = nullptr,
                    int* h = nullptr, int* bpp = nullptr, int dir_type = -1);

// Reads the pixels of base name + ".png" under dir_type into data (data_size
// bytes; the caller sizes it width × height × 4), top row first: 16-bit
// channels stripped to 8, palettes and low-depth grey expanded, transparency
// turned into alpha, colour in blue, green, red order. Grey images stay grey.
// bpp receives 8, 16, 24 or 32. palette is not used. 0 on success, 1 on failure.
int png_read_bitmap(const char* real_filename, ubyte* data, int* bpp, ubyte* palette, int dir_type,
                    std::size_t data_size);

// Writes width × height RGBA pixels (bottom row first in data) as a PNG file,
// top row first. The fourth argument is not used. full_path: the program (not
// data) names an absolute path on purpose. False when the file cannot be
// created or written.
bool png_write_bitmap(const char* filename, int width, int height, bool swap, const ubyte* data,
                      bool full_path = false);
