// Vector paths drawn through the OpenGL back end: the path shader turns the
// fringes into the coverage the path library's contract describes, and the
// stencil materials fill non-convex shapes.
#include "gl_draw_fixture.h"

#include "graphics/paths/PathRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gl_draw_testing;
using graphics::paths::PathRenderer;

namespace {

// Red stands for all three channels, since these tests only clear to black and draw in white.
int gl_path_grey(const Pixel& pixel)
{
    return pixel[0];
}

} // namespace

class GlPathShader : public ::testing::Test {
protected:
    // The back end has to run before the path renderer is initialised, and the instance pointer is
    // read only after that. The frame opened here is closed by each test, which calls endFrame
    // before it reads pixels back.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(env.start());
        PathRenderer::init();
        gr_color_init_rgb(&white, 255, 255, 255);
        gl_draw_clear(0, 0, 0);
        path = PathRenderer::instance;
        path->beginFrame();
        path->resetState();
    }
    // Reverse order of SetUp: the path renderer goes while the back end is still running.
    void TearDown() override
    {
        PathRenderer::shutdown();
        env.stop();
    }

    // Fills whatever path the test has built since its last beginPath.
    void fill_white()
    {
        path->useFillColor(&white);
        path->fill();
    }

    GlDrawEnvironment env;
    PathRenderer* path = nullptr;
    gr_color white = {};
};

TEST_F(GlPathShader, EdgesOnPixelBoundariesCoverWholePixels)
{
    path->beginPath();
    // Spans 8 to 24 on both axes, so pixels 8 to 23 are covered whole and pixels 7 and 24 not at
    // all.
    path->rectangle(8.0f, 8.0f, 16.0f, 16.0f);
    fill_white();
    path->endFrame();

    EXPECT_EQ(gl_path_grey(env.pixel(8, 8)), 255);
    EXPECT_EQ(gl_path_grey(env.pixel(23, 23)), 255);
    EXPECT_EQ(gl_path_grey(env.pixel(16, 16)), 255);
    EXPECT_EQ(gl_path_grey(env.pixel(7, 16)), 0);
    EXPECT_EQ(gl_path_grey(env.pixel(24, 16)), 0);
    EXPECT_EQ(gl_path_grey(env.pixel(16, 7)), 0);
    EXPECT_EQ(gl_path_grey(env.pixel(16, 24)), 0);
}

TEST_F(GlPathShader, EdgesThroughPixelCentresCoverHalfPixels)
{
    path->beginPath();
    // Spans x from 40.5 to 56.5. Pixels 40 and 56 are each half covered, 0.5 x 255 = 127.5, hence
    // 128 with a tolerance of 2.
    path->rectangle(40.5f, 8.0f, 16.0f, 16.0f);
    fill_white();
    path->endFrame();

    EXPECT_NEAR(gl_path_grey(env.pixel(40, 16)), 128, 2);
    EXPECT_NEAR(gl_path_grey(env.pixel(56, 16)), 128, 2);
    EXPECT_EQ(gl_path_grey(env.pixel(48, 16)), 255);
    EXPECT_EQ(gl_path_grey(env.pixel(39, 16)), 0);
    EXPECT_EQ(gl_path_grey(env.pixel(57, 16)), 0);
}

TEST_F(GlPathShader, SelfIntersectingShapesFillThroughTheStencil)
{
    // A five-pointed star drawn in one path: its points are filled, and with
    // the non-zero rule so is its centre.
    path->beginPath();
    const float cx = 32.0f;
    const float cy = 32.0f;
    const float r = 28.0f;
    for (int i = 0; i < 5; ++i) {
        // Each step turns 144 degrees, so the line joins every second point and crosses itself.
        // Step 0 points straight up, to (32, 4).
        const double angle = -3.14159265 / 2.0 + i * 4.0 * 3.14159265 / 5.0;
        const float x = cx + r * static_cast<float>(std::cos(angle));
        const float y = cy + r * static_cast<float>(std::sin(angle));
        if (i == 0) {
            path->moveTo(x, y);
        } else {
            path->lineTo(x, y);
        }
    }
    fill_white();
    path->endFrame();

    EXPECT_EQ(gl_path_grey(env.pixel(32, 32)), 255); // centre
    EXPECT_EQ(gl_path_grey(env.pixel(32, 8)), 255);  // top point
    EXPECT_EQ(gl_path_grey(env.pixel(8, 8)), 0);     // between the points
    EXPECT_EQ(gl_path_grey(env.pixel(32, 62)), 0);   // below the lower notch
}

TEST_F(GlPathShader, StrokesCoverTheirWidthAroundTheLine)
{
    path->beginPath();
    // A width of 4 reaches two pixels to each side of y = 50, covering rows 48 to 51.
    path->setStrokeWidth(4.0f);
    path->moveTo(10.0f, 50.0f);
    path->lineTo(54.0f, 50.0f);
    path->useStrokeColor(&white);
    path->stroke();
    path->endFrame();

    for (int y = 48; y < 52; ++y) {
        EXPECT_EQ(gl_path_grey(env.pixel(32, y)), 255) << y;
    }
    EXPECT_EQ(gl_path_grey(env.pixel(32, 47)), 0);
    EXPECT_EQ(gl_path_grey(env.pixel(32, 52)), 0);
}
