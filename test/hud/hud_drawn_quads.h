// The bitmaps and lines a HUD gauge drew on the recording back end, read
// from the draws' vertices: each textured draw as its bitmap and screen
// rectangle, each line batch as its end points.
#pragma once

#include "gr_recorder.h"

#include "graphics/material.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace hud_testing {

struct DrawnBitmap {
    int bitmap = -1;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The vertices of a draw: stride-sized records from its buffer.
inline std::vector<std::vector<float>> draw_vertices(const kest::testing::GrCall& call)
{
    std::vector<std::vector<float>> out;
    if (!call.layout) {
        return out;
    }
    const std::size_t stride = call.layout->get_vertex_stride();
    const std::size_t first = static_cast<std::size_t>(call.i(3));
    const std::size_t count = static_cast<std::size_t>(call.i(4));
    const std::size_t base = static_cast<std::size_t>(call.i(6));
    for (std::size_t v = 0; v < count; ++v) {
        const std::size_t at = base + (first + v) * stride;
        if (at + stride > call.buffer_contents.size()) {
            break;
        }
        std::vector<float> record(stride / sizeof(float));
        std::memcpy(record.data(), call.buffer_contents.data() + at, record.size() * sizeof(float));
        out.push_back(record);
    }
    return out;
}

inline std::vector<DrawnBitmap> drawn_bitmaps(const kest::testing::GrRecorder& rec)
{
    std::vector<DrawnBitmap> out;
    for (const auto* call : rec.calls_of("op_render_primitives")) {
        if (!call->mat || call->mat->get_texture_map(TM_BASE) < 0) {
            continue;
        }
        const auto vertices = draw_vertices(*call);
        if (vertices.empty()) {
            continue;
        }
        DrawnBitmap b;
        b.bitmap = call->mat->get_texture_map(TM_BASE);
        b.x0 = b.x1 = vertices[0][0];
        b.y0 = b.y1 = vertices[0][1];
        for (const auto& v : vertices) {
            b.x0 = std::min(b.x0, v[0]);
            b.x1 = std::max(b.x1, v[0]);
            b.y0 = std::min(b.y0, v[1]);
            b.y1 = std::max(b.y1, v[1]);
        }
        out.push_back(b);
    }
    return out;
}

} // namespace hud_testing
