// The render interface on the recording back end: what geometry, clip
// rectangles and textures become in the graphics front end.
#include "qrtui_fixture.h"

#include "bmpman/bmpman.h"
#include "osapi/osregistry.h"

#include "imagewriters.h"
#include "kest_testing.h"

#include <cmath>
#include <limits>

namespace {

using namespace qrtui_testing;
using qrtui::RocketRenderingInterface;
using qrtui::core::TextureHandle;
using qrtui::core::Vector2f;
using qrtui::core::Vector2i;
using qrtui::core::Vertex;

// Starts the engine over a game folder with nothing put in it, for tests that make their geometry
// and pixels in memory. Each test gets a fresh recorder, but it already holds the calls made while
// starting, hence the clear() before calls are compared.
class RocketRendering : public QrtuiTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

    std::vector<std::string> names_since(std::size_t first) const
    {
        const auto all = recorder_names();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
    }
    std::vector<std::string> recorder_names() const { return const_cast<RocketRendering*>(this)->rec().names(); }
    kest::testing::GrRecorder& rec() { return m_engine.recorder(); }
    RocketRenderingInterface& ri() { return m_engine.rendering(); }

    // A right triangle with sides of 10 pixels. Only the positions are set; the tests look at
    // sizes, offsets and materials, not at colours or texture coordinates.
    static std::vector<Vertex> triangle()
    {
        std::vector<Vertex> vertices(3);
        vertices[0].position = {0.0f, 0.0f};
        vertices[1].position = {10.0f, 0.0f};
        vertices[2].position = {0.0f, 10.0f};
        return vertices;
    }
};

TEST_F(RocketRendering, RenderGeometryUploadsAndDrawsInsideItsGroup)
{
    auto vertices = triangle();
    int indices[3] = {0, 1, 2};
    // The interface's own offset and the translation of the call add up: (1, 2) and (5, 6) give
    // the (6, 8) expected in the material.
    ri().setRenderOffset(1.0f, 2.0f);
    rec().clear();
    ri().RenderGeometry(vertices.data(), 3, indices, 3, 0, Vector2f{5.0f, 6.0f});

    // The order matters as well as the set: both uploads have to come before the draw that reads
    // them, and the debug group has to enclose all three.
    const std::vector<std::string> expected = {"op_push_debug_group", "op_update_buffer_data", "op_update_buffer_data",
        "op_render_rocket_primitives", "op_pop_debug_group"};
    EXPECT_EQ(rec().names(), expected);
    EXPECT_EQ(rec().calls().front().s(0), "libRocket::RenderGeometry");
    const auto uploads = rec().calls_of("op_update_buffer_data");
    // 60 bytes of vertices at the 20-byte stride checked below, then 12 bytes for three indices of
    // four bytes.
    EXPECT_EQ(uploads[0]->i(1), 3 * 20);
    EXPECT_EQ(uploads[1]->i(1), 3 * 4);

    const kest::testing::GrCall& draw = *rec().last("op_render_rocket_primitives");
    EXPECT_EQ(draw.i(1), PRIM_TYPE_TRIS);
    EXPECT_EQ(draw.i(3), 3);
    auto* material = dynamic_cast<interface_material*>(draw.mat.get());
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->get_offset().x, 6.0f);
    EXPECT_FLOAT_EQ(material->get_offset().y, 8.0f);
    // Texture handle 0 means untextured, which the material shows as bitmap -1.
    EXPECT_EQ(material->get_texture_map(TM_BASE), -1);
    EXPECT_EQ(material->get_blend_mode(), BLEND_ALPHA);
    EXPECT_TRUE(std::isinf(material->get_horizontal_swipe()));
    ASSERT_TRUE(draw.layout.has_value());
    EXPECT_EQ(draw.layout->get_vertex_stride(), 20u);
}

TEST_F(RocketRendering, ScissorFollowsTheOffsetTruncatedAndOnlyWhileEnabled)
{
    auto vertices = triangle();
    int indices[3] = {0, 1, 2};
    // The half pixel tells the two uses of the offset apart: the clip rectangle gets 10, while the
    // geometry drawn later keeps 10.5.
    ri().setRenderOffset(10.5f, 0.0f);
    rec().clear();

    // Clipping is still off, so the region must not reach the graphics front end.
    ri().SetScissorRegion(0, 0, 20, 30);
    EXPECT_EQ(rec().count("op_set_clip"), 0u);

    ri().EnableScissorRegion(true);
    ri().SetScissorRegion(0, 0, 20, 30);
    const kest::testing::GrCall& clip = *rec().last("op_set_clip");
    EXPECT_EQ(clip.i(0), 10);
    EXPECT_EQ(clip.i(1), 0);
    // The offset moves the rectangle only; its width and height pass through unchanged.
    EXPECT_EQ(clip.i(2), 20);
    EXPECT_EQ(clip.i(3), 30);
    EXPECT_EQ(clip.i(4), RESIZE_NONE);

    ri().RenderGeometry(vertices.data(), 3, indices, 3, 0, Vector2f{});
    auto* material = dynamic_cast<interface_material*>(rec().last("op_render_rocket_primitives")->mat.get());
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->get_offset().x, 10.5f);

    ri().EnableScissorRegion(false);
    EXPECT_EQ(rec().count("op_reset_clip"), 1u);
    ri().SetScissorRegion(5, 5, 1, 1);
    // Still the one clip from the enabled stretch above: the region given after switching off
    // added none.
    EXPECT_EQ(rec().count("op_set_clip"), 1u);
}

TEST_F(RocketRendering, CompiledGeometryOwnsTwoStaticBuffers)
{
    auto vertices = triangle();
    int indices[3] = {0, 1, 2};
    // Starting the engine may have left buffers alive, so the test compares with this count
    // instead of with zero.
    const std::size_t before = rec().live_buffer_count();
    const auto geometry = ri().CompileGeometry(vertices.data(), 3, indices, 3, 0);
    ASSERT_NE(geometry, 0u);
    EXPECT_EQ(rec().live_buffer_count(), before + 2);

    rec().clear();
    ri().RenderCompiledGeometry(geometry, Vector2f{3.0f, 4.0f});
    const kest::testing::GrCall& draw = *rec().last("op_render_rocket_primitives");
    EXPECT_EQ(draw.i(3), 3);
    // The draw reads the 60 bytes of vertices stored when the geometry was compiled; nothing is
    // passed in again but the handle and a translation.
    EXPECT_EQ(draw.buffer_contents.size(), 3u * 20u);

    rec().clear();
    // The handle owns both buffers, so one release has to delete the two and bring the count back
    // to where it began.
    ri().ReleaseCompiledGeometry(geometry);
    EXPECT_EQ(rec().count("op_delete_buffer"), 2u);
    EXPECT_EQ(rec().live_buffer_count(), before);
}

TEST_F(RocketRendering, GeneratedTexturesDrawWithTheirBitmap)
{
    // 4 x 2 pixels of four bytes each, 32 bytes of opaque white.
    std::vector<std::uint8_t> pixels(4 * 2 * 4, 255);
    TextureHandle texture = 0;
    ASSERT_TRUE(ri().GenerateTexture(texture, pixels.data(), Vector2i{4, 2}));
    // The bitmap number is copied out of the texture's record because it is checked again after
    // the handle has been released.
    const int bitmap = RocketRenderingInterface::get_texture(texture)->bitmap;
    ASSERT_GE(bitmap, 0);
    int w = 0;
    int h = 0;
    bm_get_info(bitmap, &w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);

    auto vertices = triangle();
    int indices[3] = {0, 1, 2};
    ri().RenderGeometry(vertices.data(), 3, indices, 3, texture, Vector2f{});
    auto* material = dynamic_cast<interface_material*>(rec().last("op_render_rocket_primitives")->mat.get());
    EXPECT_EQ(material->get_texture_map(TM_BASE), bitmap);
    ri().ReleaseTexture(texture);
    EXPECT_FALSE(bm_is_valid(bitmap));

    // An empty size is refused even though the pixel data is there.
    EXPECT_FALSE(ri().GenerateTexture(texture, pixels.data(), Vector2i{0, 2}));
}

// Unlike RocketRendering this does not start the engine in SetUp: the tests first put their
// pictures into the folder and then call start() themselves.
class RocketTextures : public QrtuiTest {};

TEST_F(RocketTextures, ExtensionsAreDroppedAndTheFolderNamesThePathType)
{
    put("data/players/images/button.png", png_picture(12, 6));
    ASSERT_NO_FATAL_FAILURE(start());
    auto& ri = m_engine.rendering();

    TextureHandle png = 0;
    TextureHandle dds = 0;
    Vector2i png_size;
    Vector2i dds_size;
    ASSERT_TRUE(ri.LoadTexture(png, png_size, "data/players/images/button.png"));
    // There is no button.dds in the folder. The load works because the extension is dropped and
    // the name alone finds the PNG, so both handles end up on the same bitmap.
    ASSERT_TRUE(ri.LoadTexture(dds, dds_size, "data/players/images/button.dds"));
    const auto* first = RocketRenderingInterface::get_texture(png);
    const auto* second = RocketRenderingInterface::get_texture(dds);
    EXPECT_FALSE(first->is_animation);
    EXPECT_EQ(first->bitmap, second->bitmap);
    char name[BM_FILENAME_LEN] = {};
    ASSERT_TRUE(bm_get_filename(first->bitmap, name));
    EXPECT_STRCASEEQ(name, "button.png");
    EXPECT_EQ(png_size.x, 12);
    EXPECT_EQ(png_size.y, 6);
    EXPECT_EQ(dds_size.x, 12);

    // A folder that names no path type is refused; so is a missing picture.
    TextureHandle refused = 0;
    EXPECT_FALSE(ri.LoadTexture(refused, png_size, "nowhere/button.png"));
    EXPECT_FALSE(ri.LoadTexture(refused, png_size, "data/players/images/missing.png"));
    // The handles are separate although they share a bitmap, so each gets its own release.
    ri.ReleaseTexture(png);
    ri.ReleaseTexture(dds);
}

TEST_F(RocketTextures, AnAnimationLoadsWithItsFrameSize)
{
    imagewriters::ApngImage anim;
    anim.width = 16;
    anim.height = 8;
    for (int i = 0; i < 2; ++i) {
        imagewriters::ApngFrame frame;
        frame.width = 16;
        frame.height = 8;
        frame.delay_num = 1;
        frame.delay_den = 10;
        // The frames are filled with 100 and 150, so that they differ in content; each lasts 1/10
        // of a second.
        frame.rgba.assign(16 * 8 * 4, static_cast<uint8_t>(100 + i * 50));
        anim.frames.push_back(frame);
    }
    put("data/interface/spinner.png", imagewriters::apng_encode(anim));
    ASSERT_NO_FATAL_FAILURE(start());
    auto& ri = m_engine.rendering();

    TextureHandle texture = 0;
    Vector2i size;
    ASSERT_TRUE(ri.LoadTexture(texture, size, "data/interface/spinner.png"));
    auto* record = RocketRenderingInterface::get_texture(texture);
    ASSERT_TRUE(record->is_animation);
    EXPECT_EQ(size.x, 16);
    EXPECT_EQ(size.y, 8);
    EXPECT_EQ(record->animation.num_frames, 2);

    // 0.15 s at 0.1 s a frame is one and a half frames, which lands in frame 1 of 0 and 1. The
    // previous frame has caught up with the current one by the time the call returns.
    ri.advanceAnimation(texture, 0.15f);
    EXPECT_EQ(record->animation.current_frame, 1);
    EXPECT_EQ(record->animation.previous_frame, 1);
    // Choosing a frame also sets the time back, so the 0.15 s from before do not count towards the
    // next advance.
    ri.setAnimationFrame(texture, 0);
    EXPECT_EQ(record->animation.current_frame, 0);
    EXPECT_FLOAT_EQ(record->animation.anim_time, 0.0f);
    ri.ReleaseTexture(texture);
}

TEST_F(RocketTextures, AFailedDpiQueryIsLoggedAndAnswered96)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // No display has this index.
    config_write_uint("Video", "Display", 99);
    kest::testing::LogCapture log;
    EXPECT_FLOAT_EQ(m_engine.rendering().GetPixelsPerInch(), 96.0f);
    // Only the fixed beginning of the message is compared; what follows the colon is left open.
    EXPECT_NE(log.text().find("Failed to determine display DPI: "), std::string::npos);
}

} // namespace
