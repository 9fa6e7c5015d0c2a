/*
 * Fills bitmap slots from image files or caller memory, counts their loads, and gives up either a
 * slot or just its pixels. A load reads only the file's header: the entry gets its sides, depth
 * and expected byte count, while its data stays null until a lock reads the pixels. Load count and
 * lock count are separate, and release and unload consult both before they free anything. Every
 * byte of pixels is added to bm_texture_ram and to the slot's data_size together, and leaves both
 * through the discard functions.
 */
#include "bmpman/bmpman.h"

#include "bmpman/bm_local.h"

#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// Parallel to bm_type_list: the extension index found by the file search picks from both arrays,
// so index 2 gives ".png" and BM_TYPE_PNG. Reorder or extend them together.
const char* const bm_ext_list[BM_NUM_TYPES] = {".dds", ".tga", ".png", ".jpg", ".pcx"};
const BM_TYPE bm_type_list[BM_NUM_TYPES] = {BM_TYPE_DDS, BM_TYPE_TGA, BM_TYPE_PNG, BM_TYPE_JPG, BM_TYPE_PCX};

namespace {

// Longest base name that still leaves room for a four-character extension.
constexpr int BM_MAX_BASE_NAME = BM_FILENAME_LEN - 5;

// Copies at most 31 characters of name into a 32-character buffer.
void bm_copy_name(char (&dest)[BM_FILENAME_LEN], const char* name)
{
    // The precision also stops the read of name after 31 characters; a longer name is cut without
    // any notice.
    std::snprintf(dest, BM_FILENAME_LEN, "%.*s", BM_FILENAME_LEN - 1, name);
}

void bm_subtract_memory(std::size_t size)
{
    // The counter is unsigned, so it is clamped at zero: taking 500 from 300 leaves 0 instead of
    // wrapping to a huge value.
    bm_texture_ram -= std::min(bm_texture_ram, size);
}

// Load count step shared by release and unload: true when the caller may go
// on. The count is taken down by one; whether a remaining count refuses is
// the caller's choice (refuse_remaining).
bool bm_take_load_count(bitmap_slot_entry* entry, bool refuse_remaining, const char* what)
{
    // A count of zero or less passes and is not lowered further. Render targets start at 0 and
    // come through here.
    if (entry->load_count <= 0) {
        return true;
    }
    const int before = entry->load_count;
    --entry->load_count;
    // With a count of 2 and refuse_remaining set, the first call leaves 1 and refuses, and the
    // second leaves 0 and passes. Without it, the first call leaves 1 and already passes.
    if (entry->load_count == 0 || !refuse_remaining) {
        return true;
    }
    log_printf_category("BmpMan", "Tried to %s %s that has a load count of %d.. not %s\n", what, entry->filename,
        before, std::strcmp(what, "release") == 0 ? "releasing" : "unloading");
    return false;
}

} // namespace

std::size_t bm_pixel_bytes(int w, int h, int bpp)
{
    // A side or depth of zero or less gives 0 bytes, so a negative value never turns into a huge
    // unsigned one below.
    if (w <= 0 || h <= 0 || bpp <= 0) {
        return 0;
    }
    // Each factor is widened before the product, since 40000 x 40000 x 4 would overflow an int.
    // The depth is divided in whole numbers: 24 gives 3 bytes, 15 gives 1, and anything below 8
    // gives 0.
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(bpp / 8);
}

// ---- Loading ----

int bm_load(const char* real_filename)
{
    // Returns a handle that owes one bm_release, or -1. No pixels are read here.
    Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
    if (real_filename == nullptr || real_filename[0] == '\0') {
        return -1;
    }

    char filename[BM_FILENAME_LEN];
    bm_copy_name(filename, real_filename);
    // Cuts at the last dot only, so "a.b.tga" becomes "a.b". The extension is chosen by the search
    // below, not by the caller.
    if (char* dot = std::strrchr(filename, '.'); dot != nullptr) {
        log_printf("Someone passed an extension to bm_load for file '%s'\n", real_filename);
        *dot = '\0';
    }

    // Every request turns into the same image here, so later loads normally find the first one's
    // slot and only raise its count.
    if (Cmdline_standalone) {
        bm_copy_name(filename, "right_bracket");
    }

    // The limit is 32 - 5 = 27: 27 characters, four of extension and the terminator fill the
    // 32-byte buffer exactly. The strcat further down relies on this check.
    if (static_cast<int>(std::strlen(filename)) > BM_MAX_BASE_NAME) {
        report_warning(LOCATION,
            "Passed filename, '%s', is too long to support an extension!!\n\nMaximum length, minus the extension, is "
            "%i characters.\n",
            filename, BM_MAX_BASE_NAME);
        return -1;
    }

    // A still image loaded earlier is shared: its load count goes up and the same handle is
    // returned, so two loads need two releases. Animations are passed over because their handle
    // stands for a run of frames.
    if (!bm_ignore_duplicates) {
        const int reuse = bm_names_find(filename,
            [](const bitmap_slot_entry& entry) { return entry.dir_type == CF_TYPE_ANY && !bm_is_anim(&entry); });
        if (reuse >= 0) {
            ++bm_get_entry(reuse)->load_count;
            return reuse;
        }
    }

    const cfile_location_ext location =
        cfile_find_with_extensions(filename, BM_NUM_TYPES, const_cast<const char**>(bm_ext_list), CF_TYPE_ANY);
    // The index is used on both extension arrays, so it is checked against their length as well as
    // the found mark.
    if (!location.found || location.extension_index < 0 || location.extension_index >= BM_NUM_TYPES) {
        return -1;
    }
    cfile_stream* img_cfp = cfile_open_location(LOCATION, location, "rb");
    if (img_cfp == nullptr) {
        report_warning(LOCATION, "Could not open file %s!", filename);
        return -1;
    }

    std::strcat(filename, bm_ext_list[location.extension_index]);
    const BM_TYPE type = bm_type_list[location.extension_index];
    Assertion(type != BM_TYPE_NONE, "type != BM_TYPE_NONE");

    const int handle = bm_find_free_slots(1, 0);
    bm_header_info info;
    // Without a slot the header is not read at all. Both failures close the stream, and the entry
    // has not been written yet.
    if (handle < 0 || !bm_read_header(filename, type, img_cfp, info)) {
        cfile_close(img_cfp);
        return -1;
    }

    // Compressed data cannot be sized from its sides and depth, so a DDS keeps the reader's byte
    // count, with a negative one taken as 0. The other types are computed: 256 x 128 at 24 bits
    // gives 98304.
    std::size_t size = static_cast<std::size_t>(std::max(info.size, 0));
    if (type != BM_TYPE_DDS) {
        size = bm_pixel_bytes(info.w, info.h, info.bpp);
    }
    // Sizes come from the file; what a lock would allocate must stay within
    // the slot's 32-bit record and 16-bit sides.
    if (!bm_size_fits_slot(filename, info.w, info.h, size)) {
        cfile_close(img_cfp);
        return -1;
    }

    bitmap_slot_entry* entry = bm_get_entry(handle);
    bm_clear_entry(entry);
    bm_copy_name(entry->filename, filename);
    entry->type = type;
    entry->comp_type = type == BM_TYPE_DDS ? info.comp_type : BM_TYPE_NONE;
    entry->signature = bm_next_signature();
    entry->bm.w = static_cast<short>(info.w);
    entry->bm.rowsize = static_cast<short>(info.w);
    entry->bm.h = static_cast<short>(info.h);
    // The bpp field describes pixels in memory, of which there are none yet; the file's own depth
    // is kept in true_bpp, and a lock uses it to choose its depth.
    entry->bm.bpp = 0;
    entry->bm.true_bpp = static_cast<ubyte>(info.bpp);
    entry->bm.flags = 0;
    entry->bm.data = nullptr;
    entry->bm.palette = nullptr;
    entry->num_mipmaps = info.mipmaps;
    // This is what a lock is expected to allocate. The bytes really held are counted in data_size,
    // which stays 0 until bm_malloc runs.
    entry->mem_taken = static_cast<int>(size);
    entry->dir_type = CF_TYPE_ANY;
    entry->handle = handle;
    entry->load_count = 1;
    // Comes after the whole entry is filled, since the reuse lookup judges a slot by its dir_type
    // and type.
    bm_names_add(*entry);

    cfile_close(img_cfp);
    return handle;
}

int bm_load(const QRT_string& filename)
{
    return bm_load(filename.c_str());
}

int bm_load_duplicate(const char* filename)
{
    // The old value is restored rather than false, so a caller that had already switched reuse off
    // keeps it off.
    const bool previous = bm_ignore_duplicates;
    bm_ignore_duplicates = true;
    const int handle = bm_load(filename);
    bm_ignore_duplicates = previous;
    return handle;
}

// An animation wins over a still image of the same name. dir_type limits only the animation
// search, as bm_load looks everywhere. A still image reports 1 frame and leaves fps at 0; a
// failure of both returns -1.
int bm_load_either(const char* filename, int* nframes, int* fps, int* /*keyframe*/, bool can_drop_frames, int dir_type)
{
    if (nframes != nullptr) {
        *nframes = 0;
    }
    if (fps != nullptr) {
        *fps = 0;
    }
    int handle = bm_load_animation(filename, nframes, fps, nullptr, nullptr, can_drop_frames, dir_type);
    if (handle == -1) {
        handle = bm_load(filename);
        if (handle != -1 && nframes != nullptr) {
            *nframes = 1;
        }
    }
    return handle;
}

// Tests by really loading. If the bitmap was already loaded, its count goes from 1 to 2 and the
// release takes it back to 1 without freeing it, so the owner's handle stays good.
bool bm_is_loadable(const char* name)
{
    if (name == nullptr || name[0] == '\0' || strcasecmp(name, "none") == 0 || strcasecmp(name, "<none>") == 0) {
        return false;
    }
    int handle = bm_load_animation(name);
    if (handle == -1) {
        handle = bm_load(name);
    }
    if (handle == -1) {
        return false;
    }
    bm_release(handle);
    return true;
}

// Looks for the still-image extensions only and never opens the file, so true does not promise
// that bm_load accepts its header.
bool bm_file_exists(const char* filename)
{
    if (filename == nullptr || filename[0] == '\0') {
        return false;
    }
    std::string base = filename;
    if (const std::size_t dot = base.rfind('.'); dot != std::string::npos) {
        base.erase(dot);
    }
    return cfile_find_with_extensions(base.c_str(), BM_NUM_TYPES, const_cast<const char**>(bm_ext_list), CF_TYPE_ANY)
        .found;
}

// The slot keeps the pointer and not a copy: data must outlive the slot and is never freed here. A
// depth of 8 is accepted only for coverage masks.
int bm_create_from_pixels(int bpp, int w, int h, void* data, int flags)
{
    if (bpp == 8) {
        Assert((flags & BMP_AABITMAP) != 0);
    } else {
        Assert(bpp == 16 || bpp == 24 || bpp == 32);
    }
    Assertion(bm_inited, "bmpman must be initialized before this function can be called!");

    char name[BM_FILENAME_LEN];
    std::snprintf(name, sizeof(name), "TMP%dx%d+%d", w, h, bpp);
    // The sides are stored in 16 bits: a larger image would read back wrong.
    const std::size_t size = bm_pixel_bytes(w, h, bpp);
    if (!bm_size_fits_slot(name, w, h, size)) {
        return -1;
    }

    const int handle = bm_find_free_slots(1, 0);
    if (handle < 0) {
        return -1;
    }
    Verify(data != nullptr);

    bitmap_slot_entry* entry = bm_get_entry(handle);
    bm_clear_entry(entry);
    bm_copy_name(entry->filename, name);
    entry->load_count = 1;
    entry->bm.w = static_cast<short>(w);
    entry->bm.rowsize = static_cast<short>(w);
    entry->bm.h = static_cast<short>(h);
    // Depth, flags and pointer are also kept in info.user because bm_discard_pixels clears the
    // ones in bm. bm_lock_user restores them from here.
    entry->info.user.bpp = static_cast<ubyte>(bpp);
    entry->bm.bpp = bpp;
    entry->bm.true_bpp = bpp;
    entry->info.user.flags = static_cast<ubyte>(flags);
    entry->bm.flags = static_cast<ubyte>(flags);
    entry->info.user.data = data;
    entry->type = BM_TYPE_USER;
    entry->comp_type = BM_TYPE_NONE;
    entry->bm.data = nullptr;
    entry->bm.palette = nullptr;
    entry->signature = bm_next_signature();
    entry->handle = handle;
    entry->mem_taken = static_cast<int>(size);
    bm_names_add(*entry);

    // The caller's pixels count as texture memory too; this sets data_size, which a later discard
    // subtracts.
    bm_update_memory_used(handle, static_cast<std::size_t>(entry->mem_taken));
    bm_screen().op_bm_on_create(bm_get_slot(handle));
    return handle;
}

// ---- Release and unloading ----

int bm_release(int handle, bool force)
{
    // Returns 1 when the slot was given up and 0 when the call was refused or there was nothing to
    // release. force lets render targets through, but overrides neither the lock count nor a
    // remaining load count.
    Assertion(handle >= 0, "Invalid bitmap handle %d passed to bm_release()", handle);
    // The bits above the low 16 choose the block: with two blocks, handle 0x00020005 gives block 2
    // and is refused before any lookup.
    if (handle < 0 || (handle >> 16) >= static_cast<int>(bm_blocks.size())) {
        return 0;
    }
    bitmap_slot_entry* entry = bm_get_entry(handle);
    if (entry->type == BM_TYPE_NONE) {
        return 0;
    }
    Assertion(entry->handle == handle, "Invalid bitmap handle number %d (expected %d) for %s passed to bm_release()\n",
        handle, entry->handle, entry->filename);
    // A stale handle must never free the image that took its slot.
    if (entry->handle != handle) {
        return 0;
    }

    if (!force && (entry->type == BM_TYPE_RENDER_TARGET_STATIC || entry->type == BM_TYPE_RENDER_TARGET_DYNAMIC)) {
        log_printf_category("BmpMan", "Tried to release a render target!\n");
        return 0;
    }
    if (entry->ref_count != 0) {
        log_printf_category("BmpMan", "Tried to release %s that has a lock count of %d.. not releasing\n",
            entry->filename, entry->ref_count);
        return 0;
    }
    if (!bm_take_load_count(entry, true, "release")) {
        return 0;
    }

    if (entry->type != BM_TYPE_USER) {
        log_printf_category("BmpMan", "Releasing bitmap %s with handle %i\n", entry->filename, handle);
    }

    // Any frame's handle releases the whole animation. The first frame and total are copied before
    // the loops, which reset the entries they were read from.
    if (bm_is_anim(entry)) {
        const int first = entry->info.ani.first_frame;
        const int total = bm_get_entry(first)->info.ani.num_frames;
        for (int i = 0; i < total; ++i) {
            bm_discard_pixels(bm_get_slot(first + i), true);
        }
        for (int i = 0; i < total; ++i) {
            bm_mark_released(bm_get_entry(first + i));
        }
    } else {
        bm_discard_pixels(bm_get_slot(handle), true);
        bm_mark_released(entry);
    }
    return 1;
}

int bm_unload_pixels(int handle, bool force)
{
    // Frees the pixels but keeps the slot, so a later lock can read the file again. Returns -1 for
    // a handle that cannot be unloaded, 0 when refused and 1 otherwise; force overrides both the
    // lock count and a remaining load count.
    if (handle == -1 || handle < 0 || (handle >> 16) >= static_cast<int>(bm_blocks.size())) {
        return -1;
    }
    bitmap_slot_entry* entry = bm_get_entry(handle);
    if (entry->type == BM_TYPE_NONE || entry->type == BM_TYPE_RENDER_TARGET_STATIC ||
        entry->type == BM_TYPE_RENDER_TARGET_DYNAMIC) {
        return -1;
    }
    Assertion(entry->handle == handle, "Invalid bitmap handle number %d (expected %d) for %s passed to bm_unload()\n",
        handle, entry->handle, entry->filename);
    if (entry->handle != handle) {
        return -1;
    }

    if (!force && entry->ref_count != 0) {
        log_printf_category("BmpMan", "Tried to unload %s that has a lock count of %d.. not unloading\n",
            entry->filename, entry->ref_count);
        return 0;
    }
    if (!bm_take_load_count(entry, !force, "unload")) {
        return 0;
    }

    if (bm_is_anim(entry)) {
        const int first = entry->info.ani.first_frame;
        // The first frame stands for all of them: if it has no pixels, a call through another
        // frame ends here and frees nothing.
        if (handle != first && bm_get_entry(first)->bm.data == nullptr) {
            return 1;
        }
        const int total = bm_get_entry(first)->info.ani.num_frames;
        for (int i = 0; i < total; ++i) {
            bitmap_slot* frame = bm_get_slot(first + i);
            if (!force) {
                log_printf_category("BmpMan", "Unloading %s frame %d.  %dx%dx%d\n", entry->filename, i,
                    frame->entry.bm.w, frame->entry.bm.h, frame->entry.bm.bpp);
            }
            bm_discard_pixels(frame, false);
        }
    } else {
        if (!force) {
            log_printf_category("BmpMan", "Unloading %s.  %dx%dx%d\n", entry->filename, entry->bm.w, entry->bm.h,
                entry->bm.bpp);
        }
        bm_discard_pixels(bm_get_slot(handle), false);
    }
    return 1;
}

int bm_unload_fast(int handle)
{
    // Frees one slot's pixels only, even within an animation, and does not consult the load count.
    // User bitmaps and render targets are refused.
    if (handle < 0 || (handle >> 16) >= static_cast<int>(bm_blocks.size())) {
        return -1;
    }
    bitmap_slot_entry* entry = bm_get_entry(handle);
    if (entry->type == BM_TYPE_NONE || entry->type == BM_TYPE_USER ||
        entry->type == BM_TYPE_RENDER_TARGET_STATIC || entry->type == BM_TYPE_RENDER_TARGET_DYNAMIC) {
        return -1;
    }
    if (entry->ref_count != 0) {
        log_printf_category("BmpMan", "Tried to unload_fast %s that has a lock count of %d.. not unloading\n",
            entry->filename, entry->ref_count);
        return 0;
    }
    Assertion(entry->handle == handle,
        "Invalid bitmap handle number %d (expected %d) for %s passed to bm_unload_fast()\n", handle, entry->handle,
        entry->filename);
    log_printf_category("BmpMan", "Fast-unloading %s.  %dx%dx%d\n", entry->filename, entry->bm.w, entry->bm.h,
        entry->bm.bpp);
    bm_free_data_fast(handle);
    return 1;
}

void bm_discard_pixels(bitmap_slot* slot, bool release)
{
    // Runs first, while the entry still describes the image whose texture is to go.
    bm_screen().op_bm_free_texture(slot, release);

    bitmap_slot_entry* entry = &slot->entry;
    if (entry->type != BM_TYPE_NONE) {
        if (entry->type != BM_TYPE_USER && entry->bm.data != nullptr) {
            bm_subtract_memory(entry->data_size);
            std::free(entry->bm.data);
            // An unload has just taken the count from 1 to 0 while the slot stays loaded; setting
            // it to 1 lets the owner's later release work as usual.
            entry->load_count = 1;
        } else {
            // The caller owns a user bitmap's pixels.
            bm_subtract_memory(entry->data_size);
        }
    }

    entry->bm.flags = 0;
    entry->bm.bpp = 0;
    entry->bm.data = nullptr;
    entry->bm.palette = nullptr;
    entry->data_size = 0;
    // The signature changes with every discard, so a value remembered from before no longer
    // matches. Sides, name and type stay, as a reload needs them.
    entry->signature = bm_next_signature();
}

void bm_free_data_fast(int handle)
{
    // Unlike bm_discard_pixels, this leaves the texture, the signature, the load count and the
    // depth alone.
    bitmap_slot_entry* entry = bm_get_entry(handle);
    if (entry->type == BM_TYPE_USER) {
        bm_subtract_memory(entry->data_size);
        return;
    }
    bm_subtract_memory(entry->data_size);
    entry->data_size = 0;
    if (entry->bm.data != nullptr) {
        std::free(entry->bm.data);
        entry->bm.data = nullptr;
    }
}

int bm_reload(int handle, const char* filename)
{
    Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
    if (filename == nullptr || filename[0] == '\0' || handle < 0 ||
        (handle >> 16) >= static_cast<int>(bm_blocks.size())) {
        return -1;
    }
    // Only the name is changed. Pixels already in memory, the sides and the type stay; a lock that
    // finds no pixels reads under the new name.
    bitmap_slot_entry* entry = bm_get_entry(handle);
    if (entry->type == BM_TYPE_NONE) {
        return -1;
    }
    if (entry->ref_count != 0) {
        log_printf_category("BmpMan", "Trying to reload a bitmap that is still locked. Filename: %s, ref_count: %d",
            entry->filename, entry->ref_count);
        return -1;
    }
    bm_names_remove(*entry);
    bm_copy_name(entry->filename, filename);
    bm_names_add(*entry);
    return handle;
}

// ---- Memory accounting ----

void* bm_malloc(int handle, std::size_t size)
{
    // An empty request returns null and leaves the counters untouched.
    if (size == 0) {
        return nullptr;
    }
    bm_update_memory_used(handle, size);
    void* data = std::malloc(size);
    if (data == nullptr) {
        report_out_of_memory();
    }
    return data;
}

void bm_update_memory_used(int handle, std::size_t size)
{
    if (size == 0) {
        return;
    }
    bitmap_slot_entry* entry = bm_get_entry(handle);
    // A slot holds one block at a time, so the old one must be discarded, which zeroes data_size,
    // before another is counted.
    Assertion(entry->data_size == 0, "entry->data_size == 0");
    bm_texture_ram += size;
    entry->data_size += static_cast<uint>(size);
}

// ---- Page-in marks ----

void bm_mark_for_page_in(int handle)
{
    if (handle < 0) {
        return;
    }
    bitmap_slot_entry* entry = bm_get_entry(handle);
    int first = handle;
    int count = 1;
    // Marking any frame marks the whole animation, starting from its first frame.
    if (bm_is_anim(entry)) {
        first = entry->info.ani.first_frame;
        count = bm_get_entry(first)->info.ani.num_frames;
    }
    for (int i = 0; i < count; ++i) {
        bitmap_slot_entry* frame = bm_get_entry(first + i);
        ++frame->preload_count;
        frame->preloaded = 1;
        // The default for types without a case below; a compressed type replaces it with its own
        // flag, and the three compressed cube map types share one.
        frame->used_flags = BMP_TEX_OTHER;
        switch (frame->comp_type) {
        case BM_TYPE_DXT1:
            frame->used_flags = BMP_TEX_DXT1;
            break;
        case BM_TYPE_DXT3:
            frame->used_flags = BMP_TEX_DXT3;
            break;
        case BM_TYPE_DXT5:
            frame->used_flags = BMP_TEX_DXT5;
            break;
        case BM_TYPE_BC7:
            frame->used_flags = BMP_TEX_BC7;
            break;
        case BM_TYPE_CUBEMAP_DXT1:
        case BM_TYPE_CUBEMAP_DXT3:
        case BM_TYPE_CUBEMAP_DXT5:
            frame->used_flags = BMP_TEX_CUBEMAP;
            break;
        default:
            break;
        }
    }
}

// Marks nframes consecutive slots for use as coverage masks. The count is the caller's and is not
// checked against the animation; preloaded is 2 here, against 1 in bm_mark_for_page_in.
void bm_page_in_frames(int handle, int nframes)
{
    if (handle == -1) {
        return;
    }
    Assertion(bm_get_entry(handle)->handle == handle, "bm_get_entry(handle)->handle == handle");
    for (int i = 0; i < nframes; ++i) {
        bitmap_slot_entry* frame = bm_get_entry(handle + i);
        ++frame->preload_count;
        frame->preloaded = 2;
        frame->used_flags = BMP_AABITMAP;
    }
}
