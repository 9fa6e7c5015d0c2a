// The arrival, departure and support ship operators and the escort priority
// operators in the game harness, and the escort record replayed on a fresh
// load of the fixture.
#include "sexp_game_fixture.h"
#include "sexp_replay_support.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_arrival_escort_operators.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "hud/hudescort.h"
#include "mission/mission_flags.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;
using SF = Ship::Ship_Flags;
using PF = Mission::Parse_Object_Flags;

namespace {

// A class table of one ship class. Its repair_rearm flag is what makes the class one that
// set-support-ship accepts; the fixture's own Fixture Wedge is refused in SupportShipSettings.
const char* const Tender_table = "#Ship Classes\n"
                                 "$Name: Harness Tender\n"
                                 "$POF file: box.pof\n"
                                 "$Detail distance: (0)\n"
                                 "$Max Velocity: 0.0, 0.0, 20.0\n"
                                 "$Rotation Time: 5.0, 5.0, 5.0\n"
                                 "$Hitpoints: 300\n"
                                 "$Flags: ( \"repair_rearm\" )\n"
                                 "#End\n";

// Indexes Ships with the looked up number as it is. That number is negative for a ship that is not
// present (the destroyed ship test relies on this), so callers name only ships that have arrived
// and are still there. The reference shows later changes as well.
ship& ship_named(const char* name)
{
    return Ships[GameHarness::ship_index(name)];
}

// The wing's index is used as it is, so the name must be that of a wing in the mission. A wing
// that has yet to arrive will do, as Beta does here.
wing& wing_named(const char* name)
{
    return Wings[wing_name_lookup(name, true)];
}

// The index of a name in the mission's anchor list, compared without regard to case. Null and an
// unknown name both give -1, which is also what the operators store for no anchor, so a caller
// that expects a real anchor has to check the result for being at least 0.
int anchor_of(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < Num_anchor_names; ++i) {
        if (stricmp_ascii(Anchor_names[i], name) == 0) {
            return i;
        }
    }
    return -1;
}

// The fixture with the wing Beta held back and a support ship class.
class ArrivalEscortOperators : public sexp_game_test::OwnGame {
protected:
    // The table is put in place before the base class sets the game up, so that the tender class
    // is among the classes loaded; SupportShipSettings asserts that it is found.
    void SetUp() override
    {
        game.put_file("data/tables/tender-shp.tbm", Tender_table);
        OwnGame::SetUp();
    }

    // Handlers are set through a free function and not on the game object, so one left in place
    // could reach the next test. Null takes it back, and is passed after tests that set none as
    // well.
    void TearDown() override { sexp_set_operator_handler(OP_SHIELDS_LEFT, nullptr); }

    // Beta has to be waiting when the operators change it, so its arrival cue is turned from true
    // to false in the text of the fixture mission.
    std::string mission() const override
    {
        std::string text = GameHarness::fixture_mission();
        // Has to match the fixture's text character by character, line breaks included. The name,
        // waves and location lines are part of it so that the cue found is Beta's and not that of
        // another wing.
        const std::string beta = "$Name: Beta\n$Waves: 2\n$Wave Threshold: 0\n$Special Ship: 0\n"
                                 "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )";
        const std::size_t at = text.find(beta);
        // Without a match the text goes back unchanged, and Beta would then arrive at the start.
        if (at != std::string::npos) {
            // The searched text ends in "( true )", which is 8 characters long, so the cue starts
            // 8 before the end of the match. Its replacement is 9 long, which replace allows.
            text.replace(at + beta.size() - 8, 8, "( false )");
        }
        return text;
    }

    // Runs one formula and hands the evaluation back so that the test can look at its warnings.
    // The formula must return true even where the operator refuses its arguments: the cases that
    // expect a warning go through here too. A failure is noted and the test goes on.
    FormulaEvaluation run(const std::string& text)
    {
        FormulaEvaluation e = game.evaluate(text);
        EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
        EXPECT_EQ(e.returned, SEXP_TRUE) << text;
        return e;
    }

    // "( shields-left ... )" reads as not a number from now on.
    static void shields_left_not_a_number()
    {
        // Set for the operator code, so every shields-left evaluated later in the test reads this
        // way until TearDown.
        sexp_set_operator_handler(OP_SHIELDS_LEFT, sexp_game_test::not_a_number);
    }

    // The ship's hull set to a share of its maximum.
    static void set_hull(const char* name, float fraction)
    {
        ship& shipp = ship_named(name);
        // The share is taken of the ship's own maximum, which stays as it is, so ships with
        // different maximums can be put in order by the fraction alone.
        Objects[shipp.objnum].hull_strength = shipp.ship_max_hull_strength * fraction;
    }
};

// The six settings one operator writes, as a ship, wing or parse object holds
// them after it ran.
struct travel_fields {
    // The number stored for the location. For arrivals the cases below use 0 for hyperspace, 1 for
    // near ship, 2 for in front of ship and 3 for docking bay; for departures 0 is hyperspace and
    // 1 the docking bay.
    int location;
    // Index into Anchor_names, or -1 for no anchor.
    int anchor;
    int paths;
    // Read for arrivals only; departure_of fills in 0.
    int distance;
    int delay;
    // The opposite of the formula's last argument: ( false ) there gives true here, and leaving it
    // out gives false.
    bool no_warp;

    // Compares all six settings at once, so one expectation a case also catches a setting that
    // changed when it should not have.
    bool operator==(const travel_fields& o) const
    {
        return location == o.location && anchor == o.anchor && paths == o.paths && distance == o.distance &&
               delay == o.delay && no_warp == o.no_warp;
    }
};

// GoogleTest finds this through the argument's namespace and prints the settings by name when a
// comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const travel_fields& f)
{
    return out << "{location " << f.location << ", anchor " << f.anchor << ", paths " << f.paths << ", distance "
               << f.distance << ", delay " << f.delay << ", no warp " << f.no_warp << "}";
}

// Where the settings of a name are kept: in the ship present, in the wing, or, for a ship still to
// arrive, in its parse object.
enum class holder { ship, wing, waiting };

// Brings the three holders to one form. They differ in names (a ship has a path mask where the
// others have paths) and in where the no-warp setting lies. The values are listed in the order of
// the fields of travel_fields.
travel_fields arrival_of(holder kind, const char* name)
{
    switch (kind) {
    case holder::ship: {
        const ship& s = ship_named(name);
        return {s.arrival_location, s.arrival_anchor, s.arrival_path_mask, s.arrival_distance, s.arrival_delay,
            s.flags[SF::No_arrival_warp]};
    }
    case holder::wing: {
        const wing& w = wing_named(name);
        // A wing keeps its flags as plain bits, so the setting is masked out, where ships and
        // parse objects have a flag set that is indexed.
        return {w.arrival_location, w.arrival_anchor, w.arrival_paths, w.arrival_distance, w.arrival_delay,
            (w.flags & WF_NO_ARRIVAL_WARP) != 0};
    }
    // Serves the waiting ships. As the default branch it also gives the function a return value
    // for each possible kind. The parse object is used without a null check, so the name must be
    // in the mission.
    default: {
        const parse_object* p = GameHarness::parse_object_named(name);
        return {p->arrival_location, p->arrival_anchor, p->arrival_paths, p->arrival_distance, p->arrival_delay,
            p->flags[PF::SF_No_arrival_warp]};
    }
    }
}

// The counterpart of arrival_of for departures. None of the three holders is asked for a departure
// distance, so that field is a fixed 0 here and in the expected values.
travel_fields departure_of(holder kind, const char* name)
{
    switch (kind) {
    case holder::ship: {
        const ship& s = ship_named(name);
        return {s.departure_location, s.departure_anchor, s.departure_path_mask, 0, s.departure_delay,
            s.flags[SF::No_departure_warp]};
    }
    case holder::wing: {
        const wing& w = wing_named(name);
        return {w.departure_location, w.departure_anchor, w.departure_paths, 0, w.departure_delay,
            (w.flags & WF_NO_DEPARTURE_WARP) != 0};
    }
    default: {
        const parse_object* p = GameHarness::parse_object_named(name);
        return {p->departure_location, p->departure_anchor, p->departure_paths, 0, p->departure_delay,
            p->flags[PF::SF_No_departure_warp]};
    }
    }
}

// A formula, whose settings it changes, the anchor name expected (null: no
// anchor) and the other fields, and the warning expected (empty: none).
struct travel_case {
    const char* text;
    holder kind;
    const char* name;
    const char* anchor;
    travel_fields expected; // its anchor is filled from the name
    const char* warning;
};

// The cases run one after the other in the same game, and some depend on those before them. The
// refused formulas for Raider expect the settings of the accepted one above them, so moving or
// removing a row changes what later rows must expect.
TEST_F(ArrivalEscortOperators, ArrivalAndDepartureInfoOnShipsWingsAndWaitingShips)
{
    // No anchor of the mission names them yet.
    ASSERT_LT(anchor_of("Gunship"), 0);
    ASSERT_LT(anchor_of("Courier"), 0);
    // Taken before the first case. The asserts above matter for the count at the end: had Gunship
    // been an anchor already, the list would grow by one and not by two.
    const int anchors_before = Num_anchor_names;
    // After the anchor come the paths, the distance, the delay and whether to warp: 4 500 7 (
    // false ) is stored as paths 4, distance 500, delay 7 and no warp. Arguments left out are set
    // back and not kept: the third case gives only paths 2, and the 500, 7 and no warp of the
    // second become 0, 0 and false.
    const travel_case arrivals[] = {
        // Without an anchor the ship can only warp in.
        {"( set-arrival-info \"Alpha 2\" \"Near Ship\" )", holder::ship, "Alpha 2", nullptr, {0, -1, 0, 0, 0, false},
            ""},
        // Location names match without regard to case; a new anchor is added.
        {"( set-arrival-info \"Alpha 2\" \"near ship\" \"Gunship\" 4 500 7 ( false ) )", holder::ship, "Alpha 2",
            "Gunship", {1, 0, 4, 500, 7, true}, ""},
        {"( set-arrival-info \"Alpha 2\" \"Docking Bay\" \"Gunship\" 2 )", holder::ship, "Alpha 2", "Gunship",
            {3, 0, 2, 0, 0, false}, ""},
        {"( set-arrival-info \"Beta\" \"In front of ship\" \"Courier\" 0 150 20 ( false ) )", holder::wing, "Beta",
            "Courier", {2, 0, 0, 150, 20, true}, ""},
        {"( set-arrival-info \"Beta\" \"Hyperspace\" \"<no anchor>\" 0 0 5 ( true ) )", holder::wing, "Beta", nullptr,
            {0, -1, 0, 0, 5, false}, ""},
        {"( set-arrival-info \"Raider\" \"Near Ship\" \"Gunship\" 1 300 9 ( false ) )", holder::waiting, "Raider",
            "Gunship", {1, 0, 1, 300, 9, true}, ""},
        // An unknown location changes nothing.
        {"( set-arrival-info \"Raider\" \"Nowhere\" \"Courier\" )", holder::waiting, "Raider", "Gunship",
            {1, 0, 1, 300, 9, true}, "Arrival location 'Nowhere' not found.\n"},
        // A number not yet known changes nothing either.
        {"( set-arrival-info \"Raider\" \"Near Ship\" \"Courier\" 0 ( shields-left \"Alpha 1\" ) )", holder::waiting,
            "Raider", "Gunship", {1, 0, 1, 300, 9, true}, ""},
    };
    // Departures take no distance, so the numbers after the anchor are paths and delay: 6 12 gives
    // paths 6 and delay 12. The second case names no anchor and falls back to warping out,
    // location 0, as arrivals do.
    const travel_case departures[] = {
        {"( set-departure-info \"Alpha 2\" \"Docking Bay\" \"Gunship\" 6 12 ( false ) )", holder::ship, "Alpha 2",
            "Gunship", {1, 0, 6, 0, 12, true}, ""},
        {"( set-departure-info \"Alpha 2\" \"docking bay\" )", holder::ship, "Alpha 2", nullptr, {0, -1, 0, 0, 0, false},
            ""},
        {"( set-departure-info \"Beta\" \"Docking Bay\" \"Courier\" 1 4 ( false ) )", holder::wing, "Beta", "Courier",
            {1, 0, 1, 0, 4, true}, ""},
        {"( set-departure-info \"Raider\" \"Docking Bay\" \"Courier\" 3 8 ( false ) )", holder::waiting, "Raider",
            "Courier", {1, 0, 3, 0, 8, true}, ""},
        // Only warping out and bays are departure locations.
        {"( set-departure-info \"Raider\" \"In front of ship\" \"Gunship\" )", holder::waiting, "Raider", "Courier",
            {1, 0, 3, 0, 8, true}, "Departure location 'In front of ship' not found.\n"},
    };

    // Needed by the last arrival case, whose distance must read as not a number.
    shields_left_not_a_number();
    for (const bool arrival : {true, false}) {
        // The two arrays differ in length and so in type, and the conditional needs one type for
        // both; hence the copies into vectors. The reference keeps the chosen vector alive for the
        // loop.
        const auto& cases = arrival ? std::vector<travel_case>(std::begin(arrivals), std::end(arrivals))
                                    : std::vector<travel_case>(std::begin(departures), std::end(departures));
        for (const travel_case& c : cases) {
            SCOPED_TRACE(c.text);
            const FormulaEvaluation e = run(c.text);
            travel_fields expected = c.expected;
            // Looked up only after the formula ran, since the formula may be what added the name
            // to the list. This replaces the 0 or -1 written in the table.
            expected.anchor = c.anchor != nullptr ? anchor_of(c.anchor) : -1;
            if (c.anchor != nullptr) {
                // An unknown name gives -1 too, so without this an anchor that was not added would
                // match a stored -1.
                EXPECT_GE(expected.anchor, 0);
            }
            EXPECT_EQ(arrival ? arrival_of(c.kind, c.name) : departure_of(c.kind, c.name), expected);
            if (*c.warning != '\0') {
                // An assertion and not an expectation, as the next line reads the first warning.
                ASSERT_EQ(e.warnings.size(), 1u);
                EXPECT_EQ(e.warnings[0], c.warning);
            } else {
                EXPECT_TRUE(e.warnings.empty());
            }
        }
    }
    // The two anchors the operators named were added once each.
    EXPECT_EQ(Num_anchor_names, anchors_before + 2);
}

// A destroyed ship still has its parse object, the place where the settings of a waiting ship are
// kept. The operators must not take the one for the other, so the parse object has to come through
// both formulas unchanged.
TEST_F(ArrivalEscortOperators, ArrivalInfoLeavesADestroyedShipAlone)
{
    ASSERT_TRUE(game.destroy("Alpha 2"));
    // The ship goes from the list only as the game runs on. The assertion below makes sure that no
    // ship of this name is left and the parse object is all there is to find.
    game.step();
    ASSERT_LT(GameHarness::ship_index("Alpha 2"), 0);
    const parse_object* p = GameHarness::parse_object_named("Alpha 2");
    ASSERT_NE(p, nullptr);
    // Copied now, because p points at the live parse object, and reading it later would show a
    // change instead of revealing it.
    const int location = p->arrival_location;
    const int delay = p->arrival_delay;
    run("( set-arrival-info \"Alpha 2\" \"Near Ship\" \"Gunship\" 0 100 30 ( false ) )");
    run("( set-departure-info \"Alpha 2\" \"Docking Bay\" \"Gunship\" 0 30 ( false ) )");
    EXPECT_EQ(p->arrival_location, location);
    EXPECT_EQ(p->arrival_delay, delay);
    EXPECT_FALSE(p->flags[PF::SF_No_arrival_warp]);
    EXPECT_FALSE(p->flags[PF::SF_No_departure_warp]);
}

// A formula and the support settings afterwards (anchors by name, null for
// -1; "=" for the one stored before).
struct support_case {
    const char* text;
    int arrival_location;
    const char* arrival_anchor;
    int departure_location;
    const char* departure_anchor;
    const char* ship_class; // null: -1
    int limit;
    int at_once;
    const char* warning;
};

// The cases work on the same settings in turn, and each row gives the whole state afterwards,
// including what it must leave alone. In the third, both limits are not a number and stay at the
// -1 and 2 of the second. In the sixth, the arrival becomes 3 with Gunship while departure 0 with
// Gunship remains from the fifth, and the 5 5 is not stored.
TEST_F(ArrivalEscortOperators, SupportShipSettings)
{
    const support_case cases[] = {
        {"( set-support-ship \"Near Ship\" \"Gunship\" \"Docking Bay\" \"Courier\" \"<any support ship class>\" 3 )",
            1, "Gunship", 1, "Courier", nullptr, 3, 1, ""},
        // "<no anchor>" makes the support ship warp and keeps the anchors.
        {"( set-support-ship \"Docking Bay\" \"<no anchor>\" \"Docking Bay\" \"<no anchor>\" \"Harness Tender\" -1 "
         "2 )",
            0, "Gunship", 0, "Courier", "Harness Tender", -1, 2, ""},
        {"( set-support-ship \"In front of ship\" \"Courier\" \"Hyperspace\" \"Gunship\" "
         "\"<species support ship class>\" ( shields-left \"Alpha 1\" ) ( shields-left \"Alpha 1\" ) )",
            2, "Courier", 0, "Gunship", nullptr, -1, 2, ""},
        // A class that is no support class: the locations are stored all the same.
        {"( set-support-ship \"Near Ship\" \"Gunship\" \"Docking Bay\" \"Courier\" \"Fixture Wedge\" 5 5 )", 1,
            "Gunship", 1, "Courier", nullptr, -1, 2, "Ship Fixture Wedge is not a support ship!"},
        {"( set-support-ship \"Hyperspace\" \"Courier\" \"Hyperspace\" \"Gunship\" \"No Such Class\" 5 5 )", 0,
            "Courier", 0, "Gunship", nullptr, -1, 2, "Support ship class 'No Such Class' not found.\n"},
        // A bad departure location stops after the arrival settings.
        {"( set-support-ship \"Docking Bay\" \"Gunship\" \"Near Ship\" \"Courier\" \"Harness Tender\" 5 5 )", 3,
            "Gunship", 0, "Gunship", nullptr, -1, 2, "Support ship departure location 'Near Ship' not found.\n"},
        {"( set-support-ship \"Sideways\" \"Courier\" \"Hyperspace\" \"Courier\" \"Harness Tender\" 5 5 )", 3,
            "Gunship", 0, "Gunship", nullptr, -1, 2, "Support ship arrival location 'Sideways' not found.\n"},
    };
    // A class that is not found looks up as -1, the same as no class, so the second case could
    // pass without any class stored.
    ASSERT_GE(ship_info_lookup("Harness Tender"), 0);
    shields_left_not_a_number();
    // A reference into the mission, so each pass of the loop sees what the formula just wrote.
    const support_ship_settings& support = The_mission.support_ships;
    for (const support_case& c : cases) {
        SCOPED_TRACE(c.text);
        const FormulaEvaluation e = run(c.text);
        EXPECT_EQ(support.arrival_location, c.arrival_location);
        EXPECT_EQ(support.arrival_anchor, anchor_of(c.arrival_anchor));
        EXPECT_EQ(support.departure_location, c.departure_location);
        EXPECT_EQ(support.departure_anchor, anchor_of(c.departure_anchor));
        EXPECT_EQ(support.ship_class, c.ship_class != nullptr ? ship_info_lookup(c.ship_class) : -1);
        EXPECT_EQ(support.support_ship_limit, c.limit);
        EXPECT_EQ(support.concurrent_support_limit, c.at_once);
        if (*c.warning != '\0') {
            ASSERT_EQ(e.warnings.size(), 1u);
            EXPECT_EQ(e.warnings[0], c.warning);
        } else {
            EXPECT_TRUE(e.warnings.empty());
        }
    }
}

// Hull shares of Alpha 2, Gunship and Courier (negative: the class gives no
// hull at all), and the priorities the operator gives them.
struct damaged_case {
    // Exactly -1 is a marker that gives the ship a maximum of 0. Another negative number, such as
    // the -0.2 below, is an ordinary share that puts the hull below zero.
    float hulls[3];
    // 1 for the formula's first number, 40, and 2 for its second, 10.
    int priorities[3];
};

// One ship gets the first number and the others the second. On equal damage the ship named earlier
// wins: at 0.4 each, Gunship gets 40 and Courier 10.
TEST_F(ArrivalEscortOperators, DamagedEscortPriorityPutsTheMostDamagedFirst)
{
    const char* const names[3] = {"Alpha 2", "Gunship", "Courier"};
    const damaged_case cases[] = {
        {{1.0f, 0.4f, 0.4f}, {2, 1, 2}},
        {{0.3f, 0.4f, 0.2f}, {2, 2, 1}},
        {{1.0f, 1.0f, 1.0f}, {2, 2, 2}},
        // A hull below zero counts as none left.
        {{0.5f, -0.2f, 0.1f}, {2, 1, 2}},
        // A class may give no hull: its ship has no share left.
        {{0.5f, 0.1f, -1.0f}, {2, 2, 1}},
    };
    for (const damaged_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hulls[0] << " " << c.hulls[1] << " " << c.hulls[2]);
        // Starts each case with an empty list, so that the three ships counted at its end are
        // those the formula put there.
        hud_escort_clear_all(true);
        for (int i = 0; i < 3; ++i) {
            ship& shipp = ship_named(names[i]);
            // One maximum for all three makes the hull points follow the table: a share of 0.4 is
            // 80 of 200.
            shipp.ship_max_hull_strength = 200.0f;
            shipp.escort_priority = 0;
            if (c.hulls[i] == -1.0f) {
                shipp.ship_max_hull_strength = 0.0f;
                // Hull points without a maximum: a plain division by the maximum of 0 would make
                // this ship look like the least damaged, while it must count as the most damaged.
                Objects[shipp.objnum].hull_strength = 50.0f;
            } else {
                Objects[shipp.objnum].hull_strength = 200.0f * c.hulls[i];
            }
        }
        // Ships not present are passed over.
        run("( damaged-escort-priority 40 10 \"Alpha 2\" \"Raider\" \"Gunship\" \"Courier\" )");
        for (int i = 0; i < 3; ++i) {
            const ship& shipp = ship_named(names[i]);
            EXPECT_EQ(shipp.escort_priority, c.priorities[i] == 1 ? 40 : 10) << names[i];
            EXPECT_TRUE(shipp.flags[SF::Escort]) << names[i];
        }
        EXPECT_EQ(hud_escort_num_ships(), 3);
    }

    // Not a number: nothing changes.
    shields_left_not_a_number();
    run("( damaged-escort-priority ( shields-left \"Alpha 1\" ) 5 \"Alpha 2\" )");
    // The last case left Alpha 2 with 10, so a 5 here would show that the formula had been carried
    // out.
    EXPECT_EQ(ship_named("Alpha 2").escort_priority, 10);
}

// The priorities given and those of the four escorted ships afterwards, from
// the most damaged on.
struct all_case {
    const char* text;
    int priorities[4];
};

// The numbers are handed out from the most damaged ship on, and the last one serves the ships left
// over: 5 3 gives Gunship 5 and the other three 3. Numbers beyond the four ships, as the 5 and 6
// of the last case, go unused.
TEST_F(ArrivalEscortOperators, DamagedEscortPriorityAllOrdersTheEscortList)
{
    // From the most damaged: Gunship, Courier, Alpha 2, Alpha 1; Cargo 1 is not escorted.
    const char* const by_damage[4] = {"Gunship", "Courier", "Alpha 2", "Alpha 1"};
    const float hulls[4] = {0.2f, 0.5f, 0.7f, 0.9f};
    for (int i = 0; i < 4; ++i) {
        set_hull(by_damage[i], hulls[i]);
        // Only the flag is set and the ships are not entered in the list, so the operator has to
        // find them by the flag.
        ship_named(by_damage[i]).flags.set(SF::Escort);
    }
    // Cargo 1 has the least hull of all. If the operator looked at ships without the flag, it
    // would take the first number and shift the others; the 77, which no case hands out, shows
    // that it was left alone.
    set_hull("Cargo 1", 0.1f);
    ship_named("Cargo 1").escort_priority = 77;

    const all_case cases[] = {
        {"( damaged-escort-priority-all 5 3 )", {5, 3, 3, 3}},
        {"( damaged-escort-priority-all 9 8 7 )", {9, 8, 7, 7}},
        {"( damaged-escort-priority-all 4 )", {4, 4, 4, 4}},
        {"( damaged-escort-priority-all 1 2 3 4 5 6 )", {1, 2, 3, 4}},
    };
    for (const all_case& c : cases) {
        SCOPED_TRACE(c.text);
        run(c.text);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(ship_named(by_damage[i]).escort_priority, c.priorities[i]) << by_damage[i];
        }
        EXPECT_EQ(ship_named("Cargo 1").escort_priority, 77);
        // The list was built again from the flagged ships, as many as the HUD shows.
        ASSERT_EQ(hud_escort_num_ships(), 3);
        for (int row = 0; row < 3; ++row) {
            const int objnum = hud_escort_get_objnum(row);
            ASSERT_GE(objnum, 0);
            // A row keeps its own copy of the priority, which has to agree with that of the ship.
            EXPECT_EQ(Escort_entries[row].priority, Ships[Objects[objnum].instance].escort_priority);
            if (row > 0) {
                // Equal neighbours are allowed, since one number can go to several ships.
                EXPECT_GE(Escort_entries[row - 1].priority, Escort_entries[row].priority);
            }
        }
    }

    // A class without hull counts as the most damaged; a number not yet known
    // changes nothing.
    ship_named("Alpha 1").ship_max_hull_strength = 0.0f;
    run("( damaged-escort-priority-all 6 2 )");
    EXPECT_EQ(ship_named("Alpha 1").escort_priority, 6);
    // Gunship was first in the cases above; with Alpha 1 ahead of it, it gets the second number.
    EXPECT_EQ(ship_named("Gunship").escort_priority, 2);
    shields_left_not_a_number();
    run("( damaged-escort-priority-all 8 ( shields-left \"Alpha 1\" ) )");
    // The 8 was known, yet it is not given out: one unknown number stops the formula before any
    // priority is written.
    EXPECT_EQ(ship_named("Alpha 1").escort_priority, 6);
}

// ---- The escort record replayed ----

std::vector<sexp_network_record> Replayed_records;

// Put in the place of do-nothing, so that the replay runs within an evaluation and its warnings
// reach the test. A handler takes no records, hence the variable above. Each record becomes the
// bytes of a packet of its own, and records of operators other than add-remove-escort are passed
// over.
int replaying_operator(int, int, int)
{
    for (const sexp_network_record& record : Replayed_records) {
        const std::vector<ubyte> bytes = sexp_replay_test::packet_of(record);
        Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
        // The operator is read first, which leaves the packet at the data that the replay function
        // goes on to read.
        if (Current_sexp_network_packet.get_next_operator() == OP_ADD_REMOVE_ESCORT) {
            multi_sexp_add_remove_escort_replay();
        }
    }
    return SEXP_TRUE;
}

// The host lists Gunship, Alpha 2 and Courier, then takes Gunship off again with priority 0. Its
// last formula raises both remaining ships to 9 but writes no record, so the client must end with
// 3 and 5.
TEST(EscortReplay, ClientsListTheShipsTheHostListed)
{
    const char* const formulas[] = {
        "( add-remove-escort \"Gunship\" 7 )",
        "( add-remove-escort \"Alpha 2\" 3 )",
        "( add-remove-escort \"Courier\" 5 )",
        "( add-remove-escort \"Gunship\" 0 )",
        // Only present ships are listed: nothing is written for these.
        "( add-remove-escort \"Raider\" 4 )",
        "( set-arrival-info \"Alpha 2\" \"Near Ship\" \"Gunship\" )",
        "( damaged-escort-priority-all 9 )",
    };
    std::vector<sexp_network_record> records;
    std::vector<int> host_priorities;
    {
        // The host lives in this block only. Ships and the escort list are globals that both games
        // use, so the host has to be gone before the client loads; the records and priorities the
        // test needs are copied out first.
        GameHarness host;
        ASSERT_TRUE(host.start()) << host.load_log();
        // Records name ships by their net signatures. Both games have them numbered the same way
        // after loading, or a record would mean another ship, or none, on the client.
        sexp_replay_test::number_signatures();
        host.set_multiplayer_host(true);
        for (const char* text : formulas) {
            const FormulaEvaluation e = host.evaluate(text);
            EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
            records.insert(records.end(), e.records.begin(), e.records.end());
        }
        host.set_multiplayer_host(false);
        // The packet is a global which the client uses for the replay, so nothing of the host is
        // left in it.
        Current_sexp_network_packet.reset();
        ASSERT_EQ(hud_escort_num_ships(), 2);
        for (const char* name : {"Alpha 2", "Courier"}) {
            host_priorities.push_back(ship_named(name).escort_priority);
        }
    }
    // One record for each of the four add-remove-escort formulas that name a present ship.
    ASSERT_EQ(records.size(), 4u);

    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    sexp_replay_test::number_signatures();
    Replayed_records = records;
    sexp_set_operator_handler(OP_DO_NOTHING, replaying_operator);
    const FormulaEvaluation e = client.evaluate("( do-nothing )");
    // Taken back before the checks, so that do-nothing works as usual again whatever they find.
    sexp_set_operator_handler(OP_DO_NOTHING, nullptr);
    Replayed_records.clear();
    EXPECT_TRUE(e.warnings.empty());

    // The priorities are those the host's records carried, not the later ones.
    EXPECT_EQ(ship_named("Alpha 2").escort_priority, 3);
    EXPECT_EQ(ship_named("Courier").escort_priority, 5);
    EXPECT_EQ(host_priorities, (std::vector<int>{9, 9}));
    EXPECT_TRUE(ship_named("Alpha 2").flags[SF::Escort]);
    EXPECT_TRUE(ship_named("Courier").flags[SF::Escort]);
    EXPECT_FALSE(ship_named("Gunship").flags[SF::Escort]);
    ASSERT_EQ(hud_escort_num_ships(), 2);
    EXPECT_EQ(hud_escort_get_objnum(0), ship_named("Courier").objnum); // the higher priority first
    EXPECT_EQ(hud_escort_get_objnum(1), ship_named("Alpha 2").objnum);
}

// Two good records are spoiled before the client gets them: one then names a signature without a
// ship, the other ends before its priority. The first must give a warning, and neither may put a
// ship on the list.
TEST(EscortReplay, ARecordNamingNoShipOrCutShortListsNothing)
{
    std::vector<sexp_network_record> records;
    {
        GameHarness host;
        ASSERT_TRUE(host.start()) << host.load_log();
        sexp_replay_test::number_signatures();
        host.set_multiplayer_host(true);
        for (const char* text : {"( add-remove-escort \"Gunship\" 7 )", "( add-remove-escort \"Courier\" 5 )"}) {
            const FormulaEvaluation e = host.evaluate(text);
            records.insert(records.end(), e.records.begin(), e.records.end());
        }
        host.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
    }
    ASSERT_EQ(records.size(), 2u);
    // The ship, then the priority.
    ASSERT_EQ(records[0].items.size(), 2u + 4u);
    // The low part of the signature comes first: 0x34 and 0x12 make 0x1234, the 4660 of the
    // warning expected below.
    records[0].items[0] = 0x34;
    records[0].items[1] = 0x12;
    // Keeps the two items that name Courier and drops the four of its priority.
    records[1].items.resize(2);

    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    sexp_replay_test::number_signatures();
    Replayed_records = records;
    sexp_set_operator_handler(OP_DO_NOTHING, replaying_operator);
    const FormulaEvaluation e = client.evaluate("( do-nothing )");
    sexp_set_operator_handler(OP_DO_NOTHING, nullptr);
    Replayed_records.clear();
    EXPECT_TRUE(e.warned("get_ship called for net signature 4660 even though it is not a ship"));
    // No ship was flagged for the list.
    hud_escort_list_rebuild(false);
    EXPECT_EQ(hud_escort_num_ships(), 0);
    EXPECT_EQ(ship_named("Courier").escort_priority, 0);
    EXPECT_FALSE(ship_named("Courier").flags[SF::Escort]);
}

} // namespace
