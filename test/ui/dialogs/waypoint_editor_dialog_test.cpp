// The waypoint path and jump node editor driven through its widgets: the
// list and the name following the editor, choosing another entry, and the
// commits on leaving the window, on the main window's activation and on
// Escape.
#include "ui/dialogs/WaypointEditorDialog.h"

#include "ui/KestView.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/WaypointEditorDialogModel.h"

#include "editor_test_support.h"

#include "jumpnode/jumpnode.h"
#include "object/object.h"
#include "object/waypoint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using mvo::kest::Editor;
using mvo::kest::KestView;
using mvo::kest::MessageButton;
using mvo::kest::dialogs::WaypointEditorDialog;

namespace {

// Drives the real dialog with a KestView as its parent. Paths and jump nodes are made as mission
// objects, the editor's selection decides what the dialog shows, and the results are read from the
// waypoint lists and the object flags.
class WaypointDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
        editor.clearMission();
        window = std::make_unique<KestView>();
    }
    void TearDown() override
    {
        // Deleting the main window also deletes any dialog a failed test left open, since the
        // dialogs are its children. This happens before the mission is cleared, so none of them
        // follows the clearing.
        window.reset();
        editor.clearMission();
        editor_test::reset_world();
    }

    // Makes a path with points 50 apart along z, so a count of 3 gives z = 0, 50 and 100. The
    // objects are created and then committed, which puts them in the used list that marked()
    // walks. Returns their object numbers in path order.
    std::vector<int> path(const char* name, int count)
    {
        std::vector<vec3d> points;
        for (int i = 0; i < count; ++i) {
            vec3d p = vmd_zero_vector;
            p.z = 50.0f * static_cast<float>(i);
            points.push_back(p);
        }
        waypoint_add_list(name, points);
        waypoint_create_game_objects();
        obj_commit_created_objects();
        std::vector<int> objs;
        for (const waypoint& wpt : find_matching_waypoint_list(name)->get_waypoints()) {
            objs.push_back(wpt.get_objnum());
        }
        return objs;
    }
    int node(const char* name)
    {
        jump_node* created = jump_node_create(&vmd_zero_vector);
        obj_commit_created_objects();
        jump_node_rename(created, name);
        return created->get_objnum();
    }
    // The dialog is owned by the window, not by the caller. The QPointer turns null once the
    // dialog has been deleted, which the Escape test relies on.
    QPointer<WaypointEditorDialog> open()
    {
        auto* dialog = new WaypointEditorDialog(window.get(), view);
        dialog->show();
        return dialog;
    }
    static QComboBox* list(QWidget* dialog) { return dialog->findChild<QComboBox*>("pathSelection"); }
    static QLineEdit* name(QWidget* dialog) { return dialog->findChild<QLineEdit*>("nameEdit"); }
    static QStringList entries(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) {
            out << box->itemText(i) + "=" + box->itemData(i).toString();
        }
        return out;
    }
    // Collects the marked objects in the order of the used list, so comparing the result with a
    // path also depends on that order.
    static std::vector<int> marked()
    {
        std::vector<int> out;
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
            if (ptr->flags[Object::Object_Flags::Marked]) {
                out.push_back(OBJ_INDEX(ptr));
            }
        }
        return out;
    }
    // Replaces the text by key clicks without Return or a change of focus, so the new name stays
    // pending until something commits it.
    static void retype(QLineEdit* edit, const char* text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    std::unique_ptr<KestView> window;
};

TEST_F(WaypointDialog, AMissionWithoutPathsOrJumpNodesLeavesBothWidgetsEmptyAndDisabled)
{
    QPointer<WaypointEditorDialog> dialog = open();
    EXPECT_EQ(dialog->objectName(), "mvo__kest__dialogs__WaypointEditorDialog");
    EXPECT_EQ(dialog->windowTitle(), "Waypoint Path/Jump Node Editor");
    EXPECT_EQ(dialog->parentWidget(), window.get());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(list(dialog)->count(), 0);
    EXPECT_FALSE(list(dialog)->isEnabled());
    EXPECT_EQ(name(dialog)->text(), "");
    EXPECT_FALSE(name(dialog)->isEnabled());
    EXPECT_EQ(name(dialog)->maxLength(), 31);
    delete dialog;
}

TEST_F(WaypointDialog, TheWidgetsFollowTheEditorsCurrentObject)
{
    const std::vector<int> patrol = path("Patrol", 2);
    const std::vector<int> sweep = path("Sweep", 2);
    node("Gateway");
    const int ship = editor_test::make_ship("Alpha 1");
    editor.selectObject(ship);

    QPointer<WaypointEditorDialog> dialog = open();
    // The rows are the paths followed by the jump node. Their data goes up by one within the
    // paths, 9000 and then 9001, while the node has 8000.
    EXPECT_EQ(entries(list(dialog)), (QStringList{"Patrol=9000", "Sweep=9001", "Gateway=8000"}));
    // The current object is a ship, which matches no row. The list can still be used to choose a
    // path, but there is no name to edit.
    EXPECT_EQ(list(dialog)->currentIndex(), -1);
    EXPECT_TRUE(list(dialog)->isEnabled());
    EXPECT_FALSE(name(dialog)->isEnabled());

    // Marked in the view: nothing done in the dialog.
    editor.selectObject(-1);
    editor.selectObject(sweep[1]);
    EXPECT_EQ(list(dialog)->currentText(), "Sweep");
    EXPECT_EQ(name(dialog)->text(), "Sweep");
    EXPECT_TRUE(name(dialog)->isEnabled());
    editor.selectObject(-1);
    editor.selectObject(patrol[0]);
    EXPECT_EQ(list(dialog)->currentText(), "Patrol");
    EXPECT_EQ(name(dialog)->text(), "Patrol");
    delete dialog;
}

TEST_F(WaypointDialog, ChoosingAnotherEntryCommitsTheNameAndMarksIt)
{
    const std::vector<int> patrol = path("Patrol", 2);
    const std::vector<int> sweep = path("Sweep", 3);
    const int gate = node("Gateway");
    editor.selectObject(patrol[1]);
    QPointer<WaypointEditorDialog> dialog = open();
    QSignalSpy missionChanged(&editor, &Editor::missionChanged);

    // Typing keeps the cursor where the user types.
    retype(name(dialog), "Rounds");
    // With the cursor after "Ro", the x makes "Roxunds" and the cursor moves to 3. A refresh that
    // set the text again would send it to the end.
    name(dialog)->setCursorPosition(2);
    QTest::keyClicks(name(dialog), "x");
    EXPECT_EQ(name(dialog)->text(), "Roxunds");
    EXPECT_EQ(name(dialog)->cursorPosition(), 3);
    EXPECT_EQ(dialog->model()->getCurrentName(), "Roxunds");

    // The current entry chosen again: nothing.
    emit list(dialog)->currentIndexChanged(0);
    // The signal was emitted by hand because setCurrentIndex(0) on row 0 emits nothing. The typed
    // name is in the model by now, but the path keeps its old one until a commit.
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Patrol");
    EXPECT_EQ(missionChanged.count(), 0);

    list(dialog)->setCurrentIndex(1);
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Roxunds");
    // Choosing a path marks all of its waypoints, here three, and takes the mark off the one
    // selected before.
    EXPECT_EQ(marked(), sweep);
    EXPECT_EQ(list(dialog)->currentText(), "Sweep");
    EXPECT_EQ(list(dialog)->itemText(0), "Roxunds");
    EXPECT_EQ(name(dialog)->text(), "Sweep");

    list(dialog)->setCurrentIndex(2);
    EXPECT_EQ(marked(), std::vector<int>{gate});
    EXPECT_EQ(name(dialog)->text(), "Gateway");
    delete dialog;
}

TEST_F(WaypointDialog, LeavingTheWindowOrActivatingTheMainWindowCommits)
{
    const std::vector<int> patrol = path("Patrol", 1);
    editor.selectObject(patrol[0]);
    QPointer<WaypointEditorDialog> dialog = open();
    QSignalSpy missionChanged(&editor, &Editor::missionChanged);

    retype(name(dialog), "Sweep");
    emit window->viewWindowActivated();
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Sweep");
    EXPECT_EQ(missionChanged.count(), 1);
    emit window->viewWindowActivated();
    EXPECT_EQ(missionChanged.count(), 1) << "no rename, no edit";

    retype(name(dialog), "Round");
    // Sent straight to the dialog, so the test does not need the window system to move the
    // activation.
    QEvent deactivate(QEvent::WindowDeactivate);
    EXPECT_TRUE(QApplication::sendEvent(dialog, &deactivate));
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Round");
    EXPECT_TRUE(dialog->isVisible());

    // A refused name: one box, the old name back in the widget.
    editor_test::make_ship("Alpha 1");
    retype(name(dialog), "Alpha 1");
    // The answer must be in place before the commit, which asks as soon as it finds the name taken
    // by a ship. The widget then returns to "Round", the last name that was accepted.
    provider.answers = {MessageButton::Ok};
    emit window->viewWindowActivated();
    EXPECT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(name(dialog)->text(), "Round");
    delete dialog;
}

TEST_F(WaypointDialog, EscapeClosesAndCommitsAndTheClosedDialogGoes)
{
    const std::vector<int> patrol = path("Patrol", 1);
    editor.selectObject(patrol[0]);
    QPointer<WaypointEditorDialog> dialog = open();
    QSignalSpy missionChanged(&editor, &Editor::missionChanged);

    retype(name(dialog), "Sweep");
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // Escape accepts here: it commits the pending name and closes, and the result is Accepted.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Sweep");
    EXPECT_EQ(missionChanged.count(), 1);

    // A deferred deletion waits for the event loop, which is not running in this test, so it is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    // Nothing of it listens to the main window any more.
    Mission_waypoint_lists.front().set_name("Changed Elsewhere");
    emit window->viewWindowActivated();
    // A closed dialog that was still connected would have written its own "Sweep" over this name.
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Changed Elsewhere");
    EXPECT_EQ(missionChanged.count(), 1);
}

} // namespace
