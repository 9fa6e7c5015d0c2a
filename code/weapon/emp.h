// Electromagnetic pulses: the interference the player's HUD shows after an
// EMP hit, as one intensity and the replacement texts of the HUD's text
// groups. So far the state, its per-mission reset and what the HUD asks of it
// while it draws; the bursts come with the weapon impact.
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

// The interference is active while the intensity is above 0.
bool emp_hud_effect_active();

// Whether a HUD gauge is drawn this time: always without interference, else
// with probability 1 - intensity.
bool emp_gauge_visible_roll();

// Moves screen coordinates by up to 8 x intensity pixels each while the
// interference is active.
void emp_jitter_position(int* x, int* y);

// Replaces or garbles a HUD text (at most 255 characters) of text group
// -1..NUM_TEXT_STAMPS - 1 while the interference is active; group -1 loses
// its text when it is hit.
void emp_scramble_gauge_text(char* text, int group);

// Draws a HUD text of a text group at (x, y) (base units, full resizing),
// scrambled and jittered while the interference is active.
void emp_draw_hud_string(int x, int y, int group, const char* text);
