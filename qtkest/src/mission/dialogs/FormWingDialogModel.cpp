/*
 * Checks a name typed for a new wing and accepts or refuses it; forming the wing is not done here.
 * The setter stores the text as typed, and commit trims it, asks nameProblem for the first
 * objection and shows that in a box. The name is compared, without regard to case, with the wings,
 * ships, teams, target priority groups and waypoint paths in the mission's global lists, then
 * tested for its form and length.
 */
#include "mission/dialogs/FormWingDialogModel.h"

#include "mission/Editor.h"
#include "mission/util.h"

#include "globalincs/pstypes.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"

#include <QCoreApplication>

#include <cctype>
#include <cstring>
#include <strings.h>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// Member names add " n" to the wing's name, and a ship name holds 31 bytes.
constexpr std::size_t MAX_WING_NAME_BYTES = NAME_LENGTH - 3;

// Argument order matters: the first is a C string from the mission's tables, the second the typed
// name.
bool same_name(const char* a, const std::string& b)
{
    return strcasecmp(a, b.c_str()) == 0;
}

// Alpha, Alpha 1 and Alpha 12 are names the wing would give its members;
// Alphas and Alpha 1b are not.
bool is_member_name_of(const char* shipName, const std::string& wing)
{
    if (strncasecmp(shipName, wing.c_str(), wing.size()) != 0) {
        return false;
    }
    // The match above proves that shipName has at least wing.size() characters, so this points at
    // most at its terminator.
    const char* rest = shipName + wing.size();
    if (*rest == '\0') {
        return true;
    }
    // A number must follow the blank: for the wing Alpha, a ship called "Alpha " with nothing
    // after the blank is no member name.
    if (*rest != ' ' || rest[1] == '\0') {
        return false;
    }
    for (++rest; *rest != '\0'; ++rest) {
        // The cast is needed because isdigit is undefined for negative values, which bytes of
        // UTF-8 text can be where char is signed.
        if (!std::isdigit(static_cast<unsigned char>(*rest))) {
            return false;
        }
    }
    return true;
}

// Free functions have no tr() of their own, so the translation context is named explicitly. The
// text must contain %1, which the name replaces.
std::string format_name(const char* text, const std::string& name)
{
    return QCoreApplication::translate("FormWingDialogModel", text).arg(QString::fromStdString(name)).toStdString();
}

} // namespace

FormWingDialogModel::FormWingDialogModel(QObject* parent, EditorViewport* viewport)
    : AbstractDialogModel(parent, viewport)
{
}

void FormWingDialogModel::setName(const std::string& newName)
{
    updateString(name, newName);
}

// Answers the first problem found, or an empty string for a usable name. It changes nothing, and
// expects the name to be trimmed already, as commit does.
std::string FormWingDialogModel::nameProblem() const
{
    if (name.empty()) {
        return tr("You must give a name before you can continue.").toStdString();
    }
    for (const wing& w : Wings) {
        // Slots with a wave count of 0 are passed over, so a name left in one does not block its
        // reuse.
        if (w.wave_count > 0 && same_name(w.name, name)) {
            return format_name("The name \"%1\" is already being used by another wing", name);
        }
    }
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        // The type is tested first because instance is an index into Ships only for these objects.
        if ((objp->type == OBJ_SHIP || objp->type == OBJ_START) &&
            is_member_name_of(Ships[objp->instance].ship_name, name)) {
            return tr("This wing name is already being used by a ship").toStdString();
        }
    }
    for (int i = 0; i < Num_iffs; ++i) {
        if (same_name(Iff_teams[i].iff_name, name)) {
            return format_name("The name \"%1\" is already being used by a team", name);
        }
    }
    for (const ai_target_priority& group : Ai_tp_list) {
        if (same_name(group.name, name)) {
            return format_name("The name \"%1\" is already being used by a target priority group", name);
        }
    }
    for (const waypoint_list& path : Mission_waypoint_lists) {
        if (same_name(path.get_name(), name)) {
            return tr("This wing name is already being used by a waypoint path").toStdString();
        }
    }
    if (name[0] == '<') {
        return tr("Wing names not allowed to begin with <").toStdString();
    }
    // The answer describes what the name holds, not the name itself, and fills the %1 of the
    // message.
    const std::string held = name_file_problem(name);
    if (!held.empty()) {
        return format_name("Wing names may not hold %1, which a mission file cannot keep in a name", held);
    }
    // Counted in bytes: a name of 29 bytes plus " 1" just fills the 31 bytes of a ship name.
    if (name.size() > MAX_WING_NAME_BYTES) {
        return tr("Wing names may be at most %1 bytes long").arg(MAX_WING_NAME_BYTES).toStdString();
    }
    return {};
}

bool FormWingDialogModel::commit()
{
    // Trimming comes first so that a name of blanks only is caught as empty and "Alpha " is
    // compared as Alpha. It alters the member itself, so the trimmed name remains after the call,
    // also when refused.
    trim_leading_blanks(name);
    trim_trailing_blanks(name);
    const std::string problem = nameProblem();
    if (problem.empty()) {
        return true;
    }
    showButtonDialog(DialogType::Error, tr("Error").toStdString(), problem, {MessageButton::Ok});
    return false;
}

// Nothing to undo: the typed name lives only in this model.
void FormWingDialogModel::discard() {}

} // namespace dialogs
} // namespace kest
} // namespace mvo
