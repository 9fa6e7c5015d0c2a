// The model of the waypoint path and jump node editor: the name of the path of
// the current waypoint, or of the current jump node, and a list of every path
// and jump node to mark instead. It follows the editor's current object,
// marking and mission by itself; a commit checks the new name against every
// other name in the mission before renaming. Main thread only.
#pragma once

#include "mission/dialogs/AbstractDialogModel.h"

#include <string>
#include <utility>
#include <vector>

class waypoint_list;
class jump_node;

namespace mvo {
namespace kest {
namespace dialogs {

class WaypointEditorDialogModel : public AbstractDialogModel {
    Q_OBJECT

public:
    // Element ids: a path is WAYPOINT_ID_BASE + its place in the path list, a
    // jump node JUMP_NODE_ID_BASE + its place in the jump node list.
    static constexpr int WAYPOINT_ID_BASE = 9000;
    static constexpr int JUMP_NODE_ID_BASE = 8000;

    using Element = std::pair<std::string, int>;

    WaypointEditorDialogModel(QObject* parent, EditorViewport* viewport);

    // Rebuilds the list and takes the name of the current path or jump node;
    // emits modelChanged.
    void initializeData();

    const std::string& getCurrentName() const { return _currentName; }
    int getCurrentElementId() const { return _currentElementId; }
    // Whether a path or jump node is being edited.
    bool isEnabled() const { return _enabled; }
    const std::vector<Element>& getElements() const { return _elements; }

    // Stores the name (UTF-8) and emits modelChanged, changed or not.
    void setCurrentName(const std::string& name);

    // Another path or jump node: the pending name is committed first; once
    // it is taken, the editor marks the chosen path's waypoints or the
    // chosen jump node. The current id and unknown ids do nothing.
    void selectElement(int id);

    // False when the user kept a refused name (Cancel), or when a second
    // conflict came up in the same commit; the name then stays as typed.
    bool commit() override;
    void discard() override;

    // Asks whether to restore the old name; true when the commit must stop.
    // Once per commit: a later call stops it without asking.
    bool showConflictError(const std::string& message, const std::string& title);

private:
    void updateElementList();
    // The current waypoint must lie on the editor's current path.
    void checkCurrentWaypoint() const;
    // Commits what is pending, then takes the editor's new current object.
    void followCurrentObject();
    // The path or jump node whose name the model holds, while it is still
    // one of the mission's; null otherwise.
    waypoint_list* shownPath() const;
    jump_node* shownJumpNode() const;
    bool commitPathName(waypoint_list* path);
    bool commitJumpNodeName(jump_node* node);
    // A new name the mission file cannot keep (see name_file_problem) is
    // refused as a conflict is: message takes what it holds as %1, OK
    // restores oldName; true when the commit must stop.
    bool refuseFileProblem(const QString& message, const char* oldName, const std::string& title);

    std::string _currentName;
    // The path or jump node shown; compared only, never followed, until it
    // is found in its list again.
    const waypoint_list* _shownPath = nullptr;
    const jump_node* _shownJumpNode = nullptr;
    int _currentElementId = -1;
    bool _enabled = false;
    std::vector<Element> _elements;
    bool _bypassErrors = false;
    // Set while a commit runs: a conflict box takes the activation from the
    // dialog, whose deactivation would commit again inside it.
    bool _committing = false;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
