// Weapons meeting weapons in the running game: who may collide, how long a
// bomb is safe after launch, what each side loses and the script overrides.
#include "objcollide_world.h"
#include "script_override.h"

#include "object/collideweaponweapon.h"
#include "scripting/scripting.h"

#include <vector>

using collision_test::CollisionWorld;
using collision_test::far_point;
using kest::testing::add_script_override;
using kest::testing::run_script_code;
using kest::testing::script_global_text;

namespace {

// A bomb, a bomb that keeps its radius, two interceptable shots that are no
// bombs (one tougher than the other), all with hit points.
const char* const Interceptable_weapons =
    "#Primary Weapons\n"
    "$Name: Test Bomb\n@Laser Bitmap: dart\n$Velocity: 100.0\n$Damage: 30\n$Lifetime: 10.0\n"
    "$Flags: ( \"bomb\" )\n$Weapon Hitpoints: 50\n"
    "$Name: Tight Bomb\n@Laser Bitmap: dart\n$Velocity: 100.0\n$Damage: 30\n$Lifetime: 10.0\n"
    "$Flags: ( \"bomb\" \"no radius doubling\" )\n$Weapon Hitpoints: 50\n"
    "$Name: Soft Dart\n@Laser Bitmap: dart\n$Velocity: 100.0\n$Damage: 1\n$Lifetime: 10.0\n"
    "$Flags: ( )\n$Weapon Hitpoints: 20\n"
    "$Name: Hard Dart\n@Laser Bitmap: dart\n$Velocity: 100.0\n$Damage: 1\n$Lifetime: 10.0\n"
    "$Flags: ( )\n$Weapon Hitpoints: 40\n"
    "#End\n";

matrix facing_back()
{
    matrix m = vmd_identity_matrix;
    m.fvec.z = -1.0f;
    m.rvec.x = -1.0f;
    return m;
}

class WeaponWeaponHits : public CollisionWorld {
protected:
    void SetUp() override
    {
        CollisionWorld::SetUp();
        ASSERT_NO_FATAL_FAILURE(load(Interceptable_weapons));
    }
    void TearDown() override
    {
        The_script_state.clear();
        for (const int objnum : m_made) {
            if (Objects[objnum].type == OBJ_WEAPON) {
                obj_delete(objnum);
            }
        }
        CollisionWorld::TearDown();
    }

    // A weapon of the class at the offset, old enough to be shot down, with a
    // team and shooter of its own, flying along orient.
    int weapon_at(const char* name, float x, int team, const matrix& orient = vmd_identity_matrix)
    {
        const int objnum = make_weapon(name, -1, far_point(x), orient);
        if (objnum < 0) {
            return -1;
        }
        m_made.push_back(objnum);
        Objects[objnum].parent_signature = 1000 + static_cast<int>(m_made.size());
        Objects[objnum].last_pos = Objects[objnum].pos;
        Weapons[Objects[objnum].instance].team = team;
        Weapons[Objects[objnum].instance].lifeleft -= 5.0f;
        return objnum;
    }

    static int collide(int a, int b)
    {
        collision_pair pair;
        pair.a = &Objects[a];
        pair.b = &Objects[b];
        return collision_handler_weapon_weapon(&pair);
    }

    static bool destroyed(int objnum)
    {
        const weapon& wp = Weapons[Objects[objnum].instance];
        return (wp.weapon_flags & WF_DESTROYED_BY_WEAPON) != 0 && wp.lifeleft == 0.01f;
    }

    std::vector<int> m_made;
};

TEST_F(WeaponWeaponHits, ShotsOfOneShipAndSameTeamShotsFlyingAlikeAreFinishedAtOnce)
{
    const int a = weapon_at("Pulse Laser", 0.0f, 1);
    const int b = weapon_at("Test Bomb", 0.0f, 2);
    Objects[b].parent_signature = Objects[a].parent_signature;
    EXPECT_EQ(collide(a, b), 1);
    EXPECT_FALSE(destroyed(a));
    EXPECT_FLOAT_EQ(Objects[b].hull_strength, 50.0f);

    const int c = weapon_at("Pulse Laser", 0.0f, 1);
    const int d = weapon_at("Test Bomb", 0.0f, 1);
    EXPECT_EQ(collide(c, d), 1);
    EXPECT_FALSE(destroyed(c));
    EXPECT_FLOAT_EQ(Objects[d].hull_strength, 50.0f);

    // Same team but flying head on: they meet.
    const int e = weapon_at("Pulse Laser", 0.0f, 1, facing_back());
    const int f = weapon_at("Test Bomb", 0.0f, 1);
    EXPECT_EQ(collide(e, f), 1);
    EXPECT_TRUE(destroyed(e));
}

TEST_F(WeaponWeaponHits, AYoungBombIsRetestedUntilTheProfilesDelayHasPassed)
{
    const int laser = weapon_at("Pulse Laser", 0.0f, 1);
    const int bomb = weapon_at("Test Bomb", 0.0f, 2);
    weapon& wp = Weapons[Objects[bomb].instance];
    wp.lifeleft = 10.0f - 1.4f; // the built-in profile waits 1.5 s
    EXPECT_EQ(collide(laser, bomb), 0);
    EXPECT_EQ(collide(laser, bomb), 0);
    EXPECT_FALSE(destroyed(laser));
    wp.lifeleft = 10.0f - 1.6f;
    EXPECT_EQ(collide(laser, bomb), 1);
    EXPECT_TRUE(destroyed(laser));
}

TEST_F(WeaponWeaponHits, WhatEachSideLoses)
{
    // A laser meeting a bomb always goes; the bomb loses the laser's damage
    // and goes only below zero.
    const int laser = weapon_at("Pulse Laser", 0.0f, 1);
    const int bomb = weapon_at("Test Bomb", 0.0f, 2);
    EXPECT_EQ(collide(laser, bomb), 1);
    EXPECT_TRUE(destroyed(laser));
    const float laser_damage = Weapon_info[Weapons[Objects[laser].instance].weapon_info_index].damage;
    EXPECT_FLOAT_EQ(Objects[bomb].hull_strength, 50.0f - laser_damage);
    EXPECT_FALSE(destroyed(bomb));
    Objects[bomb].hull_strength = 5.0f;
    const int second = weapon_at("Pulse Laser", 0.0f, 3);
    collide(second, bomb);
    EXPECT_TRUE(destroyed(bomb));

    // Two bombs destroy each other outright.
    const int b1 = weapon_at("Test Bomb", 0.0f, 1);
    const int b2 = weapon_at("Test Bomb", 0.0f, 2);
    EXPECT_EQ(collide(b1, b2), 1);
    EXPECT_TRUE(destroyed(b1));
    EXPECT_TRUE(destroyed(b2));
    EXPECT_FLOAT_EQ(Objects[b1].hull_strength, 50.0f);

    // Two interceptable shots that both survive: the class with fewer hit
    // points gives way, the first one on a tie.
    struct {
        const char* a;
        const char* b;
        bool a_goes;
        bool b_goes;
    } const cases[] = {
        {"Soft Dart", "Hard Dart", true, false},
        {"Hard Dart", "Soft Dart", false, true},
        {"Hard Dart", "Hard Dart", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " against " + c.b);
        const int a = weapon_at(c.a, 0.0f, 1);
        const int b = weapon_at(c.b, 0.0f, 2);
        EXPECT_EQ(collide(a, b), 1);
        EXPECT_EQ(destroyed(a), c.a_goes);
        EXPECT_EQ(destroyed(b), c.b_goes);
    }
}

TEST_F(WeaponWeaponHits, ABombIsHitAtTwiceItsRadiusUnlessItKeepsIt)
{
    for (const bool doubled : {true, false}) {
        SCOPED_TRACE(doubled ? "doubled" : "kept");
        const int bomb = weapon_at(doubled ? "Test Bomb" : "Tight Bomb", 0.0f, 2);
        const float bomb_radius = Objects[bomb].radius;
        const int laser = weapon_at("Pulse Laser", 0.0f, 1);
        const float gap = Objects[laser].radius + bomb_radius * 1.5f;
        Objects[laser].pos = Objects[laser].last_pos = far_point(gap);
        EXPECT_EQ(collide(laser, bomb), doubled ? 1 : 0);
        EXPECT_EQ(destroyed(laser), doubled);
    }
}

TEST_F(WeaponWeaponHits, AnOverrideOfEitherSideKeepsTheDefaultAway)
{
    for (const int side : {0, 1}) {
        SCOPED_TRACE(side);
        const int laser = weapon_at("Pulse Laser", 0.0f, 1);
        const int bomb = weapon_at("Test Bomb", 0.0f, 2);
        const int overriding = side == 0 ? laser : bomb;
        // An "On Weapon Collision" override counts the sides it is asked
        // for and holds for the overriding one: the laser is asked first.
        ASSERT_TRUE(The_script_state.create_lua_state());
        ASSERT_TRUE(run_script_code("asked = 0"));
        ASSERT_TRUE(add_script_override(
            CHA_COLLIDEWEAPON, "asked = asked + 1 return asked == " + std::to_string(overriding == laser ? 1 : 2)));
        EXPECT_EQ(collide(laser, bomb), 1);
        EXPECT_EQ(script_global_text("asked"), "2");
        The_script_state.clear();
        EXPECT_FALSE(destroyed(laser));
        EXPECT_FLOAT_EQ(Objects[bomb].hull_strength, 50.0f);
    }
}

} // namespace
