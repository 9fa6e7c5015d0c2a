// What a model derives from its submodels' names and its paths once read.
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using model_testing::box_model;
using model_testing::empty_submodel;
using model_testing::ModelTest;
using modelwriter::Vec3;

namespace {

modelwriter::Model with_submodels(const std::vector<std::pair<std::string, int>>& names)
{
    modelwriter::Model model = box_model();
    for (const auto& [name, parent] : names) {
        model.submodels.push_back(empty_submodel(name, parent));
    }
    return model;
}

int index_of(const polygon_model* pm, const char* name)
{
    for (int i = 0; i < pm->n_models; ++i) {
        if (std::strcmp(pm->submodel[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

TEST_F(ModelTest, DetailVersionsDamagedVersionsAndLiveDebrisFollowTheNames)
{
    modelwriter::Model model = with_submodels({{"turret01a", 0}, {"turret01b", 0}, {"turret01c", 0}, {"wing", 0},
        {"wing-destroyed", 0}, {"engine", 0}, {"debris-engine01", 0}, {"hull-a", -1}, {"hull-c", -1}, {"gear", 4},
        {"debris-gear01", 4}});
    ASSERT_NO_FATAL_FAILURE(put_model("names.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    const int id = model_load_file("names.pof");
    const polygon_model* pm = model_get_by_id(id);
    ASSERT_NE(pm, nullptr);

    const submodel_def& turret = pm->submodel[index_of(pm, "turret01a")];
    EXPECT_EQ(turret.num_details, 2);
    EXPECT_EQ(turret.details[0], index_of(pm, "turret01b"));
    EXPECT_EQ(turret.details[1], index_of(pm, "turret01c"));
    EXPECT_EQ(pm->submodel[index_of(pm, "turret01b")].num_details, 0);

    // Top-level hull-a with hull-c but no hull-b has a gap at level 1.
    const submodel_def& hull_a = pm->submodel[index_of(pm, "hull-a")];
    EXPECT_EQ(hull_a.details[1], index_of(pm, "hull-c"));
    EXPECT_EQ(hull_a.num_details, 0);

    const int wing = index_of(pm, "wing");
    const int destroyed = index_of(pm, "wing-destroyed");
    EXPECT_EQ(pm->submodel[wing].replacement, destroyed);
    EXPECT_EQ(pm->submodel[destroyed].replaces, wing);
    EXPECT_TRUE(pm->submodel[destroyed].is_damaged);

    const int engine = index_of(pm, "engine");
    const int piece = index_of(pm, "debris-engine01");
    EXPECT_TRUE(pm->submodel[piece].is_live_debris);
    EXPECT_EQ(pm->submodel[piece].parent, -1);
    ASSERT_EQ(pm->submodel[engine].num_live_debris, 1);
    EXPECT_EQ(pm->submodel[engine].live_debris[0], piece);
    EXPECT_EQ(model_live_debris_parent(id, piece), engine);
    // The parent of a piece is looked for among the root's children only; not
    // finding it is the model's fault, reported as such.
    EXPECT_EQ(model_live_debris_parent(id, index_of(pm, "debris-gear01")), -1);
    EXPECT_EQ(warnings(), 1);

    // Children of the hull, highest index first; the piece left the tree.
    std::vector<int> children;
    for (int c = pm->submodel[0].first_child; c >= 0; c = pm->submodel[c].next_sibling) {
        children.push_back(c);
    }
    EXPECT_EQ(children, (std::vector<int>{engine, destroyed, wing, 3, 2, 1}));
    EXPECT_EQ(pm->submodel[0].num_children, 6);
}

TEST_F(ModelTest, BayPathsAreNumberedByName)
{
    modelwriter::Model model = box_model();
    model.paths = {{"$bay01", "", {{{0, 0, 0}, 1, {}}}}, {"other", "", {{{0, 0, 0}, 1, {}}}},
        {"$Bay03", "", {{{0, 0, 0}, 1, {}}}}};
    ASSERT_NO_FATAL_FAILURE(put_model("bays.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogLines log({});
    const int id = model_load_file("bays.pof");
    const polygon_model* pm = model_get_by_id(id);
    ASSERT_NE(pm, nullptr);
    ASSERT_NE(pm->ship_bay, nullptr);
    EXPECT_EQ(pm->ship_bay->num_paths, 2);
    EXPECT_EQ(pm->ship_bay->path_indexes[0], 0);
    EXPECT_EQ(pm->ship_bay->path_indexes[1], 0);
    EXPECT_EQ(pm->ship_bay->path_indexes[2], 2);
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(log.contains("Model 'bays.pof' does not have a '$bay02' path specified!  A total of 2 bay paths were "
                             "counted."))
        << log.text();
    EXPECT_EQ(model_bay_path_index_by_name(id, "$BAY01"), 0);
    EXPECT_EQ(model_bay_path_index_by_name(id, "other"), -1);
}

// Every "$bay01" counts, but the count never reaches past the 31 bays.
TEST_F(ModelTest, ManyPathsOfOneBayStayWithinTheBayTable)
{
    modelwriter::Model model = box_model();
    for (int i = 0; i < 40; ++i) {
        model.paths.push_back({"$bay01", "", {{{0, 0, 0}, 1, {}}}});
    }
    ASSERT_NO_FATAL_FAILURE(put_model("many.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    const polygon_model* pm = model_get_by_id(model_load_file("many.pof"));
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->ship_bay->num_paths, MAX_SHIP_BAY_PATHS);
    EXPECT_EQ(pm->ship_bay->path_indexes[0], 39);
    EXPECT_EQ(pm->ship_bay->path_indexes[30], 0);
}

TEST_F(ModelTest, SubsystemsFindTheirPathsWhichStartFarOut)
{
    modelwriter::Model model = with_submodels({{"radar", 0}});
    model.submodels[1].properties = "$special=subsystem";
    model.paths = {{"radar path", "$radar", {{{100, 0, 0}, 1, {}}, {{0, 0, 0}, 1, {}}}}};
    ASSERT_NO_FATAL_FAILURE(put_model("paths.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    subsystem_definition defs[2];
    std::strcpy(defs[0].subobj_name, "radar");
    std::strcpy(defs[1].subobj_name, "engine");
    ASSERT_GE(model_load_file("paths.pof", 2, defs), 0);
    EXPECT_EQ(defs[0].path_num, 0);
    EXPECT_EQ(defs[1].path_num, -2);
    const polygon_model* pm = model_get_by_id(defs[0].model_num);
    ASSERT_NE(pm, nullptr);
    EXPECT_FLOAT_EQ(pm->paths[0].verts[0].pos.x, 500.0f);
}

TEST_F(ModelTest, ASubsystemPathOfOnePointRefusesTheModel)
{
    modelwriter::Model model = with_submodels({{"radar", 0}});
    model.paths = {{"radar path", "radar", {{{100, 0, 0}, 1, {}}}}};
    ASSERT_NO_FATAL_FAILURE(put_model("short.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    subsystem_definition def;
    std::strcpy(def.subobj_name, "radar");
    kest::testing::LogLines log({});
    EXPECT_EQ(model_load_file("short.pof", 1, &def), -1);
    EXPECT_TRUE(log.contains("Subsystem Path (radar path) Parent (radar) in model (short.pof) has less than 2 "
                             "vertices/points!"));
    EXPECT_EQ(Polygon_models[0], nullptr);
}

TEST_F(ModelTest, TheInnerRadiusReachesTheRootsEyes)
{
    modelwriter::Model model = box_model(3.0f);
    ASSERT_NO_FATAL_FAILURE(put_model("plain.pof", model));
    model.eyes = {{0, {0, 0, 5}, {0, 0, 1}}};
    ASSERT_NO_FATAL_FAILURE(put_model("eye.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FLOAT_EQ(model_get_inner_radius(model_load_file("plain.pof")), 3.0f);
    EXPECT_FLOAT_EQ(model_get_inner_radius(model_load_file("eye.pof")), 5.1f);
}
