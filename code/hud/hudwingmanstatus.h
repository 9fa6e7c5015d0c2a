// The HUD's wingman status gauge: one mark per ship of the player's wings.
// So far the marks themselves; the gauge draws them later.
#pragma once

constexpr int HUD_WINGMAN_STATUS_WINGS = 5;
constexpr int HUD_WINGMAN_STATUS_SHIPS = 6;

enum hud_wingman_mark : int {
    HUD_WINGMAN_STATUS_NONE = 0,
    HUD_WINGMAN_STATUS_ALIVE = 1,
    HUD_WINGMAN_STATUS_DEAD = 2,
    HUD_WINGMAN_STATUS_NOT_HERE = 3, // departed or vanished
};

// The mark of each row (wing) and position; positions outside the gauge are
// ignored by the setters.
extern int Hud_wingman_status[HUD_WINGMAN_STATUS_WINGS][HUD_WINGMAN_STATUS_SHIPS];

// Until when each entry shows as hit (a stamp; 0 never hit).
extern int Hud_wingman_hit_until[HUD_WINGMAN_STATUS_WINGS][HUD_WINGMAN_STATUS_SHIPS];
// The entry shows as hit for the next 1400 ms.
void hud_wingman_status_hit(int wing_index, int wing_pos);

void hud_set_wingman_status_none(int wing_index, int wing_pos);
void hud_set_wingman_status_dead(int wing_index, int wing_pos);
void hud_set_wingman_status_departed(int wing_index, int wing_pos);
