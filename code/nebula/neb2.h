// The full nebula: its table of textures and poofs, the mission's nebula
// state (texture, poofs, fog colour, render mode, fog multipliers, sensor
// range), the fog distances per object, culling of objects deep in the fog,
// the detail records and the nebula console commands.
#pragma once

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "nebula/neblightning.h"

class object;

// ---- Table ----
constexpr int MAX_NEB2_BITMAPS = 10;
constexpr int MAX_NEB2_POOFS = 6;
constexpr int NEB2_NAME_LENGTH = 32;

extern char Neb2_bitmap_filenames[MAX_NEB2_BITMAPS][NEB2_NAME_LENGTH];
extern int Neb2_bitmap_count;
extern char Neb2_poof_filenames[MAX_NEB2_POOFS][NEB2_NAME_LENGTH];
extern int Neb2_poof_count;

// ---- Mission state ----

// Range of the nebula's sensor cover; -1 when the mission gives none.
extern float Neb2_awacs;
// Name of the current storm type, "none" when none.
extern char Neb2_storm_name[NAME_LENGTH];
// Multipliers of the fog's near and far distances.
extern float Neb2_fog_near_mult;
extern float Neb2_fog_far_mult;

// How the full nebula is drawn: not at all, as the sky model ("spherec.pof"
// in the nebula's texture, the editor's way) or as fog.
constexpr int NEB2_RENDER_NONE = 0;
constexpr int NEB2_RENDER_POF = 1;
constexpr int NEB2_RENDER_HTL = 2;
extern int Neb2_render_mode;

// The texture of the full nebula and one bit per kind of poof it shows.
extern char Neb2_texture_name[MAX_FILENAME_LEN];
extern int Neb2_poof_flags;
// Bitmap handles of the poof images, -1 while not loaded.
extern int Neb2_poof_bitmaps[MAX_NEB2_POOFS];
// The fog colour: red, green, blue.
extern ubyte Neb2_fog_color[3];
// Console switches and values of the nebula drawing.
extern bool Neb2_object_skipping;
extern int Neb2_background_color[3];
extern int Neb2_slices;
extern float Neb2_max_rotation;
extern float Neb2_flash_fade;

// ---- Detail ----
struct neb2_detail {
    float max_alpha;
    float max_alpha_2; // a second alpha limit nothing reads
    float break_alpha;
    float break_off_x;
    float break_off_y;
    float cube_dim;
    float cube_inner;
    float cube_outer;
    float poof_radius;
    float jitter_x;
    float jitter_y;
    float jitter_z;
};
constexpr int NEB2_DETAIL_LEVELS = 4;
extern neb2_detail Neb2_detail[NEB2_DETAIL_LEVELS];
extern neb2_detail* Neb2_current_detail;
// The value of the "Graphics.NebulaDetail" option.
extern int Neb2_detail_level;

// Reads "nebula.tbl"; a parse error is logged and what was read stays.
// Installs the nebula selection of the detail levels and the model
// renderer's fog, which follows the values below.
void nebula_parse_table();

// Lets the model renderer fog objects with the nebula's colour and distances
// while the nebula is drawn as fog.
void nebula_install_render_hooks();

// Prepares the full nebula of a loaded mission: outside the editor the fog
// colour from the texture's palette, the fog render mode and the poofs; in
// the editor nothing is drawn as fog.
void nebula_level_init();

// Selects the detail record of a detail level (below 0 the lowest, 4 and
// above the highest).
void nebula_set_detail(int level);

// Fog start and complete distances of an object (which may be null); the
// adjusted values are multiplied by the mission's multipliers and never equal.
void nebula_get_fog_values(float* fnear, float* ffar, const object* objp);
void nebula_get_adjusted_fog_values(float* fnear, float* ffar, const object* objp);

// Whether an object at that depth is lost in the fog and not to be drawn;
// always false while object skipping is off.
bool nebula_skip_render(const object* objp, float depth);

// Copies the fog colour into every output given.
void nebula_get_fog_color(int* r, int* g, int* b);

// The fog at a world point: 0 at the viewer, 1 everywhere else.
float nebula_fog_factor(const vec3d* pos);
