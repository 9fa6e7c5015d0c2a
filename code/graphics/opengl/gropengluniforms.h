// CPU-side layouts of the "genericData" uniform blocks that the OpenGL back
// end fills itself, one per shader kind (std140, exactly as the built-in
// shaders declare them).
#pragma once

#include "math/vecmat.h"

#include <cstdint>

namespace graphics {
namespace generic_data {

struct passthrough_data {
    int noTexturing;
    int srgb;
    int pad[2];
};
// The check covers the total size only. Swapping two fields of equal size still passes, so the
// order has to be compared with the shader's block by hand.
static_assert(sizeof(passthrough_data) == 16, "std140 layout of the passthrough block");

struct default_material_data {
    matrix4 modelMatrix;
    vec4 color;
    vec4 clipEquation;
    int baseMapIndex;
    int alphaTexture;
    int noTexturing;
    int srgb;
    float intensity;
    float alphaThreshold;
    std::uint32_t clipEnabled;
};
// A 64-byte matrix, two 16-byte vectors and seven 4-byte values make 124. There is no tail
// padding, so elements placed back to back would miss the 16-byte stride of a std140 array.
static_assert(sizeof(default_material_data) == 124, "std140 layout of the default-material block");

struct effect_data {
    float window_width;
    float window_height;
    float nearZ;
    float farZ;
    int linear_depth;
    int srgb;
    int blend_alpha;
    int pad;
};
static_assert(sizeof(effect_data) == 32, "std140 layout of the particle block");

struct effect_distort_data {
    float window_width;
    float window_height;
    float use_offset;
    float pad;
};
static_assert(sizeof(effect_distort_data) == 16, "std140 layout of the distortion block");

struct rocketui_data {
    matrix4 projMatrix;
    // Two packed components at offset 64. std140 gives each element of a true float array 16
    // bytes, so declaring this as an array in the shader would shift the fields behind it.
    float offset[2];
    int textured;
    int baseMapIndex;
    // Starts a new 16-byte row at offset 80; the padding carries the block to 96.
    float horizontalSwipeOffset;
    float pad[3];
};
static_assert(sizeof(rocketui_data) == 96, "std140 layout of the interface block");

struct batched_data {
    vec4 color;
    float intensity;
    float pad[3];
};
static_assert(sizeof(batched_data) == 32, "std140 layout of the batched-bitmap block");

struct shield_impact_data {
    matrix4 shieldModelViewMatrix;
    matrix4 shieldProjMatrix;
    // Fills bytes 128 to 139, and srgb takes the 4 bytes left in that row, so color starts at 144,
    // a multiple of 16.
    vec3d hitNormal;
    int srgb;
    vec4 color;
    int shieldMapIndex;
    int pad[3];
};
static_assert(sizeof(shield_impact_data) == 176, "std140 layout of the shield-impact block");

// Post-processing passes.
struct blur_data {
    float texSize;
    int level;
    int pad[2];
};
static_assert(sizeof(blur_data) == 16, "std140 layout of the blur block");

struct bloom_composition_data {
    float bloom_intensity;
    int levels;
    int pad[2];
};
static_assert(sizeof(bloom_composition_data) == 16, "std140 layout of the bloom composite block");

struct tonemapping_data {
    float exposure;
    float pad[3];
};
static_assert(sizeof(tonemapping_data) == 16, "std140 layout of the tonemapping block");

struct lightshaft_data {
    float sun_pos[2];
    float density;
    float weight;
    float falloff;
    float intensity;
    float cp_intensity;
    float pad;
};
static_assert(sizeof(lightshaft_data) == 32, "std140 layout of the light-shaft block");

struct post_data {
    float timer;
    float noise_amount;
    float saturation;
    float brightness;
    float contrast;
    float film_grain;
    float tv_stripes;
    float cutoff;
    // Eight floats come first, so tint starts at offset 32, aligned to 16 as a std140
    // three-component vector must be, and dither fills the rest of the row at 44.
    float tint[3];
    float dither;
};
static_assert(sizeof(post_data) == 48, "std140 layout of the post-effects block");

// FXAA and SMAA: the size of the post-processing targets.
struct aa_data {
    float rt_w;
    float rt_h;
    float pad[2];
};
static_assert(sizeof(aa_data) == 16, "std140 layout of the anti-aliasing block");

// The nebula fog over the lit scene.
struct fog_data {
    float fog_color[3];
    float fog_start;
    float fog_scale;
    float zNear;
    float zFar;
    float pad;
};
static_assert(sizeof(fog_data) == 32, "std140 layout of the fog block");

} // namespace generic_data
} // namespace graphics
