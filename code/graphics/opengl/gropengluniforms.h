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
    float offset[2];
    int textured;
    int baseMapIndex;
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
    vec3d hitNormal;
    int srgb;
    vec4 color;
    int shieldMapIndex;
    int pad[3];
};
static_assert(sizeof(shield_impact_data) == 176, "std140 layout of the shield-impact block");

} // namespace generic_data
} // namespace graphics
