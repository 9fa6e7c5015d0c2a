// The lookup tables of the SMAA passes, computed at first use from the
// re-vectorisation model the blending-weight shader ("smaa-blend-f.sdr")
// follows. Both are laid out row by row from texture row 0, ready for upload.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

constexpr int SMAA_AREA_TABLE_WIDTH = 160;
constexpr int SMAA_AREA_TABLE_HEIGHT = 560;
constexpr int SMAA_SEARCH_TABLE_WIDTH = 64;
constexpr int SMAA_SEARCH_TABLE_HEIGHT = 16;

// Edge end codes as the shader forms them: 0.75 for a crossing edge in the
// pixel's own row (column), 0.25 for one in the neighbour's, so round(4 e) is
// 0, 1, 3 or 4.
constexpr int SMAA_END_NONE = 0;
constexpr int SMAA_END_NEIGHBOUR = 1;
constexpr int SMAA_END_OWN = 3;
constexpr int SMAA_END_BOTH = 4;

// The areas of a pixel distance_1 pixels from one end of an edge and
// distance_2 from the other, with the given end codes: area[0] on the
// neighbour's side of the edge, area[1] on the pixel's side (0 .. 0.5 each).
void smaa_pixel_area(int distance_1, int distance_2, int end_1, int end_2, float area[2]);

// 160 x 560 texels of two bytes: seven subtextures of 80 rows (one per
// subsample offset; all alike, the passes use the first), each with the
// orthogonal cells in its left 80 columns: cell (e1, e2) at 16 * e, texel
// (sqrt d1, sqrt d2) inside it. The right 80 columns (diagonal patterns) stay
// zero: the blending pass follows orthogonal edges only.
const std::vector<ubyte>& smaa_area_table();

// 64 x 16 texels of one byte, all zero: the blending pass walks the edges
// texel by texel and samples no search table; the table keeps the texture the
// passes bind.
const std::vector<ubyte>& smaa_search_table();
