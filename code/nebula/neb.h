// The older background nebula: one of three nebula files drawn behind
// everything in one of nine colour palettes, turned by the mission's angles.
// A nebula file (".neb") holds a shell of points with a brightness each and
// the triangles between them. The shell is read and kept; nothing draws it.
#pragma once

#include "globalincs/pstypes.h"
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
extern matrix Nebula_orientation;
// 1 while a nebula file is loaded.
extern int Nebula_loaded;

// A file must hold fewer points and triangles than these.
constexpr int MAX_POINTS = 300;
constexpr int MAX_TRIS = 200;

struct nebula_triangle {
    int a, b, c;
};

extern int num_pts;
extern vec3d Nebula_points[MAX_POINTS]; // on a sphere of radius 10
extern ubyte Nebula_point_brightness[MAX_POINTS];
extern int num_tris;
extern nebula_triangle Nebula_triangles[MAX_TRIS];

// 1 when a current nebula file was read into the tables, else 0 with the
// tables as they were.
int nebula_load_file(const char* filename);
// Reads the base name (".neb" added); with angles (null: none) sets the
// shell's orientation.
void nebula_init(const char* base_name, const angles* pbh);
// The same with the mission's nebula pitch, bank and heading in degrees.
void nebula_init_with_mission_angles(const char* base_name, int pitch, int bank, int heading);
// The angle in radians the reader takes a mission's whole degrees as.
float nebula_angle_from_degrees(int degrees);
void nebula_close();
// The old nebula is not drawn.
void nebula_draw();

// The unit-sphere point of texture coordinates (u, v).
void nebula_point_from_uv(vec3d* out, float u, float v);
