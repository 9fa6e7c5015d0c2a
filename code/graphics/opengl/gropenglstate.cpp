/*
 * Keeps a record of OpenGL state beside the context, so that a setter can compare a request with
 * the record and skip the driver call when they agree. opengl_state::init must run first with a
 * context current: it gives both sides known values, then starts the array, texture and limit
 * parts. The parts are linked: a new vertex array invalidates the buffer records, and a new array
 * buffer marks every known attribute pointer to be sent again. A raw OpenGL call that changes a
 * recorded value leaves the record stale, and later requests may then be skipped wrongly.
 */
#include "graphics/opengl/gropenglstate.h"

#include "globalincs/pstypes.h"

using namespace kgl;

// The instance behind the header's extern declaration. Its texture unit array is null until init
// has run, so no texture call that looks up a unit may come earlier.
opengl_state GL_state;

// ---- Texture units ----

opengl_texture_state::~opengl_texture_state() = default;

// Replaces the unit array, so a second start-up drops the old records with it. Binding 0 to both
// targets makes the recorded pair, GL_TEXTURE_2D with texture 0, true for each unit.
void opengl_texture_state::init(GLuint n_units)
{
    Assert(n_units > 0);
    units.reset(new unit_state[n_units]);
    num_texture_units = n_units;

    for (GLuint unit = 0; unit < num_texture_units; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        units[unit].texture_target = GL_TEXTURE_2D;
        units[unit].texture_id = 0;
    }

    // The loop selected units directly and left active_texture_unit alone; this brings the record
    // and OpenGL together again.
    SetActiveUnit(0);
}

// With the extra checks built in, an id out of range falls back to unit 0. Without them the caller
// must keep id below num_texture_units, because active_texture_unit later indexes the unit array.
void opengl_texture_state::SetActiveUnit(GLuint id)
{
#if KEST_EXTRA_CHECKS
    if (id >= num_texture_units) {
        Int3();
        id = 0;
    }
#endif
    glActiveTexture(GL_TEXTURE0 + id);
    active_texture_unit = id;
}

// Works on the active unit. Leaving a real target drops the texture held there: going from
// GL_TEXTURE_2D with texture 7 to GL_TEXTURE_CUBE_MAP binds 0 to the 2D target and records the
// cube map target with texture 0. A following Enable supplies the new texture.
void opengl_texture_state::SetTarget(GLenum tex_target)
{
    unit_state& unit = units[active_texture_unit];
    if (unit.texture_target != tex_target) {
        // GL_INVALID_ENUM is a marker and not a target that glBindTexture accepts, so only a real
        // target is unbound here.
        if (unit.texture_id != 0 && unit.texture_target != GL_INVALID_ENUM) {
            glBindTexture(unit.texture_target, 0);
            unit.texture_id = 0;
        }
        SetActiveUnit(active_texture_unit);

        if (tex_target == GL_INVALID_ENUM) {
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
        unit.texture_target = tex_target;
    }
}

// Binds to the target SetTarget recorded, so the target has to be chosen first. Texture 0 unbinds.
void opengl_texture_state::Enable(GLuint tex_id)
{
    unit_state& unit = units[active_texture_unit];
    if (unit.texture_id == tex_id) {
        return;
    }
    glBindTexture(unit.texture_target, tex_id);
    unit.texture_id = tex_id;
}

void opengl_texture_state::Enable(GLuint unit, GLenum tex_target, GLuint tex_id)
{
    Assertion(unit < num_texture_units, "Invalid texture unit value!");

    if (units[unit].texture_target == tex_target && units[unit].texture_id == tex_id) {
        return;
    }

    // The order matters: SetTarget and Enable act on the active unit, and Enable binds to the
    // target that SetTarget has just recorded.
    SetActiveUnit(unit);
    SetTarget(tex_target);
    Enable(tex_id);
}

// Call this before deleting a texture. OpenGL may hand the freed name out again, and a unit still
// recording it would make Enable skip the bind of the new texture. Every unit is visited because
// several can hold the same texture.
void opengl_texture_state::UnbindTexture(GLuint tex_id)
{
#if KEST_EXTRA_CHECKS
    if (tex_id == 0) {
        Int3();
        return;
    }
#endif

    const GLuint previous_unit = active_texture_unit;
    bool found_on_previous = false;

    for (GLuint i = 0; i < num_texture_units; ++i) {
        unit_state& unit = units[i];
        if (unit.texture_id != tex_id) {
            continue;
        }
        if (i == previous_unit) {
            found_on_previous = true;
        }

        SetActiveUnit(i);
        // With no single target recorded, both are cleared and the unit goes back to the record
        // that init leaves.
        if (unit.texture_target == GL_INVALID_ENUM) {
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
            unit.texture_target = GL_TEXTURE_2D;
        } else {
            glBindTexture(unit.texture_target, 0);
        }
        unit.texture_id = 0;
    }

    // The earlier unit is selected again unless it held the texture; in that case unit 0 becomes
    // active. Callers that go on to use the active unit must allow for this.
    SetActiveUnit(found_on_previous ? 0 : previous_unit);
}

// ---- Buffers and vertex attributes ----

opengl_array_state::~opengl_array_state() = default;

void opengl_array_state::init()
{
    // The texture and uniform buffer records have no valid flag, so the 0 itself has to match
    // OpenGL. It does in a new context, where no buffer is bound.
    array_buffer = 0;
    element_array_buffer = 0;
    texture_array_buffer = 0;
    uniform_buffer = 0;

    // A new context starts with every attribute disabled and no vertex buffer
    // bound: what an earlier context was told no longer holds.
    array_buffer_valid = false;
    element_array_buffer_valid = false;
    vertex_buffer_bindings.clear();
    vertex_attrib_units.clear();
}

// used_for_draw is set even when the OpenGL call is skipped, because BindPointersEnd disables
// whatever lacks it. An unknown index gets a new entry with status_init false, so its first
// request reaches OpenGL.
void opengl_array_state::EnableVertexAttrib(GLuint index)
{
    vertex_attrib_unit& unit = vertex_attrib_units[index];
    unit.used_for_draw = true;

    if (unit.status_init && unit.status) {
        return;
    }
    glEnableVertexAttribArray(index);
    unit.status = true;
    unit.status_init = true;
}

void opengl_array_state::DisableVertexAttrib(GLuint index)
{
    vertex_attrib_unit& unit = vertex_attrib_units[index];
    if (unit.status_init && !unit.status) {
        return;
    }
    glDisableVertexAttribArray(index);
    unit.status = false;
    unit.status_init = true;
}

// OpenGL ties the pointer to the array buffer bound at this call, so the record includes that
// buffer and BindArrayBuffer has to come first. The same offset in buffer 3 and then in buffer 5
// counts as a change and is sent again.
void opengl_array_state::VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
    GLsizei stride, const GLvoid* pointer)
{
    vertex_attrib_unit& unit = vertex_attrib_units[index];

    if (unit.ptr_init && !unit.reset_ptr && unit.buffer == array_buffer && unit.size == size &&
        unit.type == type && unit.normalized == normalized && unit.stride == stride && unit.pointer == pointer) {
        return;
    }

    glVertexAttribPointer(index, size, type, normalized, stride, pointer);

    unit.size = size;
    unit.type = type;
    unit.normalized = normalized;
    unit.stride = stride;
    unit.pointer = pointer;
    unit.buffer = array_buffer;
    unit.ptr_init = true;
    unit.reset_ptr = false;
}

// Starts a round of attribute set-up by clearing the marks that EnableVertexAttrib sets. If 0, 1
// and 2 were on before and the round enables just 0 and 2, BindPointersEnd disables 1.
void opengl_array_state::BindPointersBegin()
{
    for (auto& entry : vertex_attrib_units) {
        entry.second.used_for_draw = false;
    }
}

void opengl_array_state::BindPointersEnd()
{
    for (auto& entry : vertex_attrib_units) {
        if (!entry.second.used_for_draw) {
            // The key is already in the map, so the lookup inside inserts nothing during the loop.
            // An attribute known to be off costs no OpenGL call.
            DisableVertexAttrib(entry.first);
        }
    }
}

void opengl_array_state::ResetVertexAttribs()
{
    for (auto& entry : vertex_attrib_units) {
        DisableVertexAttrib(entry.first);
    }
    // Clearing comes after the disabling: once its entry is gone, BindPointersEnd can't find an
    // attribute that was left on.
    vertex_attrib_units.clear();
}

void opengl_array_state::BindArrayBuffer(GLuint id)
{
    // An equal id is not enough after init or a change of vertex array; the flag then forces the
    // bind through.
    if (array_buffer_valid && array_buffer == id) {
        return;
    }

    glBindBuffer(GL_ARRAY_BUFFER, id);
    array_buffer = id;
    array_buffer_valid = true;

    // After a bind that got past the check, each known attribute sends its pointer again, even
    // with identical arguments.
    for (auto& entry : vertex_attrib_units) {
        entry.second.reset_ptr = true;
    }
}

// The element buffer binding is part of the current vertex array object, so the vertex array has
// to be bound before this call.
void opengl_array_state::BindElementBuffer(GLuint id)
{
    if (element_array_buffer_valid && element_array_buffer == id) {
        return;
    }

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
    element_array_buffer = id;
    element_array_buffer_valid = true;
}

// Relies on the id alone. If the target is unbound without the cache, SetTextureBufferUnbound has
// to be called, or a later request for the old id is skipped here.
void opengl_array_state::BindTextureBuffer(GLuint id)
{
    if (texture_array_buffer == id) {
        return;
    }
    glBindBuffer(GL_TEXTURE_BUFFER, id);
    texture_array_buffer = id;
}

void opengl_array_state::BindUniformBuffer(GLuint id)
{
    if (uniform_buffer == id) {
        return;
    }
    glBindBuffer(GL_UNIFORM_BUFFER, id);
    uniform_buffer = id;
}

// The list grows on demand: index 3 on an empty list makes four entries. New ones have valid_data
// false, so their first bind goes through even when buffer, offset and stride are all 0.
void opengl_array_state::BindVertexBuffer(GLuint bindingindex, GLuint buffer, GLintptr offset, GLsizei stride)
{
    if (bindingindex >= vertex_buffer_bindings.size()) {
        vertex_buffer_bindings.resize(bindingindex + 1);
    }

    // Taken after the resize, which may move the elements.
    vertex_buffer_binding& binding = vertex_buffer_bindings[bindingindex];
    if (binding.valid_data && binding.buffer == buffer && binding.offset == offset && binding.stride == stride) {
        return;
    }

    glBindVertexBuffer(bindingindex, buffer, offset, stride);
    binding.buffer = buffer;
    binding.offset = offset;
    binding.stride = stride;
    binding.valid_data = true;
}

// Element and vertex buffer bindings are stored in the vertex array object, so records made under
// the previous one say nothing about the new one. The ids are kept, and the getters return them
// until the next bind.
void opengl_array_state::VertexArrayChanged()
{
    array_buffer_valid = false;
    element_array_buffer_valid = false;
    for (auto& binding : vertex_buffer_bindings) {
        binding.valid_data = false;
    }
}

// ---- Constants ----

void opengl_constant_state::init()
{
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &_uniform_buffer_offset_alignment);
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &_max_uniform_block_size);
    glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &_max_uniform_block_bindings);

    // The limit may be queried only when the extension is present.
    if (GLAD_GL_EXT_texture_filter_anisotropic) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &_max_anisotropy);
    } else {
        _max_anisotropy = -1.0f;
    }
}

// ---- The cache ----

void opengl_state::init(GLuint* vao_out)
{
    // Calls OpenGL directly instead of using the setters, whose comparison would trust records
    // that are not yet true for this context.
    glDisable(GL_BLEND);
    blend_Status = false;
    glDisable(GL_DEPTH_TEST);
    depthtest_Status = false;
    glDisable(GL_SCISSOR_TEST);
    scissortest_Status = false;
    glDisable(GL_CULL_FACE);
    cullface_Status = false;
    glDisable(GL_POLYGON_OFFSET_FILL);
    polygonoffsetfill_Status = false;
    // Recorded without a call, as OpenGL's initial factor and units are both 0.
    polygon_offset_Value = {0.0f, 0.0f};
    for (size_t i = 0; i < clipdistance_Status.size(); ++i) {
        glDisable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
        clipdistance_Status[i] = false;
    }

    // A new context starts with these too; an earlier context's values would
    // otherwise keep the first change after a second start-up from OpenGL.
    glDisable(GL_STENCIL_TEST);
    stenciltest_Status = false;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    polygon_mode_Value = {GL_FRONT_AND_BACK, GL_FILL};

    glDepthMask(GL_FALSE);
    depthmask_Status = false;
    glFrontFace(GL_CW);
    frontface_Value = GL_CW;
    glCullFace(GL_BACK);
    cullface_Value = GL_BACK;
    glBlendFunc(GL_ONE, GL_ZERO);
    blendfunc_Value = {GL_ONE, GL_ZERO};
    // glBlendFunc applies to all draw buffers, so each per-buffer record follows it.
    for (auto& buffer : buffer_blendfunc_Value) {
        buffer = {GL_ONE, GL_ZERO};
    }
    glDepthFunc(GL_LESS);
    depthfunc_Value = GL_LESS;
    // The width is read and not forced, so SetLineWidth compares with what the context really has.
    glGetFloatv(GL_LINE_WIDTH, &line_width_Value);

    glUseProgram(0);
    current_program = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    current_framebuffer = 0;
    framebuffer_stack.clear();

    glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFF);
    stencil_func = GL_ALWAYS;
    stencil_func_ref = 0;
    stencil_func_mask = 0xFFFFFFFF;
    glStencilMask(0xFFFFFFFF);
    stencil_mask = 0xFFFFFFFF;
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    stencil_op_front = {GL_KEEP, GL_KEEP, GL_KEEP};
    stencil_op_back = {GL_KEEP, GL_KEEP, GL_KEEP};
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    colormask_Status = {true, true, true, true};

    GLint max_units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &max_units);
    // Keeps Texture.init's demand for at least one unit if the query gives nothing usable.
    if (max_units <= 0) {
        max_units = 2;
    }

    Array.init();

    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    // The new object may reuse the name an earlier context's object had.
    current_vertex_array = 0;
    BindVertexArray(vao);
    if (vao_out != nullptr) {
        *vao_out = vao;
    }

    Texture.init(static_cast<GLuint>(max_units));
    Constants.init();
}

// The returned value can be passed back to restore the state, since a bool converts to 0 or 1, the
// values of GL_FALSE and GL_TRUE: keep the result of Blend(GL_FALSE), draw, then call Blend with
// it.
bool opengl_state::set_capability(bool& current, GLint state, GLenum cap)
{
    const bool previous = current;
    if (state == -1) {
        return previous;
    }

    if (state == GL_FALSE) {
        if (current) {
            glDisable(cap);
            current = false;
        }
    } else {
        // Where execution continues past the assertion, any other value counts as on.
        Assert(state == GL_TRUE);
        if (!current) {
            glEnable(cap);
            current = true;
        }
    }
    return previous;
}

bool opengl_state::Blend(GLint state)
{
    return set_capability(blend_Status, state, GL_BLEND);
}

bool opengl_state::DepthTest(GLint state)
{
    return set_capability(depthtest_Status, state, GL_DEPTH_TEST);
}

bool opengl_state::ScissorTest(GLint state)
{
    return set_capability(scissortest_Status, state, GL_SCISSOR_TEST);
}

bool opengl_state::StencilTest(GLint state)
{
    return set_capability(stenciltest_Status, state, GL_STENCIL_TEST);
}

bool opengl_state::CullFace(GLint state)
{
    return set_capability(cullface_Status, state, GL_CULL_FACE);
}

bool opengl_state::PolygonOffsetFill(GLint state)
{
    return set_capability(polygonoffsetfill_Status, state, GL_POLYGON_OFFSET_FILL);
}

// Has the same contract as set_capability but its own body, because depth writing is set through
// glDepthMask and is not a glEnable capability.
bool opengl_state::DepthMask(GLint state)
{
    const bool previous = depthmask_Status;
    if (state == -1) {
        return previous;
    }

    if (state == GL_FALSE) {
        if (depthmask_Status) {
            glDepthMask(GL_FALSE);
            depthmask_Status = false;
        }
    } else {
        Assert(state == GL_TRUE);
        if (!depthmask_Status) {
            glDepthMask(GL_TRUE);
            depthmask_Status = true;
        }
    }
    return previous;
}

// Has no report-only value, unlike the capability setters. The other five entries stay off as init
// left them.
bool opengl_state::ClipDistance(bool on)
{
    const bool previous = clipdistance_Status[0];
    if (previous != on) {
        if (on) {
            glEnable(GL_CLIP_DISTANCE0);
        } else {
            glDisable(GL_CLIP_DISTANCE0);
        }
        clipdistance_Status[0] = on;
    }
    return previous;
}

std::array<bool, 4> opengl_state::ColorMask(bool red, bool green, bool blue, bool alpha)
{
    const std::array<bool, 4> previous = colormask_Status;
    const std::array<bool, 4> wanted = {red, green, blue, alpha};
    if (wanted != colormask_Status) {
        glColorMask(red ? GL_TRUE : GL_FALSE, green ? GL_TRUE : GL_FALSE, blue ? GL_TRUE : GL_FALSE,
            alpha ? GL_TRUE : GL_FALSE);
        colormask_Status = wanted;
    }
    return previous;
}

// A match on the global pair means each buffer has it too, since BlendFunci invalidates that pair.
// After BlendFunci(1, GL_ONE, GL_ONE), a BlendFunc(GL_ONE, GL_ZERO) is sent even if it was also
// the last global request.
void opengl_state::BlendFunc(GLenum s_val, GLenum d_val)
{
    if (blendfunc_Value[0] != s_val || blendfunc_Value[1] != d_val) {
        glBlendFunc(s_val, d_val);
        blendfunc_Value = {s_val, d_val};
    }
    for (auto& buffer : buffer_blendfunc_Value) {
        buffer = {s_val, d_val};
    }
}

// Afterwards GetBlendFunc returns GL_INVALID_ENUM twice until the next BlendFunc, even if this
// buffer already had the requested pair.
void opengl_state::BlendFunci(int buffer, GLenum s_val, GLenum d_val)
{
    Assertion(GLAD_GL_ARB_draw_buffers_blend != 0, "Buffer blend modes are not supported by this OpenGL implementation!");
    Assertion(buffer >= 0 && buffer < (int)buffer_blendfunc_Value.size(),
        "Unsupported index %d specified for buffer blend mode!", buffer);

    auto& value = buffer_blendfunc_Value[static_cast<size_t>(buffer)];
    if (value[0] != s_val || value[1] != d_val) {
        glBlendFunciARB(static_cast<GLuint>(buffer), s_val, d_val);
        value = {s_val, d_val};
    }
    // The global pair no longer describes every buffer.
    blendfunc_Value = {GL_INVALID_ENUM, GL_INVALID_ENUM};
}

namespace {

// Source and destination factors of an alpha blend mode; false for modes
// without a table entry.
bool opengl_blend_factors(gr_alpha_blend ab, GLenum* s_val, GLenum* d_val)
{
    switch (ab) {
    case ALPHA_BLEND_NONE:
        *s_val = GL_ONE;
        *d_val = GL_ZERO;
        return true;
    case ALPHA_BLEND_ADDITIVE:
        *s_val = GL_ONE;
        *d_val = GL_ONE;
        return true;
    case ALPHA_BLEND_ALPHA_ADDITIVE:
        *s_val = GL_SRC_ALPHA;
        *d_val = GL_ONE;
        return true;
    case ALPHA_BLEND_ALPHA_BLEND_ALPHA:
        *s_val = GL_SRC_ALPHA;
        *d_val = GL_ONE_MINUS_SRC_ALPHA;
        return true;
    case ALPHA_BLEND_ALPHA_BLEND_SRC_COLOR:
        *s_val = GL_SRC_ALPHA;
        *d_val = GL_ONE_MINUS_SRC_COLOR;
        return true;
    case ALPHA_BLEND_PREMULTIPLIED:
        *s_val = GL_ONE;
        *d_val = GL_ONE_MINUS_SRC_ALPHA;
        return true;
    default:
        return false;
    }
}

} // namespace

void opengl_state::SetAlphaBlendMode(gr_alpha_blend ab)
{
    GLenum s_val;
    GLenum d_val;
    if (opengl_blend_factors(ab, &s_val, &d_val)) {
        BlendFunc(s_val, d_val);
    }
    // A mode without factors keeps the current pair but still turns blending on.
    Blend(ab != ALPHA_BLEND_NONE ? GL_TRUE : GL_FALSE);
}

// Changes factors only. Blending itself has to be enabled through Blend or SetAlphaBlendMode for
// them to have an effect.
void opengl_state::SetAlphaBlendModei(int buffer, gr_alpha_blend ab)
{
    GLenum s_val;
    GLenum d_val;
    if (opengl_blend_factors(ab, &s_val, &d_val)) {
        BlendFunci(buffer, s_val, d_val);
    }
}

void opengl_state::DepthFunc(GLenum d_val)
{
    if (depthfunc_Value != d_val) {
        glDepthFunc(d_val);
        depthfunc_Value = d_val;
    }
}

// ZBUFFER_TYPE_WRITE keeps the test on with GL_ALWAYS because OpenGL writes no depth while the
// test is disabled; this way each fragment passes and stores its depth.
void opengl_state::SetZbufferType(gr_zbuffer_type zt)
{
    switch (zt) {
    case ZBUFFER_TYPE_NONE:
        DepthFunc(GL_ALWAYS);
        DepthMask(GL_FALSE);
        DepthTest(GL_FALSE);
        break;
    case ZBUFFER_TYPE_READ:
        DepthFunc(GL_LESS);
        DepthMask(GL_FALSE);
        DepthTest(GL_TRUE);
        break;
    case ZBUFFER_TYPE_WRITE:
        DepthFunc(GL_ALWAYS);
        DepthMask(GL_TRUE);
        DepthTest(GL_TRUE);
        break;
    case ZBUFFER_TYPE_FULL:
        DepthFunc(GL_LESS);
        DepthMask(GL_TRUE);
        DepthTest(GL_TRUE);
        break;
    // An unlisted value keeps the current depth function and mask.
    default:
        DepthTest(GL_TRUE);
        break;
    }
}

void opengl_state::SetPolygonOffset(GLfloat factor, GLfloat units)
{
    if (polygon_offset_Value[0] != factor || polygon_offset_Value[1] != units) {
        glPolygonOffset(factor, units);
        polygon_offset_Value = {factor, units};
    }
}

void opengl_state::SetLineWidth(GLfloat width)
{
    if (line_width_Value != width) {
        glLineWidth(width);
        line_width_Value = width;
    }
}

void opengl_state::SetPolygonMode(GLenum mode)
{
    if (polygon_mode_Value[0] != GL_FRONT_AND_BACK || polygon_mode_Value[1] != mode) {
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        polygon_mode_Value = {GL_FRONT_AND_BACK, mode};
    }
}

void opengl_state::FrontFace(GLenum mode)
{
    if (frontface_Value != mode) {
        glFrontFace(mode);
        frontface_Value = mode;
    }
}

void opengl_state::CullFaceMode(GLenum mode)
{
    if (cullface_Value != mode) {
        glCullFace(mode);
        cullface_Value = mode;
    }
}

void opengl_state::StencilMask(GLuint mask)
{
    if (stencil_mask != mask) {
        glStencilMask(mask);
        stencil_mask = mask;
    }
}

// glStencilFunc sets the front and back faces together, so one record covers both.
void opengl_state::StencilFunc(GLenum func, GLint ref, GLuint mask)
{
    if (stencil_func != func || stencil_func_ref != ref || stencil_func_mask != mask) {
        glStencilFunc(func, ref, mask);
        stencil_func = func;
        stencil_func_ref = ref;
        stencil_func_mask = mask;
    }
}

// The faces are cached apart, so GL_FRONT_AND_BACK may send two calls, one or none. If the front
// already has the wanted triple and the back does not, just the back is sent.
void opengl_state::StencilOpSeparate(GLenum face, GLenum stencil_fail, GLenum depth_fail, GLenum depth_pass)
{
    const std::array<GLenum, 3> wanted = {stencil_fail, depth_fail, depth_pass};
    const auto apply = [&](std::array<GLenum, 3>& current, GLenum single_face) {
        if (current != wanted) {
            glStencilOpSeparate(single_face, stencil_fail, depth_fail, depth_pass);
            current = wanted;
        }
    };

    if (face == GL_FRONT) {
        apply(stencil_op_front, GL_FRONT);
    } else if (face == GL_FRONT_AND_BACK) {
        apply(stencil_op_front, GL_FRONT);
        apply(stencil_op_back, GL_BACK);
    } else {
        apply(stencil_op_back, GL_BACK);
    }
}

void opengl_state::UseProgram(GLuint program)
{
    if (current_program != program) {
        glUseProgram(program);
        current_program = program;
    }
}

void opengl_state::BindFrameBuffer(GLuint name)
{
    if (current_framebuffer != name) {
        glBindFramebuffer(GL_FRAMEBUFFER, name);
        current_framebuffer = name;
    }
}

// Saves the name and leaves the binding alone. Pushing with 4 bound, binding 9 and then popping
// binds 4 again.
void opengl_state::PushFramebufferState()
{
    framebuffer_stack.push_back(current_framebuffer);
}

void opengl_state::PopFramebufferState()
{
    Assertion(framebuffer_stack.size() > 0, "Tried to pop the framebuffer state stack while it was empty!");
    // Past the assertion, an empty stack leaves the binding as it is; back() on an empty vector
    // would be undefined.
    if (framebuffer_stack.empty()) {
        return;
    }

    const GLuint name = framebuffer_stack.back();
    framebuffer_stack.pop_back();
    BindFrameBuffer(name);
}

void opengl_state::BindVertexArray(GLuint vao)
{
    if (current_vertex_array == vao) {
        return;
    }

    glBindVertexArray(vao);
    current_vertex_array = vao;
    // Runs only on a real change, so asking for the current object again keeps the buffer records
    // usable.
    Array.VertexArrayChanged();
}
