// The editing windows left open while the designer starts a new mission or
// opens another one: they close, and what was typed in them reaches neither
// mission.
#include "ui/dialogs/EventEditorDialog.h"
#include "ui/dialogs/MissionGoalsDialog.h"
#include "ui/dialogs/ShipEditorDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "editor_test_support.h"

#include "cfile/cfile.h"
#include "mission/missiongoals.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

using mvo::kest::Editor;
using mvo::kest::dialogs::EventEditorDialog;
using mvo::kest::dialogs::MissionGoalsDialog;
using mvo::kest::dialogs::ShipEditorDialog;

namespace {

class OpenWindowsOnAnotherMission : public editor_test::EditorOnView {
protected:
    void SetUp() override
    {
        EditorOnView::SetUp();
        cfile_rescan_roots();
    }
    void TearDown() override
    {
        ships.reset();
        events.reset();
        goals.reset();
        EditorOnView::TearDown();
    }

    // The three windows, open over the current mission, each with an edit
    // not yet committed: the first ship renamed, an event and a goal added.
    void openAndEdit()
    {
        object* first = GET_FIRST(&obj_used_list);
        ASSERT_NE(first, END_OF_LIST(&obj_used_list));
        editor.selectObject(OBJ_INDEX(first));
        ships = std::make_unique<ShipEditorDialog>(nullptr, view);
        ships->show();
        auto* name = ships->findChild<QLineEdit*>("shipNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("Typed Name");

        events = std::make_unique<EventEditorDialog>(nullptr, view);
        events->show();
        QTest::mouseClick(events->findChild<QPushButton*>("btnNewEvent"), Qt::LeftButton);

        goals = std::make_unique<MissionGoalsDialog>(nullptr, view);
        goals->show();
        QTest::mouseClick(goals->findChild<QPushButton*>("newObjectiveBtn"), Qt::LeftButton);
    }

    void expectClosedWithoutABox()
    {
        EXPECT_FALSE(ships->isVisible());
        EXPECT_FALSE(events->isVisible());
        EXPECT_FALSE(goals->isVisible());
        EXPECT_TRUE(provider.boxes.empty());
        EXPECT_LT(ship_name_lookup("Typed Name", true), 0);
    }

    std::unique_ptr<ShipEditorDialog> ships;
    std::unique_ptr<EventEditorDialog> events;
    std::unique_ptr<MissionGoalsDialog> goals;
};

TEST_F(OpenWindowsOnAnotherMission, OpeningOneClosesThemWithoutCommitting)
{
    ASSERT_TRUE(editor.loadMission("sample.mv2"));
    const int events_read = Num_mission_events;
    const int goals_read = Num_goals;
    ASSERT_TRUE(editor.loadMission("duel.mv2"));
    ASSERT_NO_FATAL_FAILURE(openAndEdit());

    ASSERT_TRUE(editor.loadMission("sample.mv2"));
    expectClosedWithoutABox();
    EXPECT_EQ(Num_mission_events, events_read);
    EXPECT_EQ(Num_goals, goals_read);

    // The ship window's later commits (it follows the marking while hidden)
    // write nothing of the old edit either.
    object* first = GET_FIRST(&obj_used_list);
    while (first != END_OF_LIST(&obj_used_list) && first->type != OBJ_SHIP) {
        first = GET_NEXT(first);
    }
    ASSERT_NE(first, END_OF_LIST(&obj_used_list)) << "the sample mission has ships";
    const std::string name = Ships[first->instance].ship_name;
    editor.selectObject(OBJ_INDEX(first));
    editor.clearAllMarks();
    EXPECT_EQ(Ships[first->instance].ship_name, name);
}

TEST_F(OpenWindowsOnAnotherMission, ANewOneClosesThemWithoutCommitting)
{
    ASSERT_TRUE(editor.loadMission("sample.mv2"));
    ASSERT_NO_FATAL_FAILURE(openAndEdit());

    editor.createDefaultMission();
    expectClosedWithoutABox();
    EXPECT_EQ(Num_mission_events, 0);
    EXPECT_EQ(Num_goals, 0);
}

} // namespace
