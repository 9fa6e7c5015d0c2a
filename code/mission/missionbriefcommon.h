// Briefings shared by the mission reader, the editor and the game: the
// resets of the briefing, debriefing and command briefing records, the three
// colours of briefing icons (which the text colour tags 'f', 'h' and 'n' also
// select), the check of text colour tags, and the briefing icon table that
// maps each species and icon type to its animations. Main thread only.
#pragma once

#include "graphics/2d.h"
#include "graphics/generic/generic.h"
#include "hud/hud.h"
#include "mission/missionbriefstages.h"

#include <vector>

extern gr_color Brief_color_friendly;
extern gr_color Brief_color_hostile;
extern gr_color Brief_color_neutral;

// Makes the three colours (alpha blending); the neutral colour's alpha follows
// the IFF table's dimmed brightness step (0 to 15).
void brief_init_colors(int iff_dim_brightness);

// One briefing icon set: the regular animation and the fade and highlight HUD
// animations. Nothing is loaded until a briefing shows it.
struct brief_icon_info {
    generic_animation regular;
    hud_anim fade;
    hud_anim highlight;
};

// The briefing icon sets, filled by the ship table and the icon table; an
// icon set is its index.
extern std::vector<brief_icon_info> Briefing_icons;

// The next unique briefing icon id; 1 after a reset.
extern int Brief_next_icon_id;
// The debriefing the editor's mission writer works on; null after a reset.
extern debriefing* Current_debriefing;
// The briefing voice switch, the user option "Audio.BriefingVoice".
extern bool Briefing_voice_enabled;

// Start-up, after the team, species and icon tables: the colours, and every
// stage emptied; the editor gets each briefing stage's icon and line arrays.
void brief_init();
void brief_reset();
void brief_reset_all();
void debrief_reset();
void debrief_reset_all();
void cmd_brief_reset();
// Whether the colour table defines a text colour tag for the character code;
// an unknown one is warned about.
bool brief_color_tag_valid(int tag);
// Reads "icons.tbl": 35 icon sets per species, grouped by icon type, into
// Briefing_icons and each species' brief_icon_index.
void brief_icons_read();
