/*
 * Implements the drawing helpers: vertices are copied into the shared immediate buffer, rendered
 * from there with a position-only layout, and pixels read back are compared channel by channel.
 */
#include "gl_draw_fixture.h"

#include "graphics/render.h"

#include <cstdlib>

namespace gl_draw_testing {

void gl_draw_clear(int r, int g, int b)
{
    gr_screen.op_set_clear_color(r, g, b);
    gr_screen.op_clear();
}

void gl_draw_primitives(material& mat, primitive_type prim, const std::vector<gl_draw_vertex>& vertices)
{
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION3, sizeof(gl_draw_vertex), 0);
    // The offset says where these vertices landed in the shared buffer; the draw receives it, so
    // its first vertex stays 0.
    const size_t offset = gr_immediate_buffer_add(vertices.size() * sizeof(gl_draw_vertex), vertices.data());
    gr_screen.op_render_primitives(&mat, prim, &layout, 0, static_cast<int>(vertices.size()),
        gr_immediate_buffer_handle, offset);
}

std::vector<gl_draw_vertex> gl_draw_rect(float x1, float y1, float x2, float y2, float z)
{
    // Both triangles share the diagonal from (x1, y1) to (x2, y2) and wind the same way, so
    // culling treats them alike.
    return {{x1, y1, z}, {x2, y1, z}, {x2, y2, z}, {x1, y1, z}, {x2, y2, z}, {x1, y2, z}};
}

material gl_draw_flat_material(float r, float g, float b, float a, gr_alpha_blend blend)
{
    material mat;
    mat.set_color(r, g, b, a);
    mat.set_blend_mode(blend);
    mat.set_depth_mode(DEPTH_NONE);
    mat.set_cull_mode(false);
    return mat;
}

::testing::AssertionResult gl_draw_rgb_near(const Pixel& actual, int r, int g, int b, int tolerance)
{
    // Alpha is not compared. Differences are taken as int, so they may be negative.
    const int expected[3] = {r, g, b};
    for (int c = 0; c < 3; ++c) {
        if (std::abs(static_cast<int>(actual[c]) - expected[c]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << int(actual[0]) << ", " << int(actual[1]) << ", " << int(actual[2]) << ") expected ("
                   << r << ", " << g << ", " << b << ") within " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace gl_draw_testing
