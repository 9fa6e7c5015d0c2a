// Operators on turrets and beams: target priorities, weapon swaps, the
// field-of-view test and beams fired from turrets or from points in space.
#pragma once

int sexp_turret_set_target_priorities(int node);
int sexp_turret_change_weapon(int node);
int sexp_is_in_turret_fov(int node);
// fire-beam, and fire-beam-at-coordinates (at_coordinates).
int sexp_fire_beam(int node, bool at_coordinates);
int sexp_beam_create(int node);
