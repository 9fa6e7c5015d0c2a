/*
 * Owns the state of the 3D view: canvas size, eye, projection scale and the stack of nested local
 * frames. The order is g3_begin_frame, g3_setup_eye, balanced pushes and pops of instances, then
 * g3_finish_frame; G3_count is 1 in between and the asserts rely on it. Eye_position and
 * Eye_orientation keep the eye as given, while View_position and View_orientation are re-expressed
 * in each pushed instance's frame, so geometry can be given in local coordinates.
 */
#include "render/3d.h"
#include "render/3d_local.h"

#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/matrix.h"

#include <cmath>

int G3_count = 0;

int Canvas_width = 0;
int Canvas_height = 0;
float Canvas_half_width = 0.0f;
float Canvas_half_height = 0.0f;
vec3d Aspect_scale = {1.0f, 1.0f, 1.0f};

vec3d Eye_position = vmd_zero_vector;
matrix Eye_orientation = vmd_identity_matrix;
// The view axes without projection scale, kept because scaled rows cannot serve to turn a screen
// direction back into the world.
matrix Plain_view_orientation = vmd_identity_matrix;
float Eye_fov = 0.0f;
float Eye_zoom = 1.0f;
float Proj_zoom = 1.0f;
vec3d Projection_scale = {1.0f, 1.0f, 1.0f};

vec3d View_position = vmd_zero_vector;
matrix View_orientation = vmd_identity_matrix;

matrix Light_orientation = vmd_identity_matrix;
vec3d Light_origin = vmd_zero_vector;
matrix Object_orientation = vmd_identity_matrix;
vec3d Object_origin = vmd_zero_vector;

int instance_depth = 0;

namespace {

// Field of view of zoom 1, in radians (80 degrees).
constexpr float G3_unit_zoom_fov = 1.3962635f;

// Holds what a push changes. The eye, the plain view axes and the projection scale are absent
// because instances leave them as they are.
struct g3_instance_context {
    matrix view_orientation;
    vec3d view_position;
    matrix light_orientation;
    vec3d light_origin;
    matrix object_orientation;
    vec3d object_origin;
};

g3_instance_context G3_instance_stack[MAX_INSTANCE_DEPTH];

// Pushes refused because the stack was full; their matching pops are refused
// too, so every later pop still restores the frame its push saved.
int G3_refused_instances = 0;

// Projection scale from the aspect scale and the field of view, folded into
// the rows of the view matrix.
void g3_scale_view_matrix()
{
    // Starting from Aspect_scale keeps repeated calls from compounding the projection scale. The
    // rows below are multiplied in place, however, so View_orientation must hold unscaled axes on
    // entry. Zoom 1 gives s = 1 / tan(40 degrees), about 1.19. Eye_fov must not be zero, or the
    // tangent is zero too.
    Projection_scale = Aspect_scale;
    const float s = static_cast<float>(1.0 / std::tan(static_cast<double>(Eye_fov * 0.5f)));
    Projection_scale.x *= s;
    Projection_scale.y *= s;

    vm_vec_scale(&View_orientation.rvec, Projection_scale.x);
    vm_vec_scale(&View_orientation.uvec, Projection_scale.y);
    vm_vec_scale(&View_orientation.fvec, Projection_scale.z);
}

} // namespace

void g3_begin_frame(bool depth)
{
    Assert(G3_count == 0);
    ++G3_count;

    Canvas_width = gr_screen.clip_width;
    Canvas_height = gr_screen.clip_height;

    // Narrows x by the canvas shape: 1920 by 1080 with square pixels gives 0.5625, while y stays
    // at 1.
    Aspect_scale.x = static_cast<float>(Canvas_height) * gr_screen.pixel_aspect / static_cast<float>(Canvas_width);
    Aspect_scale.y = 1.0f;
    Aspect_scale.z = 1.0f;

    Canvas_half_width = Canvas_width * 0.5f;
    Canvas_half_height = Canvas_height * 0.5f;

    g3_refill_temp_pool();

    gr_reset_depth_buffer(depth);
}

void g3_finish_frame()
{
    --G3_count;
    // Taken before the count is corrected, since a count of -1 raised to 0 would otherwise pass
    // for balanced.
    const bool balanced = G3_count == 0;
    // Closing a frame that was not open leaves none open, so the next frame
    // starts from a sound count.
    if (G3_count < 0) {
        G3_count = 0;
    }
    g3_clear_temp_pool_count();
    if (KEST_EXTRA_CHECKS && !balanced) {
        report_assertion_failure("G3_count == 0", LOCATION);
    }
}

int g3_open_frames()
{
    return G3_count;
}

void g3_setup_eye(const vec3d* eye_pos, const matrix* eye_orient, float zoom)
{
    Assert(G3_count == 1);

    // The instance stack is not touched here, so an eye set inside an instance is replaced by the
    // saved view at the matching pop.
    View_position = *eye_pos;
    Eye_position = *eye_pos;

    View_orientation = *eye_orient;
    Eye_orientation = *eye_orient;
    Plain_view_orientation = *eye_orient;

    Eye_fov = zoom * G3_unit_zoom_fov;
    Eye_zoom = zoom;
    Proj_zoom = zoom;

    g3_scale_view_matrix();

    Light_orientation = vmd_identity_matrix;
    Light_origin = vmd_zero_vector;
    Object_orientation = vmd_identity_matrix;
    Object_origin = vmd_zero_vector;
}

void g3_rescale_view()
{
    // The copy must come before the scaling, while the axes are still plain. The field of view
    // stays that of the last g3_setup_eye.
    Plain_view_orientation = View_orientation;
    g3_scale_view_matrix();
}

void g3_push_instance(const vec3d* pos, const matrix* orient, bool set_api)
{
    Assert(G3_count == 1);
    if (instance_depth >= MAX_INSTANCE_DEPTH) {
        ++G3_refused_instances;
        if (KEST_EXTRA_CHECKS) {
            report_assertion_failure("instance_depth<MAX_INSTANCE_DEPTH", LOCATION);
        }
        report_warning(LOCATION, "Too many nested 3D instances (at most %d); this one is drawn in its parent's frame.",
            MAX_INSTANCE_DEPTH);
        return;
    }

    // The saved slot is also the source for the products below, which keeps the parent matrices
    // readable while the globals are overwritten.
    g3_instance_context& saved = G3_instance_stack[instance_depth];
    saved.view_orientation = View_orientation;
    saved.view_position = View_position;
    saved.light_orientation = Light_orientation;
    saved.light_origin = Light_origin;
    saved.object_orientation = Object_orientation;
    saved.object_origin = Object_origin;
    ++instance_depth;

    const matrix& rot = orient != nullptr ? *orient : vmd_identity_matrix;

    if (pos != nullptr) {
        vec3d delta;
        // Moves the eye into the instance's frame. With the eye at the origin, pos (0, 0, 10) and
        // no rotation, View_position becomes (0, 0, -10), so the local origin still lies 10 units
        // ahead.
        vm_vec_sub(&delta, &View_position, pos);
        vm_vec_rotate_by(&View_position, &delta, &rot);

        vec3d offset;
        // The offset is given in the parent's frame, so it is turned by the parent's orientation,
        // not by the new one.
        vm_vec_rotate_transposed(&offset, pos, &saved.object_orientation);
        vm_vec_add_in_place(&Object_origin, &offset);
    }

    matrix rot_transposed;
    vm_matrix_transposed_copy(&rot_transposed, &rot);
    vm_matrix_multiply(&View_orientation, &rot_transposed, &saved.view_orientation);

    vm_matrix_multiply(&Object_orientation, &saved.object_orientation, &rot);

    if (pos != nullptr) {
        vec3d offset;
        vm_vec_rotate_transposed(&offset, pos, &saved.light_orientation);
        vm_vec_add_in_place(&Light_origin, &offset);
    }

    vm_matrix_multiply(&Light_orientation, &saved.light_orientation, &rot);

    // The graphics API keeps its own transform stack, so the matching pop must pass the same
    // set_api value. A refused push returns before this point and its pop does likewise, which
    // keeps both stacks in step.
    if (set_api) {
        Assert(htl_view_matrix_set);
        gr_push_instance_transform(pos != nullptr ? pos : &vmd_zero_vector, &rot);
    }
}

void g3_push_instance_matrix4(const matrix4* transform)
{
    // Takes the first three of each group of four floats as an axis and elements 12 to 14 as the
    // position; the remaining elements are ignored. The transform also goes to the graphics API,
    // so the pop needs set_api true.
    const matrix orient = {transform->a1d[0], transform->a1d[1], transform->a1d[2], transform->a1d[4],
        transform->a1d[5], transform->a1d[6], transform->a1d[8], transform->a1d[9], transform->a1d[10]};
    const vec3d pos = {transform->a1d[12], transform->a1d[13], transform->a1d[14]};
    g3_push_instance(&pos, &orient, true);
}

void g3_pop_instance(bool set_api)
{
    Assert(G3_count == 1);
    // Refused pushes are the innermost ones, because the stack stays full until they are undone.
    // Their pops therefore come first and are counted off before any saved frame is restored.
    if (G3_refused_instances > 0) {
        --G3_refused_instances;
        return;
    }
    if (instance_depth <= 0) {
        if (KEST_EXTRA_CHECKS) {
            report_assertion_failure("instance_depth >= 0", LOCATION);
        }
        report_warning(LOCATION, "A 3D instance was left that was never entered; the current frame is kept.");
        return;
    }

    --instance_depth;
    const g3_instance_context& saved = G3_instance_stack[instance_depth];
    View_orientation = saved.view_orientation;
    View_position = saved.view_position;
    Light_orientation = saved.light_orientation;
    Light_origin = saved.light_origin;
    Object_orientation = saved.object_orientation;
    Object_origin = saved.object_origin;

    if (set_api) {
        gr_pop_instance_transform();
    }
}
