// How deep a model's submodels may nest: the reader refuses a tree deeper
// than its bound, or one whose parent chain loops, with a warning; the
// deepest tree it admits is read, drawn and collided with on the smallest
// thread stack of the program.
#include "model_fixture.h"

#include "model/model_collide.h"

#include "kest_testing.h"
#include "thread_stack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using model_testing::empty_submodel;
using model_testing::ModelTest;

namespace {

// The sample box with a chain of levels - 1 empty submodels below it, each the
// child of the one before; with a loop, the box's parent is the last one.
std::string chain_model(int levels, bool loop)
{
    modelwriter::Model model = modelwriter::sample_box();
    model.submodels.reserve(static_cast<std::size_t>(levels));
    std::vector<int32_t> parents{loop ? levels - 1 : -1};
    for (int i = 1; i < levels; ++i) {
        model.submodels.push_back(empty_submodel("s" + std::to_string(i), -1));
        parents.push_back(i - 1);
    }
    std::string file = modelwriter::encode(model);
    modelwriter::relink_parents(file, parents);
    return file;
}

struct nesting_case {
    const char* what;
    int levels;
    bool loop;
    const char* warning; // "" where the model loads
};

TEST_F(ModelTest, SubmodelTreesNestNoDeeperThanTheBound)
{
    const nesting_case cases[] = {
        {"100000 levels", 100000, false, "nests 257 levels deep where at most 256 are supported"},
        {"one level past the bound", MAX_SUBMODEL_DEPTH + 1, false,
            "nests 257 levels deep where at most 256 are supported"},
        {"a loop of 100000 submodels", 100000, true, "is its own ancestor; the model is not loaded"},
        {"a loop of two", 2, true, "is its own ancestor; the model is not loaded"},
        {"the bound", MAX_SUBMODEL_DEPTH, false, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_NO_FATAL_FAILURE(
            put_bytes("n" + std::to_string(i) + ".pof", chain_model(cases[i].levels, cases[i].loop)));
    }
    ASSERT_NO_FATAL_FAILURE(put_texture("box"));
    ASSERT_NO_FATAL_FAILURE(start());

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const nesting_case& c = cases[i];
        const std::string file = "n" + std::to_string(i) + ".pof";
        int model = -1;
        int hits = 0;
        kest::testing::LogLines log({});
        ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_thread_stack(kest::testing::smallest_thread_stack(), [&] {
            model = model_load_file(file.c_str());
            if (model < 0) {
                return;
            }
            // A walk of the tree that recurses a level a call.
            vec3d pos = vmd_zero_vector;
            vec3d p0 = {{{5.0f, 50.0f, -5.0f}}};
            vec3d p1 = {{{5.0f, -50.0f, -5.0f}}};
            model_collision_query q;
            model_collision_query_init(&q);
            q.model = model;
            q.orient = &vmd_identity_matrix;
            q.pos = &pos;
            q.p0 = &p0;
            q.p1 = &p1;
            q.flags = MC_TEST_MODEL;
            hits = model_collision_check(&q);
        }));
        // The capture ends here, so that failures below are shown.
        const std::string logged = log.text();
        if (c.warning[0] == '\0') {
            EXPECT_GE(model, 0) << c.what << "\n" << logged;
            if (model >= 0) {
                EXPECT_EQ(model_get_by_id(model)->n_models, c.levels) << c.what;
                EXPECT_EQ(hits, 1) << c.what;
            }
        } else {
            EXPECT_EQ(model, -1) << c.what;
            EXPECT_NE(logged.find(c.warning), std::string::npos) << c.what << "\n" << logged;
        }
    }
}

} // namespace
