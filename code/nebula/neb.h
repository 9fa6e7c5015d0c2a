// The older background nebula: one of three nebula files drawn behind
// everything in one of nine colour palettes, turned by the mission's angles.
// So far the mission's choice and whether its file can be read.
#pragma once

#include "math/vecmat.h"

constexpr int NUM_NEBULAS = 3;
constexpr int NUM_NEBULA_COLORS = 9;

extern const char* const Nebula_filenames[NUM_NEBULAS];
extern const char* const Nebula_colors[NUM_NEBULA_COLORS];

// Index into Nebula_filenames, -1 none.
extern int Nebula_index;
// Index into Nebula_colors.
extern int Mission_palette;
extern angles Nebula_angles; // radians
extern matrix Nebula_orient;
// 1 when the nebula's file was read.
extern int Nebula_loaded;

// Whether the nebula file can be read. The file's meshes are not drawn yet.
bool nebula_load_file(const char* filename);
