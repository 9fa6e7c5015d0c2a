// The anti-aliasing shaders on a shallow black-and-white edge: the picture
// after the passes approaches the coverage of the straight line the edge was
// sampled from, and stays unchanged away from the edge.
#include "gl_draw_fixture.h"

#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropengl_local.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglsmaa_tables.h"
#include "graphics/opengl/gropenglstate.h"

#include "graphics/gr_options.h"
#include "graphics/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace gl_draw_testing;
using namespace kgl;

namespace {

constexpr int AA_SIZE = 64;

// The edge: y = x / 4 + 24 in pixels, y up; below it is white.
double gl_aa_line(double x)
{
    return x / 4.0 + 24.0;
}

// White where the pixel's centre lies below the line.
std::vector<ubyte> gl_aa_aliased_image()
{
    std::vector<ubyte> rgba(AA_SIZE * AA_SIZE * 4);
    for (int y = 0; y < AA_SIZE; ++y) {
        for (int x = 0; x < AA_SIZE; ++x) {
            const ubyte v = (y + 0.5) < gl_aa_line(x + 0.5) ? 255 : 0;
            ubyte* p = &rgba[static_cast<size_t>((y * AA_SIZE + x) * 4)];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    return rgba;
}

// Fraction of the pixel below the line.
double gl_aa_coverage(int x, int y)
{
    const int steps = 64;
    double sum = 0.0;
    for (int i = 0; i < steps; ++i) {
        const double t = x + (i + 0.5) / steps;
        sum += std::min(std::max(gl_aa_line(t) - y, 0.0), 1.0);
    }
    return sum / steps;
}

GLuint gl_aa_texture(GLenum internal_format, GLenum format, int w, int h, const void* data)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GL_state.Texture.Enable(0, GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal_format), w, h, 0, format, GL_UNSIGNED_BYTE, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// A framebuffer drawing into the texture.
GLuint gl_aa_target(GLuint texture)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    GL_state.BindFrameBuffer(framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, AA_SIZE, AA_SIZE);
    const GLfloat clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glClearBufferfv(GL_COLOR, 0, clear);
    return framebuffer;
}

// One full-screen pass of the variant with its samplers on units 0, 1, 2 and
// a block of two floats (the target size).
void gl_aa_pass(shader_type type, const std::vector<std::pair<const char*, GLuint>>& samplers)
{
    opengl_shader_set_current(gr_opengl_find_or_create_shader(type, 0));
    for (size_t unit = 0; unit < samplers.size(); ++unit) {
        Current_shader->program->getUniforms().setUniformi(samplers[unit].first, static_cast<int>(unit));
        GL_state.Texture.Enable(static_cast<GLuint>(unit), GL_TEXTURE_2D, samplers[unit].second);
    }
    UniformBufferSlice slice = uniform_buffer_manager->acquireSlice(uniform_block_type::GenericData, 1, 16);
    float* size = static_cast<float*>(slice.aligner().addElement());
    size[0] = static_cast<float>(AA_SIZE);
    size[1] = static_cast<float>(AA_SIZE);
    slice.upload();
    gr_screen.op_bind_uniform_buffer(uniform_block_type::GenericData, slice.getCurrentElementBufferOffset(), 16,
        slice.bufferHandle());

    GL_state.SetAlphaBlendMode(BLEND_NONE);
    GL_state.SetZbufferType(ZBUFFER_TYPE_NONE);
    GL_state.CullFace(GL_FALSE);
    const float triangle[] = {-1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f, -1.0f, 3.0f, 0.0f, 2.0f};
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, 16, 0);
    layout.add_component(FORMAT_TEXCOORD2, 16, 8);
    const size_t offset = gr_immediate_buffer_add(sizeof(triangle), triangle);
    opengl_bind_vertex_layout(layout, opengl_buffer_get_id(GL_ARRAY_BUFFER, gr_immediate_buffer_handle), 0, offset);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

std::vector<ubyte> gl_aa_read(GLuint texture)
{
    std::vector<ubyte> rgba(AA_SIZE * AA_SIZE * 4);
    GL_state.Texture.Enable(0, GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Compares the result with the line's coverage: pixels the edge does not
// touch keep their value exactly; those it crosses come within tolerance.
void gl_aa_check(const std::vector<ubyte>& result, double tolerance, double* mean_error)
{
    const std::vector<ubyte> aliased = gl_aa_aliased_image();
    double error_sum = 0.0;
    int edge_pixels = 0;
    int changed = 0;
    // Columns away from the image border, where neighbourhoods are whole.
    for (int y = 2; y < AA_SIZE - 2; ++y) {
        for (int x = 8; x < AA_SIZE - 8; ++x) {
            const size_t i = static_cast<size_t>((y * AA_SIZE + x) * 4);
            const double coverage = gl_aa_coverage(x, y);
            const double value = result[i] / 255.0;
            const bool far = std::fabs(gl_aa_line(x + 0.5) - (y + 0.5)) > 2.0;
            if (far) {
                EXPECT_EQ(result[i], aliased[i]) << x << ", " << y;
                continue;
            }
            ++edge_pixels;
            changed += result[i] != aliased[i] ? 1 : 0;
            error_sum += std::fabs(value - coverage);
            EXPECT_NEAR(value, coverage, tolerance) << x << ", " << y;
        }
    }
    ASSERT_GT(edge_pixels, 0);
    EXPECT_GT(changed, edge_pixels / 4);
    *mean_error = error_sum / edge_pixels;
}

// Mean difference between the aliased picture and the coverage, over the
// pixels gl_aa_check compares.
double gl_aa_aliased_error()
{
    const std::vector<ubyte> aliased = gl_aa_aliased_image();
    double sum = 0.0;
    int count = 0;
    for (int y = 2; y < AA_SIZE - 2; ++y) {
        for (int x = 8; x < AA_SIZE - 8; ++x) {
            if (std::fabs(gl_aa_line(x + 0.5) - (y + 0.5)) <= 2.0) {
                sum += std::fabs(aliased[static_cast<size_t>((y * AA_SIZE + x) * 4)] / 255.0 - gl_aa_coverage(x, y));
                ++count;
            }
        }
    }
    return sum / count;
}

} // namespace

class GlAntiAliasing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(env.start(AA_SIZE, AA_SIZE));
        const std::vector<ubyte> image = gl_aa_aliased_image();
        colour = gl_aa_texture(GL_RGBA8, GL_RGBA, AA_SIZE, AA_SIZE, image.data());
    }
    void TearDown() override
    {
        GL_state.BindFrameBuffer(0);
        Gr_aa_mode = AntiAliasMode::None;
        env.stop();
    }

    GlDrawEnvironment env;
    GLuint colour = 0;
};

TEST(SmaaTables, AreasFollowTheRevectorisedSilhouette)
{
    float area[2];
    // One pixel between an edge turning up and one turning down: a quarter
    // triangle on each side.
    smaa_pixel_area(0, 0, SMAA_END_NEIGHBOUR, SMAA_END_OWN, area);
    EXPECT_FLOAT_EQ(area[0], 0.125f);
    EXPECT_FLOAT_EQ(area[1], 0.125f);
    // The first pixel of a long edge that turns towards the neighbour at its
    // start: h falls from 0.5 to 0.4 over the pixel.
    smaa_pixel_area(0, 9, SMAA_END_NEIGHBOUR, SMAA_END_NONE, area);
    EXPECT_FLOAT_EQ(area[0], 0.45f);
    EXPECT_FLOAT_EQ(area[1], 0.0f);
    // No crossing edges, or both at each end: nothing to blend.
    smaa_pixel_area(3, 4, SMAA_END_NONE, SMAA_END_BOTH, area);
    EXPECT_FLOAT_EQ(area[0] + area[1], 0.0f);
    // Mirrored patterns give the same areas.
    float mirrored[2];
    smaa_pixel_area(2, 7, SMAA_END_OWN, SMAA_END_NEIGHBOUR, area);
    smaa_pixel_area(7, 2, SMAA_END_NEIGHBOUR, SMAA_END_OWN, mirrored);
    EXPECT_FLOAT_EQ(area[0], mirrored[0]);
    EXPECT_FLOAT_EQ(area[1], mirrored[1]);

    const std::vector<ubyte>& table = smaa_area_table();
    ASSERT_EQ(table.size(), static_cast<size_t>(SMAA_AREA_TABLE_WIDTH * SMAA_AREA_TABLE_HEIGHT * 2));
    // Texel (16 e1 + sqrt d1, 16 e2 + sqrt d2), in every subtexture.
    for (int sub = 0; sub < 7; ++sub) {
        const size_t texel = static_cast<size_t>((sub * 80 + 16 * 3 + 0) * SMAA_AREA_TABLE_WIDTH + 16 * 1 + 0);
        EXPECT_EQ(table[texel * 2], 32);
        EXPECT_EQ(table[texel * 2 + 1], 32);
    }
    EXPECT_EQ(smaa_search_table().size(), static_cast<size_t>(SMAA_SEARCH_TABLE_WIDTH * SMAA_SEARCH_TABLE_HEIGHT));
}

TEST_F(GlAntiAliasing, SmaaPassesApproachTheLinesCoverage)
{
    Gr_aa_mode = AntiAliasMode::SMAA_High;
    const std::vector<ubyte>& table = smaa_area_table();
    const GLuint area = gl_aa_texture(GL_RG8, GL_RG, SMAA_AREA_TABLE_WIDTH, SMAA_AREA_TABLE_HEIGHT, table.data());
    const GLuint edges = gl_aa_texture(GL_RGBA8, GL_RGBA, AA_SIZE, AA_SIZE, nullptr);
    const GLuint weights = gl_aa_texture(GL_RGBA8, GL_RGBA, AA_SIZE, AA_SIZE, nullptr);
    const GLuint output = gl_aa_texture(GL_RGBA8, GL_RGBA, AA_SIZE, AA_SIZE, nullptr);

    gl_aa_target(edges);
    gl_aa_pass(SDR_TYPE_SMAA_EDGE_DETECTION, {{"colorTex", colour}});
    gl_aa_target(weights);
    gl_aa_pass(SDR_TYPE_SMAA_BLENDING_WEIGHT, {{"edgesTex", edges}, {"areaTex", area}});
    gl_aa_target(output);
    gl_aa_pass(SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING, {{"colorTex", colour}, {"blendTex", weights}});
    GL_state.BindFrameBuffer(0);

    double mean_error = 0.0;
    ASSERT_NO_FATAL_FAILURE(gl_aa_check(gl_aa_read(output), 0.15, &mean_error));
    // Far better than the aliased picture.
    EXPECT_LT(mean_error, gl_aa_aliased_error() * 0.2);
}

TEST_F(GlAntiAliasing, FxaaPassesApproachTheLinesCoverage)
{
    Gr_aa_mode = AntiAliasMode::FXAA_High;
    const GLuint luma = gl_aa_texture(GL_RGBA8, GL_RGBA, AA_SIZE, AA_SIZE, nullptr);
    const GLuint output = gl_aa_texture(GL_RGBA8, GL_RGBA, AA_SIZE, AA_SIZE, nullptr);

    gl_aa_target(luma);
    gl_aa_pass(SDR_TYPE_FXAA_PREPASS, {{"tex", colour}});
    gl_aa_target(output);
    gl_aa_pass(SDR_TYPE_FXAA, {{"tex0", luma}});
    GL_state.BindFrameBuffer(0);

    double mean_error = 0.0;
    ASSERT_NO_FATAL_FAILURE(gl_aa_check(gl_aa_read(output), 0.35, &mean_error));
    EXPECT_LT(mean_error, gl_aa_aliased_error() * 0.5);
}
