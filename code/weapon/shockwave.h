// Shockwaves: the expanding rings (a flat animation or a 3D model) that
// detonating weapons and dying ships leave behind: the settings record that
// weapon and ship classes carry, the shockwave classes loaded by name, and the
// pool of 16 live shockwaves, each bound to an object of kind shockwave. A
// shockwave keeps the state its creation gives it: nothing here moves,
// damages or draws it. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"

#include <vector>

class object;

// What a detonation's shockwave is like; all zero and none by default.
struct shockwave_settings {
    char name[NAME_LENGTH] = {};
    char pof_name[NAME_LENGTH] = {};
    float inner_rad = 0.0f;
    float outer_rad = 0.0f; // never below inner_rad once read
    float damage = 0.0f;
    float blast = 0.0f;
    float speed = 0.0f;
    angles rot_angles = {};       // pitch, bank, heading in radians, 0 to 2 pi
    bool rot_defined = false;     // a rotation was given
    bool damage_overridden = false; // the damage was given by its own token
    int damage_type_idx = -1;
    int damage_type_as_read = -1; // the damage type as read
};

// Names empty, numbers 0, both damage types -1.
inline void shockwave_settings_defaults(shockwave_settings* settings)
{
    *settings = shockwave_settings();
}

// ---- Shockwave classes ----

// An animation or a model by name; the first class loaded serves as the
// default.
struct shockwave_info {
    char name[NAME_LENGTH] = {};
    int bitmap_id = -1; // a flat shockwave's animation
    int model_id = -1;  // a 3D shockwave's model
    int num_frames = 0;
    int fps = 0;
};
extern std::vector<shockwave_info> Shockwave_info;

// The class of that name (without regard to case), loaded flat or 3D when
// it is new or lost its animation or model; -1 for no name, "none",
// "<none>", or when it cannot be loaded.
int shockwave_class_load(const char* name, bool shock_3D);
// The class the settings name: their name loaded flat, else their model
// loaded 3D, else the default class 0.
int shockwave_settings_load(const shockwave_settings* settings);

// Whether shockwaves are shown as 3D models ("Graphics.3DShockwaves").
extern bool Use_3D_shockwaves;

// ---- Live shockwaves ----

constexpr int MAX_SHOCKWAVES = 16;

// Bits of shockwave::flags.
constexpr int SW_USED = 1 << 0;
constexpr int SW_WEAPON = 1 << 1;      // created by a weapon
constexpr int SW_WEAPON_KILL = 1 << 3; // its weapon was shot down

struct shockwave {
    shockwave* next = nullptr;
    shockwave* prev = nullptr;
    int flags = 0;
    int objnum = -1;
    std::vector<int> obj_sig_hitlist; // signatures of the objects already hit
    float speed = 0.0f;
    float radius = 0.0f;
    float inner_radius = 0.0f;
    float outer_radius = 0.0f;
    float damage = 0.0f;
    int weapon_info_index = -1; // the creating weapon's class, -1 none
    int damage_type_idx = -1;
    vec3d pos = vmd_zero_vector;
    float blast = 0.0f;
    float pull = 0.0f;
    int shockwave_info_index = -1;
    int current_bitmap = -1;
    float time_elapsed = 0.0f; // seconds
    float total_time = 0.0f;   // seconds
    stamp delay_stamp = -1;
    angles rot_angles = {};
    int model_id = -1;
};

extern shockwave Shockwaves[MAX_SHOCKWAVES];
// Head of the circular list of live shockwaves.
extern shockwave Shockwave_list;

// Frees every live record; at the start of each mission.
void shockwave_level_init();
// A shockwave at pos with the settings and creation flags (SW_), its object
// owned by parent_objnum (the firing ship when that is a weapon); its object
// number, or -1 when no record, class or object is free.
int shockwave_spawn(int parent_objnum, const vec3d* pos, const shockwave_settings* settings, int flags);
// The shockwave part of deleting a shockwave object.
void shockwave_delete(object* objp);

// Read accessors of live shockwave index (0 .. MAX_SHOCKWAVES - 1).
int shockwave_get_flags(int index);
int shockwave_get_damage_type_idx(int index);
float shockwave_get_damage(int index);
float shockwave_get_min_radius(int index);
float shockwave_get_max_radius(int index);
int shockwave_get_weapon_index(int index);

// Copies the object's position and orientation.
void shockwave_object_frame(const object* objp, vec3d* pos, matrix* orient);
// The frame of the bitmap's animation at the shockwave's elapsed time.
int shockwave_anim_frame(int index, int bitmap);
