// Electromagnetic pulses: the interference the player's HUD shows after an
// EMP hit, as one intensity and the replacement texts of the HUD's text
// groups. So far the state and its per-mission reset.
#pragma once

#include "io/timer.h"

constexpr int NUM_TEXT_STAMPS = 36; // HUD text groups
constexpr int EMP_GAUGE_TEXT_LEN = 256;

struct emp_gauge_text {
    char text[EMP_GAUGE_TEXT_LEN] = {};
    stamp text_stamp = -1; // -1 not set
};

// The player's HUD interference: above 0 while active, -1 once stopped, 0
// after a reset.
extern float Emp_hud_intensity;
extern emp_gauge_text Emp_gauge_texts[NUM_TEXT_STAMPS];

// No interference and every text record cleared; at the start of each mission.
void emp_hud_level_reset();
