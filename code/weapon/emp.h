// Electromagnetic pulses: the interference the player's HUD shows after an
// EMP hit, as one intensity and the replacement texts of the HUD's text
// groups, and the bursts that shoot down missiles, blind small ships' AI and
// disrupt big ships' turrets.
#pragma once

#include "io/timer.h"
#include "math/vecmat.h"

class object;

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

// The burst (intensity in EMP units, 500 saturating; time in seconds) at pos:
// missiles within a quarter of the outer radius are killed, small ships get
// EMP state by distance, big ships' turrets are disrupted for 7500 ms (or the
// burst's time with same_time_for_big) times the distance factor.
void emp_burst_apply(const vec3d* pos, float inner_rad, float outer_rad, float intensity, float time,
    bool same_time_for_big);
// Gives one ship EMP state (intensity in EMP units, time in seconds); its AI
// loses its target.
void emp_disturb_ai_targeting(object* ship_objp, float intensity, float time);
// Starts or strengthens the player's HUD interference (EMP units).
void emp_hud_effect_start(float intensity);
// Ends the interference (the intensity becomes -1).
void emp_hud_effect_stop();
float emp_hud_intensity_get();
// Garbles a text in place, every character but the last one by chance.
void emp_scramble_characters(char* text);
