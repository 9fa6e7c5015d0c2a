// The background of space: stars, suns, background bitmaps and the skybox. So
// far what the formula reader marks for loading while a mission is read: the
// backgrounds, the sun and background bitmaps that operators will place, and
// whether the mission switches the nebula by an operator; the mission's star
// count and its backgrounds.
#pragma once

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <vector>

// A sun or background bitmap of the starfield table.
struct starfield_bitmap {
    QRT_string filename;
    bool preload = false; // load it with the mission
};

extern std::vector<starfield_bitmap> Starfield_bitmaps;
extern std::vector<starfield_bitmap> Sun_bitmaps;

// Index of the entry of that name (without regard to case), -1 when none.
int starfield_bitmap_lookup(const char* name);
int starfield_sun_lookup(const char* name);

// The mission backgrounds (indices) to load with the mission.
extern std::vector<int> Backgrounds_to_preload;

// Whether an operator of the mission switches the nebula.
extern bool Nebula_switched_by_sexp;

// The skybox model's instance, -1 for none (deleting every model instance
// resets it).
extern int Skybox_model_instance;

constexpr int MAX_STARS = 2000;
extern int Num_stars;

// A sun or bitmap of a background, as the mission places it.
struct starfield_list_entry {
    char filename[MAX_FILENAME_LEN] = {};
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    int div_x = 1;
    int div_y = 1;
    angles ang = {0.0f, 0.0f, 0.0f}; // radians
};

// One sky the mission may show: its suns and bitmaps.
struct background_t {
    std::vector<starfield_list_entry> suns;
    std::vector<starfield_list_entry> bitmaps;
};

// The mission's backgrounds; Cur_background is the one shown, -1 none.
extern std::vector<background_t> Backgrounds;
extern int Cur_background;

void stars_clear_backgrounds();
// The background to show. Nothing is loaded yet, so none can fail and the
// first is taken; -1 when there is none.
int starfield_pick_background();
void starfield_load_background(int background_idx);
// Draws the suns and the background bitmaps of the current background into
// the open 3D scene. Nothing is drawn yet: no bitmap of a background is
// loaded.
void starfield_draw(int show_suns, int show_background);
