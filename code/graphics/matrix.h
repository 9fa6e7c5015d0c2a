// The transforms every draw is made with: the projection, the view, the model
// transforms of nested instances kept on a stack, their model-view product, a
// texture transform and an environment transform. Main thread only.
#pragma once

#include "math/vecmat.h"

#include <cstddef>
#include <vector>

// The model transforms of nested instances: the current transform and the
// saved ones, the last of which always equals the current one. Never empty.
class transform_stack {
public:
    transform_stack();

    const matrix4& get_transform() const { return _current; }
    std::size_t depth() const { return _stack.size(); }

    // Back to the single identity entry.
    void clear();
    // current = current x placement of the orientation's rows scaled by scale,
    // at pos; null stands for zero, identity and (1, 1, 1).
    void push(const vec3d* pos, const matrix* orient, const vec3d* scale = nullptr);
    void push_and_replace(const matrix4& m);
    // Never removes the base entry.
    void pop();

private:
    matrix4 _current;
    std::vector<matrix4> _stack;
};

extern matrix4 gr_proj_matrix;
extern matrix4 gr_proj_matrix_saved;
extern matrix4 gr_view_matrix;
extern matrix4 gr_view_matrix_saved;
extern matrix4 gr_modelview_matrix;
extern matrix4 gr_texture_matrix;
extern matrix4 gr_env_matrix;
extern transform_stack gr_model_matrix_stack;

extern bool htl_view_matrix_set;
extern int modelview_matrix_depth;
extern bool htl_2d_matrix_set;
extern int htl_2d_matrix_depth;
extern bool gr_proj_matrix_set;
extern bool gr_scale_matrix_set;
extern bool gr_matrix_uniforms_current;

void gr_reset_matrices();

void gr_make_orthographic_matrix(matrix4* out, float left, float right, float bottom, float top, float near_dist,
    float far_dist);
void gr_make_frustum_matrix(matrix4* out, float left, float right, float bottom, float top, float near_dist,
    float far_dist);
void gr_make_view_matrix(matrix4* out, const vec3d* eye, const matrix* orient);

void gr_set_perspective_projection(float fov, float aspect, float z_near, float z_far);

void gr_push_view_transform(const vec3d* pos, const matrix* orient);
void gr_pop_view_transform();

void gr_push_instance_transform(const vec3d* offset, const matrix* rotation);
void gr_pop_instance_transform();

void gr_push_scale_transform(const vec3d* scale);
void gr_pop_scale_transform();

void gr_push_2d_projection();
void gr_pop_2d_projection();

void gr_reset_viewport_projection();
// Ends a 3D scene's projection: the full-screen viewport and the pixel
// projection (the perspective one saved), no perspective projection set.
void gr_set_2d_projection();

void gr_set_texture_panning(float u, float v, bool enable);

void gr_invalidate_matrix_uniforms();

// Uploads the model-view and projection into a uniform buffer slice and binds
// it to the matrices block, unless this frame's upload is still current.
// Defined with the uniform buffers (library graphics_util), which callers link.
void gr_upload_matrix_uniforms();
