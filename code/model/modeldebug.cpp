// Debug drawing of the immediate model draw (bounding boxes, submodel frames,
// paths, the radius, the shield mesh and docking bays) and the bounding-box
// distance queries of detail selection and the distance operators.
#include "model/modelrender.h"

#include "model/model.h"
#include "model/modelrender_local.h"

#include "graphics/2d.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "render/3d.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

gr_color debug_color(int r, int g, int b)
{
    gr_color clr;
    gr_color_init_rgb(&clr, r, g, b);
    return clr;
}

// The twelve edges of a box through its eight corners.
void draw_box(const vec3d* min, const vec3d* max, const gr_color& clr)
{
    vec3d corners[8];
    model_bbox_corners(corners, min, max);
    // The first four pairs close a ring through corners 0 to 3, the next four a ring through 4 to
    // 7, and the last four join corner i to i + 4. The table depends on the corner order of
    // model_bbox_corners and must change with it.
    static const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5},
        {2, 6}, {3, 7}};
    for (const auto& edge : edges) {
        g3_draw_primitives_in_color(&clr, true, &corners[edge[0]], &corners[edge[1]]);
    }
}

// Walks the submodel tree depth first, drawing each box in its own frame. Only the static offsets
// are applied, so turned submodels appear in their unturned position.
void draw_submodel_frames(const polygon_model* pm, int submodel, const model_draw_params* params, int depth)
{
    // A valid chain of children cannot be deeper than the number of submodels, so the depth test
    // ends the recursion if child links form a loop.
    if (submodel < 0 || submodel >= pm->n_models || depth > pm->n_models) {
        Assertion(false, "Submodel %d is outside model %s!", submodel, pm->filename);
        return;
    }
    const submodel_def& sm = pm->submodel[static_cast<std::size_t>(submodel)];
    // The offset is relative to the parent, and nested frames add up: offsets of 5 and 3 along one
    // axis put the inner box 8 units out. The frame is needed for the children even when no
    // outline is drawn.
    g3_push_instance(&sm.offset, &vmd_identity_matrix, true);
    if (params->get_model_flags() & MR_SHOW_OUTLINE) {
        draw_box(&sm.min, &sm.max, debug_color(0, 255, 255));
        if (sm.parent < 0) {
            const gr_color center = debug_color(255, 255, 255);
            g3_draw_sphere_color(&center, &pm->center_of_mass, 1.0f);
        }
    }
    for (int child = sm.first_child; child >= 0; child = pm->submodel[static_cast<std::size_t>(child)].next_sibling) {
        draw_submodel_frames(pm, child, params, depth + 1);
    }
    // This pop must stay after the child loop, because the children are placed relative to this
    // frame.
    g3_pop_instance(true);
}

// Draws a sphere with its own radius at each vertex and a line back to the previous one, so 3
// vertices give 3 spheres and 2 lines. An empty path draws nothing.
void draw_path(const model_path& path, const gr_color& clr)
{
    for (int i = 0; i < path.nverts; ++i) {
        const path_vert& v = path.verts[static_cast<std::size_t>(i)];
        g3_draw_sphere_color(&clr, &v.pos, v.radius);
        if (i > 0) {
            g3_draw_primitives_in_color(&clr, true, &path.verts[static_cast<std::size_t>(i - 1)].pos, &v.pos);
        }
    }
}

void draw_shield(const polygon_model* pm)
{
    const shield_info& shield = pm->shield;
    const gr_color clr = debug_color(0, 64, 255);
    for (int t = 0; t < shield.ntris; ++t) {
        const shield_tri& tri = shield.tris[static_cast<std::size_t>(t)];
        const vec3d& first = shield.verts[static_cast<std::size_t>(tri.verts[0])].pos;
        // Triangles turned away from the eye are skipped. One vertex is enough for the test, since
        // the triangle's plane passes through it.
        if (!g3_faces_eye(&first, &tri.norm)) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const vec3d& a = shield.verts[static_cast<std::size_t>(tri.verts[k])].pos;
            // The remainder closes the outline: the edges run 0-1, 1-2 and 2-0. An edge shared by
            // two visible triangles is drawn twice.
            const vec3d& b = shield.verts[static_cast<std::size_t>(tri.verts[(k + 1) % 3])].pos;
            g3_draw_primitives_in_color(&clr, true, &a, &b);
        }
    }
}

void draw_docking_bays(const polygon_model* pm)
{
    const gr_color point_clr = debug_color(255, 0, 255);
    for (const dock_bay& bay : pm->docking_bays) {
        // The second bound keeps the index inside the fixed slot arrays even if a bay claims more
        // slots.
        for (int s = 0; s < bay.num_slots && s < MAX_DOCK_SLOTS; ++s) {
            g3_draw_sphere_color(&point_clr, &bay.pnt[s], 1.0f);
            vec3d tip;
            // The line runs 10 units along the slot's normal to show which way the dock faces.
            vm_vec_scale_add(&tip, &bay.pnt[s], &bay.norm[s], 10.0f);
            g3_draw_primitives_in_color(&point_clr, true, &bay.pnt[s], &tip);
        }
    }
    const gr_color path_clr = debug_color(255, 128, 0);
    for (const model_path& path : pm->paths) {
        // Only the first four characters are compared, so numbered names such as $bay01 match as
        // well.
        if (strnicmp_ascii(path.name, "$bay", 4) == 0) {
            draw_path(path, path_clr);
        }
    }
}

} // namespace

// Draws in the model's frame whatever the debug flags select. Everything between the push and the
// final pop uses model coordinates, so an early return in between would leave the frame stack
// unbalanced.
void model_draw_debug_geometry(const polygon_model* pm, const model_draw_instance& instance,
    const model_draw_params* params, const matrix* orient, const vec3d* pos)
{
    (void)instance;
    const unsigned int debug_flags = params->get_debug_flags();
    // This switch suppresses boxes, paths and the shield mesh, but the radius and docking bays are
    // drawn regardless.
    const bool extras = !(params->get_model_flags() & MR_OUTLINE_NO_EXTRAS);
    g3_push_instance(pos, orient, true);

    if ((debug_flags & MR_DEBUG_BOXES) && extras) {
        draw_box(&pm->bbox_min, &pm->bbox_max, debug_color(0, 255, 0));
        const int root = pm->detail[0];
        if (root >= 0 && root < pm->n_models) {
            const submodel_def& sm = pm->submodel[static_cast<std::size_t>(root)];
            draw_box(&sm.min, &sm.max, debug_color(0, 160, 0));
            for (int child = sm.first_child; child >= 0;
                 child = pm->submodel[static_cast<std::size_t>(child)].next_sibling) {
                // The root's own box is already drawn above, so the recursion starts at its
                // children, each with a fresh depth count.
                draw_submodel_frames(pm, child, params, 0);
            }
        }
        if (pm->flags & PM_FLAG_HAS_AUTOCENTER) {
            const gr_color clr = debug_color(255, 255, 0);
            // The marker scales with the model: a radius of 500 gives a sphere of 10.
            g3_draw_sphere_color(&clr, &pm->autocenter, pm->radius / 50.0f);
        }
    }
    if ((debug_flags & MR_DEBUG_PATHS) && extras) {
        const gr_color clr = debug_color(0, 128, 255);
        for (const model_path& path : pm->paths) {
            draw_path(path, clr);
        }
    }
    if (debug_flags & MR_DEBUG_RADIUS) {
        const gr_color clr = debug_color(255, 255, 255);
        // The radius is measured from the model's origin, not from its autocenter or center of
        // mass.
        g3_draw_sphere_color(&clr, &vmd_zero_vector, pm->radius);
    }
    if ((debug_flags & MR_DEBUG_SHIELDS) && extras && pm->shield.ntris > 0) {
        draw_shield(pm);
    }
    if (debug_flags & MR_DEBUG_BAY_PATHS) {
        draw_docking_bays(pm);
    }

    g3_pop_instance(true);
}

// ---- Box queries ----

float model_bbox_point_distance(vec3d* out_point, int model_num, const matrix* orient, const vec3d* pos,
    const vec3d* point)
{
    // Measures from a world point to the root submodel's box. An unknown model or root gives 0,
    // the same value as a point inside the box, and leaves out_point untouched.
    const polygon_model* pm = model_get_by_id(model_num);
    if (pm == nullptr || pm->detail[0] < 0 || pm->detail[0] >= pm->n_models) {
        return 0.0f;
    }
    const submodel_def& root = pm->submodel[static_cast<std::size_t>(pm->detail[0])];
    vec3d delta;
    vm_vec_sub(&delta, point, pos);
    vec3d local;
    // Rotation preserves lengths, so the distance found in the model's frame is also the world
    // distance.
    vm_vec_rotate_by(&local, &delta, orient);
    vec3d clamped;
    for (int k = 0; k < 3; ++k) {
        // Clamping each axis on its own gives the closest point of the box. With limits of -5 and
        // 5, the point (8,0,0) clamps to (5,0,0) at distance 3, while a point inside stays put at
        // distance 0.
        clamped.a1d[k] = std::clamp(local.a1d[k], root.min.a1d[k], root.max.a1d[k]);
    }
    if (out_point != nullptr) {
        *out_point = clamped;
    }
    return vm_vec_dist(&local, &clamped);
}

// Finds the nearest of the six planes that bound the root box; point and out_point are in the
// model's frame. Distances are to whole planes, regardless of where the faces end, so the inside
// flag is what tells whether the point lies in the box.
float model_bbox_nearest_face(vec3d* out_point, const polygon_model* pm, const vec3d* point, float margin,
    bool* inside)
{
    const submodel_def& root = pm->submodel[static_cast<std::size_t>(pm->detail[0])];
    int bits = 0;
    int nearest = 0;
    float nearest_distance = FLT_MAX;
    float nearest_signed = 0.0f;
    for (int face = 0; face < 6; ++face) {
        // Faces 0 to 2 are the minimum sides of x, y and z, and faces 3 to 5 the maximum sides.
        const int axis = face % 3;
        const bool max_face = face >= 3;
        // How far the point lies inside the face, measured along its outward
        // axis: positive inside, 0 on the plane.
        const float d = max_face ? root.max.a1d[axis] - point->a1d[axis] : point->a1d[axis] - root.min.a1d[axis];
        // The test is strict, so a point exactly on a face does not count as inside.
        if (d > 0.0f) {
            bits |= 1 << face;
        }
        // On a tie the lower face number wins; the center of a cube therefore picks the minimum x
        // face.
        if (std::fabs(d) < nearest_distance) {
            nearest_distance = std::fabs(d);
            nearest_signed = d;
            nearest = face;
        }
    }
    if (out_point != nullptr) {
        const int axis = nearest % 3;
        const bool max_face = nearest >= 3;
        *out_point = *point;
        // Only the coordinate across the face changes, and a positive margin moves it outward. For
        // a box from -10 to 10 and a margin of 2, the point (9,0,0) becomes (12,0,0).
        out_point->a1d[axis] = (max_face ? root.max.a1d[axis] : root.min.a1d[axis]) + (max_face ? margin : -margin);
    }
    if (inside != nullptr) {
        *inside = bits == 0x3F;
    }
    // The sign is turned so that a point behind the nearest plane gives a negative result. In that
    // box (9,0,0) returns -1 and (13,0,0) returns 3.
    return -nearest_signed;
}

// Takes and returns world positions by wrapping the model query in the object's position and
// orientation. With no model it returns 0 and writes neither out_point nor inside.
float object_bbox_nearest_face(vec3d* out_point, const object* objp, const vec3d* point, float margin, bool* inside)
{
    const polygon_model* pm = model_get_by_id(object_model_number(objp));
    if (pm == nullptr) {
        return 0.0f;
    }
    vec3d delta;
    vm_vec_sub(&delta, point, &objp->pos);
    vec3d local;
    vm_vec_rotate_by(&local, &delta, &objp->orient);
    vec3d local_out;
    const float result = model_bbox_nearest_face(&local_out, pm, &local, margin, inside);
    if (out_point != nullptr) {
        // This undoes the steps above in reverse order: rotate back to world axes first, then add
        // the position.
        vm_vec_rotate_transposed(out_point, &local_out, &objp->orient);
        vm_vec_add_in_place(out_point, &objp->pos);
    }
    return result;
}

// Measures from the eight corners of the second root box to the first box. Only those corners are
// tested, so swapping the models can change the result. Both output points are in the first
// model's frame.
float model_box_to_box_distance(vec3d* out_point1, vec3d* out_point2, int model1, const matrix* orient1,
    const vec3d* pos1, int model2, const matrix* orient2, const vec3d* pos2)
{
    const polygon_model* pm1 = model_get_by_id(model1);
    const polygon_model* pm2 = model_get_by_id(model2);
    if (pm1 == nullptr || pm2 == nullptr) {
        return 0.0f;
    }
    const submodel_def& box1 = pm1->submodel[static_cast<std::size_t>(pm1->detail[0])];
    const submodel_def& box2 = pm2->submodel[static_cast<std::size_t>(pm2->detail[0])];
    vec3d corners[8];
    model_bbox_corners(corners, &box2.min, &box2.max);
    float best = FLT_MAX;
    for (const vec3d& corner : corners) {
        vec3d world;
        // Each corner goes from the second model's frame to the world and then into the first
        // model's, where the first box is aligned with the axes and can be clamped against.
        vm_vec_rotate_transposed(&world, &corner, orient2);
        vm_vec_add_in_place(&world, pos2);
        vec3d delta;
        vm_vec_sub(&delta, &world, pos1);
        vec3d local;
        vm_vec_rotate_by(&local, &delta, orient1);
        vec3d clamped;
        for (int k = 0; k < 3; ++k) {
            clamped.a1d[k] = std::clamp(local.a1d[k], box1.min.a1d[k], box1.max.a1d[k]);
        }
        // Comparing squares gives the same order as comparing distances and leaves a single square
        // root for the end. A corner inside the first box gives 0.
        const float d2 = vm_vec_dist_squared(&local, &clamped);
        // Both points are overwritten together at each improvement, so they end up as a matching
        // pair; among equal corners the first one stays.
        if (d2 < best) {
            best = d2;
            if (out_point1 != nullptr) {
                *out_point1 = clamped;
            }
            if (out_point2 != nullptr) {
                *out_point2 = local;
            }
        }
    }
    return std::sqrt(best);
}
