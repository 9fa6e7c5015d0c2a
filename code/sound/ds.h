// Sound environments: the named reverb presets that missions and formulas
// select. So far the table of presets, filled with the 26 standard presets,
// and the queries the mission reader uses; no effect is applied to sound.
#pragma once

#include "globalincs/pstypes.h"

#include <AL/efx-presets.h>

#include <vector>

struct efx_preset {
    QRT_string name;
    EFXEAXREVERBPROPERTIES values;
};

// The presets; an entry's index is its environment id (0 "Generic").
extern std::vector<efx_preset> EFX_presets;

// An environment as missions and formulas hold it.
struct sound_env {
    int id = 0;
    float volume = 0.0f;  // the preset's gain
    float damping = 0.0f; // the preset's decay high-frequency ratio
    float decay = 0.0f;   // the preset's decay time in seconds
};

// Index of the preset of that name (without regard to case); -1 for none, an
// empty name or an empty table.
int ds_eax_get_preset_id(const char* name);
// The preset's gain, damping and decay time for an id within the table: 0.
// -1 for any other id, with *env unchanged.
int ds_query_environment(sound_env* env, int id);
