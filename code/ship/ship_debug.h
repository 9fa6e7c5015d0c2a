// The ship module's debug switches and tuning values, which its debug console
// commands change while testing.
#pragma once

extern bool Ship_auto_repair;
extern bool Show_paths;
extern bool Show_fpaths;
extern bool Show_tnorms;
extern bool Show_shield_hits;
extern bool Ship_shadows;
extern bool ship_show_velocity_dot;
// Seconds to go from full to no health, as a rate (1/120 at start).
extern float lethality_decay;
// Weapon tracer radius, length and velocity.
extern float t_rad;
extern float t_len;
extern float t_vel;
extern float artillery_distance;
