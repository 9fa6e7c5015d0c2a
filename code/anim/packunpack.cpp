/*
 * Decodes the packed frames of an ANI record into the frame buffer of a play instance. Each
 * instance keeps a read position in its parent's data; anim_get_next_raw_buffer hands it to
 * unpack_frame and stores the position that comes back. Frames are decoded over one another, and
 * skipped pixels keep what the frame before left there, so they must be decoded in order. A null
 * read position ends playback for good.
 */
#include "anim/packunpack.h"

#include "anim/anim_local.h"

#include "bmpman/pixel_format.h"

#include <algorithm>
#include <cstring>

namespace {

int anim_no_screen_signature()
{
    return 0;
}

anim_screen_signature_fn Anim_screen_signature = anim_no_screen_signature;

// One pixel of palette index v in the destination format (d bytes).
struct anim_pixel {
    // Starts as zeros, which is what a transparent pixel stays at 24 and 32 bits.
    ubyte bytes[4] = {};
};

anim_pixel anim_convert_pixel(const anim* parent, ubyte v, bool aabitmap, int bpp)
{
    anim_pixel out;
    if (aabitmap) {
        if (bpp == 8) {
            // An alpha ramp over the first sixteen indices.
            if (v < 15) {
                // Index 14 gives 14 x 18 = 252, the last step that fits a byte; 15 x 18 would be
                // 270.
                out.bytes[0] = static_cast<ubyte>(v * 18);
            } else if (v == 15) {
                out.bytes[0] = 18;
            } else {
                out.bytes[0] = 255;
            }
        } else {
            out.bytes[0] = v;
            out.bytes[1] = 0;
        }
        return out;
    }

    const ubyte r = parent->palette[v * 3];
    const ubyte g = parent->palette[v * 3 + 1];
    const ubyte b = parent->palette[v * 3 + 2];
    // Transparency goes by colour, not by index: each palette entry equal to the record's
    // transparent colour counts.
    const bool transparent = r == parent->xparent_r && g == parent->xparent_g && b == parent->xparent_b;
    switch (bpp) {
    case 16: {
        const ushort packed = transparent ? bm_pack_pixel(0, 255, 0, 0) : bm_pack_pixel(r, g, b, 1);
        out.bytes[0] = static_cast<ubyte>(packed & 0xFF);
        out.bytes[1] = static_cast<ubyte>(packed >> 8);
        break;
    }
    case 24:
    case 32:
        if (!transparent) {
            // Blue comes first in memory. At 24 bits anim_put_run copies three bytes, so the 255
            // is dropped.
            out.bytes[0] = b;
            out.bytes[1] = g;
            out.bytes[2] = r;
            out.bytes[3] = 255;
        }
        break;
    default:
        break; // 8 bits without the alpha ramp: 0
    }
    return out;
}

// Writes count pixels (or skips them) and moves the destination on.
void anim_put_run(ubyte*& dest, int count, int d, bool skip, const anim_pixel& pixel)
{
    // Moving on without writing is what lets the previous frame show through.
    if (skip) {
        dest += static_cast<std::size_t>(count) * static_cast<std::size_t>(d);
        return;
    }
    for (int i = 0; i < count; ++i) {
        std::memcpy(dest, pixel.bytes, static_cast<std::size_t>(d));
        dest += d;
    }
}

} // namespace

void anim_set_screen_signature_source(anim_screen_signature_fn fn)
{
    Anim_screen_signature = fn != nullptr ? fn : anim_no_screen_signature;
}

void anim_reset_translation(anim* ptr)
{
    for (int i = 0; i < 256; ++i) {
        ptr->palette_translation[i] = static_cast<ubyte>(i);
    }
    ptr->screen_sig = Anim_screen_signature();
}

void anim_check_for_palette_change(anim* ptr)
{
    if (ptr->screen_sig != Anim_screen_signature()) {
        anim_reset_translation(ptr);
    }
}

anim_instance* init_anim_instance(anim* ptr, int bpp)
{
    if (ptr == nullptr || ptr->data.empty()) {
        report_error(LOCATION, "Null anim passed to init_anim_instance().");
        return nullptr;
    }
    Assertion(bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32, "Invalid bits per pixel %d for an anim instance", bpp);

    auto* inst = new anim_instance();
    inst->parent = ptr;
    // Points into the parent's vector, not to a copy; the count raised below keeps anim_free from
    // deleting it.
    inst->file_offset = ptr->data.data();
    inst->frame_num = -1;
    inst->bpp = bpp;
    // 64 x 32 pixels at 16 bits take 4096 bytes. The zeros are what skipped pixels of the first
    // frame show.
    inst->frame.assign(static_cast<std::size_t>(ptr->width) * static_cast<std::size_t>(ptr->height) *
                           static_cast<std::size_t>(bpp / 8),
        0);
    ++ptr->num_instances;
    return inst;
}

void free_anim_instance(anim_instance* inst)
{
    Assert(inst != nullptr);
    if (inst == nullptr) {
        return;
    }
    Assertion(!inst->frame.empty(), "inst->frame");
    --inst->parent->num_instances;
    delete inst;
}

ubyte* anim_get_next_raw_buffer(anim_instance* inst, bool aabitmap, int bpp)
{
    Assert(inst != nullptr);
    if (inst == nullptr || inst->file_offset == nullptr) {
        return nullptr;
    }
    // The frame buffer was sized for the instance's depth.
    Assertion(bpp == inst->bpp, "anim frame requested at %d bpp from an instance of %d bpp", bpp, inst->bpp);
    bpp = inst->bpp;

    anim* parent = inst->parent;
    // frame_num starts at -1, so the first call decodes frame 0. Past the last frame the read
    // position is cleared, and later calls return before counting on.
    ++inst->frame_num;
    if (inst->frame_num >= parent->total_frames) {
        inst->file_offset = nullptr;
        return nullptr;
    }

    anim_check_for_palette_change(parent);

    ubyte* next = unpack_frame(inst, inst->file_offset, inst->frame.data(), parent->width * parent->height, nullptr,
        aabitmap, bpp);
    // Stored even when null, so that a damaged frame also stops the calls after it.
    inst->file_offset = next;
    if (next == nullptr) {
        log_printf("ANI %s: frame %d is damaged and cannot be decoded.\n", parent->name, inst->frame_num);
        return nullptr;
    }
    return inst->frame.data();
}

ubyte* unpack_frame(anim_instance* ai, ubyte* ptr, ubyte* frame, int size, const ubyte* pal_translate, bool aabitmap,
    int bpp)
{
    const anim* parent = ai->parent;
    if (aabitmap && bpp != 8 && bpp != 16) {
        report_error(LOCATION, "Anti-aliased anim frames can only be decoded at 8 or 16 bits, not %d.", bpp);
        return nullptr;
    }
    const int d = bpp / 8;

    // The packed data comes from the file: every read stays inside it.
    const ubyte* const begin = parent->data.data();
    const ubyte* const end = begin + parent->data.size();
    if (ptr == nullptr || ptr < begin || ptr >= end) {
        return nullptr;
    }
    ubyte* src = ptr;
    const auto next_byte = [&src, end](ubyte& out) {
        if (src >= end) {
            return false;
        }
        out = *src++;
        return true;
    };

    ubyte method = 0;
    next_byte(method);
    if (method > PACKING_METHOD_STD_NOSKIP) {
        return nullptr;
    }
    const bool rle = method == PACKING_METHOD_RLE || method == PACKING_METHOD_RLE_NOSKIP;
    const bool skips = method == PACKING_METHOD_RLE || method == PACKING_METHOD_STD;

    const auto pixel_of = [&](ubyte v) {
        if (pal_translate != nullptr) {
            v = pal_translate[v];
        }
        return anim_convert_pixel(parent, v, aabitmap, bpp);
    };

    ubyte* dest = frame;
    int left = size;
    while (left > 0) {
        ubyte code = 0;
        if (!next_byte(code)) {
            return nullptr;
        }

        int count = 1;
        ubyte value = code;
        // A count byte below 2 stands for the escape value itself and has no value byte: 238 0 is
        // one pixel of 238, 238 1 is two. 238 5 7 is six pixels of 7.
        if (rle && code == PACKER_CODE) {
            ubyte n = 0;
            if (!next_byte(n)) {
                return nullptr;
            }
            count = n + 1;
            if (n >= 2 && !next_byte(value)) {
                return nullptr;
            }
        } else if (!rle && (code & 0x80) != 0) {
            // 0x85 9 is five pixels of 9, while a code below 128 is one pixel of that index. A
            // count of 0 writes nothing but still uses up two bytes, so the loop always ends.
            count = code & 0x7F;
            if (!next_byte(value)) {
                return nullptr;
            }
        }

        // A run never writes past the frame.
        count = std::min(count, left);
        // The skip test sees the index before pal_translate, so a translation cannot create or
        // remove skipped pixels.
        const bool skip = skips && value == TRANSPARENT_CODE;
        anim_put_run(dest, count, d, skip, skip ? anim_pixel() : pixel_of(value));
        left -= count;
    }
    // This is where the next frame's method byte is expected.
    return src;
}
