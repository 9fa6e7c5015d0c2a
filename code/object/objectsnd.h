// Looping sounds attached to objects (engines, subsystems, turrets): the table
// of object-linked sounds and which object and subsystem each belongs to.
// Playing and positioning them is the sound system's; this records them and
// stops their channels. Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
class ship_subsys;

constexpr int MAX_OBJ_SOUNDS = 256;

// Bits of obj_snd::flags; callers may add bits of their own above these.
constexpr int OS_USED = 1 << 0;
constexpr int OS_MAIN = 1 << 2;
constexpr int OS_SUBSYS_ROTATION = 1 << 8; // the rotation sound of a subsystem

struct obj_snd {
    obj_snd* next;
    obj_snd* prev;
    int objnum;      // -1 when free
    int id;          // game sound id; -1 when free
    int instance;    // playing channel; -1 when not playing
    int next_update; // stamp
    float vol;
    float pan;
    float extra;
    int flags;
    vec3d offset;    // in the object's frame
    ship_subsys* ss; // not owned
};

extern obj_snd Objsnds[MAX_OBJ_SOUNDS];
extern int Num_obj_sounds_playing;
extern bool Obj_snd_enabled;
extern bool Obj_snd_level_inited;
extern int Max_obj_sounds_playing; // -1 until the level init sets it
extern bool Doppler_enabled;

// The index into the object's objsnd_num, or -1.
int object_sound_attach(int objnum, const vec3d* offset, int sndnum, bool main, int flags = 0,
    ship_subsys* associated_sub = nullptr);
// Removes the matching sounds: any id for -1, any subsystem for null.
void object_sound_detach(int objnum, ship_subsys* ss = nullptr, int sndnum = -1);
void object_sound_delete(int objnum, int index);
// One sound's channel, or every one of the object's for index -1.
void object_sound_stop(object* objp, int index);
void object_sound_stop_all();
void object_sound_level_init();
void object_sound_world_position(vec3d* out, const obj_snd* osp);
