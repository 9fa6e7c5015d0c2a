// Ship and wing status operators in the game harness: ships and waves arrive,
// dock, fly their waypoints, are destroyed and depart frame by frame, and the
// operators settle to known answers from the mission log and the ship records.
#include "sexp_game_fixture.h"

#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "mission/missionlog.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace {

// Fixture for operators that settle over time. Tests change the mission or append log entries by
// hand, advance the clock, and read the stored answer either from a watch, which keeps a history
// of results, or from a single evaluation. SEXP_KNOWN_TRUE and SEXP_KNOWN_FALSE are final,
// SEXP_FALSE may still change, and SEXP_CANT_EVALUATE stands for a ship yet to arrive.
class ShipStatus : public sexp_game_test::OwnGame
{
protected:
    void SetUp() override
    {
        OwnGame::SetUp();
        // The operators write their directive count into this global, so it is cleared on both
        // sides of a test to keep one test's count out of the next.
        Directive_value = 0;
    }
    void TearDown() override { Directive_value = 0; }

    // Gives null for a name without a ship, so callers assert on the result before using it.
    static ship* ship_named(const char* name)
    {
        const int index = GameHarness::ship_index(name);
        return index >= 0 ? &Ships[index] : nullptr;
    }
};

TEST_F(ShipStatus, DestroyedArrivedDepartedDisabled)
{
    // The clock stands at 1 s when the events below are logged, and the delays further down are
    // reckoned from there.
    game.run_until(1.0f);
    game.self_destruct("Alpha 2");
    game.depart("Gunship");
    game.destroy("Beta 1", "Alpha 1");
    mission_log_append_entry(LOG_SHIP_DISARMED, "Courier", nullptr, 0);
    mission_log_append_entry(LOG_SHIP_SUBSYS_DESTROYED, "Courier", "radar", 0);
    game.step();

    // An event that can no longer happen is a known false: Gunship left, so it can't be destroyed,
    // and Beta 1 fell to Alpha 1, so Gunship can't be its killer. Courier is still present and
    // gets a plain false, which also holds back the pair with Alpha 2. For has-arrived, a missing
    // Raider is simply false. The last row needs 60 seconds since the entry at 1 s, so it is still
    // waiting.
    expect_stored({
        {"( is-destroyed \"Alpha 2\" )", SEXP_KNOWN_TRUE},
        {"( is-destroyed \"Gunship\" )", SEXP_KNOWN_FALSE},
        {"( is-destroyed \"Courier\" )", SEXP_FALSE},
        {"( is-destroyed \"Alpha 2\" \"Courier\" )", SEXP_FALSE},
        {"( is-destroyed \"Raider\" )", SEXP_CANT_EVALUATE},
        {"( is-destroyed )", SEXP_KNOWN_TRUE},
        {"( has-arrived \"Nobody\" )", SEXP_FALSE},
        {"( has-arrived \"Raider\" )", SEXP_FALSE},
        {"( has-departed \"Gunship\" )", SEXP_KNOWN_TRUE},
        {"( has-departed \"Alpha 2\" )", SEXP_KNOWN_FALSE},
        {"( has-departed \"Courier\" )", SEXP_FALSE},
        {"( has-departed \"Raider\" )", SEXP_CANT_EVALUATE},
        {"( was-destroyed-by-delay 0 \"Alpha 1\" \"Beta 1\" )", SEXP_KNOWN_TRUE},
        {"( was-destroyed-by-delay 0 \"Gunship\" \"Beta 1\" )", SEXP_KNOWN_FALSE},
        {"( was-destroyed-by-delay 0 \"Alpha 1\" \"Courier\" )", SEXP_FALSE},
        {"( is-disarmed \"Courier\" )", SEXP_KNOWN_TRUE},
        {"( is-disabled \"Courier\" )", SEXP_FALSE},
        {"( is-disabled \"Gunship\" )", SEXP_KNOWN_FALSE},
        {"( is-disabled \"Nobody\" )", SEXP_FALSE},
        {"( is-disarmed-delay 0 \"Raider\" )", SEXP_CANT_EVALUATE},
        {"( is-subsystem-destroyed \"Courier\" \"Radars\" )", SEXP_KNOWN_TRUE},
        {"( is-subsystem-destroyed \"Courier\" \"engine\" )", SEXP_FALSE},
        {"( is-subsystem-destroyed \"Gunship\" \"radar\" )", SEXP_KNOWN_FALSE},
        {"( is-subsystem-destroyed-delay \"Courier\" \"radar\" 60 )", SEXP_FALSE},
    });

    // The delay counts from the log entry: Alpha 2 went at 1 s.
    const int delayed = game.watch("( is-destroyed-delay 3 \"Alpha 2\" )");
    // 1 s plus the delay of 3 falls due at 4 s; the two samples sit just before and just after.
    game.run_until(3.9f);
    EXPECT_EQ(game.history(delayed).back().stored, SEXP_FALSE);
    game.run_until(4.1f);
    EXPECT_EQ(game.history(delayed).back().stored, SEXP_KNOWN_TRUE);

    // has-arrived only ever turns true.
    const int arrived = game.watch("( has-arrived-delay 1 \"Raider\" )");
    // One frame runs without Raider, so the history opens with a false. Arriving soon after 4.1 s
    // with a delay of 1, it is due well before 6 s.
    game.step();
    game.arrive("Raider");
    game.run_until(6.0f);
    EXPECT_EQ(game.history(arrived).front().stored, SEXP_FALSE);
    EXPECT_EQ(game.history(arrived).back().stored, SEXP_KNOWN_TRUE);
}

TEST_F(ShipStatus, DockingCountsEitherOrderAndDelays)
{
    game.run_until(2.0f);
    mission_log_append_entry(LOG_SHIP_DOCKED, "Courier", "Cargo 1", 0);

    // The log has Courier first and the formula has Cargo 1 first, yet the entry counts. The count
    // of 0 is raised to 1, which this single docking meets.
    const FormulaEvaluation adjusted = game.evaluate("( has-docked \"Cargo 1\" \"Courier\" 0 )");
    EXPECT_EQ(adjusted.stored, SEXP_KNOWN_TRUE);
    ASSERT_EQ(adjusted.warnings.size(), 1u);
    EXPECT_EQ(adjusted.warnings[0], "Has-docked count should be at least 1!  This has been automatically adjusted.");
    EXPECT_TRUE(game.evaluate("( has-undocked-delay \"Courier\" \"Cargo 1\" -1 0 )")
                    .warned("Has-undocked-delay count should be at least 1!  This has been automatically adjusted."));

    // The arguments after the names are the count and then the delay: one docking, 2 seconds ago.
    // Logged at 2 s, it falls due at 4 s.
    const int delayed = game.watch("( has-docked-delay \"Courier\" \"Cargo 1\" 1 2 )");
    game.run_until(3.9f);
    EXPECT_EQ(game.history(delayed).back().stored, SEXP_FALSE);
    game.run_until(4.1f);
    EXPECT_EQ(game.history(delayed).back().stored, SEXP_KNOWN_TRUE);

    // One docking doesn't meet a count of 2, and no undocking has been logged. These stay plain
    // false since both ships are still there.
    expect_stored({
        {"( has-docked \"Courier\" \"Cargo 1\" 2 )", SEXP_FALSE},
        {"( has-undocked \"Courier\" \"Cargo 1\" 1 )", SEXP_FALSE},
        {"( has-docked \"Courier\" \"Raider\" 1 )", SEXP_CANT_EVALUATE},
        {"( has-docked \"Courier\" \"Nobody\" 1 )", SEXP_FALSE},
    });
    // Leaving together, they will never undock.
    game.depart("Courier");
    expect_stored({{"( has-undocked \"Cargo 1\" \"Courier\" 1 )", SEXP_KNOWN_FALSE}});
}

TEST_F(ShipStatus, WaypointsDoneByCount)
{
    game.run_until(2.0f);
    mission_log_append_entry(LOG_WAYPOINTS_DONE, "Alpha 2", "Patrol", 0);
    game.run_until(4.0f);
    mission_log_append_entry(LOG_WAYPOINTS_DONE, "Alpha 2", "Patrol", 0);

    // With a count of 2 the delay runs from the second entry: 4 s plus 1 is 5 s. Reckoned from the
    // first it would be true at 3 s, and the sample at 4.9 s would fail. The path name matches in
    // any case.
    const int second = game.watch("( are-waypoints-done-delay \"Alpha 2\" \"patrol\" 1 2 )");
    game.run_until(4.9f);
    EXPECT_EQ(game.history(second).back().stored, SEXP_FALSE);
    game.run_until(5.1f);
    EXPECT_EQ(game.history(second).back().stored, SEXP_KNOWN_TRUE);

    EXPECT_TRUE(
        game.evaluate("( are-waypoints-done-delay \"Alpha 2\" \"Patrol\" 0 0 )")
            .warned("Are-waypoints-done-delay count should be at least 1!  This has been automatically adjusted."));
    // Without a count, one finished run is enough; a count of 3 exceeds the two entries logged.
    expect_stored({
        {"( are-waypoints-done \"Alpha 2\" \"Patrol\" )", SEXP_KNOWN_TRUE},
        {"( are-waypoints-done-delay \"Alpha 2\" \"Patrol\" 0 3 )", SEXP_FALSE},
        {"( are-waypoints-done \"Beta\" \"Patrol\" )", SEXP_FALSE},
        {"( are-waypoints-done \"Raider\" \"Patrol\" )", SEXP_CANT_EVALUATE},
        {"( are-waypoints-done \"Nobody\" \"Patrol\" )", SEXP_FALSE},
    });
    game.depart("Gunship");
    expect_stored({{"( are-waypoints-done \"Gunship\" \"Patrol\" )", SEXP_KNOWN_FALSE}});
}

// A frame hook makes the ships leave at chosen frames, and the watch's history then shows in which
// frame the answer turned.
TEST_F(ShipStatus, DestroyedOrDepartedCountsStrictlyAfterTheLastOne)
{
    const int watch = game.watch("( destroyed-or-departed-delay 0 \"Gunship\" \"Alpha 2\" )");
    int left_frame = -1;
    game.add_frame_hook("leave", [&](GameHarness& h) {
        if (h.frame() == 10) {
            h.depart("Gunship");
        } else if (h.frame() == 20) {
            h.self_destruct("Alpha 2");
            // Kept so the checks below follow the frame of the last departure instead of repeating
            // its number.
            left_frame = h.frame();
        }
    });
    game.step(22);
    const std::vector<FormulaEvaluation>& history = game.history(watch);
    EXPECT_EQ(history[18].stored, SEXP_FALSE);
    // Evaluated in the very frame of the last departure: not yet.
    EXPECT_EQ(history[static_cast<std::size_t>(left_frame - 1)].stored, SEXP_FALSE);
    EXPECT_EQ(history[static_cast<std::size_t>(left_frame)].stored, SEXP_KNOWN_TRUE);

    EXPECT_EQ(game.evaluate("( destroyed-or-departed-delay 0 \"Raider\" )").stored, SEXP_CANT_EVALUATE);
    // Raider must arrive before it can be destroyed. Wiping the log then leaves a ship that is
    // gone with no entry to say how.
    game.arrive("Raider");
    game.destroy("Raider");
    // Leaving the mission without the log knowing how never counts.
    mission_log_init();
    EXPECT_EQ(game.evaluate("( destroyed-or-departed-delay 0 \"Raider\" )").stored, SEXP_KNOWN_FALSE);
}

TEST_F(ShipStatus, CargoKnownTaggedAndSubsystemCargo)
{
    ship* courier = ship_named("Courier");
    ship* gunship = ship_named("Gunship");
    ASSERT_NE(courier, nullptr);
    ASSERT_NE(gunship, nullptr);

    game.run_until(1.0f);
    const int known = game.watch("( is-cargo-known-delay 2 \"Courier\" )");
    game.step();
    // One ship's cargo is still unknown, and that is what the directive counts.
    EXPECT_EQ(Directive_value, 1);
    ship_cargo_reveal(courier);
    // Revealed one frame after 1 s with a delay of 2, the cargo falls due a little past 3 s, so
    // the later sample waits until 3.2 s.
    game.run_until(2.9f);
    EXPECT_EQ(game.history(known).back().stored, SEXP_FALSE);
    game.run_until(3.2f);
    EXPECT_EQ(game.history(known).back().stored, SEXP_TRUE);
    // A ship gone without its cargo known can never count.
    game.depart("Gunship");
    EXPECT_EQ(game.evaluate("( is-cargo-known \"Gunship\" )").stored, SEXP_KNOWN_FALSE);
    EXPECT_EQ(game.evaluate("( is-cargo-known \"Raider\" )").stored, SEXP_CANT_EVALUATE);
}

TEST_F(ShipStatus, TaggedShipsStayCountedOnceTheyLeave)
{
    ship* alpha2 = ship_named("Alpha 2");
    ship* gunship = ship_named("Gunship");
    ASSERT_NE(alpha2, nullptr);
    ASSERT_NE(gunship, nullptr);
    // Built once and evaluated by hand, so that its nodes stay at known indices and can be looked
    // into below.
    const int tagged = game.formula("( has-been-tagged-delay 1 \"Alpha 2\" \"Gunship\" )");
    game.run_until(1.0f);
    alpha2->time_first_tagged = game.mission_time();
    game.run_until(2.1f);

    // Cleared so that the count read afterwards comes from this one evaluation.
    Directive_value = 0;
    EXPECT_EQ(game.evaluate(tagged).stored, SEXP_FALSE);
    EXPECT_EQ(Directive_value, 1); // the gunship
    // From the operator, the first rest leads to the delay and the second to Alpha 2's name. That
    // node holds the ship's own known answer, which lets it count after the ship has left.
    const int alpha2_node = Sexp_nodes[Sexp_nodes[tagged].rest].rest;
    EXPECT_EQ(Sexp_nodes[alpha2_node].value, SEXP_KNOWN_TRUE);

    // Alpha 2 goes and still counts; the gunship is tagged later.
    game.depart("Alpha 2");
    gunship->time_first_tagged = game.mission_time();
    // The gunship is tagged at about 2.1 s, so its delay of 1 has passed by 3.2 s.
    game.run_until(3.2f);
    EXPECT_EQ(game.evaluate(tagged).stored, SEXP_TRUE);

    // A ship that left untagged never counts.
    game.depart("Courier");
    EXPECT_EQ(game.evaluate("( has-been-tagged-delay 0 \"Courier\" )").stored, SEXP_KNOWN_FALSE);
}

TEST_F(ShipStatus, SubsystemCargo)
{
    ship* gunship = ship_named("Gunship");
    ASSERT_NE(gunship, nullptr);
    ship_subsys* turret = ship_subsystem_by_name(gunship, "turret01");
    ASSERT_NE(turret, nullptr);

    game.run_until(1.0f);
    // The turret is the only thing waited for: the name that isn't on the ship neither adds to the
    // directive count nor holds the answer back once the turret's cargo is known.
    const int formula = game.formula("( cap-subsys-cargo-known-delay 1 \"Gunship\" \"turret01\" \"nothing-such\" )");
    EXPECT_EQ(game.evaluate(formula).stored, SEXP_FALSE);
    EXPECT_EQ(Directive_value, 1);
    subsystem_cargo_reveal(gunship, turret);
    game.run_until(2.1f);
    EXPECT_EQ(game.evaluate(formula).stored, SEXP_TRUE);
    // With no subsystem named there is nothing to wait for, so the answer is true at once.
    EXPECT_EQ(game.evaluate("( cap-subsys-cargo-known-delay 0 \"Gunship\" )").stored, SEXP_TRUE);
    EXPECT_EQ(game.evaluate("( cap-subsys-cargo-known-delay 0 \"Raider\" \"radar\" )").stored, SEXP_CANT_EVALUATE);
}

// Beta with four ships in each of its two waves.
class WingStatus : public ShipStatus
{
protected:
    // Edits the fixture's mission text: Beta 1's entry is copied for two more ships and the wing's
    // ship list is widened to match. The searches look for exact text, so they depend on how the
    // fixture spells these names and the list.
    std::string mission() const override
    {
        std::string text = GameHarness::fixture_mission();
        const std::size_t begin = text.find("$Name: Beta 1\n");
        const std::size_t end = text.find("$Name: Beta 2\n");
        std::string extra;
        for (const char* name : {"Beta 3", "Beta 4"}) {
            // Beta 1's entry runs from its own name line up to Beta 2's; only the name is replaced
            // in the copy.
            std::string entry = text.substr(begin, end - begin);
            entry.replace(0, std::string("$Name: Beta 1").size(), std::string("$Name: ") + name);
            extra += entry;
        }
        // The offset is still good because the text hasn't been changed up to here.
        text.insert(end, extra);
        const std::string ships = "$Ships: ( \"Beta 1\" \"Beta 2\" )";
        text.replace(text.find(ships), ships.size(), "$Ships: ( \"Beta 1\" \"Beta 2\" \"Beta 3\" \"Beta 4\" )");
        return text;
    }
};

TEST_F(WingStatus, PercentOfAWingOverAllItsWaves)
{
    const int beta = wing_index_by_name("Beta");
    ASSERT_GE(beta, 0);
    // Shows that the edited mission was loaded; the percentages below rest on four ships a wave.
    ASSERT_EQ(Wings[beta].wave_count, 4);
    for (const char* name : {"Beta 1", "Beta 2", "Beta 3"}) {
        game.destroy(name);
    }
    // Both waves make up the whole: 3 of 8 is 37.5 percent, and the fourth loss brings it to
    // exactly 50.
    expect_stored({{"( percent-ships-destroyed 50 \"Beta\" )", SEXP_FALSE}});
    game.destroy("Beta 4");
    // For arrivals, Beta gives 4 of 8 while Raider and Nobody each add one ship that hasn't come:
    // 4 of 10, so 40 is met and 41 is not. A percentage that isn't a number gives false even
    // though Beta 1 is destroyed.
    expect_stored({
        {"( percent-ships-destroyed 50 \"Beta\" )", SEXP_KNOWN_TRUE},
        {"( percent-ships-destroyed 51 \"Beta\" )", SEXP_FALSE},
        {"( percent-ships-departed 0 \"Beta\" )", SEXP_KNOWN_TRUE},
        {"( percent-ships-arrived 40 \"Beta\" \"Raider\" \"Nobody\" )", SEXP_KNOWN_TRUE},
        {"( percent-ships-arrived 41 \"Beta\" \"Raider\" \"Nobody\" )", SEXP_FALSE},
        {"( percent-ships-destroyed 100 \"Beta 1\" \"Beta 2\" )", SEXP_KNOWN_TRUE},
        {"( percent-ships-destroyed ( hits-left \"Raider\" ) \"Beta 1\" )", SEXP_FALSE},
    });

    // A wing keeps no count of disabled ships: warned, and counted for nothing.
    const FormulaEvaluation disabled = game.evaluate("( percent-ships-disabled 50 \"Beta\" \"Courier\" )");
    EXPECT_TRUE(disabled.error.empty()) << disabled.error;
    EXPECT_TRUE(disabled.warned("for wing 'Beta' in sexp_percent_ships_arrive_depart_destroy_disarm_disable"));
    EXPECT_EQ(disabled.stored, SEXP_FALSE);
    mission_log_append_entry(LOG_SHIP_DISABLED, "Courier", nullptr, 0);
    // Beta is left out of the total as well, so Courier alone makes 1 of 1, or 100 percent.
    EXPECT_EQ(game.evaluate("( percent-ships-disabled 100 \"Beta\" \"Courier\" )").stored, SEXP_KNOWN_TRUE);
    // Nothing to count at all.
    EXPECT_EQ(game.evaluate("( percent-ships-disarmed 0 \"Beta\" )").stored, SEXP_FALSE);
}

TEST_F(WingStatus, DestroyedWingBetweenWavesMarksTheDirective)
{
    const int beta = game.formula("( is-destroyed \"Beta\" )");
    EXPECT_EQ(game.evaluate(beta).stored, SEXP_FALSE);
    EXPECT_EQ(Directive_value, 4);

    for (const char* name : {"Beta 1", "Beta 2", "Beta 3", "Beta 4"}) {
        game.destroy(name);
    }
    Directive_value = 0;
    EXPECT_EQ(game.evaluate(beta).stored, SEXP_FALSE);
    // The first wave is gone but another is due, so the wing isn't destroyed yet; -999 in place of
    // a count marks the gap between waves.
    EXPECT_EQ(Directive_value, -999);
    // A second use in the same directive starts the count again, logged once.
    const FormulaEvaluation again = game.evaluate("( is-destroyed \"Alpha 2\" )");
    EXPECT_EQ(Directive_value, 1);
    EXPECT_TRUE(again.logged("is-destroyed-delay was used multiple times in a directive event!")) << again.log;

    game.arrive("Beta");
    // Cleared again, so the new wave's four ships are counted without the repeated-use message.
    Directive_value = 0;
    EXPECT_EQ(game.evaluate(beta).stored, SEXP_FALSE);
    EXPECT_EQ(Directive_value, 4);
}

} // namespace
