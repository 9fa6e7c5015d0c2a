// Training operators in the game harness: keys pressed and ignored, targets
// taken, ammunition left, orders, the armed fly path and speed, flashing
// gauges and the special checks.
#include "sexp_game_fixture.h"

#include "sexp/sexp_training_operators.h"

#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "io/controlsconfig.h"
#include "io/key.h"
#include "io/timer.h"
#include "mission/missiontraining.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

using kest::testing::GameHarness;

namespace {

// The tests play the part of the per-frame code by writing globals directly: Control_actions,
// Ignored_keys, training_watch and Training_failure. The fixture therefore clears these around a
// test, so that one test's stamps and flags do not answer another's formulas.
class TrainingOperators : public sexp_game_test::OwnGame {
protected:
    void SetUp() override
    {
        OwnGame::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the lines below would run on a game that was not set up.
        if (HasFatalFailure()) {
            return;
        }
        control_defaults_build();
        std::fill(std::begin(Ignored_keys), std::end(Ignored_keys), 0);
        training_context_reset();
    }
    void TearDown() override
    {
        control_defaults_build();
        std::fill(std::begin(Ignored_keys), std::end(Ignored_keys), 0);
        training_context_reset();
        // GaugesFlashAndSpecialChecks sets this flag, and SetUp does not clear it.
        Training_failure = false;
    }
};

TEST_F(TrainingOperators, KeysPressedAndIgnored)
{
    // The keys name the actions' default keys: A forward thrust, Shift-H the
    // previous closest hostile; no action has F1.
    expect_values({
        // An action never used.
        {"( key-pressed \"A\" )", SEXP_FALSE, SEXP_FALSE},
        {"( key-pressed \"F1\" )", SEXP_FALSE, SEXP_FALSE},
    });
    // Writing the current stamp_ticker stands in for a key press at this moment. A formula's delay
    // is then measured from this stamp, which is why "A" with 5 seconds is still false below.
    Control_actions[FORWARD_THRUST].last_used = stamp_ticker;
    Control_actions[TARGET_PREV_CLOSEST_HOSTILE].last_used = stamp_ticker;
    expect_values({
        {"( key-pressed \"A\" )", SEXP_TRUE, SEXP_TRUE},
        {"( key-pressed \"A\" 0 )", SEXP_TRUE, SEXP_TRUE},
        {"( key-pressed \"A\" 5 )", SEXP_FALSE, SEXP_FALSE},
        {"( key-pressed \"Shift-H\" )", SEXP_TRUE, SEXP_TRUE},
        {"( key-pressed \"H\" )", SEXP_FALSE, SEXP_FALSE},
        {"( key-pressed \"A\" ( hits-left \"Raider\" ) )", SEXP_FALSE, SEXP_FALSE},
    });
    // At 6 seconds the press is older than the 5-second delay, so the formula that was false above
    // turns true with no new press.
    game.run_until(6.0f);
    expect_values({{"( key-pressed \"A\" 5 )", SEXP_TRUE, SEXP_TRUE}});

    expect_values({{"( ignore-key 3 \"A\" \"F1\" \"Shift-H\" )", SEXP_TRUE, SEXP_TRUE}});
    // "F1" sits between the two bound keys, so the checks on both sides of it show that a key
    // without an action is skipped and does not end the list.
    EXPECT_EQ(Ignored_keys[FORWARD_THRUST], 3);
    EXPECT_EQ(Ignored_keys[TARGET_PREV_CLOSEST_HOSTILE], 3);
    // A count that is not known yet leaves the earlier 3 in place.
    game.evaluate("( ignore-key ( hits-left \"Raider\" ) \"A\" )");
    EXPECT_EQ(Ignored_keys[FORWARD_THRUST], 3);
}

TEST_F(TrainingOperators, TargetsTaken)
{
    // Nothing records the player's target: a present ship is not targeted.
    expect_values({
        {"( targeted \"Alpha 2\" )", SEXP_FALSE, SEXP_FALSE},
        {"( targeted \"Raider\" )", SEXP_FALSE, SEXP_FALSE},
        {"( node-targeted \"Nowhere\" )", SEXP_FALSE, SEXP_FALSE},
        {"( missile-locked )", SEXP_FALSE, SEXP_FALSE},
    });

    object* gunship = GameHarness::ship_object("Gunship");
    // The watch identifies the target by object number, not by ship number, hence OBJ_INDEX. The
    // stamp beside it says since when it has been the target: 0 seconds is met at once, 2 seconds
    // is not.
    training_watch.target_object = OBJ_INDEX(gunship);
    training_watch.target_stamp = stamp_ticker;
    expect_values({
        {"( targeted \"Gunship\" )", SEXP_TRUE, SEXP_TRUE},
        {"( targeted \"Gunship\" 0 )", SEXP_TRUE, SEXP_TRUE},
        {"( targeted \"Gunship\" 2 )", SEXP_FALSE, SEXP_FALSE},
        {"( targeted \"Alpha 2\" )", SEXP_FALSE, SEXP_FALSE},
        // No subsystem targeted.
        {"( targeted \"Gunship\" 0 \"turret01\" )", SEXP_FALSE, SEXP_FALSE},
    });
    // The watch holds a pointer to the subsystem itself. The first formula below spells it
    // "TURRET01s" and still matches, while "radar" on the same ship does not.
    training_watch.targeted_subsystem = ship_subsystem_by_name(&Ships[gunship->instance], "turret01");
    ASSERT_NE(training_watch.targeted_subsystem, nullptr);
    expect_values({
        {"( targeted \"Gunship\" 0 \"TURRET01s\" )", SEXP_TRUE, SEXP_TRUE},
        {"( targeted \"Gunship\" 0 \"radar\" )", SEXP_FALSE, SEXP_FALSE},
    });

    // A ship that left is known never to be targeted.
    training_watch.targeted_subsystem = nullptr;
    game.depart("Gunship");
    game.step();
    // A plain miss is stored as SEXP_FALSE and may change later. Here the stored value is
    // SEXP_KNOWN_FALSE, which tells the departed ship from one merely not targeted.
    expect_values({{"( targeted \"Gunship\" )", 0, SEXP_KNOWN_FALSE}});
}

TEST_F(TrainingOperators, AmmunitionDepleted)
{
    ship* alpha2 = &Ships[GameHarness::ship_index("Alpha 2")];
    // One loaded bank beside an empty one shows that every bank has to be empty: 4 and 0 rounds
    // still answer 0.
    alpha2->weapons.num_secondary_banks = 2;
    alpha2->weapons.secondary_bank_ammo[0] = 4;
    alpha2->weapons.secondary_bank_ammo[1] = 0;
    game.depart("Gunship");
    game.step();
    expect_values({
        // No ballistic primaries: nothing to deplete.
        {"( primaries-depleted \"Alpha 2\" )", 1, 1},
        {"( secondaries-depleted \"Alpha 2\" )", 0, 0},
        {"( primaries-depleted \"Raider\" )", 0, SEXP_NAN},
        {"( secondaries-depleted \"Gunship\" )", 0, SEXP_NAN_FOREVER},
    });
    // With the 4 rounds gone both banks hold 0, and the same formula goes from 0 to 1.
    alpha2->weapons.secondary_bank_ammo[0] = 0;
    expect_values({{"( secondaries-depleted \"Alpha 2\" )", 1, 1}});
}

TEST_F(TrainingOperators, FlyPathAndSpeedContext)
{
    expect_values({
        {"( waypoint-missed )", SEXP_FALSE, SEXP_FALSE},
        {"( path-flown )", SEXP_FALSE, SEXP_FALSE},
        {"( speed 0 )", SEXP_FALSE, SEXP_FALSE},
        {"( set-training-context-fly-path \"Nowhere\" 10 )", SEXP_TRUE, SEXP_TRUE},
    });
    // The operator answers true even for a path that does not exist, so only the flags show that
    // nothing was armed.
    EXPECT_EQ(training_watch.flags, 0);

    // A stale value from an earlier path. Arming has to discard it, or a reached waypoint beyond
    // the goal would make waypoint-missed true straight away.
    training_watch.reached_waypoint = 4;
    expect_values({{"( set-training-context-fly-path \"Patrol\" 10 )", SEXP_TRUE, SEXP_TRUE}});
    EXPECT_EQ(training_watch.flags, TRAINING_CONTEXT_FLY_PATH);
    expect_values({
        {"( waypoint-missed )", SEXP_FALSE, SEXP_FALSE},
        {"( waypoint-twice )", SEXP_FALSE, SEXP_FALSE},
        {"( path-flown )", SEXP_FALSE, SEXP_FALSE},
    });
    // What the per-frame check would record.
    struct progress_case {
        int passed;
        int reached;
        int missed;
        int twice;
        int flown;
    };
    // Reaching a waypoint ahead of the goal (goal 0, reached 1) is a miss. With the goal at 2,
    // falling back to 0 counts as twice, while 1 is the normal place just behind the goal. The
    // path counts as flown in both rows with goal 2.
    const progress_case cases[] = {
        {0, 1, SEXP_TRUE, SEXP_FALSE, SEXP_FALSE},
        {2, 0, SEXP_FALSE, SEXP_TRUE, SEXP_TRUE},
        {2, 1, SEXP_FALSE, SEXP_FALSE, SEXP_TRUE},
    };
    for (const progress_case& c : cases) {
        // The trace number joins both inputs: goal 2 with reached 1 prints 21.
        SCOPED_TRACE(c.passed * 10 + c.reached);
        training_watch.goal_waypoint = c.passed;
        training_watch.reached_waypoint = c.reached;
        EXPECT_EQ(game.evaluate("( waypoint-missed )").returned, c.missed);
        EXPECT_EQ(game.evaluate("( waypoint-twice )").returned, c.twice);
        EXPECT_EQ(game.evaluate("( path-flown )").returned, c.flown);
    }

    expect_values({{"( set-training-context-speed 10 ( hits-left \"Raider\" ) )", SEXP_TRUE, SEXP_TRUE}});
    // An upper speed not known yet must leave the check unarmed, though the operator again answers
    // true.
    EXPECT_EQ(training_watch.flags & TRAINING_CONTEXT_SPEED, 0);
    expect_values({{"( set-training-context-speed 10 40 )", SEXP_TRUE, SEXP_TRUE}});
    // The flags are tested by bit because the fly-path flag was set earlier in this test.
    EXPECT_NE(training_watch.flags & TRAINING_CONTEXT_SPEED, 0);
    expect_values({{"( speed 0 )", SEXP_FALSE, SEXP_FALSE}});
    // Arming alone gave false above. These stamps say that the speed came into range just now, so
    // 0 seconds is met and 3 seconds is not.
    training_watch.speed_in_range = stamp_ticker;
    training_watch.speed_stamp = stamp_ticker;
    expect_values({{"( speed 0 )", 1, SEXP_KNOWN_TRUE}, {"( speed 3 )", SEXP_FALSE, SEXP_FALSE}});
}

TEST_F(TrainingOperators, GaugesFlashAndSpecialChecks)
{
    ship_info& sip = Ship_info[static_cast<std::size_t>(Ships[GameHarness::ship_index("Alpha 1")].ship_info_index)];
    // The gauge joins the list of Alpha 1's ship class, which owns it from here on.
    sip.hud_gauges.push_back(std::make_unique<HudGauge>(HUD_TARGET_MINI_ICON, false, 0, 0, 0, "Mini", nullptr,
        nullptr, 0, 0));
    // The reference stays good even if the list grows, since the unique_ptr may move but the gauge
    // it points to does not.
    HudGauge& mini = *sip.hud_gauges.back();
    // A flashing gauge turns on within a frame; an unknown name flashes nothing.
    expect_values({{"( flash-hud-gauge \"NO_SUCH_GAUGE\" )", SEXP_TRUE, SEXP_TRUE}});
    game.step();
    EXPECT_EQ(mini.flashState(), -1);
    // The name is passed exactly as spelled here; this spelling is the one that reaches the
    // HUD_TARGET_MINI_ICON gauge.
    expect_values({{"( flash-hud-gauge \"TARGER_MINI_ICON\" )", SEXP_TRUE, SEXP_TRUE}});
    game.step();
    EXPECT_EQ(mini.flashState(), 1);

    expect_values({
        {"( special-check 2000 )", 0, 0},
        {"( special-check 14 )", SEXP_FALSE, SEXP_FALSE},
        {"( special-check ( hits-left \"Raider\" ) )", SEXP_FALSE, SEXP_FALSE},
        {"( reset-orders )", SEXP_TRUE, SEXP_TRUE},
    });
    // Check 2000 follows this flag: 0 before it is set, 1 after.
    Training_failure = true;
    expect_values({{"( special-check 2000 )", 1, 1}});
}

} // namespace
