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

    // An empty mission with one player start (the main window's New).
    void createDefaultMission();
    // Makes the engine hold an empty mission (without a player start).
    void clearMission();
    // Reads a mission file and fixes it up for editing; false (with an empty
    // mission in place) when it cannot be read.
    bool loadMission(const std::string& filepath);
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

    // Creates a ship of the class; its object is still to be committed. -1
    // when no ship can be created.
    int createShip(const matrix* orient, const vec3d* pos, int shipClass);
    // A player start of currentModelIndex at the origin; -1 (and the count
    // of player starts as it was) when its ship cannot be created.
    int createPlayerStart();
    bool hasDuplicateShipName(int ship) const;
    void fixDuplicateShipName(int ship);
    // A waypoint at pos after the waypoint of the packed instance after (-1:
    // first of a new path); its object (still to be committed), -1 when the
    // object table is full.
    int createWaypoint(const vec3d* pos, int after);
    // A copy of a ship, player start (copied as an ordinary ship) or
    // waypoint at the source's place, flagged Temp_marked as a fresh
    // duplicate and still to be committed; -1 when none can be made. Copied
    // waypoints follow the last copied one in its new path; null starts the
    // next copy on a path of its own and returns 0.
    int duplicateObject(object* source);

    // Asks every view's renderer for a redraw.
    void updateAllViewports();

    bool selectNextSubsystem();
    void advanceSubsystemHighlight();
    // The step back: the previous counting subsystem of the highlighted ship,
    // wrapping; nothing when the highlight is off, a reset when the current
    // object is not the highlighted ship or the ship has none.
    void selectPreviousSubsystem();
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

    // The View menu's double-fine-gridlines switch; no drawing reads it.
    bool doubleFineGridlines = false;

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

    // Load fix-ups, run by loadMission: wing members take their wing's
    // names, and each team's loadout gets what its starting wings carry.
    void nameWingMembers();
    void fixTeamLoadouts();
    // Ships keep their alternate class names and callsigns as text.
    void takeShipNameIndices();

private:
    // The ship and every reference to it take the name.
    void renameShipReferences(int ship, const char* name);

    void resetSubsystemHighlight();
    void setCurrentObjectFields(int obj);
    // The next counting subsystem of the highlighted ship after
    // subsystemHighlight, wrapping; null when the ship has none.
    ship_subsys* nextHighlightSubsystem() const;
    // The same backwards, before subsystemHighlight.
    ship_subsys* previousHighlightSubsystem() const;

    std::vector<std::unique_ptr<EditorViewport>> viewports;
    EditorViewport* activeViewport = nullptr;
    int numMarked = 0;
};

// The name of the ship at a 1-based position of a wing: "Alpha 2", and for a
// wing "Alpha#Red" "Alpha 2#Red".
std::string wing_member_name(const char* wing, int position);

// Every AI order of the reference kind (1 ship, 2 wing, 3 player start,
// 4 waypoint, 5 waypoint path) that targets old_name targets new_name; a new
// name beginning with '<' (a deleted thing) drops the order.
void ai_update_goal_references(int kind, const char* old_name, const char* new_name);
// The mission's texture replacements of a ship follow its new name.
void rename_texture_replacement_ship(const char* old_name, const char* new_name);

} // namespace kest
} // namespace mvo

Q_DECLARE_METATYPE(std::string)
