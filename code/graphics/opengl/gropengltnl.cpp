/*
 * Turns renderer materials into OpenGL state, shader uniforms and texture bindings, and draws
 * indexed model geometry with them. Each type-specific setter first runs opengl_tnl_set_material,
 * which makes the shader current, because uniforms are then written through Current_shader. Small
 * per-draw values travel in a uniform buffer slice that is acquired, filled, uploaded and bound.
 * The second half keeps the transform texture buffer and the layered shadow framebuffer, both
 * created by opengl_tnl_init. A shadow pass runs between gr_opengl_shadow_map_begin and
 * gr_opengl_shadow_map_end, which share a pass flag and a saved glow point setting.
 */
#include "graphics/opengl/gropengltnl.h"

#include "graphics/opengl/gropengl_local.h"
#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropengldeferred.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"
#include "graphics/opengl/gropengluniforms.h"

#include "graphics/2d.h"
#include "graphics/gr_options.h"
#include "graphics/light/light.h"
#include "graphics/matrix.h"
#include "graphics/util/UniformBufferManager.h"
#include "graphics/vertex_layout.h"

#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "render/3d.h"

using namespace kgl;

// Colour texture array of the shadow framebuffer, 0 while none exists. Model shaders that receive
// shadows sample it from unit 8.
GLuint Shadow_map_texture = 0;

namespace {

// Particles are drawn against a far plane this distant.
constexpr float PARTICLE_FAR_Z = 10000000000.0f;

// Binds a material's bitmap and logs a failure with the handle.
int opengl_tnl_bind_bitmap(int handle, int tcache_type, int unit, int* array_index, bool log_failure = true)
{
    // tcache_set writes texture coordinate scales through these pointers; they are dropped here,
    // so callers get only the bind result and the array layer.
    float u_scale = 1.0f;
    float v_scale = 1.0f;
    const int bound = tcache_set(handle, tcache_type, &u_scale, &v_scale, array_index, unit);
    // Decal and model setters pass false for log_failure, so a map that cannot be bound stays
    // silent there; the other callers get the warning.
    if (!bound && log_failure) {
        log_printf("WARNING: Error setting bitmap texture (%i)!\n", handle);
    }
    return bound;
}

// The reference belongs to the program that is current at the time of the call, so fetch it after
// opengl_tnl_set_material and do not keep it across a shader change.
opengl::ShaderUniforms& opengl_tnl_uniforms()
{
    return Current_shader->program->getUniforms();
}

// Reserves room for one T in the slice and returns it for the caller to fill. The slice must have
// been acquired with sizeof(T), and every field must be written before
// opengl_tnl_bind_generic_block uploads it.
template <typename T>
T* opengl_tnl_generic_block(UniformBufferSlice& slice)
{
    return slice.aligner().addTypedElement<T>();
}

template <typename T>
void opengl_tnl_bind_generic_block(UniformBufferSlice& slice)
{
    slice.upload();
    // Binds only this element's range, from its offset in the shared buffer and sizeof(T) bytes
    // long, so the shader sees its own block and not its neighbours.
    gr_screen.op_bind_uniform_buffer(uniform_block_type::GenericData, slice.getCurrentElementBufferOffset(),
        sizeof(T), slice.bufferHandle());
}

} // namespace

// Each enumerator returns from the switch, so the code after it runs only for a value outside the
// enum. That value is reported and treated as a test that passes every time.
GLenum opengl_convert_stencil_function(stencil_comparison compare)
{
    switch (compare) {
    case stencil_comparison::Never:
        return GL_NEVER;
    case stencil_comparison::Always:
        return GL_ALWAYS;
    case stencil_comparison::Less:
        return GL_LESS;
    case stencil_comparison::Greater:
        return GL_GREATER;
    case stencil_comparison::Equal:
        return GL_EQUAL;
    case stencil_comparison::NotEqual:
        return GL_NOTEQUAL;
    case stencil_comparison::LessOrEqual:
        return GL_LEQUAL;
    case stencil_comparison::GreaterOrEqual:
        return GL_GEQUAL;
    }
    report_error(LOCATION, "Unhandled comparision function value!");
    return GL_ALWAYS;
}

// Keeps the clamping and wrapping variants apart: in an 8-bit stencil buffer, GL_INCR leaves 255
// at 255 while GL_INCR_WRAP takes it to 0.
GLenum opengl_convert_stencil_op(stencil_operation op)
{
    switch (op) {
    case stencil_operation::Keep:
        return GL_KEEP;
    case stencil_operation::Zero:
        return GL_ZERO;
    case stencil_operation::Replace:
        return GL_REPLACE;
    case stencil_operation::Increment:
        return GL_INCR;
    case stencil_operation::IncrementWrap:
        return GL_INCR_WRAP;
    case stencil_operation::Decrement:
        return GL_DECR;
    case stencil_operation::DecrementWrap:
        return GL_DECR_WRAP;
    case stencil_operation::Invert:
        return GL_INVERT;
    }
    report_error(LOCATION, "Unhandled enum value encountered!");
    return 0;
}

// Applies the state common to all materials. Callers pass set_base_map as false when they bind
// their own textures, and the model setter passes set_clipping as false because it derives
// clipping from the shader flags. The shader is selected first since later steps read
// Current_shader.
void opengl_tnl_set_material(material* material_info, bool set_base_map, bool set_clipping)
{
    const int shader_handle = gr_screen.op_find_or_create_shader(material_info->get_shader_type(),
        material_info->get_shader_flags());
    Assertion(shader_handle >= 0, "shader_handle >= 0");
    opengl_shader_set_current(shader_handle);

    if (material_info->has_buffer_blend_modes()) {
        Assertion(GLAD_GL_ARB_draw_buffers_blend != 0,
            "Buffer blend modes are not supported at the moment! Query the capability before using this feature.");
        // Blending is switched on once for all eight buffers, while the mode is set for each one.
        // A single buffer with a mode other than BLEND_NONE is enough: buffer 0 additive and the
        // other seven BLEND_NONE still gives GL_TRUE.
        bool any_blending = false;
        for (int buffer = 0; buffer < 8; ++buffer) {
            const gr_alpha_blend mode = material_info->get_blend_mode(buffer);
            GL_state.SetAlphaBlendModei(buffer, mode);
            any_blending = any_blending || mode != BLEND_NONE;
        }
        GL_state.Blend(any_blending ? GL_TRUE : GL_FALSE);
    } else {
        GL_state.SetAlphaBlendMode(material_info->get_blend_mode());
    }

    GL_state.SetZbufferType(static_cast<gr_zbuffer_type>(material_info->get_depth_mode()));

    gr_screen.op_set_culling(material_info->get_cull_mode() ? 1 : 0);
    gr_screen.op_set_depth_bias(material_info->get_depth_bias());
    gr_screen.op_set_fill_mode(material_info->get_fill_mode());
    gr_screen.op_set_texture_addressing(material_info->get_texture_addressing());

    if (set_clipping) {
        // Both branches write the clip state, since a setting left on by the previous draw would
        // otherwise carry over to a material without a clip plane.
        if (material_info->is_clipped()) {
            Assertion(Current_shader != nullptr &&
                          (Current_shader->shader == SDR_TYPE_MODEL || Current_shader->shader == SDR_TYPE_DEFAULT_MATERIAL),
                "Clip planes are not supported by this shader!");
            GL_state.ClipDistance(true);
        } else {
            GL_state.ClipDistance(false);
        }
    }

    // Mask, function and operations are set even when the material has stencil testing disabled;
    // only the StencilTest call below depends on that switch.
    GL_state.StencilMask(static_cast<GLuint>(material_info->get_stencil_mask()));
    const material::stencil_function& func = material_info->get_stencil_func();
    GL_state.StencilFunc(opengl_convert_stencil_function(func.compare), func.ref, static_cast<GLuint>(func.mask));
    const material::stencil_operations& front = material_info->get_front_stencil_op();
    GL_state.StencilOpSeparate(GL_FRONT, opengl_convert_stencil_op(front.stencilFailOperation),
        opengl_convert_stencil_op(front.depthFailOperation), opengl_convert_stencil_op(front.successOperation));
    const material::stencil_operations& back = material_info->get_back_stencil_op();
    GL_state.StencilOpSeparate(GL_BACK, opengl_convert_stencil_op(back.stencilFailOperation),
        opengl_convert_stencil_op(back.depthFailOperation), opengl_convert_stencil_op(back.successOperation));
    GL_state.StencilTest(material_info->is_stencil_enabled() ? GL_TRUE : GL_FALSE);
    // A material without a stencil set-up of its own follows the stencil mode
    // the renderer's state operation set (1 read, 2 write).
    if (!material_info->is_stencil_enabled() && gr_stencil_mode != 0) {
        // Comes after the material's own stencil calls so that they cannot overwrite what the
        // renderer-wide mode sets.
        gr_screen.op_set_stencil_mode(gr_stencil_mode);
    }
    const auto& mask = material_info->get_color_mask();
    // The renderer-wide switch overrides the material: with gr_color_writes off, no channel is
    // written, whatever the material's mask says.
    if (gr_color_writes) {
        GL_state.ColorMask(mask[0], mask[1], mask[2], mask[3]);
    } else {
        GL_state.ColorMask(false, false, false, false);
    }

    const int base_map = material_info->get_texture_map(TM_BASE);
    int array_index = 0;
    if (set_base_map && base_map >= 0) {
        // A compressed bitmap needs the compressed cache type, so it takes precedence over the
        // type stored in the material.
        const int tcache_type =
            bm_is_compressed(base_map) != 0 ? TCACHE_TYPE_COMPRESSED : material_info->get_texture_type();
        if (!opengl_tnl_bind_bitmap(base_map, tcache_type, 0, &array_index)) {
            // After a failed bind the layer index falls back to 0, so the shader is not handed a
            // value left by the attempt.
            array_index = 0;
        }
    }

    // Only the default shader gets its values here. Other shader types are filled in by the setter
    // that called this function, after it returns.
    if (Current_shader->shader == SDR_TYPE_DEFAULT_MATERIAL) {
        opengl_shader_set_default_material(base_map >= 0, material_info->get_texture_type() == TCACHE_TYPE_AABITMAP,
            material_info->get_color_scale(), &material_info->get_color(), array_index, material_info->is_clipped(),
            material_info->get_clip_plane());
    }
}

// Draws particles with the bitmap on unit 0 and a scene texture on unit 1, which gives the shader
// the depth of what is already drawn.
void opengl_tnl_set_material_particle(particle_material* material_info)
{
    opengl_tnl_set_material(material_info, true, true);
    gr_upload_matrix_uniforms();

    using graphics::generic_data::effect_data;
    UniformBufferSlice slice =
        uniform_buffer_manager->acquireSlice(uniform_block_type::GenericData, 1, sizeof(effect_data));
    effect_data* data = opengl_tnl_generic_block<effect_data>(slice);
    data->window_width = static_cast<float>(gr_screen.width);
    data->window_height = static_cast<float>(gr_screen.height);
    data->nearZ = Cmdline_clip_distance;
    data->farZ = PARTICLE_FAR_Z;
    // Tells the shader what unit 1 holds and must agree with the choice at the end of this
    // function: 0 goes with Scene_depth_texture, 1 with Scene_position_texture.
    data->linear_depth = Gr_deferred_lighting_disabled ? 0 : 1;
    data->srgb = Hdr_rendering_active ? 1 : 0;
    // Additive blending gives 0; any other mode of buffer 0 gives 1.
    data->blend_alpha = material_info->get_blend_mode(0) == BLEND_ADDITIVE ? 0 : 1;
    opengl_tnl_bind_generic_block<effect_data>(slice);

    opengl_tnl_uniforms().setUniformi("baseMap", 0);
    opengl_tnl_uniforms().setUniformi("depthMap", 1);
    if (Gr_deferred_lighting_disabled) {
        Assertion(Scene_depth_texture != 0, "Scene_depth_texture != 0");
        GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_depth_texture);
    } else {
        Assertion(Scene_position_texture != 0, "Scene_position_texture != 0");
        GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_position_texture);
    }
}

// Uses four units: 0 for the bitmap bound by the shared setter, 1 for scene depth, 2 for the scene
// colours to be distorted and 3 for the distortion map. Depth comes from Scene_depth_texture with
// or without deferred lighting, unlike for particles.
void opengl_tnl_set_material_distortion(distortion_material* material_info)
{
    opengl_tnl_set_material(material_info, true, true);
    gr_upload_matrix_uniforms();

    opengl_tnl_uniforms().setUniformi("baseMap", 0);
    opengl_tnl_uniforms().setUniformi("depthMap", 1);

    using graphics::generic_data::effect_distort_data;
    UniformBufferSlice slice =
        uniform_buffer_manager->acquireSlice(uniform_block_type::GenericData, 1, sizeof(effect_distort_data));
    effect_distort_data* data = opengl_tnl_generic_block<effect_distort_data>(slice);
    data->window_width = static_cast<float>(gr_screen.width);
    data->window_height = static_cast<float>(gr_screen.height);
    data->use_offset = material_info->get_thruster_rendering() ? 1.0f : 0.0f;
    opengl_tnl_bind_generic_block<effect_distort_data>(slice);

    opengl_tnl_uniforms().setUniformi("frameBuffer", 2);
    GL_state.Texture.Enable(2, GL_TEXTURE_2D, Scene_effect_texture);

    opengl_tnl_uniforms().setUniformi("distMap", 3);
    // Thrusters read the texture of the pair that Distortion_switch does not select: switch 0
    // reads entry 1, switch 1 reads entry 0. Other distortions bind texture 0, which leaves the
    // unit empty, and use_offset is 0 for them.
    GL_state.Texture.Enable(3, GL_TEXTURE_2D,
        material_info->get_thruster_rendering() ? Distortion_texture[!Distortion_switch] : 0);

    Assertion(Scene_depth_texture != 0, "Scene_depth_texture != 0");
    GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_depth_texture);
}

// The picture arrives as three separate planes on units 0 to 2, so the shared setter is told not
// to bind a base map, which would take unit 0.
void opengl_tnl_set_material_movie(movie_material* material_info)
{
    opengl_tnl_set_material(material_info, false, true);
    gr_upload_matrix_uniforms();

    opengl_tnl_uniforms().setUniformi("ytex", 0);
    opengl_tnl_uniforms().setUniformi("utex", 1);
    opengl_tnl_uniforms().setUniformi("vtex", 2);

    const int tcache_type = material_info->get_texture_type();
    int array_index = 0;
    opengl_tnl_bind_bitmap(material_info->get_texture_y(), tcache_type, 0, &array_index);
    opengl_tnl_bind_bitmap(material_info->get_texture_u(), tcache_type, 1, &array_index);
    opengl_tnl_bind_bitmap(material_info->get_texture_v(), tcache_type, 2, &array_index);
}

// Binds up to three decal maps and points a sampler at a unit only when its bind succeeded. Units
// 3 and 4 are reserved for scene textures, so their numbers stay fixed whichever maps are present.
void opengl_tnl_set_material_decal(decal_material* material_info)
{
    opengl_tnl_set_material(material_info, false, true);

    const int tcache_type = material_info->get_texture_type();
    int array_index = 0;
    if (opengl_tnl_bind_bitmap(material_info->get_texture_map(TM_BASE), tcache_type, 0, &array_index, false)) {
        opengl_tnl_uniforms().setUniformi("diffuseMap", 0);
    }
    if (opengl_tnl_bind_bitmap(material_info->get_texture_map(TM_GLOW), tcache_type, 1, &array_index, false)) {
        opengl_tnl_uniforms().setUniformi("glowMap", 1);
    }
    if (opengl_tnl_bind_bitmap(material_info->get_texture_map(TM_NORMAL), tcache_type, 2, &array_index, false)) {
        opengl_tnl_uniforms().setUniformi("normalMap", 2);
    }

    GL_state.Texture.Enable(3, GL_TEXTURE_2D, Scene_depth_texture);
    opengl_tnl_uniforms().setUniformi("gDepthBuffer", 3);

    // Only the shader variant built with this flag reads the scene normals, so the texture and its
    // sampler are set for that variant alone.
    if (Current_shader->flags & SDR_FLAG_DECAL_USE_NORMAL_MAP) {
        GL_state.Texture.Enable(4, GL_TEXTURE_2D, Scene_normal_texture);
        opengl_tnl_uniforms().setUniformi("gNormalBuffer", 4);
    }
}

// Binds the base map itself, not through the shared setter, because the array layer has to go into
// the uniform block. It stays 0 for untextured geometry and after a failed bind.
void opengl_tnl_set_material_interface(interface_material* material_info)
{
    opengl_tnl_set_material(material_info, false, true);
    opengl_tnl_uniforms().setUniformi("baseMap", 0);

    bool textured = false;
    // The bound is inclusive, so TM_MISC is checked too; a valid handle in any slot from 0 to
    // TM_MISC counts as textured.
    for (int slot = 0; slot <= TM_MISC; ++slot) {
        textured = textured || material_info->get_texture_map(slot) >= 0;
    }
    int array_index = 0;
    if (textured) {
        if (!opengl_tnl_bind_bitmap(material_info->get_texture_map(TM_BASE), material_info->get_texture_type(), 0,
                &array_index)) {
            array_index = 0;
        }
    }

    using graphics::generic_data::rocketui_data;
    UniformBufferSlice slice =
        uniform_buffer_manager->acquireSlice(uniform_block_type::GenericData, 1, sizeof(rocketui_data));
    rocketui_data* data = opengl_tnl_generic_block<rocketui_data>(slice);
    // The projection travels in this block, which is why gr_upload_matrix_uniforms is not called
    // here as it is for particles, distortion, movies and batches.
    data->projMatrix = gr_proj_matrix;
    data->offset[0] = material_info->get_offset().x;
    data->offset[1] = material_info->get_offset().y;
    data->textured = textured ? 1 : 0;
    data->baseMapIndex = array_index;
    data->horizontalSwipeOffset = material_info->get_horizontal_swipe();
    opengl_tnl_bind_generic_block<rocketui_data>(slice);
}

void opengl_tnl_set_material_nanovg(nanovg_material* material_info)
{
    opengl_tnl_set_material(material_info, true, true);
    // The shared setter has already bound the base map to unit 0, so only the sampler needs
    // pointing there.
    opengl_tnl_uniforms().setUniformi("nvg_tex", 0);
}

void opengl_tnl_set_material_batched(batched_bitmap_material* material_info)
{
    opengl_tnl_set_material(material_info, true, true);

    using graphics::generic_data::batched_data;
    UniformBufferSlice slice =
        uniform_buffer_manager->acquireSlice(uniform_block_type::GenericData, 1, sizeof(batched_data));
    batched_data* data = opengl_tnl_generic_block<batched_data>(slice);
    // Colour and intensity are stored once for the whole draw, so everything in one batch shares
    // them.
    data->color = material_info->get_color();
    data->intensity = material_info->get_color_scale();
    opengl_tnl_bind_generic_block<batched_data>(slice);

    gr_upload_matrix_uniforms();
    opengl_tnl_uniforms().setUniformi("baseMap", 0);
}

// Sets up a model draw. The flags of the chosen shader decide which textures are bound, and each
// kind of map has its own fixed unit from 0 to 10, so a skipped map does not shift the others.
void opengl_tnl_set_model_material(model_material* material_info)
{
    opengl_tnl_set_material(material_info, false, false);

    // The cache calls OpenGL only when the front face changes.
    if (GL_state.CullFace()) {
        GL_state.FrontFace(GL_CW);
    }

    const int center_alpha = material_info->get_center_alpha();
    if (center_alpha != 0) {
        // Builds two opposite lights on the line between the object and the eye. With the eye at
        // (0, 0, 10) and the object at the origin, the direction is (0, 0, 1) and the lights lie
        // at (0, 0, -1) and (0, 0, 1).
        vec3d direction = {{{Eye_position.x - Object_origin.x, Eye_position.y - Object_origin.y,
            Eye_position.z - Object_origin.z}}};
        vm_vec_normalize(&direction);
        const float level = gr_screen.bitmap_alpha;

        // Zeroed first, so whichever of ambient or diffuse is not chosen below keeps black colour
        // channels.
        renderer_light lights[2] = {};
        for (int i = 0; i < 2; ++i) {
            renderer_light& light = lights[i];
            // Mode 1 puts the bitmap alpha into the ambient colour, other non-zero modes into the
            // diffuse colour.
            if (center_alpha == 1) {
                light.Ambient[0] = light.Ambient[1] = light.Ambient[2] = level;
            } else {
                light.Diffuse[0] = light.Diffuse[1] = light.Diffuse[2] = level;
            }
            light.Ambient[3] = 1.0f;
            light.Diffuse[3] = 1.0f;
            const float sign = i == 0 ? -1.0f : 1.0f;
            light.Position[0] = direction.x * sign;
            light.Position[1] = direction.y * sign;
            light.Position[2] = direction.z * sign;
            // By OpenGL lighting convention a w of 0 makes the position a direction, so the light
            // has no distance to the model.
            light.Position[3] = 0.0f;
            light.SpotDir[2] = -1.0f;
            light.SpotCutOff = 180.0f;
            light.ConstantAtten = 1.0f;
            light.type = center_alpha;
            Renderer_lights.push_back(light);
        }
    }

    Assertion(Current_shader->shader == SDR_TYPE_MODEL, "Current_shader->shader == SDR_TYPE_MODEL");
    const unsigned int flags = Current_shader->flags;
    // Written for each model draw, on or off, because the shared setter was told to leave clipping
    // alone.
    GL_state.ClipDistance((flags & SDR_FLAG_MODEL_CLIP) != 0);

    opengl::ShaderUniforms& uniforms = opengl_tnl_uniforms();
    int array_index = 0;
    if (flags & SDR_FLAG_MODEL_DIFFUSE_MAP) {
        uniforms.setUniformi("sBasemap", 0);
        opengl_tnl_bind_bitmap(material_info->get_texture_map(TM_BASE), TCACHE_TYPE_NORMAL, 0, &array_index, false);
    }
    if (flags & SDR_FLAG_MODEL_GLOW_MAP) {
        uniforms.setUniformi("sGlowmap", 1);
        opengl_tnl_bind_bitmap(material_info->get_texture_map(TM_GLOW), TCACHE_TYPE_NORMAL, 1, &array_index, false);
    }
    if (flags & SDR_FLAG_MODEL_SPEC_MAP) {
        uniforms.setUniformi("sSpecmap", 2);
        const int spec_gloss = material_info->get_texture_map(TM_SPEC_GLOSS);
        // A specular-gloss map wins over a plain specular map when the material has both; a
        // negative handle means there is none.
        const int spec = spec_gloss >= 0 ? spec_gloss : material_info->get_texture_map(TM_SPECULAR);
        opengl_tnl_bind_bitmap(spec, TCACHE_TYPE_NORMAL, 2, &array_index, false);

        // Nested in the specular branch, so the environment map is bound only for shaders that
        // also use a specular map.
        if (flags & SDR_FLAG_MODEL_ENV_MAP) {
            uniforms.setUniformi("sEnvmap", 3);
            int env_index = 0;
            opengl_tnl_bind_bitmap(Current_environment_map, TCACHE_TYPE_CUBEMAP, 3, &env_index, false);
            Assertion(env_index == 0, "Cube map arrays are not supported yet!");
        }
    }
    if (flags & SDR_FLAG_MODEL_NORMAL_MAP) {
        uniforms.setUniformi("sNormalmap", 4);
        opengl_tnl_bind_bitmap(material_info->get_texture_map(TM_NORMAL), TCACHE_TYPE_NORMAL, 4, &array_index, false);
    }
    if (flags & SDR_FLAG_MODEL_HEIGHT_MAP) {
        uniforms.setUniformi("sHeightmap", 5);
        opengl_tnl_bind_bitmap(material_info->get_texture_map(TM_HEIGHT), TCACHE_TYPE_NORMAL, 5, &array_index, false);
    }
    if (flags & SDR_FLAG_MODEL_AMBIENT_MAP) {
        uniforms.setUniformi("sAmbientmap", 6);
        opengl_tnl_bind_bitmap(material_info->get_texture_map(TM_AMBIENT), TCACHE_TYPE_NORMAL, 6, &array_index,
            false);
    }
    if (flags & SDR_FLAG_MODEL_MISC_MAP) {
        uniforms.setUniformi("sMiscmap", 7);
        opengl_tnl_bind_bitmap(material_info->get_texture_map(TM_MISC), TCACHE_TYPE_NORMAL, 7, &array_index, false);
    }
    if (flags & SDR_FLAG_MODEL_SHADOWS) {
        uniforms.setUniformi("shadow_map", 8);
        GL_state.Texture.Enable(8, GL_TEXTURE_2D_ARRAY, Shadow_map_texture);
    }
    if (flags & SDR_FLAG_MODEL_ANIMATED) {
        uniforms.setUniformi("sFramebuffer", 9);
        // Inside a scene frame the shader samples the scene copy, and drawing is limited to the
        // first colour attachment. Outside one, a fallback texture keeps the sampler on unit 9
        // supplied.
        if (Scene_framebuffer_in_frame) {
            GL_state.Texture.Enable(9, GL_TEXTURE_2D, Scene_effect_texture);
            glDrawBuffer(GL_COLOR_ATTACHMENT0);
        } else {
            GL_state.Texture.Enable(9, GL_TEXTURE_2D, opengl_fallback_texture);
        }
    }
    if (flags & SDR_FLAG_MODEL_TRANSFORM) {
        uniforms.setUniformi("transform_tex", 10);
        GL_state.Texture.Enable(10, GL_TEXTURE_BUFFER, opengl_get_transform_buffer_texture());
    }

    // Must come after the shared setter, which applied the material's own blend mode. The deferred
    // pass writes surface data that has to replace the old pixel, not mix with it; one times
    // source plus zero times destination does that.
    if (Deferred_lighting_pass_active) {
        GL_state.BlendFunc(GL_ONE, GL_ZERO);
        GL_state.Blend(GL_FALSE);
    }
}

// ---- Model drawing, transform buffer and shadow maps ----

namespace {

// The submodel transforms of batched model draws; invalid until start-up.
gr_buffer_handle Transform_buffer_handle;

// Both names are 0 while no shadow framebuffer exists.
GLuint Shadow_framebuffer = 0;
GLuint Shadow_map_depth_texture = 0;
// Edge length in texels, stored only once a framebuffer is complete, so it stays 0 when shadows
// never came up.
int Shadow_texture_size = 0;
// Holds the caller's Glowpoint_override from the start of a shadow pass to its end.
bool Saved_glowpoint_override = false;

int opengl_shadow_size(ShadowQuality quality)
{
    switch (quality) {
    case ShadowQuality::Disabled:
        return 0;
    case ShadowQuality::Low:
        return 512;
    case ShadowQuality::Medium:
        return 1024;
    case ShadowQuality::High:
        return 2048;
    case ShadowQuality::Ultra:
        return 4096;
    }
    // Reached only for a value outside the enum.
    return 256;
}

// Creates one four-layer texture array and attaches it to the framebuffer bound at that moment, so
// the caller must bind the shadow framebuffer first.
void opengl_shadow_texture(GLuint* name, GLint internal_format, GLenum format, GLenum type, int size,
    GLenum attachment)
{
    glGenTextures(1, name);
    GL_state.Texture.SetActiveUnit(0);
    GL_state.Texture.SetTarget(GL_TEXTURE_2D_ARRAY);
    GL_state.Texture.Enable(*name);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // The data pointer is null, so storage is allocated without upload and internal_format decides
    // its size. At 2048 texels a side, four GL_RGBA32F layers hold 16,777,216 texels of 16 bytes,
    // or 256 MiB.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, internal_format, size, size, 4, 0, format, type, nullptr);
    // Attaches level 0 of the whole array, not a single layer, so a shader can choose the layer to
    // draw into and one pass can fill all four.
    glFramebufferTexture(GL_FRAMEBUFFER, attachment, *name, 0);
}

// Each texture is removed from the state cache before deletion, as OpenGL may hand the same name
// out again. Names return to 0, so a second call does nothing.
void opengl_delete_shadow_textures()
{
    if (Shadow_map_depth_texture != 0) {
        GL_state.Texture.UnbindTexture(Shadow_map_depth_texture);
        glDeleteTextures(1, &Shadow_map_depth_texture);
        Shadow_map_depth_texture = 0;
    }
    if (Shadow_map_texture != 0) {
        GL_state.Texture.UnbindTexture(Shadow_map_texture);
        glDeleteTextures(1, &Shadow_map_texture);
        Shadow_map_texture = 0;
    }
}

} // namespace

// Yields 0 before opengl_tnl_init and after opengl_tnl_shutdown, when the handle is invalid.
GLuint opengl_get_transform_buffer_texture()
{
    if (!Transform_buffer_handle.isValid()) {
        return 0;
    }
    return opengl_buffer_get_texture(Transform_buffer_handle);
}

int opengl_shadow_texture_size()
{
    return Shadow_texture_size;
}

void gr_opengl_update_transform_buffer(void* data, size_t size)
{
    // An empty update keeps the earlier contents of the buffer.
    if (!Transform_buffer_handle.isValid() || size == 0) {
        return;
    }
    gr_opengl_update_buffer_data(Transform_buffer_handle, size, data);
    glBindTexture(GL_TEXTURE_BUFFER, opengl_buffer_get_texture(Transform_buffer_handle));
    // Ties the texture to the buffer again after the update. Shaders read it as texels of four
    // floats, so a 4x4 float matrix of 64 bytes takes four fetches.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, opengl_buffer_get_id(GL_TEXTURE_BUFFER, Transform_buffer_handle));
}

// On success both textures and the framebuffer stay in place and the size is stored. On failure
// everything created here is deleted and its name reset, so the caller can try again with another
// colour format.
bool opengl_create_shadow_framebuffer(int size, GLenum color_format)
{
    log_printf("Trying to create %dx%d %d-bit shadow framebuffer\n", size, size,
        color_format == GL_RGBA32F ? 32 : 16);

    glGenFramebuffers(1, &Shadow_framebuffer);
    GL_state.BindFrameBuffer(Shadow_framebuffer);
    opengl_shadow_texture(&Shadow_map_depth_texture, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_FLOAT, size,
        GL_DEPTH_ATTACHMENT);
    opengl_shadow_texture(&Shadow_map_texture, static_cast<GLint>(color_format), GL_RGBA,
        GL_UNSIGNED_INT_8_8_8_8_REV, size, GL_COLOR_ATTACHMENT0);

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbinds on both outcomes, before the status is examined, so later drawing does not land in
    // the shadow target.
    GL_state.BindFrameBuffer(0);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        log_printf("Shadow framebuffer created successfully.\n");
        Shadow_texture_size = size;
        return true;
    }

    opengl_delete_shadow_textures();
    glDeleteFramebuffers(1, &Shadow_framebuffer);
    Shadow_framebuffer = 0;
    const char* reason;
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        reason = "Incomplete framebuffer attachment";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        reason = "Framebuffer is missing an attachment";
        break;
    case GL_FRAMEBUFFER_UNSUPPORTED:
        reason = "Framebuffer configuration is unsupported";
        break;
    default:
        reason = "Unknown framebuffer status";
        break;
    }
    log_printf("Failed to create framebuffer: %s\n", reason);
    return false;
}

void opengl_tnl_init()
{
    Transform_buffer_handle = opengl_create_texture_buffer_object();

    if (Shadow_quality != ShadowQuality::Disabled) {
        const int size = opengl_shadow_size(Shadow_quality);
        // The second attempt runs only if the 32-bit format failed; the short-circuit keeps a
        // working framebuffer from being replaced.
        if (!opengl_create_shadow_framebuffer(size, GL_RGBA32F) &&
            !opengl_create_shadow_framebuffer(size, GL_RGBA16F)) {
            log_printf(
                "Failed to create either 32 or 16-bit color shadow framebuffer. Disabling shadow support.\n");
            // With the quality set to Disabled, gr_opengl_shadow_map_begin returns at once and
            // never binds a framebuffer that does not exist.
            Shadow_quality = ShadowQuality::Disabled;
        }
    }

    opengl_create_deferred_meshes();
}

void opengl_tnl_shutdown()
{
    opengl_destroy_all_vertex_arrays();
    opengl_delete_shadow_textures();
    opengl_delete_all_buffers();
    // The buffer behind this handle has just been deleted; an invalid handle makes the update
    // return early and the texture lookup give 0.
    Transform_buffer_handle = gr_buffer_handle();
}

// Redirects drawing into the shadow framebuffer, seen from the eye position with the light's
// orientation. Each call that gets past the quality check needs a matching
// gr_opengl_shadow_map_end, which pops the framebuffer state and the view transform pushed here.
void gr_opengl_shadow_map_begin(matrix4* shadow_view_matrix, const matrix* light_orient)
{
    if (Shadow_quality == ShadowQuality::Disabled) {
        return;
    }
    GL_state.PushFramebufferState();
    GL_state.BindFrameBuffer(Shadow_framebuffer);

    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, buffers);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Calls must not nest: a second begin would save the forced true and lose the caller's value.
    Saved_glowpoint_override = Glowpoint_override;
    Glowpoint_override = true;
    Shadow_map_pass_active = true;
    gr_proj_matrix_set = true;

    gr_push_view_transform(&Eye_position, light_orient);
    // The caller may pass null if it does not need the matrix; otherwise it receives a copy, which
    // outlasts the pop at the end of the pass.
    if (shadow_view_matrix != nullptr) {
        *shadow_view_matrix = gr_view_matrix;
    }
    glViewport(0, 0, Shadow_texture_size, Shadow_texture_size);
}

void gr_opengl_shadow_map_end()
{
    // Makes the call harmless when begin returned early because shadows are disabled: nothing was
    // pushed, so nothing may be popped.
    if (!Shadow_map_pass_active) {
        return;
    }
    gr_pop_view_transform();
    Shadow_map_pass_active = false;
    gr_screen.op_set_zbuffer_mode(3);
    GL_state.PopFramebufferState();
    Glowpoint_override = Saved_glowpoint_override;
    gr_proj_matrix_set = false;

    // OpenGL counts y from the bottom while the clip region counts from the top. With a height of
    // 768, an offset of 100 and a clip height of 200, y is 768 - 100 - 200 = 468.
    const int y = gr_screen.height - gr_screen.offset_y - gr_screen.clip_height;
    glViewport(gr_screen.offset_x, y, gr_screen.clip_width, gr_screen.clip_height);
    glScissor(gr_screen.offset_x, y, gr_screen.clip_width, gr_screen.clip_height);
}

namespace {

// One texture group of a model buffer, instances times (1 for a plain draw).
void opengl_render_model_group(model_material* material_info, indexed_vertex_source* vert_source,
    vertex_buffer* bufferp, size_t texi, int instances)
{
    if (bufferp == nullptr) {
        report_error(LOCATION, "Verify failure: %s\n", "bufferp != NULL");
        return;
    }
    opengl_check_for_errors("start of render_buffer()");

    const buffer_data& batch = bufferp->tex_buf[texi];
    opengl_tnl_set_model_material(material_info);

    // The flag selects 32-bit indices; 16-bit ones can tell apart at most 65,536 vertices.
    const GLenum index_type = (batch.flags & VB_FLAG_LARGE_INDEX) ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    Assertion(vert_source->Vbuffer_handle.isValid(), "The vertex data must be located in a GPU buffer!");
    Assertion(vert_source->Ibuffer_handle.isValid(), "The index values must be located in a GPU buffer!");
    // Draws nothing if either handle is invalid, wherever the assertions above do not stop the
    // program.
    if (!vert_source->Vbuffer_handle.isValid() || !vert_source->Ibuffer_handle.isValid()) {
        return;
    }

    const GLuint index_buffer = opengl_buffer_get_id(GL_ELEMENT_ARRAY_BUFFER, vert_source->Ibuffer_handle);
    const GLuint vertex_buffer_name = opengl_buffer_get_id(GL_ARRAY_BUFFER, vert_source->Vbuffer_handle);
    opengl_bind_vertex_layout(bufferp->layout, vertex_buffer_name, index_buffer, 0);

    const GLsizei count = static_cast<GLsizei>(batch.n_verts);
    // With an index buffer bound, OpenGL takes this pointer as a byte offset into it. Offsets of
    // 600 and 1200 give 1800, which is index number 900 when indices are 16 bits wide.
    const auto* indices = reinterpret_cast<const void*>(batch.index_offset + vert_source->Index_offset);
    // OpenGL adds this to every index it fetches, so several models can share one vertex buffer
    // without rewriting their indices. With 1000 + 50 = 1050, index 3 reads vertex 1053.
    const GLint base_vertex = static_cast<GLint>(vert_source->Base_vertex_offset + bufferp->vertex_num_offset);
    // Without this extension a shadow draw is issued four times over, matching the four layers of
    // the shadow textures.
    if (!GLAD_GL_ARB_gpu_shader5 && Shadow_map_pass_active) {
        // The instances pick the cascades here; the model queue never asks
        // for more than one in a shadow pass.
        glDrawElementsInstancedBaseVertex(GL_TRIANGLES, count, index_type, indices, 4, base_vertex);
    } else if (instances > 1) {
        glDrawElementsInstancedBaseVertex(GL_TRIANGLES, count, index_type, indices, instances, base_vertex);
    } else if (Cmdline_drawelements) {
        glDrawElementsBaseVertex(GL_TRIANGLES, count, index_type, indices, base_vertex);
    } else {
        // i_first and i_last bound the index values as stored, before the base vertex is added.
        glDrawRangeElementsBaseVertex(GL_TRIANGLES, batch.i_first, batch.i_last, count, index_type, indices,
            base_vertex);
    }
    opengl_check_for_errors("end of render_buffer()");
}

} // namespace

void gr_opengl_render_model(model_material* material_info, indexed_vertex_source* vert_source,
    vertex_buffer* bufferp, size_t texi)
{
    opengl_render_model_group(material_info, vert_source, bufferp, texi, 1);
}

void gr_opengl_render_model_instances(model_material* material_info, indexed_vertex_source* vert_source,
    vertex_buffer* bufferp, size_t texi, int count)
{
    // A zero or negative count draws nothing and leaves the material state untouched; a count of 1
    // takes the same path as gr_opengl_render_model.
    if (count <= 0) {
        return;
    }
    opengl_render_model_group(material_info, vert_source, bufferp, texi, count);
}

// Passes the values straight to OpenGL, so y counts from the bottom of the target, and the scissor
// rectangle keeps its old value.
void gr_opengl_set_viewport(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
}
