// Helpers the cockpit gauges share: loading a gauge animation with the usual
// warning, setting the gauge colour at a fixed alpha pair, measuring text and
// the player-ship checks. Private to the HUD module.
#pragma once

#include "graphics/2d.h"

class ship;
struct hud_frames;

// Loads the animation into frames; a failure reports "Cannot load hud ani"
// (as a warning, or a log line when warn is false) and leaves -1. An empty
// name loads nothing and says nothing.
bool hud_load_frames(const char* name, hud_frames* frames, bool warn = true);
// The colour with alpha normal (high under high contrast), made current.
void hud_color_alpha(gr_color* color, int normal, int high);
// Width of the text in the current font (16 without a font).
int hud_text_width(const char* text);
// hud_font_mono_ones when the font index names a loaded font.
void hud_mono_ones(char* text, int font_num);
// The player's ship, or null when the player flies no ship (an observer).
ship* hud_player_ship();
// Alignment 2 shifts left by the width, else not at all.
int hud_align_x(int x, int alignment, const char* text);
