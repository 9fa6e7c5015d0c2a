// The object orientation and selection dialog models on a small world of
// ships, player starts and waypoints.
#include "mission/dialogs/ObjectOrientEditorDialogModel.h"
#include "mission/dialogs/SelectionDialogModel.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "editor_test_support.h"

#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using mvo::kest::Editor;
using mvo::kest::dialogs::AbstractDialogModel;
using mvo::kest::dialogs::ObjectOrientEditorDialogModel;
using mvo::kest::dialogs::SelectionDialogModel;
using mvo::kest::dialogs::SelectionListEntry;

namespace {

vec3d v(float x, float y, float z)
{
    vec3d r;
    r.x = x;
    r.y = y;
    r.z = z;
    return r;
}

// The models work on global tables (Objects, Ships, Wings), so the world is reset both before and
// after a test. A test marks objects in the editor first and builds its model afterwards, since
// the model takes the marks as its starting selection.
class ObjectDialogModels : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        view = editor.createEditorViewport(nullptr);
        // Error boxes go to this provider, where a test reads them back from provider.boxes.
        view->dialog_provider = &provider;
    }
    void TearDown() override
    {
        editor_test::reset_world();
    }

    // Returns the object number, which is what marking and the models take. The ship's own slot is
    // Objects[obj].instance, a different number.
    int ship(const char* name, const vec3d& pos, int type = OBJ_SHIP)
    {
        const int obj = editor_test::make_ship(name, type);
        Objects[obj].pos = pos;
        return obj;
    }
    // Makes a path along the x axis with 100 between neighbours, so a count of 2 gives points at x
    // 0 and 100. Returns the object numbers in path order.
    std::vector<int> path(const char* name, int count)
    {
        std::vector<vec3d> points;
        for (int i = 0; i < count; ++i) {
            points.push_back(v(100.0f * i, 0, 0));
        }
        // The list alone holds positions. The game objects are made and committed next, and the
        // object numbers are read after that.
        waypoint_add_list(name, points);
        waypoint_create_game_objects();
        obj_commit_created_objects();
        std::vector<int> objs;
        for (const waypoint& wpt : find_matching_waypoint_list(name)->get_waypoints()) {
            objs.push_back(wpt.get_objnum());
        }
        return objs;
    }
    // Flattens a list to its names, with a star after a selected entry, so that one comparison
    // checks order, content and selection together.
    static std::vector<std::string> names(const std::vector<SelectionListEntry>& list)
    {
        std::vector<std::string> out;
        for (const auto& e : list) {
            out.push_back(e.name + (e.selected ? "*" : ""));
        }
        return out;
    }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(ObjectDialogModels, OrientationMovesEveryMarkedObjectWithTheCurrentOne)
{
    const int a = ship("A", v(0, 0, 0));
    const int b = ship("B", v(50, 0, 0));
    const int c = ship("C", v(0, 70, 0));
    const int d = ship("D", v(5, 5, 5));
    editor.setObjectMarked(a);
    editor.setObjectMarked(b);
    editor.setObjectMarked(c);

    ObjectOrientEditorDialogModel model(nullptr, view);
    // The model answers to its base's name and not to its own, so a cast by its own class name
    // through the meta-object gives null.
    EXPECT_EQ(model.qt_metacast("mvo::kest::dialogs::ObjectOrientEditorDialogModel"), nullptr);
    EXPECT_NE(model.qt_metacast("mvo::kest::dialogs::AbstractDialogModel"), nullptr);
    ASSERT_EQ(model.getEntries().size(), 4u) << "with several marked, every object is offered";
    EXPECT_EQ(model.getSelectedObject(), a);
    EXPECT_FALSE(model.hasPendingChanges());

    // The position is set for the current object, a, and the others move by the same difference.
    // From (0, 0, 0) to (10, 0, 0) that is 10 on x: b goes from 50 to 60, c from 0 to 10 with its
    // y of 70 kept, and the unmarked d stays at 5.
    model.setPosition(v(10, 0, 0));
    QSignalSpy changed(&editor, &Editor::missionChanged);
    EXPECT_TRUE(model.commit());
    // One signal for each of the three objects that moved, not one for the commit.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FLOAT_EQ(Objects[a].pos.x, 10.0f);
    EXPECT_FLOAT_EQ(Objects[b].pos.x, 60.0f);
    EXPECT_FLOAT_EQ(Objects[c].pos.x, 10.0f);
    EXPECT_FLOAT_EQ(Objects[c].pos.y, 70.0f);
    EXPECT_FLOAT_EQ(Objects[d].pos.x, 5.0f);
}

TEST_F(ObjectDialogModels, OrientationTurnsTowardsItsTargetButNotTowardsItself)
{
    const int a = ship("A", v(0, 0, 0));
    const int b = ship("B", v(0, 100, 0));
    // This ship shares its place with the marked one, so the direction between them has no length.
    // Pointing at it must leave the orientation as it is.
    const int same = ship("Same", v(0, 0, 0));
    editor.setObjectMarked(a);

    ObjectOrientEditorDialogModel model(nullptr, view);
    std::vector<int> offered;
    for (const auto& e : model.getEntries()) {
        offered.push_back(e.object);
    }
    EXPECT_EQ(offered, (std::vector<int>{b, same})) << "a lone marked object is not its own target";

    model.setPointTo(true);
    EXPECT_TRUE(model.hasPendingChanges());
    model.setSelectedObject(same);
    const matrix before = Objects[a].orient;
    model.commit();
    // Compared byte by byte: the matrix must be untouched, not merely close to what it was.
    EXPECT_EQ(std::memcmp(&before, &Objects[a].orient, sizeof(matrix)), 0);

    // The target lies 100 up the y axis from the origin, so the forward vector becomes (0, 1, 0).
    model.setSelectedObject(b);
    model.commit();
    EXPECT_NEAR(Objects[a].orient.fvec.y, 1.0f, 1e-5f);

    // In mode 1 the typed location counts and the selected object does not: b is still selected,
    // yet the ship turns to -z.
    model.setPointMode(1);
    model.setLocation(v(0, 0, -20));
    model.commit();
    EXPECT_NEAR(Objects[a].orient.fvec.z, -1.0f, 1e-5f);
}

// A target at no finite place (a file may give one, kept as read) gives no
// direction: Point to refuses it with the reason and turns nothing. An OK
// that moves and turns nothing tells of no change; a place that is no
// number stays as read.
TEST_F(ObjectDialogModels, OrientationRefusesToPointAtAPlaceThatIsNoFiniteNumber)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int a = ship("A", v(0, 0, 0));
    const int undefined = ship("Undefined", v(nan, 0, 0));
    const int infinite = ship("Infinite", v(0, inf, 0));
    editor.setObjectMarked(a);
    const matrix before = Objects[a].orient;

    for (int target : {undefined, infinite}) {
        SCOPED_TRACE(target);
        provider.boxes.clear();
        // A new model for each target, so that no setting from the refused commit carries over
        // into the next pass.
        ObjectOrientEditorDialogModel model(nullptr, view);
        model.setPointTo(true);
        model.setSelectedObject(target);
        EXPECT_FALSE(model.commit());
        ASSERT_EQ(provider.boxes.size(), 1u);
        EXPECT_NE(provider.boxes[0].message.find("no finite number"), std::string::npos) << provider.boxes[0].message;
        EXPECT_EQ(std::memcmp(&before, &Objects[a].orient, sizeof(matrix)), 0);
    }
    {
        ObjectOrientEditorDialogModel model(nullptr, view);
        model.setPointTo(true);
        model.setPointMode(1);
        // A typed location is held to the same rule as a target object.
        model.setLocation(v(0, 0, -inf));
        EXPECT_FALSE(model.commit());
        EXPECT_EQ(std::memcmp(&before, &Objects[a].orient, sizeof(matrix)), 0);
    }

    // The ship at no number, marked and left as it was: nothing changes.
    editor.clearAllMarks();
    editor.setObjectMarked(undefined);
    // Marking and making current are separate steps here; the model must open on this ship and
    // hold its position, NaN included.
    editor.selectCurrentObject(undefined);
    ObjectOrientEditorDialogModel model(nullptr, view);
    QSignalSpy changed(&editor, &Editor::missionChanged);
    EXPECT_TRUE(model.commit());
    // NaN is not equal to itself, so a plain comparison of the old and new x would see a move
    // here. The commit must succeed without telling of one.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(std::isnan(Objects[undefined].pos.x));
    EXPECT_EQ(Objects[undefined].pos.y, 0.0f);
}

TEST_F(ObjectDialogModels, OrientationOfALoneWaypointOnlyMoves)
{
    ship("A", v(0, 0, 0));
    const std::vector<int> wps = path("Path", 2);
    editor.setObjectMarked(wps[1]);
    ObjectOrientEditorDialogModel model(nullptr, view);
    EXPECT_FALSE(model.isPointToAllowed());
    // A ship exists that could be a target, yet none is preselected for a lone waypoint.
    EXPECT_EQ(model.getSelectedObject(), -1);

    // The second waypoint already stands at x 100, so the real change is the 30 on z.
    model.setPosition(v(100, 0, 30));
    // Asked for although it is not allowed; the commit must still move the waypoint and leave its
    // matrix alone.
    model.setPointTo(true);
    const matrix before = Objects[wps[1]].orient;
    model.commit();
    // Read through the waypoint and not the object, as the move has to reach the path's own data
    // too.
    EXPECT_FLOAT_EQ(waypoint_by_object(wps[1])->get_pos()->z, 30.0f);
    EXPECT_EQ(std::memcmp(&before, &Objects[wps[1]].orient, sizeof(matrix)), 0);
}

TEST_F(ObjectDialogModels, OrientationPendingChangesAboveATenThousandth)
{
    const int a = ship("A", v(0, 0, 0));
    editor.setObjectMarked(a);
    ObjectOrientEditorDialogModel model(nullptr, view);
    // The ship stands at the origin, so the position set is itself the difference. A difference of
    // exactly 0.0001 does not count and 0.00015 does, in either direction and on whichever axis it
    // lies.
    const struct {
        vec3d pos;
        bool pending;
    } cases[] = {
        {v(1e-4f, 0, 0), false},
        {v(0, -1e-4f, 0), false},
        {v(1.5e-4f, 0, 0), true},
        {v(0, 0, -1.5e-4f), true},
    };
    for (const auto& c : cases) {
        model.setPosition(c.pos);
        EXPECT_EQ(model.hasPendingChanges(), c.pending) << c.pos.x << " " << c.pos.y << " " << c.pos.z;
    }
}

// The objects are made in a mixed order (ship, path, start, ship) to show that the list groups
// them by kind and keeps the order of creation within the ships.
TEST_F(ObjectDialogModels, SelectionListsStartsShipsThenWaypoints)
{
    ship("Alpha 1", v(0, 0, 0));
    path("Nav", 3);
    ship("Start", v(0, 0, 0), OBJ_START);
    const int two = ship("Alpha 2", v(0, 0, 0));
    editor.setObjectMarked(two);

    SelectionDialogModel model(nullptr, view);
    EXPECT_NE(model.qt_metacast("mvo::kest::dialogs::SelectionDialogModel"), nullptr);
    EXPECT_EQ(names(model.getObjectList()), (Names{"Start", "Alpha 1", "Alpha 2*", "Nav:1", "Nav:2", "Nav:3"}));
    EXPECT_EQ(names(model.getWaypointList()), (Names{"Nav"}));

    QSignalSpy updated(&model, &SelectionDialogModel::selectionUpdated);
    // Handing back the list unchanged must not signal.
    model.updateSelection(model.getObjectList());
    EXPECT_EQ(updated.count(), 0);

    auto all = model.getObjectList();
    // Entries 3 to 5 are the three waypoints, by the order checked above. Selecting them together
    // gives one signal, not three.
    for (int i = 3; i < 6; ++i) {
        all[i].selected = true;
    }
    model.updateSelection(all);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_TRUE(model.getWaypointList()[0].selected) << "every waypoint of the path is selected";
}

TEST_F(ObjectDialogModels, SelectingAWingReplacesTheOtherWingsMembers)
{
    const int r1 = ship("Red 1", v(0, 0, 0));
    const int r2 = ship("Red 2", v(0, 0, 0));
    const int b1 = ship("Blue 1", v(0, 0, 0));
    const int lone = ship("Lone", v(0, 0, 0));
    std::strcpy(Wings[0].name, "Red");
    // A wave count above zero puts the wing in use. The slots 0 and 3 leave a gap on purpose: the
    // list closes it, while selectWing still takes the slot number.
    Wings[0].wave_count = 2;
    std::strcpy(Wings[3].name, "Blue");
    Wings[3].wave_count = 1;
    editor.Wing_objects[0][0] = r1;
    editor.Wing_objects[0][1] = r2;
    editor.Wing_objects[3][0] = b1;
    editor.setObjectMarked(lone);

    SelectionDialogModel model(nullptr, view);
    EXPECT_EQ(names(model.getWingList()), (Names{"Red", "Blue"}));
    model.selectWing(0);
    // Choosing the second wing takes the selection off Red 1 and Red 2. Lone belongs to no wing
    // and stays selected.
    model.selectWing(3);
    EXPECT_EQ(names(model.getObjectList()), (Names{"Red 1", "Red 2", "Blue 1*", "Lone*"}));
    EXPECT_EQ(names(model.getWingList()), (Names{"Red", "Blue*"}));

    model.invertSelection();
    EXPECT_EQ(names(model.getObjectList()), (Names{"Red 1*", "Red 2*", "Blue 1", "Lone"}));
    EXPECT_EQ(names(model.getWingList()), (Names{"Red*", "Blue"}));
    model.invertSelection();
    EXPECT_EQ(names(model.getWingList()), (Names{"Red", "Blue*"})) << "inverting a selected wing unselects it";

    // The selection reaches the editor's marks here: Blue 1 and Lone make the two that are counted
    // below.
    model.commit();
    EXPECT_FALSE(Objects[r1].flags[Object::Object_Flags::Marked]);
    EXPECT_TRUE(Objects[b1].flags[Object::Object_Flags::Marked]);
    EXPECT_TRUE(Objects[lone].flags[Object::Object_Flags::Marked]);
    EXPECT_EQ(editor.getNumMarked(), 2);
}

TEST_F(ObjectDialogModels, AShipHiddenByItsTeamReturnsUnselected)
{
    const int friendly = ship("Friend", v(0, 0, 0));
    const int hostile = ship("Foe", v(0, 0, 0));
    // The test puts a ship on team 1, so the table must hold at least two teams.
    ASSERT_GE(Num_iffs, 2);
    Ships[Objects[hostile].instance].team = 1;
    editor.setObjectMarked(friendly);
    editor.setObjectMarked(hostile);

    SelectionDialogModel model(nullptr, view);
    EXPECT_EQ(names(model.getObjectList()), (Names{"Friend*", "Foe*"}));
    QSignalSpy changed(&model, &AbstractDialogModel::modelChanged);
    model.setFilterIFFTeam(1, false);
    // Repeating the same filter setting changes nothing, so the count stays at one signal.
    model.setFilterIFFTeam(1, false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(names(model.getObjectList()), (Names{"Friend*"}));
    model.setFilterIFFTeam(1, true);
    EXPECT_EQ(names(model.getObjectList()), (Names{"Friend*", "Foe"}));

    // Hiding the ship cost it its selection, so the commit also removes the mark it had in the
    // editor before the model was built.
    model.commit();
    EXPECT_TRUE(Objects[friendly].flags[Object::Object_Flags::Marked]);
    EXPECT_FALSE(Objects[hostile].flags[Object::Object_Flags::Marked]);
}

} // namespace
