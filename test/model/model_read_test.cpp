/*
 * Writes models built in memory to files, loads them with model_load_file and compares the
 * polygon_model with what was written. Every test puts its files in place first, then calls
 * start(), and only then loads. The number of warnings is often part of the expected result, so a
 * change that adds or drops one shows up here even when the loaded values stay right. Where a
 * warning has to stop the load, it is turned into an exception instead of being counted.
 */
#include "model_fixture.h"

#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

using model_testing::box_model;
using model_testing::empty_submodel;
using model_testing::ModelTest;
using model_testing::ThrowingReports;
using modelwriter::Vec3;

namespace {

// Compares a loaded vector with a written one by component; the tolerance is absolute, so large
// coordinates may need a wider one.
void expect_vec(const vec3d& actual, const Vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The inertia has a different number on each row of its diagonal, so swapped rows or a wrong scale
// are visible in the tests.
modelwriter::Model versioned(int version, float mass)
{
    modelwriter::Model model = box_model();
    model.version = version;
    model.mass = mass;
    model.inertia = {Vec3{2, 0, 0}, Vec3{0, 3, 0}, Vec3{0, 0, 4}};
    return model;
}

} // namespace

TEST_F(ModelTest, OnlyVersions1900To3099AreAccepted)
{
    // Both ends of the range are inclusive, and each is tested with the version just outside it.
    const struct {
        int version;
        bool accepted;
    } cases[] = {{1899, false}, {1900, true}, {3099, true}, {3100, false}};
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(put_model("v" + std::to_string(c.version) + ".pof", versioned(c.version, 1.0f)));
    }
    ASSERT_NO_FATAL_FAILURE(start());
    // From here a warning is thrown as a WarningException. An accepted version that warned would
    // therefore fail the test too, as nothing catches it there.
    ThrowingReports throwing;
    for (const auto& c : cases) {
        const std::string name = "v" + std::to_string(c.version) + ".pof";
        if (c.accepted) {
            EXPECT_GE(model_load_file(name.c_str()), 0) << c.version;
            continue;
        }
        try {
            model_load_file(name.c_str());
            ADD_FAILURE() << "no warning for " << c.version;
        } catch (const os::dialogs::WarningException& e) {
            const std::string expected =
                "Bad version (" + std::to_string(c.version) + ") in model file <" + name + ">";
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
        // Refused like a file that cannot be read: the slot stays empty.
        EXPECT_EQ(Polygon_models[0] != nullptr && std::string(Polygon_models[0]->filename) == name, false);
    }
}

TEST_F(ModelTest, MassAndInertiaFollowTheVersion)
{
    ASSERT_NO_FATAL_FAILURE(put_model("old.pof", versioned(1902, 123.0f)));
    ASSERT_NO_FATAL_FAILURE(put_model("converted.pof", versioned(2008, 8.0f)));
    ASSERT_NO_FATAL_FAILURE(put_model("current.pof", versioned(2117, 8.0f)));
    ASSERT_NO_FATAL_FAILURE(start());

    const polygon_model* old = model_get_by_id(model_load_file("old.pof"));
    ASSERT_NE(old, nullptr);
    // At version 1902 neither the stored mass of 123 nor the stored inertia is used: the mass is
    // 50 and the inertia 0.001 on the diagonal, 0 elsewhere.
    EXPECT_EQ(old->mass, 50.0f);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            EXPECT_FLOAT_EQ(old->moment_of_inertia.a2d[row][col], row == col ? 0.001f : 0.0f);
        }
    }

    // 4.65 * 8^(2/3): 18.6, give or take the single-precision exponent.
    const polygon_model* converted = model_get_by_id(model_load_file("converted.pof"));
    ASSERT_NE(converted, nullptr);
    EXPECT_NEAR(converted->mass, 18.6f, 18.6f * 4 * std::numeric_limits<float>::epsilon());
    // The inertia is scaled by the stored mass over the converted one, 8 / 18.6, so the stored 2
    // becomes about 0.86 and the stored 4 about 1.72.
    EXPECT_NEAR(converted->moment_of_inertia.rvec.x, 2.0f * 8.0f / converted->mass, 1e-6f);
    EXPECT_NEAR(converted->moment_of_inertia.fvec.z, 4.0f * 8.0f / converted->mass, 1e-6f);

    const polygon_model* current = model_get_by_id(model_load_file("current.pof"));
    ASSERT_NE(current, nullptr);
    // At 2117 mass and inertia are taken as stored, so the comparison can be exact.
    EXPECT_EQ(current->mass, 8.0f);
    EXPECT_EQ(current->moment_of_inertia.uvec.y, 3.0f);
    EXPECT_EQ(warnings(), 0);
}

// A stored mass that is not positive has no conversion: mass 0 (sized later
// from the box) and the inertia as read, never NaN.
TEST_F(ModelTest, AMassWithoutConversionStaysZeroWithItsInertia)
{
    // Version 2005 is one whose mass would be converted. Put through that formula, 0 would scale
    // the inertia by 0 / 0, -1 has no real power of 2/3, and infinity would give infinity over
    // infinity; each ends in NaN and would spread into the physics values.
    const float masses[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity()};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(put_model("m" + std::to_string(i) + ".pof", versioned(2005, masses[i])));
    }
    ASSERT_NO_FATAL_FAILURE(start());
    for (int i = 0; i < 4; ++i) {
        const polygon_model* pm = model_get_by_id(model_load_file(("m" + std::to_string(i) + ".pof").c_str()));
        ASSERT_NE(pm, nullptr) << i;
        EXPECT_EQ(pm->mass, 0.0f) << i;
        EXPECT_EQ(pm->moment_of_inertia.rvec.x, 2.0f) << i;
        EXPECT_EQ(pm->moment_of_inertia.fvec.z, 4.0f) << i;
    }
}

TEST_F(ModelTest, AnInvertedBoxIsSwappedWithAWarning)
{
    modelwriter::Model model = box_model();
    // Only x and z are inverted; y is in order and has to stay as it is. The swap works by
    // component, giving (-1,-1,3) and (1,1,5).
    model.bbox_min = Vec3{1, -1, 5};
    model.bbox_max = Vec3{-1, 1, 3};
    model.submodels[0].min = Vec3{2, 0, 0};
    model.submodels[0].max = Vec3{1, 0, 0};
    ASSERT_NO_FATAL_FAILURE(put_model("inverted.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogLines log({});
    const polygon_model* pm = model_get_by_id(model_load_file("inverted.pof"));
    ASSERT_NE(pm, nullptr);
    expect_vec(pm->bbox_min, {-1, -1, 3});
    expect_vec(pm->bbox_max, {1, 1, 5});
    // The corner with the largest x, the smallest y and the largest z. It shows that the corners
    // are built after the swap, from the corrected values.
    expect_vec(pm->bounding_box[5], {1, -1, 5});
    expect_vec(pm->submodel[0].min, {1, 0, 0});
    expect_vec(pm->submodel[0].max, {2, 0, 0});
    // One warning for the model's box, though two of its axes are inverted, and one for the
    // submodel's.
    EXPECT_EQ(warnings(), 2);
    EXPECT_TRUE(log.contains("Inverted bounding box on model 'inverted.pof'!  Swapping values to compensate."));
    EXPECT_TRUE(log.contains("Inverted bounding box on submodel 'hull' of model 'inverted.pof'!"));
}

TEST_F(ModelTest, UnknownChunksAreLoggedAndSkipped)
{
    modelwriter::Model model = box_model();
    // Five bytes is no multiple of four, so the reader has to skip by the exact length in the
    // chunk's header; rounding it would put the next chunk at the wrong place. ACEN comes last as
    // the proof that the position is still right, its 12 bytes being three floats of zero.
    model.extra_chunks = {{"ABCD", std::string(5, 'x')}, {"GRID", "grid"}, {"ACEN", std::string(12, '\0')}};
    ASSERT_NO_FATAL_FAILURE(put_model("unknown.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogLines log({});
    const polygon_model* pm = model_get_by_id(model_load_file("unknown.pof"));
    ASSERT_NE(pm, nullptr);
    EXPECT_TRUE(log.contains("Unknown chunk <ABCD>, len = 5\n")) << log.text();
    // GRID is skipped as well, but without a line in the log.
    EXPECT_FALSE(log.contains("GRID"));
    // The chunk after them was read.
    EXPECT_NE(pm->flags & PM_FLAG_HAS_AUTOCENTER, 0);
}

TEST_F(ModelTest, TheFileReadsBackToTheValuesWritten)
{
    // Half a side is 2, so the corners are at sqrt(4 + 4 + 4) = sqrt(12) from the centre, the
    // radius expected below.
    modelwriter::Model model = box_model(2.0f);
    model.version = 2117;
    model.flags = 0x1;
    model.submodels.push_back(empty_submodel("arm", 0, 0.5f));
    model.submodels[1].offset = {1, 2, 3};
    model.submodels[1].properties = "$special=no_rotate";
    model.detail_levels = {0};
    model.debris = {1};
    model.cross_sections = {{1.5f, 2.5f}};
    model.lights = {{{1, 2, 3}, 7}};
    // Neither point stays a plain special point: $split01 leaves its z of 4 as a split plane, and
    // the other leaves its position in the shield points.
    model.special_points = {{"$split01", "", {0, 0, 4}, 1}, {"$shield", "$special=shieldpoint", {5, 6, 7}, 1}};
    model.paths = {{"$path01", "$arm", {{{0, 0, 0}, 1.5f, {1}}, {{0, 0, 10}, 2.5f, {}}}}};
    model.eyes = {{1, {0, 1, 0}, {0, 0, 2}}};
    modelwriter::WeaponBank bank;
    // These normals have lengths 3 and 1, and the eye's above has length 2, to tell the normals
    // that are made unit from those kept as read.
    bank.slots = {{{1, 0, 0}, {0, 0, 3}}, {{-1, 0, 0}, {0, 0, 1}}};
    model.gun_banks = {bank};
    model.thrusters = {{"", {{{0, 0, -2}, {0, 0, -5}, 0.75f}}}};
    model.autocenter = Vec3{0, 0.5f, 0};
    modelwriter::Insignia ins;
    ins.detail_level = 0;
    // The face normal expected below follows from these corners: the edges (0,1,0) and (1,0,0)
    // have the cross product (0,0,-1).
    ins.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    ins.faces = {{{0, 1, 2}, {0, 0, 1}, {0, 1, 0}}};
    model.insignia = {ins};
    // The length is passed because a string built from the literal alone would end at the zero
    // after 12 characters: 12 + 1 + 11 = 24.
    model.debug_info = std::string("made by hand\0with a zero", 24);
    ASSERT_NO_FATAL_FAILURE(put_model("full.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());

    const polygon_model* pm = model_get_by_id(model_load_file("full.pof"));
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(pm->version, 2117);
    // The render buffers mark every loaded model as able to draw batched.
    EXPECT_EQ(pm->flags, 0x1 | PM_FLAG_HAS_AUTOCENTER | PM_FLAG_BATCHED);
    EXPECT_FLOAT_EQ(pm->radius, std::sqrt(12.0f));
    expect_vec(pm->bbox_min, {-2, -2, -2});
    ASSERT_EQ(pm->n_models, 2);

    const submodel_def& hull = pm->submodel[0];
    EXPECT_STREQ(hull.name, "hull");
    EXPECT_EQ(hull.parent, -1);
    EXPECT_FLOAT_EQ(hull.radius, std::sqrt(12.0f));
    expect_vec(hull.max, {2, 2, 2});
    expect_vec(hull.geometric_center, {0, 0, 0});
    // The geometry is encoded again at the file's version, and the loaded bytes must be identical
    // to it.
    const std::string geometry = modelwriter::encode_geometry(model.submodels[0], 2117);
    ASSERT_EQ(hull.bsp_data_size, static_cast<int>(geometry.size()));
    EXPECT_EQ(std::string(hull.bsp_data.begin(), hull.bsp_data.end()), geometry);

    const submodel_def& arm = pm->submodel[1];
    EXPECT_EQ(arm.parent, 0);
    expect_vec(arm.offset, {1, 2, 3});
    EXPECT_EQ(arm.bsp_data_size, static_cast<int>(modelwriter::encode_geometry(model.submodels[1], 2117).size()));
    EXPECT_TRUE(arm.is_damaged); // a debris piece

    ASSERT_EQ(pm->num_cross_sections, 1);
    EXPECT_EQ(pm->cross_sections[0].radius, 2.5f);
    ASSERT_EQ(pm->num_lights, 1);
    EXPECT_EQ(pm->lights[0].type, 7);
    ASSERT_EQ(pm->num_split_plane, 1);
    EXPECT_EQ(pm->split_plane[0], 4.0f);
    ASSERT_EQ(pm->shield_points.size(), 1u);
    expect_vec(pm->shield_points[0], {5, 6, 7});

    ASSERT_EQ(pm->n_paths, 1);
    // The dollar sign is dropped from the parent's name, and the name is then resolved to the
    // submodel's index, 1.
    EXPECT_STREQ(pm->paths[0].parent_name, "arm");
    EXPECT_EQ(pm->paths[0].parent_submodel, 1);
    ASSERT_EQ(pm->paths[0].nverts, 2);
    EXPECT_EQ(pm->paths[0].last_vert, 1);
    EXPECT_EQ(pm->paths[0].verts[0].turret_ids, std::vector<int>{1});
    EXPECT_EQ(pm->paths[0].verts[1].radius, 2.5f);

    ASSERT_EQ(pm->num_eyes, 1);
    EXPECT_EQ(pm->eyes[0].parent, 1);
    expect_vec(pm->eyes[0].norm, {0, 0, 2}); // eye normals are kept as read

    ASSERT_EQ(pm->n_guns, 1);
    ASSERT_EQ(pm->gun_banks[0].num_slots, 2);
    expect_vec(pm->gun_banks[0].norm[0], {0, 0, 1}); // slot normals are made unit

    ASSERT_EQ(pm->n_thrusters, 1);
    EXPECT_EQ(pm->thrusters[0].points[0].radius, 0.75f);
    expect_vec(pm->thrusters[0].points[0].norm, {0, 0, -1});
    // A thruster without an engine property belongs to no submodel, which is -1 here.
    EXPECT_EQ(pm->thrusters[0].submodel_num, -1);

    EXPECT_NE(pm->flags & PM_FLAG_HAS_AUTOCENTER, 0);
    expect_vec(pm->autocenter, {0, 0.5f, 0});

    ASSERT_EQ(pm->num_insignia, 1);
    EXPECT_EQ(pm->insignia[0].num_faces, 1);
    // Corners (0,0,0), (0,1,0), (1,0,0) run clockwise seen from -z.
    expect_vec(pm->insignia[0].normals[0], {0, 0, -1});

    EXPECT_EQ(pm->debug_info_size, 24);
    EXPECT_EQ(pm->debug_info, std::string("made by hand\0with a zero", 24));
}

TEST_F(ModelTest, VersionGatedFieldsTakeTheirDefaultsInOlderFiles)
{
    modelwriter::Model model = box_model();
    // The path's parent, the thruster's radius and the light set below do not come through at
    // version 2001. The radius reads as 1 instead of 0.25, the parent as an empty name with index
    // -1, and there are no lights.
    model.version = 2001;
    model.paths = {{"p", "hull", {{{0, 0, 0}, 1, {}}}}};
    model.thrusters = {{"$engine_subsystem=engine", {{{0, 0, -2}, {0, 0, -1}, 0.25f}}}};
    model.lights = {{{1, 2, 3}, 7}};
    ASSERT_NO_FATAL_FAILURE(put_model("old.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    const polygon_model* pm = model_get_by_id(model_load_file("old.pof"));
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->paths[0].parent_submodel, -1);
    EXPECT_STREQ(pm->paths[0].parent_name, "");
    EXPECT_EQ(pm->thrusters[0].points[0].radius, 1.0f);
    EXPECT_EQ(pm->num_lights, 0);
    EXPECT_EQ(pm->num_cross_sections, 0);
}

TEST_F(ModelTest, ATurretKeepsTenFiringPointsAndTheNextTurretStillReads)
{
    modelwriter::Model model = box_model();
    model.submodels.push_back(empty_submodel("turret01", 0));
    model.submodels.push_back(empty_submodel("turret02", 0));
    model.submodels.push_back(empty_submodel("turret03", 0));
    for (int i = 1; i <= 3; ++i) {
        // Marks submodels 1 to 3 as subsystems, so that they match the definitions and the turrets
        // have somewhere to store their points.
        model.submodels[i].properties = "$special=subsystem";
    }
    modelwriter::Turret first;
    first.base = 1;
    first.gun = 1;
    first.normal = {0, 2, 0};
    // Two points more than a turret keeps. The reader still has to consume the surplus from the
    // file, or the second turret would be read from the middle of the first one's points.
    for (int i = 0; i < 12; ++i) {
        first.firing_points.push_back({static_cast<float>(i), 0, 0});
    }
    modelwriter::Turret second;
    second.base = 2;
    second.gun = 2;
    second.normal = {0, 0, 1};
    second.firing_points = {{7, 8, 9}};
    modelwriter::Turret third;
    third.base = 3;
    third.gun = 3;
    model.gun_turrets = {first, second, third};
    ASSERT_NO_FATAL_FAILURE(put_model("turrets.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());

    subsystem_definition defs[3];
    std::strcpy(defs[0].subobj_name, "turret01");
    std::strcpy(defs[1].subobj_name, "turret02");
    std::strcpy(defs[2].subobj_name, "turret03");
    kest::testing::LogLines log({});
    ASSERT_GE(model_load_file("turrets.pof", 3, defs), 0);
    EXPECT_EQ(defs[0].turret_num_firing_points, 10);
    // The first ten points are the ones kept, so the last of them, at index 9, has x = 9.
    EXPECT_EQ(defs[0].turret_firing_points[9].x, 9.0f);
    EXPECT_EQ(defs[0].turret_gun_submodel, 1);
    // The normal (0,2,0) is made unit, and the turret's matrix takes it as its forward vector.
    EXPECT_EQ(defs[0].turret_norm.y, 1.0f);
    EXPECT_EQ(defs[0].turret_matrix.fvec.y, 1.0f);
    EXPECT_EQ(defs[1].turret_num_firing_points, 1);
    EXPECT_EQ(defs[1].turret_firing_points[0].z, 9.0f);
    // A turret without firing points is the model's fault: warned, not fatal.
    EXPECT_EQ(defs[2].turret_num_firing_points, 0);
    EXPECT_EQ(defs[2].turret_gun_submodel, 3);
    // One warning is for the surplus of the first turret and one for the third turret without
    // points.
    EXPECT_EQ(warnings(), 2);
    EXPECT_TRUE(log.contains("Model turrets.pof has 12 turret firing points on subsystem turret01, maximum is 10"))
        << log.text();
    EXPECT_TRUE(log.contains("Turret turret03 in model turrets.pof has no firing points.\n"));
}

TEST_F(ModelTest, TextureNamesSetTheMapFlags)
{
    // The -trans ending counts whatever its case, but not as part of a longer word such as
    // -transpo. In the same way nameplate counts and nameplate01 does not.
    const struct {
        const char* name;
        bool transparent;
    } cases[] = {{"Fighter-Trans", true}, {"fighter-transpo", false}, {"nameplate", true}, {"nameplate01", false},
        {"shockwave", true}};
    modelwriter::Model model = box_model();
    for (const auto& c : cases) {
        model.textures.push_back(c.name);
    }
    model.textures.push_back("thruster01");
    ASSERT_NO_FATAL_FAILURE(put_model("textures.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogLines log({});
    const polygon_model* pm = model_get_by_id(model_load_file("textures.pof"));
    ASSERT_NE(pm, nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(pm->texture_maps[i].is_transparent, cases[i].transparent) << cases[i].name;
    }
    // Every texture but the thruster's is missing and warned about.
    EXPECT_EQ(warnings(), 5);
    // The name is reported in lower case although the model spells it Fighter-Trans.
    EXPECT_TRUE(log.contains("Couldn't open texture 'fighter-trans'\nreferenced by model 'textures.pof'"));
}

TEST_F(ModelTest, TexturesLoadIntoTheirSlotsAndAreReleasedWithTheModel)
{
    modelwriter::Model model = box_model();
    model.textures = {"Box"};
    ASSERT_NO_FATAL_FAILURE(put_model("box.pof", model));
    ASSERT_NO_FATAL_FAILURE(put_texture("box"));
    ASSERT_NO_FATAL_FAILURE(put("data/maps/box-glow.png", modelwriter::solid_png({1, 2, 3})));
    ASSERT_NO_FATAL_FAILURE(start());
    const int id = model_load_file("box.pof");
    const polygon_model* pm = model_get_by_id(id);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(warnings(), 0);
    const texture_map& map = pm->texture_maps[0];
    ASSERT_GE(map.textures[TM_BASE].texture, 0);
    // loaded_texture remembers the handle that came from the file, and equals the one in use right
    // after a load.
    EXPECT_EQ(map.textures[TM_BASE].loaded_texture, map.textures[TM_BASE].texture);
    EXPECT_EQ(map.textures[TM_BASE].num_frames, 1);
    EXPECT_GE(map.textures[TM_GLOW].texture, 0);
    EXPECT_EQ(map.textures[TM_NORMAL].texture, -1);
    // The base and the glow map each take one bitmap slot. The missing normal map stays at -1 and
    // takes none, so unloading the model has to bring the count from 2 back to 0.
    EXPECT_EQ(bm_get_num_used_slots(), 2);
    // The shader variants of the map were asked for ahead.
    EXPECT_GE(rec().count("op_find_or_create_shader"), 13u);

    model_unload_slot(id);
    EXPECT_EQ(bm_get_num_used_slots(), 0);
}

TEST_F(ModelTest, ATextureNameTooLongForABitmapIsSkipped)
{
    modelwriter::Model model = box_model();
    // The name is too long by itself, and so is the name with a suffix such as -misc. Both are
    // skipped with a log line, and the model still loads, without the texture.
    model.textures = {std::string(100, 'a')};
    ASSERT_NO_FATAL_FAILURE(put_model("long.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogLines log({});
    EXPECT_GE(model_load_file("long.pof"), 0);
    EXPECT_TRUE(log.contains("Generated texture name " + std::string(100, 'a') + " is too long. Skipping...\n"));
    EXPECT_TRUE(log.contains(std::string(100, 'a') + "-misc is too long"));
    EXPECT_EQ(warnings(), 1); // the texture could not be opened
}

// Texture names come from the file: a name with a folder in it is not looked
// up anywhere (it could reach other folders); it is a texture not found.
TEST_F(ModelTest, TextureNamesWithAFolderAreNotLookedUp)
{
    modelwriter::Model model = box_model();
    // Both kinds of slash count as a folder. The texture "box" does exist, so a reader that merely
    // cut the folder off would find it and the test would fail.
    model.textures = {"maps/box", "maps\\box"};
    modelwriter::GlowBank glow;
    glow.properties = "$glow_texture=../box";
    glow.points = {{{0, 0, 0}, {0, 0, 1}, 1}};
    model.glow_banks = {glow};
    ASSERT_NO_FATAL_FAILURE(put_model("folders.pof", model));
    ASSERT_NO_FATAL_FAILURE(put_texture("box"));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogLines log({});
    const polygon_model* pm = model_get_by_id(model_load_file("folders.pof"));
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->texture_maps[0].textures[TM_BASE].texture, -1);
    EXPECT_EQ(pm->texture_maps[1].textures[TM_BASE].texture, -1);
    EXPECT_EQ(pm->glow_point_banks[0].bitmap, -1);
    // Two warnings for the textures and one for the glow point bitmap.
    EXPECT_EQ(warnings(), 3);
    EXPECT_TRUE(log.contains("Couldn't open texture 'maps/box'\nreferenced by model 'folders.pof'"));
    EXPECT_TRUE(log.contains("Couldn't open glowpoint texture '../box'"));
}
