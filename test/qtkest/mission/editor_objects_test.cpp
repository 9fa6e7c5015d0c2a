// The Editor's object operations: new ships, shield settings, deletions with
// their reference questions and renaming; forming and dissolving wings; the
// whole-mission check on small missions.
#include "mission/Editor.h"

#include "mission/EditorViewport.h"
#include "mission/dialogs/ShipEditorDialogModel.h"

#include "editor_test_support.h"
#include "kest_testing.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "cfile/cfile.h"
#include "jumpnode/jumpnode.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"
#include "species_defs/species_defs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using mvo::kest::DialogType;
using mvo::kest::Editor;
using mvo::kest::MessageButton;

namespace {

using editor_test::atoms;
using editor_test::read_formula;

// The base fixture. Each test gets its own Editor and fake provider, but Ships, Objects, Wings,
// Mission_events, Reinforcements and the starting wing names are program-wide globals. SetUp and
// TearDown therefore have to bring those back to a known state, or one test's ships and events
// would show up in the next.
class ObjectEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        view = editor.createEditorViewport(nullptr);
        // The fake provider is hooked up before the mission is cleared, so questions and error
        // boxes from the tests' editor calls land in provider.boxes and take their replies from
        // provider.answers.
        view->dialog_provider = &provider;
        provider.viewport = view;
        editor.clearMission();
        wedge = ship_info_lookup("Fixture Wedge");
        box = ship_info_lookup("Cargo Box#Blue");
        ASSERT_GE(wedge, 0);
        ASSERT_GE(box, 0);
        editor.currentModelIndex = wedge;
        // The name tables are saved whole because tests write into them. The positions matter as
        // well as the names: a wing named "Beta" is expected to get hotkey 1 because Beta sits at
        // index 1 here.
        std::memcpy(savedStartNames, Player_start_wing_names, sizeof(savedStartNames));
        std::memcpy(savedTeamNames, Team_vs_team_wing_names, sizeof(savedTeamNames));
        std::strcpy(Player_start_wing_names[0], "Alpha");
        std::strcpy(Player_start_wing_names[1], "Beta");
        std::strcpy(Player_start_wing_names[2], "Gamma");
    }
    void TearDown() override
    {
        editor.clearMission();
        // Tests raise these two counts by hand when they fill Mission_events and Reinforcements,
        // so they are set back by hand too.
        Num_mission_events = 0;
        Num_reinforcements = 0;
        std::memcpy(Player_start_wing_names, savedStartNames, sizeof(savedStartNames));
        std::memcpy(Team_vs_team_wing_names, savedTeamNames, sizeof(savedTeamNames));
        editor_test::reset_world();
    }

    // A committed new ship; its object number.
    int ship(const char* name = nullptr, int shipClass = -1)
    {
        // A negative class stands for the wedge. The check below is an EXPECT because gtest's
        // ASSERT macros return without a value and cannot be used in a function that returns an
        // int.
        const int obj = editor.createShip(&vmd_identity_matrix, &vmd_zero_vector, shipClass < 0 ? wedge : shipClass);
        EXPECT_GE(obj, 0);
        obj_commit_created_objects();
        if (name != nullptr) {
            // The name goes through the editor's rename, not a copy into ship_name, so whatever
            // refers to the ship follows. Without a name the ship keeps the default one it got at
            // creation.
            editor.renameShip(Objects[obj].instance, name);
        }
        return obj;
    }
    // Returns a pointer into the live ship record, so its text changes with the next rename. Tests
    // that compare a name before and after an operation copy it into a std::string first.
    static const char* name_of(int obj) { return Ships[Objects[obj].instance].ship_name; }

    // Forms a wing of the objects, the first one current.
    int form(const char* name, const std::vector<int>& objects)
    {
        // Marks left from earlier steps would join the wing, so they go first. The list must not
        // be empty, since front() is read below. wingName is what the fake dialog hands back as
        // the chosen name. The result is a status, not a wing index: 0 when a wing was formed,
        // even if it landed in Wings[1], and -1 when nothing was formed.
        editor.clearAllMarks();
        for (int obj : objects) {
            editor.setObjectMarked(obj);
        }
        editor.selectCurrentObject(objects.front());
        provider.wingName = name;
        return editor.formWing();
    }

    // Deletes exactly one object by making it the only marked one. If the deletion raises
    // questions, the test must queue its replies in provider.answers before calling this.
    void deleteOne(int obj)
    {
        editor.clearAllMarks();
        editor.setObjectMarked(obj);
        editor.deleteMarkedObjects();
    }

    // Appends an event to the mission. The count goes up only after the formula has been read, so
    // a formula that fails to parse leaves no half-made event in use. A failed ASSERT leaves only
    // this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as
    // well.
    void event(const char* name, const std::string& formula)
    {
        std::strcpy(Mission_events[Num_mission_events].name, name);
        Mission_events[Num_mission_events].formula = read_formula(formula);
        ASSERT_GE(Mission_events[Num_mission_events].formula, 0) << formula;
        ++Num_mission_events;
    }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    // Obtained from the editor in SetUp; the fixture only borrows it and does not delete it.
    EditorViewport* view = nullptr;
    int wedge = -1;
    int box = -1;
    // Both buffers have the dimensions of the global tables they back up, so one sizeof covers the
    // whole copy in either direction.
    char savedStartNames[MAX_STARTING_WINGS][NAME_LENGTH];
    char savedTeamNames[MAX_TVT_WINGS][NAME_LENGTH];
};

// Orders and kamikaze damage are settled while the ship is being created. Each part therefore
// changes the start ship's team, the type table or the class table first and only then creates a
// ship to look at.
TEST_F(ObjectEditing, NewShipsTakeOrdersByTeamAndTypeAndKamikazeDamageByHull)
{
    const int start = editor.createPlayerStart();
    ASSERT_GE(start, 0);
    ::ship& starter = Ships[Objects[start].instance];
    const int playerTeam = starter.team;

    // What ship creation itself gives a fighter.
    const int plain = ship_create(&vmd_identity_matrix, &vmd_zero_vector, wedge);
    ASSERT_GE(plain, 0);
    obj_commit_created_objects();
    // The expected orders are measured on a ship made by ship_create alone, without the editor, so
    // the test does not depend on the actual numbers in the ship tables.
    const int fighterOrders = Ships[plain].accepted_orders;

    starter.team = playerTeam + 1;
    EXPECT_EQ(Ships[Objects[ship()].instance].accepted_orders, 0) << "another team than the player's";
    starter.team = playerTeam;
    EXPECT_EQ(Ships[Objects[ship()].instance].accepted_orders, fighterOrders);

    const int type = ship_class_type_of(box);
    ASSERT_GE(type, 0);
    const int savedOrders = Ship_types[type].player_orders;
    // The type accepts two low order bits plus the Depart bit. The editor is expected to drop only
    // the latter: 0x4009 without 0x4000 leaves 0x9.
    Ship_types[type].player_orders = 0x4000 | 0x9;
    // The cargo ship takes the default team of its species. Moving the start ship to that team
    // makes the two match; otherwise the orders would be 0 for the reason tested above, and the
    // type's orders would never be seen.
    starter.team = Species_info[Ship_info[box].species].default_iff;
    const int cargo = ship(nullptr, box);
    // Put back before the next ASSERT, since a failing one returns at once and would leave the
    // altered type table to later tests.
    Ship_types[type].player_orders = savedOrders;
    ASSERT_EQ(Ships[Objects[cargo].instance].team, starter.team);
    EXPECT_EQ(Ships[Objects[cargo].instance].accepted_orders, 0x9) << "the type's orders without Depart";

    const float savedHull = Ship_info[wedge].max_hull_strength;
    // The two pairs show that damage is not simply proportional to hull: a hull of 4000 gives
    // 1000, while a tenth of that hull gives 300 and not 100.
    for (const auto& [hull, damage] : {std::pair<float, int>{4000.0f, 1000}, {400.0f, 300}}) {
        Ship_info[wedge].max_hull_strength = hull;
        const int obj = ship();
        EXPECT_EQ(Ai_info[Ships[Objects[obj].instance].ai_index].kamikaze_damage, damage) << hull;
    }
    Ship_info[wedge].max_hull_strength = savedHull;
}

TEST_F(ObjectEditing, ATakenDefaultNameTakesTheNextFreeNumber)
{
    const int a = ship();
    ship("U.R.A. Moron 1");
    const int c = ship();
    // The rename is allowed to create a duplicate, which is what this test needs. The fix then has
    // to pass over "U.R.A. Moron 1", held by the unnamed second ship, and settle on 2.
    editor.renameShip(Objects[c].instance, name_of(a));
    ASSERT_TRUE(editor.hasDuplicateShipName(Objects[c].instance));
    editor.fixDuplicateShipName(Objects[c].instance);
    EXPECT_STREQ(name_of(c), "U.R.A. Moron 2");
}

TEST_F(ObjectEditing, ShieldSettingsFollowTheShipsAndAMixedClassLetsTeamsDecide)
{
    struct Case {
        int team;
        bool noShields;
    };
    // Team 1 has one ship with shields and one without, so it is mixed; team 2 is all on and team
    // 3 all off. The four ships share one class, which is therefore mixed as well.
    const Case cases[] = {{1, false}, {1, true}, {2, false}, {3, true}};
    std::vector<int> objs;
    for (const Case& c : cases) {
        const int obj = ship();
        Ships[Objects[obj].instance].team = c.team;
        if (c.noShields) {
            Objects[obj].flags.set(Object::Object_Flags::No_shields);
        } else {
            Objects[obj].flags.remove(Object::Object_Flags::No_shields);
        }
        objs.push_back(obj);
    }
    // The compute step only overwrites entries it has ships for. Team 4 has none, so the value set
    // here must survive, or a setting chosen before any ship exists would be lost.
    editor.Shield_sys_teams[4] = mvo::kest::ShieldsOff; // no ship: kept
    editor.computeShieldSystem();
    EXPECT_EQ(editor.Shield_sys_types[wedge], mvo::kest::ShieldsMixed);
    EXPECT_EQ(editor.Shield_sys_teams[1], mvo::kest::ShieldsMixed);
    EXPECT_EQ(editor.Shield_sys_teams[2], mvo::kest::ShieldsOn);
    EXPECT_EQ(editor.Shield_sys_teams[3], mvo::kest::ShieldsOff);
    EXPECT_EQ(editor.Shield_sys_teams[4], mvo::kest::ShieldsOff);

    std::vector<int> teams;
    std::vector<int> types;
    editor.getShieldSystem(teams, types);
    teams[2] = mvo::kest::ShieldsOff;
    teams[3] = mvo::kest::ShieldsOn;
    // The edited copies no longer match the editor's state, so the comparison is false until they
    // are applied.
    EXPECT_FALSE(editor.shieldSystemEquals(teams, types));
    editor.applyShieldSystem(teams, types);
    EXPECT_TRUE(editor.shieldSystemEquals(teams, types));
    // Team 1 is mixed too: each of its ships keeps its flag.
    const bool expected[] = {false, true, true, false};
    // With the class still mixed, the team setting decides. Ships 0 and 1 are on mixed team 1 and
    // stay false and true; ship 2 gets No_shields because team 2 was switched off; ship 3 loses it
    // because team 3 was switched on.
    for (std::size_t i = 0; i < objs.size(); ++i) {
        EXPECT_EQ(Objects[objs[i]].flags[Object::Object_Flags::No_shields], expected[i]) << i;
    }

    // A class setting that is not mixed outranks the team: team 2 is still off in the same call,
    // yet its ship ends up with shields.
    types[wedge] = mvo::kest::ShieldsOn;
    editor.applyShieldSystem(teams, types);
    for (int obj : objs) {
        EXPECT_FALSE(Objects[obj].flags[Object::Object_Flags::No_shields]);
    }
}

TEST_F(ObjectEditing, TheLastPlayerStartStaysAndAnotherBecomesTheStartShip)
{
    const int first = editor.createPlayerStart();
    // No reply is queued because this is a plain refusal, not a question. The start stays in the
    // mission but loses its mark.
    deleteOne(first);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message, "Must have at least 1 player starting point!");
    EXPECT_EQ(provider.boxes[0].type, DialogType::Error);
    EXPECT_EQ(Objects[first].type, OBJ_START);
    EXPECT_FALSE(Objects[first].flags[Object::Object_Flags::Marked]);
    EXPECT_EQ(Player_starts, 1);

    const int second = editor.createPlayerStart();
    // Creating a second start does not move the start ship, so deleting the first one really does
    // remove the current start ship and forces the editor to pick the other.
    ASSERT_EQ(Player_start_shipnum, Objects[first].instance);
    deleteOne(first);
    EXPECT_EQ(Objects[first].type, OBJ_NONE);
    EXPECT_EQ(Player_starts, 1);
    EXPECT_EQ(Player_start_shipnum, Objects[second].instance);
}

TEST_F(ObjectEditing, DeletingAWingMemberInvalidatesItsReferencesThenMovesTheLastIn)
{
    const int a1 = ship();
    const int a2 = ship();
    const int a3 = ship();
    ASSERT_EQ(form("Alpha", {a1, a2, a3}), 0);
    ASSERT_STREQ(name_of(a3), "Alpha 3");
    // The event names both the ship to be deleted and the last member, which is about to inherit
    // its name. That makes the order of the two steps visible in the formula.
    ASSERT_NO_FATAL_FAILURE(event("Ambush", "( is-destroyed-delay 0 \"Alpha 1\" \"Alpha 3\" )"));
    provider.boxes.clear();

    provider.answers = {MessageButton::Yes};
    deleteOne(a1);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message,
        "Ship \"Alpha 1\" is referenced by event \"Ambush\" (possibly more sexps).\nDo you want to delete it "
        "anyway?\n\n(click Cancel to go to the reference)");
    EXPECT_EQ(Objects[a1].type, OBJ_NONE);
    // First the reference to the deleted ship becomes "<Alpha 1>". Only then does the third ship
    // move into slot 0 and become "Alpha 1", taking its own reference with it. The other way
    // round, both atoms would read "Alpha 1" for a moment and the living ship's reference would be
    // invalidated too.
    EXPECT_EQ(atoms(Mission_events[0].formula),
        (std::vector<std::string>{"is-destroyed-delay", "0", "<Alpha 1>", "Alpha 1"}));
    EXPECT_EQ(Wings[0].wave_count, 2);
    // The gap is filled by the last member instead of shifting everyone down, so the second ship
    // keeps both its slot and its name.
    EXPECT_EQ(editor.Wing_objects[0][0], a3);
    EXPECT_STREQ(name_of(a3), "Alpha 1");
    EXPECT_STREQ(name_of(a2), "Alpha 2");

    // The number goes before a "#" inside the name.
    const int r1 = ship();
    const int r2 = ship();
    const int r3 = ship();
    ASSERT_EQ(form("Red#Guard", {r1, r2, r3}), 0);
    deleteOne(r2);
    EXPECT_STREQ(name_of(r3), "Red 2#Guard");
    EXPECT_STREQ(name_of(r1), "Red 1#Guard");
}

// The hub holds two partners on different dock points, so undocking has to go through all of them
// and not stop at the first.
TEST_F(ObjectEditing, DeletingADockedShipUndocksItsPartnersAndEndsTheirRepair)
{
    const int hub = ship("Hub", box);
    const int first = ship("First");
    const int second = ship("Second");
    dock_link_objects(&Objects[first], 0, &Objects[hub], 0);
    dock_link_objects(&Objects[second], 0, &Objects[hub], 1);
    ai_info& partner = Ai_info[Ships[Objects[first].instance].ai_index];
    // The partner remembers its support ship by object number. Once the hub is gone that number no
    // longer means a support ship, so the deletion must reset it to -1 and clear the repair flag
    // along with it.
    partner.support_ship_objnum = hub;
    partner.ai_flags.set(AI::AI_Flags::Being_repaired);

    deleteOne(hub);
    EXPECT_EQ(Objects[hub].type, OBJ_NONE);
    EXPECT_FALSE(object_is_docked(&Objects[first]));
    EXPECT_FALSE(object_is_docked(&Objects[second]));
    EXPECT_EQ(partner.support_ship_objnum, -1);
    EXPECT_FALSE(partner.ai_flags[AI::AI_Flags::Being_repaired]);
}

TEST_F(ObjectEditing, TheOnlyShipOfAWingTakesTheWingAlongAfterTheWingsQuestion)
{
    const int b = ship();
    ASSERT_EQ(form("Beta", {b}), 0);
    ASSERT_NO_FATAL_FAILURE(event("Arrived", "( has-arrived-delay 0 \"Beta\" )"));
    provider.boxes.clear();

    // Deleting the only member means deleting the wing, so the question names the wing and comes
    // before any change. After a No the ship's name, the member count, the wing count and the
    // formula must all be as they were.
    provider.answers = {MessageButton::No};
    deleteOne(b);
    ASSERT_EQ(provider.boxes.size(), 1u);
    // rfind with position 0 can only match at the very start, so this compares the beginning of
    // the message and leaves its remaining text open. The other tests use the same idiom.
    EXPECT_EQ(provider.boxes[0].message.rfind("Wing \"Beta\" is referenced by event \"Arrived\"", 0), 0u);
    EXPECT_EQ(Objects[b].type, OBJ_SHIP) << "refused: nothing changed";
    EXPECT_STREQ(name_of(b), "Beta 1");
    EXPECT_EQ(Wings[0].wave_count, 1);
    EXPECT_EQ(Num_wings, 1);
    EXPECT_EQ(atoms(Mission_events[0].formula).back(), "Beta");

    provider.answers = {MessageButton::Yes};
    deleteOne(b);
    EXPECT_EQ(Objects[b].type, OBJ_NONE);
    EXPECT_EQ(Wings[0].wave_count, 0);
    EXPECT_EQ(Num_wings, 0);
    EXPECT_EQ(atoms(Mission_events[0].formula).back(), "<Beta>");
}

TEST_F(ObjectEditing, APathsOnlyWaypointAsksAboutThePathFirst)
{
    const vec3d pos = vmd_zero_vector;
    const int wp = waypoint_insert(&pos, -1);
    ASSERT_GE(wp, 0);
    obj_commit_created_objects();
    const std::string path = Mission_waypoint_lists.front().get_name();
    // One formula names both the path and its single waypoint, so both questions have a reference
    // to report. Each name is bracketed separately afterwards.
    ASSERT_NO_FATAL_FAILURE(event("Patrol", "( is-destroyed-delay 0 \"" + path + "\" \"" + path + ":1\" )"));

    // Replies are used in order: the first Yes is for the path, the second for the waypoint.
    provider.answers = {MessageButton::Yes, MessageButton::Yes};
    deleteOne(wp);
    ASSERT_EQ(provider.boxes.size(), 2u);
    EXPECT_EQ(provider.boxes[0].message.rfind("Waypoint path \"" + path + "\" is referenced", 0), 0u);
    EXPECT_EQ(provider.boxes[1].message.rfind("Waypoint \"" + path + ":1\" is referenced", 0), 0u);
    EXPECT_TRUE(Mission_waypoint_lists.empty());
    EXPECT_EQ(Objects[wp].type, OBJ_NONE);
    EXPECT_EQ(atoms(Mission_events[0].formula),
        (std::vector<std::string>{"is-destroyed-delay", "0", "<" + path + ">", "<" + path + ":1>"}));
}

TEST_F(ObjectEditing, JumpNodesGoWithTheirObjectAndBriefingPointsStay)
{
    jump_node* node = jump_node_create(&vmd_zero_vector);
    ASSERT_NE(node, nullptr);
    obj_commit_created_objects();
    const int nodeObj = node->get_objnum();
    const vec3d pos = vmd_zero_vector;
    // The briefing point is made directly as an object, with no ship or waypoint behind it. The
    // editor passes over it when deleting, so the test has to remove it itself at the end.
    const int point = obj_create(OBJ_POINT, -1, 0, nullptr, &pos, 1.0f, {});
    ASSERT_GE(point, 0);
    obj_commit_created_objects();
    const int other = ship("Other");
    editor.setObjectMarked(nodeObj);
    editor.setObjectMarked(point);

    editor.deleteMarkedObjects();
    EXPECT_TRUE(Jump_nodes.empty());
    EXPECT_EQ(Objects[nodeObj].type, OBJ_NONE);
    EXPECT_EQ(Objects[point].type, OBJ_POINT) << "briefing points are left alone";
    EXPECT_EQ(Objects[other].type, OBJ_SHIP);
    EXPECT_EQ(editor.getNumMarked(), 1) << "only the briefing point stays marked";
    obj_delete(point);
}

TEST_F(ObjectEditing, CancelStopsAMultipleDeletionAndEarlierDeletionsStay)
{
    const int a = ship("A");
    const int b = ship("B");
    const int c = ship("C");
    ASSERT_NO_FATAL_FAILURE(event("Watch", "( is-destroyed-delay 0 \"B\" )"));
    editor.setObjectMarked(a);
    editor.setObjectMarked(b);
    editor.setObjectMarked(c);
    // Only B is referenced, so the single queued reply belongs to B. A has already been deleted by
    // then, C has not been reached, and B and C remain marked for the next attempt.
    provider.answers = {MessageButton::Cancel};
    editor.deleteMarkedObjects();
    EXPECT_EQ(Objects[a].type, OBJ_NONE);
    EXPECT_EQ(Objects[b].type, OBJ_SHIP);
    EXPECT_EQ(Objects[c].type, OBJ_SHIP);
    EXPECT_TRUE(Objects[b].flags[Object::Object_Flags::Marked]);
    EXPECT_EQ(editor.deleteStopped, 1);
    EXPECT_EQ(atoms(Mission_events[0].formula).back(), "B");

    // No keeps the ship, unmarked, and goes on.
    provider.answers = {MessageButton::No};
    // Runs on the marks the cancelled deletion left behind. B is refused and loses its mark, then
    // C is deleted; unlike Cancel, No affects just the one object.
    editor.deleteMarkedObjects();
    EXPECT_EQ(Objects[b].type, OBJ_SHIP);
    EXPECT_FALSE(Objects[b].flags[Object::Object_Flags::Marked]);
    EXPECT_EQ(Objects[c].type, OBJ_NONE);
    EXPECT_EQ(editor.currentObject, -1);
}

TEST_F(ObjectEditing, GuardOrdersFollowARenameAndGoWithTheTarget)
{
    const int target = ship("Convoy");
    const int guard = ship("Escort");
    // The order is written straight into the guard's AI record. The reference stays usable through
    // the whole test because the guard itself is never deleted.
    ai_goal& goal = Ai_info[Ships[Objects[guard].instance].ai_index].goals[0];
    goal.goal_code = AI_GOAL_GUARD;
    goal.target_name = "Convoy";

    editor.renameShip(Objects[target].instance, "Freighter");
    EXPECT_STREQ(goal.target_name, "Freighter");

    provider.answers = {MessageButton::Yes};
    deleteOne(target);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message,
        "Ship \"Freighter\" is referenced by the initial orders of ship \"Escort\" (possibly \nmore initial orders).  "
        "Do you want to delete it anyway?\n\n(click Cancel to go to the reference)");
    // Event formulas keep a bracketed name after a deletion, but an order aimed at the deleted
    // ship is removed altogether.
    EXPECT_EQ(goal.goal_code, AI_GOAL_NONE);
}

TEST_F(ObjectEditing, AReinforcementShipAsksAndYesRemovesItsEntry)
{
    const int relief = ship("Relief");
    const int other = ship("Other");
    // Only the list entries are written here and no flag is set on the ship, so the match by name
    // is enough to raise the question.
    Num_reinforcements = 2;
    std::strcpy(Reinforcements[0].name, "Relief");
    std::strcpy(Reinforcements[1].name, "Other");

    provider.answers = {MessageButton::No};
    deleteOne(relief);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].type, DialogType::Error);
    EXPECT_EQ(provider.boxes[0].message, "Ship \"Relief\" is a reinforcement unit.\nDo you want to delete it anyway?");
    EXPECT_EQ(Objects[relief].type, OBJ_SHIP);
    EXPECT_FALSE(Objects[relief].flags[Object::Object_Flags::Marked]);
    EXPECT_EQ(Num_reinforcements, 2);

    provider.answers = {MessageButton::Yes};
    deleteOne(relief);
    EXPECT_EQ(Objects[relief].type, OBJ_NONE);
    ASSERT_EQ(Num_reinforcements, 1) << "the entry goes with the ship";
    // Removing entry 0 closes the gap: the entry for "Other" moves down from index 1 and the list
    // stays contiguous.
    EXPECT_STREQ(Reinforcements[0].name, "Other");
    EXPECT_EQ(Objects[other].type, OBJ_SHIP);
}

TEST_F(ObjectEditing, AnInvalidatedLongNameStillFitsAName)
{
    // A name buffer holds NAME_LENGTH characters including the terminator, so this is the longest
    // possible name. The brackets take two more, so two letters must give way. If NAME_LENGTH were
    // 32, a name of 31 letters would become 29 letters between brackets, again 31 in all.
    const std::string longName(NAME_LENGTH - 1, 'x');
    const int obj = ship(longName.c_str());
    ASSERT_NO_FATAL_FAILURE(event("Long", "( is-destroyed-delay 0 \"" + longName + "\" )"));
    provider.answers = {MessageButton::Yes};
    deleteOne(obj);
    const std::string replaced = atoms(Mission_events[0].formula).back();
    EXPECT_EQ(replaced, "<" + std::string(NAME_LENGTH - 3, 'x') + ">");
}

TEST_F(ObjectEditing, TheShipEditorDeletesTheMarkedShipsAndClearsTheMarks)
{
    const int a = ship("A");
    const int b = ship("B");
    const int keep = ship("Keep");
    editor.setObjectMarked(a);
    editor.setObjectMarked(b);
    mvo::kest::dialogs::ShipEditorDialogModel model(nullptr, view);
    // Runs the deletion through the dialog's model instead of the editor directly. Nothing refers
    // to A or B, so no reply has to be queued.
    model.deleteMarkedShips();
    EXPECT_EQ(Objects[a].type, OBJ_NONE);
    EXPECT_EQ(Objects[b].type, OBJ_NONE);
    EXPECT_EQ(Objects[keep].type, OBJ_SHIP);
    EXPECT_EQ(editor.getNumMarked(), 0);
}

using WingEditing = ObjectEditing;

// WingEditing is another name for the ObjectEditing fixture, so these tests share its setup but
// are reported as a suite of their own.
TEST_F(WingEditing, SevenMarkedShipsAreTooManyAndChangeNothing)
{
    std::vector<int> objs;
    for (int i = 0; i < 7; ++i) {
        objs.push_back(ship());
    }
    const std::string first = name_of(objs[0]);
    EXPECT_EQ(form("Alpha", objs), -1);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message, "You have too many ships marked!\nA wing is limited to 6 ships total");
    EXPECT_EQ(Num_wings, 0);
    EXPECT_EQ(Wings[0].wave_count, 0);
    EXPECT_EQ(name_of(objs[0]), first);
}

TEST_F(WingEditing, ReformingAWingInPlaceNamesItsShipsInListOrder)
{
    const int a = ship();
    const int b = ship();
    const int c = ship();
    const int d = ship();
    // The members are passed out of order on purpose. They are stored as a, b, c, d whatever the
    // marking order, so the current ship b ends up at index 1, which becomes special_ship. Delta
    // is not a starting wing name and gets no hotkey.
    ASSERT_EQ(form("Delta", {b, d, a, c}), 0);
    EXPECT_EQ(Wings[0].special_ship, 1) << "b was current";
    EXPECT_EQ(Wings[0].hotkey, -1);
    provider.boxes.clear();

    // The same ships, d current: Yes reforms Delta in the same record.
    provider.answers = {MessageButton::Yes};
    // The name "unused" must not appear anywhere: answering Yes keeps the old name. The current
    // ship is now d, at index 3, so the leader moves from 1 to 3.
    ASSERT_EQ(form("unused", {d, a, b, c}), 0);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message, "Do you want to reform wing \"Delta\"?");
    EXPECT_EQ(provider.boxes[0].type, DialogType::Question);
    EXPECT_EQ(provider.boxes[0].title, "Query");
    EXPECT_EQ(Num_wings, 1);
    EXPECT_EQ(Wings[0].wave_count, 4);
    const int order[] = {a, b, c, d};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(editor.Wing_objects[0][k], order[k]);
        EXPECT_EQ(name_of(order[k]), "Delta " + std::to_string(k + 1));
        EXPECT_EQ(Ships[Objects[order[k]].instance].wingnum, 0);
    }
    EXPECT_EQ(Wings[0].special_ship, 3);
    EXPECT_EQ(editor.currentObject, d);
    EXPECT_TRUE(editor.isWholeWingMarked());
}

// A wing reformed from some of its ships: those left out arrive and depart
// as the wing did, each with cues of its own, as the ships of a disbanded
// wing do; the members go on arriving with the wing.
TEST_F(WingEditing, ShipsLeftOutOfAReformedWingArriveAndDepartAsTheWingDid)
{
    const int a = ship();
    const int b = ship();
    const int c = ship();
    // The anchor is kept as a ship number, not an object number, hence the step through instance.
    const int anchor = Objects[ship("Anchor")].instance;
    ASSERT_EQ(form("Delta", {a, b, c}), 0);
    wing& w = Wings[0];
    w.arrival_location = ARRIVE_NEAR_SHIP;
    w.arrival_distance = 500;
    w.arrival_anchor = anchor;
    w.arrival_delay = 7;
    w.arrival_cue = read_formula("( has-time-elapsed 30 )");
    w.departure_delay = 3;
    w.departure_cue = read_formula("( has-time-elapsed 90 )");

    provider.answers = {MessageButton::Yes};
    // c is missing from the list, so reforming pushes it out of the wing, while Delta stays in
    // record 0 and the reference w remains valid.
    ASSERT_EQ(form("unused", {a, b}), 0);
    EXPECT_EQ(Num_wings, 1);
    EXPECT_EQ(w.wave_count, 2);
    const ::ship& left = Ships[Objects[c].instance];
    EXPECT_EQ(left.wingnum, -1);
    EXPECT_EQ(left.arrival_location, ARRIVE_NEAR_SHIP);
    EXPECT_EQ(left.arrival_distance, 500);
    EXPECT_EQ(left.arrival_anchor, anchor);
    EXPECT_EQ(left.arrival_delay, 7);
    EXPECT_EQ(left.departure_delay, 3);
    EXPECT_EQ(atoms(left.arrival_cue), (std::vector<std::string>{"has-time-elapsed", "30"}));
    EXPECT_EQ(atoms(left.departure_cue), (std::vector<std::string>{"has-time-elapsed", "90"}));
    // The text of the cues is equal but the formula nodes must be different. If ship and wing
    // shared one formula, editing or freeing it for one would change the other.
    EXPECT_NE(left.arrival_cue, w.arrival_cue);
    EXPECT_NE(left.departure_cue, w.departure_cue);
    for (int member : {a, b}) {
        EXPECT_EQ(Ships[Objects[member].instance].wingnum, 0);
        // A member's own arrival cue is locked to false because the wing's cue brings it in. Only
        // the ship that was left out needs a real cue.
        EXPECT_EQ(Ships[Objects[member].instance].arrival_cue, Locked_sexp_false);
    }
}

// Disbanding a reinforcement wing takes its entry off the list, as deleting
// it does: no entry is left naming a wing that is gone.
TEST_F(WingEditing, DisbandingAReinforcementWingRemovesItsEntry)
{
    const int a = ship();
    const int b = ship();
    ASSERT_EQ(form("Delta", {a, b}), 0);
    // Unlike the single ship above, a wing also carries a reinforcement flag. Disbanding has to
    // clear the flag and the list entry together, or the two would disagree.
    Wings[0].flags |= WF_REINFORCEMENT;
    Num_reinforcements = 2;
    std::strcpy(Reinforcements[0].name, "Delta");
    std::strcpy(Reinforcements[1].name, "Other");
    provider.boxes.clear();
    provider.answers = {MessageButton::Yes};
    editor.disbandWing(0);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message, "Ship \"Delta\" is a reinforcement unit.\nDo you want to delete it anyway?");
    EXPECT_EQ(Num_wings, 0);
    ASSERT_EQ(Num_reinforcements, 1);
    EXPECT_STREQ(Reinforcements[0].name, "Other");
    EXPECT_EQ(Wings[0].flags & WF_REINFORCEMENT, 0);
}

TEST_F(WingEditing, NoFormsANewWingAndTheOldOneGoesAfterItsQuestion)
{
    const int a = ship();
    const int b = ship();
    ASSERT_EQ(form("Delta", {a, b}), 0);
    ASSERT_NO_FATAL_FAILURE(event("Arrived", "( has-arrived-delay 0 \"Delta\" )"));
    provider.boxes.clear();

    // Refusing the old wing's question abandons the formation untouched.
    provider.answers = {MessageButton::No, MessageButton::No};
    // The first No declines reforming Delta and asks for a new wing; the second refuses to give up
    // Delta, which the event refers to. The formation must then stop before any member has moved,
    // so record 1 is still empty and the names are unchanged.
    EXPECT_EQ(form("Echo", {a, b}), -1);
    EXPECT_EQ(Num_wings, 1);
    EXPECT_EQ(Wings[0].wave_count, 2);
    EXPECT_EQ(Wings[1].wave_count, 0);
    EXPECT_STREQ(name_of(a), "Delta 1");
    EXPECT_EQ(atoms(Mission_events[0].formula).back(), "Delta");

    provider.boxes.clear();
    provider.answers = {MessageButton::No, MessageButton::Yes};
    ASSERT_EQ(form("Echo", {a, b}), 0);
    int questions = 0;
    // Both ships leave Delta during one formation, and each departure could raise the question
    // again. Counting the matching boxes proves that it comes up once for the whole wing.
    for (const auto& box : provider.boxes) {
        questions += box.message.rfind("Wing \"Delta\" is referenced", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(questions, 1) << "asked once";
    EXPECT_EQ(Num_wings, 1);
    EXPECT_EQ(Wings[0].wave_count, 0);
    EXPECT_EQ(Wings[1].wave_count, 2);
    EXPECT_STREQ(name_of(a), "Echo 1");
    EXPECT_STREQ(name_of(b), "Echo 2");
    EXPECT_EQ(atoms(Mission_events[0].formula).back(), "<Delta>");
}

TEST_F(WingEditing, ThePlayerStartIsTheFirstMemberAndAStartingWingNameGivesTheHotkey)
{
    const int x = ship();
    const int start = editor.createPlayerStart();
    const int y = ship();
    // The start was created between x and y and is passed last, yet it must become member 1; the
    // others follow in creation order. Lower-case "beta" still matches the starting wing "Beta",
    // and the ships keep the spelling that was typed.
    ASSERT_EQ(form("beta", {y, x, start}), 0);
    EXPECT_EQ(editor.Wing_objects[0][0], start);
    EXPECT_STREQ(name_of(start), "beta 1");
    EXPECT_STREQ(name_of(x), "beta 2");
    EXPECT_STREQ(name_of(y), "beta 3");
    EXPECT_EQ(Wings[0].hotkey, 1);
    // Starting_wings has the same order as the names: slot 1 is Beta's and holds 0, the index of
    // the wing just formed.
    EXPECT_EQ(Starting_wings[1], 0);
}

TEST_F(WingEditing, TakingOutAMemberMovesTheLastInAndNamesItAfterItsClass)
{
    std::vector<int> objs;
    for (int i = 0; i < 4; ++i) {
        objs.push_back(ship());
    }
    ASSERT_EQ(form("Delta", objs), 0);
    Wings[0].threshold = 3;
    // The leader is put on the last member on purpose, since that is the ship that will be moved.
    // Taking out index 1 puts member 3 there, so special_ship has to go from 3 to 1. The threshold
    // falls from 3 to 2, one below the new count of three.
    Wings[0].special_ship = 3;
    const int removed = Objects[objs[1]].instance;
    editor.removeShipFromWing(removed, 0);
    EXPECT_EQ(Wings[0].wave_count, 3);
    EXPECT_EQ(Wings[0].special_ship, 1) << "the leader keeps its role in its new place";
    EXPECT_EQ(Wings[0].threshold, 2);
    EXPECT_EQ(editor.Wing_objects[0][1], objs[3]);
    EXPECT_STREQ(name_of(objs[3]), "Delta 2");
    EXPECT_EQ(Ships[removed].wingnum, -1);
    // A ship leaving a wing cannot keep its member name, as the ship moved into its slot takes it.
    // The new name is the class name followed by the ship number.
    EXPECT_EQ(std::string(Ships[removed].ship_name), std::string(Ship_info[wedge].name) + " " + std::to_string(removed));

    // Taking out the last ship deletes the wing, after its question.
    const int single = ship();
    ASSERT_EQ(form("Echo", {single}), 0);
    ASSERT_NO_FATAL_FAILURE(event("Echo arrives", "( has-arrived-delay 0 \"Echo\" )"));
    provider.answers = {MessageButton::No};
    // Echo has a single member, so removing it would leave an empty wing; the wing's own question
    // therefore comes first. After a No the ship is still a member and keeps its name. After a Yes
    // the wing goes but the ship stays.
    editor.removeShipFromWing(Objects[single].instance, 1);
    EXPECT_EQ(Wings[1].wave_count, 1) << "refused";
    EXPECT_STREQ(name_of(single), "Echo 1");
    EXPECT_EQ(Num_wings, 2);
    provider.answers = {MessageButton::Yes};
    editor.removeShipFromWing(Objects[single].instance, 1);
    EXPECT_EQ(Wings[1].wave_count, 0);
    EXPECT_EQ(Num_wings, 1);
    EXPECT_EQ(Ships[Objects[single].instance].wingnum, -1);

    // Dissolving keeps every ship.
    editor.disbandWing(0);
    EXPECT_EQ(Wings[0].wave_count, 0);
    EXPECT_EQ(Num_wings, 0);
    for (int obj : objs) {
        EXPECT_EQ(Objects[obj].type, OBJ_SHIP);
        EXPECT_EQ(Ships[Objects[obj].instance].wingnum, -1);
    }
}

// A member leaving its wing gives up its member name before the last member
// takes it over: every formula that watched one ship still watches that ship.
TEST_F(WingEditing, DisbandingAWingKeepsEveryReferenceWithItsShip)
{
    ASSERT_TRUE(editor.loadMission("sample.mv2"));
    const int courier = ship_name_lookup("Courier");
    const int raider = ship_name_lookup("Raider");
    ASSERT_GE(courier, 0);
    ASSERT_GE(raider, 0);
    // Formulas that name the Raider: the event "Raider down" and two goals.
    auto watching = [](const char* name) {
        std::vector<std::string> places;
        for (int i = 0; i < Num_mission_events; ++i) {
            const auto a = atoms(Mission_events[i].formula);
            // Compares whole atoms, not parts of text, so looking for "Echo 1" would not be
            // satisfied by "Echo 10". Places are listed with events first and goals after them,
            // which fixes the order of raiderPlaces.
            if (std::find(a.begin(), a.end(), name) != a.end()) {
                places.push_back(std::string("event:") + Mission_events[i].name);
            }
        }
        for (int i = 0; i < Num_goals; ++i) {
            const auto a = atoms(Mission_goals[i].formula);
            if (std::find(a.begin(), a.end(), name) != a.end()) {
                places.push_back(std::string("goal:") + Mission_goals[i].name);
            }
        }
        return places;
    };
    const std::vector<std::string> raiderPlaces{"event:Raider down", "goal:Down the raider", "goal:Quick work"};
    ASSERT_EQ(watching("Raider"), raiderPlaces);
    ASSERT_NO_FATAL_FAILURE(event("Courier safe", "( is-destroyed-delay 0 \"Courier\" )"));

    ASSERT_EQ(form("Delta", {Ships[courier].objnum, Ships[raider].objnum}), 0);
    EXPECT_STREQ(Ships[courier].ship_name, "Delta 1");
    EXPECT_STREQ(Ships[raider].ship_name, "Delta 2");
    // Joining the wing renamed the Raider to "Delta 2", and its three formulas must have followed
    // under the new name.
    EXPECT_EQ(watching("Delta 2"), raiderPlaces);

    editor.disbandWing(Ships[courier].wingnum);
    EXPECT_EQ(Num_wings, 1) << "Beta stays";
    EXPECT_EQ(Ships[courier].wingnum, -1);
    EXPECT_EQ(Ships[raider].wingnum, -1);
    EXPECT_STRNE(Ships[courier].ship_name, Ships[raider].ship_name);
    EXPECT_EQ(watching(Ships[raider].ship_name), raiderPlaces);
    // If the courier's old name had been handed on too early, this formula would now name the
    // Raider, or the Raider's formulas would have joined it here. Each ship must have exactly its
    // own list.
    EXPECT_EQ(watching(Ships[courier].ship_name), std::vector<std::string>{"event:Courier safe"});

    // Taking the first member out of a wing of three: the leaving ship and
    // the one moved into its place keep their own references.
    const int a = ship();
    const int b = ship();
    const int c = ship();
    ASSERT_EQ(form("Echo", {a, b, c}), 0);
    ASSERT_NO_FATAL_FAILURE(event("A", "( is-destroyed-delay 0 \"Echo 1\" )"));
    ASSERT_NO_FATAL_FAILURE(event("C", "( is-destroyed-delay 0 \"Echo 3\" )"));
    editor.removeShipFromWing(Objects[a].instance, 0);
    // c moves from slot 2 into the slot a left and takes the name "Echo 1". The event A watched
    // that very name a moment ago and must now follow a under its new name.
    EXPECT_STREQ(name_of(c), "Echo 1");
    EXPECT_EQ(watching(name_of(a)), std::vector<std::string>{"event:A"});
    EXPECT_EQ(watching("Echo 1"), std::vector<std::string>{"event:C"});
}

TEST_F(WingEditing, MemberNamesThatWouldNotFitRefuseTheFormation)
{
    const int a = ship();
    const int b = ship();
    const std::string first = name_of(a);
    // The wing name fits by itself, but " 1" adds two characters. That makes NAME_LENGTH in total
    // and leaves no room for the terminator, so the formation is refused before any ship is
    // renamed.
    EXPECT_EQ(form(std::string(NAME_LENGTH - 2, 'w').c_str(), {a, b}), -1);
    ASSERT_FALSE(provider.boxes.empty());
    EXPECT_EQ(provider.boxes.back().type, DialogType::Error);
    EXPECT_EQ(Num_wings, 0);
    EXPECT_EQ(Wings[0].wave_count, 0);
    EXPECT_EQ(name_of(a), first);

    // A cancelled dialog forms nothing either.
    provider.formWingAccepted = false;
    EXPECT_EQ(form("Delta", {a, b}), -1);
    EXPECT_EQ(Num_wings, 0);
}

// Adds a mission that is nearly free of errors to the base fixture: one armed player start of a
// class players may fly, in a single player mission. Each test then brings in its own problem, so
// the boxes it sees come from that problem and not from the setup.
class MissionCheck : public ObjectEditing {
protected:
    void SetUp() override
    {
        // The base setup comes first because it finds the wedge class whose table entry is changed
        // below. The player start is made last, since it needs the laser's index for its weapon
        // bank.
        ObjectEditing::SetUp();
        savedFlags = Ship_info[wedge].flags;
        Ship_info[wedge].flags.set(Ship::Class_Flags::Player_ship);
        savedAllowed = Ship_info[wedge].allowed_weapons;
        laser = weapon_info_lookup("Pulse Laser");
        ASSERT_GE(laser, 0);
        Ship_info[wedge].allowed_weapons.push_back({laser, 1});
        savedGameType = The_mission.game_type;
        The_mission.game_type = MISSION_TYPE_SINGLE;
        start = playerStart();
    }
    void TearDown() override
    {
        // The class and game type are restored before the base TearDown. The ship tables outlive
        // the test, so a class left flyable or with an extra weapon would alter later tests.
        Ship_info[wedge].flags = savedFlags;
        Ship_info[wedge].allowed_weapons = savedAllowed;
        The_mission.game_type = savedGameType;
        ObjectEditing::TearDown();
    }

    // A player start with a primary weapon its class allows.
    int playerStart()
    {
        const int obj = editor.createPlayerStart();
        EXPECT_GE(obj, 0);
        Ships[Objects[obj].instance].weapons.primary_bank_weapons[0] = laser;
        return obj;
    }

    // The messages of the boxes shown so far.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& box : provider.boxes) {
            texts.push_back(box.message);
        }
        return texts;
    }

    // Runs the check on an empty box list, so messages() afterwards shows this run alone. Queued
    // replies are left in place and must be set before the call. The result is a state, not a
    // count: 0 for no errors, 1 for errors even when several boxes appeared, and -1 for an
    // internal error.
    int check()
    {
        provider.boxes.clear();
        return editor.findMissionErrors();
    }

    // Takes the type from the ship_info field, so the backup keeps matching if that type changes.
    decltype(ship_info::flags) savedFlags;
    std::vector<allowed_weapon_entry> savedAllowed;
    int laser = -1;
    int savedGameType = 0;
    int start = -1;
};

TEST_F(MissionCheck, APlayerStartInTheStartingWingChecksCleanAndOutsideItIsReported)
{
    editor.checkMission();
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message, "Player " + std::string(name_of(start)) + " should be part of Alpha, Beta, or Gamma wing");

    // Putting the start into Alpha, one of the three starting wing names set by the fixture,
    // removes the only complaint. The same check then ends with its success box.
    ASSERT_EQ(form("Alpha", {start}), 0);
    provider.boxes.clear();
    editor.checkMission();
    ASSERT_EQ(provider.boxes.size(), 1u) << provider.boxes[0].message;
    EXPECT_EQ(provider.boxes[0].title, "Woohoo!");
    EXPECT_EQ(provider.boxes[0].message, "No errors were detected in this mission");
    EXPECT_EQ(provider.boxes[0].type, DialogType::Information);
    EXPECT_TRUE(editor.errorNames.empty());
}

TEST_F(MissionCheck, TwoPlayerStartsInASinglePlayerMissionOkGoesOnCancelStops)
{
    const int second = playerStart();
    ASSERT_EQ(form("Alpha", {start, second}), 0);
    const std::string text = "Multiple player starts exist, but this is a single player mission";

    EXPECT_EQ(check(), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{text});
    EXPECT_EQ(provider.boxes[0].title, "Error");
    EXPECT_TRUE(provider.boxes[0].buttons[MessageButton::Cancel]);

    // A later problem is still reached after Ok, not after Cancel.
    const int third = playerStart();
    const std::string later = "Player " + std::string(name_of(third)) + " should be part of Alpha, Beta, or Gamma wing";
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(messages(), (std::vector<std::string>{text, later}));
    provider.answers = {MessageButton::Cancel};
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{text});
}

TEST_F(MissionCheck, ATooHighWingThresholdIsLowered)
{
    std::vector<int> objs = {start};
    for (int i = 0; i < 3; ++i) {
        objs.push_back(ship());
    }
    ASSERT_EQ(form("Alpha", objs), 0);
    // Set after the wing was formed, so the check is what meets it. The wing has four members, one
    // of them the player start; 3 is refused and the check itself writes back 2, yet it still
    // counts this as an error and returns 1.
    Wings[0].threshold = 3;
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(Wings[0].threshold, 2);
    EXPECT_EQ(messages(), std::vector<std::string>{"Threshold for wing \"Alpha\" is higher than allowed.  Reset to 2"});
}

TEST_F(MissionCheck, AnOrderAimedAtADeletedShipIsAnInvalidTarget)
{
    ASSERT_EQ(form("Alpha", {start}), 0);
    const int guard = ship("Escort");
    ai_goal& goal = Ai_info[Ships[Objects[guard].instance].ai_index].goals[0];
    goal.goal_code = AI_GOAL_GUARD;
    // A name in angle brackets is what a formula keeps after its ship was deleted, here put
    // straight into the order.
    goal.target_name = "<Convoy>";
    const int type = ship_class_type_of(wedge);
    ASSERT_GE(type, 0);
    const int savedGoals = Ship_types[type].valid_goals;
    // The guard order is added to those the type accepts, so the check gets as far as the target
    // instead of reporting a forbidden order. The old mask comes back before the result is
    // compared.
    Ship_types[type].valid_goals |= AI_GOAL_GUARD;
    EXPECT_EQ(check(), 1);
    Ship_types[type].valid_goals = savedGoals;
    EXPECT_EQ(messages(), std::vector<std::string>{"Initial orders error for ship \"Escort\"\n\nInvalid target"});
}

TEST_F(MissionCheck, InternalErrorsEndTheCheckWithMinusOne)
{
    ASSERT_EQ(form("Alpha", {start}), 0);
    const int a = ship("Twin");
    const int b = ship("Other");
    // Written directly into the record so that no editor step can interfere. "TWIN" against "Twin"
    // also shows that names are compared without regard to case.
    std::strcpy(Ships[Objects[b].instance].ship_name, "TWIN");
    EXPECT_EQ(check(), -1);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].title, "Internal Error");
    EXPECT_EQ(provider.boxes[0].message.rfind("Duplicate object names (Twin)", 0), 0u);
    // Without a debugger Cancel ends the check, not the editor, and the box
    // offers no debugging.
    provider.answers = {MessageButton::Cancel};
    EXPECT_EQ(check(), -1);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message.find("debug"), std::string::npos) << provider.boxes[0].message;
    std::strcpy(Ships[Objects[b].instance].ship_name, "Other");

    // Faults a mission file can bring are the designer's to mend: ordinary
    // errors, whose Cancel ends the check.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
        const char* message;
    };
    // Each case breaks one thing, runs the check and mends it again, so the cases stay
    // independent. The start ship's number has to be kept here, because its case overwrites the
    // only copy.
    const int savedStart = Player_start_shipnum;
    ::ship& twin = Ships[Objects[a].instance];
    const Case cases[] = {
        {"no start ship", [] { Player_start_shipnum = -1; }, [savedStart] { Player_start_shipnum = savedStart; },
            "The mission names no player start ship"},
        {"a formula with too few arguments", [&twin] { twin.arrival_cue = read_formula("( is-destroyed-delay )"); },
            [&twin] { twin.arrival_cue = Locked_sexp_true; }, "Error in arrival cue of ship \"Twin\""},
    };
    for (const Case& c : cases) {
        c.spoil();
        provider.answers = {MessageButton::Cancel};
        EXPECT_NE(check(), 0) << c.what;
        ASSERT_EQ(provider.boxes.size(), 1u) << c.what;
        EXPECT_EQ(provider.boxes[0].title, "Error") << c.what;
        EXPECT_EQ(provider.boxes[0].message.rfind(c.message, 0), 0u) << provider.boxes[0].message;
        c.mend();
    }
    // With everything mended the check must return 0, which shows that the errors above came from
    // the spoilt values alone.
    EXPECT_EQ(check(), 0);
}

TEST_F(MissionCheck, InitialOrdersAreCheckedByWhatTheyAimAt)
{
    ASSERT_EQ(form("Alpha", {start}), 0);
    const int escort = ship("Escort");
    const int convoy = ship("Convoy");
    const int d1 = ship();
    const int d2 = ship();
    // Alpha has taken record 0, so Delta is Wings[1], the record the wing cases use below.
    ASSERT_EQ(form("Delta", {d1, d2}), 0);
    const int ownTeam = Ships[Objects[escort].instance].team;
    const int type = ship_class_type_of(wedge);
    ASSERT_GE(type, 0);
    const int savedGoals = Ship_types[type].valid_goals;

    struct Case {
        bool wing; // the order is Delta's, else Escort's
        int mode;
        const char* target;
        bool convoyFriendly;
        const char* problem; // after "Initial orders error for ..."; "*" internal
    };
    // The team column matters as much as the order. Chasing the Convoy is wrong when it is on the
    // same team, guarding it is wrong when it is not. Cases about something else choose the side
    // that keeps those two complaints away.
    const Case cases[] = {
        {false, AI_GOAL_GUARD, "Escort", true, "Target of ship's goal is itself"},
        {false, AI_GOAL_CHASE, "Convoy", true, "Ship assigned to attack same team"},
        {false, AI_GOAL_GUARD, "Convoy", false, "Ship assigned to guard a different team"},
        {false, AI_GOAL_CHASE_WING, "Delta", false, "Ship assigned to attack same team"},
        {false, AI_GOAL_DESTROY_SUBSYSTEM, "Convoy", false, "Unknown subsystem type"},
        {false, AI_GOAL_WAYPOINTS, "Nowhere", true, "Invalid target waypoint path name"},
        {false, AI_GOAL_GUARD, "Nobody", true, "Invalid target ship name"},
        {true, AI_GOAL_DOCK, "Convoy", true, "Wings can't dock"},
        {true, AI_GOAL_CHASE, "Delta 2", false, "Target ship of wing's goal is within said wing"},
        {true, AI_GOAL_GUARD_WING, "Delta", true, "Target of wing's goal is itself"},
    };
    for (const Case& c : cases) {
        ai_goal& goal = c.wing ? Wings[1].ai_goals[0] : Ai_info[Ships[Objects[escort].instance].ai_index].goals[0];
        goal = ai_goal();
        goal.goal_code = c.mode;
        goal.target_name = c.target;
        goal.docker.name = "nosuch";
        Ships[Objects[convoy].instance].team = c.convoyFriendly ? ownTeam : ownTeam + 1;
        // Setting every bit lets the type accept any order, so the order's target is what gets
        // reported. The rejection by type has its own check at the end.
        Ship_types[type].valid_goals = ~0;
        const int result = check();
        // The order and the mask are put back before anything is compared, so a failing ASSERT
        // cannot carry one case's state into the tables other tests use.
        goal = ai_goal();
        Ship_types[type].valid_goals = savedGoals;

        // A leading star marks a case expected to be an internal error, with that title and a
        // result of -1. The star itself is skipped when the expected text is built.
        const bool internal = c.problem[0] == '*';
        const std::string expected = std::string("Initial orders error for ") + (c.wing ? "wing \"Delta\"" : "ship \"Escort\"") +
                                     "\n\n" + (internal ? c.problem + 1 : c.problem);
        ASSERT_FALSE(provider.boxes.empty()) << c.problem;
        EXPECT_EQ(provider.boxes[0].message.substr(0, expected.size()), expected);
        EXPECT_EQ(provider.boxes[0].title, internal ? "Internal Error" : "Error") << c.problem;
        EXPECT_EQ(result, internal ? -1 : 1) << c.problem;
    }

    // An order the ship's type does not take.
    Ai_info[Ships[Objects[escort].instance].ai_index].goals[0].goal_code = AI_GOAL_GUARD;
    Ai_info[Ships[Objects[escort].instance].ai_index].goals[0].target_name = "Convoy";
    // Only the guard bit is taken out of the type's usual orders. The target is a valid ship, so
    // the order itself is the thing reported, and Cancel keeps the box list to that one message.
    Ship_types[type].valid_goals = savedGoals & ~AI_GOAL_GUARD;
    provider.answers = {MessageButton::Cancel};
    EXPECT_EQ(check(), 1);
    Ship_types[type].valid_goals = savedGoals;
    EXPECT_EQ(messages(), std::vector<std::string>{"Order \"Guard\" isn't allowed for ship \"Escort\""});
}

TEST_F(MissionCheck, LoadedSampleMissionsShowNoInternalError)
{
    // Loading sets up the editor's own records (wing members, player
    // starts); the check finds them consistent whatever it says of the
    // missions themselves.
    for (const char* name : {"sample.mv2", "duel.mv2", "relic.mv2"}) {
        ASSERT_TRUE(editor.loadMission(name)) << name;
        // Both 0 and 1 are accepted: the sample missions may have ordinary errors, but -1 would
        // mean the editor's records disagree with each other.
        EXPECT_GE(check(), 0) << name;
        for (const auto& box : provider.boxes) {
            EXPECT_NE(box.title, "Internal Error") << name << ": " << box.message;
        }
    }
}

// What a mission file can hold is the designer's to mend: the check shows
// it as an ordinary error, whose Ok goes on and whose Cancel ends the check
// (never the editor), and no internal error.
TEST_F(MissionCheck, ProblemsAMissionFileCanHoldAreOrdinaryErrors)
{
    struct Case {
        const char* from; // in the sample mission
        const char* to;
        const char* message; // the start of the error's text; none: no error of its own
    };
    const Case cases[] = {
        {"$Name: Patrol\n", "$Name: Raider\n", "Waypoint path name is also used by an object (Raider)"},
        {"$Name: Beta\n$Waves", "$Name: Courier\n$Waves", "Wing name is also used by an object (Courier)"},
        // A start ship of a name no ship has: the load takes the player
        // start there is.
        {"$Starting Shipname: Alpha 1", "$Starting Shipname: Nobody", nullptr},
        // A wing's threshold stays as read, for the game; its leader is
        // mended at load, as it indexes the wing's ships.
        {"$Wave Threshold: 0", "$Wave Threshold: 5",
         "Threshold for \"Beta\" is invalid: its \"$Wave Threshold:\" is 5, and a wing of 2 ships takes 0 to 1"},
        {"$Wave Threshold: 0", "$Wave Threshold: -1",
         "Threshold for \"Beta\" is invalid: its \"$Wave Threshold:\" is -1"},
        {"$Special Ship: 0", "$Special Ship: 3", nullptr},
        // Members of a wing whose name leaves no room for a number keep
        // their own names.
        {"$Name: Beta\n$Waves", "$Name: Betaaaaaaaaaaaaaaaaaaaaaaaaaaa\n$Waves",
         "Ship \"Beta 2\" in wing should be called \"Betaaaaaaaaaaaaaaaaaaaaaaaaaaa 2\""},
        // The start ship unflagged is a player start all the same.
        {"\"cargo-known\" \"player-start\"", "\"cargo-known\"", nullptr},
        {"( has-time-elapsed 30 )", "( has-time-elapsed )", "Error in arrival cue of ship \"Raider\""},
        {"( has-time-elapsed 30 )", "( no-such-operator 30 )", "Error in arrival cue of ship \"Raider\""},
    };
    const std::string sample = kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/sample.mv2");
    const std::string path = editor_test::sample_game_path() + "/data/missions/spoilt.mv2";
    for (const Case& c : cases) {
        std::string text = sample;
        // Replaces the first occurrence only. Some patterns run over two lines so that they hit
        // the wing's name and not another "$Name:". If the sample no longer contains the text, the
        // test stops here instead of checking an unspoilt mission.
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::strlen(c.from), c.to);
        ASSERT_TRUE(kest::testing::write_file(path, text));
        // The file has just been written, so the index is rebuilt for the loader to find it by
        // name.
        cfile_build_index();
        provider.boxes.clear();
        if (!editor.loadMission("spoilt.mv2")) {
            // A mission that fails to load is recorded as a failure, but the loop moves on so the
            // remaining cases still run.
            ADD_FAILURE() << c.to << " does not load: " << provider.shown().back();
            continue;
        }
        EXPECT_NE(check(), -1) << c.to;
        for (const auto& box : provider.boxes) {
            EXPECT_NE(box.title, "Internal Error") << c.to << ": " << box.message;
        }
        if (c.message == nullptr) {
            continue;
        }
        // A spoilt mission may show several boxes, so the expected one is searched for by its
        // beginning, wherever it stands.
        const auto found = std::find_if(
            provider.boxes.begin(), provider.boxes.end(),
            [&c](const editor_test::FakeDialogProvider::Box& box) { return box.message.rfind(c.message, 0) == 0; });
        if (found == provider.boxes.end()) {
            ADD_FAILURE() << c.to << "\n" << ::testing::PrintToString(provider.shown());
            continue;
        }
        EXPECT_EQ(found->title, "Error") << c.to;

        // Cancel there ends the check with that box.
        const auto position = static_cast<std::size_t>(found - provider.boxes.begin());
        // One Ok for each box before the expected one, then Cancel on it. With the error at
        // position 2 the replies are Ok, Ok, Cancel, and exactly three boxes must appear; a fourth
        // would mean that Cancel did not end the check.
        provider.answers.assign(position, MessageButton::Ok);
        provider.answers.push_back(MessageButton::Cancel);
        EXPECT_NE(check(), 0) << c.to;
        ASSERT_EQ(provider.boxes.size(), position + 1) << c.to;
        EXPECT_EQ(provider.boxes.back().message.rfind(c.message, 0), 0u) << provider.boxes.back().message;
        provider.answers.clear();
    }
    // The spoilt mission is removed and the index rebuilt, so later tests do not find an entry for
    // a file that is gone.
    std::remove(path.c_str());
    cfile_build_index();
}

TEST_F(MissionCheck, APlayerStartOfANonPlayerClassBecomesAShip)
{
    ASSERT_EQ(form("Alpha", {start}), 0);
    // The class loses its player flag only after the start was made and put in a wing. The check
    // then turns the start into an ordinary ship by itself and still returns 1; TearDown gives the
    // class its flag back.
    Ship_info[wedge].flags.remove(Ship::Class_Flags::Player_ship);
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(messages(),
        std::vector<std::string>{"Invalid ship type for a player.  Ship has been reset to non-player ship."});
    EXPECT_EQ(Objects[start].type, OBJ_SHIP);
    EXPECT_EQ(Player_starts, 0);
}

TEST_F(MissionCheck, TeamVersusTeamMissionsNeedBothTeamWingsWithPlayers)
{
    The_mission.game_type = MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_TEAMS;
    std::strcpy(Team_vs_team_wing_names[0], "Red");
    std::strcpy(Team_vs_team_wing_names[1], "Blue");
    // Only Red exists, so Blue is reported twice: once as a missing wing and once for having no
    // players. Red gets two faults of its own through the wave count and the arrival delay.
    ASSERT_EQ(form("Red", {start}), 0);
    Wings[0].num_waves = 2;
    Wings[0].arrival_delay = 5;
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Blue wing is required for multiplayer team vs. team missions",
                              "Red wing must contain only 1 wave.\nThis change has been made for you.",
                              "Red wing shouldn't have a non-zero arrival delay",
                              "Blue wing doesn't contain any players (which it should)",
                          }));
    EXPECT_EQ(Wings[0].num_waves, 1);

    // A player start in neither team wing names both.
    Wings[0].arrival_delay = 0;
    const int blue = playerStart();
    ASSERT_EQ(form("Blue", {blue}), 0);
    const int stray = playerStart();
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(messages(),
        std::vector<std::string>{"Player " + std::string(name_of(stray)) + " should be part of Red or Blue wing"});
}

} // namespace
