// Shockwaves: the expanding rings that detonating weapons and dying ships
// leave behind. So far the settings record that weapon classes carry.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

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
    int damage_type_idx_sav = -1; // the damage type as read
};

// Names empty, numbers 0, both damage types -1.
inline void shockwave_settings_defaults(shockwave_settings* settings)
{
    *settings = shockwave_settings();
}
