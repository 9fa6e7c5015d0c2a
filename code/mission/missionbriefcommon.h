// Briefings shared by the mission reader, the editor and the game. So far: the
// three colours of briefing icons, which the text colour tags 'f', 'h' and 'n'
// also select, and the list of briefing icon sets.
#pragma once

#include "graphics/2d.h"
#include "graphics/generic/generic.h"
#include "hud/hud.h"

#include <vector>

extern gr_color Brief_color_friendly;
extern gr_color Brief_color_hostile;
extern gr_color Brief_color_neutral;

// Makes the three colours (alpha blending); the neutral colour's alpha follows
// the IFF table's dimmed brightness step (0 to 15).
void brief_init_colors(int iff_dim_brightness);

// One briefing icon set: the regular animation and the fade and highlight HUD
// animations. Nothing is loaded until a briefing shows it.
struct briefing_icon_info {
    generic_animation regular;
    hud_anim fade;
    hud_anim highlight;
};

// The briefing icon sets, filled by the ship table and the icon table; an
// icon set is its index.
extern std::vector<briefing_icon_info> Briefing_icon_info;
