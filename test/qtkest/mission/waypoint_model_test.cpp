// The waypoint path and jump node editor's model: following the current
// object, the name checks with their boxes, renaming with the references,
// and marking another path or jump node.
#include "mission/dialogs/WaypointEditorDialogModel.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "editor_test_support.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/missiongoals.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>
#include <string>
#include <vector>

using mvo::kest::DialogType;
using mvo::kest::Editor;
using mvo::kest::MessageButton;
using mvo::kest::dialogs::WaypointEditorDialogModel;
using Elements = std::vector<WaypointEditorDialogModel::Element>;

namespace {

using editor_test::atoms;
using editor_test::read_formula;

// Runs the model against the real global mission lists, so both ends of a test clear them. path,
// node and event fill the mission, and marked reads back which objects the editor has marked. The
// provider stands in for the message boxes: a test queues its answers and then inspects the boxes
// recorded.
class WaypointModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
        editor.clearMission();
        // Kept because a test shrinks this global list and writes its own group into it; TearDown
        // puts the copy back.
        savedGroups = Ai_tp_list;
    }
    void TearDown() override
    {
        editor.clearMission();
        // event appends at this count, so zeroing it makes the next test start again at slot 0.
        Num_mission_events = 0;
        Ai_tp_list = savedGroups;
        editor_test::reset_world();
    }

    // The waypoints of a new path of count points, in order.
    std::vector<int> path(const char* name, int count)
    {
        // Points lie 100 units apart on the x axis: a count of 3 gives x = 0, 100 and 200.
        std::vector<vec3d> points;
        for (int i = 0; i < count; ++i) {
            vec3d p = vmd_zero_vector;
            p.x = 100.0f * static_cast<float>(i);
            points.push_back(p);
        }
        waypoint_add_list(name, points);
        // The list holds only positions until this call makes an object for each waypoint, so the
        // object numbers are collected after it and the commit.
        waypoint_create_game_objects();
        obj_commit_created_objects();
        std::vector<int> objs;
        for (const waypoint& wpt : find_matching_waypoint_list(name)->get_waypoints()) {
            objs.push_back(wpt.get_objnum());
        }
        return objs;
    }
    jump_node* node(const char* name)
    {
        jump_node* created = jump_node_create(&vmd_zero_vector);
        obj_commit_created_objects();
        // Creation takes only a position, so the name the test wants is set afterwards.
        jump_node_rename(created, name);
        return created;
    }
    void event(const std::string& formula)
    {
        std::strcpy(Mission_events[Num_mission_events].name, "Watch");
        Mission_events[Num_mission_events].formula = read_formula(formula);
        // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE. The count is raised after the check, which leaves a
        // formula that could not be read uncounted.
        ASSERT_GE(Mission_events[Num_mission_events].formula, 0) << formula;
        ++Num_mission_events;
    }
    // Returns the indices of the marked objects as text, in the order of the used-object list, so
    // a comparison with expected marks depends on order too.
    std::vector<std::string> marked() const
    {
        std::vector<std::string> out;
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
            if (ptr->flags[Object::Object_Flags::Marked]) {
                out.push_back(std::to_string(OBJ_INDEX(ptr)));
            }
        }
        return out;
    }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    std::vector<ai_target_priority> savedGroups;
};

// Element ids carry the kind and the position: paths count from 9000 and jump nodes from 8000,
// with the paths listed first. Here Sweep, the second path, is 9001 and Gate, the first node, is
// 8000. With nothing selected the id is -1 and the name is empty.
TEST_F(WaypointModel, FollowsTheCurrentObject)
{
    const std::vector<int> patrol = path("Patrol", 2);
    const std::vector<int> sweep = path("Sweep", 3);
    jump_node* gate = node("Gate");
    const int ship = editor_test::make_ship("Alpha 1");

    WaypointEditorDialogModel model(nullptr, view);
    const Elements all = {{"Patrol", 9000}, {"Sweep", 9001}, {"Gate", 8000}};
    EXPECT_EQ(model.getElements(), all);
    EXPECT_EQ(model.getCurrentElementId(), -1);
    EXPECT_FALSE(model.isEnabled());
    EXPECT_EQ(model.getCurrentName(), "");

    QSignalSpy changed(&model, &WaypointEditorDialogModel::modelChanged);
    // The last of three waypoints is picked, which shows that a waypoint other than the first also
    // leads to its path.
    editor.selectObject(sweep[2]);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.getCurrentElementId(), 9001);
    EXPECT_TRUE(model.isEnabled());
    EXPECT_EQ(model.getCurrentName(), "Sweep");

    editor.selectObject(-1);
    editor.selectObject(gate->get_objnum());
    EXPECT_EQ(model.getCurrentElementId(), 8000);
    EXPECT_EQ(model.getCurrentName(), "Gate");

    // A ship: nothing to name, the list stays.
    editor.selectObject(-1);
    editor.selectObject(ship);
    EXPECT_FALSE(model.isEnabled());
    EXPECT_EQ(model.getCurrentElementId(), -1);
    // The ship disables the name field but must not empty the list, from which another element can
    // still be picked.
    EXPECT_EQ(model.getElements(), all);
    (void)patrol;
}

// Runs each refusal for a path and for a jump node, answering Cancel each time. The cases differ
// in letter case from the names in use, such as "BLUE WING" against "Blue Wing", because the
// comparison ignores case.
TEST_F(WaypointModel, EveryNameCheckOfPathsAndJumpNodesInItsOrder)
{
    const std::vector<int> patrol = path("Patrol", 1);
    path("Other Path", 1);
    jump_node* gate = node("Gate");
    node("Other Gate");
    editor_test::make_ship("Alpha 1");
    // The name is written straight into the wing slot; the check needs no ships in the wing.
    std::strcpy(Wings[3].name, "Blue Wing");
    Ai_tp_list.resize(1);
    std::strcpy(Ai_tp_list[0].name, "Bombers");
    ASSERT_GE(Num_iffs, 1);
    // Taken from the loaded table, so the test does not depend on what the first team is called.
    const std::string team = Iff_teams[0].iff_name;

    const std::string restore = "\nPress OK to restore old name";
    // onPath chooses whether the patrol path or the gate is being renamed. message leaves out the
    // ending about restoring the old name, which is the same for each case and is added when
    // comparing.
    const struct {
        bool onPath;
        std::string name;
        std::string message;
    } cases[] = {
        {true, "BLUE WING", "This waypoint path name is already being used by a wing"},
        {true, "alpha 1", "This waypoint path name is already being used by a ship"},
        {true, team, "This waypoint path name is already being used by a team."},
        {true, "bombers", "This waypoint path name is already being used by a target priority group."},
        {true, "other path", "This waypoint path name is already being used by another waypoint path"},
        {true, "gate", "This waypoint path name is already being used by a jump node"},
        {true, "<new", "Waypoint names not allowed to begin with <"},
        {true, "Patrol;2", "Waypoint names may not hold a semicolon (;), which a mission file cannot keep in a name"},
        // A wing's and a ship's at once: the wing is checked first.
        {true, "Blue Wing", "This waypoint path name is already being used by a wing"},
        {false, "Blue wing", "This jump node name is already being used by a wing"},
        {false, "ALPHA 1", "This jump node name is already being used by a ship"},
        {false, team, "This jump node name is already being used by a team."},
        {false, "Bombers", "This jump node name is already being used by a target priority group."},
        {false, "PATROL", "This jump node name is already being used by a waypoint path"},
        {false, "<new", "Jump node names not allowed to begin with <"},
        {false, "other gate", "This jump node name is already being used by another jump node"},
        {false, "Gate \"2\"",
            "Jump node names may not hold a double quote (\"), which a mission file cannot keep in a name"},
    };
    // From here a wing and a ship share this name, so each case that types it also proves the
    // order: the box must speak of the wing.
    editor_test::make_ship("Blue Wing");
    for (const auto& c : cases) {
        editor.selectObject(-1);
        editor.selectObject(c.onPath ? patrol[0] : gate->get_objnum());
        // A new model for each case starts from the stored name, so text refused in the case
        // before is not carried over.
        WaypointEditorDialogModel model(nullptr, view);
        provider.boxes.clear();
        provider.answers = {MessageButton::Cancel};
        model.setCurrentName(c.name);
        // Cancel makes the commit fail, which tells the caller to stay on this element; the typed
        // text remains for correction.
        EXPECT_FALSE(model.commit()) << c.name;
        ASSERT_EQ(provider.boxes.size(), 1u) << c.name;
        EXPECT_EQ(provider.boxes[0].message, c.message + restore);
        EXPECT_EQ(provider.boxes[0].title, "Error");
        EXPECT_EQ(provider.boxes[0].type, DialogType::Error);
        EXPECT_TRUE(provider.boxes[0].buttons[MessageButton::Ok]);
        EXPECT_TRUE(provider.boxes[0].buttons[MessageButton::Cancel]);
        EXPECT_EQ(model.getCurrentName(), c.name) << "Cancel keeps the typed name";
    }
    // After all the refusals, neither stored name may have changed.
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Patrol");
    EXPECT_STREQ(gate->get_name(), "Gate");
}

TEST_F(WaypointModel, OkRestoresTheOldNameAndTheCommitRenamesNothing)
{
    const std::vector<int> patrol = path("Patrol", 1);
    editor_test::make_ship("Alpha 1");
    // The event refers to the path by name, so a rename would have a reference to follow.
    ASSERT_NO_FATAL_FAILURE(event("( is-destroyed-delay 0 \"Patrol\" )"));
    editor.selectObject(patrol[0]);
    WaypointEditorDialogModel model(nullptr, view);
    QSignalSpy missionChanged(&editor, &Editor::missionChanged);

    model.setCurrentName("Alpha 1");
    provider.answers = {MessageButton::Ok};
    // The commit succeeds after OK because the restored name "Patrol" passes the checks.
    EXPECT_TRUE(model.commit());
    EXPECT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(model.getCurrentName(), "Patrol");
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Patrol");
    EXPECT_EQ(missionChanged.count(), 0) << "nothing was renamed";

    // A restored name that a later check refuses ends the commit without a
    // second box.
    Mission_waypoint_lists.front().set_name("Alpha 1");
    std::strcpy(Wings[2].name, "Blue Wing");
    // The path now bears the ship's name "Alpha 1" in the mission. Typing "Blue Wing" meets the
    // wing check and opens the one box; restoring brings back "Alpha 1", which the ship check
    // refuses, so the commit returns false.
    model.setCurrentName("Blue Wing");
    provider.boxes.clear();
    EXPECT_FALSE(model.commit());
    EXPECT_EQ(provider.boxes.size(), 1u);
}

TEST_F(WaypointModel, RenamingAPathRenamesFormulasAndOrders)
{
    const std::vector<int> patrol = path("Patrol", 2);
    const int ship = editor_test::make_ship("Alpha 1");
    // Covers the forms a reference can take: the path's name, a single waypoint as name and
    // number, and another letter case. "patrol:2" must become "Sweep:2", while "Other" stays as it
    // is.
    ASSERT_NO_FATAL_FAILURE(event("( is-destroyed-delay 0 \"Patrol\" \"Patrol:1\" \"patrol:2\" \"Other\" )"));
    ai_goal& goal = Ai_info[0].goals[0];
    // Ties the AI entry to the ship just made, so the order set up by hand belongs to a ship of
    // the mission.
    Ai_info[0].shipnum = Objects[ship].instance;
    goal.goal_code = AI_GOAL_WAYPOINTS_ONCE;
    int name_index = -1;
    // Interning yields the stored string and its pool index together; the goal keeps both, so they
    // have to be set from the same call.
    goal.target_name = ai_goal_target_name_intern("Patrol", &name_index);
    goal.target_pool_index = name_index;

    editor.selectObject(patrol[1]);
    WaypointEditorDialogModel model(nullptr, view);
    QSignalSpy missionChanged(&editor, &Editor::missionChanged);

    // The same name again is no edit.
    EXPECT_TRUE(model.commit());
    // An unchanged name returns success without a signal, so committing does not by itself mark
    // the mission as changed.
    EXPECT_EQ(missionChanged.count(), 0);

    model.setCurrentName("Sweep");
    EXPECT_TRUE(model.commit());
    EXPECT_TRUE(provider.boxes.empty());
    // One signal covers the whole rename, although the path, a formula and an order all changed.
    EXPECT_EQ(missionChanged.count(), 1);
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Sweep");
    EXPECT_EQ(atoms(Mission_events[0].formula),
        (std::vector<std::string>{"is-destroyed-delay", "0", "Sweep", "Sweep:1", "Sweep:2", "Other"}));
    EXPECT_STREQ(goal.target_name, "Sweep");
    // The id depends on the path's position, so it stays 9000 under the new name.
    EXPECT_EQ(model.getElements().front(), WaypointEditorDialogModel::Element("Sweep", 9000));
    // The entry was filled by hand, so it is emptied by hand before other tests see it.
    Ai_info[0] = ai_info();
}

TEST_F(WaypointModel, RenamingAJumpNodeRenamesItsFormulas)
{
    jump_node* gate = node("Gateway");
    ASSERT_NO_FATAL_FAILURE(event("( depart-node-delay \"Alpha 1\" 0 \"Gateway\" )"));
    editor.selectObject(gate->get_objnum());
    WaypointEditorDialogModel model(nullptr, view);

    model.setCurrentName("Portal");
    EXPECT_TRUE(model.commit());
    // Comparing pointers shows that the same node was renamed and not replaced by a new one; the
    // old name then finds nothing.
    EXPECT_EQ(jump_node_by_name("Portal"), gate);
    EXPECT_EQ(jump_node_by_name("Gateway"), nullptr);
    EXPECT_EQ(atoms(Mission_events[0].formula),
        (std::vector<std::string>{"depart-node-delay", "Alpha 1", "0", "Portal"}));
}

TEST_F(WaypointModel, ALongNameIsCutOnACharacterBoundary)
{
    const std::vector<int> patrol = path("Patrol", 1);
    jump_node* gate = node("Gate");
    // 30 ASCII bytes, then a two-byte character that would end at byte 32.
    const std::string longName = std::string(30, 'a') + "\xc3\xa9" + "tail";
    // A name has room for 31 bytes. The accented letter would take bytes 31 and 32, and a plain
    // cut at 31 would keep its first byte alone, which is broken UTF-8, so the whole letter goes
    // and 30 bytes remain.
    const std::string fitted(30, 'a');

    editor.selectObject(patrol[0]);
    WaypointEditorDialogModel model(nullptr, view);
    model.setCurrentName(longName);
    EXPECT_TRUE(model.commit());
    EXPECT_EQ(std::string(Mission_waypoint_lists.front().get_name()), fitted);
    // The model shows the shortened name as well, so its text matches what was stored.
    EXPECT_EQ(model.getCurrentName(), fitted);

    editor.selectObject(-1);
    editor.selectObject(gate->get_objnum());
    // The extra "b" fills byte 31, so the cut falls just before the accented letter and all 31
    // bytes are kept.
    model.setCurrentName("b" + longName);
    EXPECT_TRUE(model.commit());
    EXPECT_EQ(std::string(gate->get_name()), "b" + fitted);
}

// The reader drops blanks at a name's ends, so the name is taken without
// them, also where the cut leaves one; a name the file cannot keep is
// refused, and OK restores the old one, which is kept even when a file gave
// it what a designer may not type.
TEST_F(WaypointModel, ANameIsTakenAsTheFileKeepsIt)
{
    const std::vector<int> patrol = path("Patrol", 1);
    jump_node* gate = node("Gate");
    editor.selectObject(patrol[0]);
    WaypointEditorDialogModel model(nullptr, view);
    // Blanks at both ends are dropped, a tab as well as spaces, without a box.
    model.setCurrentName(" \tSweep  ");
    EXPECT_TRUE(model.commit());
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Sweep");
    EXPECT_EQ(model.getCurrentName(), "Sweep");

    provider.answers = {MessageButton::Ok};
    // A comment opener inside a name is refused too; OK brings back "Sweep", and the commit then
    // succeeds with that name unchanged.
    model.setCurrentName("Sweep /* 2");
    EXPECT_TRUE(model.commit());
    EXPECT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(model.getCurrentName(), "Sweep");
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Sweep");

    // Sets the name past the model's checks, as loading a file could. Typing the same text is no
    // edit, so the quotes that would be refused in a new name raise no box.
    Mission_waypoint_lists.front().set_name("Sweep \"2\"");
    model.setCurrentName("Sweep \"2\"");
    provider.boxes.clear();
    EXPECT_TRUE(model.commit());
    EXPECT_TRUE(provider.boxes.empty());

    editor.selectObject(-1);
    editor.selectObject(gate->get_objnum());
    // The cut at 31 bytes leaves 30 letters and a blank. The result has 30 bytes, so blanks are
    // trimmed after the cut and not only before it.
    model.setCurrentName(std::string(30, 'g') + " tail");
    EXPECT_TRUE(model.commit());
    EXPECT_EQ(std::string(gate->get_name()), std::string(30, 'g'));
}

// With no element to rename, commit reports success and leaves the typed text unused, so a window
// can close without a box.
TEST_F(WaypointModel, WithoutACurrentObjectTheCommitChangesNothing)
{
    path("Patrol", 1);
    WaypointEditorDialogModel model(nullptr, view);
    QSignalSpy missionChanged(&editor, &Editor::missionChanged);
    model.setCurrentName("Sweep");
    EXPECT_TRUE(model.commit());
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Patrol");
    EXPECT_EQ(missionChanged.count(), 0);
    EXPECT_TRUE(provider.boxes.empty());
}

TEST_F(WaypointModel, SelectingAnElementCommitsAndMarksIt)
{
    const std::vector<int> patrol = path("Patrol", 2);
    const std::vector<int> sweep = path("Sweep", 3);
    node("First");
    jump_node* second = node("Second");
    const int ship = editor_test::make_ship("Alpha 1");
    editor.selectObject(patrol[0]);
    WaypointEditorDialogModel model(nullptr, view);

    // The current path: nothing, not even the commit of a refused name.
    model.setCurrentName("Alpha 1");
    // Picking the element already shown returns before the commit, so the refused name "Alpha 1"
    // raises no box yet.
    model.selectElement(9000);
    EXPECT_TRUE(provider.boxes.empty());

    // A refused commit keeps the marking.
    provider.answers = {MessageButton::Cancel};
    // Moving to the other path commits first. The ship's name is refused and Cancel stops the
    // move, so the mark stays on the first patrol waypoint.
    model.selectElement(9001);
    EXPECT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(marked(), (std::vector<std::string>{std::to_string(patrol[0])}));

    // With an acceptable name the same choice goes through: the first path is renamed, and then
    // the waypoints of Sweep are marked in place of the old mark.
    model.setCurrentName("Renamed");
    model.selectElement(9001);
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), "Renamed");
    std::vector<std::string> sweepMarks;
    for (int obj : sweep) {
        sweepMarks.push_back(std::to_string(obj));
    }
    EXPECT_EQ(marked(), sweepMarks);
    EXPECT_EQ(model.getCurrentElementId(), 9001);
    EXPECT_EQ(model.getCurrentName(), "Sweep");

    // Positions count from zero, so 8001 is the second jump node.
    model.selectElement(8001);
    EXPECT_EQ(marked(), (std::vector<std::string>{std::to_string(second->get_objnum())}));
    EXPECT_EQ(model.getCurrentElementId(), 8001);
    EXPECT_EQ(model.getCurrentName(), "Second");

    // Ids that name nothing.
    for (int id : {9002, 8002, 7999, -1}) {
        // The ids lie one past the last path, one past the last node, just below the node range,
        // and at the value for no element. Each must leave the marking on the second node.
        model.selectElement(id);
        EXPECT_EQ(marked(), (std::vector<std::string>{std::to_string(second->get_objnum())})) << id;
    }
    (void)ship;
}

// A name typed for the path or jump node shown is its own when the editor's
// current object moves on before the window commits (the window still has
// the activation): it renames what it was typed for, then the model shows
// the new current object.
TEST_F(WaypointModel, ANameTypedIsKeptForWhatItWasTypedForWhenTheCurrentObjectMovesOn)
{
    const std::vector<int> patrol = path("Patrol", 2);
    const std::vector<int> sweep = path("Sweep", 1);
    jump_node* gate = node("Gate");
    const int ship = editor_test::make_ship("Alpha 1");
    // The cases run in turn on one model and build on each other: the second renames the gate to
    // "Portal", which is why the third expects that name when it moves there. Between them they
    // move from a path to a path, from a node to a ship and from a path to a node.
    const struct {
        const char* name;
        int from;
        int to;
        const char* renamed; // what the typed name was for, by its new name
        const char* shown;   // the model's name afterwards
    } cases[] = {
        {"Beat", patrol[1], sweep[0], "Beat", "Sweep"},
        {"Portal", gate->get_objnum(), ship, "Portal", ""},
        {"Round", sweep[0], gate->get_objnum(), "Round", "Portal"},
    };
    WaypointEditorDialogModel model(nullptr, view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.selectObject(-1);
        editor.selectObject(c.from);
        ASSERT_TRUE(model.isEnabled());
        model.setCurrentName(c.name);
        // The test never calls commit itself; the change of current object alone must make the
        // model write the typed name to the element it was typed for.
        editor.selectObject(-1);
        editor.selectObject(c.to);
        // The new name may belong to a path or to a jump node, so either lookup will do.
        EXPECT_TRUE(find_matching_waypoint_list(c.renamed) != nullptr || jump_node_by_name(c.renamed) != nullptr);
        // Moving to a ship leaves nothing to name, hence the empty text in that case.
        EXPECT_EQ(model.getCurrentName(), c.shown);
    }
    EXPECT_TRUE(provider.boxes.empty());

    // A name typed for a path that goes with its one waypoint renames no
    // other path.
    editor.selectObject(-1);
    editor.selectObject(sweep[0]);
    ASSERT_EQ(model.getCurrentName(), "Round");
    model.setCurrentName("Typed");
    // The third case named this path "Round", and it has one waypoint, so deleting that removes
    // the path. The pending name must be dropped with it and must not land on "Beat", the path
    // that remains.
    editor.deleteMarkedObjects();
    EXPECT_EQ(model.getElements(), (Elements{{"Beat", 9000}, {"Portal", 8000}}));
    EXPECT_EQ(find_matching_waypoint_list("Typed"), nullptr);
}

// Deleting the selected element has to leave the model disabled and its list rebuilt, for a path
// and then for a jump node.
TEST_F(WaypointModel, FollowsTheDeletionOfTheCurrentPathOrJumpNode)
{
    const std::vector<int> patrol = path("Patrol", 1);
    path("Sweep", 1);
    editor.selectObject(patrol[0]);
    WaypointEditorDialogModel model(nullptr, view);
    ASSERT_TRUE(model.isEnabled());
    editor.deleteMarkedObjects();
    EXPECT_FALSE(model.isEnabled());
    // Sweep moves up from the second place to the first, so its id changes from 9001 to 9000; an
    // id is valid only until the list changes.
    EXPECT_EQ(model.getElements(), (Elements{{"Sweep", 9000}}));
    // A commit after the deletion has no target and still reports success.
    EXPECT_TRUE(model.commit());

    jump_node* gate = node("Gate");
    editor.selectObject(gate->get_objnum());
    ASSERT_TRUE(model.isEnabled());
    editor.deleteMarkedObjects();
    EXPECT_FALSE(model.isEnabled());
    EXPECT_EQ(model.getElements(), (Elements{{"Sweep", 9000}}));
}

} // namespace
