/*
 * Merges the properties of the marked ships and player starts into one set of working fields and
 * writes edited fields back. initializeData counts the marked objects and has gatherShips or
 * gatherPlayerStarts fill the fields, with special values where ships differ. Setters change the
 * fields and note which were set, and applyToShips writes just the noted ones, so untouched fields
 * leave the ships alone. Cue formulas also carry an ownership flag, because a formula handed to
 * the model must end up in a ship or be freed. A class change acts on the ships at once.
 */
#include "mission/dialogs/ShipEditorDialogModel.h"

#include "mission/Editor.h"
#include "mission/util.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "model/model_subsystem.h"
#include "species_defs/species_defs.h"
#include "globalincs/pstypes.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionplayers.h"
#include "mission/missionreinforcements.h"
#include "mission/missionshipstrings.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "utils/unicode.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

bool is_marked(const object* objp)
{
    return objp->flags[Object::Object_Flags::Marked];
}

// The "+Player Orders:" bits of the class's ship type; 0 without one.
int class_player_orders(int shipClass)
{
    const int type = Ship_info[shipClass].ship_type_index;
    return type >= 0 ? Ship_types[type].player_orders : 0;
}

bool player_capable(int shipnum)
{
    return Ship_info[Ships[shipnum].ship_info_index].flags[Ship::Class_Flags::Player_ship];
}

// A ship without AI data gives -1, the same value that stands for differing classes in _ai_class;
// writeShip never stores it.
int ship_ai_class(const ship& shipp)
{
    return shipp.ai_index >= 0 ? Ai_info[shipp.ai_index].ai_class : -1;
}

// Letter case is ignored, so "alpha 1" collides with "Alpha 1".
bool same_name(const char* a, const std::string& b)
{
    return strcasecmp(a, b.c_str()) == 0;
}

// The ship's alternate class name or callsign.
char* ship_text(int ship, bool callsign)
{
    return callsign ? Ship_editor_strings.callsign[ship] : Ship_editor_strings.alt_class_name[ship];
}

// Empties the ship's text; the mission's list loses the text unless another
// ship still shows it.
void release_ship_text(int ship, bool callsign)
{
    char* text = ship_text(ship, callsign);
    if (text[0] == '\0') {
        return;
    }
    // Player starts count as holders of the text too. One other holder is enough to keep the
    // shared entry, so the search ends at the first match.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if ((objp->type == OBJ_SHIP || objp->type == OBJ_START) && objp->instance != ship &&
            std::strcmp(ship_text(objp->instance, callsign), text) == 0) {
            text[0] = '\0';
            return;
        }
    }
    // text points into the ship's own slot, so the removal has to run before the slot is emptied;
    // afterwards there would be no text left to look up.
    if (callsign) {
        mission_callsign_remove(text);
    } else {
        mission_alt_type_remove(text);
    }
    text[0] = '\0';
}

// The mask takes out bit 0x40, so 0x45 gives entry 5, and it also turns a negative index into one
// from 0 to 191. An index past the table or an unfilled entry gives an empty string, which
// writeShipCargo does not write back.
const char* cargo_name(int index)
{
    const int i = index & 0xBF;
    return i < MAX_CARGO && Cargo_names[i] != nullptr ? Cargo_names[i] : "";
}

} // namespace

ShipEditorDialogModel::ShipEditorDialogModel(QObject* parent, EditorViewport* viewport)
    : AbstractDialogModel(parent, viewport)
{
    initializeData();
}

ShipEditorDialogModel::~ShipEditorDialogModel()
{
    // A cue that was handed to the model and not written yet belongs to no ship, so its nodes
    // would stay allocated.
    releaseOwnCues();
}

// Gives the index in Ships, or -1 when the object number no longer stands for a ship or player
// start. The write-back asks again because objects may have been deleted since the fields were
// loaded.
int ShipEditorDialogModel::loadedShip(int obj) const
{
    if (!query_valid_object(obj) || (Objects[obj].type != OBJ_SHIP && Objects[obj].type != OBJ_START)) {
        return -1;
    }
    return Objects[obj].instance;
}

void ShipEditorDialogModel::deleteMarkedShips()
{
    _editor->deleteMarkedObjects();
    _editor->clearAllMarks();
}

// Throws away the working fields, the noted edits and unwritten cues, then loads from the objects
// marked now. Edits that must survive have to be written with applyToShips first, as moveToShip
// does.
void ShipEditorDialogModel::initializeData()
{
    _single_player_mission = (The_mission.game_type & MISSION_TYPE_MULTI) ? 0 : 1;
    _controls_enabled = true;
    _player_count = 0;
    ship_count = 0;
    _player_capable = 0;
    _non_wing_ships = 0;
    _unmarked_player_starts = 0;
    _player_orders = 0;
    base_ship = -1;
    // Has to come before the cue fields are set to -1 below: it frees what they hold, and after
    // the reset those formulas could no longer be reached.
    releaseOwnCues();
    m_set.reset();
    ++m_loadCount;
    m_loadedObjects.clear();

    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type == OBJ_START) {
            ++_unmarked_player_starts;
        }
        if ((objp->type != OBJ_START && objp->type != OBJ_SHIP) || !is_marked(objp)) {
            continue;
        }
        // Kept so that writing several ships back reaches those the fields came from, even if the
        // marks have changed since.
        m_loadedObjects.push_back(OBJ_INDEX(objp));
        // In a multiplayer mission player starts are edited like ships and counted with them. In a
        // single-player mission they are counted apart: one start and two ships give _player_count
        // 1, ship_count 2 and a total of 3.
        if (objp->type == OBJ_START && _single_player_mission) {
            ++_player_count;
        } else {
            ++ship_count;
            // Ends as the last marked ship. gatherShips needs the ship itself when it is the only
            // one marked; with several, it just needs a value that is not negative.
            base_ship = objp->instance;
        }
        if (player_capable(objp->instance)) {
            ++_player_capable;
        }
    }

    _total_count = ship_count + _player_count;
    _multi_edit = _total_count > 1 ? 1 : 0;

    _arrival_cue = _departure_cue = -1;
    _arrival_location = _arrival_dist = _arrival_target = _arrival_delay = -1;
    _departure_location = _departure_target = _departure_delay = -1;
    _single_ship = _single_player_start = -1;
    _alt_name.clear();
    _callsign.clear();

    // One marked ship is enough for the ship path, even with single-player starts marked beside
    // it.
    if (ship_count > 0) {
        gatherShips();
    } else {
        gatherPlayerStarts();
    }
    emit modelChanged();
}

// The first ship fills a field, and a later ship that differs turns it into a mixed value: -1 for
// class, team and AI class, -2 for the persona, an empty string for cargo and wing name. The
// write-back leaves fields with these values alone.
void ShipEditorDialogModel::gatherShips()
{
    if (_multi_edit) {
        _ship_name.clear();
    } else {
        Assertion((ship_count == 1) && (base_ship >= 0), "(ship_count == 1) && (base_ship >= 0)");
        _ship_name = Ships[base_ship].ship_name;
    }
    _update_arrival = _update_departure = true;

    bool first = true;
    bool anyStart = false;
    bool anyNoArrivalWarp = false;
    bool anyNoDepartureWarp = false;
    int firstCargo = -1;
    int firstWing = -1;
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if ((objp->type != OBJ_START && objp->type != OBJ_SHIP) || !is_marked(objp)) {
            continue;
        }
        const int i = objp->instance;
        const ship& shipp = Ships[i];
        if (first) {
            _ship_class = shipp.ship_info_index;
            _team = shipp.team;
        } else {
            if (_ship_class != shipp.ship_info_index) {
                _ship_class = -1;
            }
            if (_team != shipp.team) {
                _team = -1;
            }
        }
        first = false;
        anyStart = anyStart || objp->type == OBJ_START;

        const int orders = class_player_orders(shipp.ship_info_index);
        // 0 means that no orders were taken yet, and -1 that the marked ships' classes have
        // different order bits.
        if (_player_orders == 0) {
            _player_orders = orders;
        } else if (_player_orders != orders) {
            _player_orders = -1;
        }
        if (objp->type == OBJ_START) {
            // initializeData counted each player start, so taking off the marked ones leaves the
            // unmarked: 4 starts with 1 marked give 3.
            --_unmarked_player_starts;
            // A single-player start takes part in class, team and orders and goes no further; its
            // cargo, scoring and arrival data are not merged.
            if (_single_player_mission) {
                continue;
            }
        }

        // Ships in a wing are left out of this merge, so the arrival and departure fields keep
        // their initial -1 when every marked ship is in a wing.
        if (shipp.wingnum < 0) {
            if (_non_wing_ships == 0) {
                _non_wing_ships = 1;
                _arrival_cue = shipp.arrival_cue;
                _departure_cue = shipp.departure_cue;
                _arrival_location = shipp.arrival_location;
                _arrival_dist = shipp.arrival_distance;
                _arrival_target = shipp.arrival_anchor;
                _arrival_delay = shipp.arrival_delay;
                _departure_location = shipp.departure_location;
                _departure_delay = shipp.departure_delay;
                _departure_target = shipp.departure_anchor;
            } else {
                ++_non_wing_ships;
                if (_arrival_location != shipp.arrival_location) {
                    _arrival_location = -1;
                }
                if (_departure_location != shipp.departure_location) {
                    _departure_location = -1;
                }
                if (_arrival_target != shipp.arrival_anchor) {
                    _arrival_target = -1;
                }
                if (_departure_target != shipp.departure_anchor) {
                    _departure_target = -1;
                }
                // Distance and delays have no mixed value, so the last ship's are shown. Ships
                // with other values keep them unless the user sets the field.
                _arrival_dist = shipp.arrival_distance;
                _arrival_delay = shipp.arrival_delay;
                _departure_delay = shipp.departure_delay;
                // Compared by tree and not by node index, since each ship has a formula of its
                // own. A difference also turns _update_arrival off, which holds the cue back from
                // several ships until the switch is turned on again.
                if (!sexp_trees_equal(shipp.arrival_cue, _arrival_cue)) {
                    _arrival_cue = -1;
                    _update_arrival = false;
                }
                if (!sexp_trees_equal(shipp.departure_cue, _departure_cue)) {
                    _departure_cue = -1;
                    _update_departure = false;
                }
            }
        }

        const bool noArrivalWarp = shipp.flags[Ship::Ship_Flags::No_arrival_warp];
        const bool noDepartureWarp = shipp.flags[Ship::Ship_Flags::No_departure_warp];
        // base_ship now tells whether this is the first ship to get this far, and it is set to -1
        // below. The flag first cannot serve here, as a single-player start earlier in the list
        // has already cleared it.
        if (base_ship >= 0) {
            _ai_class = ship_ai_class(shipp);
            firstCargo = shipp.cargo_index;
            _cargo = cargo_name(shipp.cargo_index);
            // Shifted up by one so that -1 is free to mean mixed: a stored 2 becomes 3 and a
            // stored -1 becomes 0. The write-back takes the one off again.
            _hotkey = shipp.hotkey + 1;
            _score = shipp.score;
            _assist_score = static_cast<int>(shipp.assist_score_share * 100.0f);
            _persona = shipp.persona_index;
            firstWing = shipp.wingnum;
            _wing_name = shipp.wingnum >= 0 ? Wings[shipp.wingnum].name : "None";
            // When the first ship belongs to a wing that is not marked as a whole, both cue
            // updates are turned off, whatever the cue comparison finds.
            if (shipp.wingnum >= 0 && !_editor->isWholeWingMarked()) {
                _update_arrival = _update_departure = false;
            }
            base_ship = -1;
            if (!_multi_edit) {
                _single_ship = i;
                _alt_name = ship_text(i, false);
                _callsign = ship_text(i, true);
            }
        } else {
            if (_ai_class != ship_ai_class(shipp)) {
                _ai_class = -1;
            }
            if (firstCargo != shipp.cargo_index) {
                _cargo.clear();
            }
            _score = shipp.score;
            _assist_score = static_cast<int>(shipp.assist_score_share * 100.0f);
            if (_hotkey != shipp.hotkey + 1) {
                _hotkey = -1;
            }
            // -1 is a persona value that writeShipScoring stores in a ship, so the mixed state
            // needs -2.
            if (_persona != shipp.persona_index) {
                _persona = -2;
            }
            if (firstWing != shipp.wingnum) {
                _wing_name.clear();
            }
        }
        // One ship with the flag is enough to show it as set. The other ships keep theirs unless
        // the user sets the field.
        anyNoArrivalWarp = anyNoArrivalWarp || noArrivalWarp;
        anyNoDepartureWarp = anyNoDepartureWarp || noDepartureWarp;
    }
    _player_ship = anyStart;
    _no_arrival_warp = anyNoArrivalWarp;
    _no_departure_warp = anyNoDepartureWarp;
}

// Reached when no ship was counted: single-player starts are marked, or nothing is that these
// fields describe. With fewer than two starts the editor's current object decides what is shown,
// and the identity fields go blank when it is not a player start.
void ShipEditorDialogModel::gatherPlayerStarts()
{
    if (_player_count < 2) {
        const int cur = _editor->currentObject;
        if (query_valid_object(cur) && Objects[cur].type == OBJ_START) {
            const ship& shipp = Ships[Objects[cur].instance];
            _single_player_start = Objects[cur].instance;
            _alt_name = ship_text(_single_player_start, false);
            _callsign = ship_text(_single_player_start, true);
            _ship_name = shipp.ship_name;
            _ship_class = shipp.ship_info_index;
            _team = shipp.team;
            _player_ship = true;
        } else {
            _ship_name.clear();
            _ship_class = -1;
            _team = -1;
            _persona = -1;
            _player_ship = false;
        }
    } else {
        _ship_name.clear();
        _player_ship = true;
        bool first = true;
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            if (objp->type != OBJ_START || !is_marked(objp)) {
                continue;
            }
            const ship& shipp = Ships[objp->instance];
            if (first) {
                _ship_class = shipp.ship_info_index;
                _team = shipp.team;
                first = false;
            } else {
                if (_ship_class != shipp.ship_info_index) {
                    _ship_class = -1;
                }
                if (_team != shipp.team) {
                    _team = -1;
                }
            }
        }
    }

    // These are not loaded from a player start, so they get neutral values and the controls are
    // switched off. writeShip likewise returns before it reaches them for a single-player start.
    _ai_class = -1;
    _cargo.clear();
    _hotkey = 0;
    _score = 0;
    _assist_score = 0;
    _arrival_location = -1;
    _departure_location = -1;
    _arrival_delay = 0;
    _departure_delay = 0;
    _arrival_dist = 0;
    _arrival_target = -1;
    _departure_target = -1;
    _no_departure_warp = false;
    _no_arrival_warp = false;
    _wing_name = "None";
    _controls_enabled = false;
}

bool ShipEditorDialogModel::commit()
{
    applyToShips();
    if (m_wroteChange) {
        emit _editor->missionChanged();
    }
    // The reload shows what the ships really hold, such as a distance raised to the minimum, and
    // drops the noted edits so that a later commit does not write them again.
    initializeData();
    return true;
}

bool ShipEditorDialogModel::confirmNameRestore(const char* text, int ship)
{
    return confirmNameRestore(tr(text), ship);
}

// OK puts the ship's present name back into the field and returns true. Any other answer returns
// false, which stops the write-back before the ship is touched.
bool ShipEditorDialogModel::confirmNameRestore(const QString& text, int ship)
{
    if (showButtonDialog(DialogType::Error, tr("Ship Name Error").toStdString(), text.toStdString(),
            {MessageButton::Ok, MessageButton::Cancel}) != MessageButton::Ok) {
        return false;
    }
    _ship_name = Ships[ship].ship_name;
    emit modelChanged();
    return true;
}

// Runs the tests one after another on _ship_name. In each condition the prompt is the last
// operand, so it appears only when the test before it finds a problem. After OK the remaining
// tests look at the restored name; Cancel ends with false. Just the working name changes here,
// never the ship's record.
bool ShipEditorDialogModel::checkNewName(int ship)
{
    // Every reference to the ship would name nothing.
    if (_ship_name.empty() &&
        !confirmNameRestore("Ship names may not be empty.\n Press OK to restore old name", ship)) {
        return false;
    }
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        // The ship itself is skipped, so keeping its name or changing no more than the letter case
        // is not a clash.
        if ((objp->type == OBJ_SHIP || objp->type == OBJ_START) && objp->instance != ship &&
            same_name(Ships[objp->instance].ship_name, _ship_name) &&
            !confirmNameRestore("This ship name is already being used by another ship.\n Press OK to restore old name",
                ship)) {
            return false;
        }
    }
    for (const wing& w : Wings) {
        if (w.wave_count > 0 && same_name(w.name, _ship_name) &&
            !confirmNameRestore("This ship name is already being used by a wing.\n Press OK to restore old name", ship)) {
            return false;
        }
    }
    for (int i = 0; i < Num_iffs; ++i) {
        if (same_name(Iff_teams[i].iff_name, _ship_name) &&
            !confirmNameRestore("This ship name is already being used by a team.\n Press OK to restore old name", ship)) {
            return false;
        }
    }
    for (const ai_target_priority& group : Ai_tp_list) {
        if (same_name(group.name, _ship_name) &&
            !confirmNameRestore(
                "This ship name is already being used by a target priority group.\n Press OK to restore old name",
                ship)) {
            return false;
        }
    }
    if (find_matching_waypoint_list(_ship_name.c_str()) != nullptr &&
        !confirmNameRestore("This ship name is already being used by a a waypoint path.\n Press OK to restore old name",
            ship)) {
        return false;
    }
    if (jump_node_by_name(_ship_name.c_str()) != nullptr &&
        !confirmNameRestore("This ship name is already being used by a a jump node.\n Press OK to restore old name",
            ship)) {
        return false;
    }
    if (!_ship_name.empty() && _ship_name[0] == '<' &&
        !confirmNameRestore("Ship names not allowed to begin with <.\n Press OK to restore old name", ship)) {
        return false;
    }
    // A name the ship has (read from a file) is kept as it is.
    const std::string problem = name_file_problem(_ship_name);
    if (!problem.empty() && _ship_name != Ships[ship].ship_name &&
        !confirmNameRestore(tr("Ship names may not hold %1, which a mission file cannot keep in a name.\n Press OK "
                               "to restore old name")
                                .arg(QString::fromStdString(problem)),
            ship)) {
        return false;
    }
    // A longer name would be cut in the ship record and in every reference.
    if (_ship_name.size() >= NAME_LENGTH &&
        !confirmNameRestore("Ship names may be at most 31 characters long.\n Press OK to restore old name", ship)) {
        return false;
    }

    // A wing member's name follows from the wing's name and the member's place, which is found by
    // object number and counted from 1: the ship at position 0 must have the name wing_member_name
    // gives for 1. A different name is replaced by that one after the prompt, even if it passed
    // the tests above.
    const int wingnum = Ships[ship].wingnum;
    if (wingnum >= 0) {
        Assertion((wingnum < MAX_WINGS) && Wings[wingnum].wave_count, "(wing < MAX_WINGS) && Wings[wing].wave_count");
        int i = 0;
        while (i < Wings[wingnum].wave_count && _editor->Wing_objects[wingnum][i] != Ships[ship].objnum) {
            ++i;
        }
        Assertion(i < Wings[wingnum].wave_count, "i < Wings[wing].wave_count");
        const std::string member = wing_member_name(Wings[wingnum].name, i + 1);
        if (_ship_name != member) {
            if (showButtonDialog(DialogType::Error, tr("Ship Name Error").toStdString(),
                    tr("This ship is part of a wing, and its name cannot be changed").toStdString(),
                    {MessageButton::Ok, MessageButton::Cancel}) != MessageButton::Ok) {
                return false;
            }
            _ship_name = member;
            emit modelChanged();
        }
    }
    return true;
}

// Expressions, goals, texture replacements and reinforcements refer to the ship by name, so they
// have to change along with the record. checkNewName must have passed first: with a name already
// in use, the references of two ships could no longer be told apart.
void ShipEditorDialogModel::renameShip(int ship)
{
    // This has to be a copy, as the record is overwritten next and the references are found by the
    // old name.
    const std::string oldName = Ships[ship].ship_name;
    std::strncpy(Ships[ship].ship_name, _ship_name.c_str(), NAME_LENGTH - 1);
    // strncpy writes no terminator when the name fills the space it is given.
    Ships[ship].ship_name[NAME_LENGTH - 1] = '\0';
    _modified = true;
    // Read back from the record, so that the references get exactly the text the ship now has.
    const std::string newName = Ships[ship].ship_name;
    if (oldName == newName) {
        return;
    }
    m_wroteChange = true;
    sexp_replace_string_atoms(oldName.c_str(), newName.c_str());
    ai_update_goal_references(1, oldName.c_str(), newName.c_str());
    rename_texture_replacement_ship(oldName.c_str(), newName.c_str());
    for (int i = 0; i < Num_reinforcements; ++i) {
        if (oldName == Reinforcements[i].name) {
            Assertion(newName.size() < NAME_LENGTH, "strlen(str) < NAME_LENGTH");
            std::strncpy(Reinforcements[i].name, newName.c_str(), NAME_LENGTH - 1);
            Reinforcements[i].name[NAME_LENGTH - 1] = '\0';
        }
    }
    emit _editor->missionChanged();
}

// False means that the user cancelled a name prompt. No ship has been written then, because the
// name is checked before writeShip runs. A ship that no longer exists is passed over and counts as
// success.
bool ShipEditorDialogModel::applyToShips()
{
    // A cue loaded from a ship is that ship's own; a cue handed to the model
    // goes to the first ship written, and every other ship takes a copy.
    m_arrivalCueHanded = !m_ownsArrivalCue;
    m_departureCueHanded = !m_ownsDepartureCue;
    m_wroteChange = false;

    if (_multi_edit) {
        for (int obj : m_loadedObjects) {
            const int s = loadedShip(obj);
            if (s >= 0) {
                writeShip(s);
            }
        }
    } else if (_single_player_start >= 0) {
        // A player start is named and renamed as a ship is.
        const int s = _single_player_start;
        // Going from the ship to its object and back shows that the record is still in use and
        // still belongs to this ship.
        if (Ships[s].objnum >= 0 && loadedShip(Ships[s].objnum) == s) {
            if (isSet(FieldName)) {
                trim_trailing_blanks(_ship_name);
                trim_leading_blanks(_ship_name);
                if (!checkNewName(s)) {
                    return false;
                }
            }
            writeShip(s);
            if (isSet(FieldName)) {
                renameShip(s);
            }
        }
    } else if (_single_ship >= 0) {
        const int s = _single_ship;
        if (Ships[s].objnum < 0 || loadedShip(Ships[s].objnum) != s) {
            return true;
        }
        if (isSet(FieldName)) {
            trim_trailing_blanks(_ship_name);
            trim_leading_blanks(_ship_name);
            if (!checkNewName(s)) {
                return false;
            }
        }
        if (!writeShip(s)) {
            return true;
        }
        if (isSet(FieldName)) {
            renameShip(s);
        }
    }
    // Ownership ends once a ship has taken the formula. A cue that no ship took stays with the
    // model, and releaseOwnCues frees it later.
    m_ownsArrivalCue = m_ownsArrivalCue && !m_arrivalCueHanded;
    m_ownsDepartureCue = m_ownsDepartureCue && !m_departureCueHanded;

    // The start ship's record is free once the mission was cleared.
    if (Player_start_shipnum < 0 || Ships[Player_start_shipnum].objnum < 0 ||
        Objects[Ships[Player_start_shipnum].objnum].type != OBJ_START) {
        // This also follows a player start that moved: writePlayerStart made the old one a ship,
        // so the first start on the list takes its place. With no start left, Player_start_shipnum
        // stays as it was.
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            if (objp->type == OBJ_START) {
                m_wroteChange = m_wroteChange || Player_start_shipnum != objp->instance;
                Player_start_shipnum = objp->instance;
                break;
            }
        }
    }
    if (m_wroteChange) {
        emit _editor->missionChanged();
    }
    return true;
}

void ShipEditorDialogModel::writeShipText(int s, bool callsign)
{
    std::string& working = callsign ? _callsign : _alt_name;
    trim_trailing_blanks(working);
    trim_leading_blanks(working);
    // The lists hold names of 31 bytes, cut on a character's boundary and
    // trimmed again, as the cut may end on a blank.
    std::string text = working;
    unicode::truncate_to_bytes(text, NAME_LENGTH - 1);
    trim_trailing_blanks(text);
    char* current = ship_text(s, callsign);
    if (text == current) {
        return;
    }
    m_wroteChange = true;
    // The old text is released first, which can free a list entry for the new one. If the list
    // still cannot take the new text, the ship ends without one and the user is told.
    release_ship_text(s, callsign);
    if (text.empty() || strcasecmp(text.c_str(), "<none>") == 0) {
        return;
    }
    const int index = callsign ? mission_callsign_lookup(text.c_str()) : mission_alt_type_lookup(text.c_str());
    // A text that is in the mission's list is reused; the add runs only when the lookup gave a
    // negative index.
    if (index >= 0 || (callsign ? mission_callsign_add(text.c_str()) : mission_alt_type_add(text.c_str())) >= 0) {
        std::strncpy(current, text.c_str(), SHIP_EDITOR_STRING_LENGTH - 1);
        current[SHIP_EDITOR_STRING_LENGTH - 1] = '\0';
        return;
    }
    showButtonDialog(DialogType::Error, tr("Alt Name Error").toStdString(),
        (callsign ? tr("Couldn't add new Callsign. Already using too many!")
                  : tr("Couldn't add new Alt Name. Already using too many!"))
            .toStdString(),
        {MessageButton::Ok});
}

// With three ships and a cue handed to the model, the first ship takes the tree itself and sets
// handedOver, and the other two get copies. Each ship thus has its own formula and can free it
// without breaking another's. The caller starts handedOver at true for a cue the model does not
// own, so that one is copied for each ship that needs it.
void ShipEditorDialogModel::writeCue(int& shipCue, int workingCue, bool& handedOver)
{
    // An unchanged cue is the ship's own formula: neither freed nor stored.
    if (shipCue == workingCue) {
        return;
    }
    m_wroteChange = true;
    // The ship owned its old formula, and overwriting the index would leave the nodes allocated
    // with nothing pointing to them.
    if (shipCue >= 0) {
        sexp_free_formula(shipCue);
    }
    if (workingCue < 0) {
        shipCue = -1;
    } else if (handedOver) {
        shipCue = sexp_copy_tree(workingCue);
    } else {
        shipCue = workingCue;
        handedOver = true;
    }
}

// Returns false for a single-player start, which takes the two texts and the team and nothing
// after them. Otherwise the noted fields are written in turn, and a changed player flag comes
// last.
bool ShipEditorDialogModel::writeShip(int s)
{
    ship& shipp = Ships[s];
    object& objp = Objects[shipp.objnum];

    // With several ships marked the text fields were not loaded from any of them, so they are not
    // written.
    if (!_multi_edit) {
        if (isSet(FieldAltName)) {
            writeShipText(s, false);
        }
        if (isSet(FieldCallsign)) {
            writeShipText(s, true);
        }
    }

    // The class is applied to the ships when it is chosen
    // (changeMarkedShipsClass), never here.
    if (_team != -1 && isSet(FieldTeam)) {
        track(shipp.team, _team);
    }
    if (objp.type != OBJ_SHIP && !(objp.type == OBJ_START && !_single_player_mission)) {
        return false;
    }

    if (_ai_class != -1 && shipp.ai_index >= 0 && isSet(FieldAIClass)) {
        track(Ai_info[shipp.ai_index].ai_class, _ai_class);
    }
    writeShipCargo(shipp);
    writeShipScoring(shipp);
    // Wing members arrive and depart with their wing.
    if (shipp.wingnum < 0) {
        writeShipArrivalDeparture(shipp, objp);
    }
    writeShipHotkeyAndWarps(shipp);
    if (isSet(FieldPlayerShip)) {
        writePlayerStart(objp);
    }

    if (m_wroteChange) {
        emit _editor->missionChanged();
    }
    return true;
}

void ShipEditorDialogModel::writeShipCargo(ship& shipp)
{
    // An empty name stands for differing cargo, so the ships keep what they carry.
    if (!_cargo.empty() && isSet(FieldCargo)) {
        // Cargo entries hold 31 bytes, cut on a character's boundary.
        std::string cargo = _cargo;
        unicode::truncate_to_bytes(cargo, NAME_LENGTH - 1);
        // The lookup uses the cut name because the entries are stored cut. A longer name would
        // never match its own entry and would be added again at each write.
        int index = find_in_string_list(cargo.c_str(), Cargo_names, Cargo_name_count, "cargo", false);
        if (index < 0) {
            if (Cargo_name_count < MAX_CARGO) {
                index = Cargo_name_count++;
                m_wroteChange = true;
                // The pointer of a slot not used before may be null, so it is aimed at the slot's
                // own buffer before the name is copied in.
                if (Cargo_names[index] == nullptr) {
                    Cargo_names[index] = Cargo_names_buf[index];
                }
                string_copy_cut(Cargo_names[index], NAME_LENGTH, cargo.c_str());
            } else {
                showButtonDialog(DialogType::Warning, tr("Cargo Error").toStdString(),
                    tr("Maximum number of cargo names %1 reached.\nIgnoring new name.\n").arg(MAX_CARGO).toStdString(),
                    {MessageButton::Ok});
                // With the list full the ship takes entry 0, and the field follows so that dialog
                // and ship agree.
                index = 0;
                _cargo = Cargo_names[0];
            }
        }
        track(shipp.cargo_index, index);
    }
}

void ShipEditorDialogModel::writeShipScoring(ship& shipp)
{
    if (isSet(FieldScore)) {
        track(shipp.score, _score);
    }
    if (isSet(FieldAssist)) {
        // -1 is accepted as input, stored as 0 and reported. Other values are percentages, so 50
        // is stored as 0.5.
        if (_assist_score == -1) {
            m_wroteChange = m_wroteChange || shipp.assist_score_share != 0.0f;
            shipp.assist_score_share = 0.0f;
            showButtonDialog(DialogType::Warning, tr("Ship Error").toStdString(),
                tr("Assist Percentage too low. Set to 0. No score will be granted for an assist").toStdString(),
                {MessageButton::Ok});
            _modified = true;
        } else {
            track(shipp.assist_score_share, _assist_score / 100.0f);
        }
    }
    if (_persona != -2 && isSet(FieldPersona)) {
        track(shipp.persona_index, _persona);
    }
}

void ShipEditorDialogModel::writeShipArrivalDeparture(ship& shipp, const object& objp)
{
    if (_arrival_location != -1 && isSet(FieldArrivalLocation)) {
        track(shipp.arrival_location, _arrival_location);
    }
    if (_departure_location != -1 && isSet(FieldDepartureLocation)) {
        track(shipp.departure_location, _departure_location);
    }
    // A single ship takes its cue whatever the switch says. With several ships _update_arrival
    // must be on, since writing replaces their different cues with one.
    if (isSet(FieldArrivalCue) && (!_multi_edit || _update_arrival)) {
        writeCue(shipp.arrival_cue, _arrival_cue, m_arrivalCueHanded);
    }
    if (isSet(FieldDepartureCue) && (!_multi_edit || _update_departure)) {
        writeCue(shipp.departure_cue, _departure_cue, m_departureCueHanded);
    }
    if (isSet(FieldArrivalDistance)) {
        track(shipp.arrival_distance, _arrival_dist);
    }
    if (isSet(FieldArrivalDelay)) {
        track(shipp.arrival_delay, _arrival_delay);
    }
    if (isSet(FieldDepartureDelay)) {
        track(shipp.departure_delay, _departure_delay);
    }
    // A target below 0 means mixed or not loaded, and the ship keeps its own.
    if (_arrival_target >= 0 && isSet(FieldArrivalTarget)) {
        track(shipp.arrival_anchor, _arrival_target);
    }
    // Location, distance and target must be written by now, because the check reads the ship's
    // stored distance and may correct it.
    checkArrivalDistance(shipp, objp);
    if (_departure_target >= 0 && isSet(FieldDepartureTarget)) {
        track(shipp.departure_anchor, _departure_target);
    }
}

void ShipEditorDialogModel::checkArrivalDistance(ship& shipp, const object& objp)
{
    // The distance is checked when the user changed what it depends on.
    const bool arrivalEdited =
        isSet(FieldArrivalTarget) || isSet(FieldArrivalLocation) || isSet(FieldArrivalDistance);
    // The check needs a target that is set and is not a special anchor; the arrival locations 0
    // and 3 are exempt from it.
    if (arrivalEdited && _arrival_target >= 0 && !(_arrival_target & SPECIAL_ARRIVAL_ANCHOR_FLAG) &&
        _arrival_location != 0 && _arrival_location != 3) {
        // The minimum is twice the radius, capped at 500, on either side of zero. A radius of 40
        // gives d = 80, so a distance of 50 becomes 80 and -50 becomes -80. A radius of 400 gives
        // d = 500, while the message recommends 800.
        const float r2 = 2.0f * objp.radius;
        const int d = r2 >= 500.0f ? 500 : static_cast<int>(r2);
        if (shipp.arrival_distance > -d && shipp.arrival_distance < d) {
            showButtonDialog(DialogType::Error, tr("Error").toStdString(),
                tr("Ship must arrive at least %1 meters away from target.\nValue has been reset to this.  Use with "
                   "caution!\r\nRecommended distance is %2 meters.\r\n")
                    .arg(d)
                    .arg(static_cast<int>(r2))
                    .toStdString(),
                {MessageButton::Ok});
            shipp.arrival_distance = shipp.arrival_distance >= 0 ? d : -d;
            m_wroteChange = true;
            // The field follows the ship, so the dialog shows the corrected distance.
            _arrival_dist = shipp.arrival_distance;
            emit modelChanged();
        }
    }
}

void ShipEditorDialogModel::writeShipHotkeyAndWarps(ship& shipp)
{
    if (_hotkey != -1 && isSet(FieldHotkey)) {
        track(shipp.hotkey, _hotkey - 1);
    }

    // Compared first, so that setting the value the ship already has does not count as a change.
    if (isSet(FieldNoArrivalWarp) && shipp.flags[Ship::Ship_Flags::No_arrival_warp] != _no_arrival_warp) {
        shipp.flags.set(Ship::Ship_Flags::No_arrival_warp, _no_arrival_warp);
        _modified = true;
        m_wroteChange = true;
    }
    if (isSet(FieldNoDepartureWarp) && shipp.flags[Ship::Ship_Flags::No_departure_warp] != _no_departure_warp) {
        shipp.flags.set(Ship::Ship_Flags::No_departure_warp, _no_departure_warp);
        _modified = true;
        m_wroteChange = true;
    }
}

// Turns a ship into a player start or back and keeps Player_starts in step with the object types.
// When ship B replaces A as the start of a single-player mission, the count goes from 1 to 0 and
// back to 1.
void ShipEditorDialogModel::writePlayerStart(object& objp)
{
    if (_player_ship && objp.type != OBJ_START) {
        // A single-player mission has one player start: the old one
        // becomes a ship, so the player start moves.
        if (_single_player_mission) {
            for (object* other = GET_FIRST(&obj_used_list); other != END_OF_LIST(&obj_used_list);
                 other = GET_NEXT(other)) {
                if (other != &objp && other->type == OBJ_START) {
                    other->type = OBJ_SHIP;
                    --Player_starts;
                }
            }
        }
        ++Player_starts;
        _modified = true;
        m_wroteChange = true;
        objp.type = OBJ_START;
    } else if (!_player_ship && objp.type == OBJ_START) {
        // Happens in multiplayer missions only, since writeShip returns earlier for a
        // single-player start. There, the start moves by making another ship the player start.
        --Player_starts;
        _modified = true;
        m_wroteChange = true;
        objp.type = OBJ_SHIP;
    }
}

// Cargo, AI class and team change in the working fields here, whereas goals, strengths, weapons
// and subsystem states change on the marked ships straight away. Discarding the dialog therefore
// does not bring the latter back.
void ShipEditorDialogModel::resetToClassDefaults()
{
    // The reset values reach the ships at the next write-back.
    _cargo = "Nothing";
    _ai_class = 3;
    // The bits are set directly and not through the setters, so the write-back stores these values
    // even where the fields already held them.
    m_set[FieldCargo] = true;
    m_set[FieldAIClass] = true;
    // With differing classes there is no species to take a team from.
    if (_ship_class > 0) {
        _team = Species_info[Ship_info[_ship_class].species].default_iff;
        m_set[FieldTeam] = true;
    }

    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (!is_marked(objp) || !(objp->type == OBJ_SHIP || (objp->type == OBJ_START && !_single_player_mission))) {
            continue;
        }
        ship& shipp = Ships[objp->instance];
        const ship_info& sip = Ship_info[shipp.ship_info_index];
        if (shipp.ai_index >= 0) {
            for (ai_goal& goal : Ai_info[shipp.ai_index].goals) {
                goal = ai_goal();
            }
        }
        objp->phys_info.speed = 0.0f;
        if (!objp->shield_quadrant.empty()) {
            objp->shield_quadrant[0] = 100.0f;
        }
        objp->hull_strength = 100.0f;

        // Two limits apply: the number of banks the class has and the size of the ship's weapon
        // arrays.
        for (int i = 0; i < sip.primary_bank_count && i < SHIP_BANK_PRIMARIES; ++i) {
            shipp.weapons.primary_bank_weapons[i] = sip.default_primary_banks[i];
        }
        for (int i = 0; i < sip.secondary_bank_count && i < SHIP_BANK_SECONDARIES; ++i) {
            shipp.weapons.secondary_bank_weapons[i] = sip.default_secondary_banks[i];
            shipp.weapons.secondary_bank_capacity[i] = sip.secondary_bank_capacity[i];
        }

        // position counts each subsystem, turret or not, so that it matches the place in the
        // class's definitions. It advances in the loop header, which the continue below also
        // passes through.
        int position = 0;
        for (ship_subsys* ss = GET_FIRST(&shipp.subsys_list); ss != END_OF_LIST(&shipp.subsys_list);
             ss = GET_NEXT(ss), ++position) {
            ss->current_hits = 0.0f;
            if (ss->system_info == nullptr || ss->system_info->type != SUBSYSTEM_TURRET ||
                position >= sip.n_subsystems) {
                continue;
            }
            const subsystem_definition& def = sip.subsystems[position];
            // Banks without a weapon (-1) are left out and the others close up: 5, -1, 7 fills
            // banks 0 and 1 with 5 and 7 and gives a count of 2.
            int banks = 0;
            for (int weapon : def.primary_banks) {
                if (weapon != -1 && banks < SHIP_BANK_PRIMARIES) {
                    ss->weapons.primary_bank_weapons[banks++] = weapon;
                }
            }
            ss->weapons.num_primary_banks = banks;
            banks = 0;
            for (int j = 0; j < 4; ++j) {
                if (def.secondary_banks[j] != -1 && banks < SHIP_BANK_SECONDARIES) {
                    ss->weapons.secondary_bank_weapons[banks] = def.secondary_banks[j];
                    // banks moves on with this second store, so a weapon and its capacity land in
                    // the same bank.
                    ss->weapons.secondary_bank_capacity[banks++] = def.secondary_bank_capacity[j];
                }
            }
            ss->weapons.num_secondary_banks = banks;
            for (int j = 0; j < SHIP_BANK_SECONDARIES && j < 4; ++j) {
                ss->weapons.secondary_bank_ammo[j] = 100;
            }
        }
    }

    emit modelChanged();
    emit _editor->missionChanged();
    showButtonDialog(DialogType::Information, tr("Reset").toStdString(),
        (_multi_edit ? tr("Ships reset to ship class defaults") : tr("Ship reset to ship class defaults")).toStdString(),
        {MessageButton::Ok});
}

// Edits are written before the move because the reload at the end drops them. A cancelled name
// prompt keeps the present ship in the dialog.
void ShipEditorDialogModel::moveToShip(int step)
{
    if (!applyToShips()) {
        return;
    }
    // Sized to the limit at which collectShipObjects stops filling.
    std::vector<int> objects(MAX_SHIPS);
    const int n = collectShipObjects(objects.data());
    if (n == 0) {
        return;
    }
    int target;
    // Without a current ship, stepping forward starts at the first ship and stepping back at the
    // last.
    if (_editor->cur_ship < 0) {
        target = step > 0 ? 0 : n - 1;
    } else {
        int i = 0;
        while (i < n && objects[i] != Ships[_editor->cur_ship].objnum) {
            ++i;
        }
        Assertion(i < n, "i < n");
        // Adding n keeps the left side from going negative, as % would then give a negative index.
        // With 5 ships, stepping back from 0 gives (0 - 1 + 5) % 5 = 4, and stepping forward from
        // 4 gives 0.
        target = (i + step + n) % n;
    }
    // The new mark and current object have to be in place before initializeData, which loads the
    // fields by them.
    _editor->clearAllMarks();
    _editor->setObjectMarked(objects[target]);
    _editor->selectCurrentObject(objects[target]);
    emit _editor->missionChanged();
    initializeData();
}

void ShipEditorDialogModel::selectNextShip()
{
    moveToShip(1);
}

void ShipEditorDialogModel::selectPreviousShip()
{
    moveToShip(-1);
}

void ShipEditorDialogModel::discard() {}

// Acts on the marked ships at once, without waiting for a write-back, and discard does not undo
// it. Ships that already have the class are skipped, so choosing it again changes nothing.
void ShipEditorDialogModel::changeMarkedShipsClass(int shipClass)
{
    bool changed = false;
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if ((objp->type == OBJ_SHIP || objp->type == OBJ_START) && is_marked(objp) &&
            Ships[objp->instance].ship_info_index != shipClass) {
            change_ship_type(objp->instance, shipClass, 0);
            _modified = true;
            changed = true;
        }
    }
    // The field follows the choice even when no ship had to change, for example with nothing
    // marked.
    if (_ship_class != shipClass) {
        _ship_class = shipClass;
        emit modelChanged();
    }
    if (changed) {
        emit _editor->missionChanged();
    }
}

// The caller's array needs room for MAX_SHIPS entries; ships beyond that are left out. The order
// of the used list is also the order in which next and previous step through the ships.
int ShipEditorDialogModel::collectShipObjects(int* objects) const
{
    int count = 0;
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if ((objp->type == OBJ_SHIP || objp->type == OBJ_START) && count < MAX_SHIPS) {
            objects[count++] = OBJ_INDEX(objp);
        }
    }
    return count;
}

std::string ShipEditorDialogModel::anyShipAnchorName(int team, bool playersOnly)
{
    char buffer[SPECIAL_ANCHOR_NAME_LENGTH];
    special_arrival_anchor_name(buffer, team, playersOnly, false);
    // Returning the array builds a std::string from it, so no pointer to the local buffer leaves
    // the method.
    return buffer;
}

// Missions with multiplayer teams look in TVT_wings, others in Starting_wings. Negative indices
// are turned away first, so -1 cannot match a slot that holds -1.
bool ShipEditorDialogModel::isStartingWingIndex(int wing) const
{
    if (wing < 0) {
        return false;
    }
    if (The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) {
        for (int w : TVT_wings) {
            if (w == wing) {
                return true;
            }
        }
        return false;
    }
    for (int w : Starting_wings) {
        if (w == wing) {
            return true;
        }
    }
    return false;
}

// True means that the cue was replaced, and only then may the caller free the previous formula. If
// newNode already is the cue, freeing the previous one would destroy the formula still in use.
bool ShipEditorDialogModel::setCue(int& cue, int oldNode, int newNode)
{
    if (oldNode == cue || newNode == cue) {
        return false;
    }
    cue = newNode;
    _modified = true;
    emit modelChanged();
    return true;
}

void ShipEditorDialogModel::setArrivalFormula(int oldNode, int newNode)
{
    // A cue handed over before and not written yet gives way to the new one.
    const int previous = m_ownsArrivalCue ? _arrival_cue : -1;
    // previous had to be read before this call overwrites the field. It is -1 for a cue loaded
    // from a ship: that formula still belongs to the ship, and writeCue frees it when the new one
    // is stored.
    if (setCue(_arrival_cue, oldNode, newNode)) {
        if (previous >= 0) {
            sexp_free_formula(previous);
        }
        m_set[FieldArrivalCue] = true;
        // A negative node means no cue, which leaves nothing to own or free.
        m_ownsArrivalCue = newNode >= 0;
    }
}

void ShipEditorDialogModel::setDepartureFormula(int oldNode, int newNode)
{
    const int previous = m_ownsDepartureCue ? _departure_cue : -1;
    if (setCue(_departure_cue, oldNode, newNode)) {
        if (previous >= 0) {
            sexp_free_formula(previous);
        }
        m_set[FieldDepartureCue] = true;
        m_ownsDepartureCue = newNode >= 0;
    }
}

// Frees formulas that were handed to the model; one loaded from a ship stays with its ship.
// Clearing the flags keeps a second call from freeing the same nodes, but the cue fields keep
// their old index, so a caller that goes on using them must reset them.
void ShipEditorDialogModel::releaseOwnCues()
{
    if (m_ownsArrivalCue && _arrival_cue >= 0) {
        sexp_free_formula(_arrival_cue);
    }
    if (m_ownsDepartureCue && _departure_cue >= 0) {
        sexp_free_formula(_departure_cue);
    }
    m_ownsArrivalCue = m_ownsDepartureCue = false;
}

void ShipEditorDialogModel::setTeam(int team)
{
    // The field id ties a setter to the write-back, which asks isSet for the same id. A setter
    // that passed another field's id would leave its own edit unwritten.
    noteSet(FieldTeam, updateValue(_team, team, &_modified));
    emit modelChanged();
}

void ShipEditorDialogModel::setAIClass(int aiClass)
{
    noteSet(FieldAIClass, updateValue(_ai_class, aiClass, &_modified));
    emit modelChanged();
}

// clang-format off
void ShipEditorDialogModel::setNoDepartureWarp(bool on) { noteSet(FieldNoDepartureWarp, updateValue(_no_departure_warp, on, &_modified)); }
void ShipEditorDialogModel::setNoArrivalWarp(bool on) { noteSet(FieldNoArrivalWarp, updateValue(_no_arrival_warp, on, &_modified)); }
void ShipEditorDialogModel::setPlayer(bool on) { noteSet(FieldPlayerShip, updateValue(_player_ship, on, &_modified)); }
void ShipEditorDialogModel::setShipName(const std::string& name) { noteSet(FieldName, updateValue(_ship_name, name, &_modified)); }
void ShipEditorDialogModel::setCargo(const std::string& cargo) { noteSet(FieldCargo, updateValue(_cargo, cargo, &_modified)); }
void ShipEditorDialogModel::setAltName(const std::string& name) { noteSet(FieldAltName, updateValue(_alt_name, name, &_modified)); }
void ShipEditorDialogModel::setCallsign(const std::string& callsign) { noteSet(FieldCallsign, updateValue(_callsign, callsign, &_modified)); }
void ShipEditorDialogModel::setArrivalLocation(int location) { noteSet(FieldArrivalLocation, updateValue(_arrival_location, location, &_modified)); }
void ShipEditorDialogModel::setDepartureLocation(int location) { noteSet(FieldDepartureLocation, updateValue(_departure_location, location, &_modified)); }
void ShipEditorDialogModel::setArrivalDelay(int delay) { noteSet(FieldArrivalDelay, updateValue(_arrival_delay, delay, &_modified)); }
void ShipEditorDialogModel::setDepartureDelay(int delay) { noteSet(FieldDepartureDelay, updateValue(_departure_delay, delay, &_modified)); }
// Takes the shifted form that the field holds, one more than the value stored in the ship.
void ShipEditorDialogModel::setHotkey(int hotkey) { noteSet(FieldHotkey, updateValue(_hotkey, hotkey, &_modified)); }
// The two update switches get no field id because they are not written to a ship; they decide
// whether the cues are written when several ships are edited.
void ShipEditorDialogModel::setUpdateArrival(bool on) { updateValue(_update_arrival, on, &_modified); }
void ShipEditorDialogModel::setUpdateDeparture(bool on) { updateValue(_update_departure, on, &_modified); }
void ShipEditorDialogModel::setScore(int score) { noteSet(FieldScore, updateValue(_score, score, &_modified)); }
void ShipEditorDialogModel::setAssist(int percent) { noteSet(FieldAssist, updateValue(_assist_score, percent, &_modified)); }
void ShipEditorDialogModel::setArrivalDistance(int distance) { noteSet(FieldArrivalDistance, updateValue(_arrival_dist, distance, &_modified)); }
void ShipEditorDialogModel::setArrivalTarget(int anchor) { noteSet(FieldArrivalTarget, updateValue(_arrival_target, anchor, &_modified)); }
void ShipEditorDialogModel::setDepartureTarget(int anchor) { noteSet(FieldDepartureTarget, updateValue(_departure_target, anchor, &_modified)); }
void ShipEditorDialogModel::setPersona(int persona) { noteSet(FieldPersona, updateValue(_persona, persona, &_modified)); }
// clang-format on

} // namespace dialogs
} // namespace kest
} // namespace mvo
