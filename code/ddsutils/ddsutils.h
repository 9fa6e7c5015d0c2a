// DDS files for the bitmap manager: the header gives size, depth, compression,
// mipmap count and the byte size of the pixel data, which is handed to the back
// end unchanged (compressed data is uploaded compressed). Also writes
// uncompressed DDS images and cube maps for export.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>

struct cfile_stream;

// Error codes of the readers (texts from dds_error_string).
constexpr int DDS_ERROR_NONE = 0;
constexpr int DDS_ERROR_INVALID_FILENAME = 1;
constexpr int DDS_ERROR_UNSUPPORTED = 2;
constexpr int DDS_ERROR_INVALID_FORMAT = 3;
constexpr int DDS_ERROR_BAD_HEADER = 4;
constexpr int DDS_ERROR_NO_COMPRESSION = 5;
constexpr int DDS_ERROR_NON_POWER_OF_2 = 6;
constexpr int DDS_ERROR_CUBEMAP_FACES = 7;
// The file is shorter than the pixel data its header describes.
constexpr int DDS_ERROR_TRUNCATED = 8;

// Compression codes the header reader gives.
constexpr int DDS_UNCOMPRESSED = 0;
constexpr int DDS_DXT1 = 1;
constexpr int DDS_DXT3 = 3;
constexpr int DDS_DXT5 = 5;
constexpr int DDS_BC7 = 7;
constexpr int DDS_CUBEMAP_UNCOMPRESSED = 10;
constexpr int DDS_CUBEMAP_DXT1 = 11;
constexpr int DDS_CUBEMAP_DXT3 = 13;
constexpr int DDS_CUBEMAP_DXT5 = 15;

// Pixel data starts here, or after the extended header of BC7 files.
constexpr int DDS_DATA_OFFSET = 128;
constexpr int DDS_DX10_DATA_OFFSET = 148;

// Whether the back end can use compressed textures. The graphics back end sets
// it at start-up; until then compressed files are refused.
extern bool Use_compressed_textures;

// Reads the header of base name + ".dds" (any path type), or of img_cfp when
// given (left open). The size is the pixel data's byte count, computed from
// the dimensions, format and mipmap count; a file shorter than its header's
// data is refused. Returns a DDS error code.
int dds_read_header(const char* filename, cfile_stream* img_cfp = nullptr, int* width = nullptr,
                    int* height = nullptr, int* bpp = nullptr, int* compression_type = nullptr,
                    int* levels = nullptr, int* size = nullptr);

// Reads the pixel data of base name + ".dds" under dir_type into data, which
// holds data_size bytes (the size the header reader gave; a file whose data
// no longer fits is refused). Returns a DDS error code; 1 when the file
// cannot be opened.
int dds_read_bitmap(const char* filename, ubyte* data, ubyte* bpp, int dir_type, std::size_t data_size);

const char* dds_error_string(int code);

// Writes data (faces × mipmap levels of width × height × bpp / 8 bytes each,
// halving per level) as "image%.3d.dds" or "cubemap%.3d.dds" in the cache
// folder, numbered by the "ImageExportNum" setting.
void dds_save_image(int width, int height, int bpp, int num_mipmaps, ubyte* data = nullptr, bool cubemap = false);

// Both sides non-zero powers of two.
bool dds_is_power_of_two(int width, int height);
