/*
 * Pins the enum numbers and lookup tables that describe shaders, so that a moved enumerator or
 * table row fails here instead of selecting the wrong entry. The tables are addressed by enum
 * value, which is why position and id are compared row by row. The variant tests then pass a
 * shader kind and a flag mask to the lookup functions and check the define rows, geometry stage
 * and vertex attributes that come back. The tests use no fixture and do not depend on each other.
 */
#include "graphics/grtypes.h"
#include "graphics/shader_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

TEST(GraphicsValueTypes, HandlesAndStableNumbers)
{
    // A default handle equals -1, and 0 is a valid handle, so code must ask isValid() rather than
    // treat zero as "none".
    const gr_buffer_handle none;
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none, gr_buffer_handle(-1));
    EXPECT_EQ(none, gr_buffer_handle::invalid());
    EXPECT_TRUE(gr_buffer_handle(0).isValid());
    EXPECT_NE(gr_buffer_handle(0), gr_buffer_handle(1));

    EXPECT_EQ(static_cast<int>(BufferType::Uniform), 2);
    EXPECT_EQ(static_cast<int>(BufferUsageHint::PersistentMapping), 3);
    EXPECT_EQ(PRIM_TYPE_TRI_FAN, 5);
    EXPECT_EQ(static_cast<int>(QueryType::Timestamp), 0);
    EXPECT_EQ(static_cast<int>(uniform_block_type::Matrices), 6);
    EXPECT_EQ(static_cast<int>(uniform_block_type::GenericData), 7);
    EXPECT_EQ(SDR_TYPE_DEFAULT_MATERIAL, 17);
    EXPECT_EQ(SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING, 24);
    // The count is one past the last kind, 24 + 1, so a kind appended to the enum changes this
    // number too.
    EXPECT_EQ(NUM_SHADER_TYPES, 25);
}

TEST(ShaderKinds, TablesAreIndexedByTheirIds)
{
    // Fatal on mismatch, because the loop below casts each index to a shader_type and needs one
    // row for each kind.
    ASSERT_EQ(GL_shader_types.size(), static_cast<size_t>(NUM_SHADER_TYPES));
    for (size_t i = 0; i < GL_shader_types.size(); ++i) {
        EXPECT_EQ(GL_shader_types[i].type_id, static_cast<shader_type>(i));
        EXPECT_NE(GL_shader_types[i].frag, nullptr);
        // The comparison is true for row 17 alone and false for the other 24.
        EXPECT_EQ(GL_shader_types[i].source_is_complete, i == SDR_TYPE_DEFAULT_MATERIAL);
    }
    ASSERT_EQ(GL_vertex_attrib_info.size(), static_cast<size_t>(NUM_ATTRIBUTES));
    for (size_t i = 0; i < GL_vertex_attrib_info.size(); ++i) {
        EXPECT_EQ(GL_vertex_attrib_info[i].attribute_id, static_cast<int>(i));
    }
    EXPECT_STREQ(GL_vertex_attrib_info[UVEC].name, "vertUvec");
    EXPECT_EQ(GL_vertex_attrib_info[NORMAL].default_value.z, 1.0f);
    EXPECT_EQ(GL_vertex_attrib_info[POSITION].default_value.w, 1.0f);

    EXPECT_STREQ(shader_kind_info(SDR_TYPE_MODEL).geo, "main-g.sdr");
    EXPECT_STREQ(shader_kind_info(SDR_TYPE_ROCKET_UI).description, "libRocket UI");
    EXPECT_EQ(shader_kind_info(SDR_TYPE_ROCKET_UI).attributes,
        (std::vector<opengl_vert_attrib_id>{POSITION, COLOR, TEXCOORD}));

    // Eight rows cover block ids 0 to 7, GenericData being number 7.
    ASSERT_EQ(GL_uniform_block_bindings.size(), 8u);
    for (size_t i = 0; i < GL_uniform_block_bindings.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(GL_uniform_block_bindings[i].first), i);
    }
    EXPECT_STREQ(GL_uniform_block_bindings[2].second, "NanoVGUniformData");
}

TEST(ShaderKinds, VariantRowsStandInDefineOrder)
{
    ASSERT_EQ(GL_shader_variants.size(), 26u);
    // FLAG_TRANSFORM comes after FLAG_THRUSTER although its bit is lower.
    const auto rows = shader_variant_rows(SDR_TYPE_MODEL, SDR_FLAG_MODEL_TRANSFORM | SDR_FLAG_MODEL_THRUSTER |
                                                              SDR_FLAG_MODEL_LIGHT);
    // Must be fatal: the next lines index rows 0 to 2 without a bounds check.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_STREQ(rows[0]->flag_text, "FLAG_LIGHT");
    EXPECT_STREQ(rows[1]->flag_text, "FLAG_THRUSTER");
    EXPECT_STREQ(rows[2]->flag_text, "FLAG_TRANSFORM");

    // A bit means something only with its kind.
    EXPECT_STREQ(shader_variant_rows(SDR_TYPE_GAUSSIAN_BLUR, 0x1).at(0)->flag_text, "PASS_0");
    EXPECT_STREQ(shader_variant_rows(SDR_TYPE_PARTICLE_EFFECTS, 0x1).at(0)->flag_text, "FLAG_EFFECT_GEOMETRY");
    EXPECT_TRUE(shader_variant_rows(SDR_TYPE_MODEL, 0x4000).empty()) << "bit 0x4000 of the model kind has no row";
    EXPECT_TRUE(shader_variant_rows(SDR_TYPE_PARTICLE_EFFECTS, 0x2).empty());
}

TEST(ShaderKinds, GeometryStageOnlyForFlagsThatAskForIt)
{
    EXPECT_TRUE(shader_variant_uses_geometry(SDR_TYPE_MODEL, SDR_FLAG_MODEL_SHADOW_MAP));
    EXPECT_TRUE(shader_variant_uses_geometry(SDR_TYPE_MODEL, SDR_FLAG_MODEL_THICK_OUTLINES | SDR_FLAG_MODEL_LIGHT));
    // The low 22 bits without the two geometry flags. Bit 0x4000 stays in the mask although it has
    // no row, so unknown bits must not ask for a geometry stage either.
    const unsigned int all_other_model_flags = 0x3FFFFF & ~(SDR_FLAG_MODEL_SHADOW_MAP | SDR_FLAG_MODEL_THICK_OUTLINES);
    EXPECT_FALSE(shader_variant_uses_geometry(SDR_TYPE_MODEL, all_other_model_flags));

    EXPECT_TRUE(shader_variant_uses_geometry(SDR_TYPE_PARTICLE_EFFECTS, SDR_FLAG_PARTICLE_POINT_GEN));
    EXPECT_FALSE(shader_variant_uses_geometry(SDR_TYPE_PARTICLE_EFFECTS, 0));
    EXPECT_FALSE(shader_variant_uses_geometry(SDR_TYPE_DISTORTION_EFFECTS, 0xFFFFFFFF));

    // The flag appends UVEC after the kind's own attributes; without it the list ends at COLOR.
    EXPECT_EQ(shader_variant_attributes(SDR_TYPE_PARTICLE_EFFECTS, SDR_FLAG_PARTICLE_POINT_GEN),
        (std::vector<opengl_vert_attrib_id>{POSITION, TEXCOORD, RADIUS, COLOR, UVEC}));
    EXPECT_EQ(shader_variant_attributes(SDR_TYPE_PARTICLE_EFFECTS, 0),
        (std::vector<opengl_vert_attrib_id>{POSITION, TEXCOORD, RADIUS, COLOR}));
}

TEST(ShaderKinds, PostProcessingKindsTakeNoTableFlags)
{
    for (shader_type kind : {SDR_TYPE_POST_PROCESSING, SDR_TYPE_FXAA, SDR_TYPE_LIGHTSHAFTS,
             SDR_TYPE_SMAA_EDGE_DETECTION, SDR_TYPE_SMAA_BLENDING_WEIGHT, SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING}) {
        EXPECT_TRUE(shader_kind_uses_post_flags(kind));
        // Even with every bit set no row may match.
        EXPECT_TRUE(shader_variant_rows(kind, 0xFFFFFFFF).empty()) << "kind " << kind;
    }
    EXPECT_FALSE(shader_kind_uses_post_flags(SDR_TYPE_GAUSSIAN_BLUR));
    EXPECT_FALSE(shader_kind_uses_post_flags(SDR_TYPE_TONEMAPPING));
}

} // namespace
