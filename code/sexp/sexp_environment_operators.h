// The skybox model and ambient light operators, and the client replays of
// the records written by set-ambient-light, clear-weapons and clear-debris.
#pragma once

// set-skybox-model: replaces the sky model ("default": the mission's own),
// optionally restarting its animated textures, with render flag keywords.
void sexp_set_skybox_model(int node);

// set-ambient-light: red, green, blue (0-255; out of range: 0).
void sexp_set_ambient_light(int node);

// Stores the packed level (red in bits 0-7, green 8-15, blue 16-23) in the
// mission and sets the renderer's ambient colour from it.
void sexp_update_ambient_light(int packed_rgb);

// Client replays of records the host wrote.
void multi_sexp_set_ambient_light_replay();
void multi_sexp_clear_weapons_replay();
void multi_sexp_clear_debris_replay();
