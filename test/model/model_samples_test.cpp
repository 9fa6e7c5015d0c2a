// The sample data's models: committed files that load without a warning and
// are what the model writer makes today.
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using model_testing::ModelTest;

namespace {

// The maps travel with the models because the first test expects the wedge and the box to find
// their base textures. Each path is relative to a data directory, so the same string names both
// the source and the copy.
const char* const Sample_files[] = {"models/wedge.pof", "models/fighter.pof", "models/box.pof",
    "models/subspacenode.pof", "maps/wedge.png", "maps/box.png", "maps/subspacenode.png"};

} // namespace

TEST_F(ModelTest, SampleModelsLoadWithoutAWarning)
{
    // A copy of the committed files, so that nothing is written beside them.
    for (const char* file : Sample_files) {
        // A failed assertion inside put() only returns from put(), so the macro is needed to end
        // the test there.
        ASSERT_NO_FATAL_FAILURE(put(std::string("data/") + file,
                                    kest::testing::read_file(kest::testing::sample_data_dir() + "/data/" + file)));
    }
    ASSERT_NO_FATAL_FAILURE(start());
    // The caller names the subobject before the load, and the loader fills in the rest, such as
    // type and subobj_num. Each model gets a record of its own, so a result left by the wedge
    // can't pass for the fighter's.
    subsystem_definition radar;
    std::strcpy(radar.subobj_name, "radar");
    const int wedge = model_load_file("wedge.pof", 1, &radar);
    subsystem_definition fighter_radar;
    std::strcpy(fighter_radar.subobj_name, "radar");
    const int fighter = model_load_file("fighter.pof", 1, &fighter_radar);
    const int box = model_load_file("box.pof");
    const int node = model_load_file("subspacenode.pof");
    ASSERT_GE(wedge, 0);
    ASSERT_GE(fighter, 0);
    ASSERT_GE(box, 0);
    ASSERT_GE(node, 0);
    // One count covers all four loads above.
    EXPECT_EQ(warnings(), 0);

    const polygon_model* pm = model_get_by_id(wedge);
    EXPECT_EQ(pm->version, 2117);
    EXPECT_GT(pm->mass, 0.0f);
    EXPECT_GE(pm->texture_maps[0].textures[TM_BASE].texture, 0);
    EXPECT_EQ(radar.type, SUBSYSTEM_RADAR);
    EXPECT_EQ(radar.subobj_num, 1);
    EXPECT_EQ(model_dock_index_by_name(wedge, "topdock"), 0);
    EXPECT_EQ(pm->shield.ntris, 12);
    EXPECT_EQ(pm->num_eyes, 1);
    EXPECT_EQ(pm->n_guns, 0);
    EXPECT_EQ(pm->n_missiles, 0);

    // The fighters' wedge: two banks of two guns, two of two missile points.
    const polygon_model* armed = model_get_by_id(fighter);
    // These two stop the test on failure, since the loop below indexes both banks.
    ASSERT_EQ(armed->n_guns, 2);
    ASSERT_EQ(armed->n_missiles, 2);
    for (int bank = 0; bank < 2; ++bank) {
        EXPECT_EQ(armed->gun_banks[bank].num_slots, 2);
        EXPECT_EQ(armed->missile_banks[bank].num_slots, 2);
    }
    EXPECT_EQ(fighter_radar.type, SUBSYSTEM_RADAR);

    EXPECT_EQ(model_dock_index_by_name(box, "cargo bay"), 0);
    EXPECT_EQ(model_dock_type_mask(box, 0), DOCK_TYPE_CARGO);
    EXPECT_GE(model_get_by_id(box)->texture_maps[0].textures[TM_BASE].texture, 0);
    EXPECT_NEAR(model_get_radius(node), 55.0f, 0.5f);
}

TEST(SampleModelFiles, AreWhatTheWriterMakes)
{
    for (const modelwriter::SampleFile& file : modelwriter::sample_files()) {
        // "models/" is seven characters long, so an entry such as maps/box.png is passed over.
        if (file.path.compare(0, 7, "models/") != 0) {
            continue;
        }
        const std::string committed = kest::testing::read_file(kest::testing::sample_data_dir() + "/data/" + file.path);
        // Comparing inside EXPECT_TRUE keeps the two binary strings out of the failure message;
        // only the path is printed. The loop goes on after a mismatch, so one run names each model
        // that differs.
        EXPECT_TRUE(committed == file.bytes) << file.path << " differs: run the sample_model_data target";
    }
}
