// The per-draw constants of the main model shader: one 1504-byte element of a
// "modelData" uniform slice, filled from a model draw's material, transform
// and submodel-transform offset together with the matrix state, the renderer's
// lights and the shadow state. Main thread only.
#pragma once

#include "graphics/light/light.h"

#include "math/vecmat.h"

#include <cstddef>
#include <cstdint>

class model_material;

namespace graphics {

// The "modelData" block (std140). Scalars marked bool are 4-byte integers.
struct model_uniform_data {
    matrix4 modelViewMatrix;
    matrix4 modelMatrix;
    matrix4 viewMatrix;
    matrix4 projMatrix;
    matrix4 textureMatrix;
    matrix4 shadow_mv_matrix;
    matrix4 shadow_proj_matrix[4];
    matrix4 envMatrix;
    vec4 color;
    model_light lights[MAX_UNIFORM_LIGHTS];
    float outlineWidth;
    float fogStart;
    float fogScale;
    int buffer_matrix_offset;
    vec4 clip_equation;
    float thruster_scale;
    int use_clip_plane; // bool
    int n_lights;
    float defaultGloss;
    vec3d ambientFactor;
    int desaturate;
    vec3d diffuseFactor;
    int blend_alpha;
    vec3d emissionFactor;
    int overrideDiffuse; // bool
    vec3d diffuseClr;
    int overrideGlow; // bool
    vec3d glowClr;
    int overrideSpec; // bool
    vec3d specClr;
    int alphaGloss;        // bool
    int gammaSpec;         // bool
    int envGloss;          // bool
    int alpha_spec;        // bool
    int effect_num;
    vec4 fogColor;
    vec3d base_color;
    float anim_timer;
    vec3d stripe_color;
    float vpwidth;
    float vpheight;
    int team_glow_enabled; // bool
    float znear;
    float zfar;
    float veryneardist;
    float neardist;
    float middist;
    float fardist;
    vec2d normalAlphaMinMax;
    int sBasemapIndex;
    int sGlowmapIndex;
    int sSpecmapIndex;
    int sNormalmapIndex;
    int sAmbientmapIndex;
    int sMiscmapIndex;
};

static_assert(sizeof(model_uniform_data) == 1504, "std140 size of modelData");

} // namespace graphics

// What the shadow pass leaves for the model draws of the frame: the light's
// view transform, the four cascade projections and the cascade distances.
extern matrix4 Shadow_view_matrix;
extern matrix4 Shadow_proj_matrix[4];
extern float Shadow_frustum_distances[4];

// Fills one "modelData" element (sizeof(graphics::model_uniform_data) bytes
// of the slice's memory) for a model draw. Fields of features the material's
// shader flags leave out keep the bytes they had. The model matrix stack must
// hold only its base entry.
void gr_convert_model_material(std::uint8_t* element, const model_material& material,
    const matrix4& model_transform, const vec3d& scale, std::size_t transform_buffer_offset);

// Multiplies the first three columns (the local axes) by scale x, y and z.
void gr_scale_matrix4_axes(matrix4* m, const vec3d* scale);
