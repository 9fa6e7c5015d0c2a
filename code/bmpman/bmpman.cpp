/*
 * Keeps the table of bitmap slots and answers questions about them. Slots live in fixed-size
 * blocks that are added on demand, and an integer handle packs block number and index, so a lookup
 * is a shift and a mask. A second index maps lower-cased names without extension to handles and
 * has to be kept in step with the entries. The graphics interface must be set before bm_init,
 * because creating and freeing slots calls into the screen record. The console commands at the end
 * report on the same table and can flush pixels or change the memory limit.
 */
#include "bmpman/bmpman.h"

#include "bmpman/bm_local.h"

#include "anim/packunpack.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "ddsutils/ddsutils.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "io/key.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>

// Blocks are held by pointer so that growing the vector does not move the slots. Slot and entry
// pointers therefore stay good until bm_close destroys the blocks.
std::vector<std::unique_ptr<bitmap_block>> bm_blocks;
bool bm_inited = false;
std::size_t bm_texture_ram = 0;
// Limit in bytes; zero means no limit.
std::size_t bm_max_ram = 0;
bool bm_ignore_duplicates = false;

namespace {

// Source of the values from bm_next_signature. Each call returns the current value and then steps
// it, so the first is 0x1234 and the next 0x1235.
uint Bm_signature_counter = 0x1234;
bm_graphics_interface Bm_graphics;

// Handles of the used slots by bm_name_key of their names.
std::unordered_map<std::string, std::vector<int>> Bm_slots_by_name;

// Lower-cases a given number of characters, so a caller can pass just part of a string. The cast
// to unsigned char is needed because std::tolower is undefined for negative char values.
std::string bm_lower(const char* text, std::size_t length)
{
    std::string key(text, length);
    for (char& c : key) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

// Cuts the name at its last dot before lower-casing, so "Ship.TGA" and "ship.dds" share the key
// "ship", while "a.b.dds" gives "a.b". A name without a dot is used whole.
std::string bm_name_key(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return bm_lower(name, dot != nullptr ? static_cast<std::size_t>(dot - name) : std::strlen(name));
}

} // namespace

// ---- Graphics front end ----

void bm_set_graphics_interface(const bm_graphics_interface& gi)
{
    Bm_graphics = gi;
    // The ANI decoder stamps its palettes with the screen's signature.
    anim_screen_signature_fn source = nullptr;
    // With a null record the source stays null too, so the decoder is not left with a function
    // that would fail in bm_screen. The function asks for the signature at each call rather than
    // storing today's value.
    if (gi.record != nullptr) {
        source = []() { return bm_screen().signature; };
    }
    anim_set_screen_signature_source(source);
}

screen& bm_screen()
{
    Verify(Bm_graphics.record != nullptr);
    return *Bm_graphics.record;
}

const bm_graphics_interface& bm_graphics()
{
    return Bm_graphics;
}

uint bm_next_signature()
{
    return Bm_signature_counter++;
}

// ---- Entries ----

void bm_clear_entry(bitmap_slot_entry* entry)
{
    *entry = bitmap_slot_entry();
    entry->dir_type = -1;
}

// Turns an entry back into a free slot. BM_TYPE_NONE is what bm_find_free_slots looks for, and the
// handle of -1 makes bm_is_valid reject old handles to this slot.
void bm_mark_released(bitmap_slot_entry* entry)
{
    // Must come first: the name index is searched by filename and handle, and both are overwritten
    // below. Done later, the old handle would stay listed under the old name.
    bm_names_remove(*entry);
    bm_clear_entry(entry);
    entry->type = BM_TYPE_NONE;
    entry->comp_type = BM_TYPE_NONE;
    entry->dir_type = -1;
    std::strcpy(entry->filename, "IVE_BEEN_RELEASED!");
    entry->signature = 0xDEADBEEF;
    entry->ref_count = -1;
    entry->info.ani.first_frame = -1;
    entry->handle = -1;
}

// ---- Slots by name ----

void bm_names_add(const bitmap_slot_entry& entry)
{
    // Filename and handle must already be set in the entry. Duplicates are not checked for, so
    // adding an entry twice lists its handle twice; bm_names_remove takes out both.
    Bm_slots_by_name[bm_name_key(entry.filename)].push_back(entry.handle);
}

void bm_names_remove(const bitmap_slot_entry& entry)
{
    // An entry that was never added is simply ignored. The filename must still be the one it was
    // added under, or the wrong list is searched.
    const auto found = Bm_slots_by_name.find(bm_name_key(entry.filename));
    if (found == Bm_slots_by_name.end()) {
        return;
    }
    std::vector<int>& handles = found->second;
    handles.erase(std::remove(handles.begin(), handles.end(), entry.handle), handles.end());
    // Dropping the empty list keeps the map from collecting keys for names that are no longer in
    // use.
    if (handles.empty()) {
        Bm_slots_by_name.erase(found);
    }
}

void bm_names_clear()
{
    Bm_slots_by_name.clear();
}

// Returns the lowest handle with this name that the callback accepts, or -1. The base is
// lower-cased but not cut at a dot, so it has to come without its extension. The callback runs
// while the handle list is being walked and must not add or remove names.
int bm_names_find(const char* base, const std::function<bool(const bitmap_slot_entry&)>& accept)
{
    const std::string key = bm_lower(base, std::strlen(base));
    const auto found = Bm_slots_by_name.find(key);
    if (found == Bm_slots_by_name.end()) {
        return -1;
    }
    int best = -1;
    for (const int handle : found->second) {
        // Skips handles that cannot improve the result before doing the costlier checks. With 9,
        // 4, 7 listed and all acceptable, 9 is taken, 4 replaces it and 7 is skipped.
        if (best >= 0 && handle > best) {
            continue;
        }
        const bitmap_slot_entry* entry = bm_get_entry(handle);
        // The slot itself has the final word: a listed handle whose slot has since been freed,
        // reused or renamed is passed over.
        if (entry->type != BM_TYPE_NONE && entry->handle == handle && bm_name_key(entry->filename) == key &&
            accept(*entry)) {
            best = handle;
        }
    }
    return best;
}

// Refuses sizes that would not fit a short for width and height or an int for the byte count. A
// width of 32767 passes and 32768 does not; negative dimensions are refused as well.
bool bm_size_fits_slot(const char* name, int w, int h, std::size_t size)
{
    if (w < 0 || h < 0 || w > SHRT_MAX || h > SHRT_MAX || size > static_cast<std::size_t>(INT_MAX)) {
        log_printf_category("BmpMan", "%s is too large to load (%dx%d).\n", name, w, h);
        return false;
    }
    return true;
}

// ---- Start-up and shut-down ----

void bm_init()
{
    Assertion(!bm_inited, "bmpman cannot be initialized more than once!");
    // Every slot operation below reaches the back end through this record.
    Verify(Bm_graphics.record != nullptr);
    bm_add_block();
    bm_inited = true;
}

void bm_close()
{
    // Makes a second call, or one without a prior bm_init, do nothing.
    if (!bm_inited) {
        return;
    }
    for (auto& block : bm_blocks) {
        for (bitmap_slot& slot : *block) {
            bm_screen().op_bm_free_texture(&slot, false);
            bitmap_slot_entry& entry = slot.entry;
            if (entry.type != BM_TYPE_NONE) {
                // The total is unsigned, so the subtraction is capped to stop it wrapping: with
                // 100 bytes counted and an entry of 150, it takes off 100 and ends at zero.
                bm_texture_ram -= std::min<std::size_t>(bm_texture_ram, entry.data_size);
                // Pixels of user bitmaps are left alone. Those of other types go to std::free, so
                // they must come from malloc or a relative, not from new.
                if (entry.type != BM_TYPE_USER && entry.bm.data != nullptr) {
                    std::free(entry.bm.data);
                }
            }
            entry.bm = bitmap();
            entry.data_size = 0;
            entry.signature = bm_next_signature();
            slot.gr_info.reset();
        }
    }
    // This ends the life of every slot and entry pointer handed out so far. The name index is
    // emptied with it, since its handles would otherwise refer to blocks that are gone.
    bm_blocks.clear();
    bm_names_clear();
    bm_inited = false;
}

void bm_add_block()
{
    // The block joins the vector first and is then set up in place. Each entry is cleared before
    // the back end sees the slot, and gets its signature last.
    bm_blocks.push_back(std::make_unique<bitmap_block>());
    for (bitmap_slot& slot : *bm_blocks.back()) {
        bm_clear_entry(&slot.entry);
        bm_screen().op_bm_init_slot(&slot);
        bm_screen().op_bm_free_texture(&slot, false);
        slot.entry.signature = bm_next_signature();
    }
}

// ---- Handles ----

int bm_make_handle(int block, int index)
{
    Assertion(block >= 0, "Negative block values are not allowed!");
    Assertion(index >= 0, "Negative index values are not allowed!");
    // Block number in the upper 16 bits, index in the lower 16: block 2, index 5 gives 0x20005, or
    // 131077. Block numbers above 32767 would not leave a non-negative handle.
    return (block << 16) | (index & 0xFFFF);
}

// Undoes bm_make_handle: 131077 >> 16 is block 2 and 131077 & 0xFFFF is index 5. The slot is
// returned even if it is free or now holds another bitmap, so callers with a doubtful handle
// should ask bm_is_valid first.
bitmap_slot* bm_get_slot(int handle)
{
    Assertion(handle >= 0, "Invalid handle %d passed to bm_get_slot!", handle);
    const int block = handle >> 16;
    const int index = handle & 0xFFFF;
    Assertion(block < static_cast<int>(bm_blocks.size()), "Bitmap handle %d has an invalid block number %d!", handle,
        block);
    Assertion(index < BM_BLOCK_SIZE, "Bitmap handle %d has an invalid block index %d!", handle, index);
    return &(*bm_blocks[block])[index];
}

bitmap_slot_entry* bm_get_entry(int handle)
{
    return &bm_get_slot(handle)->entry;
}

// Finds n neighbouring free slots within one block, so the frames of an animation can have
// consecutive handles, and returns the first. Nothing is reserved: until the caller gives the
// entries a type, another search can return the same slots. A count below 1 or as large as a whole
// block gives -1.
int bm_find_free_slots(int n, int first_block)
{
    Assertion(n < BM_BLOCK_SIZE, "Can not allocate bitmap block with %d slots! Block size is only %zu!", n,
        static_cast<std::size_t>(BM_BLOCK_SIZE));
    if (n < 1 || n >= BM_BLOCK_SIZE) {
        return -1;
    }

    const auto search = [n](int block) {
        int run = 0;
        for (int i = 0; i < BM_BLOCK_SIZE; ++i) {
            if ((*bm_blocks[block])[i].entry.type == BM_TYPE_NONE) {
                // Ends at the last slot of the run and works back to its start: for n = 3 with
                // slots 4 to 6 free, the run reaches 3 at i = 6 and the index is 6 - 3 + 1 = 4.
                if (++run == n) {
                    return bm_make_handle(block, i - n + 1);
                }
            } else {
                // A used slot breaks the run. The count also starts again for each block, because
                // handles are not consecutive across a block boundary.
                run = 0;
            }
        }
        return -1;
    };

    // Starting at a later block lets a caller keep some bitmaps out of the earlier ones. A
    // negative value starts at block 0, and one past the end goes straight to a new block.
    for (int block = std::max(first_block, 0); block < static_cast<int>(bm_blocks.size()); ++block) {
        const int handle = search(block);
        if (handle >= 0) {
            return handle;
        }
    }
    // Only the new block needs searching, and since n is smaller than a block, the run fits in it.
    bm_add_block();
    return search(static_cast<int>(bm_blocks.size()) - 1);
}

bool bm_is_valid(int handle)
{
    if (!bm_inited || handle < 0) {
        return false;
    }
    // Handles can arrive from data and scripts: check the block here in both
    // builds rather than relying on the slot lookup's assertions.
    if ((handle >> 16) >= static_cast<int>(bm_blocks.size())) {
        return false;
    }
    // Being in range is not enough: the entry must also carry this very handle, which a released
    // slot does not, as its handle is -1.
    return bm_get_entry(handle)->handle == handle;
}

// ---- Queries ----

int bm_get_info(int handle, int* w, int* h, ushort* /*flags*/, int* nframes, int* fps)
{
    // The result is the first frame's handle for an animation, the handle itself for a still
    // image, and -1 on failure. Each output pointer may be null. Before start-up the outputs are
    // left untouched, while the failures below set them to zero.
    if (!bm_inited) {
        return -1;
    }
    const auto clear_outputs = [&]() {
        if (w != nullptr) {
            *w = 0;
        }
        if (h != nullptr) {
            *h = 0;
        }
        if (nframes != nullptr) {
            *nframes = 0;
        }
        if (fps != nullptr) {
            *fps = 0;
        }
    };
    if (handle < 0 || (handle >> 16) >= static_cast<int>(bm_blocks.size())) {
        clear_outputs();
        return -1;
    }

    const bitmap_slot_entry* entry = bm_get_entry(handle);
    Assertion(entry->handle == handle,
        "Invalid bitmap handle %d passed to bm_get_info().\nThis might be due to an invalid animation somewhere else.\n",
        handle);
    // Repeats the asserted condition as an ordinary check, so a build without assertions also
    // reports failure instead of another bitmap's data.
    if (entry->type == BM_TYPE_NONE || entry->handle != handle) {
        clear_outputs();
        return -1;
    }

    if (w != nullptr) {
        *w = entry->bm.w;
    }
    if (h != nullptr) {
        *h = entry->bm.h;
    }
    if (bm_is_anim(entry)) {
        if (nframes != nullptr) {
            *nframes = entry->info.ani.num_frames;
        }
        if (fps != nullptr) {
            *fps = entry->info.ani.fps;
        }
        // Frame 3 of an animation that starts at handle 40 is handle 43, and asking about it
        // returns 40.
        return entry->info.ani.first_frame;
    }
    if (nframes != nullptr) {
        *nframes = 1;
    }
    if (fps != nullptr) {
        *fps = 0;
    }
    return handle;
}

BM_TYPE bm_get_type(int handle)
{
    Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
    return bm_get_entry(handle)->type;
}

// The buffer must have room for BM_FILENAME_LEN bytes, because that many are copied however short
// the name is. The last byte is then forced to zero so the text is terminated. An invalid handle
// gives an empty string and false.
bool bm_get_filename(int handle, char* filename)
{
    if (!bm_is_valid(handle)) {
        filename[0] = '\0';
        return false;
    }
    std::memcpy(filename, bm_get_entry(handle)->filename, BM_FILENAME_LEN);
    filename[BM_FILENAME_LEN - 1] = '\0';
    return true;
}

int bm_get_num_mipmaps(int handle)
{
    const bitmap_slot_entry* entry = bm_get_entry(handle);
    // A stored count of zero is reported as one, so callers can loop over levels without a special
    // case.
    return entry->num_mipmaps == 0 ? 1 : entry->num_mipmaps;
}

bool bm_has_alpha_channel(int handle)
{
    if (!bm_is_valid(handle)) {
        return false;
    }
    const bitmap_slot_entry* entry = bm_get_entry(handle);
    // PCX images are excluded even when their true depth is 32 bits.
    return entry->type != BM_TYPE_PCX && entry->bm.true_bpp == 32;
}

int bm_is_render_target(int handle)
{
    const BM_TYPE type = bm_get_entry(handle)->type;
    // Returns the render target type itself rather than just 1, so a caller can use it as a flag
    // or tell static from dynamic.
    return (type == BM_TYPE_RENDER_TARGET_STATIC || type == BM_TYPE_RENDER_TARGET_DYNAMIC) ? type : 0;
}

// Gives the DDS compression code for the slot, the reverse of the mapping in bm_read_header. Zero
// covers uncompressed data, uncompressed cube maps included, and also every bitmap while
// compressed textures are switched off.
int bm_is_compressed(int handle)
{
    if (!Use_compressed_textures) {
        return 0;
    }
    switch (bm_get_entry(handle)->comp_type) {
    case BM_TYPE_DXT1:
        return DDS_DXT1;
    case BM_TYPE_DXT3:
        return DDS_DXT3;
    case BM_TYPE_DXT5:
        return DDS_DXT5;
    case BM_TYPE_BC7:
        return DDS_BC7;
    case BM_TYPE_CUBEMAP_DXT1:
        return DDS_CUBEMAP_DXT1;
    case BM_TYPE_CUBEMAP_DXT3:
        return DDS_CUBEMAP_DXT3;
    case BM_TYPE_CUBEMAP_DXT5:
        return DDS_CUBEMAP_DXT5;
    default:
        return 0;
    }
}

int bm_get_tcache_type(int handle)
{
    return bm_is_compressed(handle) != 0 ? TCACHE_TYPE_COMPRESSED : TCACHE_TYPE_NORMAL;
}

namespace {

// Only frame 0 of an animation records whether its frames form an array.
int bm_frames_as_array(const bitmap_slot_entry* entry)
{
    // Reads the flag from the first frame, falling back to the entry's own copy if that frame's
    // handle is not valid.
    const int first = entry->info.ani.first_frame;
    return bm_is_valid(first) ? bm_get_entry(first)->info.ani.frames_as_array : entry->info.ani.frames_as_array;
}

} // namespace

int bm_is_texture_array(int handle)
{
    const bitmap_slot_entry* entry = bm_get_entry(handle);
    // A still image counts as an array of one layer, hence 1.
    return bm_is_anim(entry) ? bm_frames_as_array(entry) : 1;
}

// Gives the handle whose texture holds this frame, and how many frames share it. For frames stored
// as an array that is the first frame and the full count; a still image or a separately stored
// frame gives itself and 1. Failure gives -1 and 0, and num_frames may be null.
int bm_get_base_frame(int handle, int* num_frames)
{
    const auto result = [num_frames](int base, int count) {
        if (num_frames != nullptr) {
            *num_frames = count;
        }
        return base;
    };
    if (handle == -1 || !bm_inited || !bm_is_valid(handle)) {
        return result(-1, 0);
    }
    const bitmap_slot_entry* entry = bm_get_entry(handle);
    if (entry->type == BM_TYPE_NONE) {
        return result(-1, 0);
    }
    if (bm_is_anim(entry)) {
        if (bm_frames_as_array(entry) == 0) {
            return result(handle, 1);
        }
        const int first = entry->info.ani.first_frame;
        return result(first, bm_get_entry(first)->info.ani.num_frames);
    }
    return result(handle, 1);
}

int bm_get_array_index(int handle)
{
    const int base = bm_get_base_frame(handle, nullptr);
    // Works as a layer number because the frames of an array have consecutive handles: handle 43
    // with base 40 is layer 3. Separate frames and invalid handles give 0.
    return base < 0 ? 0 : handle - base;
}

int bm_get_num_slots()
{
    if (!bm_inited) {
        return -1;
    }
    // This is capacity, free slots included, and it grows by a whole block at a time.
    return static_cast<int>(bm_blocks.size()) * BM_BLOCK_SIZE;
}

int bm_get_num_used_slots()
{
    if (!bm_inited) {
        return -1;
    }
    // Counted afresh on each call, so there is no running total to keep in step when slots are
    // taken or released.
    int used = 0;
    for (const auto& block : bm_blocks) {
        for (const bitmap_slot& slot : *block) {
            if (slot.entry.type != BM_TYPE_NONE) {
                ++used;
            }
        }
    }
    return used;
}

// ---- Debug console ----

void bm_print_bitmaps()
{
    for (const auto& block : bm_blocks) {
        for (const bitmap_slot& slot : *block) {
            const bitmap_slot_entry& entry = slot.entry;
            if (entry.type == BM_TYPE_NONE) {
                continue;
            }
            // A non-zero data size is what marks an entry as locked in the log. Sizes are printed
            // in units of 1024 * 1024 bytes, so 3145728 bytes shows as 3.000M.
            if (entry.data_size != 0) {
                log_printf_category("BMP DEBUG", "BMPMAN = num: %d, name: %s, handle: %d - (%s) size: %.3fM\n",
                    entry.handle, entry.filename, entry.handle, "*LOCKED*",
                    static_cast<float>(entry.data_size) / 1024.0f / 1024.0f);
            } else {
                log_printf_category("BMP DEBUG", "BMPMAN = num: %d, name: %s, handle: %d\n", entry.handle,
                    entry.filename, entry.handle);
            }
        }
    }
    log_printf_category("BMP DEBUG", "BMPMAN = LOCKED memory usage: %.3fM\n",
        static_cast<float>(bm_texture_ram) / 1024.0f / 1024.0f);
}

namespace {

// The commands below ask this before anything else, so a request for help prints the usage text
// and changes nothing.
bool bm_dc_help_requested()
{
    return console_accept_either_token("help", "--help");
}

void bm_dc_bmpslots()
{
    if (bm_dc_help_requested()) {
        console_printf("Usage: bmpslots\n");
        console_printf("\tWrites bitmap slot info to mv2_open.log\n");
        return;
    }
    bm_print_bitmaps();
}

void bm_dc_bmpman()
{
    if (bm_dc_help_requested()) {
        console_printf("Usage: BmpMan [arg]\nWhere arg can be any of the following:\n");
        console_printf("\tflush    Unloads all bitmaps.\n");
        console_printf("\tram [x]  Sets max mem usage to x MB. (Set to 0 to have no limit.)\n");
        console_printf("\t?        Displays status of Bitmap manager.\n");
        return;
    }

    // Options are tried in turn and each branch returns, so one call carries out one action; the
    // final message is reached only if none matched.
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("Total RAM usage: %zu bytes\n", bm_texture_ram);
        // The comparisons are strict, so a limit of exactly 1048576 bytes is shown as 1024.0 KB,
        // not 1.0 MB.
        if (bm_max_ram > 1024 * 1024) {
            console_printf("\tMax RAM allowed: %.1f MB\n", static_cast<float>(bm_max_ram) / (1024.0f * 1024.0f));
        } else if (bm_max_ram > 1024) {
            console_printf("\tMax RAM allowed: %.1f KB\n", static_cast<float>(bm_max_ram) / 1024.0f);
        } else if (bm_max_ram > 0) {
            console_printf("\tMax RAM allowed: %d bytes\n", static_cast<int>(bm_max_ram));
        } else {
            console_printf("\tNo RAM limit\n");
        }
        return;
    }

    if (console_accept_token("flush")) {
        console_printf("Total RAM usage before flush: %zu bytes\n", bm_texture_ram);
        for (auto& block : bm_blocks) {
            for (bitmap_slot& slot : *block) {
                if (slot.entry.type != BM_TYPE_NONE) {
                    bm_discard_pixels(&slot, false);
                }
            }
        }
        console_printf("Total RAM after flush: %zu bytes\n", bm_texture_ram);
        return;
    }

    if (console_accept_token("ram")) {
        const int megabytes = console_read_int();
        if (megabytes > 0) {
            console_printf("BmpMan limited to %i, MB's\n", megabytes);
            // The cast comes before the multiplication so that it is done in std::size_t; as an
            // int, 2048 MB would already overflow.
            bm_max_ram = static_cast<std::size_t>(megabytes) * 1024 * 1024;
        } else if (megabytes == 0) {
            console_printf("!!BmpMan memory is unlimited!!\n");
            bm_max_ram = 0;
        } else {
            console_printf("Illegal value. Must be non-negative.");
        }
        return;
    }

    console_printf("<BmpMan> No argument given\n");
}

void bm_dc_used()
{
    if (bm_dc_help_requested()) {
        console_printf("Displays used bmpman slots usage with a breakdown per filetype\n\n");
        return;
    }

    // Indexed directly by type value, so the type used as the bound must not be lower than any
    // type counted below. Adding a counted type beyond it means enlarging both arrays.
    int counts[BM_TYPE_CUBEMAP_DXT5 + 1] = {};
    int eff_counts[BM_TYPE_CUBEMAP_DXT5 + 1] = {};
    int used = 0;
    for (const auto& block : bm_blocks) {
        for (const bitmap_slot& slot : *block) {
            const bitmap_slot_entry& entry = slot.entry;
            if (entry.type == BM_TYPE_NONE) {
                continue;
            }
            // Counted before the type is looked at, so a type that only triggers the warning is
            // still in the total, and the lines can then add up to less.
            ++used;
            switch (entry.type) {
            case BM_TYPE_PCX:
            case BM_TYPE_USER:
            case BM_TYPE_TGA:
            case BM_TYPE_PNG:
            case BM_TYPE_JPG:
            case BM_TYPE_DDS:
            case BM_TYPE_ANI:
            case BM_TYPE_RENDER_TARGET_STATIC:
            case BM_TYPE_RENDER_TARGET_DYNAMIC:
                ++counts[entry.type];
                break;
            case BM_TYPE_EFF:
                // An EFF animation is counted here and again by the format of its frames, so the
                // EFF/ lines break down the EFF line and are not extra slots.
                ++counts[BM_TYPE_EFF];
                switch (entry.info.ani.eff.type) {
                case BM_TYPE_DDS:
                case BM_TYPE_TGA:
                case BM_TYPE_PNG:
                case BM_TYPE_JPG:
                case BM_TYPE_PCX:
                    ++eff_counts[entry.info.ani.eff.type];
                    break;
                default:
                    report_warning(LOCATION, "Unhandled EFF image type (%i), get a coder!",
                        static_cast<int>(entry.info.ani.eff.type));
                    break;
                }
                break;
            default:
                report_warning(LOCATION, "Unhandled image type (%i), get a coder!", static_cast<int>(entry.type));
                break;
            }
        }
    }

    struct line_t {
        int count;
        const char* label;
    };
    const line_t lines[] = {
        {counts[BM_TYPE_PCX], ", PCX\n"},
        {counts[BM_TYPE_USER], ", User\n"},
        {counts[BM_TYPE_TGA], ", TGA\n"},
        {counts[BM_TYPE_PNG], ", PNG\n"},
        {counts[BM_TYPE_JPG], ", JPG\n"},
        {counts[BM_TYPE_DDS], ", DDS\n"},
        {counts[BM_TYPE_ANI], ", ANI\n"},
        {counts[BM_TYPE_EFF], ", EFF\n"},
        {eff_counts[BM_TYPE_DDS], ", EFF/DDS\n"},
        {eff_counts[BM_TYPE_TGA], ", EFF/TGA\n"},
        {eff_counts[BM_TYPE_PNG], ", EFF/PNG\n"},
        {eff_counts[BM_TYPE_JPG], ", EFF/JPG\n"},
        {eff_counts[BM_TYPE_PCX], ", EFF/PCX\n"},
        {counts[BM_TYPE_RENDER_TARGET_STATIC], ", Render/Static\n"},
        {counts[BM_TYPE_RENDER_TARGET_DYNAMIC], ", Render/Dynamic\n"},
    };
    log_printf("BmpMan Used Slots\n");
    console_printf("BmpMan Used Slots\n");
    for (const line_t& line : lines) {
        log_printf("  %4i%s", line.count, line.label);
        console_printf("  %4i%s", line.count, line.label);
    }
    const int total = bm_get_num_slots();
    log_printf("  %4i/%4i, Total\n", used, total);
    console_printf("  %4i/%4i, Total\n", used, total);
}

void bm_dc_frag()
{
    if (bm_dc_help_requested()) {
        console_printf("Displays a graphic showing the BmpMan fragmentation. Color key:\n");
        console_printf("\tGray  : NONE\n");
        console_printf("\tRed   : PCXn");
        console_printf("\tGreen : USER, TGA, PNG, DDS, other\n");
        console_printf("\tBlue  : ANI, EFF\n\n");
        console_printf("Once done reviewing the graphic, press any key to return to the console\n");
        return;
    }

    // Draws one small square per slot in handle order, then presents the frame and waits for a key
    // so the picture stays up before the console returns.
    bm_screen().op_clear();
    int x = 0;
    int y = 0;
    for (const auto& block : bm_blocks) {
        for (const bitmap_slot& slot : *block) {
            int r = 0;
            int g = 0;
            int b = 0;
            switch (slot.entry.type) {
            case BM_TYPE_NONE:
                r = g = b = 128;
                break;
            case BM_TYPE_PCX:
                r = 255;
                break;
            case BM_TYPE_ANI:
            case BM_TYPE_EFF:
                b = 255;
                break;
            default:
                g = 255;
                break;
            }
            // The drawing callback is optional. Without it the positions still advance but no
            // squares appear.
            if (bm_graphics().draw_rect) {
                bm_graphics().draw_rect(x + 2, y + 2, 4, 4, r, g, b);
            }
            x += 8;
            // Starts a new row once another 8-pixel cell would pass column 639. The last cell
            // begins at x = 624, which makes 79 cells per row.
            if (x + 8 > 639) {
                x = 0;
                y += 8;
            }
        }
    }
    bm_screen().op_present_frame();
    keyboard_wait_key();
}

// These objects are constructed at program start, before bm_init, so a handler may find no blocks
// at all; the loops over bm_blocks then do nothing.
console_command Bm_dc_bmpslots("bmpslots", "Writes bitmap slot info to mv2_open.log", bm_dc_bmpslots);
console_command Bm_dc_bmpman("bmpman", "Shows/changes bitmap caching parameters and usage", bm_dc_bmpman);
console_command Bm_dc_used("bm_used", "Shows BmpMan Slot Usage", bm_dc_used);
console_command Bm_dc_frag("bm_frag", "Shows BmpMan fragmentation", bm_dc_frag);

} // namespace
