// The Editor's whole-mission check: walks the objects, ships, wings, paths,
// counts, player wings, formulas, briefings and orders of the mission and
// shows each problem in a box. Ordinary errors, all a mission file can hold
// among them, let the user go on or stop; an internal error (the editor's
// own tables disagree) ends the check.
#include "mission/Editor.h"

#include "mission/missionsave.h"
#include "mission/util.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "globalincs/pstypes.h"
#include "mission/missionbriefstages.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "osapi/dialogs.h"
#include "sexp/sexp.h"
#include "sexp/sexp_check.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_types.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace mvo {
namespace kest {

namespace {

// Size of the message buffers, terminator included. std::vsnprintf cuts a longer text to 2047
// characters instead of overrunning the buffer.
constexpr int MAX_ERROR_TEXT = 2048;
// More starts than this is reported as an internal error; exactly 12 pass.
constexpr int MAX_PLAYER_STARTS = 12;
// A starting wing may hold exactly this many; the test is a strict greater-than. The message in
// checkPlayerWings spells out the 4, so the two have to change together.
constexpr int MAX_SHIPS_IN_STARTING_WING = 4;
// Arrival and departure locations other than hyperspace need a target.
constexpr int LOCATION_HYPERSPACE = 0;

// One display name for a set of goal kinds. The types member is a bit mask, so an entry with two
// bits set gives two kinds the same name.
struct order_entry {
    const char* name;
    int types;
};

// The orders the initial-orders check names, with the goal kinds each stands
// for.
const order_entry Ai_order_names[] = {
    {"Waypoints", 0x8},
    {"Waypoints once", 0x10},
    {"Attack", 0x202},
    {"Attack any ship", 0x2000},
    {"Attack ship class", 0x2000000},
    {"Guard", 0x8400},
    {"Disable ship", 0x800},
    {"Disarm ship", 0x1000},
    {"Destroy subsystem", 0x40},
    {"Dock", 0x4},
    {"Undock", 0x100},
    {"Warp", 0x20},
    {"Evade ship", 0x10000},
    {"Ignore ship", 0x4000},
    {"Ignore ship (new)", 0x1000000},
    {"Stay near ship", 0x20000},
    {"Keep safe distance", 0x40000},
    {"Stay still", 0x100000},
    {"Play dead", 0x200000},
    {"Play dead (persistent)", 0x4000000},
};

// Turns one goal kind into the name shown to the designer, for the orders box of
// checkInitialOrders. An entry matches when it shares any bit with the type: 0x200 and 0x2 both
// meet 0x202 and give "Attack". The returned text is a literal, so nobody has to free it.
const char* order_name(int type)
{
    // -1 has to be caught before the table is searched: with all its bits set it would match the
    // first entry and come back as "Waypoints".
    if (type == -1 || type == AI_GOAL_NONE) {
        return "None";
    }
    for (const order_entry& entry : Ai_order_names) {
        if (entry.types & type) {
            return entry.name;
        }
    }
    // A kind that no entry covers still gets printable text, so the message can be built.
    return "???";
}

// Goal kinds by what they aim at.
constexpr int GOALS_WITHOUT_TARGET = AI_GOAL_WARP | AI_GOAL_UNDOCK | AI_GOAL_CHASE_ANY | AI_GOAL_KEEP_SAFE_DISTANCE |
                                     AI_GOAL_PLAY_DEAD | AI_GOAL_CHASE_SHIP_CLASS | AI_GOAL_PLAY_DEAD_PERSISTENT;
// The target must name a waypoint path. These masks choose the branch in checkInitialOrders, so a
// new goal kind must be added to one of them or it ends there as "*Invalid goal type".
constexpr int GOALS_AT_PATH = AI_GOAL_WAYPOINTS | AI_GOAL_WAYPOINTS_ONCE;
// The target must name a ship or player start. The goals that aim at a whole wing have bits of
// their own in the next mask, because their names are looked up in another table.
constexpr int GOALS_AT_SHIP = AI_GOAL_CHASE | AI_GOAL_DOCK | AI_GOAL_DESTROY_SUBSYSTEM | AI_GOAL_GUARD |
                              AI_GOAL_DISABLE_SHIP | AI_GOAL_DISARM_SHIP | AI_GOAL_IGNORE | AI_GOAL_EVADE_SHIP |
                              AI_GOAL_STAY_NEAR_SHIP | AI_GOAL_IGNORE_NEW;
constexpr int GOALS_AT_WING = AI_GOAL_CHASE_WING | AI_GOAL_GUARD_WING;
// The target may be a ship or a single waypoint. The ship is tried first.
constexpr int GOALS_AT_SHIP_OR_POINT = AI_GOAL_STAY_STILL;
// Goals whose target may not be on the same team as the ship or wing that has the order.
constexpr int ATTACKING_GOALS =
    AI_GOAL_CHASE | AI_GOAL_DESTROY_SUBSYSTEM | AI_GOAL_CHASE_WING | AI_GOAL_DISABLE_SHIP | AI_GOAL_DISARM_SHIP;
// Goals whose target must be on the same team as the guard.
constexpr int GUARDING_GOALS = AI_GOAL_GUARD | AI_GOAL_GUARD_WING;

// Tells whether an object index stands for a ship or a player start. The range is tested before
// Objects is read, so callers can pass an index straight from Wing_objects without checking it
// first.
bool is_ship_object(int obj)
{
    return obj >= 0 && obj < MAX_OBJECTS && (Objects[obj].type == OBJ_SHIP || Objects[obj].type == OBJ_START);
}

// The first ship or player start of that name.
object* ship_object_named(const char* name)
{
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if ((ptr->type == OBJ_SHIP || ptr->type == OBJ_START) && strcasecmp(Ships[ptr->instance].ship_name, name) == 0) {
            return ptr;
        }
    }
    return nullptr;
}

// A dock goal's point, or a destroy-subsystem goal's subsystem, by name; the
// editor never resolves them to indices, but a resolved point names nothing.
const char* goal_point_name(const ai_goal& goal, const ai_dock_point& point, AI::Goal_Flags resolved)
{
    // The result is never null, so callers can hand it to strcasecmp as it is.
    return !goal.flags[resolved] && point.name != nullptr ? point.name : "";
}

// Finds a dock point by name, ignoring case. The names come in the order of the model's docking
// bays, so the result can be given to dock_point_type as a bay index. The first of two equal names
// wins, and -1 means there is none.
int dock_point_index(int model, const char* name)
{
    const std::vector<std::string> names = dock_point_names(model);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (strcasecmp(names[i].c_str(), name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Gives the type bits of a docking bay. An unknown model or index gives 0, which shares no bit
// with anything, so such a point is compatible with no other.
int dock_point_type(int model, int index)
{
    const polygon_model* pm = model_get_by_id(model);
    if (pm == nullptr || index < 0 || index >= static_cast<int>(pm->docking_bays.size())) {
        return 0;
    }
    return pm->docking_bays[index].type_flags;
}

// The model of a ship's class, or -1 when the class index is out of range. dock_point_names takes
// a negative model as one without dock points. The ship number itself is not tested here.
int ship_model(int shipnum)
{
    const int cls = Ships[shipnum].ship_info_index;
    return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? Ship_info[cls].model_num : -1;
}

// Searches the ship's own subsystems by name, ignoring case. The list is a ring whose head sits in
// the ship itself, so the walk ends when it comes back to that head. Entries without system_info
// are passed over.
bool has_subsystem(int shipnum, const char* name)
{
    const ship& shipp = Ships[shipnum];
    for (const ship_subsys* sub = shipp.subsys_list.next; sub != &shipp.subsys_list; sub = sub->next) {
        if (sub->system_info != nullptr && strcasecmp(sub->system_info->subobj_name, name) == 0) {
            return true;
        }
    }
    return false;
}

// A weapon is allowed when the class lists it with at least one bank flag set; an entry whose
// flags are 0 does not count. Which bank the weapon sits in is not compared.
bool weapon_allowed(const ship_info& sip, int weapon)
{
    for (const allowed_weapon_entry& entry : sip.allowed_weapons) {
        if (entry.weapon_class == weapon && entry.bank_flags != 0) {
            return true;
        }
    }
    return false;
}

// Compares a wing's name with the starting wing names, ignoring case. A wing is a starting wing by
// its name alone, so renaming it changes which checks apply to it.
bool is_starting_wing_name(const char* name)
{
    for (const auto& start : Player_start_wing_names) {
        if (strcasecmp(start, name) == 0) {
            return true;
        }
    }
    return false;
}

// The same test against the wing names of team versus team missions.
bool is_team_wing_name(const char* name)
{
    for (const auto& team : Team_vs_team_wing_names) {
        if (strcasecmp(team, name) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// Lists a model's dock point names in bay order, so a position in the result is also the dock
// point index. A negative or unknown model gives an empty list, which makes every dock point index
// on it out of range for the callers here.
std::vector<std::string> dock_point_names(int model)
{
    std::vector<std::string> names;
    const polygon_model* pm = model >= 0 ? model_get_by_id(model) : nullptr;
    if (pm != nullptr) {
        for (const dock_bay& bay : pm->docking_bays) {
            names.emplace_back(bay.name);
        }
    }
    return names;
}

// Runs the check and congratulates the designer only on a result of 0. Errors that the user chose
// to pass over also make the result nonzero, so the message does not follow them.
void Editor::checkMission()
{
    if (findMissionErrors() == 0) {
        showButtonDialog(DialogType::Information, "Woohoo!", "No errors were detected in this mission",
            MessageButtons{MessageButton::Ok});
    }
    // The names serve one run of the check and are dropped afterwards.
    errorNames.clear();
}

// Shows an ordinary error and asks whether to go on. It returns 0 for Ok and 1 for any other
// answer. Callers write "condition && reportError(...)", so the box appears only when the
// condition holds, and a true result means stop.
int Editor::reportError(const char* format, ...)
{
    char text[MAX_ERROR_TEXT];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // Set before the user answers, so an error that is passed over still counts in the result of
    // findMissionErrors.
    errorFound = 1;
    const MessageButton answer =
        showButtonDialog(DialogType::Error, "Error", text, MessageButtons{MessageButton::Ok, MessageButton::Cancel});
    return answer != MessageButton::Ok ? 1 : 0;
}

// Shows an internal error and returns -1 whatever the user answers, so a caller can end the check
// with "return reportInternalError(...)". Unlike reportError, its result does not tell which
// button was pressed.
int Editor::reportInternalError(const char* format, ...)
{
    char text[MAX_ERROR_TEXT];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // Without a debugger to take it the trap would end the editor, and the
    // designer's unsaved work with it: Cancel then only ends the check.
    const bool offerDebug = debugger_attached();
    std::string message = text;
    message += "\n\nThis is an internal error: the editor's own records disagree. Please report it to the "
               "editor's maintainers with the mission.";
    if (offerDebug) {
        message += "\nClick cancel to debug.";
    }
    // The report itself comes first in the message, so the cut takes from the closing note before
    // it takes from the report.
    if (message.size() > MAX_ERROR_TEXT - 1) {
        message.resize(MAX_ERROR_TEXT - 1);
    }
    errorFound = 1;
    const MessageButton answer = showButtonDialog(
        DialogType::Error, "Internal Error", message, MessageButtons{MessageButton::Ok, MessageButton::Cancel});
    // The trap uses the same offerDebug value that decided the text of the box, so Cancel reaches
    // the debugger only when the box said it would.
    if (answer == MessageButton::Cancel && offerDebug) {
        report_trap(LOCATION);
    }
    return -1;
}

// Checks one formula and reports its fault as an ordinary error. The format and its arguments name
// the place, such as "mission event" with its name. It returns 0 for no formula, for a valid one
// and for a faulty one the user passed over; nonzero means the user stopped.
int Editor::checkSexpSyntax(int node, int expected, const char* format, ...)
{
    char location[MAX_ERROR_TEXT];
    va_list args;
    va_start(args, format);
    std::vsnprintf(location, sizeof(location), format, args);
    va_end(args);

    // -1 stands for no formula at all, which is no error. Other negative numbers go on to the
    // range test.
    if (node == -1) {
        return 0;
    }
    // Starts at the root of the formula, so that when sexp_validate_tree is never reached the
    // message still has a node to name.
    int badNode = node;
    int code = 0;
    // The range is tested first, so that a node number outside the table is not used to look up an
    // operator.
    if (node < 0 || node >= Num_sexp_nodes) {
        code = SEXP_CHECK_UNKNOWN_ERROR;
    } else if (get_operator_index(node) < 0) {
        // A formula the file brought with an operator the table lacks.
        code = SEXP_CHECK_UNKNOWN_OP;
    } else {
        // The expected type is what the caller needs the formula to return; badNode is passed by
        // address so that the validation can point at the faulty node.
        code = sexp_validate_tree(node, expected, &badNode);
    }
    if (code == 0) {
        return 0;
    }

    std::string formula;
    // A node outside the table has no text to print, so a pair of empty brackets stands in the
    // message instead.
    if (node < 0 || node >= Num_sexp_nodes) {
        formula = "( )";
    } else {
        QRT_string text;
        sexp_append_as_text(text, node, 0, SEXP_DISPLAY_MODE);
        formula = text;
        limit_text_lines(formula);
    }
    // badNode may itself lie outside the table, as it does when the root did, so it is tested
    // again before Sexp_nodes is read.
    const char* badText = badNode >= 0 && badNode < Num_sexp_nodes ? Sexp_nodes[badNode].text : "";
    // Twice the usual size, because the location alone can be 2047 characters long. reportError
    // then cuts the whole to its own buffer. The finished message goes there as an argument of
    // "%s" and not as the format, since a percent sign in a formula or name would otherwise be
    // read as a conversion.
    char message[MAX_ERROR_TEXT * 2];
    std::snprintf(message, sizeof(message), "Error in %s: %s\n\nIn sexpression: %s\n\n(Error appears to be: %s)",
        location, sexp_error_text(code), formula.c_str(), badText);
    // A formula the file brought is the designer's to mend, whatever its
    // fault.
    return reportError("%s", message);
}

// Runs all stages in order. The result is 0 when no error was recorded, -1 after an internal error
// or a stop at a formula, and 1 after another stop or when errors were passed over. The check also
// changes the mission in places: an unfit player start becomes a plain ship, and wing waves and
// thresholds can be lowered.
int Editor::findMissionErrors()
{
    errorFound = 0;
    const bool multiplayer = (The_mission.game_type & MISSION_TYPE_MULTI) != 0;
    const bool teamVsTeam = (The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) != 0;
    // findObjectErrors appends to this list and at its end compares the length with Num_objects.
    // Names left from an earlier run would break that count and show up as duplicates.
    errorNames.clear();

    // The object pass has to come first. It fills errorNames, which the wing and waypoint checks
    // read, and it tests the ship and class indices that the later passes use to read Ships and
    // Ship_info.
    int result = findObjectErrors(multiplayer, teamVsTeam);
    if (result == 0) {
        result = findShipErrors(multiplayer, teamVsTeam);
    }
    if (result == 0) {
        result = findWingErrors();
    }
    if (result != 0) {
        return result;
    }

    // Waypoint paths.
    for (const waypoint_list& path : Mission_waypoint_lists) {
        for (const std::string& name : errorNames) {
            if (strcasecmp(name.c_str(), path.get_name()) == 0) {
                // A file can name a path like a ship: the designer renames one.
                if (reportError("Waypoint path name is also used by an object (%s)", name.c_str())) {
                    return 1;
                }
                break;
            }
        }
        // Points are labelled from 1, in the same form that findObjectErrors gives them: a path
        // "Route" with three points needs objects named "Route:1", "Route:2" and "Route:3". If the
        // two formats ever differ, every path is reported as unlinked.
        for (std::size_t k = 1; k <= path.get_waypoints().size(); ++k) {
            // The 16 extra characters hold the colon, up to ten digits and the terminator.
            char label[NAME_LENGTH + 16];
            std::snprintf(label, sizeof(label), "%s:%d", path.get_name(), static_cast<int>(k));
            bool linked = false;
            for (const std::string& name : errorNames) {
                linked = linked || strcasecmp(name.c_str(), label) == 0;
            }
            if (!linked) {
                return reportInternalError("Waypoint \"%s\" not linked to an object", label);
            }
        }
    }

    // Counts.
    if (Player_starts > MAX_PLAYER_STARTS) {
        return reportInternalError("Number of player starts exceeds max limit");
    }
    // Starts that findObjectErrors turned into plain ships no longer count here: with two starts,
    // one of them of an unfit class, Player_starts is down to 1 and this error does not appear.
    if (!multiplayer && Player_starts > 1 &&
        reportError("Multiple player starts exist, but this is a single player mission")) {
        return 1;
    }
    // The limit is tested before the loop below, which uses the same count to read Reinforcements.
    if (Num_reinforcements > MAX_REINFORCEMENTS) {
        return reportInternalError("Number of reinforcements exceeds max limit");
    }
    for (int i = 0; i < Num_reinforcements; ++i) {
        // A reinforcement can be a ship or a wing, so the name is wrong only when both lookups
        // fail.
        if (ship_name_lookup(Reinforcements[i].name, true) < 0 && wing_name_lookup(Reinforcements[i].name, true) < 0) {
            return reportInternalError("Reinforcement name not found in ships or wings");
        }
    }
    // A mission read without its start ship is opened so that it can be
    // mended; nothing below uses the start ship.
    if ((Player_start_shipnum < 0 || Player_start_shipnum >= MAX_SHIPS || Ships[Player_start_shipnum].objnum < 0) &&
        reportError("The mission names no player start ship")) {
        return 1;
    }

    // This stage reports ordinary errors only, so a nonzero result means that the user stopped. It
    // may already have set a wing to one wave by then.
    result = checkPlayerWings(multiplayer);
    if (result != 0) {
        return result;
    }

    // An event's formula acts and returns nothing, while a goal's formula below must return true
    // or false; hence the different expected types.
    for (int i = 0; i < Num_mission_events; ++i) {
        if (checkSexpSyntax(Mission_events[i].formula, SEXP_RET_NONE, "mission event \"%s\"", Mission_events[i].name)) {
            return -1;
        }
    }
    for (int i = 0; i < Num_goals; ++i) {
        if (checkSexpSyntax(Mission_goals[i].formula, SEXP_RET_BOOL, "mission goal \"%s\"", Mission_goals[i].name)) {
            return -1;
        }
    }

    // Each loop is bounded by the count and by the table size, so a count larger than the table
    // does not lead past its end.
    for (int team = 0; team < Num_teams && team < MAX_TVT_TEAMS; ++team) {
        const briefing& brief = Briefings[team];
        for (int s = 0; s < brief.num_stages && s < MAX_BRIEF_STAGES; ++s) {
            const brief_stage& stage = brief.stages[s];
            // The smaller of the stored count and the real number of icons, so the pairs below
            // stay inside the container.
            const int icons = std::min(stage.num_icons, static_cast<int>(stage.icons.size()));
            for (int a = 0; a < icons; ++a) {
                // Starting at a + 1 compares each pair once and no icon with itself. Three icons
                // that share one ID make three pairs and so three boxes.
                for (int b = a + 1; b < icons; ++b) {
                    // IDs of 0 or less are not compared, so several icons may share them.
                    if (stage.icons[a].id > 0 && stage.icons[a].id == stage.icons[b].id &&
                        reportError("Duplicate icon IDs %d in briefing stage %d", stage.icons[a].id, s + 1)) {
                        return 1;
                    }
                }
            }
        }
    }
    for (int team = 0; team < Num_teams && team < MAX_TVT_TEAMS; ++team) {
        const debriefing& debrief = Debriefings[team];
        for (int s = 0; s < debrief.num_stages && s < MAX_DEBRIEF_STAGES; ++s) {
            // Stages are counted from 0 in the table but shown from 1.
            if (checkSexpSyntax(debrief.stages[s].formula, SEXP_RET_BOOL, "debriefing stage %d", s + 1)) {
                return -1;
            }
        }
    }

    for (int w = 0; w < MAX_WINGS; ++w) {
        if (Wings[w].wave_count != 0 && is_starting_wing_name(Wings[w].name) && (Wings[w].flags & WF_REINFORCEMENT)) {
            const std::string text = std::string("Starting Wing ") + Wings[w].name +
                                     " marked as reinforcement.  This wing\nshould either be renamed, or unmarked as "
                                     "reinforcement.";
            // Shown directly and not through reportError: the box has just an Ok button, the check
            // goes on after it, and errorFound is left as it was.
            showButtonDialog(DialogType::Error, "Error", text, MessageButtons{MessageButton::Ok});
        }
    }

    for (int w = 0; w < MAX_WINGS; ++w) {
        const wing& wg = Wings[w];
        if (wg.wave_count == 0) {
            continue;
        }
        // Each later member is compared with the first one. That is enough to show that all agree:
        // a wing of four needs three comparisons.
        const int first = wg.ship_index[0];
        for (int k = 1; k < wg.wave_count && k < MAX_SHIPS_PER_WING; ++k) {
            const int member = wg.ship_index[k];
            if (first >= 0 && member >= 0 && Ships[member].accepted_orders != Ships[first].accepted_orders &&
                reportError("%s and %s will accept different orders. All ships in a wing must accept the same "
                            "Player Orders.",
                    Ships[member].ship_name, Ships[first].ship_name)) {
                return 1;
            }
        }
    }
    // 1 when any error was reported on the way and the user went on, so that checkMission does not
    // call the mission free of errors.
    return errorFound;
}

// Walks the used objects, checks each against the tables it refers to, and collects one name per
// object in errorNames. Ships give their own name, waypoints a "path:number" label, and points and
// jump nodes an empty text. The collected list then shows duplicate names and a wrong object
// count.
int Editor::findObjectErrors(bool multiplayer, bool /*teamVsTeam*/)
{
    // Counted afresh from the objects, to be compared with the editor's own Player_starts at the
    // end.
    int playerShips = 0;
    // The path of each waypoint among errorNames, empty for the others.
    std::vector<std::string> paths;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        // Stays empty for objects without a name, which are then left out of the duplicate search
        // but still take their place in the lists.
        std::string name;
        std::string path_name;
        const int obj = OBJ_INDEX(ptr);
        if (ptr->type == OBJ_SHIP || ptr->type == OBJ_START) {
            const int i = ptr->instance;
            // Ship and class index are tested before anything is read through them; the rest of
            // this branch relies on both.
            if (i < 0 || i >= MAX_SHIPS) {
                return reportInternalError("An object has an illegal ship index");
            }
            ship& shipp = Ships[i];
            const int cls = shipp.ship_info_index;
            if (cls < 0 || cls >= static_cast<int>(Ship_info.size())) {
                return reportInternalError("A ship has an illegal class");
            }
            if (ptr->type == OBJ_START) {
                ++playerShips;
                // A player start of a class players can't fly becomes a plain ship. Both counters
                // go down with it, so the comparison at the end still holds: of two starts with
                // one reset, both are 1. The change is made before the box is shown, so it remains
                // even if the user stops the check.
                if (!Ship_info[cls].flags[Ship::Class_Flags::Player_ship]) {
                    --Player_starts;
                    --playerShips;
                    ptr->type = OBJ_SHIP;
                    if (reportError("Invalid ship type for a player.  Ship has been reset to non-player ship.")) {
                        return 1;
                    }
                }
                bool primaries = false;
                for (int b = 0; b < SHIP_BANK_PRIMARIES; ++b) {
                    // A bank holds a weapon when its index is 0 or more, so one filled bank in any
                    // position is enough.
                    primaries = primaries || shipp.weapons.primary_bank_weapons[b] >= 0;
                }
                if (!primaries &&
                    reportError("Player \"%s\" has no primary weapons.  Should have at least 1", shipp.ship_name)) {
                    return 1;
                }
            }
            // The link must hold in both directions: the object names the ship, and the ship must
            // name the same object.
            if (shipp.objnum != obj) {
                return reportInternalError("Object/ship references are corrupt");
            }
            name = shipp.ship_name;

            const int w = shipp.wingnum;
            if (w >= 0) {
                if (w >= MAX_WINGS) {
                    return reportInternalError("A ship has an illegal wing index");
                }
                const wing& wg = Wings[w];
                // A wave_count of 0 marks an unused wing slot throughout this check, so a ship
                // that points to one belongs to nothing.
                if (wg.wave_count == 0) {
                    return reportInternalError("A ship is in a non-existent wing");
                }
                // Tested before the loop that uses wave_count to read Wing_objects.
                if (wg.wave_count < 0 || wg.wave_count > MAX_SHIPS_PER_WING) {
                    return reportInternalError("Invalid number of ships in wing \"%s\"", wg.name);
                }
                bool listed = false;
                for (int k = 0; k < wg.wave_count; ++k) {
                    // Tests the link from ship to wing. findWingErrors walks the other way, from
                    // the wing to its ships.
                    listed = listed || Wing_objects[w][k] == obj;
                }
                if (!listed) {
                    return reportInternalError("Ship/wing references are corrupt");
                }
                if (wg.squad_logo_file[0] != '\0') {
                    if (multiplayer) {
                        if (reportError("Wing squad logos are not displayed in multiplayer games.")) {
                            return 1;
                        }
                    } else if (ptr->type == OBJ_START &&
                               reportError("A squad logo was assigned to the player's wing.  The player's squad logo "
                                           "will be displayed instead of the wing squad logo on ships in this "
                                           "wing.")) {
                        return 1;
                    }
                }
            }
            // A ship that is destroyed before the mission starts can't be selected by hotkey or
            // flown by a player, so both combinations are reported.
            if (shipp.flags[Ship::Ship_Flags::Kill_before_mission]) {
                if (shipp.hotkey >= 0 &&
                    reportError("Ship flagged as \"destroy before mission start\" has a hotkey assignment")) {
                    return 1;
                }
                if (ptr->type == OBJ_START && reportError("Player start flagged as \"destroy before mission start\"")) {
                    return 1;
                }
            }
        } else if (ptr->type == OBJ_WAYPOINT) {
            // A waypoint object's instance holds both its path and its place in the path; the two
            // helpers take it apart, and each part is tested before use.
            const int list = waypoint_list_of_instance(ptr->instance);
            const int index = waypoint_index_of_instance(ptr->instance);
            waypoint_list* path = waypoint_list_by_index(list);
            if (path == nullptr) {
                return reportInternalError("Object references an illegal waypoint path number");
            }
            if (index < 0 || index >= static_cast<int>(path->get_waypoints().size())) {
                return reportInternalError("Object references an illegal waypoint number in path");
            }
            char label[NAME_LENGTH + 16];
            // The index counts from 0 and the label from 1, so the first point of path "Route" is
            // "Route:1". The waypoint stage of findMissionErrors looks for exactly this text.
            std::snprintf(label, sizeof(label), "%s:%d", path->get_name(), index + 1);
            name = label;
            path_name = path->get_name();
        } else if (ptr->type != OBJ_POINT && ptr->type != OBJ_JUMP_NODE) {
            // Points and jump nodes are accepted without further checks; any other type has no
            // place in the object list.
            return reportInternalError("An unknown object type (%d) was detected", ptr->type);
        }

        if (!name.empty()) {
            // Compares the name with all earlier ones, so each pair is met once. An equal name on
            // two ships, or on two waypoints, is an internal error. One on a ship and a waypoint,
            // such as a ship called "Route:1" beside a path "Route", is an ordinary error that the
            // designer can mend.
            for (std::size_t e = 0; e < errorNames.size(); ++e) {
                const std::string& earlier = errorNames[e];
                if (earlier.empty() || strcasecmp(earlier.c_str(), name.c_str()) != 0) {
                    continue;
                }
                // A file may name a ship as a point of a path is named; the
                // load renames a ship whose name an earlier one has.
                if (paths[e].empty() == path_name.empty()) {
                    return reportInternalError("Duplicate object names (%s)", earlier.c_str());
                }
                if (reportError("The ship \"%s\" has the name of a point of the waypoint path \"%s\", as the "
                                "mission file gave it. Rename the ship in %s, or the path in %s.",
                                name.c_str(), (path_name.empty() ? paths[e] : path_name).c_str(),
                                MissionWriter::ShipEditor, MissionWriter::WaypointEditor)) {
                    return 1;
                }
            }
        }
        // Both lists grow by one entry per object, even when the name is empty. That keeps
        // paths[e] next to errorNames[e] and makes the length equal to the number of objects
        // walked.
        errorNames.push_back(name);
        paths.push_back(path_name);
    }

    if (playerShips != Player_starts) {
        return reportInternalError("Total number of player ships is incorrect");
    }
    if (static_cast<int>(errorNames.size()) != Num_objects) {
        return reportInternalError("Num_objects is incorrect");
    }
    return 0;
}

// Walks the ship table, where findObjectErrors walked the objects, and checks cues, arrival and
// departure, AI data, orders, docking and starting weapons. At the end it compares the number of
// ships in the table with the ship object list.
int Editor::findShipErrors(bool multiplayer, bool teamVsTeam)
{
    int shipsWithObjects = 0;
    for (int i = 0; i < MAX_SHIPS; ++i) {
        ship& shipp = Ships[i];
        // A negative objnum marks a free slot in the ship table.
        if (shipp.objnum < 0) {
            continue;
        }
        ++shipsWithObjects;
        if (!query_valid_object(shipp.objnum)) {
            return reportInternalError("Ship uses an unused object");
        }
        object& objp = Objects[shipp.objnum];
        if (objp.type != OBJ_SHIP && objp.type != OBJ_START) {
            return reportInternalError("Object should be a ship, but isn't");
        }
        // When the user stops at the arrival cue, the departure cue is not looked at. An ordinary
        // error passed over at the first lets the second be checked too.
        if (checkSexpSyntax(shipp.arrival_cue, SEXP_RET_BOOL, "arrival cue of ship \"%s\"", shipp.ship_name) ||
            checkSexpSyntax(shipp.departure_cue, SEXP_RET_BOOL, "departure cue of ship \"%s\"", shipp.ship_name)) {
            return -1;
        }
        if (shipp.arrival_location != LOCATION_HYPERSPACE && shipp.arrival_anchor < 0 &&
            reportError("Ship \"%s\" requires a valid arrival target", shipp.ship_name)) {
            return 1;
        }
        if (shipp.departure_location != LOCATION_HYPERSPACE && shipp.departure_anchor < 0 &&
            reportError("Ship \"%s\" requires a valid departure target", shipp.ship_name)) {
            return 1;
        }
        // The range is tested before Ai_info is read, both here and for the orders below.
        if (shipp.ai_index < 0 || shipp.ai_index >= MAX_AI_INFO) {
            return reportInternalError("AI index out of range for ship \"%s\"", shipp.ship_name);
        }
        if (Ai_info[shipp.ai_index].shipnum != i) {
            return reportInternalError("AI/ship references are corrupt");
        }

        const std::optional<std::string> orders = checkInitialOrders(Ai_info[shipp.ai_index].goals, i, -1);
        if (orders) {
            // The first character tells what kind of answer this is. A leading '*' marks an
            // internal error and is left out of the shown text by the + 1: "*Invalid goal type"
            // appears as "Invalid goal type".
            if (!orders->empty() && (*orders)[0] == '*') {
                return reportInternalError("Initial orders error for ship \"%s\"\n\n%s", shipp.ship_name,
                                           orders->c_str() + 1);
            }
            // The user has already seen a box inside checkInitialOrders and chosen to stop, so no
            // second one is shown.
            if (*orders == "!") {
                return 1;
            }
            if (reportError("Initial orders error for ship \"%s\"\n\n%s", shipp.ship_name, orders->c_str())) {
                return 1;
            }
        }

        for (const dock_link* link = objp.dock_list; link != nullptr; link = link->next) {
            object* other = link->docked_objp;
            // A null partner becomes -1, so that no index is computed from a null pointer.
            const int otherIndex = other != nullptr ? OBJ_INDEX(other) : -1;
            if (!query_valid_object(otherIndex)) {
                return reportInternalError("Ship \"%s\" initially docked with non-existant ship", shipp.ship_name);
            }
            if (other->type != OBJ_SHIP && other->type != OBJ_START) {
                return reportInternalError("Ship \"%s\" initially docked with non-ship object", shipp.ship_name);
            }
            const char* otherName = Ships[other->instance].ship_name;
            // The valid points of a ship are 0 up to the number of names its model gives; a ship
            // without a model has none, so any point on it is reported.
            const int ownPoints = static_cast<int>(dock_point_names(ship_model(i)).size());
            if (link->dock_point < 0 || link->dock_point >= ownPoints) {
                reportInternalError("Invalid docker point (\"%s\" initially docked with \"%s\")", shipp.ship_name,
                                    otherName);
            }
            // The link holds this ship's own point. The point used on the other ship is asked for
            // from the other side and tested against the other ship's model.
            const int otherPoint = dock_point_used_with(other, &objp);
            const int otherPoints = static_cast<int>(dock_point_names(ship_model(other->instance)).size());
            if (otherPoint < 0 || otherPoint >= otherPoints) {
                reportInternalError("Invalid dockee point (\"%s\" initially docked with \"%s\")", shipp.ship_name,
                                    otherName);
            }
        }

        // Player starts count as starting ships wherever they are. Other ships count through the
        // name of their wing: the team wing names apply only when the mission is both multiplayer
        // and team versus team, and the starting wing names otherwise.
        bool startingShip = objp.type == OBJ_START;
        if (!startingShip && shipp.wingnum >= 0 && shipp.wingnum < MAX_WINGS) {
            const char* wingName = Wings[shipp.wingnum].name;
            startingShip = (!multiplayer || !teamVsTeam) ? is_starting_wing_name(wingName)
                                                         : is_team_wing_name(wingName);
        }
        if (startingShip) {
            const ship_info& sip = Ship_info[shipp.ship_info_index];
            // Counted over all banks first, so that a ship gets a single box: two wrong primaries
            // and one wrong secondary show as 3. Empty banks hold a negative index and don't
            // count.
            int illegal = 0;
            for (int weapon : shipp.weapons.primary_bank_weapons) {
                illegal += weapon >= 0 && !weapon_allowed(sip, weapon) ? 1 : 0;
            }
            for (int b = 0; b < 4 && b < SHIP_BANK_SECONDARIES; ++b) {
                const int weapon = shipp.weapons.secondary_bank_weapons[b];
                illegal += weapon >= 0 && !weapon_allowed(sip, weapon) ? 1 : 0;
            }
            if (illegal > 0 && reportError("%d illegal weapon(s) found on ship \"%s\"", illegal, shipp.ship_name)) {
                return 1;
            }
        }
    }

    int listed = 0;
    // Counted node by node around the ring, to compare the list with the ships that hold an
    // object.
    for (const ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        ++listed;
    }
    if (shipsWithObjects != listed) {
        return reportInternalError("num_ships is incorrect");
    }
    return 0;
}

// Checks each used wing: its links to its ships, then its numbers, name, cues, targets and orders.
// It needs errorNames as findObjectErrors left it. A threshold that is too high is lowered on the
// way.
int Editor::findWingErrors()
{
    int wings = 0;
    for (int w = 0; w < MAX_WINGS; ++w) {
        wing& wg = Wings[w];
        if (wg.wave_count == 0) {
            continue;
        }
        ++wings;
        // The member loop below and the arithmetic on the threshold rely on this range.
        if (wg.wave_count < 0 || wg.wave_count > MAX_SHIPS_PER_WING) {
            return reportInternalError("Invalid number of ships in wing \"%s\"", wg.name);
        }
        int firstTeam = -1;
        bool teamSeen = false;
        // Runs from the last member to the first, so the team the others are compared with is that
        // of the last ship: in a wing of three, k goes 2, 1, 0.
        for (int k = wg.wave_count - 1; k >= 0; --k) {
            // The index is tested for range, for being in use and for its type, in that order,
            // before the ship is read through it.
            const int obj = Wing_objects[w][k];
            if (obj < 0 || obj >= MAX_OBJECTS) {
                return reportInternalError("Wing_objects has an illegal object index");
            }
            if (!query_valid_object(obj)) {
                return reportInternalError("Wing_objects references an unused object");
            }
            if (!is_ship_object(obj)) {
                return reportInternalError("Wing_objects of \"%s\" references an illegal object type", wg.name);
            }
            const int shipnum = Objects[obj].instance;
            ship& shipp = Ships[shipnum];
            // Members are numbered from 1 in their names, so the ship in slot 0 is expected to
            // have number 1.
            const std::string expected = wing_member_name(wg.name, k + 1);
            // The load names the members after their wing, but keeps a name
            // too long for that as the file gave it.
            if (strcasecmp(expected.c_str(), shipp.ship_name) != 0 &&
                reportError("Ship \"%s\" in wing should be called \"%s\"", shipp.ship_name, expected.c_str())) {
                return 1;
            }
            // A class whose type is outside Ship_types is treated like a type that may not form
            // wings.
            const int type = ship_class_type_of(shipp.ship_info_index);
            if ((type < 0 || type >= static_cast<int>(Ship_types.size()) ||
                    !(Ship_types[type].flags & STI_AI_CAN_FORM_WING)) &&
                reportError("Ship \"%s\" is an illegal type to be in a wing", shipp.ship_name)) {
                return 1;
            }
            // Three records must agree on each member: the ship's wingnum, the wing's ship_index
            // and Wing_objects. This test and the next compare the first two with the third.
            if (shipp.wingnum != w) {
                return reportInternalError("Wing/ship references are corrupt");
            }
            if (wg.ship_index[k] != shipnum) {
                return reportInternalError("Ship/wing references are corrupt");
            }
            // A separate flag marks the first ship seen, so no team number has to be set aside to
            // mean "none yet".
            if (!teamSeen) {
                teamSeen = true;
                firstTeam = shipp.team;
            } else if (shipp.team != firstTeam &&
                       reportError("ship teams mixed within same wing (\"%s\")", wg.name)) {
                return 1;
            }
        }

        // The wing's leader, waves and threshold are the file's values (the
        // editor keeps them in range): ordinary errors that name the field.
        if ((wg.special_ship < 0 || wg.special_ship >= wg.wave_count) &&
            reportError("Special ship out of range for \"%s\": its \"$Special Ship:\" is %d, and the wing's ships "
                        "are numbered 0 to %d",
                        wg.name, wg.special_ship, wg.wave_count - 1)) {
            return 1;
        }
        // Only a negative count is refused here; 0 passes.
        if (wg.num_waves < 0 &&
            reportError("Number of waves for \"%s\" is negative: its \"$Waves:\" is %d", wg.name, wg.num_waves)) {
            return 1;
        }
        // The threshold must be smaller than the wing: a wing of 4 takes 0 to 3.
        if (wg.threshold < 0 || wg.threshold >= wg.wave_count) {
            if (reportError("Threshold for \"%s\" is invalid: its \"$Wave Threshold:\" is %d, and a wing of %d "
                            "ships takes 0 to %d",
                            wg.name, wg.threshold, wg.wave_count, wg.wave_count - 1)) {
                return 1;
            }
        } else if (wg.threshold + wg.wave_count > MAX_SHIPS_PER_WING) {
            // Threshold and wing size together may not exceed the limit. With a limit of 6, a wing
            // of 4 and a threshold of 3 make 7, so the threshold becomes 2. The result can't be
            // negative, because wave_count was held to the limit above. It is set before the box
            // is shown and stays even if the user stops.
            wg.threshold = MAX_SHIPS_PER_WING - wg.wave_count;
            if (reportError("Threshold for wing \"%s\" is higher than allowed.  Reset to %d", wg.name, wg.threshold)) {
                return 1;
            }
        }
        for (const std::string& name : errorNames) {
            if (strcasecmp(name.c_str(), wg.name) == 0) {
                // A file can name a wing like a ship outside it.
                if (reportError("Wing name is also used by an object (%s)", name.c_str())) {
                    return 1;
                }
                // One box per wing is enough, even if several objects share its name.
                break;
            }
        }
        if (checkSexpSyntax(wg.arrival_cue, SEXP_RET_BOOL, "arrival cue of wing \"%s\"", wg.name) ||
            checkSexpSyntax(wg.departure_cue, SEXP_RET_BOOL, "departure cue of wing \"%s\"", wg.name)) {
            return -1;
        }
        if (wg.arrival_location != LOCATION_HYPERSPACE && wg.arrival_anchor < 0 &&
            reportError("Wing \"%s\" requires a valid arrival target", wg.name)) {
            return 1;
        }
        if (wg.departure_location != LOCATION_HYPERSPACE && wg.departure_anchor < 0 &&
            reportError("Wing \"%s\" requires a valid departure target", wg.name)) {
            return 1;
        }
        // The -1 in place of a ship makes checkInitialOrders judge the goals for the whole wing.
        // The answer is read in the same way as for ships in findShipErrors.
        const std::optional<std::string> orders = checkInitialOrders(wg.ai_goals, -1, w);
        if (orders) {
            if (!orders->empty() && (*orders)[0] == '*') {
                return reportInternalError("Initial orders error for wing \"%s\"\n\n%s", wg.name, orders->c_str() + 1);
            }
            if (*orders == "!") {
                return 1;
            }
            if (reportError("Initial orders error for wing \"%s\"\n\n%s", wg.name, orders->c_str())) {
                return 1;
            }
        }
    }
    // Every slot with a nonzero wave_count was counted, so the number must match the editor's own
    // record.
    if (wings != Num_wings) {
        return reportInternalError("Num_wings is incorrect");
    }
    return 0;
}

// Reports a wing whose ships are of different species. It returns 0 when they agree, when the wing
// is unused or when the user goes on, and 1 when the user stops.
int Editor::checkWingSpecies(int wing)
{
    // The parameter hides the type of the same name, so the type needs the leading colons.
    const ::wing& wg = Wings[wing];
    if (wg.wave_count <= 0) {
        return 0;
    }
    int species = -1;
    for (int k = 0; k < wg.wave_count && k < MAX_SHIPS_PER_WING; ++k) {
        const int shipnum = wg.ship_index[k];
        // Slots without a ship or class are passed over and neither set nor break the common
        // species.
        if (shipnum < 0 || Ships[shipnum].ship_info_index < 0) {
            continue;
        }
        const int own = Ship_info[Ships[shipnum].ship_info_index].species;
        if (species == -1) {
            species = own;
        } else if (own != species) {
            // Returns at the first ship that differs, so a mixed wing is reported once.
            return reportError("%s wing must all be of the same species", wg.name);
        }
    }
    return 0;
}

// Checks the wings that players start in, then whether each player start sits in one of them. Team
// versus team missions use their own wing names and rules. It returns 1 when the user stops and 0
// otherwise.
int Editor::checkPlayerWings(bool multiplayer)
{
    const bool teamVsTeam = (The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) != 0;
    auto tooMany = [this](int wing) {
        return Wings[wing].wave_count > MAX_SHIPS_IN_STARTING_WING &&
               reportError("%s wing has too many ships.  Should only have 4 max.", Wings[wing].name);
    };
    auto oneWave = [this](int wing) {
        if (Wings[wing].num_waves > 1) {
            // Set before the box appears, since its text says the change has been made. The return
            // value tells only whether to stop; the wave count stays 1 either way.
            Wings[wing].num_waves = 1;
            return reportError("%s wing must contain only 1 wave.\nThis change has been made for you.",
                       Wings[wing].name) != 0;
        }
        return false;
    };

    if (!multiplayer || !teamVsTeam) {
        int starting[MAX_STARTING_WINGS];
        for (int i = 0; i < MAX_STARTING_WINGS; ++i) {
            // A lookup that finds no wing gives a negative number. Starting wings may be absent,
            // so the loops below simply pass those by.
            starting[i] = wing_name_lookup(Player_start_wing_names[i], true);
        }
        // The limit of one wave applies to starting wings in multiplayer missions only.
        if (multiplayer) {
            for (int w : starting) {
                if (w >= 0 && oneWave(w)) {
                    return 1;
                }
            }
        }
        for (int w : starting) {
            if (w >= 0 && tooMany(w)) {
                return 1;
            }
        }
        for (int w : starting) {
            if (w >= 0 && checkWingSpecies(w)) {
                return 1;
            }
        }
    } else {
        int teams[MAX_TVT_WINGS];
        for (int i = 0; i < MAX_TVT_WINGS; ++i) {
            teams[i] = wing_name_lookup(Team_vs_team_wing_names[i], true);
            // Unlike the starting wings, both kinds of team wing must exist. When the user goes on
            // without one, its entry stays negative and the loops below skip it.
            if (teams[i] < 0 &&
                reportError("%s wing is required for multiplayer team vs. team missions", Team_vs_team_wing_names[i])) {
                return 1;
            }
        }
        for (int w : teams) {
            if (w >= 0 && oneWave(w)) {
                return 1;
            }
        }
        for (int w : teams) {
            if (w >= 0 && tooMany(w)) {
                return 1;
            }
        }
        for (int w : teams) {
            if (w >= 0 && Wings[w].arrival_delay > 0 &&
                reportError("%s wing shouldn't have a non-zero arrival delay", Wings[w].name)) {
                return 1;
            }
        }
        for (int w : teams) {
            if (w >= 0 && checkWingSpecies(w)) {
                return 1;
            }
        }
    }

    // The names share one buffer with the separators, and the extra characters hold ", ", ", or "
    // and the terminator.
    char startingList[3 * NAME_LENGTH + 16];
    std::snprintf(startingList, sizeof(startingList), "%s, %s, or %s", Player_start_wing_names[0],
        Player_start_wing_names[1], Player_start_wing_names[2]);
    char teamList[2 * NAME_LENGTH + 8];
    std::snprintf(teamList, sizeof(teamList), "%s or %s", Team_vs_team_wing_names[0], Team_vs_team_wing_names[1]);
    // Counted by the position of the wing's name in Team_vs_team_wing_names; the last loop uses
    // the same positions.
    int playersInTeam[MAX_TVT_WINGS] = {};
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (ptr->type != OBJ_START) {
            continue;
        }
        const ship& shipp = Ships[ptr->instance];
        const int w = shipp.wingnum;
        // Stays false for a player in no wing at all, so that case is reported together with a
        // player in the wrong wing.
        bool placed = false;
        if (w >= 0 && w < MAX_WINGS) {
            if (teamVsTeam) {
                for (int t = 0; t < MAX_TVT_WINGS; ++t) {
                    if (strcasecmp(Wings[w].name, Team_vs_team_wing_names[t]) == 0) {
                        ++playersInTeam[t];
                        placed = true;
                    }
                }
            } else {
                placed = is_starting_wing_name(Wings[w].name);
            }
        }
        if (!placed &&
            reportError("Player %s should be part of %s wing", shipp.ship_name, teamVsTeam ? teamList : startingList)) {
            return 1;
        }
    }
    if (teamVsTeam) {
        for (int t = 0; t < MAX_TVT_WINGS; ++t) {
            // Each team wing needs at least one player start, since the loop above counted nothing
            // else.
            if (playersInTeam[t] == 0 &&
                reportError("%s wing doesn't contain any players (which it should)", Team_vs_team_wing_names[t])) {
                return 1;
            }
        }
    }
    return 0;
}

// Judges the goals of one ship, or of a whole wing when ship is negative. No value means the
// orders are fine. A text starting with '*' is an internal error, "!" means that the user has
// already stopped at a box shown here, and any other text is an ordinary error for the caller to
// show with the name of the ship or wing.
std::optional<std::string> Editor::checkInitialOrders(const ai_goal* goals, int ship, int wing)
{
    std::string ownName;
    int ownTeam = -1;
    std::vector<int> members;
    if (ship < 0) {
        Assertion(wing >= 0, "wing >= 0");
        Assertion(wing < 0 || Wings[wing].wave_count > 0, "Wings[wing].wave_count > 0");
        if (wing < 0 || Wings[wing].wave_count <= 0) {
            return std::string("*Invalid wing");
        }
        ownName = Wings[wing].name;
        // A wing's team is taken from its first ship; -1 stands for a lead slot that holds no
        // ship.
        const int lead = Wing_objects[wing][0];
        ownTeam = is_ship_object(lead) ? Ships[Objects[lead].instance].team : -1;
        for (int k = 0; k < Wings[wing].wave_count && k < MAX_SHIPS_PER_WING; ++k) {
            if (is_ship_object(Wing_objects[wing][k])) {
                members.push_back(Objects[Wing_objects[wing][k]].instance);
            }
        }
    } else {
        ownName = Ships[ship].ship_name;
        ownTeam = Ships[ship].team;
        members.push_back(ship);
    }

    // Each goal must be allowed for the type of every ship that would carry it out, so one unfit
    // member is enough to report a wing's order.
    for (int member : members) {
        const int type = ship_class_type_of(Ships[member].ship_info_index);
        // valid_goals is a bit mask. An unknown ship type gets 0, which allows no order.
        const int valid = type >= 0 && type < static_cast<int>(Ship_types.size()) ? Ship_types[type].valid_goals : 0;
        for (int g = 0; g < MAX_AI_GOALS; ++g) {
            const int mode = goals[g].goal_code;
            // This error names a single ship, so it is shown here and not returned as text. If the
            // user goes on, the remaining goals and members are still checked.
            if (mode != AI_GOAL_NONE && !(valid & mode) &&
                reportError("Order \"%s\" isn't allowed for ship \"%s\"", order_name(mode), Ships[member].ship_name)) {
                return std::string("!");
            }
        }
    }

    // This pass returns at the first fault it finds, so the caller shows one text per ship or
    // wing, and later goals are not examined until that one is mended.
    for (int g = 0; g < MAX_AI_GOALS; ++g) {
        const ai_goal& goal = goals[g];
        const int mode = goal.goal_code;
        if (mode == AI_GOAL_NONE) {
            continue;
        }
        // -1 means that no target team or ship was found; a path, a waypoint or a goal without a
        // target leaves it so.
        int targetTeam = -1;
        int targetShip = -1;
        if (mode == AI_GOAL_NONE || (mode & GOALS_WITHOUT_TARGET)) {
            // No target; the team test below finds no target team.
        } else if (mode & (GOALS_AT_PATH | GOALS_AT_SHIP | GOALS_AT_WING | GOALS_AT_SHIP_OR_POINT)) {
            if (mode == AI_GOAL_DOCK && ship < 0) {
                return std::string("Wings can't dock");
            }
            const char* target = goal.target_name != nullptr ? goal.target_name : "";
            // Text that starts with '<' is refused before any lookup.
            if (target[0] == '<') {
                return std::string("Invalid target");
            }
            if (strcasecmp(target, ownName.c_str()) == 0) {
                return std::string(ship < 0 ? "Target of wing's goal is itself" : "Target of ship's goal is itself");
            }
            // A target a file named that no ship, wing or path has is the
            // designer's to mend.
            if (mode & GOALS_AT_PATH) {
                if (find_matching_waypoint_list(target) == nullptr) {
                    return std::string("Invalid target waypoint path name");
                }
            } else if (mode & (GOALS_AT_SHIP | GOALS_AT_SHIP_OR_POINT)) {
                object* targetObj = ship_object_named(target);
                if (targetObj == nullptr) {
                    // A stay-still goal can name a waypoint in place of a ship. In that case
                    // targetShip and targetTeam keep their -1.
                    if (mode & GOALS_AT_SHIP_OR_POINT) {
                        if (waypoint_by_path_and_number(target) == nullptr) {
                            return std::string("Invalid target ship or waypoint name");
                        }
                    } else {
                        return std::string("Invalid target ship name");
                    }
                } else {
                    targetShip = targetObj->instance;
                    // A wing may not aim at one of its own ships, but a player start in the wing
                    // is let through.
                    if (ship < 0 && Ships[targetShip].wingnum == wing && targetObj->type != OBJ_START) {
                        return std::string("Target ship of wing's goal is within said wing");
                    }
                    targetTeam = Ships[targetShip].team;
                }
            } else {
                const int targetWing = wing_name_lookup(target, true);
                if (targetWing < 0 || targetWing >= MAX_WINGS) {
                    return std::string("Invalid target wing name");
                }
                // The reverse case: a ship may not aim at the wing it flies in.
                if (ship >= 0 && Ships[ship].wingnum == targetWing) {
                    return std::string("Target wing of ship's goal is same wing said ship is part of");
                }
                // The team of the target wing is read from its first ship, just as for the wing
                // that has the orders, so the two can be compared.
                const int lead = Wing_objects[targetWing][0];
                targetTeam = is_ship_object(lead) ? Ships[Objects[lead].instance].team : -1;
            }

            if (mode == AI_GOAL_DOCK || mode == AI_GOAL_DESTROY_SUBSYSTEM) {
                Assertion(ship >= 0 && targetShip >= 0, "flag == 2 && inst >= 0");
                // Both goals read the ship table with these two indices below, so neither may be
                // negative from here on.
                if (ship < 0 || targetShip < 0) {
                    return std::string("*Invalid target ship name");
                }
            }
            if (mode == AI_GOAL_DOCK) {
                const int ownModel = ship_model(ship);
                const int targetModel = ship_model(targetShip);
                // The docker point is looked up on the ship's own model and the dockee point on
                // the target's, as the two may be of different classes.
                const int docker = dock_point_index(ownModel, goal_point_name(goal, goal.docker, AI::Goal_Flags::Docker_index_valid));
                if (docker < 0) {
                    return std::string("Invalid docker point");
                }
                const int dockee = dock_point_index(targetModel, goal_point_name(goal, goal.dockee, AI::Goal_Flags::Dockee_index_valid));
                if (dockee < 0) {
                    return std::string("Invalid dockee point");
                }
                // Two points fit when their types share at least one bit: 0x1 and 0x3 fit, 0x1 and
                // 0x2 do not.
                if (!(dock_point_type(ownModel, docker) & dock_point_type(targetModel, dockee))) {
                    return std::string("Dock points are incompatible");
                }
            } else if (mode == AI_GOAL_DESTROY_SUBSYSTEM) {
                // This goal keeps the subsystem's name in the docker field, and the name must
                // exist on the target ship and not on the attacker.
                if (!has_subsystem(targetShip, goal_point_name(goal, goal.docker, AI::Goal_Flags::Docker_index_valid))) {
                    return std::string("Unknown subsystem type");
                }
            }
        } else {
            // Reached by a goal kind that is in none of the target masks; the '*' makes the caller
            // report it as an internal error.
            return std::string("*Invalid goal type");
        }

        // The team rules come last, because targetTeam is known only once the target has been
        // found.
        if ((mode & ATTACKING_GOALS) && ownTeam == targetTeam) {
            return std::string(ship < 0 ? "Wings assigned to attack same team" : "Ship assigned to attack same team");
        }
        if ((mode & GUARDING_GOALS) && ownTeam != targetTeam) {
            return std::string(
                ship < 0 ? "Wing assigned to guard a different team" : "Ship assigned to guard a different team");
        }
    }
    return std::nullopt;
}

} // namespace kest
} // namespace mvo
