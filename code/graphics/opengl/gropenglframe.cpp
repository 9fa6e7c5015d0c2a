// Frame presentation, clipping, clears and raster-state operations.
#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropengl_local.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"

#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"

using namespace kgl;

// Depth state as last recorded: mode 0 is off, 2 tests without writing, and other values test and
// write.
int gr_zbuffer_enabled = 0;
int gr_zbuffer_mode = 0;
int gr_stencil_mode = 0;
// Stays 0 while alpha masking is off.
float gr_alpha_threshold = 0.0f;
// The last request made through gr_opengl_set_color_buffer; gr_opengl_clear opens the colour mask
// without changing it.
bool gr_color_writes = true;

namespace {

// Render targets keep their rows top-down; the screen counts from the bottom.
bool opengl_frame_drawing_to_texture()
{
    return gr_screen.render_target != -1;
}

} // namespace

// Does nothing before OpenGL is up. The optional glFinish waits for the GPU to complete all queued
// work before the buffers are swapped.
void gr_opengl_flip()
{
    if (!GL_initted) {
        return;
    }

    if (Cmdline_gl_finish) {
        glFinish();
    }

    os::Viewport* viewport = opengl_current_viewport();
    if (viewport != nullptr) {
        viewport->swapBuffers();
    }

#if KEST_EXTRA_CHECKS
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        log_printf_category("OpenGL", "OpenGL Error:  %#x\n", error);
        log_printf("!!DEBUG!! OpenGL Errors this frame: %i\n", 1);
    }
#endif
}

void gr_opengl_set_clip(int x, int y, int w, int h, int resize_mode)
{
    const gr_scissor_rect rect = gr_update_clip_fields(x, y, w, h, resize_mode);

    if (!rect.enabled) {
        GL_state.ScissorTest(GL_FALSE);
        return;
    }

    GL_state.ScissorTest(GL_TRUE);
    if (opengl_frame_drawing_to_texture()) {
        glScissor(rect.x, rect.y, rect.w, rect.h);
    } else {
        // OpenGL measures the scissor box from the bottom edge to the box's lower side. On a
        // 768-row screen, y 100 with h 200 gives 768 - 100 - 200 = 468.
        glScissor(rect.x, gr_screen.height - rect.y - rect.h, rect.w, rect.h);
    }
}

void gr_opengl_reset_clip()
{
    gr_reset_clip_fields();
    GL_state.ScissorTest(GL_FALSE);
}

void gr_opengl_clear()
{
    const float red = gr_screen.clear_color.red / 255.0f;
    const float green = gr_screen.clear_color.green / 255.0f;
    const float blue = gr_screen.clear_color.blue / 255.0f;
    const float alpha = gr_screen.clear_color.alpha / 255.0f;

    // glClear obeys the colour mask, so a channel left masked would keep its old contents. The
    // mask stays open afterwards. The scissor test applies as well: with a clip region set, only
    // that region is cleared.
    GL_state.ColorMask(true, true, true, true);
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

void gr_opengl_set_clear_color(int r, int g, int b)
{
    gr_color_init_rgb(&gr_screen.clear_color, r, g, b);
}

int gr_opengl_zbuffer_get()
{
    return gr_zbuffer_enabled ? gr_zbuffer_mode : 0;
}

// Returns the previous mode so that a caller can put it back. Mode 2 suits geometry that must be
// hidden by the scene yet not hide what is drawn later.
int gr_opengl_zbuffer_set(int mode)
{
    const int previous = gr_zbuffer_mode;
    gr_zbuffer_mode = mode;

    if (mode == 0) {
        GL_state.DepthFunc(GL_ALWAYS);
        GL_state.DepthMask(GL_FALSE);
        GL_state.DepthTest(GL_FALSE);
    } else if (mode == 2) {
        GL_state.DepthFunc(GL_LESS);
        GL_state.DepthMask(GL_FALSE);
        GL_state.DepthTest(GL_TRUE);
    } else {
        GL_state.DepthFunc(GL_LESS);
        GL_state.DepthMask(GL_TRUE);
        GL_state.DepthTest(GL_TRUE);
    }
    return previous;
}

void gr_opengl_zbuffer_clear(int mode)
{
    // Any non-zero mode clears and leaves depth testing and writing on. Depth writes have to be
    // enabled before glClear, which otherwise leaves the depth buffer untouched. Mode 0 clears
    // nothing and just turns the test off.
    if (mode != 0) {
        gr_zbuffer_mode = 3;
        gr_zbuffer_enabled = 1;

        GL_state.BlendFunc(GL_ONE, GL_ZERO);
        GL_state.Blend(GL_FALSE);
        GL_state.DepthFunc(GL_LESS);
        GL_state.DepthMask(GL_TRUE);
        GL_state.DepthTest(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        gr_zbuffer_mode = 0;
        gr_zbuffer_enabled = 0;
        GL_state.DepthTest(GL_FALSE);
    }
}

// Modes 2 and 1 work as a pair. Mode 2 writes 1 wherever a fragment passes the depth test, and
// mode 1 then draws only where the stencil is not 1, leaving the stencil unchanged. Other values
// turn the test off.
int gr_opengl_stencil_set(int mode)
{
    const int previous = gr_stencil_mode;
    gr_stencil_mode = mode;

    if (mode == 1) {
        GL_state.StencilTest(GL_TRUE);
        GL_state.StencilFunc(GL_NOTEQUAL, 1, 0xFFFF);
        GL_state.StencilOpSeparate(GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    } else if (mode == 2) {
        GL_state.StencilTest(GL_TRUE);
        GL_state.StencilFunc(GL_ALWAYS, 1, 0xFFFF);
        GL_state.StencilOpSeparate(GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, GL_REPLACE);
    } else {
        GL_state.StencilTest(GL_FALSE);
        GL_state.StencilFunc(GL_NEVER, 1, 0xFFFF);
        GL_state.StencilOpSeparate(GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    return previous;
}

void gr_opengl_stencil_clear()
{
    glClear(GL_STENCIL_BUFFER_BIT);
}

int gr_opengl_alpha_mask_set(int mode, float alpha)
{
    gr_alpha_threshold = mode != 0 ? alpha : 0.0f;
    return mode;
}

int gr_opengl_set_cull(int cull)
{
    // Passing -1 asks for the current setting, which must be read before it is changed below.
    const bool previous = GL_state.CullFace(-1);
    if (cull != 0) {
        GL_state.CullFace(GL_TRUE);
        GL_state.FrontFace(GL_CW);
        GL_state.CullFaceMode(GL_BACK);
    } else {
        GL_state.CullFace(GL_FALSE);
    }
    return previous ? 1 : 0;
}

// Also resets the alpha blend mode, so a caller needing another one must set it afterwards. The
// result is 1 only if all four channels were being written before.
int gr_opengl_set_color_buffer(int mode)
{
    const bool on = mode != 0;
    gr_color_writes = on;
    const std::array<bool, 4> previous = GL_state.ColorMask(on, on, on, on);

    GL_state.SetAlphaBlendMode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);

    return (previous[0] && previous[1] && previous[2] && previous[3]) ? 1 : 0;
}

// The sign is turned round for OpenGL, where negative units bring a surface nearer. A bias of 5
// gives units -5, towards the viewer; a bias of -3 gives units 3 plus a slope factor of 1, away
// from the viewer.
void gr_opengl_zbias(int bias)
{
    if (bias == 0) {
        GL_state.PolygonOffsetFill(GL_FALSE);
        return;
    }

    GL_state.PolygonOffsetFill(GL_TRUE);
    if (bias < 0) {
        GL_state.SetPolygonOffset(1.0f, -static_cast<float>(bias));
    } else {
        GL_state.SetPolygonOffset(0.0f, -static_cast<float>(bias));
    }
}

// Mode 1 draws wireframe; other values fill.
void gr_opengl_set_fill_mode(int mode)
{
    GL_state.SetPolygonMode(mode == 1 ? GL_LINE : GL_FILL);
}

void gr_opengl_set_line_width(float width)
{
    gr_screen.line_width = width;
    // Core contexts need not draw wider lines; wider requests only update
    // the screen record.
    if (width <= 1.0f) {
        GL_state.SetLineWidth(width);
    }
}

// Goes through the installed gr_screen operations, so their recorded state stays in step with
// OpenGL.
void gr_opengl_clear_states()
{
    gr_screen.op_set_depth_bias(0);
    gr_screen.op_set_zbuffer_mode(1);
    gr_screen.op_set_culling(0);
    gr_screen.op_set_fill_mode(2);
    // Through the shader registry, so that the next draw of the same program
    // makes it current again.
    opengl_shader_set_current();
}
