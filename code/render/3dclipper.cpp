#include "render/3d.h"
#include "render/3d_local.h"

#include <functional>
#include <utility>

namespace {

// The clipper's scratch vertices: records [G3_temp_taken, size) of the free
// stack are free, the rest are out. G3_temp_out marks the records handed out
// in the current frame; the frame's start and end forget them all.
view_vertex G3_temp_vertices[G3_TEMP_POOL_SIZE];
view_vertex* G3_free_temp_vertices[G3_TEMP_POOL_SIZE];
bool G3_temp_out[G3_TEMP_POOL_SIZE] = {};
int G3_temp_taken = 0;

// The record's place in the pool, -1 for any other vertex.
int g3_pool_index(const view_vertex* p)
{
    const std::less<const view_vertex*> before;
    if (before(p, G3_temp_vertices) || !before(p, G3_temp_vertices + G3_TEMP_POOL_SIZE)) {
        return -1;
    }
    return static_cast<int>(p - G3_temp_vertices);
}

// Gives a record back unless that would corrupt the free stack: one that is
// not a pool record, or one not handed out in this frame (a record kept past
// its frame is already free again and would be handed out twice).
void g3_return_temp_vertex(view_vertex* p)
{
    const int index = g3_pool_index(p);
    if (index < 0) {
        return;
    }
    if (!G3_temp_out[index] || G3_temp_taken <= 0) {
        log_printf_category("Warning",
            "Temporary 3D vertex %d was not handed out in this frame; it is not taken back.\n", index);
        return;
    }
    G3_temp_out[index] = false;
    p->flags &= ~PF_TEMP_POINT;
    G3_free_temp_vertices[--G3_temp_taken] = p;
}

void g3_forget_temp_vertices()
{
    for (bool& out : G3_temp_out) {
        out = false;
    }
}

} // namespace

void g3_refill_temp_pool()
{
    for (int i = 0; i < G3_TEMP_POOL_SIZE; ++i) {
        G3_free_temp_vertices[i] = &G3_temp_vertices[i];
    }
    g3_forget_temp_vertices();
}

void g3_clear_temp_pool_count()
{
    G3_temp_taken = 0;
    g3_forget_temp_vertices();
}

int g3_temp_vertices_in_use()
{
    return G3_temp_taken;
}

view_vertex* g3_get_temp_vertex()
{
    if (G3_temp_taken >= G3_TEMP_POOL_SIZE) {
        report_warning(LOCATION, "All %d temporary 3D vertices are in use; the line is not clipped.",
            G3_TEMP_POOL_SIZE);
        return nullptr;
    }
    view_vertex* p = G3_free_temp_vertices[G3_temp_taken++];
    G3_temp_out[g3_pool_index(p)] = true;
    p->flags = PF_TEMP_POINT;
    return p;
}

void g3_free_temp_vertex(view_vertex* p)
{
    Assert(p->flags & PF_TEMP_POINT);
    if (!(p->flags & PF_TEMP_POINT)) {
        return;
    }
    g3_return_temp_vertex(p);
}

view_vertex* g3_clip_edge_to_plane(int plane_flag, const view_vertex* on_pnt, const view_vertex* off_pnt)
{
    view_vertex* tmp = g3_get_temp_vertex();
    if (tmp == nullptr) {
        return nullptr;
    }

    float a_on;
    float a_off;
    if (plane_flag & (CC_OFF_RIGHT | CC_OFF_LEFT)) {
        a_on = on_pnt->world.x;
        a_off = off_pnt->world.x;
    } else {
        a_on = on_pnt->world.y;
        a_off = off_pnt->world.y;
    }
    if (plane_flag & (CC_OFF_LEFT | CC_OFF_BOT)) {
        a_on = -a_on;
        a_off = -a_off;
    }

    const float ratio = (a_on - on_pnt->world.z) / ((a_on - on_pnt->world.z) - (a_off - off_pnt->world.z));
    tmp->world.x = on_pnt->world.x + (off_pnt->world.x - on_pnt->world.x) * ratio;
    tmp->world.y = on_pnt->world.y + (off_pnt->world.y - on_pnt->world.y) * ratio;

    // On the plane exactly, so the cut point is not outside it.
    switch (plane_flag) {
    case CC_OFF_TOP:
        tmp->world.z = tmp->world.y;
        break;
    case CC_OFF_BOT:
        tmp->world.z = -tmp->world.y;
        break;
    case CC_OFF_RIGHT:
        tmp->world.z = tmp->world.x;
        break;
    case CC_OFF_LEFT:
    default:
        tmp->world.z = -tmp->world.x;
        break;
    }

    g3_compute_codes(tmp);
    return tmp;
}

void g3_clip_segment(view_vertex** p0, view_vertex** p1, ubyte codes_or)
{
    for (int plane_flag = CC_OFF_LEFT; plane_flag <= CC_OFF_TOP; plane_flag <<= 1) {
        if (!(codes_or & plane_flag)) {
            continue;
        }
        if ((*p0)->codes & plane_flag) {
            std::swap(*p0, *p1);
        }

        view_vertex* old = *p1;
        view_vertex* cut = g3_clip_edge_to_plane(plane_flag, *p0, old);
        if (cut == nullptr) {
            return;
        }
        *p1 = cut;
        codes_or = (*p0)->codes | (*p1)->codes;

        if (old->flags & PF_TEMP_POINT) {
            g3_return_temp_vertex(old);
        }
    }
}
