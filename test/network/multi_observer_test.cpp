// Observers on the harness's fixture mission: the jump to the target.
#include "network/multi_observer.h"

#include "mission_state_fixture.h"

#include "ai/ai.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "observer/observer.h"
#include "mission/missionships.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace mission_state_testing;

// Works on the distance and heading of an observer relative to the gunship. The player object, the
// player's target and the gunship's radius are saved in SetUp and put back in TearDown, since
// other code reads them as globals.
class Observers : public NetMissionTest {
protected:
    void SetUp() override
    {
        NetMissionTest::SetUp();
        make_client();
        // Saved before the observer takes over Player_obj; afterwards nothing else here would lead
        // back to the player's ship.
        m_ship_obj = Player_obj;
        const int objnum = observer_create();
        ASSERT_GE(objnum, 0);
        m_observer = &Objects[objnum];
        gunship = GameHarness::ship_object("Gunship");
        ASSERT_NE(gunship, nullptr);
        m_radius = gunship->radius;
        // A radius of 10 makes three radii a round 30, whatever the model's real size.
        gunship->radius = 10.0f;
        Player_obj = m_observer;
        Net_player->flags |= NETINFO_FLAG_OBSERVER;
        m_target = Player_ai->target_objnum;
        Player_ai->target_objnum = OBJ_INDEX(gunship);
    }
    void TearDown() override
    {
        Player_ai->target_objnum = m_target;
        gunship->radius = m_radius;
        // Player_obj has to leave the observer before the object is deleted, or it would point at
        // a released slot during the base teardown.
        Player_obj = m_ship_obj;
        obj_delete(OBJ_INDEX(m_observer));
        NetMissionTest::TearDown();
    }

    // Puts the observer at the distance from the gunship, off to one side.
    void place(float distance)
    {
        // The vector has unit length (0.36 + 0.64 = 1), so the scale is the exact distance.
        const vec3d side = {{{0.6f, 0.0f, 0.8f}}};
        vm_vec_scale_add(&m_observer->pos, &gunship->pos, &side, distance);
    }

    object* gunship = nullptr;
    object* m_observer = nullptr;
    object* m_ship_obj = nullptr;
    float m_radius = 0.0f;
    int m_target = -1;
};

TEST_F(Observers, TheJumpEndsThreeRadiiFromTheTargetFacingIt)
{
    // One start lies outside the 30 mark and one inside it, so the observer has to move closer
    // from 50 and back off from 10.
    for (float distance : {50.0f, 10.0f}) {
        SCOPED_TRACE(distance);
        place(distance);
        multi_obs_face_target();
        EXPECT_NEAR(vm_vec_dist(&m_observer->pos, &gunship->pos), 30.0f, 0.01f);
        vec3d to_target;
        vm_vec_sub(&to_target, &gunship->pos, &m_observer->pos);
        vm_vec_normalize(&to_target);
        // Both vectors have unit length, so a dot product of 1 means the observer looks straight
        // at the gunship.
        EXPECT_NEAR(vm_vec_dot_product(&to_target, &m_observer->orient.fvec), 1.0f, 1e-4f);
    }

    // Only an observer jumps.
    Net_player->flags &= ~NETINFO_FLAG_OBSERVER;
    place(50.0f);
    multi_obs_face_target();
    EXPECT_NEAR(vm_vec_dist(&m_observer->pos, &gunship->pos), 50.0f, 0.01f);
}

} // namespace

namespace {

class LocalObserver : public NetMissionTest {
protected:
    void TearDown() override
    {
        Player_obj = m_obj;
        Player_ship = m_ship;
        Player_ai = m_ai;
        NetMissionTest::TearDown();
    }
    // These initial values let TearDown restore something sensible if the test stops early; the
    // test reads them again once make_client has set the player up.
    object* m_obj = Player_obj;
    ship* m_ship = Player_ship;
    ai_info* m_ai = Player_ai;
};

TEST_F(LocalObserver, TheLocalParticipantWatchesThroughAnObserverObject)
{
    make_client();
    m_obj = Player_obj;
    m_ship = Player_ship;
    m_ai = Player_ai;
    ASSERT_NE(Player_start_pobject, nullptr);
    // Set to a nonzero value so that the zero checked at the end shows that entering clears the
    // controls.
    Player->ci.forward = 1.0f;
    multi_obs_local_enter();

    ASSERT_NE(Player_obj, nullptr);
    EXPECT_EQ(Player_obj->type, OBJ_OBSERVER);
    EXPECT_EQ(Player->objnum, OBJ_INDEX(Player_obj));
    EXPECT_EQ(Player_obj->net_signature, 0);
    EXPECT_TRUE(Player_obj->flags[Object::Object_Flags::Player_ship]);
    EXPECT_FLOAT_EQ(Player_obj->pos.y, 1.0f);
    // The participant gets a ship entry of its own; the former ship must not be turned into the
    // observer's.
    ASSERT_NE(Player_ship, m_ship);
    EXPECT_STREQ(Player_ship->ship_name, "Observer Ship");
    EXPECT_TRUE(Player_ship->flags[Ship::Ship_Flags::Hidden_from_sensors]);
    EXPECT_EQ(Player_ai, &Ai_info[Player_ship->ai_index]);
    EXPECT_TRUE(Net_player->flags & NETINFO_FLAG_OBSERVER);
    EXPECT_EQ(Player->ci.forward, 0.0f);
}

} // namespace
