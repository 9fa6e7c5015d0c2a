// Bitmaps as OpenGL textures: detail reduction, animations in one array
// texture, compressed data, addressing and drawing with a texture.
#include "gl_draw_fixture.h"

#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"

#include "graphics/render.h"
#include "ddsutils/ddsutils.h"
#include "imagewriters.h"
#include "systemvars/systemvars.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace gl_draw_testing;
using namespace kgl;

namespace {

using Rgb = std::array<int, 3>;

// Solid colour of mip level k in the mipmapped fixture.
Rgb gl_texture_test_level_colour(int level)
{
    // Every level gets its own colour, so a read-back shows which source level it came from: level
    // 0 is (20, 200, 50) and level 1 is (60, 170, 70). The values fit a byte up to level 5; red
    // would reach 260 at level 6.
    return {40 * level + 20, 200 - 30 * level, 50 + 20 * level};
}

// A 32-bit DDS of size x size with the given number of levels, each solid.
std::string gl_texture_test_mipped_dds(int size, int levels)
{
    // Levels follow one another from the largest down, each half as wide: 512 with 5 levels gives
    // 512, 256, 128, 64 and 32. The size must allow that many halvings, or s reaches 0 and the
    // level comes out empty.
    std::string payload;
    int s = size;
    for (int level = 0; level < levels; ++level) {
        const Rgb c = gl_texture_test_level_colour(level);
        for (int i = 0; i < s * s; ++i) {
            // Bytes are stored blue, green, red, alpha, the reverse of the order of Rgb.
            payload += static_cast<char>(c[2]);
            payload += static_cast<char>(c[1]);
            payload += static_cast<char>(c[0]);
            payload += static_cast<char>(255);
        }
        s /= 2;
    }
    return imagewriters::dds_encode(
        imagewriters::dds_uncompressed(static_cast<uint32_t>(size), static_cast<uint32_t>(size), 32,
            static_cast<uint32_t>(levels)),
        payload);
}

// Low byte first, as DDS data needs: 0xF800 becomes 00 F8.
void gl_texture_test_put_le16(std::string& out, int value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// One DXT colour block: endpoints red and blue (4-colour mode), texel (x, y)
// takes index (x + y) % 4.
std::string gl_texture_test_colour_block()
{
    std::string block;
    // The endpoints are 5-6-5 colours. In DXT1 the first must be the larger number to select four
    // colours; the other way round, index 3 would mean black.
    gl_texture_test_put_le16(block, 0xF800);
    gl_texture_test_put_le16(block, 0x001F);
    uint32_t indices = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Two bits per texel, row by row from the lowest bit: texel (3, 2) has index 5 % 4 = 1
            // and goes to bit 2 * 11 = 22.
            indices |= static_cast<uint32_t>((x + y) % 4) << (2 * (y * 4 + x));
        }
    }
    for (int i = 0; i < 4; ++i) {
        block += static_cast<char>((indices >> (8 * i)) & 0xFF);
    }
    return block;
}

// The colour a texel of gl_texture_test_colour_block decodes to.
Rgb gl_texture_test_block_colour(int x, int y)
{
    // The interpolated colours follow from the endpoints: index 2 has red 2 * 255 / 3 = 170 and
    // blue 255 / 3 = 85, and index 3 the reverse.
    switch ((x + y) % 4) {
    case 0:
        return {255, 0, 0};
    case 1:
        return {0, 0, 255};
    case 2:
        return {170, 0, 85}; // (2 c0 + c1) / 3
    default:
        return {85, 0, 170}; // (c0 + 2 c1) / 3
    }
}

// DXT5 alpha block: 255 and 0 (eight-value mode), texel i takes code i % 8
// for the first eight texels and 0 after.
std::string gl_texture_test_alpha_block()
{
    std::string block;
    // The first value must be greater than the second to select the mode with six interpolated
    // steps.
    block += static_cast<char>(255);
    block += static_cast<char>(0);
    // Sixteen codes of 3 bits fill 48 bits, or 6 bytes. The type has to be 64 bits wide because
    // the loop that writes them shifts by up to 40. Texels 8 to 15 keep code 0, the first
    // endpoint.
    uint64_t codes = 0;
    for (int i = 0; i < 8; ++i) {
        codes |= static_cast<uint64_t>(i) << (3 * i);
    }
    for (int i = 0; i < 6; ++i) {
        block += static_cast<char>((codes >> (8 * i)) & 0xFF);
    }
    return block;
}

int gl_texture_test_block_alpha(int texel)
{
    // Indexed by code: 0 and 1 are the endpoints, 2 to 7 step down from 6/7 to 1/7 of 255. The
    // divisions round down (6 * 255 / 7 gives 218), which the comparison's tolerance has to
    // absorb.
    static const int values[8] = {255, 0, (6 * 255) / 7, (5 * 255) / 7, (4 * 255) / 7, (3 * 255) / 7,
        (2 * 255) / 7, 255 / 7};
    return texel < 8 ? values[texel] : 255;
}

// An animated PNG of `count` solid size x size frames, frame f filled with
// the RGBA `colour(f)`.
template <typename Colour>
std::string gl_texture_test_solid_animation(uint32_t size, int count, Colour colour)
{
    imagewriters::ApngImage anim;
    anim.width = size;
    anim.height = size;
    for (int f = 0; f < count; ++f) {
        const std::array<uint8_t, 4> rgba = colour(f);
        imagewriters::ApngFrame frame;
        frame.width = size;
        frame.height = size;
        for (uint32_t i = 0; i < size * size; ++i) {
            frame.rgba.insert(frame.rgba.end(), rgba.begin(), rgba.end());
        }
        anim.frames.push_back(frame);
    }
    return imagewriters::apng_encode(anim);
}

// The first three bytes of a texel read back from a texture (RGB or RGBA).
::testing::AssertionResult gl_texture_test_near(const uint8_t* texel, const Rgb& expected, int tolerance)
{
    // Reads three bytes only, so it also works on the last texel of an RGB buffer; the alpha
    // passed on is a filler.
    return gl_draw_rgb_near({texel[0], texel[1], texel[2], 255}, expected[0], expected[1], expected[2], tolerance);
}

} // namespace

// Gives each test its own graphics environment and puts back the global detail settings that some
// tests change. Tests register their image files and then call env.start() themselves, as the
// content differs from test to test.
class GlTexture : public ::testing::Test {
protected:
    void SetUp() override { m_detail = Detail_settings; }
    void TearDown() override
    {
        // Runs even when an ASSERT leaves the test early, so graphics do not stay up for the next
        // test.
        env.stop();
        Detail_settings = m_detail;
    }

    // Binds the bitmap on unit 0 and leaves that unit active.
    tcache_slot_opengl* bind(int handle, int type = TCACHE_TYPE_NORMAL)
    {
        float u = 0.0f;
        float v = 0.0f;
        int index = -1;
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // A failure is reported and the slot is still returned.
        EXPECT_EQ(tcache_set(handle, type, &u, &v, &index, 0), 1);
        // The level queries below act on the texture of the active unit, so a test must bind
        // before it calls them.
        GL_state.Texture.SetActiveUnit(0);
        return opengl_tcache_slot(handle);
    }

    static GLint level_parameter(int level, GLenum name)
    {
        // Stays 0 if OpenGL rejects the query.
        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, level, name, &value);
        return value;
    }

    // Level of the bound 2D array texture as RGBA bytes.
    static std::vector<uint8_t> level_pixels(int level)
    {
        // The depth of an array texture is its number of layers, so the result holds all layers
        // one after another, and layer 0 comes first.
        const size_t size = static_cast<size_t>(level_parameter(level, GL_TEXTURE_WIDTH)) *
                            static_cast<size_t>(level_parameter(level, GL_TEXTURE_HEIGHT)) *
                            static_cast<size_t>(level_parameter(level, GL_TEXTURE_DEPTH)) * 4;
        std::vector<uint8_t> pixels(size);
        // Packs rows without padding, so that the data fills exactly the size computed above.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D_ARRAY, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    GlDrawEnvironment env;

private:
    detail_settings m_detail;
};

TEST_F(GlTexture, DetailLevelThreeDropsTheTopLevelOfAMipmappedTexture)
{
    env.game().put("data/maps/mipped.dds", gl_texture_test_mipped_dds(512, 5));
    ASSERT_NO_FATAL_FAILURE(env.start());

    // Loads the same file under both settings: 4 keeps all levels, 3 leaves out the largest.
    for (const int detail : {4, 3}) {
        SCOPED_TRACE(detail);
        Detail_settings.hardware_textures = detail;
        const int handle = bm_load("mipped");
        ASSERT_GE(handle, 0);
        tcache_slot_opengl* slot = bind(handle);
        ASSERT_NE(slot, nullptr);

        // With one level skipped, 512 becomes 256 and 5 levels become 4.
        const int skipped = detail == 4 ? 0 : 1;
        EXPECT_EQ(slot->w, 512 >> skipped);
        EXPECT_EQ(slot->h, 512 >> skipped);
        EXPECT_EQ(slot->mipmap_levels, 5 - skipped);
        EXPECT_EQ(slot->texture_target, static_cast<GLenum>(GL_TEXTURE_2D_ARRAY));
        EXPECT_EQ(level_parameter(0, GL_TEXTURE_WIDTH), 512 >> skipped);
        // The smallest level is 32 wide either way, at index 4 or 3, which shows that levels are
        // dropped from the top and not from the bottom.
        EXPECT_EQ(level_parameter(4 - skipped, GL_TEXTURE_WIDTH), 32);

        // Texture level k holds source level k + skipped.
        for (int level = 0; level < 5 - skipped; ++level) {
            // Checking the first texel is enough, as each level has a single colour.
            const std::vector<uint8_t> pixels = level_pixels(level);
            EXPECT_TRUE(gl_texture_test_near(pixels.data(), gl_texture_test_level_colour(level + skipped), 0))
                << level;
        }
        // Loading a name that is still loaded returns the same handle, so the bitmap must go
        // before the next pass loads it under the other setting.
        bm_release(handle);
    }
}

TEST_F(GlTexture, AlikeAnimationFramesShareOneArrayTexture)
{
    // Frame f is (20 f, 255 - 20 f, 100), which stays within a byte for all ten frames and makes
    // each one recognisable.
    env.game().put("data/maps/anim.png", gl_texture_test_solid_animation(16, 10, [](int f) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(f * 20), static_cast<uint8_t>(255 - f * 20), 100, 255};
    }));
    ASSERT_NO_FATAL_FAILURE(env.start());

    int frames = 0;
    const int first = bm_load_animation("anim", &frames);
    ASSERT_GE(first, 0);
    ASSERT_EQ(frames, 10);

    // Binds only frame 7. The checks that follow require that this alone uploads the whole
    // animation, with every frame's slot naming the same texture and its own layer.
    tcache_slot_opengl* seventh = bind(first + 7);
    ASSERT_NE(seventh, nullptr);
    EXPECT_EQ(seventh->array_index, 7);
    EXPECT_EQ(level_parameter(0, GL_TEXTURE_DEPTH), 10);
    for (int f = 0; f < 10; ++f) {
        EXPECT_EQ(opengl_tcache_slot(first + f)->texture_id, seventh->texture_id) << f;
        EXPECT_EQ(opengl_tcache_slot(first + f)->array_index, f) << f;
    }

    // Has room for a single layer, so the read must return frame 7 alone: (140, 115, 100).
    std::vector<uint8_t> pixels(16 * 16 * 4);
    gr_screen.op_read_texture(pixels.data(), first + 7);
    EXPECT_TRUE(gl_texture_test_near(pixels.data(), {140, 115, 100}, 0));
}

TEST_F(GlTexture, CompressedDataReadsBackAsTheColoursItEncodes)
{
    std::string dxt1;
    std::string dxt5;
    // An 8 x 8 image takes four 4 x 4 blocks. A DXT1 block is the 8 colour bytes; a DXT5 block
    // puts 8 alpha bytes before them.
    for (int block = 0; block < 4; ++block) {
        dxt1 += gl_texture_test_colour_block();
        dxt5 += gl_texture_test_alpha_block() + gl_texture_test_colour_block();
    }
    env.game().put("data/maps/plain.dds", imagewriters::dds_encode(imagewriters::dds_compressed(8, 8, "DXT1", 1), dxt1));
    env.game().put("data/maps/alpha.dds", imagewriters::dds_encode(imagewriters::dds_compressed(8, 8, "DXT5", 1), dxt5));
    ASSERT_NO_FATAL_FAILURE(env.start());
    // The format checks below only hold when compressed data is uploaded as it is.
    ASSERT_TRUE(Use_compressed_textures);

    // DXT1 keeps no alpha: the RGB form of the format, read back as RGB.
    const int plain = bm_load("plain");
    ASSERT_GE(plain, 0);
    ASSERT_NE(bm_is_compressed(plain), 0);
    bind(plain);
    EXPECT_EQ(level_parameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
    std::vector<uint8_t> rgb(8 * 8 * 3);
    gr_screen.op_read_texture(rgb.data(), plain);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // All four blocks are equal, so the position within a block decides the colour. The
            // tolerance leaves room for decoders that round the interpolated colours differently.
            EXPECT_TRUE(gl_texture_test_near(&rgb[static_cast<size_t>((y * 8 + x) * 3)],
                gl_texture_test_block_colour(x % 4, y % 4), 4))
                << x << ", " << y;
        }
    }

    const int alpha = bm_load("alpha");
    ASSERT_GE(alpha, 0);
    bind(alpha);
    EXPECT_EQ(level_parameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
    std::vector<uint8_t> rgba(8 * 8 * 4);
    gr_screen.op_read_texture(rgba.data(), alpha);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint8_t* texel = &rgba[static_cast<size_t>((y * 8 + x) * 4)];
            EXPECT_TRUE(gl_texture_test_near(texel, gl_texture_test_block_colour(x % 4, y % 4), 4)) << x << ", " << y;
            // The alpha index runs along the rows of the block: pixel (5, 1) is texel 1 * 4 + 1 =
            // 5, with code 5 and alpha 3 * 255 / 7 = 109.
            EXPECT_NEAR(texel[3], gl_texture_test_block_alpha((y % 4) * 4 + x % 4), 2) << x << ", " << y;
        }
    }
}

// Checks that a change of addressing mode is sent to a texture at its next bind, and sent only
// once.
TEST_F(GlTexture, AddressingModeReachesTexturesWhenBound)
{
    env.game().put("data/maps/mipped.dds", gl_texture_test_mipped_dds(16, 1));
    ASSERT_NO_FATAL_FAILURE(env.start());
    const int handle = bm_load("mipped");
    bind(handle);
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);

    gr_screen.op_set_texture_addressing(TEXTURE_ADDRESS_MIRROR);
    {
        // Created after start-up and after the mode change, so it sees just the calls made by the
        // binds.
        kest::testing::GlCallCounter calls;
        bind(handle);
        EXPECT_EQ(calls.count("glTexParameteri"), 3u);
        calls.reset();
        // The texture already has the mode, so binding it again must not set any parameter.
        bind(handle);
        EXPECT_EQ(calls.count("glTexParameteri"), 0u);
    }
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(wrap, GL_MIRRORED_REPEAT);

    // Interface bitmaps keep clamping.
    const int other = bm_load("mipped");
    EXPECT_EQ(other, handle);
    gr_screen.op_set_texture_addressing(TEXTURE_ADDRESS_WRAP);
}

TEST_F(GlTexture, TexturedDefaultMaterialShowsItsTexels)
{
    // A 2 x 2 texture: red, green on top; blue, white below.
    imagewriters::PngImage image;
    image.width = 2;
    image.height = 2;
    // Four bytes per pixel, top row first.
    image.samples = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    env.game().put("data/maps/quad.png", imagewriters::png_encode(image));
    ASSERT_NO_FATAL_FAILURE(env.start());

    const int handle = bm_load("quad");
    ASSERT_GE(handle, 0);
    gl_draw_clear(0, 0, 0);
    material mat = gl_draw_flat_material(1.0f, 1.0f, 1.0f, 1.0f);
    mat.set_texture_map(TM_BASE, handle);
    mat.set_texture_type(TEX_TYPE_NORMAL);

    struct vertex {
        float x, y, u, v;
    };
    // In strip order: top left, top right, bottom left, bottom right. The texture's v grows
    // downwards along with y, so the first image row lands at the top.
    const vertex quad[] = {{0, 0, 0, 0}, {64, 0, 1, 0}, {0, 64, 0, 1}, {64, 64, 1, 1}};
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, sizeof(vertex), 0);
    // The texture coordinates start after the two position floats, at byte 8.
    layout.add_component(FORMAT_TEXCOORD2, sizeof(vertex), 8);
    // The draw reads from wherever the vertices were placed in the shared immediate buffer, so the
    // returned offset has to be passed on.
    const size_t offset = gr_immediate_buffer_add(sizeof(quad), quad);
    gr_screen.op_render_primitives(&mat, PRIM_TYPE_TRI_STRIP, &layout, 0, 4, gr_immediate_buffer_handle, offset);

    // Texel centres fall on pixels 16 and 48; filtering mixes in a few
    // percent of the neighbours (at most 8 of 255).
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(16, 16), 255, 0, 0, 10));
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(48, 16), 0, 255, 0, 10));
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(16, 48), 0, 0, 255, 10));
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(48, 48), 255, 255, 255, 10));
}

namespace {

// The draws of the fresh-process test; true when all read back right.
bool gl_texture_test_fresh_draws()
{
    // Both are core from 4.2 and 4.3 on; a 3.3 context lets them be
    // switched off.
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 1);
    // Both variables must be set before env.start(), which brings up the context they apply to.
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_vertex_attrib_binding -GL_ARB_texture_storage", 1);
    const detail_settings detail = Detail_settings;
    GlDrawEnvironment env;
    env.game().put("data/maps/mipped.dds", gl_texture_test_mipped_dds(64, 4));
    env.start();
    // ASSERT_NO_FATAL_FAILURE cannot be used in a function that returns a value, so a failed start
    // is detected by hand.
    if (::testing::Test::HasFatalFailure()) {
        return false;
    }
    // Makes sure the overrides took effect; otherwise the draws could pass by using the very
    // extensions this test is meant to do without.
    bool ok = !GLAD_GL_ARB_vertex_attrib_binding && !GLAD_GL_ARB_texture_storage;

    gl_draw_clear(0, 0, 0);
    material flat = gl_draw_flat_material(200 / 255.0f, 30 / 255.0f, 90 / 255.0f, 1.0f);
    // Pixel (16, 16) lies well inside this triangle, away from its edges.
    gl_draw_primitives(flat, PRIM_TYPE_TRIS, {{8.0f, 8.0f, 0.0f}, {56.0f, 8.0f, 0.0f}, {8.0f, 56.0f, 0.0f}});
    ok = ok && gl_draw_rgb_near(env.pixel(16, 16), 200, 30, 90, 1);

    // Level-by-level storage, reduced by one level, drawn on a quad.
    Detail_settings.hardware_textures = 3;
    const int handle = bm_load("mipped");
    material textured = gl_draw_flat_material(1.0f, 1.0f, 1.0f, 1.0f);
    textured.set_texture_map(TM_BASE, handle);
    struct vertex {
        float x, y, u, v;
    };
    const vertex quad[] = {{0, 0, 0, 0}, {64, 0, 1, 0}, {0, 64, 0, 1}, {64, 64, 1, 1}};
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, sizeof(vertex), 0);
    layout.add_component(FORMAT_TEXCOORD2, sizeof(vertex), 8);
    const size_t offset = gr_immediate_buffer_add(sizeof(quad), quad);
    gr_screen.op_render_primitives(&textured, PRIM_TYPE_TRI_STRIP, &layout, 0, 4, gr_immediate_buffer_handle,
        offset);
    // The 32-wide texture is magnified onto a 64-wide quad, so its largest level shows, which is
    // source level 1: (60, 170, 70). With a single colour there, filtering changes nothing and the
    // tolerance can be 0.
    const Rgb level1 = gl_texture_test_level_colour(1);
    ok = ok && gl_draw_rgb_near(env.pixel(32, 32), level1[0], level1[1], level1[2], 0);
    ok = ok && opengl_tcache_slot(handle)->w == 32 && opengl_tcache_slot(handle)->mipmap_levels == 3;

    env.stop();
    Detail_settings = detail;
    return ok;
}

} // namespace

TEST(GlTextureFreshProcess, WithoutAttributeBindingAndTextureStorageDrawsReadBackTheSame)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Checks made in the child do not reach the parent, so the result travels as the exit code.
    EXPECT_EXIT(kest::testing::leave_child(gl_texture_test_fresh_draws() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// Frames of one animation share a texture, so freeing one frame may only clear that frame's slot;
// the OpenGL texture has to live until no slot refers to it.
TEST_F(GlTexture, SharedArrayTextureGoesWithTheLastFrameUsingIt)
{
    env.game().put("data/maps/anim.png", gl_texture_test_solid_animation(4, 10, [](int f) {
        const auto grey = static_cast<uint8_t>(f * 10);
        return std::array<uint8_t, 4>{grey, grey, grey, grey};
    }));
    ASSERT_NO_FATAL_FAILURE(env.start());
    const int first = bm_load_animation("anim");
    ASSERT_GE(first, 0);
    bind(first);
    const GLuint texture = opengl_tcache_slot(first)->texture_id;
    ASSERT_NE(texture, 0u);

    EXPECT_TRUE(opengl_free_texture(opengl_tcache_slot(first + 3)));
    EXPECT_EQ(opengl_tcache_slot(first + 3)->texture_id, 0u);
    EXPECT_EQ(opengl_tcache_slot(first + 4)->texture_id, texture);
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);

    // Frame 3 is freed a second time here, and freeing an empty slot must also report success.
    for (int f = 0; f < 10; ++f) {
        EXPECT_TRUE(opengl_free_texture(opengl_tcache_slot(first + f)));
    }
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
}

TEST_F(GlTexture, PreloadingANegativeHandleFails)
{
    ASSERT_NO_FATAL_FAILURE(env.start());
    // Starts after env.start(), so the text searched holds no start-up messages.
    kest::testing::LogCapture log;
    EXPECT_EQ(gr_screen.op_preload_texture(-1, 0), 0);
    EXPECT_NE(log.text().find("Texture upload failed!"), std::string::npos);
}

// Needs no OpenGL context: the option functions get the driver's maximum from
// gr_screen.op_get_property, which is replaced by a stub here.
TEST(GlTextureOptions, AnisotropyValuesDoubleUpToTheDriversMaximum)
{
    for (const float maximum : {16.0f, 2.0f}) {
        gr_screen.op_get_property = [maximum](gr_property property, void* out) {
            if (property != gr_property::MAX_ANISOTROPY) {
                return false;
            }
            *static_cast<float*>(out) = maximum;
            return true;
        };
        EXPECT_FLOAT_EQ(opengl_anisotropy_option_default(), maximum);
        const std::vector<float> values = opengl_anisotropy_option_values();
        // With a maximum of 16 the list doubles from 1 to 16. With a maximum of 2 it is expected
        // to be empty, not to hold 1 and 2.
        if (maximum == 16.0f) {
            EXPECT_EQ(values, (std::vector<float>{1.0f, 2.0f, 4.0f, 8.0f, 16.0f}));
        } else {
            EXPECT_TRUE(values.empty());
        }
    }
    // Removes the stub so that it does not reach later tests, and sets up the next check: with no
    // property function the default is 1.
    gr_screen.op_get_property = nullptr;
    EXPECT_FLOAT_EQ(opengl_anisotropy_option_default(), 1.0f);
    EXPECT_EQ(opengl_anisotropy_option_display(1.0f), "None");
    EXPECT_EQ(opengl_anisotropy_option_display(8.0f), "8x");
}

TEST_F(GlTexture, MovieFramesTurnTheirPlanesIntoRgb)
{
    ASSERT_NO_FATAL_FAILURE(env.start());
    // Flat planes: luma 150, chroma (100, 180).
    std::vector<ubyte> y_plane(16 * 16, 150);
    // The chroma planes have half the luma plane's width and height, one sample for each 2 x 2
    // pixels.
    std::vector<ubyte> u_plane(8 * 8, 100);
    std::vector<ubyte> v_plane(8 * 8, 180);
    const int y_bm = bm_create_from_pixels(8, 16, 16, y_plane.data(), BMP_AABITMAP);
    const int u_bm = bm_create_from_pixels(8, 8, 8, u_plane.data(), BMP_AABITMAP);
    const int v_bm = bm_create_from_pixels(8, 8, 8, v_plane.data(), BMP_AABITMAP);
    movie_material mat;
    gr_set_movie_material(&mat, y_bm, u_bm, v_bm);

    struct vertex {
        float x, y, u, v;
    };
    const vertex quad[] = {{0, 0, 0, 0}, {64, 0, 1, 0}, {0, 64, 0, 1}, {64, 64, 1, 1}};
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, sizeof(vertex), 0);
    layout.add_component(FORMAT_TEXCOORD2, sizeof(vertex), 8);
    gl_draw_clear(0, 0, 0);
    const size_t offset = gr_immediate_buffer_add(sizeof(quad), quad);
    gr_screen.op_render_movie(&mat, PRIM_TYPE_TRI_STRIP, &layout, 4, gr_immediate_buffer_handle, offset);

    // BT.601 studio range.
    const double luma = (150.0 - 16.0) * 255.0 / 219.0 / 255.0;
    const double u = 100.0 / 255.0 - 0.5;
    const double v = 180.0 / 255.0 - 0.5;
    // Clamps before scaling, because the conversion can leave the range 0 to 1 for some inputs.
    const auto channel = [](double value) {
        return static_cast<int>(std::lround(std::min(std::max(value, 0.0), 1.0) * 255.0));
    };
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(32, 32), channel(luma + 1.596 * v), channel(luma - 0.392 * u - 0.813 * v),
        channel(luma + 2.017 * u), 2));
}

TEST_F(GlTexture, BatchedBitmapsMultiplyTextureVertexAndMaterialColours)
{
    imagewriters::PngImage image;
    image.width = 1;
    image.height = 1;
    image.samples = {200, 100, 50, 255};
    env.game().put("data/maps/texel.png", imagewriters::png_encode(image));
    ASSERT_NO_FATAL_FAILURE(env.start());
    const int handle = bm_load("texel");
    ASSERT_GE(handle, 0);

    batched_bitmap_material mat;
    mat.set_texture_map(TM_BASE, handle);
    // With blending and depth testing off, the pixel read back is the shader's output alone.
    mat.set_blend_mode(BLEND_NONE);
    mat.set_depth_mode(DEPTH_NONE);
    mat.set_cull_mode(false);
    mat.set_color(1.0f, 0.5f, 1.0f, 1.0f);
    mat.set_color_scale(1.5f);

    // Five floats take 20 bytes, so the colour bytes start at 20 and a vertex is 24 bytes long.
    // The layer is the third texture coordinate and picks the layer of the array texture.
    struct vertex {
        float x, y, u, v, layer;
        ubyte r, g, b, a;
    };
    const vertex quad[] = {{0, 0, 0, 0, 0, 255, 255, 128, 255}, {64, 0, 1, 0, 0, 255, 255, 128, 255},
        {0, 64, 0, 1, 0, 255, 255, 128, 255}, {64, 64, 1, 1, 0, 255, 255, 128, 255}};
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, sizeof(vertex), 0);
    layout.add_component(FORMAT_TEXCOORD3, sizeof(vertex), 8);
    layout.add_component(FORMAT_COLOR4, sizeof(vertex), 20);
    gl_draw_clear(0, 0, 0);
    // Batched draws read their vertices from the start of a buffer.
    const gr_buffer_handle buffer = gr_screen.op_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
    gr_screen.op_update_buffer_data(buffer, sizeof(quad), quad);
    gr_screen.op_render_primitives_batched(&mat, PRIM_TYPE_TRI_STRIP, &layout, 0, 4, buffer);
    // May be deleted before the pixel is read: OpenGL completes draws already issued with the data
    // they were given.
    gr_screen.op_delete_buffer(buffer);

    // texel x vertex colour x material colour x colour scale, clamped.
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(32, 32), 255, 75, static_cast<int>(std::lround(50 * (128 / 255.0) * 1.5)), 2));
}
