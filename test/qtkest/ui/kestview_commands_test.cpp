// The main window's editing commands, driven through its actions, shortcuts
// and popups on an editor whose view draws on the recording back end (the
// frame it leaves open is what picking projects with).
#include "ui/KestView.h"
#include "ui/dialogs/WaypointEditorDialog.h"
#include "ui/widgets/renderwidget.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "viewport_test_support.h"

#include "graphics/2d.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using editor_test::v;
using mvo::kest::KestView;
using Lines = std::vector<std::string>;

namespace {

// Compares orientations axis by axis; the tests use it to show that a command left the camera or a
// ship unturned.
bool same_matrix(const matrix& a, const matrix& b)
{
    return vm_vec_same(&a.rvec, &b.rvec) && vm_vec_same(&a.uvec, &b.uvec) && vm_vec_same(&a.fvec, &b.fvec);
}

// Puts a real main window on the editor and view of the base fixture. Commands write to the view
// or editor at once, while check marks and enabled states follow at the next idle tick, so a test
// ticks before it reads them.
class Commands : public editor_test::ViewportTest {
protected:
    void SetUp() override
    {
        editor_test::ViewportTest::SetUp();
        // The wing table is global, so it is emptied before the window sees it and again in
        // TearDown; otherwise one test's wings would count in the next.
        for (wing& w : Wings) {
            w = wing();
        }
        Num_wings = 0;
        editor.currentModelIndex = class_index("Fixture Wedge");
        window = std::make_unique<KestView>();
        window->setEditor(&editor, view);
        // The window is the view's provider now; the tests answer its boxes
        // through the fake again.
        view->dialog_provider = &provider;
        window->resize(800, 600);
        window->show();
        // Qt matches window shortcuts only for the active window, so the tests that send keys such
        // as K, Ctrl+W or Ctrl+D depend on this call.
        QApplication::setActiveWindow(window.get());
        idle();
    }
    void TearDown() override
    {
        // The window was handed the base fixture's editor and view, so it has to go before the
        // base tears them down.
        window.reset();
        for (wing& w : Wings) {
            w = wing();
        }
        Num_wings = 0;
        editor_test::ViewportTest::TearDown();
    }

    // One idle tick of the window: every refresher runs.
    void idle() { emit window->viewIdle(); }
    // A click on the action as the user sees it, after a refresh.
    void click(const char* name)
    {
        // The tick comes before the trigger only. Check marks that the click itself changes stay
        // as Qt left them until the test calls idle() again.
        idle();
        action(name)->trigger();
    }

    QAction* action(const char* name) const
    {
        auto* found = window->findChild<QAction*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Returns the checked names in the order they were passed. Comparing the result with a
    // one-name list proves both that this action is on and that the others in the group are off.
    std::vector<std::string> checked(std::initializer_list<const char*> names) const
    {
        std::vector<std::string> out;
        for (const char* name : names) {
            if (action(name)->isChecked()) {
                out.push_back(name);
            }
        }
        return out;
    }

    static bool marked(int obj) { return Objects[obj].flags[Object::Object_Flags::Marked]; }

    // The screen point of a world position on the frame last drawn, in
    // global coordinates of the render widget.
    QPoint global_at_centre() const
    {
        // The centre is taken from the size of the drawn frame, since picking projects with that
        // frame.
        return window->getRenderWidget()->mapToGlobal(QPoint(gr_screen.width / 2, gr_screen.height / 2));
    }

    // Opens the 3D view's popup at the centre of the view and hands the
    // popup that shows to inspect, then closes it.
    void right_click_centre(const std::function<void(QMenu*)>& inspect)
    {
        bool shown = false;
        // The popup blocks inside showContextMenu, so the inspection is queued beforehand and runs
        // from the popup's own event loop. Closing the popup there is what lets showContextMenu
        // return. If no popup loop ran, shown would still be false at the end.
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            shown = true;
            // A failed ASSERT in inspect returns from inspect alone, so the popup is still closed
            // afterwards. Callers wrap the whole call in ASSERT_NO_FATAL_FAILURE to stop the test
            // as well.
            inspect(popup);
            popup->close();
        });
        window->showContextMenu(global_at_centre());
        EXPECT_TRUE(shown);
    }

    static std::vector<std::string> entries(QMenu* menu)
    {
        std::vector<std::string> out;
        for (QAction* a : menu->actions()) {
            // Separators become "-", so a list of entries keeps its length and order.
            out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        }
        return out;
    }

    std::unique_ptr<KestView> window;
};

TEST_F(Commands, StartStateOfTheToolbarAndMenus)
{
    EXPECT_EQ(checked({"actionSelect", "actionSelectMove", "actionSelectRotate"}), Lines{"actionSelectMove"});
    // Each group below has one checked action at the start, here the XZ plane. A change of a
    // default in the view shows up as a different name in one of these lists.
    EXPECT_EQ(checked({"actionConstrainX", "actionConstrainY", "actionConstrainZ", "actionConstrainXY",
                       "actionConstrainXZ", "actionConstrainYZ"}),
              Lines{"actionConstrainXZ"});
    EXPECT_EQ(
        checked({"actionx1", "actionx2", "actionx3", "actionx5", "actionx8", "actionx10", "actionx50", "actionx100"}),
        Lines{"actionx1"});
    EXPECT_EQ(checked({"actionRotx1", "actionRotx5", "actionRotx12", "actionRotx25", "actionRotx50"}),
              Lines{"actionRotx12"});
    EXPECT_EQ(checked({"actionCamera", "actionCurrent_Ship"}), Lines{"actionCamera"});
    EXPECT_EQ(checked({"actionRotateLocal", "actionSelectionLock", "actionOrbitSelected"}), Lines{"actionRotateLocal"});
    EXPECT_FALSE(action("actionRestore_Camera_Pos")->isEnabled());
    EXPECT_FALSE(action("actionZoomSelected")->isEnabled());
    // The render widget's cursor mode goes with the editing mode: 1 while Select and Move is
    // checked, 2 once Select and Rotate is chosen.
    EXPECT_EQ(window->getRenderWidget()->cursorMode(), 1);

    // Restoring needs a saved position, so the action is disabled until the first save; the tick
    // after it makes the new state visible.
    click("actionSave_Camera_Pos");
    idle();
    EXPECT_TRUE(action("actionRestore_Camera_Pos")->isEnabled());
}

TEST_F(Commands, ConstraintsWriteTheirRowAndTheCheckedOneStays)
{
    // The normal has a 1 on each axis where the constraint has a 0: X is (1, 0, 0) with normal (0,
    // 1, 1), and XY is (1, 1, 0) with normal (0, 0, 1). The flag is true for the three rows with
    // one free axis.
    const struct {
        const char* name;
        vec3d constraint;
        vec3d normal;
        bool single;
    } rows[] = {
        {"actionConstrainX", v(1, 0, 0), v(0, 1, 1), true},   {"actionConstrainY", v(0, 1, 0), v(1, 0, 1), true},
        {"actionConstrainZ", v(0, 0, 1), v(1, 1, 0), true},   {"actionConstrainXY", v(1, 1, 0), v(0, 0, 1), false},
        {"actionConstrainXZ", v(1, 0, 1), v(0, 1, 0), false}, {"actionConstrainYZ", v(0, 1, 1), v(1, 0, 0), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        click(row.name);
        EXPECT_TRUE(vm_vec_same(&view->constraint, &row.constraint));
        EXPECT_TRUE(vm_vec_same(&view->constraint_normal, &row.normal));
        EXPECT_EQ(view->single_axis, row.single);
        idle();
        EXPECT_EQ(checked({"actionConstrainX", "actionConstrainY", "actionConstrainZ", "actionConstrainXY",
                           "actionConstrainXZ", "actionConstrainYZ"}),
                  Lines{row.name});
    }

    // Clicking the checked X unchecks it until the next tick only.
    click("actionConstrainX");
    idle();
    // Qt toggles the check mark off on this second click, but the view's constraint stays (1, 0,
    // 0). The tick derives the mark from the view again, so X comes back checked.
    click("actionConstrainX");
    EXPECT_FALSE(action("actionConstrainX")->isChecked());
    idle();
    EXPECT_TRUE(action("actionConstrainX")->isChecked());
    const vec3d x = v(1, 0, 0);
    EXPECT_TRUE(vm_vec_same(&view->constraint, &x));

    // Editing modes follow the same pattern, and the cursor mode with them.
    click("actionSelectRotate");
    idle();
    EXPECT_EQ(view->edit_mode, 2);
    EXPECT_EQ(window->getRenderWidget()->cursorMode(), 2);
    // Choosing the mode that is already on must not switch it off: the mode stays 2 and the tick
    // keeps its action checked.
    click("actionSelectRotate");
    idle();
    EXPECT_EQ(view->edit_mode, 2);
    EXPECT_TRUE(action("actionSelectRotate")->isChecked());
}

// The numbers in the rotation actions' names are not the stored speeds: actionRotx12 stores 25 and
// actionRotx50 stores 100. The move actions store the number they are named after.
TEST_F(Commands, SpeedsSetTheirValuesAndRescaleTheCamera)
{
    const struct {
        const char* name;
        int speed;
    } moves[] = {{"actionx1", 1}, {"actionx2", 2},   {"actionx3", 3},   {"actionx5", 5},
                 {"actionx8", 8}, {"actionx10", 10}, {"actionx50", 50}, {"actionx100", 100}},
      rotations[] = {
          {"actionRotx1", 2}, {"actionRotx5", 10}, {"actionRotx12", 25}, {"actionRotx25", 50}, {"actionRotx50", 100}};

    // The limits are read at move speed 3 and rotation speed 2, which gives the divisors in the
    // loops. Rotation goes 2, 100, 2 first, so the reference is taken after the limits have been
    // scaled up and back down.
    click("actionx3");
    click("actionRotx1");
    click("actionRotx50");
    click("actionRotx1");
    // At move speed 3 the linear limits are the defaults; at rotation 2 the
    // rotation limits are 2/30 of them.
    const vec3d base_vel = view->camera_physics.max_vel;
    const vec3d base_rot = view->camera_physics.max_rotvel;
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        click(m.name);
        EXPECT_EQ(view->move_speed, m.speed);
        // The limit depends on the chosen speed alone and not on the one before it: at speed 50 it
        // is 50/3 of the reference, whether the camera came from 10 or from 100.
        EXPECT_FLOAT_EQ(view->camera_physics.max_vel.z, base_vel.z * m.speed / 3.0f);
        EXPECT_FLOAT_EQ(view->camera_physics.max_vel.x, base_vel.x * m.speed / 3.0f);
        idle();
        EXPECT_TRUE(action(m.name)->isChecked());
    }
    for (const auto& r : rotations) {
        SCOPED_TRACE(r.name);
        click(r.name);
        EXPECT_EQ(view->rotate_speed, r.speed);
        // Rotation limits scale from the reference at 2, so speed 25 gives 12.5 times that value
        // and speed 100 gives 50 times.
        EXPECT_FLOAT_EQ(view->camera_physics.max_rotvel.y, base_rot.y * r.speed / 2.0f);
        idle();
        EXPECT_TRUE(action(r.name)->isChecked());
    }
}

// A ship at a place that is no finite number (kept as the file gave it) is
// left out of the view commands: Zoom Extents (Shift+Z), Zoom Selected and
// Orbit leave the camera a number.
TEST_F(Commands, ViewCommandsLeaveOutAPlaceThatIsNoFiniteNumber)
{
    // A ship at a finite place gives Zoom Extents something to frame while the other one is left
    // out.
    wedge(v(10, 20, 30));
    const int lost = wedge(v(std::numeric_limits<float>::quiet_NaN(), 0, -std::numeric_limits<float>::infinity()));
    look(v(0, 0, -100));
    // Checks the position and all three axes, because a NaN in the ship's place could spread into
    // either through the framing or the turning.
    const auto finite_camera = [this]() {
        return vm_vec_is_finite(&view->camera_pos) && vm_vec_is_finite(&view->camera_orient.fvec) &&
               vm_vec_is_finite(&view->camera_orient.uvec) && vm_vec_is_finite(&view->camera_orient.rvec);
    };
    click("actionZoomExtents");
    EXPECT_TRUE(finite_camera());

    // Zoom Selected works on marked objects and Orbit on the current one, so the ship is made
    // both.
    editor.selectCurrentObject(lost);
    editor.setObjectMarked(lost);
    idle();
    click("actionZoomSelected");
    EXPECT_TRUE(finite_camera());
    click("actionOrbitSelected");
    idle();
    EXPECT_TRUE(finite_camera());
    click("actionOrbitSelected");
    // NaN compares unequal to itself, so the place is tested with isnan. The commands skip the
    // ship but must not rewrite its position.
    EXPECT_TRUE(std::isnan(Objects[lost].pos.x)) << "the place is kept as read";
}

// Orbit turns the camera to the current object however far it lies: the
// camera's forward vector is a unit vector towards it. An object at no
// finite place leaves the camera as it was, with a word.
TEST_F(Commands, OrbitTurnsTheCameraToAFarObjectOrSaysWhyNot)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The finite places are chosen so that squaring them overflows a float: 1e20 squared is 1e40,
    // above the float maximum of about 3.4e38. A length computed in float would be infinite and
    // the forward vector would not come out as a unit vector.
    const struct {
        vec3d place;
        bool turns;
    } cases[] = {
        {v(1e20f, 0, 0), true},    {v(-3e38f, 3e38f, 3e38f), true},
        {v(0, -FLT_MAX, 0), true}, {v(FLT_MAX, FLT_MAX, FLT_MAX), true},
        {v(inf, 0, 0), false},     {v(0, 0, nan), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.place.x << ", " << c.place.y << ", " << c.place.z);
        const int ship = wedge(c.place);
        look(v(0, 0, -100));
        editor.clearAllMarks();
        editor.selectCurrentObject(ship);
        provider.boxes.clear();
        // Taken after look() and before the click, so it is the orientation an object at no finite
        // place has to leave unchanged.
        const matrix before = view->camera_orient;
        click("actionOrbitSelected");
        // The orbit flag goes on in both cases, even when the camera cannot turn to the object.
        EXPECT_TRUE(view->orbit_selected);
        const vec3d& forward = view->camera_orient.fvec;
        if (c.turns) {
            const double len =
                std::sqrt(static_cast<double>(forward.x) * forward.x + static_cast<double>(forward.y) * forward.y +
                          static_cast<double>(forward.z) * forward.z);
            EXPECT_NEAR(len, 1.0, 1e-5);
            // Dot product of the forward vector with the offset from the camera at (0, 0, -100),
            // hence the + 100 on z. It needs double: for the place with FLT_MAX on all three axes
            // each term is about 0.58 times FLT_MAX, and their sum of about 1.7 times FLT_MAX does
            // not fit a float.
            const double toward = static_cast<double>(c.place.x) * forward.x +
                                  static_cast<double>(c.place.y) * forward.y +
                                  (static_cast<double>(c.place.z) + 100.0) * forward.z;
            EXPECT_GT(toward, 0.0);
            EXPECT_TRUE(provider.boxes.empty());
        } else {
            EXPECT_TRUE(same_matrix(before, view->camera_orient));
            // Just one message is allowed for the click that could not turn the camera.
            EXPECT_EQ(provider.boxes.size(), 1u);
        }
        // This tick runs with orbit still on, so the refreshers also meet the extreme place and
        // must keep the camera's position finite.
        idle();
        EXPECT_TRUE(vm_vec_is_finite(&view->camera_pos));
        // The action is a toggle: orbit goes off here so that the next pass's click turns it on
        // again.
        click("actionOrbitSelected");
    }
}

TEST_F(Commands, ZoomOrbitSaveAndLevel)
{
    const int ship = wedge(v(10, 20, 30));
    // A radius of 10 makes the zoom distance 30. With the forward vector (0, 0.6, 0.8) the camera
    // ends at (10, 20 - 18, 30 - 24), that is (10, 2, 6).
    Objects[ship].radius = 10.0f;
    look(v(0, 0, -100), v(0, 0.6f, 0.8f));
    editor.setObjectMarked(ship);
    idle();
    ASSERT_TRUE(action("actionZoomSelected")->isEnabled());

    // One marked object: three radii behind it along the camera's forward.
    const matrix before = view->camera_orient;
    click("actionZoomSelected");
    EXPECT_NEAR(view->camera_pos.x, 10.0f, 1e-4f);
    EXPECT_NEAR(view->camera_pos.y, 20.0f - 30.0f * 0.6f, 1e-4f);
    EXPECT_NEAR(view->camera_pos.z, 30.0f - 30.0f * 0.8f, 1e-4f);
    EXPECT_TRUE(same_matrix(view->camera_orient, before));

    // Orbit from exactly the object's place keeps the orientation.
    view->camera_pos = Objects[ship].pos;
    click("actionOrbitSelected");
    EXPECT_TRUE(view->orbit_selected);
    EXPECT_TRUE(same_matrix(view->camera_orient, before));
    click("actionOrbitSelected");
    EXPECT_FALSE(view->orbit_selected);
    // From elsewhere it turns to look at the object.
    view->camera_pos = v(10, 20, -70);
    click("actionOrbitSelected");
    EXPECT_NEAR(view->camera_orient.fvec.z, 1.0f, 1e-5f);

    // Save and restore.
    click("actionSave_Camera_Pos");
    const vec3d saved = view->camera_pos;
    // Moved away after the save, so that a restore which did nothing would fail the comparison.
    view->camera_pos = v(1, 2, 3);
    click("actionRestore_Camera_Pos");
    EXPECT_TRUE(vm_vec_same(&view->camera_pos, &saved));

    // Level in control mode 1 with nothing marked: no change, no signal.
    editor.clearAllMarks();
    click("actionControl_Object");
    ASSERT_EQ(view->control_target, 1);
    const matrix ship_orient = Objects[ship].orient;
    const matrix camera = view->camera_orient;
    // The log starts after the marks are cleared and the control mode has changed, so what it
    // holds can come only from Level and Align.
    editor_test::SignalLog log(editor);
    click("actionLevel_Object");
    click("actionAlign_Object");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(same_matrix(Objects[ship].orient, ship_orient));
    EXPECT_TRUE(same_matrix(view->camera_orient, camera));
    click("actionControl_Object");
    EXPECT_EQ(view->control_target, 0);
}

// The viewed object is picked at the moment the viewpoint switches to the current ship. Selecting
// another ship later, or clicking the item that is already checked, does not pick it again.
TEST_F(Commands, ViewpointFollowsTheCurrentShip)
{
    click("actionCurrent_Ship");
    EXPECT_EQ(view->view_source, 1);
    // With no current object the source still switches, and -1 stands for no viewed object.
    EXPECT_EQ(view->view_object, -1);
    idle();
    EXPECT_EQ(checked({"actionCamera", "actionCurrent_Ship"}), Lines{"actionCurrent_Ship"});

    const int ship = wedge(v(0, 0, 50));
    editor.selectCurrentObject(ship);
    // Clicking the checked item changes nothing; from the camera it takes
    // the current ship.
    click("actionCurrent_Ship");
    EXPECT_EQ(view->view_object, -1);
    // Going back to the camera first makes the next click a real switch, and that switch is what
    // reads the current ship.
    click("actionCamera");
    EXPECT_EQ(view->view_source, 0);
    click("actionCurrent_Ship");
    EXPECT_EQ(view->view_source, 1);
    EXPECT_EQ(view->view_object, ship);
}

TEST_F(Commands, SubsystemKeysCycleStepBackAndCancel)
{
    // The second entry has subobj_num -1, which means no model part, so the keys must step over
    // it: the cycle is entries 0, 2, 3.
    subsystem_definition parts[4];
    parts[0].subobj_num = 1;
    parts[1].subobj_num = -1;
    parts[2].subobj_num = 2;
    parts[3].subobj_num = 3;
    ship_subsys subs[4];
    const int current = wedge(v(0, 0, 50));
    ship& shipp = Ships[Objects[current].instance];
    // The list is emptied first, so that the cycle holds these four entries and none the ship was
    // made with.
    ship_subsys_list_clear(&shipp);
    for (int i = 0; i < 4; ++i) {
        subs[i].system_info = &parts[i];
        ship_subsys_list_append(&shipp, &subs[i]);
    }
    editor.selectCurrentObject(current);

    // K: the three parts and back to the first; Shift+K back; Alt+K off.
    std::vector<ship_subsys*> seen;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(window.get(), Qt::Key_K);
        seen.push_back(editor.subsystemHighlight);
    }
    // The fourth press wraps from the last part to the first. Shift+K from there wraps the other
    // way, back to entry 3.
    EXPECT_EQ(seen, (std::vector<ship_subsys*>{&subs[0], &subs[2], &subs[3], &subs[0]}));
    QTest::keyClick(window.get(), Qt::Key_K, Qt::ShiftModifier);
    EXPECT_EQ(editor.subsystemHighlight, &subs[3]);
    QTest::keyClick(window.get(), Qt::Key_K, Qt::AltModifier);
    EXPECT_FALSE(editor.subsystemHighlightOn);
    EXPECT_EQ(editor.subsystemHighlightObject, nullptr);
    // The entries live on this test's stack, so the ship's list must let go of them before they go
    // out of scope. It also frees entry 1 for the second ship's list.
    ship_subsys_list_clear(&shipp);

    // A ship whose subsystems have no model parts leaves it off.
    const int plain = wedge(v(0, 0, 80));
    ship& other = Ships[Objects[plain].instance];
    ship_subsys_list_clear(&other);
    // The one entry here has no model part, so a full search finds no candidate and has to end
    // without turning the highlight on.
    ship_subsys_list_append(&other, &subs[1]);
    editor.selectCurrentObject(plain);
    QTest::keyClick(window.get(), Qt::Key_K);
    EXPECT_FALSE(editor.subsystemHighlightOn);
    ship_subsys_list_clear(&other);
}

// A ship exists but is not marked. Both Delete and Ctrl+Delete must then leave it in place, send
// no signal and ask no question.
TEST_F(Commands, DeletingWithNothingToDeleteShowsNothing)
{
    const int ship = wedge(v(0, 0, 50));
    editor_test::SignalLog log(editor);
    QTest::keyClick(window.get(), Qt::Key_Delete);
    QTest::keyClick(window.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_EQ(Objects[ship].type, OBJ_SHIP);
}

TEST_F(Commands, GroupsAreBitsOfTheGroupValue)
{
    const int a = wedge(v(0, 0, 50));
    const int b = wedge(v(0, 10, 50));
    const int c = wedge(v(0, 20, 50));
    const int start = editor.createPlayerStart();
    ASSERT_GE(start, 0);
    obj_commit_created_objects();
    // The group value is a bit mask, so this ship is in groups 1 and 2 at once, with the value 3.
    Ships[Objects[c].instance].group = 1 | 2;

    editor.setObjectMarked(a);
    editor.setObjectMarked(b);
    editor.setObjectMarked(start);
    // Setting a group replaces its membership. The two marked ships gain bit 1, the unmarked third
    // ship loses it (3 becomes 2), and the marked player start is refused with one message.
    window->onSetGroup(1);
    EXPECT_EQ(Ships[Objects[a].instance].group, 1);
    EXPECT_EQ(Ships[Objects[b].instance].group, 1);
    EXPECT_EQ(Ships[Objects[c].instance].group, 2);
    EXPECT_EQ(Ships[Objects[start].instance].group, 0);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].title, "Error");
    EXPECT_EQ(provider.boxes[0].message, "Only ships can be in groups, and not players or waypoints, etc.\nThese "
                                         "illegal objects you marked were not placed in the group");

    // Selecting group 2 marks its ship, the first marked becoming current.
    click("actionGroup_2");
    EXPECT_EQ(editor.getNumMarked(), 1);
    EXPECT_TRUE(marked(c));
    EXPECT_EQ(editor.currentObject, c);

    // Set group 2 with nothing marked empties it.
    editor.clearAllMarks();
    // The same replacing rule with no marks: bit 2 is taken from its last ship, so the value goes
    // from 2 to 0. The box count stays at 1, since nothing illegal was marked.
    click("actionSetGroup_2");
    EXPECT_EQ(Ships[Objects[c].instance].group, 0);
    EXPECT_EQ(provider.boxes.size(), 1u);

    // Selecting an empty group leaves nothing marked and no current object.
    editor.setObjectMarked(a);
    // Ctrl+4 selects group 4, which no ship is in. The earlier mark on the first ship is dropped
    // and the current object becomes -1.
    QTest::keyClick(window.get(), Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(editor.getNumMarked(), 0);
    EXPECT_EQ(editor.currentObject, -1);
    click("actionGroup_1");
    EXPECT_TRUE(marked(a));
    EXPECT_TRUE(marked(b));
    EXPECT_EQ(editor.getNumMarked(), 2);
}

TEST_F(Commands, TheViewPopupOverEmptySpaceKeepsTheMarking)
{
    // The ship stands 30 units to the side at a depth of 100, so the centre of the view, where the
    // click lands, is empty.
    const int ship = wedge(v(30, 0, 100));
    editor.setObjectMarked(ship);
    look(v(0, 0, 0));
    draw();
    ASSERT_NO_FATAL_FAILURE(right_click_centre([&](QMenu* popup) {
        const QList<QAction*> items = popup->actions();
        // The ten entries are six display toggles, a separator, the Control Mode and Viewpoint
        // submenus, and a closing separator.
        ASSERT_EQ(items.size(), 10);
        const char* shown[] = {"actionShow_Ship_Models", "actionShow_Outlines",       "actionShow_Ship_Info",
                               "actionShow_Coordinates", "actionShow_Grid_Positions", "actionShow_Distances"};
        for (int i = 0; i < 6; ++i) {
            // Compares pointers: the popup shows the window's own action objects, so check marks
            // and handlers are shared with the main menu instead of being kept twice.
            EXPECT_EQ(items[i], action(shown[i])) << shown[i];
        }
        EXPECT_TRUE(items[6]->isSeparator());
        ASSERT_NE(items[7]->menu(), nullptr);
        EXPECT_EQ(items[7]->text(), "Control Mode");
        EXPECT_EQ(entries(items[7]->menu()), (Lines{"Camera", "Current Ship"}));
        EXPECT_EQ(items[8]->menu(), window->findChild<QMenu*>("menuViewpoint"));
        EXPECT_TRUE(items[9]->isSeparator());
    }));
    EXPECT_TRUE(marked(ship));
    EXPECT_EQ(editor.getNumMarked(), 1);
    EXPECT_EQ(editor.currentObject, ship);
}

TEST_F(Commands, TheEditPopupMarksTheShipAndNamesWhatItEdits)
{
    const int a = wedge(v(30, 0, 100));
    const int b = wedge(v(-30, 0, 100));
    // This one is on the view's axis and gets hit by the click at the centre, while the two marked
    // ships stand 30 units to either side.
    const int hit = wedge(v(0, 0, 100));
    editor.setObjectMarked(a);
    editor.setObjectMarked(b);
    look(v(0, 0, 0));
    // Picking projects with the last drawn frame, so the scene is drawn after the camera is placed
    // and before the click.
    draw();
    editor_test::SignalLog log(editor);
    ASSERT_NO_FATAL_FAILURE(right_click_centre([&](QMenu* popup) {
        const auto items = entries(popup);
        ASSERT_EQ(items.size(), 3u);
        // The wording is for several ships because the right click adds the hit ship to the two
        // already marked, as the checks after the popup confirm.
        EXPECT_EQ(items[0], "Edit Marked Ships");
        EXPECT_EQ(items[1], "Edit Position and Orientation");
        EXPECT_EQ(items[2], "Edit Wing");
        // The object became current just now: it can be moved.
        EXPECT_TRUE(popup->actions()[1]->isEnabled());
        // Edit Wing has no handler: it is greyed, and triggering it does
        // nothing.
        EXPECT_FALSE(popup->actions()[2]->isEnabled());
        popup->actions()[2]->trigger();
    }));
    EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());
    EXPECT_TRUE(marked(hit));
    EXPECT_TRUE(marked(a));
    EXPECT_EQ(editor.currentObject, hit);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "changed"), log.lines.end());

    // With the selection lock an unmarked object is empty space.
    editor.clearAllMarks();
    // The same ship is still under the cursor, but it is unmarked now, so the lock makes picking
    // pass over it. The ten-entry view popup appears instead of the three-entry edit popup.
    view->selection_lock = true;
    draw();
    ASSERT_NO_FATAL_FAILURE(right_click_centre([&](QMenu* popup) { EXPECT_EQ(entries(popup).size(), 10u); }));
    EXPECT_EQ(editor.getNumMarked(), 0);
}

TEST_F(Commands, TheEditPopupOfAPathsFirstPointShowsItsNumber)
{
    const int first = waypoint_at(v(0, 0, 100));
    // Passing the first point's instance adds this point to the same path, so the path has two
    // points and the label has to tell which one was hit.
    waypoint_at(v(50, 0, 100), Objects[first].instance);
    look(v(0, 0, 0));
    draw();
    const std::string path = Mission_waypoint_lists.front().get_name();
    ASSERT_NO_FATAL_FAILURE(right_click_centre([&](QMenu* popup) {
        // Points are numbered from 1 in the label, so the path's first point reads as the path
        // name followed by ":1".
        EXPECT_EQ(entries(popup).front(), "Edit " + path + ":1");
        EXPECT_TRUE(popup->actions()[0]->isEnabled());
        EXPECT_TRUE(popup->actions()[1]->isEnabled());
    }));
    EXPECT_EQ(editor.currentObject, first);
}

TEST_F(Commands, ADoubleClickOnEmptySpaceOpensNothing)
{
    look(v(0, 0, 0));
    draw();
    // Dialogs are top-level widgets, so an unchanged count shows that the double click opened
    // none, modal or not.
    const auto before = QApplication::topLevelWidgets().size();
    QTest::mouseDClick(window->getRenderWidget(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(gr_screen.width / 2, gr_screen.height / 2));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Commands, ADoubleClickOpensTheEditorOfTheObject)
{
    // Counts ship editors by their meta-object class name among the window's child dialogs, so
    // other dialogs that are open do not count.
    const auto ship_editors = [this] {
        int count = 0;
        for (QDialog* dialog : window->findChildren<QDialog*>()) {
            count += QString(dialog->metaObject()->className()) == "mvo::kest::dialogs::ShipEditorDialog" ? 1 : 0;
        }
        return count;
    };
    const QPoint centre(gr_screen.width / 2, gr_screen.height / 2);

    // A waypoint becomes the current object and its path's editor opens.
    const int point = waypoint_at(v(0, 0, 100));
    look(v(0, 0, 0));
    draw();
    QTest::mouseDClick(window->getRenderWidget(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(editor.currentObject, point);
    EXPECT_TRUE(marked(point));
    EXPECT_EQ(ship_editors(), 0);
    const auto waypoint_editors = window->findChildren<mvo::kest::dialogs::WaypointEditorDialog*>();
    ASSERT_EQ(waypoint_editors.size(), 1);
    EXPECT_TRUE(waypoint_editors[0]->isVisible());
    EXPECT_EQ(waypoint_editors[0]->findChild<QLineEdit*>("nameEdit")->text(),
        QString::fromUtf8(Mission_waypoint_lists.front().get_name()));
    // The editor goes before the world is reset, so that no dialog stays open on a path that the
    // reset takes away.
    delete waypoint_editors[0];

    // The world and the marks are both reset, so the second half starts with neither the waypoint
    // nor a mark on it, and the ship takes its place at the centre.
    editor_test::reset_world();
    editor.clearAllMarks();
    const int ship = wedge(v(0, 0, 100));
    draw();
    // The editor's showing let the window lay itself out: the view's size
    // may have changed since.
    QTest::mouseDClick(window->getRenderWidget(), Qt::LeftButton, Qt::NoModifier,
        QPoint(gr_screen.width / 2, gr_screen.height / 2));
    EXPECT_EQ(ship_editors(), 1);
    (void)ship;
}

} // namespace

namespace {

// Adds three unmarked ships in no wing and the names of the starting wings. The mission is emptied
// on both sides of a test, because wings, ships and reinforcements are kept in globals.
class WingCommands : public Commands {
protected:
    void SetUp() override
    {
        Commands::SetUp();
        provider.viewport = view;
        // The order matters: the mission is emptied first, and the wing names and ships are put in
        // afterwards, so that the clearing cannot undo them.
        editor.clearMission();
        std::strcpy(Player_start_wing_names[0], "Alpha");
        std::strcpy(Player_start_wing_names[1], "Beta");
        std::strcpy(Player_start_wing_names[2], "Gamma");
        a = wedge(v(0, 0, 50));
        b = wedge(v(10, 0, 50));
        c = wedge(v(20, 0, 50));
    }
    void TearDown() override
    {
        editor.clearMission();
        // The count is global and one of the tests sets it by hand, so it goes back to zero here.
        Num_reinforcements = 0;
        Commands::TearDown();
    }

    // Replaces the marking, makes the first object given the current one and ticks, so that the
    // enabled states of the wing actions match. The list must not be empty, because its first
    // element is read.
    void mark(std::initializer_list<int> objects)
    {
        editor.clearAllMarks();
        for (int obj : objects) {
            editor.setObjectMarked(obj);
        }
        editor.selectCurrentObject(*objects.begin());
        idle();
    }

    static const char* name_of(int obj) { return Ships[Objects[obj].instance].ship_name; }
    // The result is -1 for a ship in no wing, otherwise an index into Wings.
    static int wing_of(int obj) { return Ships[Objects[obj].instance].wingnum; }

    int a = -1;
    int b = -1;
    int c = -1;
};

TEST_F(WingCommands, DisbandNeedsExactlyOneWholeWing)
{
    mark({a, b, c});
    provider.wingName = "Alpha";
    // The fake provider hands over wingName where the window would ask for it; 0 is the result for
    // a wing that was formed.
    ASSERT_EQ(editor.formWing(), 0);
    const int alpha = wing_of(a);
    ASSERT_GE(alpha, 0);
    const int extra = wedge(v(30, 0, 50));

    // The whole wing is marked, but so is a ship outside it, so the marking is no longer exactly
    // one wing.
    mark({a, b, c, extra});
    EXPECT_FALSE(action("actionWingDisband")->isEnabled());
    provider.boxes.clear();
    // The command is expected to check the marking itself and answer with the error box, not to
    // rely on its action being greyed. The wing keeps its three ships.
    click("actionWingDisband");
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].title, "Error");
    EXPECT_EQ(provider.boxes[0].message, "One and only one wing must be selected for this operation");
    EXPECT_EQ(Wings[alpha].wave_count, 3);

    provider.boxes.clear();
    mark({a, b, c});
    EXPECT_TRUE(action("actionWingDisband")->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(provider.boxes.empty());
    // Disbanding removes the wing and not its members: the wave count and the number of wings drop
    // to 0, while the three ships stay as ships with wing number -1.
    EXPECT_EQ(Wings[alpha].wave_count, 0);
    EXPECT_EQ(Num_wings, 0);
    for (int obj : {a, b, c}) {
        EXPECT_EQ(Objects[obj].type, OBJ_SHIP);
        EXPECT_EQ(wing_of(obj), -1);
    }
}

TEST_F(WingCommands, AReinforcementAsksFirstAndCancelChangesNothing)
{
    ship& r = Ships[Objects[b].instance];
    // A reinforcement is recorded twice, as a flag on the ship and as a named entry in the global
    // list. The test sets up both, and clearing has to remove both.
    r.flags.set(Ship::Ship_Flags::Reinforcement);
    std::strcpy(Reinforcements[0].name, r.ship_name);
    Num_reinforcements = 1;

    mark({a, b});
    ASSERT_TRUE(action("actionWingForm")->isEnabled());
    provider.answers = {mvo::kest::MessageButton::Cancel};
    // A usable name is ready, so when no wing results it is because of the Cancel and not for lack
    // of a name.
    provider.wingName = "Delta";
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].type, mvo::kest::DialogType::Warning);
    EXPECT_EQ(provider.boxes[0].title, "Reinforcement conflict");
    EXPECT_EQ(
        provider.boxes[0].message,
        "Some of the ships you selected to create a wing are marked as reinforcements. Press Ok to clear the flag on "
        "all selected ships. Press Cancel to not create the wing.");
    EXPECT_TRUE(provider.boxes[0].buttons[mvo::kest::MessageButton::Ok]);
    EXPECT_TRUE(provider.boxes[0].buttons[mvo::kest::MessageButton::Cancel]);
    EXPECT_TRUE(r.flags[Ship::Ship_Flags::Reinforcement]);
    EXPECT_EQ(Num_reinforcements, 1);
    EXPECT_EQ(Num_wings, 0);
    EXPECT_EQ(wing_of(a), -1);

    // Ok clears the flags and forms the wing.
    provider.boxes.clear();
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(r.flags[Ship::Ship_Flags::Reinforcement]);
    EXPECT_EQ(Num_reinforcements, 0);
    EXPECT_EQ(Num_wings, 1);
    EXPECT_GE(wing_of(b), 0);
}

TEST_F(WingCommands, FormingAsksTheNameInTheCreateWingDialog)
{
    // The window shows its own dialog here.
    view->dialog_provider = window.get();
    mark({a, b, c});

    std::string title;
    std::string object;
    bool focused = false;
    // The shortcut below blocks in the modal dialog, so the typing is queued first and runs from
    // the dialog's event loop. Return ends the dialog, and only then does the code after the
    // shortcut go on and read title, object and focused.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle().toStdString();
        object = dialog->objectName().toStdString();
        auto* edit = dialog->findChild<QLineEdit*>("nameEdit");
        ASSERT_NE(edit, nullptr);
        // Alt+T is a shortcut of the dialog and needs it to be the active window; it has to move
        // the focus into the name field.
        QApplication::setActiveWindow(dialog);
        QTest::keyClick(dialog, Qt::Key_T, Qt::AltModifier);
        focused = edit->hasFocus();
        QTest::keyClicks(edit, "Gamma");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(title, "Create Wing");
    EXPECT_EQ(object, "mvo__kest__dialogs__FormWingDialog");
    EXPECT_TRUE(focused);
    const int gamma = wing_of(a);
    ASSERT_GE(gamma, 0);
    EXPECT_STREQ(Wings[gamma].name, "Gamma");
    // Members are renamed to the wing's name and their position in it, counted from 1, so the
    // first ship becomes "Gamma 1".
    EXPECT_STREQ(name_of(a), "Gamma 1");
    EXPECT_STREQ(name_of(b), "Gamma 2");
    EXPECT_STREQ(name_of(c), "Gamma 3");
}

TEST_F(WingCommands, CancelEscapeAndCloseFormNoWing)
{
    view->dialog_provider = window.get();
    // Reject, the Escape key and closing the window are three different ways out of a dialog, and
    // each must count as a cancel.
    const std::function<void(QDialog*)> closes[] = {
        [](QDialog* d) { d->reject(); },
        [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); },
        [](QDialog* d) { d->close(); },
    };
    for (const auto& close : closes) {
        mark({a, b, c});
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // A name that would be accepted is typed before each way out, so only the manner of
            // closing can stop the wing from being formed.
            QTest::keyClicks(dialog->findChild<QLineEdit*>("nameEdit"), "Gamma");
            close(dialog);
        });
        click("actionWingForm");
        EXPECT_EQ(Num_wings, 0);
        EXPECT_EQ(wing_of(a), -1);
    }
}

TEST_F(WingCommands, TheErrorCheckerOnACleanMissionSaysWoohooOnce)
{
    const int wedge_class = class_index("Fixture Wedge");
    // The ship class table and the mission are global and outlive this test, so the values changed
    // here are saved first and put back at the end.
    const auto saved_flags = Ship_info[wedge_class].flags;
    const auto saved_allowed = Ship_info[wedge_class].allowed_weapons;
    const int saved_type = The_mission.game_type;
    const int laser = weapon_info_lookup("Pulse Laser");
    ASSERT_GE(laser, 0);
    Ship_info[wedge_class].flags.set(Ship::Class_Flags::Player_ship);
    // The class is made a player ship that may carry the laser, and the start below gets that
    // laser in its first primary bank, so its loadout agrees with its class.
    Ship_info[wedge_class].allowed_weapons.push_back({laser, 1});
    The_mission.game_type = MISSION_TYPE_SINGLE;

    // Takes away the fixture's three loose ships; the mission then holds the player start alone.
    editor.clearMission();
    editor.currentModelIndex = wedge_class;
    const int start = editor.createPlayerStart();
    ASSERT_GE(start, 0);
    obj_commit_created_objects();
    Ships[Objects[start].instance].weapons.primary_bank_weapons[0] = laser;
    mark({start});
    // Alpha is the first of the starting wing names set in SetUp, so the player's ship ends up in
    // a starting wing.
    provider.wingName = "Alpha";
    ASSERT_EQ(editor.formWing(), 0);

    // Forming the wing may have shown boxes of its own; with those dropped, a count of 1 means the
    // checker showed its closing message and nothing else.
    provider.boxes.clear();
    click("actionError_Checker");
    ASSERT_EQ(provider.boxes.size(), 1u) << provider.boxes[0].message;
    EXPECT_EQ(provider.boxes[0].title, "Woohoo!");
    EXPECT_EQ(provider.boxes[0].message, "No errors were detected in this mission");

    Ship_info[wedge_class].flags = saved_flags;
    Ship_info[wedge_class].allowed_weapons = saved_allowed;
    The_mission.game_type = saved_type;
}

} // namespace
