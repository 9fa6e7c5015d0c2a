// The ship editor model's working copy of the marked ships and player starts.
#include "mission/dialogs/ShipEditorDialogModel.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "editor_test_support.h"

#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "parse/sexp/sexp.h"
#include "parse/sexp/sexp_text.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>
#include <string>

using mvo::kest::Editor;
using mvo::kest::dialogs::AbstractDialogModel;
using mvo::kest::dialogs::ShipEditorDialogModel;

namespace {

int read_formula(const std::string& text)
{
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    return sexp_read_formula();
}

class ShipEditorModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        sexp_nodes_reinit();
        for (wing& w : Wings) {
            w = wing();
        }
        savedGameType = The_mission.game_type;
        The_mission.game_type = 0;
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
        ASSERT_GE(Ship_info.size(), 2u);
    }
    void TearDown() override
    {
        for (wing& w : Wings) {
            w = wing();
        }
        The_mission.game_type = savedGameType;
        editor_test::reset_world();
        sexp_nodes_reinit();
    }

    // A marked ship of the class; its ship index.
    int ship(const char* name, int shipClass = 0, int type = OBJ_SHIP, bool mark = true)
    {
        const int obj = editor_test::make_ship(name, type);
        Ships[Objects[obj].instance].ship_info_index = shipClass;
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
    Ships[a].hotkey = -1;
    Ships[b].hotkey = -1;
    Ships[c].hotkey = 2;
    Ships[a].persona_index = 3;
    Ships[b].persona_index = 5;
    Ships[c].persona_index = 3;

    ShipEditorDialogModel model(nullptr, view);
    EXPECT_EQ(model.getShipClass(), -1);
    EXPECT_EQ(model.getScore(), 30) << "the last ship's score";
    EXPECT_EQ(model.getHotkey(), -1);
    EXPECT_EQ(model.getPersona(), -2);
    EXPECT_EQ(model.getShipName(), "");
    EXPECT_TRUE(model.getIsMultiEdit());
    EXPECT_EQ(model.getShipCount(), 3);
    EXPECT_EQ(model.getSingleShip(), -1);
    EXPECT_TRUE(model.getControlsEnabled());
    EXPECT_FALSE(model.isModified());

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
    EXPECT_EQ(model.getShipCount(), 2);
    EXPECT_EQ(model.getPlayerCount(), 0);
    EXPECT_TRUE(model.getPlayerShip());
    EXPECT_EQ(model.getUnmarkedPlayerStarts(), 0);
}

TEST_F(ShipEditorModel, CuesCompareByShapeAndTextIgnoringCase)
{
    const int a = ship("A");
    const int b = ship("B");
    Ships[a].arrival_cue = read_formula("( true )");
    Ships[b].arrival_cue = read_formula("( TRUE )");
    ShipEditorDialogModel model(nullptr, view);
    EXPECT_EQ(model.getArrivalCue(), Ships[a].arrival_cue);
    EXPECT_TRUE(model.getUpdateArrival());

    Ships[b].arrival_cue = read_formula("( false )");
    model.initializeData();
    EXPECT_EQ(model.getArrivalCue(), -1);
    EXPECT_FALSE(model.getUpdateArrival());
    EXPECT_TRUE(model.getUpdateDeparture());
}

TEST_F(ShipEditorModel, ALoneMemberOfAPartlyMarkedWingEditsNoCues)
{
    const int red1 = ship("Red 1");
    ship("Red 2", 0, OBJ_SHIP, false);
    std::strcpy(Wings[0].name, "Red");
    Wings[0].wave_count = 2;
    editor.Wing_objects[0][0] = Ships[red1].objnum;
    editor.Wing_objects[0][1] = Ships[red1].objnum + 1;
    Ships[red1].wingnum = 0;
    Ships[red1 + 1].wingnum = 0;

    ShipEditorDialogModel model(nullptr, view);
    EXPECT_FALSE(model.getUpdateArrival());
    EXPECT_FALSE(model.getUpdateDeparture());
    EXPECT_EQ(model.getArrivalCue(), -1);
    EXPECT_EQ(model.getArrivalLocation(), -1);
    EXPECT_EQ(model.getWing(), "Red");
    EXPECT_EQ(model.getSingleShip(), red1);
    EXPECT_EQ(model.getShipName(), "Red 1");
}

TEST_F(ShipEditorModel, PlayerStartsOfASinglePlayerMission)
{
    const int start = ship("Alpha 1", 1, OBJ_START);
    Ships[start].team = 1;
    ShipEditorDialogModel model(nullptr, view);
    EXPECT_EQ(model.getShipCount(), 0);
    EXPECT_EQ(model.getPlayerCount(), 1);
    EXPECT_EQ(model.getSinglePlayerStart(), start);
    EXPECT_EQ(model.getSingleShip(), -1);
    EXPECT_EQ(model.getShipName(), "Alpha 1");
    EXPECT_EQ(model.getShipClass(), 1);
    EXPECT_EQ(model.getTeam(), 1);
    EXPECT_TRUE(model.getPlayerShip());
    EXPECT_FALSE(model.getControlsEnabled());

    editor.clearAllMarks();
    editor.currentObject = -1;
    model.initializeData();
    EXPECT_EQ(model.getShipName(), "");
    EXPECT_EQ(model.getShipClass(), -1);
    EXPECT_EQ(model.getTeam(), -1);
    EXPECT_EQ(model.getPersona(), -1);
    EXPECT_FALSE(model.getPlayerShip());
    EXPECT_EQ(model.getWing(), "None");
    EXPECT_EQ(model.getUnmarkedPlayerStarts(), 1);
}

TEST_F(ShipEditorModel, SettersTrackChangesAndTeamAndAIClassAlwaysSignal)
{
    const int a = ship("A");
    Ships[a].team = 0;
    ShipEditorDialogModel model(nullptr, view);
    QSignalSpy spy(&model, &AbstractDialogModel::modelChanged);

    model.setScore(Ships[a].score);
    model.setShipName("A");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(model.isModified());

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

    model.setShipName("a");
    EXPECT_EQ(spy.count(), 7);
    EXPECT_EQ(model.getShipName(), "a");
}

TEST_F(ShipEditorModel, ChangingTheClassChangesEveryMarkedShipAtOnce)
{
    const int a = ship("A", 0);
    const int b = ship("B", 1);
    ShipEditorDialogModel model(nullptr, view);
    QSignalSpy changed(&editor, &Editor::missionChanged);
    model.changeMarkedShipsClass(1);
    EXPECT_EQ(Ships[a].ship_info_index, 1);
    EXPECT_EQ(Ships[b].ship_info_index, 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.isModified());
    EXPECT_EQ(model.getShipClass(), -1) << "the working copy waits for initializeData";
}

} // namespace
