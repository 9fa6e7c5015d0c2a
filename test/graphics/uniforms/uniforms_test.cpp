// The model shader's per-draw block: its std140 layout, and which fields a
// model draw's material and the renderer's lights write.
#include "graphics/uniforms/uniforms.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using graphics::model_uniform_data;

// Makes one table row: the field's name as text for the failure message, its real offset and the
// offset the shader expects.
#define UNIFORM_FIELD(name, offset) {#name, offsetof(model_uniform_data, name), offset}

TEST(ModelUniforms, LayoutMatchesTheShaderBlock)
{
    struct Field {
        const char* name;
        std::size_t actual;
        std::size_t expected;
    };
    // The gaps between offsets show the sizes. shadow_proj_matrix runs from 384 to 640, which is
    // four matrices of 64 bytes, and lights from 720 to 1232, which is eight lights of 64. std140
    // aligns a three-component vector to 16 bytes, and a following float fills the last four:
    // ambientFactor at 1280 ends at 1292, where desaturate begins.
    const Field fields[] = {
        UNIFORM_FIELD(modelViewMatrix, 0),
        UNIFORM_FIELD(modelMatrix, 64),
        UNIFORM_FIELD(viewMatrix, 128),
        UNIFORM_FIELD(projMatrix, 192),
        UNIFORM_FIELD(textureMatrix, 256),
        UNIFORM_FIELD(shadow_mv_matrix, 320),
        UNIFORM_FIELD(shadow_proj_matrix, 384),
        UNIFORM_FIELD(envMatrix, 640),
        UNIFORM_FIELD(color, 704),
        UNIFORM_FIELD(lights, 720),
        UNIFORM_FIELD(outlineWidth, 1232),
        UNIFORM_FIELD(fogStart, 1236),
        UNIFORM_FIELD(fogScale, 1240),
        UNIFORM_FIELD(buffer_matrix_offset, 1244),
        UNIFORM_FIELD(clip_equation, 1248),
        UNIFORM_FIELD(thruster_scale, 1264),
        UNIFORM_FIELD(use_clip_plane, 1268),
        UNIFORM_FIELD(n_lights, 1272),
        UNIFORM_FIELD(defaultGloss, 1276),
        UNIFORM_FIELD(ambientFactor, 1280),
        UNIFORM_FIELD(desaturate, 1292),
        UNIFORM_FIELD(diffuseFactor, 1296),
        UNIFORM_FIELD(blend_alpha, 1308),
        UNIFORM_FIELD(emissionFactor, 1312),
        UNIFORM_FIELD(overrideDiffuse, 1324),
        UNIFORM_FIELD(diffuseClr, 1328),
        UNIFORM_FIELD(overrideGlow, 1340),
        UNIFORM_FIELD(glowClr, 1344),
        UNIFORM_FIELD(overrideSpec, 1356),
        UNIFORM_FIELD(specClr, 1360),
        UNIFORM_FIELD(alphaGloss, 1372),
        UNIFORM_FIELD(gammaSpec, 1376),
        UNIFORM_FIELD(envGloss, 1380),
        UNIFORM_FIELD(alpha_spec, 1384),
        UNIFORM_FIELD(effect_num, 1388),
        UNIFORM_FIELD(fogColor, 1392),
        UNIFORM_FIELD(base_color, 1408),
        UNIFORM_FIELD(anim_timer, 1420),
        UNIFORM_FIELD(stripe_color, 1424),
        UNIFORM_FIELD(vpwidth, 1436),
        UNIFORM_FIELD(vpheight, 1440),
        UNIFORM_FIELD(team_glow_enabled, 1444),
        UNIFORM_FIELD(znear, 1448),
        UNIFORM_FIELD(zfar, 1452),
        UNIFORM_FIELD(veryneardist, 1456),
        UNIFORM_FIELD(neardist, 1460),
        UNIFORM_FIELD(middist, 1464),
        UNIFORM_FIELD(fardist, 1468),
        UNIFORM_FIELD(normalAlphaMinMax, 1472),
        UNIFORM_FIELD(sBasemapIndex, 1480),
        UNIFORM_FIELD(sGlowmapIndex, 1484),
        UNIFORM_FIELD(sSpecmapIndex, 1488),
        UNIFORM_FIELD(sNormalmapIndex, 1492),
        UNIFORM_FIELD(sAmbientmapIndex, 1496),
        UNIFORM_FIELD(sMiscmapIndex, 1500),
    };
    // EXPECT lets the loop go on, so one run lists all the fields that moved.
    for (const Field& f : fields) {
        EXPECT_EQ(f.actual, f.expected) << f.name;
    }
    // The last field ends at 1500 + 4 = 1504, which is 94 * 16, so the block needs no padding at
    // its end.
    EXPECT_EQ(sizeof(model_uniform_data), 1504u);
    // The same packing inside a light: diffuse_color takes bytes 16 to 27 and light_type the four
    // after it.
    EXPECT_EQ(offsetof(graphics::model_light, diffuse_color), 16u);
    EXPECT_EQ(offsetof(graphics::model_light, light_type), 28u);
    EXPECT_EQ(offsetof(graphics::model_light, spec_color), 32u);
    EXPECT_EQ(offsetof(graphics::model_light, attenuation), 44u);
    EXPECT_EQ(offsetof(graphics::model_light, direction), 48u);
}

#undef UNIFORM_FIELD

// Runs the conversion into a raw byte buffer with a known fill, so that a test can check the
// values written and also which bytes were left alone. The buffer is filled once per test and not
// between conversions, so bytes written by an earlier convert stay in it.
class ModelUniformConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_screen = gr_screen;
        // Round sizes that differ from each other, so swapped width and height would show in the
        // expected 1/800 and 1/400.
        gr_screen.width = 800;
        gr_screen.height = 400;
        gr_model_matrix_stack.clear();
        gr_view_matrix = vmd_identity_matrix4;
        gr_reset_renderer_lights();
        // A pattern different from the buffer's 0xEE fill, so light data that was copied can be
        // told from bytes never written.
        std::memset(Uniform_lights, 0x33, sizeof(Uniform_lights));
        element.fill(0xEE);
    }
    void TearDown() override
    {
        // The light list is global, so lights added by one test would otherwise count in the next.
        gr_reset_renderer_lights();
        gr_screen = m_screen;
    }

    model_uniform_data read() const
    {
        model_uniform_data data;
        // Copies the bytes out, because a byte array is not guaranteed the alignment the struct
        // needs for direct access.
        std::memcpy(&data, element.data(), sizeof(data));
        return data;
    }
    void convert(const model_material& material, const vec3d& scale = {{{1.0f, 1.0f, 1.0f}}})
    {
        // The object matrix is the identity, so the model matrix shows just the scale. The final
        // 12 is the value expected in buffer_matrix_offset once batching is on.
        gr_convert_model_material(element.data(), material, vmd_identity_matrix4, scale, 12);
    }
    bool untouched(std::size_t offset, std::size_t size) const
    {
        // Looks for the fill value, so a written byte that happens to be 0xEE counts as untouched.
        // Checking a whole field makes such a match unlikely.
        for (std::size_t i = offset; i < offset + size; ++i) {
            if (element[i] != 0xEE) {
                return false;
            }
        }
        return true;
    }
    static void add_lights(int count)
    {
        scene_light light;
        light.type = LT_POINT;
        light.rada = light.radb = 10.0f;
        for (int i = 0; i < count; ++i) {
            gr_add_renderer_light(&light);
        }
    }

    std::array<std::uint8_t, sizeof(model_uniform_data)> element;

private:
    screen m_screen;
};

TEST_F(ModelUniformConversion, LightsAndTheirFactors)
{
    model_material material;
    material.set_lighting(true);

    // More lights than the block can hold: its lights array has room for eight, so the count must
    // stop at 8 and not read 11.
    add_lights(11);
    convert(material);
    EXPECT_EQ(read().n_lights, 8);
    EXPECT_EQ(std::memcmp(element.data() + offsetof(model_uniform_data, lights), Uniform_lights,
                  sizeof(Uniform_lights)),
        0);

    // Without this reset the three new lights would join the eleven already there, and the count
    // would stay at 8.
    gr_reset_renderer_lights();
    add_lights(3);
    convert(material);
    EXPECT_EQ(read().n_lights, 3);
    EXPECT_EQ(read().defaultGloss, 0.6f);

    struct Case {
        float ambient;
        float boost;
        float alpha_mult;
        bool emissive;
        float expected_ambient;
        float expected_emission;
    };
    // The expected ambient is colour plus boost, held between 0.02 and 1: 0 - 0.5 gives 0.02, 0.9
    // + 0.5 gives 1 and 0.4 + 0.1 gives 0.5. The alpha multiplier leaves it alone, as the second
    // row still expects 1 at 0.25. Emission is 0 in the last row, where the switch is off, but
    // also in the second, where it is on.
    const Case cases[] = {
        {0.0f, -0.5f, 1.0f, true, 0.02f, 0.09f},
        {0.9f, 0.5f, 0.25f, true, 1.0f, 0.0f},
        {0.4f, 0.1f, 0.5f, false, 0.5f, 0.0f},
    };
    const bool saved_emissive = Cmdline_emissive;
    const float saved_boost = Ambient_boost;
    for (const Case& c : cases) {
        Ambient_color[0] = Ambient_color[1] = Ambient_color[2] = c.ambient;
        Ambient_boost = c.boost;
        Cmdline_emissive = c.emissive;
        material.set_alpha_mult(c.alpha_mult);
        convert(material);
        const model_uniform_data data = read();
        EXPECT_FLOAT_EQ(data.ambientFactor.x, c.expected_ambient) << c.ambient << " + " << c.boost;
        EXPECT_FLOAT_EQ(data.ambientFactor.z, c.expected_ambient);
        EXPECT_FLOAT_EQ(data.emissionFactor.y, c.expected_emission) << c.alpha_mult;
        // Diffuse follows the alpha multiplier: 0.25 * 0.8 = 0.2 in the second row.
        EXPECT_FLOAT_EQ(data.diffuseFactor.x, c.alpha_mult * 0.8f);
    }
    // The checks in the loop are EXPECTs, which do not return, so these restores run even when a
    // row fails.
    Cmdline_emissive = saved_emissive;
    Ambient_boost = saved_boost;
    Ambient_color[0] = Ambient_color[1] = Ambient_color[2] = 0.47f;
}

TEST_F(ModelUniformConversion, FeaturesOutsideTheFlagsKeepTheirBytes)
{
    model_material material;
    // Lights are present but lighting is not turned on in the material, so the untouched light
    // fields below come from the flag and not from an empty list.
    add_lights(3);
    // Three different factors, so a mix-up of axes would show in the diagonal of the model matrix.
    const vec3d scale = {{{2.0f, 3.0f, 4.0f}}};
    gr_view_matrix.pos.z = -5.0f;
    convert(material, scale);

    const model_uniform_data data = read();
    EXPECT_EQ(data.modelMatrix.rvec.x, 2.0f);
    EXPECT_EQ(data.modelMatrix.uvec.y, 3.0f);
    EXPECT_EQ(data.modelMatrix.fvec.z, 4.0f);
    // The model has no translation of its own, so the view's -5 passes straight into the combined
    // matrix.
    EXPECT_EQ(data.modelViewMatrix.pos.z, -5.0f);
    EXPECT_FLOAT_EQ(data.vpwidth, 1.0f / 800.0f);
    EXPECT_FLOAT_EQ(data.vpheight, 1.0f / 400.0f);

    EXPECT_TRUE(untouched(offsetof(model_uniform_data, lights), sizeof(Uniform_lights)));
    EXPECT_TRUE(untouched(offsetof(model_uniform_data, n_lights), 4));
    // Twelve bytes cover the three floats and stop before desaturate at 1292, which is a separate
    // field.
    EXPECT_TRUE(untouched(offsetof(model_uniform_data, ambientFactor), 12));
    EXPECT_TRUE(untouched(offsetof(model_uniform_data, shadow_proj_matrix), 256));
    EXPECT_TRUE(untouched(offsetof(model_uniform_data, buffer_matrix_offset), 4));
    // Eight bytes cover znear and the zfar that follows it.
    EXPECT_TRUE(untouched(offsetof(model_uniform_data, znear), 8));

    // The same call now writes the offset that stayed untouched above, so the flag alone makes the
    // difference.
    material.set_batching(true);
    convert(material);
    EXPECT_EQ(read().buffer_matrix_offset, 12);
}

TEST_F(ModelUniformConversion, SpecularGlossAndClipPlane)
{
    model_material material;
    material.set_texture_map(TM_SPECULAR, 7);
    material.set_texture_map(TM_SPEC_GLOSS, -1);
    convert(material);
    EXPECT_EQ(read().alphaGloss, 0) << "-1 counts as no gloss map";
    EXPECT_EQ(read().gammaSpec, 0);

    // Handle 0 is the first bitmap the manager hands out.
    material.set_texture_map(TM_SPEC_GLOSS, 0);
    // Having a gloss map must be decided by comparing with -1 or by sign. A plain test for
    // non-zero would treat handle 0 as no map.
    convert(material);
    EXPECT_EQ(read().alphaGloss, 1);

    const vec3d normal = {{{0.0f, 1.0f, 0.0f}}};
    const vec3d point = {{{0.0f, 5.0f, 0.0f}}};
    material.set_clip_plane(normal, point);
    convert(material);
    EXPECT_EQ(read().use_clip_plane, 1);
    EXPECT_EQ(read().clip_equation.y, 1.0f);
    // The fourth component is minus the dot product of normal and point: -(0 * 0 + 1 * 5 + 0 * 0)
    // = -5. A point on the plane then gives 0, as 1 * 5 - 5 does for y 5.
    EXPECT_EQ(read().clip_equation.w, -5.0f);
}

} // namespace
