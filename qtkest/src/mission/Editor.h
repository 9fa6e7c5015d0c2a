// The editor's one document: the mission lives in the engine's tables, and
// the Editor keeps what the engine does not (current and marked objects, wing
// positions, shield settings, the subsystem highlight), owns the 3D views,
// clears and loads missions and tells views and dialogs of every change.
// Main thread only; every connection is direct.
#pragma once

#include "mission/IDialogProvider.h"

#include "math/vecmat.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class EditorViewport;
class object;
class ship_subsys;
class waypoint;
class waypoint_list;

namespace os {
class Viewport;
}

namespace mvo {
namespace kest {

class Editor : public QObject {
    Q_OBJECT

public:
    Editor();
    ~Editor() override;

    // Makes the engine hold an empty mission (without a player start).
    void clearMission();
    // Runs once the engine is up: the creation kinds and an empty mission.
    void initialSetup();

    // A view drawing into window; the editor owns it.
    EditorViewport* createEditorViewport(os::Viewport* window);
    void setActiveViewport(EditorViewport* viewport);
    EditorViewport* getActiveViewport() const { return activeViewport; }
    const std::vector<std::unique_ptr<EditorViewport>>& getViewports() const { return viewports; }

    int getNumMarked() const { return numMarked; }
    void setObjectMarked(int obj);
    void unmarkObject(int obj);
    void selectObject(int obj);
    void selectCurrentObject(int obj);
    void clearAllMarks();
    void hideMarkedObjects();
    void showHiddenObjects();

    // Whether players start in the wing (a starting wing, or in a
    // team-versus-team mission a team's wing).
    bool isPlayerWing(int wing) const;
    void count_wing_weapons(int* counts, int wing) const;
    void count_team_weapons(int team, int* counts) const;

    // Asks every view's renderer for a redraw.
    void updateAllViewports();

    bool selectNextSubsystem();
    void advanceSubsystemHighlight();
    void cancelSubsystemHighlight();

    // The question or message goes to the active view's dialog provider,
    // before any view is activated to the first view that has one; with none
    // the text is logged and answered as a box closed without a button.
    MessageButton showButtonDialog(DialogType type, const std::string& title, const std::string& message,
        const MessageButtons& buttons);

    int jumpNodeCreationKind = 0;
    int waypointCreationKind = 0;

    int Wing_objects[75][6];

    int currentObject = -1;
    int cur_wing = -1;
    int cur_ship = -1;
    int cur_wing_index = -1;
    waypoint* cur_waypoint = nullptr;
    waypoint_list* cur_waypoint_list = nullptr;

    bool subsystemHighlightOn = false;
    object* subsystemHighlightObject = nullptr;
    ship_subsys* subsystemHighlight = nullptr;

    int currentModelIndex = -1;

    std::vector<int> Shield_sys_teams;
    std::vector<int> Shield_sys_types;

    int deleteStopped;
    bool wingDeleteInProgress = false;

signals:
    void missionLoaded(const std::string& filepath);
    void missionChanged();
    void currentObjectChanged(int new_obj);
    void objectMarkingChanged(int obj, bool marked);

public slots:
    void update();

private:
    void resetSubsystemHighlight();
    void setCurrentObjectFields(int obj);
    // The next counting subsystem of the highlighted ship after
    // subsystemHighlight, wrapping; null when the ship has none.
    ship_subsys* nextHighlightSubsystem() const;

    std::vector<std::unique_ptr<EditorViewport>> viewports;
    EditorViewport* activeViewport = nullptr;
    int numMarked = 0;
};

} // namespace kest
} // namespace mvo

Q_DECLARE_METATYPE(std::string)
