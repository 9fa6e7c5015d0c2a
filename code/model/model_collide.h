// Model collision: does a segment, an endless ray or a sphere swept along a
// segment hit a model placed in the world, and where, on which submodel and
// face or shield triangle, with which texture? Every submodel's geometry
// block becomes a flat collision tree of boxes and polygon lists when the
// model loads; a query walks the submodels, carries the segment into each
// one's frame and prunes with boxes before testing faces. Shield meshes are
// tested through the model's shield tree or its octants. One query at a
// time, main thread only.
#pragma once

#include "model/model.h"

#include <vector>

class object;

// ---- Collision trees ----

struct bsp_collision_node {
    vec3d min = vmd_zero_vector;
    vec3d max = vmd_zero_vector;
    int back = -1;
    int front = -1;
    int leaf = -1; // first leaf, -1 when the node has none
};

struct bsp_collision_leaf {
    vec3d plane_pnt = vmd_zero_vector; // the polygon's centre
    vec3d plane_norm = vmd_zero_vector;
    float face_rad = 0.0f;
    int vert_start = 0;
    ubyte num_verts = 0;
    ubyte tmap_num = 255; // 255: an untextured polygon
    int next = -1;        // -1 ends the node's list
};

struct collision_leaf_vert {
    ushort vertnum = 0;
    ushort normnum = 0;
    float u = 0.0f;
    float v = 0.0f;
};

struct bsp_collision_tree {
    bool used = false;
    std::vector<bsp_collision_node> node_list;
    int n_nodes = 0;
    std::vector<bsp_collision_leaf> leaf_list;
    int n_leaves = 0;
    std::vector<collision_leaf_vert> vert_list;
    std::vector<vec3d> point_list;
    int n_verts = 0; // points
};

// Every submodel's tree; a released entry is reused before the list grows.
extern std::vector<bsp_collision_tree> Bsp_collision_tree_list;

bsp_collision_tree* model_collision_tree_get(int tree_index);
// The first unused entry (marked used), or a new one.
int model_collision_tree_alloc();
void model_collision_tree_release(int tree_index);

// Fills a tree from a submodel's geometry block (checked by
// model_geometry_check first).
void model_collision_tree_build(bsp_collision_tree* tree, const ubyte* bsp_data, int bsp_data_size, int version);

// Whether every geometry block and the shield tree of a model just read can
// be walked safely: chunk sizes, offsets, indices, counts, texture numbers
// and texture coordinates. False (with a warning) refuses the model.
bool model_geometry_check(polygon_model* pm);

// ---- Queries ----

// Query flags (model_collision_query::flags).
constexpr int MC_TEST_MODEL = 1;
constexpr int MC_TEST_SHIELD = 2;
constexpr int MC_BOUNDING_SPHERE_ONLY = 4;
constexpr int MC_BOX_ONLY = 8;
constexpr int MC_INFINITE_RAY = 16;
constexpr int MC_SWEPT_SPHERE = 32;
constexpr int MC_ONE_SUBMODEL = 64;
constexpr int MC_SUBMODEL_BRANCH = 128;
constexpr int MC_INVISIBLE_FACES = 256;

struct model_collision_query {
    int instance = -1; // model instance, -1 for none
    int model = -1;
    int submodel = -1; // for MC_ONE_SUBMODEL and MC_SUBMODEL_BRANCH
    const matrix* orient = nullptr;
    const vec3d* pos = nullptr;
    const vec3d* p0 = nullptr;
    const vec3d* p1 = nullptr;
    int flags = 0;
    float radius = 0.0f; // of the swept sphere
    int lod = 0;         // 0: the submodels' own trees

    int num_hits = 0;
    float hit_time = 0.0f; // fraction of the segment (a distance for MC_BOX_ONLY)
    vec3d hit_local = vmd_zero_vector;
    vec3d hit_world = vmd_zero_vector;
    int hit_submodel_num = -1; // -1 for a shield hit
    int hit_texture = -1;      // bitmap of the face's base texture
    float hit_u = 0.0f;
    float hit_v = 0.0f;
    int hit_shield_tri = -1;
    vec3d hit_normal_local = vmd_zero_vector;
    int hit_edge = 0; // a swept sphere touched an edge or corner
    const void* hit_poly = nullptr;
    const void* hit_bsp = nullptr;
    const bsp_collision_leaf* hit_leaf = nullptr;
};

void model_collision_query_init(model_collision_query* query);
// The number of hits (0 for none).
int model_collision_check(model_collision_query* query);

// A point of the submodel's frame in the world through the static offsets
// (no submodel turns).
void model_local_point_to_world_static(
    vec3d* out, const vec3d* pnt, const polygon_model* pm, int submodel, const matrix* orient, const vec3d* pos);

// ---- Geometric tests ----

// The ray from the current query segment's start along dir: 1 and the entry
// point (the start itself when inside the box), else 0.
int ray_box_intersect(const vec3d* box_min, const vec3d* box_max, const vec3d* dir, vec3d* hit);
// 1 and the entry point when the segment (or the endless ray) meets the sphere.
int segment_sphere_intersect(vec3d* hit, const vec3d* p0, const vec3d* p1, const vec3d* centre, float radius);
int ray_sphere_intersect(vec3d* hit, const vec3d* p0, const vec3d* p1, const vec3d* centre, float radius);
// The point clamped into the box; 1 when it was inside on every axis.
int point_clamp_to_box(const vec3d* box_min, const vec3d* box_max, const vec3d* point, vec3d* out);
// Whether a sphere of r1 at point comes within r0 of the segment p0..p1.
int segment_near_point(const vec3d* p1, const vec3d* p0, float r0, const vec3d* point, float r1);
// Parameters of the closest points of the lines p1 + s d1 and p2 + t d2; both
// the largest float for parallel lines.
void lines_closest_params(const vec3d* d1, const vec3d* p1, const vec3d* p2, const vec3d* d2, float* s, float* t);
// The determinant of the three vectors.
float vec_triple_product(const vec3d* a, const vec3d* b, const vec3d* c);

// ---- Octants ----

void model_octants_build(polygon_model* pm);
void model_octants_free(polygon_model* pm);
// The octant of a point (turned into the model frame when orient and pos are
// given): out_octants gets it and its three face neighbours.
int model_octant_of_point(const vec3d* point, int model_num, const matrix* orient, const vec3d* pos,
    polygon_model** out_model, int out_octants[4]);
bool model_octant_point_inside(const model_octant* octant, const vec3d* point);
// One walk of a geometry chunk list for an octant: counts the polygon
// centres inside it, or (count_only false) lists them.
void model_octant_find_faces_sub(polygon_model* pm, model_octant* octant, int chunk_offset, bool count_only);
// The model-frame position of an octant's vertex (the centre of one of its
// hull polygons); index must lie in 0 .. nverts - 1.
vec3d model_octant_vertex(const model_octant* octant, int index);

// ---- Nearest hull point ----

// The point of the object's hull (the detail-0 submodels' vertices, placed
// without submodel turns) nearest to the world point, into out; the submodel
// it lies on into out_submodel (may be null). Only vertices within max_dist
// of the point count; when none does, or the model has no geometry, the
// nearest point of the model's box is taken (submodel -1). False when the
// object has no model (out is then the object's position).
bool model_nearest_hull_point(vec3d* out, const object* objp, const vec3d* point, int* out_submodel,
    float max_dist);
