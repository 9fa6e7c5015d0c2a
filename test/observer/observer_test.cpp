// Observers in the running game: the object they fly, the limit on records
// and the reuse of freed ones.
#include "observer/observer.h"

#include "game_harness.h"
#include "mission/missionlevel.h"
#include "object/object.h"
#include "physics/physics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Starts a mission for each test and afterwards deletes the objects of the observers still in use.
// Deleting an object also frees its record in the global Observers table, so the next test finds
// the records free.
class Observers_ : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_harness.start()) << m_harness.load_log();
        // Drops the log written during loading, so that a later read returns only what the test
        // itself caused.
        m_harness.read_new_log();
    }
    void TearDown() override
    {
        for (const observer& obs : Observers) {
            // A free record has an objnum of -1 and has no object to delete.
            if (obs.objnum >= 0) {
                obj_delete(obs.objnum);
            }
        }
    }

    kest::testing::GameHarness m_harness;
};

TEST_F(Observers_, AnObserverFliesWithPhysicsAndNeverCollides)
{
    const int objnum = observer_create();
    ASSERT_GE(objnum, 0);
    const object& objp = Objects[objnum];
    EXPECT_EQ(objp.type, OBJ_OBSERVER);
    EXPECT_FLOAT_EQ(objp.radius, 1.0f);
    EXPECT_TRUE(objp.flags[Object::Object_Flags::Physics]);
    EXPECT_FALSE(objp.flags[Object::Object_Flags::Collides]);
    EXPECT_EQ(objp.phys_info.flags & (Physics::Ramps_velocity | Physics::Slide_enabled),
        Physics::Ramps_velocity | Physics::Slide_enabled);
    EXPECT_FLOAT_EQ(objp.phys_info.max_vel.x, 85.0f);
    EXPECT_FLOAT_EQ(objp.phys_info.max_vel.y, 85.0f);
    EXPECT_FLOAT_EQ(objp.phys_info.max_vel.z, 85.0f);
    // Object and record point at each other: the object's instance is the record's index, and the
    // record's objnum is the object's number.
    const observer& obs = Observers[objp.instance];
    EXPECT_EQ(obs.objnum, objnum);
    EXPECT_EQ(obs.target_objnum, -1);
    EXPECT_NE(obs.flags & OBS_FLAG_USED, 0);
}

TEST_F(Observers_, TheEighteenthFailsAndAFreedRecordIsTheFirstReused)
{
    std::vector<int> made;
    for (int i = 0; i < MAX_OBSERVER_OBS; ++i) {
        made.push_back(observer_create());
        ASSERT_GE(made.back(), 0) << i;
    }
    // Counted once the records are used up. The refused call must not leave an object without a
    // record behind.
    const int objects_before = Num_objects;
    m_harness.read_new_log();
    EXPECT_EQ(observer_create(), -1);
    EXPECT_NE(m_harness.read_new_log().find("Ran out of observer slots!"), std::string::npos);
    EXPECT_EQ(Num_objects, objects_before);

    // Deleting the object frees its record, which the next one takes.
    const int freed = Objects[made[5]].instance;
    obj_delete(made[5]);
    EXPECT_EQ(Observers[freed].objnum, -1);
    EXPECT_EQ(Observers[freed].flags, 0);
    // The freed record is the only one available, so a successful call must take it.
    const int again = observer_create();
    ASSERT_GE(again, 0);
    EXPECT_EQ(Objects[again].instance, freed);
}

// A level's end takes its observers' objects, and their records with them.
TEST_F(Observers_, TheLevelsEndFreesEveryRecord)
{
    // With the whole table in use, a record that the reset misses shows up in the count below.
    for (int i = 0; i < MAX_OBSERVER_OBS; ++i) {
        ASSERT_GE(observer_create(), 0) << i;
    }
    mission_level_reset();
    int held = 0;
    for (const observer& obs : Observers) {
        // A record is free only when both its object number and its flags are cleared, so either
        // one left over counts as held.
        held += obs.objnum != -1 || obs.flags != 0 ? 1 : 0;
    }
    EXPECT_EQ(held, 0);
    for (int i = 0; i < MAX_OBSERVER_OBS; ++i) {
        const int objnum = observer_create();
        ASSERT_GE(objnum, 0) << i;
        // Records are handed out from the lowest free index, so after a full reset observer i gets
        // record i.
        EXPECT_EQ(Objects[objnum].instance, i);
    }
}

} // namespace
