// The cockpit displays of the player's ship: areas of its cockpit textures
// drawn into render targets at run time, so that scripts can paint
// instruments into the cockpit. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <vector>

// One display of the player's ship; bitmap handles are -1 for none.
struct cockpit_display {
    int target = -1;
    int background = -1;
    int foreground = -1;
    int overlay = -1;
    int offset[2] = {0, 0}; // the display's area inside the target
    int size[2] = {0, 0};
    char name[NAME_LENGTH] = {};
};

// The player's ship's displays, and whether they are set up for the current
// mission. The per-mission reset empties them.
extern std::vector<cockpit_display> Cockpit_displays;
extern bool Cockpit_displays_ready;

// Switches drawing to the render target of the display, cleared and with its
// background (at 0, 0) and overlay (into the display's area) drawn; its handle,
// or -1 (nothing changed) without a cockpit model, set-up displays, such a
// display or a usable target.
int ship_start_render_cockpit_display(std::size_t index);
// Draws the display's foreground into its area and switches drawing back to
// the screen; nothing under the conditions where the start gives -1.
void ship_end_render_cockpit_display(std::size_t index);
// Forgets the displays (the per-mission reset).
void ship_cockpit_displays_reset();
