// Ship creation from the sample classes and model-writer variants: the ship,
// its object, subsystems, weapons and AI record, the naming and limit rules,
// removal, the physics from the class, subsystem queries and class changes.
#include "ship_test_fixture.h"

#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"

#include "ai/ai.h"
#include "globalincs/switches.h"
#include "io/timer.h"
#include "model/model_instance.h"
#include "modelwriter.h"
#include "network/multi.h"
#include "object/object.h"
#include "samples.h"
#include "weapon/weapon.h"

#include <cmath>
#include <cstring>
#include <string>

using kest::testing::LogCapture;
using ship_testing::ShipWorldTest;

namespace {

// The counter never moves, so ships made while it drives the timer are all made at the same
// reading.
std::uint64_t Frozen_counter = 5000000;
std::uint64_t frozen_counter()
{
    return Frozen_counter;
}

const matrix Identity = vmd_identity_matrix;
const vec3d Origin = vmd_zero_vector;

// The fixture collects extra models first and hands them to the loader together with the tables. A
// test therefore calls add_model before load_sample; a model added later is not passed on.
class ShipCreateTest : public ShipWorldTest {
protected:
    // The sample tables and models, read as the start-up reads them; extra
    // models and a modular table may be added first.
    void load_sample(const std::string& extra_table = std::string())
    {
        ASSERT_NO_FATAL_FAILURE(load_ship_tables(extra_table, m_models));
    }

    void add_model(const std::string& file, const modelwriter::Model& model) { m_models.emplace_back(file, model); }

    // The class is looked up by name at each call, so this works only after load_sample and only
    // while the class keeps that name.
    static int wedge_class() { return ship_info_lookup("Fixture Wedge"); }

    std::vector<std::pair<std::string, modelwriter::Model>> m_models;
};

// A variant class of the wedge's model listing none of its subsystems, as the
// sample mod table makes one: ships of both classes are made, in either
// order, each class keeping its own subsystem list.
TEST_F(ShipCreateTest, ClassesOfOneModelWithDifferentSubsystemLists)
{
    ASSERT_NO_FATAL_FAILURE(load_sample("#Ship Classes\n$Name: Wedge Variant\n+Use Template: Light Hull\n#End\n"));
    const int variant = ship_info_lookup("Wedge Variant");
    ASSERT_GE(variant, 0);
    ASSERT_EQ(Ship_info[variant].n_subsystems, 0);
    ASSERT_EQ(Ship_info[wedge_class()].n_subsystems, 1);
    // The first round makes the variant before the wedge, the second the wedge before the variant.
    // The reset at the top of each round removes the ships of the round before.
    for (const int first : {variant, wedge_class()}) {
        ships_reset_for_mission();
        obj_init();
        const int a = ship_create(&Identity, &Origin, first);
        const int b = ship_create(&Identity, &Origin, first == variant ? wedge_class() : variant);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        // Both classes share one model, so making a ship of one must not write its subsystems into
        // the other: the counts have to stay 0 and 1 in both orders.
        EXPECT_EQ(Ship_info[variant].n_subsystems, 0);
        EXPECT_EQ(Ship_info[wedge_class()].n_subsystems, 1);
        EXPECT_EQ(Ships[a].ship_info_index, first);
        EXPECT_EQ(Ships[b].ship_info_index, first == variant ? wedge_class() : variant);
    }
}

TEST_F(ShipCreateTest, EditorMakesTheSampleWedge)
{
    ASSERT_NO_FATAL_FAILURE(load_sample());
    // The count is taken after the tables are read, so that only warnings from the creation itself
    // can fail the check below.
    const int warnings = warning_count;
    LogCapture log;
    const int shipnum = ship_create(&Identity, &Origin, wedge_class());
    const std::string text = log.text();
    ASSERT_EQ(shipnum, 0);
    EXPECT_EQ(warning_count, warnings) << text;

    const ship& shipr = Ships[0];
    ASSERT_GE(shipr.objnum, 0);
    const object& obj = Objects[shipr.objnum];
    EXPECT_EQ(obj.type, OBJ_SHIP);
    EXPECT_EQ(obj.instance, 0);
    EXPECT_FLOAT_EQ(obj.radius, model_get_radius(Ship_info[wedge_class()].model_num));
    EXPECT_TRUE(obj.flags[Object::Object_Flags::Renders]);
    EXPECT_TRUE(obj.flags[Object::Object_Flags::Physics]);
    EXPECT_TRUE(obj.flags[Object::Object_Flags::Collides]);
    // Waiting to join the used list.
    bool pending = false;
    // The pending list is a ring whose head is obj_pending_list itself, so the walk ends when it
    // comes back to the head. New objects stay there until obj_commit_created_objects moves them
    // on.
    for (const object* o = obj_pending_list.next; o != &obj_pending_list; o = o->next) {
        pending = pending || o == &obj;
    }
    EXPECT_TRUE(pending);

    EXPECT_TRUE(shipr.flags[Ship::Ship_Flags::Created]);
    // A ship made without a name takes the class name followed by its record number, here 0.
    EXPECT_STREQ(shipr.ship_name, "Fixture Wedge 0");
    // Hull strength is 100 while Kest_running is left as the fixture sets it. The same class gives
    // 200 in GameAmmunitionTruncatesThenRounds, which turns it off.
    EXPECT_FLOAT_EQ(obj.hull_strength, 100.0f);
    EXPECT_FLOAT_EQ(shipr.ship_max_hull_strength, 100.0f);
    EXPECT_FLOAT_EQ(shipr.ship_max_shield_strength, 100.0f);
    EXPECT_FLOAT_EQ(obj.shield_quadrant[0], 100.0f);
    EXPECT_EQ(obj.objsnd_num.size(), 0u);

    ship_subsys* radar = ship_subsystem_by_name(&Ships[0], "radar");
    ASSERT_NE(radar, nullptr);
    EXPECT_FLOAT_EQ(radar->current_hits, 0.0f);
    EXPECT_FLOAT_EQ(radar->max_hits, 50.0f);
    EXPECT_EQ(radar->parent_objnum, shipr.objnum);

    // The registry, the ship count, the name lookup and the AI record must agree on the new ship,
    // and each is checked from its own side.
    const ship_registry_record* record = ship_registry_find("Fixture Wedge 0");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->status, Registry_present);
    EXPECT_EQ(record->shipp, &Ships[0]);
    EXPECT_EQ(ship_count(), 1);
    EXPECT_EQ(ship_name_lookup("Fixture Wedge 0"), 0);
    ASSERT_GE(shipr.ai_index, 0);
    EXPECT_EQ(Ai_info[shipr.ai_index].shipnum, 0);
    EXPECT_EQ(Ai_info[shipr.ai_index].objnum, shipr.objnum);
    EXPECT_NE(model_instance_get(shipr.model_instance_num), nullptr);
}

TEST_F(ShipCreateTest, NamesOfNewShips)
{
    ASSERT_NO_FATAL_FAILURE(load_sample());
    ASSERT_EQ(ship_create(&Identity, &Origin, wedge_class(), "Alpha 1"), 0);
    EXPECT_STREQ(Ships[0].ship_name, "Alpha 1");
    // A present ship's name is not given twice.
    ASSERT_EQ(ship_create(&Identity, &Origin, wedge_class(), "alpha 1"), 1);
    // Names are compared without regard to case, so "alpha 1" clashes with "Alpha 1". The creation
    // still succeeds, but the ship falls back to the class name and its record number.
    EXPECT_STREQ(Ships[1].ship_name, "Fixture Wedge 1");

    // A class name of 31 characters keeps 27 of them before " 399".
    const std::string long_name = "Fixture Wedge Long Class Name X";
    ASSERT_EQ(long_name.size(), 31u);
    // After this renaming wedge_class() no longer finds the class, which is why the creation below
    // passes class index 0 directly.
    std::strcpy(Ship_info[wedge_class()].name, long_name.c_str());
    // Records 0 and 1 hold real ships and 2 to 398 are marked as taken, so the next ship must land
    // in record 399 and get a three-digit number.
    for (int i = 2; i < 399; ++i) {
        Ships[i].objnum = 0; // taken, without objects of their own
    }
    ASSERT_EQ(ship_create(&Identity, &Origin, 0), 399);
    // The 27 characters that are kept and the 4 of " 399" make 31 again. The class name is what
    // gets cut, so the number that tells ships apart survives.
    EXPECT_EQ(std::string(Ships[399].ship_name), long_name.substr(0, 27) + " 399");
    // The marked records all claim object 0, so they are given back before anything else walks the
    // ships.
    for (int i = 2; i < 399; ++i) {
        Ships[i].objnum = -1;
    }
}

TEST_F(ShipCreateTest, LimitsAndModelsThatDoNotLoad)
{
    ASSERT_NO_FATAL_FAILURE(load_sample("#Ship Classes\n$Name: Hollow\n$POF file: missing.pof\n$Name: Bare\n#End\n"));
    // 400 ships in the mission: the 401st is refused although records are free.
    std::vector<int> nodes;
    // The nodes fill the ship list without using a single ship record. They are remembered for
    // removal, since otherwise the creations below would be refused for the limit and not for
    // their models.
    for (int i = 0; i < MAX_SHIP_OBJS; ++i) {
        nodes.push_back(ship_obj_list_add(3000));
    }
    EXPECT_EQ(ship_create(&Identity, &Origin, wedge_class()), -1);
    for (int node : nodes) {
        ship_obj_list_remove(node);
    }

    const int hollow = ship_info_lookup("Hollow");
    ASSERT_GE(hollow, 0);
    const int warnings = warning_count;
    LogCapture log;
    EXPECT_EQ(ship_create(&Identity, &Origin, hollow), -1);
    const std::string text = log.text();
    // The model reader's warning about the file, then the refusal.
    EXPECT_EQ(warning_count, warnings + 2) << text;
    EXPECT_NE(text.find("no ship is created"), std::string::npos) << text;
    // A refused creation must leave nothing behind: ship record 0, the ship list and AI record 0
    // are as free as before.
    EXPECT_EQ(Ships[0].objnum, -1);
    EXPECT_EQ(ship_count(), 0);
    EXPECT_EQ(Ai_info[0].shipnum, -1);

    // A class that names no model at all is refused the same way.
    const int bare = ship_info_lookup("Bare");
    ASSERT_GE(bare, 0);
    EXPECT_EQ(ship_create(&Identity, &Origin, bare), -1);
    EXPECT_EQ(ship_count(), 0);
}

// A new mission frees the AI records of the old one's ships: a second full
// mission still finds a record for each of its ships.
TEST_F(ShipCreateTest, TheMissionResetFreesTheAIRecords)
{
    ASSERT_NO_FATAL_FAILURE(load_sample());
    // Round 0 uses up each ship record, and round 1 does it again after the reset. Records left
    // taken by the first round would show up as a refused ship or a wrong number.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Here the objects are cleared before the ships, while the test with two classes of one
        // model does it the other way round. The reset has to work in both orders.
        obj_init();
        ships_reset_for_mission();
        for (int i = 0; i < MAX_SHIPS; ++i) {
            ASSERT_EQ(ship_create(&Identity, &Origin, wedge_class()), i);
            EXPECT_EQ(Ai_info[Ships[i].ai_index].shipnum, i);
        }
    }
    obj_init();
    ships_reset_for_mission();
    for (const ai_info& ai : Ai_info) {
        EXPECT_EQ(ai.shipnum, -1);
    }
}

TEST_F(ShipCreateTest, ShipsOfOneMillisecondGetDistinctTimes)
{
    ASSERT_NO_FATAL_FAILURE(load_sample());
    // The timer is stopped around each change of its counter source, so it never runs across two
    // unrelated counters.
    timer_stop();
    timer_set_counter_source(frozen_counter, 1000);
    timer_start();
    const int first = ship_create(&Identity, &Origin, wedge_class());
    const int second = ship_create(&Identity, &Origin, wedge_class());
    const int third = ship_create(&Identity, &Origin, wedge_class());
    timer_stop();
    // The normal source comes back before the first ASSERT after the creations. A failed ASSERT
    // leaves the test at once and would otherwise keep later tests on the frozen counter.
    timer_set_counter_source(nullptr, 0);
    timer_start();
    ASSERT_GE(third, 0);
    // The clock gives the same time for the three ships, so each later one must be moved on by 1
    // past the one before it. That keeps creation times usable as an order.
    EXPECT_EQ(Ships[second].creation_time, Ships[first].creation_time + 1);
    EXPECT_EQ(Ships[third].creation_time, Ships[first].creation_time + 2);
}

// The wedge with banks: two guns and a missile bank.
modelwriter::Model armed_wedge()
{
    modelwriter::Model model = modelwriter::sample_wedge();
    modelwriter::WeaponBank gun;
    // The same one-slot bank is used three times, twice as a gun bank and once as a missile bank.
    gun.slots.push_back({{1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}});
    model.gun_banks = {gun, gun};
    model.missile_banks = {gun};
    return model;
}

// A ballistic gun and a missile, as weapon classes 0 and 1.
void add_bank_weapons()
{
    // The weapon list is replaced as a whole, because arm_class refers to these two weapons by the
    // indexes 0 and 1. Tests that call this clear the list again at their end.
    Weapon_info.clear();
    Weapon_info.emplace_back();
    std::strcpy(Weapon_info[0].name, "Slug Gun");
    Weapon_info[0].subtype = WP_LASER;
    Weapon_info[0].cargo_size = 0.04f;
    Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Ballistic);
    Weapon_info.emplace_back();
    std::strcpy(Weapon_info[1].name, "Slug");
    Weapon_info[1].subtype = WP_MISSILE;
    Weapon_info[1].cargo_size = 3.0f;
}

// The class gets two gun banks and a missile bank of the armed model.
void arm_class(ship_info& sip)
{
    // The class is changed after the tables are read, so "armed.pof" must already have been handed
    // over through add_model. Its banks match the counts set here.
    std::strcpy(sip.pof_file, "armed.pof");
    sip.primary_bank_count = 2;
    sip.default_primary_banks[0] = sip.default_primary_banks[1] = 0;
    sip.primary_bank_capacity[0] = sip.primary_bank_capacity[1] = 10;
    sip.secondary_bank_count = 1;
    sip.default_secondary_banks[0] = 1;
    sip.secondary_bank_capacity[0] = 11;
}

TEST_F(ShipCreateTest, EditorBanksHoldAHundredRounds)
{
    add_model("armed.pof", armed_wedge());
    ASSERT_NO_FATAL_FAILURE(load_sample());
    add_bank_weapons();
    arm_class(Ship_info[wedge_class()]);
    const int n = ship_create(&Identity, &Origin, wedge_class());
    ASSERT_GE(n, 0);
    const ship_weapon_state& swp = Ships[n].weapons;
    EXPECT_EQ(swp.num_primary_banks, 2);
    EXPECT_EQ(swp.num_secondary_banks, 1);
    // Capacity and cargo size play no part in this mode. From them the banks would hold 250 and 4
    // rounds, as the next test shows, but each gets 100.
    EXPECT_EQ(swp.primary_bank_ammo[0], 100);
    EXPECT_EQ(swp.primary_bank_ammo[1], 100);
    EXPECT_EQ(swp.secondary_bank_ammo[0], 100);
    EXPECT_EQ(swp.primary_bank_start_ammo[0], 0);
    Weapon_info.clear();
}

TEST_F(ShipCreateTest, GameAmmunitionTruncatesThenRounds)
{
    add_model("armed.pof", armed_wedge());
    ASSERT_NO_FATAL_FAILURE(load_sample());
    // With Kest_running off, ammunition and hull strength come from the class, as in the game.
    Kest_running = false;
    add_bank_weapons();
    arm_class(Ship_info[wedge_class()]);
    const int n = ship_create(&Identity, &Origin, wedge_class());
    ASSERT_GE(n, 0);
    const ship_weapon_state& swp = Ships[n].weapons;
    // The missile bank holds 11 / 3.0 = 3.67 missiles. The starting count cuts this to 3, while
    // the current count rounds it to 4, so the two differ for a new ship.
    EXPECT_EQ(swp.secondary_bank_start_ammo[0], 3);
    EXPECT_EQ(swp.secondary_bank_ammo[0], 4);
    // A gun bank holds 10 / 0.04 = 250 rounds.
    EXPECT_EQ(swp.primary_bank_ammo[0], 250);
    EXPECT_FLOAT_EQ(Objects[Ships[n].objnum].hull_strength, 200.0f);
    EXPECT_FLOAT_EQ(Ships[n].ship_max_shield_strength, 100.0f);
    Weapon_info.clear();
}

TEST_F(ShipCreateTest, DeletingTheObjectFreesRecordSubsystemsAndInstance)
{
    ASSERT_NO_FATAL_FAILURE(load_sample());
    const int n = ship_create(&Identity, &Origin, wedge_class());
    ASSERT_GE(n, 0);
    // These numbers are read before the deletion, because the ship's record is freed with its
    // object and can't be relied on afterwards.
    const int instance = Ships[n].model_instance_num;
    const int ai = Ships[n].ai_index;
    const int in_use = Ship_subsystems_in_use;
    EXPECT_EQ(in_use, 1);
    // The new object is still on the pending list, and committing it puts it among the used
    // objects before it is deleted.
    obj_commit_created_objects();
    obj_delete(Ships[n].objnum);
    // Only the object was deleted. The ship record, its one subsystem, the model instance and the
    // AI record must follow from that alone.
    EXPECT_EQ(Ships[n].objnum, -1);
    EXPECT_EQ(Ship_subsystems_in_use, 0);
    EXPECT_EQ(model_instance_get(instance), nullptr);
    EXPECT_EQ(Ai_info[ai].shipnum, -1);
    EXPECT_EQ(ship_count(), 0);
}

TEST_F(ShipCreateTest, MasslessModelWeighsByItsBox)
{
    modelwriter::Model box = modelwriter::sample_box();
    box.version = 2009;
    box.mass = 0.0f;
    box.inertia = {};
    // The sample geometry gives way to a cube 10 units along each side, so the size the mass is
    // worked out from is known exactly.
    box.submodels[0].vertices.clear();
    box.submodels[0].polygons.clear();
    box.submodels[0].add_box({-5.0f, -5.0f, -5.0f}, {5.0f, 5.0f, 5.0f});
    add_model("massless.pof", box);
    ASSERT_NO_FATAL_FAILURE(
        load_sample("#Ship Classes\n$Name: Massless\n$POF file: massless.pof\n$Detail distance: (0)\n#End\n"));
    const int massless = ship_info_lookup("Massless");
    ASSERT_GE(massless, 0);
    LogCapture log;
    const int warnings = warning_count;
    const int n = ship_create(&Identity, &Origin, massless);
    ASSERT_GE(n, 0);
    const std::string text = log.text();
    // With a mass of 0 in the file, the mass must come from the box. The volume of the cube is
    // 1000, so 465 also shows that the volume is not taken as the mass directly.
    EXPECT_NEAR(Objects[Ships[n].objnum].phys_info.mass, 465.0f, 0.01f);
    EXPECT_GE(warning_count, warnings + 2) << text;
}

} // namespace
