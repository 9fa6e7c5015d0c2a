/*
 * Checks that the state cache GL_state and the gr_screen raster operations leave OpenGL in the
 * right state with no needless calls. Two kinds of evidence are used: GlCallCounter counts the
 * calls that reach OpenGL, and GlScreen reads the resulting state back from the driver. The tests
 * share one screen and so one context and one cache, which the fixture brings back to a known
 * state before each test. Changes made directly through kgl bypass the cache, so tests that make
 * them tidy up before they end.
 */
#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropenglstate.h"

#include "graphics/2d.h"

#include "osapi/dialogs.h"

#include "gl_testing.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

namespace {

using kest::testing::GlCallCounter;
using kest::testing::GlScreen;

// One screen serves the whole suite, so state set by one test would reach the next. SetUp resets
// the clip, the render states and the blend mode, and a test that changes other state has to
// restore it itself.
class GlStateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screen = new GlScreen(200, 100); }
    static void TearDownTestSuite()
    {
        delete screen;
        screen = nullptr;
    }
    void SetUp() override
    {
        gr_screen.op_reset_clip();
        gr_screen.op_reset_render_states();
        // The call counts rely on this: with blending off and the cache in step, the first blend
        // mode a test sets causes exactly one glEnable.
        GL_state.SetAlphaBlendMode(ALPHA_BLEND_NONE);
    }

    static GlScreen* screen;
};
GlScreen* GlStateTest::screen = nullptr;

TEST_F(GlStateTest, RepeatedSettingsReachOpenGLOnce)
{
    GlCallCounter calls;
    GL_state.SetAlphaBlendMode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
    GL_state.SetAlphaBlendMode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
    EXPECT_EQ(calls.count("glBlendFunc"), 1u);
    EXPECT_EQ(calls.count("glEnable"), 1u);
    // One glBlendFunc and one glEnable in total, so the second, identical request cost nothing.
    EXPECT_EQ(calls.total(), 2u);

    calls.reset();
    // An argument of -1 asks for the cached value and changes nothing.
    EXPECT_TRUE(GL_state.Blend(-1));
    EXPECT_TRUE(GL_state.DepthTest(-1)) << "the render-state reset tests depth";
    GL_state.DepthFunc(GL_LEQUAL);
    GL_state.DepthFunc(GL_LEQUAL);
    GL_state.StencilFunc(GL_EQUAL, 3, 0xFF);
    GL_state.StencilFunc(GL_EQUAL, 3, 0xFF);
    GL_state.StencilOpSeparate(GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, GL_INCR);
    GL_state.StencilOpSeparate(GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, GL_INCR);
    GL_state.ColorMask(true, false, true, true);
    GL_state.ColorMask(true, false, true, true);
    // Differs from the mask before it, so it must go through: three requests, two calls.
    GL_state.ColorMask(true, true, true, true);
    EXPECT_EQ(calls.count("glDepthFunc"), 1u);
    EXPECT_EQ(calls.count("glStencilFunc"), 1u);
    EXPECT_EQ(calls.count("glStencilOpSeparate"), 2u) << "front, then back";
    EXPECT_EQ(calls.count("glColorMask"), 2u);
    EXPECT_EQ(calls.count("glIsEnabled") + calls.count("glGetIntegerv"), 0u) << "the cache never reads back";

    // Mode 0 restores (GL_ONE, GL_ZERO) and switches blending off; a mode
    // without a table entry only switches it on.
    calls.reset();
    GL_state.SetAlphaBlendMode(ALPHA_BLEND_NONE);
    EXPECT_FALSE(GlScreen::is_enabled(GL_BLEND));
    EXPECT_EQ(GlScreen::get_int(GL_BLEND_DST_RGB), GL_ZERO);
    calls.reset();
    // Blending was switched off just above, so this mode has to enable it again, yet it leaves the
    // blend function as it was.
    GL_state.SetAlphaBlendMode(static_cast<gr_alpha_blend>(6));
    EXPECT_EQ(calls.count("glBlendFunc"), 0u);
    EXPECT_EQ(calls.count("glEnable"), 1u);
}

TEST_F(GlStateTest, BufferBlendAndVertexArrayChangesForceTheNextCall)
{
    // The per-buffer blend call below goes through this extension's entry point.
    ASSERT_TRUE(GLAD_GL_ARB_draw_buffers_blend);
    GlCallCounter calls;
    GL_state.BlendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(calls.count("glBlendFunc"), 0u) << "the state after start-up";
    GL_state.BlendFunci(1, GL_SRC_ALPHA, GL_ONE);
    // The same arguments as the first call, but they must be sent this time. BlendFunci changed
    // one buffer behind the cached pair, and skipping the call would leave buffer 1 blending
    // differently.
    GL_state.BlendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(calls.count("glBlendFunciARB"), 1u);
    EXPECT_EQ(calls.count("glBlendFunc"), 1u);

    GLuint buffers[2];
    // Called directly, not through the cache. Creating names binds nothing, so the cache stays
    // correct.
    kgl::glGenBuffers(2, buffers);
    GLuint other_vao = 0;
    kgl::glGenVertexArrays(1, &other_vao);

    calls.reset();
    GL_state.Array.BindArrayBuffer(buffers[0]);
    GL_state.Array.BindElementBuffer(buffers[1]);
    GL_state.BindVertexArray(GL_vao);
    GL_state.Array.BindArrayBuffer(buffers[0]);
    EXPECT_EQ(calls.count("glBindBuffer"), 2u) << "the same vertex array forces nothing";

    // The element buffer binding belongs to the vertex array, and the new one has none. Trusting
    // the old cached value would skip the bind and leave draws without their indices, so both
    // buffers are sent again, taking the count from 2 to 4.
    GL_state.BindVertexArray(other_vao);
    GL_state.Array.BindArrayBuffer(buffers[0]);
    GL_state.Array.BindElementBuffer(buffers[1]);
    EXPECT_EQ(calls.count("glBindBuffer"), 4u);
    EXPECT_EQ(GlScreen::get_int(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffers[1]));

    // A new array buffer makes an unchanged attribute pointer reach OpenGL.
    calls.reset();
    GL_state.Array.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    GL_state.Array.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    // An attribute pointer refers to the array buffer bound when it is set. With another buffer
    // bound, the same arguments mean different data, so of the three pointer calls the first and
    // the third get through.
    GL_state.Array.BindArrayBuffer(buffers[1]);
    GL_state.Array.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    EXPECT_EQ(calls.count("glVertexAttribPointer"), 2u);

    // Returns to the shared vertex array and unbinds the buffers before they are deleted.
    // Otherwise the cache would hold dead names, and a later buffer given the same name would be
    // taken as already bound.
    GL_state.BindVertexArray(GL_vao);
    GL_state.Array.BindArrayBuffer(0);
    GL_state.Array.BindElementBuffer(0);
    kgl::glDeleteVertexArrays(1, &other_vao);
    kgl::glDeleteBuffers(2, buffers);
}

TEST_F(GlStateTest, TextureUnitsSkipBindingsTheyHold)
{
    GLuint textures[2];
    kgl::glGenTextures(2, textures);

    GlCallCounter calls;
    GL_state.Texture.Enable(2, GL_TEXTURE_2D, textures[0]);
    EXPECT_EQ(GL_state.Texture.GetActiveUnit(), 2u);
    // Makes a unit other than 2 active, so the next check can show that a binding already held
    // does not even switch units.
    GL_state.Texture.SetActiveUnit(0);
    calls.reset();
    GL_state.Texture.Enable(2, GL_TEXTURE_2D, textures[0]);
    EXPECT_EQ(calls.total(), 0u);
    EXPECT_EQ(GL_state.Texture.GetActiveUnit(), 0u) << "the active unit stays";

    // Unbinding from unit 2 while unit 2 is active selects unit 0 afterwards.
    GL_state.Texture.Enable(1, GL_TEXTURE_CUBE_MAP, textures[1]);
    GL_state.Texture.Enable(2, GL_TEXTURE_2D, textures[1]);
    GL_state.Texture.UnbindTexture(textures[1]);
    EXPECT_EQ(GL_state.Texture.GetTexture(1), 0u);
    EXPECT_EQ(GL_state.Texture.GetTexture(2), 0u);
    EXPECT_EQ(GL_state.Texture.GetActiveUnit(), 0u);
    // Selected directly, so that the binding can be read from OpenGL for unit 1 and not from the
    // cache.
    kgl::glActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(GlScreen::get_int(GL_TEXTURE_BINDING_CUBE_MAP), 0);
    GL_state.Texture.SetActiveUnit(0);

    kgl::glDeleteTextures(2, textures);
}

TEST_F(GlStateTest, PoppingAnEmptyFramebufferStackIsAnAssertion)
{
    kest::testing::ScopedExceptionMode exceptions;
    // A balanced push and pop first, so the throw below comes from the empty stack and not from
    // popping as such.
    GL_state.PushFramebufferState();
    GL_state.PopFramebufferState();
    EXPECT_THROW(GL_state.PopFramebufferState(), os::dialogs::AssertException);
}

// The raster operations as OpenGL itself reports them afterwards.
TEST_F(GlStateTest, ClipAndScissorFollowTheClipArea)
{
    gr_screen.op_set_clip(0, 0, 200, 100, RESIZE_NONE);
    EXPECT_FALSE(GlScreen::is_enabled(GL_SCISSOR_TEST));

    // One column short of the full width is enough to need the scissor test; the full surface
    // above switches it off.
    gr_screen.op_set_clip(0, 0, 199, 100, RESIZE_NONE);
    EXPECT_TRUE(GlScreen::is_enabled(GL_SCISSOR_TEST));
    EXPECT_EQ(GlScreen::get_ints(GL_SCISSOR_BOX, 4), (std::vector<GLint>{0, 0, 199, 100}));

    gr_screen.op_set_clip(20, 10, 50, 30, RESIZE_NONE);
    // The clip area counts rows from the top and OpenGL from the bottom: 100 - 10 - 30 puts the
    // lower edge at 60.
    EXPECT_EQ(GlScreen::get_ints(GL_SCISSOR_BOX, 4), (std::vector<GLint>{20, 100 - 10 - 30, 50, 30}));
    EXPECT_EQ(gr_screen.clip_width, 50);

    // Past the right edge: the last column, one pixel wide.
    gr_screen.op_set_clip(500, 10, 50, 30, RESIZE_NONE);
    // The offset 500 is held to the last column of the 200 wide surface, 199, which leaves a width
    // of 1 instead of an empty or negative one.
    EXPECT_EQ(gr_screen.offset_x, 199);
    EXPECT_EQ(gr_screen.clip_width, 1);

    gr_screen.op_reset_clip();
    EXPECT_FALSE(GlScreen::is_enabled(GL_SCISSOR_TEST));
    EXPECT_EQ(gr_screen.clip_right, 199);
}

TEST_F(GlStateTest, RasterOperationsReachOpenGL)
{
    struct zbuffer_case {
        int mode;
        bool test;
        bool writes;
        GLint func;
    };
    // Mode 2 tests depth without writing it, and mode 0 does neither. Modes 1 and 3 give the same
    // OpenGL state and differ only in the number reported.
    for (const zbuffer_case& c : {zbuffer_case{0, false, false, GL_ALWAYS}, zbuffer_case{1, true, true, GL_LESS},
             zbuffer_case{2, true, false, GL_LESS}, zbuffer_case{3, true, true, GL_LESS}}) {
        gr_screen.op_set_zbuffer_mode(c.mode);
        EXPECT_EQ(GlScreen::is_enabled(GL_DEPTH_TEST), c.test) << c.mode;
        EXPECT_EQ(GlScreen::get_int(GL_DEPTH_WRITEMASK) != 0, c.writes) << c.mode;
        EXPECT_EQ(GlScreen::get_int(GL_DEPTH_FUNC), c.func) << c.mode;
    }
    gr_screen.op_clear_zbuffer(0);
    // While z-buffering is off, the request for mode 2 has no effect and the mode still reads 0.
    // Clearing with 1 turns it on again, in mode 3.
    EXPECT_EQ(gr_screen.op_set_zbuffer_mode(2), 0);
    EXPECT_EQ(gr_screen.op_get_zbuffer_mode(), 0) << "z-buffering is off until the next clear";
    gr_screen.op_clear_zbuffer(1);
    EXPECT_EQ(gr_screen.op_get_zbuffer_mode(), 3);

    // These setters return the previous setting, so a caller can restore it later. The expected
    // values chain: 0 was in force before this call and 1 before the next.
    EXPECT_EQ(gr_screen.op_set_culling(1), 0);
    EXPECT_TRUE(GlScreen::is_enabled(GL_CULL_FACE));
    EXPECT_EQ(GlScreen::get_int(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(GlScreen::get_int(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(gr_screen.op_set_culling(0), 1);
    EXPECT_FALSE(GlScreen::is_enabled(GL_CULL_FACE));

    EXPECT_EQ(gr_screen.op_set_color_writes(0), 1);
    EXPECT_EQ(GlScreen::get_ints(GL_COLOR_WRITEMASK, 4), (std::vector<GLint>{0, 0, 0, 0}));
    EXPECT_TRUE(GlScreen::is_enabled(GL_BLEND)) << "blending stays on with colour writes off";
    EXPECT_EQ(GlScreen::get_int(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(GlScreen::get_int(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(gr_screen.op_set_color_writes(1), 0);

    gr_screen.op_set_fill_mode(1);
    EXPECT_EQ(GlScreen::get_ints(GL_POLYGON_MODE, 2)[0], GL_LINE);
    gr_screen.op_set_fill_mode(2);
    EXPECT_EQ(GlScreen::get_ints(GL_POLYGON_MODE, 2)[0], GL_FILL);

    // The units are the negated bias, so -2 gives 2 and 3 gives -3. The slope factor is 1 for the
    // negative bias and 0 for the positive one, and a bias of 0 switches the offset off.
    gr_screen.op_set_depth_bias(-2);
    EXPECT_TRUE(GlScreen::is_enabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(GlScreen::get_float(GL_POLYGON_OFFSET_FACTOR), 1.0f);
    EXPECT_EQ(GlScreen::get_float(GL_POLYGON_OFFSET_UNITS), 2.0f);
    gr_screen.op_set_depth_bias(3);
    EXPECT_EQ(GlScreen::get_float(GL_POLYGON_OFFSET_FACTOR), 0.0f);
    EXPECT_EQ(GlScreen::get_float(GL_POLYGON_OFFSET_UNITS), -3.0f);
    gr_screen.op_set_depth_bias(0);
    EXPECT_FALSE(GlScreen::is_enabled(GL_POLYGON_OFFSET_FILL));

    EXPECT_EQ(gr_screen.op_set_stencil_mode(2), 0);
    EXPECT_TRUE(GlScreen::is_enabled(GL_STENCIL_TEST));
    EXPECT_EQ(GlScreen::get_int(GL_STENCIL_FUNC), GL_ALWAYS);
    EXPECT_EQ(GlScreen::get_int(GL_STENCIL_BACK_PASS_DEPTH_PASS), GL_REPLACE);
    EXPECT_EQ(gr_screen.op_set_stencil_mode(1), 2);
    EXPECT_EQ(GlScreen::get_int(GL_STENCIL_FUNC), GL_NOTEQUAL);
    EXPECT_EQ(GlScreen::get_int(GL_STENCIL_VALUE_MASK), 0xFFFF);
    // With 5 the test is switched off and the function becomes GL_NEVER. The return value is still
    // the previous mode, 1.
    EXPECT_EQ(gr_screen.op_set_stencil_mode(5), 1);
    EXPECT_FALSE(GlScreen::is_enabled(GL_STENCIL_TEST));
    EXPECT_EQ(GlScreen::get_int(GL_STENCIL_FUNC), GL_NEVER);

    gr_screen.op_set_line_width(2.0f);
    EXPECT_EQ(gr_screen.line_width, 2.0f);
    // The requested width is kept in gr_screen, while OpenGL's own line width stays at 1.
    EXPECT_EQ(GlScreen::get_float(GL_LINE_WIDTH), 1.0f);
    gr_screen.op_set_line_width(1.0f);
}

TEST_F(GlStateTest, ClearReadsBackTheClearColour)
{
    gr_screen.op_set_clear_color(255, 128, 0);
    // glClear obeys the colour mask, so the clear has to open the mask itself. If it did not, the
    // pixel below would keep its old colour.
    GL_state.ColorMask(false, false, false, false);
    gr_screen.op_clear();
    const auto pixel = screen->read_pixel(150, 60);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 128);
    EXPECT_EQ(pixel[2], 0);

    // Clipping limits what the clear reaches.
    gr_screen.op_set_clip(0, 0, 100, 100, RESIZE_NONE);
    gr_screen.op_set_clear_color(0, 0, 255);
    gr_screen.op_clear();
    // The column x = 10 lies inside the 100 pixel clip and turns blue. The column x = 150 lies
    // outside and keeps the red of the first clear.
    EXPECT_EQ(screen->read_pixel(10, 10)[2], 255);
    EXPECT_EQ(screen->read_pixel(150, 10)[0], 255);
}

} // namespace
