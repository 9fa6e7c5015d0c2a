// The Editor's object operations: new ships, shield settings, deletions with
// their reference questions, and renaming.
#include "mission/Editor.h"

#include "mission/EditorViewport.h"
#include "mission/dialogs/ShipEditorDialogModel.h"

#include "editor_test_support.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "parse/sexp/sexp.h"
#include "parse/sexp/sexp_text.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "species_defs/species_defs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using mvo::kest::DialogType;
using mvo::kest::Editor;
using mvo::kest::MessageButton;

namespace {

int read_formula(const std::string& text)
{
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    return sexp_read_formula();
}

// Every atom text of the formula from node, in order.
std::vector<std::string> atoms(int node)
{
    std::vector<std::string> texts;
    for (; node >= 0; node = Sexp_nodes[node].rest) {
        if (Sexp_nodes[node].first >= 0) {
            const auto inner = atoms(Sexp_nodes[node].first);
            texts.insert(texts.end(), inner.begin(), inner.end());
        } else {
            texts.emplace_back(Sexp_nodes[node].text);
        }
    }
    return texts;
}

class ObjectEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
        provider.viewport = view;
        editor.clearMission();
        wedge = ship_info_lookup("Fixture Wedge");
        box = ship_info_lookup("Cargo Box#Blue");
        ASSERT_GE(wedge, 0);
        ASSERT_GE(box, 0);
        editor.currentModelIndex = wedge;
        std::strcpy(Player_start_wing_names[0], "Alpha");
        std::strcpy(Player_start_wing_names[1], "Beta");
        std::strcpy(Player_start_wing_names[2], "Gamma");
    }
    void TearDown() override
    {
        editor.clearMission();
        Num_mission_events = 0;
        Num_reinforcements = 0;
        editor_test::reset_world();
    }

    // A committed new ship; its object number.
    int ship(const char* name = nullptr, int shipClass = -1)
    {
        const int obj = editor.createShip(&vmd_identity_matrix, &vmd_zero_vector, shipClass < 0 ? wedge : shipClass);
        EXPECT_GE(obj, 0);
        obj_commit_created_objects();
        if (name != nullptr) {
            editor.renameShip(Objects[obj].instance, name);
        }
        return obj;
    }
    static const char* name_of(int obj) { return Ships[Objects[obj].instance].ship_name; }

    // Forms a wing of the objects, the first one current.
    int form(const char* name, const std::vector<int>& objects)
    {
        editor.clearAllMarks();
        for (int obj : objects) {
            editor.setObjectMarked(obj);
        }
        editor.selectCurrentObject(objects.front());
        provider.wingName = name;
        return editor.formWing();
    }

    void deleteOne(int obj)
    {
        editor.clearAllMarks();
        editor.setObjectMarked(obj);
        editor.deleteMarkedObjects();
    }

    void event(const char* name, const std::string& formula)
    {
        std::strcpy(Mission_events[Num_mission_events].name, name);
        Mission_events[Num_mission_events].formula = read_formula(formula);
        ASSERT_GE(Mission_events[Num_mission_events].formula, 0) << formula;
        ++Num_mission_events;
    }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    int wedge = -1;
    int box = -1;
};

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
    const int fighterOrders = Ships[plain].accepted_orders;

    starter.team = playerTeam + 1;
    EXPECT_EQ(Ships[Objects[ship()].instance].accepted_orders, 0) << "another team than the player's";
    starter.team = playerTeam;
    EXPECT_EQ(Ships[Objects[ship()].instance].accepted_orders, fighterOrders);

    const int type = ship_class_type_of(box);
    ASSERT_GE(type, 0);
    const int savedOrders = Ship_types[type].player_orders;
    Ship_types[type].player_orders = 0x4000 | 0x9;
    starter.team = Species_info[Ship_info[box].species].default_iff;
    const int cargo = ship(nullptr, box);
    Ship_types[type].player_orders = savedOrders;
    ASSERT_EQ(Ships[Objects[cargo].instance].team, starter.team);
    EXPECT_EQ(Ships[Objects[cargo].instance].accepted_orders, 0x9) << "the type's orders without Depart";

    const float savedHull = Ship_info[wedge].max_hull_strength;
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
    EXPECT_FALSE(editor.shieldSystemEquals(teams, types));
    editor.applyShieldSystem(teams, types);
    EXPECT_TRUE(editor.shieldSystemEquals(teams, types));
    // Team 1 is mixed too: each of its ships keeps its flag.
    const bool expected[] = {false, true, true, false};
    for (std::size_t i = 0; i < objs.size(); ++i) {
        EXPECT_EQ(Objects[objs[i]].flags[Object::Object_Flags::No_shields], expected[i]) << i;
    }

    types[wedge] = mvo::kest::ShieldsOn;
    editor.applyShieldSystem(teams, types);
    for (int obj : objs) {
        EXPECT_FALSE(Objects[obj].flags[Object::Object_Flags::No_shields]);
    }
}

TEST_F(ObjectEditing, TheLastPlayerStartStaysAndAnotherBecomesTheStartShip)
{
    const int first = editor.createPlayerStart();
    deleteOne(first);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message, "Must have at least 1 player starting point!");
    EXPECT_EQ(provider.boxes[0].type, DialogType::Error);
    EXPECT_EQ(Objects[first].type, OBJ_START);
    EXPECT_FALSE(Objects[first].flags[Object::Object_Flags::Marked]);
    EXPECT_EQ(Player_starts, 1);

    const int second = editor.createPlayerStart();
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
    event("Ambush", "( is-destroyed-delay 0 \"Alpha 1\" \"Alpha 3\" )");
    provider.boxes.clear();

    provider.answers = {MessageButton::Yes};
    deleteOne(a1);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message,
        "Ship \"Alpha 1\" is referenced by event \"Ambush\" (possibly more sexps).\nDo you want to delete it "
        "anyway?\n\n(click Cancel to go to the reference)");
    EXPECT_EQ(Objects[a1].type, OBJ_NONE);
    EXPECT_EQ(atoms(Mission_events[0].formula),
        (std::vector<std::string>{"is-destroyed-delay", "0", "<Alpha 1>", "Alpha 1"}));
    EXPECT_EQ(Wings[0].wave_count, 2);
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

TEST_F(ObjectEditing, TheOnlyShipOfAWingTakesTheWingAlongAfterTheWingsQuestion)
{
    const int b = ship();
    ASSERT_EQ(form("Beta", {b}), 0);
    event("Arrived", "( has-arrived-delay 0 \"Beta\" )");
    provider.boxes.clear();

    provider.answers = {MessageButton::No};
    deleteOne(b);
    ASSERT_EQ(provider.boxes.size(), 1u);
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
    event("Patrol", "( is-destroyed-delay 0 \"" + path + "\" \"" + path + ":1\" )");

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

TEST_F(ObjectEditing, CancelStopsAMultipleDeletionAndEarlierDeletionsStay)
{
    const int a = ship("A");
    const int b = ship("B");
    const int c = ship("C");
    event("Watch", "( is-destroyed-delay 0 \"B\" )");
    editor.setObjectMarked(a);
    editor.setObjectMarked(b);
    editor.setObjectMarked(c);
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
    ai_goal& goal = Ai_info[Ships[Objects[guard].instance].ai_index].goals[0];
    goal.ai_mode = AI_GOAL_GUARD;
    std::strcpy(goal.target_name, "Convoy");

    editor.renameShip(Objects[target].instance, "Freighter");
    EXPECT_STREQ(goal.target_name, "Freighter");

    provider.answers = {MessageButton::Yes};
    deleteOne(target);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].message,
        "Ship \"Freighter\" is referenced by the initial orders of ship \"Escort\" (possibly \nmore initial orders).  "
        "Do you want to delete it anyway?\n\n(click Cancel to go to the reference)");
    EXPECT_EQ(goal.ai_mode, AI_GOAL_NONE);
}

TEST_F(ObjectEditing, AReinforcementShipAsksAndYesRemovesItsEntry)
{
    const int relief = ship("Relief");
    const int other = ship("Other");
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
    EXPECT_STREQ(Reinforcements[0].name, "Other");
    EXPECT_EQ(Objects[other].type, OBJ_SHIP);
}

TEST_F(ObjectEditing, AnInvalidatedLongNameStillFitsAName)
{
    const std::string longName(NAME_LENGTH - 1, 'x');
    const int obj = ship(longName.c_str());
    event("Long", "( is-destroyed-delay 0 \"" + longName + "\" )");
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
    model.deleteMarkedShips();
    EXPECT_EQ(Objects[a].type, OBJ_NONE);
    EXPECT_EQ(Objects[b].type, OBJ_NONE);
    EXPECT_EQ(Objects[keep].type, OBJ_SHIP);
    EXPECT_EQ(editor.getNumMarked(), 0);
}

} // namespace
