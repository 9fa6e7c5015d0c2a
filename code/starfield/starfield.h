// Everything that surrounds a mission at infinite distance: the background
// bitmaps and suns of the starfield table, the mission's backgrounds and the
// one shown, the sky model, the environment map, the motion debris image sets
// and the star field, and their drawing before the rest of the scene.
// Main thread only.
#pragma once

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "math/vecmat.h"
#include "render/view_vertex.h"

#include <vector>

// ---- Table definitions ----

constexpr int MAX_FLARE_COUNT = 10; // lens-flare glows of a sun
constexpr int MAX_FLARE_BMP = 6;    // lens-flare images of a sun

struct flare_info {
    float pos = 0.0f;
    float scale = 0.0f;
    int tex_num = -1; // index into flare_textures
};

struct flare_bitmap {
    char filename[MAX_FILENAME_LEN] = {};
    int bitmap_id = -1;
};

// One background bitmap or sun as the starfield table defines it.
struct starfield_bitmap_def {
    char filename[MAX_FILENAME_LEN];
    char glow_filename[MAX_FILENAME_LEN]; // suns only
    int bitmap;
    int frames;
    int fps;
    int glow_bitmap;
    int glow_frames;
    int glow_fps;
    int xparent; // 1 for "$BitmapX:" and every sun
    float r, g, b, i;
    float spec_r, spec_g, spec_b;
    int glare;
    int flare;
    flare_info flare_glows[MAX_FLARE_COUNT];
    flare_bitmap flare_textures[MAX_FLARE_BMP];
    int flare_glow_count;
    int flare_texture_count;
    int level_flag;
    int used_in_mission;
};

// Zeroes the definition, then marks every bitmap unloaded and the glow as one
// frame.
void starfield_def_init(starfield_bitmap_def* def);

extern std::vector<starfield_bitmap_def> Starfield_bitmap_defs;
extern std::vector<starfield_bitmap_def> Sun_defs;

// ---- The mission's backgrounds ----

// A sun or bitmap as a background of the mission places it.
struct starfield_entry {
    char name[MAX_FILENAME_LEN] = {};
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    int div_x = 1;
    int div_y = 1;
    angles ang = {0.0f, 0.0f, 0.0f}; // radians
};

struct starfield_background {
    std::vector<starfield_entry> bitmaps;
    std::vector<starfield_entry> suns;
};

// A sun or bitmap placed in the background shown now. def_index -1 marks a
// removed one whose slot stays (later indices keep their numbers). Bitmaps
// own their mesh on the sky sphere; suns have none.
struct starfield_instance {
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    int div_x = 1;
    int div_y = 1;
    angles ang = {0.0f, 0.0f, 0.0f};
    int def_index = -1;
    int n_verts = 0;
    std::vector<view_vertex> verts;
};

extern std::vector<starfield_instance> Starfield_instances; // bitmaps
extern std::vector<starfield_instance> Suns;

// The mission's backgrounds; numbers shown to users are 1-based.
extern std::vector<starfield_background> Starfield_backgrounds;
// The background loaded now, -1 for none.
extern int Starfield_current_background;
// Backgrounds the mission's formulas ask to have ready.
extern std::vector<int> Starfield_preload_list;

// Set by the formula preloading when the mission may switch the full nebula
// on ("mission-set-nebula").
extern bool Nebula_may_switch_on;

// The mission's star count (at most MAX_STARS).
constexpr int MAX_STARS = 2000;
extern int Num_stars;

// ---- Sky model and environment map ----

constexpr int DEFAULT_SKYBOX_FLAGS = 0x1C0100;

extern int Skybox_model;    // -1 none
extern int Skybox_texture;  // replacement texture, -1 none
extern int Skybox_instance; // model instance, -1 none
extern matrix Skybox_orientation;
extern int Skybox_flags;
// Mission time at which the skybox's animated textures started.
extern fix Skybox_timestamp;

// The static environment map ("cubemap" at start-up) and the render target
// made for the mission; -1 when none.
extern int Environment_map;
extern int Environment_map_target;
extern bool Dynamic_environment;

// ---- Motion debris ----

constexpr int MAX_MOTION_DEBRIS_BITMAPS = 4;
constexpr int MAX_MOTION_DEBRIS = 200;

struct motion_debris_image {
    int bitmap = -1;
    int frames = -1;
    char name[MAX_FILENAME_LEN] = {};
};

extern motion_debris_image Motion_debris_normal[MAX_MOTION_DEBRIS_BITMAPS];
extern motion_debris_image Motion_debris_nebula[MAX_MOTION_DEBRIS_BITMAPS];
// Table entries read into each set (0..4), reset only by starfield_init.
extern int Motion_debris_normal_count;
extern int Motion_debris_nebula_count;
// The set loaded now (null for none) and which: 0 none, 1 normal, 2 nebula.
extern motion_debris_image* Motion_debris_current;
extern int Motion_debris_current_set;

struct motion_debris_particle {
    vec3d pos;
    vec3d offset; // pos minus the viewer's position at the last drawing
    int live;
    int image; // 0..3 into Motion_debris_current
    float size;
};
extern motion_debris_particle Motion_debris[MAX_MOTION_DEBRIS];
extern int Motion_debris_first_frame;
// Set by the mission's formulas: no motion debris is drawn.
extern bool Motion_debris_override;
// The user option "Graphics.MotionDebris", as applied at start-up.
extern bool Motion_debris_enabled;

// ---- Stars ----

struct star {
    vec3d pos;           // unit direction
    vec3d last_star_pos; // view-space position at the last drawing
    gr_color col;
};
extern star Stars[MAX_STARS];
// False from level init until the first drawing set every last position.
extern bool Star_positions_valid;

// ---- Table and start-up ----

// Reads "stars.tbl" and every "*-str.tbm", and loads "cubemap" as the
// environment map unless environment mapping is off.
void starfield_init();
// Reads one table file; parse failures are logged and end only this file.
void starfield_parse_table(const char* filename);

// ---- Lookups ----

// Index of the definition of that name (without regard to case), -1 for none.
int starfield_sun_lookup(const char* name);
int starfield_bitmap_lookup(const char* name);
// The number of table definitions (from_table) or of placed instances.
int starfield_entry_count(bool is_sun, bool from_table);
// The definition's file name, only in the editor; null otherwise and for an
// index outside the list.
const char* starfield_get_name(int index, bool is_sun);
bool starfield_background_is_empty(const starfield_background& background);
bool starfield_sun_has_glare(int sun_n);
const starfield_bitmap_def* starfield_get_sun_def(int sun_n);
// Unit vector towards a placed sun; out is left alone for a bad index.
void starfield_get_sun_direction(vec3d* out, int sun_n);

// ---- Backgrounds ----

// The first background whose suns and bitmaps are all in the table (the last
// one unchecked); -1 when there are none.
int starfield_choose_background();
void starfield_load_background(int index);
void starfield_load_first_valid_background();
void starfield_add_empty_background();
void starfield_background_clear(starfield_background& background);
// A decimal background number as the formulas give it (1-based).
void starfield_preload_background(const char* text);
void starfield_mark_background_used(int index);
void starfield_mark_sun_used(const char* name);
void starfield_mark_bitmap_used(const char* name);

// ---- Placing and removing ----

// The instance index, -1 when the name is not in the table or its image does
// not load.
int starfield_add_sun(const starfield_entry* entry);
int starfield_add_bitmap(const starfield_entry* entry);
void starfield_remove_entry(int index, bool is_sun);
void starfield_clear_instances();
void starfield_build_mesh(int index);
void starfield_rebuild_meshes();

// ---- Level and environment ----

// The editor calls close when it clears a mission and init after a mission
// was loaded or created.
void starfield_level_close();
void starfield_level_init();
void starfield_load_all_bitmaps();

void starfield_set_skybox_model(const char* model_name, const char* texture_name, int flags);
void starfield_set_skybox_orientation(const matrix* orient);
void starfield_set_nebula(bool on);
void starfield_set_dynamic_environment(bool on);
void starfield_setup_environment_map();

void motion_debris_select(bool nebula);
void motion_debris_load(motion_debris_image* set);
void motion_debris_unload();

// Cuts the name at its last '.'; false (name unchanged) when it has none.
bool strip_extension(QRT_string& name);
bool strip_extension(char* name);

// ---- Drawing ----

// Star drawing settings, changed by the console command "stars".
extern float Star_tail;
extern float Star_max_length;
extern int Star_flags; // STAR_FLAG_*
extern float Star_dim;
extern float Star_cap;

constexpr int STAR_FLAG_TAIL = 1;
constexpr int STAR_FLAG_DIM = 2;
constexpr int STAR_FLAG_ANTIALIAS = 4;

// Suns drawn in the last frame.
extern int Suns_drawn;

extern float Subspace_u_speed;
extern float Subspace_v_speed;

// Draws one frame's surroundings with depth buffering off. show_background:
// the sky model, else the stars; show_suns: the suns with their lights and
// the background bitmaps.
void starfield_draw(bool show_background, bool show_suns);
void starfield_draw_skybox();
void starfield_draw_stars();
void starfield_draw_motion_debris();
void starfield_draw_suns(bool enabled);
void starfield_draw_bitmaps(bool enabled);

// The end of a star's tail: p moved towards its last position last by
// Star_tail of that motion, the motion counted at most Star_max_length.
void starfield_star_tail(vec3d* q, const vec3d* p, const vec3d* last);

// The game's subspace tunnel around the viewer.
void subspace_draw();
