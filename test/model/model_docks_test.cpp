/*
 * Bays with unusual properties, slots and normals are written to model files, loaded back, and
 * compared with what the loader is expected to store, log and warn about. Each test builds its
 * docks in memory, hands the model to the fixture's put_model, and calls start before loading by
 * file name. Where messages matter, the LogLines object is created before the load, because the
 * loader reports while it reads. Some results are checked through the lookup functions that take a
 * model id, others directly in docking_bays.
 */
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <string>

using model_testing::box_model;
using model_testing::ModelTest;
using modelwriter::Dock;
using modelwriter::Vec3;

namespace {

// Both slots get the same normal, so a test varies only the two positions and the raw property
// text, which is stored exactly as given.
Dock dock_with(const std::string& properties, const Vec3& a, const Vec3& b, const Vec3& normal)
{
    Dock dock;
    dock.properties = properties;
    dock.slots = {{a, normal}, {b, normal}};
    return dock;
}

} // namespace

TEST_F(ModelTest, DockNamesTypesAndLookups)
{
    modelwriter::Model model = box_model();
    model.docks = {
        dock_with("$name=Cargo Bay 1", {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}),
        dock_with("$name=repair \n$other=1", {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}),
        dock_with("", {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}),
        dock_with("$name=", {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}),
    };
    ASSERT_NO_FATAL_FAILURE(put_model("docks.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());

    kest::testing::LogLines log({"Model"});
    const int id = model_load_file("docks.pof");
    const polygon_model* pm = model_get_by_id(id);
    ASSERT_NE(pm, nullptr);
    ASSERT_EQ(model_dock_count(id), 4);
    EXPECT_STREQ(model_dock_name(id, 0), "Cargo Bay 1");
    EXPECT_STREQ(model_dock_name(id, 1), "repair");
    // A bay without a name key gets a made-up name whose letter follows its index: 0 would be A,
    // so index 2 gives C. A key with an empty value, as in bay 3, keeps the empty string instead.
    EXPECT_STREQ(model_dock_name(id, 2), "<unnamed bay C>");
    EXPECT_STREQ(model_dock_name(id, 3), "");
    EXPECT_EQ(model_dock_type_mask(id, 0), DOCK_TYPE_CARGO);
    EXPECT_EQ(model_dock_type_mask(id, 1), DOCK_TYPE_REARM | DOCK_TYPE_GENERIC);
    EXPECT_TRUE(log.contains("model 'docks.pof' has trailing whitespace on bay name 'repair '; this will be trimmed\n"))
        << log.text();
    EXPECT_TRUE(log.contains("model 'docks.pof' has no name specified for docking point 2\n"));
    EXPECT_TRUE(log.contains("model 'docks.pof' has an empty name specified for docking point 3\n"));

    // Names and type words match regardless of case. "generic" finds bay 1 because it comes before
    // bay 2, which has that type too. "<Unnamed Bay D>" finds bay 3 although its stored name is
    // empty, while E would be index 4, past the last bay, and gives -1.
    const struct {
        const char* name;
        int index;
    } lookups[] = {{"CARGO", 0}, {"rearm", 1}, {"generic", 1}, {"cargo bay 1", 0}, {"REPAIR", 1},
        {"<unnamed bay C>", 2}, {"<Unnamed Bay D>", 3}, {"<unnamed bay E>", -1}, {"nothing", -1}};
    for (const auto& lookup : lookups) {
        EXPECT_EQ(model_dock_index_by_name(id, lookup.name), lookup.index) << lookup.name;
    }
    // The last argument is the index the search starts from. Bay 1 is generic too but lies before
    // 2, so it is passed over; the cargo search from 1 does not wrap round to bay 0, and a start
    // equal to the bay count finds nothing.
    EXPECT_EQ(model_dock_index_by_type(id, DOCK_TYPE_GENERIC, 2), 2);
    EXPECT_EQ(model_dock_index_by_type(id, DOCK_TYPE_CARGO, 1), -1);
    EXPECT_EQ(model_dock_index_by_type(id, DOCK_TYPE_CARGO, 4), -1);
    // The three messages about names are log lines and must not count as warnings.
    EXPECT_EQ(warnings(), 0);
}

TEST_F(ModelTest, EqualSlotsAndASlotAxisAlongTheNormalAreRepaired)
{
    modelwriter::Model model = box_model();
    // One dock sets off both repairs. Moving the second slot 10 units along z makes the slots
    // distinct, but puts their axis on the normal (0, 0, 1), so the normal has to be changed as
    // well; hence two warnings.
    model.docks = {dock_with("$name=bad", {0, 0, 0}, {0, 0, 0}, {0, 0, 1})};
    ASSERT_NO_FATAL_FAILURE(put_model("bad.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogLines log({});
    const polygon_model* pm = model_get_by_id(model_load_file("bad.pof"));
    ASSERT_NE(pm, nullptr);
    const dock_bay& bay = pm->docking_bays[0];
    EXPECT_EQ(bay.pnt[1].x, 0.0f);
    EXPECT_EQ(bay.pnt[1].z, 10.0f);
    // The normal is turned off the slot axis, and stays a unit vector.
    EXPECT_LT(std::fabs(bay.norm[0].z), 0.99f);
    EXPECT_NEAR(vm_vec_mag(&bay.norm[0]), 1.0f, 1e-5f);
    EXPECT_EQ(warnings(), 2);
    EXPECT_TRUE(log.contains("has two identical docking slot positions on docking port 'bad'"));
    EXPECT_TRUE(log.contains("has docking slot positions that lie on the same axis as the docking normal"));
}

TEST_F(ModelTest, SlotsBeyondTwoAreReadAndDropped)
{
    modelwriter::Model model = box_model();
    Dock three = dock_with("$name=three", {-1, 0, 0}, {1, 0, 0}, {0, 1, 0});
    three.slots.push_back({{5, 5, 5}, {0, 1, 0}});
    // The second dock shows that the surplus slot was consumed from the file: had it been left
    // unread, the name and slot positions of this bay would come out wrong.
    model.docks = {three, dock_with("$name=next", {0, -1, 0}, {0, 1, 0}, {1, 0, 0})};
    ASSERT_NO_FATAL_FAILURE(put_model("three.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogLines log({});
    const polygon_model* pm = model_get_by_id(model_load_file("three.pof"));
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->docking_bays[0].num_slots, 2);
    EXPECT_STREQ(pm->docking_bays[1].name, "next");
    EXPECT_EQ(pm->docking_bays[1].pnt[1].y, 1.0f);
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(log.contains("Model 'three.pof' has 3 slots in dock point 'three'; models must have exactly 2 slots "
                             "per dock point."));
}

TEST_F(ModelTest, ADockNameKeyAtTheEndOfItsTextGivesAnEmptyName)
{
    modelwriter::Model model = box_model();
    // The text stops right after the key, with neither an equals sign nor a line end, so the
    // parser has to stop at the end of the string.
    model.docks = {dock_with("$name", {-1, 0, 0}, {1, 0, 0}, {0, 1, 0})};
    ASSERT_NO_FATAL_FAILURE(put_model("end.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    const polygon_model* pm = model_get_by_id(model_load_file("end.pof"));
    ASSERT_NE(pm, nullptr);
    EXPECT_STREQ(pm->docking_bays[0].name, "");
}
