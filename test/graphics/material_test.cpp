/*
 * Checks what material and its derived kinds report to the drawing code: their shader kind and
 * flags, blend and depth modes, colours and texture slots, and what the gr_set_ preset functions
 * write into them. The presets choose their blending from whether the texture has an alpha
 * channel, so the fixture builds a small bitmap table for them to query. Shader flags are worked
 * out from the material's state and the global Current_environment_map, and together with the kind
 * they select the shader program.
 */
#include "graphics/material.h"
#include "graphics/shader_types.h"

#include "bmpman/bmpman.h"
#include "osapi/dialogs.h"

#include "gr_recorder.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

namespace {

// Three loaded images: a 32-bit PNG (alpha channel), a 24-bit TGA and a
// 32-bit PCX (PCX files never count as having alpha).
class MaterialTest : public ::testing::Test {
protected:
    // These are the bitmap handles, and also the slots that add() fills. Handle 0 is left unused.
    static constexpr int Png32 = 1;
    static constexpr int Tga24 = 2;
    static constexpr int Pcx32 = 3;

    void SetUp() override
    {
        bm_blocks.clear();
        // The block has to exist before add() runs, since bm_get_entry() looks the handle up in
        // it.
        bm_blocks.push_back(std::make_unique<bitmap_block>());
        add(Png32, BM_TYPE_PNG, 32);
        add(Tga24, BM_TYPE_TGA, 24);
        add(Pcx32, BM_TYPE_PCX, 32);
        bm_inited = true;
        m_saved_envmap = Current_environment_map;
        // Without an environment map the specular cases give just their own flag. A leftover
        // handle would add SDR_FLAG_MODEL_ENV_MAP to them.
        Current_environment_map = -1;
    }
    void TearDown() override
    {
        bm_blocks.clear();
        bm_inited = false;
        Current_environment_map = m_saved_envmap;
    }

private:
    static void add(int handle, BM_TYPE type, int true_bpp)
    {
        // Writes only the fields the alpha query needs; no pixel data is loaded.
        bitmap_slot_entry* entry = bm_get_entry(handle);
        entry->handle = handle;
        entry->type = type;
        entry->bm.true_bpp = true_bpp;
    }

    int m_saved_envmap = -1;
};

TEST_F(MaterialTest, AlphaChannelQuery)
{
    EXPECT_TRUE(bm_has_alpha_channel(Png32));
    EXPECT_FALSE(bm_has_alpha_channel(Tga24));
    EXPECT_FALSE(bm_has_alpha_channel(Pcx32));
    EXPECT_FALSE(bm_has_alpha_channel(-1));
    EXPECT_FALSE(bm_has_alpha_channel(4)) << "a free slot";
    // The handle's upper bits pick the block. Only block 0 was created, so the lookup has to
    // notice that block 7 is absent and answer false.
    EXPECT_FALSE(bm_has_alpha_channel(7 << 16)) << "a block that does not exist";
}

TEST_F(MaterialTest, DefaultMaterial)
{
    const material m;
    EXPECT_EQ(m.get_shader_type(), SDR_TYPE_DEFAULT_MATERIAL);
    EXPECT_EQ(m.get_blend_mode(), BLEND_ALPHA);
    EXPECT_EQ(m.get_depth_mode(), DEPTH_NONE);
    EXPECT_TRUE(m.get_cull_mode());
    EXPECT_EQ(m.get_fill_mode(), GR_FILL_MODE_SOLID);
    EXPECT_EQ(m.get_texture_addressing(), TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(m.get_color().x, 1.0f);
    EXPECT_EQ(m.get_color().w, 1.0f);
    EXPECT_EQ(m.get_color_scale(), 1.0f);
    for (int slot = 0; slot < TM_NUM_TYPES; ++slot) {
        // Empty slots hold -1 and not 0, because 0 is a valid bitmap handle.
        EXPECT_EQ(m.get_texture_map(slot), -1);
    }
    EXPECT_EQ(m.get_stencil_mask(), 255);
    EXPECT_EQ(m.get_stencil_func().compare, stencil_comparison::Always);
    EXPECT_EQ(m.get_stencil_func().ref, 1);
    EXPECT_EQ(m.get_stencil_func().mask, -1);
    EXPECT_FALSE(m.is_clipped());
    EXPECT_EQ(m.get_shader_flags(), 0u);
}

TEST_F(MaterialTest, EachKindDrawsWithItsShader)
{
    EXPECT_EQ(model_material().get_shader_type(), SDR_TYPE_MODEL);
    EXPECT_EQ(particle_material().get_shader_type(), SDR_TYPE_PARTICLE_EFFECTS);
    EXPECT_EQ(distortion_material().get_shader_type(), SDR_TYPE_DISTORTION_EFFECTS);
    EXPECT_EQ(movie_material().get_shader_type(), SDR_TYPE_VIDEO_PLAYBACK);
    EXPECT_EQ(batched_bitmap_material().get_shader_type(), SDR_TYPE_BATCHED_BITMAPS);
    EXPECT_EQ(nanovg_material().get_shader_type(), SDR_TYPE_NANOVG);
    EXPECT_EQ(interface_material().get_shader_type(), SDR_TYPE_ROCKET_UI);

    particle_material particles;
    EXPECT_EQ(particles.get_shader_flags(), 0u);
    particles.set_point_sprite_mode(true);
    // The flag follows the sprite mode directly, so switching the mode changes which program is
    // used.
    EXPECT_EQ(particles.get_shader_flags(), SDR_FLAG_PARTICLE_POINT_GEN);

    distortion_material distortion;
    distortion.set_thruster_rendering(true);
    // Thruster rendering is a setting of the distortion material that does not select another
    // program.
    EXPECT_EQ(distortion.get_shader_flags(), 0u);

    const interface_material ui;
    EXPECT_EQ(ui.get_horizontal_swipe(), -1.0f);
    EXPECT_EQ(movie_material().get_texture_y(), -1);
}

TEST_F(MaterialTest, TextureTypeMapsToTheTextureCache)
{
    material m;
    const std::pair<int, int> mapping[] = {
        {TEX_TYPE_NORMAL, TCACHE_TYPE_NORMAL},
        {TEX_TYPE_TRANSPARENT, TCACHE_TYPE_XPARENT},
        {TEX_TYPE_AABITMAP, TCACHE_TYPE_AABITMAP},
        {TEX_TYPE_INTERFACE, TCACHE_TYPE_INTERFACE},
        {42, TCACHE_TYPE_NORMAL},
    };
    for (const auto& [type, cache_type] : mapping) {
        // The table's last row, 42, is not a known type and falls back to the normal cache type
        // instead of failing.
        m.set_texture_type(type);
        EXPECT_EQ(m.get_texture_type(), cache_type) << "texture type " << type;
    }
}

TEST_F(MaterialTest, SlotAndBufferIndicesAreChecked)
{
    material m;
    m.set_blend_mode(BLEND_ADDITIVE);
    EXPECT_EQ(m.get_blend_mode(8), BLEND_ADDITIVE) << "without per-buffer blending any index reads the mode";
    EXPECT_EQ(m.get_blend_mode(-3), BLEND_ADDITIVE);

    // Setting a mode for one buffer switches the material to per-buffer blending. The other
    // buffers start from the single mode, so buffer 0 still reads BLEND_ADDITIVE.
    m.set_blend_mode(2, BLEND_PREMULTIPLIED);
    EXPECT_TRUE(m.has_buffer_blend_modes());
    EXPECT_EQ(m.get_blend_mode(2), BLEND_PREMULTIPLIED);
    EXPECT_EQ(m.get_blend_mode(0), BLEND_ADDITIVE);

#if KEST_EXTRA_CHECKS
    kest::testing::ScopedExceptionMode exceptions;
    // Index 8 was fine above while a single mode was in force. With per-buffer modes it is one
    // past the last valid index, 7.
    EXPECT_THROW(m.get_blend_mode(8), os::dialogs::AssertException);
    // TM_NUM_TYPES is the number of slots, so as an index it is one too high.
    EXPECT_THROW(m.set_texture_map(TM_NUM_TYPES, 5), os::dialogs::AssertException);
    EXPECT_THROW(m.get_texture_map(-1), os::dialogs::AssertException);
#endif

    m.set_blend_mode(BLEND_ALPHA);
    EXPECT_FALSE(m.has_buffer_blend_modes()) << "the single mode replaces the per-buffer modes";
    EXPECT_EQ(m.get_blend_mode(2), BLEND_ALPHA);
}

TEST_F(MaterialTest, ColourFromComponentsAndRecords)
{
    material m;
    // Components are limited to 0..255 and then divided by 255: -10 becomes 0, 400 becomes 1 and
    // 51 becomes 0.2.
    m.set_color(-10, 255, 51, 400);
    EXPECT_FLOAT_EQ(m.get_color().x, 0.0f);
    EXPECT_FLOAT_EQ(m.get_color().y, 1.0f);
    EXPECT_FLOAT_EQ(m.get_color().z, 0.2f);
    EXPECT_FLOAT_EQ(m.get_color().w, 1.0f);

    gr_color opaque;
    gr_color_init_rgb(&opaque, 255, 0, 0);
    opaque.alpha = 10; // ignored: not an alpha colour
    m.set_color(opaque);
    EXPECT_FLOAT_EQ(m.get_color().x, 1.0f);
    EXPECT_FLOAT_EQ(m.get_color().w, 1.0f);

    gr_color glass;
    gr_color_init_alpha(&glass, 0, 0, 255, 51, 1);
    // This record was made by gr_color_init_alpha, so its alpha counts: 51 / 255 = 0.2.
    m.set_color(glass);
    EXPECT_FLOAT_EQ(m.get_color().z, 1.0f);
    EXPECT_FLOAT_EQ(m.get_color().w, 0.2f);
}

struct FlagCase {
    const char* name;
    // A plain function pointer, so the set-up lambdas in the table cannot capture anything.
    void (*setup)(model_material&);
    unsigned int flags;
};

TEST_F(MaterialTest, ModelShaderFlags)
{
    const vec3d up = {{{0.0f, 1.0f, 0.0f}}};
    const FlagCase cases[] = {
        {"plain", [](model_material&) {}, 0},
        {"diffuse", [](model_material& m) { m.set_texture_map(TM_BASE, 5); }, SDR_FLAG_MODEL_DIFFUSE_MAP},
        {"-1 is no texture",
            [](model_material& m) {
                // Setting -1 explicitly has to act like a slot that was never set.
                m.set_texture_map(TM_BASE, -1);
                m.set_texture_map(TM_SPECULAR, -1);
                m.set_texture_map(TM_SPEC_GLOSS, -1);
            },
            0},
        // Handle 0 is the first bitmap the manager hands out.
        {"handle 0 is a texture",
            [](model_material& m) {
                m.set_texture_map(TM_BASE, 0);
                m.set_texture_map(TM_SPEC_GLOSS, 0);
            },
            SDR_FLAG_MODEL_DIFFUSE_MAP | SDR_FLAG_MODEL_SPEC_MAP},
        {"specular", [](model_material& m) { m.set_texture_map(TM_SPECULAR, 5); }, SDR_FLAG_MODEL_SPEC_MAP},
        {"specular gloss", [](model_material& m) { m.set_texture_map(TM_SPEC_GLOSS, 5); }, SDR_FLAG_MODEL_SPEC_MAP},
        {"all maps",
            [](model_material& m) {
                // There are more slots than flags: TM_SPECULAR and TM_SPEC_GLOSS both give
                // SDR_FLAG_MODEL_SPEC_MAP, as the two rows above show.
                for (int slot = 0; slot < TM_NUM_TYPES; ++slot) {
                    m.set_texture_map(slot, 10 + slot);
                }
            },
            SDR_FLAG_MODEL_DIFFUSE_MAP | SDR_FLAG_MODEL_GLOW_MAP | SDR_FLAG_MODEL_SPEC_MAP |
                SDR_FLAG_MODEL_NORMAL_MAP | SDR_FLAG_MODEL_HEIGHT_MAP | SDR_FLAG_MODEL_MISC_MAP |
                SDR_FLAG_MODEL_AMBIENT_MAP},
        {"team colour needs the misc map",
            [](model_material& m) { m.set_team_color({1, 0, 0, 0, 1, 0}); }, 0},
        {"team colour",
            [](model_material& m) {
                m.set_team_color({1, 0, 0, 0, 1, 0});
                // The misc map is what turns the team colour on; the row above sets the same
                // colour without it and gets no flag.
                m.set_texture_map(TM_MISC, 4);
            },
            SDR_FLAG_MODEL_MISC_MAP | SDR_FLAG_MODEL_TEAMCOLOR},
        {"shadows need lighting", [](model_material& m) { m.set_shadow_receiving(true); }, 0},
        {"lit with shadows",
            [](model_material& m) {
                // Receiving shadows matters only for a lit model, so both switches are needed for
                // SDR_FLAG_MODEL_SHADOWS.
                m.set_lighting(true);
                m.set_shadow_receiving(true);
            },
            SDR_FLAG_MODEL_LIGHT | SDR_FLAG_MODEL_SHADOWS},
        {"fog and animation",
            [](model_material& m) {
                m.set_fog(10, 20, 30, 1.0f, 100.0f);
                m.set_animated_effect(0, 0.5f);
            },
            SDR_FLAG_MODEL_FOG | SDR_FLAG_MODEL_ANIMATED},
        {"fog cleared",
            [](model_material& m) {
                m.set_fog(10, 20, 30, 1.0f, 100.0f);
                // The overload without arguments turns fog off again.
                m.set_fog();
            },
            0},
        {"misc switches",
            [](model_material& m) {
                m.set_deferred_lighting(true);
                m.set_high_dynamic_range(true);
                m.set_thrust_scale(0.5f);
                // Each of these five setters adds one flag of its own; none of them depends on
                // another.
                m.set_normal_alpha(0.1f, 0.9f);
                m.set_outline_thickness(2.0f);
            },
            SDR_FLAG_MODEL_DEFERRED | SDR_FLAG_MODEL_HDR | SDR_FLAG_MODEL_THRUSTER | SDR_FLAG_MODEL_NORMAL_ALPHA |
                SDR_FLAG_MODEL_THICK_OUTLINES},
        {"zero thrust and outline", [](model_material& m) {
             // Zero counts as off for both values, so passing it gives the same program as never
             // calling the setters.
             m.set_thrust_scale(0.0f);
             m.set_outline_thickness(0.0f);
         },
            0},
        {"shadow pass keeps only clip, transform and shadow map",
            [](model_material& m) {
                // The clip plane gives the clip flag and batching gives the transform flag. Both
                // still matter in a shadow pass because they decide where geometry lands.
                m.set_clip_plane(vmd_y_vector, vmd_zero_vector);
                m.set_batching(true);
                m.set_shadow_casting(true);
                m.set_lighting(true);
                m.set_fog(1, 2, 3, 1.0f, 2.0f);
                m.set_deferred_lighting(true);
                // The textures, light, fog and deferred switches are set so that the test can see
                // them dropped once shadow casting is on.
                for (int slot = 0; slot < TM_NUM_TYPES; ++slot) {
                    m.set_texture_map(slot, 10 + slot);
                }
            },
            SDR_FLAG_MODEL_CLIP | SDR_FLAG_MODEL_TRANSFORM | SDR_FLAG_MODEL_SHADOW_MAP},
        {"shadow pass alone", [](model_material& m) { m.set_shadow_casting(true); }, SDR_FLAG_MODEL_SHADOW_MAP},
    };
    (void)up;
    for (const FlagCase& c : cases) {
        // A new material for each row keeps one set-up from leaking into the next.
        model_material m;
        c.setup(m);
        EXPECT_EQ(m.get_shader_flags(), c.flags) << c.name;
    }
}

TEST_F(MaterialTest, EnvironmentMapFollowsTheSpecularMap)
{
    model_material m;
    m.set_texture_map(TM_SPECULAR, 5);
    Current_environment_map = -1;
    EXPECT_EQ(m.get_shader_flags(), SDR_FLAG_MODEL_SPEC_MAP) << "-1 is no environment map";
    // The material itself is not touched between these checks. The global is read each time the
    // flags are asked for, so a new environment map changes the program of existing materials.
    Current_environment_map = 0;
    EXPECT_EQ(m.get_shader_flags(), SDR_FLAG_MODEL_SPEC_MAP | SDR_FLAG_MODEL_ENV_MAP) << "handle 0 is one";
    Current_environment_map = 9;
    EXPECT_EQ(m.get_shader_flags(), SDR_FLAG_MODEL_SPEC_MAP | SDR_FLAG_MODEL_ENV_MAP);

    model_material no_spec;
    no_spec.set_texture_map(TM_BASE, 5);
    // The environment map is still 9 here, but without a specular map it adds nothing.
    EXPECT_EQ(no_spec.get_shader_flags(), SDR_FLAG_MODEL_DIFFUSE_MAP);
}

TEST_F(MaterialTest, ShaderHandleAsksTheBackEndForKindAndFlags)
{
    // Created after the fixture's set-up so that it answers op_find_or_create_shader, which
    // get_shader_handle() calls.
    kest::testing::GrRecorder rec;
    model_material m;
    m.set_texture_map(TM_GLOW, 5);
    const int handle = m.get_shader_handle();
    const kest::testing::GrCall* call = rec.last("op_find_or_create_shader");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->i(0), SDR_TYPE_MODEL);
    EXPECT_EQ(call->i(1), SDR_FLAG_MODEL_GLOW_MAP);
    EXPECT_EQ(m.get_shader_handle(), handle) << "one program per kind and flags";
    // A plain material differs in both kind and flags, so it must get another program.
    EXPECT_NE(material().get_shader_handle(), handle);
}

TEST_F(MaterialTest, UnlitPreset)
{
    struct Case {
        int texture;
        bool blending;
        bool depth;
        gr_alpha_blend blend;
        gr_depth_mode depth_mode;
        float r, a;
        int texture_type;
    };
    // Only a blended texture without an alpha channel turns additive. Additive drawing fades
    // through the colour, so 0.5 goes into red with alpha 1; otherwise red is 1 and alpha 0.5.
    // Depth is DEPTH_NONE without depth testing, DEPTH_READ with blending and DEPTH_FULL without
    // it. So Png32 with both switches on gives BLEND_ALPHA, DEPTH_READ, red 1 and alpha 0.5.
    const Case cases[] = {
        {Tga24, false, true, BLEND_ALPHA, DEPTH_FULL, 1.0f, 0.5f, TCACHE_TYPE_NORMAL},
        {Tga24, true, true, BLEND_ADDITIVE, DEPTH_READ, 0.5f, 1.0f, TCACHE_TYPE_NORMAL},
        {Png32, true, true, BLEND_ALPHA, DEPTH_READ, 1.0f, 0.5f, TCACHE_TYPE_XPARENT},
        {Png32, false, false, BLEND_ALPHA, DEPTH_NONE, 1.0f, 0.5f, TCACHE_TYPE_XPARENT},
        {Pcx32, true, false, BLEND_ADDITIVE, DEPTH_NONE, 0.5f, 1.0f, TCACHE_TYPE_NORMAL},
        {-1, true, true, BLEND_ADDITIVE, DEPTH_READ, 0.5f, 1.0f, TCACHE_TYPE_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "texture " << c.texture << " blending " << c.blending);
        material m;
        // Set beforehand to a value that differs from the default, to show that the preset changes
        // only its own fields.
        m.set_fill_mode(GR_FILL_MODE_WIRE);
        gr_set_unlit_material(&m, c.texture, 0.5f, c.blending, c.depth);
        EXPECT_EQ(m.get_texture_map(TM_BASE), c.texture);
        EXPECT_EQ(m.get_blend_mode(), c.blend);
        EXPECT_EQ(m.get_depth_mode(), c.depth_mode);
        EXPECT_FLOAT_EQ(m.get_color().x, c.r);
        EXPECT_FLOAT_EQ(m.get_color().w, c.a);
        EXPECT_EQ(m.get_texture_type(), c.texture_type);
        EXPECT_FALSE(m.get_cull_mode());
        EXPECT_EQ(m.get_fill_mode(), GR_FILL_MODE_WIRE) << "other fields stay";
    }

    EXPECT_EQ(material_determine_blend_mode(Tga24, false), BLEND_ALPHA);
    EXPECT_EQ(material_determine_blend_mode(Tga24, true), BLEND_ADDITIVE);
    // The first argument is depth testing, the second blending.
    EXPECT_EQ(material_determine_depth_mode(true, false), DEPTH_FULL);
}

TEST_F(MaterialTest, OtherPresets)
{
    material ui;
    gr_set_interface_material(&ui, Tga24, 0.25f, true);
    EXPECT_EQ(ui.get_blend_mode(), BLEND_ADDITIVE);
    EXPECT_FLOAT_EQ(ui.get_color().x, 0.25f);
    EXPECT_EQ(ui.get_texture_type(), TCACHE_TYPE_INTERFACE);
    EXPECT_EQ(ui.get_depth_mode(), DEPTH_NONE);
    // Reuses the same material, so the second call must overwrite the blend mode and colour left
    // by the first.
    gr_set_interface_material(&ui, Tga24, 0.25f, false);
    EXPECT_EQ(ui.get_blend_mode(), BLEND_ALPHA);
    EXPECT_FLOAT_EQ(ui.get_color().w, 0.25f);

    gr_color red;
    gr_color_init_rgb(&red, 255, 0, 0);
    material tinted;
    gr_set_unlit_material_color(&tinted, Tga24, &red);
    EXPECT_EQ(tinted.get_blend_mode(), BLEND_ADDITIVE);
    EXPECT_FLOAT_EQ(tinted.get_color().x, 1.0f);
    EXPECT_FLOAT_EQ(tinted.get_color().w, 1.0f);
    gr_set_unlit_material_rgb(&tinted, Png32, &red, 0.5f);
    EXPECT_EQ(tinted.get_blend_mode(), BLEND_ALPHA);
    // 0.5 * 255 is 127.5, which is cut to 127. The result is about 0.498, not exactly 0.5.
    EXPECT_FLOAT_EQ(tinted.get_color().w, 127.0f / 255.0f) << "alpha times 255, truncated";

    material glow;
    gr_set_emissive_material(&glow, Png32, 0.5f, 3.0f);
    EXPECT_EQ(glow.get_blend_mode(), BLEND_ALPHA);
    EXPECT_EQ(glow.get_depth_mode(), DEPTH_READ);
    // The scale is kept apart from the colour, so it can exceed 1 without being clamped.
    EXPECT_FLOAT_EQ(glow.get_color_scale(), 3.0f);
    EXPECT_EQ(glow.get_texture_type(), TCACHE_TYPE_XPARENT);

    particle_material particles;
    gr_set_particle_material(&particles, Tga24, true);
    EXPECT_EQ(particles.get_blend_mode(), BLEND_ADDITIVE);
    EXPECT_TRUE(particles.get_point_sprite_mode());

    distortion_material distortion;
    gr_set_distortion_material(&distortion, Tga24, true);
    // Stays BLEND_ALPHA although Tga24 has no alpha channel, unlike the particle preset above,
    // which turns additive for the same texture.
    EXPECT_EQ(distortion.get_blend_mode(), BLEND_ALPHA);
    EXPECT_EQ(distortion.get_depth_mode(), DEPTH_READ);
    EXPECT_TRUE(distortion.get_thruster_rendering());

    movie_material movie;
    gr_set_movie_material(&movie, 7, 8, 9);
    // The three handles go into the movie material's own texture fields, so the base slot stays
    // empty.
    EXPECT_EQ(movie.get_texture_map(TM_BASE), -1);
    EXPECT_EQ(movie.get_texture_u(), 8);
    EXPECT_EQ(movie.get_texture_type(), TCACHE_TYPE_AABITMAP);

    interface_material rocket;
    gr_set_rocket_material(&rocket, Png32, {{{4.0f, 5.0f}}}, 30.0f);
    EXPECT_EQ(rocket.get_offset().y, 5.0f);
    EXPECT_EQ(rocket.get_horizontal_swipe(), 30.0f);
    EXPECT_EQ(rocket.get_texture_type(), TCACHE_TYPE_INTERFACE);

    nanovg_material vector;
    // Fills fields with other values first, so the checks show that the preset really resets them
    // and does not rely on a fresh material.
    vector.set_texture_map(TM_BASE, Png32);
    vector.set_color_mask(false, false, false, false);
    gr_set_nanovg_material_defaults(&vector);
    EXPECT_EQ(vector.get_texture_map(TM_BASE), -1);
    // Index 5 reads the same mode as any other buffer, because the preset uses one mode for all.
    EXPECT_EQ(vector.get_blend_mode(5), BLEND_PREMULTIPLIED);
    EXPECT_TRUE(vector.get_color_mask()[0]);
    // Differs from a plain material, whose stencil mask is 255 and whose reference value is 1.
    EXPECT_EQ(vector.get_stencil_mask(), ~0);
    EXPECT_EQ(vector.get_stencil_func().ref, 0);
    EXPECT_EQ(vector.get_back_stencil_op().successOperation, stencil_operation::Keep);
}

} // namespace
