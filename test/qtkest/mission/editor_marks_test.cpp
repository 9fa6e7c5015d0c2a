// The Editor's current object, marks, subsystem highlight and message routing.
#include "mission/Editor.h"

#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"

#include "editor_test_support.h"

#include "model/model_subsystem.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>
#include <vector>

using mvo::kest::DialogType;
using mvo::kest::Editor;
using mvo::kest::MessageButton;
using mvo::kest::MessageButtons;
using Lines = std::vector<std::string>;

namespace {

// Each case gets its own Editor and a reset world with three ships, whose object indices are kept
// in a, b and c. Objects and Ships are globals that outlive a case, so the world is reset both
// before and after it. The Editor is a member, so it exists before SetUp makes the ships and is
// still alive when TearDown resets the world.
class EditorMarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        // Of a class without subsystems: the subsystem cases give their own.
        const int box = ship_info_lookup("Cargo Box#Blue");
        // A failed lookup gives a negative index. The fatal check leaves SetUp before a ship is
        // made with it, and gtest then skips the test body.
        ASSERT_GE(box, 0);
        a = editor_test::make_ship("Alpha 1", OBJ_SHIP, box);
        b = editor_test::make_ship("Alpha 2", OBJ_SHIP, box);
        c = editor_test::make_ship("Alpha 3", OBJ_SHIP, box);
    }
    void TearDown() override { editor_test::reset_world(); }

    Editor editor;
    int a = -1;
    int b = -1;
    int c = -1;
};

TEST_F(EditorMarks, MarkingMakesTheFirstMarkedObjectCurrent)
{
    editor_test::SignalLog log(editor);
    editor.setObjectMarked(b);
    // Marking b again must add neither a line to the log nor one to the count.
    editor.setObjectMarked(b);
    editor.setObjectMarked(c);
    // The mark is told before the new current object. c gets a marking line only, because b is
    // already current and stays so.
    EXPECT_EQ(log.lines, (Lines{"marking:" + std::to_string(b) + ":1", "current:" + std::to_string(b),
                             "marking:" + std::to_string(c) + ":1"}));
    EXPECT_EQ(editor.getNumMarked(), 2);
    EXPECT_EQ(editor.currentObject, b);
    EXPECT_EQ(editor.cur_ship, Objects[b].instance);
    EXPECT_TRUE(Objects[c].flags[Object::Object_Flags::Marked]);
}

TEST_F(EditorMarks, UnmarkingTheCurrentObjectMovesToAnotherMarkedOneWithoutAChange)
{
    editor.setObjectMarked(a);
    editor.setObjectMarked(c);
    // Logging starts after both marks, so the log holds only what unmarking sends.
    editor_test::SignalLog log(editor);
    editor.unmarkObject(a);
    // a was current and c is still marked, so the current object moves to c and no "changed" line
    // follows.
    EXPECT_EQ(log.lines, (Lines{"marking:" + std::to_string(a) + ":0", "current:" + std::to_string(c)}));
    EXPECT_EQ(editor.currentObject, c);

    log.lines.clear();
    editor.unmarkObject(c);
    // With the last mark gone there is nothing to move to: the current object becomes -1, and this
    // time "changed" follows.
    EXPECT_EQ(log.lines, (Lines{"marking:" + std::to_string(c) + ":0", "current:-1", "changed"}));
    EXPECT_EQ(editor.currentObject, -1);
    EXPECT_EQ(editor.getNumMarked(), 0);

    log.lines.clear();
    // c is no longer marked, so a second unmark sends nothing.
    editor.unmarkObject(c);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(EditorMarks, ClearingMarksTellsEveryObjectInUse)
{
    editor_test::SignalLog log(editor);
    editor.clearAllMarks();
    EXPECT_TRUE(log.lines.empty());

    editor.setObjectMarked(b);
    log.lines.clear();
    editor.clearAllMarks();
    // Only b was marked, yet a, b and c are each told, in index order. A receiver can't take a
    // ":0" line as proof that the object had been marked.
    EXPECT_EQ(log.lines, (Lines{"marking:" + std::to_string(a) + ":0", "marking:" + std::to_string(b) + ":0",
                             "marking:" + std::to_string(c) + ":0", "current:-1", "changed"}));
    EXPECT_FALSE(Objects[b].flags[Object::Object_Flags::Marked]);
}

TEST_F(EditorMarks, SelectingAnObjectKeepsOtherMarks)
{
    editor.setObjectMarked(a);
    // Unlike a further setObjectMarked, this makes c current although a already was. The mark on a
    // stays, hence the count of 2.
    editor.selectObject(c);
    EXPECT_EQ(editor.getNumMarked(), 2);
    EXPECT_EQ(editor.currentObject, c);
    // Selecting -1 drops the marks on both a and c as well as the current object.
    editor.selectObject(-1);
    EXPECT_EQ(editor.getNumMarked(), 0);
    EXPECT_EQ(editor.currentObject, -1);
}

TEST_F(EditorMarks, CurrentObjectOfInvalidIndices)
{
    editor.selectCurrentObject(a);
    editor.selectCurrentObject(-1);
    EXPECT_EQ(editor.currentObject, -1);
    EXPECT_EQ(editor.cur_ship, -1);

    // An index that names no object steps on from the previous current one.
    editor.selectCurrentObject(a);
    editor.selectCurrentObject(5000);
    EXPECT_EQ(editor.currentObject, b);
    editor.selectCurrentObject(c);
    // The step wraps: c is the last object in use, so the search goes round to a. From a, above,
    // it went to b.
    editor.selectCurrentObject(5000);
    EXPECT_EQ(editor.currentObject, a);

    QSignalSpy spy(&editor, &Editor::currentObjectChanged);
    editor.selectCurrentObject(-1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), -1);
}

TEST_F(EditorMarks, TheCurrentShipNamesItsWingAndPosition)
{
    // The wing is set up on both sides: the ship holds its wing number and the wing's table lists
    // the object indices. b sits in slot 1 of wing 4, which gives 4 and 1 below.
    Ships[Objects[b].instance].wingnum = 4;
    editor.Wing_objects[4][0] = a;
    editor.Wing_objects[4][1] = b;
    editor.selectCurrentObject(b);
    EXPECT_EQ(editor.cur_wing, 4);
    EXPECT_EQ(editor.cur_wing_index, 1);
    // c was put in no wing, so the 4 left by b must give way to -1.
    editor.selectCurrentObject(c);
    EXPECT_EQ(editor.cur_wing, -1);
}

TEST_F(EditorMarks, HidingMarkedObjectsUnmarksThem)
{
    editor.setObjectMarked(a);
    editor.setObjectMarked(b);
    editor.hideMarkedObjects();
    EXPECT_EQ(editor.getNumMarked(), 0);
    EXPECT_TRUE(Objects[a].flags[Object::Object_Flags::Hidden]);
    EXPECT_TRUE(Objects[b].flags[Object::Object_Flags::Hidden]);
    EXPECT_FALSE(Objects[c].flags[Object::Object_Flags::Hidden]);
    editor.showHiddenObjects();
    EXPECT_FALSE(Objects[a].flags[Object::Object_Flags::Hidden]);
}

TEST_F(EditorMarks, SubsystemHighlightStepsThroughSubmodelSubsystems)
{
    // Submodel numbers decide what can be highlighted: turret (2) and radar (4) can, while point,
    // with -1, is passed over.
    subsystem_definition turret;
    turret.subobj_num = 2;
    subsystem_definition point;
    point.subobj_num = -1;
    subsystem_definition radar;
    radar.subobj_num = 4;
    ship_subsys subs[3];
    subs[0].system_info = &turret;
    subs[1].system_info = &point;
    subs[2].system_info = &radar;
    ship& shipp = Ships[Objects[a].instance];
    // The order of appending is the order in which the highlight steps.
    for (auto& sub : subs) {
        ship_subsys_list_append(&shipp, &sub);
    }

    editor.selectCurrentObject(a);
    EXPECT_TRUE(editor.selectNextSubsystem());
    EXPECT_TRUE(editor.subsystemHighlightOn);
    EXPECT_EQ(editor.subsystemHighlight, &subs[0]);
    EXPECT_TRUE(editor.selectNextSubsystem());
    EXPECT_EQ(editor.subsystemHighlight, &subs[2]);
    // From radar, the last in the list, the step wraps to turret.
    editor.advanceSubsystemHighlight();
    EXPECT_EQ(editor.subsystemHighlight, &subs[0]);

    // Backwards: from the first round to the last, skipping the point.
    editor.selectPreviousSubsystem();
    EXPECT_EQ(editor.subsystemHighlight, &subs[2]);
    editor.selectPreviousSubsystem();
    EXPECT_EQ(editor.subsystemHighlight, &subs[0]);
    EXPECT_TRUE(editor.subsystemHighlightOn);

    // Another current object ends the highlight; off, the step back does nothing.
    editor.selectCurrentObject(b);
    editor.selectPreviousSubsystem();
    EXPECT_FALSE(editor.subsystemHighlightOn);
    EXPECT_EQ(editor.subsystemHighlightObject, nullptr);
    // Coming back to a does not bring its old highlight back; it stays off until
    // selectNextSubsystem turns it on.
    editor.selectCurrentObject(a);
    editor.selectPreviousSubsystem();
    EXPECT_FALSE(editor.subsystemHighlightOn);
    EXPECT_EQ(editor.subsystemHighlight, nullptr);

    // A ship without such subsystems turns the highlight off.
    editor.selectCurrentObject(b);
    EXPECT_FALSE(editor.selectNextSubsystem());
    EXPECT_FALSE(editor.subsystemHighlightOn);
    EXPECT_EQ(editor.subsystemHighlight, nullptr);

    // A player start only resets.
    editor.selectCurrentObject(a);
    EXPECT_TRUE(editor.selectNextSubsystem());
    // The type is changed in place while a is current and its highlight is on, so the call below
    // has something to reset.
    Objects[a].type = OBJ_START;
    EXPECT_FALSE(editor.selectNextSubsystem());
    EXPECT_FALSE(editor.subsystemHighlightOn);
    Objects[a].type = OBJ_SHIP;

    // The ship's list links to the local subs, so it must be emptied before they go out of scope;
    // the reset in TearDown comes too late for that. The checks above are all EXPECTs, which don't
    // return early, so this line is reached.
    ship_subsys_list_clear(&shipp);
}

TEST_F(EditorMarks, MessagesGoToTheActiveViewOrTheFirstWithAProvider)
{
    MessageButtons ok{MessageButton::Ok};
    MessageButtons okCancel{MessageButton::Ok, MessageButton::Cancel};
    // No view: logged and answered as a box closed without a button.
    EXPECT_EQ(editor.showButtonDialog(DialogType::Error, "Error", "text", ok), MessageButton::Ok);
    EXPECT_EQ(editor.showButtonDialog(DialogType::Error, "Error", "text", okCancel), MessageButton::Cancel);

    EditorViewport* first = editor.createEditorViewport(nullptr);
    EditorViewport* second = editor.createEditorViewport(nullptr);
    editor_test::FakeDialogProvider firstProvider;
    editor_test::FakeDialogProvider secondProvider;
    // first was created earlier but has no provider yet, so the box must pass it by and reach
    // second.
    second->dialog_provider = &secondProvider;
    // Yes is not among the buttons offered below, so getting it back shows that the provider's
    // answer is returned as it is.
    secondProvider.answers.push_back(MessageButton::Yes);
    EXPECT_EQ(editor.showButtonDialog(DialogType::Question, "Query", "sure?", okCancel), MessageButton::Yes);
    ASSERT_EQ(secondProvider.boxes.size(), 1u);
    EXPECT_EQ(secondProvider.boxes[0].title, "Query");

    first->dialog_provider = &firstProvider;
    // Both views have a provider now. The active one must win over the one created first, so
    // second goes from one box to two and first stays empty.
    editor.setActiveViewport(second);
    editor.showButtonDialog(DialogType::Warning, "Warning", "w", ok);
    EXPECT_EQ(secondProvider.boxes.size(), 2u);
    EXPECT_TRUE(firstProvider.boxes.empty());
}

TEST_F(EditorMarks, AChangeAsksEveryViewForARedraw)
{
    EditorViewport* first = editor.createEditorViewport(nullptr);
    EditorViewport* second = editor.createEditorViewport(nullptr);
    QSignalSpy firstSpy(first->renderer.get(), &mvo::kest::KestRenderer::scheduleUpdate);
    QSignalSpy secondSpy(second->renderer.get(), &mvo::kest::KestRenderer::scheduleUpdate);
    // The signal is sent by hand, without loading a mission, so only the way from missionLoaded to
    // the renderers is tested. One signal must give each view exactly one update request.
    emit editor.missionLoaded("x.mv2");
    EXPECT_EQ(firstSpy.count(), 1);
    EXPECT_EQ(secondSpy.count(), 1);
}

} // namespace
