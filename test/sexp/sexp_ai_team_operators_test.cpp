// AI classes, weapon bank tests, goals, squad orders and waypoint speed; team
// changes, team colours and team tests, in the game harness, with the records
// a host writes and their replays on a client.
#include "sexp_game_fixture.h"
#include "sexp_replay_support.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_ai_team_operators.h"
#include "sexp/sexp_types.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "hud/hudsquadmsg.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace
{

// Loads a record as a received packet and calls the replay on it.
void replay(const sexp_network_record& record, void (*replay_fn)())
{
    // The replay takes its arguments from the same global packet, so the operator code has to be
    // read first, which leaves the packet at the arguments. The byte vector outlives the replay
    // call. A failed ASSERT returns from this helper only, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    const std::vector<ubyte> bytes = sexp_replay_test::packet_of(record);
    Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(Current_sexp_network_packet.get_next_operator(), record.op_code);
    replay_fn();
}

// Overwrites four bytes of a record with the value, lowest byte first, so 999 (0x3E7) becomes E7
// 03 00 00. The record must already hold at least at + 4 bytes.
void put_int(sexp_network_record& record, std::size_t at, int value)
{
    for (int i = 0; i < 4; ++i) {
        record.items[at + static_cast<std::size_t>(i)] = static_cast<ubyte>(static_cast<unsigned>(value) >> (8 * i));
    }
}

// Fixture for these tests: named ships are reached by reference into the global arrays, and
// formulas are evaluated with a check that they raised no error.
class AiTeamOperators : public sexp_game_test::OwnGame
{
protected:
    void SetUp() override
    {
        OwnGame::SetUp();
        // Orders are given by name in set-player-orders formulas, so the name table is filled
        // before a test evaluates one.
        hud_squadmsg_init_order_names();
    }
    void TearDown() override
    {
        // The host flag and the current packet are reset here and not at the end of a test body,
        // because TearDown also runs when an ASSERT has ended the test early.
        game.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
    }

    // The index is used unchecked, so the name must belong to a ship that is in the mission at the
    // time of the call; for one yet to arrive, such as Raider, use the parse object.
    static ship& ship_named(const char* name) { return Ships[GameHarness::ship_index(name)]; }
    static ai_info& ai_named(const char* name) { return Ai_info[ship_named(name).ai_index]; }

    // For formulas where only the stored value matters. An error is a non-fatal failure, so the
    // test goes on; tests that need records, warnings or the log call game.evaluate directly.
    int evaluate(const std::string& text)
    {
        const FormulaEvaluation e = game.evaluate(text);
        EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
        return e.stored;
    }
};

TEST_F(AiTeamOperators, AiClassesAreChangedAndTestedWithTheirRecord)
{
    // Of two classes with one name, the later counts.
    Ai_classes.push_back(Ai_classes[0]);
    // The name differs from the formula's "Pilot" only in case, so the lookup must ignore case as
    // well as prefer the later entry.
    Ai_class_names.emplace_back("pilot");
    const int later_pilot = static_cast<int>(Ai_class_names.size()) - 1;
    // Keeps later_pilot a valid index into Ai_classes too, since the two lists are grown
    // separately.
    ASSERT_LE(Ai_class_names.size(), Ai_classes.size());

    game.set_multiplayer_host(true);
    GameHarness::ship_object("Alpha 2")->net_signature = 71;
    const FormulaEvaluation e = game.evaluate("( change-ai-class \"Pilot\" \"Alpha 2\" )");
    EXPECT_EQ(ai_named("Alpha 2").ai_class, later_pilot);
    ASSERT_EQ(e.records.size(), 1u);
    EXPECT_EQ(evaluate("( is-ai-class \"PILOT\" \"Alpha 2\" )"), SEXP_TRUE);
    EXPECT_EQ(evaluate("( is-ai-class \"Ace\" \"Alpha 2\" )"), SEXP_FALSE);

    // The client repeats it; a class it does not have changes nothing.
    ai_named("Alpha 2").ai_class = 0;
    ASSERT_NO_FATAL_FAILURE(replay(e.records[0], multi_sexp_change_ai_class_replay));
    EXPECT_EQ(ai_named("Alpha 2").ai_class, later_pilot);
    sexp_network_record bad = e.records[0];
    // The class index sits at byte 2 of the record, after two leading bytes. The edit is made on a
    // copy, and 999 lies beyond the class list.
    put_int(bad, 2, 999);
    ai_named("Alpha 2").ai_class = 0;
    ASSERT_NO_FATAL_FAILURE(replay(bad, multi_sexp_change_ai_class_replay));
    EXPECT_EQ(ai_named("Alpha 2").ai_class, 0);

    // Subsystems: names match without a plural 's', the ship keeps its class.
    ship& gunship = ship_named("Gunship");
    GameHarness::ship_object("Gunship")->net_signature = 72;
    const int ace = ai_class_lookup("Ace");
    const int ship_class_before = Ai_info[gunship.ai_index].ai_class;
    // The formula says "radars" while the subsystem is found as "radar". With a subsystem given,
    // the class goes to that subsystem alone: the turret and the ship's own AI are checked to be
    // untouched.
    const FormulaEvaluation sub = game.evaluate("( change-ai-class \"Ace\" \"Gunship\" \"radars\" )");
    EXPECT_EQ(ship_subsystem_by_name(&gunship, "radar")->subsystem_ai_class, ace);
    EXPECT_NE(ship_subsystem_by_name(&gunship, "turret01")->subsystem_ai_class, ace);
    EXPECT_EQ(Ai_info[gunship.ai_index].ai_class, ship_class_before);
    EXPECT_EQ(evaluate("( is-ai-class \"Ace\" \"Gunship\" \"radar\" )"), SEXP_TRUE);
    // One match is not enough: radar has the class but engine does not, so the answer is false.
    EXPECT_EQ(evaluate("( is-ai-class \"Ace\" \"Gunship\" \"radar\" \"engine\" )"), SEXP_FALSE);
    ship_subsystem_by_name(&gunship, "radar")->subsystem_ai_class = 0;
    ASSERT_EQ(sub.records.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(replay(sub.records[0], multi_sexp_change_ai_class_replay));
    EXPECT_EQ(ship_subsystem_by_name(&gunship, "radar")->subsystem_ai_class, ace);

    const FormulaEvaluation unknown = game.evaluate("( change-ai-class \"Nobody\" \"Alpha 2\" )");
    EXPECT_TRUE(unknown.warned("change-ai-class called with nonexistent AI class [Nobody]."));
    EXPECT_TRUE(unknown.records.empty());
    // Raider has not arrived yet, which gives SEXP_NAN and not false.
    EXPECT_EQ(evaluate("( is-ai-class \"Ace\" \"Raider\" )"), SEXP_NAN);
}

TEST_F(AiTeamOperators, ClassesTypesAndWeaponBanks)
{
    ship& alpha2 = ship_named("Alpha 2");
    const int dart = weapon_info_lookup("Dart");
    const int viper = weapon_info_lookup("Viper");
    ASSERT_GE(dart, 0);
    ASSERT_GE(viper, 0);
    // Two banks are in use, 0 with Dart and 1 with Viper. Bank 3 is filled as well, so that a test
    // of the slot without regard to the bank count would wrongly find Viper there.
    alpha2.weapons.num_secondary_banks = 2;
    alpha2.weapons.secondary_bank_weapons[0] = dart;
    alpha2.weapons.secondary_bank_weapons[1] = viper;
    alpha2.weapons.secondary_bank_weapons[3] = viper; // beyond the banks the ship has
    alpha2.weapons.num_primary_banks = 1;
    // A stamp of -1 stands for a bank that has not fired, so even a window of 5000 must give false
    // below.
    alpha2.weapons.last_primary_fire_stamp[0] = -1;
    // Gives the table its third kind of ship: Alpha 2 is present, Raider is still to arrive and
    // Courier is gone.
    ASSERT_TRUE(game.depart("Courier"));
    game.step(2);

    // A ship yet to arrive gives an answer that may still change (SEXP_NAN, SEXP_CANT_EVALUATE), a
    // departed one a final answer (SEXP_NAN_FOREVER, SEXP_KNOWN_FALSE). is-ship-class differs: it
    // answers for all three kinds, and only the unknown name gives SEXP_NAN.
    const std::vector<sexp_game_test::value_case> cases = {
        {"( has-secondary-weapon \"Alpha 2\" \"<all weapon banks>\" \"Viper\" )", SEXP_TRUE, SEXP_TRUE},
        {"( has-secondary-weapon \"Alpha 2\" 1 \"Dart\" \"Viper\" )", SEXP_TRUE, SEXP_TRUE},
        {"( has-secondary-weapon \"Alpha 2\" 0 \"Viper\" )", SEXP_FALSE, SEXP_FALSE},
        {"( has-secondary-weapon \"Alpha 2\" 3 \"Viper\" )", SEXP_FALSE, SEXP_FALSE},
        {"( has-secondary-weapon \"Raider\" 0 \"Viper\" )", SEXP_NAN, SEXP_NAN},
        {"( has-secondary-weapon \"Courier\" 0 \"Viper\" )", SEXP_NAN_FOREVER, SEXP_NAN_FOREVER},
        {"( primary-fired-since \"Alpha 2\" 0 0 )", SEXP_FALSE, SEXP_FALSE},
        {"( primary-fired-since \"Alpha 2\" 0 5000 )", SEXP_FALSE, SEXP_FALSE},
        {"( primary-fired-since \"Raider\" 0 5000 )", SEXP_CANT_EVALUATE, SEXP_CANT_EVALUATE},
        {"( primary-fired-since \"Courier\" 0 5000 )", SEXP_KNOWN_FALSE, SEXP_KNOWN_FALSE},
        {"( is-ship-class \"Fixture Wedge\" \"Alpha 2\" \"Raider\" \"Courier\" )", SEXP_TRUE, SEXP_TRUE},
        {"( is-ship-class \"Fixture Wedge\" \"Alpha 2\" \"Gunship\" )", SEXP_FALSE, SEXP_FALSE},
        {"( is-ship-class \"Fixture Wedge\" \"Nobody\" )", SEXP_NAN, SEXP_NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(game.evaluate(c.text).stored, c.stored);
    }

    // A bank that fired just now counts within the time, not after it.
    alpha2.weapons.last_primary_fire_stamp[0] = stamp_ticker;
    EXPECT_EQ(evaluate("( primary-fired-since \"Alpha 2\" 0 100 )"), SEXP_TRUE);
    // The ship has one primary bank, so bank 1 does not exist and counts as not fired.
    EXPECT_EQ(evaluate("( primary-fired-since \"Alpha 2\" 1 100 )"), SEXP_FALSE);
    // Fired 200 ago against a window of 100, so the shot is too old.
    alpha2.weapons.last_primary_fire_stamp[0] = stamp_ticker - 200;
    EXPECT_EQ(evaluate("( primary-fired-since \"Alpha 2\" 0 100 )"), SEXP_FALSE);

    // The departed ship is judged by the class stored at its departure.
    ship_registry_record* courier = ship_registry_find("Courier");
    ASSERT_NE(courier, nullptr);
    // The index is cast to an unsigned type below, where a negative value would become a huge one.
    ASSERT_GE(courier->exited_index, 0);
    Exited_ship_list[static_cast<std::size_t>(courier->exited_index)].ship_class = ship_info_lookup("Cargo Box#Blue");
    EXPECT_EQ(evaluate("( is-ship-class \"Cargo Box#Blue\" \"Courier\" )"), SEXP_TRUE);
}

TEST_F(AiTeamOperators, GoalsOrdersAndRules)
{
    ai_info& alpha2 = ai_named("Alpha 2");
    evaluate("( add-ship-goal \"Alpha 2\" ( ai-chase \"Raider\" 50 ) )");
    EXPECT_EQ(ai_goals_count(alpha2.goals), 1);
    evaluate("( add-ship-goal \"Raider\" ( ai-chase \"Alpha 1\" 50 ) )"); // not arrived: nothing
    const int slot = ai_goal_find(alpha2.goals, AI_GOAL_CHASE, -1, -1);
    ASSERT_GE(slot, 0);
    // Marks the goal as the one being carried out, so that its removal also has to reset
    // active_goal and not just empty the slot.
    alpha2.active_goal = slot;
    evaluate("( remove-goal \"Alpha 2\" ( ai-chase \"Raider\" 50 ) )");
    EXPECT_EQ(ai_goals_count(alpha2.goals), 0);
    EXPECT_EQ(alpha2.active_goal, AI_GOAL_NONE);

    // clear-goals stops at the first ship not present.
    evaluate("( add-ship-goal \"Alpha 2\" ( ai-chase \"Raider\" 50 ) )");
    evaluate("( clear-goals \"Raider\" \"Alpha 2\" )");
    EXPECT_EQ(ai_goals_count(alpha2.goals), 1);
    evaluate("( clear-goals \"Alpha 2\" )");
    EXPECT_EQ(ai_goals_count(alpha2.goals), 0);

    // Waypoint speed caps.
    const std::vector<std::pair<const char*, int>> caps = {
        {"( cap-waypoint-speed \"Alpha 2\" 100000 )", 32767},
        {"( cap-waypoint-speed \"Alpha 2\" -5 )", -1},
        {"( cap-waypoint-speed \"Alpha 2\" 80 )", 80},
    };
    for (const auto& c : caps) {
        SCOPED_TRACE(c.first);
        evaluate(c.first);
        EXPECT_EQ(alpha2.waypoint_speed_cap, c.second);
    }

    // Squad orders are limited to those the ship's type allows.
    ship& ship2 = ship_named("Alpha 2");
    const int type = Ship_info[static_cast<std::size_t>(ship2.ship_info_index)].ship_type_index;
    ASSERT_GE(type, 0);
    // Ship types are shared by all ships of the type, so the old mask is kept and put back below.
    // Only non-fatal checks stand between, so the restore is reached even when one fails.
    const int kept_orders = Ship_types[static_cast<std::size_t>(type)].player_orders;
    Ship_types[static_cast<std::size_t>(type)].player_orders = 0x1 | 0x20;
    ship2.accepted_orders = 0;
    // Three orders are asked for, but the type allows 0x1 and 0x20 only, so "Rearm me" is dropped
    // and the result is 0x21.
    evaluate("( set-player-orders \"Alpha 2\" ( true ) \"Destroy my target\" \"Rearm me\" \"form on my wing\" )");
    EXPECT_EQ(ship2.accepted_orders, 0x1 | 0x20);
    // Taking away an order the ship does not have leaves the mask alone; taking away "Destroy my
    // target" next clears 0x1 and leaves 0x20.
    evaluate("( set-player-orders \"Alpha 2\" ( false ) \"Rearm me\" )");
    EXPECT_EQ(ship2.accepted_orders, 0x1 | 0x20);
    evaluate("( set-player-orders \"Alpha 2\" ( false ) \"Destroy my target\" )");
    EXPECT_EQ(ship2.accepted_orders, 0x20);
    Ship_types[static_cast<std::size_t>(type)].player_orders = kept_orders;

    // Rearm and secondary-weapon rules.
    const int friendly = iff_index_by_name("Friendly");
    evaluate("( good-rearm-time \"Friendly\" 5 )");
    // The operator takes seconds and the stamp counts milliseconds. No game step lies between the
    // two lines, so the full 5000 is still left.
    EXPECT_EQ(stamp_until(Iff_teams[friendly].rearm_stamp), 5000);
    const std::size_t rules = Ai_huge_fire_info.size();
    // Must come before the evaluation, since the unknown weapon is reported in the log and looked
    // for there.
    game.keep_log_category("Warning");
    const FormulaEvaluation unknown = game.evaluate("( good-secondary-time \"Friendly\" 2 \"Nothing\" \"Alpha 2\" )");
    EXPECT_TRUE(unknown.logged("couldn't find weapon Nothing for good-secondary-time")) << unknown.log;
    EXPECT_EQ(Ai_huge_fire_info.size(), rules);
    evaluate("( good-secondary-time \"Friendly\" 2 \"Dart\" \"Alpha 2\" )");
    EXPECT_EQ(Ai_huge_fire_info.size(), rules + 1);
}

TEST_F(AiTeamOperators, TeamsChangeWithTheirRecords)
{
    const int friendly = iff_index_by_name("Friendly");
    const int hostile = iff_index_by_name("Hostile");
    ASSERT_TRUE(game.depart("Alpha 2"));
    game.step(2);

    game.set_multiplayer_host(true);
    // The names are a wing, a ship and a waypoint path. Alpha 1 changes through its wing, while
    // the departed Alpha 2 keeps the team stored at its exit.
    const FormulaEvaluation e = game.evaluate("( change-iff \"Hostile\" \"Alpha\" \"Gunship\" \"Patrol\" )");
    EXPECT_EQ(ship_named("Alpha 1").team, hostile);
    EXPECT_EQ(ship_named("Gunship").team, hostile);
    ship_registry_record* gone = ship_registry_find("Alpha 2");
    ASSERT_NE(gone, nullptr);
    ASSERT_GE(gone->exited_index, 0);
    EXPECT_EQ(Exited_ship_list[static_cast<std::size_t>(gone->exited_index)].team, friendly);
    ASSERT_EQ(e.records.size(), 1u);
    // The team, then three names, the waypoint path's too.
    EXPECT_EQ(e.records[0].items.size(), 4u + (2u + 5u) + (2u + 7u) + (2u + 6u));

    evaluate("( change-iff \"Hostile\" \"Raider\" )");
    // Before arrival there is no ship to change, so the new team is held by the parse object.
    EXPECT_EQ(GameHarness::parse_object_named("Raider")->team, hostile);
    EXPECT_TRUE(game.evaluate("( change-iff \"Nobody\" \"Gunship\" )").records.empty());

    // Alpha 2 has left as Friendly, so Hostile is known false for good, while Beta gives a plain
    // false that may still change.
    const std::vector<sexp_game_test::value_case> tests = {
        {"( is-iff \"Hostile\" \"Alpha 1\" \"Gunship\" \"Raider\" )", SEXP_TRUE, SEXP_TRUE},
        {"( is-iff \"Hostile\" \"Alpha 2\" )", SEXP_KNOWN_FALSE, SEXP_KNOWN_FALSE},
        {"( is-iff \"Friendly\" \"Alpha 2\" )", SEXP_TRUE, SEXP_TRUE},
        {"( is-iff \"Friendly\" \"Beta\" )", SEXP_TRUE, SEXP_TRUE},
        {"( is-iff \"Hostile\" \"Beta\" )", SEXP_FALSE, SEXP_FALSE},
        {"( is-iff \"Hostile\" \"Nobody\" )", SEXP_NAN, SEXP_NAN},
    };
    for (const auto& c : tests) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(game.evaluate(c.text).stored, c.stored);
    }

    // A client repeats the record; a team it does not have changes nothing.
    ship_named("Alpha 1").team = friendly;
    ship_named("Gunship").team = friendly;
    ASSERT_NO_FATAL_FAILURE(replay(e.records[0], multi_sexp_change_iff_replay));
    EXPECT_EQ(ship_named("Alpha 1").team, hostile);
    EXPECT_EQ(ship_named("Gunship").team, hostile);
    sexp_network_record bad = e.records[0];
    // The team is the first value in the record, at byte 0, and 12 is not a team index here.
    // Gunship is already hostile and must stay so.
    put_int(bad, 0, 12);
    ASSERT_NO_FATAL_FAILURE(replay(bad, multi_sexp_change_iff_replay));
    EXPECT_EQ(ship_named("Gunship").team, hostile);
}

TEST_F(AiTeamOperators, TeamColoursWithTheirRecords)
{
    const int friendly = iff_index_by_name("Friendly");
    const int hostile = iff_index_by_name("Hostile");
    game.set_multiplayer_host(true);

    const FormulaEvaluation incomplete =
        game.evaluate("( change-iff-color \"Friendly\" \"Hostile\" 10 20 )");
    EXPECT_TRUE(incomplete.warned("Detected incomplete color parameter list in sexp-change_iff_color"));
    EXPECT_TRUE(incomplete.records.empty());
    // -1 means no colour override is set. With only two of the three components given, nothing is
    // stored and no record is written.
    EXPECT_EQ(ship_named("Gunship").ship_iff_color[friendly][hostile], -1);

    // A listed colour is reused.
    const int listed = Num_iff_colors - 1;
    ASSERT_GE(listed, 0);
    // The components of the last listed colour are fed back into the formula, so the operator
    // should find that index instead of adding an entry.
    const int* rgb = Iff_colors[listed].rgb;
    const FormulaEvaluation e = game.evaluate("( change-iff-color \"Friendly\" \"Hostile\" " +
                                              std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " +
                                              std::to_string(rgb[2]) + " \"Gunship\" \"Raider\" )");
    EXPECT_EQ(ship_named("Gunship").ship_iff_color[friendly][hostile], listed);
    // Raider has not arrived, so its override waits on the parse object and is copied to the ship
    // on arrival, as checked further down.
    EXPECT_EQ(GameHarness::parse_object_named("Raider")->iff_color_override[friendly][hostile], listed);
    ASSERT_EQ(e.records.size(), 1u);

    // The client repeats it; the colour reaches a ship that arrives later.
    ship_named("Gunship").ship_iff_color[friendly][hostile] = -1;
    ASSERT_NO_FATAL_FAILURE(replay(e.records[0], multi_sexp_change_iff_color_replay));
    EXPECT_EQ(ship_named("Gunship").ship_iff_color[friendly][hostile], listed);
    ASSERT_TRUE(game.arrive("Raider"));
    EXPECT_EQ(ship_named("Raider").ship_iff_color[friendly][hostile], listed);

    // A new colour when the list is full: a warning and colour 0.
    const int kept_count = Num_iff_colors;
    // Fills the list up to its limit. The first component changes each time, so the fillers differ
    // from one another, and none equals the 250 251 252 asked for next.
    for (int i = Num_iff_colors; i < MAX_IFF_COLORS; ++i) {
        iff_color_add(i, 1, 2);
    }
    const FormulaEvaluation full =
        game.evaluate("( change-iff-color \"Friendly\" \"Hostile\" 250 251 252 \"Gunship\" )");
    EXPECT_TRUE(full.warned("Too many iff colors!  Ignoring the rest..."));
    EXPECT_EQ(ship_named("Gunship").ship_iff_color[friendly][hostile], 0);
    // The colour list is global, so the count is cut back to drop the fillers.
    Num_iff_colors = kept_count;
}

} // namespace
