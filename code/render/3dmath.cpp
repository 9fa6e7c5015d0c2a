/*
 * Turns points of the current local frame into view space, classifies them against the view
 * pyramid and projects them onto the canvas; it also goes back from a pixel to a direction. The
 * rows of View_orientation already carry the projection scale, so after rotation the side planes
 * are simply |x| = z and |y| = z. A vertex is rotated first, which fills world and clears flags,
 * and can then be projected by g3_vertex_to_screen.
 */
#include "render/3d.h"

#include "tracing/tracing.h"

uint G3_rotation_count = 0;

namespace {

tracing_category G3_rotations_counter("NumRotations", false);

void g3_count_rotation()
{
    ++G3_rotation_count;
    trace_counter_value(G3_rotations_counter, static_cast<float>(G3_rotation_count));
}

// The comparisons are strict, so a point exactly on a side plane gets no code for it. Behind the
// eye opposite tests hold together: (0, 0, -1) passes 0 > -1 and 0 < 1, and so collects all five
// codes.
ubyte g3_codes_of(float x, float y, float z)
{
    ubyte codes = 0;
    if (x > z) {
        codes |= CC_OFF_RIGHT;
    }
    if (y > z) {
        codes |= CC_OFF_TOP;
    }
    if (x < -z) {
        codes |= CC_OFF_LEFT;
    }
    if (y < -z) {
        codes |= CC_OFF_BOT;
    }
    if (z < 0.0f) {
        codes |= CC_BEHIND;
    }
    return codes;
}

void g3_rotate_world_point(vec3d* dest, const vec3d* src)
{
    vec3d delta;
    vm_vec_sub(&delta, src, &View_position);
    vm_vec_rotate_by(dest, &delta, &View_orientation);
}

// Inverts the projection: pixel offsets from the canvas centre become -1 to 1, then the x and y
// scales are divided out. Plain_view_orientation is used because its axes are unscaled and
// instance pushes leave it alone.
void g3_direction_through_pixel(vec3d* dest, int sx, int sy)
{
    vec3d dir;
    dir.x = (static_cast<float>(sx) - Canvas_half_width) / Canvas_half_width * Projection_scale.z /
            Projection_scale.x;
    dir.y = -(static_cast<float>(sy) - Canvas_half_height) / Canvas_half_height * Projection_scale.z /
            Projection_scale.y;
    dir.z = 1.0f;
    vm_vec_normalize(&dir);
    vm_vec_rotate_transposed(dest, &dir, &Plain_view_orientation);
}

} // namespace

ubyte g3_vertex_from_world(view_vertex* dest, const vec3d* src)
{
    g3_count_rotation();
    g3_rotate_world_point(&dest->world, src);
    dest->codes = g3_codes_of(dest->world.x, dest->world.y, dest->world.z);
    dest->flags = 0;
    return dest->codes;
}

ubyte g3_vector_from_world(vec3d* dest, const vec3d* src)
{
    Assert(G3_count == 1);
    Assert(dest != src);
    g3_count_rotation();
    g3_rotate_world_point(dest, src);
    return g3_codes_of(dest->x, dest->y, dest->z);
}

ubyte g3_vertex_from_delta(view_vertex* dest, const vec3d* dir)
{
    Assert(G3_count == 1);
    g3_count_rotation();
    vm_vec_rotate_by(&dest->world, dir, &View_orientation);
    dest->flags = 0;
    return g3_compute_codes(dest);
}

int g3_vertex_from_view(view_vertex* dest, const vec3d* src)
{
    dest->world = *src;
    // No test is made here, so the codes are zero even for a point outside the pyramid.
    dest->codes = 0;
    dest->flags = 0;
    return 0;
}

ubyte g3_compute_codes(view_vertex* p)
{
    p->codes = g3_codes_of(p->world.x, p->world.y, p->world.z);
    return p->codes;
}

ubyte g3_compute_vector_codes(const vec3d* p)
{
    return g3_codes_of(p->x, p->y, p->z);
}

ubyte g3_vertex_to_screen(view_vertex* p)
{
    Assert(G3_count == 1);

    // A vertex already projected keeps its screen position; changing world by hand without
    // clearing flags leaves that position stale.
    if (p->flags & PF_PROJECTED) {
        return p->flags;
    }
    if (p->world.z <= 0.0f) {
        p->flags |= PF_OVERFLOW;
        return p->flags;
    }

    const float w = 1.0f / p->world.z;
    const float width = static_cast<float>(Canvas_width);
    const float height = static_cast<float>(Canvas_height);
    // With a canvas 640 wide, x = 1 and z = 2 give w = 0.5 and (640 + 320) * 0.5 = 480. Screen y
    // grows downwards, hence the minus below.
    p->screen_x = (width + p->world.x * width * w) * 0.5f;
    p->screen_y = (height - p->world.y * height * w) * 0.5f;
    p->screen_w = w > 1.0f ? 1.0f : w;

    p->flags |= PF_PROJECTED;
    return p->flags;
}

void g3_screen_to_direction(vec3d* dest, int sx, int sy)
{
    Assert(G3_count == 1);
    g3_direction_through_pixel(dest, sx, sy);
}

void g3_screen_to_direction_unchecked(vec3d* dest, int sx, int sy)
{
    g3_direction_through_pixel(dest, sx, sy);
}
