// The mission goals dialog: its form, the kinds shown one at a time, new goals,
// the limit of thirty, the close question and the commit through the model.
#include "ui/dialogs/MissionGoalsDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/MissionGoalsDialogModel.h"

#include "dialog_test_support.h"
#include "editor_test_support.h"

#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "sexp/sexp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>

using mvo::kest::Editor;
using mvo::kest::SexpTreeEditorInterface;
using mvo::kest::sexp_tree;
using mvo::kest::dialogs::MissionGoalsDialog;

namespace {

// Tests prepare the global goal table with add_goal() and then call open(), which builds the
// dialog over it; what the dialog commits is read back from the same globals. The table is emptied
// before and after each test, so goals and their formula nodes do not leak into the next one.
class MissionGoalsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_goals();
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
    }
    void TearDown() override
    {
        // The dialog goes first: the fixture's members are destroyed after TearDown, so without
        // this it would still be alive while the goals are cleared under it.
        dialog.reset();
        reset_goals();
    }

    static void reset_goals()
    {
        // The formula is freed before the record is overwritten, because the record holds the
        // index of its nodes. Num_goals bounds the loop and so is zeroed after it.
        for (int i = 0; i < Num_goals; ++i) {
            sexp_free_formula(Mission_goals[i].formula);
            Mission_goals[i] = mission_goal();
        }
        Num_goals = 0;
        The_mission.game_type = 0;
    }

    static void add_goal(const char* name, int type, const char* formula)
    {
        // The slot is counted and then filled, so the caller must keep Num_goals below MAX_GOALS.
        // Assigning a fresh record clears what the slot held, so a test sets extra fields such as
        // the score after this call.
        mission_goal& goal = Mission_goals[Num_goals++];
        goal = mission_goal();
        std::strcpy(goal.name, name);
        std::strcpy(goal.message, "text");
        goal.type = type;
        goal.formula = dialog_test::read_formula(formula);
    }

    void open()
    {
        // On a second open() in one test the new dialog is built before the old one is destroyed.
        // Widget pointers taken from the old one are dead afterwards; tree is looked up anew here,
        // and tests must fetch the others again.
        dialog = std::make_unique<MissionGoalsDialog>(nullptr, view);
        tree = dialog->findChild<sexp_tree*>("goalEventTree");
        // A fatal assertion leaves just this function, so callers wrap open() in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_NE(tree, nullptr);
    }

    template <typename T>
    T* child(const char* name) const
    {
        // ASSERT_NE cannot be used in a function that returns a value. A missing widget is
        // recorded as a failure under its name, and the null pointer still goes back to the
        // caller.
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QStringList shown_names() const
    {
        // Top-level items are the goal labels, in the order shown; the formula nodes beneath them
        // are not visited.
        QStringList names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            names << tree->topLevelItem(i)->text(0);
        }
        return names;
    }

    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    void ok() { QTest::mouseClick(child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton); }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    std::unique_ptr<MissionGoalsDialog> dialog;
    sexp_tree* tree = nullptr;
};

TEST_F(MissionGoalsDialogTest, FormAndInterface)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(dialog->objectName(), "mvo__kest__dialogs__MissionGoalsDialog");
    EXPECT_EQ(dialog->windowTitle(), "Mission Objectives");
    EXPECT_EQ(dialog->size(), QSize(578, 579));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // With several base classes the interface part can lie at another address than the dialog
    // itself. The upcast adjusts the pointer, and qt_metacast must return that same adjusted
    // address.
    SexpTreeEditorInterface* host = dialog.get();
    EXPECT_EQ(dialog->qt_metacast("SexpTreeEditorInterface"), static_cast<void*>(host));
    EXPECT_EQ(tree->editorInterface(), host);
    EXPECT_TRUE(host->options()[mvo::kest::TreeOption::LabelsDeletable]);
    EXPECT_FALSE(host->options()[mvo::kest::TreeOption::LabelsRenamable]);
    EXPECT_EQ(child<QLineEdit>("goalName")->maxLength(), 31);
    EXPECT_EQ(child<QLineEdit>("goalDescription")->maxLength(), 127);
    EXPECT_EQ(child<QComboBox>("goalTeamCombo")->itemText(2), "None");
    EXPECT_FALSE(child<QLineEdit>("goalName")->isEnabled());
}

TEST_F(MissionGoalsDialogTest, OneKindAtATimeAndNewGoalsOfTheShownKind)
{
    add_goal("Scout", SECONDARY_GOAL, "( true )");
    add_goal("Guard", SECONDARY_GOAL | INVALID_GOAL, "( false )");
    ASSERT_NO_FATAL_FAILURE(open());
    // The list starts on primary goals and both goals here are secondary, so it is empty at first.
    // In displayTypeCombo index 0 is primary, 1 secondary and 2 bonus.
    EXPECT_TRUE(shown_names().isEmpty());
    child<QComboBox>("displayTypeCombo")->setCurrentIndex(1);
    EXPECT_EQ(shown_names(), QStringList({"Scout", "Guard"}));

    // Choosing a goal shows it; moving it to bonus goals takes it out of the
    // list with its invalid mark.
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_EQ(child<QLineEdit>("goalName")->text(), "Guard");
    EXPECT_TRUE(child<QCheckBox>("objectiveInvalidCheck")->isChecked());
    child<QComboBox>("goalTypeCombo")->setCurrentIndex(2);
    EXPECT_EQ(shown_names(), QStringList({"Scout"}));
    EXPECT_FALSE(dialog->model()->isCurrentGoalValid());
    // Kind and invalid mark share the type field, so a change of kind must replace the kind bits
    // alone: SECONDARY_GOAL | INVALID_GOAL becomes BONUS_GOAL | INVALID_GOAL. The goal also keeps
    // its place, index 1, in the model.
    EXPECT_EQ(dialog->model()->goalList()[1].type, BONUS_GOAL | INVALID_GOAL);

    child<QComboBox>("displayTypeCombo")->setCurrentIndex(2);
    click("newObjectiveBtn");
    // Guard was moved to this kind above, and the new goal is appended after it under the default
    // name.
    EXPECT_EQ(shown_names(), QStringList({"Guard", "Goal name"}));
    ASSERT_TRUE(dialog->model()->isCurrentGoalValid());
    const mission_goal& goal = dialog->model()->selectedGoal();
    EXPECT_EQ(goal.type, BONUS_GOAL);
    EXPECT_EQ(goal.score, 0);
    EXPECT_EQ(goal.team, 0);
    // While the dialog is open, a goal's formula is a node index in the tree. After OK it is an
    // index into Sexp_nodes, which is why the same check further down reads that table.
    EXPECT_STREQ(tree->node(goal.formula).text, "true");
    EXPECT_EQ(child<QLineEdit>("goalName")->text(), "Goal name");

    // The name typed shows in the tree too; OK writes the goals.
    QLineEdit* name = child<QLineEdit>("goalName");
    // Selecting the default name first makes the typed keys replace it instead of extending it.
    name->selectAll();
    QTest::keyClicks(name, "Rescue");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Rescue");
    // A character a mission file cannot keep in a name is refused as it is
    // typed: the field and the tree show the goal's name.
    QTest::keyClicks(name, ";");
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].title, "Invalid Goal Name");
    EXPECT_EQ(name->text(), "Rescue");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Rescue");
    child<QCheckBox>("noCompletionMusicCheck")->setChecked(true);
    ok();
    ASSERT_EQ(Num_goals, 3);
    EXPECT_STREQ(Mission_goals[2].name, "Rescue");
    EXPECT_EQ(Mission_goals[2].type, BONUS_GOAL);
    EXPECT_EQ(Mission_goals[2].goal_flags, MGF_NO_MUSIC);
    EXPECT_STREQ(Sexp_nodes[Mission_goals[2].formula].text, "true");
}

// Scores far above 99, and penalties, show and are kept when another setting
// changes; a large score typed in is committed whole.
TEST_F(MissionGoalsDialogTest, ScoresKeepLargeAndNegativeValues)
{
    add_goal("Escort", PRIMARY_GOAL, "( true )");
    add_goal("Spare", PRIMARY_GOAL, "( true )");
    Mission_goals[0].score = 150;
    Mission_goals[1].score = -300;
    ASSERT_NO_FATAL_FAILURE(open());
    child<QComboBox>("displayTypeCombo")->setCurrentIndex(0);
    QSpinBox* score = child<QSpinBox>("goalScore");
    // Both goals are shown in turn before anything is changed, so a score box with too narrow a
    // range would already have cut -300 or 150 by the time OK writes the goals.
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_EQ(score->value(), -300);
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(score->value(), 150);
    child<QCheckBox>("noCompletionMusicCheck")->setChecked(true);
    ok();
    EXPECT_EQ(Mission_goals[0].goal_flags, MGF_NO_MUSIC);
    EXPECT_EQ(Mission_goals[0].score, 150);
    EXPECT_EQ(Mission_goals[1].score, -300);

    ASSERT_NO_FATAL_FAILURE(open());
    child<QComboBox>("displayTypeCombo")->setCurrentIndex(0);
    // The box fetched before belonged to the dialog that open() has just replaced.
    score = child<QSpinBox>("goalScore");
    tree->setCurrentItem(tree->topLevelItem(0));
    dialog_test::type_over(score, "2500");
    tree->setCurrentItem(tree->topLevelItem(1));
    dialog_test::type_over(score, "-4000");
    // The second score is still being edited when OK is pressed; the first was left by choosing
    // another goal. Both ways must keep the typed value.
    ok();
    EXPECT_EQ(Mission_goals[0].score, 2500);
    EXPECT_EQ(Mission_goals[1].score, -4000);
}

TEST_F(MissionGoalsDialogTest, ThirtyGoalsAtMost)
{
    // One goal short of the limit, so that a single click reaches it. All are primary, the kind
    // shown at the start, so a goal's index is also its row in the tree.
    for (int i = 0; i < MAX_GOALS - 1; ++i) {
        add_goal(("Goal " + std::to_string(i)).c_str(), PRIMARY_GOAL, "( true )");
    }
    ASSERT_NO_FATAL_FAILURE(open());
    QPushButton* button = child<QPushButton>("newObjectiveBtn");
    EXPECT_TRUE(button->isEnabled());
    click("newObjectiveBtn");
    EXPECT_EQ(dialog->model()->goalCount(), MAX_GOALS);
    EXPECT_FALSE(button->isEnabled());

    // Deleting the new goal's label enables the button again.
    tree->setCurrentItem(tree->topLevelItem(MAX_GOALS - 1));
    tree->deleteCurrent();
    EXPECT_EQ(dialog->model()->goalCount(), MAX_GOALS - 1);
    EXPECT_TRUE(button->isEnabled());
    // The commit leaves MAX_GOALS - 1 goals in the table, so the next add_goal() takes the last
    // slot.
    ok();

    // Opened with thirty, the button starts disabled.
    add_goal("Last", PRIMARY_GOAL, "( true )");
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(child<QPushButton>("newObjectiveBtn")->isEnabled());
}

TEST_F(MissionGoalsDialogTest, ReferencesFollowRenamedAndDeletedGoals)
{
    add_goal("Alpha", PRIMARY_GOAL, "( true )");
    add_goal("Beta", PRIMARY_GOAL, "( true )");
    // Watch refers to the other two goals by name, so a rename and a deletion must both be carried
    // into its formula.
    add_goal("Watch", PRIMARY_GOAL, "( and ( is-goal-true-delay \"Alpha\" 0 ) ( is-goal-true-delay \"Beta\" 0 ) )");
    ASSERT_NO_FATAL_FAILURE(open());
    tree->setCurrentItem(tree->topLevelItem(0));
    QLineEdit* name = child<QLineEdit>("goalName");
    name->selectAll();
    QTest::keyClicks(name, "Gamma");
    tree->setCurrentItem(tree->topLevelItem(1));
    tree->deleteCurrent();
    ok();

    ASSERT_EQ(Num_goals, 2);
    // With Beta deleted, Watch moves from index 2 to 1. Its formula starts at the "and" node;
    // following rest leads to one list node per argument, whose first is the operator of that
    // call, and the goal name is the node after the operator.
    const int condition = Mission_goals[1].formula;
    const int first = Sexp_nodes[Sexp_nodes[condition].rest].first;
    const int second = Sexp_nodes[Sexp_nodes[Sexp_nodes[condition].rest].rest].first;
    EXPECT_STREQ(Sexp_nodes[Sexp_nodes[first].rest].text, "Gamma");
    // A reference to a deleted goal is kept as its name in angle brackets, so Beta turns into
    // <Beta>.
    EXPECT_STREQ(Sexp_nodes[Sexp_nodes[second].rest].text, "<Beta>");
}

TEST_F(MissionGoalsDialogTest, ClosingAsksOnlyAfterAChange)
{
    add_goal("Alpha", PRIMARY_GOAL, "( true )");

    // Unchanged: no question, nothing written.
    ASSERT_NO_FATAL_FAILURE(open());
    dialog->show();
    EXPECT_TRUE(dialog->close());

    // A formula edit alone asks; Cancel stays, No discards.
    ASSERT_NO_FATAL_FAILURE(open());
    dialog->show();
    tree->selectNode(dialog->model()->goalList()[0].formula);
    tree->replaceOperator("false");
    // The answer has to be arranged before close(), which does not return until the box has been
    // answered. What the box showed is read from seen afterwards.
    auto seen = dialog_test::answer_next_box(QMessageBox::Cancel);
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Close");
    EXPECT_EQ(seen->text, "Do you want to keep your changes?");
    EXPECT_TRUE(dialog->isVisible());
    dialog_test::answer_next_box(QMessageBox::No);
    EXPECT_TRUE(dialog->close());
    EXPECT_STREQ(Sexp_nodes[Mission_goals[0].formula].text, "true");

    // Yes commits.
    ASSERT_NO_FATAL_FAILURE(open());
    dialog->show();
    tree->selectNode(dialog->model()->goalList()[0].formula);
    tree->replaceOperator("false");
    dialog_test::answer_next_box(QMessageBox::Yes);
    EXPECT_TRUE(dialog->close());
    // Answering Yes ends the dialog with the same result as OK, not merely hidden.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_STREQ(Sexp_nodes[Mission_goals[0].formula].text, "false");
}

} // namespace
