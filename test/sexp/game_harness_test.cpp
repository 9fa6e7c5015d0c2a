// The game harness itself: the fixture mission loads in game mode with every
// kind of thing the formula tests rely on, frames advance time and objects
// exactly, hooks and watched formulas run once a frame, waiting ships arrive
// on demand, and an evaluation keeps what it returned, warned and reported.
#include "game_harness.h"
#include "sexp_game_fixture.h"

#include "globalincs/switches.h"
#include "io/timer.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace {

// Adds nothing to its base and only gives these tests their own suite name; the harness they drive
// is the inherited member "game".
class Harness : public sexp_game_test::OwnGame {
};

TEST_F(Harness, FixtureMissionHoldsWhatFormulaTestsNeed)
{
    EXPECT_FALSE(Kest_running);
    // These ships are already in the mission at load. An index of -1 means that no such ship is
    // present, which is what Raider gives until it arrives.
    for (const char* name : {"Alpha 1", "Alpha 2", "Courier", "Cargo 1", "Gunship", "Beta 1", "Beta 2"}) {
        EXPECT_GE(GameHarness::ship_index(name), 0) << name;
    }
    EXPECT_EQ(GameHarness::ship_index("Raider"), -1);
    // Raider exists only as a parse object on the arrival list, and the arrival test below depends
    // on it still waiting.
    ASSERT_NE(GameHarness::parse_object_named("Raider"), nullptr);
    EXPECT_TRUE(parse_object_in_arrival_list(GameHarness::parse_object_named("Raider")));

    // The player flies Alpha 1.
    EXPECT_EQ(Player_obj, GameHarness::ship_object("Alpha 1"));

    // Courier and Cargo 1 are docked to each other.
    const object* courier = GameHarness::ship_object("Courier");
    const object* cargo = GameHarness::ship_object("Cargo 1");
    ASSERT_NE(courier, nullptr);
    ASSERT_NE(cargo, nullptr);
    EXPECT_TRUE(dock_check_find_direct_docked_object(courier, cargo)) << game.load_log();

    // The gunship has a turret.
    ship& gunship = Ships[GameHarness::ship_index("Gunship")];
    const ship_subsys* turret = ship_subsystem_by_name(&gunship, "turret01");
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->system_info->type, SUBSYSTEM_TURRET);

    // Beta comes in two waves; the first is here.
    const int beta = wing_index_by_name("Beta");
    ASSERT_GE(beta, 0);
    EXPECT_EQ(Wings[beta].num_waves, 2);
    EXPECT_EQ(Wings[beta].current_wave, 1);
    EXPECT_EQ(Wings[beta].current_count, 2);

    EXPECT_EQ(get_index_sexp_variable_name("Counter"), 0);
    EXPECT_STREQ(Sexp_variables[1].text, "Alpha 1");
    EXPECT_EQ(Num_mission_events, 2);
    EXPECT_EQ(Num_goals, 1);
    // The mission's own messages follow the built-in ones, so the first of them is at index
    // Num_builtin_messages. This check must come before that element is read.
    ASSERT_GT(Num_messages, Num_builtin_messages);
    const mission_message& welcome = Messages[Num_builtin_messages];
    EXPECT_STREQ(welcome.name, "Welcome");
    ASSERT_GE(welcome.persona_index, 0);
    EXPECT_STREQ(Personas[welcome.persona_index].name, "Wingman 1");
    EXPECT_NE(find_matching_waypoint_list("Patrol"), nullptr);
}

TEST_F(Harness, FramesAdvanceTimeObjectsHooksAndWatches)
{
    const int ticker = stamp_ticker;
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    ASSERT_NE(alpha2, nullptr);
    // Velocity and desired velocity are set alike so that the ship holds a steady 30 units per
    // second along z.
    alpha2->phys_info.vel = {{{0.0f, 0.0f, 30.0f}}};
    alpha2->phys_info.desired_vel = alpha2->phys_info.vel;
    const vec3d start = alpha2->pos;

    std::vector<std::string> order;
    game.add_frame_hook("first", [&](GameHarness& h) { order.push_back("first " + std::to_string(h.frame())); });
    game.add_frame_hook("second", [&](GameHarness&) { order.push_back("second"); });
    const int watch = game.watch("( true )");
    ASSERT_GE(watch, 0);

    game.step(30);
    EXPECT_EQ(game.frame(), 30);
    EXPECT_EQ(game.mission_time(), 30 * GameHarness::Frame_time);
    // One frame is 2184/65536 s, about 33.325 ms.
    EXPECT_EQ(Frametime, GameHarness::Frame_time);
    // 30 frames of 2184/65536 s: 999.76 ms, the ticker rounding down.
    EXPECT_EQ(stamp_ticker - ticker, 999);
    game.step(1);
    // 31 frames make 1033.08 ms. The fraction is carried between frames: dropping it each time
    // would give 31 * 33 = 1023.
    EXPECT_EQ(stamp_ticker - ticker, 1033);

    // One second at 30 units per second covers about 30 units; the limit of 20 leaves room for the
    // movement code.
    EXPECT_GT(alpha2->pos.z, start.z + 20.0f);
    EXPECT_EQ(alpha2->last_pos.z < alpha2->pos.z, true);
    // Two hooks in each of 31 frames make 62 entries. Hooks run in the order they were added, and
    // the first frame they see is number 1.
    ASSERT_EQ(order.size(), 62u);
    EXPECT_EQ(order[0], "first 1");
    EXPECT_EQ(order[1], "second");

    const std::vector<FormulaEvaluation>& history = game.history(watch);
    // A watched formula is evaluated once per frame, so entry i of the history belongs to frame i
    // + 1.
    ASSERT_EQ(history.size(), 31u);
    EXPECT_EQ(history[0].frame, 1);
    EXPECT_EQ(history[30].frame, 31);
    EXPECT_EQ(history[30].returned, 1);
    EXPECT_EQ(history[30].stored, SEXP_KNOWN_TRUE);

    game.run_until(2.0f);
    EXPECT_GE(game.mission_time(), 2 * 65536);
    // The run ends with the first frame that reaches the goal. Two seconds are 131072 units: 60
    // frames give 131040, just short, and the 61st gives 133224.
    EXPECT_LT(game.mission_time() - GameHarness::Frame_time, 2 * 65536);
}

TEST_F(Harness, WaitingShipsAndWavesArriveOnDemand)
{
    EXPECT_TRUE(game.arrive("Raider"));
    EXPECT_GE(GameHarness::ship_index("Raider"), 0);
    // Once arrived, the ship is no longer waiting, so a second request is refused.
    EXPECT_FALSE(game.arrive("Raider"));

    const int beta = wing_index_by_name("Beta");
    EXPECT_TRUE(game.arrive("Beta"));
    // For a wing, a request brings the next wave. Beta has two and the first is there from the
    // start, so the wing can be called once and then has none left.
    EXPECT_EQ(Wings[beta].current_wave, 2);
    EXPECT_FALSE(game.arrive("Beta"));
    EXPECT_FALSE(game.arrive("Nobody"));
}

TEST_F(Harness, EvaluationsKeepErrorsWarningsAndLogLines)
{
    const int ticker_warning_count = warning_count;
    FormulaEvaluation e = game.evaluate("( true )");
    EXPECT_EQ(e.returned, 1);
    EXPECT_TRUE(e.error.empty());
    EXPECT_EQ(warning_count, ticker_warning_count);

    // An error ends the evaluation, not the program; nothing of it stays current.
    FormulaEvaluation unknown = game.evaluate("( ai-chase \"Raider\" 50 )");
    // "ai-chase" is not an operator, and the message must name the word that was found.
    EXPECT_NE(unknown.error.find("Looking for SEXP operator, found 'ai-chase'."), std::string::npos) << unknown.error;
    EXPECT_TRUE(Current_sexp_operator.empty());

    const int bad = game.formula("( true ");
    // A formula with a missing closing parenthesis gives no node; -1 is the result callers have to
    // check for before using the index.
    EXPECT_EQ(bad, -1);
}

} // namespace
