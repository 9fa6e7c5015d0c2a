/*
 * Describes the shader kinds, their variants, the vertex attributes and the uniform blocks in
 * constant tables, and answers questions about a kind and its flags. A kind's row gives its source
 * files and base attributes; variant rows add to it for single flag bits. shader_variant_rows
 * picks the variant rows that apply, and the geometry and attribute queries combine them with the
 * kind's own row. The tables are built during static initialisation, so initialisers of globals in
 * other source files must not depend on them.
 */
#include "graphics/shader_types.h"

#include "globalincs/pstypes.h"

// The order is part of the contract: shader_kind_info uses the enum value as the index, so a row
// must stand at the position of its type, and a new kind needs its row at the matching place. A
// null third file name means the kind has no geometry stage, whatever its flags. Source files may
// be shared, as post-v.sdr is by the blur, bloom and other screen passes.
const std::vector<opengl_shader_type_info> GL_shader_types = {
    {SDR_TYPE_MODEL, "main-v.sdr", "main-f.sdr", "main-g.sdr", {POSITION, TEXCOORD, NORMAL, TANGENT, MODEL_ID},
        "Model Rendering", false},
    {SDR_TYPE_PARTICLE_EFFECTS, "effect-v.sdr", "effect-f.sdr", "effect-g.sdr", {POSITION, TEXCOORD, RADIUS, COLOR},
        "Particle Effects", false},
    {SDR_TYPE_DISTORTION_EFFECTS, "effect-distort-v.sdr", "effect-distort-f.sdr", nullptr,
        {POSITION, TEXCOORD, RADIUS, COLOR}, "Distortion Effects", false},
    {SDR_TYPE_POST_PROCESSING, "post-v.sdr", "post-f.sdr", nullptr, {POSITION, TEXCOORD}, "Post Processing", false},
    {SDR_TYPE_GAUSSIAN_BLUR, "post-v.sdr", "blur-f.sdr", nullptr, {POSITION, TEXCOORD}, "Gaussian Blur", false},
    {SDR_TYPE_BLOOM_COMPOSITING, "post-v.sdr", "bloom-comp-f.sdr", nullptr, {POSITION, TEXCOORD},
        "Bloom Compositing", false},
    {SDR_TYPE_BLOOM_BRIGHTPASS, "post-v.sdr", "brightpass-f.sdr", nullptr, {POSITION, TEXCOORD},
        "Bloom Brightpass", false},
    {SDR_TYPE_FXAA, "fxaa-v.sdr", "fxaa-f.sdr", nullptr, {POSITION}, "FXAA", false},
    {SDR_TYPE_FXAA_PREPASS, "post-v.sdr", "fxaapre-f.sdr", nullptr, {POSITION, TEXCOORD}, "FXAA Prepass", false},
    {SDR_TYPE_LIGHTSHAFTS, "post-v.sdr", "ls-f.sdr", nullptr, {POSITION, TEXCOORD}, "Lightshafts", false},
    {SDR_TYPE_TONEMAPPING, "post-v.sdr", "tonemapping-f.sdr", nullptr, {POSITION, TEXCOORD}, "Tonemapping", false},
    {SDR_TYPE_DEFERRED_LIGHTING, "deferred-v.sdr", "deferred-f.sdr", nullptr, {POSITION}, "Deferred Lighting",
        false},
    {SDR_TYPE_DEFERRED_CLEAR, "deferred-clear-v.sdr", "deferred-clear-f.sdr", nullptr, {POSITION},
        "Clear Deferred Lighting Buffer", false},
    {SDR_TYPE_VIDEO_PLAYBACK, "video-v.sdr", "video-f.sdr", nullptr, {POSITION, TEXCOORD}, "Video Playback", false},
    {SDR_TYPE_PASSTHROUGH, "passthrough-v.sdr", "passthrough-f.sdr", nullptr, {POSITION, TEXCOORD, COLOR},
        "Passthrough", false},
    {SDR_TYPE_SHIELD_DECALS, "shield-impact-v.sdr", "shield-impact-f.sdr", nullptr, {POSITION, NORMAL},
        "Shield Decals", false},
    {SDR_TYPE_BATCHED_BITMAPS, "batched-v.sdr", "batched-f.sdr", nullptr, {POSITION, TEXCOORD, COLOR},
        "Batched bitmaps", false},
    {SDR_TYPE_DEFAULT_MATERIAL, "default-material.vert.spv.glsl", "default-material.frag.spv.glsl", nullptr,
        {POSITION, TEXCOORD, COLOR}, "Default material", true},
    {SDR_TYPE_NANOVG, "nanovg-v.sdr", "nanovg-f.sdr", nullptr, {POSITION, TEXCOORD}, "NanoVG shader", false},
    {SDR_TYPE_DECAL_RENDERING, "decal-v.sdr", "decal-f.sdr", nullptr, {POSITION, WORLD_MATRIX}, "Decal rendering",
        false},
    {SDR_TYPE_SCENE_FOGGING, "post-v.sdr", "fog-f.sdr", nullptr, {POSITION, TEXCOORD}, "Scene fogging", false},
    {SDR_TYPE_ROCKET_UI, "rocketui-v.sdr", "rocketui-f.sdr", nullptr, {POSITION, COLOR, TEXCOORD}, "libRocket UI",
        false},
    {SDR_TYPE_SMAA_EDGE_DETECTION, "smaa-edge-v.sdr", "smaa-edge-f.sdr", nullptr, {POSITION, TEXCOORD},
        "SMAA Edge detection", false},
    {SDR_TYPE_SMAA_BLENDING_WEIGHT, "smaa-blend-v.sdr", "smaa-blend-f.sdr", nullptr, {POSITION, TEXCOORD},
        "SMAA Blending weight calculation", false},
    {SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING, "smaa-neighbour-v.sdr", "smaa-neighbour-f.sdr", nullptr,
        {POSITION, TEXCOORD}, "SMAA Neighborhood Blending", false},
};

// Rows are found by kind and flag bit together, not by position, so two kinds can use the same bit
// for different things. The order here is the order in which shader_variant_rows returns matches.
// A true second value asks for the geometry stage, and the braces list attributes the variant
// needs beyond those of its kind; the particle row adds UVEC that way.
const std::vector<opengl_shader_variant_info> GL_shader_variants = {
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_LIGHT, "FLAG_LIGHT", {}, "Lighting"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_FOG, "FLAG_FOG", {}, "Fog Effect"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_DIFFUSE_MAP, "FLAG_DIFFUSE_MAP", {}, "Diffuse Mapping"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_GLOW_MAP, "FLAG_GLOW_MAP", {}, "Glow Mapping"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_SPEC_MAP, "FLAG_SPEC_MAP", {}, "Specular Mapping"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_NORMAL_MAP, "FLAG_NORMAL_MAP", {}, "Normal Mapping"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_HEIGHT_MAP, "FLAG_HEIGHT_MAP", {}, "Parallax Mapping"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_ENV_MAP, "FLAG_ENV_MAP", {}, "Environment Mapping"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_ANIMATED, "FLAG_ANIMATED", {}, "Animated Effects"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_MISC_MAP, "FLAG_MISC_MAP", {}, "Utility mapping"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_TEAMCOLOR, "FLAG_TEAMCOLOR", {}, "Team Colors"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_DEFERRED, "FLAG_DEFERRED", {}, "Deferred lighting"},
    {SDR_TYPE_MODEL, true, SDR_FLAG_MODEL_SHADOW_MAP, "FLAG_SHADOW_MAP", {}, "Shadow Mapping"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_SHADOWS, "FLAG_SHADOWS", {}, "Shadows"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_THRUSTER, "FLAG_THRUSTER", {}, "Thruster scaling"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_TRANSFORM, "FLAG_TRANSFORM", {}, "Submodel Transforms"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_CLIP, "FLAG_CLIP", {}, "Clip Plane"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_HDR, "FLAG_HDR", {}, "High Dynamic Range"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_AMBIENT_MAP, "FLAG_AMBIENT_MAP", {}, "Ambient Occlusion Map"},
    {SDR_TYPE_MODEL, false, SDR_FLAG_MODEL_NORMAL_ALPHA, "FLAG_NORMAL_ALPHA", {}, "Normal Alpha"},
    {SDR_TYPE_MODEL, true, SDR_FLAG_MODEL_THICK_OUTLINES, "FLAG_THICK_OUTLINE", {}, "Thick outlines"},
    {SDR_TYPE_PARTICLE_EFFECTS, true, SDR_FLAG_PARTICLE_POINT_GEN, "FLAG_EFFECT_GEOMETRY", {UVEC},
        "Geometry shader point-based particles"},
    {SDR_TYPE_GAUSSIAN_BLUR, false, SDR_FLAG_BLUR_HORIZONTAL, "PASS_0", {}, "Horizontal blur pass"},
    {SDR_TYPE_GAUSSIAN_BLUR, false, SDR_FLAG_BLUR_VERTICAL, "PASS_1", {}, "Vertical blur pass"},
    {SDR_TYPE_NANOVG, false, SDR_FLAG_NANOVG_EDGE_AA, "EDGE_AA", {}, "NanoVG edge anti-alias"},
    {SDR_TYPE_DECAL_RENDERING, false, SDR_FLAG_DECAL_USE_NORMAL_MAP, "USE_NORMAL_MAP", {},
        "Decal use scene normal map"},
};

// Ties each attribute id to its input name in the shader source and to four floats. The ids named
// in the two tables above all have a row here, UVEC included, which comes in only through a
// variant.
const std::vector<opengl_vert_attrib_info> GL_vertex_attrib_info = {
    {POSITION, "vertPosition", {{{0.0f, 0.0f, 0.0f, 1.0f}}}},
    {COLOR, "vertColor", {{{1.0f, 1.0f, 1.0f, 1.0f}}}},
    {TEXCOORD, "vertTexCoord", {{{1.0f, 1.0f, 1.0f, 1.0f}}}},
    {NORMAL, "vertNormal", {{{0.0f, 0.0f, 1.0f, 0.0f}}}},
    {TANGENT, "vertTangent", {{{1.0f, 0.0f, 0.0f, 0.0f}}}},
    {MODEL_ID, "vertModelID", {{{0.0f, 0.0f, 0.0f, 0.0f}}}},
    {RADIUS, "vertRadius", {{{1.0f, 0.0f, 0.0f, 0.0f}}}},
    {UVEC, "vertUvec", {{{0.0f, 1.0f, 0.0f, 0.0f}}}},
    {WORLD_MATRIX, "vertWorldMatrix", {{{1.0f, 0.0f, 0.0f, 0.0f}}}},
};

// The block names are matched as text and GLSL is case-sensitive, so the capitals of
// NanoVGUniformData count.
const std::vector<std::pair<uniform_block_type, const char*>> GL_uniform_block_bindings = {
    {uniform_block_type::Lights, "lightData"},
    {uniform_block_type::ModelData, "modelData"},
    {uniform_block_type::NanoVGData, "NanoVGUniformData"},
    {uniform_block_type::DecalInfo, "decalInfoData"},
    {uniform_block_type::DecalGlobals, "decalGlobalData"},
    {uniform_block_type::DeferredGlobals, "globalDeferredData"},
    {uniform_block_type::Matrices, "matrixData"},
    {uniform_block_type::GenericData, "genericData"},
};

const opengl_shader_type_info& shader_kind_info(shader_type type)
{
    // The vector's index operator checks no bounds, so the type must be a real kind;
    // NUM_SHADER_TYPES itself is already out of range. The row's own type is not compared, which
    // leaves a misplaced row unnoticed here.
    Assertion(type >= 0 && type < NUM_SHADER_TYPES, "Invalid shader kind %d!", static_cast<int>(type));
    return GL_shader_types[type];
}

bool shader_kind_uses_post_flags(shader_type type)
{
    // Marks the kinds whose flags must not be read as variant bits. None of them has a row in
    // GL_shader_variants.
    switch (type) {
    case SDR_TYPE_POST_PROCESSING:
    case SDR_TYPE_FXAA:
    case SDR_TYPE_LIGHTSHAFTS:
    case SDR_TYPE_SMAA_EDGE_DETECTION:
    case SDR_TYPE_SMAA_BLENDING_WEIGHT:
    case SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING:
        return true;
    default:
        return false;
    }
}

std::vector<const opengl_shader_variant_info*> shader_variant_rows(shader_type type, unsigned int flags)
{
    std::vector<const opengl_shader_variant_info*> rows;
    // The early return keeps flag values of these kinds from matching a variant bit by chance. A
    // variant row added for such a kind would have no effect while the kind stays in that list.
    if (shader_kind_uses_post_flags(type)) {
        return rows;
    }
    for (const opengl_shader_variant_info& variant : GL_shader_variants) {
        // Several bits can match at once, and a bit without a row for this kind is ignored. Flags
        // of 0 give an empty list.
        if (variant.type_id == type && (flags & variant.flag) != 0) {
            // Points into the constant table, which is why the loop variable must be a reference:
            // the address of a copy would dangle after each pass.
            rows.push_back(&variant);
        }
    }
    return rows;
}

bool shader_variant_uses_geometry(shader_type type, unsigned int flags)
{
    // Both conditions must hold: the kind has a geometry file and an active variant asks for it.
    // Particle effects name effect-g.sdr, yet with flags 0 the answer is false;
    // SDR_FLAG_PARTICLE_POINT_GEN makes it true.
    if (shader_kind_info(type).geo == nullptr) {
        return false;
    }
    for (const opengl_shader_variant_info* variant : shader_variant_rows(type, flags)) {
        if (variant->use_geometry_shader) {
            return true;
        }
    }
    return false;
}

std::vector<opengl_vert_attrib_id> shader_variant_attributes(shader_type type, unsigned int flags)
{
    // Works on a copy, so the additions below do not reach the table.
    std::vector<opengl_vert_attrib_id> attributes = shader_kind_info(type).attributes;
    for (const opengl_shader_variant_info* variant : shader_variant_rows(type, flags)) {
        // Base attributes come first, then those of the variants in table order, without removing
        // duplicates. Particle effects with SDR_FLAG_PARTICLE_POINT_GEN give POSITION, TEXCOORD,
        // RADIUS, COLOR, UVEC; a variant that repeats a base attribute would list it twice.
        attributes.insert(attributes.end(), variant->attributes.begin(), variant->attributes.end());
    }
    return attributes;
}
