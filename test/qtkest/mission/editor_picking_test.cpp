// Picking, box marking, dragging, rotating, placing and duplicating in a 3D
// view, on the frame its renderer leaves open.
#include "viewport_test_support.h"

#include "jumpnode/jumpnode.h"
#include "mission/missionreinforcements.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "sexp/sexp.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"
#include "ai/ai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using editor_test::v;

namespace {

// Drives a 3D view as a user would, by screen positions and pixel movements, and checks the result
// in the global tables: Objects, Ships, Ai_info, the waypoint paths and the jump nodes. Tests that
// pick, box, drag or place first aim the camera and draw, because those calls turn pixels into
// rays or positions on the drawn frame. Rotation and duplication start from the marks and the
// current object, so they need no frame. Message boxes are read back from the provider, and change
// signals from a log.
class Picking : public editor_test::ViewportTest {
protected:
    // The screen centre, where the view's forward axis meets the screen.
    int cx() const { return gr_screen.width / 2; }
    // With cx() this gives the pixel whose ray is the easiest to reason about: in look_ahead() it
    // runs straight along +z from the origin.
    int cy() const { return gr_screen.height / 2; }

    // The camera at the origin looking along +z, drawn.
    void look_ahead()
    {
        // The camera is set before the draw, so that the open frame has this view. Object flags
        // and view settings changed after the draw still count, as the hidden-object and
        // waypoint-visibility tests show.
        look(v(0, 0, 0));
        draw();
    }

    // Reads the flag on the object itself, so a test sees what marking really did and not a count
    // the editor keeps.
    static bool marked(int obj) { return Objects[obj].flags[Object::Object_Flags::Marked]; }

    // Walks the linked list from its head and returns object indices in list order. Comparing two
    // results therefore checks the order as well as the members, which the failed-duplication test
    // uses to show that nothing was left behind.
    std::vector<int> used_objects() const
    {
        std::vector<int> out;
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
            out.push_back(OBJ_INDEX(ptr));
        }
        return out;
    }
};

TEST_F(Picking, TheSelectionLockPicksOnlyMarkedObjects)
{
    const int ship = wedge(v(0, 0, 100));
    look_ahead();
    EXPECT_EQ(view->pickObject(cx(), cy()), ship);
    view->selection_lock = true;
    // The ship is still under the cursor, but with the lock on and no mark it counts as no hit,
    // which is -1 and not a fallback to the unmarked object.
    EXPECT_EQ(view->pickObject(cx(), cy()), -1);
    editor.setObjectMarked(ship);
    EXPECT_EQ(view->pickObject(cx(), cy()), ship);
}

TEST_F(Picking, TheNearerSphereWinsAndTheEarlierOnATie)
{
    // The far waypoint is made first, so the near one can win only by its distance and not by the
    // order of creation.
    const int far = waypoint_at(v(0, 0, 100));
    const int near = waypoint_at(v(0, 0, 50));
    look_ahead();
    EXPECT_EQ(view->pickObject(cx(), cy()), near);

    // Clears the first pair away; otherwise the waypoint at 50 would still be in front of the two
    // at 80 and decide the pick.
    editor_test::reset_world();
    const int first = waypoint_at(v(0, 0, 80));
    const int second = waypoint_at(v(0, 0, 80));
    ASSERT_NE(first, second);
    look_ahead();
    EXPECT_EQ(view->pickObject(cx(), cy()), first);
    (void)far;
}

TEST_F(Picking, ThePixelPassPicksBelowEightSquaredPixelsAndNeverAHiddenObject)
{
    // Far enough that the sphere test misses a pixel or two off its centre.
    const int wpt = waypoint_at(v(0, 0, 20000));
    look_ahead();
    // The distance is dx² + dy² with a strict limit of 8: an offset of (2, 1) gives 4 + 1 = 5 and
    // picks, (2, 2) gives exactly 8 and already misses.
    EXPECT_EQ(view->pickObject(cx() + 2, cy() + 1), wpt); // 5
    EXPECT_EQ(view->pickObject(cx() + 2, cy() + 2), -1);  // 8
    EXPECT_EQ(view->pickObject(cx() + 3, cy()), -1);      // 9

    Objects[wpt].flags.set(Object::Object_Flags::Hidden);
    // One pixel off is a squared distance of 1, well within the limit, so only the flag can reject
    // it. The exact centre is tried too, so that neither the sphere test nor the pixel pass finds
    // a hidden object.
    EXPECT_EQ(view->pickObject(cx() + 1, cy()), -1);
    EXPECT_EQ(view->pickObject(cx(), cy()), -1);
}

TEST_F(Picking, SwitchedOffKindsAreNotPickedByTheirShape)
{
    const int wpt = waypoint_at(v(0, 0, 100));
    look_ahead();
    view->view_settings.show_waypoints = false;
    // Only the centre's own pixel neighbourhood still finds it.
    EXPECT_EQ(view->pickObject(cx() + 10, cy()), -1);
    view->view_settings.show_waypoints = true;
    EXPECT_EQ(view->pickObject(cx() + 10, cy()), wpt);
}

TEST_F(Picking, ABoxWithABriefingPointMarksOnlyThePoint)
{
    const int a = wedge(v(-20, 0, 200));
    const int b = wedge(v(20, 0, 200));
    const int point = obj_create(OBJ_POINT, -1, 0, nullptr, &vmd_zero_vector, 1.0f, {});
    obj_commit_created_objects();
    // The point is placed inside the box, between the two ships and at their depth, so the box
    // covers all three and the choice among them rests on their type.
    Objects[point].pos = v(0, 10, 200);
    look_ahead();
    // The corners come in reverse, larger coordinates first, as when a user drags up and to the
    // left. The box has to work from either corner.
    view->toggleMarksInBox(cx() + 200, cy() + 200, cx() - 200, cy() - 200);
    EXPECT_TRUE(marked(point));
    EXPECT_FALSE(marked(a));
    EXPECT_FALSE(marked(b));

    // Without the point both ships toggle; a second box toggles them back.
    editor.clearAllMarks();
    // Hiding the point is enough to take it out of the box's decision, without deleting it.
    Objects[point].flags.set(Object::Object_Flags::Hidden);
    view->toggleMarksInBox(cx() - 200, cy() - 200, cx() + 200, cy() + 200);
    EXPECT_TRUE(marked(a));
    EXPECT_TRUE(marked(b));
    // This box ends at the centre column, so it holds the ship at x = -20 and not the one at x =
    // 20. The first goes from marked to unmarked and the second keeps its mark.
    view->toggleMarksInBox(cx() - 200, cy() - 200, cx(), cy() + 200);
    EXPECT_FALSE(marked(a));
    EXPECT_TRUE(marked(b));
}

TEST_F(Picking, WaypointsJoinABoxOnlyWhenBoxSelectable)
{
    const int wpt = waypoint_at(v(0, 0, 100));
    look_ahead();
    // The setting is global and outlives the test, so it is put back at the end. The checks
    // between are EXPECTs, which carry on after a failure, so the restoring line is still reached.
    const bool saved = Waypoints_box_selectable;
    Waypoints_box_selectable = false;
    view->toggleMarksInBox(0, 0, gr_screen.width, gr_screen.height);
    EXPECT_FALSE(marked(wpt));
    Waypoints_box_selectable = true;
    view->toggleMarksInBox(0, 0, gr_screen.width, gr_screen.height);
    EXPECT_TRUE(marked(wpt));
    Waypoints_box_selectable = saved;
}

TEST_F(Picking, DraggingMovesTheMarkedObjectsAcrossThePlane)
{
    const int lead = wedge(v(0, 0, 0));
    const int other = waypoint_at(v(30, 0, 0));
    editor.setObjectMarked(lead);
    editor.setObjectMarked(other);
    editor.selectCurrentObject(lead);
    // From above, looking straight down.
    look(v(0, 100, 0), v(0, -1, 0));
    draw();
    editor_test::SignalLog log(editor);
    // The cursor is 50 pixels right of the centre, so its ray meets the plane y = 0 at some
    // positive x. The exact distance depends on the projection, hence the loose bound of 1 on the
    // next line.
    EXPECT_EQ(view->dragMarked(cx() + 50, cy()), 1);
    EXPECT_GT(Objects[lead].pos.x, 1.0f);
    EXPECT_FLOAT_EQ(Objects[lead].pos.y, 0.0f);
    // The leader started at x = 0, so its new x is the whole shift. The other object must move by
    // the same shift and keep its offset of 30, not jump to the cursor.
    EXPECT_FLOAT_EQ(Objects[other].pos.x, 30.0f + Objects[lead].pos.x);
    // The waypoint's own record follows its object.
    EXPECT_FLOAT_EQ(waypoint_by_packed_index(Objects[other].instance)->get_pos()->x, Objects[other].pos.x);
    // Two objects moved, yet one drag gives one signal.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed"}));
}

TEST_F(Picking, ADragWhoseRayIsParallelToThePlaneMovesNothingButTellsOfAChange)
{
    const int lead = wedge(v(0, 0, 100));
    editor.setObjectMarked(lead);
    editor.selectCurrentObject(lead);
    look_ahead();
    editor_test::SignalLog log(editor);
    // The ray runs along +z at the leader's own height, so it has no single crossing with the
    // horizontal plane. The call still returns 1 and signals a change; -1 is kept for having no
    // current object.
    EXPECT_EQ(view->dragMarked(cx(), cy()), 1);
    EXPECT_FLOAT_EQ(Objects[lead].pos.x, 0.0f);
    EXPECT_FLOAT_EQ(Objects[lead].pos.z, 100.0f);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed"}));

    // Nothing to drag without a current object.
    editor.selectCurrentObject(-1);
    EXPECT_EQ(view->dragMarked(cx(), cy()), -1);
}

TEST_F(Picking, RotationFollowsTheConstraint)
{
    // Each pixel is 0.01 radians, so (10, 20) gives 0.1 and 0.2; the angles are pitch, bank,
    // heading. Pitch takes the vertical movement and bank the negated horizontal one. Heading
    // takes the horizontal movement, except when it is paired with bank, where it takes the
    // vertical: (0, 1, 1) gives bank -0.1 and heading 0.2. With all three axes free nothing turns.
    const struct {
        vec3d constraint;
        bool single;
        angles expected; // for a movement of (10, 20)
    } cases[] = {
        {v(0, 1, 1), false, {0.0f, -0.1f, 0.2f}},
        {v(1, 0, 1), false, {0.2f, -0.1f, 0.0f}},
        {v(1, 1, 0), false, {0.2f, 0.0f, 0.1f}},
        {v(1, 1, 1), false, {0.0f, 0.0f, 0.0f}},
        {v(1, 0, 0), true, {0.2f, 0.0f, 0.0f}},
        {v(0, 1, 0), true, {0.0f, 0.0f, 0.1f}},
        {v(0, 0, 1), true, {0.0f, -0.1f, 0.0f}},
    };
    const int lead = wedge(v(0, 0, 0));
    editor.setObjectMarked(lead);
    editor.selectCurrentObject(lead);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.constraint.x << c.constraint.y << c.constraint.z << c.single);
        // Rotations build on the present orientation, so each case starts again from the identity;
        // otherwise the expected matrix would have to include the earlier turns.
        Objects[lead].orient = vmd_identity_matrix;
        view->constraint = c.constraint;
        view->single_axis = c.single;
        EXPECT_EQ(view->rotateMarked(10, 20), 1);
        matrix expected;
        vm_matrix_from_angles(&expected, &c.expected);
        for (int i = 0; i < 9; ++i) {
            EXPECT_NEAR(Objects[lead].orient.a1d[i], expected.a1d[i], 1e-6f) << i;
        }
    }
    editor.selectCurrentObject(-1);
    EXPECT_EQ(view->rotateMarked(10, 20), -1);
}

TEST_F(Picking, RotatingAboutTheLeaderCarriesTheOthersAround)
{
    const int lead = wedge(v(0, 0, 0));
    const int other = wedge(v(10, 0, 0));
    editor.setObjectMarked(lead);
    editor.setObjectMarked(other);
    editor.selectCurrentObject(lead);
    view->constraint = v(0, 1, 0);
    view->single_axis = true;
    // A quarter turn of heading (157 pixels is 1.57 radians).
    view->rotateMarked(157, 0);
    EXPECT_NEAR(vm_vec_mag(&Objects[other].pos), 10.0f, 1e-3f);
    EXPECT_NEAR(Objects[other].pos.y, 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(Objects[other].pos.z), 10.0f, 0.01f);

    // With this off, a turn must leave the other ship where it is, so its position is compared
    // with the one the first turn gave it.
    view->rotate_about_leader = false;
    const vec3d before = Objects[other].pos;
    view->rotateMarked(30, 0);
    EXPECT_FLOAT_EQ(Objects[other].pos.x, before.x);
    EXPECT_FLOAT_EQ(Objects[other].pos.z, before.z);
}

TEST_F(Picking, AClickAboveTheHorizonCreatesNothingAndShowsNothing)
{
    const int ship = wedge(v(0, 0, 100));
    editor.setObjectMarked(ship);
    // The camera is above the plane and looks upwards, so the centre ray climbs away and never
    // meets y = 0. That is a quiet refusal: no object, no message box, and the existing mark
    // stays, unlike the refusal of a ship class, which shows an error.
    look(v(0, 50, 0), v(0, 0.5f, 1));
    draw();
    view->creation_kind = class_index("Fixture Wedge");
    const int before = Num_objects;
    EXPECT_EQ(view->createObjectAtCursor(cx(), cy(), -1), -1);
    EXPECT_EQ(Num_objects, before);
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_TRUE(marked(ship));
}

TEST_F(Picking, APlacedShipGetsFreshCuesAndTheFirstCargoAndIsMarked)
{
    const int old = wedge(v(0, 0, 0));
    editor.setObjectMarked(old);
    look(v(0, 100, 0), v(0, -1, 0));
    draw();
    view->creation_kind = class_index("Fixture Wedge");
    // The old ship is marked beforehand to show that a successful placement replaces the selection
    // and does not add to it.
    const int obj = view->createObjectAtCursor(cx(), cy(), -1);
    ASSERT_GE(obj, 0);
    EXPECT_NEAR(Objects[obj].pos.y, 0.0f, 1e-3f);
    const ship& shipp = Ships[Objects[obj].instance];
    ASSERT_GE(shipp.arrival_cue, 0);
    ASSERT_GE(shipp.departure_cue, 0);
    // The defaults for a placed ship are arrival "true" and departure "false". Both cues must be
    // real nodes, so their indices are checked before they are used on Sexp_nodes.
    EXPECT_STREQ(Sexp_nodes[shipp.arrival_cue].text, "true");
    EXPECT_STREQ(Sexp_nodes[shipp.departure_cue].text, "false");
    EXPECT_EQ(shipp.cargo_index, 0);
    EXPECT_TRUE(marked(obj));
    EXPECT_FALSE(marked(old));
    // The test makes no commit call of its own, so the new object must already be in the used list
    // when createObjectAtCursor returns.
    const auto used = used_objects();
    EXPECT_NE(std::find(used.begin(), used.end(), obj), used.end());

    // Waypoints and jump nodes by their kinds.
    view->creation_kind = editor.waypointCreationKind;
    const int wpt = view->createObjectAtCursor(cx(), cy(), -1);
    ASSERT_GE(wpt, 0);
    EXPECT_EQ(Objects[wpt].type, OBJ_WAYPOINT);
    view->creation_kind = editor.jumpNodeCreationKind;
    const int node = view->createObjectAtCursor(cx(), cy(), -1);
    ASSERT_GE(node, 0);
    EXPECT_EQ(Objects[node].type, OBJ_JUMP_NODE);
    EXPECT_EQ(Jump_nodes.size(), 1u);
}

TEST_F(Picking, ANoEditorClassIsRefusedAsAFullShipTable)
{
    const int cls = class_index("Fixture Wedge");
    look(v(0, 100, 0), v(0, -1, 0));
    draw();
    view->creation_kind = cls;
    Ship_info[cls].flags.set(Ship::Class_Flags::No_kest);
    const int before = Num_objects;
    const int obj = view->createObjectAtCursor(cx(), cy(), -1);
    // The class table is shared with other tests, so the flag is removed before the assertions; a
    // failing ASSERT returns at once and would leave it set.
    Ship_info[cls].flags.remove(Ship::Class_Flags::No_kest);
    EXPECT_EQ(obj, -1);
    EXPECT_EQ(Num_objects, before);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].title, "Error");
    EXPECT_EQ(provider.boxes[0].message, "Maximum ship limit reached.  Can't add any more ships.");
}

TEST_F(Picking, DuplicationMarksTheCopiesAndMakesTheCurrentObjectsCopyCurrent)
{
    const int a = wedge(v(0, 0, 0));
    const int b = wedge(v(50, 0, 0));
    editor.setObjectMarked(a);
    editor.setObjectMarked(b);
    editor.selectCurrentObject(b);
    // Success is 0 here, not an object index. The copies stay at the places of their sources, and
    // the marks move from the sources to the copies.
    ASSERT_EQ(view->duplicateMarked(), 0);
    EXPECT_FALSE(marked(a));
    EXPECT_FALSE(marked(b));
    EXPECT_EQ(editor.getNumMarked(), 2);
    const int current = editor.currentObject;
    ASSERT_NE(current, b);
    EXPECT_TRUE(marked(current));
    // The two sources are at x = 0 and x = 50, so 50 shows that the current object is the copy of
    // b and not that of a.
    EXPECT_FLOAT_EQ(Objects[current].pos.x, 50.0f);
    for (int obj : used_objects()) {
        // duplicateObject leaves Temp_marked on its copy, as the player start test checks.
        // duplicateMarked has to clear it from them all before it returns.
        EXPECT_FALSE(Objects[obj].flags[Object::Object_Flags::Temp_marked]);
    }
    EXPECT_EQ(view->duplicate_wing, -1);
}

TEST_F(Picking, CopiedWaypointsOfOnePathFormOneNewPathInOrder)
{
    const int w0 = waypoint_at(v(0, 0, 0));
    // Passing the instance of the waypoint before puts this one after it on the same path, so w0,
    // w1 and w2 form one path in that order.
    const int w1 = waypoint_at(v(10, 0, 0), Objects[w0].instance);
    const int w2 = waypoint_at(v(20, 0, 0), Objects[w1].instance);
    // Counted once the source path exists, so that the growth below comes from the copies and from
    // what is added later.
    const size_t paths = Mission_waypoint_lists.size();
    // The call with a null object comes before the run of copies, and the three copies that follow
    // it land together in one new path.
    editor.duplicateObject(nullptr);
    for (int obj : {w0, w1, w2}) {
        ASSERT_GE(editor.duplicateObject(&Objects[obj]), 0);
    }
    obj_commit_created_objects();
    ASSERT_EQ(Mission_waypoint_lists.size(), paths + 1);
    const auto& copies = Mission_waypoint_lists.back().get_waypoints();
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_FLOAT_EQ(copies[0].get_pos()->x, 0.0f);
    EXPECT_FLOAT_EQ(copies[1].get_pos()->x, 10.0f);
    EXPECT_FLOAT_EQ(copies[2].get_pos()->x, 20.0f);

    // Marked waypoints of two paths copy into two new paths.
    const int other = waypoint_at(v(0, 0, 500));
    editor.clearAllMarks();
    editor.setObjectMarked(w0);
    editor.setObjectMarked(w1);
    editor.setObjectMarked(other);
    editor.selectCurrentObject(w0);
    ASSERT_EQ(view->duplicateMarked(), 0);
    // Four more than at the count: the path of the first three copies, the separate path of other,
    // and two from this call, one for the copies of w0 and w1 and one for the copy of other.
    EXPECT_EQ(Mission_waypoint_lists.size(), paths + 4);
}

TEST_F(Picking, APlayerStartCopiesIntoAnOrdinaryShipWithItsSettings)
{
    const int start = wedge(v(5, 6, 7));
    Objects[start].type = OBJ_START;
    ship& source = Ships[Objects[start].instance];
    // The cues are the reverse of a placed ship's defaults, which are "true" for arrival and
    // "false" for departure. A copy that kept the defaults would therefore fail the checks.
    source.arrival_cue = sexp_node_alloc("false", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
    source.departure_cue = sexp_node_alloc("true", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
    source.hotkey = 4;
    source.weapons.secondary_bank_ammo[0] = 17;
    source.arrival_delay = 12;
    ai_info& ai = Ai_info[source.ai_index];
    ai.goals[0].goal_code = 0x400;
    ai.goals[0].target_name = "Beta 1";
    ai.kamikaze_damage = 350;
    ai.mode = 13; // "Safety"
    ai.ai_flags.set(AI::AI_Flags::No_hit_reaction);
    ai.ai_flags.set(AI::AI_Flags::Ignore_attackers);

    const int copy = editor.duplicateObject(&Objects[start]);
    ASSERT_GE(copy, 0);
    obj_commit_created_objects();
    // The source is a player start, but its copy must be an ordinary ship, so the object type is
    // the one thing here that is deliberately not carried over along with the name.
    EXPECT_EQ(Objects[copy].type, OBJ_SHIP);
    EXPECT_TRUE(Objects[copy].flags[Object::Object_Flags::Temp_marked]);
    EXPECT_FLOAT_EQ(Objects[copy].pos.y, 6.0f);
    const ship& made = Ships[Objects[copy].instance];
    // The cues are compared by their text, not by node index, so the copy is free to have nodes of
    // its own.
    EXPECT_STREQ(Sexp_nodes[made.arrival_cue].text, "false");
    EXPECT_STREQ(Sexp_nodes[made.departure_cue].text, "true");
    EXPECT_EQ(made.hotkey, 4);
    EXPECT_EQ(made.weapons.secondary_bank_ammo[0], 17);
    EXPECT_EQ(made.arrival_delay, 12);
    EXPECT_EQ(Ai_info[made.ai_index].goals[0].goal_code, 0x400);
    EXPECT_STREQ(Ai_info[made.ai_index].goals[0].target_name, "Beta 1");
    EXPECT_EQ(Ai_info[made.ai_index].kamikaze_damage, 350);
    EXPECT_EQ(Ai_info[made.ai_index].mode, 13);
    EXPECT_TRUE(Ai_info[made.ai_index].ai_flags[AI::AI_Flags::No_hit_reaction]);
    EXPECT_TRUE(Ai_info[made.ai_index].ai_flags[AI::AI_Flags::Ignore_attackers]);
    EXPECT_STRNE(made.ship_name, source.ship_name);

    // A source without the flags gives a copy without them.
    ai.ai_flags.reset();
    const int plain = editor.duplicateObject(&Objects[start]);
    ASSERT_GE(plain, 0);
    obj_commit_created_objects();
    EXPECT_TRUE(Ai_info[Ships[Objects[plain].instance].ai_index].ai_flags.none_set());
}

TEST_F(Picking, AReinforcementsCopyAddsAnEntryWithItsName)
{
    const int ship = wedge(v(0, 0, 0));
    // The entry is tied to the ship by its name, not by an index, so the copy's entry has to carry
    // the copy's own name while the type and the number of uses come from the source's entry.
    std::strcpy(Reinforcements[0].name, Ships[Objects[ship].instance].ship_name);
    Reinforcements[0].type = 1;
    Reinforcements[0].num_times = 3;
    Num_reinforcements = 1;
    const int copy = editor.duplicateObject(&Objects[ship]);
    ASSERT_GE(copy, 0);
    ASSERT_EQ(Num_reinforcements, 2);
    EXPECT_STREQ(Reinforcements[1].name, Ships[Objects[copy].instance].ship_name);
    EXPECT_EQ(Reinforcements[1].type, 1);
    EXPECT_EQ(Reinforcements[1].num_times, 3);
}

TEST_F(Picking, AFailedDuplicationAsksNothingAndLeavesNoCopy)
{
    // A reinforcement ship and a jump node, which cannot be copied.
    const int ship = wedge(v(0, 0, 0));
    std::strcpy(Reinforcements[0].name, Ships[Objects[ship].instance].ship_name);
    Num_reinforcements = 1;
    jump_node* node = jump_node_create(&vmd_zero_vector);
    obj_commit_created_objects();
    const int nodeObj = node->get_objnum();
    editor.setObjectMarked(ship);
    editor.setObjectMarked(nodeObj);
    editor.selectCurrentObject(ship);
    const auto before = used_objects();
    // Set so that the test can see the failed call end the mouse action: it must be false again
    // afterwards.
    view->button_down = true;

    EXPECT_EQ(view->duplicateMarked(), -1);
    // A failure part way takes back the whole operation. The ship could be copied by itself, but
    // no copy of it and no second reinforcement entry may remain, and the current object stays the
    // original.
    EXPECT_EQ(used_objects(), before);
    EXPECT_EQ(Num_reinforcements, 1);
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_FALSE(view->button_down);
    EXPECT_EQ(editor.currentObject, ship);

    // A current object that is not marked gets no copy: the copies go too.
    const int w = waypoint_at(v(0, 0, 40));
    const size_t paths = Mission_waypoint_lists.size();
    editor.clearAllMarks();
    editor.setObjectMarked(ship);
    editor.setObjectMarked(w);
    // The jump node is current but unmarked, so this time the marked objects can all be copied and
    // the call fails only because no copy can become current. The waypoint is marked too, to check
    // that its copy's new path is removed as well.
    editor.selectCurrentObject(nodeObj);
    const auto again = used_objects();
    EXPECT_EQ(view->duplicateMarked(), -1);
    EXPECT_EQ(used_objects(), again);
    EXPECT_EQ(Num_reinforcements, 1);
    EXPECT_EQ(Mission_waypoint_lists.size(), paths);
    EXPECT_TRUE(provider.boxes.empty());
}

TEST_F(Picking, AFullObjectTableLeavesNoWaypointOrJumpNodeWithoutAnObject)
{
    look(v(0, 100, 0), v(0, -1, 0));
    draw();
    // Fills the table with plain points until obj_create returns a negative index, so the next
    // creation of any kind has no slot.
    while (obj_create(OBJ_POINT, -1, 0, nullptr, &vmd_zero_vector, 1.0f, {}) >= 0) {
    }
    obj_commit_created_objects();
    const size_t paths = Mission_waypoint_lists.size();

    view->creation_kind = editor.waypointCreationKind;
    EXPECT_EQ(view->createObjectAtCursor(cx(), cy(), -1), -1);
    // A waypoint needs a place on a path as well as an object, so a path made before the object
    // failed must not stay.
    EXPECT_EQ(Mission_waypoint_lists.size(), paths);
    view->creation_kind = editor.jumpNodeCreationKind;
    EXPECT_EQ(view->createObjectAtCursor(cx(), cy(), -1), -1);
    EXPECT_TRUE(Jump_nodes.empty());
    // One box for each refused placement; the jump node's box has the same text as the one for
    // ships.
    ASSERT_EQ(provider.boxes.size(), 2u);
    EXPECT_EQ(provider.boxes[1].message, "Maximum ship limit reached.  Can't add any more ships.");
    // The next frame finds no jump node without an object.
    draw();
}

} // namespace
