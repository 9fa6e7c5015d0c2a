// How ships react to hits, on the harness's fixture mission.
#include "ai/ai.h"
#include "ai/aigoals.h"
#include "ai/aiorders.h"

#include "ai_scene.h"

#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionmessage.h"
#include "mission/missiontraining.h"
#include "object/waypoint.h"
#include "mission/missionwings.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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
        ASSERT_NO_FATAL_FAILURE(set_class("Alpha 2", cls));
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

// A fighter rammed by a big ship steers for the hull point nearest the spot
// 100 along the hit normal, and keeps that plan for 2 s.
TEST_F(AiHits, AFighterRammedByABigShipAvoidsItsHull)
{
    place("Alpha 2", vec(-200.0f, 30.0f, 300.0f), "Hostile");
    ai_info& aip = ai("Alpha 2");
    const vec3d up = vec(0.0f, 1.0f, 0.0f);
    ai_ship_hit(obj("Alpha 2"), obj("Gunship"), &up);
    EXPECT_TRUE(aip.ai_flags[AI::AI_Flags::Avoiding_big_ship]);
    EXPECT_FALSE(aip.ai_flags[AI::AI_Flags::Avoiding_small_ship]);
    EXPECT_FLOAT_EQ(aip.avoid_dir.y, 100.0f);
    EXPECT_LE(vm_vec_dist(&aip.avoid_goal_pos, &obj("Gunship")->pos), obj("Gunship")->radius + 0.01f);
    EXPECT_NEAR(stamp_until(aip.avoid_check_time), 2000, 1);

    const vec3d side = vec(1.0f, 0.0f, 0.0f);
    ai_ship_hit(obj("Alpha 2"), obj("Gunship"), &side);
    EXPECT_FLOAT_EQ(aip.avoid_dir.y, 100.0f);
}

// A ship whose explosion sends a fast shockwave warns every ship not docked;
// a weapon with a shockwave warns its firer's team.
TEST_F(AiHits, ShockwavesAreAnnounced)
{
    ship_info& gun_class = Ship_info[static_cast<std::size_t>(shp("Gunship").ship_info_index)];
    for (const float speed : {50.0f, 150.0f}) {
        SCOPED_TRACE(speed);
        gun_class.shockwave.speed = speed;
        ai("Alpha 2").ai_flags.remove(AI::AI_Flags::Avoid_ship_shockwave);
        ai_warn_ship_shockwave(obj("Gunship"));
        EXPECT_EQ(ai("Alpha 2").ai_flags[AI::AI_Flags::Avoid_ship_shockwave], speed >= 100.0f);
        EXPECT_FALSE(ai("Courier").ai_flags[AI::AI_Flags::Avoid_ship_shockwave]); // docked
    }

    const int cls = weapon_info_lookup("Test Hull");
    weapon_info& wip = Weapon_info[static_cast<std::size_t>(cls)];
    wip.shockwave.speed = 20.0f;
    shp("Alpha 2").team = iff_index_by_name("Hostile");
    ai_warn_weapon_shockwave(obj("Gunship"), cls);
    EXPECT_TRUE(ai("Gunship").ai_flags[AI::AI_Flags::Avoid_weapon_shockwave]);
    EXPECT_FALSE(ai("Alpha 2").ai_flags[AI::AI_Flags::Avoid_weapon_shockwave]);
}

// Shooting the instructor: a warning below 50 damage, then the attack
// message, the lesson is failed, the instructor leaves, and the trainee is no
// traitor.
TEST_F(AiHits, ShootingTheInstructorEndsTheLesson)
{
    m_game.run_until(5.0f);
    ship& instructor = shp("Alpha 2");
    const std::string name = instructor.ship_name;
    std::snprintf(instructor.ship_name, sizeof(instructor.ship_name), "Instructor");
    object* instructor_obj = &Objects[instructor.objnum];
    Player_ai->target_objnum = instructor.objnum;
    const int friendly = Player_ship->team;
    Training_failure = false;
    for (int hit = 1; hit <= 6; ++hit) {
        const int objnum = weapon_create(&Player_obj->pos, &Player_obj->orient, weapon_info_lookup("Test Hull"),
            OBJ_INDEX(Player_obj));
        ai_friendly_fire(Player_obj, instructor_obj, &Objects[objnum]);
    }
    std::vector<int> said;
    for (const builtin_message_request& r : Builtin_messages_sent) {
        said.push_back(r.type);
    }
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(), 35);
    EXPECT_NE(std::find(said.begin(), said.end(), 36), said.end());
    EXPECT_TRUE(Training_failure);
    Training_failure = false;
    EXPECT_NE(m_game.read_new_log().find("Entered mission_do_departure() for Instructor"), std::string::npos);
    EXPECT_EQ(Player_ship->team, friendly);
    std::snprintf(instructor.ship_name, sizeof(instructor.ship_name), "%s", name.c_str());
}

// Who says "Traitor": the hit fighter itself; for a freighter, or a fighter
// that may not speak, command.
TEST_F(AiHits, TheTraitorMessageComesFromTheHitFighterOrCommand)
{
    Game_skill_level = 2;
    const struct {
        const char* cls;
        bool silenced;
        bool fighter_speaks;
    } cases[] = {{"Fixture Wedge", false, true}, {"Fixture Wedge", true, false}, {"Test Freighter", false, false}};
    const int friendly = shp("Alpha 1").team;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + (c.silenced ? " silenced" : ""));
        ASSERT_NO_FATAL_FAILURE(set_class("Alpha 2", c.cls));
        shp("Alpha 2").flags.set(Ship::Ship_Flags::No_builtin_messages, c.silenced);
        shp("Alpha 1").team = friendly;
        Player->friendly_hits = 0;
        Player->friendly_damage = 200.0f;
        Builtin_messages_sent.clear();
        ai_friendly_fire(Player_obj, obj("Alpha 2"), shot("Alpha 1", "Test Hull"));
        ASSERT_FALSE(Builtin_messages_sent.empty());
        const builtin_message_request& said = Builtin_messages_sent.back();
        EXPECT_EQ(said.type, 23);
        EXPECT_EQ(said.sender_shipnum, c.fighter_speaks ? obj("Alpha 2")->instance : -1);
    }
    shp("Alpha 1").team = friendly;
}

// A fighter hit by the enemy it attacks: healthy, it keeps attacking; worn
// down, it breaks off into evasion unless it is braking or has just begun a
// super attack.
TEST_F(AiHits, AWornFighterHitByItsTargetBreaksOff)
{
    ASSERT_TRUE(m_game.arrive("Raider"));
    m_game.step(60);
    place("Raider", vec(30.0f, 0.0f, 200.0f), "Hostile");
    const struct {
        bool healthy;
        int submode;
        float began_ago;
        int after;
    } cases[] = {
        {true, SM_ATTACK, 0.0f, SM_ATTACK},
        {false, SM_ATTACK, 0.0f, SM_EVADE},
        {false, SM_EVADE_SQUIGGLE, 0.0f, SM_EVADE},
        {false, SM_EVADE_BRAKE, 0.0f, SM_EVADE_BRAKE},
        {false, SM_SUPER_ATTACK, 0.5f, SM_SUPER_ATTACK},
        {false, SM_SUPER_ATTACK, 1.5f, SM_EVADE},
    };
    object* fighter = obj("Alpha 2");
    ai_info& aip = ai("Alpha 2");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.healthy << " " << c.submode << " " << c.began_ago);
        fighter->hull_strength = shp("Alpha 2").ship_max_hull_strength * (c.healthy ? 1.0f : 0.5f);
        shield_set_total_strength(fighter, 0.0f);
        aip.ok_to_target_time = 1;
        aip.target_objnum = objnum("Raider");
        aip.mode = AIM_ATTACK;
        aip.submode = c.submode;
        aip.submode_start_time = m_game.mission_time() - static_cast<fix>(c.began_ago * 65536.0f);
        ai_ship_hit(fighter, shot("Raider", "Test Hull"), nullptr);
        EXPECT_EQ(aip.mode, AIM_ATTACK);
        EXPECT_EQ(aip.submode, c.after);
        EXPECT_EQ(aip.target_objnum, objnum("Raider"));
    }
}

// Guards of a wing whose leading ship leaves guard the wing's next ship.
TEST_F(AiHits, GuardsOfAWingGuardItsNextShipWhenTheFirstLeaves)
{
    const int beta = wing_name_lookup("Beta", true);
    ASSERT_GE(beta, 0);
    ai_guard_wing(obj("Alpha 2"), beta);
    ASSERT_EQ(ai("Alpha 2").guard_objnum, Ships[Wings[beta].ship_index[0]].objnum);
    const std::string first = Ships[Wings[beta].ship_index[0]].ship_name;
    const std::string second = Ships[Wings[beta].ship_index[1]].ship_name;
    ASSERT_TRUE(m_game.destroy(first.c_str()));
    m_game.step();
    EXPECT_EQ(ai("Alpha 2").guard_wingnum, beta);
    EXPECT_EQ(ai("Alpha 2").guard_objnum, objnum(second.c_str()));
    EXPECT_EQ(ai("Alpha 2").mode, AIM_GUARD);
}

} // namespace
