// The editor's one document: the mission lives in the engine's tables, and
// the Editor keeps what the engine does not (current and marked objects, wing
// positions, shield settings, the subsystem highlight), owns the 3D views,
// clears and loads missions and tells views and dialogs of every change.
// Main thread only; every connection is direct.
#pragma once

#include "mission/IDialogProvider.h"

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class EditorViewport;
struct ai_goal;
class object;
class ship_subsys;
class waypoint;
class waypoint_list;

namespace os {
class Viewport;
}

namespace mvo {
namespace kest {

class LoadNames;
class ReadLines;

// A team's or ship class's shield setting (Editor::Shield_sys_teams,
// Editor::Shield_sys_types).
enum ShieldSystemState {
    ShieldsOn = 0,    // every such ship has shields
    ShieldsOff = 1,   // every such ship has the "no shields" flag
    ShieldsMixed = 2, // some have, some have not
};

// Kinds of named things whose references are checked, invalidated or renamed.
constexpr int REF_TYPE_SHIP = 1;
constexpr int REF_TYPE_WING = 2;
constexpr int REF_TYPE_PLAYER = 3; // "Player %d"
constexpr int REF_TYPE_WAYPOINT = 4; // "Path:n"
constexpr int REF_TYPE_PATH = 5;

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

    // A name the load gave a ship or a wing in place of the one its file
    // entry gave, as the load's warning announced it; entry is the
    // how-manieth entry of that name in the file (1 for the first).
    struct LoadRename {
        bool wing = false;
        std::string from;
        int entry = 1;
        std::string to;
    };
    // The names the last load gave, one record per ship or wing renamed.
    const std::vector<LoadRename>& loadRenames() const { return m_loadRenames; }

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

    // Shield settings: computeShieldSystem sets each team's and class's entry
    // from its ships; applyShieldSystem stores the settings given (sized as
    // the stored ones) and sets every ship's "no shields" flag by its class's
    // entry, or its team's where the class's is mixed.
    void computeShieldSystem();
    void applyShieldSystem(const std::vector<int>& teams, const std::vector<int>& types);
    void getShieldSystem(std::vector<int>& teams, std::vector<int>& types) const;
    bool shieldSystemEquals(const std::vector<int>& teams, const std::vector<int>& types) const;

    // Deletes an object after the user's consent to its references: 0
    // deleted, 1 refused (the object stays, usually unmarked), 2 stopped by
    // Cancel (deleteStopped set).
    int deleteObject(int obj);
    // Deletes every marked object, stopping at the first Cancel.
    void deleteMarkedObjects();
    // Takes a ship about to be deleted out of its wing (its last member moves
    // into its place); a wing of one ship goes with it. 0, 1 or 2 as
    // deleteObject.
    int deleteShipFromWing(int ship);
    // Dissolves a wing and keeps its ships.
    void disbandWing(int wing);
    // -1 when an entry of that name was removed, else 0.
    int removeReinforcement(const char* name);
    void removeReinforcementAt(int index);

    // Asks whether a thing of the reference kind that formulas, initial
    // orders or the reinforcements still name may be deleted: 0 yes, 1 no
    // (obj, when not -1, is unmarked), 2 stop.
    int checkObjectReferences(const char* name, int kind, int obj);
    int checkWingReferences(int wing);
    // Every reference to a deleted thing names "<name>" instead; orders
    // aimed at it are dropped.
    int invalidateReferences(const char* name, int kind);
    // The ship and every reference to it take the name.
    int renameShip(int ship, const char* name);

    // Whether exactly the current wing's ships are marked.
    bool isWholeWingMarked() const;
    void markWing(int wing);
    // Forms a wing of the marked ships and player starts, asking for its
    // name; 0 when a wing was formed, -1 otherwise.
    int formWing();
    // Takes a ship out of its wing, naming it after its class; a wing whose
    // count equals count is deleted instead of renumbered (after its
    // reference question: a refusal leaves the ship in it).
    void removeShipFromWing(int ship, int count = 1);
    // 0, or the refusing answer of the wing's reference check.
    int deleteWing(int wing, bool keepShips = false);
    void forgetCurrentWing();

    // The whole-mission check: every problem in a box, "Woohoo!" when none.
    void checkMission();
    // 0 nothing found, 1 a problem reported or the check stopped, -1 an
    // internal error or a faulty formula.
    int findMissionErrors();

    // Asks every view's renderer for a redraw.
    void updateAllViewports();

    bool selectNextSubsystem();
    void advanceSubsystemHighlight();
    // The step back: the previous counting subsystem of the highlighted ship,
    // wrapping; nothing when the highlight is off, a reset when the current
    // object is not the highlighted ship or the ship has none.
    void selectPreviousSubsystem();
    void cancelSubsystemHighlight();

    // Whether a missionChanged now tells of an edit, whatever marking came
    // with it: one while the editor tells of a new current object or marking
    // (a window that writes its work back then, as the ship editor does), or
    // the one of an edit that also changed the marking (a wing formed). The
    // missionChanged that follows a marking alone only refreshes the views.
    bool tellingEdit() const { return editsTold > 0; }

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

    int deleteStopped = 0;
    bool wingDeleteInProgress = false;

    // One name per object while the error check runs (obj_used_list order).
    std::vector<std::string> errorNames;
    int errorFound = 0;

signals:
    void missionLoaded(const std::string& filepath);
    void missionChanged();
    void currentObjectChanged(int new_obj);
    void objectMarkingChanged(int obj, bool marked);

public slots:
    void update();

    // Load fix-ups, run by loadMission: wing members take their wing's
    // names (a member keeps its own when something else in the mission
    // holds that name, with a warning), and each team's loadout gets what
    // its starting wings carry.
    void nameWingMembers();
    void fixTeamLoadouts();
    // Ships keep their alternate class names and callsigns as text.
    void takeShipNameIndices();
    // What the file gave that no dialog changes and a save could not write
    // back is mended, each with a warning that names its line; a wing's
    // special ship outside the wing becomes its first. The wing members
    // are named after their wings here (nameWingMembers).
    void mendReadValues();
    // What the reader ignored and a save cannot write back ignored takes
    // what the saved copy reads, with a warning that names its line.
    void mendIgnoredValues();

private:
    // The ship and every reference to it take the name.
    void renameShipReferences(int ship, const char* name);
    // The names the load gives (Editor_loadnames.cpp), each by the rule of
    // LoadNames, with a warning naming its line and both names: a wing
    // name the file cannot keep is mended to a free one, the members are
    // named after their wings, and a member's name that its wing's list
    // cannot keep is mended to a free one. The ship or wing takes the name
    // and every reference to it follows; a ship also takes the display name
    // the reader gives that name.
    void mendWingName(LoadNames& names, const ReadLines& lines, int wing);
    void nameWingMembers(LoadNames& names, const ReadLines& lines);
    void mendWingListNames(LoadNames& names, const ReadLines& lines);
    // A ship whose name an earlier entry of the file holds, which the reader
    // made under its class's name, keeps that name (or a free one when
    // something holds it), announced.
    void nameRepeatedShips(LoadNames& names, const ReadLines& lines);
    void nameShipAtLoad(LoadNames& names, int ship, const std::string& name);
    void nameWingAtLoad(LoadNames& names, int wing, const std::string& name);
    // The provider of the active view, else of the first view with one.
    IDialogProvider* dialogProvider() const;
    int deleteWingChecked(int wing, bool keepShips, bool askReferences);
    // deleteShipFromWing, with the question about a wing that goes with its
    // last ship asked or already answered.
    int shipLeavesWing(int ship, bool askWingReferences);
    void takeShipOutOfDeletedWing(int ship);
    // Names the ship after its 1-based member position; false (with an
    // error box, the name kept) when that name would not fit.
    bool renameWingMember(int ship, int wing, int position);
    void freeWingCues(int wing);
    // A wing that goes (deleted or disbanded) leaves the reinforcements.
    void dropWingReinforcement(int wing);
    // Set while a formation empties wings whose questions were answered.
    bool wingReferencesAsked = false;

    // Steps of formWing (Editor_wings.cpp). The wing record the formation
    // fills: the shared wing emptied for a reform, or a free one named
    // through the form-wing dialog; -1 when refused or cancelled.
    int takeWingSlotForFormation(int commonWing, const std::vector<int>& members);
    // The members left out of the reformed wing arrive and depart as it did.
    int emptyWingForReform(int wing, const std::vector<int>& members);
    int newWingSlot(const std::vector<int>& members);
    // Whether the wings the members would leave empty may be deleted.
    bool emptiedWingsMayGo(const std::vector<int>& members);
    // Whether member names made from the wing's name fit a ship's name; an
    // error box when not.
    bool wingMemberNamesFit(const char* name, int memberCount);
    // The marked ships and player starts join the wing in its record and
    // member table; the number placed.
    int placeMarkedMembers(int slot, int remembered);
    void showFormWingError(const std::string& text);

    // Error check helpers (Editor_check.cpp).
    int reportError(const char* format, ...) KEST_PRINTF_FORMAT(2, 3);
    // The editor's own tables disagree: the check ends with -1. Cancel traps
    // only with a debugger attached, which the box then says.
    int reportInternalError(const char* format, ...) KEST_PRINTF_FORMAT(2, 3);
    int checkSexpSyntax(int node, int expected, const char* format, ...) KEST_PRINTF_FORMAT(4, 5);
    // The first problem of a ship's or wing's orders: "*..." internal, "!"
    // stopped, none when all pass.
    std::optional<std::string> checkInitialOrders(const ai_goal* goals, int ship, int wing);
    int checkPlayerWings(bool multiplayer);
    int checkWingSpecies(int wing);
    int findObjectErrors(bool multiplayer, bool teamVsTeam);
    int findShipErrors(bool multiplayer, bool teamVsTeam);
    int findWingErrors();

    void resetSubsystemHighlight();
    void setCurrentObjectFields(int obj);
    // The next counting subsystem of the highlighted ship after
    // subsystemHighlight, wrapping; null when the ship has none.
    ship_subsys* nextHighlightSubsystem() const;
    // The same backwards, before subsystemHighlight.
    ship_subsys* previousHighlightSubsystem() const;

    // Emit currentObjectChanged, objectMarkingChanged or missionChanged
    // with tellingEdit set.
    void tellCurrentObject();
    void tellMarking(int obj, bool marked);
    void tellEdit();

    // The load's record of a name it gave: the ship's or wing's record is
    // found by its file entry, made the first time.
    void recordLoadRename(bool wing, int index, const std::string& to);

    std::vector<std::unique_ptr<EditorViewport>> viewports;
    EditorViewport* activeViewport = nullptr;
    std::vector<LoadRename> m_loadRenames;
    int numMarked = 0;
    int editsTold = 0;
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
// Where initial orders name a thing of the reference kind: 0x70000 | ship,
// 0x80000 | wing, 0 nowhere.
int find_ai_goal_reference(int kind, const char* name);

// The first wing slot not in use, -1 when all are.
int find_free_wing_slot();
// The starting, squadron and team-versus-team wing indices follow the wing
// names.
void update_custom_wing_indices();
// The names of a model's dock points in dock-point order.
std::vector<std::string> dock_point_names(int model);

} // namespace kest
} // namespace mvo

Q_DECLARE_METATYPE(std::string)
