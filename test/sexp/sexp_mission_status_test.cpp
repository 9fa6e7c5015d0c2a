// Time, mission-log, standing, event and goal queries in the game harness:
// mission time frame by frame, log times of ships that arrive, dock and leave,
// the outcome of events and goals of this mission and of earlier missions of
// the campaign, and the known answers that let events settle.
#include "sexp_game_fixture.h"

#include "sexp/sexp_eval.h"

#include "menuui/medals.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;
using sexp_game_test::SharedGame;

namespace {

// Mission time is 16.16 fixed point, so one second is 65536 units.
constexpr int Fix_second = 65536;

// These tests step the clock and make ships arrive, leave or die, and the expected times are
// seconds since the mission started.
class MissionStatus : public sexp_game_test::OwnGame
{
};

TEST_F(MissionStatus, TimeElapsesFrameByFrame)
{
    // A watched formula is evaluated again as frames are stepped, and each result is added to its
    // history, so back() is the answer at the latest frame.
    const int elapsed = game.watch("( has-time-elapsed 30 )");
    const int seconds = game.watch("( mission-time )");
    const int msecs = game.watch("( mission-time-msecs )");
    // 900 frames of 2184/65536 s are 29.993 s, the next one passes 30 s.
    game.step(900);
    EXPECT_EQ(game.history(elapsed).back().stored, SEXP_FALSE);
    EXPECT_EQ(game.history(seconds).back().returned, 29);
    // 900 * 2184 = 1965600 units are 29992.67 ms. Both queries drop the fraction, giving 29 s and
    // 29992 ms.
    EXPECT_EQ(game.history(msecs).back().returned, 29992);
    game.step(1);
    // 901 frames are 1967784 units, 1704 past the 1966080 of 30 s, which is 26 ms. The answer is
    // now final, since mission time does not run backwards.
    EXPECT_EQ(game.history(elapsed).back().stored, SEXP_KNOWN_TRUE);
    EXPECT_EQ(game.history(seconds).back().returned, 30);
    EXPECT_EQ(game.history(msecs).back().returned, 30026);

    // Not a number now, and never.
    EXPECT_EQ(game.evaluate("( has-time-elapsed ( hits-left \"Raider\" ) )").stored, SEXP_FALSE);
    EXPECT_EQ(game.evaluate("( has-time-elapsed ( hits-left \"Nobody\" ) )").stored, SEXP_FALSE);
    game.arrive("Raider");
    game.depart("Raider");
    // With Raider gone its hits can never become a number again, so the same false answer turns
    // from provisional into final.
    EXPECT_EQ(game.evaluate("( has-time-elapsed ( hits-left \"Raider\" ) )").stored, SEXP_KNOWN_FALSE);
}

TEST_F(MissionStatus, LogTimesOfShipsAndWings)
{
    const int arrived = game.watch("( time-ship-arrived \"Raider\" )");
    game.run_until(3.0f);
    // Not a number for now, and not the "forever" form, because Raider can still arrive.
    EXPECT_EQ(game.history(arrived).back().stored, SEXP_NAN);
    game.arrive("Raider");
    game.run_until(5.0f);
    // Evaluated near 5 s but still 3: the query reads the time of the log entry, not the clock.
    EXPECT_EQ(game.history(arrived).back().returned, 3);

    game.self_destruct("Alpha 2");
    game.run_until(7.0f);
    game.depart("Gunship");
    game.run_until(9.0f);
    // Every wave of Beta destroyed at 9 s.
    game.destroy("Beta 1");
    game.destroy("Beta 2");
    // Destroying Beta 1 and Beta 2 ends just the first wave. The next wave has to arrive and be
    // destroyed as well before the wing has a destruction time. The clock does not move in
    // between, so arrival and destruction both read 9.
    game.arrive("Beta");
    game.destroy("Beta 3");
    game.destroy("Beta 4");
    game.step();

    // Each row holds the formula, the returned value and the stored state. A ship that was
    // destroyed can no longer depart, and one that departed can no longer be destroyed, so those
    // rows are final. Courier and the unknown name stay at the provisional SEXP_NAN.
    expect_values({
        {"( time-ship-destroyed \"Alpha 2\" )", 5, 1},
        {"( time-ship-departed \"Gunship\" )", 7, 1},
        {"( time-ship-destroyed \"Gunship\" )", 0, SEXP_NAN_FOREVER},
        {"( time-ship-departed \"Alpha 2\" )", 0, SEXP_NAN_FOREVER},
        {"( time-ship-destroyed \"Courier\" )", 0, SEXP_NAN},
        {"( time-ship-destroyed \"Nobody\" )", 0, SEXP_NAN},
        {"( time-ship-arrived \"Courier\" )", 0, SEXP_NAN},
        {"( time-wing-destroyed \"Beta\" )", 9, 1},
        {"( time-wing-departed \"Beta\" )", 0, SEXP_NAN_FOREVER},
        {"( time-wing-destroyed \"Alpha\" )", 0, SEXP_NAN},
        {"( time-wing-arrived \"Beta\" )", 9, 1},
    });
}

TEST_F(MissionStatus, DockingTimesCountFromTheFirstDocking)
{
    game.run_until(3.0f);
    mission_log_append_entry(LOG_SHIP_DOCKED, "Courier", "Cargo 1", 0);
    game.run_until(6.0f);
    // The names are swapped on purpose: both entries count as dockings of the same pair, whichever
    // ship is named first.
    mission_log_append_entry(LOG_SHIP_DOCKED, "Cargo 1", "Courier", 0);

    // A count of 0 is raised to 1 with a warning, so the answer is the first docking, at 3 s.
    const FormulaEvaluation first = game.evaluate("( time-docked \"Cargo 1\" \"Courier\" 0 )");
    EXPECT_EQ(first.returned, 3);
    ASSERT_EQ(first.warnings.size(), 1u);
    EXPECT_EQ(first.warnings[0], "Time-docked count should be at least 1!  This has been automatically adjusted.");
    EXPECT_EQ(game.evaluate("( time-docked \"Courier\" \"Cargo 1\" 2 )").returned, 6);
    // The pair docked twice, so there is no third time yet. The answer stays provisional because
    // another docking may still come.
    EXPECT_EQ(game.evaluate("( time-docked \"Courier\" \"Cargo 1\" 3 )").stored, SEXP_NAN);
    EXPECT_TRUE(game.evaluate("( time-undocked \"Courier\" \"Cargo 1\" -2 )")
                    .warned("Time-undocked count should be at least 1!"));
    EXPECT_EQ(game.evaluate("( time-docked \"Courier\" \"Raider\" 1 )").stored, SEXP_NAN);

    // The pair leaves together: no undocking can come any more.
    game.depart("Courier");
    EXPECT_EQ(game.evaluate("( time-undocked \"Courier\" \"Cargo 1\" 1 )").stored, SEXP_NAN_FOREVER);
}

TEST_F(MissionStatus, DepartNodeDelayWaitsForEveryShipThroughTheNode)
{
    // One formula names the node the ships really use, the other a node they never use, and both
    // see the same departures.
    const int through_a = game.watch("( depart-node-delay 2 \"Node A\" \"Gunship\" \"Alpha 2\" )");
    const int through_b = game.watch("( depart-node-delay 0 \"Node B\" \"Gunship\" \"Alpha 2\" )");
    game.run_until(1.0f);
    // The jump node is named in the departure's log entry.
    mission_log_append_entry(LOG_SHIP_DEPARTED, "Gunship", "Node A", 0);
    game.depart("Gunship");
    game.run_until(4.0f);
    EXPECT_EQ(game.history(through_a).back().stored, SEXP_FALSE);
    // Gunship left through Node A, so "both through Node B" can no longer come true, although
    // Alpha 2 is still present. The Node A formula is merely false, as it still waits for Alpha 2.
    EXPECT_EQ(game.history(through_b).back().stored, SEXP_KNOWN_FALSE);

    mission_log_append_entry(LOG_SHIP_DEPARTED, "Alpha 2", "Node A", 0);
    game.depart("Alpha 2");
    // The delay counts from the last ship to leave, not from Gunship at 1 s.
    const int departed_frame = game.frame();
    game.run_until(7.0f);
    const std::vector<FormulaEvaluation>& history = game.history(through_a);
    // Checks the whole history, so an answer that turns true too early fails as well. Two seconds
    // are 131072 units: 60 frames give 131040, just short, and 61 give 133224, so the first true
    // answer is due 61 frames after the departure.
    for (const FormulaEvaluation& e : history) {
        const bool late = e.frame > departed_frame && game.frame() >= e.frame &&
                          (e.frame - departed_frame) * GameHarness::Frame_time >= 2 * Fix_second;
        if (late) {
            EXPECT_EQ(e.stored, SEXP_KNOWN_TRUE) << e.frame;
        } else {
            EXPECT_EQ(e.stored, SEXP_FALSE) << e.frame;
        }
    }
    // Raider has not arrived yet, so the question cannot be answered, which is a different state
    // from false.
    EXPECT_EQ(game.evaluate("( depart-node-delay 0 \"Node A\" \"Raider\" )").stored, SEXP_CANT_EVALUATE);
}

TEST_F(MissionStatus, StandingAndDirectiveValue)
{
    player record;
    // The global points at a local, so it must be set back to null before this test ends.
    Player = &record;
    // Level 2 satisfies "medium" but neither "Hard" nor "Impossible".
    Game_skill_level = 2;
    Medals.resize(2);
    std::strcpy(Medals[0].name, "Cross");
    std::strcpy(Medals[1].name, "Star");

    expect_values({
        {"( skill-level-at-least \"medium\" )", 1, 1},
        {"( skill-level-at-least \"Hard\" )", 0, 0},
        {"( skill-level-at-least \"Impossible\" )", 0, 0},
        {"( was-promotion-granted )", 0, 0},
        {"( was-medal-granted )", 0, 0},
        {"( was-medal-granted \"Star\" )", 0, 0},
        {"( player-is-cheating )", 0, 0},
        {"( num-players )", 1, 1},
        {"( team-score 1 )", 0, 0},
        {"( ship-type-destroyed 0 \"nonsense\" )", 0, 0},
    });
    // An unknown type name gives 0, as in the table above, and also a warning.
    EXPECT_TRUE(game.evaluate("( ship-type-destroyed 0 \"nonsense\" )")
                    .warned("Invalid shiptype passed to ship-type-destroyed"));

    record.flags |= PLAYER_FLAGS_PROMOTED;
    // An index into Medals: 1 is Star. The name is compared without regard to case, so "star"
    // matches, while Cross at index 0 does not.
    record.stats.m_medal_earned = 1;
    Player_cheated = true;
    EXPECT_EQ(game.evaluate("( was-promotion-granted )").returned, 1);
    EXPECT_EQ(game.evaluate("( was-medal-granted )").returned, 1);
    EXPECT_EQ(game.evaluate("( was-medal-granted \"star\" )").returned, 1);
    EXPECT_EQ(game.evaluate("( was-medal-granted \"Cross\" )").returned, 0);
    EXPECT_EQ(game.evaluate("( player-is-cheating )").stored, SEXP_KNOWN_TRUE);

    // One fighter of the mission's fighters destroyed: the share is taken
    // with integer division.
    game.destroy("Beta 1");
    const int fighter = ship_type_name_lookup("fighter");
    ASSERT_GE(fighter, 0);
    const ship_type_count counts = Ship_type_counts[static_cast<std::size_t>(fighter)];
    ASSERT_EQ(counts.killed, 1);
    ASSERT_GT(counts.total, 2);
    // With 3 fighters, for example, one loss is 100 / 3 = 33 percent, so asking for 33 succeeds
    // and asking for 34 fails. The total comes from the loaded mission, so the limit is computed
    // instead of fixed.
    const int share = 100 / counts.total;
    EXPECT_EQ(game.evaluate("( ship-type-destroyed " + std::to_string(share) + " \"fighter\" )").stored,
              SEXP_KNOWN_TRUE);
    EXPECT_EQ(game.evaluate("( ship-type-destroyed " + std::to_string(share + 1) + " \"Fighter\" )").stored,
              SEXP_FALSE);

    // Team scores exist only in team games.
    Game_mode = GM_MULTIPLAYER;
    Netgame.type_flags = NG_TYPE_TVT;
    // Teams are numbered from 1 in formulas and from 0 in the array, so team 2 reads entry 1. Team
    // 3 is out of range and draws a warning.
    Multi_team_score[1] = 40;
    EXPECT_EQ(game.evaluate("( team-score 2 )").returned, 40);
    EXPECT_TRUE(game.evaluate("( team-score 3 )").warned("sexp-team-score: team 3 is not a valid team #"));
    Netgame.type_flags = 0;
    Multi_team_score[1] = 0;
    Game_mode = GM_NORMAL;

    Directive_value = 0;
    game.evaluate("( directive-value 4 )");
    EXPECT_EQ(Directive_value, 4);
    // Without a condition, or with a false one, the number is added: 0 + 4 = 4, then 4 + 3 = 7. A
    // true condition replaces the value instead, so the last call leaves 2 and not 9.
    game.evaluate("( directive-value 3 ( false ) )");
    EXPECT_EQ(Directive_value, 7);
    game.evaluate("( directive-value 2 ( true ) )");
    EXPECT_EQ(Directive_value, 2);

    Player_cheated = false;
    Medals.clear();
    Game_skill_level = 0;
    Player = nullptr;
}

// Tests here write event state straight into the mission tables instead of stepping the game.
// SetUp returns every event to undecided, so a test does not depend on what an earlier one left
// behind.
class EventsAndGoals : public SharedGame
{
protected:
    void SetUp() override
    {
        SharedGame::SetUp();
        for (int i = 0; i < Num_mission_events; ++i) {
            // A formula of 1 stands for an event still running; tests set -1 to mark it finished.
            // The result field tells which way it came out.
            Mission_events[i].formula = 1;
            Mission_events[i].result = 0;
            Mission_events[i].satisfied_time = 0;
        }
        Missiontime = 0;
    }
    void TearDown() override
    {
        Missiontime = 0;
        SharedGame::TearDown();
    }

    // Finds an event by exact name and returns a reference into the global table, so writes take
    // effect there. An unknown name throws, which fails the test with that name.
    static mission_event& event(const char* name)
    {
        for (int i = 0; i < Num_mission_events; ++i) {
            if (std::strcmp(Mission_events[i].name, name) == 0) {
                return Mission_events[i];
            }
        }
        throw std::runtime_error(name);
    }
};

TEST_F(EventsAndGoals, RunningAndFinishedEvents)
{
    // "Start" runs and has not come true.
    EXPECT_EQ(eval("( is-event-false \"Start\" )").stored, SEXP_TRUE);
    // On a running event the two forms differ: the plain one is already true from a result of 0,
    // the delay one is still false even with a delay of 0. Neither answer is final.
    EXPECT_EQ(eval("( is-event-false-delay \"Start\" 0 )").stored, SEXP_FALSE);
    EXPECT_EQ(eval("( is-event-true \"Start\" )").stored, SEXP_FALSE);
    EXPECT_EQ(eval("( is-event-incomplete \"Start\" )").stored, SEXP_TRUE);

    // An event nobody defined is never decided.
    EXPECT_EQ(eval("( is-event-true \"Nowhere\" )").stored, SEXP_FALSE);
    // False for "true" and for "incomplete" alike, and in the provisional form, so a formula that
    // asks about it remains undecided.
    EXPECT_EQ(eval("( is-event-incomplete \"Nowhere\" )").stored, SEXP_FALSE);
    EXPECT_EQ(eval("( is-event-true-delay \"Nowhere\" 0 )").stored, SEXP_FALSE);

    // "Later" finished false: is-event-true decides an enclosing and at once.
    event("Later").formula = -1;
    // The result is still 0 from SetUp, so a formula of -1 means finished false and the answers
    // become final.
    EXPECT_EQ(eval("( is-event-true \"Later\" )").stored, SEXP_KNOWN_FALSE);
    EXPECT_EQ(eval("( is-event-false \"Later\" )").stored, SEXP_KNOWN_TRUE);
    EXPECT_EQ(eval("( is-event-incomplete \"Later\" )").stored, SEXP_KNOWN_FALSE);
    // The first operand is true, yet one operand that can never come true settles the whole
    // conjunction.
    const int both = formula("( and ( true ) ( is-event-true \"Later\" ) )");
    EXPECT_EQ(eval(both).stored, SEXP_KNOWN_FALSE);
}

// Uses a game of its own because the delay has to be watched while the clock runs.
TEST(EventDelays, MillisecondDelayCountsFromTheSatisfiedTime)
{
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    mission_event& start = Mission_events[0];
    ASSERT_STREQ(start.name, "Start");
    start.formula = 1;
    start.result = 0;
    game.run_until(10.0f);
    // Marks the event as true while its formula is still running, so the delay can elapse before
    // the event is finished.
    start.result = 1;
    start.satisfied_time = game.mission_time();
    const fix satisfied = start.satisfied_time;
    const int msecs = game.watch("( is-event-true-msecs-delay \"Start\" 1500 )");
    const int false_form = game.watch("( is-event-false-msecs-delay \"Start\" 0 )");
    game.run_until(12.0f);
    // Evaluated at the satisfied time plus one frame, two frames, ...
    const std::vector<FormulaEvaluation>& history = game.history(msecs);
    // The delay is 1500 * 65536 / 1000 = 98304 units and must be exceeded. 45 frames give 98280
    // and 46 give 100464, so the first true entry is k = 45.
    for (std::size_t k = 0; k < history.size(); ++k) {
        const fix now = satisfied + static_cast<fix>(k + 1) * GameHarness::Frame_time;
        EXPECT_EQ(history[k].stored, now > satisfied + 1500 * 65536 / 1000 ? SEXP_TRUE : SEXP_FALSE) << k;
    }
    EXPECT_EQ(history.front().stored, SEXP_FALSE);
    EXPECT_EQ(history.back().stored, SEXP_TRUE);
    EXPECT_EQ(game.history(false_form).back().stored, SEXP_FALSE);

    // Finishing the event changes no answer, but turns both from provisional into final.
    start.formula = -1;
    game.step();
    EXPECT_EQ(game.history(msecs).back().stored, SEXP_KNOWN_TRUE);
    EXPECT_EQ(game.history(false_form).back().stored, SEXP_KNOWN_FALSE);
    // The seconds form with the optional condition, which is evaluated too.
    EXPECT_EQ(game.evaluate("( is-event-true-delay \"Start\" 1 ( true ) )").stored, SEXP_KNOWN_TRUE);
    // Only about 2 s have passed since the event came true, so a 5 s delay is not over. The answer
    // is not final even though the event is finished, since the time will still come.
    EXPECT_EQ(game.evaluate("( is-event-true-delay \"Start\" 5 )").stored, SEXP_FALSE);
}

TEST(GoalDelays, GoalsDecidedThroughTheLog)
{
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    ASSERT_STREQ(Mission_goals[0].name, "Survive");
    EXPECT_EQ(game.evaluate("( is-goal-incomplete \"Survive\" )").stored, SEXP_TRUE);

    // Invalidating and validating act on the unresolved goal by name.
    game.evaluate("( invalidate-goal \"survive\" \"Nothing\" )");
    EXPECT_TRUE(Mission_goals[0].type & INVALID_GOAL);
    game.evaluate("( validate-goal \"Survive\" )");
    EXPECT_FALSE(Mission_goals[0].type & INVALID_GOAL);

    game.run_until(2.0f);
    // Fails goal 0, Survive, at 2 s, so a 2 s delay ends at about 4 s: false at 3 s, true at 4.1
    // s.
    mission_goal_status_change(0, GOAL_FAILED);
    const int failed = game.watch("( is-goal-false-delay \"Survive\" 2 )");
    game.run_until(3.0f);
    EXPECT_EQ(game.history(failed).back().stored, SEXP_FALSE);
    game.run_until(4.1f);
    EXPECT_EQ(game.history(failed).back().stored, SEXP_KNOWN_TRUE);

    EXPECT_EQ(game.evaluate("( is-goal-true-delay \"Survive\" 0 )").stored, SEXP_KNOWN_FALSE);
    // A failed goal can never count as achieved, so the answer is final at once, however long the
    // delay.
    EXPECT_EQ(game.evaluate("( is-goal-true-delay \"Survive\" 500 )").stored, SEXP_KNOWN_FALSE);
    EXPECT_EQ(game.evaluate("( is-goal-incomplete \"Survive\" )").stored, SEXP_KNOWN_FALSE);
    // An unknown goal stays provisionally false, like an unknown event.
    EXPECT_EQ(game.evaluate("( is-goal-true-delay \"Unknown\" 0 )").stored, SEXP_FALSE);
}

TEST_F(EventsAndGoals, PreviousMissionsOfTheCampaign)
{
    // Outside a campaign the default answers.
    EXPECT_EQ(eval("( is-previous-goal-true \"one\" \"Win\" )").stored, SEXP_KNOWN_TRUE);
    // The optional last argument replaces the built-in default, which is true for goal-true and
    // false for goal-false.
    EXPECT_EQ(eval("( is-previous-goal-true \"one\" \"Win\" ( false ) )").stored, SEXP_KNOWN_FALSE);
    EXPECT_EQ(eval("( is-previous-goal-false \"one\" \"Win\" )").stored, SEXP_KNOWN_FALSE);
    EXPECT_EQ(eval("( is-previous-event-incomplete \"one\" \"Win\" ( true ) )").stored, SEXP_KNOWN_TRUE);

    // Formulas name the mission "one", without the file extension. This array and the two below
    // are locals that the campaign table will point to, so the table must be cleared before the
    // test returns.
    char mission_name[] = "one.mv2";
    mgoal goals[1];
    std::strcpy(goals[0].name, "Win");
    goals[0].status = GOAL_COMPLETE;
    mevent events[1];
    std::strcpy(events[0].name, "Arrival");
    events[0].status = 3; // came out false
    Campaign.num_missions = 1;
    Campaign.missions[0].name = mission_name;
    Campaign.missions[0].goals = goals;
    Campaign.missions[0].num_goals = 1;
    Campaign.missions[0].events = events;
    Campaign.missions[0].num_events = 1;
    // From here on the answers come from the recorded results instead of the defaults.
    Game_mode |= GM_CAMPAIGN_MODE;

    EXPECT_EQ(eval("( is-previous-goal-true \"one\" \"win\" )").stored, SEXP_KNOWN_TRUE);
    EXPECT_EQ(eval("( is-previous-goal-incomplete \"one\" \"Win\" )").stored, SEXP_KNOWN_FALSE);
    EXPECT_EQ(eval("( is-previous-event-false \"one\" \"Arrival\" )").stored, SEXP_KNOWN_TRUE);
    EXPECT_EQ(eval("( is-previous-event-true \"one\" \"Arrival\" )").stored, SEXP_KNOWN_FALSE);

    // For a mission missing from the campaign, event-false answers true and writes a log message.
    const FormulaEvaluation missing = eval("( is-previous-event-false \"two\" \"Arrival\" )");
    EXPECT_EQ(missing.stored, SEXP_KNOWN_TRUE);
    EXPECT_TRUE(missing.logged("Couldn't find mission name \"two\" in current campaign's list of missions.\n"
                               "Returning true for event-status function.\n"))
        << missing.log;
    // The mission exists but the goal does not: goal-true answers false and raises a warning.
    const FormulaEvaluation missing_goal = eval("( is-previous-goal-true \"one\" \"Lose\" )");
    EXPECT_EQ(missing_goal.stored, SEXP_KNOWN_FALSE);
    EXPECT_TRUE(missing_goal.warned("Couldn't find goal name \"Lose\" in mission one.\nReturning false for goal-true "
                                    "function."));

    // A mission whose results are not to be used gives the default.
    Campaign.missions[0].flags = CMISSION_FLAG_SKIPPED;
    // The recorded outcome is false, yet the answer is true, which shows that the record is passed
    // over for the default.
    EXPECT_EQ(eval("( is-previous-event-true \"one\" \"Arrival\" )").stored, SEXP_KNOWN_TRUE);

    Game_mode &= ~GM_CAMPAIGN_MODE;
    // Drops the pointers to the local arrays while those still exist.
    Campaign.missions[0] = campaign_mission();
    Campaign.num_missions = 0;
}

} // namespace
