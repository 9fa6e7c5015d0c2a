// The mission writer's "#Objects" and "#Wings" sections: every ship and
// player start with its placement, orders, flags, loadout and docking, then
// the wings. Each returns the writer's error code and leaves no version
// marker behind.
#include "mission/missionsave.h"

#include "mission/EditorViewport.h"
#include "mission/missionsave_p.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionshipstrings.h"
#include "mission/missionwings.h"
#include "mission/util.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_variables.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/warp_params.h"
#include "fireball/fireballs.h"
#include "math/floating.h"
#include "sound/ds.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace mvo
{
namespace kest
{

namespace
{

// An index outside Ai_class_names gives an empty text instead of reading past the table. The
// pointer returned belongs to the table's own string, so it holds only as long as the table is
// left unchanged.
const char* save_ai_class_name(int index)
{
    return index >= 0 && index < static_cast<int>(Ai_class_names.size())
               ? Ai_class_names[static_cast<std::size_t>(index)].c_str()
               : "";
}

// The names of the docking-bay paths of an anchor ship's model that a path
// mask selects (bit i for the bay's path i), each quoted and followed by a
// blank; empty when the anchor is no ship or its model has no bay.
std::string save_bay_path_names(int anchor, int mask)
{
    // The anchor is tested as a slot of Ships before it is used, so the -1 of an unresolved
    // anchor, or a slot whose ship has no object, ends here. Callers read the empty result as "no
    // restriction" and write no paths line at all.
    if (anchor < 0 || anchor >= MAX_SHIPS || Ships[anchor].objnum < 0) {
        return {};
    }
    const int cls = Ships[anchor].ship_info_index;
    if (cls < 0 || cls >= static_cast<int>(Ship_info.size())) {
        return {};
    }
    const polygon_model* pm = model_get_by_id(Ship_info[static_cast<std::size_t>(cls)].model_num);
    if (pm == nullptr || pm->ship_bay == nullptr) {
        return {};
    }
    std::string names;
    // Three limits hold at once: the bay's own path count, the size of path_indexes, and 31, which
    // keeps 1 << i inside the positive range of an int. A mask of 5 has bits 0 and 2 set, so the
    // names of the bay's paths 0 and 2 come out, in that order, and path 1 is passed over.
    for (int i = 0; i < pm->ship_bay->num_paths && i < MAX_SHIP_BAY_PATHS && i < 31; ++i) {
        const int path = pm->ship_bay->path_indexes[i];
        // The bay holds indices into the model's path list, not names, so the index found is
        // checked against that list as well. A selected path whose index is out of range is
        // dropped without a word and the others are still written.
        if ((mask & (1 << i)) && path >= 0 && path < static_cast<int>(pm->paths.size())) {
            names += std::string("\"") + pm->paths[static_cast<std::size_t>(path)].name + "\" ";
        }
    }
    return names;
}

// A ship's alternate type name or callsign: the editor's text of the ship,
// else (a mission no editor took over) the name its index gives.
const char* save_ship_text(int ship, bool callsign)
{
    // The editor's arrays are indexed by the slot in Ships, while the fallback goes through the
    // index stored in the ship itself. A text cleared in the editor's array is therefore not the
    // last word: a ship that still has an index of zero or more is written with the name of that
    // index.
    const char* text = callsign ? Ship_editor_strings.callsign[ship] : Ship_editor_strings.alt_class_name[ship];
    if (text[0] != '\0') {
        return text;
    }
    const int index = callsign ? Ships[ship].callsign_index : Ships[ship].alt_class_name_index;
    if (index < 0) {
        return "";
    }
    // The lookup may return null for an index it does not know. That becomes an empty text, which
    // saveShipNames takes as no alternate name or callsign and leaves the line out.
    const char* named = callsign ? mission_callsign_name(index) : mission_alt_type_name(index);
    return named != nullptr ? named : "";
}

// Entry index of a fixed name list; empty for an index the list lacks (the
// reader gave it to a name it did not know).
const char* save_list_name(const char* const* list, int count, int index)
{
    return index >= 0 && index < count ? list[index] : "";
}

} // namespace

// ---- #Objects and #Wings ----

int MissionWriter::saveAiGoals(const ai_goal* goals, int ship)
{
    // Pairs the position of the single bit set in goal_code with the word the file uses. Entry 10,
    // "ai-guard", stands for the goal code 1 << 10, or 1024. The numbers must agree with the
    // AI_GOAL bits, as nothing else ties a word to its code.
    struct goal_name {
        int bit;
        const char* name;
    };
    // These orders are complete with their priority, as in "( ai-chase-any 50 ) ". The table an
    // order stands in decides its layout: one listed here never reaches the target checks further
    // down, even if the other table named it too.
    static const goal_name untargeted[] = {{5, "ai-warp-out"},   {8, "ai-undock"},
                                           {13, "ai-chase-any"}, {18, "ai-keep-safe-distance"},
                                           {21, "ai-play-dead"}, {26, "ai-play-dead-persistent"}};
    // Orders that need a target. A goal mode must stand in one of the two tables to be written;
    // one that is in neither ends at the assertion below.
    static const goal_name targeted[] = {{1, "ai-chase"},
                                         {2, "ai-dock"},
                                         {3, "ai-waypoints"},
                                         {4, "ai-waypoints-once"},
                                         {6, "ai-destroy-subsystem"},
                                         {7, "ai-form-on-wing"},
                                         {9, "ai-chase-wing"},
                                         {10, "ai-guard"},
                                         {11, "ai-disable-ship"},
                                         {12, "ai-disarm-ship"},
                                         {14, "ai-ignore"},
                                         {15, "ai-guard-wing"},
                                         {16, "ai-evade-ship"},
                                         {17, "ai-stay-near-ship"},
                                         {20, "ai-stay-still"},
                                         {24, "ai-ignore-new"},
                                         {25, "ai-chase-ship-class"}};
    // The words for the order's owner in a refusal. A wing is passed as -1, so its name comes from
    // the subject that saveWings set before the call. The copy is taken now, as the lambda below
    // may change the subject while it still needs the owner's name.
    const std::string whose = ship >= 0 ? save_named("ship", Ships[ship].ship_name)
                              : !m_object.empty() ? m_object
                                                  : std::string("a wing");
    // A name of an order in the form the reader gives back: in quotes, or
    // bare where it holds a double quote and the reader takes the word whole
    // as it stands. Else the save is refused, and the loop ends: a file the
    // reader would read otherwise is never written.
    const auto order_name = [this, &whose](const char* op, const char* name) {
        // The word is quoted unless it holds a double quote itself, in which case it goes bare:
        // Alpha 1 becomes "Alpha 1" in quotes. file_keeps_order_word has already settled that the
        // reader gets the same name back from whichever form is chosen.
        if (file_keeps_order_word(name)) {
            return std::strchr(name, '"') == nullptr ? std::string("\"") + name + "\"" : std::string(name);
        }
        // A ship so named takes another name in the Ship Editor, and the
        // order follows it; no dialog changes the order itself.
        if (const int named = ship_name_lookup(name, true); named >= 0) {
            // The refusal points at the ship that bears the name, not at the owner of the order,
            // because renaming that ship is what lets the save succeed.
            setSubject(save_named("ship", Ships[named].ship_name), ShipEditor);
        } else {
            setSubject(whose, nullptr);
        }
        refuseSave("the order \"" + std::string(op) + "\" of " + whose + " names \"" + name +
                   "\", which holds a double quote (\") that a mission file reads as a quotation there");
        return std::string();
    };
    bool opened = false;
    // Slots are visited in order, so the orders keep their sequence in the file. Empty slots in
    // between are skipped rather than ending the list, and a refused name ends the loop through
    // m_error.
    for (int slot = 0; slot < MAX_AI_GOALS && m_error == 0; ++slot) {
        const ai_goal& goal = goals[slot];
        if (goal.goal_code == AI_GOAL_NONE) {
            continue;
        }
        int bit = -1;
        // Turns the goal code into a bit position by looking for an exact match. A code with two
        // bits set equals no single power of two, so bit stays -1 and neither table can match it.
        for (int b = 0; b < 31; ++b) {
            if (goal.goal_code == (1 << b)) {
                bit = b;
                break;
            }
        }
        std::string text;
        for (const goal_name& g : untargeted) {
            if (g.bit == bit) {
                // The text ends in a blank so that the next order, or the closing parenthesis of
                // the whole list, follows without touching it.
                text = std::string("( ") + g.name + " " + std::to_string(goal.priority);
                // An undock order may name the ship to leave, after its
                // priority, where the reader takes it from.
                if (bit == 8 && goal.target_name != nullptr && goal.target_name[0] != '\0') {
                    text += " " + order_name(g.name, goal.target_name);
                }
                text += " ) ";
            }
        }
        // An empty text here means that the order was not found among the untargeted ones. Both
        // loops run on after a match without harm, as each bit stands once in its table.
        if (text.empty()) {
            const char* op = nullptr;
            for (const goal_name& g : targeted) {
                if (g.bit == bit) {
                    op = g.name;
                }
            }
            Assertion(op != nullptr, "Unknown AI goal mode %d", goal.goal_code);
            const char* owner = ship >= 0 ? Ships[ship].ship_name : "";
            const char* target = goal.target_name != nullptr ? goal.target_name : "";
            // Dock points and the subsystem are written by name; the editor
            // never resolves them to indices.
            const char* docker =
                !goal.flags[AI::Goal_Flags::Docker_index_valid] && goal.docker.name != nullptr ? goal.docker.name : "";
            const char* dockee =
                !goal.flags[AI::Goal_Flags::Dockee_index_valid] && goal.dockee.name != nullptr ? goal.dockee.name : "";
            // A target the file named through a variable is named so again;
            // of that form the reader takes the variable's name alone.
            std::string arguments;
            // The variable must still exist for this form. For a variable named escort and the
            // target Alpha 1 the argument is "@escort[Alpha 1]" with its double quotes. A target
            // holding a double quote would close that quotation early, so the brackets are then
            // left empty. If the variable has gone, the target is written as a plain name.
            if (goal.target_variable != nullptr && get_index_sexp_variable_name(goal.target_variable) >= 0) {
                arguments = std::string("\"@") + goal.target_variable + "[" +
                            (std::strchr(target, '"') == nullptr ? target : "") + "]\"";
            } else {
                arguments = order_name(op, target);
            }
            // An order that lacks something it needs is reported and left out, and the save goes
            // on. That differs from a name the file cannot hold, which fails the whole save
            // through order_name.
            bool skip = op == nullptr;
            if (!skip && target[0] == '\0') {
                report_warning(LOCATION, "Ai goal has no target where one is required");
                skip = true;
            } else if (!skip && bit == 2) {
                // Docking joins one ship to another at a point of each, so an order of a wing,
                // passed with ship as -1, cannot carry it.
                if (ship < 0) {
                    report_warning(LOCATION, "Wings aren't allowed to have a docking goal\n");
                    skip = true;
                } else if (docker[0] == '\0') {
                    report_warning(LOCATION, "AI dock goal for \"%s\" has invalid docker point (docking with \"%s\")\n",
                                   owner, target);
                    skip = true;
                } else if (dockee[0] == '\0') {
                    report_warning(LOCATION, "AI dock goal for \"%s\" has invalid dockee point (docking with \"%s\")\n",
                                   owner, target);
                    skip = true;
                } else {
                    // The order of the words matters: target, docker point, dockee point, and
                    // after them the priority. The reader tells them apart by their place alone.
                    arguments += " " + order_name(op, docker);
                    arguments += " " + order_name(op, dockee);
                }
            } else if (!skip && bit == 6) {
                if (docker[0] == '\0') {
                    report_warning(LOCATION, "AI destroy subsystem goal invalid subsystem name\n");
                    skip = true;
                } else {
                    // The subsystem's name is held in the docker field for this order and follows
                    // the target's name.
                    arguments += " " + order_name(op, docker);
                }
            }
            if (!skip) {
                // Forming on a wing takes its ship alone: its priority is fixed.
                const std::string priority = bit == 7 ? "" : " " + std::to_string(goal.priority);
                // The orders that may attack friendly ships take that as an
                // optional last argument, after the priority.
                const bool friendlyArgument = bit == 1 || bit == 6 || bit == 9 || bit == 11 || bit == 12 || bit == 25;
                const std::string friendly =
                    friendlyArgument && goal.flags[AI::Goal_Flags::Attack_friendly] ? " ( true )" : "";
                // Puts the parts together. A chase of Alpha 1 with priority 89 that may attack
                // friendly ships gives ( ai-chase "Alpha 1" 89 ( true ) ), while forming on the
                // same ship gives ( ai-form-on-wing "Alpha 1" ) with no number.
                text = std::string("( ") + op + " " + arguments + priority + friendly + " ) ";
            }
        }
        if (!text.empty()) {
            // The token and the opening "( goals " wait for the first order that is really
            // written. A ship whose orders are all empty or left out thus gets no "$AI Goals:"
            // line instead of an empty list.
            if (!opened) {
                placeOptional("$AI Goals:", 1, "\n$AI Goals:", false, "$Name:");
                write(" ( goals ");
                opened = true;
            }
            write("%s", text.c_str());
        }
        popVersionMarker();
    }
    if (opened) {
        // Closes the list opened above, and only then, so the parentheses stay balanced whatever
        // number of orders was written.
        write(")");
    }
    popVersionMarker(true);
    return m_error;
}

// Serves ships and wings alike; the values come in one by one because the two types keep them in
// different fields. The arrival half is written whole before the departure half. A formula that
// cannot be written ends the method early with the writer's error set, which the callers' loops
// test before they go on to the next ship or wing.
void MissionWriter::saveArrivalDeparture(int arrival_location, int arrival_distance, int arrival_anchor,
                                         int arrival_paths, int arrival_delay, int arrival_cue, int departure_location,
                                         int departure_anchor, int departure_paths, int departure_delay,
                                         int departure_cue, bool ship_tokens)
{
    // The restricted bay paths by name; an anchor that is no ship (left
    // unresolved at load) restricts nothing.
    auto write_paths = [this](const char* token, int anchor, int mask) {
        // A mask below 1 selects no path and is written as no line, which leaves the whole bay
        // open. The retail format never gets the line.
        if (retail() || mask < 1) {
            return;
        }
        const std::string names = save_bay_path_names(anchor, mask);
        if (!names.empty()) {
            // Each name already ends in a blank, so the format has none before the closing
            // parenthesis: one path gives ( "path01" ).
            write("\n%s ( %s)", token, names.c_str());
        }
    };
    auto anchor_name = [](int anchor) -> std::string {
        if (anchor >= 0 && anchor < MAX_SHIPS) {
            return Ships[anchor].ship_name;
        }
        // Stands in for an anchor that is no slot of Ships, such as -1, so that the line never has
        // a token without a value.
        return "<error>";
    };
    // An anchor's name is the anchor ship's, renamed in its own dialog.
    const std::string own_object = m_object;
    // The subject is copied before write_anchor changes it and put back after each anchor.
    // Otherwise a later refusal, such as a delay or a distance, would be blamed on the anchor ship
    // instead of the ship or wing being written.
    const char* const own_place = m_place;
    auto write_anchor = [&](int anchor) {
        const std::string name = anchor_name(anchor);
        setSubject(save_named("ship", name.c_str()), ShipEditor);
        writeName(name.c_str());
        setSubject(own_object, own_place);
    };
    placeRequired("$Arrival Location:", 1);
    // A location outside the table is written as its first entry, so the required token always has
    // a word after it.
    write(" %s", arrival_location >= 0 && arrival_location < MAX_ARRIVAL_NAMES
                     ? Arrival_location_names[arrival_location]
                     : Arrival_location_names[0]);
    // A ship that arrives at its location has neither distance nor anchor in the file. Every other
    // kind of arrival gets both, in this order.
    if (arrival_location != ARRIVE_AT_LOCATION) {
        placeOptional("+Arrival Distance:", 1, "\n+Arrival Distance:", false, "$Name:");
        writeInt(arrival_distance);
        placeOptional("$Arrival Anchor:", 1, "\n$Arrival Anchor:", false, "$Name:");
        // The test for zero or more comes first because a negative number has its high bits set:
        // -1 would pass the flag test and be taken for a special anchor. It goes to write_anchor
        // instead.
        if (arrival_anchor >= 0 && (arrival_anchor & SPECIAL_ARRIVAL_ANCHOR_FLAG)) {
            char text[SPECIAL_ANCHOR_NAME_LENGTH];
            special_arrival_anchor_name_from_value(arrival_anchor, text, retail());
            write(" %s", text);
        } else {
            write_anchor(arrival_anchor);
        }
    }
    if (arrival_location == ARRIVE_FROM_DOCK_BAY) {
        write_paths("+Arrival Paths:", arrival_anchor, arrival_paths);
    }
    if (arrival_delay != 0) {
        // Ships and wings spell this token with a different case, "Delay" against "delay".
        // Searching by the owner's own spelling keeps the lines as each kind of entry has them.
        const char* token = ship_tokens ? "+Arrival Delay:" : "+Arrival delay:";
        placeOptional(token, 1, std::string("\n") + token, false, "$Name:");
        writeInt(arrival_delay);
    }
    std::string cue;
    if (!formulaText(cue, arrival_cue)) {
        return;
    }
    placeRequired("$Arrival Cue:", 1);
    write(" %s", cue.c_str());

    placeRequired("$Departure Location:", 1);
    write(" %s", departure_location >= 0 && departure_location < MAX_DEPARTURE_NAMES
                     ? Departure_location_names[departure_location]
                     : Departure_location_names[0]);
    if (departure_location != DEPART_AT_LOCATION) {
        // A departure has no distance, and its anchor has no special form here: whatever the
        // value, it is written as a ship's name by write_anchor.
        placeRequired("$Departure Anchor:", 1);
        write_anchor(departure_anchor);
    }
    if (departure_location == DEPART_AT_DOCK_BAY) {
        write_paths("+Departure Paths:", departure_anchor, departure_paths);
    }
    if (departure_delay != 0) {
        placeOptional("+Departure delay:", 1, "\n+Departure delay:", false, "$Name:");
        writeInt(departure_delay);
    }
    if (!formulaText(cue, departure_cue)) {
        return;
    }
    placeRequired("$Departure Cue:", 1);
    write(" %s", cue.c_str());
}

int MissionWriter::saveObjects()
{
    int entries = 0;
    // The total stands in a comment ahead of the entries, so the ships are counted in a pass of
    // their own. The condition must stay the same as the one in the writing loop below, or the
    // number would not match what follows.
    for (int i = 0; i < MAX_SHIPS; ++i) {
        const int objnum = Ships[i].objnum;
        if (objnum >= 0 && (Objects[objnum].type == OBJ_SHIP || Objects[objnum].type == OBJ_START)) {
            ++entries;
        }
    }
    placeRequired("#Objects", 2);
    write("\t\t;! %d total\n", entries);

    int written = 0;
    // Ships are written in the order of their slots. A refused value in one of them stops the loop
    // before the next is begun.
    for (int i = 0; i < MAX_SHIPS && m_error == 0; ++i) {
        const int objnum = Ships[i].objnum;
        if (objnum < 0 || (Objects[objnum].type != OBJ_SHIP && Objects[objnum].type != OBJ_START)) {
            continue;
        }
        saveShip(i, written == 0);
        ++written;
    }
    popVersionMarker(true);
    return m_error;
}

// Runs the steps of one entry in the order in which the entry holds its tokens. The loaded text is
// walked forward alongside, so a step moved to another place would search for its token past where
// it stands. Steps may leave another subject behind them, which is why it is set again between
// them.
void MissionWriter::saveShip(int shipnum, bool first)
{
    ship& shipp = Ships[shipnum];
    const object& obj = Objects[shipp.objnum];
    const int cls = shipp.ship_info_index;
    // A ship of an unknown class goes on with a null sip, and a ship without AI data with a null
    // aip. The steps that compare with class defaults or read AI values test for this and leave
    // their lines out.
    const ship_info* sip =
        cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<std::size_t>(cls)] : nullptr;
    const ai_info* aip = shipp.ai_index >= 0 ? &Ai_info[shipp.ai_index] : nullptr;

    const std::string subject = save_named("ship", shipp.ship_name);
    setSubject(subject, ShipEditor);
    // The loaded text may hold either another ship's "$Name:" next or the "#Wings" that ends the
    // list, so either one is accepted here.
    require_either_token_editor("$Name:", "#Wings");
    // The section's first line already ends in a line break, so the first ship takes one more and
    // each later ship two. Freshly written entries are so set apart by one blank line in both
    // cases.
    placeRequired("$Name:", first ? 1 : 2);
    writeName(shipp.ship_name);
    write("\t\t;! Object #%d", shipnum);
    saveShipNames(shipp, shipnum);
    saveShipPlacementAndOrders(shipp, obj, sip, aip, shipnum);
    setSubject(subject, ShipEditor);
    placeRequired("$Cargo 1:", 1);
    // The mask clears bit 6 and everything above bit 7, so an index of 67 becomes 3. The result
    // lies between 0 and 191 and cannot be negative, which is why only the upper bound is tested
    // before the table is read.
    const int cargo = shipp.cargo_index & 0xBF;
    writeTranslatable(" ", "%s",
                      cargo < Cargo_name_count && Cargo_names[cargo] != nullptr ? Cargo_names[cargo] : "Nothing");
    saveCommonObjectData(obj, shipp, sip);
    setSubject(subject, ShipEditor);

    // Each entry gives a group of three tokens that belong together, so the last two are required
    // once the first is written. A word index outside its list leaves the token with no word.
    for (const ship_status_entry& status : shipp.status_entries) {
        placeOptional("$Status Description:", 1, "\n$Status Description:", false, "$Name:");
        write(" %s", save_list_name(Status_desc_names, MAX_STATUS_NAMES, status.description));
        placeRequired("$Status:", 1, "$Name:");
        write(" %s", save_list_name(Status_type_names, MAX_STATUS_NAMES, status.kind));
        placeRequired("$Target:", 1, "$Name:");
        write(" %s", save_list_name(Status_target_names, MAX_STATUS_NAMES, status.target));
    }

    // Ships in wings arrive and leave with their wing.
    if (shipp.wingnum >= 0) {
        // The change is made in the Ships table itself and stays after the save. It must come
        // before the call below, which then writes neither an anchor nor a distance for the ship.
        shipp.arrival_location = ARRIVE_AT_LOCATION;
        shipp.departure_location = DEPART_AT_LOCATION;
    }
    saveArrivalDeparture(shipp.arrival_location, shipp.arrival_distance, shipp.arrival_anchor, shipp.arrival_path_mask,
                         shipp.arrival_delay, shipp.arrival_cue, shipp.departure_location, shipp.departure_anchor,
                         shipp.departure_path_mask, shipp.departure_delay, shipp.departure_cue, true);

    // Warp settings are written as differences from the ship class, so without a class there is
    // nothing to compare with and none are written.
    if (!retail() && sip != nullptr) {
        saveWarpParameters("$Warpin", shipp.warpin_params, sip->warp_in_params, false);
        saveWarpParameters("$Warpout", shipp.warpout_params, sip->warp_out_params, true);
    }
    if (!shipp.misc_properties.empty()) {
        // The place is cleared because no dialog changes this value, then set back to the ship's
        // dialog for the lines after it.
        setSubject(subject, nullptr);
        placeOptional("$Misc Properties:", 1, "\n$Misc Properties:", false, "$Name:");
        writeFileName(shipp.misc_properties.c_str(), "misc properties name");
    }
    setSubject(subject, ShipEditor);
    placeRequired("$Determination:", 1);
    // The value is the same for every ship and is not taken from the ship's data.
    write(" 10");

    // The flags come before the respawn and escort priorities, whose lines follow the flag lists
    // in the entry.
    saveShipFlags(shipp, obj, aip);
    write("\n+Respawn priority: %d", shipp.respawn_priority);
    // The reader keeps a priority without the escort flag too.
    if (shipp.flags[Ship::Ship_Flags::Escort] || shipp.escort_priority != 0) {
        placeOptional("+Escort priority:", 1, "\n+Escort priority:", false, "$Name:");
        writeInt(shipp.escort_priority);
    }
    saveSpecialExplosion(shipp);
    saveSpecialPoints(shipp);
    saveShipExtras(shipp, obj, sip, aip);
    // The step before may have cleared the place after writing a dock, so the score needs the
    // subject set again.
    setSubject(subject, ShipEditor);
    saveShipScore(shipp);
    setSubject(subject, nullptr);
    saveTextureReplacements(shipp);
    popVersionMarker();
}

// The display name, the class with its alternates, and the alternate name
// and callsign.
void MissionWriter::saveShipNames(const ship& shipp, int shipnum)
{
    if (!retail() && !shipp.display_name.empty()) {
        // Works out the name that the ship name alone would show: the part before the first '#',
        // without its trailing blanks. "Gunship #2" gives "Gunship", so a display name of
        // "Gunship" needs no line, while "Old Gunship" differs and is written.
        std::string plain = shipp.ship_name;
        const std::size_t hash = plain.find('#');
        if (hash != std::string::npos) {
            plain.resize(hash);
            while (!plain.empty() && plain.back() == ' ') {
                plain.pop_back();
            }
        }
        if (shipp.display_name != plain) {
            setSubject(save_named("ship", shipp.ship_name), nullptr);
            write("\n$Display name:");
            // Without an end marker the text is read to the end of its line, so a line break in it
            // fails the save.
            writeFreeText(" ", shipp.display_name.c_str());
            setSubject(save_named("ship", shipp.ship_name), ShipEditor);
        }
    }

    // Always fresh on a line of its own.
    require_token_editor("$Class:");
    write("\n$Class:");
    writeFileName(save_ship_class_name(shipp.ship_info_index), "ship class name");
    if (!retail()) {
        // The alternates are written in the order the ship holds them. One that names a variable
        // in range is written as "@" and the variable's name; any other is written as a class name
        // in quotes.
        for (const alt_class& alternate : shipp.alternate_classes) {
            const int variable = alternate.variable_index;
            if (variable >= 0 && variable < MAX_SEXP_VARIABLES) {
                write("\n$Alt Ship Class: @%s", Sexp_variables[variable].variable_name);
            } else {
                writeQuoted("\n$Alt Ship Class: ", save_ship_class_name(alternate.ship_class));
            }
            // This token has no value of its own and refers to the alternate written just before
            // it, so it has to follow directly.
            if (alternate.only_if_available) {
                write("\n+Default Class:");
            }
        }
    }
    const char* alt = save_ship_text(shipnum, false);
    if (alt[0] != '\0') {
        write("\n$Alt:");
        writeLine(alt);
        // Ends the line here, so that with the break in front of the next token a blank line is
        // left after the name.
        write("\n");
    }
    const char* callsign = save_ship_text(shipnum, true);
    if (!retail() && callsign[0] != '\0') {
        write("\n$Callsign:");
        writeLine(callsign);
        write("\n");
    }
}

// Team, place, behaviour, AI class and initial orders.
void MissionWriter::saveShipPlacementAndOrders(const ship& shipp, const object& obj, const ship_info* sip,
                                               const ai_info* aip, int shipnum)
{
    const std::string subject = save_named("ship", shipp.ship_name);
    placeRequired("$Team:", 1);
    writeFileName(save_team_name(shipp.team), "team name");
    // The setting is written only for a class that uses team colours, which cannot be known
    // without its class data.
    if (!retail() && sip != nullptr && sip->uses_team_colors) {
        setSubject(subject, nullptr);
        placeRequired("$Team Color Setting:", 1);
        writeFileName(shipp.team_color.c_str(), "team colour name");
    }
    // Position and orientation are changed in another dialog than the ship's other values, so a
    // refusal of either has to send the designer there. The subject goes back to the ship's dialog
    // right after.
    setSubject(subject, OrientationEditor);
    placeRequired("$Location:", 1);
    writeVector(obj.pos, "$Location:");
    placeRequired("$Orientation:", 1);
    writeMatrix(obj.orient, "$Orientation:");
    setSubject(subject, ShipEditor);
    // The retail format carries this extra line with a fixed value that does not depend on the
    // ship's team.
    if (retail()) {
        placeRequired("$IFF:", 1);
        write(" %s", "IFF 1");
    }

    placeRequired("$AI Behavior:", 1);
    const int behavior = aip != nullptr ? aip->mode : 0;
    // A ship without AI data counts as mode 0. A mode outside the table is written as "None", so
    // the required token is never left bare.
    write(" %s", behavior >= 0 && behavior < MAX_AI_BEHAVIORS ? Ai_behavior_names[behavior] : "None");
    // Left out when it equals the class's own, so a later change of the class's AI class still
    // reaches the ship.
    if (aip != nullptr && sip != nullptr && aip->ai_class != sip->ai_class) {
        placeOptional("+AI Class:", 1, "\n+AI Class:", false, "$Name:");
        writeFileName(save_ai_class_name(aip->ai_class), "AI class name");
    }
    if (aip != nullptr) {
        saveAiGoals(aip->goals, shipnum);
    }
}

// Speed, hull and shields, weapons, and the subsystems that differ from new
// (damaged, turrets, or carrying cargo); the ship's own cargo is saveShip's.
void MissionWriter::saveCommonObjectData(const object& obj, const ship& shipp, const ship_info* sip)
{
    // In the editor the speed, hull and shields are the file's whole
    // percentages in floats, of any size (the reader takes one past the int
    // range as the range's end): cut as the reader cuts, each gives back its
    // float.
    const int speed = fl_cut_to_int(obj.phys_info.speed);
    // The comparison is made on the whole number that would be written, not on the float, so a
    // speed that cuts to 0 leaves no line.
    if (speed != 0) {
        placeOptional("+Initial Velocity:", 1, "\n+Initial Velocity:", false, "$Name:", "+Subsystem:");
        writeInt(speed);
    }
    const int hull = fl_cut_to_int(obj.hull_strength);
    if (hull != 100) {
        // The search is bounded by "+Subsystem:" as well as "$Name:", because the values of the
        // ship stand ahead of its first subsystem.
        placeOptional("+Initial Hull:", 1, "\n+Initial Hull:", false, "$Name:", "+Subsystem:");
        writeInt(hull);
    }
    float shields = 0.0f;
    for (float quadrant : obj.shield_quadrant) {
        shields += quadrant;
    }
    if (!obj.shield_quadrant.empty() && fl_cut_to_int(shields) != 100) {
        placeOptional("+Initial Shields:", 1, "\n+Initial Shields:", false, "$Name:", "+Subsystem:");
        writeInt(fl_cut_to_int(obj.shield_quadrant[0]));
    }
    placeRequired("+Subsystem:", 1, "$Name:");
    // This first subsystem entry is always present and holds the weapons of the ship itself. The
    // banks must therefore be written before the loop below starts another "+Subsystem:".
    write(" Pilot");
    if (sip != nullptr) {
        saveBanks(shipp.weapons, sip->default_primary_banks, sip->default_secondary_banks);
    }
    // Damaged subsystems, turrets and subsystems with cargo (the damage is
    // kept as a percentage in the editor).
    for (ship_subsys* ss = shipp.subsys_list.next; ss != &shipp.subsys_list; ss = ss->next) {
        const bool turret = ss->system_info != nullptr && ss->system_info->type == SUBSYSTEM_TURRET;
        // The damage is the file's percentage, a float.
        const float damage = ss->current_hits;
        const bool cargo = ss->cargo_index > 0 && ss->cargo_index < Cargo_name_count;
        // A turret passes even when it is undamaged, so that saveTurretInfo can compare its
        // weapons with the defaults. A cargo index of 0 counts as no cargo here, so entry 0 of the
        // cargo table is not written for a subsystem.
        if (damage == 0.0f && !turret && !cargo) {
            continue;
        }
        // From here a refusal names the subsystem along with its ship. The subject stays on the
        // last one written when the loop ends, and saveShip sets it back to the ship.
        setSubject(std::string("the subsystem \"") +
                       (ss->system_info != nullptr ? ss->system_info->subobj_name : ss->sub_name) + "\" of " +
                       save_named("ship", shipp.ship_name),
                   nullptr);
        placeOptional("+Subsystem:", 1, "\n+Subsystem:", false, "$Name:");
        writeFileName(ss->system_info != nullptr ? ss->system_info->subobj_name : ss->sub_name, "subsystem name");
        if (damage != 0.0f) {
            placeOptional("$Damage:", 1, "\n$Damage:", false, "$Name:", "+Subsystem:");
            // A whole percentage is written as an integer, 30 and not 30.000000, and the bound of
            // 1e9 keeps the cast within the int range. 30.5 goes to writeFloat, which keeps the
            // exact float. NaN also goes there, as it equals nothing, not even its own truncation,
            // and is refused.
            if (damage == std::trunc(damage) && std::fabs(damage) < 1e9f) {
                writeInt(static_cast<int>(damage));
            } else {
                writeFloat(damage, " %f", "$Damage:");
            }
        }
        if (cargo) {
            placeOptional("+Cargo Name:", 1, "\n+Cargo Name:", false, "$Name:", "+Subsystem:");
            writeTranslatable(nullptr, "%s", Cargo_names[ss->cargo_index]);
        }
        if (turret && sip != nullptr) {
            saveTurretInfo(*ss, *sip);
        }
        popVersionMarker();
    }
}

// Builds tables of flag names with their states and hands each to one lambda that writes the list.
// Names come out in table order. A flag is put in the file by adding a row to one table, and rows
// may read the ship, its object or its AI data.
void MissionWriter::saveShipFlags(const ship& shipp, const object& obj, const ai_info* aip)
{
    struct flag_entry {
        const char* name;
        bool set;
    };
    // The list "token ( ... )" of the names of the flags that are set, where
    // the loaded text held the token (with its comments), else on a line of
    // its own.
    const auto saveFlagList = [this](const char* token, const auto& entries) {
        placeOptional(token, 1, std::string("\n") + token, false, "$Name:");
        // The parentheses are written even when no flag is set, so the token is always followed by
        // a list.
        write(" (");
        for (const flag_entry& f : entries) {
            if (f.set) {
                write(" \"%s\"", f.name);
            }
        }
        write(" )");
    };
    // Two rows test AI flags and stay false without AI data. "guardian" says only that the
    // threshold is not zero; the threshold's size is not part of the list. The row "player-start"
    // comes from the object's type, not from a flag.
    const flag_entry flags[] = {
        {"cargo-known", shipp.flags[Ship::Ship_Flags::Cargo_revealed]},
        {"ignore-count", shipp.flags[Ship::Ship_Flags::Ignore_count]},
        {"protect-ship", obj.flags[Object::Object_Flags::Protected]},
        {"reinforcement", shipp.flags[Ship::Ship_Flags::Reinforcement]},
        {"no-shields", obj.flags[Object::Object_Flags::No_shields]},
        {"escort", shipp.flags[Ship::Ship_Flags::Escort]},
        {"player-start", obj.type == OBJ_START},
        {"no-arrival-music", shipp.flags[Ship::Ship_Flags::No_arrival_music]},
        {"no-arrival-warp", shipp.flags[Ship::Ship_Flags::No_arrival_warp]},
        {"no-departure-warp", shipp.flags[Ship::Ship_Flags::No_departure_warp]},
        {"invulnerable", obj.flags[Object::Object_Flags::Invulnerable]},
        {"hidden-from-sensors", shipp.flags[Ship::Ship_Flags::Hidden_from_sensors]},
        {"scannable", shipp.flags[Ship::Ship_Flags::Scannable]},
        {"kamikaze", aip != nullptr && aip->ai_flags[AI::AI_Flags::No_hit_reaction]},
        {"no-dynamic", aip != nullptr && aip->ai_flags[AI::AI_Flags::Ignore_attackers]},
        {"red-alert-carry", shipp.flags[Ship::Ship_Flags::Red_alert_store_status]},
        {"beam-protect-ship", obj.flags[Object::Object_Flags::Beam_protected]},
        {"flak-protect-ship", obj.flags[Object::Object_Flags::Flak_protected]},
        {"laser-protect-ship", obj.flags[Object::Object_Flags::Laser_protected]},
        {"missile-protect-ship", obj.flags[Object::Object_Flags::Missile_protected]},
        {"guardian", shipp.ship_guardian_threshold != 0},
        {"special-warp", obj.flags[Object::Object_Flags::Special_warp_device]},
        {"vaporize", shipp.flags[Ship::Ship_Flags::Vaporize]},
        {"stealth", shipp.flags[Ship::Ship_Flags::Stealth]},
        {"friendly-stealth-invisible", shipp.flags[Ship::Ship_Flags::Friendly_stealth_invis]},
        {"don't-collide-invisible", shipp.flags[Ship::Ship_Flags::Dont_collide_invis]},
        {"locked",
         retail() && (shipp.flags[Ship::Ship_Flags::Ship_locked] || shipp.flags[Ship::Ship_Flags::Weapons_locked])},
    };
    saveFlagList("+Flags:", flags);

    if (!retail()) {
        // Other formats than retail keep the ship lock and the weapons lock apart in this second
        // list. Retail has no second list and joins them in the single "locked" of the first.
        // "no_collide" is the one row that is written when its flag is clear.
        const flag_entry flags2[] = {
            {"primitive-sensors", shipp.flags[Ship::Ship_Flags::Primitive_sensors]},
            {"no-subspace-drive", shipp.flags[Ship::Ship_Flags::No_subspace_drive]},
            {"nav-carry-status", shipp.flags[Ship::Ship_Flags::Nav_carry_status]},
            {"affected-by-gravity", shipp.flags[Ship::Ship_Flags::Affected_by_gravity]},
            {"toggle-subsystem-scanning", shipp.flags[Ship::Ship_Flags::Toggle_subsystem_scanning]},
            {"targetable-as-bomb", obj.flags[Object::Object_Flags::Targetable_as_bomb]},
            {"no-builtin-messages", shipp.flags[Ship::Ship_Flags::No_builtin_messages]},
            {"primaries-locked", shipp.flags[Ship::Ship_Flags::Primaries_locked]},
            {"secondaries-locked", shipp.flags[Ship::Ship_Flags::Secondaries_locked]},
            {"no-death-scream", shipp.flags[Ship::Ship_Flags::No_death_scream]},
            {"always-death-scream", shipp.flags[Ship::Ship_Flags::Always_death_scream]},
            {"nav-needslink", shipp.flags[Ship::Ship_Flags::Navpoint_needslink]},
            {"hide-ship-name", shipp.flags[Ship::Ship_Flags::Hide_ship_name]},
            {"set-class-dynamically", shipp.flags[Ship::Ship_Flags::Set_class_dynamically]},
            {"lock-all-turrets", shipp.flags[Ship::Ship_Flags::Lock_all_turrets_initially]},
            {"afterburners-locked", shipp.flags[Ship::Ship_Flags::Afterburner_locked]},
            {"force-shields-on", shipp.flags[Ship::Ship_Flags::Force_shields_on]},
            {"immobile", obj.flags[Object::Object_Flags::Immobile]},
            {"no-ets", shipp.flags[Ship::Ship_Flags::No_ets]},
            {"cloaked", shipp.flags[Ship::Ship_Flags::Cloaked]},
            {"ship-locked", shipp.flags[Ship::Ship_Flags::Ship_locked]},
            {"weapons-locked", shipp.flags[Ship::Ship_Flags::Weapons_locked]},
            {"scramble-messages", shipp.flags[Ship::Ship_Flags::Scramble_messages]},
            {"no_collide", !obj.flags[Object::Object_Flags::Collides]},
            {"no-disabled-self-destruct", shipp.flags[Ship::Ship_Flags::No_disabled_self_destruct]},
        };
        saveFlagList("+Flags2:", flags2);
    }
}

// Takes one of three ways: retail writes only the number of a block of variables, the other
// formats write each value on a line of its own under a version marker, and a ship without the
// setting has the old marked lines taken out of the loaded text.
void MissionWriter::saveSpecialExplosion(const ship& shipp)
{
    if (shipp.use_special_explosion) {
        if (retail()) {
            int slot = -1;
            // The number found is all that this line holds. When no block is found the ship is
            // written without its explosion data, with a warning, and the save still goes on.
            if (sexp_find_block_for_ship(shipp, &slot)) {
                write("\n+Special Exp index:");
                writeInt(slot);
            } else {
                warnRetail(std::string("Ship ") + shipp.ship_name +
                           " loses its special explosion data: there is no room for it among the variables. "
                           "Remove special explosions or variables.");
            }
        } else {
            pushVersionMarker(";;MVO 3.6.13;;");
            // The shockwave needs both its switch and a speed above 0, and the death roll a time
            // above 0. A speed kept in the ship with the switch off is not written.
            const bool shockwave = shipp.use_shockwave && shipp.special_exp_shockwave_speed > 0;
            const bool death_roll = shipp.special_exp_death_roll_time > 0;
            // When this ship's part of the loaded text holds the token, each line is placed
            // against it with its comments. Otherwise all the lines are written fresh. The bound
            // "$Name:" keeps the search from taking the next ship's explosion for this one's.
            if (accept_token_editor("$Special Explosion:", "$Name:")) {
                copyComments(1);
                placeRequired("+Special Exp Damage:", 1);
                writeInt(shipp.special_exp_damage);
                placeRequired("+Special Exp Blast:", 1);
                writeInt(shipp.special_exp_blast);
                placeRequired("+Special Exp Inner Radius:", 1);
                writeInt(shipp.special_exp_inner);
                placeRequired("+Special Exp Outer Radius:", 1);
                writeInt(shipp.special_exp_outer);
                if (shockwave) {
                    accept_token_editor("+Special Exp Shockwave Speed:", "$Name:");
                    copyComments(1);
                    writeInt(shipp.special_exp_shockwave_speed);
                } else {
                    // The loaded text may still hold this line behind its marker from an earlier
                    // save. It is removed so that a value the ship no longer has is not carried
                    // along.
                    dropVersionedLine(";;MVO 3.6.13;; +Special Exp Shockwave Speed:", "$Name:");
                }
                if (death_roll) {
                    accept_token_editor("+Special Exp Death Roll Time:", "$Name:");
                    copyComments(1);
                    writeInt(shipp.special_exp_death_roll_time);
                } else {
                    dropVersionedLine(";;MVO 3.6.13;; +Special Exp Death Roll Time:", "$Name:");
                }
            } else {
                writeVersioned("\n$Special Explosion:");
                writeVersioned("\n+Special Exp Damage:");
                writeInt(shipp.special_exp_damage);
                writeVersioned("\n+Special Exp Blast:");
                writeInt(shipp.special_exp_blast);
                writeVersioned("\n+Special Exp Inner Radius:");
                writeInt(shipp.special_exp_inner);
                writeVersioned("\n+Special Exp Outer Radius:");
                writeInt(shipp.special_exp_outer);
                if (shockwave) {
                    writeVersioned("\n+Special Exp Shockwave Speed:");
                    writeInt(shipp.special_exp_shockwave_speed);
                }
                if (death_roll) {
                    writeVersioned("\n+Special Exp Death Roll Time:");
                    writeInt(shipp.special_exp_death_roll_time);
                }
            }
            // Takes back the marker pushed above after either route, so that the lines of the
            // following steps are not marked as well.
            popVersionMarker();
        }
    } else if (!retail()) {
        dropVersionedLine(";;MVO 3.6.13;; +Special Exp Shockwave Speed:", "$Name:");
        dropVersionedLine(";;MVO 3.6.13;; +Special Exp Death Roll Time:", "$Name:");
    }
}

// The special hit points and shield points the designer set.
void MissionWriter::saveSpecialPoints(const ship& shipp)
{
    if (!retail()) {
        const int special_hitpoints = shipp.special_hitpoints;
        const int special_shield = shipp.special_shield;
        // Joins a token with its value, the marked form of its line for removal, and whether it is
        // set, so that both values go through the same loop.
        struct special_value {
            const char* token;
            const char* drop;
            int value;
            bool set;
        };
        // The two have different values for "not set": 0 for hit points, but a negative number for
        // shield points. A shield value of 0 is therefore written as a setting of its own, while 0
        // hit points leaves no line.
        const special_value specials[] = {
            {"+Special Hitpoints:", ";;MVO 3.6.13;; +Special Hitpoints:", special_hitpoints, special_hitpoints != 0},
            {"+Special Shield Points:", ";;MVO 3.6.13;; +Special Shield Points:", special_shield, special_shield >= 0},
        };
        for (const special_value& special : specials) {
            if (special.set) {
                pushVersionMarker(";;MVO 3.6.13;;");
                placeOptional(special.token, 1, std::string("\n") + special.token, true, "$Name:");
                // The marker belongs to the token alone, so it is taken off before the number goes
                // on the same line.
                popVersionMarker();
                writeInt(special.value);
            } else {
                dropVersionedLine(special.drop, "$Name:");
            }
        }
    }
}

// Kamikaze damage, hotkey, docks, destruction before the mission, orders
// accepted and group.
void MissionWriter::saveShipExtras(const ship& shipp, const object& obj, const ship_info* sip, const ai_info* aip)
{
    // Tests the same AI flag that puts "kamikaze" in the flag list, so the damage appears only
    // beside that flag.
    if (aip != nullptr && aip->ai_flags[AI::AI_Flags::No_hit_reaction]) {
        placeOptional("+Kamikaze Damage:", 1, "\n+Kamikaze Damage:", false, "$Name:");
        writeInt(aip->kamikaze_damage);
    }
    // Only -1 means that the ship has no hotkey; 0 is a hotkey and is written. The persona index
    // in saveShipScore follows the same rule.
    if (shipp.hotkey != -1) {
        placeOptional("+Hotkey:", 1, "\n+Hotkey:", false, "$Name:");
        writeInt(shipp.hotkey);
    }
    if (object_is_docked(&obj)) {
        // One-on-one pairs are written once, by the ship that does not
        // lead; larger groups by every member for each of its docks.
        if (dock_is_pair(&obj)) {
            if (!shipp.flags[Ship::Ship_Flags::Dock_leader]) {
                saveDockInstance(obj, obj.dock_list);
            }
        } else {
            // In a row of three ships A, B and C, A and C each write one dock and B writes two, so
            // the file holds four entries for two joints.
            for (const dock_link* link = obj.dock_list; link != nullptr; link = link->next) {
                saveDockInstance(obj, link);
            }
        }
    }
    if (shipp.flags[Ship::Ship_Flags::Kill_before_mission]) {
        placeOptional("+Destroy At:", 1, "\n+Destroy At: ", false, "$Name:");
        writeInt(shipp.final_death_time);
    }
    // The default comes from the class, or is 0 when the class is unknown. The whole bit field is
    // written, not just the bits that differ, so one changed order stores every order the ship
    // accepts.
    const int default_orders = sip != nullptr ? ship_class_default_orders(sip) : 0;
    if (shipp.accepted_orders != default_orders) {
        placeOptional("+Orders Accepted:", 1, "\n+Orders Accepted:", false, "$Name:");
        write(" %d\t\t;! note that this is a bitfield!!!", shipp.accepted_orders);
    }
    if (shipp.group >= 0) {
        placeOptional("+Group:", 1, "\n+Group:", false, "$Name:");
        writeInt(shipp.group);
    }
}

// The score, the share of it for assists, and the persona.
void MissionWriter::saveShipScore(const ship& shipp)
{
    const int cls = shipp.ship_info_index;
    // When the score equals the class's, a marker line says so and the number is written all the
    // same. When they differ the old marker line is removed from the loaded text, since it would
    // contradict the ship's own score.
    if (cls >= 0 && cls < static_cast<int>(Ship_info.size()) &&
        shipp.score == Ship_info[static_cast<std::size_t>(cls)].score) {
        pushVersionMarker(";;MVO 3.6.10;;");
        placeOptional("+Use Table Score:", 1, "\n+Use Table Score:", true, "$Name:");
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.10;; +Use Table Score:", "$Name:");
    }
    placeOptional("+Score:", 1, "\n+Score:", false, "$Name:");
    writeInt(shipp.score);
    // A share of 0 counts as unset: no line is written and an old marked one is dropped. The
    // retail format takes the same way for any share.
    if (!retail() && shipp.assist_score_share != 0.0f) {
        pushVersionMarker(";;MVO 3.6.10;;");
        placeOptional("+Assist Score Percentage:", 1, "\n+Assist Score Percentage:", true);
        popVersionMarker();
        writeFloat(shipp.assist_score_share, " %f", "+Assist Score Percentage:");
    } else {
        dropVersionedLine(";;MVO 3.6.10;; +Assist Score Percentage:", "$Name:");
    }
    if (shipp.persona_index != -1) {
        placeOptional("+Persona Index:", 1, "\n+Persona Index:", false, "$Name:");
        writeInt(shipp.persona_index);
    }
}

// The replacements of all ships stand in one list, so each ship picks out its own by name, without
// regard to case. The version marker covers all the lines of the group and is popped once after
// the loop.
void MissionWriter::saveTextureReplacements(const ship& shipp)
{
    if (!Editor_texture_replacements.empty()) {
        pushVersionMarker(";;MVO 3.6.8;;");
        bool first_replacement = true;
        for (const parse_texture_replace& tr : Editor_texture_replacements) {
            // Entries marked as coming from the class are left out, so only those given for the
            // ship itself are written.
            if (tr.from_class || stricmp_ascii(tr.ship_name, shipp.ship_name) != 0) {
                continue;
            }
            // The heading is written with the first match only, and each pair of old and new names
            // follows under it. A ship with no match gets no heading.
            if (first_replacement) {
                placeOptional("$Texture Replace:", 1, "\n$Texture Replace:", true);
                first_replacement = false;
            }
            placeOptional("+old:", 1, "\n+old:", true);
            writeFileName(tr.old_texture, "texture name");
            placeOptional("+new:", 1, "\n+new:", true);
            writeFileName(tr.new_texture, "texture name");
        }
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.8;; $Texture Replace:", "$Name:");
    }
}

namespace
{

// Follows the chain from object to ship, class and model to name a docking bay by its index. Any
// broken link in the chain gives an empty text instead of reading out of range.
const char* save_dock_point_name(const object& obj, int point)
{
    if (obj.instance < 0 || obj.instance >= MAX_SHIPS) {
        return "";
    }
    const int cls = Ships[obj.instance].ship_info_index;
    if (cls < 0 || cls >= static_cast<int>(Ship_info.size())) {
        return "";
    }
    const polygon_model* pm = model_get_by_id(Ship_info[static_cast<std::size_t>(cls)].model_num);
    if (pm == nullptr || point < 0 || point >= static_cast<int>(pm->docking_bays.size())) {
        return "";
    }
    return pm->docking_bays[static_cast<std::size_t>(point)].name;
}

} // namespace

// Writes the weapons of a ship or turret as differences from defaults, which the caller chooses:
// the class's for a ship, the subsystem's own for a turret. Primaries come first, then
// secondaries, then the ammunition, each only where it is needed.
void MissionWriter::saveBanks(const ship_weapon_state& weapons, const int* primary_defaults,
                              const int* secondary_defaults)
{
    struct bank_list {
        const char* token;
        int count;
        const int* weapons;
        const int* defaults;
    };
    // The counts are capped by the array sizes, so a larger count in the data cannot lead the
    // loops past the bank arrays.
    const bank_list banks[] = {
        {"+Primary Banks:", std::min(weapons.num_primary_banks, MAX_SHIP_PRIMARY_BANKS), weapons.primary_bank_weapons,
         primary_defaults},
        {"+Secondary Banks:", std::min(weapons.num_secondary_banks, MAX_SHIP_SECONDARY_BANKS),
         weapons.secondary_bank_weapons, secondary_defaults},
    };
    for (const bank_list& bank : banks) {
        bool differs = false;
        for (int k = 0; k < bank.count; ++k) {
            // One bank that differs makes the whole list be written, since the reader assigns
            // weapons by position. With defaults 4 and 7 and weapons 4 and 9, both names go in the
            // file; with 4 and 7 there is no line.
            differs = differs || bank.weapons[k] != bank.defaults[k];
        }
        if (!differs) {
            continue;
        }
        placeOptional(bank.token, 1, std::string("\n") + bank.token, false, "$Name:", "+Subsystem:");
        write(" ( ");
        for (int k = 0; k < bank.count; ++k) {
            // A bank without a weapon is written as an empty pair of quotes. It holds the place,
            // as the banks after it would otherwise move up by one.
            writeQuoted("", bank.weapons[k] >= 0 ? save_weapon_class_name(bank.weapons[k]) : "", " ");
        }
        write(")");
    }

    // The editor keeps a secondary bank's load as a percentage.
    const int secondaries = std::min(weapons.num_secondary_banks, MAX_SHIP_SECONDARY_BANKS);
    bool partly_loaded = false;
    for (int k = 0; k < secondaries; ++k) {
        // The line appears as soon as one bank is not at 100 and then lists every bank by
        // position: loads of 100 and 50 give ( 100 50 ). With no secondary banks it is never
        // written.
        partly_loaded = partly_loaded || weapons.secondary_bank_ammo[k] != 100;
    }
    if (partly_loaded) {
        placeOptional("+Sbank Ammo:", 1, "\n+Sbank Ammo:", false, "$Name:", "+Subsystem:");
        write(" ( ");
        for (int k = 0; k < secondaries; ++k) {
            write("%d ", weapons.secondary_bank_ammo[k]);
        }
        write(")");
    }
}

// The AI class is compared with that of the ship's class, not with the one set on the ship, so a
// turret that follows the class gets no line even on a ship that was changed. The weapons need the
// subsystem's table data for their defaults and are left out without it.
void MissionWriter::saveTurretInfo(const ship_subsys& turret, const ship_info& sip)
{
    if (turret.subsystem_ai_class != sip.ai_class) {
        placeOptional("+AI Class:", 1, "\n+AI Class:", false, "$Name:", "+Subsystem:");
        writeFileName(save_ai_class_name(turret.subsystem_ai_class), "AI class name");
    }
    if (turret.system_info != nullptr) {
        saveBanks(turret.weapons, turret.system_info->primary_banks, turret.system_info->secondary_banks);
    }
    popVersionMarker(true);
}

// Writes one dock from the side of obj. The link holds the partner and the point used on obj only,
// so the partner's point is looked up from the partner's side.
void MissionWriter::saveDockInstance(const object& obj, const dock_link* link)
{
    Assertion(link != nullptr, "shipp && dock_ptr");
    if (link == nullptr) {
        return;
    }
    const object* partner = link->docked_objp;
    Assertion(partner->type == OBJ_SHIP || partner->type == OBJ_START,
              "dock_ptr->docked_objp->type == OBJ_SHIP || dock_ptr->docked_objp->type == OBJ_START");
    placeOptional("+Docked With:", 1, "\n+Docked With:", false, "$Name:");
    const char* partner_name =
        partner->instance >= 0 && partner->instance < MAX_SHIPS ? Ships[partner->instance].ship_name : "";
    // The partner's name is changed in the partner's own dialog, so the subject moves to it for
    // one line. The name of obj is kept for the dock points after it, for which no dialog is
    // given.
    const std::string own_object = m_object;
    setSubject(save_named("ship", partner_name), ShipEditor);
    writeName(partner_name);
    setSubject(own_object, nullptr);
    // The reader takes the point after "$Docker Point:" for the partner's and
    // the one after "$Dockee Point:" for this ship's: written so that a reload
    // docks the pair as it was.
    placeRequired("$Docker Point:", 1, "$Name:");
    writeFileName(save_dock_point_name(*partner, dock_point_used_with(partner, &obj)), "dock point name");
    placeRequired("$Dockee Point:", 1, "$Name:");
    writeFileName(save_dock_point_name(obj, link->dock_point), "dock point name");
    popVersionMarker(true);
}

// The values go with six decimals, as the reader takes them to any number of
// places: two would lose what a file gave to more (a time of 3.456 seconds
// would come back as 3.46).
void MissionWriter::saveWarpParameters(const char* word, int index, int class_index, bool warp_out)
{
    const int size = static_cast<int>(Warp_param_table.size());
    // Equal indices mean that the ship uses its class's settings unchanged, which needs no lines.
    // Both indices are checked against the table before the references below are taken.
    if (index == class_index || index < 0 || index >= size || class_index < 0 || class_index >= size) {
        return;
    }
    // The type number is the index into this list, so the names must keep the order of the warp
    // types, with an entry for each up to WT_HYPERSPACE.
    static const char* const type_names[] = {"Default", "Aurest", "Ostrel5", "Velmora", "Dravik", "Hyperspace"};
    const warp_params& own = Warp_param_table[static_cast<std::size_t>(index)];
    const warp_params& base = Warp_param_table[static_cast<std::size_t>(class_index)];
    auto sound_name = [](gamesnd_id id) -> const char* {
        return id.isValid() && id.value() < static_cast<int>(Snds.size())
                   ? Snds[static_cast<std::size_t>(id.value())].name.c_str()
                   : "";
    };
    const std::string own_object = m_object;
    const char* const own_place = m_place;
    setSubject(own_object, nullptr);
    if (own.warp_type != base.warp_type) {
        // With this bit set the rest of the number is the index of a fireball, which is written by
        // its name. The bit is taken off first, so a type of the bit plus 3 names fireball 3.
        if (own.warp_type & WT_DEFAULT_WITH_FIREBALL) {
            const int fireball = own.warp_type & ~WT_DEFAULT_WITH_FIREBALL;
            if (fireball >= 0 && fireball < Num_fireball_types) {
                write("\n%s type:", word);
                writeFileName(Fireball_classes[fireball].unique_id, "fireball name");
            }
        } else if (own.warp_type >= 0 && own.warp_type <= WT_HYPERSPACE) {
            write("\n%s type: %s", word, type_names[own.warp_type]);
        }
    }
    // Each setting from here on needs two things: to differ from the class's and to be a valid or
    // positive value of its own. Settings equal to the class's stay out, so changes to the class
    // still reach the ship.
    if (own.snd_start != base.snd_start && own.snd_start.isValid()) {
        write("\n%s Start Sound:", word);
        writeFileName(sound_name(own.snd_start), "sound name");
    }
    if (own.snd_end != base.snd_end && own.snd_end.isValid()) {
        write("\n%s End Sound:", word);
        writeFileName(sound_name(own.snd_end), "sound name");
    }
    if (warp_out && own.warpout_engage_time != base.warpout_engage_time && own.warpout_engage_time > 0) {
        write("\n%s engage time:", word);
        // The time is held as a whole number that warp_milliseconds makes of the file's float, so
        // the text is chosen to give back that very number. The joined name is a temporary that
        // lives until the call returns, which is long enough for its pointer.
        writeFloatFor(own.warpout_engage_time, warp_milliseconds, " %f", (std::string(word) + " engage time:").c_str());
    }
    if (own.speed != base.speed && own.speed > 0.0f) {
        write("\n%s speed:", word);
        writeFloat(own.speed, " %f");
    }
    if (own.time != base.time && own.time > 0) {
        write("\n%s time:", word);
        writeFloatFor(own.time, warp_milliseconds, " %f", (std::string(word) + " time:").c_str());
    }
    if (own.accel_exp != base.accel_exp && own.accel_exp > 0.0f) {
        // The same field is spelled differently by direction: "accel" on the way out, "decel" on
        // the way in.
        write("\n%s %s exp:", word, warp_out ? "accel" : "decel");
        writeFloat(own.accel_exp, " %f");
    }
    if (own.radius != base.radius && own.radius > 0.0f) {
        write("\n%s radius:", word);
        writeFloat(own.radius, " %f");
    }
    if (own.anim[0] != '\0' && stricmp_ascii(own.anim, base.anim) != 0) {
        write("\n%s animation:", word);
        writeFileName(own.anim);
    }
    if (warp_out && own.warpout_player_speed != base.warpout_player_speed && own.warpout_player_speed > 0.0f) {
        // This token does not start with word as the others do, and only the warp-out call can
        // write it.
        write("\n$Player warpout speed:");
        writeFloat(own.warpout_player_speed, " %f");
    }
    setSubject(own_object, own_place);
}

// Writes the wings in slot order, each with its waves, arrival and departure, member names, orders
// and flags. Ships are named here by the same names that saveObjects wrote, so a name must be one
// that both forms, raw on a line and quoted in a list, can hold.
int MissionWriter::saveWings()
{
    static const char* const wing_flag_names[] = {"ignore-count",       "reinforcement",   "no-arrival-music",
                                                  "no-arrival-message", "no-arrival-warp", "no-departure-warp",
                                                  "no-dynamic"};
    // Runs parallel to the names above: entry f of one belongs to entry f of the other. A new flag
    // has to be put at the same place in both, as the loop below takes its length from this array
    // alone.
    static const int wing_flag_bits[] = {WF_IGNORE_COUNT,       WF_REINFORCEMENT,   WF_NO_ARRIVAL_MUSIC,
                                         WF_NO_ARRIVAL_MESSAGE, WF_NO_ARRIVAL_WARP, WF_NO_DEPARTURE_WARP,
                                         WF_NO_DYNAMIC};

    Editor_parse_flag = 0;
    placeRequired("#Wings", 2);
    write("\t\t;! %d total", Num_wings);
    int count = 0;
    for (int w = 0; w < MAX_WINGS && m_error == 0; ++w) {
        const wing& wg = Wings[w];
        // A slot whose wave_count is 0 holds no wing and is skipped; used slots need not stand
        // side by side.
        if (wg.wave_count == 0) {
            continue;
        }
        ++count;
        // The wing's own values: the Wings editor is not built, and a new
        // wing takes its name when it is formed.
        setSubject(save_named("wing", wg.name), nullptr);
        require_either_token_editor("$Name:", "#Events");
        placeRequired("$Name:", 2);
        writeName(wg.name);
        if (!retail() && wg.squad_logo_file[0] != '\0') {
            placeOptional("+Squad Logo:", 1, "\n+Squad Logo:", false, "$Name:");
            writeFileName(wg.squad_logo_file);
        }
        placeRequired("$Waves:", 1);
        writeInt(wg.num_waves);
        placeRequired("$Wave Threshold:", 1);
        writeInt(wg.threshold);
        placeRequired("$Special Ship:", 1);
        // special_ship is a position within the wing, so it is turned into a slot of Ships by way
        // of ship_index. Only the position is the value; the ship's name goes in a comment behind
        // it for whoever reads the file.
        const int special =
            wg.special_ship >= 0 && wg.special_ship < MAX_SHIPS_PER_WING ? wg.ship_index[wg.special_ship] : -1;
        write(" %d\t\t;! %s", wg.special_ship, special >= 0 && special < MAX_SHIPS ? Ships[special].ship_name : "");
        if (!retail() && wg.formation >= 0 && wg.formation < static_cast<int>(Wing_formations.size())) {
            placeOptional("+Formation:", 1, "\n+Formation:", false, "$Name:");
            writeFileName(Wing_formations[static_cast<std::size_t>(wg.formation)].name, "formation name");
        }
        // The last argument picks the wings' spelling of the arrival delay token. The distance,
        // anchor and paths are the wing's own, which apply to its ships as well.
        saveArrivalDeparture(wg.arrival_location, wg.arrival_distance, wg.arrival_anchor, wg.arrival_paths,
                             wg.arrival_delay, wg.arrival_cue, wg.departure_location, wg.departure_anchor,
                             wg.departure_paths, wg.departure_delay, wg.departure_cue, false);

        placeRequired("$Ships:", 1);
        write(" (\t\t;! %d total\n", wg.wave_count);
        // The member count is capped by the size of ship_index. A member that is no slot of Ships
        // is written as an empty name, so the number of entries stays what the comment above the
        // list says.
        for (int k = 0; k < wg.wave_count && k < MAX_SHIPS_PER_WING && m_error == 0; ++k) {
            const int member = wg.ship_index[k];
            const char* name = member >= 0 && member < MAX_SHIPS ? Ships[member].ship_name : "";
            // A quote of the name's own would end it in the list: a wing read
            // with one in its name gives it to its members.
            if (std::strchr(name, '"') != nullptr) {
                refuseSave(std::string("the name \"") + name +
                           "\" of a ship in a wing holds a double quote (\"), which the wing's list of ships "
                           "cannot keep");
                break;
            }
            write("\t\"%s\"\n", name);
        }
        write(")");

        // A wing is passed as -1, which makes saveAiGoals leave out docking orders and name the
        // owner from the subject set above.
        saveAiGoals(wg.ai_goals, -1);

        if (wg.hotkey != -1) {
            placeOptional("+Hotkey:", 1, "\n+Hotkey:", false, "$Name:");
            writeInt(wg.hotkey);
        }
        placeOptional("+Flags:", 1, "\n+Flags:", false, "$Name:");
        write(" (");
        for (std::size_t f = 0; f < sizeof(wing_flag_bits) / sizeof(wing_flag_bits[0]); ++f) {
            // The wing's flags are bits of one number, tested one by one against the table. The
            // list is written even when no bit is set.
            if (wg.flags & wing_flag_bits[f]) {
                write(" \"%s\"", wing_flag_names[f]);
            }
        }
        write(" )");
        // Either delay is left out when it is 0, independently of the other, so a wing may have
        // one of the lines without its partner.
        if (wg.wave_delay_min != 0) {
            placeOptional("+Wave Delay Min:", 1, "\n+Wave Delay Min:", false, "$Name:");
            writeInt(wg.wave_delay_min);
        }
        if (wg.wave_delay_max != 0) {
            placeOptional("+Wave Delay Max:", 1, "\n+Wave Delay Max:", false, "$Name:");
            writeInt(wg.wave_delay_max);
        }
        popVersionMarker();
    }
    Assertion(count == Num_wings, "count == Num_wings");
    popVersionMarker(true);
    return m_error;
}

} // namespace kest
} // namespace mvo
