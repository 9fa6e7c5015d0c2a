// Muzzle flashes: named groups of animated particles ("blobs") placed along
// the firing direction in front of a gun when it fires. Weapon classes name
// one by index. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <vector>

class object;
struct physics_record;

struct mflash_blob_info {
    char name[NAME_LENGTH] = {}; // the animation
    int anim_id = -1;            // first frame of the loaded animation; -1 not loaded
    float offset = 0.0f;         // distance along the firing direction
    float radius = 0.0f;         // particle radius
};

struct mflash_info {
    char name[NAME_LENGTH] = {}; // unique, compared without regard to case
    int used_this_level = 0;
    std::vector<mflash_blob_info> blobs;
};

// Grows as flash tables are read; nothing reads one at start-up.
extern std::vector<mflash_info> Mflash_info;

// Reads one muzzle flash table file; a parse failure ends that file.
void mflash_tbl_parse(const char* filename);
// Index of the flash of that name (without regard to case), -1 none.
int mflash_lookup(const char* name);
// Counts a use; a negative index does nothing.
void mflash_mark_as_used(int index);
// One particle per loaded blob at pos + dir x offset. With attached_object the
// particles ride on it; without, they move with the physics record's
// velocity plus its rotational velocity.
void mflash_create(const vec3d* pos, const vec3d* dir, const physics_record* pip, int index,
    const object* attached_object = nullptr);
