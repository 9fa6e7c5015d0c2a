/*
 * Keeps the projection, view, model and texture matrices as shared globals and combines view and
 * model into gr_modelview_matrix. A 3D pass sets a perspective projection, pushes one view, then
 * pushes and pops instance and scale transforms on gr_model_matrix_stack, and finally pops the
 * view. A 2D pass can be bracketed inside it: the push swaps in a pixel projection with identity
 * view and model, and the pop puts the 3D state back. The pushes are not independent, because the
 * saved projection and saved view are single slots and the depth counters assert the nesting
 * order.
 */
#include "graphics/matrix.h"

#include "graphics/2d.h"

#include "globalincs/pstypes.h"
#include "globalincs/switches.h"

#include <cmath>

matrix4 gr_proj_matrix = vmd_identity_matrix4;
matrix4 gr_proj_matrix_saved = vmd_identity_matrix4;
matrix4 gr_view_matrix = vmd_identity_matrix4;
matrix4 gr_view_matrix_saved = vmd_identity_matrix4;
matrix4 gr_modelview_matrix = vmd_identity_matrix4;
matrix4 gr_texture_matrix = vmd_identity_matrix4;
matrix4 gr_env_matrix = vmd_identity_matrix4;
transform_stack gr_model_matrix_stack;

bool htl_view_matrix_set = false;
// 1 with no view, 2 once a view is pushed, plus one for each instance or non-unit scale on top.
// The 2D push and pop do not change it.
int modelview_matrix_depth = 1;
bool htl_2d_matrix_set = false;
int htl_2d_matrix_depth = 0;
bool gr_proj_matrix_set = false;
bool gr_scale_matrix_set = false;
// Cleared whenever the projection, view or model matrices change, so that values derived from them
// are not taken as up to date.
bool gr_matrix_uniforms_current = false;

// ---- transform_stack ----

transform_stack::transform_stack() : _current(vmd_identity_matrix4), _stack{vmd_identity_matrix4} {}

// Leaves one identity entry instead of an empty vector, since pop() reads back() unconditionally.
void transform_stack::clear()
{
    _current = vmd_identity_matrix4;
    _stack.assign(1, vmd_identity_matrix4);
}

// Null arguments stand for no translation, no rotation and no scale. Each entry holds the full
// product down from the root, so popping needs no inverse matrix.
void transform_stack::push(const vec3d* pos, const matrix* orient, const vec3d* scale)
{
    matrix basis = orient != nullptr ? *orient : vmd_identity_matrix;
    const vec3d position = pos != nullptr ? *pos : vmd_zero_vector;
    // Scales the axes but not the position: with position (10,0,0), identity orientation and scale
    // 2, local point (1,0,0) lands at (12,0,0).
    if (scale != nullptr) {
        vm_vec_scale(&basis.rvec, scale->x);
        vm_vec_scale(&basis.uvec, scale->y);
        vm_vec_scale(&basis.fvec, scale->z);
    }

    matrix4 transform;
    vm_matrix4_from_matrix_and_position(&transform, &basis, &position);

    // The copy keeps the operand apart from _current, which is also the destination of the
    // multiply.
    const matrix4 parent = _current;
    vm_matrix4_multiply(&_current, &parent, &transform);
    _stack.push_back(_current);
}

// Ignores the parent transform instead of multiplying by it; the entries below stay intact, so
// pop() returns to them.
void transform_stack::push_and_replace(const matrix4& m)
{
    _current = m;
    _stack.push_back(m);
}

void transform_stack::pop()
{
    // The bottom entry is kept, so a surplus pop leaves that entry current instead of emptying the
    // stack.
    if (_stack.size() > 1) {
        _stack.pop_back();
    }
    _current = _stack.back();
}

// ---- Module ----

namespace {

bool gr_matrix_drawing_to_screen()
{
    return gr_screen.render_target == -1;
}

// Pixel-exact orthographic projection of the whole surface; render targets
// are flipped so that they come out upright.
void gr_matrix_make_pixel_projection(matrix4* out)
{
    const float w = static_cast<float>(gr_screen.width);
    const float h = static_cast<float>(gr_screen.height);
    if (gr_matrix_drawing_to_screen()) {
        // Bottom is h and top is 0, which puts y = 0 at the top: for h = 768, y = 0 maps to 1 and
        // y = 768 to -1.
        gr_make_orthographic_matrix(out, 0.0f, w, h, 0.0f, -1.0f, 1.0f);
    } else {
        gr_make_orthographic_matrix(out, 0.0f, w, 0.0f, h, -1.0f, 1.0f);
    }
}

// Must run after each change to the view matrix or the model stack, as the product is stored and
// not computed on demand.
void gr_matrix_update_modelview()
{
    vm_matrix4_multiply(&gr_modelview_matrix, &gr_view_matrix, &gr_model_matrix_stack.get_transform());
}

// The 3D viewport from the clip area; OpenGL counts rows from the bottom.
void gr_matrix_set_clip_viewport()
{
    // For height 768, offset_y 100 and clip_height 200, the lowest row is 768 - 100 - 200 = 468.
    gr_screen.op_set_viewport(gr_screen.offset_x, gr_screen.height - gr_screen.offset_y - gr_screen.clip_height,
        gr_screen.clip_width, gr_screen.clip_height);
}

} // namespace

// Resets the matrices and the model stack only; the set flags and depth counters keep their
// values.
void gr_reset_matrices()
{
    gr_proj_matrix = vmd_identity_matrix4;
    gr_proj_matrix_saved = vmd_identity_matrix4;
    gr_view_matrix = vmd_identity_matrix4;
    gr_view_matrix_saved = vmd_identity_matrix4;
    gr_modelview_matrix = vmd_identity_matrix4;
    gr_texture_matrix = vmd_identity_matrix4;
    gr_env_matrix = vmd_identity_matrix4;
    gr_model_matrix_stack.clear();
    gr_matrix_uniforms_current = false;
}

// Maps the box to -1..1 on each axis, with the translation in elements 12 to 14. Each pair of
// opposite bounds must differ, or the divisions are by zero.
void gr_make_orthographic_matrix(matrix4* out, float left, float right, float bottom, float top, float near_dist,
    float far_dist)
{
    *out = vmd_zero_matrix4;
    out->a1d[0] = 2.0f / (right - left);
    out->a1d[5] = 2.0f / (top - bottom);
    out->a1d[10] = -2.0f / (far_dist - near_dist);
    out->a1d[12] = -(right + left) / (right - left);
    out->a1d[13] = -(top + bottom) / (top - bottom);
    out->a1d[14] = -(far_dist + near_dist) / (far_dist - near_dist);
    out->a1d[15] = 1.0f;
}

// Element 11 makes w equal to -z, which gives the perspective divide. With near 1 and far 3,
// elements 10 and 14 are -2 and -3, so z = -1 ends at depth -1 and z = -3 at 3/3 = 1.
void gr_make_frustum_matrix(matrix4* out, float left, float right, float bottom, float top, float near_dist,
    float far_dist)
{
    *out = vmd_zero_matrix4;
    out->a1d[0] = 2.0f * near_dist / (right - left);
    out->a1d[5] = 2.0f * near_dist / (top - bottom);
    out->a1d[8] = (right + left) / (right - left);
    out->a1d[9] = (top + bottom) / (top - bottom);
    out->a1d[10] = -(far_dist + near_dist) / (far_dist - near_dist);
    out->a1d[11] = -1.0f;
    out->a1d[14] = -2.0f * far_dist * near_dist / (far_dist - near_dist);
}

// The inverse of the eye's placement, valid for orthonormal axes. With the eye at (0,0,10) and
// identity orientation, a point at z = 15 gets eye-space z = -15 + 10 = -5, in front of the eye.
void gr_make_view_matrix(matrix4* out, const vec3d* eye, const matrix* orient)
{
    // Eye space: right, up and the negated forward axis (the eye looks down -z).
    vec3d back = orient->fvec;
    vm_vec_scale(&back, -1.0f);
    const vec3d* axes[3] = {&orient->rvec, &orient->uvec, &back};

    *out = vmd_zero_matrix4;
    for (int row = 0; row < 3; ++row) {
        out->a1d[0 + row] = axes[row]->x;
        out->a1d[4 + row] = axes[row]->y;
        out->a1d[8 + row] = axes[row]->z;
        out->a1d[12 + row] = -vm_vec_dot_product(axes[row], eye);
    }
    out->a1d[15] = 1.0f;
}

// The field of view is vertical and in radians; aspect is width over height. Reads the clip area
// for the viewport, so that must be set beforehand.
void gr_set_perspective_projection(float fov, float aspect, float z_near, float z_far)
{
    if (gr_matrix_drawing_to_screen()) {
        gr_matrix_set_clip_viewport();
    } else {
        gr_screen.op_set_viewport(gr_screen.offset_x, gr_screen.offset_y, gr_screen.clip_width,
            gr_screen.clip_height);
    }

    // Overwrites the same slot that the 2D push uses, so a call between the 2D push and pop
    // changes what the pop restores.
    gr_proj_matrix_saved = gr_proj_matrix;

    const float ymax = z_near * std::tan(fov * 0.5f);
    const float ymin = -ymax;
    const float xmax = ymax * aspect;
    const float xmin = -xmax;

    if (gr_matrix_drawing_to_screen()) {
        gr_make_frustum_matrix(&gr_proj_matrix, xmin, xmax, ymin, ymax, z_near, z_far);
    } else {
        // Swapping top and bottom negates element 5, flipping the picture vertically; the viewport
        // above accordingly uses offset_y unconverted.
        gr_make_frustum_matrix(&gr_proj_matrix, xmin, xmax, ymax, ymin, z_near, z_far);
    }

    gr_proj_matrix_set = true;
    gr_matrix_uniforms_current = false;
}

// Views do not nest: the depth must be 1 on entry. Model transforms from before are discarded,
// which is why modelview is simply the view.
void gr_push_view_transform(const vec3d* pos, const matrix* orient)
{
    Assert(modelview_matrix_depth == 1);

    gr_make_view_matrix(&gr_view_matrix, pos, orient);

    gr_model_matrix_stack.clear();
    gr_modelview_matrix = gr_view_matrix;

    // The transposed rotation is its inverse, turning eye-space directions back into world space.
    // Without Cmdline_env the matrix keeps its former value.
    if (Cmdline_env) {
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r) {
                gr_env_matrix.a2d[c][r] = gr_view_matrix.a2d[r][c];
            }
        }
        gr_env_matrix.a1d[15] = 1.0f;
    }

    modelview_matrix_depth = 2;
    htl_view_matrix_set = true;
    gr_matrix_uniforms_current = false;
}

void gr_pop_view_transform()
{
    // Fails if an instance or scale transform is still pushed, since each of them raises the depth
    // above 2.
    Assert(modelview_matrix_depth == 2);

    gr_model_matrix_stack.clear();
    gr_view_matrix = vmd_identity_matrix4;
    gr_modelview_matrix = vmd_identity_matrix4;

    modelview_matrix_depth = 1;
    htl_view_matrix_set = false;
    gr_matrix_uniforms_current = false;
}

// Composes with the transforms already pushed, so a child's offset and rotation are relative to
// its parent.
void gr_push_instance_transform(const vec3d* offset, const matrix* rotation)
{
    Assert(htl_view_matrix_set);

    gr_model_matrix_stack.push(offset, rotation);
    gr_matrix_update_modelview();

    ++modelview_matrix_depth;
    gr_matrix_uniforms_current = false;
}

void gr_pop_instance_transform()
{
    Assert(htl_view_matrix_set);

    gr_model_matrix_stack.pop();
    gr_matrix_update_modelview();

    --modelview_matrix_depth;
    gr_matrix_uniforms_current = false;
}

void gr_push_scale_transform(const vec3d* scale)
{
    // A unit scale pushes nothing and leaves the flag alone; the exact comparison means that even
    // 1.0001 gets an entry.
    if (scale->x == 1.0f && scale->y == 1.0f && scale->z == 1.0f) {
        return;
    }

    ++modelview_matrix_depth;
    gr_scale_matrix_set = true;

    gr_model_matrix_stack.push(nullptr, nullptr, scale);
    gr_matrix_update_modelview();
    gr_matrix_uniforms_current = false;
}

void gr_pop_scale_transform()
{
    // Matches a unit-scale push, which left no entry; popping here regardless would remove the
    // enclosing instance transform.
    if (!gr_scale_matrix_set) {
        return;
    }

    gr_model_matrix_stack.pop();
    gr_matrix_update_modelview();

    gr_scale_matrix_set = false;
    --modelview_matrix_depth;
    gr_matrix_uniforms_current = false;
}

void gr_push_2d_projection()
{
    // With no perspective projection set there is nothing to swap out. The 2D flag then stays
    // false, so the matching pop also returns early.
    if (!gr_proj_matrix_set) {
        return;
    }

    Assert(htl_2d_matrix_set == 0);
    Assert(htl_2d_matrix_depth == 0);

    gr_screen.op_set_viewport(0, 0, gr_screen.width, gr_screen.height);

    gr_proj_matrix_saved = gr_proj_matrix;
    gr_matrix_make_pixel_projection(&gr_proj_matrix);

    // Pushed on top instead of clearing, so the 3D model transform survives underneath for the
    // pop.
    gr_model_matrix_stack.push_and_replace(vmd_identity_matrix4);
    gr_view_matrix_saved = gr_view_matrix;
    gr_view_matrix = vmd_identity_matrix4;
    gr_modelview_matrix = vmd_identity_matrix4;

    htl_2d_matrix_set = true;
    ++htl_2d_matrix_depth;
    gr_matrix_uniforms_current = false;
}

void gr_pop_2d_projection()
{
    if (!htl_2d_matrix_set) {
        return;
    }

    Assert(htl_2d_matrix_depth == 1);

    // The bottom-left-origin viewport of the clip area, render target or not.
    gr_matrix_set_clip_viewport();

    gr_proj_matrix = gr_proj_matrix_saved;
    // The model stack and the view must both be restored before modelview is rebuilt from them.
    gr_model_matrix_stack.pop();
    gr_view_matrix = gr_view_matrix_saved;
    gr_matrix_update_modelview();

    htl_2d_matrix_set = false;
    htl_2d_matrix_depth = 0;
    gr_matrix_uniforms_current = false;
}

// Also replaces the saved projection, but leaves gr_proj_matrix_set alone, unlike
// gr_set_2d_projection.
void gr_reset_viewport_projection()
{
    // While the back end is still starting there is nothing to set a viewport on.
    if (gr_inited) {
        gr_screen.op_set_viewport(0, 0, gr_screen.width, gr_screen.height);
    }

    gr_proj_matrix_saved = gr_proj_matrix;
    gr_matrix_make_pixel_projection(&gr_proj_matrix);
    gr_matrix_uniforms_current = false;
}

void gr_set_2d_projection()
{
    gr_reset_viewport_projection();
    // From here gr_push_2d_projection does nothing until a perspective projection is set again.
    gr_proj_matrix_set = false;
}

// Starts from identity each time, so offsets replace the previous ones instead of adding up;
// disabling ignores u and v.
void gr_set_texture_panning(float u, float v, bool enable)
{
    gr_texture_matrix = vmd_identity_matrix4;
    if (enable) {
        gr_texture_matrix.a1d[12] = u;
        gr_texture_matrix.a1d[13] = v;
    }
}

void gr_invalidate_matrix_uniforms()
{
    gr_matrix_uniforms_current = false;
}
