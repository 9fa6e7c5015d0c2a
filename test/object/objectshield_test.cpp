/*
 * Checks the four-quadrant shield functions on a ship whose strength limits come from two global
 * hooks. The maximum is 80 in total, so a quadrant holds at most 20. Tests write quadrants or the
 * total directly, call one operation and read the strengths back. The recharge hook scales the
 * limited maximum, and a test that needs half of it swaps the hook after set-up.
 */
#include "object/objectshield.h"

#include "object/object.h"

#include "object_test_support.h"

#include <gtest/gtest.h>

using namespace object_test;

namespace {

float max_shield_80(const object*)
{
    return 80.0f;
}

float recharge_limit_half(const object*)
{
    return 0.5f;
}

float recharge_limit_full(const object*)
{
    return 1.0f;
}

class Shields : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both hooks are set again for each test, so a recharge limit swapped in one test does not
        // reach the next.
        reset_objects();
        Object_ship_hooks.max_shield_strength = max_shield_80;
        Object_ship_hooks.max_shield_recharge = recharge_limit_full;
        ship = &Objects[make_object(OBJ_SHIP)];
    }
    void TearDown() override { reset_objects(); }

    object* ship = nullptr;
};

TEST_F(Shields, TotalsAreSpreadAndClampedPerQuadrant)
{
    // 100 / 4 = 25 is more than a quadrant can hold, so each is cut to 20 and the total reads 80.
    shield_set_total_strength(ship, 100.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(shield_get_quad(ship, i), 20.0f) << i;
    }
    EXPECT_FLOAT_EQ(shield_total_strength(ship), 80.0f);

    object* asteroid = &Objects[make_object(OBJ_ASTEROID)];
    shield_set_total_strength(asteroid, 100.0f);
    EXPECT_FLOAT_EQ(shield_total_strength(asteroid), 0.0f);

    // The 80 stored above is not reported once the flag is set: both getters return 0.
    ship->flags.set(Object::Object_Flags::No_shields);
    EXPECT_FLOAT_EQ(shield_total_strength(ship), 0.0f);
    EXPECT_FLOAT_EQ(shield_get_quad(ship, 0), 0.0f);
}

TEST_F(Shields, DamagePassesThroughWhatTheQuadrantCannotHold)
{
    const struct {
        float damage;
        float left;
        float through;
    } cases[] = {{30.0f, 0.0f, 10.0f}, {15.0f, 5.0f, 0.0f}, {20.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        // Refilled for each case, because the hit before it drained the quadrant.
        shield_set_quad(ship, 1, 20.0f);
        EXPECT_FLOAT_EQ(shield_absorb_damage(ship, 1, c.damage), c.through) << c.damage;
        EXPECT_FLOAT_EQ(shield_get_quad(ship, 1), c.left) << c.damage;
    }
    object* debris = &Objects[make_object(OBJ_DEBRIS)];
    // An object without shields stops nothing, so the whole 30 comes back.
    EXPECT_FLOAT_EQ(shield_absorb_damage(debris, 0, 30.0f), 30.0f);
}

TEST_F(Shields, TransferTakesShareFromTheOthersOnly)
{
    shield_set_quad(ship, 0, 4.0f);
    EXPECT_EQ(ship->shield_quadrant[1], 0.0f);
    shield_transfer(ship, 0, 0.5f);
    EXPECT_FLOAT_EQ(shield_get_quad(ship, 0), 4.0f) << "the others hold nothing to give";

    // 10 at rate 0.5 of 80 would overflow quadrant 0 (max 20): 16 move, from
    // 8 + 8 + 16 = 32, half of each.
    shield_set_quad(ship, 1, 8.0f);
    shield_set_quad(ship, 2, 8.0f);
    shield_set_quad(ship, 3, 16.0f);
    // Quadrant 0 has room for 20 - 4 = 16, which caps the move. Each giver loses the same share,
    // not the same amount, so 8 becomes 4 and 16 becomes 8.
    shield_transfer(ship, 0, 0.5f);
    EXPECT_FLOAT_EQ(shield_get_quad(ship, 0), 20.0f);
    EXPECT_FLOAT_EQ(shield_get_quad(ship, 1), 4.0f);
    EXPECT_FLOAT_EQ(shield_get_quad(ship, 3), 8.0f);
}

TEST_F(Shields, UpOnlyAboveTheThreshold)
{
    // A quadrant's threshold: the larger of 2 and a tenth of its maximum (20).
    shield_set_quad(ship, 2, 2.0f);
    // The comparison is strict: a quadrant at exactly 2 still counts as down.
    EXPECT_FALSE(shield_is_up(ship, 2));
    shield_set_quad(ship, 2, 2.01f);
    EXPECT_TRUE(shield_is_up(ship, 2));

    // The whole shield: the larger of 8 and a tenth of the limited maximum.
    Object_ship_hooks.max_shield_recharge = recharge_limit_half;
    shield_set_total_strength(ship, 0.0f);
    shield_set_quad(ship, 0, 8.0f);
    // Index -1 asks about the whole shield. The limited maximum is 40 and its tenth only 4, so 8
    // decides: a total of 8 is down, 8.5 is up.
    EXPECT_FALSE(shield_is_up(ship, -1));
    shield_set_quad(ship, 1, 0.5f);
    EXPECT_TRUE(shield_is_up(ship, -1));
}

TEST_F(Shields, EqualizeMovesEveryQuadrantTowardTheMeanLessThePenalty)
{
    shield_set_quad(ship, 0, 20.0f);
    shield_equalize(ship, 1.0f, 0.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(shield_get_quad(ship, i), 5.0f) << i;
    }
    shield_set_quad(ship, 0, 20.0f);
    // The quadrants now hold 20, 5, 5 and 5. A full penalty brings the target down to 0, and rate
    // 0.5 goes half way there: 20 becomes 10 and 5 becomes 2.5.
    shield_equalize(ship, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(shield_get_quad(ship, 0), 10.0f);
    EXPECT_FLOAT_EQ(shield_get_quad(ship, 1), 2.5f);
}

TEST_F(Shields, FractionOfTheLimitedMaximum)
{
    Object_ship_hooks.max_shield_recharge = recharge_limit_half;
    shield_set_total_strength(ship, 20.0f);
    // 20 is half of the limited maximum, 80 * 0.5 = 40. Passing true below leaves the recharge
    // limit out and gives the full 80.
    EXPECT_FLOAT_EQ(object_shield_fraction(ship), 0.5f);
    EXPECT_FLOAT_EQ(shield_get_max_strength(ship, true), 80.0f);
}

} // namespace
