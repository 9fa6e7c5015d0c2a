// The supernova countdown that a mission may start: its state, the phase the
// starfield and the HUD read, and the settings of the game's supernova
// effects. The game's frame counts the time down; nothing here does.
#pragma once

#include "io/timer.h"

constexpr int SUPERNOVA_NONE = 0;
constexpr int SUPERNOVA_STARTED = 1;
constexpr int SUPERNOVA_CLOSE = 2;

// Phases as supernova_phase answers them.
constexpr int SUPERNOVA_PHASE_NONE = 0;
constexpr int SUPERNOVA_PHASE_STARTED = 1;
constexpr int SUPERNOVA_PHASE_CLOSE = 2;
constexpr int SUPERNOVA_PHASE_HIT = 3;

// Countdowns shorter than this are refused, and one this close can no
// longer be stopped.
constexpr float SUPERNOVA_MIN_TIME = 5.0f;
constexpr float SUPERNOVA_HIT_TIME = 3.0f;

extern int Supernova_status;
extern float Supernova_time_total; // seconds; -1 after a stop
extern float Supernova_time_left;  // seconds; -1 after a stop
extern stamp Supernova_particle_stamp;

extern int sn_particles;
extern float sn_shudder;
extern float sn_distance;
extern float sn_cam_distance;

void supernova_start(int seconds);
void supernova_stop();
int supernova_phase();
// (total - left) / total, -1 without a supernova.
float supernova_fraction_done();
float supernova_time_left();
