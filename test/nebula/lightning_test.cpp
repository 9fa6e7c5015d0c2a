/*
 * Reads lightning tables made up in the test and creates bolts from them, then inspects the global
 * tables, bolt slots and node pool. read_table() has to run first, since a bolt is created by the
 * index of its type in Bolt_types. With randomness at zero a bolt's node count follows from its
 * length alone; with full randomness, branches exhaust the pool. walk() turns the linked nodes of
 * a bolt into counts that can be compared.
 */
#include "starfield_fixture.h"

#include "game_harness.h"

#include "math/random.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "nebula/neblightning.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kest::testing::GameHarness;
using kest::testing::LogCapture;

// The arguments are not in the order in which the table lists them: b_rand comes first here,
// b_scale first in the text. The remaining values are fixed, and tests rely on some of them, such
// as the lifetime of 400 and the second b_emp value, 2.0.
std::string bolt_entry(const std::string& name, float b_rand, float b_shrink, float b_scale)
{
    return "$Bolt: " + name + "\n+b_scale: " + std::to_string(b_scale) + "\n+b_shrink: " + std::to_string(b_shrink) +
           "\n+b_poly_pct: 0.01\n+b_rand: " + std::to_string(b_rand) +
           "\n+b_add: 2.0\n+b_strikes: 4\n+b_lifetime: 400\n+b_noise: 0.1\n+b_emp: 1.0 2.0\n"
           "+b_texture: bolt\n+b_glow: glow\n+b_bright: 0.3\n";
}

// The bolts argument is inserted as it is, so it has to be complete "+bolt:" lines, each with its
// line end.
std::string storm_entry(const std::string& name, const std::string& bolts)
{
    return "$Storm: " + name + "\n" + bolts + "+flavor: 1.0 2.0 3.0\n+random_freq: 100 200\n+random_count: 1 3\n";
}

// The chain of a bolt: nodes along the forward links, and the branches.
struct chain_shape {
    // Counts both ends, so a chain of n segments has n + 1 nodes here.
    int main_nodes = 0;
    int branches = 0;
    int longest_branch = 0; // segments
    const lightning_node* tail = nullptr;
};

// A null head gives zero counts and a null tail. Nodes on a branch are not added to main_nodes,
// and branches that leave a branch are not followed.
chain_shape walk(const lightning_node* head)
{
    chain_shape shape;
    for (const lightning_node* node = head; node != nullptr; node = node->forward) {
        ++shape.main_nodes;
        shape.tail = node;
        if (node->branch != nullptr) {
            ++shape.branches;
            int segments = 0;
            // Counts links rather than nodes, so the node where the branch starts adds nothing.
            for (const lightning_node* b = node->branch; b->forward != nullptr; b = b->forward) {
                ++segments;
            }
            shape.longest_branch = std::max(shape.longest_branch, segments);
        }
    }
    return shape;
}

class LightningTest : public starfield_test::StarfieldTest {
protected:
    void SetUp() override
    {
        StarfieldTest::SetUp();
        // Bolts are created only in a full nebula mission, so without this flag the creation tests
        // would find empty slots. The fixed seed below makes random bolts repeatable.
        The_mission.flags.set(Mission::Spec_Flags::Full_nebula);
        kest_srand(1234);
    }

    void TearDown() override
    {
        // Bolts and types are globals that outlast a test. The bolts go first, while the types
        // they were made from still exist.
        nebula_lightning_reset();
        Bolt_types.clear();
        Storm_types.clear();
        StarfieldTest::TearDown();
    }

    void read_table(const std::string& bolts, const std::string& storms)
    {
        // The table has to be in place before start_all() and the parse. The assertion below only
        // leaves this helper, so callers wrap the call to stop as well.
        put_table("lightning.tbl", "#Bolts begin\n" + bolts + "#Bolts end\n#Storms begin\n" + storms + "#Storms end\n");
        ASSERT_NO_FATAL_FAILURE(start_all());
        nebula_lightning_parse_table();
    }

    static vec3d at(float x, float y, float z) { return vec3d{{{x, y, z}}}; }
};

TEST_F(LightningTest, TableReadsBoltsAndStorms)
{
    ASSERT_NO_FATAL_FAILURE(
        read_table(bolt_entry("plain", 0.5f, 0.25f, 0.75f),
                   storm_entry("calm", "+bolt: plain\n+bolt: nosuch\n") + storm_entry("other", "+bolt: Plain\n")));
    ASSERT_EQ(Bolt_types.size(), 1u);
    EXPECT_FLOAT_EQ(Bolt_types[0].b_rand, 0.5f);
    EXPECT_FLOAT_EQ(Bolt_types[0].b_scale, 0.75f);
    EXPECT_EQ(Bolt_types[0].b_lifetime, 400);
    EXPECT_FLOAT_EQ(Bolt_types[0].emp_time, 2.0f);
    ASSERT_EQ(Storm_types.size(), 2u);
    // An unknown bolt name keeps its place in the storm, marked BOLT_TYPE_NONE, so the count is 2
    // and not 1.
    EXPECT_EQ(Storm_types[0].num_bolt_types, 2);
    EXPECT_EQ(Storm_types[0].bolt_types[0], 0u);
    EXPECT_EQ(Storm_types[0].bolt_types[1], BOLT_TYPE_NONE);
    EXPECT_EQ(Storm_types[1].bolt_types[0], BOLT_TYPE_NONE); // names compare with case
    EXPECT_EQ(Storm_types[0].max_freq, 200);
    EXPECT_EQ(nebula_storm_type_index("other"), 1);
    EXPECT_EQ(nebula_storm_type_index("Other"), -1);

    EXPECT_EQ(GameHarness::run_console("b_list"),
        "Debug lightning bolt settings :\nb_scale : 0.750000\nb_rand : 0.500000\nb_shrink : 0.250000\n"
        "b_poly_pct : 0.010000\nb_add : 2.000000\nb_strikes : 4\nb_noise : 0.100000\nb_bright : 0.300000\n"
        "b_lifetime : 400");
    // The command writes into the loaded type itself, so bolts made later from it would use the
    // new value.
    GameHarness::run_console("b_lifetime 900");
    EXPECT_EQ(Bolt_types[0].b_lifetime, 900);
}

TEST_F(LightningTest, SurplusBoltNamesAreDroppedAndTheFileKept)
{
    std::string bolts;
    // Eleven names are more than a storm holds.
    for (int i = 0; i < 11; ++i) {
        bolts += "+bolt: plain\n";
    }
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(read_table(bolt_entry("plain", 0.0f, 0.0f, 0.0f),
                                       storm_entry("busy", bolts) + storm_entry("after", "+bolt: plain\n")));
    const std::string text = log.text();
    ASSERT_EQ(Storm_types.size(), 2u);
    EXPECT_EQ(Storm_types[0].num_bolt_types, MAX_BOLT_TYPES_PER_STORM);
    // The flavor line comes after the bolt names. Reading it correctly, and the next storm too,
    // shows that the surplus lines were consumed and the parser didn't lose its place.
    EXPECT_FLOAT_EQ(Storm_types[0].flavor.z, 3.0f);
    EXPECT_STREQ(Storm_types[1].name, "after");
    EXPECT_EQ(warnings_in(text), 1);
    EXPECT_FALSE(contains(text, "Unable to parse"));
}

TEST_F(LightningTest, BoltSegmentsFollowLength)
{
    ASSERT_NO_FATAL_FAILURE(read_table(bolt_entry("plain", 0.0f, 0.0f, 0.0f), ""));

    // Shorter than the smallest piece: one segment.
    nebula_bolt_create(0, &(const vec3d&)at(0, 0, 0), &(const vec3d&)at(0.2f, 0, 0));
    ASSERT_EQ(Nebl_bolt_slots[0].used, 1);
    EXPECT_EQ(Nebl_nodes_used, 2);
    EXPECT_EQ(walk(Nebl_bolt_slots[0].head).main_nodes, 2);

    // Five levels of halving: 32 segments.
    const vec3d start = at(10, 0, 0);
    const vec3d strike = at(10, 100, 0);
    nebula_bolt_create(0, &start, &strike);
    ASSERT_EQ(Nebl_bolt_slots[1].used, 1);
    // The first bolt still holds its 2 nodes. Five halvings give 2^5 = 32 segments, which need 33
    // more, 35 in all.
    EXPECT_EQ(Nebl_nodes_used, 2 + 33);
    const chain_shape shape = walk(Nebl_bolt_slots[1].head);
    EXPECT_EQ(shape.main_nodes, 33);
    EXPECT_EQ(shape.branches, 0);
    // The last node has to sit on the strike point itself. The width of 1 equals the length of 100
    // times the entry's b_poly_pct of 0.01.
    EXPECT_TRUE(vm_vec_same(&shape.tail->pos, &strike));
    EXPECT_FLOAT_EQ(Nebl_bolt_slots[1].width, 1.0f);
    EXPECT_EQ(Nebl_bolts_made >= 2, true);

    // Equal points strike 150 along z.
    const vec3d point = at(5, 5, 5);
    // Without the substitute the bolt would have no length and no direction. The chain then ends
    // at z = 5 + 150 = 155, while the slot keeps the strike point it was given.
    nebula_bolt_create(0, &point, &point);
    EXPECT_FLOAT_EQ(Nebl_gen_length, 150.0f);
    const chain_shape up = walk(Nebl_bolt_slots[2].head);
    EXPECT_FLOAT_EQ(up.tail->pos.z, 155.0f);
    EXPECT_TRUE(vm_vec_same(&Nebl_bolt_slots[2].strike, &point));
}

TEST_F(LightningTest, BranchesUseUpThePool)
{
    // With b_rand at 1 each inner node grows a branch. Halving adds 1 + 2 + 4 + 8 + 16 = 31 inner
    // nodes between the two ends, hence 33 nodes and 31 branches.
    ASSERT_NO_FATAL_FAILURE(read_table(bolt_entry("branchy", 1.0f, 1.0f, 0.5f), ""));
    const vec3d start = at(0, 0, 0);
    const vec3d strike = at(0, 0, 100);
    nebula_bolt_create(0, &start, &strike);
    ASSERT_EQ(Nebl_bolt_slots[0].used, 1);
    const chain_shape shape = walk(Nebl_bolt_slots[0].head);
    EXPECT_EQ(shape.main_nodes, 33);
    EXPECT_EQ(shape.branches, 31);
    EXPECT_LE(shape.longest_branch, 8);
    EXPECT_GT(shape.longest_branch, 1);
    const int used = Nebl_nodes_used;

    LogCapture log;
    // The rest of the pool can't hold a second bolt of this kind. The count going back to its
    // former value shows that the nodes taken before the failure were returned, and the slot stays
    // unused with a null head.
    nebula_bolt_create(0, &start, &strike);
    EXPECT_TRUE(contains(log.text(), "Out of lightning nodes!"));
    EXPECT_EQ(Nebl_bolt_slots[1].used, 0);
    EXPECT_EQ(Nebl_bolt_slots[1].head, nullptr);
    EXPECT_EQ(Nebl_nodes_used, used);
}

TEST_F(LightningTest, CreationNeedsANebulaAFreeSlotAndAType)
{
    ASSERT_NO_FATAL_FAILURE(read_table(bolt_entry("plain", 0.0f, 0.0f, 0.0f), ""));
    const vec3d start = at(0, 0, 0);
    // So short that a bolt takes just two nodes; the slots then run out before the pool does.
    const vec3d strike = at(0, 0, 0.1f);

    // Type 0 is the only one loaded, so 1 lies past the end and -1 before the start. Both are
    // ignored.
    nebula_bolt_create(1, &start, &strike);
    nebula_bolt_create(-1, &start, &strike);
    EXPECT_EQ(Nebl_bolt_slots[0].used, 0);

    The_mission.flags = decltype(The_mission.flags)();
    nebula_bolt_create(0, &start, &strike);
    EXPECT_EQ(Nebl_bolt_slots[0].used, 0);

    The_mission.flags.set(Mission::Spec_Flags::Full_nebula);
    for (int i = 0; i < MAX_LIGHTNING_BOLTS; ++i) {
        nebula_bolt_create(0, &start, &strike);
    }
    EXPECT_EQ(Nebl_nodes_used, 2 * MAX_LIGHTNING_BOLTS);
    // With each slot in use the call takes no nodes, so the count stands still.
    nebula_bolt_create(0, &start, &strike);
    EXPECT_EQ(Nebl_nodes_used, 2 * MAX_LIGHTNING_BOLTS);

    // Without strikes the next one lies a whole lifetime ahead.
    nebula_lightning_reset();
    // The gap between strikes can't be found by dividing the lifetime by zero strikes, so this
    // case needs a value of its own: the full 400.
    Bolt_types[0].b_strikes = 0;
    nebula_bolt_create(0, &start, &strike);
    EXPECT_EQ(Nebl_bolt_slots[0].next_strike, stamp_from_now(400));
}

TEST_F(LightningTest, SampleTableLoadsWithoutWarnings)
{
    put_sample_table("lightning.tbl");
    // Opened before start-up, so that warnings given while starting count as well as those of the
    // parse.
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(start_all());
    nebula_lightning_parse_table();
    EXPECT_EQ(warnings_in(log.text()), 0);
    EXPECT_FALSE(contains(log.text(), "Unable to parse"));
    EXPECT_EQ(Bolt_types.size(), 2u);
    EXPECT_EQ(Storm_types.size(), 2u);
}

} // namespace
