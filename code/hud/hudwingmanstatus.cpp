#include "hud/hudwingmanstatus.h"

#include "io/timer.h"

int Hud_wingman_status[HUD_WINGMAN_STATUS_WINGS][HUD_WINGMAN_STATUS_SHIPS] = {};

namespace {

void hud_wingman_set_mark(int wing_index, int wing_pos, int mark)
{
    if (wing_index < 0 || wing_index >= HUD_WINGMAN_STATUS_WINGS || wing_pos < 0 ||
        wing_pos >= HUD_WINGMAN_STATUS_SHIPS) {
        return;
    }
    Hud_wingman_status[wing_index][wing_pos] = mark;
}

} // namespace

void hud_set_wingman_status_none(int wing_index, int wing_pos)
{
    hud_wingman_set_mark(wing_index, wing_pos, HUD_WINGMAN_STATUS_NONE);
}

void hud_set_wingman_status_dead(int wing_index, int wing_pos)
{
    hud_wingman_set_mark(wing_index, wing_pos, HUD_WINGMAN_STATUS_DEAD);
}

void hud_set_wingman_status_departed(int wing_index, int wing_pos)
{
    hud_wingman_set_mark(wing_index, wing_pos, HUD_WINGMAN_STATUS_NOT_HERE);
}

int Hud_wingman_hit_until[HUD_WINGMAN_STATUS_WINGS][HUD_WINGMAN_STATUS_SHIPS] = {};

void hud_wingman_status_hit(int wing_index, int wing_pos)
{
    if (wing_index < 0 || wing_index >= HUD_WINGMAN_STATUS_WINGS || wing_pos < 0 ||
        wing_pos >= HUD_WINGMAN_STATUS_SHIPS) {
        return;
    }
    Hud_wingman_hit_until[wing_index][wing_pos] = stamp_from_now(1400);
}
