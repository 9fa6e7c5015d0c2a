// The shield hit bookkeeping and the player's shield controls on the game
// harness's fixture mission: which record a hit lands in and on which slot,
// the hull flash, the escort row's flash, the equalising penalty and the
// augmenting step, and the hull number of the mini gauge.
#include "hud/hudshield.h"

#include "ai/ai.h"
#include "game_harness.h"
#include "hud/hud.h"
#include "hud/hudescort.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <numeric>

// Plays shield hits and shield controls against live mission objects and reads the results back
// from global records, flash stamps and quadrant arrays. Each fixture test starts its own harness
// mission, makes the Courier the player's target and resets the target record to fit it; a hit
// then has to choose between the player's record, the target's record and neither. The flash
// checks read time left in milliseconds. The controls are tested by summing the quadrants before
// and after, and the last two tests call pure number functions from tables without a mission.
extern int Escort_list_limit;

namespace {

using kest::testing::GameHarness;

class ShieldHits : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        hud_mission_start();
        m_courier = GameHarness::ship_object("Courier");
        ASSERT_NE(m_courier, nullptr);
        // Every record needs at least one quadrant slot besides the hull slot, or the quadrant
        // checks below would index past it.
        ASSERT_GT(m_courier->n_quadrants, 0);
        // The target is written straight into the player's AI, so the record has to be sized by
        // hand in the next step.
        Player_ai->target_objnum = OBJ_INDEX(m_courier);
        hud_shield_hit_timers_reset(m_courier);
    }

    static float total(const object* objp)
    {
        return std::accumulate(objp->shield_quadrant.begin(), objp->shield_quadrant.end(), 0.0f);
    }

    GameHarness m_game;
    object* m_courier = nullptr;
};

TEST_F(ShieldHits, RecordsAreSizedForTheirShips)
{
    // The hull slot follows the quadrant slots: a ship with 4 quadrants uses slots 0 to 3 for them
    // and slot 4 for the hull, 5 in all.
    const shield_hit_info& player = Shield_hit_data[SHIELD_HIT_PLAYER];
    EXPECT_EQ(player.hull_hit_index, Player_obj->n_quadrants);
    EXPECT_EQ(player.slot_count, Player_obj->n_quadrants + 1);
    ASSERT_EQ(player.hit_until.size(), static_cast<std::size_t>(player.slot_count));
    for (stamp s : player.hit_until) {
        EXPECT_TRUE(stamp_passed(s)) << "no flash runs at the start";
    }
    // Without an object there are no quadrants, so the hull slot is the only one and sits at index
    // 0.
    shield_hit_info none;
    hud_shield_hit_reset(nullptr, &none);
    EXPECT_EQ(none.hull_hit_index, 0);
    EXPECT_EQ(none.slot_count, 1);
}

TEST_F(ShieldHits, AQuadrantHitFlashesItsDisplaySlotAndAHullHitTheHull)
{
    const shield_hit_info& target = Shield_hit_data[SHIELD_HIT_TARGET];
    hud_shield_quadrant_hit(m_courier, 0);
    EXPECT_EQ(stamp_until(target.hit_until[Quadrant_display_order[0]]), 300);
    EXPECT_TRUE(stamp_passed(target.hit_until[0])) << "quadrant 0 is shown at position 1";

    // Clearing the stamp first means the 1400 ms read below can only come from this hull hit.
    targetbox_flash_until[TBOX_FLASH_HULL] = 0;
    // Quadrant -1 stands for a hit on the hull.
    hud_shield_quadrant_hit(m_courier, -1);
    EXPECT_EQ(stamp_until(target.hit_until[target.hull_hit_index]), 300);
    EXPECT_EQ(stamp_until(targetbox_flash_until[TBOX_FLASH_HULL]), 1400);

    // The player's own ship uses the player's record; other ships none.
    hud_shield_quadrant_hit(Player_obj, 2);
    EXPECT_EQ(stamp_until(Shield_hit_data[SHIELD_HIT_PLAYER].hit_until[2]), 300);
    // A copy is needed because target refers to the live record; comparing whole vectors shows
    // that no slot changed at all.
    const std::vector<stamp> before = target.hit_until;
    hud_shield_quadrant_hit(GameHarness::ship_object("Gunship"), 3);
    EXPECT_EQ(target.hit_until, before);
}

TEST_F(ShieldHits, ATargetSetWithoutTheHudTakesItsHitOnARecordSizedForIt)
{
    // An order or a script sets the target; the HUD's targeting never saw it.
    shield_hit_info& target = Shield_hit_data[SHIELD_HIT_TARGET];
    // An empty record has no slots, so the hit must size it for the Courier before it writes a
    // stamp.
    target = shield_hit_info();
    Player_ai->target_objnum = OBJ_INDEX(m_courier);
    hud_shield_quadrant_hit(m_courier, 2);
    ASSERT_EQ(target.hull_hit_index, m_courier->n_quadrants);
    ASSERT_EQ(target.hit_until.size(), static_cast<std::size_t>(m_courier->n_quadrants + 1));
    EXPECT_EQ(stamp_until(target.hit_until[Quadrant_display_order[2]]), 300);

    // A record left sized for a ship of fewer quadrants.
    hud_shield_hit_reset(nullptr, &target);
    // The record now has a single slot, so writing quadrant 3 without resizing would run past its
    // end.
    hud_shield_quadrant_hit(m_courier, 3);
    ASSERT_EQ(target.hull_hit_index, m_courier->n_quadrants);
    EXPECT_EQ(stamp_until(target.hit_until[Quadrant_display_order[3]]), 300);
    hud_shield_quadrant_hit(m_courier, -1);
    EXPECT_EQ(stamp_until(target.hit_until[target.hull_hit_index]), 300);
}

TEST_F(ShieldHits, AHitOnAnEscortedShipFlashesItsRow)
{
    Escort_list_limit = 3;
    Ships[m_courier->instance].flags.set(Ship::Ship_Flags::Escort);
    hud_escort_list_rebuild(true);
    // The checks below read row 0, so they mean something only if the Courier is the ship in it.
    ASSERT_EQ(hud_escort_get_objnum(0), OBJ_INDEX(m_courier));
    hud_shield_quadrant_hit(m_courier, 1);
    EXPECT_EQ(stamp_until(Escort_entries[0].flash_end), 1400);
    EXPECT_EQ(stamp_until(Escort_entries[0].flash_next), 200);
    hud_escort_clear_all(true);
}

TEST_F(ShieldHits, EqualisingCostsTwoPercentAtMostOnceASecond)
{
    object* objp = Player_obj;
    ASSERT_GE(objp->n_quadrants, 2);
    const float max_quad = shield_get_max_strength(objp) / objp->n_quadrants;
    std::fill(objp->shield_quadrant.begin(), objp->shield_quadrant.end(), max_quad * 0.5f);
    // One weak quadrant gives the equalising something to level. With 4 quadrants the sum is 0.1 +
    // 3 * 0.5 = 1.6 of a full quadrant; after the 2 percent loss 1.568 remains, or 0.392 in each.
    objp->shield_quadrant[0] = max_quad * 0.1f;
    const float sum = total(objp);
    // No penalty wait is running, so the first call has to charge it.
    Player->shield_penalty_stamp = -1;
    hud_shield_equalize(objp, Player);
    EXPECT_NEAR(total(objp), sum * 0.98f, sum * 1e-4f);
    EXPECT_NEAR(objp->shield_quadrant[0], objp->shield_quadrant[1], 1e-3f);

    const int start = stamp_ticker;
    stamp_ticker = start + 500;
    // The shield is made uneven again, which changes the sum, so the total is measured afresh
    // before each call.
    objp->shield_quadrant[0] = max_quad * 0.1f;
    const float second = total(objp);
    hud_shield_equalize(objp, Player);
    EXPECT_NEAR(total(objp), second, second * 1e-4f) << "the penalty waits a second";

    // Exactly 1000 ms after the first penalty the next one is due; the boundary itself counts as
    // passed.
    stamp_ticker = start + 1000;
    objp->shield_quadrant[0] = max_quad * 0.1f;
    const float third = total(objp);
    hud_shield_equalize(objp, Player);
    EXPECT_NEAR(total(objp), third * 0.98f, third * 1e-4f);
    // The clock is global, so later tests get it back where it was.
    stamp_ticker = start;
}

TEST_F(ShieldHits, AugmentingMovesAStepOfTheShieldIntoOneQuadrant)
{
    object* objp = Player_obj;
    const float max_strength = shield_get_max_strength(objp);
    const float max_quad = max_strength / objp->n_quadrants;
    std::fill(objp->shield_quadrant.begin(), objp->shield_quadrant.end(), max_quad * 0.5f);
    const float sum = total(objp);
    hud_augment_shield_quadrant(objp, 2);
    // The step is 8.3 percent of the whole shield, not of one quadrant. With 4 quadrants that is
    // 0.332 of a full quadrant, so quadrant 2 ends at 0.832 and nothing is cut off at the top; the
    // others pay for it and the sum holds.
    EXPECT_NEAR(objp->shield_quadrant[2], max_quad * 0.5f + 0.083f * max_strength, 1e-3f);
    EXPECT_NEAR(total(objp), sum, 1e-3f);
}

TEST_F(ShieldHits, PointShieldClassesAugmentTheQuadrantTheirTableNamesForADirection)
{
    object* objp = Player_obj;
    ship_info& sip = Ship_info[Player_ship->ship_info_index];
    // Ship_info entries are shared by every ship of the class, so the changed fields are put back
    // at the end.
    const auto saved_flags = sip.flags;
    const int saved_right = sip.shield_point_right;
    const int saved_front = sip.shield_point_front;
    sip.flags.set(Ship::Class_Flags::Model_point_shields);
    sip.shield_point_right = -1; // right leaves the shield alone
    sip.shield_point_front = 3;
    const float max_strength = shield_get_max_strength(objp);
    const float half = max_strength / objp->n_quadrants * 0.5f;
    std::fill(objp->shield_quadrant.begin(), objp->shield_quadrant.end(), half);

    // Direction 0 is right, whose entry of -1 must leave every quadrant as it was.
    hud_augment_shield_quadrant(objp, 0);
    for (float q : objp->shield_quadrant) {
        EXPECT_FLOAT_EQ(q, half);
    }
    hud_augment_shield_quadrant(objp, 1); // front: shield point 3
    EXPECT_NEAR(objp->shield_quadrant[3], half + 0.083f * max_strength, 1e-3f);
    // Quadrant 1 lost strength as a donor, which shows that direction 1 was looked up and not used
    // as a quadrant index.
    EXPECT_LT(objp->shield_quadrant[1], half);
    sip.flags = saved_flags;
    sip.shield_point_right = saved_right;
    sip.shield_point_front = saved_front;
}

TEST(ShieldMini, HullNumberAndItsDigits)
{
    // Fractions above 1 are held at 100, and 0.995 already reads 100. A hull at 0.004 reads 1
    // instead of 0, so in this table 0 appears only for a hull that is gone.
    const struct {
        float fraction;
        int number;
        int digits;
    } cases[] = {{1.2f, 100, 3}, {1.0f, 100, 3}, {0.995f, 100, 3}, {0.5f, 50, 2}, {0.1f, 10, 2}, {0.09f, 9, 1},
        {0.004f, 1, 1}, {0.0f, 0, 1}};
    for (const auto& c : cases) {
        int digits = 0;
        EXPECT_EQ(hud_shield_hull_number(c.fraction, &digits), c.number) << c.fraction;
        EXPECT_EQ(digits, c.digits) << c.fraction;
    }
}

TEST(ShieldIcon, QuadrantLevels)
{
    const int saved = HUD_color_alpha;
    HUD_color_alpha = 8;
    // The cut-off is a strength of 0.1, not a fraction: 0.09 gives -1 and 0.1 gives level 0. The
    // quadrant count matters too, as 12.5 of 25 gives level 7 with 4 quadrants but 9 with 10.
    const struct {
        float strength;
        int quadrants;
        int level;
    } cases[] = {{0.09f, 4, -1}, {0.1f, 4, 0}, {25.0f, 4, 15}, {12.5f, 4, 7}, {25.0f, 10, 15}, {12.5f, 10, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(hud_shield_quadrant_level(c.strength, 25.0f, c.quadrants), c.level)
            << c.strength << " " << c.quadrants;
    }
    HUD_color_alpha = saved;
}

} // namespace
