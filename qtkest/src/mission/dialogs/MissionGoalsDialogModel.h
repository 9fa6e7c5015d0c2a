// The model of the mission goals dialog: a working copy of the mission's
// goals (primary, secondary and bonus), which goal of the mission each came
// from, and the kind the dialog shows. While the dialog is open a goal's
// formula is the root of its formula in the dialog's tree; the commit stores
// the formulas from that tree and renames the references to renamed and
// deleted goals. Main thread only.
#pragma once

#include "mission/dialogs/AbstractDialogModel.h"

#include "mission/missiongoals.h"

#include <string>

namespace mvo {
namespace kest {

class sexp_tree;

namespace dialogs {

class MissionGoalsDialogModel : public AbstractDialogModel {
public:
    MissionGoalsDialogModel(QObject* parent, EditorViewport* viewport);

    // Copies the mission's goals; none is current.
    void initializeData();

    bool isCurrentGoalValid() const;
    void selectGoal(int goal);
    mission_goal& selectedGoal();
    int currentGoal() const { return cur_goal; }
    // The working goals; the first goalCount() are in use.
    mission_goal* goalList() { return goals; }
    const mission_goal* goalList() const { return goals; }
    int goalCount() const { return m_num_goals; }
    // The mission goal a working goal came from, -1 for a new one.
    int goalOrigin(int goal) const { return goal_origin[goal]; }

    void setShownGoalType(int type) { shown_goal_type = type; }
    int shownGoalType() const { return shown_goal_type; }
    bool isGoalShown(const mission_goal& goal) const;
    // The tree the commit stores the formulas from; not owned.
    void setGoalTree(sexp_tree* tree) { goal_tree = tree; }

    // Setters of the selected goal. Texts are UTF-8, cut on a character
    // boundary to fit their fields. A name the mission file cannot keep (see
    // name_file_problem; blanks at its ends are trimmed by the commit) is
    // refused with a box, and the goal keeps its name: false.
    bool setGoalName(const std::string& name);
    void setGoalMessage(const std::string& message);
    void setGoalScore(int score);
    void setGoalTeam(int team);
    // The kind, keeping the invalid mark.
    void setGoalKind(int kind);
    void setGoalInvalid(bool invalid);
    void setGoalNoMusic(bool no_music);

    // A new goal of the shown kind at the end; the caller gives it its
    // formula. At most MAX_GOALS.
    mission_goal& appendGoal();
    void replaceGoalFormula(int old_formula, int new_formula);
    void removeGoalByFormula(int formula);

    // Whether the count, or a goal's name, text, type, score or team, differs
    // from the mission's (formulas and flags are not compared).
    bool hasPendingChanges() const;

    // Writes the working goals into the mission, their names without blanks
    // at the ends; always true.
    bool commit() override;
    void discard() override;

private:
    int cur_goal = -1;
    int m_num_goals = 0;
    int goal_origin[MAX_GOALS] = {};
    mission_goal goals[MAX_GOALS];
    int shown_goal_type = PRIMARY_GOAL;
    sexp_tree* goal_tree = nullptr;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
