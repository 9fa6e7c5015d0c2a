// Polygon lists of the model loader: triangle corners reduced to their unique
// vertices, with a sorted index for finding the unique vertex of any corner,
// and the per-corner tangents used for normal mapping.
#pragma once

#include "math/vecmat.h"
#include "render/view_vertex.h"

#include <memory>
#include <vector>

// Tangent of a corner with the handedness (+1 or -1) of its bitangent.
struct tsb_t {
    vec3d tangent;
    float scaler;
};

class poly_list {
public:
    poly_list() = default;
    poly_list(const poly_list& other) { *this = other; }
    // Takes the other list's corners, tangents (when normal mapping is on),
    // submodels and sorted index.
    poly_list& operator=(const poly_list& other);

    // Makes room for size corners. Keeps everything when the capacity already
    // covers it; otherwise reallocates and empties the list. Running out of
    // memory ends the program.
    void allocate(int size);

    // Reduces the list to its unique corners, keeping their relative order;
    // vertex_list receives the former index of each kept corner. Computes the
    // tangents first.
    void make_index_buffer(std::vector<int>& vertex_list);

    // Index in this list of the corner equal to corner idx of plist (the lowest
    // such index), -1 when this list has no such corner.
    int find_first_vertex(poly_list* plist, int idx);
    // The lowest index among the corners equal to this list's corner idx.
    int find_index_fast(int idx);

    void calculate_tangent();
    void generate_sorted_index_list();

    int n_verts = 0;
    std::unique_ptr<view_vertex[]> vert;
    std::unique_ptr<vec3d[]> norm;
    std::unique_ptr<tsb_t[]> tsb; // only while normal mapping is enabled
    std::unique_ptr<int[]> submodels;
    std::unique_ptr<uint[]> sorted_indices;
    int currently_allocated = 0;

private:
    // Position in sorted_indices of the first corner not ordered before the
    // given one (normal, then position, then u and v); n_verts when none.
    int lower_bound(const view_vertex& vert_to_find, const vec3d& norm_to_find) const;
};
