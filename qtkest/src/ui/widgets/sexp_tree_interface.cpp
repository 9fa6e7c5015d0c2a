// The base answers of the host interface: the mission as the engine holds it.
#include "ui/widgets/sexp_tree.h"

#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "sexp/operator_codes.h"
#include "sexp/sexp_types.h"

#include <algorithm>

namespace mvo {
namespace kest {

// Delegates with the default options: formulas have label items and these may be deleted.
// LabelsRenamable is not among them, so the context menu greys Edit Data on a label.
SexpTreeEditorInterface::SexpTreeEditorInterface()
    : SexpTreeEditorInterface(TreeFlags{TreeOption::RootsHaveLabels, TreeOption::LabelsDeletable})
{
}

SexpTreeEditorInterface::SexpTreeEditorInterface(const TreeFlags& flags) : m_options(flags) {}

SexpTreeEditorInterface::~SexpTreeEditorInterface() = default;

bool SexpTreeEditorInterface::hasOwnMessages() const
{
    // The built-in messages are counted in Num_messages too, so only a surplus over them means
    // that the mission has its own.
    return Num_messages > Num_builtin_messages;
}

std::vector<std::string> SexpTreeEditorInterface::listMessageNames() const
{
    std::vector<std::string> names;
    const int count = std::min(Num_messages, static_cast<int>(Messages.size()));
    // Starts behind the built-in messages: with 3 built-in of 5 in total, the names at 3 and 4 are
    // returned. The upper bound is also held to the size of Messages.
    for (int i = std::max(Num_builtin_messages, 0); i < count; ++i) {
        names.emplace_back(Messages[i].name);
    }
    return names;
}

std::vector<std::string> SexpTreeEditorInterface::listGoalNames(const std::string&) const
{
    std::vector<std::string> names;
    for (int i = 0; i < Num_goals; ++i) {
        names.emplace_back(Mission_goals[i].name);
    }
    return names;
}

// The three previous-goal operators are available even with no goals in this mission; any other
// code needs at least one.
bool SexpTreeEditorInterface::goalArgumentAvailable(int op_code) const
{
    switch (op_code) {
    case OP_IS_PREVIOUS_GOAL_TRUE:
    case OP_IS_PREVIOUS_GOAL_FALSE:
    case OP_IS_PREVIOUS_GOAL_INCOMPLETE:
        return true;
    default:
        return Num_goals != 0;
    }
}

std::vector<std::string> SexpTreeEditorInterface::listEventNames(const std::string&) const
{
    std::vector<std::string> names;
    for (int i = 0; i < Num_mission_events; ++i) {
        names.emplace_back(Mission_events[i].name);
    }
    return names;
}

// Follows the same rule as goalArgumentAvailable, with events in place of goals.
bool SexpTreeEditorInterface::eventArgumentAvailable(int op_code) const
{
    switch (op_code) {
    case OP_IS_PREVIOUS_EVENT_TRUE:
    case OP_IS_PREVIOUS_EVENT_FALSE:
    case OP_IS_PREVIOUS_EVENT_INCOMPLETE:
        return true;
    default:
        return Num_mission_events != 0;
    }
}

std::vector<std::string> SexpTreeEditorInterface::listMissionNames() const
{
    return {The_mission.name};
}

bool SexpTreeEditorInterface::missionNameAvailable() const
{
    return The_mission.name[0] != '\0';
}

// Decides which operators the context menu offers as a replacement for a formula's root.
int SexpTreeEditorInterface::rootReturnKind() const
{
    return SEXP_RET_BOOL;
}

// False makes the menu disable operators carrying the 0x1000 bit, true those carrying 0x2000.
bool SexpTreeEditorInterface::operatorMarkChoice() const
{
    return false;
}

} // namespace kest
} // namespace mvo
