// Ships meeting ships in the running game: planets, friendly bumps, rams,
// ships never drawn, overlapping ships at rest, fast-turning heavy ships,
// and the look-ahead for lasers inside big ships.
#include "objcollide_world.h"

#include "ai/ai.h"
#include "hud/hudmessage.h"
#include "mission/missionparse.h"
#include "object/collideshipship.h"
#include "object/collideshipweapon.h"
#include "object/objectshield.h"
#include "playerman/player.h"

#include <algorithm>
#include <cmath>

using collision_test::CollisionWorld;
using collision_test::far_point;

namespace {

bool has_nan(const vec3d& v)
{
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

int hud_messages_with(const char* text)
{
    int count = 0;
    for (const HUD_message_data& message : HUD_msg_pending) {
        count += message.text.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

} // namespace

TEST_F(CollisionWorld, AShipNearAPlanetTakesGrowingDamageAndHearsOfItOnceASecond)
{
    load();
    m_harness.run_until(1.2f); // the warning waits for the first second of the mission
    const int planet = make_ship("Fixture Wedge", far_point(), vmd_identity_matrix, "Planet Rock");
    Objects[planet].radius = 100.0f;
    Ships[Objects[planet].instance].team = 2;
    const int near = make_ship("Fixture Wedge", far_point(0, 0, 80));
    const int nearer = make_ship("Fixture Wedge", far_point(0, 0, -40));
    Objects[near].flags.set(Object::Object_Flags::No_shields);
    Objects[nearer].flags.set(Object::Object_Flags::No_shields);
    HUD_msg_pending.clear();
    const float near_hull = Objects[near].hull_strength;
    const float nearer_hull = Objects[nearer].hull_strength;
    m_harness.step();
    const float near_loss = near_hull - Objects[near].hull_strength;
    const float nearer_loss = nearer_hull - Objects[nearer].hull_strength;
    EXPECT_GT(near_loss, 0.0f);
    EXPECT_GT(nearer_loss, near_loss) << "closer is worse";
    m_harness.step(5);
    EXPECT_EQ(hud_messages_with("Too close to planet.  Taking damage!"), 1) << "at most once a second";
    m_harness.run_until(static_cast<float>(Missiontime) / 65536.0f + 1.1f);
    EXPECT_EQ(hud_messages_with("Too close to planet.  Taking damage!"), 2);
}

TEST_F(CollisionWorld, OverlappingShipsAtRestSeparateWithoutNaN)
{
    load();
    const int a = make_ship("Fixture Wedge", far_point());
    const int b = make_ship("Fixture Wedge", far_point(0, 1, 0));
    Ships[Objects[a].instance].team = 1;
    Ships[Objects[b].instance].team = 2;
    m_harness.step(3);
    for (const int objnum : {a, b}) {
        EXPECT_FALSE(has_nan(Objects[objnum].phys_info.vel));
        EXPECT_FALSE(has_nan(Objects[objnum].pos));
    }
}

TEST_F(CollisionWorld, FriendlyShipsWithThePlayerOnlyBumpWhenFriendlyCollisionsAreOff)
{
    load();
    Collide_friendly = false;
    object* player = Player_obj;
    const vec3d beside{{{player->pos.x + 4.0f, player->pos.y, player->pos.z}}};
    const int friend_obj = make_ship("Fixture Wedge", beside);
    Ships[Objects[friend_obj].instance].team = Ships[player->instance].team;
    Objects[friend_obj].flags.set(Object::Object_Flags::Was_drawn);
    Objects[friend_obj].phys_info.vel = vec3d{{{-20.0f, 0.0f, 0.0f}}};
    const float player_hull = player->hull_strength;
    const float friend_hull = Objects[friend_obj].hull_strength;
    m_harness.step();
    EXPECT_FLOAT_EQ(player->hull_strength, player_hull);
    EXPECT_FLOAT_EQ(Objects[friend_obj].hull_strength, friend_hull);
}

TEST_F(CollisionWorld, FriendlyShipsNeverDrawnNeverCollide)
{
    load();
    const int a = make_ship("Fixture Wedge", far_point());
    const int b = make_ship("Fixture Wedge", far_point(0, 1, 0));
    Ships[Objects[a].instance].team = 1;
    Ships[Objects[b].instance].team = 1;
    Objects[a].flags.remove(Object::Object_Flags::Was_drawn);
    Objects[b].flags.remove(Object::Object_Flags::Was_drawn);
    const vec3d a_pos = Objects[a].pos;
    const vec3d b_pos = Objects[b].pos;
    m_harness.step();
    EXPECT_TRUE(vm_vec_equal(&Objects[a].pos, &a_pos));
    EXPECT_TRUE(vm_vec_equal(&Objects[b].pos, &b_pos));
    EXPECT_FLOAT_EQ(Objects[a].hull_strength, Objects[b].hull_strength);
}

TEST_F(CollisionWorld, AKamikazeRammingACapitalShipOfAnotherTeamDies)
{
    load();
    object* gunship = kest::testing::GameHarness::ship_object("Gunship");
    ASSERT_NE(gunship, nullptr);
    gunship->pos = far_point();
    gunship->last_pos = gunship->pos;
    const int rammer = make_ship("Fixture Wedge", far_point(0, 0, 24), vmd_identity_matrix);
    Ships[Objects[rammer].instance].team = Ships[gunship->instance].team == 1 ? 2 : 1;
    Ai_info[Ships[Objects[rammer].instance].ai_index].ai_flags.set(AI::AI_Flags::Kamikaze);
    Objects[rammer].phys_info.vel = vec3d{{{0.0f, 0.0f, -150.0f}}};
    Objects[rammer].phys_info.desired_vel = Objects[rammer].phys_info.vel;
    for (int i = 0; i < 10 && Objects[rammer].hull_strength > 0.0f; ++i) {
        m_harness.step();
    }
    EXPECT_LE(Objects[rammer].hull_strength, -1000.0f);
    EXPECT_FLOAT_EQ(shield_total_strength(&Objects[rammer]), 0.0f);
}

TEST_F(CollisionWorld, AHeavyShipTurningTooFastIsWarnedAboutOnce)
{
    load();
    const int a = make_ship("Fixture Wedge", far_point());
    const int b = make_ship("Fixture Wedge", far_point(0, 1, 0));
    Ships[Objects[a].instance].team = 1;
    Ships[Objects[b].instance].team = 2;
    for (const int objnum : {a, b}) {
        Objects[objnum].phys_info.max_rotvel = vec3d{{{10.0f, 10.0f, 10.0f}}};
    }
    m_harness.read_new_log();
    m_harness.step(3);
    const std::string log = m_harness.read_new_log();
    const std::string warning = "rotates too quickly!  Rotational collision detection has been skipped.";
    const std::size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos);
    if (first != std::string::npos) {
        EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << "once per run";
    }
}

// A laser no faster than the big ship it is inside: its exit time would be
// negative and test the path behind it. It takes the plain test instead and
// makes no hit it never made.
TEST_F(CollisionWorld, ASlowLaserInsideABigShipMakesNoHitBehindIt)
{
    load("#Primary Weapons\n$Name: Slow Bolt\n@Laser Bitmap: dart\n$Velocity: 10.0\n$Damage: 10\n"
         "$Lifetime: 5.0\n$Flags: ( )\n#End\n");
    object* gunship = kest::testing::GameHarness::ship_object("Gunship");
    ASSERT_NE(gunship, nullptr);
    gunship->flags.set(Object::Object_Flags::No_shields);
    const int shooter = make_ship("Fixture Wedge", far_point());
    Ships[Objects[shooter].instance].team = Ships[gunship->instance].team == 1 ? 2 : 1;
    // Just above the hull's top, flying up and away from it.
    const vec3d up{{{0.0f, 1.0f, 0.0f}}};
    matrix orient;
    vm_vector_2_matrix(&orient, &up, nullptr, nullptr);
    const vec3d at{{{gunship->pos.x, gunship->pos.y + 2.5f, gunship->pos.z}}};
    const int shot = make_weapon("Slow Bolt", shooter, at, orient, vec3d{{{0.0f, 10.0f, 0.0f}}});
    Objects[shot].last_pos = at;
    const float hull = gunship->hull_strength;
    collision_pair pair;
    pair.a = gunship;
    pair.b = &Objects[shot];
    ship_weapon_inside_big_ship(gunship, &Objects[shot], &pair);
    EXPECT_FLOAT_EQ(gunship->hull_strength, hull);
    EXPECT_EQ(Objects[shot].type, OBJ_WEAPON);
}

TEST_F(CollisionWorld, RammingDamageIsSharedByMassAndScaledForFriendsAndThePlayer)
{
    load();
    // The hull both ships lose when b flies into a at 100 units a second.
    const auto rammed = [&](int a, int b) {
        for (const int objnum : {a, b}) {
            Objects[objnum].flags.set(Object::Object_Flags::No_shields);
            Objects[objnum].flags.set(Object::Object_Flags::Was_drawn);
            Objects[objnum].orient = vmd_identity_matrix;
            Objects[objnum].phys_info.vel = vmd_zero_vector;
            Objects[objnum].phys_info.desired_vel = vmd_zero_vector;
            Objects[objnum].phys_info.rotvel = vmd_zero_vector;
        }
        Objects[b].pos = Objects[a].pos;
        Objects[b].pos.z += 30.0f;
        Objects[b].phys_info.vel = vec3d{{{0.0f, 0.0f, -100.0f}}};
        Objects[b].phys_info.desired_vel = Objects[b].phys_info.vel;
        const float before = Objects[a].hull_strength + Objects[b].hull_strength;
        for (int i = 0; i < 15 && Objects[a].hull_strength + Objects[b].hull_strength == before; ++i) {
            m_harness.step();
        }
        return before - Objects[a].hull_strength - Objects[b].hull_strength;
    };
    const auto pair_at = [&](float x, int team_a, int team_b) {
        const int a = make_ship("Fixture Wedge", far_point(x, 0, 0));
        const int b = make_ship("Fixture Wedge", far_point(x, 0, 30));
        Ships[Objects[a].instance].team = team_a;
        Ships[Objects[b].instance].team = team_b;
        return std::make_pair(a, b);
    };

    const auto foes = pair_at(0.0f, 1, 2);
    const float foe_loss = rammed(foes.first, foes.second);
    ASSERT_GT(foe_loss, 0.0f);
    const auto friends = pair_at(500.0f, 1, 1);
    EXPECT_NEAR(rammed(friends.first, friends.second) / foe_loss, 0.25f, 0.02f) << "small friends";

    // The player's ship rammed by a foe: the skill factor (skill^2 + 1) / 6.
    object* player = Player_obj;
    const int foe = make_ship("Fixture Wedge", far_point(1000.0f, 0, 30));
    Ships[Objects[foe].instance].team = Ships[player->instance].team == 1 ? 2 : 1;
    player->pos = far_point(1000.0f, 0, 0);
    player->last_pos = player->pos;
    player->hull_strength = 200.0f;
    const float skill = static_cast<float>(Game_skill_level);
    EXPECT_NEAR(rammed(OBJ_INDEX(player), foe) / foe_loss, (skill * skill + 1.0f) / 6.0f, 0.02f) << "the player";
}

// Two ships of one mass: the one with the higher object number is the heavy
// one, whichever of them moves. The heavy ship's shield takes its share, the
// light ship's hull takes its own.
TEST_F(CollisionWorld, OfShipsOfEqualMassTheHigherObjectNumberIsTheHeavyShip)
{
    load();
    float x = 0.0f;
    for (const bool higher_moves : {true, false}) {
        SCOPED_TRACE(higher_moves ? "the higher object number rams" : "the lower object number rams");
        const int a = make_ship("Fixture Wedge", far_point(x, 0, 0));
        const int b = make_ship("Fixture Wedge", far_point(x, 0, 30));
        x += 500.0f;
        ASSERT_FLOAT_EQ(Objects[a].phys_info.mass, Objects[b].phys_info.mass);
        const int higher = std::max(a, b);
        const int lower = std::min(a, b);
        const int mover = higher_moves ? higher : lower;
        const int still = higher_moves ? lower : higher;
        Ships[Objects[a].instance].team = 1;
        Ships[Objects[b].instance].team = 2;
        for (const int objnum : {a, b}) {
            Objects[objnum].flags.set(Object::Object_Flags::Was_drawn);
            Objects[objnum].phys_info.vel = vmd_zero_vector;
            Objects[objnum].phys_info.desired_vel = vmd_zero_vector;
        }
        Objects[mover].pos = Objects[still].pos;
        Objects[mover].pos.z += 30.0f;
        Objects[mover].last_pos = Objects[mover].pos;
        Objects[mover].phys_info.vel = vec3d{{{0.0f, 0.0f, -100.0f}}};
        Objects[mover].phys_info.desired_vel = Objects[mover].phys_info.vel;
        const float higher_hull = Objects[higher].hull_strength;
        const float higher_shield = shield_total_strength(&Objects[higher]);
        const float lower_hull = Objects[lower].hull_strength;
        const float lower_shield = shield_total_strength(&Objects[lower]);
        for (int i = 0; i < 15 && Objects[lower].hull_strength == lower_hull &&
             shield_total_strength(&Objects[higher]) == higher_shield;
             ++i) {
            m_harness.step();
        }
        EXPECT_LT(shield_total_strength(&Objects[higher]), higher_shield) << "the heavy ship's shield";
        EXPECT_FLOAT_EQ(Objects[higher].hull_strength, higher_hull);
        EXPECT_LT(Objects[lower].hull_strength, lower_hull) << "the light ship's hull";
        EXPECT_FLOAT_EQ(shield_total_strength(&Objects[lower]), lower_shield);
    }
}
