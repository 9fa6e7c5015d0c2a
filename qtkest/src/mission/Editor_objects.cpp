// The Editor's object operations: creating ships and player starts with
// unique names, the shield settings, and deleting objects with every
// reference to them kept consistent or, with the user's consent, invalidated.
#include "mission/Editor.h"

#include "mission/util.h"

#include "ai/ai.h"
#include "ai/aidock.h"
#include "globalincs/pstypes.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionbriefstages.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "sexp/sexp.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "species_defs/species_defs.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

namespace mvo {
namespace kest {

namespace {

// Player starts a mission can hold.
constexpr int MAX_PLAYER_STARTS = 12;
// The order that sends a ship home; new ships do not take it by default.
constexpr int DEPART_ORDER = 0x4000;

// Kamikaze damage of a new ship: 200 and a quarter of its hull (or special
// blast), at most 1000.
constexpr float KAMIKAZE_BASE_DAMAGE = 200.0f;
constexpr float KAMIKAZE_MAX_DAMAGE = 1000.0f;

// Undocks one partner at a time until none is left. Each pass asks for the first docked object
// afresh, because undocking changes the links the loop is walking. A missing partner ends the loop
// instead of being dereferenced.
void undock_from_all(object* objp)
{
    while (object_is_docked(objp)) {
        object* partner = dock_get_first_docked_object(objp);
        Assert(partner != nullptr);
        if (partner == nullptr) {
            break;
        }
        ai_do_objects_undocked_stuff(objp, partner);
        if (dock_check_find_direct_docked_object(objp, partner)) {
            break; // the links disagree; never loop on them
        }
    }
}

// Whether the ship is the only member of its wing.
bool alone_in_wing(int shipnum)
{
    // A negative wingnum means the ship is in no wing. A wave_count of 1 is the same condition
    // under which shipLeavesWing deletes the whole wing, so the two tests must stay in step.
    const int wing = Ships[shipnum].wingnum;
    return wing >= 0 && wing < MAX_WINGS && Wings[wing].wave_count == 1;
}

} // namespace

// Makes a ship, then settles its name, team, team flags, shields, accepted orders and kamikaze
// damage, in that order because the later steps read the team chosen earlier. Returns the object
// number, not the ship index, or -1 when ship_create fails; in that case nothing here has been
// changed.
int Editor::createShip(const matrix* orient, const vec3d* pos, int shipClass)
{
    const int shipnum = ship_create(orient, pos, shipClass);
    if (shipnum < 0) {
        return -1;
    }
    ship& shipp = Ships[shipnum];
    const int objnum = shipp.objnum;
    object& objp = Objects[objnum];
    objp.phys_info.speed = 33.0f;

    if (hasDuplicateShipName(shipnum)) {
        fixDuplicateShipName(shipnum);
    }

    const ship_info& sip = Ship_info[shipClass];
    // A species outside the table leaves the team that ship_create gave. The team is range-checked
    // again before its flags and its shield setting are looked up.
    if (sip.species >= 0 && sip.species < static_cast<int>(Species_info.size())) {
        shipp.team = Species_info[sip.species].default_iff;
    }
    if (shipp.team >= 0 && shipp.team < Num_iffs) {
        apply_parse_flags_to_ship(&objp, Iff_teams[shipp.team].default_ship_flags);
    }

    const int teamShields = shipp.team >= 0 && shipp.team < static_cast<int>(Shield_sys_teams.size())
                                ? Shield_sys_teams[shipp.team]
                                : ShieldsOn;
    const int classShields = shipClass < static_cast<int>(Shield_sys_types.size()) ? Shield_sys_types[shipClass]
                                                                                    : ShieldsOn;
    // The class setting outranks the team setting: a class that is off removes the shields
    // whatever the team says, and a class that is on keeps them even when the team is off. A mixed
    // class defers to the team, and when both are mixed the flag is left as it was.
    // applyShieldSystem follows the same precedence.
    if ((teamShields == ShieldsOff && classShields != ShieldsOn) || classShields == ShieldsOff) {
        objp.flags.set(Object::Object_Flags::No_shields);
    }

    // The first player start in the list stands for the player's side. A ship being made by
    // createPlayerStart does not count as a start itself, since its type is changed only after
    // createShip returns.
    object* firstStart = nullptr;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (ptr->type == OBJ_START) {
            firstStart = ptr;
            break;
        }
    }
    // A ship on another team than that start takes no orders. Without a start there is no team to
    // compare, so the class decides. Fighters, bombers, support ships and escape pods skip the
    // second branch and keep the orders ship_create gave them.
    if (firstStart != nullptr && Ships[firstStart->instance].team != shipp.team) {
        shipp.accepted_orders = 0;
    } else if (!(sip.flags[Ship::Class_Flags::Fighter] || sip.flags[Ship::Class_Flags::Bomber] ||
                   sip.flags[Ship::Class_Flags::Support] || sip.flags[Ship::Class_Flags::Escapepod])) {
        const int type = ship_class_type_of(shipClass);
        const int orders = type >= 0 && type < static_cast<int>(Ship_types.size()) ? Ship_types[type].player_orders : 0;
        // Clears only the depart bit: a type whose orders are 0x4003 gives 0x0003. A class without
        // a valid type has orders 0 and so accepts none.
        shipp.accepted_orders = orders & ~DEPART_ORDER;
    }

    // A hull of 1000 gives 200 + 250 = 450. From a hull of 3200 the sum reaches 1000, and anything
    // stronger stays there. With a special explosion its blast value takes the place of the hull
    // in the same sum.
    const float hull =
        shipp.use_special_explosion ? static_cast<float>(shipp.special_exp_blast) : sip.max_hull_strength;
    if (shipp.ai_index >= 0 && shipp.ai_index < MAX_AI_INFO) {
        Ai_info[shipp.ai_index].kamikaze_damage =
            static_cast<int>(std::min(KAMIKAZE_MAX_DAMAGE, KAMIKAZE_BASE_DAMAGE + hull / 4.0f));
    }

    emit missionChanged();
    return objnum;
}

// Creates a ship of the current class at the origin and turns it into a player start. Returns its
// object number, or -1 when no class is chosen or the ship cannot be made. The limit on the number
// of starts is only asserted, so callers have to respect it.
int Editor::createPlayerStart()
{
    Assert(currentModelIndex >= 0);
    Assert(Player_starts < MAX_PLAYER_STARTS);
    if (currentModelIndex < 0) {
        return -1;
    }

    ++Player_starts;
    const int objnum = createShip(&vmd_identity_matrix, &vmd_zero_vector, currentModelIndex);
    if (objnum < 0) {
        // The start was counted before the ship existed, so a failed creation must take the count
        // back; deleteObject relies on it to protect the last start.
        --Player_starts;
        return -1;
    }
    object& objp = Objects[objnum];
    // createShip leaves an ordinary ship. The type has to change before startNamed is worked out
    // below, as that test looks for objects of type OBJ_START.
    objp.type = OBJ_START;
    // A start is present from the beginning and does not leave by its cue, hence the locked true
    // and false formulas, which are shared nodes and not formulas built for this ship.
    Ships[objp.instance].arrival_cue = Locked_sexp_true;
    Ships[objp.instance].departure_cue = Locked_sexp_false;

    // The mission is saved with its start ship: a new start becomes it when
    // there is none or the one named is no player start any more.
    const bool startNamed = Player_start_shipnum >= 0 && Player_start_shipnum < MAX_SHIPS &&
                            Ships[Player_start_shipnum].objnum >= 0 &&
                            Objects[Ships[Player_start_shipnum].objnum].type == OBJ_START;
    if (!startNamed) {
        Player_start_shipnum = objp.instance;
    }

    obj_commit_created_objects();
    emit missionChanged();
    return objnum;
}

// Compares names without regard to case, against ship slots in use only; a negative objnum marks a
// free slot. The ship itself is skipped, or it would match its own name.
bool Editor::hasDuplicateShipName(int ship) const
{
    for (int i = 0; i < MAX_SHIPS; ++i) {
        if (i != ship && Ships[i].objnum >= 0 && strcasecmp(Ships[i].ship_name, Ships[ship].ship_name) == 0) {
            return true;
        }
    }
    return false;
}

void Editor::fixDuplicateShipName(int ship)
{
    // Counts up from 1 and writes each candidate straight into the ship, because
    // hasDuplicateShipName reads the name from there. The loop ends at the first free number: with
    // 1 and 2 taken the ship gets 3.
    for (int n = 1;; ++n) {
        std::snprintf(Ships[ship].ship_name, NAME_LENGTH, "U.R.A. Moron %d", n);
        if (!hasDuplicateShipName(ship)) {
            return;
        }
    }
}

// Derives the team and class settings from the ships that exist. The counts tell a first sighting
// from a later one, so an entry left over from before is overwritten by the first ship found. A
// team or class without ships keeps its previous setting.
void Editor::computeShieldSystem()
{
    std::vector<int> teamCounts(Shield_sys_teams.size(), 0);
    std::vector<int> classCounts(Shield_sys_types.size(), 0);
    auto take = [](std::vector<int>& entries, std::vector<int>& counts, int index, int value) {
        if (index < 0 || index >= static_cast<int>(entries.size())) {
            return;
        }
        // The first ship of an entry sets it, and a later one that differs makes it mixed. Ships
        // with on, off, on give on, then mixed, then still mixed, since neither value equals
        // ShieldsMixed again.
        if (counts[index] == 0) {
            entries[index] = value;
        } else if (entries[index] != value) {
            entries[index] = ShieldsMixed;
        }
        ++counts[index];
    };
    for (const ship& shipp : Ships) {
        if (shipp.objnum < 0) {
            continue;
        }
        const int value = Objects[shipp.objnum].flags[Object::Object_Flags::No_shields] ? ShieldsOff : ShieldsOn;
        take(Shield_sys_teams, teamCounts, shipp.team, value);
        take(Shield_sys_types, classCounts, shipp.ship_info_index, value);
    }
}

// Stores both lists and sets or clears No_shields on the existing ships to match. The lists must
// have one entry per team and per class; if either size differs, neither the stored settings nor
// the ships are touched.
void Editor::applyShieldSystem(const std::vector<int>& teams, const std::vector<int>& types)
{
    Assertion(Shield_sys_teams.size() == teams.size(), "Shield_sys_teams.size() == teams.size()");
    Assertion(Shield_sys_types.size() == types.size(), "Shield_sys_types.size() == types.size()");
    if (Shield_sys_teams.size() != teams.size() || Shield_sys_types.size() != types.size()) {
        return;
    }
    Shield_sys_teams = teams;
    Shield_sys_types = types;

    for (const ship& shipp : Ships) {
        if (shipp.objnum < 0) {
            continue;
        }
        int setting = shipp.ship_info_index >= 0 && shipp.ship_info_index < static_cast<int>(types.size())
                          ? types[shipp.ship_info_index]
                          : ShieldsMixed;
        // A class that is neither on nor off hands the decision to the ship's team. If that is
        // mixed too, or the team is out of range, neither branch below runs and the ship keeps its
        // own flag.
        if (setting != ShieldsOn && setting != ShieldsOff) {
            setting = shipp.team >= 0 && shipp.team < static_cast<int>(teams.size()) ? teams[shipp.team]
                                                                                     : ShieldsMixed;
        }
        object& objp = Objects[shipp.objnum];
        if (setting == ShieldsOn) {
            objp.flags.remove(Object::Object_Flags::No_shields);
        } else if (setting == ShieldsOff) {
            objp.flags.set(Object::Object_Flags::No_shields);
        }
    }
}

void Editor::getShieldSystem(std::vector<int>& teams, std::vector<int>& types) const
{
    teams = Shield_sys_teams;
    types = Shield_sys_types;
}

bool Editor::shieldSystemEquals(const std::vector<int>& teams, const std::vector<int>& types) const
{
    return teams == Shield_sys_teams && types == Shield_sys_types;
}

// Asks the user about references to a name, in the order formulas, initial orders, reinforcements,
// and stops at the first answer that is not Yes. Returns 0 to go on, 1 to keep the object and 2 to
// stop the whole deletion. It changes no reference itself; invalidateReferences does that once all
// questions are answered. Pass -1 as obj when there is no single object to unmark, as for a wing.
int Editor::checkObjectReferences(const char* name, int kind, int obj)
{
    char label[256];
    switch (kind) {
    case REF_TYPE_SHIP:
        std::snprintf(label, sizeof(label), "Ship \"%s\"", name);
        break;
    case REF_TYPE_WING:
        std::snprintf(label, sizeof(label), "Wing \"%s\"", name);
        break;
    case REF_TYPE_PLAYER:
        std::snprintf(label, 129, "%s", name);
        break;
    case REF_TYPE_WAYPOINT:
        std::snprintf(label, sizeof(label), "Waypoint \"%s\"", name);
        break;
    case REF_TYPE_PATH:
        std::snprintf(label, sizeof(label), "Waypoint path \"%s\"", name);
        break;
    default:
        // An unknown kind counts as a stop, so a caller passing a wrong one never goes on to
        // delete.
        report_error(LOCATION, "Unknown reference kind %d checked for \"%s\"", kind, name);
        deleteStopped = 1;
        return 2;
    }

    // The user's answer to a reference question: 0 go on, 1 keep, 2 stop.
    auto answer = [&](DialogType type, const char* title, const std::string& text, const MessageButtons& buttons) {
        const MessageButton pressed = showButtonDialog(type, title, text, buttons);
        if (pressed == MessageButton::Yes) {
            return 0;
        }
        if (pressed == MessageButton::No) {
            // A kept object loses its mark. Closing the box or pressing Cancel falls through to
            // the stop below, which leaves the mark in place.
            if (obj >= 0) {
                unmarkObject(obj);
            }
            return 1;
        }
        deleteStopped = 1;
        return 2;
    };
    const MessageButtons yesNoCancel{MessageButton::Yes, MessageButton::No, MessageButton::Cancel};
    char text[1024];

    // The result packs the kind of holder in the upper 16 bits and its index in the lower 16; zero
    // means that no formula uses the name. Only one holder is reported, which is why the question
    // speaks of possibly more.
    const int place = sexp_find_name_reference(name);
    if (place != 0) {
        const int index = place & 0xFFFF;
        char source[256];
        switch (place >> 16) {
        case SEXP_REF_SHIP_ARRIVAL:
        case SEXP_REF_SHIP_DEPARTURE:
            std::snprintf(source, sizeof(source),
                (place >> 16) == SEXP_REF_SHIP_ARRIVAL ? "the arrival cue of ship \"%s\""
                                                       : "the departure cue of ship \"%s\"",
                index < MAX_SHIPS ? Ships[index].ship_name : "");
            break;
        case SEXP_REF_WING_ARRIVAL:
        case SEXP_REF_WING_DEPARTURE:
            std::snprintf(source, sizeof(source),
                (place >> 16) == SEXP_REF_WING_ARRIVAL ? "the arrival cue of wing \"%s\""
                                                       : "the departure cue of wing \"%s\"",
                index < MAX_WINGS ? Wings[index].name : "");
            break;
        case SEXP_REF_EVENT:
            // An unnamed event, or an index past the table, is shown by its number; goals are
            // treated the same way.
            if (index < MAX_MISSION_EVENTS && Mission_events[index].name[0] != '\0') {
                std::snprintf(source, sizeof(source), "event \"%s\"", Mission_events[index].name);
            } else {
                std::snprintf(source, sizeof(source), "event #%d", index);
            }
            break;
        case SEXP_REF_GOAL:
            if (index < MAX_GOALS && Mission_goals[index].name[0] != '\0') {
                std::snprintf(source, sizeof(source), "mission goal \"%s\"", Mission_goals[index].name);
            } else {
                std::snprintf(source, sizeof(source), "mission goal #%d", index);
            }
            break;
        case SEXP_REF_DEBRIEFING:
            std::snprintf(source, sizeof(source), "debriefing #%d", index);
            break;
        case SEXP_REF_BRIEFING:
            std::snprintf(source, sizeof(source), "briefing #%d", index);
            break;
        default:
            // A holder this switch cannot name stops the deletion without asking, since the user
            // could not be told what would break.
            report_warning(LOCATION, "A formula naming %s is held by something the editor does not know (%#x)",
                label, static_cast<unsigned>(place));
            deleteStopped = 1;
            return 2;
        }
        std::snprintf(text, sizeof(text),
            "%s is referenced by %s (possibly more sexps).\nDo you want to delete it anyway?\n\n(click Cancel to go "
            "to the reference)",
            label, source);
        const int result = answer(DialogType::Warning, "Warning", text, yesNoCancel);
        if (result != 0) {
            return result;
        }
    }

    // find_ai_goal_reference packs its answer the same way, with 7 for a ship and 8 for a wing:
    // 0x80003 is the wing at index 3. The kind bits keep ship 0 or wing 0 from looking like the
    // zero that means none.
    const int order = find_ai_goal_reference(kind, name);
    if (order != 0) {
        char source[256];
        const int index = order & 0xFFFF;
        if ((order >> 16) == 7) {
            std::snprintf(source, sizeof(source), "ship \"%s\"", Ships[index].ship_name);
        } else {
            std::snprintf(source, sizeof(source), "wing \"%s\"", Wings[index].name);
        }
        std::snprintf(text, sizeof(text),
            "%s is referenced by the initial orders of %s (possibly \nmore initial orders).  Do you want to delete "
            "it anyway?\n\n(click Cancel to go to the reference)",
            label, source);
        const int result = answer(DialogType::Warning, "Warning", text, yesNoCancel);
        if (result != 0) {
            return result;
        }
    }

    // Only ships and wings are looked up among the reinforcements. This question has no Cancel, so
    // any answer but Yes keeps the object and the deletion of others can continue. The first
    // matching entry settles it.
    if (kind == REF_TYPE_SHIP || kind == REF_TYPE_WING) {
        for (int i = 0; i < Num_reinforcements; ++i) {
            if (strcasecmp(Reinforcements[i].name, name) != 0) {
                continue;
            }
            std::snprintf(text, sizeof(text), "Ship \"%s\" is a reinforcement unit.\nDo you want to delete it anyway?",
                name);
            const MessageButton pressed =
                showButtonDialog(DialogType::Error, "Error", text, {MessageButton::Yes, MessageButton::No});
            if (pressed == MessageButton::Yes) {
                return 0;
            }
            if (obj >= 0) {
                unmarkObject(obj);
            }
            return 1;
        }
    }
    return 0;
}

int Editor::checkWingReferences(int wing)
{
    return checkObjectReferences(Wings[wing].name, REF_TYPE_WING, -1);
}

// Turns references to a name into the same name in angle brackets, so "Alpha 1" becomes "<Alpha
// 1>" and no longer matches the ship. Formulas, AI goals, texture replacements and reinforcements
// are covered, while the object keeps its own name. It asks nothing, so checkObjectReferences has
// to come first.
int Editor::invalidateReferences(const char* name, int kind)
{
    // The replacement must fit a name: a long name is cut inside the brackets.
    char old_name[NAME_LENGTH];
    // A local copy keeps the old name intact even if the argument points into one of the tables
    // rewritten below.
    copy_text(old_name, name);
    char replacement[NAME_LENGTH];
    // Two brackets and the terminating zero take three characters, which leaves NAME_LENGTH - 3
    // for the name.
    std::snprintf(replacement, sizeof(replacement), "<%.*s>", NAME_LENGTH - 3, old_name);

    sexp_replace_string_atoms(old_name, replacement);
    ai_update_goal_references(kind, old_name, replacement);
    rename_texture_replacement_ship(old_name, replacement);
    for (int i = 0; i < Num_reinforcements; ++i) {
        if (strcasecmp(Reinforcements[i].name, old_name) == 0) {
            copy_text(Reinforcements[i].name, replacement);
        }
    }
    return 0;
}

int Editor::renameShip(int ship, const char* name)
{
    Assertion(ship >= 0, "ship >= 0");
    Assertion(std::strlen(name) < NAME_LENGTH, "strlen(name) < NAME_LENGTH");
    // renameShipReferences reads the old name from the ship and replaces it there last, so callers
    // must not write the new name into the ship beforehand. Nothing here checks that the new name
    // is unique.
    renameShipReferences(ship, name);
    emit missionChanged();
    return 0;
}

// Deletes one object after all questions about it are answered, so that a refusal leaves the
// mission as it was. Returns 0 when done, 1 when the object is kept and 2 when the user stops;
// deleteMarkedObjects goes on after a 1 but ends at a 2.
int Editor::deleteObject(int obj)
{
    object* objp = &Objects[obj];

    if (objp->type == OBJ_START) {
        // The last player start cannot be deleted, which also means that another start remains to
        // take over as the start ship further down.
        if (Player_starts < 2) {
            showButtonDialog(DialogType::Error, "Error", "Must have at least 1 player starting point!",
                MessageButtons{MessageButton::Ok});
            unmarkObject(obj);
            return 1;
        }
        const int i = objp->instance;
        Assertion((i >= 0) && (i < MAX_SHIPS), "(i >= 0) && (i < MAX_SHIPS)");
        char name[NAME_LENGTH];
        // References to a start go by its ship slot, counted from one: instance 0 is asked about
        // as "Player 1", not by its ship name.
        std::snprintf(name, sizeof(name), "Player %d", i + 1);
        int result = checkObjectReferences(name, REF_TYPE_PLAYER, obj);
        // A wing that goes with its last ship is asked about before anything
        // changes.
        if (result == 0 && alone_in_wing(i)) {
            result = checkWingReferences(Ships[i].wingnum);
        }
        if (result != 0) {
            deleteStopped = result == 2 ? 1 : deleteStopped;
            return result;
        }
        if (Ships[i].wingnum >= 0) {
            takeShipOutOfDeletedWing(i);
        }
        // From here on it is an ordinary ship. This must come before the search below, which would
        // otherwise find the start being deleted and name it the start ship again.
        objp->type = OBJ_SHIP;
        invalidateReferences(name, REF_TYPE_PLAYER);
        undock_from_all(objp);
        if (i == Player_start_shipnum) {
            for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
                if (ptr->type == OBJ_START) {
                    Player_start_shipnum = ptr->instance;
                    break;
                }
            }
        }
        --Player_starts;
    } else if (objp->type == OBJ_WAYPOINT) {
        int index = -1;
        waypoint_list* path = find_waypoint_list_with_instance(objp->instance, &index);
        waypoint* wpt = waypoint_by_packed_index(objp->instance);
        Assertion(wpt != nullptr, "wpt != NULL");
        Assertion(objp->instance >= 0, "waypoint_instance >= 0");
        // Without its waypoint or its path there is nothing to ask about or remove, so the object
        // is reported as kept.
        if (wpt == nullptr || path == nullptr) {
            return 1;
        }
        char pathName[NAME_LENGTH];
        copy_text(pathName, path->get_name());
        // When the path has a single waypoint, references to the path are asked about and
        // invalidated along with those to the waypoint. Otherwise the path's own references stay
        // valid.
        const bool onlyOne = path->get_waypoints().size() == 1;
        if (onlyOne) {
            const int result = checkObjectReferences(pathName, REF_TYPE_PATH, obj);
            if (result != 0) {
                return result;
            }
        }
        char label[NAME_LENGTH + 16];
        // Waypoints are named by path and position counted from one, so index 0 of a path called
        // "Patrol" is "Patrol:1".
        std::snprintf(label, sizeof(label), "%s:%d", pathName, index + 1);
        const int result = checkObjectReferences(label, REF_TYPE_WAYPOINT, obj);
        if (result != 0) {
            return result;
        }
        invalidateReferences(label, REF_TYPE_WAYPOINT);
        if (onlyOne) {
            invalidateReferences(pathName, REF_TYPE_PATH);
        }
        waypoint_remove(wpt);
    } else if (objp->type == OBJ_POINT) {
        // An object of this type is left alone, yet 0 is returned, so a deletion of several
        // objects carries on past it.
        return 0;
    } else if (objp->type == OBJ_JUMP_NODE) {
        auto node = std::find_if(
            Jump_nodes.begin(), Jump_nodes.end(), [obj](const jump_node& jn) { return jn.get_objnum() == obj; });
        Assertion(node != Jump_nodes.end(), "m_objnum != -1");
        if (node != Jump_nodes.end()) {
            // The node releases its model and its object, so the mark goes
            // first.
            unmarkObject(obj);
            Jump_nodes.erase(node);
        }
    } else if (objp->type == OBJ_SHIP) {
        const int s = objp->instance;
        char name[NAME_LENGTH];
        copy_text(name, Ships[s].ship_name);
        int result = checkObjectReferences(name, REF_TYPE_SHIP, obj);
        if (result == 0 && alone_in_wing(s)) {
            result = checkWingReferences(Ships[s].wingnum);
        }
        if (result != 0) {
            deleteStopped = result == 2 ? 1 : deleteStopped;
            return result;
        }
        // The entry goes by the ship's own name, before the references turn
        // it into "<name>".
        for (int i = 0; i < Num_reinforcements; ++i) {
            if (strcasecmp(Reinforcements[i].name, name) == 0) {
                removeReinforcementAt(i);
                break;
            }
        }
        // References must be bracketed before the ship leaves its wing. Leaving can give the
        // wing's last member this ship's old name, and references to the deleted ship would then
        // point at that other ship.
        invalidateReferences(name, REF_TYPE_SHIP);
        if (Ships[s].wingnum >= 0) {
            takeShipOutOfDeletedWing(s);
        }
        undock_from_all(objp);
    }

    // The branches above may already have released the object, as erasing a jump node does, so it
    // is deleted here only if it is still valid. The mark is taken off while the object still
    // exists.
    if (query_valid_object(obj)) {
        unmarkObject(obj);
        obj_delete(obj);
    }
    emit missionChanged();
    return 0;
}

void Editor::deleteMarkedObjects()
{
    deleteStopped = 0;
    object* ptr = GET_FIRST(&obj_used_list);
    while (ptr != END_OF_LIST(&obj_used_list)) {
        // The successor is fetched first because deleteObject can take ptr out of the list.
        object* next = GET_NEXT(ptr);
        if (ptr->flags[Object::Object_Flags::Marked] && deleteObject(OBJ_INDEX(ptr)) == 2) {
            break;
        }
        ptr = next;
    }
    // After a stop the current selection is kept; otherwise it is cleared, even if the user chose
    // to keep some of the objects.
    if (!deleteStopped) {
        selectCurrentObject(-1);
    }
    emit missionChanged();
}

int Editor::deleteShipFromWing(int ship)
{
    // The wing's references are asked about here, as no caller step has done so.
    // takeShipOutOfDeletedWing passes false because deleteObject has already put that question
    // through checkWingReferences.
    return shipLeavesWing(ship, true);
}

void Editor::takeShipOutOfDeletedWing(int ship)
{
    shipLeavesWing(ship, false);
}

// Takes a ship out of its wing, closes the gap in the slots and limits the threshold to the new
// size. A wing with one member is deleted instead, and a refusal there is passed back as 1 or 2. A
// ship in no wing gives 0.
int Editor::shipLeavesWing(int ship, bool askWingReferences)
{
    const int wing = Ships[ship].wingnum;
    if (wing < 0) {
        emit missionChanged();
        return 0;
    }
    ::wing& w = Wings[wing];
    if (w.wave_count == 1) {
        cur_wing = -1;
        const int result = deleteWingChecked(wing, true, askWingReferences);
        if (result != 0) {
            if (result == 2) {
                deleteStopped = 1;
            }
            return result;
        }
        return 0;
    }

    const int objnum = Ships[ship].objnum;
    int i = -1;
    // The slot is found by object number. Wing_objects and ship_index run in parallel, so an index
    // found in one holds for both and each change below is made to both.
    for (int k = 0; k < w.wave_count && k < MAX_SHIPS_PER_WING; ++k) {
        if (Wing_objects[wing][k] == objnum) {
            i = k;
            break;
        }
    }
    Assertion(i != -1, "i != -1");
    if (i == -1) {
        return 0;
    }
    if (w.special_ship == i) {
        w.special_ship = 0;
    } else if (w.special_ship > i) {
        --w.special_ship;
    }

    const int last = w.wave_count - 1;
    // The last member fills the gap so that the slots in use stay contiguous. If slot 1 of four
    // leaves, the ship in slot 3 moves to slot 1 and is renamed to member 2. A player start that
    // moves keeps its name.
    if (i != last) {
        Wing_objects[wing][i] = Wing_objects[wing][last];
        w.ship_index[i] = w.ship_index[last];
        const int moved = Wing_objects[wing][i];
        if (moved >= 0 && Objects[moved].type == OBJ_SHIP) {
            renameWingMember(Objects[moved].instance, wing, i);
        }
    }
    Wing_objects[wing][last] = -1;
    w.ship_index[last] = -1;

    const int oldCount = w.wave_count;
    --w.wave_count;
    // Together the two limits bring the threshold below the new count: with four ships and a
    // threshold of 5, the first gives 3 and the second, with three ships left, gives 2.
    if (w.threshold >= oldCount) {
        w.threshold = oldCount - 1;
    }
    if (w.wave_count != 0 && w.threshold >= w.wave_count) {
        w.threshold = w.wave_count - 1;
    }
    emit missionChanged();
    return 0;
}

bool Editor::renameWingMember(int ship, int wing, int position)
{
    // Positions count from zero and names from one. wing_member_name puts the number before a '#'
    // suffix, so position 1 of "Alpha#Red" becomes "Alpha 2#Red".
    const std::string member = wing_member_name(Wings[wing].name, position + 1);
    // A name that would not fit with its terminating zero is refused, and the ship keeps the old
    // one. shipLeavesWing does not look at this result: the ship has already changed slots by
    // then.
    if (member.size() >= static_cast<std::size_t>(NAME_LENGTH)) {
        char text[256];
        std::snprintf(text, sizeof(text),
            "Ship \"%s\" cannot be named \"%s\": ship names may be at most %d characters long.",
            Ships[ship].ship_name, member.c_str(), NAME_LENGTH - 1);
        showButtonDialog(DialogType::Error, "Error", text, MessageButtons{MessageButton::Ok});
        return false;
    }
    renameShip(ship, member.c_str());
    return true;
}

// Dissolves a wing but keeps its ships. Unless the user agrees to every question about its
// references, nothing is changed.
void Editor::disbandWing(int wing)
{
    if (checkWingReferences(wing) != 0) {
        return;
    }
    ::wing& w = Wings[wing];
    int members[MAX_SHIPS_PER_WING];
    const int count = std::min(w.wave_count, MAX_SHIPS_PER_WING);
    // The members are copied first because removing ships rearranges Wing_objects, and walking it
    // directly would skip some of them.
    std::copy(Wing_objects[wing], Wing_objects[wing] + count, members);
    for (int k = 0; k < count; ++k) {
        const int obj = members[k];
        if (obj >= 0 && obj < MAX_OBJECTS && (Objects[obj].type == OBJ_SHIP || Objects[obj].type == OBJ_START)) {
            // Each ship takes over arrival and departure from the wing while the wing still has
            // its cues; freeWingCues releases them only after the loop.
            take_wing_arrival_and_departure(Ships[Objects[obj].instance], w);
            removeShipFromWing(Objects[obj].instance, 0);
        }
    }
    Assertion(!w.wave_count, "!Wings[wing_num].wave_count");

    dropWingReinforcement(wing);
    w.wave_count = 0;
    w.squad_logo_file[0] = '\0';
    w.wing_insignia_texture = -1;
    if (cur_wing == wing) {
        cur_wing = -1;
        updateAllViewports();
    }
    // Other wings keep their slots. A wave_count of 0 marks this one as unused, and the AI goal
    // searches pass over such wings.
    freeWingCues(wing);
    --Num_wings;
    update_custom_wing_indices();
    emit missionChanged();
}

void Editor::freeWingCues(int wing)
{
    ::wing& w = Wings[wing];
    // A negative cue means there is no formula to free. Setting both to -1 afterwards makes a
    // second call harmless.
    if (w.arrival_cue >= 0) {
        sexp_free_formula(w.arrival_cue);
    }
    if (w.departure_cue >= 0) {
        sexp_free_formula(w.departure_cue);
    }
    w.arrival_cue = -1;
    w.departure_cue = -1;
}

// Removes a reinforcement by name and clears the flag on the ship or wing that bears it. Returns
// -1 when an entry was removed and 0 when none matched. If the name occurs twice, the later entry
// goes.
int Editor::removeReinforcement(const char* name)
{
    int found = -1;
    for (int i = 0; i < Num_reinforcements; ++i) {
        if (strcasecmp(Reinforcements[i].name, name) == 0) {
            found = i;
        }
    }
    if (found < 0) {
        return 0;
    }
    char removed[NAME_LENGTH];
    // The name is saved because the next line overwrites its entry with the last one. The order of
    // the list is therefore not kept, unlike in removeReinforcementAt.
    copy_text(removed, Reinforcements[found].name);
    Reinforcements[found] = Reinforcements[Num_reinforcements - 1];
    --Num_reinforcements;

    // A ship is looked for before a wing. An entry that belongs to neither means the tables
    // disagree, which is reported as a trap.
    const int shipnum = ship_name_lookup(removed, true);
    if (shipnum >= 0) {
        Ships[shipnum].flags.remove(Ship::Ship_Flags::Reinforcement);
    } else {
        const int wingnum = wing_name_lookup(removed, true);
        if (wingnum >= 0) {
            Wings[wingnum].flags &= ~WF_REINFORCEMENT;
        } else {
            report_trap(LOCATION);
        }
    }
    emit missionChanged();
    return -1;
}

void Editor::removeReinforcementAt(int index)
{
    if (index < 0 || index >= Num_reinforcements) {
        return;
    }
    // Moves the later entries down by one and so keeps their order: removing index 1 of five puts
    // entries 2 to 4 in 1 to 3. For the last entry the range is empty and only the count drops. No
    // flag is cleared here; deleteObject calls this for a ship that is about to go.
    std::move(Reinforcements + index + 1, Reinforcements + Num_reinforcements, Reinforcements + index);
    --Num_reinforcements;
    emit missionChanged();
}

} // namespace kest
} // namespace mvo
