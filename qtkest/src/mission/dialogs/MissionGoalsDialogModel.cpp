/*
 * Edits go to a fixed array of working goals and reach Mission_goals only in commit.
 * initializeData fills the array and records in goal_origin the mission index each goal started
 * from; appendGoal and removeGoalByFormula keep the two arrays in step. Setters work on the goal
 * at cur_goal, so selectGoal comes before them. commit compares first, then gathers old and new
 * names, overwrites the mission's goals and renames the references last; it takes the formulas
 * from the tree given through setGoalTree.
 */
#include "mission/dialogs/MissionGoalsDialogModel.h"

#include "mission/Editor.h"
#include "mission/dialogs/reference_names.h"
#include "mission/util.h"
#include "ui/widgets/sexp_tree.h"

#include "globalincs/pstypes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_types.h"
#include "parse/string_utils.h"

#include <cstring>
#include <utility>
#include <vector>

namespace mvo {
namespace kest {
namespace dialogs {

MissionGoalsDialogModel::MissionGoalsDialogModel(QObject* parent, EditorViewport* viewport)
    : AbstractDialogModel(parent, viewport)
{
}

void MissionGoalsDialogModel::initializeData()
{
    m_num_goals = Num_goals;
    for (int i = 0; i < m_num_goals; ++i) {
        // The whole goal is copied, so a field without a setter here goes back with the commit as
        // it came.
        goals[i] = Mission_goals[i];
        goal_origin[i] = i;
        if (goals[i].name[0] == '\0') {
            std::strcpy(goals[i].name, "<unnamed>");
        }
    }
    cur_goal = -1;
    emit modelChanged();
}

bool MissionGoalsDialogModel::isCurrentGoalValid() const
{
    return cur_goal >= 0 && cur_goal < m_num_goals;
}

void MissionGoalsDialogModel::selectGoal(int goal)
{
    cur_goal = goal;
    emit modelChanged();
}

mission_goal& MissionGoalsDialogModel::selectedGoal()
{
    Assertion(cur_goal >= 0 && cur_goal < m_num_goals, "Current goal index is not valid!");
    return goals[cur_goal];
}

bool MissionGoalsDialogModel::isGoalShown(const mission_goal& goal) const
{
    return (goal.type & GOAL_TYPE_MASK) == shown_goal_type;
}

bool MissionGoalsDialogModel::setGoalName(const std::string& name)
{
    Assertion(isCurrentGoalValid(), "Current goal is not valid!");
    // Blanks at the ends are dropped by the commit: one typed before the
    // next word is no fault.
    std::string trimmed = name;
    trim_blanks(trimmed);
    const std::string problem = name_file_problem(trimmed);
    const bool taken = problem.empty();
    if (taken) {
        copy_utf8_field(goals[cur_goal].name, sizeof(goals[cur_goal].name), name);
    } else {
        showButtonDialog(DialogType::Error, tr("Invalid Goal Name").toStdString(),
            tr("Goal names may not hold %1, which a mission file cannot keep in a name.\nThe goal keeps its name.")
                .arg(QString::fromStdString(problem))
                .toStdString(),
            {MessageButton::Ok});
    }
    // Sent after a refusal too, so that a view reading the model shows the kept name again in
    // place of the typed one.
    emit modelChanged();
    return taken;
}

void MissionGoalsDialogModel::setGoalMessage(const std::string& message)
{
    Assertion(isCurrentGoalValid(), "Current goal is not valid!");
    copy_utf8_field(goals[cur_goal].message, sizeof(goals[cur_goal].message), message);
    emit modelChanged();
}

void MissionGoalsDialogModel::setGoalScore(int score)
{
    Assertion(isCurrentGoalValid(), "Current goal is not valid!");
    goals[cur_goal].score = score;
    emit modelChanged();
}

void MissionGoalsDialogModel::setGoalTeam(int team)
{
    Assertion(isCurrentGoalValid(), "Current goal is not valid!");
    goals[cur_goal].team = team;
}

void MissionGoalsDialogModel::setGoalKind(int kind)
{
    mission_goal& goal = selectedGoal();
    // The mark shares the type word with the kind, so assigning the kind alone would clear it.
    const bool invalid = (goal.type & INVALID_GOAL) != 0;
    goal.type = kind;
    if (invalid) {
        goal.type |= INVALID_GOAL;
    }
    emit modelChanged();
}

void MissionGoalsDialogModel::setGoalInvalid(bool invalid)
{
    Assertion(isCurrentGoalValid(), "Current goal is not valid!");
    if (invalid) {
        goals[cur_goal].type |= INVALID_GOAL;
    } else {
        goals[cur_goal].type &= ~INVALID_GOAL;
    }
}

void MissionGoalsDialogModel::setGoalNoMusic(bool no_music)
{
    Assertion(isCurrentGoalValid(), "Current goal is not valid!");
    if (no_music) {
        goals[cur_goal].goal_flags |= MGF_NO_MUSIC;
    } else {
        goals[cur_goal].goal_flags &= ~MGF_NO_MUSIC;
    }
}

// The reference points into the working array: once an earlier goal is removed, the same slot
// holds the next goal.
mission_goal& MissionGoalsDialogModel::appendGoal()
{
    Assertion(m_num_goals < MAX_GOALS, "m_num_goals < MAX_GOALS");
    mission_goal& goal = goals[m_num_goals];
    goal = mission_goal();
    goal.type = shown_goal_type;
    // Without an origin, commit makes no rename pair for this goal.
    goal_origin[m_num_goals] = -1;
    std::strcpy(goal.name, "Goal name");
    std::strcpy(goal.message, "Mission goal text");
    goal.score = 0;
    goal.team = 0;
    goal.satisfied = 0;
    goal.goal_flags = 0;
    ++m_num_goals;
    return goal;
}

// The formula, a root in the dialog's tree, is the key by which a goal is found here and in
// removeGoalByFormula; the first match is taken.
void MissionGoalsDialogModel::replaceGoalFormula(int old_formula, int new_formula)
{
    int i = 0;
    while (i < m_num_goals && goals[i].formula != old_formula) {
        ++i;
    }
    Assertion(i < m_num_goals, "i < m_num_goals");
    if (i < m_num_goals) {
        goals[i].formula = new_formula;
    }
    emit modelChanged();
}

void MissionGoalsDialogModel::removeGoalByFormula(int formula)
{
    int goal = 0;
    while (goal < m_num_goals && goals[goal].formula != formula) {
        ++goal;
    }
    Assertion(goal < m_num_goals, "goal < m_num_goals");
    if (goal >= m_num_goals) {
        return;
    }
    // Origins move with their goals: removing the second of origins 0, 1, 2 leaves 0, 2, so the
    // last goal is still known as mission goal 2.
    for (int i = goal; i < m_num_goals - 1; ++i) {
        goals[i] = goals[i + 1];
        goal_origin[i] = goal_origin[i + 1];
    }
    --m_num_goals;
    emit modelChanged();
}

bool MissionGoalsDialogModel::hasPendingChanges() const
{
    if (Num_goals != m_num_goals) {
        return true;
    }
    // The counts are equal here, so one index fits both arrays. Goals are compared by position,
    // not by origin.
    for (int i = 0; i < Num_goals; ++i) {
        const mission_goal& working = goals[i];
        const mission_goal& mission = Mission_goals[i];
        if (stricmp_ascii(working.name, mission.name) != 0 || stricmp_ascii(working.message, mission.message) != 0 ||
            working.type != mission.type || working.score != mission.score || working.team != mission.team) {
            return true;
        }
    }
    return false;
}

bool MissionGoalsDialogModel::commit()
{
    Assertion(goal_tree != nullptr, "goal_tree != nullptr");
    // Trimmed before the comparison and the name pairs, so that blanks at the ends of a name count
    // neither as a change nor as a rename.
    for (int i = 0; i < m_num_goals; ++i) {
        trim_blanks(goals[i].name);
    }
    // The loop that copies the goals overwrites these formula numbers, so the old formulas are
    // freed while they are still known.
    for (int i = 0; i < Num_goals; ++i) {
        sexp_free_formula(Mission_goals[i].formula);
    }
    // Has to be asked before Num_goals and Mission_goals are overwritten, while there is still a
    // difference to find.
    const bool changed = hasPendingChanges();
    // From here satisfied serves as a mark for "still has a working goal". The mark does not last
    // in the goals in use, because the copy below replaces them whole.
    for (int i = 0; i < Num_goals; ++i) {
        Mission_goals[i].satisfied = 0;
    }

    std::vector<std::pair<std::string, std::string>> names;
    for (int i = 0; i < m_num_goals; ++i) {
        if (goal_origin[i] >= 0) {
            names.emplace_back(Mission_goals[goal_origin[i]].name, goals[i].name);
            Mission_goals[goal_origin[i]].satisfied = 1;
        }
    }
    // What is still unmarked was deleted. With mission goals A, B, C and B removed, the origins 0
    // and 2 pair A and C with their working names, and B is paired with its
    // deleted_reference_name.
    for (int i = 0; i < Num_goals; ++i) {
        if (Mission_goals[i].satisfied == 0) {
            names.emplace_back(Mission_goals[i].name, deleted_reference_name(Mission_goals[i].name));
        }
    }

    Num_goals = m_num_goals;
    for (int i = 0; i < m_num_goals; ++i) {
        // A team of -1, which a mission file may hold, is no team's goal, in
        // a team-versus-team mission too: it is stored as it is.
        Mission_goals[i] = goals[i];
        // The working formula is a tree root, which means nothing to the mission; storeFormula
        // gives the number to keep.
        Mission_goals[i].formula = goal_tree != nullptr ? goal_tree->storeFormula(goals[i].formula) : -1;
    }

    // All pairs at once: a goal renamed to a deleted goal's name keeps its
    // references, and swapped names swap.
    sexp_rename_references_at_once(names, SEXP_ARG_GOAL_NAME);

    if (changed) {
        emit _editor->missionChanged();
    }
    return true;
}

void MissionGoalsDialogModel::discard() {}

} // namespace dialogs
} // namespace kest
} // namespace mvo
