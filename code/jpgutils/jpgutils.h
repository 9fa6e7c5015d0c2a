// JPEG images for the bitmap manager, decoded with libjpeg through the file
// layer: a header reader for load time and a pixel reader for the first lock.
// Output is 24 bits per pixel in blue, green, red order; grey images are
// expanded to three equal components. One decode at a time (main thread).
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>

struct cfile_stream;

// Images whose width × height × 4 bytes exceed this are refused.
constexpr uint64_t JPEG_MAX_IMAGE_BYTES = uint64_t(256) << 20;

// Reads the header of base name + ".jpg" (any path type), or of img_cfp when
// given (left open). bpp is 24 for colour and grey images alike (the pixel
// reader delivers three components); other component counts are refused.
// Returns 0 on success, 1 on failure.
int jpeg_read_header(const char* real_filename, cfile_stream* img_cfp = nullptr, int* w = nullptr,
                     int* h = nullptr, int* bpp = nullptr, ubyte* palette = nullptr);

// Decodes base name + ".jpg" under cf_type into image_data (data_size bytes;
// width × height × 3 are written, top row first). dest_size is the bytes per
// pixel of the destination and must be 3. Returns 1 when the file cannot be
// opened, otherwise 0 on success and 1 on damaged data.
int jpeg_read_bitmap(const char* real_filename, ubyte* image_data, ubyte* palette, int dest_size, int cf_type,
                     std::size_t data_size);
