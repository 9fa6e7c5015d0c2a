// How ships react to hits, on the harness's fixture mission.
#include "ai/ai.h"
#include "ai/aigoals.h"
#include "ai/aiorders.h"

#include "ai_scene.h"

#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionmessage.h"
#include "object/waypoint.h"
#include "playerman/player.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ai_testing::AiScene;
using ai_testing::vec;

class AiHits : public AiScene {
protected:
    void SetUp() override
    {
        AiScene::SetUp();
        Player->friendly_hits = 0;
        Player->friendly_damage = 0.0f;
        Player->damage_this_burst = 0.0f;
        Builtin_messages_sent.clear();
    }
    // A shot of the class fired by the shooter, not yet moved.
    static object* shot(const char* shooter, const char* weapon)
    {
        object* from = obj(shooter);
        const int objnum = weapon_create(&from->pos, &from->orient, weapon_info_lookup(weapon), OBJ_INDEX(from));
        EXPECT_GE(objnum, 0);
        return &Objects[objnum];
    }
};

// The player shooting a friend: 20 points a hit at skill 2 (threshold
// 116.7) make a traitor on the sixth hit; each hit is logged.
TEST_F(AiHits, FriendlyFireMakesTheplayerATraitorOnTheSixthHit)
{
    Game_skill_level = 2;
    EXPECT_NEAR(ai_friendly_fire_threshold(), 116.67f, 0.01f);
    const int type = ship_type_of_ship(obj("Alpha 2")->instance);
    ASSERT_GE(type, 0);
    const float kept = Ship_types[type].ff_multiplier;
    Ship_types[type].ff_multiplier = 2.0f; // 10 damage x 2
    Player_ai->target_objnum = objnum("Alpha 2");
    const int friendly = shp("Alpha 1").team;

    for (int hit = 1; hit <= 6; ++hit) {
        m_game.step();
        ai_friendly_fire(Player_obj, obj("Alpha 2"), shot("Alpha 1", "Test Hull"));
        EXPECT_FLOAT_EQ(Player->friendly_damage, 20.0f * static_cast<float>(hit)) << hit;
        EXPECT_NE(m_game.read_new_log().find("Friendly damage: "), std::string::npos) << hit;
        EXPECT_EQ(shp("Alpha 1").team == Iff_traitor, hit == 6) << hit;
    }
    EXPECT_EQ(Player->friendly_hits, 6);
    bool traitor_said = false;
    for (const builtin_message_request& r : Builtin_messages_sent) {
        traitor_said = traitor_said || r.type == 23;
    }
    EXPECT_TRUE(traitor_said);
    Ship_types[type].ff_multiplier = kept;
    shp("Alpha 1").team = friendly;
}

TEST_F(AiHits, AFriendlyHitAMinuteLaterStartsFromZero)
{
    Player_ai->target_objnum = objnum("Alpha 2");
    ai_friendly_fire(Player_obj, obj("Alpha 2"), shot("Alpha 1", "Test Hull"));
    ai_friendly_fire(Player_obj, obj("Alpha 2"), shot("Alpha 1", "Test Hull"));
    EXPECT_EQ(Player->friendly_hits, 2);
    m_game.run_until(static_cast<float>(m_game.mission_time()) / 65536.0f + 61.0f);
    ai_friendly_fire(Player_obj, obj("Alpha 2"), shot("Alpha 1", "Test Hull"));
    EXPECT_EQ(Player->friendly_hits, 1);
    EXPECT_FLOAT_EQ(Player->friendly_damage, Player->damage_this_burst);
}

// A hostile's hit turns a fighter on its path on the attacker; a freighter
// keeps flying.
TEST_F(AiHits, FightersOnTheirPathTurnOnAttackersFreightersDoNot)
{
    ASSERT_TRUE(m_game.arrive("Raider"));
    m_game.step();
    place("Raider", vec(30.0f, 0.0f, 200.0f), "Hostile");
    for (const char* cls : {"Fixture Wedge", "Test Freighter"}) {
        SCOPED_TRACE(cls);
        set_class("Alpha 2", cls);
        ai_info& aip = ai("Alpha 2");
        ai_goals_clear_all(&aip);
        aip.ai_flags.remove(AI::AI_Flags::Formation_object);
        aip.ok_to_target_time = 1;
        aip.target_objnum = -1;
        ai_start_waypoints(obj("Alpha 2"), find_matching_waypoint_list("Patrol"), 0);
        ASSERT_EQ(aip.mode, AIM_WAYPOINTS);
        ai_ship_hit(obj("Alpha 2"), shot("Raider", "Test Hull"), nullptr);
        const bool fighter = std::string(cls) == "Fixture Wedge";
        EXPECT_EQ(aip.mode, fighter ? AIM_ATTACK : AIM_WAYPOINTS);
        EXPECT_EQ(aip.target_objnum == objnum("Raider"), fighter);
        if (fighter) {
            EXPECT_EQ(aip.active_goal, AI_ACTIVE_GOAL_DYNAMIC);
        }
    }
}

// Fire from a protected ship makes a fighter without target dodge for 15 s.
TEST_F(AiHits, AProtectedShipsFireIsDodged)
{
    ai_info& aip = ai("Alpha 2");
    ai_goals_clear_all(&aip);
    aip.target_objnum = -1;
    ai_start_waypoints(obj("Alpha 2"), find_matching_waypoint_list("Patrol"), 0);
    obj("Gunship")->flags.set(Object::Object_Flags::Protected);
    ai_ship_hit(obj("Alpha 2"), shot("Gunship", "Test Hull"), nullptr);
    EXPECT_EQ(aip.mode, AIM_EVADE_WEAPON);
    EXPECT_EQ(aip.previous_mode, AIM_WAYPOINTS);
    EXPECT_EQ(aip.active_goal, AI_ACTIVE_GOAL_DYNAMIC);
    EXPECT_NEAR(stamp_until(aip.mode_expire_time), 15000, 50);
}

// A ship that leaves is no longer anyone's target, goal or guarded ship.
TEST_F(AiHits, ARemovedShipIsForgotten)
{
    ai_info& a2 = ai("Alpha 2");
    const int gun = objnum("Gunship");
    a2.target_objnum = gun;
    a2.goal_objnum = gun;
    a2.guard_objnum = gun;
    a2.hitter_objnum = gun;
    ASSERT_TRUE(m_game.destroy("Gunship"));
    m_game.step();
    EXPECT_EQ(a2.target_objnum, -1);
    EXPECT_EQ(a2.goal_objnum, -1);
    EXPECT_EQ(a2.guard_objnum, -1);
    EXPECT_EQ(a2.hitter_objnum, -1);
}

} // namespace
