// Generic animations and images: the small records that interface code embeds
// to show one animation (loaded into consecutive bitmap slots, or streamed
// through one bitmap whose texture each new frame overwrites) or one still
// bitmap by name. The animation record plays with looping, one-shot, reverse
// and paused play and an optional key frame from which a looping animation
// repeats. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <memory>

struct anim;
struct anim_instance;
namespace apng {
class ApngReader;
}

// generic_animation::direction
constexpr ubyte GA_FLAG_REVERSE = 0x1; // play backwards
constexpr ubyte GA_FLAG_NO_LOOP = 0x2; // stop at the end instead of wrapping
constexpr ubyte GA_FLAG_PAUSED = 0x4;  // the clock stands still

constexpr int GENERIC_NAME_LENGTH = 32; // a name of at most 31 characters

// Give back the shared ANI record and the play instance a record owns.
struct generic_ani_record_release {
    void operator()(anim* record) const;
};
struct generic_ani_instance_release {
    void operator()(anim_instance* instance) const;
};

// Movable, not copyable: it owns its stream source. The bitmaps it holds are
// released by generic_animation_unload, which callers run before the record
// goes away or is loaded again.
struct generic_animation {
    char filename[GENERIC_NAME_LENGTH] = {};
    int first_frame = -1; // loaded mode: the first frame's bitmap
    int num_frames = 0;
    int keyframe = 0;  // looping repeats from this frame after the first pass; 0 = none
    int keyoffset = 0; // streamed ANI: the key frame's offset in the packed data
    int current_frame = 0;
    int previous_frame = -1; // last frame shown
    ubyte direction = 0;     // GA_FLAG_*
    bool done_playing = false;
    float total_time = 0.0f; // seconds of one pass
    float anim_time = 0.0f;  // seconds into the pass

    // The stream source, by type: the shared ANI record and this record's
    // play instance; the animated-PNG reader with the time the shown frame
    // began; the EFF streaming slot through which later frames are read.
    // The record is declared before its instance, which must go first.
    std::unique_ptr<anim, generic_ani_record_release> ani;
    std::unique_ptr<anim_instance, generic_ani_instance_release> ani_instance;
    std::unique_ptr<apng::ApngReader> png_reader;
    float previous_frame_time = 0.0f;
    int eff_stream_bitmap = -1;

    int depth_hint = 0; // 2: a streamed ANI decodes at 16 bits per pixel, else 32
    int type = 0;       // BM_TYPE_PNG, BM_TYPE_ANI or BM_TYPE_EFF once streaming
    bool streaming = false;
    const ubyte* buffer = nullptr; // the decoded frame (not owned); null for EFF
    int height = 0;
    int width = 0;
    int bitmap_id = -1;         // streaming: the bitmap drawn
    bool use_hud_color = false; // an 8-bit coverage bitmap drawn in the current colour

    generic_animation();
    ~generic_animation();
    generic_animation(generic_animation&&) noexcept;
    generic_animation& operator=(generic_animation&&) noexcept;
    generic_animation(const generic_animation&) = delete;
    generic_animation& operator=(const generic_animation&) = delete;
};

struct generic_image {
    char filename[GENERIC_NAME_LENGTH] = {};
    int bitmap_id = -1;
};

// A bitmap, or an animation shown at a fixed rate, by name (thruster glows).
struct generic_bitmap {
    char filename[GENERIC_NAME_LENGTH] = {};
    int bitmap_id = -1;
    int num_frames = 0;
    float fps = 0.0f;
};

// Optional drawing of generic_animation_render: a quad of width x height
// pixels with the given texture coordinates and alpha, drawn only when draw
// is set.
struct generic_extras {
    int width = 0;
    int height = 0;
    float u_start = 0.0f;
    float v_start = 0.0f;
    float u_end = 1.0f;
    float v_end = 1.0f;
    float alpha = 1.0f;
    bool draw = false;
};

// Resets the record (releases nothing it holds). A name of 32 or more
// characters is a fatal error; null leaves the name empty.
void generic_animation_init(generic_animation* ga, const char* filename = nullptr);

// Loaded mode: every frame into its own slot. 0 or -1.
int generic_animation_load(generic_animation* ga);
// Streaming mode: the first of "<name>.eff", ".ani", ".png". cache keeps an
// animated PNG's decoded frames (needed to play it backwards). 0 or -1.
int generic_animation_stream(generic_animation* ga, bool cache = false);
// Streams "2_<name>" in the high-resolution class when it exists, else the
// name itself (an extension given is cut off). 0 or -1.
int generic_animation_load_hires(generic_animation* ga, const char* filename);
// Gives everything back and re-initialises the record with an empty name.
void generic_animation_unload(generic_animation* ga);

// Advances the clock and draws the frame at (x, y).
void generic_animation_render(generic_animation* ga, int x, int y, float frametime,
    const generic_extras* extras = nullptr);
// Advance the clock and make the frame's bitmap current (everything but
// animated PNG; animated PNG).
void generic_animation_advance(generic_animation* ga, float frametime);
void generic_animation_apng_frame(generic_animation* ga, float frametime, float alpha);

void generic_image_init(generic_image* gi, const char* filename = nullptr);
// An empty name, "none" or "<none>" gives -1 and leaves bitmap_id alone.
int generic_image_load(generic_image* gi);
