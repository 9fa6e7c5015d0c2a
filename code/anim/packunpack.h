// ANI animations: the shared record of one loaded ANI file (palette, key
// frames, run-length-packed frames of 8-bit palette indices) and the play
// instances that decode its frames one after another into a frame buffer at
// 8, 16, 24 or 32 bits per pixel. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

// anim::flags
constexpr int ANF_STREAMED = 0x2;      // read from the file while playing (never set by this loader)
constexpr int ANF_XLATED = 0x4;        // palette translated
constexpr int ANF_ALL_KEYFRAMES = 0x8; // every frame is a key frame

// Packing methods (first byte of every packed frame).
constexpr ubyte PACKING_METHOD_RLE = 0;        // escape byte 238, skip value 254
constexpr ubyte PACKING_METHOD_RLE_NOSKIP = 1; // escape byte 238
constexpr ubyte PACKING_METHOD_STD = 2;        // high bit marks a run, skip value 254
constexpr ubyte PACKING_METHOD_STD_NOSKIP = 3; // high bit marks a run
constexpr ubyte PACKER_CODE = 238;             // escape byte of methods 0 and 1
constexpr ubyte TRANSPARENT_CODE = 254;        // skip value of methods 0 and 2

constexpr int ANI_PALETTE_SIZE = 768;

// A frame that restarting playback can jump to: its number and the offset of
// its packed data from the start of the compressed data.
struct key_frame {
    int frame_num = 0;
    int offset = 0;
};

// One loaded ANI file, shared by everything that plays it (reference-counted).
struct anim {
    anim* next = nullptr;
    char name[MAX_PATH_LEN] = {}; // with ".ani"
    int ref_count = 0;
    int num_instances = 0;
    int width = 0;
    int height = 0;
    int total_frames = 0;
    int version = 0;
    int fps = 0;
    float time = 0.0f; // total_frames / fps
    ubyte packer_code = 0;
    ubyte palette[ANI_PALETTE_SIZE] = {};
    ubyte palette_translation[256] = {};
    int screen_sig = 0;
    ubyte xparent_r = 0;
    ubyte xparent_g = 255;
    ubyte xparent_b = 0;
    int num_keys = 0;
    std::vector<key_frame> keys;
    std::vector<ubyte> data; // the packed frames, one after another
    int flags = 0;
};

// A play position in one anim. Owns its frame buffer; keeps its anim alive.
struct anim_instance {
    anim* parent = nullptr;
    // Where the next frame's packed data starts in parent->data; null once
    // the last frame was decoded or the data turned out damaged.
    ubyte* file_offset = nullptr;
    int frame_num = -1; // last decoded frame
    int bpp = 0;
    std::vector<ubyte> frame; // width x height x bpp / 8
};

// The loaded files, most recent first.
extern anim* first_anim;

// Creates a play instance at bpp (8, 16, 24 or 32) with a zeroed frame buffer.
anim_instance* init_anim_instance(anim* ptr, int bpp);
void free_anim_instance(anim_instance* inst);

// Decodes the next frame over the previous one and returns the frame buffer;
// null after the last frame, or when the frame's data is damaged (logged; no
// later frame is decoded either). bpp must be the instance's.
ubyte* anim_get_next_raw_buffer(anim_instance* inst, bool aabitmap, int bpp);

// Resets the record's palette translation to identity when the screen
// signature changed since it was made (graphics were restarted).
void anim_check_for_palette_change(anim* ptr);

// Decodes one packed frame starting at ptr (inside the instance's anim data)
// into frame: size pixels at bpp bits each. pal_translate, when given, maps
// each index first. Returns the position after the frame, or null when the
// method byte is unknown or the data ends before the frame does; runs longer
// than the pixels left are cut there.
ubyte* unpack_frame(anim_instance* ai, ubyte* ptr, ubyte* frame, int size, const ubyte* pal_translate, bool aabitmap,
    int bpp);

// Where the anim records the screen signature their palette translation was
// made for. The graphics side installs its source; until then it is 0.
using anim_screen_signature_fn = int (*)();
void anim_set_screen_signature_source(anim_screen_signature_fn fn);
