// Briefings shared by the mission reader, the editor and the game. So far: the
// three colours of briefing icons, which the text colour tags 'f', 'h' and 'n'
// also select.
#pragma once

#include "graphics/2d.h"

extern gr_color Brief_color_friendly;
extern gr_color Brief_color_hostile;
extern gr_color Brief_color_neutral;

// Makes the three colours (alpha blending); the neutral colour's alpha follows
// the IFF table's dimmed brightness step (0 to 15).
void brief_init_colors(int iff_dim_brightness);
