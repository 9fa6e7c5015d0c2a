#include "model_fixture.h"

#include "model/model_collide.h"
#include "model/model_instance.h"

#include "kest_testing.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using kest::testing::LogCapture;
using model_testing::ModelTest;
using model_testing::ThrowingReports;

namespace {

class CollideTest : public ModelTest {
protected:
    int load_box(bool with_texture = true)
    {
        put_model("box.pof", modelwriter::sample_box());
        if (::testing::Test::HasFatalFailure()) {
            return -1;
        }
        if (with_texture) {
            put_texture("box");
            if (::testing::Test::HasFatalFailure()) {
                return -1;
            }
        }
        start();
        if (::testing::Test::HasFatalFailure()) {
            return -1;
        }
        return model_load_file("box.pof");
    }

    // The sample wedge with an octahedral shield (its box takes the shield
    // in) as "wedge.pof" and, with a shield tree, "wedgetree.pof"; and the
    // sample box.
    void put_wedges_and_box()
    {
        modelwriter::Model wedge = modelwriter::sample_wedge();
        wedge.shield = modelwriter::octahedron_shield(24.0f, 8.0f, 30.0f);
        ASSERT_NO_FATAL_FAILURE(put_model("wedge.pof", wedge));
        wedge.shield_tree = true;
        ASSERT_NO_FATAL_FAILURE(put_model("wedgetree.pof", wedge));
        ASSERT_NO_FATAL_FAILURE(put_texture("wedge"));
        ASSERT_NO_FATAL_FAILURE(put_model("box.pof", modelwriter::sample_box()));
        ASSERT_NO_FATAL_FAILURE(put_texture("box"));
    }

    // A query of the model at the origin, unturned, along p0 to p1.
    model_collision_query query(int model, const vec3d& p0, const vec3d& p1, int flags)
    {
        m_p0 = p0;
        m_p1 = p1;
        model_collision_query q;
        model_collision_query_init(&q);
        q.model = model;
        q.orient = &vmd_identity_matrix;
        q.pos = &m_pos;
        q.p0 = &m_p0;
        q.p1 = &m_p1;
        q.flags = flags;
        return q;
    }

private:
    vec3d m_pos = vmd_zero_vector;
    vec3d m_p0 = vmd_zero_vector;
    vec3d m_p1 = vmd_zero_vector;
};

vec3d v3(float x, float y, float z)
{
    return {{{x, y, z}}};
}

} // namespace

TEST_F(CollideTest, ARayDownHitsTheTopFaceWithItsPointNormalTextureAndCoordinates)
{
    const int id = load_box();
    ASSERT_GE(id, 0);
    const polygon_model* pm = model_get_by_id(id);
    const int bitmap = pm->texture_maps[0].textures[TM_BASE].texture;
    ASSERT_GE(bitmap, 0);

    model_collision_query q = query(id, v3(5, 50, -5), v3(5, -50, -5), MC_TEST_MODEL);
    ASSERT_EQ(model_collision_check(&q), 1);
    EXPECT_NEAR(q.hit_time, 0.4f, 1e-5f);
    EXPECT_NEAR(q.hit_world.y, 10.0f, 1e-4f);
    EXPECT_NEAR(q.hit_world.x, 5.0f, 1e-4f);
    EXPECT_NEAR(q.hit_normal_local.y, 1.0f, 1e-5f);
    EXPECT_EQ(q.hit_submodel_num, 0);
    EXPECT_EQ(q.hit_texture, bitmap);
    EXPECT_NEAR(q.hit_u, 0.75f, 1e-4f);
    EXPECT_NEAR(q.hit_v, 0.25f, 1e-4f);
    EXPECT_NE(q.hit_leaf, nullptr);
    EXPECT_EQ(q.hit_edge, 0);

    // Moved and turned, the same ray in the model's frame hits the same face.
    const vec3d pos = v3(100, 0, 0);
    matrix half_turn;
    const euler_angles angles = {0.0f, 0.0f, 3.14159265f};
    vm_matrix_from_angles(&half_turn, &angles);
    const vec3d p0 = v3(95, 50, 5);
    const vec3d p1 = v3(95, -50, 5);
    q.pos = &pos;
    q.orient = &half_turn;
    q.p0 = &p0;
    q.p1 = &p1;
    ASSERT_EQ(model_collision_check(&q), 1);
    EXPECT_NEAR(q.hit_local.x, 5.0f, 1e-3f);
    EXPECT_NEAR(q.hit_local.z, -5.0f, 1e-3f);
    EXPECT_NEAR(q.hit_world.x, 95.0f, 1e-3f);
    EXPECT_NEAR(q.hit_world.z, 5.0f, 1e-3f);

    // The sphere and box modes answer without faces.
    q = query(id, v3(5, 50, -5), v3(5, -50, -5), MC_TEST_MODEL | MC_BOUNDING_SPHERE_ONLY);
    EXPECT_EQ(model_collision_check(&q), 1);
    q = query(id, v3(5, 50, -5), v3(5, -50, -5), MC_TEST_MODEL | MC_BOX_ONLY);
    ASSERT_EQ(model_collision_check(&q), 1);
    EXPECT_NEAR(q.hit_time, 40.0f, 1e-3f); // a distance in this mode
}

TEST_F(CollideTest, FacesSeenFromBehindOrBeyondTheSegmentAreNotHit)
{
    const int id = load_box();
    ASSERT_GE(id, 0);
    struct Case {
        vec3d p0;
        vec3d p1;
        int flags;
        int hits;
    };
    const Case cases[] = {
        {v3(5, 0, -5), v3(5, 50, -5), MC_TEST_MODEL, 0},                    // up from inside
        {v3(5, 50, -5), v3(5, 20, -5), MC_TEST_MODEL, 0},                   // ends above the face
        {v3(5, 50, -5), v3(5, 20, -5), MC_TEST_MODEL | MC_INFINITE_RAY, 1}, // ... but the ray goes on
        {v3(5, 50, -5), v3(5, 50, 5), MC_TEST_MODEL | MC_INFINITE_RAY, 0},  // passes above
        {v3(5, 50, -5), v3(5, -50, -5), MC_TEST_SHIELD, 0},                 // no shield
    };
    for (const Case& c : cases) {
        model_collision_query q = query(id, c.p0, c.p1, c.flags);
        EXPECT_EQ(model_collision_check(&q), c.hits) << c.p0.y << " to " << c.p1.y << " flags " << c.flags;
    }
    model_collision_query q = query(id, v3(5, 50, -5), v3(5, 20, -5), MC_TEST_MODEL | MC_INFINITE_RAY);
    model_collision_check(&q);
    EXPECT_NEAR(q.hit_time, 40.0f / 30.0f, 1e-5f);
}

TEST_F(CollideTest, ASweptSphereGrazingAnEdgeHitsTheEdgeWithoutALeaf)
{
    const int id = load_box();
    ASSERT_GE(id, 0);
    // Half a unit above the top and half a unit beyond the back, radius 1.
    model_collision_query q = query(id, v3(-50, 10.5f, -10.5f), v3(50, 10.5f, -10.5f), MC_TEST_MODEL | MC_SWEPT_SPHERE);
    q.radius = 1.0f;
    ASSERT_GE(model_collision_check(&q), 1);
    EXPECT_EQ(q.hit_edge, 1);
    EXPECT_EQ(q.hit_leaf, nullptr);
    EXPECT_NEAR(q.hit_local.x, -10.0f, 1e-3f);

    // Straight down onto the face: a face hit where the sphere first touches.
    q = query(id, v3(5, 50, -5), v3(5, -50, -5), MC_TEST_MODEL | MC_SWEPT_SPHERE);
    q.radius = 2.0f;
    ASSERT_GE(model_collision_check(&q), 1);
    EXPECT_EQ(q.hit_edge, 0);
    EXPECT_NE(q.hit_leaf, nullptr);
    EXPECT_NEAR(q.hit_time, 0.38f, 1e-4f);

    // A sphere without a radius is refused.
    const int before = warnings();
    LogCapture log;
    q = query(id, v3(5, 50, -5), v3(5, -50, -5), MC_TEST_MODEL | MC_SWEPT_SPHERE);
    EXPECT_EQ(model_collision_check(&q), 0);
    EXPECT_EQ(warnings() - before, 1);
    EXPECT_NE(
        log.text().find("Attempting to collide with a sphere, but the sphere's radius is <= 0.0f!"), std::string::npos);
}

TEST_F(CollideTest, ShieldAndModelTogetherIsAnError)
{
    const int id = load_box();
    ASSERT_GE(id, 0);
    model_collision_query q = query(id, v3(5, 50, -5), v3(5, -50, -5), MC_TEST_MODEL | MC_TEST_SHIELD);
    ThrowingReports reports;
    try {
        model_collision_check(&q);
        FAIL() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("Checking both shield and model!"), std::string::npos);
    }
}

TEST_F(CollideTest, AFaceWithoutABitmapEndsItsListUnlessInvisibleFacesAreAsked)
{
    const int id = load_box(false);
    ASSERT_GE(id, 0);
    model_collision_query q = query(id, v3(5, 50, -5), v3(5, -50, -5), MC_TEST_MODEL);
    EXPECT_EQ(model_collision_check(&q), 0);
    q = query(id, v3(5, 50, -5), v3(5, -50, -5), MC_TEST_MODEL | MC_INVISIBLE_FACES);
    ASSERT_EQ(model_collision_check(&q), 1);
    EXPECT_EQ(q.hit_texture, -1);
}

TEST_F(CollideTest, ShieldQueriesFindTheNearestTriangleThroughOctantsOrTheShieldTree)
{
    ASSERT_NO_FATAL_FAILURE(put_wedges_and_box());
    ASSERT_NO_FATAL_FAILURE(start());
    for (bool tree : {false, true}) {
        const int id = model_load_file(tree ? "wedgetree.pof" : "wedge.pof");
        ASSERT_GE(id, 0) << tree;
        const polygon_model* pm = model_get_by_id(id);
        EXPECT_EQ(pm->shield_tree_size > 0, tree);
        // Down through the top: the triangle of +x, +y, +z (triangle 0), at
        // y = 8 (1 - 3/24 - 5/30).
        model_collision_query q = query(id, v3(3, 50, 5), v3(3, -50, 5), MC_TEST_SHIELD);
        ASSERT_EQ(model_collision_check(&q), 1) << tree;
        EXPECT_EQ(q.hit_submodel_num, -1);
        EXPECT_EQ(q.hit_shield_tri, 0);
        EXPECT_NEAR(q.hit_world.y, 8.0f * (1.0f - 3.0f / 24.0f - 5.0f / 30.0f), 1e-3f);
        EXPECT_EQ(q.hit_leaf, nullptr);
        // A swept sphere from above: triangle 0 again, though front-facing
        // triangles are tested after it.
        q = query(id, v3(3, 50, 5), v3(3, -50, 5), MC_TEST_SHIELD | MC_SWEPT_SPHERE);
        q.radius = 1.0f;
        ASSERT_GE(model_collision_check(&q), 1) << tree;
        EXPECT_EQ(q.hit_submodel_num, -1);
        EXPECT_EQ(q.hit_shield_tri, 0);
        // From below: the bottom triangle, not the top one the ray meets later.
        q = query(id, v3(3, -50, 5), v3(3, 50, 5), MC_TEST_SHIELD);
        ASSERT_EQ(model_collision_check(&q), 1) << tree;
        EXPECT_LT(q.hit_world.y, 0.0f);
    }
}

TEST_F(CollideTest, OctantsListStraddlingTrianglesAndPolygonsOnTheCentrePlanes)
{
    ASSERT_NO_FATAL_FAILURE(put_wedges_and_box());
    ASSERT_NO_FATAL_FAILURE(start());
    const int id = model_load_file("wedge.pof");
    polygon_model* pm = model_get_by_id(id);
    // Triangle 0 has corners (24, 0, 0), (0, 8, 0) and (0, 0, 30): on the
    // centre planes they reach every octant but the lowest.
    const shield_tri* first = &pm->shield.tris[0];
    for (int i = 0; i < 8; ++i) {
        const auto& list = pm->octants[i].shield_tris;
        const bool listed = std::find(list.begin(), list.end(), first) != list.end();
        EXPECT_EQ(listed, i != 0) << i;
        EXPECT_EQ(pm->octants[i].nshield_tris, static_cast<int>(list.size()));
    }

    // The box's top face has its centre (0, 10, 0) on two centre planes: it
    // is in the four upper octants.
    const int box = model_load_file("box.pof");
    pm = model_get_by_id(box);
    for (int i = 0; i < 8; ++i) {
        const bool upper = (i & 2) != 0;
        int top = 0;
        for (const ubyte* centre : pm->octants[i].verts) {
            float y;
            std::memcpy(&y, centre + 4, sizeof(y));
            top += y == 10.0f ? 1 : 0;
        }
        EXPECT_EQ(top, upper ? 1 : 0) << i;
        EXPECT_EQ(pm->octants[i].nverts, static_cast<int>(pm->octants[i].verts.size()));
        EXPECT_TRUE(pm->octants[i].shield_tris.empty());
    }

    int octants[4] = {};
    polygon_model* found = nullptr;
    const vec3d centre = v3(0, 0, 0);
    EXPECT_EQ(model_octant_of_point(&centre, box, nullptr, nullptr, &found, octants), 0);
    EXPECT_EQ(found, pm);
    EXPECT_EQ(octants[1], 4);
    EXPECT_EQ(octants[2], 2);
    EXPECT_EQ(octants[3], 1);
    const vec3d corner = v3(9, 9, 9);
    EXPECT_EQ(model_octant_of_point(&corner, box, nullptr, nullptr, &found, octants), 7);
    // Turned a half turn about y, the point lies in the other x and z halves.
    matrix half_turn;
    const euler_angles angles = {0.0f, 0.0f, 3.14159265f};
    vm_matrix_from_angles(&half_turn, &angles);
    EXPECT_EQ(model_octant_of_point(&corner, box, &half_turn, &centre, &found, octants), 2);
}

TEST_F(CollideTest, InstancesTurnTheirSubmodelsAndBlownOffPartsAreNotHit)
{
    modelwriter::Model model = model_testing::box_model(5.0f);
    modelwriter::Submodel arm = model_testing::empty_submodel("arm", 0);
    arm.offset = {0.0f, 0.0f, 10.0f};
    arm.movement_type = modelwriter::MOVEMENT_ROTATE;
    arm.movement_axis = modelwriter::AXIS_Z;
    arm.add_box({-1, 0, -1}, {1, 8, 1});
    arm.radius.reset(); // the derived one
    model.submodels.push_back(arm);
    model.textures = {"hull"};
    ASSERT_NO_FATAL_FAILURE(put_model("arm.pof", model));
    ASSERT_NO_FATAL_FAILURE(put_texture("hull"));
    ASSERT_NO_FATAL_FAILURE(start());
    const int id = model_load_file("arm.pof");
    ASSERT_GE(id, 0);
    const polygon_model* pm = model_get_by_id(id);
    const int instance = model_instance_create(false, id);
    polygon_model_instance* pmi = model_instance_get(instance);

    // The arm points up: a ray across at y = 6 hits it.
    model_collision_query q = query(id, v3(-50, 6, 10), v3(50, 6, 10), MC_TEST_MODEL);
    q.instance = instance;
    ASSERT_EQ(model_collision_check(&q), 1);
    EXPECT_EQ(q.hit_submodel_num, 1);
    EXPECT_NEAR(q.hit_world.x, -1.0f, 1e-3f);

    // Turned half about z it points down: the same ray misses, one at y = -4
    // (inside the model's box) hits.
    pmi->submodel[1].cur_angle = 3.14159265f;
    model_submodel_update_orientation(&pm->submodel[1], &pmi->submodel[1], true);
    EXPECT_EQ(model_collision_check(&q), 0);
    q = query(id, v3(-50, -4, 10), v3(50, -4, 10), MC_TEST_MODEL);
    q.instance = instance;
    ASSERT_EQ(model_collision_check(&q), 1);
    EXPECT_NEAR(q.hit_world.y, -4.0f, 1e-3f);
    EXPECT_NEAR(q.hit_world.x, -1.0f, 1e-3f);

    pmi->submodel[1].blown_off = true;
    EXPECT_EQ(model_collision_check(&q), 0);

    // One submodel alone, placed by the caller.
    q = query(id, v3(-50, 6, 0), v3(50, 6, 0), MC_TEST_MODEL | MC_ONE_SUBMODEL);
    q.submodel = 1;
    ASSERT_EQ(model_collision_check(&q), 1);
    EXPECT_NEAR(q.hit_world.x, -1.0f, 1e-3f);
}

TEST_F(CollideTest, DamagedGeometryBlocksAndShieldTreesAreRefused)
{
    // Each damage, written into the hull's block or the shield tree.
    struct Case {
        const char* what;
        std::size_t offset; // in the geometry block (after the points chunk when at_tree)
        bool at_tree;
        int value;
        bool shield;
    };
    const Case cases[] = {
        {"chunk size 0", 4, true, 0, false},
        {"chunk size past the block", 4, true, 100000, false},
        {"points count past its chunk", 8, false, 100000, false},
        {"polygon vertex count above 25", 32 + 36, true, 26, false},
        {"polygon texture 64", 32 + 40, true, 64, false},
        {"shield tree child offset 0", 29, false, 0, true},
        {"shield tree leaf count past the tree", 37 + 29, false, 1000, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        modelwriter::Model model = modelwriter::sample_box();
        if (c.shield) {
            model = modelwriter::sample_wedge();
            model.shield_tree = true;
        }
        std::string bytes = modelwriter::encode(model);
        if (c.shield) {
            const std::size_t chunk = modelwriter::find_chunk(bytes, "SLDC");
            ASSERT_NE(chunk, std::string::npos);
            modelwriter::patch_int(bytes, chunk + 12 + c.offset, c.value);
        } else {
            const std::string geometry = modelwriter::encode_geometry(model.submodels[0], model.version);
            const std::size_t block = bytes.find(geometry);
            ASSERT_NE(block, std::string::npos);
            std::size_t at = block + c.offset;
            if (c.at_tree) {
                int points_size = 0;
                std::memcpy(&points_size, geometry.data() + 4, sizeof(points_size));
                at += static_cast<std::size_t>(points_size);
            }
            modelwriter::patch_int(bytes, at, c.value);
        }
        ASSERT_NO_FATAL_FAILURE(put_bytes("damaged" + std::to_string(n++) + ".pof", bytes));
    }
    ASSERT_NO_FATAL_FAILURE(put_texture("box"));
    ASSERT_NO_FATAL_FAILURE(put_texture("wedge"));
    ASSERT_NO_FATAL_FAILURE(start());
    n = 0;
    for (const Case& c : cases) {
        const int before = warnings();
        EXPECT_EQ(model_load_file(("damaged" + std::to_string(n++) + ".pof").c_str()), -1) << c.what;
        EXPECT_EQ(warnings() - before, 1) << c.what;
    }
}

// A shield tree whose nodes are reached more than once: levels split nodes in
// a chain, both children of each the next, above one empty leaf. Walked as a
// tree it holds 2^levels leaves.
std::string shared_shield_tree(int levels)
{
    std::string tree;
    auto put_int = [&tree](int32_t value) {
        char bytes[4];
        std::memcpy(bytes, &value, sizeof(value));
        tree.append(bytes, sizeof(bytes));
    };
    auto put_box = [&] {
        for (float corner : {-100.0f, -100.0f, -100.0f, 100.0f, 100.0f, 100.0f}) {
            int32_t bits = 0;
            std::memcpy(&bits, &corner, sizeof(bits));
            put_int(bits);
        }
    };
    for (int level = 0; level < levels; ++level) {
        tree += '\0';
        put_int(37);
        put_box();
        put_int(37);
        put_int(37);
    }
    tree += '\1';
    put_int(33);
    put_box();
    put_int(0);
    // A node is read 37 bytes long wherever it lies.
    tree.append(4, '\0');
    return tree;
}

TEST_F(CollideTest, ShieldTreesWhoseNodesAreReachedTwiceAreRefused)
{
    // Checked as a tree, 64 levels would take 2^64 visits.
    const int levels[] = {1, 64};
    int n = 0;
    for (int level : levels) {
        modelwriter::Model model = modelwriter::sample_wedge();
        model.shield_tree = true;
        std::string bytes = modelwriter::encode(model);
        const std::size_t chunk = modelwriter::find_chunk(bytes, "SLDC");
        ASSERT_NE(chunk, std::string::npos);
        int32_t old_size = 0;
        std::memcpy(&old_size, bytes.data() + chunk + 8, sizeof(old_size));
        const std::string tree = shared_shield_tree(level);
        std::string body;
        const int32_t size = static_cast<int32_t>(tree.size());
        body.append(reinterpret_cast<const char*>(&size), sizeof(size));
        bytes.replace(chunk, 12 + static_cast<std::size_t>(old_size), modelwriter::encode_chunk("SLDC", body + tree));
        ASSERT_NO_FATAL_FAILURE(put_bytes("shared" + std::to_string(n++) + ".pof", bytes));
    }
    ASSERT_NO_FATAL_FAILURE(put_texture("wedge"));
    ASSERT_NO_FATAL_FAILURE(start());
    n = 0;
    for (int level : levels) {
        const int before = warnings();
        EXPECT_EQ(model_load_file(("shared" + std::to_string(n++) + ".pof").c_str()), -1) << level;
        EXPECT_EQ(warnings() - before, 1) << level;
    }
}
