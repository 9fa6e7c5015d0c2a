// Texture creation and upload.
#include "graphics/opengl/gropengltexture.h"

#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropenglstate.h"

#include "graphics/2d.h"

#include "ddsutils/ddsutils.h"
#include "globalincs/pstypes.h"
#include "systemvars/systemvars.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

using namespace kgl;

namespace {

// Full texture detail: no reduction.
constexpr int TEXTURE_DETAIL_FULL = 4;

// Number of levels of a full mip chain.
GLint opengl_full_mip_chain(GLint width, GLint height)
{
    // Counts the halvings of the larger side down to 1: 256x64 passes through 256, 128, 64, 32,
    // 16, 8, 4, 2 and 1, which is 9 levels. A size of 0 still gives 1, since storage needs at
    // least one level.
    GLint size = std::max(width, height);
    GLint levels = 0;
    while (size > 0) {
        ++levels;
        size >>= 1;
    }
    return std::max(levels, 1);
}

// The result 0 stands for no block compression, and opengl_get_internal_format relies on it to go
// on to the depth-based formats. Cube map kinds share the format of the flat ones, as each face is
// an ordinary compressed image.
GLenum opengl_compressed_format(int compression)
{
    switch (compression) {
    case DDS_DXT1:
    case DDS_CUBEMAP_DXT1:
        return GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    case DDS_DXT3:
    case DDS_CUBEMAP_DXT3:
        return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case DDS_DXT5:
    case DDS_CUBEMAP_DXT5:
        return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    case DDS_BC7:
        return GL_COMPRESSED_RGBA_BPTC_UNORM;
    default:
        return 0;
    }
}

// Bytes per block of 4x4 pixels. Meaningful only for a compressed bitmap, as compression 0 would
// also give 16.
int opengl_compressed_block_size(int compression)
{
    return (compression == DDS_DXT1 || compression == DDS_CUBEMAP_DXT1) ? 8 : 16;
}

// Bytes of one level in the source data, without row padding. Compressed sizes round up to whole
// blocks: 10x6 in DXT1 is 3 by 2 blocks of 8 bytes, 48 in all, and a 1x1 level still takes 8. The
// upload loops advance their source pointer by this value, so a wrong result would shift every
// later level.
size_t opengl_level_bytes(int w, int h, int compression, int bytes_per_pixel)
{
    if (compression != 0) {
        return static_cast<size_t>((w + 3) / 4) * static_cast<size_t>((h + 3) / 4) *
               static_cast<size_t>(opengl_compressed_block_size(compression));
    }
    return static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bytes_per_pixel);
}

// The one-byte value of a source pixel of an anti-aliased bitmap.
ubyte opengl_alpha_value(const ubyte* pixel, int bytes_per_pixel)
{
    switch (bytes_per_pixel) {
    case 1:
        return pixel[0];
    case 2:
        return static_cast<ubyte>((pixel[0] + pixel[1]) / 2);
    case 3:
        return static_cast<ubyte>((pixel[0] + pixel[1] + pixel[2]) / 3);
    default: {
        // The mean of the first three bytes, scaled by the fourth: 90, 120, 150 and 128 give 120 *
        // 128 / 255, stored as 60.
        const int mean = (pixel[0] + pixel[1] + pixel[2]) / 3;
        return static_cast<ubyte>(static_cast<float>(mean) * (static_cast<float>(pixel[3]) / 255.0f));
    }
    }
}

// Shared by the two assertions on one-byte pixels, which pass the filename, the handle and the
// type in that order.
const char* const Invalid_bitmap_type_message =
    "Invalid type for bitmap: %s BMPMAN handle: %d. Type expected was 0, we got %d instead.\nThis can be caused by "
    "using texture compression on a non-power-of-2 texture.\n";

} // namespace

// Picks the flags and depth that bm_lock is later called with; the depth also leads
// opengl_get_internal_format to a storage format. Both outputs are written on every path, and an
// unlisted type keeps the starting values of no flags and 16 bits.
void opengl_tcache_get_lock_flags(int bitmap_handle, int bitmap_type, ushort* flags, int* bpp)
{
    *flags = 0;
    *bpp = 16;
    switch (bitmap_type) {
    case TCACHE_TYPE_AABITMAP:
        *flags |= BMP_AABITMAP;
        *bpp = 8;
        break;
    case TCACHE_TYPE_NORMAL:
    case TCACHE_TYPE_CUBEMAP: {
        *flags |= BMP_TEX_OTHER;
        const bitmap_slot_entry* entry = bm_get_entry(bitmap_handle);
        // Only a true depth of 32 gives 32 here. A source of 16 bits that is not a PCX is asked
        // for at 24.
        if (entry->type == BM_TYPE_PCX) {
            *bpp = 16;
        } else if (entry->bm.true_bpp == 32) {
            *bpp = 32;
        } else {
            *bpp = 24;
        }
        break;
    }
    case TCACHE_TYPE_XPARENT:
    case TCACHE_TYPE_INTERFACE:
        *flags |= BMP_TEX_XPARENT;
        *bpp = bm_get_type(bitmap_handle) == BM_TYPE_PCX ? 16 : 32;
        break;
    case TCACHE_TYPE_COMPRESSED:
        // The depths for compressed kinds do not set the upload size: opengl_level_bytes ignores
        // bytes per pixel when compression is set.
        switch (bm_is_compressed(bitmap_handle)) {
        case DDS_DXT1:
            *flags |= BMP_TEX_DXT1;
            *bpp = 24;
            break;
        case DDS_DXT3:
            *flags |= BMP_TEX_DXT3;
            *bpp = 32;
            break;
        case DDS_DXT5:
            *flags |= BMP_TEX_DXT5;
            *bpp = 32;
            break;
        case DDS_BC7:
            *flags |= BMP_TEX_BC7;
            *bpp = 32;
            break;
        case DDS_CUBEMAP_DXT1:
            *flags |= BMP_TEX_CUBEMAP;
            *bpp = 24;
            break;
        case DDS_CUBEMAP_DXT3:
        case DDS_CUBEMAP_DXT5:
            *flags |= BMP_TEX_CUBEMAP;
            *bpp = 32;
            break;
        default:
            Assertion(false, "Unhandled compression type %d!", bm_is_compressed(bitmap_handle));
            break;
        }
        break;
    default:
        break;
    }
}

// Compression decides first. Otherwise the shift turns bits into bytes per pixel: 32 to 4, 24 to
// 3, 16 to 2, 8 to 1. On a screen that is not 32-bit, the larger depths are stored with 5 bits per
// colour channel.
GLenum opengl_get_internal_format(int bitmap_handle, int bitmap_type, int bpp)
{
    const GLenum compressed = opengl_compressed_format(bm_is_compressed(bitmap_handle));
    if (compressed != 0) {
        return compressed;
    }
    switch (bpp >> 3) {
    case 4:
        return gr_screen.bits_per_pixel == 32 ? GL_RGBA8 : GL_RGB5_A1;
    case 3:
        return gr_screen.bits_per_pixel == 32 ? GL_RGB8 : GL_RGB5;
    case 2:
        return GL_RGB5_A1;
    // One channel is enough, as upload_alpha_frame sends GL_RED data. Any other bitmap type with
    // one-byte pixels trips the assertion.
    case 1: {
        char name[BM_FILENAME_LEN];
        bm_get_filename(bitmap_handle, name);
        Assertion(bitmap_type == TCACHE_TYPE_AABITMAP, Invalid_bitmap_type_message, name, bitmap_handle, bitmap_type);
        return GL_R8;
    }
    default:
        return GL_RGBA8;
    }
}

// Allocates the levels without pixels, for the texture already bound to target; the uploads fill
// them later. The glTexStorage calls fix size and level count for good, so every level wanted
// later has to be asked for here.
void opengl_tex_array_storage(GLenum target, GLint levels, GLenum format, GLint width, GLint height, GLint frames)
{
    if (target == GL_TEXTURE_CUBE_MAP) {
        Assertion(frames == 1, "Cube map texture arrays aren't supported yet!");
        if (GLAD_GL_ARB_texture_storage) {
            // A single level becomes the full chain, leaving room for generated mipmaps: 512x512
            // gets 10 levels.
            if (levels == 1) {
                levels = opengl_full_mip_chain(width, height);
            }
            glTexStorage2D(GL_TEXTURE_CUBE_MAP, levels, format, width, height);
        } else {
            for (int face = 0; face < 6; ++face) {
                GLint w = width;
                GLint h = height;
                for (GLint level = 0; level < levels; ++level) {
                    // With no data passed, this format and type only have to be a valid pair. The
                    // real transfer format comes with the upload.
                    glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level,
                        static_cast<GLint>(format), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
                    w = std::max(1, w / 2);
                    h = std::max(1, h / 2);
                }
            }
            // Storage made level by level keeps OpenGL's default maximum level of 1000. Without
            // this limit, mipmapped sampling would treat a chain that stops early as incomplete.
            glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
        }
        return;
    }

    if (GLAD_GL_ARB_texture_storage) {
        glTexStorage3D(target, levels, format, width, height, frames);
    } else {
        GLint w = width;
        GLint h = height;
        for (GLint level = 0; level < levels; ++level) {
            // Width and height halve from level to level, but frames stays the same, since an
            // array texture keeps all its layers on each level.
            glTexImage3D(target, level, static_cast<GLint>(format), w, h, frames, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                nullptr);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }
}

namespace {

// What one frame's pixels are: its transfer format and type, its size.
struct frame_upload {
    // target and array_index serve the array texture uploads; upload_cube_faces works out its face
    // targets itself.
    GLenum target = GL_TEXTURE_2D_ARRAY;
    int array_index = 0;
    GLenum gl_format = GL_BGRA;
    GLenum tex_format = GL_UNSIGNED_SHORT_1_5_5_5_REV;
    int bytes_per_pixel = 0;
    int compression = 0;
};

// The pixel transfer format of a frame of this depth and compression.
void frame_pixel_format(frame_upload* up, int bitmap_handle, int bitmap_type)
{
    // A 4-byte pixel keeps GL_BGRA and changes just the type. A 2-byte pixel falls to the default
    // case and keeps both initial values, which describe 16 bits split 1-5-5-5.
    switch (up->bytes_per_pixel) {
    case 4:
        up->tex_format = GL_UNSIGNED_INT_8_8_8_8_REV;
        break;
    case 3:
        up->gl_format = GL_BGR;
        up->tex_format = GL_UNSIGNED_BYTE;
        break;
    case 1: {
        char name[BM_FILENAME_LEN];
        bm_get_filename(bitmap_handle, name);
        Assertion(bitmap_type == TCACHE_TYPE_AABITMAP, Invalid_bitmap_type_message, name, bitmap_handle, bitmap_type);
        up->gl_format = GL_RED;
        up->tex_format = GL_UNSIGNED_BYTE;
        break;
    }
    default:
        break;
    }
    // Comes after the switch so that it replaces the format chosen by depth: the
    // glCompressedTexSubImage calls take the compressed format here and have no use for
    // tex_format.
    if (up->compression != 0) {
        up->gl_format = opengl_compressed_format(up->compression);
    }
}

// A scratch buffer for a converted frame; null (reported) when memory is out.
std::unique_ptr<ubyte[]> frame_scratch(size_t bytes)
{
    // std::nothrow gives null where plain new would throw, so callers have to test the result and
    // give up on the frame.
    std::unique_ptr<ubyte[]> texmem(new (std::nothrow) ubyte[bytes]);
    if (!texmem) {
        report_out_of_memory();
    }
    Assertion(texmem != nullptr, "texmem != nullptr");
    return texmem;
}

// The six faces of a cube map, each with its levels from base_level on.
size_t upload_cube_faces(const frame_upload& up, const ubyte* data, int bmap_w, int bmap_h, int base_level,
    int mipmap_levels)
{
    // The source holds one face after another, each with its whole chain of levels. The walk
    // therefore starts at level 0 and also steps over levels that are not uploaded, or the next
    // face would be read from the wrong place. The result counts uploaded bytes only.
    size_t data_size = 0;
    const ubyte* source = data;
    for (int face = 0; face < 6; ++face) {
        int w = bmap_w;
        int h = bmap_h;
        for (int level = 0; level < base_level + mipmap_levels; ++level) {
            const size_t level_size = opengl_level_bytes(w, h, up.compression, up.bytes_per_pixel);
            if (level >= base_level) {
                // OpenGL numbers the six face targets consecutively, so adding the face number to
                // the first reaches each of them.
                const GLenum face_target = static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
                if (up.compression != 0) {
                    glCompressedTexSubImage2D(face_target, level - base_level, 0, 0, w, h, up.gl_format,
                        static_cast<GLsizei>(level_size), source);
                } else {
                    glTexSubImage2D(face_target, level - base_level, 0, 0, w, h, up.gl_format, up.tex_format, source);
                }
                data_size += level_size;
            }
            source += level_size;
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }
    return data_size;
}

// An anti-aliased bitmap keeps only its alpha, padded with 0 to the texture.
bool upload_alpha_frame(const frame_upload& up, const ubyte* data, int bmap_w, int bmap_h, int tex_w, int tex_h,
    size_t* data_size)
{
    // The output has one byte per pixel whatever the source depth, which is why the upload names
    // GL_RED itself and does not use the formats in up.
    std::unique_ptr<ubyte[]> texmem = frame_scratch(static_cast<size_t>(tex_w) * static_cast<size_t>(tex_h));
    if (!texmem) {
        return false;
    }
    ubyte* out = texmem.get();
    for (int y = 0; y < tex_h; ++y) {
        for (int x = 0; x < tex_w; ++x) {
            // The bitmap stays in the corner where the coordinates start, so u_scale and v_scale
            // can limit sampling to it. A 100x60 bitmap in a 128x64 texture gets 28 zeros after
            // each of its 60 rows, then 4 rows of zeros.
            if (x >= bmap_w || y >= bmap_h) {
                *out++ = 0;
                continue;
            }
            const ubyte* pixel = data + (static_cast<size_t>(y) * static_cast<size_t>(bmap_w) +
                                            static_cast<size_t>(x)) *
                                            static_cast<size_t>(up.bytes_per_pixel);
            *out++ = opengl_alpha_value(pixel, up.bytes_per_pixel);
        }
    }
    glTexSubImage3D(
        up.target, 0, 0, 0, up.array_index, tex_w, tex_h, 1, GL_RED, GL_UNSIGNED_BYTE, texmem.get());
    *data_size = static_cast<size_t>(tex_w) * static_cast<size_t>(tex_h);
    return true;
}

// An interface bitmap is padded with 0 to the texture's size when resized.
bool upload_interface_frame(const frame_upload& up, const ubyte* data, int bmap_w, int bmap_h, int tex_w, int tex_h,
    bool resize, size_t* data_size)
{
    // Without resize the data goes to OpenGL as it is, so it must hold tex_w by tex_h pixels.
    const ubyte* source = data;
    std::unique_ptr<ubyte[]> texmem;
    if (resize) {
        const size_t row = static_cast<size_t>(tex_w) * static_cast<size_t>(up.bytes_per_pixel);
        texmem = frame_scratch(row * static_cast<size_t>(tex_h));
        if (!texmem) {
            return false;
        }
        // Zeroing first supplies the padding. The loop then copies the area both sizes share, so a
        // bitmap larger than the texture is cropped and not scaled.
        std::memset(texmem.get(), 0, row * static_cast<size_t>(tex_h));
        const size_t source_row = static_cast<size_t>(bmap_w) * static_cast<size_t>(up.bytes_per_pixel);
        for (int y = 0; y < bmap_h && y < tex_h; ++y) {
            std::memcpy(texmem.get() + static_cast<size_t>(y) * row, data + static_cast<size_t>(y) * source_row,
                std::min(row, source_row));
        }
        source = texmem.get();
    }
    glTexSubImage3D(up.target, 0, 0, 0, up.array_index, tex_w, tex_h, 1, up.gl_format, up.tex_format, source);
    *data_size = opengl_level_bytes(tex_w, tex_h, 0, up.bytes_per_pixel);
    return true;
}

// The levels of a frame from base_level on, compressed or not.
size_t upload_frame_levels(const frame_upload& up, const ubyte* data, int bmap_w, int bmap_h, int base_level,
    int mipmap_levels)
{
    // bmap_w and bmap_h are the bitmap's full size, not the reduced texture size, because the
    // skipped levels must be measured to find where base_level starts. For 64x64 pixels of 4 bytes
    // with base_level 1, 16384 bytes are passed over and the 32x32 level becomes texture level 0.
    size_t data_size = 0;
    const ubyte* source = data;
    int w = bmap_w;
    int h = bmap_h;
    for (int level = 0; level < base_level + mipmap_levels; ++level) {
        const size_t level_size = opengl_level_bytes(w, h, up.compression, up.bytes_per_pixel);
        if (level >= base_level) {
            if (up.compression != 0) {
                glCompressedTexSubImage3D(up.target, level - base_level, 0, 0, up.array_index, w, h, 1, up.gl_format,
                    static_cast<GLsizei>(level_size), source);
            } else {
                glTexSubImage3D(up.target, level - base_level, 0, 0, up.array_index, w, h, 1, up.gl_format,
                    up.tex_format, source);
            }
            data_size += level_size;
        }
        source += level_size;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return data_size;
}

// A frame scaled to the texture's size, nearest neighbour in 16.16 fixed
// point.
bool upload_scaled_frame(const frame_upload& up, const ubyte* data, int bmap_w, int bmap_h, int tex_w, int tex_h,
    size_t* data_size)
{
    const size_t bpp = static_cast<size_t>(up.bytes_per_pixel);
    std::unique_ptr<ubyte[]> texmem =
        frame_scratch(static_cast<size_t>(tex_w) * static_cast<size_t>(tex_h) * bpp);
    if (!texmem) {
        return false;
    }
    // 65536 is 1.0 in this format. Taking one source pixel off before dividing keeps the last
    // sample inside the bitmap: from 8 columns to 4 the step is 7 / 4 = 1.75, so columns 0, 1, 3
    // and 5 are read. tex_w and tex_h must not be 0, and a bitmap side of 32768 or more would
    // overflow the shift in a 32-bit int.
    const int step_x = ((bmap_w << 16) - 65536) / tex_w;
    const int step_y = ((bmap_h << 16) - 65536) / tex_h;
    ubyte* out = texmem.get();
    int src_y = 0;
    for (int y = 0; y < tex_h; ++y) {
        int src_x = 0;
        // The whole part of src_y selects the source row. When the texture is taller than the
        // bitmap, several output rows read the same one.
        const ubyte* row = data + static_cast<size_t>(src_y >> 16) * static_cast<size_t>(bmap_w) * bpp;
        for (int x = 0; x < tex_w; ++x) {
            std::memcpy(out, row + static_cast<size_t>(src_x >> 16) * bpp, bpp);
            out += up.bytes_per_pixel;
            src_x += step_x;
        }
        src_y += step_y;
    }
    glTexSubImage3D(
        up.target, 0, 0, 0, up.array_index, tex_w, tex_h, 1, up.gl_format, up.tex_format, texmem.get());
    *data_size = opengl_level_bytes(tex_w, tex_h, 0, up.bytes_per_pixel);
    return true;
}

} // namespace

// Uploads one frame into the bound texture, whose storage must already exist. The caller sets bpp,
// array_index and, except for cube maps, texture_target in the slot beforehand, as the transfer
// format and layer come from them. bmap_w and bmap_h measure the source data, tex_w and tex_h the
// texture's first level.
bool create_texture_sub(int bitmap_handle, int bitmap_type, int bmap_w, int bmap_h, int tex_w, int tex_h,
    const ubyte* data, tcache_slot_opengl* t, int base_level, int mipmap_levels, bool resize, GLenum intFormat)
{
    opengl_debug_scope group("Upload single frame");
    opengl_check_for_errors("start of create_texture_sub()");

    if (t == nullptr || data == nullptr) {
        return false;
    }

    // These two kinds may fill only part of the texture, so the slot keeps the used fraction: 100
    // pixels in a texture 128 wide give a u_scale of 0.78125.
    if (bitmap_type == TCACHE_TYPE_AABITMAP || bitmap_type == TCACHE_TYPE_INTERFACE) {
        t->u_scale = static_cast<float>(bmap_w) / static_cast<float>(tex_w);
        t->v_scale = static_cast<float>(bmap_h) / static_cast<float>(tex_h);
    } else {
        t->u_scale = 1.0f;
        t->v_scale = 1.0f;
    }

    frame_upload up;
    up.bytes_per_pixel = t->bpp >> 3;
    up.compression = bm_is_compressed(bitmap_handle);
    frame_pixel_format(&up, bitmap_handle, bitmap_type);

    // Source rows are tightly packed, while OpenGL's default alignment is 4. Five pixels of 3
    // bytes take 15 bytes, and with the default the second row would be read from byte 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    size_t data_size = 0;
    bool uploaded = true;
    switch (bitmap_type) {
    case TCACHE_TYPE_CUBEMAP:
        Assertion(!resize, "!resize");
        t->texture_target = GL_TEXTURE_CUBE_MAP;
        data_size = upload_cube_faces(up, data, bmap_w, bmap_h, base_level, mipmap_levels);
        break;
    case TCACHE_TYPE_AABITMAP:
        up.target = t->texture_target;
        up.array_index = t->array_index;
        uploaded = upload_alpha_frame(up, data, bmap_w, bmap_h, tex_w, tex_h, &data_size);
        break;
    case TCACHE_TYPE_INTERFACE:
        up.target = t->texture_target;
        up.array_index = t->array_index;
        uploaded = upload_interface_frame(up, data, bmap_w, bmap_h, tex_w, tex_h, resize, &data_size);
        break;
    case TCACHE_TYPE_COMPRESSED:
        Assertion(up.compression != 0, "A compressed texture needs a compressed bitmap!");
        if (up.compression == 0) {
            return false;
        }
        up.target = t->texture_target;
        up.array_index = t->array_index;
        data_size = upload_frame_levels(up, data, bmap_w, bmap_h, base_level, mipmap_levels);
        break;
    default:
        up.target = t->texture_target;
        up.array_index = t->array_index;
        if (resize) {
            // The scaled path writes level 0 only, so it can't serve a chain of mipmaps.
            Assertion(mipmap_levels <= 1, "texmem == nullptr");
            uploaded = upload_scaled_frame(up, data, bmap_w, bmap_h, tex_w, tex_h, &data_size);
        } else {
            // Uncompressed here: the compressed kind has its own case.
            up.compression = 0;
            data_size = upload_frame_levels(up, data, bmap_w, bmap_h, base_level, mipmap_levels);
        }
        break;
    }
    if (!uploaded) {
        return false;
    }

    // Reached only when no upload reported a failure, so a failed frame never records its handle
    // or size in the slot.
    t->bitmap_handle = bitmap_handle;
    t->w = static_cast<ushort>(tex_w);
    t->h = static_cast<ushort>(tex_h);
    t->size = static_cast<int>(data_size);
    // Each frame adds the bytes of its own layer, so an animation is counted once in full although
    // its slots share one texture.
    GL_textures_in_frame += t->size;

    opengl_check_for_errors("end of create_texture_sub()");
    return true;
}

namespace {

// The texture's size and first level under the texture detail setting:
// without mipmaps the bitmap is scaled down, with them the top levels are
// left out. Interface, cube map and lone compressed bitmaps keep full size.
struct texture_size {
    int w = 0;
    int h = 0;
    int base_level = 0;
    bool resize = false;
};

texture_size texture_size_for_detail(int bitmap_type, int bmap_w, int bmap_h, int max_levels)
{
    texture_size size;
    size.w = bmap_w;
    size.h = bmap_h;
    const int detail = Detail_settings.hardware_textures;
    if (detail >= TEXTURE_DETAIL_FULL || bitmap_type == TCACHE_TYPE_AABITMAP || bitmap_type == TCACHE_TYPE_INTERFACE ||
        bitmap_type == TCACHE_TYPE_CUBEMAP || (bitmap_type == TCACHE_TYPE_COMPRESSED && max_levels == 1)) {
        return size;
    }
    if (max_levels == 1) {
        // Detail 0, 1, 2 and 3 divide by 16, 8, 4 and 2, and a negative detail counts as 0. A
        // bitmap 512 wide at detail 2 becomes 128 before the limits below apply.
        const int divisor = 16 >> std::max(detail, 0);
        size.w = bmap_w / std::max(divisor, 1);
        size.h = bmap_h / std::max(divisor, 1);
        // The minimum can lift a side above the bitmap's own size; upload_scaled_frame then
        // repeats pixels.
        size.w = size.w < GL_min_texture_width ? GL_min_texture_width : std::min(size.w, GL_max_texture_width);
        size.h = size.h < GL_min_texture_height ? GL_min_texture_height : std::min(size.h, GL_max_texture_height);
        size.resize = true;
    } else {
        // Each step below full detail leaves out one more of the largest levels: detail 2 gives
        // base_level 2, and 1024x512 becomes 256x128.
        size.base_level = TEXTURE_DETAIL_FULL - detail;
        Assertion(size.base_level >= 0, "base_level >= 0");
        // Keeps at least the smallest level, so that max_levels - base_level stays 1 or more. With
        // 2 levels, a base_level of 3 becomes 1.
        if (size.base_level >= max_levels) {
            size.base_level = max_levels - 1;
        }
        size.w = bmap_w >> size.base_level;
        size.h = bmap_h >> size.base_level;
    }
    return size;
}

// Filtering and wrapping of the bound texture; the levels its storage needs
// (a cube map without mipmaps gets a full chain to generate).
GLint texture_sampling_setup(tcache_slot_opengl* tslot, int mipmap_levels, bool cube_needs_mips, int num_frames,
    const texture_size& size)
{
    // The parameters go to whatever is bound to the slot's target, so the texture must be bound
    // before this runs.
    GLint storage_levels = mipmap_levels;
    // GL_LINEAR reads the first level alone, which suits a texture that has no others.
    GLenum min_filter = GL_LINEAR;
    if (mipmap_levels > 1) {
        min_filter = GL_mipmap_filter ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
        if (GLAD_GL_EXT_texture_filter_anisotropic) {
            glTexParameterf(tslot->texture_target, GL_TEXTURE_MAX_ANISOTROPY_EXT, GL_anisotropy);
        }
    } else if (cube_needs_mips) {
        Assertion(num_frames == 1, "Cube map arrays are not supported yet!");
        storage_levels = opengl_full_mip_chain(size.w, size.h);
        // The smaller levels stay without content until opengl_create_texture generates them after
        // the upload.
        min_filter = GL_LINEAR_MIPMAP_LINEAR;
    }
    glTexParameteri(tslot->texture_target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min_filter));
    glTexParameteri(tslot->texture_target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(tslot->texture_target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(tslot->texture_target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(tslot->texture_target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // The slot mirrors the wrap mode just set, so a change to the calls above has to be made here
    // too.
    tslot->wrap_mode = GL_CLAMP_TO_EDGE;
    return storage_levels;
}

// Locks each frame of the animation and uploads it into its layer; every
// frame's slot shares the texture. False when a frame failed to upload.
bool upload_animation_frames(const bitmap_slot_entry* entry, int animation_begin, int num_frames, int bitmap_type,
    tcache_slot_opengl* tslot, ushort lock_flags, int lock_bpp, const texture_size& size, int mipmap_levels,
    GLenum internal_format)
{
    bool result = true;
    for (int i = 0; i < num_frames; ++i) {
        const int frame = animation_begin + i;
        ushort frame_flags = 0;
        int frame_bpp = 16;
        // All layers share one storage format, chosen from the requested bitmap, so each frame has
        // to come out with the same flags and depth.
        opengl_tcache_get_lock_flags(frame, bitmap_type, &frame_flags, &frame_bpp);
        Assertion(frame_flags == lock_flags, "Bitmap flags mismatch detected! Get a coder to take a look at this bitmap: %s.",
            entry->filename);
        Assertion(frame_bpp == lock_bpp, "Bits per pixel mismatch detected! Get a coder to take a look at this bitmap: %s.",
            entry->filename);

        bitmap* bmp = bm_lock(frame, frame_bpp, frame_flags);
        // A frame that can't be locked is logged and passed over: its layer receives no pixels,
        // its slot is not marked as used, and result keeps its value.
        if (bmp == nullptr) {
            char name[BM_FILENAME_LEN];
            bm_get_filename(frame, name);
            log_printf("Couldn't lock bitmap %d (%s).\n", frame, name);
            continue;
        }

        tcache_slot_opengl* frame_slot = opengl_tcache_slot(frame);
        // The copy gives each frame's slot the same texture id, target and wrap mode. The fields
        // that differ per frame are set after it, or the copy would overwrite them.
        if (frame_slot != tslot) {
            *frame_slot = *tslot;
        }
        // The layer is the frame's distance from the first one. This and bpp must be in place
        // before create_texture_sub reads them, and bpp comes from the locked bitmap, not from the
        // depth asked for.
        frame_slot->array_index = i;
        frame_slot->bpp = bmp->bpp;
        frame_slot->mipmap_levels = mipmap_levels;
        frame_slot->used = true;

        // The locked bitmap's own size describes the source rows, while size describes the shared
        // texture. A failure is remembered but does not end the loop, so the lock is still
        // released and the remaining frames are tried.
        if (!create_texture_sub(frame, bitmap_type, bmp->w, bmp->h, size.w, size.h, bmp->data, frame_slot,
                size.base_level, mipmap_levels, size.resize, internal_format)) {
            result = false;
        }
        bm_release_lock(frame);
    }
    return result;
}

} // namespace

// Builds one texture for the whole animation that bitmap_handle belongs to, with a layer per
// frame. The steps depend on each other: an old texture is dropped, the size settled, the new
// texture bound, its storage allocated, the frames uploaded, and missing cube map levels generated
// last.
bool opengl_create_texture(int bitmap_handle, int bitmap_type, tcache_slot_opengl* tslot)
{
    opengl_debug_scope group("Create Texture");

    if (tslot == nullptr || bitmap_handle == -1 || !bm_inited) {
        return false;
    }
    const bitmap_slot_entry* entry = bm_get_entry(bitmap_handle);
    // Comparing the handles rejects an entry that now belongs to a different bitmap.
    if (entry == nullptr || entry->type == BM_TYPE_NONE || entry->handle != bitmap_handle) {
        return false;
    }

    // bitmap_handle need not be the first frame. Starting from the first keeps layer numbers in
    // frame order.
    int num_frames = 1;
    const int animation_begin = bm_get_base_frame(bitmap_handle, &num_frames);
    if (animation_begin < 0) {
        return false;
    }

    // Layers of an array texture share one size, so the first frame's size stands for all of them.
    const bitmap_slot_entry* begin_entry = bm_get_entry(animation_begin);
    const int bmap_w = begin_entry->bm.w;
    const int bmap_h = begin_entry->bm.h;

    tcache_slot_opengl* start_slot = opengl_tcache_slot(animation_begin);
    if (start_slot == nullptr) {
        return false;
    }
    if (start_slot->bitmap_handle != -1) {
        Assertion(start_slot->bitmap_handle != animation_begin, "opengl_create_texture was called for the same bitmap again!");
    }
    // The first frame's slot may hold a texture from earlier use. The cache has to let go of the
    // name before it is deleted, because glGenTextures may return the same number and Enable would
    // then take it as already bound.
    if (start_slot->texture_id != 0) {
        GL_state.Texture.UnbindTexture(start_slot->texture_id);
        glDeleteTextures(1, &start_slot->texture_id);
        start_slot->reset();
    }

    int max_levels = std::max(bm_get_num_mipmaps(bitmap_handle), 1);
    const texture_size size = texture_size_for_detail(bitmap_type, bmap_w, bmap_h, max_levels);
    // Catches empty bitmaps and a short side that was shifted away: 256x2 with base_level 2 comes
    // to 64x0. Nothing has been generated for the new texture yet, so there is nothing to undo.
    if (size.w < 1 || size.h < 1) {
        log_printf("Bitmap %s is too small at %dx%d.\n", entry->filename, size.w, size.h);
        return false;
    }

    // upload_interface_frame writes level 0 only. base_level is 0 for this type, so mipmap_levels
    // comes to 1.
    if (bitmap_type == TCACHE_TYPE_INTERFACE && max_levels > 1) {
        max_levels = 1;
    }

    glGenTextures(1, &tslot->texture_id);
    if (bitmap_type != TCACHE_TYPE_CUBEMAP && bm_is_compressed(bitmap_handle) != 0) {
        bitmap_type = TCACHE_TYPE_COMPRESSED;
    }
    // A still bitmap also becomes an array texture, with a single layer, so all kinds except cube
    // maps share the glTexSubImage3D style of upload.
    tslot->texture_target = bitmap_type == TCACHE_TYPE_CUBEMAP ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D_ARRAY;

    if (tslot->texture_id == 0) {
        log_printf("!!OpenGL DEBUG!! t->texture_id == 0\n");
        tslot->reset();
        return false;
    }

    // Takes over whichever unit is active and leaves the new texture bound there. The parameter,
    // storage and upload calls that follow all act on this binding.
    GL_state.Texture.SetTarget(tslot->texture_target);
    GL_state.Texture.Enable(tslot->texture_id);
    opengl_set_object_label(GL_TEXTURE, tslot->texture_id, entry->filename);

    // Levels that will really be uploaded: 10 in the bitmap with base_level 2 leave 8.
    const int mipmap_levels = max_levels - size.base_level;
    const bool cube_needs_mips = bitmap_type == TCACHE_TYPE_CUBEMAP && mipmap_levels == 1;
    const GLint storage_levels = texture_sampling_setup(tslot, mipmap_levels, cube_needs_mips, num_frames, size);

    ushort lock_flags = 0;
    int lock_bpp = 16;
    opengl_tcache_get_lock_flags(bitmap_handle, bitmap_type, &lock_flags, &lock_bpp);
    const GLenum internal_format = opengl_get_internal_format(bitmap_handle, bitmap_type, lock_bpp);

    // Must come before the uploads, which can only write into existing storage. storage_levels
    // exceeds mipmap_levels when the rest of a cube map's chain is to be generated.
    opengl_tex_array_storage(tslot->texture_target, storage_levels, internal_format, size.w, size.h, num_frames);

    const bool result = upload_animation_frames(entry, animation_begin, num_frames, bitmap_type, tslot, lock_flags,
        lock_bpp, size, mipmap_levels, internal_format);

    // Generation reads the first level of all six faces, so it waits until the upload is over.
    if (cube_needs_mips) {
        Assertion(num_frames == 1, "Cube map arrays are not supported yet!");
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    }

    // When a frame failed to upload, the bitmap is not unloaded.
    if (result) {
        bm_unload_fast(bitmap_handle);
    }
    return result;
}
