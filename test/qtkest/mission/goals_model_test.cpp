// The mission goals dialog model: its working copy, the change check and the
// commit, which stores the formulas from the dialog's tree and renames the
// references to renamed and deleted goals.
#include "mission/dialogs/MissionGoalsDialogModel.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "ui/widgets/sexp_tree.h"

#include "editor_test_support.h"

#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>
#include <string>

using mvo::kest::Editor;
using mvo::kest::sexp_tree;
using mvo::kest::dialogs::MissionGoalsDialogModel;

namespace {

class GoalsModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_goals();
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
        tree.initializeEditor(&editor, nullptr);
    }
    void TearDown() override { reset_goals(); }

    static void reset_goals()
    {
        for (int i = 0; i < Num_goals; ++i) {
            sexp_free_formula(Mission_goals[i].formula);
            Mission_goals[i] = mission_goal();
        }
        Num_goals = 0;
        The_mission.game_type = 0;
    }

    static int read(const std::string& text)
    {
        load_default_file_text(text.data(), text.size());
        reset_parse_position();
        return sexp_read_formula();
    }

    static void add_goal(const char* name, int type, const char* formula, const char* text = "text")
    {
        mission_goal& goal = Mission_goals[Num_goals++];
        goal = mission_goal();
        std::strcpy(goal.name, name);
        std::strcpy(goal.message, text);
        goal.type = type;
        goal.formula = read(formula);
    }

    // Loads the model and its formulas into the tree as the dialog does.
    void load(MissionGoalsDialogModel& model)
    {
        model.setGoalTree(&tree);
        model.initializeData();
        tree.resetPool();
        for (int i = 0; i < model.goalCount(); ++i) {
            mission_goal& goal = model.goalList()[i];
            goal.formula = tree.loadRootFormula(goal.formula, true, "true");
        }
    }

    // The text of the first argument of the goal's formula.
    static std::string first_argument(int goal)
    {
        const int formula = Mission_goals[goal].formula;
        return Sexp_nodes[Sexp_nodes[formula].rest].text;
    }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    sexp_tree tree;
};

TEST_F(GoalsModel, LoadsTheMissionsGoalsWithNoneCurrent)
{
    add_goal("", SECONDARY_GOAL | INVALID_GOAL, "( true )");
    add_goal("Escort", PRIMARY_GOAL, "( false )");
    MissionGoalsDialogModel model(nullptr, view);
    QSignalSpy changed(&model, &MissionGoalsDialogModel::modelChanged);
    load(model);

    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(model.goalCount(), 2);
    EXPECT_STREQ(model.goalList()[0].name, "<unnamed>");
    EXPECT_EQ(model.goalOrigin(1), 1);
    EXPECT_FALSE(model.isCurrentGoalValid());
    model.setShownGoalType(SECONDARY_GOAL);
    EXPECT_TRUE(model.isGoalShown(model.goalList()[0]));
    EXPECT_FALSE(model.isGoalShown(model.goalList()[1]));

    // The kind changes, the invalid mark stays.
    model.selectGoal(0);
    model.setGoalKind(PRIMARY_GOAL);
    EXPECT_EQ(model.selectedGoal().type, PRIMARY_GOAL | INVALID_GOAL);
    model.setGoalInvalid(false);
    EXPECT_EQ(model.selectedGoal().type, PRIMARY_GOAL);
}

TEST_F(GoalsModel, FormulaAndMusicChangesAreStoredWithoutCountingAsChanges)
{
    add_goal("Escort", PRIMARY_GOAL, "( true )");
    MissionGoalsDialogModel model(nullptr, view);
    load(model);
    model.selectGoal(0);
    model.setGoalNoMusic(true);
    tree.selectNode(model.goalList()[0].formula);
    tree.replaceOperator("false");
    EXPECT_FALSE(model.hasPendingChanges());

    QSignalSpy mission_changed(&editor, &Editor::missionChanged);
    EXPECT_TRUE(model.commit());
    EXPECT_EQ(mission_changed.count(), 0);
    EXPECT_EQ(Mission_goals[0].goal_flags, MGF_NO_MUSIC);
    EXPECT_STREQ(Sexp_nodes[Mission_goals[0].formula].text, "false");

    // Texts compare without case; the score, team and kind count.
    MissionGoalsDialogModel again(nullptr, view);
    load(again);
    again.selectGoal(0);
    again.setGoalName("ESCORT");
    EXPECT_FALSE(again.hasPendingChanges());
    again.setGoalTeam(1);
    EXPECT_TRUE(again.hasPendingChanges());
    EXPECT_TRUE(again.commit());
    EXPECT_EQ(mission_changed.count(), 1);
    EXPECT_EQ(Mission_goals[0].team, 1);
}

// A team-versus-team mission may hold a goal of no team (-1): OK keeps it
// and stops nothing.
TEST_F(GoalsModel, AGoalOfNoTeamInATeamMissionIsCommittedAsItIs)
{
    The_mission.game_type = MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_TEAMS;
    add_goal("Anyone", PRIMARY_GOAL, "( true )");
    Mission_goals[0].team = -1;
    add_goal("Second team", PRIMARY_GOAL, "( true )");
    Mission_goals[1].team = 1;
    MissionGoalsDialogModel model(nullptr, view);
    load(model);
    model.selectGoal(1);
    model.setGoalScore(10);

    dialog_exception_mode = true;
    bool committed = false;
    EXPECT_NO_THROW(committed = model.commit());
    dialog_exception_mode = false;
    EXPECT_TRUE(committed);
    EXPECT_EQ(Mission_goals[0].team, -1);
    EXPECT_EQ(Mission_goals[1].team, 1);
    EXPECT_EQ(Mission_goals[1].score, 10);
}

TEST_F(GoalsModel, CommitRenamesReferencesOfRenamedAndDeletedGoalsOnce)
{
    const std::string long_name(31, 'L');
    add_goal("A", PRIMARY_GOAL, "( is-goal-true-delay \"B\" 0 )");
    add_goal("B", PRIMARY_GOAL, "( is-goal-true-delay \"A\" 0 )");
    add_goal("C", PRIMARY_GOAL, "( is-goal-true-delay \"D\" 0 )");
    add_goal("D", BONUS_GOAL, "( is-goal-true-delay \"C\" 0 )");
    add_goal(long_name.c_str(), PRIMARY_GOAL, "( true )");
    const int watcher = read("( when ( is-goal-true-delay \"" + long_name + "\" 0 ) ( do-nothing ) )");

    MissionGoalsDialogModel model(nullptr, view);
    load(model);
    // B deleted and A renamed B; C and D swap names; the long name deleted.
    model.removeGoalByFormula(model.goalList()[4].formula);
    model.removeGoalByFormula(model.goalList()[1].formula);
    model.selectGoal(0);
    model.setGoalName("B");
    model.selectGoal(1);
    model.setGoalName("D");
    model.selectGoal(2);
    model.setGoalName("C");
    ASSERT_EQ(model.goalCount(), 3);
    EXPECT_EQ(model.goalOrigin(1), 2);

    EXPECT_TRUE(model.commit());
    ASSERT_EQ(Num_goals, 3);
    EXPECT_STREQ(Mission_goals[0].name, "B");
    EXPECT_EQ(first_argument(0), "<B>");
    // C's formula named D, now called C, and the other way round.
    EXPECT_EQ(first_argument(1), "C");
    EXPECT_EQ(first_argument(2), "D");
    EXPECT_EQ(Mission_goals[2].type, BONUS_GOAL);
    // The marker of a 31-character name keeps within a token.
    const int condition = Sexp_nodes[Sexp_nodes[watcher].rest].first;
    EXPECT_EQ(std::string(Sexp_nodes[Sexp_nodes[condition].rest].text), "<" + std::string(29, 'L') + ">");
    sexp_free_formula(watcher);
}

// A name the mission file cannot keep is refused as it is typed, and the
// goal keeps its name; blanks at the ends, which the reader drops, are taken
// while the name is typed and left out by the commit.
TEST_F(GoalsModel, NamesAreTakenAsTheFileKeepsThem)
{
    add_goal("Escort", PRIMARY_GOAL, "( true )");
    MissionGoalsDialogModel model(nullptr, view);
    load(model);
    model.selectGoal(0);
    for (const char* name : {"Escort \"A\"", "Escort;A", "Escort\nA", "Escort !* A"}) {
        SCOPED_TRACE(name);
        provider.boxes.clear();
        EXPECT_FALSE(model.setGoalName(name));
        ASSERT_EQ(provider.boxes.size(), 1u);
        EXPECT_EQ(provider.boxes[0].title, "Invalid Goal Name");
        EXPECT_STREQ(model.goalList()[0].name, "Escort");
    }
    EXPECT_EQ(provider.boxes[0].message,
        "Goal names may not hold \"!*\", which a mission file cannot keep in a name.\nThe goal keeps its name.");

    provider.boxes.clear();
    EXPECT_TRUE(model.setGoalName(" Escort "));
    EXPECT_TRUE(model.setGoalName(" Escort A\t"));
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_TRUE(model.commit());
    EXPECT_STREQ(Mission_goals[0].name, "Escort A");
}

TEST_F(GoalsModel, NamesAreCutOnACharacterBoundaryAndNewGoalsAreBounded)
{
    MissionGoalsDialogModel model(nullptr, view);
    load(model);
    model.setShownGoalType(BONUS_GOAL);
    for (int i = 0; i < MAX_GOALS; ++i) {
        model.appendGoal();
    }
    const mission_goal& goal = model.goalList()[0];
    EXPECT_EQ(goal.type, BONUS_GOAL);
    EXPECT_STREQ(goal.name, "Goal name");
    EXPECT_STREQ(goal.message, "Mission goal text");
    EXPECT_EQ(goal.score, 0);
    EXPECT_EQ(goal.team, 0);
    EXPECT_EQ(model.goalOrigin(0), -1);

    // 30 letters and a two-byte character: the character does not fit.
    model.selectGoal(0);
    model.setGoalName(std::string(30, 'x') + "\xc3\xa9");
    EXPECT_EQ(std::string(goal.name), std::string(30, 'x'));
    model.setGoalMessage(std::string(126, 'y') + "\xc3\xa9");
    EXPECT_EQ(std::strlen(goal.message), 126u);

    dialog_exception_mode = true;
    EXPECT_THROW(model.appendGoal(), os::dialogs::AssertException);
    dialog_exception_mode = false;
    EXPECT_EQ(model.goalCount(), MAX_GOALS);
}

} // namespace
