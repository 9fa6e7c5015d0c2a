// The path renderer and its back end through the recording graphics back end:
// what a path frame sends to the graphics operations, and the 2D shapes.
#include "graphics/paths/NanoVGRenderer.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/paths/path_shapes.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/render.h"
#include "graphics/util/UniformBufferManager.h"
#include "osapi/dialogs.h"

#include "gr_recorder.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using graphics::paths::NanoVGRenderer;
using graphics::paths::PathRenderer;
using kest::testing::GrCall;
using kest::testing::GrRecorder;

// Fixture that draws through the gr_ calls and then reads the recorded operations back, so what
// gets compared is calls, materials and vertices rather than pixels. SetUp builds the recorder,
// bitmap manager, uniform buffer manager and path renderer in that order; TearDown releases them
// in reverse, so each part still has what it was built on while it goes away.
struct PathRendererTest : ::testing::Test {
    std::unique_ptr<kest::testing::ScopedExceptionMode> exceptions;
    std::unique_ptr<GrRecorder> rec;

    void SetUp() override
    {
        exceptions = std::make_unique<kest::testing::ScopedExceptionMode>();
        rec = std::make_unique<GrRecorder>(640, 480);
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        bm_set_graphics_interface(gi);
        bm_init();
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        PathRenderer::init();
        // Known drawing state for the tests: opaque red and lines one pixel wide. The clear() then
        // drops the calls recorded during set-up, so the counts in a test start from zero.
        gr_set_color_rgb(255, 0, 0);
        gr_screen.line_width = 1.0f;
        rec->clear();
    }

    void TearDown() override
    {
        PathRenderer::shutdown();
        uniform_buffer_manager.reset();
        bm_close();
        bm_set_graphics_interface(bm_graphics_interface());
        rec.reset();
        exceptions.reset();
    }

    // The pointers refer to calls held by the recorder, so take a new list after rec->clear().
    std::vector<const GrCall*> passes() const { return rec->calls_of("op_render_nanovg"); }

    // Cuts one pass's vertices out of the shared upload: argument 3 is the first vertex and
    // argument 4 the count, while argument 1 is the primitive type.
    static std::vector<vecpath::Vertex> drawn(const GrCall& call)
    {
        const auto all = call.vertices<vecpath::Vertex>();
        const auto first = static_cast<std::size_t>(call.i(3));
        const auto count = static_cast<std::size_t>(call.i(4));
        // A range past the end fails the test and yields an empty vector instead of forming
        // iterators beyond the buffer. Callers that dereference the result should check its size
        // first, as the rectangle test does.
        if (first + count > all.size()) {
            ADD_FAILURE() << "pass reads past the vertex buffer";
            return {};
        }
        return std::vector<vecpath::Vertex>(all.begin() + first, all.begin() + first + count);
    }
};

// A convex shape needs just a fan for the inside and a strip for the antialiased edge, both drawn
// with blending and no stencil work.
TEST_F(PathRendererTest, RectangleIsOneConvexFillWithoutStencil)
{
    gr_fill_rect(10, 20, 30, 40, RESIZE_NONE);
    const auto p = passes();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0]->i(1), PRIM_TYPE_TRI_FAN);
    EXPECT_EQ(p[1]->i(1), PRIM_TYPE_TRI_STRIP);
    for (const GrCall* c : p) {
        EXPECT_FALSE(c->mat->is_stencil_enabled());
        EXPECT_EQ(c->mat->get_blend_mode(), BLEND_PREMULTIPLIED);
        EXPECT_EQ(c->mat->get_shader_type(), SDR_TYPE_NANOVG);
    }
    const auto fan = drawn(*p[0]);
    ASSERT_EQ(fan.size(), 4u);
    // The rectangle starts at x = 10, but the solid fan is inset by half a pixel to 10.5; the
    // fringe strip covers the half pixel on either side of the true edge.
    EXPECT_FLOAT_EQ(std::min_element(fan.begin(), fan.end(), [](auto& a, auto& b) { return a.x < b.x; })->x, 10.5f);

    // One vertex upload, one uniform slice bound once, the frame's viewport.
    EXPECT_EQ(rec->count("op_update_buffer_data"), 1u);
    ASSERT_EQ(rec->count("op_bind_uniform_buffer"), 1u);
    const GrCall* bind = rec->last("op_bind_uniform_buffer");
    EXPECT_EQ(bind->i(0), static_cast<int>(uniform_block_type::NanoVGData));
    // Size of one uniform element. The star and stroke tests meet the same 192 as the distance
    // between the offsets of two neighbouring elements.
    EXPECT_EQ(bind->i(2), 192);
    const GrCall* viewport = rec->last("op_set_viewport");
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->i(2), 640);
    EXPECT_EQ(viewport->i(3), 480);
}

TEST_F(PathRendererTest, SelfIntersectingPathIsStencilFringesAndCover)
{
    PathRenderer* path = gr_path_renderer_begin(RESIZE_NONE);
    const float pi = 3.14159265f;
    for (int i = 0; i < 5; ++i) {
        // Visits every second corner: (i * 2) % 5 gives 0, 2, 4, 1, 3. The edges therefore cross
        // and the path can't be taken for a convex one.
        const float a = -pi / 2 + 2 * pi * ((i * 2) % 5) / 5;
        if (i == 0) {
            path->moveTo(100 + 50 * std::cos(a), 100 + 50 * std::sin(a));
        } else {
            path->lineTo(100 + 50 * std::cos(a), 100 + 50 * std::sin(a));
        }
    }
    path->useFillColor(&gr_screen.current_color);
    path->fill();
    gr_path_renderer_end(path);

    const auto p = passes();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0]->i(1), PRIM_TYPE_TRI_FAN);
    EXPECT_EQ(p[1]->i(1), PRIM_TYPE_TRI_STRIP);
    EXPECT_EQ(p[2]->i(1), PRIM_TYPE_TRIS);
    EXPECT_EQ(p[2]->i(4), 6);

    // Stencil pass: winding counted, no colour.
    const material& stencil = *p[0]->mat;
    // Front faces count up and back faces count down, so overlapping fan triangles leave the
    // winding number in the stencil. The wrapping operations matter because a clamped count would
    // lose a step down from zero.
    EXPECT_TRUE(stencil.is_stencil_enabled());
    EXPECT_EQ(stencil.get_color_mask(), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(stencil.get_stencil_func().compare, stencil_comparison::Always);
    EXPECT_EQ(stencil.get_front_stencil_op().successOperation, stencil_operation::IncrementWrap);
    EXPECT_EQ(stencil.get_back_stencil_op().successOperation, stencil_operation::DecrementWrap);
    EXPECT_EQ(stencil.get_texture_map(TM_BASE), -1);
    // The fringe is drawn where the count is zero, outside the fill, and the cover where it isn't,
    // so no pixel is blended by both. The cover writes zero as it goes, leaving the stencil ready
    // for the next path.
    EXPECT_EQ(p[1]->mat->get_stencil_func().compare, stencil_comparison::Equal);
    EXPECT_EQ(p[2]->mat->get_stencil_func().compare, stencil_comparison::NotEqual);
    EXPECT_EQ(p[2]->mat->get_front_stencil_op().successOperation, stencil_operation::Zero);

    // The cover quad spans the star's bounds.
    const auto cover = drawn(*p[2]);
    for (const auto& v : cover) {
        // The star's widest corners sit 18 degrees off the horizontal: 50 * cos(18) = 47.55. Each
        // cover vertex must be on the left or right side of that box, x = 52.45 or 147.55.
        EXPECT_NEAR(std::fabs(v.x - 100.0f), 47.55f, 0.05f);
        // u = 0.5 is the middle of the coverage ramp and v = 1 its full height, so the quad is
        // drawn without any edge fading.
        EXPECT_FLOAT_EQ(v.u, 0.5f);
        EXPECT_FLOAT_EQ(v.v, 1.0f);
    }
    // Two uniform elements: the stencil pass's, then the paint.
    const auto binds = rec->calls_of("op_bind_uniform_buffer");
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[1]->i(1) - binds[0]->i(1), 192);
}

TEST_F(PathRendererTest, StrokesDrawCoreEdgesAndClearTheStencil)
{
    gr_draw_line(10.0f, 10.0f, 100.0f, 10.0f, RESIZE_NONE);
    const auto p = passes();
    ASSERT_EQ(p.size(), 3u);
    // The core pass marks the pixels it paints, and the edge pass then skips them because it wants
    // an unmarked stencil. The last pass repeats the strip with colour off to put the marks back
    // to zero.
    EXPECT_EQ(p[0]->mat->get_front_stencil_op().successOperation, stencil_operation::Increment);
    EXPECT_EQ(p[1]->mat->get_stencil_func().compare, stencil_comparison::Equal);
    EXPECT_EQ(p[2]->mat->get_color_mask()[0], false);
    EXPECT_EQ(p[2]->mat->get_front_stencil_op().successOperation, stencil_operation::Zero);
    for (const GrCall* c : p) {
        EXPECT_EQ(c->i(1), PRIM_TYPE_TRI_STRIP);
        EXPECT_EQ(c->i(4), 8);
    }
    // The core pass uses the thresholded element (the second).
    const auto binds = rec->calls_of("op_bind_uniform_buffer");
    ASSERT_EQ(binds.size(), 2u);
    // The thresholded element is stored second but bound first, so the subtraction runs the
    // opposite way from the star test.
    EXPECT_EQ(binds[0]->i(1) - binds[1]->i(1), 192);
}

TEST_F(PathRendererTest, EqualLineEndsDrawADotOfRadiusOneAndAHalf)
{
    // The clip origin (5, 7) moves the point (20, 30) to (25, 37), the centre used below. Clearing
    // again leaves only what the line itself draws.
    gr_set_clip_area(5, 7, 200, 200, RESIZE_NONE);
    rec->clear();
    gr_draw_line(20.0f, 30.0f, 20.0f, 30.0f, RESIZE_NONE);
    const auto p = passes();
    ASSERT_EQ(p.size(), 2u) << "a convex fill";
    // The fringe's inner and outer edges lie half a pixel either side of the
    // 1.5-pixel circle around the point (moved by the clip offset).
    const auto strip = drawn(*p[1]);
    for (std::size_t i = 0; i < strip.size(); ++i) {
        const float d = std::hypot(strip[i].x - 25.0f, strip[i].y - 37.0f);
        // Even strip vertices are on the inner edge, 1.5 - 0.5 = 1, and odd ones on the outer
        // edge, 1.5 + 0.5 = 2.
        EXPECT_NEAR(d, i % 2 == 0 ? 1.0f : 2.0f, 0.05f) << i;
    }
}

TEST_F(PathRendererTest, ArcAnglesAreSwappedIntoOrder)
{
    gr_draw_arc(100, 100, 20.0f, 270.0f, 90.0f, false);
    const auto p = passes();
    ASSERT_EQ(p.size(), 3u);
    // From 90 degrees (bottom) clockwise through 180 (left) to 270 (top).
    const auto strip = drawn(*p[0]);
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : strip) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    // A one-pixel stroke reaches half its width plus half a pixel of fringe past the radius: 100 -
    // 20 - 1 = 79. An arc over the right half would instead reach about x = 121, which the maxX
    // check rules out.
    EXPECT_NEAR(minX, 79.0f, 0.1f);
    EXPECT_NEAR(maxX, 101.0f, 0.6f);
}

TEST_F(PathRendererTest, CurvesOutsideTheQuadrantsDrawNothing)
{
    // Direction 4 must return without leaving a frame open, since frames don't nest and the valid
    // direction 0 below has to start its own.
    gr_draw_curve(10, 10, 5, 4);
    EXPECT_TRUE(rec->calls().empty());
    EXPECT_FALSE(PathRenderer::instance->inFrame());
    gr_draw_curve(10, 10, 5, 0);
    EXPECT_EQ(passes().size(), 3u);
}

TEST_F(PathRendererTest, RenderTargetsAreDrawnUpsideDown)
{
    gr_screen.render_target = 3;
    gr_fill_rect(0, 0, 10, 10, RESIZE_NONE);
    // gr_screen is global, so the target is put back right after the draw.
    gr_screen.render_target = -1;
    const auto fan = drawn(*passes()[0]);
    for (const auto& v : fan) {
        // In a 480-pixel-high target, rows 0 to 10 land between 470 and 480 once y is flipped.
        EXPECT_GT(v.y, 480.0f - 10.0f - 0.01f);
    }
}

TEST_F(PathRendererTest, GradientLinesFadeOnlyForAlphaColours)
{
    // Reads a uniform element back from the recorded buffer: argument 3 of the bind is the buffer
    // handle and argument 1 the byte offset. An offset out of range leaves the element zeroed,
    // which the 0.8 checks then reject.
    auto element = [this](const GrCall* bind) {
        graphics::paths::nanovg_uniform_data frag{};
        const auto* buffer = rec->buffer(gr_buffer_handle(static_cast<int>(bind->i(3))));
        EXPECT_NE(buffer, nullptr);
        if (buffer != nullptr && static_cast<std::size_t>(bind->i(1)) + sizeof(frag) <= buffer->size()) {
            std::memcpy(&frag, buffer->data() + bind->i(1), sizeof(frag));
        }
        return frag;
    };

    gr_color c;
    gr_color_init_alpha(&c, 0, 255, 0, 204, 1);
    gr_set_current_color(&c);
    gr_draw_gradient_line(0, 0, 100, 0, RESIZE_NONE);
    ASSERT_EQ(passes().size(), 3u);
    auto frag = element(rec->calls_of("op_bind_uniform_buffer")[0]);
    // Alpha 204 / 255 = 0.8, and the full green channel is also 0.8 because colours are stored
    // premultiplied. The feather equals the line's length, so the fade runs from one end to the
    // other.
    EXPECT_FLOAT_EQ(frag.innerCol[3], 0.8f);
    EXPECT_FLOAT_EQ(frag.innerCol[1], 0.8f);
    EXPECT_FLOAT_EQ(frag.outerCol[3], 0.0f);
    EXPECT_FLOAT_EQ(frag.feather, 100.0f);

    // Without this, index 0 below would still find the first line's bind.
    rec->clear();
    gr_set_color_rgb(0, 255, 0);
    gr_draw_gradient_line(0, 0, 100, 0, RESIZE_NONE);
    frag = element(rec->calls_of("op_bind_uniform_buffer")[0]);
    EXPECT_FLOAT_EQ(frag.outerCol[3], 1.0f);
}

TEST_F(PathRendererTest, FramesDoNotNestAndInitReplacesTheInstance)
{
    PathRenderer::instance->beginFrame();
    EXPECT_THROW(PathRenderer::instance->beginFrame(), os::dialogs::AssertException);
    // The refused second beginFrame leaves the first frame open, so it still has to be ended.
    PathRenderer::instance->endFrame();
    EXPECT_FALSE(PathRenderer::instance->inFrame());
    // An empty frame sends nothing.
    EXPECT_TRUE(passes().empty());

    const std::size_t buffers = rec->live_buffer_count();
    PathRenderer::init();
    ASSERT_NE(PathRenderer::instance, nullptr);
    // An unchanged count shows that the replaced instance gave its buffers back.
    EXPECT_EQ(rec->live_buffer_count(), buffers);
}

TEST_F(PathRendererTest, OpaqueColoursDrawOpaqueWhateverTheirAlphaByte)
{
    gr_color c;
    gr_color_init_rgb(&c, 10, 20, 30);
    c.alpha = 0;
    const auto color = graphics::paths::path_color(&c);
    EXPECT_FLOAT_EQ(color.a, 1.0f);
    EXPECT_FLOAT_EQ(color.g, 20.0f / 255.0f);
    gr_color_init_alpha(&c, 10, 20, 30, 51, 1);
    EXPECT_FLOAT_EQ(graphics::paths::path_color(&c).a, 0.2f);
}

// ---- The back end on its own ----

struct NanoVGRendererTest : PathRendererTest {
    // Reset in TearDown before the base fixture's part runs, because the back end's bitmaps and
    // buffers belong to managers that the base shuts down.
    std::unique_ptr<NanoVGRenderer> owned;
    NanoVGRenderer* r = nullptr;
    void SetUp() override
    {
        PathRendererTest::SetUp();
        owned = std::make_unique<NanoVGRenderer>();
        r = owned.get();
        ASSERT_TRUE(r->initialize());
        r->setViewport(640, 480);
    }
    void TearDown() override
    {
        owned.reset();
        PathRendererTest::TearDown();
    }
};

TEST_F(NanoVGRendererTest, ImagesBecomeBitmapsAndUpdateWhole)
{
    const int alpha = r->createTexture(vecpath::TEXTURE_ALPHA, 512, 512, 0, nullptr);
    const int rgba = r->createTexture(vecpath::TEXTURE_RGBA, 512, 512, 0, nullptr);
    // Handles count up from 1, which leaves 0 free for a paint without an image, as in the paint
    // test below.
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(rgba, 2);
    int w = 0, h = 0;
    ASSERT_EQ(r->getTextureSize(rgba, &w, &h), 1);
    EXPECT_EQ(w, 512);
    EXPECT_TRUE(bm_is_valid(r->image(alpha)->bitmap));

    std::vector<unsigned char> pixels(512 * 512, 7);
    rec->clear();
    // Only a 4 by 4 region is named, yet 512 * 512 = 262144 bytes go out. The pixel pointer must
    // therefore address the whole image, not just the region.
    EXPECT_EQ(r->updateTexture(alpha, 10, 10, 4, 4, pixels.data()), 1);
    const GrCall* up = rec->last("op_update_texture");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->i(1), 8);
    EXPECT_EQ(up->data.size(), 262144u);
    std::vector<unsigned char> rgbaPixels(512 * 512 * 4, 9);
    r->updateTexture(rgba, 0, 0, 1, 1, rgbaPixels.data());
    EXPECT_EQ(rec->last("op_update_texture")->data.size(), 1048576u);

    EXPECT_EQ(r->updateTexture(99, 0, 0, 1, 1, pixels.data()), 0);
    EXPECT_EQ(r->getTextureSize(99, &w, &h), 0);
    EXPECT_EQ(r->deleteTexture(99), 0);
    // Taken before the deletion, since the handle can't be used to look the bitmap up afterwards.
    const int bitmap = r->image(alpha)->bitmap;
    EXPECT_EQ(r->deleteTexture(alpha), 1);
    EXPECT_FALSE(bm_is_valid(bitmap));
    EXPECT_THROW(r->createTexture(vecpath::TEXTURE_RGBA, 4, 4, vecpath::IMAGE_REPEATX, nullptr),
        os::dialogs::AssertException);
}

TEST_F(NanoVGRendererTest, PaintConversion)
{
    vecpath::Paint paint{};
    paint.xform[0] = 2;
    paint.xform[3] = 4;
    paint.xform[4] = 10;
    paint.innerColor = {1, 0.5f, 0, 0.5f};
    paint.outerColor = {0, 0, 1, 1};
    paint.radius = 3;
    paint.feather = 5;
    vecpath::Scissor none{};
    none.extent[0] = none.extent[1] = -1;

    graphics::paths::nanovg_uniform_data frag;
    ASSERT_TRUE(r->convertPaint(&frag, &paint, &none, 3.0f, 1.0f, -1.0f));
    EXPECT_FLOAT_EQ(frag.scissorScale[0], 1.0f);
    EXPECT_FLOAT_EQ(frag.scissorExt[1], 1.0f);
    // A negative extent means no scissor. The zero matrix sends every position to the origin,
    // which lies inside the extent of 1, so nothing is clipped.
    EXPECT_TRUE(std::all_of(frag.scissorMat, frag.scissorMat + 12, [](float f) { return f == 0.0f; }));
    EXPECT_FLOAT_EQ(frag.innerCol[1], 0.25f);
    EXPECT_FLOAT_EQ(frag.innerCol[3], 0.5f);
    // (width 3 * 0.5 + fringe 1 * 0.5) / 1 = 2.
    EXPECT_FLOAT_EQ(frag.strokeMult, 2.0f);
    EXPECT_EQ(frag.type, graphics::paths::NANOVG_SHADER_FILLGRAD);
    // The matrix is the paint transform inverted: scales 2 and 4 become 0.5 and 0.25, and the
    // shift of 10 becomes -10 / 2 = -5. Each column is padded to four floats, which puts the shift
    // at index 8.
    EXPECT_FLOAT_EQ(frag.paintMat[0], 0.5f);
    EXPECT_FLOAT_EQ(frag.paintMat[5], 0.25f);
    EXPECT_FLOAT_EQ(frag.paintMat[8], -5.0f);
    EXPECT_FLOAT_EQ(frag.paintMat[10], 1.0f);
    EXPECT_FLOAT_EQ(frag.viewSize[0], 640.0f);

    vecpath::Scissor sc{};
    sc.xform[0] = 2;
    sc.xform[3] = 1;
    sc.xform[4] = 50;
    sc.xform[5] = 60;
    sc.extent[0] = 10;
    sc.extent[1] = 20;
    ASSERT_TRUE(r->convertPaint(&frag, &paint, &sc, 1.0f, 1.0f, -1.0f));
    EXPECT_FLOAT_EQ(frag.scissorScale[0], 2.0f);
    EXPECT_FLOAT_EQ(frag.scissorMat[8], -25.0f);

    paint.image = 42;
    // An unknown image makes the conversion fail instead of falling back to the gradient.
    EXPECT_FALSE(r->convertPaint(&frag, &paint, &none, 1.0f, 1.0f, -1.0f));
    paint.image = r->createTexture(vecpath::TEXTURE_ALPHA, 8, 8, 0, nullptr);
    ASSERT_TRUE(r->convertPaint(&frag, &paint, &none, 1.0f, 1.0f, -1.0f));
    EXPECT_EQ(frag.type, graphics::paths::NANOVG_SHADER_FILLIMG);
    EXPECT_EQ(frag.texType, graphics::paths::NANOVG_TEXTURE_ALPHA);
}

TEST_F(NanoVGRendererTest, EmptyCallsAreDroppedAndCancelForgets)
{
    vecpath::Paint paint{};
    vecpath::Scissor sc{};
    const float bounds[4] = {0, 0, 1, 1};
    r->renderFill(&paint, &sc, 1.0f, bounds, nullptr, 0);
    r->renderStroke(&paint, &sc, 1.0f, 1.0f, nullptr, 0);
    r->renderTriangles(&paint, &sc, nullptr, 0);
    EXPECT_TRUE(r->drawCalls().empty());
    const vecpath::Vertex tri[3] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    r->renderTriangles(&paint, &sc, tri, 3);
    EXPECT_EQ(r->drawCalls().size(), 1u);
    // Triangles take the image shader type even though this paint names no image.
    EXPECT_EQ(r->uniforms()[0].type, graphics::paths::NANOVG_SHADER_IMG);
    r->renderCancel();
    EXPECT_TRUE(r->drawCalls().empty());
    EXPECT_TRUE(r->vertices().empty());
    r->renderFlush();
    EXPECT_TRUE(passes().empty());
}

} // namespace
