// Bitmap manager: every image the program draws lives in a slot of a block
// table and is named by an integer handle (block << 16 | index, -1 for none).
// Images are loaded by base name (headers only), get their pixels at the first
// lock and are handed to the graphics back end through the screen record's
// operations; the back end keeps its own per-slot record in the slot.
// Everything runs on the main thread.
#pragma once

#include "globalincs/pstypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct screen;
struct SDL_Surface;

constexpr int BM_BLOCK_SIZE = 4096;
constexpr int BM_FILENAME_LEN = 32;

// Bitmap types (bitmap_slot_entry::type; 11 to 18 only appear in comp_type).
enum BM_TYPE : std::int32_t {
    BM_TYPE_NONE = 0,
    BM_TYPE_USER = 1,
    BM_TYPE_PCX = 2,
    BM_TYPE_TGA = 3,
    BM_TYPE_DDS = 4,
    BM_TYPE_PNG = 5,
    BM_TYPE_JPG = 6,
    BM_TYPE_ANI = 7,
    BM_TYPE_EFF = 8,
    BM_TYPE_RENDER_TARGET_STATIC = 9,
    BM_TYPE_RENDER_TARGET_DYNAMIC = 10,
    BM_TYPE_DXT1 = 11,
    BM_TYPE_DXT3 = 12,
    BM_TYPE_DXT5 = 13,
    BM_TYPE_BC7 = 14,
    BM_TYPE_CUBEMAP_DDS = 15,
    BM_TYPE_CUBEMAP_DXT1 = 16,
    BM_TYPE_CUBEMAP_DXT3 = 17,
    BM_TYPE_CUBEMAP_DXT5 = 18,
};

// Lock flags (bm_lock, bitmap_slot_entry::used_flags).
constexpr ushort BMP_AABITMAP = 0x001;
constexpr ushort BMP_TEX_XPARENT = 0x002;
constexpr ushort BMP_TEX_OTHER = 0x004;
constexpr ushort BMP_TEX_DXT1 = 0x008;
constexpr ushort BMP_TEX_DXT3 = 0x010;
constexpr ushort BMP_TEX_DXT5 = 0x020;
constexpr ushort BMP_TEX_BC7 = 0x040;
constexpr ushort BMP_TEX_CUBEMAP = 0x080;
constexpr ushort BMP_MASK_BITMAP = 0x100;
constexpr ushort BMP_TEX_ANY = 0x7E;

// Texture-cache kinds of the back end, shared by the bitmap queries and the
// render materials.
constexpr int TCACHE_TYPE_AABITMAP = 0;
constexpr int TCACHE_TYPE_NORMAL = 1;
constexpr int TCACHE_TYPE_XPARENT = 2;
constexpr int TCACHE_TYPE_INTERFACE = 3;
constexpr int TCACHE_TYPE_COMPRESSED = 4;
constexpr int TCACHE_TYPE_CUBEMAP = 5;

// The pixels handed to the back end.
struct bitmap {
    short w = 0;
    short h = 0;
    short rowsize = 0;  // pixels per row, equal to w
    int bpp = 0;        // bits per pixel of the data held now, 0 without data
    int true_bpp = 0;   // bits per pixel of the source image
    ushort flags = 0;
    ubyte* data = nullptr;
    ubyte* palette = nullptr;
};

struct bitmap_slot_entry {
    char filename[BM_FILENAME_LEN] = {};
    uint signature = 0;
    int handle = 0;
    BM_TYPE type = BM_TYPE_NONE;
    BM_TYPE comp_type = BM_TYPE_NONE;
    sbyte ref_count = 0;   // outstanding locks
    int dir_type = -1;     // path type the file was found under
    int mem_taken = 0;     // bytes a lock allocates
    int num_mipmaps = 0;
    ubyte preloaded = 0;   // 0 none, 1 texture, 2 anti-aliased bitmap
    int preload_count = 0;
    ushort used_flags = 0;
    int load_count = 0;
    bitmap bm;

    // Which layout is in use follows from type.
    union info_t {
        struct {
            void* data;
            ubyte bpp;
            ushort flags;
        } user;
        struct {
            int first_frame;
            int num_frames;
            int keyframe;
            float total_time;
            ubyte fps;
            ubyte frames_as_array;
            struct {
                BM_TYPE type;
                char filename[BM_FILENAME_LEN];
            } eff;
            ubyte is_apng;
            // Animated PNG: when this frame ends, in seconds from the start.
            float apng_frame_time;
        } ani;
    } info = {};

    uint data_size = 0;
};

// True for a frame of an ANI, an EFF or an animated PNG.
inline bool bm_is_anim(const bitmap_slot_entry* entry)
{
    return entry->type == BM_TYPE_ANI || entry->type == BM_TYPE_EFF ||
           (entry->type == BM_TYPE_PNG && entry->info.ani.is_apng != 0);
}

// Base of the back end's per-slot record.
class gr_bitmap_info {
public:
    virtual ~gr_bitmap_info() = default;
};

struct bitmap_slot {
    bitmap_slot_entry entry;
    // Survives clearing the entry for reuse.
    std::unique_ptr<gr_bitmap_info> gr_info;
};

using bitmap_block = std::array<bitmap_slot, BM_BLOCK_SIZE>;

// Blocks are only appended. Appending may move every block, so code keeps
// handles, not slot pointers, across anything that may load a bitmap.
extern std::vector<std::unique_ptr<bitmap_block>> bm_blocks;
extern bool bm_inited;

// Bytes of pixel memory all slots account for (the sum of data_size).
extern std::size_t bm_texture_ram;
// Limit set by the "bmpman ram" console command; reported, not enforced (0: none).
extern std::size_t bm_max_ram;
// While set, a load never reuses an entry that is already loaded.
extern bool bm_ignore_duplicates;

// Render-target flags (bm_new_render_target, kept in the target's bm flags).
constexpr int BMP_FLAG_RENDER_TARGET_STATIC = 0x01;  // with a memory copy
constexpr int BMP_FLAG_RENDER_TARGET_DYNAMIC = 0x02; // without one (any flags lacking 0x01)
constexpr int BMP_FLAG_CUBEMAP = 0x04;
constexpr int BMP_FLAG_RENDER_TARGET_MIPMAP = 0x08; // passed to the back end

// bitmap::flags: transparent-key pixels were already cleared.
constexpr ushort BMP_FLAG_XPARENT_CLEARED = 0x02;

// ---- The graphics front end ----

// What the manager needs of the graphics front end, which sits above this
// module: its screen record, whose operations reach the back end, and the two
// front-end calls below. Graphics start-up installs it before bm_init.
struct bm_graphics_interface {
    screen* record = nullptr;
    // Recomputes the projection after the drawing surface changed size.
    std::function<void()> reset_viewport_projection;
    // Fills a rectangle in pixels with an opaque colour ("bm_frag").
    std::function<void(int x, int y, int w, int h, int r, int g, int b)> draw_rect;
};
void bm_set_graphics_interface(const bm_graphics_interface& gi);

// ---- Start-up, slots and handles ----

// The caller's contract for handles: a handle is the slot's block and index
// and nothing more. Once released (bm_release), the same value names whatever
// image later takes that slot, and bm_is_valid cannot tell the two apart. A
// caller forgets a handle when it releases it and never uses it afterwards.

// Asserts when already initialised; adds the first block.
void bm_init();
// Frees every slot's pixels and back-end record and drops all blocks.
void bm_close();
// Appends a block of free slots and tells the back end about each.
void bm_add_block();

int bm_make_handle(int block, int index);
bitmap_slot* bm_get_slot(int handle);
bitmap_slot_entry* bm_get_entry(int handle);

// Handle of the first of n consecutive free slots inside one block, from
// first_block on; appends a block when none has room. -1 for n < 1.
int bm_find_free_slots(int n, int first_block = 0);

// True when the manager is initialised and the handle names the slot that
// holds it now. Safe for any integer.
bool bm_is_valid(int handle);

// Width, height, frame count and fps (outputs optional; flags is not written).
// Returns the first frame of an animation, the handle itself otherwise, or
// -1 (outputs zeroed) for -1 or a free slot.
int bm_get_info(int handle, int* w = nullptr, int* h = nullptr, ushort* flags = nullptr, int* nframes = nullptr,
    int* fps = nullptr);
BM_TYPE bm_get_type(int handle);
// Copies the slot's file name (BM_FILENAME_LEN bytes), or "" for a handle
// that is not valid. False in that case.
bool bm_get_filename(int handle, char* filename);
int bm_get_num_mipmaps(int handle);
// True for a valid handle whose image is not PCX and has a 32-bit source.
bool bm_has_alpha_channel(int handle);
// The type for a render target, else 0.
int bm_is_render_target(int handle);
// The DDS compression code of a compressed image (0 when the back end keeps
// no compressed textures or the image is not compressed).
int bm_is_compressed(int handle);
int bm_get_tcache_type(int handle);
// Whether the back end may keep the frames of this animation as one array.
int bm_is_texture_array(int handle);
// First frame of the texture array the handle belongs to, and its size.
int bm_get_base_frame(int handle, int* num_frames = nullptr);
int bm_get_array_index(int handle);
int bm_get_num_slots();
int bm_get_num_used_slots();
// The "bmpslots" listing in the debug log.
void bm_print_bitmaps();

// ---- Loading and release ----

// Loads the header of a still image by base name (an extension given is cut
// off); reuses a loaded entry of that name. Handle or -1.
int bm_load(const char* filename);
int bm_load(const QRT_string& filename);
// bm_load that never reuses a loaded entry.
int bm_load_duplicate(const char* filename);
// An animation of that name, else a still image (one frame).
int bm_load_either(const char* filename, int* nframes = nullptr, int* fps = nullptr, int* keyframe = nullptr,
    bool can_drop_frames = false, int dir_type = -1);
// Whether an animation or image of that name exists (loads and releases it).
bool bm_is_loadable(const char* name);
// The still-image extensions bm_load tries, in its search order.
constexpr int BM_NUM_TYPES = 5;
extern const char* const bm_ext_list[BM_NUM_TYPES];
// Whether bm_load finds a file for the name (an extension on it is dropped),
// without loading it.
bool bm_file_exists(const char* filename);
// A slot over the caller's pixels (which must outlive it). bpp 8 needs
// BMP_AABITMAP; otherwise 16, 24 or 32.
int bm_create_from_pixels(int bpp, int w, int h, void* data, int flags = 0);

// 1 when the slot (or the whole animation) was freed, 0 when refused (locked,
// still loaded elsewhere, or a render target without force).
int bm_release(int handle, bool force = false);
// Frees the pixels and keeps the slot: 1 done, 0 refused, -1 not applicable.
int bm_unload_pixels(int handle, bool force = false);
// Frees the pixels without telling the back end: 1, 0 (locked) or -1.
int bm_unload_fast(int handle);
// Frees one entry's pixels and tells the back end (release: the slot goes).
void bm_discard_pixels(bitmap_slot* slot, bool release = false);
void bm_free_data_fast(int handle);
// Points a loaded, unlocked entry at another file of the same type.
int bm_reload(int handle, const char* filename);

// Pixel memory for a slot, accounted in its data_size. Null for size 0.
void* bm_malloc(int handle, std::size_t size);
void bm_update_memory_used(int handle, std::size_t size);

void bm_mark_for_page_in(int handle);
void bm_page_in_frames(int handle, int nframes);

// ---- Animations ----

// Loads every frame of an ANI, EFF or animated PNG into consecutive slots.
// Outputs optional. Returns the first frame's handle or -1.
int bm_load_animation(const char* filename, int* nframes = nullptr, int* fps = nullptr, int* keyframe = nullptr,
    float* total_time = nullptr, bool can_drop_frames = false, int dir_type = -1);
// True when the name is set, is not "none" or "<none>" (any case), and loads
// as an animation or a still image; the test load is released again.
bool bm_validate_filename(const char* filename);
// Reads an EFF descriptor (outputs optional); true on success.
bool bm_parse_eff(const char* filename, int dir_type, int* nframes, int* nfps, int* key, BM_TYPE* type);
// Frame index of an animation for an elapsed time in seconds; total > 0
// stretches the animation to that length.
int bm_anim_frame_at_time(int first_frame, float elapsed, float total = 0.0f, bool loop = false);

// ---- Locking and render targets ----

// Reads the pixels at the first lock, converts them to bpp and the kind the
// flags ask for and hands them to the back end. Null on failure.
bitmap* bm_lock(int handle, int bpp, ushort flags, bool nodebug = false);
void bm_release_lock(int handle);
// The first load of the pixels: 0 on success or when already present, -1.
int bm_load_image_data(int handle, int bpp, ushort flags, bool nodebug = false);
// Final adjustments of freshly read pixels (transparent key, depth checks).
void bm_convert_format(bitmap* bmp, ushort flags);

int bm_new_render_target(int width, int height, int flags);
// Draws into the target (handle >= 0) or back into the screen (handle < 0).
bool bm_switch_render_target(int handle, int face = 0);
// Frees the back end's data of a render target; the slot stays in use.
bool bm_release_rendertarget(int handle);

// A new 32-bit surface holding a copy of the bitmap (caller frees it), or
// null when the surface cannot be made or the bitmap cannot be locked.
SDL_Surface* bm_to_sdl_surface(int handle);

// A view of one bitmap's pixels as the back end holds them, cached per handle
// until bm_lookup_cache_clear.
class bitmap_lookup {
public:
    explicit bitmap_lookup(int bitmap_num);
    bool valid() const { return bitmap_data != nullptr; }
    // Alpha at texture coordinates u, v (wrapped into 0..1), 0..1.
    float get_channel_alpha(float u, float v) const;

private:
    const ubyte* bitmap_data = nullptr; // owned by the cache
    int width = 0;
    int height = 0;
    int num_channels = 0;
};
void bm_lookup_cache_clear();
