/*
 * Builds the off-screen framebuffer that the 3D scene is drawn into, sends drawing there between
 * scene begin and end, and at the end copies the colour texture to the framebuffer bound before,
 * or leaves that to op_post_end. Setup must succeed first: scene_textures_ready gates begin and
 * shutdown, and Scene_framebuffer_in_frame gates the end and the effect copy, so after a failed
 * setup a frame passes through without effect. The scene end also drives the noise textures,
 * updating them at most once a frame. Framebuffer and texture bindings go through GL_state, which
 * keeps track of what is bound.
 */
#include "graphics/opengl/gropenglscenetexture.h"

#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropengldeferred.h"
#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglrendertarget.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/gr_options.h"
#include "graphics/post_processing.h"
#include "graphics/vertex_layout.h"
#include "io/timer.h"
#include "render/view_vertex.h"
#include "tracing/categories.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace kgl;

namespace {

// The cockpit depth texture is the depth attachment (between a save and its
// restore).
bool zbuffer_saved = false;

// Side length in texels of both noise textures. The numbers in opengl_update_distortion follow
// from it: 0.96875 is 31/32, 0.03125 is 1/32 and 33 points are 32 + 1, so a new size means
// changing those too.
constexpr int DISTORTION_SIZE = 32;
// Seconds to exceed before the noise moves on. At 0.016 s a frame the timer reads 0.016, then
// 0.032, so every second frame updates.
constexpr float DISTORTION_INTERVAL = 0.03f;

struct scene_texture_spec {
    GLuint* name;
    GLenum internal_format;
    // No pixels are uploaded, yet GL still rejects a format that does not fit the internal one, so
    // depth rows need GL_DEPTH_COMPONENT here.
    GLenum upload_format;
    GLenum upload_type;
    bool depth;
    int color_attachment; // -1: not attached as colour
    const char* label;
};

// The depth-test, depth-write, blend and cull switches a pass turns off and
// puts back.
class scene_state_guard {
public:
    // Each GL_state setter returns the setting it replaces, so switching off and remembering take
    // one call.
    scene_state_guard()
        : m_depth_test(GL_state.DepthTest(GL_FALSE)), m_depth_mask(GL_state.DepthMask(GL_FALSE)),
          m_blend(GL_state.Blend(GL_FALSE)), m_cull(GL_state.CullFace(GL_FALSE))
    {
    }
    ~scene_state_guard()
    {
        GL_state.DepthTest(m_depth_test ? GL_TRUE : GL_FALSE);
        GL_state.DepthMask(m_depth_mask ? GL_TRUE : GL_FALSE);
        GL_state.Blend(m_blend ? GL_TRUE : GL_FALSE);
        GL_state.CullFace(m_cull ? GL_TRUE : GL_FALSE);
    }
    // A copy would put the same settings back a second time, when others may be in force.
    scene_state_guard(const scene_state_guard&) = delete;
    scene_state_guard& operator=(const scene_state_guard&) = delete;

private:
    bool m_depth_test;
    bool m_depth_mask;
    bool m_blend;
    bool m_cull;
};

// Leaves unit 0 active, which callers rely on: glTexParameteri and glTexImage2D act on the texture
// bound to the active unit.
void scene_bind_texture_unit0(GLuint texture)
{
    GL_state.Texture.SetActiveUnit(0);
    GL_state.Texture.SetTarget(GL_TEXTURE_2D);
    GL_state.Texture.Enable(texture);
}

// Needs scene_width and scene_height to be set. The contents stay undefined until something clears
// the texture or draws into it.
GLuint scene_make_texture(const scene_texture_spec& spec)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    scene_bind_texture_unit0(texture);

    // Only mip level 0 is allocated, so the minifying filter must be one that uses no mipmaps;
    // with GL's default the texture would be incomplete.
    const GLint filter = spec.depth ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    if (spec.depth) {
        // With comparison off, a shader reads the stored depth itself and not the result of a test
        // against a reference value.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(spec.internal_format), scene_width, scene_height, 0,
        spec.upload_format, spec.upload_type, nullptr);
    opengl_set_object_label(GL_TEXTURE, texture, spec.label);
    return texture;
}

// Every scene texture, in creation order.
GLuint* const Scene_texture_names[] = {&Scene_color_texture, &Scene_ldr_texture, &Scene_position_texture,
    &Scene_normal_texture, &Scene_specular_texture, &Scene_emissive_texture, &Scene_luminance_texture,
    &Scene_effect_texture, &Cockpit_depth_texture, &Scene_depth_texture};

void scene_delete_distortion_objects()
{
    opengl_delete_framebuffer_name(&Distortion_framebuffer);
    opengl_delete_texture_name(&Distortion_texture[0]);
    opengl_delete_texture_name(&Distortion_texture[1]);
}

// On false the objects still exist and the caller deletes them. The distortion framebuffer stays
// bound either way. Both textures get storage here because opengl_update_distortion attaches them
// in turn.
bool scene_make_distortion_objects()
{
    glGenFramebuffers(1, &Distortion_framebuffer);
    GL_state.BindFrameBuffer(Distortion_framebuffer);
    for (GLuint& texture : Distortion_texture) {
        glGenTextures(1, &texture);
        scene_bind_texture_unit0(texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_REPEAT);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, DISTORTION_SIZE, DISTORTION_SIZE, 0, GL_BGRA,
            GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Distortion_texture[0], 0);
    return opengl_check_framebuffer() == 0;
}

void scene_features_off()
{
    Gr_post_processing_enabled = false;
    Gr_enable_soft_particles = false;
}

// Each vertex is x, y, u, v: 16 bytes, with the texture coordinates at byte 8. The arrays in both
// drawing routines must keep this order.
vertex_layout scene_quad_layout()
{
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, 4 * sizeof(float), 0);
    layout.add_component(FORMAT_TEXCOORD2, 4 * sizeof(float), 2 * sizeof(float));
    return layout;
}

} // namespace

// ---- Scene framebuffer ----

void opengl_delete_texture_name(GLuint* texture)
{
    if (*texture != 0) {
        GL_state.Texture.UnbindTexture(*texture);
        glDeleteTextures(1, texture);
        *texture = 0;
    }
}

void opengl_delete_framebuffer_name(GLuint* framebuffer)
{
    if (*framebuffer != 0) {
        // GL falls back to framebuffer 0 by itself when the bound one is deleted, but GL_state
        // would go on naming the old one. Rebinding through GL_state keeps the two in step, which
        // matters once GL hands out the same number again.
        if (GL_state.GetCurrentFramebuffer() == *framebuffer) {
            GL_state.BindFrameBuffer(0);
        }
        glDeleteFramebuffers(1, framebuffer);
        *framebuffer = 0;
    }
}

void opengl_setup_scene_textures()
{
    // Each early return below leaves this false, and gr_opengl_scene_texture_begin then does
    // nothing.
    scene_textures_ready = false;

    if (Cmdline_no_fbo) {
        scene_features_off();
        Gr_framebuffer_effects.reset();
        Scene_color_texture = 0;
        Scene_ldr_texture = 0;
        Scene_effect_texture = 0;
        Scene_depth_texture = 0;
        return;
    }

    // With a driver limit of 4096, a saved width of 5120 gives 4096. All the textures in the table
    // share this size, as one framebuffer draws to them.
    scene_width = std::min(gr_screen.saved_width, static_cast<int>(GL_max_renderbuffer_size));
    scene_height = std::min(gr_screen.saved_height, static_cast<int>(GL_max_renderbuffer_size));

    glGenFramebuffers(1, &Scene_framebuffer);
    GL_state.BindFrameBuffer(Scene_framebuffer);
    opengl_set_object_label(GL_FRAMEBUFFER, Scene_framebuffer, "Scene framebuffer");

    // The order of the last two rows matters: the cockpit depth is attached just long enough to be
    // cleared, then the scene depth replaces it and stays attached. Colour attachments 0 to 4 are
    // the ones cleared at a deferred scene begin, and 5 is the target of the effect copy.
    const scene_texture_spec specs[] = {
        {&Scene_color_texture, GL_RGBA16F, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, 0, "Scene color texture"},
        {&Scene_ldr_texture, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, -1, "Scene LDR texture"},
        {&Scene_position_texture, GL_RGBA16F, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, 1,
            "Scene Position texture"},
        {&Scene_normal_texture, GL_RGBA16F, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, 2, "Scene Normal texture"},
        {&Scene_specular_texture, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, 3, "Scene Specular texture"},
        {&Scene_emissive_texture, GL_RGBA16F, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, 4,
            "Scene Emissive texture"},
        {&Scene_luminance_texture, GL_RGBA16F, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, -1,
            "Scene Luminance texture"},
        {&Scene_effect_texture, GL_RGBA16F, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, 5, "Scene Effect texture"},
        {&Cockpit_depth_texture, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT, true, -1,
            "Cockpit depth texture"},
        {&Scene_depth_texture, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT, true, -1, "Scene depth texture"},
    };
    for (const scene_texture_spec& spec : specs) {
        *spec.name = scene_make_texture(spec);
        if (spec.color_attachment >= 0) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + spec.color_attachment),
                GL_TEXTURE_2D, *spec.name, 0);
        } else if (spec.name == &Cockpit_depth_texture) {
            // The cockpit's depth starts cleared.
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Cockpit_depth_texture, 0);
            // glClear obeys the depth mask, so the depth mode is set before it.
            gr_screen.op_set_zbuffer_mode(3);
            glClear(GL_DEPTH_BUFFER_BIT);
        } else if (spec.name == &Scene_depth_texture) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Scene_depth_texture, 0);
        }
    }

    // GL stores this choice with the framebuffer; it makes attachment 0 the source of the blit in
    // gr_opengl_copy_effect_texture.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    if (opengl_check_framebuffer() != 0) {
        GL_state.BindFrameBuffer(0);
        opengl_delete_framebuffer_name(&Scene_framebuffer);
        for (GLuint* texture : Scene_texture_names) {
            opengl_delete_texture_name(texture);
        }
        scene_features_off();
        return;
    }

    // When neither effect is on, no noise is built; opengl_update_distortion recognises that by a
    // framebuffer name of 0.
    if (Gr_framebuffer_effects[FramebufferEffects::Thrusters] ||
        Gr_framebuffer_effects[FramebufferEffects::Shockwaves]) {
        if (!scene_make_distortion_objects()) {
            GL_state.BindFrameBuffer(0);
            scene_delete_distortion_objects();
            return;
        }
    }

    if (opengl_check_for_errors("post_init_framebuffer()")) {
        Scene_color_texture = 0;
        Scene_depth_texture = 0;
        scene_features_off();
        return;
    }

    GL_state.BindFrameBuffer(0);
    scene_textures_ready = true;
    Scene_framebuffer_in_frame = false;
}

void opengl_scene_texture_shutdown()
{
    if (!scene_textures_ready) {
        return;
    }
    for (GLuint* texture : Scene_texture_names) {
        opengl_delete_texture_name(texture);
    }
    opengl_delete_framebuffer_name(&Scene_framebuffer);
    scene_delete_distortion_objects();
    scene_textures_ready = false;
    Scene_framebuffer_in_frame = false;
}

// Changes the attachment of whichever framebuffer is bound, so it belongs inside a scene frame.
// With post-processing the clear hits the cockpit texture and the scene depth survives; otherwise
// the depth in use is cleared and there is nothing to restore.
void gr_opengl_post_save_zbuffer()
{
    opengl_debug_scope group("Save z-Buffer");
    if (Post_processing_manager && Gr_post_processing_enabled && Cockpit_depth_texture != 0) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Cockpit_depth_texture, 0);
        gr_screen.op_clear_zbuffer(1);
        zbuffer_saved = true;
    } else {
        gr_screen.op_clear_zbuffer(1);
    }
}

// Decides by zbuffer_saved and not by the post-processing flag, so a change of that flag after the
// save cannot leave the cockpit texture attached.
void gr_opengl_post_restore_zbuffer()
{
    opengl_debug_scope group("Restore z-Buffer");
    if (!zbuffer_saved) {
        return;
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Scene_depth_texture, 0);
    zbuffer_saved = false;
}

// ---- Full-screen drawing ----

void opengl_draw_full_screen_textured(float u_lo, float v_lo, float u_hi, float v_hi)
{
    opengl_debug_scope group("Draw full screen triangle");
    const float vertices[] = {
        -1.0f, -1.0f, u_lo, v_lo,
        3.0f, -1.0f, 2.0f * u_hi, v_lo,
        -1.0f, 3.0f, u_lo, 2.0f * v_hi,
    };
    vertex_layout layout = scene_quad_layout();
    opengl_render_primitives_immediate(PRIM_TYPE_TRIS, &layout, 3, vertices, sizeof(vertices));
}

void opengl_draw_textured_quad(float x_a, float y_a, float u_a, float v_a, float x_b, float y_b, float u_b,
    float v_b)
{
    opengl_debug_scope group("Draw textured quad");
    const float vertices[] = {
        x_a, y_a, u_a, v_a,
        x_a, y_b, u_a, v_b,
        x_b, y_a, u_b, v_a,
        x_b, y_b, u_b, v_b,
    };
    vertex_layout layout = scene_quad_layout();
    opengl_render_primitives_immediate(PRIM_TYPE_TRI_STRIP, &layout, 4, vertices, sizeof(vertices));
}

// ---- Scene frame ----

void gr_opengl_scene_texture_begin()
{
    // A begin inside an open frame is ignored, so the framebuffer state is pushed once and the
    // first end closes the frame.
    if (!scene_textures_ready || Scene_framebuffer_in_frame) {
        return;
    }
    opengl_debug_scope group("Begin scene texture");
    trace_scope_guard scope(tracing::SceneTextureBegin);

    GL_state.PushFramebufferState();
    GL_state.BindFrameBuffer(Scene_framebuffer);

    // A render target may be smaller than the scene textures and then fills just a part of them: a
    // width of 512 in a 1024 wide scene gives 0.5. The clamp keeps a larger target from sampling
    // past the edge.
    if (GL_rendering_to_texture) {
        Scene_texture_u_scale =
            std::clamp(static_cast<float>(gr_screen.width) / static_cast<float>(scene_width), 0.0f, 1.0f);
        Scene_texture_v_scale =
            std::clamp(static_cast<float>(gr_screen.height) / static_cast<float>(scene_height), 0.0f, 1.0f);
    } else {
        Scene_texture_u_scale = 1.0f;
        Scene_texture_v_scale = 1.0f;
    }

    if (Gr_deferred_lighting_disabled || Cmdline_no_deferred) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // glClear touches only the selected draw buffers, so all five are selected for it, and
        // then attachment 0 alone for ordinary drawing.
        const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
            GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4};
        glDrawBuffers(5, buffers);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Alpha writes stay off for the rest of the scene.
        opengl_clear_deferred_buffers();
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
    }

    Scene_framebuffer_in_frame = true;
    if (Gr_post_processing_enabled) {
        Hdr_rendering_active = true;
    }
}

void gr_opengl_scene_texture_end()
{
    if (!Scene_framebuffer_in_frame) {
        return;
    }
    opengl_debug_scope group("End scene texture");
    trace_scope_guard scope(tracing::SceneTextureEnd);

    Distortion_timer += Frame_time_seconds;
    if (Distortion_timer > DISTORTION_INTERVAL) {
        opengl_update_distortion();
        // Dropping the remainder means that a long frame causes one update and not several.
        Distortion_timer = 0.0f;
    }

    if (Gr_post_processing_enabled) {
        // Post-processing draws the scene and restores the framebuffer.
        gr_screen.op_post_end();
    } else {
        opengl_debug_scope draw_group("Draw scene texture");
        trace_scope_guard draw_scope(tracing::DrawSceneTexture);
        scene_state_guard state;

        // Must come before the clear and the quad: it brings back the framebuffer bound at scene
        // begin, which is the destination. Without it the quad would read Scene_color_texture
        // while writing to it.
        GL_state.PopFramebufferState();
        scene_bind_texture_unit0(Scene_color_texture);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);

        opengl_shader_set_passthrough(true, Hdr_rendering_active);
        GL_state.Array.BindArrayBuffer(0);

        const float w = static_cast<float>(gr_screen.width);
        const float h = static_cast<float>(gr_screen.height);
        // For a render target v rises with y. Otherwise v starts at its scale for y = 0 and falls
        // to 0 at y = h, which flips the image vertically.
        if (GL_rendering_to_texture) {
            opengl_draw_textured_quad(0.0f, 0.0f, 0.0f, 0.0f, w, h, Scene_texture_u_scale, Scene_texture_v_scale);
        } else {
            opengl_draw_textured_quad(0.0f, 0.0f, 0.0f, Scene_texture_v_scale, w, h, Scene_texture_u_scale, 0.0f);
        }
    }

    // Reset after op_post_end has run, so post-processing still sees the scales and flags of the
    // scene.
    Scene_texture_u_scale = 1.0f;
    Scene_texture_v_scale = 1.0f;
    Scene_framebuffer_in_frame = false;
    Hdr_rendering_active = false;
}

// Source and destination are two attachments of the same framebuffer. Afterwards shaders can
// sample the scene so far from Scene_effect_texture while draws go on writing attachment 0;
// without the last call those draws would land in the effect texture.
void gr_opengl_copy_effect_texture()
{
    opengl_debug_scope group("Copy effect texture");
    if (!Scene_framebuffer_in_frame) {
        return;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT5);
    glBlitFramebuffer(0, 0, gr_screen.width, gr_screen.height, 0, 0, gr_screen.width, gr_screen.height,
        GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
}

// Reading a texture while drawing into it is undefined in GL, so two take turns:
// Distortion_texture[Distortion_switch] holds the newest image and is read, the other one is
// drawn, and the flip at the end makes that one the newest.
void opengl_update_distortion()
{
    if (Distortion_framebuffer == 0) {
        return;
    }
    opengl_debug_scope group("Update distortion");
    trace_scope_guard scope(tracing::UpdateDistortion);
    scene_state_guard state;

    opengl_shader_set_passthrough(true, Hdr_rendering_active);

    GL_state.PushFramebufferState();
    GL_state.BindFrameBuffer(Distortion_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
        Distortion_texture[1 - Distortion_switch], 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // The vertices below are in screen units. This viewport shrinks the whole screen area to 32 by
    // 32 texels, so w / 32 is one texel across.
    glViewport(0, 0, DISTORTION_SIZE, DISTORTION_SIZE);

    scene_bind_texture_unit0(Distortion_texture[Distortion_switch]);
    glClearColor(0.5f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    const float w = static_cast<float>(gr_screen.width);
    const float h = static_cast<float>(gr_screen.height);

    // The old image, one column further right.
    view_vertex shifted[4] = {};
    // 0.03 * w is 0.96 of a texel, close to one column. The u range up to 0.96875 covers the first
    // 31 of 32 columns, so the last one drops out and column 0 is left for new values.
    const float corners[4][4] = {
        {0.03f * w, h, 0.0f, 0.0f},
        {w, h, 0.96875f, 0.0f},
        {0.03f * w, 0.0f, 0.0f, 1.0f},
        {w, 0.0f, 0.96875f, 1.0f},
    };
    for (int i = 0; i < 4; ++i) {
        shifted[i].screen_x = corners[i][0];
        shifted[i].screen_y = corners[i][1];
        shifted[i].u = corners[i][2];
        shifted[i].v = corners[i][3];
    }
    vertex_layout shifted_layout;
    shifted_layout.add_component(FORMAT_POSITION2, sizeof(view_vertex),
        offsetof(view_vertex, screen_x));
    shifted_layout.add_component(FORMAT_TEXCOORD2, sizeof(view_vertex), offsetof(view_vertex, u));
    opengl_render_primitives_immediate(PRIM_TYPE_TRI_STRIP, &shifted_layout, 4, shifted, sizeof(shifted));

    // A new column of random red and green.
    opengl_shader_set_passthrough(false, Hdr_rendering_active);
    // With w = 1920, x = 1 maps to 32 / 1920, about 0.017 texels, so the points fall in column 0.
    // They stand h / 32 apart: with h = 1080 at 0, 33.75, 67.5 and so on up to 1080.
    view_vertex column[33] = {};
    for (int i = 0; i < 33; ++i) {
        column[i].screen_x = 1.0f;
        column[i].screen_y = h * 0.03125f * static_cast<float>(i);
        column[i].r = static_cast<ubyte>(std::rand() & 0xFF);
        column[i].g = static_cast<ubyte>(std::rand() & 0xFF);
        column[i].b = 255;
        column[i].a = 255;
    }
    vertex_layout column_layout;
    column_layout.add_component(FORMAT_POSITION2, sizeof(view_vertex),
        offsetof(view_vertex, screen_x));
    column_layout.add_component(FORMAT_COLOR4, sizeof(view_vertex), offsetof(view_vertex, r));
    opengl_render_primitives_immediate(PRIM_TYPE_POINTS, &column_layout, 33, column, sizeof(column));

    Distortion_switch = 1 - Distortion_switch;

    GL_state.PopFramebufferState();
    // The viewport was changed with a direct GL call, so it is put back explicitly.
    glViewport(0, 0, gr_screen.width, gr_screen.height);
}

// opengl_setup_scene_textures itself calls op_set_zbuffer_mode, which is not among these and has
// to be installed before it runs.
void opengl_fill_scene_operations()
{
    screen& s = gr_screen;
    s.op_bm_make_render_target = gr_opengl_bm_make_render_target;
    s.op_bm_set_render_target = gr_opengl_bm_set_render_target;
    s.op_post_save_zbuffer = gr_opengl_post_save_zbuffer;
    s.op_post_restore_zbuffer = gr_opengl_post_restore_zbuffer;
    s.op_scene_texture_begin = gr_opengl_scene_texture_begin;
    s.op_scene_texture_end = gr_opengl_scene_texture_end;
    s.op_copy_effect_texture = gr_opengl_copy_effect_texture;
}
