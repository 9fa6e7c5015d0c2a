// The anti-aliasing passes of the post-processing chain: FXAA in two draws,
// SMAA in three draws into its own targets and a copy back, both smoothing
// Scene_ldr_texture in place; and the SMAA lookup textures and targets.
#include "graphics/opengl/gropenglpostprocessing.h"

#include "graphics/opengl/gropenglpostprocessing_local.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglscenetexture.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglsmaa_tables.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengluniforms.h"

#include "graphics/2d.h"
#include "graphics/gr_options.h"
#include "tracing/categories.h"

using namespace kgl;

// The SMAA objects; zero means not made. opengl_post_smaa tests the area texture alone to decide
// whether to build them, so they must be made and deleted together.
GLuint Smaa_area_texture = 0;
GLuint Smaa_search_texture = 0;
GLuint Smaa_edge_texture = 0;
GLuint Smaa_edge_framebuffer = 0;
GLuint Smaa_blend_texture = 0;
GLuint Smaa_blend_framebuffer = 0;
GLuint Smaa_output_texture = 0;
GLuint Smaa_output_framebuffer = 0;

namespace {

// Starts from a zeroed block, so fields other than the target size reach the shader as 0.
graphics::generic_data::aa_data aa_block_values()
{
    graphics::generic_data::aa_data block = {};
    block.rt_w = static_cast<float>(post_width);
    block.rt_h = static_cast<float>(post_height);
    return block;
}

// One post-size RGBA8 texture and the framebuffer that draws into it.
void smaa_make_target(GLuint* texture, const char* texture_label, GLuint* framebuffer, const char* framebuffer_label)
{
    *texture = post_make_texture(post_width, post_height, GL_RGBA8, texture_label);
    glGenFramebuffers(1, framebuffer);
    // Leaves the new framebuffer bound, so callers that need the earlier binding must save and
    // restore it, as opengl_smaa_init does.
    GL_state.BindFrameBuffer(*framebuffer);
    opengl_set_object_label(GL_FRAMEBUFFER, *framebuffer, framebuffer_label);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
    // The draw buffer belongs to the framebuffer object, so setting it once here serves each later
    // pass into this target.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
}

// Binds a SMAA target and clears it, so that nothing of an earlier frame
// survives where the pass draws nothing.
void smaa_begin_target(GLuint framebuffer)
{
    GL_state.BindFrameBuffer(framebuffer);
    const GLfloat clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // This clear obeys the colour mask, which opengl_post_smaa opens before its passes. Every
    // channel becomes 0 except alpha, which becomes 1.
    glClearBufferfv(GL_COLOR, 0, clear);
}

// The shaders are compiled for one anti-aliasing mode. When the chosen mode has changed since
// then, they are rebuilt before a pass uses them; otherwise this costs one comparison.
void aa_check_compiled_mode()
{
    if (Post_aa_compiled_mode != Gr_aa_mode) {
        opengl_post_recompile_aa_shaders();
    }
}

} // namespace

// ---- SMAA objects ----

GLuint opengl_smaa_lookup_texture(int width, int height, GLenum internal_format, const unsigned char* data,
    const char* label)
{
    // The upload below acts on the bound texture, so it relies on post_make_texture leaving the
    // new one bound. The data is one byte per channel: width * height * 2 bytes for GL_RG8, and
    // width * height for the single-channel format.
    const GLuint texture = post_make_texture(width, height, internal_format, label);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, internal_format == GL_RG8 ? GL_RG : GL_RED,
        GL_UNSIGNED_BYTE, data);
    return texture;
}

void opengl_smaa_edge_target()
{
    smaa_make_target(&Smaa_edge_texture, "SMAA Edge detection texture", &Smaa_edge_framebuffer,
        "SMAA Edge detection framebuffer");
}

void opengl_smaa_blend_target()
{
    smaa_make_target(&Smaa_blend_texture, "SMAA Blending weight calculation texture", &Smaa_blend_framebuffer,
        "SMAA Blending widght calculation framebuffer");
}

void opengl_smaa_output_target()
{
    smaa_make_target(&Smaa_output_texture, "SMAA output texture", &Smaa_output_framebuffer,
        "SMAA neighborhood blending framebuffer");
}

void opengl_smaa_init()
{
    // Making the targets binds their framebuffers; the push and pop give the caller its own
    // binding back, which matters because opengl_post_smaa can call this in the middle of a frame.
    GL_state.PushFramebufferState();
    Smaa_area_texture = opengl_smaa_lookup_texture(SMAA_AREA_TABLE_WIDTH, SMAA_AREA_TABLE_HEIGHT, GL_RG8,
        smaa_area_table().data(), "SMAA Area Texture");
    Smaa_search_texture = opengl_smaa_lookup_texture(SMAA_SEARCH_TABLE_WIDTH, SMAA_SEARCH_TABLE_HEIGHT, GL_R8,
        smaa_search_table().data(), "SMAA Search Texture");
    opengl_smaa_edge_target();
    opengl_smaa_blend_target();
    opengl_smaa_output_target();
    GL_state.PopFramebufferState();
}

void opengl_smaa_delete()
{
    // Framebuffers go before the textures attached to them, so no target is left with a deleted
    // attachment.
    opengl_delete_framebuffer_name(&Smaa_edge_framebuffer);
    opengl_delete_framebuffer_name(&Smaa_blend_framebuffer);
    opengl_delete_framebuffer_name(&Smaa_output_framebuffer);
    opengl_delete_texture_name(&Smaa_area_texture);
    opengl_delete_texture_name(&Smaa_search_texture);
    opengl_delete_texture_name(&Smaa_edge_texture);
    opengl_delete_texture_name(&Smaa_blend_texture);
    opengl_delete_texture_name(&Smaa_output_texture);
}

// ---- FXAA ----

void opengl_post_fxaa()
{
    post_step step("FXAA", tracing::FXAA);
    // Must come before the first post_use_shader, so that both draws use programs built for the
    // current mode.
    aa_check_compiled_mode();

    // Both draws use the framebuffer the caller has bound and exchange its colour attachment,
    // because a texture cannot reliably be read while it is being drawn into. The first reads
    // Scene_ldr_texture and writes Scene_luminance_texture; the second goes the other way.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    GL_state.ColorMask(true, true, true, true);

    // The picture with its luma in alpha.
    post_use_shader(SDR_TYPE_FXAA_PREPASS, 0, {{"tex", 0}});
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Scene_luminance_texture, 0);
    post_bind_texture(0, Scene_ldr_texture);
    post_draw_full_screen_scene();

    post_use_shader(SDR_TYPE_FXAA, 0);
    // Attaching Scene_ldr_texture again puts the smoothed picture where the input was and leaves
    // the framebuffer drawing into it for the passes that follow.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Scene_ldr_texture, 0);
    post_set_sampler("tex0", 0);
    post_bind_block(aa_block_values());
    post_bind_texture(0, Scene_luminance_texture);
    post_draw_full_screen_scene();

    opengl_shader_set_current();
}

// ---- SMAA ----

void opengl_smaa_detect_edges()
{
    // First of three passes that feed each other: edges found in the picture go into the edge
    // texture, which the weights pass reads next.
    post_step step("SMAA Detect Edges", tracing::SMAAEdgeDetection);
    smaa_begin_target(Smaa_edge_framebuffer);
    post_use_shader(SDR_TYPE_SMAA_EDGE_DETECTION, 0, {{"colorTex", 0}});
    post_bind_texture(0, Scene_ldr_texture);
    post_draw_full_screen_scene();
}

void opengl_smaa_blending_weights()
{
    post_step step("SMAA Blending Weights calculation", tracing::SMAACalculateBLendingWeights);
    smaa_begin_target(Smaa_blend_framebuffer);
    // Unit numbers here must match the binds below: the edges of the previous pass on 0, and the
    // two lookup tables on 1 and 2.
    post_use_shader(SDR_TYPE_SMAA_BLENDING_WEIGHT, 0, {{"edgesTex", 0}, {"areaTex", 1}, {"searchTex", 2}});
    post_bind_texture(0, Smaa_edge_texture);
    post_bind_texture(1, Smaa_area_texture);
    post_bind_texture(2, Smaa_search_texture);
    post_draw_full_screen_scene();
}

void opengl_smaa_neighborhood_blending()
{
    post_step step("SMAA Neighborhood Blending", tracing::SMAANeighborhoodBlending);
    // Reads the untouched picture together with the weights, so the result has to go to a separate
    // output texture; opengl_smaa_resolve copies it back.
    smaa_begin_target(Smaa_output_framebuffer);
    post_use_shader(SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING, 0, {{"colorTex", 0}, {"blendTex", 1}});
    post_bind_texture(0, Scene_ldr_texture);
    post_bind_texture(1, Smaa_blend_texture);
    post_draw_full_screen_scene();
}

void opengl_smaa_resolve()
{
    post_step step("SMAA Resolve", tracing::SMAAResolve);
    opengl_shader_set_passthrough(true, false);
    post_bind_texture(0, Smaa_output_texture);
    // The v coordinate runs from its scale at the top edge to 0 at the bottom, because texture
    // rows count upwards while screen rows count down. The scales limit the copy to the used part:
    // a v scale of 0.75 reads the lower three quarters of the texture.
    opengl_draw_textured_quad(0.0f, 0.0f, 0.0f, Scene_texture_v_scale, static_cast<float>(gr_screen.saved_width),
        static_cast<float>(gr_screen.saved_height), Scene_texture_u_scale, 0.0f);
}

void opengl_post_smaa()
{
    post_step step("SMAA", tracing::SMAA);
    aa_check_compiled_mode();

    // Objects that start-up in mode 0 did not make.
    if (Smaa_area_texture == 0) {
        opengl_smaa_init();
    }

    // The three passes bind their own framebuffers, so the caller's binding is saved here and
    // restored before the resolve, which draws into it.
    GL_state.PushFramebufferState();
    GL_state.ColorMask(true, true, true, true);
    // Bound once for all three passes, whose targets share the post-processing size.
    post_bind_block(aa_block_values());

    opengl_smaa_detect_edges();
    opengl_smaa_blending_weights();
    opengl_smaa_neighborhood_blending();

    // Back to Bloom_framebuffer, which still draws into Scene_ldr_texture.
    GL_state.PopFramebufferState();
    opengl_smaa_resolve();
}
