// Ship queries in the game harness: hull, shields, subsystems, energy,
// docking, counts and the player's kills and throttle, with the not-a-number
// answers of ships still to arrive and ships gone, and the percentages that
// round and those that truncate.
#include "sexp_game_fixture.h"

#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "ai/autopilot.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace {

// Fixture that starts a fresh game and looks up Alpha 2 for tests that write straight into its
// records. Formulas then run as text against that state. Each expect_values row holds the formula,
// the number it returns and the value stored in its node: a plain nonzero number stores 1, zero
// stores 0, and a ship that can't be read returns 0 but stores a not-a-number mark.
class ShipQueries : public sexp_game_test::OwnGame
{
protected:
    void SetUp() override
    {
        OwnGame::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // lookups below would run against a game that never started.
        if (HasFatalFailure()) {
            return;
        }
        alpha2 = &Ships[GameHarness::ship_index("Alpha 2")];
        alpha2_obj = GameHarness::ship_object("Alpha 2");
    }

    // Borrowed pointers into the game's own tables, null until SetUp has succeeded.
    ship* alpha2 = nullptr;
    object* alpha2_obj = nullptr;
};

TEST_F(ShipQueries, ShipsToArriveAndShipsGoneAreNoNumbers)
{
    // Gunship has to leave before the formulas run, so that its answers are the permanent kind.
    // Raider can still arrive and stays at plain SEXP_NAN. The name Nobody depends on the
    // operator: hits-left gives the plain mark, get-power-output the permanent one. The is-nan
    // operator carries the permanence over into SEXP_KNOWN_TRUE.
    game.depart("Gunship");
    expect_values({
        {"( hits-left \"Raider\" )", 0, SEXP_NAN},
        {"( hits-left \"Gunship\" )", 0, SEXP_NAN_FOREVER},
        {"( hits-left \"Nobody\" )", 0, SEXP_NAN},
        {"( is-nan ( hits-left \"Raider\" ) )", 1, 1},
        {"( is-nan ( hits-left \"Gunship\" ) )", 1, SEXP_KNOWN_TRUE},
        {"( is-nan ( hits-left \"Alpha 2\" ) )", 0, 0},
        {"( shields-left \"Gunship\" )", 0, SEXP_NAN_FOREVER},
        {"( get-power-output \"Raider\" )", 0, SEXP_NAN},
        {"( get-power-output \"Nobody\" )", 0, SEXP_NAN_FOREVER},
    });
}

// Values that end in exactly one half tell rounding from truncation: 12.5 gives 13 for the hull
// and 12 for the afterburner.
TEST_F(ShipQueries, PercentagesRoundOrTruncate)
{
    ASSERT_NE(alpha2, nullptr);
    // 25 of 200 hit points: 12.5 percent, rounded away from zero.
    alpha2_obj->hull_strength = 25.0f;
    // 37.5 of 300 afterburner fuel: 12.5 percent, truncated.
    alpha2->afterburner_fuel = 37.5f;
    // 37.5 of 100 weapon energy: truncated too.
    alpha2->weapon_energy = 37.5f;
    // The full strength of a quadrant is kept for the refill further down. Were it zero, full and
    // empty shields would look the same, hence the assertion.
    const float quadrant = shield_get_max_quad(alpha2_obj);
    ASSERT_GT(quadrant, 0.0f);
    for (int i = 0; i < alpha2_obj->n_quadrants; ++i) {
        shield_set_quad(alpha2_obj, i, 0.0f);
    }
    // Both ships read 0 for shields-left, yet Cargo 1 answers shield-quad-low with a known false
    // while Alpha 2, with its quadrants emptied, is low even at a limit of 0.
    expect_values({
        {"( hits-left \"Alpha 2\" )", 13, 1},
        {"( afterburner-energy-pct \"Alpha 2\" )", 12, 1},
        {"( shields-left \"Alpha 2\" )", 0, 0},
        {"( weapon-energy-pct \"Alpha 2\" )", 37, 1},
        {"( shields-left \"Cargo 1\" )", 0, 0},
        {"( shield-quad-low \"Cargo 1\" 50 )", 0, SEXP_KNOWN_FALSE},
        {"( shield-quad-low \"Alpha 2\" 0 )", 1, 1},
    });

    // One quadrant of four half full: an eighth of the whole.
    for (int i = 0; i < alpha2_obj->n_quadrants; ++i) {
        shield_set_quad(alpha2_obj, i, quadrant);
    }
    expect_values({{"( shields-left \"Alpha 2\" )", 100, 1}, {"( shield-quad-low \"Alpha 2\" 99 )", 0, 0}});
    // Only quadrant 0 drops, to 50 percent, and the others stay full. The limit is therefore
    // tested against a single quadrant and includes its own value: 50 is low, 49 is not.
    shield_set_quad(alpha2_obj, 0, quadrant / 2.0f);
    expect_values({{"( shield-quad-low \"Alpha 2\" 50 )", 1, 1}, {"( shield-quad-low \"Alpha 2\" 49 )", 0, 0}});

    // A class without hull points leaves nothing to simulate.
    alpha2_obj->simulated_hull_strength = 100.0f;
    // 100 of the 200 hit points is 50 percent; the real hull, still at 25, plays no part.
    expect_values({{"( sim-hits-left \"Alpha 2\" )", 50, 1}});
    alpha2_obj->simulated_hull_strength = -5.0f;
    expect_values({{"( sim-hits-left \"Alpha 2\" )", 0, 0}});
    alpha2->ship_max_hull_strength = 0.0f;
    expect_values({{"( sim-hits-left \"Alpha 2\" )", 0, 0}});
}

TEST_F(ShipQueries, EnergyTransferLevels)
{
    // The raised engine level reads back as 6 and recharges at 50 percent, which fits twelve
    // steps: 6/12 is 50, and the shield's 4/12 is 33.3, cut to 33.
    alpha2->ets_engine_index = 6;
    // System names ignore case but must match whole: "ENGINE" works, while "engines" gives the
    // permanent mark because the text of a formula won't change. Raider may still arrive, so it
    // gets the plain one.
    expect_values({
        {"( get-ets-value \"Engine\" \"Alpha 2\" )", 6, 1},
        {"( get-ets-value \"ENGINE\" \"Alpha 2\" )", 6, 1},
        {"( get-ets-value \"shield\" \"Alpha 2\" )", 4, 1},
        {"( get-ets-value \"engines\" \"Alpha 2\" )", 0, SEXP_NAN_FOREVER},
        {"( get-ets-value \"Engine\" \"Raider\" )", 0, SEXP_NAN},
        {"( engine-recharge-pct \"Alpha 2\" )", 50, 1},
        {"( shield-recharge-pct \"Alpha 2\" )", 33, 1},
        {"( weapon-recharge-pct \"Alpha 2\" )", 33, 1},
    });
}

TEST_F(ShipQueries, SubsystemsByNameAndType)
{
    ship* gunship = &Ships[GameHarness::ship_index("Gunship")];
    ship_subsys* turret = ship_subsystem_by_name(gunship, "turret01");
    ASSERT_NE(turret, nullptr);
    turret->current_hits = turret->max_hits / 4.0f;
    // The hit points were written directly into the turret, so the ship's totals must be
    // recomputed before the query by type can show 25 percent for turrets.
    ship_recompute_subsystem_totals(gunship);
    expect_values({
        {"( hits-left-subsystem \"Gunship\" \"turret01\" )", 25, 1},
        {"( hits-left-subsystem \"Gunship\" \"turret01\" ( true ) )", 25, 1},
        {"( hits-left-subsystem-specific \"Gunship\" \"Radar\" )", 100, 1},
        {"( hits-left-subsystem-generic \"Gunship\" \"turrets\" )", 25, 1},
        {"( hits-left-subsystem-generic \"Gunship\" \"None\" )", 0, 0},
        {"( hits-left-subsystem-generic \"Gunship\" \"Engines\" )", 100, 1},
    });
    // A name that isn't on the ship and a type that can't be used both warn, but they settle
    // differently: the name leaves plain SEXP_NAN, the Unknown type SEXP_NAN_FOREVER.
    const FormulaEvaluation missing = game.evaluate("( hits-left-subsystem \"Gunship\" \"nothing\" )");
    EXPECT_EQ(missing.stored, SEXP_NAN);
    EXPECT_TRUE(missing.warned("Invalid subsystem 'nothing' passed to hits-left-subsystem")) << missing.log;
    const FormulaEvaluation unknown = game.evaluate("( hits-left-subsystem-generic \"Gunship\" \"Unknown\" )");
    EXPECT_EQ(unknown.stored, SEXP_NAN_FOREVER);
    EXPECT_TRUE(unknown.warned("Cannot use SUBSYSTEM_UNKNOWN in hits-left-subsystem-generic!"));
    EXPECT_TRUE(game.evaluate("( hits-left-subsystem-generic \"Gunship\" \"Bogus\" )")
                    .warned("Subsystem type 'Bogus' not recognized in hits-left-subsystem-generic!"));
}

TEST_F(ShipQueries, VisibilityFollowsThePlayersSensors)
{
    ASSERT_NE(Player_ship, nullptr);
    // A wingman is fully visible (2); a ship still to arrive is no number.
    expect_values({
        {"( is-ship-visible \"Alpha 2\" )", 2, SEXP_TRUE},
        {"( is-ship-visible \"Raider\" )", 0, SEXP_NAN},
    });
    // Primitive sensors see a ship vaguely (1) within their range, else not.
    Player_ship->flags.set(Ship::Ship_Flags::Primitive_sensors);
    // Alpha 2's distance lies between the two ranges tried, 100000 and 1, so the answer drops from
    // 1 to 0 with nothing but the range changed.
    Player_ship->primitive_sensor_range = 100000;
    expect_values({{"( is-ship-visible \"Alpha 2\" )", 1, SEXP_TRUE}});
    Player_ship->primitive_sensor_range = 1;
    expect_values({{"( is-ship-visible \"Alpha 2\" )", 0, SEXP_FALSE}});
    // Ordinary sensors come back first, so that the network answer below can't be put down to the
    // primitive ones.
    Player_ship->flags.remove(Ship::Ship_Flags::Primitive_sensors);
    // A network game never answers.
    Game_mode |= GM_MULTIPLAYER;
    expect_stored({{"( is-ship-visible \"Alpha 2\" )", SEXP_NAN_FOREVER}});
    // Game_mode is global, and a bit left set would carry the network mode into later tests.
    Game_mode &= ~GM_MULTIPLAYER;
}

TEST_F(ShipQueries, OnlyDirectDockingCounts)
{
    object* cargo = GameHarness::ship_object("Cargo 1");
    ASSERT_NE(cargo, nullptr);
    // Alpha 2 docks to the cargo box, which the courier holds.
    dock_link_objects(cargo, 1, alpha2_obj, 0);
    // Cargo 1 touches both neighbours, so naming both is true. Courier and Alpha 2 are joined only
    // through the box, which is false. With no names to fail, the answer is true.
    expect_values({
        {"( is-docked \"Courier\" )", 1, 1},
        {"( is-docked \"Gunship\" )", 0, 0},
        {"( is-docked \"Courier\" \"Cargo 1\" )", 1, 1},
        {"( is-docked \"Cargo 1\" \"Courier\" \"Alpha 2\" )", 1, 1},
        {"( is-docked \"Courier\" \"Alpha 2\" )", 0, 0},
        {"( is-docked \"Courier\" \"Raider\" )", 0, SEXP_NAN},
        {"( is-docked )", 1, 1},
    });
    // Undoes only the link made here; the courier keeps its hold on the box.
    dock_unlink_objects(cargo, alpha2_obj);
}

TEST_F(ShipQueries, CountsHotkeysAndOrders)
{
    game.arrive("Raider");
    // Wings count by their ships and unknown names add nothing: Alpha and Beta have two each,
    // making 4, and Beta's two with Courier and Raider make 4 again. An unknown name placed first
    // does turn time-elapsed-last-order false, though Alpha 2 alone is true. The -1 answers store
    // 1, as they aren't zero.
    expect_values({
        {"( num-ships-in-wing \"Alpha\" \"Beta\" \"Nobody\" )", 4, 1},
        {"( num-ships-in-battle )", 8, 1},
        {"( num-ships-in-battle \"Beta\" \"Courier\" \"Raider\" \"Nobody\" )", 4, 1},
        {"( get-hotkey \"Gunship\" )", -1, 1},
        {"( get-num-countermeasures \"Alpha 2\" )", alpha2->countermeasures_left, alpha2->countermeasures_left != 0},
        {"( is_tagged \"Alpha 2\" )", 0, 0},
        {"( is-nav-linked \"Alpha 2\" )", 0, 0},
        {"( time-elapsed-last-order 5 \"Alpha 2\" )", 1, 1},
        {"( time-elapsed-last-order 5 \"Nobody\" \"Alpha 2\" )", 0, 0},
        {"( get-fov )", -1, 1},
    });

    // A fresh order counts until the seconds have passed since it was given.
    ai_goal& order = Ai_info[alpha2->ai_index].goals[0];
    order.goal_code = AI_GOAL_CHASE;
    // Issued at the present mission time, the order is zero seconds old: too young for a limit of
    // 5, old enough for a limit of 0.
    order.time_issued = game.mission_time();
    expect_values({
        {"( time-elapsed-last-order 5 \"Alpha 2\" )", 0, 0},
        {"( time-elapsed-last-order 5 \"Alpha 2\" \"Beta\" )", 1, 1},
        {"( time-elapsed-last-order 0 \"Alpha 2\" )", 1, 1},
    });
    // The warp-out order never counts.
    order.goal_code = AI_GOAL_WARP;
    // The time of issue is unchanged, so the turn from 0 to 1 comes from the goal code alone.
    expect_values({{"( time-elapsed-last-order 5 \"Alpha 2\" )", 1, 1}});
}

TEST_F(ShipQueries, NavPointsVisitedAndDistances)
{
    // Nav points live in a global table, so it is emptied before the test fills it and again at
    // the end.
    nav_reset();
    ASSERT_TRUE(nav_add_ship("Home", "Gunship"));
    ASSERT_TRUE(nav_add_waypoint("Far", "Patrol", 2, NP_VISITED));
    // From Alpha 1 at the origin to the gunship at (-200, 0, 300) and to
    // Patrol's second point at (200, 0, 600).
    expect_values({
        {"( distance-to-nav \"home\" )", 360, 1},
        {"( distance-to-nav \"Far\" )", 632, 1},
        {"( distance-to-nav \"Nowhere\" )", -1, 1},
        {"( is-nav-visited \"far\" )", 1, 1},
        {"( is-nav-visited \"Home\" )", 0, 0},
        {"( is-nav-visited \"Nowhere\" )", 0, 0},
    });
    // A ship gone leaves its nav point nowhere.
    game.depart("Gunship");
    game.step();
    expect_values({{"( distance-to-nav \"Home\" )", -1, 1}});
    nav_reset();
}

TEST_F(ShipQueries, ThePlayersKillsThrottleAndAi)
{
    player record;
    // The object number is the offset of Alpha 1's object in the Objects array; it ties the record
    // to that ship, so the same questions about Alpha 2 give 0.
    record.objnum = GameHarness::ship_object("Alpha 1") - Objects;
    record.throttle_percent = 50.0f;
    const int wedge = ship_info_lookup("Fixture Wedge");
    const int mk2 = ship_info_lookup("Fixture Wedge Mk2");
    ASSERT_GE(wedge, 0);
    ASSERT_GE(mk2, 0);
    // Two kills in one class and one in the other keep the queries apart: the class query reports
    // 2, the fighter type adds both up to 3.
    record.stats.m_kills[wedge] = 2;
    record.stats.m_kills[mk2] = 1;
    Player = &record;

    expect_values({
        {"( num_class_kills \"Alpha 1\" \"Fixture Wedge\" )", 2, 1},
        {"( num_class_kills \"Alpha 1\" \"No Such Class\" )", 0, 0},
        {"( num_class_kills \"Alpha 2\" \"Fixture Wedge\" )", 0, 0},
        {"( num_type_kills \"Alpha 1\" \"fighter\" )", 3, 1},
        // 50 percent of the class's 70 m/s.
        {"( get-throttle-speed \"Alpha 1\" )", 35, 1},
        {"( get-throttle-speed \"Alpha 2\" )", 0, 0},
        {"( is-player ( true ) \"Alpha 1\" )", 1, 1},
        {"( is-player ( true ) \"Alpha 1\" \"Alpha 2\" )", 0, 0},
    });
    // With the AI flying, Alpha 1 no longer counts as a player, and both forms of is-player swap
    // their answers.
    Player_use_ai = true;
    expect_values({{"( is-player ( true ) \"Alpha 1\" )", 0, 0}, {"( is-player ( false ) \"Alpha 1\" )", 1, 1}});
    Player_use_ai = false;
    // Player points at a local record, so it has to be cleared before the function returns, or it
    // would be left dangling.
    Player = nullptr;
}

} // namespace
