// The ship editor model's working copy of the marked ships and player starts.
#include "mission/dialogs/ShipEditorDialogModel.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "editor_test_support.h"

#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionreinforcements.h"
#include "mission/missionshipstrings.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "species_defs/species_defs.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

using mvo::kest::Editor;
using mvo::kest::dialogs::AbstractDialogModel;
using mvo::kest::dialogs::ShipEditorDialogModel;

namespace {

using editor_test::read_formula;

// Counts the sexp nodes taken at the moment. A test compares the count before and after its steps
// to prove that formulas were freed.
int nodes_in_use()
{
    int count = 0;
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        count += Sexp_nodes[i].type != SEXP_NOT_USED ? 1 : 0;
    }
    return count;
}

// Gives a test an empty world, a view and a dialog provider that records message boxes. A test
// makes and marks its ships first and builds the model after that, since the model loads from the
// marks; ships changed directly later on show up with the next load.
class ShipEditorModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        // The sexp nodes are global, so formulas left by one test would still take up nodes in the
        // next.
        sexp_nodes_reinit();
        savedGameType = The_mission.game_type;
        // With no type bit set the mission is not a multiplayer one; tests that need one set the
        // bit themselves.
        The_mission.game_type = 0;
        view = editor.createEditorViewport(nullptr);
        // Message boxes go to the fake provider, which keeps them in boxes and replies from
        // answers. The view holds a bare pointer, so the provider has to live as long as the view
        // is used.
        view->dialog_provider = &provider;
        // The tests below use ship classes 0 and 1.
        ASSERT_GE(Ship_info.size(), 2u);
    }
    void TearDown() override
    {
        The_mission.game_type = savedGameType;
        editor_test::reset_world();
        sexp_nodes_reinit();
    }

    // A marked ship of the class; its ship index.
    int ship(const char* name, int shipClass = 0, int type = OBJ_SHIP, bool mark = true)
    {
        // make_ship gives an object index while the tests work with Ships, so the object's
        // instance is returned. Marks add up: two calls give the model two ships to edit at once.
        const int obj = editor_test::make_ship(name, type, shipClass);
        if (mark) {
            editor.setObjectMarked(obj);
        }
        return Objects[obj].instance;
    }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    int savedGameType = 0;
};

TEST_F(ShipEditorModel, DifferingValuesAreShownAsMixed)
{
    const int a = ship("A", 0);
    const int b = ship("B", 1);
    const int c = ship("C", 0);
    Ships[a].score = 10;
    Ships[b].score = 20;
    Ships[c].score = 30;
    // A hotkey of -1 on the ships is shown as 0, which leaves -1 free to mean that they differ:
    // -1, -1 and 2 give -1 here, and three times -1 give 0 further down.
    Ships[a].hotkey = -1;
    Ships[b].hotkey = -1;
    Ships[c].hotkey = 2;
    // The first and last persona agree and the middle one does not, so comparing just the ends
    // would miss it. Mixed personas read as -2, because -1 is what the model shows with no ship
    // marked.
    Ships[a].persona_index = 3;
    Ships[b].persona_index = 5;
    Ships[c].persona_index = 3;

    ShipEditorDialogModel model(nullptr, view);
    EXPECT_EQ(model.getShipClass(), -1);
    // The score has no value for mixed ships, so the field alone cannot tell that they differ.
    EXPECT_EQ(model.getScore(), 30) << "the last ship's score";
    EXPECT_EQ(model.getHotkey(), -1);
    EXPECT_EQ(model.getPersona(), -2);
    EXPECT_EQ(model.getShipName(), "");
    EXPECT_TRUE(model.getMultiEdit());
    EXPECT_EQ(model.getMarkedShipCount(), 3);
    EXPECT_EQ(model.getSingleShip(), -1);
    EXPECT_TRUE(model.getShipsEnabled());
    EXPECT_FALSE(model.isModified());

    // Now the three ships agree on class 0, hotkey -1 and persona 3. The model keeps its old copy
    // until initializeData() loads again.
    Ships[b].ship_info_index = 0;
    Ships[c].hotkey = -1;
    Ships[b].persona_index = 3;
    model.initializeData();
    EXPECT_EQ(model.getShipClass(), 0);
    EXPECT_EQ(model.getHotkey(), 0) << "no hotkey on every ship";
    EXPECT_EQ(model.getPersona(), 3);
}

TEST_F(ShipEditorModel, APlayerStartOfAMultiplayerMissionCountsAsAShip)
{
    The_mission.game_type = MISSION_TYPE_MULTI;
    ship("Start", 0, OBJ_START);
    ship("Other", 0);
    ShipEditorDialogModel model(nullptr, view);
    // In a multiplayer mission a start is counted among the ships and not among the players, hence
    // 2 and 0. The player switch reads on although one of the two is a plain ship.
    EXPECT_EQ(model.getMarkedShipCount(), 2);
    EXPECT_EQ(model.getMarkedPlayerCount(), 0);
    EXPECT_TRUE(model.getPlayer());
    EXPECT_EQ(model.getUnmarkedPlayerStarts(), 0);
}

TEST_F(ShipEditorModel, CuesCompareByShapeAndTextIgnoringCase)
{
    const int a = ship("A");
    const int b = ship("B");
    // The two formulas are separate trees with different root nodes, so comparing node indices
    // would call them different.
    Ships[a].arrival_cue = read_formula("( true )");
    Ships[b].arrival_cue = read_formula("( TRUE )");
    ShipEditorDialogModel model(nullptr, view);
    // Of equal cues the model shows the first ship's own node, not a copy of it.
    EXPECT_EQ(model.getArrivalFormula(), Ships[a].arrival_cue);
    EXPECT_TRUE(model.getUpdateArrival());

    Ships[b].arrival_cue = read_formula("( false )");
    model.initializeData();
    // Differing cues give -1 and clear the update flag. The test sets no departure cues, so those
    // still agree and their flag stays on.
    EXPECT_EQ(model.getArrivalFormula(), -1);
    EXPECT_FALSE(model.getUpdateArrival());
    EXPECT_TRUE(model.getUpdateDeparture());
}

TEST_F(ShipEditorModel, ALoneMemberOfAPartlyMarkedWingEditsNoCues)
{
    const int red1 = ship("Red 1");
    ship("Red 2", 0, OBJ_SHIP, false);
    std::strcpy(Wings[0].name, "Red");
    Wings[0].wave_count = 2;
    // Wing_objects holds object indices. The + 1 here and below counts on ships made in a row
    // getting neighbouring object and ship indices in the freshly reset world.
    editor.Wing_objects[0][0] = Ships[red1].objnum;
    editor.Wing_objects[0][1] = Ships[red1].objnum + 1;
    Ships[red1].wingnum = 0;
    Ships[red1 + 1].wingnum = 0;

    ShipEditorDialogModel model(nullptr, view);
    // With one of the wing's two members marked, the arrival and departure fields are switched off
    // and the arrival ones read -1, while the ship's own name and the wing's name still show.
    EXPECT_FALSE(model.getUpdateArrival());
    EXPECT_FALSE(model.getUpdateDeparture());
    EXPECT_EQ(model.getArrivalFormula(), -1);
    EXPECT_EQ(model.getArrivalLocation(), -1);
    EXPECT_EQ(model.getWingName(), "Red");
    EXPECT_EQ(model.getSingleShip(), red1);
    EXPECT_EQ(model.getShipName(), "Red 1");
}

TEST_F(ShipEditorModel, PlayerStartsOfASinglePlayerMission)
{
    const int start = ship("Alpha 1", 1, OBJ_START);
    Ships[start].team = 1;
    ShipEditorDialogModel model(nullptr, view);
    // Without the multiplayer bit the start counts as a player and not as a ship: getSingleShip
    // stays at -1 and getSinglePlayerStart holds the index. Name, class and team are still filled
    // in from the start.
    EXPECT_EQ(model.getMarkedShipCount(), 0);
    EXPECT_EQ(model.getMarkedPlayerCount(), 1);
    EXPECT_EQ(model.getSinglePlayerStart(), start);
    EXPECT_EQ(model.getSingleShip(), -1);
    EXPECT_EQ(model.getShipName(), "Alpha 1");
    EXPECT_EQ(model.getShipClass(), 1);
    EXPECT_EQ(model.getTeam(), 1);
    EXPECT_TRUE(model.getPlayer());
    EXPECT_FALSE(model.getShipsEnabled());

    // Neither a mark nor a current object is left, so there is nothing to load. The name goes
    // blank, the class, team and persona go to -1, and the start now counts as unmarked.
    editor.clearAllMarks();
    editor.currentObject = -1;
    model.initializeData();
    EXPECT_EQ(model.getShipName(), "");
    EXPECT_EQ(model.getShipClass(), -1);
    EXPECT_EQ(model.getTeam(), -1);
    EXPECT_EQ(model.getPersona(), -1);
    EXPECT_FALSE(model.getPlayer());
    EXPECT_EQ(model.getWingName(), "None");
    EXPECT_EQ(model.getUnmarkedPlayerStarts(), 1);
}

TEST_F(ShipEditorModel, SettersTrackChangesAndTeamAndAIClassAlwaysSignal)
{
    const int a = ship("A");
    Ships[a].team = 0;
    ShipEditorDialogModel model(nullptr, view);
    QSignalSpy spy(&model, &AbstractDialogModel::modelChanged);

    // Setting a value the model already holds neither signals nor marks it as modified.
    model.setScore(Ships[a].score);
    model.setShipName("A");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(model.isModified());

    // Team and AI class send one signal for a call even when the value is equal, and a second one
    // when it changes. The count goes from 0 to 1, then to 1 + 2 = 3, and for the AI class to 4
    // and 6.
    model.setTeam(0);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(model.isModified());
    model.setTeam(1);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(model.isModified());

    const int ai = model.getAIClass();
    model.setAIClass(ai);
    EXPECT_EQ(spy.count(), 4);
    model.setAIClass(ai + 1);
    EXPECT_EQ(spy.count(), 6);

    // A change of case alone is a change to the setter, although the check for names in use
    // ignores case.
    model.setShipName("a");
    EXPECT_EQ(spy.count(), 7);
    EXPECT_EQ(model.getShipName(), "a");
}

TEST_F(ShipEditorModel, StartingWingsAndAnchorTexts)
{
    ShipEditorDialogModel model(nullptr, view);
    // The derived class is not known to Qt under its own name, as happens for a class without its
    // own Q_OBJECT; it answers to its base's name. The spies in these tests therefore connect to
    // the signal of AbstractDialogModel.
    EXPECT_EQ(model.qt_metacast("mvo::kest::dialogs::ShipEditorDialogModel"), nullptr);
    EXPECT_NE(model.qt_metacast("mvo::kest::dialogs::AbstractDialogModel"), nullptr);
    // Wing 4 goes into one table and wing 6 into the other, so the answers tell which table is
    // read: Starting_wings at first, TVT_wings once the team bit is set.
    Starting_wings[1] = 4;
    TVT_wings[0] = 6;
    EXPECT_TRUE(model.isStartingWingIndex(4));
    EXPECT_FALSE(model.isStartingWingIndex(6));
    // An index of -1 must not match, even where a table slot holds -1.
    EXPECT_FALSE(model.isStartingWingIndex(-1));
    The_mission.game_type = MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_TEAMS;
    EXPECT_TRUE(model.isStartingWingIndex(6));
    EXPECT_FALSE(model.isStartingWingIndex(4));
    // Both tables are global, so the slots are put back by hand for the tests that follow.
    Starting_wings[1] = -1;
    TVT_wings[0] = -1;

    std::string team = Iff_teams[0].iff_name;
    for (char& ch : team) {
        // std::tolower is undefined for negative values other than EOF, so the char is made
        // unsigned first.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(ShipEditorDialogModel::anyShipAnchorName(0, false), "<any " + team + ">");
    EXPECT_EQ(ShipEditorDialogModel::anyShipAnchorName(0, true), "<any " + team + " player>");
}

TEST_F(ShipEditorModel, ChangingTheClassChangesEveryMarkedShipAtOnce)
{
    const int a = ship("A", 0);
    const int b = ship("B", 1);
    ShipEditorDialogModel model(nullptr, view);
    QSignalSpy changed(&editor, &Editor::missionChanged);
    // The class change writes to the ships right away, without a commit, and sends one
    // missionChanged for both of them.
    model.changeMarkedShipsClass(1);
    EXPECT_EQ(Ships[a].ship_info_index, 1);
    EXPECT_EQ(Ships[b].ship_info_index, 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.isModified());
    EXPECT_EQ(model.getShipClass(), 1) << "the class applied becomes the working class";

    model.commit();
    EXPECT_EQ(Ships[a].ship_info_index, 1) << "a write-back does not put the loaded class back";
    EXPECT_EQ(Ships[b].ship_info_index, 1);
}

using mvo::kest::DialogType;
using mvo::kest::MessageButton;
using mvo::kest::MessageButtons;

// Adds the global counters that a write-back may change: cargo names, reinforcements and player
// starts.
class ShipEditorWriteBack : public ShipEditorModel {
protected:
    void SetUp() override
    {
        // The base resets the world first, so the values saved below are those of the empty world.
        // TearDown goes the other way round and restores them before the base cleans up.
        ShipEditorModel::SetUp();
        savedCargo = Cargo_name_count;
        savedReinforcements = Num_reinforcements;
        savedStarts = Player_starts;
        savedStartShip = Player_start_shipnum;
    }
    void TearDown() override
    {
        Cargo_name_count = savedCargo;
        Num_reinforcements = savedReinforcements;
        Player_starts = savedStarts;
        Player_start_shipnum = savedStartShip;
        ShipEditorModel::TearDown();
    }
    int savedCargo = 0;
    int savedReinforcements = 0;
    int savedStarts = 0;
    int savedStartShip = -1;
};

TEST_F(ShipEditorWriteBack, RenamingFollowsEveryReference)
{
    const int alpha = ship("Alpha");
    // The old name is held by a cue and by the reinforcement list as well as by the ship, and all
    // of them have to follow the rename.
    Ships[alpha].arrival_cue = read_formula("( is-destroyed-delay 0 \"Alpha\" )");
    Num_reinforcements = 1;
    std::strcpy(Reinforcements[0].name, "Alpha");

    ShipEditorDialogModel model(nullptr, view);
    // The blanks at both ends are trimmed before the name is written, so the ship becomes Beta.
    model.setShipName("  Beta ");
    // The spy is set up after the setter, so what it counts comes from the commit.
    QSignalSpy changed(&editor, &Editor::missionChanged);
    EXPECT_TRUE(model.commit());
    EXPECT_STREQ(Ships[alpha].ship_name, "Beta");
    EXPECT_STREQ(Reinforcements[0].name, "Beta");
    EXPECT_NE(sexp_find_name_reference("Beta"), 0);
    EXPECT_EQ(sexp_find_name_reference("Alpha"), 0);
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(provider.boxes.empty());
}

TEST_F(ShipEditorWriteBack, ANameInUseAsksWhetherToRestoreTheOldOne)
{
    const int alpha = ship("Alpha");
    ship("Alpha 2", 0, OBJ_SHIP, false);
    ShipEditorDialogModel model(nullptr, view);
    // Set directly on the ship after the model has loaded, so that the stages can be told apart: 5
    // while nothing is written, 7 once the write goes through.
    Ships[alpha].score = 5;
    model.setScore(7);
    // The other ship is called Alpha 2; names that differ in case alone count as the same.
    model.setShipName("alpha 2");

    // Cancel gives up the whole write, the score included, and leaves the rejected name in the
    // model, so the next write asks again.
    provider.answers = {MessageButton::Cancel};
    EXPECT_FALSE(model.applyToShips());
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].type, DialogType::Error);
    EXPECT_EQ(provider.boxes[0].title, "Ship Name Error");
    EXPECT_EQ(provider.boxes[0].message,
        "This ship name is already being used by another ship.\n Press OK to restore old name");
    EXPECT_EQ(provider.boxes[0].buttons, MessageButtons({MessageButton::Ok, MessageButton::Cancel}));
    EXPECT_STREQ(Ships[alpha].ship_name, "Alpha");
    EXPECT_EQ(Ships[alpha].score, 5) << "nothing written";

    provider.answers = {MessageButton::Cancel};
    const int current = editor.currentObject;
    // Moving on writes the edited ship first, so a cancelled write has to keep the editor where it
    // is.
    model.selectNextShip();
    EXPECT_EQ(editor.currentObject, current);

    provider.boxes.clear();
    // OK puts the old name back and goes on with the rest of the write, so the score becomes 7.
    provider.answers = {MessageButton::Ok};
    EXPECT_TRUE(model.applyToShips());
    EXPECT_EQ(model.getShipName(), "Alpha");
    EXPECT_STREQ(Ships[alpha].ship_name, "Alpha");
    EXPECT_EQ(Ships[alpha].score, 7);

    // One name for each rule. The second is 32 characters long, one over the limit of 31, and the
    // last four hold text that a mission file cannot keep in a name.
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"<Alpha", "Ship names not allowed to begin with <.\n Press OK to restore old name"},
        {std::string(32, 'N'), "Ship names may be at most 31 characters long.\n Press OK to restore old name"},
        {"  \t ", "Ship names may not be empty.\n Press OK to restore old name"},
        {"Alpha \"1\"", "Ship names may not hold a double quote (\"), which a mission file cannot keep in a "
                        "name.\n Press OK to restore old name"},
        {"A;B", "Ship names may not hold a semicolon (;), which a mission file cannot keep in a name.\n Press OK "
                "to restore old name"},
        {"A\nB", "Ship names may not hold a line break, which a mission file cannot keep in a name.\n Press OK to "
                 "restore old name"},
        {"A /* B", "Ship names may not hold \"/*\", which a mission file cannot keep in a name.\n Press OK to "
                   "restore old name"},
    };
    for (const auto& c : cases) {
        provider.boxes.clear();
        // A refused name leaves one box and a ship still called Alpha, so the next case starts
        // from the same state.
        model.setShipName(c.name);
        EXPECT_TRUE(model.applyToShips());
        ASSERT_EQ(provider.boxes.size(), 1u);
        EXPECT_EQ(provider.boxes[0].message, c.message);
        EXPECT_STREQ(Ships[alpha].ship_name, "Alpha");
    }

    // A name a mission file gave the ship (its reader takes paired quotes on
    // a name's line) is kept when the field is given it again.
    std::strcpy(Ships[alpha].ship_name, "Bob \"Ace\"");
    provider.boxes.clear();
    model.setShipName("Bob \"Ace\"");
    EXPECT_TRUE(model.applyToShips());
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_STREQ(Ships[alpha].ship_name, "Bob \"Ace\"");
}

// The player's start of a single-player mission is renamed with its team,
// after the same checks as any ship.
TEST_F(ShipEditorWriteBack, APlayerStartIsRenamedLikeAShip)
{
    const int start = ship("Alpha 1", 0, OBJ_START);
    const int other = ship("Escort", 0, OBJ_SHIP, false);
    // The cue sits on another, unmarked ship, so the rename has to reach formulas outside the one
    // being edited.
    Ships[other].arrival_cue = read_formula("( is-destroyed-delay 0 \"Alpha 1\" )");
    ShipEditorDialogModel model(nullptr, view);
    ASSERT_EQ(model.getSinglePlayerStart(), start);
    model.setShipName("Leader");
    model.setTeam(1);
    EXPECT_TRUE(model.commit());
    EXPECT_STREQ(Ships[start].ship_name, "Leader");
    EXPECT_EQ(Ships[start].team, 1);
    EXPECT_NE(sexp_find_name_reference("Leader"), 0);
    EXPECT_TRUE(provider.boxes.empty());

    // The start is called Leader by now, so escort clashes with the other ship, again without
    // regard to case.
    model.setShipName("escort");
    provider.answers = {MessageButton::Cancel};
    EXPECT_FALSE(model.applyToShips());
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message,
        "This ship name is already being used by another ship.\n Press OK to restore old name");
    EXPECT_STREQ(Ships[start].ship_name, "Leader");
}

TEST_F(ShipEditorWriteBack, AWingMemberKeepsItsMemberName)
{
    // Red 1 is made first, so its object and ship indices are one below those of Red 2.
    ship("Red 1", 0, OBJ_SHIP, false);
    const int red2 = ship("Red 2");
    std::strcpy(Wings[0].name, "Red");
    Wings[0].wave_count = 2;
    editor.Wing_objects[0][0] = Ships[red2].objnum - 1;
    editor.Wing_objects[0][1] = Ships[red2].objnum;
    Ships[red2 - 1].wingnum = 0;
    Ships[red2].wingnum = 0;

    ShipEditorDialogModel model(nullptr, view);
    model.setShipName("Blue");
    // Unlike a cancelled name clash, this refusal does not fail the write: the box is shown, the
    // old name returns to the field and the result is true.
    EXPECT_TRUE(model.applyToShips());
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message, "This ship is part of a wing, and its name cannot be changed");
    EXPECT_EQ(model.getShipName(), "Red 2");
    EXPECT_STREQ(Ships[red2].ship_name, "Red 2");
}

TEST_F(ShipEditorWriteBack, CargoNamesGrowToThirty)
{
    const int a = ship("A");
    Cargo_name_count = 29;
    // All MAX_CARGO slots get a buffer, including those not filled below, since the next new name
    // lands at index 29.
    for (int i = 0; i < MAX_CARGO; ++i) {
        Cargo_names[i] = Cargo_names_buf[i];
    }
    for (int i = 0; i < 29; ++i) {
        std::snprintf(Cargo_names[i], NAME_LENGTH, "Cargo %d", i);
    }
    ShipEditorDialogModel model(nullptr, view);
    model.setCargo("Tea");
    model.applyToShips();
    // The 29 names and Tea make 30, and the new name takes the last index, 30 - 1 = 29.
    EXPECT_EQ(Cargo_name_count, 30);
    EXPECT_EQ(Ships[a].cargo_index, 29);
    EXPECT_TRUE(provider.boxes.empty());

    // The list is full, so Coffee is not added: the ship falls back to cargo 0, and the field
    // shows that entry's name instead of the one typed.
    model.setCargo("Coffee");
    model.applyToShips();
    EXPECT_EQ(Cargo_name_count, 30);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].type, DialogType::Warning);
    EXPECT_EQ(provider.boxes[0].title, "Cargo Error");
    EXPECT_EQ(provider.boxes[0].message, "Maximum number of cargo names 30 reached.\nIgnoring new name.\n");
    EXPECT_EQ(Ships[a].cargo_index, 0);
    EXPECT_EQ(model.getCargo(), "Cargo 0");
}

TEST_F(ShipEditorWriteBack, ArrivalNearAShipKeepsItsDistance)
{
    // The least distance is twice the ship's radius, but at most 500: a radius of 40 gives 80,
    // while 300 gives 600, which is capped at 500 although the message still recommends 600. The
    // sign is kept, so -10 becomes -80. Exactly 80 passes, and a target with the anchor flag is
    // not held to a least distance.
    const struct {
        float radius;
        int distance;
        int anchorFlags;
        int expected;
        std::string message;
    } cases[] = {
        {40, 10, 0, 80, "Ship must arrive at least 80 meters away from target.\nValue has been reset to this.  Use "
                        "with caution!\r\nRecommended distance is 80 meters.\r\n"},
        {40, -10, 0, -80, "Ship must arrive at least 80 meters away from target.\nValue has been reset to this.  "
                          "Use with caution!\r\nRecommended distance is 80 meters.\r\n"},
        {40, 80, 0, 80, ""},
        {300, 10, 0, 500, "Ship must arrive at least 500 meters away from target.\nValue has been reset to this.  "
                          "Use with caution!\r\nRecommended distance is 600 meters.\r\n"},
        {300, 10, SPECIAL_ARRIVAL_ANCHOR_FLAG, 10, ""},
    };
    const int a = ship("A");
    const int target = ship("Target", 0, OBJ_SHIP, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        provider.boxes.clear();
        Objects[Ships[a].objnum].radius = c.radius;
        // A new model for each case starts without edits left over from the one before.
        ShipEditorDialogModel model(nullptr, view);
        model.setArrivalLocation(1);
        model.setArrivalTarget(c.anchorFlags ? c.anchorFlags : target);
        model.setArrivalDistance(c.distance);
        model.applyToShips();
        EXPECT_EQ(Ships[a].arrival_distance, c.expected);
        // The corrected distance goes back into the model as well, so the field and the ship
        // agree.
        EXPECT_EQ(model.getArrivalDistance(), c.expected);
        if (c.message.empty()) {
            EXPECT_TRUE(provider.boxes.empty());
        } else {
            ASSERT_EQ(provider.boxes.size(), 1u);
            EXPECT_EQ(provider.boxes[0].title, "Error");
            EXPECT_EQ(provider.boxes[0].message, c.message);
        }
    }
}

TEST_F(ShipEditorWriteBack, AMultiEditWritesOnlyWhatAllShare)
{
    const int a = ship("A", 0);
    const int b = ship("B", 1);
    Ships[a].team = 0;
    Ships[b].team = 1;
    Ships[a].hotkey = 1;
    Ships[b].hotkey = 3;
    Ships[a].score = 10;
    Ships[b].score = 20;
    Ships[a].arrival_delay = 4;
    Ships[b].arrival_delay = 9;
    Ships[a].arrival_distance = 100;
    Ships[b].arrival_distance = 200;
    Ships[a].flags.set(Ship::Ship_Flags::No_arrival_warp);

    ShipEditorDialogModel model(nullptr, view);
    // No setter was called, so the ships have to keep their different values. The score is the
    // tricky one: the field shows 20, and writing that back would overwrite the 10 of the first
    // ship.
    model.applyToShips();
    EXPECT_EQ(Ships[a].ship_info_index, 0);
    EXPECT_EQ(Ships[b].ship_info_index, 1);
    EXPECT_EQ(Ships[a].team, 0);
    EXPECT_EQ(Ships[b].team, 1);
    EXPECT_EQ(Ships[a].hotkey, 1);
    EXPECT_EQ(Ships[b].hotkey, 3);
    EXPECT_EQ(Ships[a].score, 10) << "the last ship's score is not everybody's";
    EXPECT_EQ(Ships[a].arrival_delay, 4);
    EXPECT_EQ(Ships[a].arrival_distance, 100);

    // A value that is set by hand goes to both ships, even though they differed before.
    model.setScore(50);
    model.applyToShips();
    EXPECT_EQ(Ships[a].score, 50);
    EXPECT_EQ(Ships[b].score, 50);
}

TEST_F(ShipEditorWriteBack, AMultiEditGivesEveryShipItsOwnCue)
{
    const int a = ship("A");
    const int b = ship("B");
    ShipEditorDialogModel model(nullptr, view);
    // Makes sure that the cues count as shared before a new one is set.
    ASSERT_TRUE(model.getUpdateArrival());
    const int cue = read_formula("( has-time-elapsed 5 )");
    model.setArrivalFormula(-2, cue);
    model.applyToShips();
    ASSERT_GE(Ships[a].arrival_cue, 0);
    ASSERT_GE(Ships[b].arrival_cue, 0);
    // Equal trees under different root nodes: each ship owns its own. If they shared one, the free
    // below would leave the second ship's cue pointing at freed nodes.
    EXPECT_NE(Ships[a].arrival_cue, Ships[b].arrival_cue);
    EXPECT_TRUE(sexp_trees_equal(Ships[a].arrival_cue, Ships[b].arrival_cue));

    sexp_free_formula(Ships[a].arrival_cue);
    Ships[a].arrival_cue = -1;
    EXPECT_TRUE(sexp_trees_equal(Ships[b].arrival_cue, read_formula("( has-time-elapsed 5 )")))
        << "freeing one ship's cue leaves the other's";
}

TEST_F(ShipEditorWriteBack, ThePlayerSwitchTurnsAStartIntoAShip)
{
    The_mission.game_type = MISSION_TYPE_MULTI;
    const int start = ship("Start", 0, OBJ_START);
    ship("Other start", 0, OBJ_START, false);
    // The counters are set by hand to fit the two starts made above.
    Player_starts = 2;
    Player_start_shipnum = start;

    ShipEditorDialogModel model(nullptr, view);
    ASSERT_TRUE(model.getPlayer());
    model.setPlayer(false);
    model.applyToShips();
    EXPECT_EQ(Objects[Ships[start].objnum].type, OBJ_SHIP);
    EXPECT_EQ(Player_starts, 1);
    // The start that is left takes over as the player's ship; it was made second, so its index is
    // start + 1.
    EXPECT_EQ(Player_start_shipnum, start + 1);
}

// In a single-player mission there is one player start: setting another
// ship as the player ship moves it there.
TEST_F(ShipEditorWriteBack, SetAsPlayerShipMovesTheStartOfASinglePlayerMission)
{
    The_mission.game_type = MISSION_TYPE_SINGLE;
    const int start = ship("Alpha 1", 0, OBJ_START, false);
    const int other = ship("Alpha 2");
    Player_starts = 1;
    Player_start_shipnum = start;
    editor.selectCurrentObject(Ships[other].objnum);

    ShipEditorDialogModel model(nullptr, view);
    ASSERT_FALSE(model.getPlayer());
    model.setPlayer(true);
    QSignalSpy changed(&editor, &Editor::missionChanged);
    EXPECT_TRUE(model.commit());
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(Objects[Ships[other].objnum].type, OBJ_START);
    EXPECT_EQ(Objects[Ships[start].objnum].type, OBJ_SHIP);
    // The count stays at 1 because the old start becomes a plain ship in the same write.
    EXPECT_EQ(Player_starts, 1);
    EXPECT_EQ(Player_start_shipnum, other);
}

// A write-back that changes nothing tells nobody of a change: looking at a
// ship in the editor is no edit.
TEST_F(ShipEditorWriteBack, AWriteBackWithoutAnEditChangesNothing)
{
    const int a = ship("A");
    Ships[a].score = 400;
    // The spy is there before the model is built, so a signal sent while loading would be counted
    // too.
    QSignalSpy changed(&editor, &Editor::missionChanged);
    ShipEditorDialogModel model(nullptr, view);
    EXPECT_TRUE(model.commit());
    model.setScore(400);
    model.setCargo(model.getCargo());
    EXPECT_TRUE(model.applyToShips());
    EXPECT_TRUE(model.commit());
    EXPECT_EQ(changed.count(), 0);

    // The counter-check: a real change does reach the spy, so the 0 above means something.
    model.setScore(401);
    EXPECT_TRUE(model.commit());
    EXPECT_EQ(Ships[a].score, 401);
    EXPECT_GT(changed.count(), 0);
}

TEST_F(ShipEditorWriteBack, ResetTakesTheClassDefaults)
{
    const int a = ship("A", 1);
    const int b = ship("B", 1);
    // One value is changed on each ship, so both have to be reset for the checks to pass. The
    // reset writes to the objects directly; no commit follows it.
    Objects[Ships[a].objnum].hull_strength = 20.0f;
    Objects[Ships[b].objnum].phys_info.speed = 33.0f;
    ShipEditorDialogModel model(nullptr, view);
    QSignalSpy changed(&model, &AbstractDialogModel::modelChanged);
    model.resetToClassDefaults();
    // Several fields change, yet listeners are told once, and the model does not count as modified
    // afterwards.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(model.isModified());
    EXPECT_EQ(model.getCargo(), "Nothing");
    EXPECT_EQ(model.getAIClass(), 3);
    // The default team is taken from the species of the ship class, not from the class itself.
    EXPECT_EQ(model.getTeam(), Species_info[Ship_info[1].species].default_iff);
    EXPECT_FLOAT_EQ(Objects[Ships[a].objnum].hull_strength, 100.0f);
    EXPECT_FLOAT_EQ(Objects[Ships[b].objnum].phys_info.speed, 0.0f);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].type, DialogType::Information);
    EXPECT_EQ(provider.boxes[0].title, "Reset");
    EXPECT_EQ(provider.boxes[0].message, "Ships reset to ship class defaults");

    // With one ship left marked the message turns to the singular. The first box is still in the
    // list, so the last one is read.
    editor.unmarkObject(Ships[b].objnum);
    model.initializeData();
    model.resetToClassDefaults();
    EXPECT_EQ(provider.boxes.back().message, "Ship reset to ship class defaults");
}

TEST_F(ShipEditorWriteBack, AlternateNamesAndCallsignsAreListedWhileShipsUseThem)
{
    // The tables of alternate names and callsigns are global; the test empties them here and again
    // at its end.
    mission_alt_types_reset();
    mission_callsign_reset();
    const int a = ship("A");
    const int b = ship("B", 0, OBJ_SHIP, false);
    // Written straight to the editor's strings, so another ship already has this name when the
    // first one is given it.
    std::strcpy(Ship_editor_strings.alt_class_name[b], "Freighter");

    ShipEditorDialogModel model(nullptr, view);
    EXPECT_EQ(model.getAltName(), "");
    model.setAltName(" Freighter ");
    model.setCallsign("Ace");
    model.applyToShips();
    EXPECT_STREQ(Ship_editor_strings.alt_class_name[a], "Freighter");
    EXPECT_STREQ(Ship_editor_strings.callsign[a], "Ace");
    EXPECT_GE(mission_callsign_lookup("Ace"), 0);

    model.initializeData();
    EXPECT_EQ(model.getCallsign(), "Ace");
    // Both the text <None> and an empty one clear the ship's entry.
    model.setAltName("<None>");
    model.setCallsign("");
    model.applyToShips();
    EXPECT_STREQ(Ship_editor_strings.alt_class_name[a], "");
    EXPECT_STREQ(Ship_editor_strings.callsign[a], "");
    EXPECT_LT(mission_callsign_lookup("Ace"), 0) << "no ship uses it any more";

    // The table is filled up to MAX_CALLSIGNS, so a further callsign finds no room: the ship keeps
    // its empty one and a box tells why.
    for (int i = 0; i < MAX_CALLSIGNS; ++i) {
        mission_callsign_add(("Sign " + std::to_string(i)).c_str());
    }
    model.setCallsign("One too many");
    model.applyToShips();
    EXPECT_STREQ(Ship_editor_strings.callsign[a], "");
    ASSERT_FALSE(provider.boxes.empty());
    EXPECT_EQ(provider.boxes.back().title, "Alt Name Error");
    EXPECT_EQ(provider.boxes.back().message, "Couldn't add new Callsign. Already using too many!");
    mission_alt_types_reset();
    mission_callsign_reset();
    ship_editor_strings_clear();
}

TEST_F(ShipEditorWriteBack, AWriteBackGoesToTheObjectsTheCopyWasLoadedFrom)
{
    const int a = ship("A");
    const int b = ship("B");
    const int c = ship("C", 0, OBJ_SHIP, false);
    for (int s : {a, b, c}) {
        Ships[s].team = 0;
    }
    // The model is loaded from the two marked ships, and that pair stays the target of its edits
    // until the next load.
    ShipEditorDialogModel model(nullptr, view);
    model.setTeam(1);

    // The editor tells of a new marking once it is made: the commit it starts
    // must not write the edit into the new marking.
    editor.clearAllMarks();
    editor.setObjectMarked(Ships[c].objnum);
    model.commit();
    EXPECT_EQ(Ships[a].team, 1);
    EXPECT_EQ(Ships[b].team, 1);
    EXPECT_EQ(Ships[c].team, 0);
    // Once the edit is written, the commit loads the new marking, so the model now shows the third
    // ship.
    EXPECT_EQ(model.getShipName(), "C");

    // A Shift-click that adds a ship to a one-ship edit.
    model.setTeam(2);
    editor.setObjectMarked(Ships[a].objnum);
    model.commit();
    EXPECT_EQ(Ships[c].team, 2);
    EXPECT_EQ(Ships[a].team, 1);
}

TEST_F(ShipEditorWriteBack, AWriteBackWritesOnlyWhatWasSetSinceTheLoad)
{
    The_mission.game_type = MISSION_TYPE_MULTI;
    const int start = ship("Start", 0, OBJ_START);
    const int a = ship("A");
    Player_starts = 1;
    Ships[a].score = 5;
    Ships[a].flags.set(Ship::Ship_Flags::No_arrival_warp);

    // Both models load the same state. The older one is kept back to commit its outdated copy at
    // the end.
    ShipEditorDialogModel older(nullptr, view);
    ShipEditorDialogModel model(nullptr, view);
    ASSERT_TRUE(model.getPlayer()) << "a start and a ship show the switch on";
    ASSERT_TRUE(model.getNoArrivalWarp());
    // The score is the one field set. The player switch and the warp flag read on for this mixed
    // pair, so writing them back unasked would make the ship a start and give the start the flag.
    model.setScore(9);
    model.commit();
    EXPECT_EQ(Ships[a].score, 9);
    EXPECT_EQ(Ships[start].score, 9);
    EXPECT_EQ(Objects[Ships[a].objnum].type, OBJ_SHIP) << "the switch was never touched";
    EXPECT_EQ(Player_starts, 1);
    EXPECT_FALSE(Ships[start].flags[Ship::Ship_Flags::No_arrival_warp]);

    // Nothing was set in this model, so its commit must not put the score it loaded in place of
    // the 9.
    older.commit();
    EXPECT_EQ(Ships[a].score, 9) << "another editor's older copy leaves the score";
}

TEST_F(ShipEditorWriteBack, TheOwnNameCheckSkipsTheShipWritten)
{
    const int a = ship("Alpha");
    const int other = ship("Other", 0, OBJ_SHIP, false);
    ShipEditorDialogModel model(nullptr, view);
    // The current object is moved away from the ship being edited: the name check has to skip the
    // ship the copy was loaded from, not the current one.
    editor.currentObject = Ships[other].objnum;
    // With case ignored this equals the ship's present name, so without the exception the ship
    // would clash with itself.
    model.setShipName("ALPHA");
    EXPECT_TRUE(model.applyToShips());
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_STREQ(Ships[a].ship_name, "ALPHA");
}

TEST_F(ShipEditorWriteBack, AHandedOverCueIsWrittenOnceAndNeverLeaked)
{
    const int a = ship("A");
    ShipEditorDialogModel model(nullptr, view);
    // Counted after the model has loaded, so that the two cues read below are what could raise the
    // number.
    const int used = nodes_in_use();
    const int first = read_formula("( has-time-elapsed 5 )");
    // From here on the tree is the model's to free. Setting another cue replaces it, and a new
    // load drops the one still waiting to be written.
    model.setArrivalFormula(first, first);
    const int second = read_formula("( has-time-elapsed 6 )");
    model.setArrivalFormula(second, second);
    model.initializeData();
    EXPECT_EQ(nodes_in_use(), used) << "neither cue was written: both are freed";

    const int third = read_formula("( has-time-elapsed 7 )");
    model.setArrivalFormula(third, third);
    model.commit();
    // With one ship the tree itself is handed over, not a copy, so the ship's cue has the same
    // node index.
    EXPECT_EQ(Ships[a].arrival_cue, third);
    EXPECT_EQ(model.getArrivalFormula(), third);
    // The tree belongs to the ship now, so this load must not free it as it freed the unwritten
    // ones above.
    model.initializeData();
    EXPECT_TRUE(sexp_trees_equal(Ships[a].arrival_cue, read_formula("( has-time-elapsed 7 )")));
}

TEST_F(ShipEditorWriteBack, NavigationWrapsAround)
{
    const int a = ship("A", 0, OBJ_SHIP, false);
    const int b = ship("B", 0, OBJ_SHIP, false);
    const int c = ship("C", 0, OBJ_SHIP, false);
    ShipEditorDialogModel model(nullptr, view);
    model.selectNextShip();
    EXPECT_EQ(editor.currentObject, Ships[a].objnum) << "no current ship: the first";
    // Going back from the first ship leads to the last one, and going on from there leads to the
    // first again.
    model.selectPreviousShip();
    EXPECT_EQ(editor.currentObject, Ships[c].objnum);
    model.selectNextShip();
    EXPECT_EQ(editor.currentObject, Ships[a].objnum);
    model.selectNextShip();
    EXPECT_EQ(editor.currentObject, Ships[b].objnum);
    // Moving on replaces the mark instead of adding to it, and the model loads the ship it lands
    // on.
    EXPECT_EQ(editor.getNumMarked(), 1);
    EXPECT_EQ(model.getShipName(), "B");
}

} // namespace
