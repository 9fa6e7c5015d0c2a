// The object orientation dialog driven through its widgets: moving the
// marked objects, facing an object or a location, the inputs a lone waypoint
// leaves, and the question of the close control.
#include "ui/dialogs/ObjectOrientEditorDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/ObjectOrientEditorDialogModel.h"

#include "dialog_test_support.h"
#include "editor_test_support.h"

#include "object/object.h"
#include "object/waypoint.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using mvo::kest::DialogType;
using mvo::kest::Editor;
using mvo::kest::MessageButton;
using mvo::kest::dialogs::AbstractDialogModel;
using mvo::kest::dialogs::ObjectOrientEditorDialog;

namespace {

// The fields are assigned by name, so the result does not depend on how vec3d is laid out or
// whether it has a constructor.
vec3d v(float x, float y, float z)
{
    vec3d r;
    r.x = x;
    r.y = y;
    r.z = z;
    return r;
}

// Objects is global while the editor and the provider are new for each test, so the world is reset
// both before and after. The tests share one order: place objects, mark them in the editor, build
// the dialog over the view, drive its widgets, then read Objects to see what was written. Marking
// comes first because the dialog's starting values come from the marked objects.
class OrientationDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        view = editor.createEditorViewport(nullptr);
        // Set before a dialog exists, so that its questions reach the fake, which records each one
        // in boxes and replies from answers instead of opening a real message box.
        view->dialog_provider = &provider;
    }
    void TearDown() override { editor_test::reset_world(); }

    // Returns the object number, the index into Objects, and not the ship instance. The identity
    // orientation makes the ship face along +z, so a later turn towards +y shows as fvec.y going
    // from 0 to 1.
    int ship(const char* name, const vec3d& pos)
    {
        const int obj = editor_test::make_ship(name);
        Objects[obj].pos = pos;
        Objects[obj].orient = vmd_identity_matrix;
        return obj;
    }
    std::vector<int> path(const char* name, int count)
    {
        std::vector<vec3d> points;
        for (int i = 0; i < count; ++i) {
            // Waypoints stand at z = 100, 200 and so on, with x and y zero, so a move on x or y is
            // easy to read off.
            points.push_back(v(0, 0, 100.0f * static_cast<float>(i + 1)));
        }
        // The order matters: the list has to exist before game objects are made for its waypoints,
        // and the object numbers are read only after the commit. They are collected in path order,
        // so element 0 belongs to "Nav:1".
        waypoint_add_list(name, points);
        waypoint_create_game_objects();
        obj_commit_created_objects();
        std::vector<int> objs;
        for (const waypoint& wpt : find_matching_waypoint_list(name)->get_waypoints()) {
            objs.push_back(wpt.get_objnum());
        }
        return objs;
    }
    template <typename T>
    static T* find(QWidget* dialog, const char* name)
    {
        T* widget = dialog->findChild<T*>(name);
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is only
        // recorded, with the widget's name, and the pointer is returned as found.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void press(QWidget* dialog, QDialogButtonBox::StandardButton button)
    {
        // The button is found by its standard role and not by its text, which can differ with
        // style and language.
        QTest::mouseClick(find<QDialogButtonBox>(dialog, "buttonBox")->button(button), Qt::LeftButton);
    }
    static void type(QDoubleSpinBox* box, const char* text)
    {
        dialog_test::type_over(box, text);
        // Tab takes the focus off the box and so ends the edit as a user would, which makes the
        // spin box turn the text into its value.
        QTest::keyClick(box, Qt::Key_Tab);
    }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    // Created by the editor in SetUp; the fixture only borrows the pointer and never deletes it.
    EditorViewport* view = nullptr;
};

TEST_F(OrientationDialog, OkMovesEveryMarkedObjectByTheTypedOffset)
{
    const int a = ship("A", v(0, 0, 0));
    const int b = ship("B", v(50, 20, 0));
    const int c = ship("C", v(5, 5, 5));
    // C stays unmarked and serves as the check that the offset goes to marked objects only.
    editor.setObjectMarked(a);
    editor.setObjectMarked(b);

    ObjectOrientEditorDialog dialog(nullptr, view);
    EXPECT_EQ(dialog.objectName(), "mvo__kest__dialogs__ObjectOrientEditorDialog");
    EXPECT_EQ(dialog.windowTitle(), "Object Orientation Editor");
    EXPECT_TRUE(dialog.isModal());
    auto* x = find<QDoubleSpinBox>(&dialog, "position_x");
    EXPECT_EQ(x->decimals(), 2);
    // With two objects marked, A is still offered as a target; a lone marked object is left out of
    // its own list, as a later test shows.
    EXPECT_EQ(find<QComboBox>(&dialog, "objectComboBox")->currentText(), "A");
    EXPECT_TRUE(find<QRadioButton>(&dialog, "objectRadio")->isChecked());
    EXPECT_FALSE(find<QCheckBox>(&dialog, "pointToCheck")->isChecked());

    // The box holds a position of the current object A, not an offset. Typing 10 over 0 gives an
    // offset of 10 on x, so B goes from 50 to 60 while its y stays 20.
    type(x, "10");
    EXPECT_FLOAT_EQ(dialog.model()->getPosition().x, 10.0f);
    press(&dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(Objects[a].pos.x, 10.0f);
    EXPECT_FLOAT_EQ(Objects[b].pos.x, 60.0f);
    EXPECT_FLOAT_EQ(Objects[b].pos.y, 20.0f);
    EXPECT_FLOAT_EQ(Objects[c].pos.x, 5.0f);
    EXPECT_TRUE(provider.boxes.empty());

    // Cancel moves nothing.
    ObjectOrientEditorDialog again(nullptr, view);
    // Applied, this would be an offset of -30 on y and would put A at -30 and B at -10.
    type(find<QDoubleSpinBox>(&again, "position_y"), "-30");
    press(&again, QDialogButtonBox::Cancel);
    EXPECT_FLOAT_EQ(Objects[a].pos.y, 0.0f);
    EXPECT_FLOAT_EQ(Objects[b].pos.y, 20.0f);
}

// The boxes take every position a mission may hold, not only small ones;
// an axis left alone moves nothing, where it is infinite too.
TEST_F(OrientationDialog, FarPositionsAreShownTypedAndKept)
{
    constexpr float farthest = std::numeric_limits<float>::max();
    // -20000.5 and 15000 are exact both as floats and with two decimals, so the checks below can
    // ask for equality instead of nearness.
    const int a = ship("A", v(-20000.5f, 1e30f, 15000.0f));
    const int b = ship("B", v(std::numeric_limits<float>::infinity(), -farthest, 0.0f));
    editor.setObjectMarked(a);
    editor.setObjectMarked(b);
    ObjectOrientEditorDialog dialog(nullptr, view);
    for (const char* name : {"position_x", "position_y", "position_z", "location_x", "location_y", "location_z"}) {
        auto* box = find<QDoubleSpinBox>(&dialog, name);
        // Widening a float to double loses nothing, so the limits can be compared exactly.
        EXPECT_EQ(box->minimum(), -static_cast<double>(farthest)) << name;
        EXPECT_EQ(box->maximum(), static_cast<double>(farthest)) << name;
    }
    EXPECT_EQ(find<QDoubleSpinBox>(&dialog, "position_x")->value(), -20000.5);
    EXPECT_EQ(find<QDoubleSpinBox>(&dialog, "position_z")->value(), 15000.0);
    // From 15000 to 15100 is an offset of 100 on z, which takes B from 0 to 100. The x and y of
    // both objects have to come through bit for bit, although 1e30 and the largest float are far
    // beyond ordinary positions.
    type(find<QDoubleSpinBox>(&dialog, "position_z"), "15100");
    EXPECT_EQ(dialog.model()->getPosition().z, 15100.0f);
    press(&dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(Objects[a].pos.x, -20000.5f);
    EXPECT_EQ(Objects[a].pos.y, 1e30f);
    EXPECT_EQ(Objects[a].pos.z, 15100.0f);
    EXPECT_EQ(Objects[b].pos.y, -farthest);
    EXPECT_EQ(Objects[b].pos.z, 100.0f);

    // The current object far away on an axis that stays: the others keep it.
    editor.selectObject(b);
    // B is selected first and stays the current object when A is marked too, so the boxes show B's
    // position. Typing 0 over its z of 100 is an offset of -100 and brings A from 15100 back to
    // 15000.
    editor.setObjectMarked(a);
    ObjectOrientEditorDialog again(nullptr, view);
    type(find<QDoubleSpinBox>(&again, "position_z"), "0");
    press(&again, QDialogButtonBox::Ok);
    // An infinite x does not fit the box's range. Subtracting on this untouched axis would give an
    // infinity or a NaN, and adding that to A would destroy its x of -20000.5.
    EXPECT_EQ(Objects[b].pos.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(Objects[a].pos.x, -20000.5f);
    EXPECT_EQ(Objects[a].pos.z, 15000.0f);
}

TEST_F(OrientationDialog, FacingALocationTurnsShipsAndOnlyMovesWaypoints)
{
    const int a = ship("A", v(0, 0, 0));
    const std::vector<int> nav = path("Nav", 1);
    editor.setObjectMarked(a);
    editor.setObjectMarked(nav[0]);
    // A copy taken before the dialog runs, to be compared byte by byte afterwards: the waypoint's
    // orientation must not be written at all, not even with nearly equal values.
    const matrix waypointOrient = Objects[nav[0]].orient;

    ObjectOrientEditorDialog dialog(nullptr, view);
    // A check box reacts only on its indicator and label, and the widget may be wider than both,
    // so the click goes near the left edge at half height instead of the centre.
    QTest::mouseClick(find<QCheckBox>(&dialog, "pointToCheck"), Qt::LeftButton, {},
        QPoint(6, find<QCheckBox>(&dialog, "pointToCheck")->height() / 2));
    EXPECT_TRUE(dialog.model()->getPointTo());
    find<QRadioButton>(&dialog, "locationRadio")->click();
    type(find<QDoubleSpinBox>(&dialog, "location_y"), "500");
    type(find<QDoubleSpinBox>(&dialog, "position_x"), "1");
    press(&dialog, QDialogButtonBox::Ok);

    // The target is almost straight above the ship. The sideways step of 1 against a height of 500
    // alters fvec.y by only about 0.000002, well inside the tolerance.
    EXPECT_NEAR(Objects[a].orient.fvec.y, 1.0f, 1e-3f);
    // The waypoint gets the same offset as the ship, 1 on x, and keeps its z of 100.
    EXPECT_FLOAT_EQ(Objects[nav[0]].pos.x, 1.0f);
    EXPECT_FLOAT_EQ(Objects[nav[0]].pos.z, 100.0f);
    EXPECT_EQ(std::memcmp(&waypointOrient, &Objects[nav[0]].orient, sizeof(matrix)), 0);
}

TEST_F(OrientationDialog, RadioButtonsCallTheModelOnlyForTheCheckedOne)
{
    const int a = ship("A", v(0, 0, 0));
    editor.setObjectMarked(a);
    ObjectOrientEditorDialog dialog(nullptr, view);
    // Attached after the dialog is built, so signals sent during construction are not counted.
    QSignalSpy changed(dialog.model(), &AbstractDialogModel::modelChanged);
    find<QRadioButton>(&dialog, "locationRadio")->click();
    EXPECT_EQ(dialog.model()->getPointMode(), 1);
    // One click toggles two radio buttons, one on and one off. A count of 1 shows that the button
    // going off does not reach the model.
    EXPECT_EQ(changed.count(), 1);
    find<QRadioButton>(&dialog, "objectRadio")->click();
    EXPECT_EQ(dialog.model()->getPointMode(), 0);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(OrientationDialog, ALoneObjectIsNoTargetOfItselfAndALoneWaypointOnlyMoves)
{
    const int a = ship("A", v(0, 0, 0));
    const int b = ship("B", v(0, 0, 10));
    const std::vector<int> nav = path("Nav", 2);
    editor.setObjectMarked(a);
    {
        // The inner scope destroys this dialog before the selection changes below.
        ObjectOrientEditorDialog dialog(nullptr, view);
        auto* targets = find<QComboBox>(&dialog, "objectComboBox");
        QStringList texts;
        for (int i = 0; i < targets->count(); ++i) {
            // Text and data are joined to check both at once: the name shown and the object number
            // that the choice stands for.
            texts << targets->itemText(i) + "=" + targets->itemData(i).toString();
        }
        EXPECT_EQ(texts, (QStringList{"B=" + QString::number(b), "Nav:1=" + QString::number(nav[0]),
                             "Nav:2=" + QString::number(nav[1])}));
        EXPECT_EQ(targets->currentIndex(), 0);
    }

    // Selecting -1, which is no object, drops A first, so that "Nav:2" is then the only one
    // marked.
    editor.selectObject(-1);
    editor.selectObject(nav[1]);
    ObjectOrientEditorDialog dialog(nullptr, view);
    for (const char* name : {"location_x", "location_y", "location_z", "pointToCheck", "objectRadio", "locationRadio",
             "objectComboBox"}) {
        // The names belong to different widget classes, so they are looked up as plain QWidget,
        // which is enough to ask whether they are enabled.
        EXPECT_FALSE(find<QWidget>(&dialog, name)->isEnabled()) << name;
    }
    for (const char* name : {"position_x", "position_y", "position_z"}) {
        EXPECT_TRUE(find<QWidget>(&dialog, name)->isEnabled()) << name;
    }
    // An index of -1 means that no target is chosen at all, not merely that the list is greyed
    // out.
    EXPECT_EQ(find<QComboBox>(&dialog, "objectComboBox")->currentIndex(), -1);
    type(find<QDoubleSpinBox>(&dialog, "position_y"), "7");
    press(&dialog, QDialogButtonBox::Ok);
    EXPECT_FLOAT_EQ(Objects[nav[1]].pos.y, 7.0f);
}

TEST_F(OrientationDialog, TheCloseControlAsksOnlyAboutRealChanges)
{
    const int a = ship("A", v(0, 0, 0));
    editor.setObjectMarked(a);

    // Untouched: no question, nothing written.
    {
        ObjectOrientEditorDialog dialog(nullptr, view);
        dialog.show();
        // QWidget::close returns true when the close event was accepted, so it tells whether the
        // dialog really went away.
        EXPECT_TRUE(dialog.close());
        EXPECT_TRUE(provider.boxes.empty());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // Off by less than a ten-thousandth on every axis with "Point to:" off.
    {
        ObjectOrientEditorDialog dialog(nullptr, view);
        dialog.show();
        // Set through the model because the boxes hold two decimals and could not take 0.00009.
        dialog.model()->setPosition(v(0.00009f, -0.00009f, 0.00009f));
        EXPECT_TRUE(dialog.close());
        EXPECT_TRUE(provider.boxes.empty());
        EXPECT_FLOAT_EQ(Objects[a].pos.x, 0.0f);
    }

    // "Point to:" on asks even without a move: Cancel stays open with the
    // values, No writes nothing, Yes writes like OK.
    ship("B", v(0, 100, 0));
    const matrix before = Objects[a].orient;
    // B stands at (0, 100, 0), straight above A, and is A's only possible target. That is why
    // facing it ends with fvec.y near 1.
    ObjectOrientEditorDialog dialog(nullptr, view);
    dialog.show();
    find<QCheckBox>(&dialog, "pointToCheck")->click();
    // One answer is supplied for each question about to be asked.
    provider.answers = {MessageButton::Cancel};
    EXPECT_FALSE(dialog.close());
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].type, DialogType::Question);
    EXPECT_EQ(provider.boxes[0].title, "Changes detected");
    EXPECT_EQ(provider.boxes[0].message, "Do you want to keep your changes?");
    EXPECT_TRUE(provider.boxes[0].buttons[MessageButton::Yes]);
    EXPECT_TRUE(provider.boxes[0].buttons[MessageButton::No]);
    EXPECT_TRUE(provider.boxes[0].buttons[MessageButton::Cancel]);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(find<QCheckBox>(&dialog, "pointToCheck")->isChecked());

    provider.answers = {MessageButton::No};
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(std::memcmp(&before, &Objects[a].orient, sizeof(matrix)), 0);

    // The same dialog is shown again. It still has "Point to:" on after the No, so there is still
    // a change to ask about and to write.
    dialog.show();
    provider.answers = {MessageButton::Yes};
    EXPECT_TRUE(dialog.close());
    // The boxes are never cleared in this test, so they add up over Cancel, No and Yes.
    EXPECT_EQ(provider.boxes.size(), 3u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_NEAR(Objects[a].orient.fvec.y, 1.0f, 1e-3f);
}

} // namespace
