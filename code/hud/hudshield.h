// The shield gauge's record of shield hits: which quadrant of which ship was
// hit last, for the gauge to flash.
#pragma once

#include "io/timer.h"

class object;

struct hud_shield_hit {
    int objnum = -1;
    int quadrant = -1;
    stamp when = 0;
};

// The last hit recorded; objnum -1 before any.
extern hud_shield_hit Hud_last_shield_hit;

// hud_shield_quadrant_hit (hud.h) records each shield quadrant hit here.
