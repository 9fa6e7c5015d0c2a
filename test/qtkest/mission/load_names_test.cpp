// The names the editor's load gives: a mended wing name, a wing's ships
// named after it, and what each leaves of the mission's references. The
// missions are the round-trip property's own (load_name_missions).
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/missionsave.h"

#include "editor_test_support.h"
#include "kest_testing.h"
#include "load_name_missions.h"
#include "mission_reading.h"
#include "mission_round_trip.h"

#include "ai/ai.h"
#include "cfile/cfile.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "sexp/sexp.h"
#include "ship/ship.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LoadNames : public editor_test::EditorOnView {
protected:
    void TearDown() override
    {
        EditorOnView::TearDown();
        for (const char* name : {"names.mv2", "names-copy.mv2", "names-copy.bak"}) {
            ::unlink(path(name).c_str());
        }
        cfile_rescan_roots();
    }

    std::string path(const std::string& name) { return editor_test::mission_file_path(name); }

    // The generated mission of that name (after "names at load: ").
    std::string mission(const std::string& name)
    {
        const std::string sample =
            kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/sample.mv2");
        for (const load_name_missions::mission& m : load_name_missions::variants_of_sample(sample)) {
            if (m.name == "names at load: " + name) {
                return m.text;
            }
        }
        ADD_FAILURE() << "no mission " << name;
        return std::string();
    }

    // Opens the text; the log of the load.
    std::string open(const std::string& text)
    {
        EXPECT_TRUE(kest::testing::write_file(path("names.mv2"), text));
        cfile_rescan_roots();
        kest::testing::LogCapture log;
        EXPECT_TRUE(editor.loadMission(path("names.mv2")));
        return log.text();
    }

    // The mission saved untouched opens again as it was.
    std::string roundTrip()
    {
        kest::testing::LogCapture log;
        return mission_testing::round_trip_fault(editor, path("names.mv2"), path("names-copy.mv2"));
    }

    static int lineOf(const std::string& text, const std::string& part)
    {
        const std::size_t at = text.find(part);
        return at == std::string::npos ? 0 : static_cast<int>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
    }

    static std::string shipName(int ship) { return ship >= 0 ? Ships[ship].ship_name : "(none)"; }

    // The targets of the Raider's orders, in order.
    static std::vector<std::string> raiderOrders()
    {
        std::vector<std::string> targets;
        const int raider = ship_name_lookup("Raider", true);
        if (raider < 0) {
            return targets;
        }
        for (const ai_goal& goal : Ai_info[Ships[raider].ai_index].goals) {
            if (goal.goal_code != AI_GOAL_NONE && goal.target_name != nullptr) {
                targets.emplace_back(goal.target_name);
            }
        }
        std::sort(targets.begin(), targets.end());
        return targets;
    }
};

// A wing name the load mends takes a name nothing else in the mission holds:
// not another wing's, a ship's or one of the names its ships would take, not
// a starting wing's, nor nothing; and the ships, their orders, anchors and
// formulas, the reinforcement naming the wing follow. The warning names the
// line and both names, and the mission saves and opens again as it was.
TEST_F(LoadNames, AMendedWingNameIsOneTheMissionHoldsNowhereElse)
{
    const struct {
        const char* mission;
        const char* read; // the "$Name:" value
        const char* given;
        const char* why; // in the warning
    } cases[] = {
        {"the wing Be\"ta\"", "Be\"ta\"", "Beta-2", "(\"Beta\" is held by the wing \"Beta\")"},
        {"the wing \"Beta\" beside a ship Beta-2", "\"Beta\"", "Beta-3", "(\"Beta\" is held by the wing \"Beta\")"},
        // The default starting wing names are Alpha, Beta and Gamma.
        {"the wing \"Alpha\"", "\"Alpha\"", "Alpha-2", "(\"Alpha\" is held by the starting wing names)"},
        {"the wing \"Omega\"", "\"Omega\"", "Omega", ""},
        {"the wing \"Omega\" of ships named after it", "\"Omega\"", "Omega", ""},
        {"the wing \"Relief\"", "\"Relief\"", "Relief-2",
         "(\"Relief 1\", the name of its ship 1, is held by the ship \"Relief 1\")"},
        {"the wing \"Omega\" where Omega is a starting wing name", "\"Omega\"", "Omega-2",
         "(\"Omega\" is held by the starting wing names)"},
        {"the wing \"\"", "\"\"", "Wing", "(nothing is left of it)"},
        {"the wing \"Patrol\"", "\"Patrol\"", "Patrol-2", "(\"Patrol\" is held by the waypoint path \"Patrol\")"},
        // References to its own ship Foo hold the name.
        {"the wing \"Foo\"", "\"Foo\"", "Foo-2",
         "(\"Foo\" is held by a reference in the mission (a formula, an order, a reinforcement or a texture "
         "replacement))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mission);
        const std::string text = mission(c.mission);
        const std::string log = open(text);
        const int wing = wing_name_lookup(c.given, true);
        ASSERT_GE(wing, 0) << log;
        const std::string warning = "Line " + std::to_string(lineOf(text, std::string("$Name: ") + c.read + "\n")) +
                                    ": The wing name \"" + c.read +
                                    "\" holds what a mission file cannot keep there; the editor keeps it as \"" +
                                    c.given + "\"" + (c.why[0] != '\0' ? " " : "") + c.why + ", and a save writes that.";
        EXPECT_NE(log.find(warning), std::string::npos) << warning << "\n" << log;

        const std::string first = std::string(c.given) + " 1";
        const std::string second = std::string(c.given) + " 2";
        EXPECT_EQ(shipName(Wings[wing].ship_index[0]), first);
        EXPECT_EQ(shipName(Wings[wing].ship_index[1]), second);
        EXPECT_EQ(raiderOrders(), (std::vector<std::string>{first, second}));
        const int raider = ship_name_lookup("Raider", true);
        EXPECT_EQ(shipName(Ships[raider].arrival_anchor), second);
        ASSERT_EQ(Num_reinforcements, 2);
        EXPECT_STREQ(Reinforcements[1].name, c.given);
        // Not a starting wing: the game did not take it for one.
        EXPECT_EQ(std::count(std::begin(Starting_wings), std::end(Starting_wings), wing), 0);
        // The sample's wing, ships and lists are as they were.
        EXPECT_EQ(shipName(Wings[wing_name_lookup("Beta", true)].ship_index[1]), "Beta 2");
        EXPECT_STREQ(Player_start_wing_names[1], "Beta");
        EXPECT_EQ(roundTrip(), "");
    }
}

// The generated missions open: one that did not would prove nothing.
TEST_F(LoadNames, EveryGeneratedMissionOpens)
{
    const std::string sample = kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/sample.mv2");
    const std::vector<load_name_missions::mission> missions = load_name_missions::variants_of_sample(sample);
    EXPECT_GE(missions.size(), 40u);
    for (const load_name_missions::mission& m : missions) {
        SCOPED_TRACE(m.name);
        open(m.text);
    }
}

// Two wings mended to one name take two free names; a wing of as many waves
// as a file may give takes one no ship of any wave would hold.
TEST_F(LoadNames, EveryMendedWingTakesAFreeName)
{
    open(mission("two wings mended to Beta"));
    EXPECT_GE(wing_name_lookup("Beta", true), 0);
    EXPECT_GE(wing_name_lookup("Beta-2", true), 0);
    EXPECT_GE(wing_name_lookup("Beta-3", true), 0);
    EXPECT_EQ(roundTrip(), "");

    const std::string log = open(mission("the wing \"Beta\" of 2147483647 waves beside a ship of its last"));
    EXPECT_LT(wing_name_lookup("Beta-2", true), 0) << log;
    EXPECT_GE(wing_name_lookup("Beta-3", true), 0) << log;
    EXPECT_EQ(roundTrip(), "");
}

// A wing's ship named otherwise whose name after its wing something else in
// the mission holds keeps its own name, with a warning naming its line, both
// names and the holder; the error check names it too, and the mission saves
// and opens again as it was.
TEST_F(LoadNames, AWingsShipWhoseNameAfterItsWingIsHeldKeepsItsOwn)
{
    const struct {
        const char* mission;
        const char* wing;
        const char* kept;
        const char* wanted;
        const char* holder;
    } cases[] = {
        {"Beta's ship Foo beside a ship Beta 2", "Beta", "Foo", "Beta 2", "the ship \"Beta 2\""},
        {"Beta's ship Foo where a formula names Beta 2", "Beta", "Foo", "Beta 2",
         "a reference in the mission (a formula, an order, a reinforcement or a texture replacement)"},
        {"the wing Alpha", "Alpha", "Foo", "Alpha 1", "the ship \"Alpha 1\""},
        {"Beta listing Beta 2 before Beta 1", "Beta", "Beta 2", "Beta 1", "the ship \"Beta 1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mission);
        const std::string text = mission(c.mission);
        const std::string log = open(text);
        const int wing = wing_name_lookup(c.wing, true);
        ASSERT_GE(wing, 0);
        const std::string warning =
            "Line " + std::to_string(lineOf(text.substr(text.find("#Objects")), std::string("$Name: ") + c.kept + "\n") +
                                     lineOf(text, "#Objects") - 1) +
            ": The ship \"" + c.kept + "\" of the wing \"" + c.wing + "\" would be named \"" + c.wanted +
            "\" after its wing, which is held by " + c.holder + "; it keeps the name \"" + c.kept + "\".";
        EXPECT_NE(log.find(warning), std::string::npos) << warning << "\n" << log;
        EXPECT_GE(ship_name_lookup(c.kept, true), 0);
        EXPECT_EQ(Ships[ship_name_lookup(c.kept, true)].wingnum, wing);

        editor.findMissionErrors();
        const std::string expected =
            std::string("Ship \"") + c.kept + "\" in wing should be called \"" + c.wanted + "\"";
        const std::vector<std::string> shown = provider.shown();
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                [&](const std::string& box) { return box.find(expected) != std::string::npos; }))
            << expected << "\n" << ::testing::PrintToString(shown);
        provider.boxes.clear();
        EXPECT_EQ(roundTrip(), "");
    }
}

// A ship renamed after its wing takes the display name the reader gives its
// new name, as the saved copy shows it; a display name of its own entry
// stays.
TEST_F(LoadNames, ARenamedShipTakesTheDisplayNameTheReaderGivesItsName)
{
    open(mission("the wing Omega#Red"));
    const int foo = ship_name_lookup("Omega 1#Red", true);
    const int bar = ship_name_lookup("Omega 2#Red", true);
    ASSERT_GE(foo, 0);
    ASSERT_GE(bar, 0);
    EXPECT_EQ(Ships[foo].display_name, "Shown Foo");
    EXPECT_EQ(Ships[bar].display_name, "Omega 2");
    EXPECT_TRUE(Ships[bar].flags[Ship::Ship_Flags::Display_name_set]);
    EXPECT_EQ(roundTrip(), "");

    // A name without a '#' gives none.
    open(mission("the wing Omega without its own display name or a reinforcement"));
    const int plain = ship_name_lookup("Omega 1", true);
    ASSERT_GE(plain, 0);
    EXPECT_EQ(Ships[plain].display_name, "");
    EXPECT_FALSE(Ships[plain].flags[Ship::Ship_Flags::Display_name_set]);
}

// A ship whose name an earlier entry of the file holds, which the reader
// makes under its class's name, keeps that name, announced with its line,
// and takes the display name the reader gives it (its entry's own stays): the
// saved copy shows what the editor shows, and a save of the copy writes the
// copy again.
TEST_F(LoadNames, ARepeatedShipNameTakesTheClassNameAndTheDisplayNameItGives)
{
    const struct {
        const char* mission;
        const char* read;
        const char* shown;       // the second ship's display name
        const char* first_shown; // the first's
    } cases[] = {
        {"the Cargo 1 entry written twice", "Cargo 1", "Cargo Box", ""},
        {"the Cargo 1 entry written twice with a display name of its own", "Cargo 1", "Second box", ""},
        {"the Box#Red entry written twice", "Box#Red", "Cargo Box", "Box"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mission);
        const std::string text = mission(c.mission);
        const std::string log = open(text);
        std::string given;
        for (const mvo::kest::Editor::LoadRename& rename : editor.loadRenames()) {
            if (!rename.wing && rename.from == c.read && rename.entry == 2) {
                given = rename.to;
            }
        }
        ASSERT_EQ(given.rfind("Cargo Box#Blue ", 0), 0u) << given << "\n" << log;
        const std::string name_line = std::string("$Name: ") + c.read + "\n";
        const std::size_t second = text.find(name_line, text.find(name_line) + 1);
        ASSERT_NE(second, std::string::npos);
        const std::string warning = "Line " + std::to_string(std::count(text.begin(), text.begin() + second, '\n') + 1) +
                                    ": The name \"" + c.read +
                                    "\" of a ship is held by a ship before it; the editor names it \"" + given +
                                    "\", and a save writes that.";
        EXPECT_NE(log.find(warning), std::string::npos) << warning << "\n" << log;
        const int ship = ship_name_lookup(given.c_str(), true);
        ASSERT_GE(ship, 0);
        EXPECT_EQ(Ships[ship].display_name, c.shown);
        EXPECT_TRUE(Ships[ship].flags[Ship::Ship_Flags::Display_name_set]);
        const int first = ship_name_lookup(c.read, true);
        ASSERT_GE(first, 0);
        EXPECT_EQ(Ships[first].display_name, c.first_shown);
        EXPECT_EQ(roundTrip(), "");
        std::string again;
        {
            kest::testing::LogCapture log;
            again = mission_testing::second_save_fault(editor, path("names-copy.mv2"));
        }
        EXPECT_EQ(again, "");
    }
}

// A ship the file names as a point of a path is named so is the file's
// doing: the error check says so with both and the dialogs that rename them,
// as no internal error, and the mission saves and opens again as it was.
TEST_F(LoadNames, AShipNamedLikeAPointOfAPathIsTheFilesClashNamedByTheCheck)
{
    open(mission("a ship named like a point of a path"));
    ASSERT_GE(ship_name_lookup("Patrol:1", true), 0);
    editor.findMissionErrors();
    const std::vector<std::string> shown = provider.shown();
    const std::string expected =
        std::string("The ship \"Patrol:1\" has the name of a point of the waypoint path \"Patrol\", as the mission "
                    "file gave it. Rename the ship in ") +
        mvo::kest::MissionWriter::ShipEditor + ", or the path in " + mvo::kest::MissionWriter::WaypointEditor + ".";
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [&](const std::string& box) { return box.find(expected) != std::string::npos; }))
        << expected << "\n" << ::testing::PrintToString(shown);
    EXPECT_FALSE(std::any_of(shown.begin(), shown.end(),
                             [](const std::string& box) { return box.find("Internal Error") != std::string::npos; }))
        << ::testing::PrintToString(shown);
    provider.boxes.clear();
    EXPECT_EQ(roundTrip(), "");
}

// A ship the load renames after its wing is followed into every place the
// game takes a name from: formulas, orders, goals, events, messages,
// reinforcements, docking, anchors, escort, the start ship, variables used
// where a ship is meant, briefings, fiction and cutscenes; a label or a text
// keeps the name as written. Names hold a '#' of every kind. Each case
// reaches its place: the game's reading of the file finds the ship there.
TEST_F(LoadNames, ARenamedShipIsFollowedEverywhereTheGameTakesAName)
{
    const std::string sample = kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/sample.mv2");
    const std::vector<load_name_missions::place_mission> missions = load_name_missions::renamed_places_of_sample(sample);
    // A place its edit did not find would test nothing.
    EXPECT_EQ(missions.size(), load_name_missions::renamed_place_count());
    for (const load_name_missions::place_mission& m : missions) {
        SCOPED_TRACE(m.name);
        const std::string log = open(m.text);
        std::vector<mission_testing::load_rename> renames;
        bool announced = false;
        for (const mvo::kest::Editor::LoadRename& given : editor.loadRenames()) {
            renames.push_back({given.wing, given.from, given.entry, given.to});
            announced = announced || (given.wing == m.wing && given.from == m.from && given.to == m.to);
        }
        if (m.from != m.to) {
            EXPECT_TRUE(announced) << log;
            EXPECT_NE(log.find((m.wing ? "The wing name \"" : "The ship \"") + m.from + "\""), std::string::npos)
                << log;
        } else {
            EXPECT_GE(ship_name_lookup(m.from.c_str(), true), 0) << log;
            EXPECT_NE(log.find("it keeps the name \"" + m.from + "\""), std::string::npos) << log;
        }
        const mission_testing::game_reading file = mission_testing::read_as_game(path("names.mv2"), renames);
        ASSERT_TRUE(file.read) << file.failure;
        bool reached = false;
        for (std::size_t at = 0; at < file.text.size();) {
            const std::size_t end = std::min(file.text.find('\n', at), file.text.size());
            const std::string line = file.text.substr(at, end - at);
            reached = reached || (line.rfind(m.key, 0) == 0 && line.find(m.holds) != std::string::npos);
            at = end + 1;
        }
        EXPECT_TRUE(reached) << m.key << " holding " << m.holds << "\n" << file.text;
        EXPECT_EQ(roundTrip(), "");
    }
}

} // namespace
