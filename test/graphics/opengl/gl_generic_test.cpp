// A streamed generic animation on the OpenGL back end: one texture for the
// whole animation, overwritten with each new frame, read back from the GPU.
#include "graphics/generic/generic.h"
#include "graphics/opengl/gropengltexture.h"

#include "aniwriter.h"
#include "gl_draw_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gl_draw_testing::GlDrawEnvironment;

namespace {

constexpr int GENERIC_W = 4;
constexpr int GENERIC_H = 2;

// Frame f: pixel i holds palette index 20 f + i + 1, which shows
// (v, v ^ 0x55, 255 - v).
std::string gl_generic_ani(int frames)
{
    aniwriter::Header header;
    header.width = GENERIC_W;
    header.height = GENERIC_H;
    header.fps = 10;
    for (int v = 0; v < 256; ++v) {
        header.palette[v * 3] = static_cast<uint8_t>(v);
        header.palette[v * 3 + 1] = static_cast<uint8_t>(v ^ 0x55);
        header.palette[v * 3 + 2] = static_cast<uint8_t>(255 - v);
    }
    std::vector<std::vector<uint8_t>> pixels;
    for (int f = 0; f < frames; ++f) {
        pixels.emplace_back();
        for (int i = 0; i < GENERIC_W * GENERIC_H; ++i) {
            pixels.back().push_back(static_cast<uint8_t>(20 * f + i + 1));
        }
    }
    std::string file;
    EXPECT_TRUE(aniwriter::build_frames(header, aniwriter::METHOD_RLE_NOSKIP, pixels, file));
    return file;
}

// Red of each pixel of frame f as the texture holds it.
std::vector<int> gl_generic_expected_red(int f)
{
    std::vector<int> red;
    for (int i = 0; i < GENERIC_W * GENERIC_H; ++i) {
        red.push_back(20 * f + i + 1);
    }
    return red;
}

} // namespace

TEST(GlGenericAnimation, StreamingOverwritesOneTextureWithEachNewFrame)
{
    GlDrawEnvironment env;
    env.game().put("data/effects/pulse.ani", gl_generic_ani(5));
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));

    generic_animation ga;
    generic_animation_init(&ga, "pulse");
    ASSERT_EQ(generic_animation_stream(&ga), 0);

    GLuint texture = 0;
    for (int step = 0; step < 4; ++step) {
        // The first draw makes the texture; later frames overwrite it.
        generic_animation_render(&ga, 0, 0, step == 0 ? 0.05f : 0.1f);
        ASSERT_EQ(ga.current_frame, step);
        const tcache_slot_opengl* slot = opengl_tcache_slot(ga.bitmap_id);
        ASSERT_NE(slot, nullptr);
        if (step == 0) {
            texture = slot->texture_id;
            ASSERT_NE(texture, 0u);
        }
        EXPECT_EQ(slot->texture_id, texture) << "one texture for every frame";

        std::vector<ubyte> rgba(GENERIC_W * GENERIC_H * 4);
        gr_screen.op_read_texture(rgba.data(), ga.bitmap_id);
        std::vector<int> red;
        for (int i = 0; i < GENERIC_W * GENERIC_H; ++i) {
            red.push_back(rgba[static_cast<size_t>(i) * 4]);
        }
        EXPECT_EQ(red, gl_generic_expected_red(step)) << "frame " << step;
    }
    generic_animation_unload(&ga);
}
