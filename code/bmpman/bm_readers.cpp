/*
 * Connects the bitmap manager to the image libraries, one per file format. The header path picks a
 * library by file type and gathers size, depth and, for DDS, compression details into a single
 * bm_header_info. The pixel functions each decode one format into a buffer that the caller has
 * already allocated, passing its size along with the pointer. They return the library's own result
 * code unchanged, whereas the header path reduces it to a bool and logs the failure.
 */
#include "bmpman/bm_local.h"

#include "ddsutils/ddsutils.h"
#include "jpgutils/jpgutils.h"
#include "pcxutils/pcxutils.h"
#include "pngutils/pngutils.h"
#include "tgautils/tgautils.h"

bool bm_read_header(const char* filename, BM_TYPE type, cfile_stream* img_cfp, bm_header_info& info)
{
    // Resetting first leaves default values in the fields a format does not report: only the DDS
    // case sets mipmaps, size and comp_type. After a false return the record may be partly filled.
    info = bm_header_info();
    switch (type) {
    case BM_TYPE_PCX:
        if (pcx_read_header(filename, img_cfp, &info.w, &info.h, &info.bpp, nullptr) != PCX_ERROR_NONE) {
            log_printf("pcx: Couldn't open '%s'\n", filename);
            return false;
        }
        return true;
    case BM_TYPE_TGA:
        if (targa_read_header(filename, img_cfp, &info.w, &info.h, &info.bpp, nullptr) != 0) {
            log_printf("tga: Couldn't open '%s'\n", filename);
            return false;
        }
        return true;
    case BM_TYPE_DDS: {
        int compression = 0;
        // The result is kept, unlike in the other cases, because the log line needs it to look up
        // the error text.
        const int result =
            dds_read_header(filename, img_cfp, &info.w, &info.h, &info.bpp, &compression, &info.mipmaps, &info.size);
        if (result != DDS_ERROR_NONE) {
            log_printf("DDS ERROR: Couldn't open '%s' -- %s\n", filename, dds_error_string(result));
            return false;
        }
        // Translates the library's compression code into the manager's own type, with separate
        // values for cube maps: DDS_CUBEMAP_DXT1 becomes BM_TYPE_CUBEMAP_DXT1. bm_is_compressed
        // later maps the compressed ones back, so a format added here needs a matching case there.
        switch (compression) {
        case DDS_UNCOMPRESSED:
            info.comp_type = BM_TYPE_DDS;
            break;
        case DDS_DXT1:
            info.comp_type = BM_TYPE_DXT1;
            break;
        case DDS_DXT3:
            info.comp_type = BM_TYPE_DXT3;
            break;
        case DDS_DXT5:
            info.comp_type = BM_TYPE_DXT5;
            break;
        case DDS_BC7:
            info.comp_type = BM_TYPE_BC7;
            break;
        case DDS_CUBEMAP_UNCOMPRESSED:
            info.comp_type = BM_TYPE_CUBEMAP_DDS;
            break;
        case DDS_CUBEMAP_DXT1:
            info.comp_type = BM_TYPE_CUBEMAP_DXT1;
            break;
        case DDS_CUBEMAP_DXT3:
            info.comp_type = BM_TYPE_CUBEMAP_DXT3;
            break;
        case DDS_CUBEMAP_DXT5:
            info.comp_type = BM_TYPE_CUBEMAP_DXT5;
            break;
        default:
            report_error(LOCATION, "Bad DDS file compression! Not using DXT1,3,5: %s", filename);
            return false;
        }
        return true;
    }
    case BM_TYPE_PNG:
        if (png_read_header(filename, img_cfp, &info.w, &info.h, &info.bpp, -1) != 0) {
            log_printf("png: Couldn't open '%s'\n", filename);
            return false;
        }
        return true;
    case BM_TYPE_JPG:
        if (jpeg_read_header(filename, img_cfp, &info.w, &info.h, &info.bpp, nullptr) != 0) {
            log_printf("jpg: Couldn't open '%s'\n", filename);
            return false;
        }
        return true;
    default:
        report_error(LOCATION, "Unknown file type specified! This is probably a coding error.");
        return false;
    }
}

int bm_read_pcx(const char* filename, ubyte* data, std::size_t data_size, int bytes_per_pixel, bool aabitmap,
    bool mask_bitmap, int dir_type)
{
    return pcx_read_bitmap(filename, data, nullptr, bytes_per_pixel, aabitmap ? 1 : 0, mask_bitmap ? 1 : 0, dir_type,
        data_size);
}

int bm_read_tga(const char* filename, ubyte* data, std::size_t data_size, int bytes_per_pixel, int dir_type)
{
    return targa_read_bitmap(filename, data, nullptr, bytes_per_pixel, dir_type, data_size);
}

// The pixel depth is fixed at 3 bytes, where the TGA reader lets its caller choose, so a 64x64
// image needs 64 * 64 * 3 = 12288 bytes.
int bm_read_jpg(const char* filename, ubyte* data, std::size_t data_size, int dir_type)
{
    return jpeg_read_bitmap(filename, data, nullptr, 3, dir_type, data_size);
}

int bm_read_png(const char* filename, ubyte* data, std::size_t data_size, int* bpp, int dir_type)
{
    return png_read_bitmap(filename, data, bpp, nullptr, dir_type, data_size);
}

int bm_read_dds(const char* filename, ubyte* data, std::size_t data_size, int* bpp, int dir_type)
{
    // The library reports depth as a ubyte while callers hold an int, so the value goes through
    // this local. It starts at zero and is copied out even when the read fails, so bpp must not be
    // null.
    ubyte depth = 0;
    const int result = dds_read_bitmap(filename, data, &depth, dir_type, data_size);
    *bpp = depth;
    return result;
}
