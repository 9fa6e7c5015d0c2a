/*
 * Lets the user rename a waypoint path or jump node and choose another one to edit. Signals from
 * the editor lead to initializeData, which reads the mission into a working name, a list of
 * elements and a pointer to the path or jump node shown. Typing changes only the working name;
 * commit cuts it to the field's size, runs it through a table of checks and then renames the item
 * together with the references to it. A refused name ends in one question per commit: OK puts the
 * old name back and Cancel stops the commit. The flags _committing and _bypassErrors keep a commit
 * from running inside itself and from asking twice.
 */
#include "mission/dialogs/WaypointEditorDialogModel.h"

#include "mission/Editor.h"
#include "mission/dialogs/reference_names.h"
#include "mission/util.h"

#include "globalincs/pstypes.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "sexp/sexp.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"

#include <strings.h>

#include <iterator>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// Compares without regard to case, so "alpha" clashes with a wing called "Alpha".
bool same_name(const std::string& name, const char* other)
{
    return strcasecmp(name.c_str(), other) == 0;
}

// The check that stops a name: where it is already used, and the message.
struct NameCheck {
    // Gets the working name and the item being renamed. Checks that need no exception for the item
    // itself ignore self.
    bool (*taken)(const std::string& name, const void* self);
    const char* message;
};

bool used_by_wing(const std::string& name, const void*)
{
    for (int i = 0; i < MAX_WINGS; ++i) {
        if (same_name(name, Wings[i].name)) {
            return true;
        }
    }
    return false;
}

// Player starts count too: like ships, they find their name in Ships through the object's
// instance.
bool used_by_ship(const std::string& name, const void*)
{
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if ((ptr->type == OBJ_SHIP || ptr->type == OBJ_START) && same_name(name, Ships[ptr->instance].ship_name)) {
            return true;
        }
    }
    return false;
}

bool used_by_team(const std::string& name, const void*)
{
    for (int i = 0; i < Num_iffs; ++i) {
        if (same_name(name, Iff_teams[i].iff_name)) {
            return true;
        }
    }
    return false;
}

bool used_by_priority_group(const std::string& name, const void*)
{
    for (const ai_target_priority& group : Ai_tp_list) {
        if (same_name(name, group.name)) {
            return true;
        }
    }
    return false;
}

// self: the path being renamed, which is no other path.
bool used_by_path(const std::string& name, const void* self)
{
    for (const waypoint_list& path : Mission_waypoint_lists) {
        if (&path != self && same_name(name, path.get_name())) {
            return true;
        }
    }
    return false;
}

// Has no exception for self, so it serves the path table only; a jump node would always clash with
// its own name here. Jump nodes use used_by_other_jump_node instead.
bool used_by_jump_node(const std::string& name, const void*)
{
    for (const jump_node& node : Jump_nodes) {
        if (same_name(name, node.get_name())) {
            return true;
        }
    }
    return false;
}

// Bracketed texts have other uses: deleted_reference_name builds "<name>", and ship anchors read
// "<any friendly>". An empty name passes this check.
bool begins_with_bracket(const std::string& name, const void*)
{
    return !name.empty() && name[0] == '<';
}

// self: the jump node being renamed.
bool used_by_other_jump_node(const std::string& name, const void* self)
{
    const jump_node* found = jump_node_by_name(name.c_str());
    return found != nullptr && found != self;
}

// The checks run in this order, and the first that hits supplies the message shown. Each message
// must say what OK does, because the box itself offers only OK and Cancel.
const NameCheck PATH_CHECKS[] = {
    {used_by_wing, "This waypoint path name is already being used by a wing\nPress OK to restore old name"},
    {used_by_ship, "This waypoint path name is already being used by a ship\nPress OK to restore old name"},
    {used_by_team, "This waypoint path name is already being used by a team.\nPress OK to restore old name"},
    {used_by_priority_group,
        "This waypoint path name is already being used by a target "
                                                       "priority group.\nPress OK to restore old name"},
    {used_by_path, "This waypoint path name is already being used "
                                                                  "by another waypoint path\nPress OK to restore "
                                                                  "old name"},
    {used_by_jump_node, "This waypoint path name is already being used by a jump node\nPress OK to restore old "
                            "name"},
    {begins_with_bracket,
        "Waypoint names not allowed to begin with <\nPress OK to "
                                                       "restore old name"},
};

// used_by_path gets a jump node as self here, which is the address of no path, so every path is
// compared.
const NameCheck JUMP_NODE_CHECKS[] = {
    {used_by_wing, "This jump node name is already being used by a wing\nPress OK to restore old name"},
    {used_by_ship, "This jump node name is already being used by a ship\nPress OK to restore old name"},
    {used_by_team, "This jump node name is already being used by a team.\nPress OK to restore old name"},
    {used_by_priority_group,
        "This jump node name is already being used by a target "
                                                       "priority group.\nPress OK to restore old name"},
    {used_by_path, "This jump node name is already being used by a waypoint path\nPress OK to restore old name"},
    {begins_with_bracket, "Jump node names not allowed to begin with <\nPress OK to restore old name"},
    {used_by_other_jump_node,
        "This jump node name is already being used by another jump "
                                                       "node\nPress OK to restore old name"},
};

// The jump node whose object obj is; null for none.
jump_node* jump_node_of_object(int obj)
{
    // Each node visited must already have its object; -1 would mean that it has none.
    for (jump_node& node : Jump_nodes) {
        Assertion(node.get_objnum() != -1, "m_objnum != -1");
        if (node.get_objnum() == obj) {
            return &node;
        }
    }
    return nullptr;
}

// The name cut to what a path's or jump node's name field holds, without
// the blanks at its ends, which the mission file's reader drops.
std::string fitted_name(std::string name)
{
    // Trimmed before the cut so that leading blanks use up none of the field's bytes, and again
    // afterwards because the cut can leave a blank at the end. If byte 31 of a 40-byte name is a
    // blank, the cut keeps 31 bytes and the second trim leaves 30.
    trim_blanks(name);
    char field[NAME_LENGTH];
    copy_utf8_field(field, sizeof(field), name);
    trim_blanks(field);
    return field;
}

// The editor's current path while it is still one of the mission's: a
// deleted waypoint is unmarked, and so reported, after its path went.
waypoint_list* current_path(const Editor* editor)
{
    waypoint_list* path = editor->cur_waypoint_list;
    return path != nullptr && waypoint_list_index(path) >= 0 ? path : nullptr;
}

} // namespace

// Checks the editor's state and changes nothing. The index is tested before Objects is read with
// it, since there may be no current object.
void WaypointEditorDialogModel::checkCurrentWaypoint() const
{
    const int current = _editor->currentObject;
    if (!query_valid_object(current) || Objects[current].type != OBJ_WAYPOINT) {
        return;
    }
    // A waypoint on its way out of its path is no longer its path's.
    const waypoint* wpt = waypoint_by_object(current);
    if (wpt != nullptr && wpt->get_objnum() == current) {
        Assertion(_editor->cur_waypoint_list == find_waypoint_list_with_instance(Objects[current].instance),
            "_editor->cur_waypoint_list == find_waypoint_list_with_instance(Objects[_editor->currentObject].instance)");
    }
}

// A change of the current object or the marking commits the pending name first. A change of the
// mission only reloads, so a name typed but not yet committed gives way to the stored one.
WaypointEditorDialogModel::WaypointEditorDialogModel(QObject* parent, EditorViewport* viewport)
    : AbstractDialogModel(parent, viewport)
{
    connect(_editor, &Editor::currentObjectChanged, this, &WaypointEditorDialogModel::followCurrentObject);
    connect(_editor, &Editor::objectMarkingChanged, this, &WaypointEditorDialogModel::followCurrentObject);
    connect(_editor, &Editor::missionChanged, this, &WaypointEditorDialogModel::initializeData);
    initializeData();
}

void WaypointEditorDialogModel::updateElementList()
{
    _elements.clear();
    _currentElementId = -1;

    int index = 0;
    for (const waypoint_list& path : Mission_waypoint_lists) {
        _elements.emplace_back(path.get_name(), WAYPOINT_ID_BASE + index++);
    }
    index = 0;
    for (const jump_node& node : Jump_nodes) {
        _elements.emplace_back(node.get_name(), JUMP_NODE_ID_BASE + index);
        if (node.get_objnum() == _editor->currentObject) {
            _currentElementId = JUMP_NODE_ID_BASE + index;
        }
        ++index;
    }

    // Comes after the jump nodes so that a current path wins over a current jump node, the same
    // precedence as in initializeData.
    if (waypoint_list* path = current_path(_editor)) {
        _currentElementId = WAYPOINT_ID_BASE + waypoint_list_index(path);
    }
}

void WaypointEditorDialogModel::initializeData()
{
    _enabled = true;
    updateElementList();

    const int current = _editor->currentObject;
    checkCurrentWaypoint();

    jump_node* node = nullptr;
    // Both pointers are cleared before one is set, so at most one of them is ever set; commit
    // relies on this to know what the name belongs to.
    _shownPath = nullptr;
    _shownJumpNode = nullptr;
    if (waypoint_list* path = current_path(_editor)) {
        _currentName = path->get_name();
        _shownPath = path;
    } else if (query_valid_object(current) && Objects[current].type == OBJ_JUMP_NODE &&
               (node = jump_node_of_object(current)) != nullptr) {
        _currentName = node->get_name();
        _shownJumpNode = node;
    } else {
        _currentName.clear();
        _enabled = false;
    }
    emit modelChanged();
}

void WaypointEditorDialogModel::followCurrentObject()
{
    // A name typed for the path or jump node shown is its own, also when
    // the editor moves on before the window lost the activation.
    if (!_committing) {
        // The result is not used: the reload below follows even after Cancel and replaces the
        // typed text. Inside a running commit this step is left out, and only the reload takes
        // place.
        commit();
    }
    initializeData();
}

// The stored pointer is const and may be stale. The pointer returned comes from the list itself,
// so commit can rename through it.
waypoint_list* WaypointEditorDialogModel::shownPath() const
{
    // The lists keep their elements in place: one still in its list is the
    // one shown, whatever came or went beside it.
    for (waypoint_list& path : Mission_waypoint_lists) {
        if (&path == _shownPath) {
            return &path;
        }
    }
    return nullptr;
}

jump_node* WaypointEditorDialogModel::shownJumpNode() const
{
    for (jump_node& node : Jump_nodes) {
        if (&node == _shownJumpNode) {
            return &node;
        }
    }
    return nullptr;
}

// Changes the working name only; the mission keeps its old name until commit.
void WaypointEditorDialogModel::setCurrentName(const std::string& name)
{
    _currentName = name;
    emit modelChanged();
}

void WaypointEditorDialogModel::selectElement(int id)
{
    if (id == _currentElementId) {
        return;
    }
    const int pathCount = static_cast<int>(Mission_waypoint_lists.size());
    const int nodeCount = static_cast<int>(Jump_nodes.size());

    // With three paths the valid ids are 9000 to 9002; with none the range is empty.
    if (id >= WAYPOINT_ID_BASE && id < WAYPOINT_ID_BASE + pathCount) {
        // Committed before any mark is touched, so that Cancel leaves the marking as it was. Once
        // the marks change, followCurrentObject may reload the name.
        if (!commit()) {
            return;
        }
        _editor->clearAllMarks();
        const int path = id - WAYPOINT_ID_BASE;
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
            if (ptr->type == OBJ_WAYPOINT && waypoint_list_of_instance(ptr->instance) == path) {
                _editor->setObjectMarked(OBJ_INDEX(ptr));
            }
        }
        return;
    }

    if (id >= JUMP_NODE_ID_BASE && id < JUMP_NODE_ID_BASE + nodeCount) {
        if (!commit()) {
            return;
        }
        _editor->clearAllMarks();
        int count = id - JUMP_NODE_ID_BASE;
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
            if (ptr->type == OBJ_JUMP_NODE && count-- == 0) {
                _editor->setObjectMarked(OBJ_INDEX(ptr));
                break;
            }
        }
    }
}

bool WaypointEditorDialogModel::showConflictError(const std::string& message, const std::string& title)
{
    if (_bypassErrors) {
        return true;
    }
    // Set before the box opens, so that a call arriving while it is shown opens no second one.
    // commit clears the flag at its start.
    _bypassErrors = true;
    MessageButtons buttons;
    buttons.set(MessageButton::Ok);
    buttons.set(MessageButton::Cancel);
    return showButtonDialog(DialogType::Error, title, message, buttons) == MessageButton::Cancel;
}

bool WaypointEditorDialogModel::refuseFileProblem(const QString& message, const char* oldName, const std::string& title)
{
    const std::string problem = name_file_problem(_currentName);
    // An unchanged name passes even if it has the problem. A name just restored by one of the
    // table checks therefore passes as well.
    if (problem.empty() || _currentName == oldName) {
        return false;
    }
    if (showConflictError(message.arg(QString::fromStdString(problem)).toStdString(), title)) {
        return true;
    }
    setCurrentName(oldName);
    return false;
}

bool WaypointEditorDialogModel::commit()
{
    // Reached when the open conflict box makes the dialog commit again; the outer commit still
    // decides about the name.
    if (_committing) {
        return false;
    }
    _committing = true;
    _bypassErrors = false;

    checkCurrentWaypoint();

    // The path or jump node the name was shown for, which the editor's
    // current object may have left already.
    bool result = true;
    // With nothing shown, neither branch runs and the commit succeeds.
    if (waypoint_list* path = shownPath()) {
        result = commitPathName(path);
    } else if (jump_node* node = shownJumpNode()) {
        result = commitJumpNodeName(node);
    }
    _committing = false;
    return result;
}

bool WaypointEditorDialogModel::commitPathName(waypoint_list* path)
{
    // The name field holds 31 bytes: a longer name is cut before it is checked.
    const std::string fitted = fitted_name(_currentName);
    // The cut name goes back into the model, so that the text shown, checked and written is the
    // same.
    if (fitted != _currentName) {
        setCurrentName(fitted);
    }
    const std::string title = "Error";
    for (const NameCheck& check : PATH_CHECKS) {
        if (!check.taken(_currentName, path)) {
            continue;
        }
        if (showConflictError(check.message, title)) {
            return false;
        }
        // The loop goes on with the restored name. If that name clashes in a later check,
        // showConflictError stops the commit without a further question; otherwise the commit ends
        // as a success with the old name.
        setCurrentName(path->get_name());
    }
    if (refuseFileProblem(tr("Waypoint names may not hold %1, which a mission file cannot keep in a name\nPress OK "
                             "to restore old name"),
            path->get_name(), title)) {
        return false;
    }

    // Copied before set_name, because the references below are still found by the old name.
    const std::string oldName = path->get_name();
    path->set_name(_currentName.c_str());
    // This comparison is exact, unlike the checks: "patrol" to "Patrol" is a real rename and
    // updates the references.
    if (oldName == _currentName) {
        return true;
    }
    // Formulas, AI goals and texture replacements refer to the path by its name as text, so each
    // has to be rewritten.
    sexp_replace_string_atoms(oldName.c_str(), _currentName.c_str());
    ai_update_goal_references(REF_TYPE_WAYPOINT, oldName.c_str(), _currentName.c_str());
    rename_texture_replacement_ship(oldName.c_str(), _currentName.c_str());
    // Each waypoint is named by its path and number ("Patrol:2"): those
    // names follow the path's.
    const int count = static_cast<int>(path->get_waypoints().size());
    // Numbers start at 1: renaming "Patrol" with two waypoints to "Route" turns "Patrol:1" and
    // "Patrol:2" into "Route:1" and "Route:2".
    for (int k = 1; k <= count; ++k) {
        const std::string oldPoint = oldName + ":" + std::to_string(k);
        const std::string newPoint = _currentName + ":" + std::to_string(k);
        sexp_replace_string_atoms(oldPoint.c_str(), newPoint.c_str());
        ai_update_goal_references(REF_TYPE_WAYPOINT, oldPoint.c_str(), newPoint.c_str());
    }
    // Sent last, so that listeners find the name and its references already in agreement. This
    // model listens too and reloads at once.
    emit _editor->missionChanged();
    return true;
}

// Takes the same steps as commitPathName, with the jump node's own table and no numbered point
// names to follow.
bool WaypointEditorDialogModel::commitJumpNodeName(jump_node* node)
{
    const std::string fitted = fitted_name(_currentName);
    if (fitted != _currentName) {
        setCurrentName(fitted);
    }
    const std::string title = "Error";
    for (const NameCheck& check : JUMP_NODE_CHECKS) {
        if (!check.taken(_currentName, node)) {
            continue;
        }
        if (showConflictError(check.message, title)) {
            return false;
        }
        setCurrentName(node->get_name());
    }
    if (refuseFileProblem(tr("Jump node names may not hold %1, which a mission file cannot keep in a name\nPress "
                             "OK to restore old name"),
            node->get_name(), title)) {
        return false;
    }

    // Copied before the rename, as the formulas are searched for the old name afterwards.
    const std::string oldName = node->get_name();
    jump_node_rename(node, _currentName.c_str());
    if (oldName == _currentName) {
        return true;
    }
    sexp_replace_string_atoms(oldName.c_str(), _currentName.c_str());
    emit _editor->missionChanged();
    return true;
}

void WaypointEditorDialogModel::discard() {}

} // namespace dialogs
} // namespace kest
} // namespace mvo
