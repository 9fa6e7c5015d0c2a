// The editor's reference grid: a plane through a centre point covered by fine
// lines one square apart and coarse lines ten squares apart over a five times
// larger area. The viewport keeps it under the camera and draws its point arrays.
#pragma once

#include "math/vecmat.h"
#include "physics/physics.h"

constexpr int MAX_GRIDLINE_POINTS = 201; // so rows and columns are at most 200

struct grid {
    int nrows = 0; // squares along the forward axis
    int ncols = 0; // squares along the right axis
    vec3d center = {};
    // rvec: unit right axis; uvec: forward x right (the plane's normal, not
    // re-normalised); fvec: unit forward axis.
    matrix orient = {};
    physics_record physics = {};
    float square_size = 1.0f; // always > 0
    float planeD = 0.0f;      // up . p + planeD = 0 on the plane

    // Lines parallel to the forward axis, one per column (0 .. ncols), and to
    // the right axis, one per row (0 .. nrows); the coarse ones ten squares
    // apart (0 .. ncols / 2 and 0 .. nrows / 2).
    vec3d gpoints1[MAX_GRIDLINE_POINTS]; // fine forward starts
    vec3d gpoints2[MAX_GRIDLINE_POINTS]; // fine forward ends
    vec3d gpoints3[MAX_GRIDLINE_POINTS]; // fine right starts
    vec3d gpoints4[MAX_GRIDLINE_POINTS]; // fine right ends
    vec3d gpoints5[MAX_GRIDLINE_POINTS]; // coarse forward starts
    vec3d gpoints6[MAX_GRIDLINE_POINTS]; // coarse forward ends
    vec3d gpoints7[MAX_GRIDLINE_POINTS]; // coarse right starts
    vec3d gpoints8[MAX_GRIDLINE_POINTS]; // coarse right ends
};

// The editor viewport's grid; filled by grid_build_default, never freed.
extern grid Main_grid;

// Builds (or rebuilds in place) a grid. With gridp null a record is allocated
// with new and belongs to the caller. nrows and ncols are at most 200.
grid* grid_build(grid* gridp, const vec3d* forward, const vec3d* right, const vec3d* center, int nrows, int ncols,
    float square_size);
// grid_build on the record's own axes, centre, size and square size.
grid* grid_rebuild(grid* gridp);
// Main_grid: 100 x 100 squares of 5 in the x-z plane through the origin.
grid* grid_build_default();
// Moves the grid under the eye and sets its square size to the power of ten
// that suits the eye's height (at most 10^8). Rebuilds only on a change or
// when force is set. Worked out in double; an eye at no finite place or
// orientation, or a centre no float holds, leaves the grid as it is.
void grid_follow_viewer(grid* gridp, const vec3d* eye_pos, const matrix* eye_orient, int force);
// One line between two world points, clipped to the view.
int grid_line_3d(const vec3d* a, const vec3d* b);
// Camera controls from the numeric keypad (and A/Z for forward); pitch and
// heading accumulate while their keys stay held the same way.
void grid_camera_controls_from_keys(control_info* ci);
