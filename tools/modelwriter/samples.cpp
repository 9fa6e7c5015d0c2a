/*
 * Builds four small models in memory, encodes them and pairs them with single-colour PNG textures,
 * so that sample_files can hand back a list of paths and bytes. The model builders fill a Model
 * with submodels, docks, a shield and an eye in plain coordinates; the fighter starts as a copy of
 * the wedge and gains weapon banks. The shield helpers turn each triangle outwards by testing it
 * against the middle of the mesh. Texture names tie the parts together: the name in a model is
 * also the name of its PNG and the key of its colour.
 */
#include "samples.h"

#include "imagewriters.h"

#include <cmath>

namespace modelwriter {

namespace {

Vec3 v(float x, float y, float z)
{
    return {x, y, z};
}

// A closed shield mesh: the box between lo and hi, two triangles a side.
ShieldMesh box_shield(const Vec3& lo, const Vec3& hi)
{
    ShieldMesh mesh;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the corner: bit 0 takes x from hi, bit 1 takes y and bit
        // 2 takes z. Corner 5 (binary 101) is hi.x, lo.y, hi.z. The rings below depend on this
        // numbering.
        mesh.vertices.push_back(v((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z));
    }
    const Vec3 centre = (lo + hi) * 0.5f;
    // Each side: the four corners whose bit is clear or set, in a ring.
    for (int axis = 0; axis < 3; ++axis) {
        const int bit = 1 << axis;
        const int u = 1 << ((axis + 1) % 3);
        const int w = 1 << ((axis + 2) % 3);
        for (int side : {0, bit}) {
            // For axis 0 the bits are 1, 2 and 4, so the low side gives the ring 0, 2, 6, 4 and
            // the high side 1, 3, 7, 5. Neighbours in a ring differ in one bit and so share an
            // edge of the box.
            const int ring[4] = {side, side | u, side | u | w, side | w};
            for (const std::array<int, 3>& corners : {std::array<int, 3>{ring[0], ring[1], ring[2]},
                     std::array<int, 3>{ring[0], ring[2], ring[3]}}) {
                std::array<int, 3> tri = corners;
                const Vec3& a = mesh.vertices[static_cast<std::size_t>(tri[0])];
                const Vec3& b = mesh.vertices[static_cast<std::size_t>(tri[1])];
                const Vec3& c = mesh.vertices[static_cast<std::size_t>(tri[2])];
                // Facing away from the centre, as the polygons do.
                if (dot(cross(b - a, c - b), (a + b + c) * (1.0f / 3.0f) - centre) < 0.0f) {
                    // Exchanging two corners reverses the winding, which flips the normal but
                    // keeps the same triangle.
                    std::swap(tri[1], tri[2]);
                }
                mesh.triangles.push_back(tri);
            }
        }
    }
    return mesh;
}

std::array<Vec3, 3> diagonal_inertia(float x, float y, float z)
{
    return {v(x, 0, 0), v(0, y, 0), v(0, 0, z)};
}

} // namespace

ShieldMesh octahedron_shield(float x, float y, float z)
{
    ShieldMesh mesh;
    // The order matters: 0 and 1 are the two x ends, 2 and 3 the y ends, 4 and 5 the z ends. The
    // loops take one of each pair, which gives the eight faces.
    mesh.vertices = {v(x, 0, 0), v(-x, 0, 0), v(0, y, 0), v(0, -y, 0), v(0, 0, z), v(0, 0, -z)};
    for (int sx : {0, 1}) {
        for (int sy : {2, 3}) {
            for (int sz : {4, 5}) {
                std::array<int, 3> tri = {sx, sy, sz};
                // The mesh is centred on the origin, so a + b + c already points from the centre
                // towards the triangle. Its length does not change the sign that is tested, so no
                // division by three is needed.
                const Vec3& a = mesh.vertices[static_cast<std::size_t>(sx)];
                const Vec3& b = mesh.vertices[static_cast<std::size_t>(sy)];
                const Vec3& c = mesh.vertices[static_cast<std::size_t>(sz)];
                // Facing away from the centre, as the polygons do.
                if (dot(cross(b - a, c - b), a + b + c) < 0.0f) {
                    std::swap(tri[1], tri[2]);
                }
                mesh.triangles.push_back(tri);
            }
        }
    }
    return mesh;
}

Model sample_wedge()
{
    Model model;
    model.textures = {"wedge"};
    model.mass = 100.0f;
    model.inertia = diagonal_inertia(0.002f, 0.003f, 0.001f);

    // A flat bottom, a flat back and a top that slopes down to the nose.
    Submodel hull;
    hull.name = "hull";
    const Vec3 bl = v(-8, -2, -10);
    const Vec3 br = v(8, -2, -10);
    const Vec3 tl = v(-8, 2, -10);
    const Vec3 tr = v(8, 2, -10);
    const Vec3 nl = v(-8, -2, 12);
    const Vec3 nr = v(8, -2, 12);
    hull.add_quad_facing(bl, br, nr, nl, v(0, -1, 0));
    hull.add_quad_facing(bl, br, tr, tl, v(0, 0, -1));
    // The top drops 4 units (y 2 to -2) over 22 units of z (-10 to 12), so its normal is about (0,
    // 1, 0.18); the 0.2 only has to point to the right side.
    hull.add_quad_facing(tl, tr, nr, nl, v(0, 1, 0.2f));
    hull.add_polygon_facing({bl, tl, nl}, v(-1, 0, 0), 0, {{0, 0}, {0, 1}, {1, 0}});
    hull.add_polygon_facing({br, tr, nr}, v(1, 0, 0), 0, {{0, 0}, {0, 1}, {1, 0}});
    model.submodels.push_back(hull);

    Submodel radar;
    radar.name = "radar";
    radar.properties = "$special=subsystem";
    // This is the index of the hull in model.submodels, so the hull must be pushed first.
    radar.parent = 0;
    radar.offset = v(0, 1.4f, -7);
    // With the offset the box reaches up to y = 1.4 + 1.5 = 2.9, just under the shield's top at y
    // = 3. A taller radar needs a taller shield.
    radar.add_box(v(-1, 0, -1), v(1, 1.5f, 1));
    model.submodels.push_back(radar);

    model.docks.push_back(make_dock("topdock", v(0, 2, -9.5f), v(0, 1, 0)));
    // Close around the hull, as long as it is.
    model.shield = box_shield(v(-9, -3, -10), v(9, 3, 12));
    Eye eye;
    eye.parent = 0;
    // At z = 4 the sloping top is at about y = -0.55 and the bottom at y = -2, so the eye lies
    // inside the hull.
    eye.position = v(0, -1, 4);
    eye.normal = v(0, 0, 1);
    model.eyes.push_back(eye);
    return model;
}

Model sample_fighter()
{
    Model model = sample_wedge();
    const Vec3 forward = v(0, 0, 1);
    // The guns sit just inside the sloping top near the nose, the missile
    // points just below the flat bottom; every point faces forward.
    const auto pair = [&](float x, float y, float z) {
        return WeaponBank{{Slot{v(-x, y, z), forward}, Slot{v(x, y, z), forward}}};
    };
    // The top is at about y = -1.45 where z = 9 and y = -0.91 where z = 6, so both gun pairs lie
    // under it. Moving a pair towards the nose means lowering it too.
    model.gun_banks = {pair(5, -1.6f, 9), pair(7, -1.4f, 6)};
    model.missile_banks = {pair(3, -2.2f, 4), pair(6, -2.2f, 0)};
    return model;
}

Model sample_box()
{
    Model model;
    model.textures = {"box"};
    model.mass = 500.0f;
    model.inertia = diagonal_inertia(0.0005f, 0.0005f, 0.0005f);
    Submodel box;
    box.name = "box";
    box.add_box(v(-10, -10, -10), v(10, 10, 10));
    model.submodels.push_back(box);
    model.docks.push_back(make_dock("cargo bay", v(0, 10, 0), v(0, 1, 0), 4.0f));
    return model;
}

Model sample_subspacenode()
{
    constexpr int RING_SEGMENTS = 16;
    constexpr int TUBE_SEGMENTS = 8;
    constexpr float RING_RADIUS = 50.0f;
    constexpr float TUBE_RADIUS = 5.0f;
    const float pi2 = 6.28318530717958647692f;

    Model model;
    model.textures = {"subspacenode"};
    model.mass = 1000.0f;
    model.inertia = diagonal_inertia(0.0001f, 0.0001f, 0.0001f);

    // A ring in the x-y plane: ships pass through it along z.
    const auto ring_centre = [&](float a) { return v(RING_RADIUS * std::cos(a), RING_RADIUS * std::sin(a), 0); };
    const auto point = [&](int i, int j) {
        // The remainder wraps the last segment onto the first: point(16, j) is exactly point(0,
        // j), so the ring closes without a gap from rounding.
        const float a = pi2 * static_cast<float>(i % RING_SEGMENTS) / RING_SEGMENTS;
        const float b = pi2 * static_cast<float>(j % TUBE_SEGMENTS) / TUBE_SEGMENTS;
        const Vec3 radial = v(std::cos(a), std::sin(a), 0);
        return ring_centre(a) + radial * (TUBE_RADIUS * std::cos(b)) + v(0, 0, TUBE_RADIUS * std::sin(b));
    };
    Submodel ring;
    ring.name = "node";
    for (int i = 0; i < RING_SEGMENTS; ++i) {
        for (int j = 0; j < TUBE_SEGMENTS; ++j) {
            const Vec3 a = point(i, j);
            const Vec3 b = point(i + 1, j);
            const Vec3 c = point(i + 1, j + 1);
            const Vec3 d = point(i, j + 1);
            // The centre line of the tube at this segment's middle lies inside the tube, so the
            // vector from there to the quad's middle points outwards and gives add_quad_facing its
            // side.
            const Vec3 middle = (a + b + c + d) * 0.25f;
            const float mid_angle = pi2 * (static_cast<float>(i) + 0.5f) / RING_SEGMENTS;
            ring.add_quad_facing(a, b, c, d, middle - ring_centre(mid_angle));
        }
    }
    model.submodels.push_back(ring);
    return model;
}

std::array<uint8_t, 3> sample_texture_colour(const std::string& name)
{
    if (name == "wedge") {
        return {96, 128, 192};
    }
    if (name == "box") {
        return {200, 140, 60};
    }
    if (name == "subspacenode") {
        return {60, 200, 90};
    }
    // Unknown names get white. The comparison is exact, so the name must come without folder or
    // extension.
    return {255, 255, 255};
}

std::string solid_png(const std::array<uint8_t, 3>& colour, int size)
{
    imagewriters::PngImage image;
    image.width = static_cast<uint32_t>(size);
    image.height = static_cast<uint32_t>(size);
    image.colour = imagewriters::PNG_RGBA;
    for (int i = 0; i < size * size; ++i) {
        image.samples.insert(image.samples.end(), {colour[0], colour[1], colour[2], 255});
    }
    return imagewriters::png_encode(image);
}

std::vector<SampleFile> sample_files()
{
    std::vector<SampleFile> files = {
        {"models/wedge.pof", encode(sample_wedge())},
        {"models/fighter.pof", encode(sample_fighter())},
        {"models/box.pof", encode(sample_box())},
        {"models/subspacenode.pof", encode(sample_subspacenode())},
    };
    // Three textures serve four models, because the fighter keeps the wedge's texture. A model
    // with a new texture needs its name here and a colour in sample_texture_colour.
    for (const char* texture : {"wedge", "box", "subspacenode"}) {
        files.push_back({std::string("maps/") + texture + ".png", solid_png(sample_texture_colour(texture))});
    }
    return files;
}

} // namespace modelwriter
