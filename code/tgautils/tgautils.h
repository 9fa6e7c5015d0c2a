// Truevision TGA images for the bitmap manager: a header reader for load time
// and a pixel reader for the first lock. Uncompressed and run-length-encoded
// true-colour images of 16, 24 or 32 bits; pixels keep the file's byte order
// (blue, green, red, alpha) and 16-bit pixels go through the current pack
// routine (bmpman/pixel_format.h).
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>

struct cfile_stream;

// Images whose width × height × 4 bytes exceed this are refused.
constexpr uint64_t TGA_MAX_IMAGE_BYTES = uint64_t(256) << 20;

// Reads the header of base name + ".tga" (any path type), or of img_cfp when
// given (left open at the end of the header). 0 for a 16, 24 or 32-bit image
// of a size that can be loaded, else 1. palette is not used.
int targa_read_header(const char* real_filename, cfile_stream* img_cfp = nullptr, int* w = nullptr,
                      int* h = nullptr, int* bpp = nullptr, ubyte* palette = nullptr);

// Reads the pixels of base name + ".tga" under cf_type into image_data (which
// holds data_size bytes), top row first, at the file's own depth. Damaged or
// short pixel data is refused. 0 on success, 1 on failure. palette and
// dest_size are not used: the destination always has the file's depth.
int targa_read_bitmap(const char* real_filename, ubyte* image_data, ubyte* palette, int dest_size, int cf_type,
                      std::size_t data_size);

// Converts count raw pixels of src_bytes each into dst_bytes each.
void targa_copy_pixels(ubyte* dst, const ubyte* src, int count, int src_bytes, int dst_bytes);

// Decodes one run-length-encoded row of width pixels from src (src_size bytes
// available) into dst (width × dst_bytes bytes). Returns the number of
// source bytes used, or -1 when the data ends early or a packet would pass
// the row's end.
int targa_uncompress_scanline(ubyte* dst, const ubyte* src, std::size_t src_size, int width, int src_bytes,
                              int dst_bytes);
