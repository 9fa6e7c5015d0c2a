// Writes model files for test fixtures and the sample data: a model is
// described as submodels with vertices and polygons plus the model's points,
// paths, docks, banks and meshes, and encoded into the chunked little-endian
// file with everything the file stores about itself derived from that
// description: polygon normals, centres and radii, vertex normal lists,
// geometry block offsets, chunk lengths, and boxes and radii that enclose
// every vertex. Any version can be written (fields follow its gates), and
// every derived value can be overridden or a raw chunk added, so tests also
// build damaged files. The output depends on the description alone.
//
// Winding: a polygon's corners run clockwise seen from the side its normal
// points to; the normal is (c1 - c0) x (c2 - c1), normalised, in the model's
// left-handed frame (x right, y up, z forward).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace modelwriter {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& a, float k);
bool operator==(const Vec3& a, const Vec3& b);
float dot(const Vec3& a, const Vec3& b);
Vec3 cross(const Vec3& a, const Vec3& b);
float length(const Vec3& v);
// The unit vector; (1, 0, 0) for a null vector, as the reader does.
Vec3 normalized(const Vec3& v);

// ---- Geometry ----

struct Corner {
    int vertex = 0; // index into the submodel's vertices
    float u = 0.0f;
    float v = 0.0f;
};

struct Polygon {
    std::vector<Corner> corners;
    int texture = 0; // index into Model::textures; -1 writes a flat (untextured) polygon
    uint8_t red = 255;   // colour of a flat polygon
    uint8_t green = 255;
    uint8_t blue = 255;
};

// Movement values of a submodel as the file stores them.
constexpr int MOVEMENT_NONE = -1;
constexpr int MOVEMENT_ROTATE = 1;
constexpr int AXIS_NONE = -1;
constexpr int AXIS_X = 0;
constexpr int AXIS_Z = 1;
constexpr int AXIS_Y = 2;
constexpr int AXIS_OTHER = 3;

struct Submodel {
    std::string name;
    std::string properties;
    int parent = -1;
    Vec3 offset; // from the parent
    int movement_type = MOVEMENT_NONE;
    int movement_axis = AXIS_NONE;
    int reserved = 0; // the file's reserved count; anything but 0 is refused
    std::vector<Vec3> vertices;
    std::vector<Polygon> polygons;
    // Above this many polygons the geometry is split by planes into leaves of
    // at most this many; 0 keeps one leaf.
    int leaf_polygons = 0;

    // Written instead of the derived values when set.
    std::optional<float> radius;
    std::optional<Vec3> min;
    std::optional<Vec3> max;
    std::optional<Vec3> geometric_center;
    std::optional<std::string> geometry; // the whole geometry block

    // The index of the vertex at p, added when no vertex lies exactly there.
    int add_vertex(const Vec3& p);
    // A textured polygon through the points, with the given texture
    // coordinates (0, 0 when fewer are given).
    void add_polygon(const std::vector<Vec3>& points, int texture, const std::vector<std::array<float, 2>>& uvs = {});
    void add_triangle(const Vec3& a, const Vec3& b, const Vec3& c, int texture = 0);
    // a, b, c, d with the texture's corners (0, 0), (1, 0), (1, 1), (0, 1).
    void add_quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, int texture = 0);
    // A textured polygon through the points, their order reversed when
    // needed so that its normal has a positive part along outward.
    void add_polygon_facing(std::vector<Vec3> points, const Vec3& outward, int texture,
        std::vector<std::array<float, 2>> uvs = {});
    // The quad a, b, c, d (texture corners as add_quad), reversed when needed
    // so that its normal has a positive part along outward.
    void add_quad_facing(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward,
        int texture = 0);
    // The six faces of a box, each facing out.
    void add_box(const Vec3& min, const Vec3& max, int texture = 0);
};

// ---- The model's other parts ----

struct SpecialPoint {
    std::string name; // "$name": the first character is dropped when matched as a subsystem
    std::string properties;
    Vec3 position;
    float radius = 0.0f;
};

struct PathVertex {
    Vec3 position;
    float radius = 0.0f;
    std::vector<int> turrets;
};

struct Path {
    std::string name;
    std::string parent; // written from version 2002 on
    std::vector<PathVertex> vertices;
};

// Triangles list vertex indices; normals and neighbours are derived unless set.
struct ShieldMesh {
    std::vector<Vec3> vertices;
    std::vector<std::array<int, 3>> triangles;
    std::optional<std::vector<std::array<int, 3>>> neighbors; // -1 for an open edge
};

struct Eye {
    int parent = 0;
    Vec3 position;
    Vec3 normal = {0.0f, 0.0f, 1.0f};
};

struct Slot {
    Vec3 position;
    Vec3 normal;
};

struct WeaponBank {
    std::vector<Slot> slots;
};

struct Turret {
    int base = 0;
    int gun = 0;
    Vec3 normal = {0.0f, 1.0f, 0.0f};
    std::vector<Vec3> firing_points;
};

struct Dock {
    std::string properties; // "$name=..." names the bay
    std::vector<int> paths;
    std::vector<Slot> slots;
};

// A dock named name at point, facing normal, with its two slots spread
// across the normal, spacing apart.
Dock make_dock(const std::string& name, const Vec3& point, const Vec3& normal, float spacing = 2.0f);

struct GlowPoint {
    Vec3 position;
    Vec3 normal;
    float radius = 1.0f;
};

struct ThrusterBank {
    std::string properties; // written from version 2117 on
    std::vector<GlowPoint> points;
};

struct GlowBank {
    int display_time = 0;
    int on_time = 0;
    int off_time = 0;
    int parent = 0;
    int detail_level = 0;
    int type = 0;
    std::string properties; // "$glow_texture=..."
    std::vector<GlowPoint> points;
};

struct InsigniaFace {
    std::array<int, 3> vertices = {};
    std::array<float, 3> u = {};
    std::array<float, 3> v = {};
};

struct Insignia {
    int detail_level = 0;
    std::vector<Vec3> vertices;
    Vec3 offset;
    std::vector<InsigniaFace> faces;
};

struct Light {
    Vec3 position;
    int type = 0;
};

struct CrossSection {
    float depth = 0.0f;
    float radius = 0.0f;
};

// A chunk written as it is: a four-character id and its body.
struct Chunk {
    std::string id;
    std::string body;
};

struct Model {
    std::string magic = "PSPO";
    int version = 2117;
    int flags = 0;
    std::vector<Submodel> submodels;
    std::vector<int> detail_levels = {0};
    std::vector<int> debris;
    std::vector<std::string> textures;

    // Written from version 1903 on.
    float mass = 0.0f;
    Vec3 center_of_mass;
    std::array<Vec3, 3> inertia = {}; // rows right, up, forward
    std::vector<CrossSection> cross_sections; // from version 2014 on
    std::vector<Light> lights;                // from version 2007 on

    std::vector<SpecialPoint> special_points;
    std::vector<Path> paths;
    std::optional<ShieldMesh> shield;
    // With a shield: also its collision tree ("SLDC"), a split node over two
    // leaves of half the triangles each (one leaf for fewer than 2).
    bool shield_tree = false;
    std::vector<Eye> eyes;
    std::vector<WeaponBank> gun_banks;
    std::vector<WeaponBank> missile_banks;
    std::vector<Turret> gun_turrets;
    std::vector<Turret> missile_turrets;
    std::vector<Dock> docks;
    std::vector<ThrusterBank> thrusters;
    std::vector<GlowBank> glow_banks;
    std::optional<Vec3> autocenter;
    std::vector<Insignia> insignia;
    std::optional<std::string> debug_info;

    // Written instead of the derived values when set.
    std::optional<float> radius;
    std::optional<Vec3> bbox_min;
    std::optional<Vec3> bbox_max;

    // Written after every other chunk, in order.
    std::vector<Chunk> extra_chunks;
};

// Adds a gun turret on submodel parent: its base, submodel name (a subsystem,
// a unit cube at offset from the parent), its barrel, submodel name + "-arm"
// (a 0.2 x 0.2 x 1 box half a unit above the base), and its entry in
// gun_turrets, facing up and firing from firing_points. Returns the base's
// submodel index.
int add_gun_turret(Model& model, const std::string& name, int parent, const Vec3& offset,
    const std::vector<Vec3>& firing_points);

// ---- Derived values ----

Vec3 polygon_normal(const Submodel& submodel, const Polygon& polygon);
Vec3 polygon_center(const Submodel& submodel, const Polygon& polygon);
float polygon_radius(const Submodel& submodel, const Polygon& polygon);
// The box and radius around the submodel's vertices, in its own frame.
void submodel_bounds(const Submodel& submodel, Vec3* min, Vec3* max, float* radius);
// A submodel's origin in the model's frame (the offsets of its ancestors added).
Vec3 submodel_origin(const Model& model, int index);
// The box and radius around every vertex of the model and of its shield
// mesh, in the model's frame.
void model_bounds(const Model& model, Vec3* min, Vec3* max, float* radius);

// ---- Encoding ----

// A submodel's geometry block.
std::string encode_geometry(const Submodel& submodel, int version);
// A chunk: id, body length, body.
std::string encode_chunk(const std::string& id, const std::string& body);
// A shield mesh's collision tree as the "SLDC" chunk's body holds it after
// its size.
std::string encode_shield_tree(const ShieldMesh& shield);
// The whole file.
std::string encode(const Model& model);
bool write_file(const std::string& path, const std::string& bytes);

// ---- Damaging files ----

// Offset of the header of the nth chunk with the id, walking the chunks from
// offset 8 by their lengths; std::string::npos when there is none.
std::size_t find_chunk(const std::string& file, const char* id, int nth = 0);
// Overwrites four bytes with a little-endian int.
void patch_int(std::string& file, std::size_t offset, int32_t value);
// Gives every submodel chunk the parent parents[its number] (numbers past the
// list are left alone), in one walk over the chunks. encode follows every
// submodel's parent chain, so a model nested thousands deep, or one whose
// parents loop, is encoded flat and relinked with this.
void relink_parents(std::string& file, const std::vector<int32_t>& parents);

} // namespace modelwriter
