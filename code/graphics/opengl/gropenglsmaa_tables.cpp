#include "graphics/opengl/gropenglsmaa_tables.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SMAA_AREA_CELL = 16;
constexpr int SMAA_AREA_SUBTEXTURE_HEIGHT = 80;
constexpr int SMAA_AREA_SUBTEXTURES = 7;

// Height of the silhouette at an end: half a pixel into the neighbour's row
// when only the neighbour's edge crosses there, half a pixel into the own row
// when only the own one does, none otherwise.
float smaa_end_height(int end)
{
    switch (end) {
    case SMAA_END_NEIGHBOUR:
        return 0.5f;
    case SMAA_END_OWN:
        return -0.5f;
    default:
        return 0.0f;
    }
}

// Adds the integral of a linear piece h(t) = h_a + (h_b - h_a) (t - a) / (b - a)
// over [lo, hi] (inside [a, b]) to the side it lies on.
void smaa_add_piece(float a, float b, float h_a, float h_b, float lo, float hi, float area[2])
{
    lo = std::max(lo, a);
    hi = std::min(hi, b);
    if (hi <= lo || b <= a) {
        return;
    }
    const auto height = [&](float t) { return h_a + (h_b - h_a) * (t - a) / (b - a); };
    const float integral = 0.5f * (height(lo) + height(hi)) * (hi - lo);
    if (integral > 0.0f) {
        area[0] += integral;
    } else {
        area[1] -= integral;
    }
}

} // namespace

void smaa_pixel_area(int distance_1, int distance_2, int end_1, int end_2, float area[2])
{
    area[0] = 0.0f;
    area[1] = 0.0f;
    // The edge runs from t = 0 to t = length; the silhouette leaves it at the
    // ends' heights and meets it in the middle, from where it keeps to the
    // edge towards an end without height.
    const float length = static_cast<float>(distance_1 + distance_2 + 1);
    const float middle = length * 0.5f;
    const float lo = static_cast<float>(distance_1);
    const float hi = lo + 1.0f;
    smaa_add_piece(0.0f, middle, smaa_end_height(end_1), 0.0f, lo, hi, area);
    smaa_add_piece(middle, length, 0.0f, smaa_end_height(end_2), lo, hi, area);
}

const std::vector<ubyte>& smaa_area_table()
{
    static const std::vector<ubyte> table = [] {
        std::vector<ubyte> bytes(static_cast<size_t>(SMAA_AREA_TABLE_WIDTH) * SMAA_AREA_TABLE_HEIGHT * 2, 0);
        for (int y = 0; y < SMAA_AREA_SUBTEXTURE_HEIGHT; ++y) {
            const int end_2 = y / SMAA_AREA_CELL;
            const int root_2 = y % SMAA_AREA_CELL;
            for (int x = 0; x < SMAA_AREA_SUBTEXTURE_HEIGHT; ++x) {
                const int end_1 = x / SMAA_AREA_CELL;
                const int root_1 = x % SMAA_AREA_CELL;
                float area[2];
                smaa_pixel_area(root_1 * root_1, root_2 * root_2, end_1, end_2, area);
                for (int sub = 0; sub < SMAA_AREA_SUBTEXTURES; ++sub) {
                    const size_t texel =
                        static_cast<size_t>(sub * SMAA_AREA_SUBTEXTURE_HEIGHT + y) * SMAA_AREA_TABLE_WIDTH + x;
                    bytes[texel * 2] = static_cast<ubyte>(std::lround(area[0] * 255.0f));
                    bytes[texel * 2 + 1] = static_cast<ubyte>(std::lround(area[1] * 255.0f));
                }
            }
        }
        return bytes;
    }();
    return table;
}

const std::vector<ubyte>& smaa_search_table()
{
    static const std::vector<ubyte> table(static_cast<size_t>(SMAA_SEARCH_TABLE_WIDTH) * SMAA_SEARCH_TABLE_HEIGHT, 0);
    return table;
}
