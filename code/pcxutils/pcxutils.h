// 8-bit palettised PCX images (version 5, run-length encoded, one plane) for
// the bitmap manager, converted to the depth a lock asks for: alpha ramps for
// anti-aliased bitmaps, raw indices for masks, 16-bit pixels through the
// current pack routine (bmpman/pixel_format.h) or 32-bit BGRA. The palette
// colour pure green marks transparency.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>

struct cfile_stream;

// Result codes.
constexpr int PCX_ERROR_NONE = 0;
constexpr int PCX_ERROR_OPENING = 1;
constexpr int PCX_ERROR_NO_HEADER = 2;
constexpr int PCX_ERROR_WRONG_VERSION = 3;
// The run-length data ends before the image is complete.
constexpr int PCX_ERROR_DATA = 4;

// Images whose width × height × 4 bytes exceed this are refused (code 3).
constexpr uint64_t PCX_MAX_IMAGE_BYTES = uint64_t(256) << 20;

// Reads the header of base name + ".pcx" (any path type), or of img_cfp when
// given (left open). bpp is always 8; palette (768 bytes: red, green, blue
// per entry) is filled when given.
int pcx_read_header(const char* real_filename, cfile_stream* img_cfp = nullptr, int* w = nullptr, int* h = nullptr,
                    int* bpp = nullptr, ubyte* palette = nullptr);

// Reads the pixels of base name + ".pcx" under cf_type into org_data (height
// rows of width × bytes_per_pixel bytes; data_size bytes available). palette
// is not used.
int pcx_read_bitmap(const char* real_filename, ubyte* org_data, ubyte* palette, int bytes_per_pixel, int aabitmap,
                    int mask_bitmap, int cf_type, std::size_t data_size);
