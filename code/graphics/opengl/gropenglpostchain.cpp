// The post-processing chain of one frame: bloom, tonemapping, anti-aliasing,
// light shafts and the table's effects, and the objects bloom needs.
#include "graphics/opengl/gropenglpostprocessing.h"

#include "graphics/opengl/gropengl_local.h"
#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropenglpostprocessing_local.h"
#include "graphics/opengl/gropenglrendertarget.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglscenetexture.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"
#include "graphics/opengl/gropengluniforms.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/gr_options.h"
#include "graphics/post_processing.h"
#include "graphics/util/UniformBufferManager.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "math/vecmat.h"
#include "render/3d.h"
#include "tracing/categories.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace kgl;
using namespace graphics::generic_data;

// Screen size that the bloom textures derive from; opengl_post_init_framebuffer takes it from the
// saved screen size, capped at the renderbuffer limit.
int post_width = 0;
int post_height = 0;
GLuint Bloom_framebuffer = 0;
// Ping-pong pair for the blur: one texture is read while the other is written, since a draw must
// not sample the level it renders into. The finished bloom ends up in [0].
GLuint Bloom_textures[2] = {0, 0};
GLuint Post_framebuffer = 0;

namespace {

// Mip levels that are blurred and composited. The textures' max level, the blur loop and the
// composite block all take the count from here and have to agree.
constexpr int BLOOM_LEVELS = 4;
constexpr float TONEMAPPING_EXPOSURE = 4.0f;
// A sun further than this from the view direction (cosine) casts no shafts.
constexpr float LIGHTSHAFT_MIN_DOT = 0.7f;
constexpr float POST_PI = 3.14159265358979323846f;


// Size of one bloom level along the width (or height), never below 1.
int bloom_level_size(int full, int level)
{
    // A width of 1920 gives 960, 480, 240 and 120; a height of 1080 gives 540, 270, 135 and 67,
    // rounding down. GL sizes mips the same way, so a viewport of this size covers the attached
    // level exactly.
    return std::max((full / 2) >> level, 1);
}

void bloom_make_texture(GLuint texture)
{
    post_bind_texture(0, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // Half-float channels keep values above 1.0, which an 8-bit format would clamp.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, post_width / 2, post_height / 2, 0, GL_RGBA, GL_FLOAT, nullptr);
    // Gives the smaller levels storage: the blur attaches them one by one as render targets, and a
    // level without storage would leave the framebuffer incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    // Sampling ends at the last blurred level, because the blur never writes the smaller ones.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, BLOOM_LEVELS - 1);
}

void post_bind_framebuffer_zero()
{
    if (GL_state.GetCurrentFramebuffer() != 0) {
        GL_state.BindFrameBuffer(0);
    }
}

// Changes whichever framebuffer is bound, so the caller must have bound a framebuffer object
// first; the default framebuffer takes no attachments.
void post_attach_color(GLuint texture, GLint level = 0)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
}

// The flags of the post shader's always-on effects.
unsigned int post_always_on_variant_flags()
{
    unsigned int flags = 0;
    const auto& effects = Post_processing_manager->effects;
    for (size_t i = 0; i < effects.size(); ++i) {
        if (effects[i].always_on) {
            // Bit i stands for effect i: always-on effects at indices 0 and 2 give 1 + 4 = 5.
            flags |= 1u << i;
        }
    }
    return flags;
}

// Fills the effects block for a variant: the timer, and each effect of the
// variant in the slot of its uniform.
post_data post_effects_values(unsigned int flags)
{
    // Zeroed first, so the slot of an effect outside the variant reads 0.
    post_data block = {};
    // Cycles through 1 to 100 as time passes: 1234 ms gives 34 + 1 = 35.
    block.timer = static_cast<float>(timer_milliseconds() % 100 + 1);
    const auto& effects = Post_processing_manager->effects;
    for (size_t i = 0; i < effects.size(); ++i) {
        if (!(flags & (1u << i))) {
            continue;
        }
        const post_effect& effect = effects[i];
        // The numbers are those post_uniform_type returns, so a new uniform needs an entry in its
        // table and a case here. Type 0, an unknown name, sets nothing. If two effects share a
        // type, the later one wins.
        switch (effect.uniform_type) {
        case 1:
            block.noise_amount = effect.intensity;
            break;
        case 2:
            block.saturation = effect.intensity;
            break;
        case 3:
            block.brightness = effect.intensity;
            break;
        case 4:
            block.contrast = effect.intensity;
            break;
        case 5:
            block.film_grain = effect.intensity;
            break;
        case 6:
            block.tv_stripes = effect.intensity;
            break;
        case 7:
            block.cutoff = effect.intensity;
            break;
        case 8:
            std::memcpy(block.tint, effect.rgb, sizeof(block.tint));
            break;
        case 9:
            block.dither = effect.intensity;
            break;
        default:
            break;
        }
    }
    return block;
}

// The first directional light that goes with a sun that has glare and lies
// ahead of the viewer; false when there is none.
bool lightshaft_sun_direction(vec3d* direction)
{
    const post_lightshaft_hooks& hooks = post_lightshaft_hooks_get();
    // Hooks may be unset; without a sun count there are no suns and the search ends at once.
    const int suns = hooks.sun_instance_count ? hooks.sun_instance_count() : 0;
    for (size_t i = 0; i < Directional_lights.size(); ++i) {
        // Light i is paired with sun i by index, so lights past the last sun have no glare to ask
        // about.
        if (static_cast<int>(i) >= suns) {
            break;
        }
        if (!hooks.sun_has_glare || !hooks.sun_has_glare(static_cast<int>(i))) {
            continue;
        }
        vec3d d;
        vm_vec_copy_scale(&d, &Directional_lights[i].vec, -1.0f);
        // For unit vectors the limit of 0.7 is an angle of about 45.6 degrees from the view axis.
        if (vm_vec_dot_product(&d, &View_orientation.fvec) > LIGHTSHAFT_MIN_DOT) {
            *direction = d;
            return true;
        }
    }
    return false;
}

} // namespace

// ---- Shared by the passes ----

void post_set_sampler(const char* name, int unit)
{
    // Acts on the current shader, so the shader has to be selected first; with no shader or
    // program the call does nothing.
    if (Current_shader != nullptr && Current_shader->program) {
        Current_shader->program->getUniforms().setUniformi(name, unit);
    }
}

void post_use_shader(shader_type kind, unsigned int flags, std::initializer_list<std::pair<const char*, int>> samplers)
{
    // The variant becomes current before the loop, because the sampler uniforms are set on the
    // current program.
    opengl_shader_set_current(gr_opengl_find_or_create_shader(kind, flags));
    for (const auto& sampler : samplers) {
        post_set_sampler(sampler.first, sampler.second);
    }
}

void post_bind_texture(GLuint unit, GLuint texture)
{
    // The unit comes first, as the target and texture apply to the active unit. It stays active
    // afterwards, which the glTexParameteri and glGenerateMipmap calls that follow a bind rely on.
    GL_state.Texture.SetActiveUnit(unit);
    GL_state.Texture.SetTarget(GL_TEXTURE_2D);
    GL_state.Texture.Enable(texture);
}

// Blocks from all passes share the GenericData binding, so each call replaces the previous block
// and must come before the draw that reads it.
void post_bind_generic_block(const void* data, std::size_t size)
{
    UniformBufferSlice slice = uniform_buffer_manager->acquireSlice(uniform_block_type::GenericData, 1, size);
    std::memcpy(slice.aligner().addElement(), data, size);
    slice.upload();
    gr_screen.op_bind_uniform_buffer(uniform_block_type::GenericData, slice.getCurrentElementBufferOffset(), size,
        slice.bufferHandle());
}

void post_draw_full_screen(float u, float v)
{
    opengl_draw_full_screen_textured(0.0f, 0.0f, u, v);
}

void post_draw_full_screen_scene()
{
    // Stops at the scene scales instead of 1.0, so that just the used part of a scene texture is
    // sampled.
    opengl_draw_full_screen_textured(0.0f, 0.0f, Scene_texture_u_scale, Scene_texture_v_scale);
}

// Makes a single-level, linearly filtered, clamped texture. It is left bound on unit 0, and the
// caller has to delete the returned name.
GLuint post_make_texture(int width, int height, GLenum internal_format, const char* label)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    post_bind_texture(0, texture);
    opengl_set_object_label(GL_TEXTURE, texture, label);
    if (GLAD_GL_ARB_texture_storage) {
        glTexStorage2D(GL_TEXTURE_2D, 1, internal_format, width, height);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // No pixels are uploaded, yet GL still wants a format that goes with the internal one:
        // GL_RG8 takes GL_RG, GL_R8 takes GL_RED, and the rest are described as GL_RGBA.
        const GLenum format = internal_format == GL_RG8 ? GL_RG : (internal_format == GL_R8 ? GL_RED : GL_RGBA);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal_format), width, height, 0, format,
            GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return texture;
}

// ---- Objects ----

bool opengl_post_init_framebuffer()
{
    post_width = std::min(gr_screen.saved_width, static_cast<int>(GL_max_renderbuffer_size));
    post_height = std::min(gr_screen.saved_height, static_cast<int>(GL_max_renderbuffer_size));

    glGenFramebuffers(1, &Bloom_framebuffer);
    glGenTextures(2, Bloom_textures);
    for (GLuint texture : Bloom_textures) {
        bloom_make_texture(texture);
    }

    post_bind_framebuffer_zero();
    // Runs for FXAA modes too, as the test is just for a mode other than None.
    if (Gr_aa_mode != AntiAliasMode::None) {
        opengl_smaa_init();
    }
    post_bind_framebuffer_zero();

    return opengl_check_for_errors("post_init_framebuffer()") == 0;
}

void opengl_post_delete_framebuffers()
{
    opengl_delete_framebuffer_name(&Post_framebuffer);
    opengl_delete_framebuffer_name(&Bloom_framebuffer);
    opengl_delete_texture_name(&Bloom_textures[0]);
    opengl_delete_texture_name(&Bloom_textures[1]);
    opengl_smaa_delete();
}

// ---- The chain ----

void gr_opengl_post_begin()
{
    // The Post_in_frame test stops a repeated call from pushing the framebuffer state twice;
    // opengl_post_process_end pops one such push per frame.
    if (!Post_initialized || Post_in_frame) {
        return;
    }
    GL_state.PushFramebufferState();
    GL_state.BindFrameBuffer(Post_framebuffer);
    // A framebuffer object draws to a colour attachment, while the default framebuffer has none
    // and needs GL_BACK.
    glDrawBuffer(Post_framebuffer != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Post_in_frame = true;
}

// Leaves Bloom_framebuffer bound with the scene colour attached, and opengl_post_tonemap carries
// on from there.
void opengl_post_bloom()
{
    post_step step("Bloom", tracing::Bloom);
    const bool scissor = GL_state.ScissorTest(GL_FALSE);
    const int bloom_w = bloom_level_size(post_width, 0);
    const int bloom_h = bloom_level_size(post_height, 0);

    {
        post_step bright("Bloom bright pass", tracing::BloomBrightPass);
        GL_state.BindFrameBuffer(Bloom_framebuffer);
        post_attach_color(Bloom_textures[0]);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glViewport(0, 0, bloom_w, bloom_h);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        post_use_shader(SDR_TYPE_BLOOM_BRIGHTPASS, 0, {{"tex", 0}});
        post_bind_texture(0, Scene_color_texture);
        post_draw_full_screen(1.0f, 1.0f);

        post_bind_texture(0, Bloom_textures[0]);
        // Spreads the bright pass into the smaller levels, so each level has its own input for the
        // blur. It must follow the draw, or the levels would hold old contents.
        glGenerateMipmap(GL_TEXTURE_2D);
    }

    // Twice over: vertically into [1], then horizontally back into [0],
    // every level.
    for (int iteration = 0; iteration < 2; ++iteration) {
        post_step iteration_step("Bloom iteration step", tracing::BloomIterationStep);
        for (int d = 0; d < 2; ++d) {
            // Pass 0 goes from [0] to [1] and pass 1 from [1] to [0], so each iteration ends in
            // [0], the texture the composite reads.
            const GLuint source = Bloom_textures[d];
            const GLuint target = Bloom_textures[1 - d];
            post_use_shader(SDR_TYPE_GAUSSIAN_BLUR, d == 0 ? SDR_FLAG_BLUR_VERTICAL : SDR_FLAG_BLUR_HORIZONTAL,
                {{"tex", 0}});
            post_bind_texture(0, source);
            for (int level = 0; level < BLOOM_LEVELS; ++level) {
                const int w = bloom_level_size(post_width, level);
                const int h = bloom_level_size(post_height, level);
                blur_data block = {};
                // One texel along the blur axis: at level 0 of a 1920x1080 screen, 1/540 for the
                // vertical pass and 1/960 for the horizontal one.
                block.texSize = 1.0f / static_cast<float>(d == 1 ? w : h);
                block.level = level;
                post_bind_block(block);
                post_attach_color(target, level);
                glViewport(0, 0, w, h);
                post_draw_full_screen(1.0f, 1.0f);
            }
        }
    }

    {
        post_step composite("Bloom composite step", tracing::BloomCompositeStep);
        // Draws straight into the scene colour. The additive blend below keeps what is there, so
        // this pass must not clear.
        post_attach_color(Scene_color_texture);
        post_use_shader(SDR_TYPE_BLOOM_COMPOSITING, 0, {{"tex", 0}});
        bloom_composition_data block = {};
        // The setting is a percentage: 50 becomes 0.5.
        block.bloom_intensity = static_cast<float>(Gr_bloom_intensity) / 100.0f;
        block.levels = BLOOM_LEVELS;
        post_bind_block(block);
        post_bind_texture(0, Bloom_textures[0]);
        GL_state.BlendFunc(GL_ONE, GL_ONE);
        GL_state.Blend(GL_TRUE);
        glViewport(0, 0, gr_screen.saved_width, gr_screen.saved_height);
        post_draw_full_screen(1.0f, 1.0f);
        // Back to plain overwriting, since the tonemap draw that follows must replace its target
        // and not add to it.
        GL_state.BlendFunc(GL_ONE, GL_ZERO);
        GL_state.Blend(GL_FALSE);
    }

    GL_state.ScissorTest(scissor ? GL_TRUE : GL_FALSE);
}

void opengl_post_tonemap()
{
    post_step step("Tonemapping", tracing::Tonemapping);
    post_use_shader(SDR_TYPE_TONEMAPPING, 0, {{"tex", 0}});
    tonemapping_data block = {};
    block.exposure = TONEMAPPING_EXPOSURE;
    post_bind_block(block);
    // No framebuffer is bound here, so the texture goes onto the bound one, Bloom_framebuffer when
    // bloom ran just before. It also displaces the scene colour left attached by the composite,
    // which this draw samples.
    post_attach_color(Scene_ldr_texture);
    post_bind_texture(0, Scene_color_texture);
    post_draw_full_screen_scene();
}

void opengl_post_lightshafts()
{
    post_step step("Lightshafts", tracing::Lightshafts);
    post_use_shader(SDR_TYPE_LIGHTSHAFTS, 0);

    const post_lightshaft_hooks& hooks = post_lightshaft_hooks_get();
    const lightshaft_parameters& ls = Post_processing_manager->lightshafts;
    if ((hooks.subspace_effect_on && hooks.subspace_effect_on()) || !ls.on || Cmdline_no_lightshafts) {
        return;
    }

    vec3d d;
    if (!lightshaft_sun_direction(&d)) {
        return;
    }

    lightshaft_data block = {};
    // Maps the angle off the view axis to a texture coordinate. A sun dead ahead has a dot product
    // of 0 and lands at 0.5, the centre; 0.5 to the right is 30 degrees, so 1/6 * 1.5 + 0.5 =
    // 0.75.
    block.sun_pos[0] = std::asin(vm_vec_dot_product(&d, &View_orientation.rvec)) / POST_PI * 1.5f + 0.5f;
    block.sun_pos[1] =
        std::asin(vm_vec_dot_product(&d, &View_orientation.uvec)) / POST_PI * 1.5f * gr_screen.clip_aspect + 0.5f;
    block.density = ls.density;
    block.weight = ls.weight;
    block.falloff = ls.falloff;
    // Both intensities scale with the sun's visibility, so the shafts fade as it is covered.
    block.intensity = ls.intensity * Sun_visibility_factor;
    block.cp_intensity = ls.cps_intensity * Sun_visibility_factor;

    post_set_sampler("scene", 0);
    post_set_sampler("cockpit", 1);
    post_bind_block(block);
    post_bind_texture(0, Scene_depth_texture);
    post_bind_texture(1, Cockpit_depth_texture);

    // Adds the shafts to the image already in the bound target.
    GL_state.Blend(GL_TRUE);
    GL_state.BlendFunc(GL_ONE, GL_ONE);
    GL_state.DepthMask(GL_FALSE);
    post_draw_full_screen_scene();
    GL_state.Blend(GL_FALSE);
}

void opengl_post_process_end()
{
    if (!Post_initialized || !Post_processing_manager) {
        return;
    }
    post_step step("Draw scene texture", tracing::DrawSceneTexture);

    // Each setter hands back the previous state, which is restored at the end. The passes draw
    // full-screen quads that depth testing or culling could drop.
    const bool depth_test = GL_state.DepthTest(GL_FALSE);
    const bool depth_mask = GL_state.DepthMask(GL_FALSE);
    const bool blend = GL_state.Blend(GL_FALSE);
    const bool cull = GL_state.CullFace(GL_FALSE);
    GL_state.PushFramebufferState();

    // The order matters: bloom adds to the scene colour, tonemapping turns that into the LDR
    // texture, and the final draw reads the LDR texture.
    opengl_post_bloom();
    opengl_post_tonemap();

    if (!GL_rendering_to_texture) {
        if (gr_is_smaa_mode(Gr_aa_mode)) {
            opengl_post_smaa();
        } else if (gr_is_fxaa_mode(Gr_aa_mode)) {
            opengl_post_fxaa();
        }
    }

    opengl_post_lightshafts();

    {
        post_step effects("Draw post effects", tracing::DrawPostEffects);
        // Undoes this function's own push, so the clear applies to the framebuffer that was bound
        // on entry.
        GL_state.PopFramebufferState();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);

        // A negative index means no effect was set by name, and the variant with just the
        // always-on effects is used.
        const int handle = Post_active_shader_index >= 0
                               ? Post_active_shader_index
                               : gr_opengl_find_or_create_shader(SDR_TYPE_POST_PROCESSING,
                                     post_always_on_variant_flags());
        opengl_shader_set_current(handle);
        post_set_sampler("tex", 0);
        post_set_sampler("depth_tex", 1);
        post_bind_texture(0, Scene_ldr_texture);
        post_bind_texture(1, Scene_depth_texture);

        // Taken from the shader really in use, so the values filled in match the effects compiled
        // into it.
        const unsigned int flags = Current_shader != nullptr ? Current_shader->flags : 0;
        post_bind_block(post_effects_values(flags));

        // Matches the push made by gr_opengl_post_begin, so the final quad goes to the framebuffer
        // bound before the frame was opened.
        GL_state.PopFramebufferState();
        post_draw_full_screen_scene();
    }

    GL_state.DepthTest(depth_test ? GL_TRUE : GL_FALSE);
    GL_state.DepthMask(depth_mask ? GL_TRUE : GL_FALSE);
    GL_state.Blend(blend ? GL_TRUE : GL_FALSE);
    GL_state.CullFace(cull ? GL_TRUE : GL_FALSE);
    opengl_shader_set_current();
    // Lets the next gr_opengl_post_begin open a frame again.
    Post_in_frame = false;
}
