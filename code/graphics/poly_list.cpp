/*
 * Reduces triangle corners to unique vertices and finds them again by value. Everything rests on
 * one ordering of normal, position and texture coordinates: the index array is sorted by it, and
 * lookups search that array by bisection. The sorted index must therefore be rebuilt after corners
 * change and before a lookup. Building the index buffer computes tangents while the triangles are
 * still whole, sorts, keeps the lowest index of each group of equal corners and compacts them
 * through a scratch list shared by all lists, so two builds must not overlap.
 */
#include "graphics/poly_list.h"

#include "globalincs/pstypes.h"
#include "globalincs/switches.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>

namespace {

// Scratch list of the index-buffer builder, kept between calls.
poly_list buffer_list_internal;

// The elements are default-initialised, so plain numbers hold no defined value until written.
template <typename T>
std::unique_ptr<T[]> poly_list_alloc(int size)
{
    std::unique_ptr<T[]> array(new (std::nothrow) T[size]);
    if (!array) {
        report_out_of_memory();
    }
    return array;
}

// -1, 0 or 1: the order of two corners by normal, then position, then u, v.
int poly_list_compare(const view_vertex& va, const vec3d& na, const view_vertex& vb, const vec3d& nb)
{
    // Compared exactly, without tolerance: corners differing in the last bit of one value stay
    // separate. Submodel and tangent take no part, so corners that differ only there are merged.
    const float keys_a[] = {na.x, na.y, na.z, va.world.x, va.world.y, va.world.z, va.u, va.v};
    const float keys_b[] = {nb.x, nb.y, nb.z, vb.world.x, vb.world.y, vb.world.z, vb.u, vb.v};
    for (std::size_t i = 0; i < array_size(keys_a); ++i) {
        if (keys_a[i] < keys_b[i]) {
            return -1;
        }
        if (keys_a[i] > keys_b[i]) {
            return 1;
        }
    }
    return 0;
}

vec3d poly_list_sub(const vec3d& a, const vec3d& b)
{
    return {{{a.x - b.x, a.y - b.y, a.z - b.z}}};
}

float poly_list_dot(const vec3d& a, const vec3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

vec3d poly_list_cross(const vec3d& a, const vec3d& b)
{
    return {{{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}}};
}

} // namespace

poly_list& poly_list::operator=(const poly_list& other)
{
    if (this == &other) {
        return *this;
    }
    allocate(other.n_verts);
    const int count = other.n_verts;
    std::copy_n(other.norm.get(), count, norm.get());
    std::copy_n(other.vert.get(), count, vert.get());
    // Either side may lack tangents, as the array exists only if normal mapping was on when the
    // list was allocated.
    if (Cmdline_normal && tsb && other.tsb) {
        std::copy_n(other.tsb.get(), count, tsb.get());
    }
    std::copy_n(other.submodels.get(), count, submodels.get());
    std::copy_n(other.sorted_indices.get(), count, sorted_indices.get());
    n_verts = other.n_verts;
    return *this;
}

void poly_list::allocate(int size)
{
    if (size <= currently_allocated) {
        return;
    }

    // The old arrays are released first, so old and new never occupy memory together. This is why
    // growing loses the contents.
    vert.reset();
    norm.reset();
    tsb.reset();
    submodels.reset();
    sorted_indices.reset();

    if (size > 0) {
        vert = poly_list_alloc<view_vertex>(size);
        norm = poly_list_alloc<vec3d>(size);
        if (Cmdline_normal) {
            tsb = poly_list_alloc<tsb_t>(size);
        }
        submodels = poly_list_alloc<int>(size);
        sorted_indices = poly_list_alloc<uint>(size);
    }

    n_verts = 0;
    currently_allocated = size;
}

// Works on consecutive triples, so it must run before duplicates are removed and the triangles are
// gone.
void poly_list::calculate_tangent()
{
    if (!Cmdline_normal || !tsb) {
        return;
    }
    Assert(!(n_verts % 3));

    for (int i = 0; i + 2 < n_verts; i += 3) {
        const view_vertex& va = vert[i];
        const view_vertex& vb = vert[i + 1];
        const view_vertex& vc = vert[i + 2];

        const float du_b = vb.u - va.u;
        const float dv_b = vb.v - va.v;
        const float du_c = vc.u - va.u;
        const float dv_c = vc.v - va.v;
        const vec3d e_b = poly_list_sub(vb.world, va.world);
        const vec3d e_c = poly_list_sub(vc.world, va.world);

        // Twice the signed area of the triangle in texture space. Zero means the mapping is
        // degenerate and gives no direction, so fixed axes stand in.
        const float d = du_b * dv_c - du_c * dv_b;
        vec3d s;
        vec3d t;
        if (d != 0.0f) {
            const float r = 1.0f / d;
            // Solves the two edges for the position change along u. With texture edges (1,0) and
            // (0,1) over position edges along x and y, d = 1, s = (1,0,0) and t = (0,-1,0), so t
            // runs towards falling v.
            s = {{{(e_b.x * dv_c - e_c.x * dv_b) * r, (e_b.y * dv_c - e_c.y * dv_b) * r,
                (e_b.z * dv_c - e_c.z * dv_b) * r}}};
            t = {{{(e_b.x * du_c - e_c.x * du_b) * r, (e_b.y * du_c - e_c.y * du_b) * r,
                (e_b.z * du_c - e_c.z * du_b) * r}}};
        } else {
            s = {{{1.0f, 0.0f, 0.0f}}};
            t = {{{0.0f, 1.0f, 0.0f}}};
        }

        for (int corner = i; corner < i + 3; ++corner) {
            const vec3d& n = norm[corner];
            const float ns = poly_list_dot(n, s);
            // Removes the part of s along the normal, which assumes a unit normal. Nothing remains
            // when s is parallel to it, hence the fallback below.
            vec3d tangent = {{{s.x - n.x * ns, s.y - n.y * ns, s.z - n.z * ns}}};
            const float length = std::sqrt(poly_list_dot(tangent, tangent));
            if (length > 0.0f) {
                tangent = {{{tangent.x / length, tangent.y / length, tangent.z / length}}};
            } else {
                tangent = {{{1.0f, 0.0f, 0.0f}}};
            }
            tsb[corner].tangent = tangent;
            // Records on which side of n x s the direction t lies. In the example above with n =
            // (0,0,1), the cross product is (0,1,0) and the dot product -1, so the scaler is -1.
            tsb[corner].scaler = poly_list_dot(poly_list_cross(n, s), t) < 0.0f ? -1.0f : 1.0f;
        }
    }
}

void poly_list::generate_sorted_index_list()
{
    std::iota(sorted_indices.get(), sorted_indices.get() + n_verts, 0u);
    std::sort(sorted_indices.get(), sorted_indices.get() + n_verts, [this](uint a, uint b) {
        const int order = poly_list_compare(vert[a], norm[a], vert[b], norm[b]);
        // Equal corners are ordered by index, so the first of each group is the lowest. The
        // lookups and the duplicate removal depend on this.
        return order != 0 ? order < 0 : a < b;
    });
}

int poly_list::lower_bound(const view_vertex& vert_to_find, const vec3d& norm_to_find) const
{
    const uint* first = sorted_indices.get();
    // The sought corner is captured by the lambda; the 0u is only a placeholder that the
    // comparison ignores.
    const uint* found = std::lower_bound(first, first + n_verts, 0u, [&](uint index, uint) {
        return poly_list_compare(vert[index], norm[index], vert_to_find, norm_to_find) < 0;
    });
    return static_cast<int>(found - first);
}

// Searches this list, whose sorted index must be current; plist only supplies the corner and need
// not be sorted. An empty list gives -1.
int poly_list::find_first_vertex(poly_list* plist, int idx)
{
    const view_vertex& v = plist->vert[idx];
    const vec3d& n = plist->norm[idx];
    const int position = lower_bound(v, n);
    if (position >= n_verts) {
        return -1;
    }
    // The lower bound of a corner this list lacks is some other corner.
    const uint found = sorted_indices[position];
    if (poly_list_compare(vert[found], norm[found], v, n) != 0) {
        return -1;
    }
    return static_cast<int>(found);
}

// The corner belongs to this list, so a current sorted index always holds a match and the failure
// branch signals a stale one.
int poly_list::find_index_fast(int idx)
{
    const int position = lower_bound(vert[idx], norm[idx]);
    if (position >= n_verts) {
        log_printf("Sorted index list missing index %d!\n", idx);
        UNREACHABLE("Sorted index list missing index %d!", idx);
        return -1;
    }
    return static_cast<int>(sorted_indices[position]);
}

void poly_list::make_index_buffer(std::vector<int>& vertex_list)
{
    calculate_tangent();

    // The trailing parentheses zero the flags, so each corner starts as dropped.
    std::unique_ptr<ubyte[]> nverts_good(new (std::nothrow) ubyte[n_verts > 0 ? n_verts : 1]());
    if (!nverts_good) {
        report_out_of_memory();
        Assert(nverts_good != nullptr);
        return;
    }

    // Indices are appended; entries the caller already had stay in front.
    vertex_list.reserve(vertex_list.size() + n_verts);
    generate_sorted_index_list();

    int nverts = 0;
    for (int i = 0; i < n_verts; ++i) {
        const int position = lower_bound(vert[i], norm[i]);
        if (position >= n_verts) {
            log_printf("Sorted index list missing index %d!\n", i);
            UNREACHABLE("Sorted index list missing index %d!", i);
            return;
        }
        // A corner survives only if it is the first of its equals. For corners A, B, A, C the kept
        // indices are 0, 1 and 3.
        if (static_cast<int>(sorted_indices[position]) == i) {
            nverts_good[i] = 1;
            ++nverts;
            vertex_list.push_back(i);
        }
    }

    // Without duplicates the list is already in its final form, with its sorted index just built.
    if (nverts == n_verts) {
        return;
    }

    // Needed because allocate leaves the old count in place when the scratch list is already large
    // enough.
    buffer_list_internal.n_verts = 0;
    buffer_list_internal.allocate(nverts);

    for (int i = 0; i < n_verts; ++i) {
        if (!nverts_good[i]) {
            continue;
        }
        const int z = buffer_list_internal.n_verts;
        buffer_list_internal.vert[z] = vert[i];
        buffer_list_internal.norm[z] = norm[i];
        if (Cmdline_normal && tsb && buffer_list_internal.tsb) {
            buffer_list_internal.tsb[z] = tsb[i];
        }
        buffer_list_internal.submodels[z] = submodels[i];
        ++buffer_list_internal.n_verts;
    }
    Assert(nverts == buffer_list_internal.n_verts);

    nverts_good.reset();
    // Compacting renumbered the corners, so the index is rebuilt here; the assignment below then
    // copies it along with them.
    buffer_list_internal.generate_sorted_index_list();
    *this = buffer_list_internal;
}
