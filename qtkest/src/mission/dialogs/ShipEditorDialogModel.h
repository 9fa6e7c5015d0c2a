// The model of the ship editor: the working copy of the marked ships and
// player starts. A value that differs among several marked ships is shown as
// -1 (-2 for the persona), an empty text, or a cue of -1 with its update
// switch off. A write-back goes to the objects the copy was loaded from and
// writes only the fields set since that load, so that a commit started by a
// change of the marking, or by another editor's copy, overwrites nothing the
// user did not change.
#pragma once

#include "mission/dialogs/AbstractDialogModel.h"

#include <bitset>
#include <string>
#include <vector>

class object;
class ship;

namespace mvo {
namespace kest {
namespace dialogs {

class ShipEditorDialogModel : public AbstractDialogModel {
public:
    ShipEditorDialogModel(QObject* parent, EditorViewport* viewport);
    // Frees a cue handed over and never written.
    ~ShipEditorDialogModel() override;

    // Gathers the working copy from the marked objects and emits
    // modelChanged.
    void initializeData();

    // Writes the working copy back (a refusal leaves the mission as it was),
    // then gathers it afresh; always true.
    bool commit() override;
    void discard() override;

    // Writes the fields set since the last load into the ships and player
    // starts the copy was loaded from that still exist; false only when the
    // user cancelled at a question about the new name, with nothing written.
    bool applyToShips();
    // Writes the working copy into one ship; false when its object is neither
    // a ship nor a player start of a multiplayer mission (only the class and
    // team are then written).
    bool writeShip(int ship);
    // Writes back, then makes the next (previous) ship or player start the one
    // marked and current, wrapping at the ends.
    void selectNextShip();
    // The marked ships take their class's orders, weapons and full strength
    // at once; the working copy takes the class defaults of cargo, AI class
    // and team.
    void resetToClassDefaults();
    void selectPreviousShip();
    // Deletes every marked ship (with the editor's questions about their
    // references), then clears all marks.
    void deleteMarkedShips();

    // Counts the loads: a view can tell a fresh working copy from an edit.
    int getLoadCount() const { return m_loadCount; }

    bool isModified() const { return _modified; }
    void setModified() { _modified = true; }

    // Every marked ship or player start of another class takes the class at
    // once; the class becomes the working class, which a write-back does not
    // write again.
    void changeMarkedShipsClass(int shipClass);
    // Every ship and player start object in use, in list order; objects holds
    // MAX_SHIPS entries.
    int collectShipObjects(int* objects) const;
    bool isStartingWingIndex(int wing) const;
    // "<any friendly>", "<any hostile player>": the text of an anchor that
    // stands for any ship (or player ship) of a team.
    static std::string anyShipAnchorName(int team, bool playersOnly);

    bool getNoDepartureWarp() const { return _no_departure_warp; }
    bool getNoArrivalWarp() const { return _no_arrival_warp; }
    bool getPlayer() const { return _player_ship; }
    int getDepartureFormula() const { return _departure_cue; }
    int getArrivalFormula() const { return _arrival_cue; }
    std::string getShipName() const { return _ship_name; }
    std::string getCargo() const { return _cargo; }
    std::string getAltName() const { return _alt_name; }
    std::string getCallsign() const { return _callsign; }
    int getShipClass() const { return _ship_class; }
    int getTeam() const { return _team; }
    int getArrivalLocation() const { return _arrival_location; }
    int getDepartureLocation() const { return _departure_location; }
    int getAIClass() const { return _ai_class; }
    int getArrivalDelay() const { return _arrival_delay; }
    int getDepartureDelay() const { return _departure_delay; }
    int getHotkey() const { return _hotkey; }
    bool getUpdateArrival() const { return _update_arrival; }
    bool getUpdateDeparture() const { return _update_departure; }
    int getScore() const { return _score; }
    int getAssist() const { return _assist_score; }
    int getArrivalDistance() const { return _arrival_dist; }
    int getArrivalTarget() const { return _arrival_target; }
    int getDepartureTarget() const { return _departure_target; }
    int getPersona() const { return _persona; }
    std::string getWingName() const { return _wing_name; }
    bool getSinglePlayerMission() const { return _single_player_mission != 0; }
    bool getShipsEnabled() const { return _controls_enabled; }
    int getMarkedPlayerCount() const { return _player_count; }
    int getMarkedShipCount() const { return ship_count; }
    bool getMultiEdit() const { return _multi_edit != 0; }
    int getOwnCueCount() const { return _non_wing_ships; }
    int getMarkedCount() const { return _total_count; }
    int getPlayerCapableCount() const { return _player_capable; }
    int getUnmarkedPlayerStarts() const { return _unmarked_player_starts; }
    int getSinglePlayerStart() const { return _single_player_start; }
    int getSingleShip() const { return _single_ship; }
    int getOrdersMask() const { return _player_orders; }

    void setNoDepartureWarp(bool on);
    void setNoArrivalWarp(bool on);
    void setPlayer(bool on);
    // oldNode is the tree's node the edit started from; nothing happens when
    // either node is the model's cue already. A new cue is an engine formula
    // handed to the model: it is written at the next write-back, and freed
    // when the model reloads or goes without having written it.
    void setArrivalFormula(int oldNode, int newNode);
    void setDepartureFormula(int oldNode, int newNode);
    void setShipName(const std::string& name);
    void setCargo(const std::string& cargo);
    void setAltName(const std::string& name);
    void setCallsign(const std::string& callsign);
    // Signal also when unchanged: the dialog refreshes what depends on them.
    void setTeam(int team);
    void setAIClass(int aiClass);
    void setArrivalLocation(int location);
    void setDepartureLocation(int location);
    void setArrivalDelay(int delay);
    void setDepartureDelay(int delay);
    void setHotkey(int hotkey);
    void setUpdateArrival(bool on);
    void setUpdateDeparture(bool on);
    void setScore(int score);
    void setAssist(int percent);
    void setArrivalDistance(int distance);
    void setArrivalTarget(int anchor);
    void setDepartureTarget(int anchor);
    void setPersona(int persona);

private:
    // The fields a write-back writes once set.
    enum Field {
        FieldName,
        FieldCargo,
        FieldAltName,
        FieldCallsign,
        FieldTeam,
        FieldAIClass,
        FieldArrivalLocation,
        FieldDepartureLocation,
        FieldArrivalDelay,
        FieldDepartureDelay,
        FieldHotkey,
        FieldScore,
        FieldAssist,
        FieldArrivalDistance,
        FieldArrivalTarget,
        FieldDepartureTarget,
        FieldPersona,
        FieldNoArrivalWarp,
        FieldNoDepartureWarp,
        FieldPlayerShip,
        FieldArrivalCue,
        FieldDepartureCue,
        FieldCount
    };
    bool isSet(Field field) const { return m_set[field]; }
    void noteSet(Field field, bool changed)
    {
        if (changed) {
            m_set.set(field);
        }
    }
    // The ship index of an object the copy was loaded from, -1 when the slot
    // now holds something else.
    int loadedShip(int obj) const;
    // Frees the working cues the model was handed and no ship took.
    void releaseOwnCues();

    // Asks whether the old name is to be restored; false when the user
    // cancelled.
    bool confirmNameRestore(const char* text, int ship);
    bool confirmNameRestore(const QString& text, int ship);
    bool checkNewName(int ship);
    void renameShip(int ship);
    void writeShipText(int ship, bool callsign);
    void writeCue(int& shipCue, int workingCue, bool& handedOver);
    // The steps of writeShip, each writing the fields of its group that are
    // set.
    void writeShipCargo(ship& shipp);
    void writeShipScoring(ship& shipp);
    void writeShipArrivalDeparture(ship& shipp, const object& objp);
    // An arrival near a ship too close to it is moved out, with an error box.
    void checkArrivalDistance(ship& shipp, const object& objp);
    void writeShipHotkeyAndWarps(ship& shipp);
    void writePlayerStart(object& objp);
    void moveToShip(int step);
    template <typename T, typename U>
    void track(T& field, const U& value)
    {
        if (field != static_cast<T>(value)) {
            field = static_cast<T>(value);
            _modified = true;
            m_wroteChange = true;
            emit modelChanged();
        }
    }

    bool setCue(int& cue, int oldNode, int newNode);
    void gatherShips();
    void gatherPlayerStarts();

    bool _modified = false;
    bool _no_departure_warp = false;
    bool _no_arrival_warp = false;
    bool _player_ship = false;
    int _departure_cue = -1;
    int _arrival_cue = -1;
    std::string _ship_name;
    std::string _cargo;
    std::string _alt_name;
    std::string _callsign;
    int _ship_class = -1;
    int _team = -1;
    int _arrival_location = -1;
    int _departure_location = -1;
    int _ai_class = -1;
    int _arrival_delay = -1;
    int _departure_delay = -1;
    int _hotkey = -1;
    bool _update_arrival = false;
    bool _update_departure = false;
    int _score = 0;
    int _assist_score = 0;
    int _arrival_dist = -1;
    int _arrival_target = -1;
    int _departure_target = -1;
    int _persona = -1;
    std::string _wing_name;
    int _single_player_mission = 0;
    bool _controls_enabled = false;
    int _player_count = 0;
    int ship_count = 0;
    int _multi_edit = 0;
    int base_ship = -1;
    int _non_wing_ships = 0;
    int _total_count = 0;
    int _player_capable = 0;
    int _unmarked_player_starts = 0;
    int _single_player_start = -1;
    int _single_ship = -1;
    int _player_orders = 0;

    // What was set since the last load, and the objects it was loaded from
    // (marked ships and player starts, in list order).
    std::bitset<FieldCount> m_set;
    int m_loadCount = 0;
    std::vector<int> m_loadedObjects;
    // Whether the working cue is a formula handed to the model that no ship
    // holds yet.
    bool m_ownsArrivalCue = false;
    bool m_ownsDepartureCue = false;
    // During a write-back: whether a ship already holds the working cue's
    // own nodes, so that every other ship takes a copy.
    bool m_arrivalCueHanded = false;
    bool m_departureCueHanded = false;
    // Set when a write-back changed the mission; a write-back that changed
    // nothing tells nobody of a change, so that looking at ships is no edit.
    bool m_wroteChange = false;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
