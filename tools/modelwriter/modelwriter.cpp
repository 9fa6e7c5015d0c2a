/*
 * Turns a Model held in memory into the bytes of a chunked binary model file, and has helpers that
 * build meshes and that alter finished files. The building functions fill the vertex and polygon
 * lists of submodels; encode then walks the model, gets the body of each section from its own
 * helper and wraps it with an id and a size. A submodel's geometry is a second stream of sized
 * chunks inside its section: the points with their normals, then a tree over the polygons. Bounds,
 * radii and normals are derived while encoding, and optional fields of the model take the place of
 * some derived values when set. The functions at the end work on the finished bytes and rely on
 * the layout that encode writes.
 */
#include "modelwriter.h"

#include "imagewriters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numeric>

namespace modelwriter {

// ---- Vectors ----

Vec3 operator+(const Vec3& a, const Vec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3 operator-(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 operator*(const Vec3& a, float k)
{
    return {a.x * k, a.y * k, a.z * k};
}

// Exact comparison without a tolerance: add_vertex and NormalTable merge only values that are
// equal in every component.
bool operator==(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Right-handed: x cross y gives z. The order of the operands decides which way polygon normals
// point.
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float length(const Vec3& v)
{
    return std::sqrt(dot(v, v));
}

// A zero vector has no direction, so it gives the x axis. Degenerate polygons thus still get a
// unit normal, and nothing is divided by zero.
Vec3 normalized(const Vec3& v)
{
    const float len = length(v);
    if (len <= 0.0f) {
        return {1.0f, 0.0f, 0.0f};
    }
    return v * (1.0f / len);
}

namespace {

void put_int(std::string& out, int32_t value)
{
    imagewriters::put_le32(out, static_cast<uint32_t>(value));
}

// The float's bit pattern is copied with memcpy, as reading it through an integer pointer would
// break the aliasing rules.
void put_float(std::string& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    imagewriters::put_le32(out, bits);
}

void put_vec(std::string& out, const Vec3& v)
{
    put_float(out, v.x);
    put_float(out, v.y);
    put_float(out, v.z);
}

// Keeps the low 16 bits, so vertex and normal numbers have to stay within 0..65535 to be stored
// unchanged.
void put_ushort(std::string& out, int value)
{
    imagewriters::put_le16(out, static_cast<uint32_t>(value) & 0xFFFF);
}

// The length comes first, with no terminator and no padding; an empty string is just a zero
// length.
void put_string(std::string& out, const std::string& text)
{
    put_int(out, static_cast<int32_t>(text.size()));
    out += text;
}

Vec3 min_of(const Vec3& a, const Vec3& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vec3 max_of(const Vec3& a, const Vec3& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// A vertex number outside the list throws std::out_of_range; a negative one turns into a huge
// index and throws too. The corner number k is not checked and must be valid.
const Vec3& corner_point(const Submodel& submodel, const Polygon& polygon, std::size_t k)
{
    return submodel.vertices.at(static_cast<std::size_t>(polygon.corners[k].vertex));
}

// Every vertex carries the distinct normals of the polygons through it; a
// corner names its normal by its place in the list of all normals.
struct NormalTable {
    std::vector<std::vector<Vec3>> per_vertex;
    std::vector<int> first; // index of each vertex's first normal
    std::vector<std::vector<int>> corner_normal; // per polygon, per corner

    // Works in two passes, because a vertex's place in the overall list is known only once every
    // polygon has been seen. The first pass stores each corner's normal as an index local to its
    // vertex; the second adds the vertex's start. With 2 normals on vertex 0 and 1 on vertex 1,
    // first is 0, 2, and a corner on vertex 1 changes from 0 to 2.
    explicit NormalTable(const Submodel& submodel) : per_vertex(submodel.vertices.size())
    {
        for (const Polygon& polygon : submodel.polygons) {
            const Vec3 normal = polygon_normal(submodel, polygon);
            std::vector<int> local;
            for (const Corner& corner : polygon.corners) {
                auto& normals = per_vertex.at(static_cast<std::size_t>(corner.vertex));
                auto found = std::find(normals.begin(), normals.end(), normal);
                if (found == normals.end()) {
                    normals.push_back(normal);
                    // push_back may move the storage, so the iterator has to be taken again.
                    found = normals.end() - 1;
                }
                local.push_back(static_cast<int>(found - normals.begin()));
            }
            corner_normal.push_back(local);
        }
        int total = 0;
        for (const auto& normals : per_vertex) {
            first.push_back(total);
            total += static_cast<int>(normals.size());
        }
        for (std::size_t p = 0; p < submodel.polygons.size(); ++p) {
            for (std::size_t k = 0; k < corner_normal[p].size(); ++k) {
                corner_normal[p][k] += first[static_cast<std::size_t>(submodel.polygons[p].corners[k].vertex)];
            }
        }
    }

    // The start of the last vertex's normals plus their number; 0 when there are no vertices.
    int total() const { return first.empty() ? 0 : first.back() + static_cast<int>(per_vertex.back().size()); }
};

// The size given here includes these 8 header bytes, unlike the size that encode_chunk writes for
// the file's outer sections.
std::string chunk_header(int opcode, std::size_t size)
{
    std::string out;
    put_int(out, opcode);
    put_int(out, static_cast<int32_t>(size));
    return out;
}

constexpr int OP_EOF = 0;
constexpr int OP_DEFPOINTS = 1;
constexpr int OP_FLAT_POLYGON = 2;
constexpr int OP_TEXTURED_POLYGON = 3;
constexpr int OP_SPLIT_PLANE = 4;
constexpr int OP_BOUNDING_BOX = 5;

std::string encode_points(const Submodel& submodel, const NormalTable& normals)
{
    const std::size_t n = submodel.vertices.size();
    // 8 header bytes, three ints and one count byte per vertex, rounded up to a multiple of 4.
    // Five vertices need 25 bytes, so the data starts at 28 after 3 bytes of padding.
    const std::size_t data_offset = (20 + n + 3) / 4 * 4;
    std::string data;
    // Each vertex is followed at once by its own normals. This order has to match the numbering in
    // NormalTable::first, since polygons refer to normals by number.
    for (std::size_t i = 0; i < n; ++i) {
        put_vec(data, submodel.vertices[i]);
        for (const Vec3& normal : normals.per_vertex[i]) {
            put_vec(data, normal);
        }
    }
    std::string out = chunk_header(OP_DEFPOINTS, data_offset + data.size());
    put_int(out, static_cast<int32_t>(n));
    put_int(out, normals.total());
    put_int(out, static_cast<int32_t>(data_offset));
    for (const auto& list : normals.per_vertex) {
        // The count has one byte, so a vertex can have at most 255 distinct normals.
        out += static_cast<char>(list.size());
    }
    out.resize(data_offset, '\0');
    return out + data;
}

std::string encode_polygon(const Submodel& submodel, std::size_t index, const NormalTable& normals)
{
    const Polygon& polygon = submodel.polygons[index];
    // A negative texture number means a flat polygon that carries its own colour.
    const bool textured = polygon.texture >= 0;
    const std::size_t count = polygon.corners.size();
    // The fixed part is 44 bytes: header 8, normal 12, centre 12, radius 4, corner count 4, and 4
    // for the texture or colour. A corner adds two 16-bit numbers, plus two floats when textured,
    // so a textured triangle takes 44 + 36 = 80 bytes and a flat one 56.
    std::string out = chunk_header(textured ? OP_TEXTURED_POLYGON : OP_FLAT_POLYGON,
        44 + count * (textured ? 12 : 4));
    put_vec(out, polygon_normal(submodel, polygon));
    put_vec(out, polygon_center(submodel, polygon));
    put_float(out, polygon_radius(submodel, polygon));
    put_int(out, static_cast<int32_t>(count));
    if (textured) {
        put_int(out, polygon.texture);
    } else {
        out += static_cast<char>(polygon.red);
        out += static_cast<char>(polygon.green);
        out += static_cast<char>(polygon.blue);
        // Pads the three colour bytes to the four that a texture number takes.
        out += '\0';
    }
    for (std::size_t k = 0; k < count; ++k) {
        put_ushort(out, polygon.corners[k].vertex);
        put_ushort(out, normals.corner_normal[index][k]);
        if (textured) {
            put_float(out, polygon.corners[k].u);
            put_float(out, polygon.corners[k].v);
        }
    }
    return out;
}

void polygons_box(const Submodel& submodel, const std::vector<std::size_t>& polygons, Vec3* min, Vec3* max)
{
    // The first point replaces the zero box instead of being merged with it; otherwise the origin
    // would always lie inside. An empty list leaves both corners at zero.
    bool first = true;
    *min = {};
    *max = {};
    for (std::size_t p : polygons) {
        const Polygon& polygon = submodel.polygons[p];
        for (std::size_t k = 0; k < polygon.corners.size(); ++k) {
            const Vec3& point = corner_point(submodel, polygon, k);
            *min = first ? point : min_of(*min, point);
            *max = first ? point : max_of(*max, point);
            first = false;
        }
    }
}

// Ends a list of polygons, and also stands between a split plane and its subtrees. Its size is
// just its own header.
std::string encode_eof()
{
    return chunk_header(OP_EOF, 8);
}

// A leaf (a box and its polygon list) or, above the leaf size, a split plane
// whose front and back subtrees follow it.
std::string encode_tree(const Submodel& submodel, std::vector<std::size_t> polygons, const NormalTable& normals,
    int version)
{
    Vec3 min;
    Vec3 max;
    polygons_box(submodel, polygons, &min, &max);
    const std::size_t leaf = static_cast<std::size_t>(submodel.leaf_polygons);
    // A leaf size of 0 turns splitting off and puts every polygon into one leaf; an empty submodel
    // also ends here, which keeps polygons[0] below valid.
    if (leaf == 0 || polygons.size() <= leaf) {
        // The size covers the header and the box only. The polygons follow as chunks of their own,
        // up to the end marker.
        std::string out = chunk_header(OP_BOUNDING_BOX, 32);
        put_vec(out, min);
        put_vec(out, max);
        for (std::size_t p : polygons) {
            out += encode_polygon(submodel, p, normals);
        }
        return out + encode_eof();
    }

    // Split across the longest extent of the polygon centres, at the median.
    Vec3 lo = polygon_center(submodel, submodel.polygons[polygons[0]]);
    Vec3 hi = lo;
    for (std::size_t p : polygons) {
        const Vec3 c = polygon_center(submodel, submodel.polygons[p]);
        lo = min_of(lo, c);
        hi = max_of(hi, c);
    }
    const Vec3 extent = hi - lo;
    // Ties go to x before y and to y before z, so the choice of axis is the same on every run.
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    const auto along = [&](std::size_t p) {
        const Vec3 c = polygon_center(submodel, submodel.polygons[p]);
        return axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
    };
    // The stable sort keeps polygons with equal centres in their earlier order, so the same model
    // gives the same bytes.
    std::stable_sort(polygons.begin(), polygons.end(),
        [&](std::size_t a, std::size_t b) { return along(a) < along(b); });
    // At least two polygons get this far, so neither half is empty and the recursion ends. Five
    // polygons split into 2 at the back and 3 at the front.
    const std::size_t middle = polygons.size() / 2;
    const std::vector<std::size_t> back(polygons.begin(), polygons.begin() + static_cast<std::ptrdiff_t>(middle));
    const std::vector<std::size_t> front(polygons.begin() + static_cast<std::ptrdiff_t>(middle), polygons.end());
    const std::string front_tree = encode_tree(submodel, front, normals, version);
    const std::string back_tree = encode_tree(submodel, back, normals, version);

    // The base size of 56 is the header 8, normal 12, point 12 and six ints 24. From version 2000
    // on, the box adds another 24.
    const std::size_t size = version >= 2000 ? 80 : 56;
    Vec3 normal;
    (axis == 0 ? normal.x : (axis == 1 ? normal.y : normal.z)) = 1.0f;
    std::string out = chunk_header(OP_SPLIT_PLANE, size);
    put_vec(out, normal);
    // The plane passes through the centre of the lowest front polygon. Centres are what was
    // sorted, so a large polygon may still reach across the plane.
    put_vec(out, polygon_center(submodel, submodel.polygons[front[0]]));
    put_int(out, 0);
    // Offsets count from the start of this split chunk. The front tree comes after the chunk and
    // its 8-byte end marker, at 64 for the short form, and the back tree directly after the front
    // one. The order in the return statement has to agree with this.
    put_int(out, static_cast<int32_t>(size + 8));
    put_int(out, static_cast<int32_t>(size + 8 + front_tree.size()));
    put_int(out, 0);
    put_int(out, 0);
    put_int(out, 0);
    if (version >= 2000) {
        put_vec(out, min);
        put_vec(out, max);
    }
    return out + encode_eof() + front_tree + back_tree;
}

void put_slot(std::string& out, const Slot& slot)
{
    put_vec(out, slot.position);
    put_vec(out, slot.normal);
}

std::string encode_header(const Model& model)
{
    Vec3 min;
    Vec3 max;
    float radius;
    model_bounds(model, &min, &max, &radius);
    std::string out;
    // A value set in the model goes into the file as it is, even when it does not fit the
    // geometry; only an unset one is taken from model_bounds. The box below works the same way.
    put_float(out, model.radius.value_or(radius));
    put_int(out, model.flags);
    put_int(out, static_cast<int32_t>(model.submodels.size()));
    put_vec(out, model.bbox_min.value_or(min));
    put_vec(out, model.bbox_max.value_or(max));
    put_int(out, static_cast<int32_t>(model.detail_levels.size()));
    for (int detail : model.detail_levels) {
        put_int(out, detail);
    }
    put_int(out, static_cast<int32_t>(model.debris.size()));
    for (int debris : model.debris) {
        put_int(out, debris);
    }
    // The version tests decide which fields exist, not their order: the cross sections, from
    // version 2014, come before the lights, from 2007. Swapping the blocks would change the
    // layout.
    if (model.version >= 1903) {
        put_float(out, model.mass);
        put_vec(out, model.center_of_mass);
        for (const Vec3& row : model.inertia) {
            put_vec(out, row);
        }
    }
    if (model.version >= 2014) {
        put_int(out, static_cast<int32_t>(model.cross_sections.size()));
        for (const CrossSection& section : model.cross_sections) {
            put_float(out, section.depth);
            put_float(out, section.radius);
        }
    }
    if (model.version >= 2007) {
        put_int(out, static_cast<int32_t>(model.lights.size()));
        for (const Light& light : model.lights) {
            put_vec(out, light.position);
            put_int(out, light.type);
        }
    }
    return out;
}

std::string encode_submodel(const Model& model, std::size_t index)
{
    const Submodel& submodel = model.submodels[index];
    Vec3 min;
    Vec3 max;
    float radius;
    submodel_bounds(submodel, &min, &max, &radius);
    // value_or evaluates its argument in any case, so the geometry is encoded even when a
    // ready-made one replaces it, and a corner with a bad vertex number still throws.
    const std::string geometry = submodel.geometry.value_or(encode_geometry(submodel, model.version));
    std::string out;
    // Number, radius and parent have to stay the first three fields, because relink_parents finds
    // the parent by its fixed offset.
    put_int(out, static_cast<int32_t>(index));
    put_float(out, submodel.radius.value_or(radius));
    put_int(out, submodel.parent);
    put_vec(out, submodel.offset);
    // The default centre is the middle of the derived box, not of an overriding one: x from -1 to
    // 3 gives 1.
    put_vec(out, submodel.geometric_center.value_or((min + max) * 0.5f));
    put_vec(out, submodel.min.value_or(min));
    put_vec(out, submodel.max.value_or(max));
    put_string(out, submodel.name);
    put_string(out, submodel.properties);
    put_int(out, submodel.movement_type);
    put_int(out, submodel.movement_axis);
    put_int(out, submodel.reserved);
    put_int(out, static_cast<int32_t>(geometry.size()));
    return out + geometry;
}

std::string encode_special_points(const Model& model)
{
    std::string out;
    put_int(out, static_cast<int32_t>(model.special_points.size()));
    for (const SpecialPoint& point : model.special_points) {
        put_string(out, point.name);
        put_string(out, point.properties);
        put_vec(out, point.position);
        put_float(out, point.radius);
    }
    return out;
}

std::string encode_paths(const Model& model)
{
    std::string out;
    put_int(out, static_cast<int32_t>(model.paths.size()));
    for (const Path& path : model.paths) {
        put_string(out, path.name);
        // Older versions have no parent field, so the vertex count follows the name directly.
        if (model.version >= 2002) {
            put_string(out, path.parent);
        }
        put_int(out, static_cast<int32_t>(path.vertices.size()));
        for (const PathVertex& vertex : path.vertices) {
            put_vec(out, vertex.position);
            put_float(out, vertex.radius);
            put_int(out, static_cast<int32_t>(vertex.turrets.size()));
            for (int turret : vertex.turrets) {
                put_int(out, turret);
            }
        }
    }
    return out;
}

// The triangle sharing the edge a-b with triangle self, or -1.
int shield_neighbor(const ShieldMesh& shield, std::size_t self, int a, int b)
{
    // Looks for both vertex numbers anywhere in the other triangle, so the direction of the edge
    // does not matter. When several triangles share the edge, the lowest number wins.
    for (std::size_t t = 0; t < shield.triangles.size(); ++t) {
        if (t == self) {
            continue;
        }
        const auto& tri = shield.triangles[t];
        const bool has_a = std::find(tri.begin(), tri.end(), a) != tri.end();
        const bool has_b = std::find(tri.begin(), tri.end(), b) != tri.end();
        if (has_a && has_b) {
            return static_cast<int>(t);
        }
    }
    return -1;
}

std::string encode_shield(const ShieldMesh& shield)
{
    std::string out;
    put_int(out, static_cast<int32_t>(shield.vertices.size()));
    for (const Vec3& vertex : shield.vertices) {
        put_vec(out, vertex);
    }
    put_int(out, static_cast<int32_t>(shield.triangles.size()));
    for (std::size_t t = 0; t < shield.triangles.size(); ++t) {
        const auto& tri = shield.triangles[t];
        // Numbers outside the vertex list stand for the origin here, so a normal can still be
        // worked out. The numbers themselves are written below unchanged.
        const auto vertex = [&](int k) {
            const int index = tri[static_cast<std::size_t>(k)];
            return index >= 0 && static_cast<std::size_t>(index) < shield.vertices.size()
                       ? shield.vertices[static_cast<std::size_t>(index)]
                       : Vec3{};
        };
        put_vec(out, normalized(cross(vertex(1) - vertex(0), vertex(2) - vertex(1))));
        for (int index : tri) {
            put_int(out, index);
        }
        for (int k = 0; k < 3; ++k) {
            // Neighbour k lies across the edge from corner k to the next one: 0-1, 1-2, then 2-0.
            // When the mesh brings its own neighbours, the list needs one entry per triangle, as
            // it is indexed without a check.
            const int neighbor = shield.neighbors.has_value()
                                     ? (*shield.neighbors)[t][static_cast<std::size_t>(k)]
                                     : shield_neighbor(shield, t, tri[static_cast<std::size_t>(k)],
                                           tri[static_cast<std::size_t>((k + 1) % 3)]);
            put_int(out, neighbor);
        }
    }
    return out;
}

std::string encode_eyes(const Model& model)
{
    std::string out;
    put_int(out, static_cast<int32_t>(model.eyes.size()));
    for (const Eye& eye : model.eyes) {
        put_int(out, eye.parent);
        put_vec(out, eye.position);
        put_vec(out, eye.normal);
    }
    return out;
}

// Guns and missiles share this layout; encode tells them apart by the chunk id alone.
std::string encode_banks(const std::vector<WeaponBank>& banks)
{
    std::string out;
    put_int(out, static_cast<int32_t>(banks.size()));
    for (const WeaponBank& bank : banks) {
        put_int(out, static_cast<int32_t>(bank.slots.size()));
        for (const Slot& slot : bank.slots) {
            put_slot(out, slot);
        }
    }
    return out;
}

std::string encode_turrets(const std::vector<Turret>& turrets)
{
    std::string out;
    put_int(out, static_cast<int32_t>(turrets.size()));
    for (const Turret& turret : turrets) {
        put_int(out, turret.base);
        put_int(out, turret.gun);
        put_vec(out, turret.normal);
        put_int(out, static_cast<int32_t>(turret.firing_points.size()));
        for (const Vec3& point : turret.firing_points) {
            put_vec(out, point);
        }
    }
    return out;
}

std::string encode_docks(const Model& model)
{
    std::string out;
    put_int(out, static_cast<int32_t>(model.docks.size()));
    for (const Dock& dock : model.docks) {
        put_string(out, dock.properties);
        put_int(out, static_cast<int32_t>(dock.paths.size()));
        for (int path : dock.paths) {
            put_int(out, path);
        }
        put_int(out, static_cast<int32_t>(dock.slots.size()));
        for (const Slot& slot : dock.slots) {
            put_slot(out, slot);
        }
    }
    return out;
}

std::string encode_thrusters(const Model& model)
{
    std::string out;
    put_int(out, static_cast<int32_t>(model.thrusters.size()));
    for (const ThrusterBank& bank : model.thrusters) {
        put_int(out, static_cast<int32_t>(bank.points.size()));
        // The properties stand between the point count and the points, so the count cannot be
        // moved next to the loop.
        if (model.version >= 2117) {
            put_string(out, bank.properties);
        }
        for (const GlowPoint& point : bank.points) {
            put_vec(out, point.position);
            put_vec(out, point.normal);
            if (model.version >= 2005) {
                put_float(out, point.radius);
            }
        }
    }
    return out;
}

std::string encode_glow_banks(const Model& model)
{
    std::string out;
    put_int(out, static_cast<int32_t>(model.glow_banks.size()));
    for (const GlowBank& bank : model.glow_banks) {
        put_int(out, bank.display_time);
        put_int(out, bank.on_time);
        put_int(out, bank.off_time);
        put_int(out, bank.parent);
        put_int(out, bank.detail_level);
        put_int(out, bank.type);
        put_int(out, static_cast<int32_t>(bank.points.size()));
        put_string(out, bank.properties);
        for (const GlowPoint& point : bank.points) {
            put_vec(out, point.position);
            put_vec(out, point.normal);
            put_float(out, point.radius);
        }
    }
    return out;
}

std::string encode_insignia(const Model& model)
{
    std::string out;
    put_int(out, static_cast<int32_t>(model.insignia.size()));
    for (const Insignia& insignia : model.insignia) {
        put_int(out, insignia.detail_level);
        // The face count comes before the vertex count, although the vertices are written first.
        put_int(out, static_cast<int32_t>(insignia.faces.size()));
        put_int(out, static_cast<int32_t>(insignia.vertices.size()));
        for (const Vec3& vertex : insignia.vertices) {
            put_vec(out, vertex);
        }
        put_vec(out, insignia.offset);
        for (const InsigniaFace& face : insignia.faces) {
            for (std::size_t k = 0; k < 3; ++k) {
                put_int(out, face.vertices[k]);
                put_float(out, face.u[k]);
                put_float(out, face.v[k]);
            }
        }
    }
    return out;
}

} // namespace

// ---- Submodel building ----

int Submodel::add_vertex(const Vec3& p)
{
    // A point that is already there is used again, which lets faces share vertices and NormalTable
    // collect several normals on one. The search is linear, so large meshes build slowly.
    const auto found = std::find(vertices.begin(), vertices.end(), p);
    if (found != vertices.end()) {
        return static_cast<int>(found - vertices.begin());
    }
    vertices.push_back(p);
    return static_cast<int>(vertices.size()) - 1;
}

void Submodel::add_polygon(const std::vector<Vec3>& points, int texture, const std::vector<std::array<float, 2>>& uvs)
{
    Polygon polygon;
    polygon.texture = texture;
    for (std::size_t k = 0; k < points.size(); ++k) {
        Corner corner;
        corner.vertex = add_vertex(points[k]);
        // Points without a matching entry in uvs keep the corner's default texture coordinates, so
        // a short or empty list is accepted.
        if (k < uvs.size()) {
            corner.u = uvs[k][0];
            corner.v = uvs[k][1];
        }
        polygon.corners.push_back(corner);
    }
    polygons.push_back(polygon);
}

void Submodel::add_triangle(const Vec3& a, const Vec3& b, const Vec3& c, int texture)
{
    add_polygon({a, b, c}, texture, {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}});
}

void Submodel::add_quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, int texture)
{
    add_polygon({a, b, c, d}, texture, {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
}

void Submodel::add_polygon_facing(std::vector<Vec3> points, const Vec3& outward, int texture,
    std::vector<std::array<float, 2>> uvs)
{
    // The cross product is the one polygon_normal uses, so its sign tells which way the finished
    // polygon will face. The points (0,0,0), (1,0,0), (1,1,0) face +z; with outward (0,0,-1) the
    // product is -1 and the order is reversed. A product of 0 leaves the order alone.
    if (points.size() >= 3 && dot(cross(points[1] - points[0], points[2] - points[1]), outward) < 0.0f) {
        std::reverse(points.begin(), points.end());
        // Reversed along with the points so that each coordinate pair stays with its own point; a
        // list of another length cannot be matched up and is left as it is.
        if (uvs.size() == points.size()) {
            std::reverse(uvs.begin(), uvs.end());
        }
    }
    add_polygon(points, texture, uvs);
}

void Submodel::add_quad_facing(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward,
    int texture)
{
    add_polygon_facing({a, b, c, d}, outward, texture, {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
}

// Expects lo below hi on each axis, since the facing directions are fixed. The six quads share
// corners through add_vertex, so a box added to an empty submodel has 8 vertices, each with 3
// normals.
void Submodel::add_box(const Vec3& lo, const Vec3& hi, int texture)
{
    // Each face's corners in order around it, then the way it faces.
    add_quad_facing({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {1, 0, 0}, texture);
    add_quad_facing({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {-1, 0, 0},
        texture);
    add_quad_facing({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 1, 0}, texture);
    add_quad_facing({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, -1, 0},
        texture);
    add_quad_facing({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 0, 1}, texture);
    add_quad_facing({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {0, 0, -1},
        texture);
}

Dock make_dock(const std::string& name, const Vec3& point, const Vec3& normal, float spacing)
{
    const Vec3 unit = normalized(normal);
    Vec3 across = cross(unit, {0.0f, 0.0f, 1.0f});
    // A normal along z is parallel to the first helper axis and gives a zero product, so x is used
    // instead. For the normal (0,0,1), across becomes (0,1,0).
    if (length(across) < 1e-4f) {
        across = cross(unit, {1.0f, 0.0f, 0.0f});
    }
    // Half the spacing goes to each side of the point, which puts the two slots the full spacing
    // apart.
    across = normalized(across) * (spacing / 2.0f);
    Dock dock;
    dock.properties = "$name=" + name;
    dock.slots = {{point + across, unit}, {point - across, unit}};
    return dock;
}

// Appends a base and its barrel to the model, adds the turret entry that links them, and returns
// the base's number. The parent must already have its number, and the firing points are stored as
// given.
int add_gun_turret(Model& model, const std::string& name, int parent, const Vec3& offset,
    const std::vector<Vec3>& firing_points)
{
    Submodel base;
    base.name = name;
    base.properties = "$special=subsystem";
    base.parent = parent;
    base.offset = offset;
    base.add_box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    // Taken before the push, when the list's size is the number the base is about to get. The
    // barrel has to be pushed right after it, because the turret names it as base_index + 1.
    const int base_index = static_cast<int>(model.submodels.size());
    model.submodels.push_back(base);
    Submodel barrel;
    barrel.name = name + "-arm";
    barrel.parent = base_index;
    // Offsets are relative to the parent, so this puts the barrel at the top face of the base's
    // unit cube.
    barrel.offset = {0.0f, 0.5f, 0.0f};
    barrel.add_box({-0.1f, -0.1f, 0.0f}, {0.1f, 0.1f, 1.0f});
    model.submodels.push_back(barrel);
    Turret turret;
    turret.base = base_index;
    turret.gun = base_index + 1;
    turret.normal = {0.0f, 1.0f, 0.0f};
    turret.firing_points = firing_points;
    model.gun_turrets.push_back(turret);
    return base_index;
}

// ---- Derived values ----

Vec3 polygon_normal(const Submodel& submodel, const Polygon& polygon)
{
    // Fewer than three corners span no plane, so the result is the same x axis that normalized
    // gives for a zero vector.
    if (polygon.corners.size() < 3) {
        return {1.0f, 0.0f, 0.0f};
    }
    const Vec3& c0 = corner_point(submodel, polygon, 0);
    const Vec3& c1 = corner_point(submodel, polygon, 1);
    const Vec3& c2 = corner_point(submodel, polygon, 2);
    // Only the first three corners count. The polygon should be flat, and when those three lie on
    // one line the result is the x axis.
    return normalized(cross(c1 - c0, c2 - c1));
}

// The plain average of the corners, not the centre of the area: extra corners along one side pull
// it that way.
Vec3 polygon_center(const Submodel& submodel, const Polygon& polygon)
{
    Vec3 sum;
    for (std::size_t k = 0; k < polygon.corners.size(); ++k) {
        sum = sum + corner_point(submodel, polygon, k);
    }
    return polygon.corners.empty() ? sum : sum * (1.0f / static_cast<float>(polygon.corners.size()));
}

// The distance from the average of the corners to the farthest one, so the sphere around that
// centre holds the whole polygon.
float polygon_radius(const Submodel& submodel, const Polygon& polygon)
{
    const Vec3 center = polygon_center(submodel, polygon);
    float radius = 0.0f;
    for (std::size_t k = 0; k < polygon.corners.size(); ++k) {
        radius = std::max(radius, length(corner_point(submodel, polygon, k) - center));
    }
    return radius;
}

// The radius is measured from the submodel's own origin, not from the middle of the box: a single
// vertex at (3,4,0) gives 5. Without vertices everything stays zero.
void submodel_bounds(const Submodel& submodel, Vec3* min, Vec3* max, float* radius)
{
    *min = {};
    *max = {};
    *radius = 0.0f;
    for (std::size_t i = 0; i < submodel.vertices.size(); ++i) {
        const Vec3& v = submodel.vertices[i];
        *min = i == 0 ? v : min_of(*min, v);
        *max = i == 0 ? v : max_of(*max, v);
        *radius = std::max(*radius, length(v));
    }
}

// Adds up the offsets from the submodel to its root; a negative or too large parent number ends
// the walk. A part with offset (0,0.5,0) on a base at (0,2,0) comes out at (0,2.5,0).
Vec3 submodel_origin(const Model& model, int index)
{
    Vec3 origin;
    // The step bound keeps a damaged parent chain from looping.
    for (std::size_t steps = 0; index >= 0 && static_cast<std::size_t>(index) < model.submodels.size() &&
                                steps <= model.submodels.size();
         ++steps) {
        const Submodel& submodel = model.submodels[static_cast<std::size_t>(index)];
        origin = origin + submodel.offset;
        index = submodel.parent;
    }
    return origin;
}

void model_bounds(const Model& model, Vec3* min, Vec3* max, float* radius)
{
    // Both loops share this flag, so the shield's first vertex starts the box when no submodel has
    // vertices.
    bool first = true;
    *min = {};
    *max = {};
    *radius = 0.0f;
    for (std::size_t i = 0; i < model.submodels.size(); ++i) {
        // Vertices are stored relative to their submodel, so they are moved into the model's space
        // before being compared. Every submodel counts here, debris and lower detail levels
        // included.
        const Vec3 origin = submodel_origin(model, static_cast<int>(i));
        for (const Vec3& vertex : model.submodels[i].vertices) {
            const Vec3 v = vertex + origin;
            *min = first ? v : min_of(*min, v);
            *max = first ? v : max_of(*max, v);
            *radius = std::max(*radius, length(v));
            first = false;
        }
    }
    // The shield mesh surrounds the hull: a shot must meet the model's box
    // and sphere before it can reach the shield.
    if (model.shield.has_value()) {
        for (const Vec3& v : model.shield->vertices) {
            *min = first ? v : min_of(*min, v);
            *max = first ? v : max_of(*max, v);
            *radius = std::max(*radius, length(v));
            first = false;
        }
    }
}

// ---- Encoding ----

std::string encode_geometry(const Submodel& submodel, int version)
{
    const NormalTable normals(submodel);
    std::vector<std::size_t> polygons(submodel.polygons.size());
    // The tree sorts and splits polygon numbers rather than polygons, because corner_normal is
    // looked up by the original number.
    std::iota(polygons.begin(), polygons.end(), std::size_t{0});
    // The points chunk comes first, as the polygons refer to its vertices and normals by number.
    return encode_points(submodel, normals) + encode_tree(submodel, polygons, normals, version);
}

namespace {

// The box around the triangles' corners.
void shield_box(const ShieldMesh& shield, std::size_t first, std::size_t count, Vec3* min, Vec3* max)
{
    bool any = false;
    *min = {};
    *max = {};
    for (std::size_t t = first; t < first + count; ++t) {
        for (int index : shield.triangles[t]) {
            // Corner numbers outside the vertex list are skipped, so a damaged triangle does not
            // upset the box. When no corner is usable, the box stays zero.
            if (index < 0 || static_cast<std::size_t>(index) >= shield.vertices.size()) {
                continue;
            }
            const Vec3& p = shield.vertices[static_cast<std::size_t>(index)];
            *min = any ? min_of(*min, p) : p;
            *max = any ? max_of(*max, p) : p;
            any = true;
        }
    }
}

// A node: kind (0 split, 1 leaf), size, box, then the two child offsets or
// the triangle list.
std::string shield_node(const ShieldMesh& shield, std::size_t first, std::size_t count, bool leaf)
{
    Vec3 min;
    Vec3 max;
    shield_box(shield, first, count, &min, &max);
    std::string out(1, static_cast<char>(leaf ? 1 : 0));
    // Both sizes start with kind 1, size 4 and box 24, which is 29 bytes. A leaf adds its count
    // and 4 bytes per triangle. A split adds two offsets that are not written here; the caller has
    // to append them to reach 37.
    put_int(out, static_cast<int32_t>(leaf ? 33 + 4 * count : 37));
    put_vec(out, min);
    put_vec(out, max);
    if (leaf) {
        put_int(out, static_cast<int32_t>(count));
        for (std::size_t t = first; t < first + count; ++t) {
            put_int(out, static_cast<int32_t>(t));
        }
    }
    return out;
}

} // namespace

std::string encode_shield_tree(const ShieldMesh& shield)
{
    // The tree has at most one split, in list order without regard to position. Five triangles
    // make leaves of 2 and 3: the first starts at 37 and takes 33 + 8 = 41 bytes, so the second
    // starts at 78.
    const std::size_t n = shield.triangles.size();
    if (n < 2) {
        return shield_node(shield, 0, n, true);
    }
    const std::string first = shield_node(shield, 0, n / 2, true);
    const std::string second = shield_node(shield, n / 2, n - n / 2, true);
    std::string out = shield_node(shield, 0, n, false);
    put_int(out, 37);
    put_int(out, static_cast<int32_t>(37 + first.size()));
    return out + first + second;
}

// The id should be four characters long, and the size counts the body alone. find_chunk and
// relink_parents step through a file by this rule.
std::string encode_chunk(const std::string& id, const std::string& body)
{
    std::string out = id;
    put_int(out, static_cast<int32_t>(body.size()));
    return out + body;
}

std::string encode(const Model& model)
{
    std::string out = model.magic;
    // find_chunk and relink_parents start at byte 8, which fits a four-character magic followed by
    // this version.
    put_int(out, model.version);
    out += encode_chunk("HDR2", encode_header(model));
    // An empty list leaves its whole chunk out rather than writing a count of zero; the other list
    // sections below do the same.
    if (!model.textures.empty()) {
        std::string body;
        put_int(body, static_cast<int32_t>(model.textures.size()));
        for (const std::string& texture : model.textures) {
            put_string(body, texture);
        }
        out += encode_chunk("TXTR", body);
    }
    // The place in the list becomes the submodel's number, which parents, turrets and detail
    // levels refer to, so the list must not be reordered on its own.
    for (std::size_t i = 0; i < model.submodels.size(); ++i) {
        out += encode_chunk("OBJ2", encode_submodel(model, i));
    }
    if (!model.special_points.empty()) {
        out += encode_chunk("SPCL", encode_special_points(model));
    }
    if (!model.paths.empty()) {
        out += encode_chunk("PATH", encode_paths(model));
    }
    if (model.shield.has_value()) {
        out += encode_chunk("SHLD", encode_shield(*model.shield));
        if (model.shield_tree) {
            const std::string tree = encode_shield_tree(*model.shield);
            std::string body;
            // The tree's own size is written in front of it, so the chunk's body is 4 bytes longer
            // than the tree.
            put_int(body, static_cast<int32_t>(tree.size()));
            out += encode_chunk("SLDC", body + tree);
        }
    }
    if (!model.eyes.empty()) {
        out += encode_chunk("EYE ", encode_eyes(model));
    }
    if (!model.gun_banks.empty()) {
        out += encode_chunk("GPNT", encode_banks(model.gun_banks));
    }
    if (!model.missile_banks.empty()) {
        out += encode_chunk("MPNT", encode_banks(model.missile_banks));
    }
    if (!model.gun_turrets.empty()) {
        out += encode_chunk("TGUN", encode_turrets(model.gun_turrets));
    }
    if (!model.missile_turrets.empty()) {
        out += encode_chunk("TMIS", encode_turrets(model.missile_turrets));
    }
    if (!model.docks.empty()) {
        out += encode_chunk("DOCK", encode_docks(model));
    }
    if (!model.thrusters.empty()) {
        out += encode_chunk("FUEL", encode_thrusters(model));
    }
    if (!model.glow_banks.empty()) {
        out += encode_chunk("GLOW", encode_glow_banks(model));
    }
    if (model.autocenter.has_value()) {
        std::string body;
        put_vec(body, *model.autocenter);
        out += encode_chunk("ACEN", body);
    }
    if (!model.insignia.empty()) {
        out += encode_chunk("INSG", encode_insignia(model));
    }
    if (model.debug_info.has_value()) {
        out += encode_chunk("PINF", *model.debug_info);
    }
    // These go last with their ids and bodies untouched, so a model can carry sections that have
    // no encoder here.
    for (const Chunk& chunk : model.extra_chunks) {
        out += encode_chunk(chunk.id, chunk.body);
    }
    return out;
}

// Replaces an existing file. If it cannot be opened, the stream is already in a failed state, the
// write does nothing and the result is false.
bool write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// ---- Damaging files ----

namespace {

// Reads the lowest byte first. The step through uint8_t keeps bytes from 0x80 up from being
// sign-extended over the higher ones. The caller must make sure that four bytes are there.
int32_t read_int(const std::string& file, std::size_t offset)
{
    uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(file[offset + k])) << (8 * k);
    }
    return static_cast<int32_t>(value);
}

} // namespace

// Walks from header to header and returns the offset of the chunk's id, not of its body, or npos
// when there is no such chunk.
std::size_t find_chunk(const std::string& file, const char* id, int nth)
{
    std::size_t position = 8;
    while (position + 8 <= file.size()) {
        const int32_t size = read_int(file, position + 4);
        // nth counts from 0 and goes down only when the id matches, because && skips the decrement
        // otherwise: with 1, the first match is passed over and the second is returned.
        if (file.compare(position, 4, id, 4) == 0 && nth-- == 0) {
            return position;
        }
        // A negative size would become a huge step once cast, so the walk ends there.
        if (size < 0) {
            break;
        }
        position += 8 + static_cast<std::size_t>(size);
    }
    return std::string::npos;
}

void relink_parents(std::string& file, const std::vector<int32_t>& parents)
{
    // Goes through the chunks as find_chunk does. Patching replaces four bytes with four, so the
    // positions further on stay right while the file is being changed.
    std::size_t position = 8;
    while (position + 8 <= file.size()) {
        const int32_t size = read_int(file, position + 4);
        if (size < 0) {
            break;
        }
        // The chunk's body opens with the submodel's number, radius and parent.
        if (file.compare(position, 4, "OBJ2", 4) == 0 && size >= 12) {
            const int32_t number = read_int(file, position + 8);
            // Submodels whose number has no entry in the list keep the parent they have.
            if (number >= 0 && static_cast<std::size_t>(number) < parents.size()) {
                // The parent sits 16 bytes in: 8 of chunk header, 4 of number and 4 of radius.
                patch_int(file, position + 16, parents[static_cast<std::size_t>(number)]);
            }
        }
        position += 8 + static_cast<std::size_t>(size);
    }
}

// Overwrites four bytes in place and leaves the length alone, provided that offset + 4 lies within
// the file; an offset beyond the end makes replace throw.
void patch_int(std::string& file, std::size_t offset, int32_t value)
{
    std::string bytes;
    put_int(bytes, value);
    file.replace(offset, 4, bytes);
}

} // namespace modelwriter
