/*
 * Generates the lists of shader kinds and flags that the shader tests build and check. The
 * material list depends on nothing but the flag table below, whereas the post-processing list
 * belongs to one anti-aliasing mode and sets the global Gr_aa_mode as it is made. Callers
 * therefore build a mode's variants before asking for the next mode. The post effects go into the
 * global Post_processing_manager, which a caller installs before building and resets when done.
 */
#include "gl_shader_variants.h"

#include "graphics/gr_options.h"
#include "graphics/post_processing.h"
#include "graphics/shader_types.h"

#include <memory>
#include <utility>

namespace {

// A model flag as a material produces it, with the flags it implies.
struct gl_test_model_flag {
    unsigned int flag;
    // Joined to the flag wherever the entry is used, so the lists never hold an environment map
    // without a specular map, or shadows without light.
    unsigned int implied;
};

// Twenty entries give 20 single variants and 190 pairs. A new entry is picked up by both loops and
// by the combined variant without further changes.
const gl_test_model_flag Gl_test_model_flags[] = {
    {SDR_FLAG_MODEL_CLIP, 0},
    {SDR_FLAG_MODEL_TRANSFORM, 0},
    {SDR_FLAG_MODEL_FOG, 0},
    {SDR_FLAG_MODEL_ANIMATED, 0},
    {SDR_FLAG_MODEL_DIFFUSE_MAP, 0},
    {SDR_FLAG_MODEL_GLOW_MAP, 0},
    {SDR_FLAG_MODEL_SPEC_MAP, 0},
    {SDR_FLAG_MODEL_ENV_MAP, SDR_FLAG_MODEL_SPEC_MAP},
    {SDR_FLAG_MODEL_NORMAL_MAP, 0},
    {SDR_FLAG_MODEL_HEIGHT_MAP, 0},
    {SDR_FLAG_MODEL_AMBIENT_MAP, 0},
    {SDR_FLAG_MODEL_LIGHT, 0},
    {SDR_FLAG_MODEL_SHADOWS, SDR_FLAG_MODEL_LIGHT},
    {SDR_FLAG_MODEL_MISC_MAP, 0},
    {SDR_FLAG_MODEL_TEAMCOLOR, SDR_FLAG_MODEL_MISC_MAP},
    {SDR_FLAG_MODEL_DEFERRED, 0},
    {SDR_FLAG_MODEL_HDR, 0},
    {SDR_FLAG_MODEL_THRUSTER, 0},
    {SDR_FLAG_MODEL_NORMAL_ALPHA, 0},
    {SDR_FLAG_MODEL_THICK_OUTLINES, 0},
};

} // namespace

std::vector<gl_test_variant> gl_test_material_variants()
{
    std::vector<gl_test_variant> variants;

    // Shadow casters draw depth only; clip and batching still apply.
    for (const unsigned int extra : {0u, SDR_FLAG_MODEL_CLIP, SDR_FLAG_MODEL_TRANSFORM,
             SDR_FLAG_MODEL_CLIP | SDR_FLAG_MODEL_TRANSFORM}) {
        // The shadow-map flag is not in the table, so it appears in these four variants only and
        // is never paired with colour-pass flags.
        variants.push_back({SDR_TYPE_MODEL, SDR_FLAG_MODEL_SHADOW_MAP | extra});
    }

    const size_t count = sizeof(Gl_test_model_flags) / sizeof(Gl_test_model_flags[0]);
    unsigned int all = 0;
    variants.push_back({SDR_TYPE_MODEL, 0});
    for (size_t i = 0; i < count; ++i) {
        const unsigned int a = Gl_test_model_flags[i].flag | Gl_test_model_flags[i].implied;
        // Collects flags and implied flags on the way through, for the one variant after the loops
        // that has everything on.
        all |= a;
        variants.push_back({SDR_TYPE_MODEL, a});
        // Starting after i takes each pair once. Some pairs still equal an earlier variant because
        // of the implied flags, such as light with shadows, which is the same as shadows alone.
        for (size_t j = i + 1; j < count; ++j) {
            const unsigned int b = Gl_test_model_flags[j].flag | Gl_test_model_flags[j].implied;
            variants.push_back({SDR_TYPE_MODEL, a | b});
        }
    }
    variants.push_back({SDR_TYPE_MODEL, all});

    variants.push_back({SDR_TYPE_PARTICLE_EFFECTS, 0});
    variants.push_back({SDR_TYPE_PARTICLE_EFFECTS, SDR_FLAG_PARTICLE_POINT_GEN});
    variants.push_back({SDR_TYPE_DISTORTION_EFFECTS, 0});
    variants.push_back({SDR_TYPE_VIDEO_PLAYBACK, 0});
    variants.push_back({SDR_TYPE_PASSTHROUGH, 0});
    variants.push_back({SDR_TYPE_SHIELD_DECALS, 0});
    variants.push_back({SDR_TYPE_BATCHED_BITMAPS, 0});
    variants.push_back({SDR_TYPE_DEFAULT_MATERIAL, 0});
    variants.push_back({SDR_TYPE_NANOVG, 0});
    variants.push_back({SDR_TYPE_NANOVG, SDR_FLAG_NANOVG_EDGE_AA});
    variants.push_back({SDR_TYPE_DECAL_RENDERING, 0});
    variants.push_back({SDR_TYPE_DECAL_RENDERING, SDR_FLAG_DECAL_USE_NORMAL_MAP});
    variants.push_back({SDR_TYPE_ROCKET_UI, 0});
    variants.push_back({SDR_TYPE_DEFERRED_LIGHTING, 0});
    variants.push_back({SDR_TYPE_DEFERRED_CLEAR, 0});
    variants.push_back({SDR_TYPE_SCENE_FOGGING, 0});
    return variants;
}

void gl_test_install_post_effects()
{
    // Nine effects, matching the nine bits of the 0x1FF used for the full post-processing variant.
    // An effect added here needs that value widened too.
    static const std::pair<const char*, const char*> effects[] = {
        {"distort noise", "FLAG_DISTORT_NOISE"},
        {"saturation", "FLAG_SATURATION"},
        {"brightness", "FLAG_BRIGHTNESS"},
        {"contrast", "FLAG_CONTRAST"},
        {"film grain", "FLAG_GRAIN"},
        {"stripes", "FLAG_STRIPES"},
        {"cutoff", "FLAG_CUTOFF"},
        {"dithering", "FLAG_DITH"},
        {"tint", "FLAG_TINT"},
    };
    // Replaces whatever manager was there, so repeated calls do not add the effects twice.
    Post_processing_manager = std::make_unique<post_processing_manager>();
    for (const auto& effect : effects) {
        post_effect e;
        e.name = effect.first;
        e.define_name = effect.second;
        Post_processing_manager->effects.push_back(e);
    }
}

std::vector<gl_test_variant> gl_test_post_variants(int aa_mode)
{
    // The mode stays set after the return, because the caller builds the shaders afterwards and
    // they must be built under it.
    Gr_aa_mode = static_cast<AntiAliasMode>(aa_mode);
    std::vector<gl_test_variant> variants = {
        {SDR_TYPE_POST_PROCESSING, 0},
        {SDR_TYPE_POST_PROCESSING, 0x1FF},
        {SDR_TYPE_GAUSSIAN_BLUR, SDR_FLAG_BLUR_HORIZONTAL},
        {SDR_TYPE_GAUSSIAN_BLUR, SDR_FLAG_BLUR_VERTICAL},
        {SDR_TYPE_BLOOM_COMPOSITING, 0},
        {SDR_TYPE_BLOOM_BRIGHTPASS, 0},
        {SDR_TYPE_FXAA_PREPASS, 0},
        {SDR_TYPE_LIGHTSHAFTS, 0},
        {SDR_TYPE_TONEMAPPING, 0},
    };
    // Modes 1 to 3 add the FXAA shader and modes from 4 up add the three SMAA passes. Mode 0 adds
    // nothing to the nine variants above.
    if (aa_mode >= 1 && aa_mode <= 3) {
        variants.push_back({SDR_TYPE_FXAA, 0});
    } else if (aa_mode >= 4) {
        variants.push_back({SDR_TYPE_SMAA_EDGE_DETECTION, 0});
        variants.push_back({SDR_TYPE_SMAA_BLENDING_WEIGHT, 0});
        variants.push_back({SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING, 0});
    }
    return variants;
}
