/*
 * Packs everything the model shader needs for one draw into a raw uniform element, copying each
 * value to its field's offset in model_uniform_data. The matrices, the colour and the viewport
 * reciprocals are written on each call, while the other groups depend on the material's shader
 * flags. Besides its arguments, gr_convert_model_material reads shared state: the view,
 * projection, texture and environment matrices, the screen size, the renderer's lights and the
 * Shadow_ globals defined here. That state must therefore be current before the call, because the
 * element is a snapshot and does not follow later changes.
 */
#include "graphics/uniforms/uniforms.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/shader_types.h"

#include <algorithm>
#include <cstring>

matrix4 Shadow_view_matrix = vmd_identity_matrix4;
matrix4 Shadow_proj_matrix[4] = {vmd_identity_matrix4, vmd_identity_matrix4, vmd_identity_matrix4,
    vmd_identity_matrix4};
float Shadow_frustum_distances[4] = {};

namespace {

using graphics::model_uniform_data;

// The element lives in a byte buffer; fields are copied in at their offsets.
template <typename T>
void uniform_put(std::uint8_t* element, std::size_t offset, const T& value)
{
    // The number of bytes copied follows the argument's type, not the field's. A double passed for
    // a float field would write 8 bytes and run over the neighbouring field, so callers must pass
    // exactly the field's type.
    std::memcpy(element + offset, &value, sizeof(T));
}

// A macro because offsetof needs the field's name as a token. No conversion to the field's type
// takes place, which is why the call sites use float literals and explicit int casts.
#define UNIFORM_PUT(element, field, value) uniform_put(element, offsetof(model_uniform_data, field), value)

vec3d uniform_vec3(float x, float y, float z)
{
    vec3d v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// A C++ bool is usually one byte, so copying it directly would leave the other bytes of the 4-byte
// shader value as they were.
int uniform_bool(bool value)
{
    return value ? 1 : 0;
}

// The blend kinds the shader distinguishes.
int uniform_blend_alpha(const model_material& material)
{
    switch (material.get_blend_mode(0)) {
    case BLEND_ADDITIVE:
        return 2;
    case BLEND_PREMULTIPLIED:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// The translation in a2d[3] is left alone, so the object grows about its own origin. With scale
// (2, 1, 1) only a2d[0][0..3] is doubled.
void gr_scale_matrix4_axes(matrix4* m, const vec3d* scale)
{
    for (int row = 0; row < 4; ++row) {
        m->a2d[0][row] *= scale->x;
        m->a2d[1][row] *= scale->y;
        m->a2d[2][row] *= scale->z;
    }
}

void gr_convert_model_material(std::uint8_t* element, const model_material& material,
    const matrix4& model_transform, const vec3d& scale, std::size_t transform_buffer_offset)
{
    const unsigned int flags = material.get_shader_flags();

    // The transform below is built from gr_view_matrix and model_transform alone, so anything
    // pushed on the matrix stack would be silently left out.
    Assertion(gr_model_matrix_stack.depth() == 1,
        "Uniform conversion does not respect previous transforms! Model matrix stack must be empty!");

    // The scale goes into a copy first, so that modelMatrix and modelViewMatrix both contain it.
    matrix4 model_matrix = model_transform;
    gr_scale_matrix4_axes(&model_matrix, &scale);
    matrix4 model_view;
    vm_matrix4_multiply(&model_view, &gr_view_matrix, &model_matrix);

    UNIFORM_PUT(element, modelViewMatrix, model_view);
    UNIFORM_PUT(element, modelMatrix, model_matrix);
    UNIFORM_PUT(element, viewMatrix, gr_view_matrix);
    UNIFORM_PUT(element, projMatrix, gr_proj_matrix);
    UNIFORM_PUT(element, textureMatrix, gr_texture_matrix);
    UNIFORM_PUT(element, color, material.get_color());
    // Despite their names these two fields hold reciprocals: a width of 1920 is stored as about
    // 0.00052.
    UNIFORM_PUT(element, vpwidth, 1.0f / static_cast<float>(gr_screen.width));
    UNIFORM_PUT(element, vpheight, 1.0f / static_cast<float>(gr_screen.height));

    if (flags & SDR_FLAG_MODEL_ANIMATED) {
        UNIFORM_PUT(element, anim_timer, material.get_animated_effect_time());
        UNIFORM_PUT(element, effect_num, material.get_animated_effect());
    }

    if (flags & SDR_FLAG_MODEL_CLIP) {
        if (material.is_clipped()) {
            const auto& plane = material.get_clip_plane();
            vec4 equation;
            equation.x = plane.normal.x;
            equation.y = plane.normal.y;
            equation.z = plane.normal.z;
            // With this w, dot(normal, p) + w is zero on the plane and positive on the side the
            // normal points to. For normal (0, 1, 0) and position (0, 5, 0), w is -5, so a point
            // at y = 7 gives 2.
            equation.w = -vm_vec_dot_product(&plane.normal, &plane.position);
            UNIFORM_PUT(element, use_clip_plane, 1);
            UNIFORM_PUT(element, clip_equation, equation);
        } else {
            // The zero has to be written out, since the element may still hold a 1 from an earlier
            // use of the same memory.
            UNIFORM_PUT(element, use_clip_plane, 0);
        }
    }

    if (flags & SDR_FLAG_MODEL_LIGHT) {
        // The whole array is copied however many lights are active; n_lights tells how many
        // entries count. Uniform_lights must not be larger than the lights field, or the copy
        // would run into outlineWidth.
        std::memcpy(element + offsetof(model_uniform_data, lights), Uniform_lights, sizeof(Uniform_lights));
        UNIFORM_PUT(element, n_lights, std::min(Num_renderer_lights, static_cast<int>(graphics::MAX_UNIFORM_LIGHTS)));
        UNIFORM_PUT(element, defaultGloss, 0.6f);

        // The boost is added before clamping, so each channel stays within 0.02 to 1: 0.5 with a
        // boost of 0.7 gives 1.0, and 0 with no boost gives 0.02.
        const float ambient[3] = {std::clamp(Ambient_color[0] + Ambient_boost, 0.02f, 1.0f),
            std::clamp(Ambient_color[1] + Ambient_boost, 0.02f, 1.0f),
            std::clamp(Ambient_color[2] + Ambient_boost, 0.02f, 1.0f)};
        UNIFORM_PUT(element, ambientFactor, uniform_vec3(ambient[0], ambient[1], ambient[2]));

        const float diffuse = material.get_alpha_mult() * 0.8f;
        UNIFORM_PUT(element, diffuseFactor, uniform_vec3(diffuse, diffuse, diffuse));

        // The comparison is strict: an alpha multiplier of exactly 0.25 gets no emission even with
        // Cmdline_emissive set.
        const float emission = (material.get_alpha_mult() > 0.25f && Cmdline_emissive) ? 0.09f : 0.0f;
        UNIFORM_PUT(element, emissionFactor, uniform_vec3(emission, emission, emission));
    }

    if (flags & SDR_FLAG_MODEL_DIFFUSE_MAP) {
        UNIFORM_PUT(element, sBasemapIndex, bm_get_array_index(material.get_texture_map(TM_BASE)));
        UNIFORM_PUT(element, desaturate, uniform_bool(material.is_desaturated()));
        UNIFORM_PUT(element, blend_alpha, uniform_blend_alpha(material));
        // Written as 0 instead of being left at old bytes; diffuseClr itself is not filled by this
        // function. The glow and specular switches below are handled alike.
        UNIFORM_PUT(element, overrideDiffuse, 0);
    }

    if (flags & SDR_FLAG_MODEL_GLOW_MAP) {
        UNIFORM_PUT(element, sGlowmapIndex, bm_get_array_index(material.get_texture_map(TM_GLOW)));
        UNIFORM_PUT(element, overrideGlow, 0);
    }

    if (flags & SDR_FLAG_MODEL_SPEC_MAP) {
        // A gloss map takes precedence over the plain specular map, and a negative handle means
        // there is none. The same test sets alphaGloss, gammaSpec and envGloss, so they agree with
        // the map whose index was stored.
        const int gloss_map = material.get_texture_map(TM_SPEC_GLOSS);
        const bool has_gloss = gloss_map >= 0;
        UNIFORM_PUT(element, sSpecmapIndex,
            bm_get_array_index(has_gloss ? gloss_map : material.get_texture_map(TM_SPECULAR)));
        UNIFORM_PUT(element, alphaGloss, uniform_bool(has_gloss));
        UNIFORM_PUT(element, gammaSpec, uniform_bool(has_gloss));
        UNIFORM_PUT(element, overrideSpec, 0);

        // Nested on purpose of has_gloss: the environment fields are written only when the
        // specular flag is set as well.
        if (flags & SDR_FLAG_MODEL_ENV_MAP) {
            UNIFORM_PUT(element, envGloss, uniform_bool(has_gloss));
            UNIFORM_PUT(element, envMatrix, gr_env_matrix);
        }
    }

    if (flags & SDR_FLAG_MODEL_NORMAL_MAP) {
        UNIFORM_PUT(element, sNormalmapIndex, bm_get_array_index(material.get_texture_map(TM_NORMAL)));
    }

    if (flags & SDR_FLAG_MODEL_AMBIENT_MAP) {
        UNIFORM_PUT(element, sAmbientmapIndex, bm_get_array_index(material.get_texture_map(TM_AMBIENT)));
    }

    if (flags & SDR_FLAG_MODEL_MISC_MAP) {
        UNIFORM_PUT(element, sMiscmapIndex, bm_get_array_index(material.get_texture_map(TM_MISC)));
    }

    if (flags & SDR_FLAG_MODEL_SHADOWS) {
        UNIFORM_PUT(element, shadow_mv_matrix, Shadow_view_matrix);
        UNIFORM_PUT(element, veryneardist, Shadow_frustum_distances[0]);
        UNIFORM_PUT(element, neardist, Shadow_frustum_distances[1]);
        UNIFORM_PUT(element, middist, Shadow_frustum_distances[2]);
        UNIFORM_PUT(element, fardist, Shadow_frustum_distances[3]);
    }

    // Either flag needs the projections, whereas the view matrix and distances above are written
    // for SDR_FLAG_MODEL_SHADOWS alone.
    if (flags & (SDR_FLAG_MODEL_SHADOWS | SDR_FLAG_MODEL_SHADOW_MAP)) {
        std::memcpy(element + offsetof(model_uniform_data, shadow_proj_matrix), Shadow_proj_matrix,
            sizeof(Shadow_proj_matrix));
    }

    if (flags & SDR_FLAG_MODEL_TRANSFORM) {
        // The cast matters: where size_t has 8 bytes, copying it unconverted would spill into
        // clip_equation, the next field. The offset must fit in an int.
        UNIFORM_PUT(element, buffer_matrix_offset, static_cast<int>(transform_buffer_offset));
    }

    if (flags & SDR_FLAG_MODEL_TEAMCOLOR) {
        const auto& team = material.get_team_color();
        UNIFORM_PUT(element, base_color, uniform_vec3(team.base_r, team.base_g, team.base_b));
        UNIFORM_PUT(element, stripe_color, uniform_vec3(team.stripe_r, team.stripe_g, team.stripe_b));
        UNIFORM_PUT(element, team_glow_enabled, uniform_bool(bm_has_alpha_channel(material.get_texture_map(TM_MISC))));
    }

    if (flags & SDR_FLAG_MODEL_THRUSTER) {
        UNIFORM_PUT(element, thruster_scale, material.get_thrust_scale());
    }

    if ((flags & SDR_FLAG_MODEL_FOG) && material.is_fogged()) {
        const auto& fog = material.get_fog();
        UNIFORM_PUT(element, fogStart, fog.dist_near);
        // The reciprocal of the fog range, so that (distance - fogStart) * fogScale runs from 0 to
        // 1. Near 100 and far 600 give 0.002; the two distances must differ.
        UNIFORM_PUT(element, fogScale, 1.0f / (fog.dist_far - fog.dist_near));
        vec4 fog_color;
        // Maps colour components from 0..255 to 0..1, so 51 becomes 0.2.
        fog_color.x = static_cast<float>(fog.r) / 255.0f;
        fog_color.y = static_cast<float>(fog.g) / 255.0f;
        fog_color.z = static_cast<float>(fog.b) / 255.0f;
        fog_color.w = 1.0f;
        UNIFORM_PUT(element, fogColor, fog_color);
    }

    if (flags & SDR_FLAG_MODEL_NORMAL_ALPHA) {
        vec2d min_max;
        min_max.x = material.get_normal_alpha_min();
        min_max.y = material.get_normal_alpha_max();
        UNIFORM_PUT(element, normalAlphaMinMax, min_max);
    }

    if (flags & SDR_FLAG_MODEL_THICK_OUTLINES) {
        UNIFORM_PUT(element, outlineWidth, material.get_outline_thickness());
    }
}

#undef UNIFORM_PUT
