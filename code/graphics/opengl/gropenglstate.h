// The OpenGL state cache: every part of the OpenGL back end changes enables,
// blend, depth and stencil state, masks, bound textures, buffers, framebuffers,
// the program, the vertex array and vertex attributes through GL_state, which
// calls OpenGL only when a value differs from the one it last set. It never
// reads state back, so all such changes must go through it. Context thread only.
#pragma once

#include "graphics/grtypes.h"
#include "graphics/material.h"
#include "graphics/opengl/gl_loader.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

// The blend modes are the materials' gr_alpha_blend; the state cache's
// callers spell them with these names.
constexpr gr_alpha_blend ALPHA_BLEND_NONE = BLEND_NONE;
constexpr gr_alpha_blend ALPHA_BLEND_ADDITIVE = BLEND_ADDITIVE;
constexpr gr_alpha_blend ALPHA_BLEND_ALPHA_ADDITIVE = BLEND_ALPHA_ADDITIVE;
constexpr gr_alpha_blend ALPHA_BLEND_ALPHA_BLEND_ALPHA = BLEND_ALPHA;
constexpr gr_alpha_blend ALPHA_BLEND_ALPHA_BLEND_SRC_COLOR = BLEND_ALPHA_SRC_COLOR;
constexpr gr_alpha_blend ALPHA_BLEND_PREMULTIPLIED = BLEND_PREMULTIPLIED;

// gr_zbuffer_type values (SetZbufferType).
enum gr_zbuffer_type : int {
    ZBUFFER_TYPE_NONE = 0,
    ZBUFFER_TYPE_READ = 1,
    ZBUFFER_TYPE_WRITE = 2,
    ZBUFFER_TYPE_FULL = 3,
};

class opengl_texture_state {
public:
    ~opengl_texture_state();

    // Binds 0 to both targets of every unit; unit 0 is active afterwards.
    void init(GLuint n_units);

    // Calls glActiveTexture every time.
    void SetActiveUnit(GLuint id = 0);
    // GL_INVALID_ENUM clears both the 2D and the cube-map binding.
    void SetTarget(GLenum tex_target);
    // Binds the texture to the active unit's target.
    void Enable(GLuint tex_id = 0);
    // Does nothing, not even selecting the unit, when the unit already holds
    // this target and texture.
    void Enable(GLuint unit, GLenum tex_target, GLuint tex_id);
    // Unbinds the texture from every unit that holds it (texture 0 is a
    // programming error).
    void UnbindTexture(GLuint tex_id);

    GLuint GetNumTextureUnits() const { return num_texture_units; }
    GLuint GetActiveUnit() const { return active_texture_unit; }
    // The recorded target and texture of a unit.
    GLenum GetTarget(GLuint unit) const { return units[unit].texture_target; }
    GLuint GetTexture(GLuint unit) const { return units[unit].texture_id; }

private:
    struct unit_state {
        GLenum texture_target = GL_INVALID_ENUM; // GL_INVALID_ENUM: none recorded
        GLuint texture_id = 0;
    };

    GLuint active_texture_unit = 0;
    std::unique_ptr<unit_state[]> units;
    GLuint num_texture_units = 0;
};

class opengl_array_state {
public:
    ~opengl_array_state();

    void init();

    void EnableVertexAttrib(GLuint index);
    void DisableVertexAttrib(GLuint index);
    void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
        const GLvoid* pointer);
    // Between these two, every attribute not enabled is switched off at the end.
    void BindPointersBegin();
    void BindPointersEnd();
    // Disables every known attribute and forgets them.
    void ResetVertexAttribs();

    void BindArrayBuffer(GLuint id);
    void BindElementBuffer(GLuint id);
    void BindTextureBuffer(GLuint id);
    void BindUniformBuffer(GLuint id);
    void BindVertexBuffer(GLuint bindingindex, GLuint buffer, GLintptr offset, GLsizei stride);

    // The next bind of each buffer target reaches OpenGL (another vertex array
    // became current).
    void VertexArrayChanged();

    GLuint GetArrayBuffer() const { return array_buffer; }
    GLuint GetElementBuffer() const { return element_array_buffer; }
    GLuint GetTextureBuffer() const { return texture_array_buffer; }
    GLuint GetUniformBuffer() const { return uniform_buffer; }
    // Record a binding made without the cache (glBindBuffer on the target).
    void SetTextureBufferUnbound() { texture_array_buffer = 0; }
    void SetUniformBufferUnbound() { uniform_buffer = 0; }

private:
    struct vertex_attrib_unit {
        bool status = false;
        bool status_init = false;
        GLuint buffer = 0;
        GLint size = 0;
        GLenum type = 0;
        GLboolean normalized = GL_FALSE;
        GLsizei stride = 0;
        const GLvoid* pointer = nullptr;
        bool ptr_init = false;
        bool reset_ptr = false;
        bool used_for_draw = false;
    };

    struct vertex_buffer_binding {
        GLuint buffer = 0;
        GLintptr offset = 0;
        GLsizei stride = 0;
        bool valid_data = false;
    };

    GLuint array_buffer = 0;
    bool array_buffer_valid = false;
    GLuint element_array_buffer = 0;
    bool element_array_buffer_valid = false;
    GLuint texture_array_buffer = 0;
    GLuint uniform_buffer = 0;

    std::vector<vertex_buffer_binding> vertex_buffer_bindings;
    std::map<GLuint, vertex_attrib_unit> vertex_attrib_units;
};

// Implementation limits, read once per start-up.
class opengl_constant_state {
public:
    void init();

    GLint GetUniformBufferOffsetAlignment() const { return _uniform_buffer_offset_alignment; }
    GLint GetMaxUniformBlockSize() const { return _max_uniform_block_size; }
    GLint GetMaxUniformBlockBindings() const { return _max_uniform_block_bindings; }
    // -1 without anisotropic filtering.
    GLfloat GetMaxAnisotropy() const { return _max_anisotropy; }

private:
    GLint _uniform_buffer_offset_alignment = 0;
    GLint _max_uniform_block_size = 0;
    GLint _max_uniform_block_bindings = 0;
    GLfloat _max_anisotropy = -1.0f;
};

class opengl_state {
public:
    opengl_texture_state Texture;
    opengl_array_state Array;
    opengl_constant_state Constants;

    // Sets every cached value and OpenGL alike, creating the back end's
    // vertex array object (returned through vao_out).
    void init(GLuint* vao_out);

    // -1 only reports, 0 switches off, 1 on. Returns the previous value.
    bool Blend(GLint state = -1);
    bool DepthTest(GLint state = -1);
    bool ScissorTest(GLint state = -1);
    bool StencilTest(GLint state = -1);
    bool CullFace(GLint state = -1);
    bool PolygonOffsetFill(GLint state = -1);
    bool DepthMask(GLint state = -1);
    // GL_CLIP_DISTANCE0, the only plane the renderer uses.
    bool ClipDistance(bool on);

    // Returns the previous mask (r, g, b, a).
    std::array<bool, 4> ColorMask(bool red, bool green, bool blue, bool alpha);

    void BlendFunc(GLenum s_val, GLenum d_val);
    // Needs GL_ARB_draw_buffers_blend; buffer below 8.
    void BlendFunci(int buffer, GLenum s_val, GLenum d_val);
    void SetAlphaBlendMode(gr_alpha_blend ab);
    void SetAlphaBlendModei(int buffer, gr_alpha_blend ab);
    void DepthFunc(GLenum d_val);
    void SetZbufferType(gr_zbuffer_type zt);
    void SetPolygonOffset(GLfloat factor, GLfloat units);
    void SetLineWidth(GLfloat width);
    void SetPolygonMode(GLenum mode);
    void FrontFace(GLenum mode);
    void CullFaceMode(GLenum mode);
    void StencilMask(GLuint mask);
    void StencilFunc(GLenum func, GLint ref, GLuint mask);
    // GL_FRONT, GL_FRONT_AND_BACK, or anything else for the back face.
    void StencilOpSeparate(GLenum face, GLenum stencil_fail, GLenum depth_fail, GLenum depth_pass);

    void UseProgram(GLuint program);
    bool IsCurrentProgram(GLuint program) const { return current_program == program; }
    GLuint GetCurrentProgram() const { return current_program; }

    void BindFrameBuffer(GLuint name);
    void PushFramebufferState();
    void PopFramebufferState();

    void BindVertexArray(GLuint vao);

    GLuint GetCurrentFramebuffer() const { return current_framebuffer; }
    GLuint GetCurrentVertexArray() const { return current_vertex_array; }
    GLfloat GetLineWidth() const { return line_width_Value; }
    std::pair<GLenum, GLenum> GetBlendFunc() const { return {blendfunc_Value[0], blendfunc_Value[1]}; }

private:
    bool set_capability(bool& current, GLint state, GLenum cap);

    bool blend_Status = false;
    bool depthtest_Status = false;
    bool scissortest_Status = false;
    bool stenciltest_Status = false;
    bool cullface_Status = false;
    bool polygonoffsetfill_Status = false;
    std::array<bool, 6> clipdistance_Status = {};
    bool depthmask_Status = false;
    std::array<bool, 4> colormask_Status = {};

    GLenum frontface_Value = 0;
    GLenum cullface_Value = 0;
    std::array<GLenum, 2> blendfunc_Value = {};
    std::array<std::array<GLenum, 2>, 8> buffer_blendfunc_Value = {};
    GLenum depthfunc_Value = 0;
    std::array<GLenum, 2> polygon_mode_Value = {}; // face, mode
    std::array<GLfloat, 2> polygon_offset_Value = {};
    GLfloat line_width_Value = 0.0f;

    GLenum stencil_func = 0;
    GLint stencil_func_ref = 0;
    GLuint stencil_func_mask = 0;
    GLuint stencil_mask = 0;
    std::array<GLenum, 3> stencil_op_front = {};
    std::array<GLenum, 3> stencil_op_back = {};

    GLuint current_program = 0;
    GLuint current_framebuffer = 0;
    std::vector<GLuint> framebuffer_stack;
    GLuint current_vertex_array = 0;
};

extern opengl_state GL_state;
