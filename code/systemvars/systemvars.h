// Process-wide settings that many subsystems read: the graphics detail
// settings with their default levels and user options, the debug detail flags
// and detail-level bias (console commands "detail" and "detail_level"), the
// busy pump that keeps the interface responsive during long loads, and a few
// small utilities. Main thread only.
#pragma once

#include <cstddef>

// ---- Detail settings ----

constexpr int NUM_DEFAULT_DETAIL_LEVELS = 4;

// The current graphics detail; the pilot file saves and restores all fields.
struct detail_settings {
    int level;              // default level this was taken from; -1 custom
    int nebula_detail;
    int model_detail;
    int hardware_textures;  // texture detail
    int impact_effects;     // small debris and impact effects
    int particles;
    int stars;              // number of stars
    int shield_effects;     // shield hit effects
    int lighting;           // lighting quality
    int target_view_model;  // model in the HUD target box when non-zero
    int background_bitmaps; // starfield background bitmaps when non-zero
    int decals;             // decals when non-zero
};

// Starts at the highest default level.
extern detail_settings Detail_settings;

// Below 0 only marks the settings as custom; otherwise copies the default row
// of the level (4 and above take the highest) and selects the nebula's row.
void detail_level_set(int level);

// The nebula code sits above this module and installs its row selection
// (called with the level given to detail_level_set) when it starts.
using detail_nebula_select_fn = void (*)(int level);
void detail_set_nebula_selector(detail_nebula_select_fn fn);

// ---- Debug detail flags ----

enum : int {
    DETAIL_FLAG_STARS = 1 << 0,       // draw the stars
    DETAIL_FLAG_NEBULAS = 1 << 1,     // draw the nebulas
    DETAIL_FLAG_MOTION = 1 << 2,      // draw the motion debris
    DETAIL_FLAG_PLANETS = 1 << 3,     // draw planets
    DETAIL_FLAG_MODELS = 1 << 4,      // draw models not as blobs
    DETAIL_FLAG_LASERS = 1 << 5,      // draw lasers not as pixels
    DETAIL_FLAG_CLEAR = 1 << 6,       // clear screen background after each frame
    DETAIL_FLAG_HUD = 1 << 7,         // draw hud stuff
    DETAIL_FLAG_FIREBALLS = 1 << 8,   // draw fireballs
    DETAIL_FLAG_COLLISION = 1 << 9,   // do collision detection
};

// -1 (every bit set) at start; toggled by the console command "detail".
extern int detail_flags;

// 0 normal, negative lower, positive higher; the console's "detail_level".
extern int detail_level_bias;

// ---- Busy pump ----

// Called with the number of busy_tick calls so far.
using busy_callback_fn = void (*)(int count);

// Arms the pump: the callback runs once now (with 0) and then from busy_tick
// at most every 100 ms. Returns the call count (0).
int busy_begin(busy_callback_fn callback);

// Loaders call this as they work; the text is accepted for callers' sake.
void busy_tick(const char* status = nullptr);

// ---- Utilities ----

// Stable in-place sort; compare returns negative, 0 or positive.
void insertion_sort(void* array, std::size_t count, std::size_t element_size,
    int (*compare)(const void* left, const void* right));

// A 31-bit random number from three calls of rand().
int random_int31();

// low + a random number modulo the span high - low + 1 (a span below 1 counts
// as 1).
int random_int_range(int low, int high);

// rand(), counted in Random_counted_calls.
int random_counted();
extern int Random_counted_calls;
