/*
 * Reads a bitmap's pixels when it is first locked, and also handles render targets, alpha look-ups
 * and copies to SDL surfaces. bm_lock raises the lock count, has bm_load_image_data pick a reader
 * by type, then hands the pixels to the graphics side. The readers return nothing: a slot whose
 * data is still null afterwards is the sign of failure. Later locks find the pixels in place and
 * skip the reading, and bm_release_lock lowers the count without freeing them. Render targets take
 * another path, where the graphics side makes the surface and the slot records it.
 */
#include "bmpman/bmpman.h"

#include "bmpman/bm_local.h"
#include "bmpman/pixel_format.h"

#include "anim/animplay.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "pngutils/apngreader.h"
#include "tracing/tracing.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

tracing_category Bm_num_bitmap_page("NumBitmapPage", false);
tracing_category Bm_size_bitmap_page("SizeBitmapPage", false);
// Running totals for the trace: each successful lock adds one page and its w * h, and releasing a
// lock takes nothing off.
int Bm_pages_locked = 0;
double Bm_pages_size = 0.0;

// Read-back pixels of bitmap_lookup, per handle.
std::map<int, std::vector<ubyte>> Bm_lookup_cache;

// Used inside an assertion only, so a build that compiles assertions out would otherwise warn
// about it.
[[maybe_unused]] bool bm_is_cubemap_type(BM_TYPE type)
{
    return type == BM_TYPE_CUBEMAP_DDS || type == BM_TYPE_CUBEMAP_DXT1 || type == BM_TYPE_CUBEMAP_DXT3 ||
           type == BM_TYPE_CUBEMAP_DXT5;
}

// Frees a slot's pixels after a reader refused its file.
void bm_drop_pixels(bitmap_slot_entry* entry)
{
    // Lighter than bm_discard_pixels: texture, signature and load count stay as they are. Sides
    // and mem_taken also remain, so another lock can try the file again.
    if (entry->bm.data != nullptr) {
        std::free(entry->bm.data);
        entry->bm.data = nullptr;
    }
    // Clamped because the counter is unsigned and would wrap below zero.
    bm_texture_ram -= std::min<std::size_t>(bm_texture_ram, entry->data_size);
    entry->data_size = 0;
    entry->bm.bpp = 0;
}

// Allocates and zeroes size bytes of pixels for a slot.
ubyte* bm_alloc_pixels(int handle, std::size_t size)
{
    // The zeroes matter when a reader stops early: what it did not write is blank and not leftover
    // heap contents. bm_lock_pcx depends on this for its blank image.
    auto* data = static_cast<ubyte*>(bm_malloc(handle, size));
    if (data != nullptr) {
        std::memset(data, 0, size);
    }
    return data;
}

// Gives the slot size zeroed bytes of pixels and fills them with
// read(data, size) (0 = success). False when they cannot be had or the reader
// refused the file, which leaves the slot without pixels.
template <typename Reader>
bool bm_fill_pixels(int handle, bitmap_slot_entry* be, std::size_t size, Reader read)
{
    // The block is attached to the slot before read runs, so that bm_drop_pixels can find and free
    // it if the reader refuses the file.
    be->bm.data = bm_alloc_pixels(handle, size);
    if (be->bm.data == nullptr) {
        return false;
    }
    if (read(be->bm.data, size) != 0) {
        bm_drop_pixels(be);
        return false;
    }
    return true;
}

void bm_lock_user(bitmap_slot_entry* be, int bpp, ushort flags)
{
    // A coverage mask takes the depth of the lock; any other use keeps the depth the bitmap was
    // created with, whatever was asked for.
    const int depth = (flags & BMP_AABITMAP) != 0 ? bpp : be->info.user.bpp;
    if (depth == 8) {
        Assert((flags & BMP_AABITMAP) != 0);
    }
    switch (depth) {
    case 8:
    case 16:
    case 24:
    case 32:
        be->bm.bpp = depth;
        be->bm.flags = be->info.user.flags;
        // Points at the caller's own memory, without a copy. The colour key pass in
        // bm_convert_format therefore writes into the caller's pixels.
        be->bm.data = static_cast<ubyte*>(be->info.user.data);
        bm_convert_format(&be->bm, flags);
        break;
    default:
        report_error(LOCATION, "Unhandled user bitmap conversion from %d to %d bpp", be->info.user.bpp, be->bm.bpp);
        break;
    }
}

void bm_lock_pcx(int handle, bitmap_slot* slot, const char* filename, int bpp, ushort flags)
{
    bitmap_slot_entry* be = &slot->entry;
    bm_discard_pixels(slot, false);
    // The reader converts to the depth of the lock, so the size is computed anew: 64 x 32 at 16
    // bits takes 4096 bytes, whatever depth the header gave. mem_taken is updated to match.
    const std::size_t size = bm_pixel_bytes(be->bm.w, be->bm.h, bpp);
    be->mem_taken = static_cast<int>(size);
    be->bm.data = bm_alloc_pixels(handle, size);
    be->bm.bpp = bpp;
    Assertion(be->data_size > 0, "be->data_size > 0");
    Assertion(!((flags & BMP_AABITMAP) && (flags & BMP_TEX_ANY)), "!((flags & BMP_AABITMAP) && (flags & BMP_TEX_ANY))");
    if (be->bm.data == nullptr) {
        return;
    }
    if (bm_read_pcx(filename, be->bm.data, size, bpp / 8, (flags & BMP_AABITMAP) != 0,
            (flags & BMP_MASK_BITMAP) != 0, be->dir_type) != 0) {
        // The lock still succeeds, with a blank image.
        log_printf("Couldn't load PCX!!! (%s)\n", filename);
        return;
    }
    be->bm.flags = 0;
    bm_convert_format(&be->bm, flags);
}

void bm_lock_tga(int handle, bitmap_slot* slot, const char* filename, ushort flags)
{
    bitmap_slot_entry* be = &slot->entry;
    bm_discard_pixels(slot, false);
    // A TGA keeps its file's depth instead of the requested one, except on a standalone server,
    // which uses 8.
    const int depth = Cmdline_standalone ? 8 : be->bm.true_bpp;
    // Returning here is a refusal: the discard above left data null, which bm_load_image_data
    // reports as -1.
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
        log_printf("tga: %s has an unsupported depth of %d bits\n", filename, depth);
        return;
    }
    // A coverage mask has one byte a pixel; the file's colours are none.
    if ((flags & BMP_AABITMAP) != 0 && depth != 8) {
        log_printf("tga: %s has %d bits a pixel and cannot be drawn as a coverage mask\n", filename, depth);
        return;
    }
    // The reader's bytes per pixel and the buffer size come from the same depth and have to stay
    // in step.
    const int byte_size = depth / 8;
    Assertion(byte_size != 0, "byte_size");
    Assertion(be->mem_taken > 0, "be->mem_taken > 0");
    const std::size_t size = bm_pixel_bytes(be->bm.w, be->bm.h, depth);
    if (!bm_fill_pixels(handle, be, size, [&](ubyte* data, std::size_t data_size) {
            return bm_read_tga(filename, data, data_size, byte_size, be->dir_type);
        })) {
        return;
    }
    be->bm.bpp = depth;
    be->bm.flags = 0;
    bm_convert_format(&be->bm, flags);
}

void bm_lock_dds(int handle, bitmap_slot* slot, const char* filename)
{
    bitmap_slot_entry* be = &slot->entry;
    bm_discard_pixels(slot, false);
    Assertion(be->mem_taken > 0, "be->mem_taken > 0");
    // Uses the byte count from the header, since compressed blocks do not follow from width x
    // height x depth.
    const std::size_t size = static_cast<std::size_t>(std::max(be->mem_taken, 0));
    int depth = 0;
    if (!bm_fill_pixels(handle, be, size, [&](ubyte* data, std::size_t data_size) {
            return bm_read_dds(filename, data, data_size, &depth, be->dir_type);
        })) {
        return;
    }
    // The depth is whatever the reader reported. bm_convert_format is left out because it works on
    // plain pixels and this data may be compressed.
    be->bm.bpp = depth;
    be->bm.flags = 0;
}

void bm_lock_png(int handle, bitmap_slot* slot, const char* filename)
{
    bitmap_slot_entry* be = &slot->entry;
    bm_discard_pixels(slot, false);
    Assertion(be->bm.w * be->bm.h > 0, "bmp->w * bmp->h > 0");
    be->bm.bpp = 32;
    // The buffer has room for four bytes a pixel whatever the file holds. depth starts at 32 and
    // the reader changes it for another depth, so bpp is set from it after the read.
    const std::size_t size = bm_pixel_bytes(be->bm.w, be->bm.h, 32);
    int depth = 32;
    if (!bm_fill_pixels(handle, be, size, [&](ubyte* data, std::size_t data_size) {
            return bm_read_png(filename, data, data_size, &depth, be->dir_type);
        })) {
        return;
    }
    be->bm.bpp = depth;
}

void bm_lock_jpg(int handle, bitmap_slot* slot, const char* filename)
{
    bitmap_slot_entry* be = &slot->entry;
    bm_discard_pixels(slot, false);
    Assertion(be->mem_taken > 0, "be->mem_taken > 0");
    const std::size_t size = static_cast<std::size_t>(std::max(be->mem_taken, 0));
    if (bm_fill_pixels(handle, be, size, [&](ubyte* data, std::size_t data_size) {
            return bm_read_jpg(filename, data, data_size, be->dir_type);
        })) {
        // Set only on success; after a failure bpp stays 0, like the rest of an empty slot.
        be->bm.bpp = 24;
    }
}

// Frees the pixels of frames first .. first + count - 1 (after a damaged
// animation), leaving them as before the lock.
void bm_drop_frames(int first, int count)
{
    // count leaves out the frame that failed: if frame 3 is damaged, frames 0 to 2 are dropped,
    // and frame 3 was already emptied by its discard.
    for (int i = 0; i < count; ++i) {
        bm_drop_pixels(bm_get_entry(first + i));
    }
}

// Every frame of an animated PNG at once.
void bm_lock_apng(int handle, int bpp)
{
    // The reader delivers frames in sequence, so a lock on any frame reads from the start and
    // fills them all. Name and frame count come from the first entry.
    const int first = bm_get_entry(handle)->info.ani.first_frame;
    const int num_frames = bm_get_entry(first)->info.ani.num_frames;
    const char* filename = bm_get_entry(first)->filename;
    try {
        apng::ApngReader reader(filename, true);
        float frame_time = 0.0f;
        for (int i = 0; i < num_frames; ++i) {
            bitmap_slot* slot = bm_get_slot(first + i);
            bitmap_slot_entry* frame = &slot->entry;
            bm_discard_pixels(slot, false);
            try {
                reader.next_frame();
            } catch (const apng::ApngException& e) {
                // A damaged file keeps none of its frames; the slots stay
                // loaded for their owner to release.
                report_warning(LOCATION, "Failed to get next apng frame: %s", e.what());
                bm_drop_frames(first, i);
                return;
            }
            const std::size_t size = static_cast<std::size_t>(std::max(frame->mem_taken, 0));
            ubyte* data = nullptr;
            if (size != 0) {
                data = static_cast<ubyte*>(bm_malloc(first + i, size));
                if (data != nullptr) {
                    // Copies the smaller of the two sizes, so neither the slot's block nor the
                    // reader's image is overrun if they differ.
                    std::memcpy(data, reader.frame_data(), std::min(size, reader.image_size()));
                }
            }
            frame->bm.flags = 0;
            frame->bm.data = data;
            frame->bm.bpp = bpp;
            // Times add up across the frames: delays of 0.1, 0.1 and 0.2 are stored as 0.1, 0.2
            // and 0.4, so each frame holds the time at which it ends.
            frame_time += reader.delay();
            frame->info.ani.apng_frame_time = frame_time;
            log_printf_category("apng", "locking apng frame: %s (%i|%i|%i) (%f) %zu\n", frame->filename, bpp,
                bm_get_entry(handle)->bm.bpp, frame->bm.true_bpp, static_cast<double>(frame_time), size);
        }
    } catch (const apng::ApngException& e) {
        // If the reader cannot be constructed, no frame has been touched. The locked slot still
        // has null data, so the lock fails.
        report_warning(LOCATION, "Failed to load apng: %s", e.what());
    }
}

// Every frame of an ANI at once.
void bm_lock_ani(int handle, int bpp, ushort flags)
{
    // A lock on any frame decodes the whole file from its first frame. Each early return has to
    // free what was opened so far and leaves data null.
    const int first = bm_get_entry(handle)->info.ani.first_frame;
    const bitmap_slot_entry* first_entry = bm_get_entry(first);
    const int num_frames = first_entry->info.ani.num_frames;

    // The header was taken when the animation was loaded: a file changed
    // since then into one the reader reports fails the lock, whoever locks
    // it (a frame drawn by the game or by a script).
    anim* the_anim = nullptr;
    {
        const os::dialogs::ErrorsRefuseScope refusals;
        the_anim = anim_load(first_entry->filename, first_entry->dir_type);
    }
    if (the_anim == nullptr) {
        log_printf_category("BMPMAN", "Error opening %s in bm_lock\n", first_entry->filename);
        return;
    }
    // The file may have changed since its header was read: the frames must
    // still be the size the slots were made for.
    if (the_anim->width != first_entry->bm.w || the_anim->height != first_entry->bm.h) {
        log_printf_category("BMPMAN", "Error opening %s in bm_lock\n", first_entry->filename);
        anim_free(the_anim);
        return;
    }
    anim_instance* the_anim_instance = init_anim_instance(the_anim, bpp);
    if (the_anim_instance == nullptr) {
        log_printf_category("BMPMAN", "Error opening %s in bm_lock\n", first_entry->filename);
        anim_free(the_anim);
        return;
    }

    // One size serves every frame, at the depth of the lock rather than that of the file.
    const std::size_t size = bm_pixel_bytes(first_entry->bm.w, first_entry->bm.h, bpp);
    Assertion(size > 0, "size > 0");
    bm_get_entry(handle)->mem_taken = static_cast<int>(size);

    for (int i = 0; i < num_frames; ++i) {
        bitmap_slot* slot = bm_get_slot(first + i);
        bitmap_slot_entry* be = &slot->entry;
        bm_discard_pixels(slot, false);
        const ubyte* frame = anim_get_next_raw_buffer(the_anim_instance, (flags & BMP_AABITMAP) != 0, bpp);
        if (frame == nullptr) {
            // A damaged file keeps none of its frames.
            bm_drop_frames(first, i);
            log_printf_category("BMPMAN", "Error decoding frame %d of %s in bm_lock\n", i, first_entry->filename);
            break;
        }
        be->bm.flags = 0;
        be->bm.bpp = Cmdline_standalone ? 8 : bpp;
        be->bm.data = static_cast<ubyte*>(bm_malloc(first + i, size));
        if (be->bm.data != nullptr) {
            // The frame is copied because each slot needs a block of its own, one that
            // bm_discard_pixels can free separately.
            std::memcpy(be->bm.data, frame, size);
        }
        bm_convert_format(&be->bm, flags);
    }

    // Also reached by the break after a damaged frame. The instance goes before the animation it
    // was made from.
    free_anim_instance(the_anim_instance);
    anim_free(the_anim);
}

} // namespace

// ---- Locking ----

bitmap* bm_lock(int handle, int bpp, ushort flags, bool nodebug)
{
    // The result points into the slot itself. Each non-null return needs one bm_release_lock;
    // after null the lock has already been taken back.
    Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
    bitmap_slot_entry* be = bm_get_entry(handle);

    // Coverage masks are always 8 bits, whatever bpp says. On a standalone server every lock
    // becomes 8 bits without flags.
    int depth = (flags & BMP_AABITMAP) != 0 ? 8 : bpp;
    if (Cmdline_standalone) {
        depth = 8;
        flags = 0;
    } else if ((flags & BMP_AABITMAP) != 0) {
        Assert(depth == 8);
    } else if ((flags & (BMP_TEX_XPARENT | BMP_TEX_OTHER | BMP_TEX_DXT1 | BMP_TEX_DXT3 | BMP_TEX_DXT5 |
                            BMP_TEX_BC7)) != 0) {
        Assert(depth >= 16);
    } else if ((flags & BMP_TEX_CUBEMAP) != 0) {
        Assertion(bm_is_cubemap_type(be->type),
            "(be->type == BM_TYPE_CUBEMAP_DDS) || (be->type == BM_TYPE_CUBEMAP_DXT1) || (be->type == "
            "BM_TYPE_CUBEMAP_DXT3) || (be->type == BM_TYPE_CUBEMAP_DXT5)");
        Assert(depth >= 16);
    } else {
        Assertion(false, "0");
    }

    Assertion(be->type != BM_TYPE_NONE, "be->type != BM_TYPE_NONE");
    Assertion(be->ref_count >= 0, "be->ref_count >= 0");
    // Raised before the pixels are read, since bm_load_image_data asserts a count of exactly 1 on
    // a first load.
    ++be->ref_count;

    if (bm_load_image_data(handle, depth, flags, nodebug) == -1) {
        // The lock must go first: bm_unload_pixels refuses while the lock count is not zero.
        bm_release_lock(handle);
        bm_unload_pixels(handle, false);
        return nullptr;
    }
    be = bm_get_entry(handle);
    // Runs on every lock, also when the pixels were already there. A refusal is undone like a
    // failed read.
    if (!bm_screen().op_bm_on_data(handle, &be->bm)) {
        bm_release_lock(handle);
        bm_unload_pixels(handle, false);
        return nullptr;
    }

    ++Bm_pages_locked;
    Bm_pages_size += static_cast<double>(be->bm.w) * static_cast<double>(be->bm.h);
    trace_counter_value(Bm_num_bitmap_page, static_cast<float>(Bm_pages_locked));
    trace_counter_value(Bm_size_bitmap_page, static_cast<float>(Bm_pages_size));

    // All frames get the flags of this lock, even though only one of them was asked for.
    if (bm_is_anim(be)) {
        const int first = be->info.ani.first_frame;
        const int count = bm_get_entry(first)->info.ani.num_frames;
        for (int i = 0; i < count; ++i) {
            bm_get_entry(first + i)->used_flags = flags;
        }
    } else {
        be->used_flags = flags;
    }
    return &be->bm;
}

void bm_release_lock(int handle)
{
    Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
    bitmap_slot_entry* be = bm_get_entry(handle);
    // Only lowers the count. The pixels stay for the next lock until an unload or release frees
    // them, and both refuse a locked slot unless an unload is forced.
    --be->ref_count;
    Assertion(be->ref_count >= 0, "be->ref_count >= 0");
}

int bm_load_image_data(int handle, int bpp, ushort flags, bool nodebug)
{
    bitmap_slot* slot = bm_get_slot(handle);
    bitmap_slot_entry* be = &slot->entry;
    // The depth never falls below the file's own: a 16-bit request for a 24-bit image becomes 24.
    const int depth = std::max(bpp, be->bm.true_bpp);

    // Pixels already in memory are kept as they are, even if this lock passes another depth or
    // other flags. The first lock decides the format.
    if (be->bm.data != nullptr) {
        return 0;
    }

    Assertion(be->ref_count == 1, "be->ref_count == 1");
    if (!nodebug && be->type != BM_TYPE_USER) {
        log_printf_category("BmpMan", "Loading %s for the first time.\n", be->filename);
        log_printf_category("Paging", "Loading %s (%dx%dx%d)\n", be->filename, be->bm.w, be->bm.h, depth);
    }

    // Chosen before any reader runs, so that pixels are packed for their use. This is shared
    // state, which is why it is set back after the switch.
    if ((flags & BMP_AABITMAP) != 0) {
        bm_select_pixel_format(&Gr_alpha_texture_components, bm_pack_texture_pixel);
    } else if ((flags & BMP_TEX_ANY) != 0) {
        bm_select_pixel_format(&Gr_texture_components, bm_pack_texture_pixel);
    } else {
        bm_select_pixel_format(&Gr_screen_components, bm_pack_screen_pixel);
    }

    BM_TYPE type = be->type;
    const char* filename = be->filename;
    // An EFF frame is an image file of its own: the inner type picks the reader and the inner name
    // the file, while be->type remains EFF.
    if (type == BM_TYPE_EFF) {
        type = be->info.ani.eff.type;
        filename = be->info.ani.eff.filename;
    }

    bool supported = true;
    switch (type) {
    case BM_TYPE_USER:
        bm_lock_user(be, depth, flags);
        break;
    case BM_TYPE_PCX:
        bm_lock_pcx(handle, slot, filename, depth, flags);
        break;
    case BM_TYPE_TGA:
        bm_lock_tga(handle, slot, filename, flags);
        break;
    case BM_TYPE_DDS:
    case BM_TYPE_DXT1:
    case BM_TYPE_DXT3:
    case BM_TYPE_DXT5:
    case BM_TYPE_BC7:
    case BM_TYPE_CUBEMAP_DDS:
    case BM_TYPE_CUBEMAP_DXT1:
    case BM_TYPE_CUBEMAP_DXT3:
    case BM_TYPE_CUBEMAP_DXT5:
        bm_lock_dds(handle, slot, filename);
        break;
    case BM_TYPE_PNG:
        // be->type is tested as well because an EFF frame can arrive here as a PNG; it is read as
        // a single image.
        if (be->info.ani.is_apng != 0 && be->type == BM_TYPE_PNG) {
            bm_lock_apng(handle, depth);
        } else {
            bm_lock_png(handle, slot, filename);
        }
        break;
    case BM_TYPE_JPG:
        bm_lock_jpg(handle, slot, filename);
        break;
    case BM_TYPE_ANI:
        bm_lock_ani(handle, depth, flags);
        break;
    default:
        report_warning(LOCATION, "Unsupported type in bm_lock -- %d\n", static_cast<int>(type));
        supported = false;
        break;
    }

    // Also after an unsupported type: the screen set is what every reader
    // outside a first load expects.
    bm_restore_screen_pixel_format();
    if (!supported) {
        return -1;
    }
    be = bm_get_entry(handle);
    // The readers return nothing, so the data pointer tells whether the read worked.
    return be->bm.data != nullptr ? 0 : -1;
}

void bm_convert_format(bitmap* bmp, ushort flags)
{
    // 24-bit pixels pass through unchanged, and their flags are not marked either.
    if ((flags & BMP_AABITMAP) == 0 && bmp->bpp == 24) {
        return;
    }
    if (Cmdline_standalone) {
        Assertion(bmp->bpp == 8, "bmp->bpp == 8");
    } else if ((flags & BMP_AABITMAP) != 0) {
        Assertion(bmp->bpp == 8, "bmp->bpp == 8");
    } else {
        Assertion((bmp->bpp == 16) || (bmp->bpp == 32), "(bmp->bpp == 16) || (bmp->bpp == 32)");
    }

    // The flag records that the pass was made, so converting the same pixels again does nothing.
    // Discarding the pixels clears it.
    if ((flags & BMP_TEX_XPARENT) != 0 && (bmp->flags & BMP_FLAG_XPARENT_CLEARED) == 0) {
        // 32-bit data carries its own alpha; only the 16-bit colour key is
        // turned transparent.
        if (bmp->bpp == 16 && bmp->data != nullptr) {
            // The transparent colour is pure green, meaning every green bit set and no others, so
            // the key equals the green mask of the texture format in use.
            const ushort key = static_cast<ushort>(Gr_texture_components.green.mask);
            const std::size_t count = static_cast<std::size_t>(std::max<int>(bmp->w, 0)) *
                                      static_cast<std::size_t>(std::max<int>(bmp->h, 0));
            for (std::size_t i = 0; i < count; ++i) {
                ubyte* p = bmp->data + i * 2;
                // Built from two bytes, low byte first, which works at any alignment. With a mask
                // of 0x07E0, the bytes E0 07 match and become 00 00.
                const ushort pixel = static_cast<ushort>(p[0] | (p[1] << 8));
                if (pixel == key) {
                    p[0] = 0;
                    p[1] = 0;
                }
            }
        }
        bmp->flags |= BMP_FLAG_XPARENT_CLEARED;
    }
}

// ---- Render targets ----

int bm_new_render_target(int width, int height, int flags)
{
    Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
    const int handle = bm_find_free_slots(1, 0);
    if (handle < 0) {
        return -1;
    }

    int bpp = 32;
    int mm_lvl = 0;
    // Width, height, depth and mip levels are passed by address and may come back changed. The
    // entry and its name are filled from the values after this call, not from the request.
    if (!bm_screen().op_bm_make_render_target(handle, &width, &height, &bpp, &mm_lvl, flags)) {
        return -1;
    }
    Assertion(mm_lvl > 0, "mm_lvl > 0");

    // Stays 0 for a dynamic target, which then gets no system memory. Only a static one has a
    // block to hold its pixels.
    std::size_t size = 0;
    if ((flags & BMP_FLAG_RENDER_TARGET_STATIC) != 0) {
        size = bm_pixel_bytes(width, height, bpp);
        if (mm_lvl > 1) {
            // The smaller levels add about a third: 64 x 64 at 32 bits is 16384 bytes, plus 5461 -
            // 1, which makes 21844, the exact sum down to 1 x 1.
            size += size / 3 - 1;
        }
        if ((flags & BMP_FLAG_CUBEMAP) != 0) {
            // A cube map has six faces, each with its own mip levels, so this multiplies the total
            // after the levels are added.
            size *= 6;
        }
    }

    bitmap_slot_entry* entry = bm_get_entry(handle);
    bm_clear_entry(entry);
    entry->type = (flags & BMP_FLAG_RENDER_TARGET_STATIC) != 0 ? BM_TYPE_RENDER_TARGET_STATIC
                                                               : BM_TYPE_RENDER_TARGET_DYNAMIC;
    entry->signature = bm_next_signature();
    std::snprintf(entry->filename, sizeof(entry->filename), "RT_%dx%d+%d", width, height, bpp);
    entry->bm.w = static_cast<short>(width);
    entry->bm.h = static_cast<short>(height);
    entry->bm.rowsize = static_cast<short>(width);
    entry->bm.bpp = bpp;
    entry->bm.true_bpp = bpp;
    entry->bm.flags = static_cast<ubyte>(flags);
    entry->bm.data = nullptr;
    entry->bm.palette = nullptr;
    entry->num_mipmaps = mm_lvl;
    entry->mem_taken = static_cast<int>(size);
    entry->dir_type = -1;
    entry->handle = handle;
    // No load is counted, so a forced bm_release goes straight through the load count step.
    // Without force, release refuses render targets.
    entry->load_count = 0;
    bm_names_add(*entry);
    if (size > 0) {
        entry->bm.data = static_cast<ubyte*>(bm_malloc(handle, size));
    }
    return handle;
}

bool bm_switch_render_target(int handle, int face)
{
    screen& gr = bm_screen();
    gr.op_push_debug_group("Set render target");

    bool result = false;
    // A negative handle means the screen and skips this check. On refusal, the sizes and the
    // current target stay as they were.
    if (handle >= 0 && !bm_is_render_target(handle)) {
        log_printf("Trying to set invalid bitmap (handle: %i) as render target!\n", handle);
    } else if (gr.op_bm_set_render_target(handle, face)) {
        // gr.render_target still holds the old target here. The screen's sizes are saved only when
        // leaving the screen: going from 1024 wide to a 256 target, then to a 128 one, keeps 1024
        // saved for the way back.
        if (gr.render_target == -1) {
            gr.saved_width = gr.width;
            gr.saved_height = gr.height;
            gr.saved_base_width = gr.base_width;
            gr.saved_base_height = gr.base_height;
            gr.saved_zoomed_base_width = gr.zoomed_base_width;
            gr.saved_zoomed_base_height = gr.zoomed_base_height;
            gr.saved_center_width = gr.center_width;
            gr.saved_center_height = gr.center_height;
            gr.saved_center_x = gr.center_x;
            gr.saved_center_y = gr.center_y;
        }
        if (handle < 0) {
            gr.width = gr.saved_width;
            gr.height = gr.saved_height;
            gr.base_width = gr.saved_base_width;
            gr.base_height = gr.saved_base_height;
            gr.zoomed_base_width = gr.saved_zoomed_base_width;
            gr.zoomed_base_height = gr.saved_zoomed_base_height;
            gr.center_width = gr.saved_center_width;
            gr.center_height = gr.saved_center_height;
            gr.center_x = gr.saved_center_x;
            gr.center_y = gr.saved_center_y;
        } else {
            const bitmap_slot_entry* entry = bm_get_entry(handle);
            // The base, zoomed and centre sizes all shrink to the target, with the centre area
            // starting at 0, so drawing covers the whole image.
            gr.width = gr.base_width = gr.zoomed_base_width = gr.center_width = entry->bm.w;
            gr.height = gr.base_height = gr.zoomed_base_height = gr.center_height = entry->bm.h;
            gr.center_x = 0;
            gr.center_y = 0;
        }
        gr.render_target_face = face;
        gr.render_target = handle;
        // Follows the new sizes and target, so that the clip area is reset for them and not for
        // the previous ones.
        gr.op_reset_clip();
        if (bm_graphics().reset_viewport_projection) {
            bm_graphics().reset_viewport_projection();
        }
        result = true;
    }

    // Reached on every path, so each pushed debug group is popped, also after a refusal.
    gr.op_pop_debug_group();
    return result;
}

bool bm_release_rendertarget(int handle)
{
    Assertion(handle >= 0, "handle >= 0");
    if (handle < 0 || (handle >> 16) >= static_cast<int>(bm_blocks.size())) {
        return false;
    }
    bitmap_slot* slot = bm_get_slot(handle);
    bitmap_slot_entry* entry = &slot->entry;
    if (entry->type == BM_TYPE_NONE) {
        return false;
    }
    Assertion(entry->handle == handle,
        "Invalid bitmap handle number %d (expected %d) for %s passed to bm_release_rendertarget()\n", handle,
        entry->handle, entry->filename);
    Assertion(!bm_is_anim(entry), "Cannot release a render target of an animation (bitmap handle number %d for %s)!\n",
        handle, entry->filename);
    if (entry->type != BM_TYPE_RENDER_TARGET_STATIC && entry->type != BM_TYPE_RENDER_TARGET_DYNAMIC) {
        log_printf("Tried to release a render target of a non-rendered bitmap!\n");
        return false;
    }
    // Gives up the graphics side's texture only. The slot, its name and any system memory stay
    // until bm_release is called with force.
    bm_screen().op_bm_free_texture(slot, false);
    return true;
}

// ---- Pixel look-ups ----

bitmap_lookup::bitmap_lookup(int bitmap_num)
{
    // An invalid handle leaves the object without pixels, which get_channel_alpha answers with 0.
    if (!bm_inited || !bm_is_valid(bitmap_num)) {
        return;
    }
    const bitmap_slot_entry* entry = bm_get_entry(bitmap_num);
    num_channels = bm_has_alpha_channel(bitmap_num) ? 4 : 3;
    width = entry->bm.w;
    height = entry->bm.h;

    // A texture is read back once per handle. Later look-ups reuse that copy, so changes to the
    // texture show only after bm_lookup_cache_clear.
    auto it = Bm_lookup_cache.find(bitmap_num);
    if (it == Bm_lookup_cache.end()) {
        // At a depth of 8, bm_pixel_bytes is simply the pixel count: 64 x 32 with 4 channels gives
        // 8192 bytes. Empty sides give an empty buffer and end the look-up.
        std::vector<ubyte> buffer(static_cast<std::size_t>(num_channels) * bm_pixel_bytes(width, height, 8));
        if (buffer.empty()) {
            return;
        }
        bm_screen().op_read_texture(buffer.data(), bitmap_num);
        it = Bm_lookup_cache.emplace(bitmap_num, std::move(buffer)).first;
    }
    // Points into the cached vector. Adding other handles to the map does not move it, but
    // clearing the cache leaves it dangling.
    bitmap_data = it->second.data();
}

float bitmap_lookup::get_channel_alpha(float u, float v) const
{
    Assertion(bitmap_data != nullptr, "Bitmap_data != NULL");
    if (bitmap_data == nullptr) {
        return 0.0f;
    }
    // Wraps coordinates so that the image repeats. With a width of 101, u = 1.25 becomes 0.25 and
    // gives column 25, u = -0.25 gives column 75, and u = 1.0 comes back to column 0.
    const auto frac = [](float t) { return t - std::floor(t); };
    const int x = static_cast<int>(frac(u) * static_cast<float>(width - 1));
    const int y = static_cast<int>(frac(v) * static_cast<float>(height - 1));
    const std::size_t index = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) *
                              static_cast<std::size_t>(num_channels);
    // Alpha is the fourth byte of a pixel, so the bitmap must have four channels. The result runs
    // from 0 to 1.
    return static_cast<float>(bitmap_data[index + 3]) / 255.0f;
}

void bm_lookup_cache_clear()
{
    // Every bitmap_lookup made earlier points into these buffers and must not be used after this.
    Bm_lookup_cache.clear();
}

// ---- SDL surfaces ----

SDL_Surface* bm_to_sdl_surface(int handle)
{
    // The caller owns the returned surface and frees it with SDL_FreeSurface. Null means that no
    // 32-bit copy could be made.
    Assertion(bm_is_valid(handle), "%d is no valid bitmap handle!", handle);
    int w = 0;
    int h = 0;
    bm_get_info(handle, &w, &h);
    if (w <= 0 || h <= 0) {
        return nullptr;
    }

    // The masks put alpha in the top byte, then red, green and blue, and the rows below are copied
    // without any conversion.
    SDL_Surface* surface =
        SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    if (surface == nullptr) {
        return nullptr;
    }
    if (SDL_LockSurface(surface) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }

    const bitmap* bmp = bm_lock(handle, 32, BMP_TEX_XPARENT);
    // A lock may succeed at another depth: a JPG comes back with 24 bits and ends here. Such a
    // lock still has to be released, unlike a null one.
    if (bmp == nullptr || bmp->data == nullptr || bmp->bpp != 32) {
        // Without 32-bit pixels there is nothing to copy.
        if (bmp != nullptr) {
            bm_release_lock(handle);
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        // Copied row by row because the surface's pitch may include padding, whereas the bitmap's
        // rows are packed at w * 4 bytes, such as 40 for a width of 10.
        std::memcpy(static_cast<ubyte*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
            bmp->data + static_cast<std::size_t>(y) * w * 4, static_cast<std::size_t>(w) * 4);
    }
    bm_release_lock(handle);
    SDL_UnlockSurface(surface);
    return surface;
}
