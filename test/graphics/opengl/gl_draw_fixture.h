// Set-up of the drawing tests: a game folder with the file layer, OpenGL
// started on a hidden window, the uniform buffers and the bitmap manager over
// the OpenGL back end; helpers to draw with a material through the immediate
// buffer and to read pixels back.
#pragma once

#include "gl_testing.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "game_folder.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/util/UniformBufferManager.h"
#include "graphics/vertex_layout.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gl_draw_testing {

using Pixel = std::array<std::uint8_t, 4>;

// A running OpenGL back end with the services drawing needs.
class GlDrawEnvironment {
public:
    GlDrawEnvironment() : m_game(std::make_unique<kest::testing::GameFolder>()) {}
    ~GlDrawEnvironment() { stop(); }
    GlDrawEnvironment(const GlDrawEnvironment&) = delete;
    GlDrawEnvironment& operator=(const GlDrawEnvironment&) = delete;

    kest::testing::GameFolder& game() { return *m_game; }

    // Starts the file layer on the files put so far, then graphics.
    void start(int width = 64, int height = 64)
    {
        ASSERT_EQ(m_game->start(), 0);
        m_screen = std::make_unique<kest::testing::GlScreen>(width, height);
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        gi.reset_viewport_projection = gr_reset_viewport_projection;
        bm_set_graphics_interface(gi);
        bm_init();
    }

    void stop()
    {
        if (bm_inited) {
            bm_close();
        }
        bm_set_graphics_interface(bm_graphics_interface());
        uniform_buffer_manager.reset();
        m_screen.reset();
    }

    kest::testing::GlScreen& screen() { return *m_screen; }
    Pixel pixel(int x, int y) const { return m_screen->read_pixel(x, y); }

private:
    std::unique_ptr<kest::testing::GameFolder> m_game;
    std::unique_ptr<kest::testing::GlScreen> m_screen;
};

// Clears the back buffer to an opaque colour (0..255 each).
void gl_draw_clear(int r, int g, int b);

// Position (x, y in pixels, top left origin; z) and nothing else.
struct gl_draw_vertex {
    float x, y, z;
};

// Draws the vertices with the material through op_render_primitives and the
// immediate buffer, in the pixel projection.
void gl_draw_primitives(material& mat, primitive_type prim, const std::vector<gl_draw_vertex>& vertices);

// Two triangles covering the rectangle, at depth z.
std::vector<gl_draw_vertex> gl_draw_rect(float x1, float y1, float x2, float y2, float z = 0.0f);

// A material of the default kind: flat colour, no texture, no depth, no
// culling, the given blend mode.
material gl_draw_flat_material(float r, float g, float b, float a, gr_alpha_blend blend = BLEND_NONE);

// Expects each colour channel of the pixel within tolerance of the expected
// 0..255 value.
::testing::AssertionResult gl_draw_rgb_near(const Pixel& actual, int r, int g, int b, int tolerance = 2);

} // namespace gl_draw_testing
