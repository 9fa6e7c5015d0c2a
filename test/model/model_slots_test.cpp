/*
 * Loads, releases and reloads small box models to pin down how the table of model slots behaves. A
 * test writes its files first, then calls start(), then loads by name; what comes back is an id
 * that combines a slot with a signature. The tests look straight into Polygon_models and set
 * Model_signature themselves to reach cases that would otherwise take many loads. ThrowingReports
 * is declared only where a report is expected, because from there on reports arrive as exceptions.
 */
#include "model_fixture.h"

#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using model_testing::box_model;
using model_testing::ModelTest;
using model_testing::ThrowingReports;

namespace {

int slot_of(int id)
{
    // Signatures go up in steps of the table size, 300, so the remainder is the slot: 907 is 3 *
    // 300 + 7 and gives slot 7.
    return id % MAX_POLYGON_MODELS;
}

// The unload hook is a plain function that gets nothing but the id, so what it sees has to be kept
// outside the test body.
std::vector<int> Unloaded_ids;

void remember_unload(int id)
{
    Unloaded_ids.push_back(id);
}

} // namespace

TEST_F(ModelTest, OneFileIsOneModelUntilItsLastUseIsReleased)
{
    ASSERT_NO_FATAL_FAILURE(put_model("wedge.pof", box_model()));
    ASSERT_NO_FATAL_FAILURE(start());
    const int id = model_load_file("wedge.pof");
    ASSERT_GE(id, 0);
    // The name is matched without regard to case. The second load adds a use to the same record,
    // and the record keeps the spelling of the first load.
    EXPECT_EQ(model_load_file("WEDGE.POF"), id);
    polygon_model* pm = model_get_by_id(id);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->used_this_mission, 2);
    EXPECT_STREQ(pm->filename, "wedge.pof");

    Unloaded_ids.clear();
    model_register_unload_hook(remember_unload);
    // Two uses are held, so this release only lowers the count to 1: the model stays and the hook
    // is not run. The next release takes the last use, empties the slot and reports the id once.
    model_unload_slot(id);
    ASSERT_NE(Polygon_models[slot_of(id)], nullptr);
    EXPECT_EQ(Polygon_models[slot_of(id)]->used_this_mission, 1);
    EXPECT_TRUE(Unloaded_ids.empty());
    model_unload_slot(id);
    EXPECT_EQ(Polygon_models[slot_of(id)], nullptr);
    EXPECT_EQ(Unloaded_ids, std::vector<int>{id});

    // Nothing to do for a negative number or an empty slot.
    model_unload_slot(-1);
    model_unload_slot(id);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(ModelTest, IdsAreTheSlotPlusAGrowingSignatureSoStaleIdsAreCaught)
{
    for (int i = 0; i < 10; ++i) {
        ASSERT_NO_FATAL_FAILURE(put_model("m" + std::to_string(i) + ".pof", box_model()));
    }
    ASSERT_NO_FATAL_FAILURE(start());
    for (int i = 0; i < 8; ++i) {
        ASSERT_GE(model_load_file(("m" + std::to_string(i) + ".pof").c_str()), 0);
    }
    // Slots 0 to 7 are filled by now, so freeing slot 7 leaves one gap below the untouched slots,
    // and the next load goes there.
    model_unload_slot(7, true);
    ASSERT_EQ(Polygon_models[7], nullptr);

    // The signature grows by 300 before it is used: 600 becomes 900, and slot 7 makes the id 907.
    // The load after that gives 1200 + 7 = 1207 in the same slot.
    Model_signature = 600;
    const int first = model_load_file("m8.pof");
    EXPECT_EQ(first, 907);
    EXPECT_EQ(Model_signature, 900);
    model_unload_slot(first, true);
    const int second = model_load_file("m9.pof");
    EXPECT_EQ(second, 1207);
    EXPECT_EQ(model_get_by_id(1207), Polygon_models[7].get());

    ThrowingReports throwing;
    // 907 and 1207 both lead to slot 7, but the model there now carries 1207, so the older id is
    // caught instead of returning a different model.
    EXPECT_THROW(model_get_by_id(907), os::dialogs::AssertException);
    try {
        model_get_by_id(-1);
        ADD_FAILURE() << "no warning";
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid model number -1 requested."), std::string::npos) << e.what();
    }
}

TEST_F(ModelTest, TheSignatureStartsOverWhereItWouldOverflow)
{
    ASSERT_NO_FATAL_FAILURE(put_model("a.pof", box_model()));
    ASSERT_NO_FATAL_FAILURE(start());
    Model_signature = 2147483400; // a multiple of 300 within 300 of the largest int
    // Adding 300 would give 2147483700, above the largest int, 2147483647. The signature goes to 0
    // instead, and with slot 0 the id is 0 as well, which is a valid id.
    const int id = model_load_file("a.pof");
    EXPECT_EQ(Model_signature, 0);
    EXPECT_EQ(id, 0);
}

TEST_F(ModelTest, A301stFileIsTooManyModels)
{
    // Encoded once, since the 301 files differ in name alone and the name is what tells models
    // apart.
    const std::string bytes = modelwriter::encode(box_model());
    // The bound is inclusive: n0 to n299 fill the table and n300 is the one too many.
    for (int i = 0; i <= MAX_POLYGON_MODELS; ++i) {
        ASSERT_NO_FATAL_FAILURE(put_bytes("n" + std::to_string(i) + ".pof", bytes));
    }
    ASSERT_NO_FATAL_FAILURE(start());
    for (int i = 0; i < MAX_POLYGON_MODELS; ++i) {
        ASSERT_GE(model_load_file(("n" + std::to_string(i) + ".pof").c_str()), 0) << i;
    }
    // A file already loaded is still found.
    EXPECT_GE(model_load_file("n0.pof"), 0);

    ThrowingReports throwing;
    try {
        // The name is new and no slot is free, so the load ends in an error report rather than a
        // return value.
        model_load_file("n300.pof");
        ADD_FAILURE() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("Too many models"), std::string::npos) << e.what();
    }
}

TEST_F(ModelTest, AMissingOrRefusedFileLeavesItsSlotEmpty)
{
    modelwriter::Model damaged = box_model();
    // A nonzero reserved field is enough for the loader to refuse the file.
    damaged.submodels[0].reserved = 1;
    ASSERT_NO_FATAL_FAILURE(put_model("damaged.pof", damaged));
    ASSERT_NO_FATAL_FAILURE(put_model("good.pof", box_model()));
    ASSERT_NO_FATAL_FAILURE(start());

    kest::testing::LogLines log({});
    EXPECT_EQ(model_load_file("missing.pof"), -1);
    EXPECT_EQ(model_load_file("missing.pof", 0, nullptr, 2), -1);
    EXPECT_EQ(model_load_file("damaged.pof"), -1);
    EXPECT_EQ(model_load_file(""), -1);
    // Four loads have failed but only two warnings are counted, so a return of -1 does not imply a
    // warning.
    EXPECT_EQ(warnings(), 2);
    EXPECT_EQ(Polygon_models[0], nullptr);
    EXPECT_TRUE(log.contains("Can't open model file <missing.pof>")) << log.text();

    // The slot a refused model had taken is the next one filled.
    const int id = model_load_file("good.pof");
    // Only the slot is compared, because the signature part of the id depends on the loads before
    // it.
    EXPECT_EQ(slot_of(id), 0);
}

TEST_F(ModelTest, AFileNameTooLongForTheRecordIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // With its closing zero this name takes FILESPEC_LENGTH + 1 characters.
    const std::string name(FILESPEC_LENGTH, 'x');
    EXPECT_EQ(model_load_file(name.c_str()), -1);
    EXPECT_EQ(warnings(), 1);
}

TEST_F(ModelTest, UnloadAllEmptiesEverySlot)
{
    ASSERT_NO_FATAL_FAILURE(put_model("a.pof", box_model()));
    ASSERT_NO_FATAL_FAILURE(put_model("b.pof", box_model()));
    ASSERT_NO_FATAL_FAILURE(start());
    model_load_file("a.pof");
    model_load_file("b.pof");
    // A second use of b.pof, so that unloading everything has to empty a slot whose count is above
    // one.
    model_load_file("b.pof");
    model_unload_all();
    for (const auto& slot : Polygon_models) {
        EXPECT_EQ(slot, nullptr);
    }
}
