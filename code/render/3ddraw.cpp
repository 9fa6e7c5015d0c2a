/*
 * Turns points, shapes and bitmaps into draw calls, along two routes. Screen-space shapes are
 * projected here with g3_vertex_to_screen, sized and sometimes clipped on the CPU, then sent as 2D
 * records; world-space shapes go through the immediate buffer in the current local frame and are
 * left to the renderer to project. Both routes mostly end in g3_render_vertex_records, which
 * uploads whole view_vertex records while a vertex layout picks the fields to read. Functions that
 * project or use the view position mostly assert G3_count == 1, so they belong inside an open
 * frame.
 */
#include "render/3d.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/render.h"
#include "graphics/vertex_layout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace {

// Every material built here starts from the front end's defaults with
// culling off.
material g3_material()
{
    material mat;
    mat.set_cull_mode(false);
    return mat;
}

// World-space records (of the current local frame) through the immediate
// buffer, or screen-space records through the 2D immediate draw.
void g3_render_vertex_records(material* mat, const view_vertex* verts, int count, primitive_type prim_type,
    vertex_layout* layout, bool is_2d)
{
    // A negative count is raised to 0 before the cast, since -1 as a size_t would become an
    // enormous byte size.
    const std::size_t size = sizeof(view_vertex) * static_cast<std::size_t>(std::max(count, 0));
    if (is_2d) {
        gr_draw_immediate_primitives(mat, prim_type, layout, count, verts, size);
        return;
    }
    // The records are copied into the shared buffer first; the draw then starts at vertex 0
    // relative to the returned byte offset.
    const std::size_t offset = gr_immediate_buffer_add(size, verts);
    gr_render_primitives(mat, prim_type, layout, 0, count, gr_immediate_buffer_handle, offset);
}

// The stride is the whole view_vertex, so records upload unchanged and unused fields are skipped.
// The 2D form reads two floats starting at screen_x, the 3D form three starting at world;
// reordering those fields in view_vertex breaks the layouts here.
void g3_add_position(vertex_layout* layout, bool is_2d)
{
    if (is_2d) {
        layout->add_component(FORMAT_POSITION2, sizeof(view_vertex), offsetof(view_vertex, screen_x));
    } else {
        layout->add_component(FORMAT_POSITION3, sizeof(view_vertex), offsetof(view_vertex, world));
    }
}

// Reads u and the float after it, so v has to stay directly behind u in view_vertex.
void g3_add_tex_coords(vertex_layout* layout)
{
    layout->add_component(FORMAT_TEXCOORD2, sizeof(view_vertex), offsetof(view_vertex, u));
}

// Reads four components starting at r, so r, g, b and a have to stay adjacent and in that order.
void g3_add_color(vertex_layout* layout)
{
    layout->add_component(FORMAT_COLOR4, sizeof(view_vertex), offsetof(view_vertex, r));
}

// The radius reaches gr_draw_sphere either way; scaled decides only whether a transform of radius
// on each axis is pushed as well. The scale is popped before the instance, in reverse order of the
// pushes, so the caller's transform comes back.
void g3_draw_sphere_with(const gr_color* clr, const vec3d* pos, float radius, bool scaled)
{
    g3_push_instance(pos, &vmd_identity_matrix, true);
    const vec3d scale = {radius, radius, radius};
    if (scaled) {
        gr_push_scale_transform(&scale);
    }

    material mat = g3_material();
    mat.set_depth_mode(DEPTH_FULL);
    mat.set_blend_mode(BLEND_NONE);
    mat.set_color(*clr);
    gr_draw_sphere(&mat, radius);

    if (scaled) {
        gr_pop_scale_transform();
    }
    g3_pop_instance(true);
}

// Billboard size in world units: a 2r square stretched along the bitmap's
// longer side. Without bitmap information it stays square. big_side gets the
// larger bitmap side (0 without information).
void g3_billboard_size(int texture, float radius, float* sx, float* sy, int* big_side)
{
    *sx = 2.0f * radius;
    *sy = 2.0f * radius;
    *big_side = 0;

    int bw = 0;
    int bh = 0;
    // Sizes of zero or less leave here too, which keeps the divisions below from dividing by zero.
    if (bm_get_info(texture, &bw, &bh) < 0 || bw <= 0 || bh <= 0) {
        return;
    }
    // The shorter side keeps 2r and the longer one grows. A 64x128 bitmap with radius 10 gives sx
    // = 20, sy = 128 * 20 / 64 = 40 and big_side = 128.
    if (bw < bh) {
        *sy = static_cast<float>(bh) * 2.0f * radius / static_cast<float>(bw);
    } else if (bh < bw) {
        *sx = static_cast<float>(bw) * 2.0f * radius / static_cast<float>(bh);
    }
    *big_side = std::max(bw, bh);
}

// Zero counts as positive: 0 and 3 do not differ, 0 and -3 do.
bool g3_signs_differ(float a, float b)
{
    return (a < 0.0f) != (b < 0.0f);
}

} // namespace

// ---- Lines ----

int g3_draw_line_clipped(view_vertex* p0, view_vertex* p1)
{
    Assert(G3_count == 1);

    // A shared code bit means both ends lie outside the same plane, so no part of the line can be
    // visible.
    if (p0->codes & p1->codes) {
        return 0;
    }
    const ubyte codes_or = p0->codes | p1->codes;

    // With both ends in front of the eye the line is drawn unclipped, even if an end is off the
    // sides. An overflow at either end falls through to the clipper below.
    if (!(codes_or & CC_BEHIND)) {
        if (!(g3_vertex_to_screen(p0) & PF_OVERFLOW) && !(g3_vertex_to_screen(p1) & PF_OVERFLOW)) {
            gr_draw_line(p0->screen_x, p0->screen_y, p1->screen_x, p1->screen_y, RESIZE_NONE);
            return 0;
        }
    }

    // An end behind the eye, or one that cannot be projected: cut in view
    // space first, on copies of the pointers.
    view_vertex* a = p0;
    view_vertex* b = p1;
    // The clipper may swap a and b and may replace either with a pool vertex. It stops early if
    // the pool runs out, so the segment can come back partly clipped; that is why the codes are
    // tested again before drawing.
    g3_clip_segment(&a, &b, codes_or);

    if (!(a->codes & b->codes) && !((a->codes | b->codes) & CC_BEHIND)) {
        if (!(g3_vertex_to_screen(a) & PF_OVERFLOW) && !(g3_vertex_to_screen(b) & PF_OVERFLOW)) {
            gr_draw_line(a->screen_x, a->screen_y, b->screen_x, b->screen_y, RESIZE_NONE);
        }
    }

    // Only pool vertices carry PF_TEMP_POINT, and the clipper already returned those it replaced
    // along the way. What is left at the two ends must go back here, or the pool shrinks with
    // every clipped line until the frame ends.
    if (a->flags & PF_TEMP_POINT) {
        g3_free_temp_vertex(a);
    }
    if (b->flags & PF_TEMP_POINT) {
        g3_free_temp_vertex(b);
    }
    return 0;
}

// Draws one world-space line without view vertices or the CPU clipper. depth picks between testing
// against the depth buffer and ignoring it, and the colour's is_alphacolor decides on blending.
void g3_draw_primitives_in_color(const gr_color* clr, bool depth, const vec3d* p0, const vec3d* p1)
{
    material mat = g3_material();
    mat.set_depth_mode(depth ? DEPTH_READ : DEPTH_NONE);
    mat.set_color(*clr);
    mat.set_blend_mode(clr->is_alphacolor ? BLEND_ALPHA : BLEND_NONE);

    vertex_layout layout;
    // Tightly packed positions, three floats per point, matching the line array below rather than
    // view_vertex.
    layout.add_component(FORMAT_POSITION3, sizeof(float) * 3, 0);

    const float line[6] = {p0->x, p0->y, p0->z, p1->x, p1->y, p1->z};
    const std::size_t offset = gr_immediate_buffer_add(sizeof(line), line);
    gr_render_primitives(&mat, PRIM_TYPE_LINES, &layout, 0, 2, gr_immediate_buffer_handle, offset);
}

void g3_draw_line_3d_current(bool depth, const vec3d* p0, const vec3d* p1)
{
    g3_draw_primitives_in_color(&gr_screen.current_color, depth, p0, p1);
}

void g3_draw_line_3d_depth_current(const vec3d* p0, const vec3d* p1)
{
    g3_draw_primitives_in_color(&gr_screen.current_color, true, p0, p1);
}

// ---- Spheres and discs ----

void g3_draw_sphere_at(const vec3d* pos, float radius)
{
    g3_draw_sphere_with(&gr_screen.current_color, pos, radius, true);
}

void g3_draw_sphere_color_scaled(const gr_color* clr, const vec3d* pos, float radius)
{
    g3_draw_sphere_with(clr, pos, radius, true);
}

void g3_draw_sphere_color(const gr_color* clr, const vec3d* pos, float radius)
{
    g3_draw_sphere_with(clr, pos, radius, false);
}

void g3_draw_sphere_current(const vec3d* pos, float radius)
{
    g3_draw_sphere_with(&gr_screen.current_color, pos, radius, false);
}

// The radius is in world units and shrinks with distance: radius 2, horizontal scale 1, canvas
// half width 512 and z = 8 give a diameter of 2 * 2 * 512 / 8 = 256 pixels.
void g3_draw_screen_disc_at_vertex(view_vertex* pnt, float radius)
{
    Assert(G3_count == 1);

    if (pnt->codes & CC_BEHIND) {
        return;
    }
    // An earlier projection is reused, so a caller who moves the point must clear PF_PROJECTED or
    // the old screen position is drawn.
    if (!(pnt->flags & PF_PROJECTED)) {
        g3_vertex_to_screen(pnt);
    }
    if (pnt->flags & PF_OVERFLOW) {
        return;
    }

    // A disc far larger than the canvas (a point just in front of the eye, a
    // huge radius) or a point that did not project to a number is not drawn:
    // its size and place have no int.
    const float diameter = 2.0f * radius * Projection_scale.x * Canvas_half_width / pnt->world.z;
    constexpr float limit = 16777216.0f;
    // Written as a negated "all below the limit" because every comparison with NaN is false: a NaN
    // then ends in the return. Testing for >= limit instead would let it through to the int casts.
    if (!(std::fabs(diameter) < limit && std::fabs(pnt->screen_x) < limit && std::fabs(pnt->screen_y) < limit)) {
        return;
    }
    gr_draw_circle(static_cast<int>(pnt->screen_x), static_cast<int>(pnt->screen_y), static_cast<int>(diameter),
        RESIZE_NONE);
}

void g3_draw_screen_disc_at_point(const vec3d* pnt, float radius)
{
    Assert(G3_count == 1);

    // Only a point inside every plane is drawn.
    view_vertex pt;
    // The test is on the centre alone, so the disc vanishes as soon as its centre leaves the view,
    // even if its rim would still show. g3_draw_screen_disc_at_vertex is looser and rejects only a
    // centre behind the eye.
    if (g3_vertex_from_world(&pt, pnt) != 0) {
        return;
    }
    g3_draw_screen_disc_at_vertex(&pt, radius);
}

// ---- Rods and quads ----

void g3_draw_rod(int num_points, const vec3d* pvecs, float width, const gr_color* clr)
{
    Assert(num_points >= 2);
    Assert((num_points * 2) <= MAX_ROD_VERTS);

    view_vertex pts[MAX_ROD_VERTS];
    int nv = 0;
    const int last = num_points - 1;

    for (int i = 0; i < num_points; ++i) {
        // Each point needs two slots. When fewer remain, the loop stops and the strip built so far
        // is still drawn.
        if (nv > MAX_ROD_VERTS - 2) {
            report_warning(LOCATION, "Hit high-water mark (%i) in g3_draw_rod()!!\n", MAX_ROD_VERTS);
            break;
        }

        const vec3d* point = &pvecs[i];

        vec3d to_eye;
        vm_vec_unit_direction(&to_eye, &View_position, point);

        vec3d along;
        // The direction runs from the previous point to the next, clamped at the ends, so
        // neighbouring segments share a smooth joint. With three points, point 0 uses 1 and 0,
        // point 1 uses 2 and 0, point 2 uses 2 and 1.
        vm_vec_unit_direction(&along, &pvecs[std::min(i + 1, last)], &pvecs[std::max(i - 1, 0)]);

        // Not normalised: the strip narrows where the line of sight runs along it.
        vec3d side;
        vm_vec_cross(&side, &along, &to_eye);

        // Each point becomes a pair, half the width to either side. Keeping the same side first in
        // every pair is what makes the triangle strip run flat instead of twisting.
        for (int k = 0; k < 2; ++k) {
            view_vertex& vert = pts[nv + k];
            vert = view_vertex();
            vm_vec_scale_add(&vert.world, point, &side, k == 0 ? width * 0.5f : -width * 0.5f);
            vert.u = k == 0 ? 1.0f : 0.0f;
            vert.v = static_cast<float>(i);
            vert.r = clr->red;
            vert.g = clr->green;
            vert.b = clr->blue;
            vert.a = clr->alpha;
        }
        nv += 2;
    }

    Assert((nv >= 4) && !(nv % 2));
    // Fewer than two points make no strip.
    if (nv < 4) {
        return;
    }

    material mat = g3_material();
    mat.set_depth_mode(DEPTH_READ);
    mat.set_blend_mode(BLEND_ALPHA);
    gr_draw_vertex_list_colored(&mat, pts, nv, PRIM_TYPE_TRI_STRIP, false);
}

// width and height are half extents: the corners run from -width to +width, so a width of 3 gives
// a quad 6 units across. A zero extent draws nothing.
void g3_draw_oriented_quad(material* mat, const vec3d* pos, const matrix* ori, float width, float height)
{
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    Assert(pos != NULL);
    Assert(ori != NULL);
    if (pos == nullptr || ori == nullptr) {
        return;
    }

    struct corner {
        float x, y, u, v;
    };
    // The corners go round the outline, as the triangle fan requires; a zigzag order would make
    // its triangles overlap. v runs against y, so the top edge has v = 0.
    const corner corners[4] = {
        {width, height, 1.0f, 0.0f},
        {-width, height, 0.0f, 0.0f},
        {-width, -height, 0.0f, 1.0f},
        {width, -height, 1.0f, 1.0f},
    };

    view_vertex verts[4];
    for (int i = 0; i < 4; ++i) {
        const vec3d local = {corners[i].x, corners[i].y, 0.0f};
        vec3d offset;
        vm_vec_rotate_transposed(&offset, &local, ori);
        verts[i] = view_vertex();
        vm_vec_add(&verts[i].world, pos, &offset);
        verts[i].u = corners[i].u;
        verts[i].v = corners[i].v;
    }

    gr_draw_vertex_list(mat, verts, 4, PRIM_TYPE_TRI_FAN, false);
}

// The quad is centred on the origin of the current local frame, so the caller places it by pushing
// an instance first. Note the argument order, with the normal between width and height; both are
// half extents, as in g3_draw_oriented_quad.
void g3_draw_quad_facing_normal(material* mat, float width, const vec3d* normal, float height)
{
    matrix orient;
    vm_vector_2_matrix_normalizing(&orient, normal);
    g3_draw_oriented_quad(mat, &vmd_zero_vector, &orient, width, height);
}

// ---- Billboards and beams ----

void g3_draw_billboard(material* mat, view_vertex* pnt, float radius)
{
    Assert(G3_count == 1);

    float sx;
    float sy;
    int big_side;
    g3_billboard_size(mat->get_texture_map(TM_BASE), radius, &sx, &sy, &big_side);

    if (pnt->codes & CC_BEHIND) {
        return;
    }
    if (g3_vertex_to_screen(pnt) & PF_OVERFLOW) {
        return;
    }

    const float z = pnt->world.z;
    // World size to pixels: a clip width of 1000, sx = 20, z = 100 and scale 1 give 1000 * 20 *
    // 0.5 / 100 = 100 pixels.
    const float w = static_cast<float>(gr_screen.clip_width) * sx * 0.5f / z * Projection_scale.x;
    const float h = static_cast<float>(gr_screen.clip_height) * sy * 0.5f / z * Projection_scale.y;

    // The sprite gets a depth half a radius nearer than its centre, while its size above still
    // uses the true z. Radius 10 at z = 100 is drawn at depth 95.
    const float sprite_z = z - radius * 0.5f;
    // A depth pulled to or past the eye gets 0 instead of an infinite or negative reciprocal.
    const float sprite_w = sprite_z <= 0.0f ? 0.0f : 1.0f / sprite_z;

    const float full_x0 = pnt->screen_x - w * 0.5f;
    const float full_y0 = pnt->screen_y - h * 0.5f;
    const float full_x1 = full_x0 + w;
    const float full_y1 = full_y0 + h;

    const float x0 = std::max(full_x0, static_cast<float>(gr_screen.clip_left));
    const float y0 = std::max(full_y0, static_cast<float>(gr_screen.clip_top));
    const float x1 = std::min(full_x1, static_cast<float>(gr_screen.clip_right));
    const float y1 = std::min(full_y1, static_cast<float>(gr_screen.clip_bottom));
    // Compared as whole pixels: a span from 10.2 to 10.9 is dropped. This also catches a w or h of
    // zero before the divisions below.
    if (static_cast<int>(x0) >= static_cast<int>(x1) || static_cast<int>(y0) >= static_cast<int>(y1)) {
        return;
    }

    // The texture is cut in proportion to the rectangle.
    const float u0 = (x0 - full_x0) / w;
    // If the right edge is at 1050, the clip limit at 1000 and w is 100, half the sprite is cut
    // and u1 = 1 - 50 / 100 = 0.5.
    const float u1 = 1.0f - (full_x1 - x1) / w;
    const float v0 = (y0 - full_y0) / h;
    const float v1 = 1.0f - (full_y1 - y1) / h;

    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};

    view_vertex verts[4];
    for (int i = 0; i < 4; ++i) {
        // Starting from a copy of the point carries over its flags and colour; only depth, screen
        // position and texture coordinates are replaced.
        verts[i] = *pnt;
        verts[i].world.z = sprite_z;
        verts[i].screen_x = xs[i];
        verts[i].screen_y = ys[i];
        verts[i].screen_w = sprite_w;
        verts[i].u = us[i];
        verts[i].v = vs[i];
    }

    gr_draw_vertex_list(mat, verts, 4, PRIM_TYPE_TRI_FAN, true);
}

// Returns 0 with the outputs filled, or 1 with none of them written, so callers must check the
// result or preset the values. The rectangle is not clipped to the canvas; x and y can be
// negative.
int g3_billboard_screen_rect(int texture, view_vertex* pnt, float radius, int* x, int* y, int* w, int* h,
    int* size)
{
    Assert(G3_count == 1);

    float sx;
    float sy;
    int big_side;
    g3_billboard_size(texture, radius, &sx, &sy, &big_side);

    if (pnt->codes & CC_BEHIND) {
        return 1;
    }
    if (g3_vertex_to_screen(pnt) & PF_OVERFLOW) {
        return 1;
    }

    const float z = pnt->world.z;
    const float width = sx * Canvas_half_width / z * Projection_scale.x;
    const float height = sy * Canvas_half_height / z * Projection_scale.y;
    const float left = pnt->screen_x - width / 2.0f;
    const float top = pnt->screen_y - height / 2.0f;
    // A point at (or next to) the eye's plane has no rectangle of pixels: its
    // sizes are not numbers, or far past any screen and the integers.
    constexpr float limit = 16777216.0f;
    const auto fits = [](float v) { return v > -limit && v < limit; };
    // NaN fails fits, since both its comparisons are false. left and top serve only this test: the
    // corner stored below is recomputed from the truncated size. Width 10.7 around screen_x = 100
    // gives w = 10 and x = 95, not the 94 that truncating left would give.
    if (!fits(width) || !fits(height) || !fits(left) || !fits(top)) {
        return 1;
    }
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    *x = static_cast<int>(pnt->screen_x - static_cast<float>(*w) / 2.0f);
    *y = static_cast<int>(pnt->screen_y - static_cast<float>(*h) / 2.0f);
    *size = big_side;
    return 0;
}

// Picks a level from 0 (largest on screen) to 4 by comparing the billboard's pixel width with the
// bitmap's larger side. It can be called outside a frame, in which case it opens one with the
// current eye for the measurement.
int g3_billboard_detail_level(int bitmap, const vec3d* pos, float size, bool finest, float near_factor)
{
    const bool own_frame = g3_open_frames() == 0;
    if (own_frame) {
        // Copied before the frame opens, so the eye passed to g3_setup_eye is the previous one
        // whatever g3_begin_frame does to the globals.
        const vec3d eye = Eye_position;
        const matrix orientation = Eye_orientation;
        g3_begin_frame(false);
        g3_setup_eye(&eye, &orientation, Eye_zoom);
    }

    view_vertex v;
    g3_vertex_from_world(&v, pos);
    bool behind = false;
    // A point behind the eye has no screen rectangle, so its size is measured at the same distance
    // straight ahead. behind is set only if that substitute really lies in front.
    if (v.codes & CC_BEHIND) {
        vec3d ahead;
        vm_vec_scale_add(&ahead, &Eye_position, &Eye_orientation.fvec, vm_vec_dist(pos, &Eye_position));
        g3_vertex_from_world(&v, &ahead);
        behind = (v.codes & CC_BEHIND) == 0;
    }

    // Stays 1 for a negative bitmap handle or when no rectangle can be computed.
    int level = 1;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int bm_size = 0;
    if (bitmap >= 0 && g3_billboard_screen_rect(bitmap, &v, size, &x, &y, &w, &h, &bm_size) == 0) {
        // With a 256 pixel bitmap and near_factor 1, widths up to 32 give level 3, up to 85 level
        // 2 (up to 128 if finest is set), up to 256 level 1, and anything wider level 0. The
        // divisions are integer ones, and the tests must run from smallest to largest.
        if (w <= bm_size / 8) {
            level = 3;
        } else if (w <= bm_size / (finest ? 2 : 3)) {
            level = 2;
        } else if (static_cast<float>(w) <= near_factor * static_cast<float>(bm_size)) {
            level = 1;
        } else {
            level = 0;
        }
    }
    // Comes last so that it adds to whichever level was chosen; this is the only way to reach 4.
    if (behind) {
        ++level;
    }
    // Only a frame opened here is closed here. An early return above this point would leave it
    // open.
    if (own_frame) {
        g3_finish_frame();
    }
    return level;
}

// Builds a flat, tapered quad between the two projected ends. Widths are in world units, max_len
// is in pixels, and a max_len of 1 or less means no limit.
void g3_draw_beam_sprite(material* mat, const vec3d* start, float start_width, const vec3d* end, float end_width,
    float max_len)
{
    Assert(G3_count == 1);

    view_vertex p0;
    view_vertex p1;
    g3_vertex_from_world(&p0, start);
    g3_vertex_from_world(&p1, end);
    const ubyte flags0 = g3_vertex_to_screen(&p0);
    const ubyte flags1 = g3_vertex_to_screen(&p1);
    if ((flags0 & PF_OVERFLOW) || (flags1 & PF_OVERFLOW)) {
        return;
    }
    if (p0.codes & p1.codes) {
        return;
    }

    // Each end's width becomes pixels through its own screen_w, which gives the beam its
    // perspective taper.
    float w0 = Projection_scale.x * start_width * Canvas_half_width * p0.screen_w;
    float w1 = Projection_scale.x * end_width * Canvas_half_width * p1.screen_w;

    float end_x = p1.screen_x;
    float end_y = p1.screen_y;
    float dx = end_x - p0.screen_x;
    float dy = end_y - p0.screen_y;
    float len = std::sqrt(dx * dx + dy * dy);

    // The far end is pulled in and its width interpolated to match. Length 400, limit 100 and
    // widths 10 and 2 give f = 0.25 and w1 = 10 - 8 * 0.25 = 8, so the taper keeps its slope.
    if (max_len > 1.0f && len > max_len) {
        const float f = max_len / len;
        end_x = p0.screen_x + dx * f;
        end_y = p0.screen_y + dy * f;
        w1 = w0 + (w1 - w0) * f;
        dx = end_x - p0.screen_x;
        dy = end_y - p0.screen_y;
        len = std::sqrt(dx * dx + dy * dy);
    }

    const float widest = std::max({w0, w1, 1.0f});
    float angle;
    float length;
    // Seen nearly end on, the beam is stretched to its own width. Length 4 with widths 10 and 2
    // gives raise = 6, so the length becomes 10 and the widths 10 and 8. At len == widest the
    // raise is 0, so the shape does not jump between the two branches.
    if (widest > len) {
        // Shorter than wide: drawn as a square of the larger width.
        const float raise = widest - len;
        w0 = std::min(w0 + raise, widest);
        w1 = std::min(w1 + raise, widest);
        length = widest;
        // With almost no horizontal extent the angle is set to 0 rather than taken from the tiny
        // difference.
        angle = std::fabs(dx) > 0.01f ? std::atan2(dy, dx) : 0.0f;
    } else {
        angle = vm_atan2(dy, dx);
        length = len;
    }

    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Placing the quad around the midpoint spreads any added length evenly over both ends.
    const float mid_x = (p0.screen_x + end_x) * 0.5f;
    const float mid_y = (p0.screen_y + end_y) * 0.5f;
    const float half_len = length * 0.5f;
    // Neither end gets thinner than one pixel, so a distant beam does not vanish.
    const float h0 = std::max(1.0f, w0) * 0.5f;
    const float h1 = std::max(1.0f, w1) * 0.5f;

    struct corner {
        float along, across, half_width, u, v;
        const view_vertex* source;
    };
    // along and across select the corner's signs; source supplies the depth and screen_w of the
    // end that the corner belongs to.
    const corner corners[4] = {
        {-1.0f, 1.0f, h0, 0.0f, 0.0f, &p0},
        {1.0f, 1.0f, h1, 1.0f, 0.0f, &p1},
        {1.0f, -1.0f, h1, 1.0f, 1.0f, &p1},
        {-1.0f, -1.0f, h0, 0.0f, 1.0f, &p0},
    };

    view_vertex verts[4];
    for (int i = 0; i < 4; ++i) {
        const corner& k = corners[i];
        verts[i] = view_vertex();
        // Half the length along (c, s) plus half the width along the perpendicular (-s, c). At
        // angle 0 the first corner lands at mid_x - half_len, mid_y + h0.
        verts[i].screen_x = mid_x + c * half_len * k.along - s * k.half_width * k.across;
        verts[i].screen_y = mid_y + s * half_len * k.along + c * k.half_width * k.across;
        verts[i].world.z = k.source->world.z;
        verts[i].screen_w = k.source->screen_w;
        verts[i].u = k.u;
        verts[i].v = k.v;
        verts[i].flags = PF_PROJECTED;
    }

    gr_draw_vertex_list(mat, verts, 4, PRIM_TYPE_TRI_FAN, true);
}

// ---- Screen-space shapes ----

void g3_draw_world_horizon()
{
    Assert(G3_count == 1);

    const matrix& eye = Plain_view_orientation;
    const vec3d& scale = Projection_scale;

    // World-y components of the rays through the canvas corners, up to a
    // common positive factor.
    const float right = scale.y * scale.z * eye.rvec.y;
    // A corner ray is (±1/scale.x, ±1/scale.y, 1/scale.z) in view space. Multiplying it by all
    // three scales removes the divisions and, for positive scales, leaves the signs alone.
    const float up = scale.x * scale.z * eye.uvec.y;
    const float forward = scale.x * scale.y * eye.fvec.y;

    const float top_right = right + up + forward;
    const float top_left = -right + up + forward;
    const float bot_right = right - up + forward;
    const float bot_left = -right - up + forward;

    // If all four corner rays point above the horizon, or all below it, the horizon does not cross
    // the canvas.
    if ((top_right < 0.0f && top_left < 0.0f && bot_right < 0.0f && bot_left < 0.0f) ||
        (top_right > 0.0f && top_left > 0.0f && bot_right > 0.0f && bot_left > 0.0f)) {
        return;
    }

    float xs[4];
    float ys[4];
    int count = 0;
    // The value falls linearly by 2 * up from top to bottom, so it reaches zero at the fraction
    // top_left / (2 * up) of the height. With top_left = 1, up = 2 and half height 300 the
    // crossing is at y = 150. Differing signs imply that up is not zero.
    if (g3_signs_differ(top_left, bot_left)) {
        xs[count] = 0.0f;
        ys[count++] = std::fabs(Canvas_half_height * top_left / up);
    }
    if (g3_signs_differ(top_left, top_right)) {
        // From left to right the value changes by +2 * right, so the ratio at a crossing is
        // negative and fabs turns it into a distance from the left edge.
        xs[count] = std::fabs(Canvas_half_width * top_left / right);
        ys[count++] = 0.0f;
    }
    if (g3_signs_differ(top_right, bot_right)) {
        xs[count] = static_cast<float>(Canvas_width - 1);
        ys[count++] = std::fabs(Canvas_half_height * top_right / up);
    }
    if (g3_signs_differ(bot_right, bot_left)) {
        xs[count] = std::fabs(Canvas_half_width * bot_left / right);
        ys[count++] = static_cast<float>(Canvas_height - 1);
    }

    // A straight line crosses the outline twice. A count of 0 can still arise when some corners
    // are exactly zero and the rest positive, because zero counts as positive.
    if (count != 2) {
        log_printf("HORZ: Wrong number of points (%d)\n", count);
        return;
    }

    // The ends are ordered left to right, then truncated to whole pixels for the line.
    int first = 0;
    int second = 1;
    if (xs[1] < xs[0]) {
        std::swap(first, second);
    }
    gr_draw_line(static_cast<float>(static_cast<int>(xs[first])), static_cast<float>(static_cast<int>(ys[first])),
        static_cast<float>(static_cast<int>(xs[second])), static_cast<float>(static_cast<int>(ys[second])),
        RESIZE_NONE);
}

void g3_draw_shield_quadrant_icon(const gr_color* clr, const int coords[6][2])
{
    gr_begin_debug_group("Render shield icon");

    view_vertex verts[6];
    // The points are scaled in local copies, leaving the caller's table untouched. They must
    // already be in strip order, each point after the second closing a triangle with the two
    // before it.
    for (int i = 0; i < 6; ++i) {
        int x = coords[i][0];
        int y = coords[i][1];
        gr_scale_screen_coords(&x, &y, nullptr, nullptr, RESIZE_STRETCH);

        verts[i] = view_vertex();
        verts[i].screen_x = static_cast<float>(x);
        verts[i].screen_y = static_cast<float>(y);
        verts[i].screen_w = 0.1f;
        verts[i].flags = PF_PROJECTED;
        verts[i].r = clr->red;
        verts[i].g = clr->green;
        verts[i].b = clr->blue;
        // Opaque only at the second and fourth point: the strip fades out.
        verts[i].a = (i == 1 || i == 3) ? clr->alpha : 0;
    }

    material mat = g3_material();
    mat.set_blend_mode(BLEND_ALPHA);
    mat.set_depth_mode(DEPTH_NONE);
    mat.set_color(1.0f, 1.0f, 1.0f, 1.0f);
    gr_draw_vertex_list_colored(&mat, verts, 6, PRIM_TYPE_TRI_STRIP, true);

    gr_end_debug_group();
}

void g3_draw_shield_quadrant_icon_current(const int coords[6][2])
{
    g3_draw_shield_quadrant_icon(&gr_screen.current_color, coords);
}

// ---- Vertex lists ----

void gr_draw_vertex_list(material* mat, const view_vertex* verts, int count, primitive_type prim_type, bool is_2d)
{
    vertex_layout layout;
    g3_add_position(&layout, is_2d);
    g3_add_tex_coords(&layout);
    g3_render_vertex_records(mat, verts, count, prim_type, &layout, is_2d);
}

// Takes colours from the records in place of texture coordinates; gr_draw_vertex_list does the
// reverse and ignores r, g, b and a.
void gr_draw_vertex_list_colored(material* mat, const view_vertex* verts, int count, primitive_type prim_type,
    bool is_2d)
{
    vertex_layout layout;
    g3_add_position(&layout, is_2d);
    g3_add_color(&layout);
    g3_render_vertex_records(mat, verts, count, prim_type, &layout, is_2d);
}

void g3_draw_single_triangle(material* mat, const view_vertex* v0, const view_vertex* v1, const view_vertex* v2)
{
    // The three vertices may lie anywhere in memory, so they are copied into one contiguous array
    // for the upload. A fan of three is a single triangle.
    const view_vertex verts[3] = {*v0, *v1, *v2};
    vertex_layout layout;
    g3_add_position(&layout, false);
    g3_add_tex_coords(&layout);
    g3_add_color(&layout);
    g3_render_vertex_records(mat, verts, 3, PRIM_TYPE_TRI_FAN, &layout, false);
}

// count is the number of vertices, not lines: each pair of records forms one separate line, so
// four records give two.
void g3_draw_colored_line_list(const view_vertex* verts, material* mat, int count)
{
    vertex_layout layout;
    g3_add_position(&layout, false);
    g3_add_color(&layout);
    g3_render_vertex_records(mat, verts, count, PRIM_TYPE_LINES, &layout, false);
}

// ---- Geometry ----

bool g3_faces_eye(const vec3d* plane_point, const vec3d* plane_normal)
{
    // The plane must be given in the same frame as View_position. A plane seen exactly edge on has
    // a product of 0 and does not face the eye.
    Assert(G3_count == 1);
    vec3d to_eye;
    vm_vec_sub(&to_eye, &View_position, plane_point);
    return vm_vec_dot_product(&to_eye, plane_normal) > 0.0f;
}

// Returns t in multiples of ray_direction, negative when the plane lies behind the origin. offset
// moves the plane along its normal, in world units if the normal has unit length. For the plane y
// = 0 with normal (0,1,0), origin y = 10 and direction (0,-2,0), den is 2 and t is 5; an offset of
// 4 gives t = 3, which is y = 4.
float g3_ray_plane_distance(const vec3d* plane_point, const vec3d* plane_normal, const vec3d* ray_origin,
    const vec3d* ray_direction, float offset, vec3d* point_out)
{
    const float den = -vm_vec_dot_product(ray_direction, plane_normal);
    // Only an exactly parallel ray is caught here. Callers must test for -FLT_MAX before using the
    // result, even if the ray lies in the plane.
    if (den == 0.0f) {
        if (point_out != nullptr) {
            *point_out = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        }
        return -FLT_MAX;
    }

    vec3d from_plane;
    vm_vec_sub(&from_plane, ray_origin, plane_point);
    const float t = (vm_vec_dot_product(&from_plane, plane_normal) - offset) / den;
    if (point_out != nullptr) {
        vm_vec_scale_add(point_out, ray_origin, ray_direction, t);
    }
    return t;
}

// The polar axis is x, not y or z: a polar fraction of 0 gives (radius, 0, 0) and 1 gives the
// opposite pole, whatever the azimuth. A polar fraction of 0.5 with azimuth 0 points along +z.
void g3_point_from_sphere_angles(vec3d* out, float radius, float polar_fraction, float azimuth_fraction)
{
    const float a = polar_fraction * PI;
    const float b = azimuth_fraction * PI2;
    out->x = radius * std::cos(a);
    out->y = radius * std::sin(a) * std::sin(b);
    out->z = radius * std::sin(a) * std::cos(b);
}
