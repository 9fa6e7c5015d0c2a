/*
 * Checks the model writer by encoding small descriptions and reading the bytes back. Bytes spells
 * out an expected file field by field without using the writer, while int_at and float_at pick
 * single fields out of a finished one. The offsets build on find_chunk, which returns where a
 * chunk's id starts: the length follows at +4 and the data at +8. Bounds, corner order, polygon
 * splitting and the fields of each version are then checked on models small enough to work out by
 * hand.
 */
#include "modelwriter.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace modelwriter;

namespace {

// Little-endian fields appended one by one, as the file format lists them.
class Bytes {
public:
    // The low byte goes first whatever the host's byte order: i(96) appends 60 00 00 00 in hex.
    // The cast to unsigned gives negative values such as -1 a well-defined shift, ending in four
    // FF bytes.
    Bytes& i(int32_t value)
    {
        for (int k = 0; k < 4; ++k) {
            m_out += static_cast<char>((static_cast<uint32_t>(value) >> (8 * k)) & 0xFF);
        }
        return *this;
    }
    // memcpy takes over the bit pattern without converting the number, so f(1) appends 00 00 80
    // 3F.
    Bytes& f(float value)
    {
        int32_t bits;
        std::memcpy(&bits, &value, 4);
        return i(bits);
    }
    Bytes& v(float x, float y, float z) { return f(x).f(y).f(z); }
    // A length word and then the characters, with no closing zero: s("tex") is 7 bytes and s("")
    // is four zero bytes.
    Bytes& s(const std::string& text) { return i(static_cast<int32_t>(text.size())).raw(text); }
    Bytes& raw(const std::string& bytes)
    {
        m_out += bytes;
        return *this;
    }
    Bytes& u16(int value)
    {
        m_out += static_cast<char>(value & 0xFF);
        m_out += static_cast<char>((value >> 8) & 0xFF);
        return *this;
    }
    // The length counts the body alone, not the 8 bytes of id and length in front of it. The id
    // has to be four characters for the offsets used below to hold.
    Bytes& chunk(const char* id, const Bytes& body) { return raw(id).i(static_cast<int32_t>(body.str().size())).raw(body.str()); }
    const std::string& str() const { return m_out; }

private:
    std::string m_out;
};

// Reads past the end throw, because at() checks its index. The step through uint8_t keeps a byte
// such as FF from being sign-extended over the higher bytes.
int32_t int_at(const std::string& data, std::size_t offset)
{
    uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(data.at(offset + k))) << (8 * k);
    }
    return static_cast<int32_t>(value);
}

float float_at(const std::string& data, std::size_t offset)
{
    const int32_t bits = int_at(data, offset);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The smallest model with something to draw: a triangle in the plane z = 0, with simple mass and
// inertia. The byte test spells out these values, so a change here has to be made there too.
Model one_triangle()
{
    Model model;
    model.textures = {"tex"};
    model.mass = 1.0f;
    model.inertia = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
    Submodel submodel;
    submodel.name = "t";
    submodel.add_triangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    model.submodels.push_back(submodel);
    return model;
}

// Walks a geometry block's tree the way the engine's readers do, from the
// chunk after the point list: every polygon reached, in leaf order.
struct tree_walk {
    // Held by reference, so the string has to outlive the walk.
    const std::string& block;
    int version;
    std::vector<Vec3> centres;
    int leaves = 0;
    std::size_t largest_leaf = 0;

    // Visits the chunk at this offset and, for a split, both subtrees. An assertion only leaves
    // the current call, so the recursion and the first caller wrap node() in
    // ASSERT_NO_FATAL_FAILURE to pass a failure upwards.
    void node(std::size_t at)
    {
        ASSERT_LE(at + 8, block.size());
        const int type = int_at(block, at);
        const int size = int_at(block, at + 4);
        // Type and size alone take 8 bytes, so anything smaller, or negative, is not a chunk.
        ASSERT_GE(size, 8);
        ASSERT_LE(at + static_cast<std::size_t>(size), block.size());
        if (type == 4) {
            EXPECT_EQ(size, version >= 2000 ? 80 : 56);
            EXPECT_EQ(int_at(block, at + static_cast<std::size_t>(size)), 0) << "a split plane is followed by EOF";
            // Both child offsets count from the start of the split chunk. They have to exceed its
            // size because the EOF word sits directly behind it. Each step therefore moves forward
            // in the block, which also guarantees that the recursion ends.
            for (std::size_t field : {36u, 40u}) {
                const int offset = int_at(block, at + field);
                ASSERT_GT(offset, size);
                ASSERT_NO_FATAL_FAILURE(node(at + static_cast<std::size_t>(offset)));
            }
            return;
        }
        ASSERT_EQ(type, 5);
        ++leaves;
        std::size_t count = 0;
        // The leaf's own chunk takes 32 bytes: type, size and two corners of a box. Polygons
        // follow until a chunk of type 0, each one's size leading to the next.
        for (std::size_t p = at + 32; int_at(block, p) != 0; p += static_cast<std::size_t>(int_at(block, p + 4))) {
            ASSERT_EQ(int_at(block, p), 3);
            // The centre lies at +20, behind type, size and the 12 bytes of the normal.
            centres.push_back({float_at(block, p + 20), float_at(block, p + 24), float_at(block, p + 28)});
            ++count;
        }
        largest_leaf = std::max(largest_leaf, count);
    }
};

} // namespace

TEST(ModelWriter, PinsTheBytesOfAOneTriangleModel)
{
    // The corners average to (1/3, 1/3, 0). The farthest from there are (0,1,0) and (1,0,0), at
    // sqrt(4/9 + 1/9), about 0.745, while the origin is only about 0.471 away.
    const float third = 1.0f / 3.0f;
    const float radius = std::sqrt((1 - third) * (1 - third) + third * third);
    // The chunk sizes add up as 96 for the points, 32 for the leaf's box, 80 for the polygon and 8
    // for the end, 216 in all. In the point chunk, 24 is where the vertices start, after five ints
    // and four count bytes. Those four bytes are given with an explicit length because the last
    // one is zero and would otherwise end the string.
    const Bytes geometry = Bytes()
                               .i(1).i(96).i(3).i(3).i(24).raw(std::string("\1\1\1\0", 4))
                               .v(0, 0, 0).v(0, 0, -1).v(0, 1, 0).v(0, 0, -1).v(1, 0, 0).v(0, 0, -1)
                               .i(5).i(32).v(0, 0, 0).v(1, 1, 0)
                               .i(3).i(80).v(0, 0, -1).v(third, third, 0).f(radius).i(3).i(0)
                               .u16(0).u16(0).f(0).f(0).u16(1).u16(1).f(1).f(0).u16(2).u16(2).f(1).f(1)
                               .i(0).i(8);
    // Starts with the radius: the farthest vertex is 1 from the origin. The box follows the two
    // ints after it, and the two closing zeros are empty lists.
    const Bytes header = Bytes()
                             .f(1).i(0).i(1).v(0, 0, 0).v(1, 1, 0).i(1).i(0).i(0)
                             .f(1).v(0, 0, 0).v(1, 0, 0).v(0, 1, 0).v(0, 0, 1)
                             .i(0).i(0);
    const Bytes textures = Bytes().i(1).s("tex");
    // Index 0, radius 1 and parent -1, as nothing is above it. The centre (0.5, 0.5, 0) is the
    // middle of the box that follows, and 216 is the length of the geometry block.
    const Bytes submodel = Bytes()
                               .i(0).f(1).i(-1).v(0, 0, 0).v(0.5f, 0.5f, 0).v(0, 0, 0).v(1, 1, 0)
                               .s("t").s("").i(-1).i(-1).i(0).i(216).raw(geometry.str());
    const Bytes file = Bytes().raw("PSPO").i(2117).chunk("HDR2", header).chunk("TXTR", textures).chunk("OBJ2", submodel);

    // Checks the hand-made block first, so that a miscounted field here isn't taken for an error
    // of the writer.
    ASSERT_EQ(geometry.str().size(), 216u);
    EXPECT_EQ(encode_geometry(one_triangle().submodels[0], 2117), geometry.str());
    EXPECT_EQ(encode(one_triangle()), file.str());
}

TEST(ModelWriter, CornersRunClockwiseSeenFromTheSideTheNormalPointsTo)
{
    // Seen from -z (x right, y up), (0,0) -> (0,1) -> (1,0) turns clockwise.
    Submodel triangle;
    triangle.add_triangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    const Vec3 normal = polygon_normal(triangle, triangle.polygons[0]);
    EXPECT_EQ(normal, (Vec3{0, 0, -1}));

    Submodel box;
    // The box is centred on the origin, so a face's centre also points outwards and its dot
    // product with an outward normal is positive. Three different half-lengths keep the axes from
    // being mixed up unnoticed.
    box.add_box({-1, -2, -3}, {1, 2, 3});
    ASSERT_EQ(box.polygons.size(), 6u);
    std::set<std::tuple<float, float, float>> normals;
    for (const Polygon& polygon : box.polygons) {
        const Vec3 n = polygon_normal(box, polygon);
        // Every face looks away from the box's centre, and all its triangles
        // (c0, ci, ci+1) turn the same way.
        EXPECT_GT(dot(n, polygon_center(box, polygon)), 0.0f);
        // Walks the polygon as a fan from its first corner; a face of four corners gives two
        // triangles, k = 1 and k = 2.
        for (std::size_t k = 1; k + 1 < polygon.corners.size(); ++k) {
            const Vec3& c0 = box.vertices[static_cast<std::size_t>(polygon.corners[0].vertex)];
            const Vec3& ci = box.vertices[static_cast<std::size_t>(polygon.corners[k].vertex)];
            const Vec3& cj = box.vertices[static_cast<std::size_t>(polygon.corners[k + 1].vertex)];
            EXPECT_GT(dot(cross(ci - c0, cj - ci), n), 0.0f);
        }
        normals.insert({n.x, n.y, n.z});
    }
    // Six different normals mean that no side is doubled or left out. Eight vertices show that the
    // faces share their corners instead of storing 24.
    EXPECT_EQ(normals.size(), 6u);
    EXPECT_EQ(box.vertices.size(), 8u);
}

TEST(ModelWriter, BoxesAndRadiiEncloseEveryVertex)
{
    Model model;
    Submodel hull;
    hull.add_box({-1, -1, -1}, {1, 1, 1});
    Submodel arm;
    arm.parent = 0;
    arm.offset = {5, 0, 0};
    arm.add_triangle({0, 0, 0}, {0, 3, 0}, {1, 0, 0});
    // Offsets add up along the parents: the arm sits at (5, 0, 0) and the tip at (5, 0, 2). The
    // tip's vertex (0, -4, 0) therefore sets the model's lowest y, its (0, 0, 1) the highest z of
    // 3, and the arm's (1, 0, 0) the highest x of 6.
    Submodel tip;
    tip.parent = 1;
    tip.offset = {0, 0, 2};
    tip.add_triangle({0, 0, 0}, {0, 0, 1}, {0, -4, 0});
    model.submodels = {hull, arm, tip};

    Vec3 min;
    Vec3 max;
    float radius;
    model_bounds(model, &min, &max, &radius);
    EXPECT_EQ(min, (Vec3{-1, -4, -1}));
    EXPECT_EQ(max, (Vec3{6, 3, 3}));
    EXPECT_FLOAT_EQ(radius, std::sqrt(25.0f + 16.0f + 4.0f)); // the tip's (5, -4, 2)

    // A shield mesh around the hull widens the model's box and sphere.
    Model shielded = model;
    shielded.shield = ShieldMesh{{{-2, 0, 0}, {0, 0, 9}, {0, 5, 0}}, {{0, 1, 2}}, std::nullopt};
    model_bounds(shielded, &min, &max, &radius);
    EXPECT_EQ(min, (Vec3{-2, -4, -1}));
    EXPECT_EQ(max, (Vec3{6, 5, 9}));
    // The shield's point (0, 0, 9) is now farther out than the tip, 9 against about 6.71.
    EXPECT_FLOAT_EQ(radius, 9.0f);

    // One submodel is measured in its own coordinates: neither its offset nor its child counts, so
    // the farthest vertex is (0, 3, 0).
    submodel_bounds(model.submodels[1], &min, &max, &radius);
    EXPECT_EQ(min, (Vec3{0, 0, 0}));
    EXPECT_EQ(max, (Vec3{1, 3, 0}));
    EXPECT_FLOAT_EQ(radius, 3.0f);

    // Written into the header and the submodel's chunk, or overridden.
    std::string file = encode(model);
    std::size_t header = find_chunk(file, "HDR2");
    EXPECT_FLOAT_EQ(float_at(file, header + 8), std::sqrt(45.0f));
    // From the chunk's start: 8 bytes of id and length, 12 for the radius and two ints, then 4
    // more to step over the minimum's x.
    EXPECT_FLOAT_EQ(float_at(file, header + 8 + 12 + 4), -4.0f); // minimum y
    // A radius given in the description is written as it stands, in place of the computed one.
    model.radius = 100.0f;
    file = encode(model);
    EXPECT_EQ(float_at(file, find_chunk(file, "HDR2") + 8), 100.0f);
    // The last argument counts matching chunks from 0, so this is the second submodel. Its data
    // begins with its index 1, radius 3 and parent 0.
    const std::size_t arm_chunk = find_chunk(file, "OBJ2", 1);
    EXPECT_EQ(int_at(file, arm_chunk + 8), 1);
    EXPECT_FLOAT_EQ(float_at(file, arm_chunk + 12), 3.0f);
    EXPECT_EQ(int_at(file, arm_chunk + 16), 0);
}

TEST(ModelWriter, LargeSubmodelsAreSplitIntoLeavesHoldingEveryPolygonOnce)
{
    // One version on each side of 2000, where the size of a split chunk changes from 56 to 80
    // bytes.
    for (int version : {1999, 2117}) {
        Submodel grid;
        grid.leaf_polygons = 4;
        for (int x = 0; x < 5; ++x) {
            for (int z = 0; z < 4; ++z) {
                const float fx = static_cast<float>(x);
                const float fz = static_cast<float>(z);
                // Unit squares side by side in the plane y = 0, so each has a centre of its own,
                // (0.5, 0, 0.5) for the first. The centres can then stand for the polygons below.
                grid.add_quad_facing({fx, 0, fz}, {fx + 1, 0, fz}, {fx + 1, 0, fz + 1}, {fx, 0, fz + 1}, {0, 1, 0});
            }
        }
        const std::string block = encode_geometry(grid, version);
        ASSERT_EQ(int_at(block, 0), 1);
        tree_walk walk{block, version};
        // The word at 4 is the size of the point list, which is also the offset of the tree's
        // first chunk.
        ASSERT_NO_FATAL_FAILURE(walk.node(static_cast<std::size_t>(int_at(block, 4))));
        EXPECT_EQ(walk.centres.size(), 20u) << version;
        EXPECT_LE(walk.largest_leaf, 4u);
        // 20 polygons at no more than 4 to a leaf need at least 5 leaves.
        EXPECT_GE(walk.leaves, 5);
        // 20 centres reached and 20 of them different: together this rules out both a lost polygon
        // and one stored twice.
        std::set<std::tuple<float, float, float>> distinct;
        for (const Vec3& c : walk.centres) {
            distinct.insert({c.x, c.y, c.z});
        }
        EXPECT_EQ(distinct.size(), 20u);
    }
}

TEST(ModelWriter, VersionsDecideWhichFieldsAreWritten)
{
    // One entry in each list, so that a field that comes or goes with the version changes a
    // chunk's length by a known amount.
    Model model;
    Submodel hull;
    hull.add_box({-1, -1, -1}, {1, 1, 1});
    model.submodels = {hull};
    model.lights = {{{0, 0, 0}, 1}};
    model.cross_sections = {{1, 2}};
    model.paths = {{"p", "hull", {{{0, 0, 0}, 1, {}}}}};
    model.thrusters = {{"$engine_subsystem=engine", {{{0, 0, 0}, {0, 0, -1}, 1}}}};

    const auto length_of = [](const std::string& file, const char* id) {
        return int_at(file, find_chunk(file, id) + 4);
    };
    // Each row adds what the one before lacks: 2004 the mass block and the path's parent name (4 +
    // 4 for "hull"), 2005 the thruster's radius, 2007 the lights (4 + 16), 2014 the cross sections
    // (4 + 8), 2117 the thruster's properties, 24 characters and their length word. For example,
    // the fuel chunk of 2005 is 4 + 4 + 28 = 36 bytes, where 28 is position, normal and radius.
    const struct {
        int version;
        int header;
        int path;
        int fuel;
    } cases[] = {
        // Fixed header fields 48 bytes; mass, centre and inertia 52; each list 4 plus its entries.
        {1902, 48, 4 + 5 + 4 + 20, 4 + 4 + 24},
        {2004, 48 + 52, 4 + 5 + 8 + 4 + 20, 4 + 4 + 24},
        {2005, 48 + 52, 4 + 5 + 8 + 4 + 20, 4 + 4 + 28},
        {2007, 48 + 52 + 4 + 16, 4 + 5 + 8 + 4 + 20, 4 + 4 + 28},
        {2014, 48 + 52 + 4 + 8 + 4 + 16, 4 + 5 + 8 + 4 + 20, 4 + 4 + 28},
        {2117, 48 + 52 + 4 + 8 + 4 + 16, 4 + 5 + 8 + 4 + 20, 4 + 4 + 28 + 28},
    };
    for (const auto& c : cases) {
        model.version = c.version;
        const std::string file = encode(model);
        EXPECT_EQ(int_at(file, 4), c.version);
        EXPECT_EQ(length_of(file, "HDR2"), c.header) << c.version;
        EXPECT_EQ(length_of(file, "PATH"), c.path) << c.version;
        EXPECT_EQ(length_of(file, "FUEL"), c.fuel) << c.version;
    }
}

TEST(ModelWriter, ChunksCanBeFoundAndDamaged)
{
    Model model;
    model.submodels.resize(3);
    model.extra_chunks = {{"ZZZZ", "body"}};
    std::string file = encode(model);
    const std::size_t second = find_chunk(file, "OBJ2", 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(int_at(file, second + 8), 1);
    // Three submodels have the numbers 0 to 2, so asking for number 3 finds nothing.
    EXPECT_EQ(find_chunk(file, "OBJ2", 3), std::string::npos);
    // Reading to the end of the file also shows that extra chunks come last.
    EXPECT_EQ(file.substr(find_chunk(file, "ZZZZ") + 8), "body");
    // Changes the int in place; the tests use this to damage a finished file at a known field.
    patch_int(file, second + 8, -7);
    EXPECT_EQ(int_at(file, second + 8), -7);
}

TEST(ModelWriter, OutputDependsOnTheDescriptionAlone)
{
    // Each side builds its description afresh, so state carried over from the first build or
    // encoding could show up as a difference.
    EXPECT_EQ(encode(sample_wedge()), encode(sample_wedge()));
    EXPECT_EQ(encode(sample_subspacenode()), encode(sample_subspacenode()));
    // The 4 is the distance between the two slots, and the line joining them is at right angles to
    // the normal. The direction (0, 2, 0) is brought to length 1.
    const Dock dock = make_dock("d", {0, 10, 0}, {0, 2, 0}, 4);
    ASSERT_EQ(dock.slots.size(), 2u);
    EXPECT_EQ(dock.properties, "$name=d");
    EXPECT_FLOAT_EQ(length(dock.slots[0].position - dock.slots[1].position), 4.0f);
    EXPECT_FLOAT_EQ(dot(dock.slots[0].position - dock.slots[1].position, dock.slots[0].normal), 0.0f);
    EXPECT_EQ(dock.slots[0].normal, (Vec3{0, 1, 0}));
}
