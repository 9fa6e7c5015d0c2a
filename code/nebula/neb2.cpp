#include "nebula/neb2.h"

#include <cstring>

float Neb2_awacs = -1.0f;
int Neb2_render_mode = NEB2_RENDER_NONE;
char Neb2_storm_name[NAME_LENGTH] = "none";
float Neb2_fog_near_mult = 1.0f;
float Neb2_fog_far_mult = 1.0f;
char Neb2_texture_name[MAX_FILENAME_LEN] = "Eraseme3";
int Neb2_poof_flags = (1 << 6) - 1;

void nebula_level_init() {}

void nebula_storm_select(const char* name)
{
    // No storm table is read yet, so every name selects no storm.
    (void)name;
}
