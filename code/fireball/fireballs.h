// Fireballs: explosions and warp effects drawn from the fireball types of the
// fireball tables ("fireball.tbl" and "*-fbl.tbm"). A live fireball is an
// object of kind fireball whose instance indexes Fireballs; it lives until its
// object is deleted. Types load their animations and warp art on their first
// spawn. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

constexpr int MAX_FIREBALL_TYPES = 32;
constexpr int MAX_FIREBALL_LOD = 4;

// The slots with fixed roles.
constexpr int FIREBALL_EXPLOSION_MEDIUM = 0;
constexpr int FIREBALL_WARP = 1;
constexpr int FIREBALL_AUREST = 2;
constexpr int FIREBALL_ASTEROID = 3;
constexpr int FIREBALL_EXPLOSION_LARGE1 = 4;
constexpr int FIREBALL_EXPLOSION_LARGE2 = 5;
constexpr int NUM_DEFAULT_FIREBALLS = 6;

// One level of detail of a type: an animation, loaded on the type's first spawn.
struct fireball_lod {
    char filename[NAME_LENGTH] = {};
    int bitmap_id = -1;
    int num_frames = 0;
    int fps = 0;
};

struct fireball_class {
    char unique_id[NAME_LENGTH] = {}; // the name other tables and missions use
    int lod_count = 0;                // 0: the type makes no fireball
    fireball_lod lod[MAX_FIREBALL_LOD];
    float light_color[3] = {};        // 0 .. 1
    char warp_glow[NAME_LENGTH] = {};
    int warp_glow_bitmap = -1;
    char warp_ball[NAME_LENGTH] = {};
    int warp_ball_bitmap = -1;
    char warp_model[NAME_LENGTH] = {};
    int warp_model_id = -1;
};

// The first Num_fireball_types records are in use; a type is its index.
extern fireball_class Fireball_classes[MAX_FIREBALL_TYPES];
extern int Num_fireball_types;

// Reads "fireball.tbl" and every "*-fbl.tbm" once; later calls do nothing
// until Fireball_tables_read is cleared.
void fireball_tables_init();
extern bool Fireball_tables_read;
// Reads one table file into Fireball_classes; a parse failure is logged and
// keeps what was read before it.
void fireball_table_read(const char* filename);

// Index of the fireball type of that name (without regard to case), -1 none.
int fireball_type_lookup(const char* name);

// Kind of a live fireball (fireball::render_type).
constexpr int FIREBALL_MEDIUM_EXPLOSION = 0;
constexpr int FIREBALL_LARGE_EXPLOSION = 1;
constexpr int FIREBALL_WARP_EFFECT = 2;

// Bits of fireball::flags.
constexpr int FB_FLAG_LARGE_SHIP_WARP = 1 << 1;
constexpr int FB_FLAG_BIG_SHIP_WARP = 1 << 2;
constexpr int FB_FLAG_WARP_3D = 1 << 3;
constexpr int FB_FLAG_SCRIPTED_WARP = 1 << 4;

constexpr int MAX_FIREBALLS = 200;
// Warp durations below 0 mean this.
constexpr float FIREBALL_DEFAULT_WARP_DURATION = 2.35f;

// A live fireball, bound to an object of kind fireball whose instance is the
// record's index; objnum -1 marks a free record.
struct fireball {
    int objnum = -1;
    int fireball_type = -1;
    int render_type = FIREBALL_MEDIUM_EXPLOSION;
    int frame_bitmap = -1;
    // Medium explosion: 0 .. 7; large: an angle 0 .. 359; warp effect: 1 when
    // it plays backwards.
    int variant = 0;
    int flags = 0;
    sbyte lod = 0;
    float time_elapsed = 0.0f;
    float total_time = 0.0f;
    int warp_open_sound = -1; // game sound handles, -1 the default
    int warp_close_sound = -1;
    float warp_open_duration = FIREBALL_DEFAULT_WARP_DURATION;
    float warp_close_duration = FIREBALL_DEFAULT_WARP_DURATION;
};
extern fireball Fireballs[MAX_FIREBALLS];
extern int Num_fireballs;

class object;

// Frees every record; at the start of each mission.
void fireball_level_init();

// Makes a fireball of the type at pos, owned by parent_obj (-1 none), of
// radius size, turned as orient_override or else as its parent; with a
// velocity it moves. The warp arguments matter only for warp effects (a warp
// lifetime below 4 s becomes 4 s); durations below 0 are the default. The new
// object number, or -1 when the type has no level of detail or its art did
// not load, non-warp fireballs are switched off, no slot can be freed or no
// object is free.
int fireball_spawn(const vec3d* pos, int fireball_type, int render_type, int parent_obj, float size,
    bool reverse = false, const vec3d* velocity = nullptr, float warp_lifetime = 0.0f, int ship_class = -1,
    const matrix* orient_override = nullptr, int flags = 0, int warp_open_sound = -1, int warp_close_sound = -1,
    float warp_open_duration = -1.0f, float warp_close_duration = -1.0f);

// A random type of the ship class's explosion list, else of its ship type's
// list; -1 when both are empty.
int fireball_type_for_ship(int ship_class);
// A random type of the asteroid type's explosion list; -1 when it is empty.
int fireball_type_for_asteroid(int asteroid_type);

// Seconds the fireball of that object still lives.
float fireball_time_left(const object* objp);
bool fireball_is_warp_effect(const object* objp);
// Medium explosions always; large ones unless drawn in the last frame; warp
// effects never.
bool fireball_is_expendable(const object* objp);
// Deletes the object of the lowest expendable fireball and returns its slot;
// -1 when none is expendable.
int fireball_reclaim_slot();

// Plays the opening sound of the warp effect fb for a ship of ship_class (-1
// none); a class that is large or big also sets its flag on fb.
void fireball_play_warp_open_sound(int ship_class, fireball* fb);
// The level of detail for a fireball of the type and radius at pos as the
// current eye sees it; 1 without a type.
int fireball_choose_lod(const vec3d* pos, const fireball_class* fd, float size);
// The frame to draw for the fireball in slot num at its time_elapsed.
void fireball_update_frame(int num);

// Sees every warp opening sound played: the game sound and the range factor.
// Null: nobody watches.
extern void (*Fireball_warp_sound_observer)(int game_sound, float range_factor);
