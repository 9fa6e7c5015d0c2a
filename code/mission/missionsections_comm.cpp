// The sections after "#Goals": jump nodes and waypoint paths, the command
// sender with the mission's radio messages, and the reinforcements.

#include "mission/missionsections.h"

#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"

#include "globalincs/string_copy.h"
#include "globalincs/switches.h"
#include "jumpnode/jumpnode.h"
#include "math/vecmat.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/string_utils.h"

#include <cstring>
#include <string>
#include <vector>

// Only the first Num_reinforcements entries are valid. The slot after them may hold what is left
// of a declaration that was turned down.
reinforcements Reinforcements[MAX_REINFORCEMENTS];
int Num_reinforcements = 0;

namespace {

// The position in this list becomes reinforcements::type, so the order must match
// RF_TYPE_ATTACK_PROTECT (0) and RF_TYPE_REPAIR_REARM (1).
const char* const Reinforcement_type_names[] = {"Attack/Protect", "Repair/Rearm"};

// Starts after "$Jump Node:", at the position. The node is created from that alone, and the
// optional tokens, in this order, then change it.
void comm_read_jump_node()
{
    vec3d pos;
    read_vector3(&pos);
    jump_node* node = jump_node_create(&pos);

    char text[NAME_LENGTH];
    if (accept_token("$Jump Node Name:") || accept_token("+Jump Node Name:")) {
        stuff_string(text, F_NAME, NAME_LENGTH);
        jump_node_rename(node, text);
    }
    if (accept_token("+Model File:")) {
        stuff_string(text, F_NAME, NAME_LENGTH);
        jump_node_set_model(node, text, false);
    }
    if (accept_token("+Alphacolor:")) {
        int rgba[4] = {};
        read_int_array(rgba, 4);
        jump_node_set_color(node, rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    if (accept_token("+Hidden:")) {
        bool hidden = false;
        read_bool_token(&hidden);
        // The file says whether the node is hidden, the call whether it is shown, hence the
        // negation.
        jump_node_show(node, !hidden);
    }
    // Comes last so that the warning gives the name the node ended up with, after any rename
    // above.
    mission_warn_unless_finite(pos, std::string("jump node ") + node->get_name());
}

// Whether the parse object of that name is a wing's member; -1 when there is
// no such parse object.
int comm_parse_object_in_wing(const char* name)
{
    // The first object with the name decides. It relies on the objects and their wing numbers
    // having been read already.
    for (const parse_object& pobj : Parse_object_list) {
        if (stricmp_ascii(pobj.name, name) == 0) {
            return pobj.wingnum >= 0 ? 1 : 0;
        }
    }
    return -1;
}

// The editor may leave gaps between wings, so all slots are searched and empty ones skipped. With
// wings in slots 0 and 3, a search of the first two would miss the second wing. The pointer leads
// into Wings itself, so the caller can change the wing.
wing* comm_wing_by_name(const char* name)
{
    const int slots = Kest_running ? MAX_WINGS : Num_wings;
    for (int i = 0; i < slots; ++i) {
        if (Kest_running && Wings[i].wave_count == 0) {
            continue;
        }
        if (stricmp_ascii(Wings[i].name, name) == 0) {
            return &Wings[i];
        }
    }
    return nullptr;
}

} // namespace

// All jump nodes must stand before the first waypoint path. The paths go on until #Messages is
// next, and that heading is left for mission_read_messages.
void mission_read_waypoints()
{
    require_token("#Waypoints");
    while (accept_token("$Jump Node:")) {
        comm_read_jump_node();
    }
    while (require_either_token("#Messages", "$Name:") == 1) {
        require_token("$Name:");
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        require_token("$List:");
        std::vector<vec3d> points;
        read_vector3_list(points);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Points are numbered from 1 in the warning, so points[0] is reported as point 1.
            mission_warn_unless_finite(points[i], "point " + std::to_string(i + 1) + " of waypoint path " + name);
        }
        waypoint_add_list(name, points);
    }
}

void mission_read_messages()
{
    require_token("#Messages");
    // The default is set first because the sender token is optional.
    std::strcpy(The_mission.command_sender_name, "Command");
    The_mission.command_sender_marked = false;
    if (accept_token("$Command Sender:")) {
        char sender[NAME_LENGTH];
        stuff_string(sender, F_NAME, NAME_LENGTH);
        // A leading '#' is kept as a flag and cut from the name: "#Alpha 1" sets the mark and
        // stores "Alpha 1".
        The_mission.command_sender_marked = sender[0] == '#';
        const char* name = sender[0] == '#' ? sender + 1 : sender;
        string_copy_cut(The_mission.command_sender_name, NAME_LENGTH, name);
    }

    // This default also stands when the file names a persona that isn't found; that case only adds
    // a warning.
    The_mission.command_persona_index = Command_persona;
    if (accept_token("$Command Persona:")) {
        char persona_name[NAME_LENGTH];
        stuff_string(persona_name, F_NAME, NAME_LENGTH);
        const int index = message_persona_by_name(persona_name);
        if (index >= 0) {
            The_mission.command_persona_index = index;
        } else {
            // Without a command persona in the table there is no name to give.
            const char* fallback = Command_persona >= 0 && Command_persona < Num_personas
                                       ? Personas[static_cast<std::size_t>(Command_persona)].name
                                       : "<none>";
            report_warning(LOCATION, "Supplied Command Persona is invalid!  Defaulting to %s.", fallback);
        }
    }

    log_printf("Starting mission message count : %d\n", Num_messages);
    // The token is only looked at here, so message_read_entry has to consume it for the loop to
    // advance. Num_messages is not reset, and the new messages add to those already counted.
    while (require_either_token("#Reinforcements", "$Name") == 1) {
        message_read_entry();
    }
    log_printf("Ending mission message count : %d\n", Num_messages);
}

void mission_read_reinforcements()
{
    Num_reinforcements = 0;
    require_token("#Reinforcements");
    while (require_either_token("#Background bitmaps", "$Name:") == 1) {
        if (Num_reinforcements >= MAX_REINFORCEMENTS) {
            report_error(LOCATION, "Too many reinforcements in the mission file: at most %d are allowed.",
                MAX_REINFORCEMENTS);
            throw parse::ParseException("Too many reinforcements");
        }
        // The slot is filled before it is known whether the entry counts. Num_reinforcements rises
        // only on acceptance, so the next declaration overwrites a rejected one, and the reset
        // below keeps its delay and messages from carrying over.
        reinforcements& rf = Reinforcements[Num_reinforcements];
        rf = reinforcements();

        require_token("$Name:");
        stuff_string(rf.name, F_NAME, NAME_LENGTH);
        require_token("$Type:");
        char type[NAME_LENGTH];
        stuff_string(type, F_NAME, NAME_LENGTH);
        rf.type = find_in_string_list(type, Reinforcement_type_names, 2, "reinforcement type", true);
        require_token("$Num times:");
        read_int_token(&rf.num_times);
        rf.times_used = 0;
        rf.flags = 0;
        if (accept_token("+Arrival delay:")) {
            read_int_token(&rf.arrival_delay);
        }
        if (accept_token("+No Messages:")) {
            read_string_array(rf.no_message_names, MAX_REINFORCEMENT_MESSAGES);
        }
        if (accept_token("+Yes Messages:")) {
            read_string_array(rf.yes_message_names, MAX_REINFORCEMENT_MESSAGES);
        }

        // 1 is a wing's member, which can't be called in alone; 0 is a ship on its own, accepted
        // as it is; -1 leaves the name to be tried as a wing.
        const int in_wing = comm_parse_object_in_wing(rf.name);
        if (in_wing == 1) {
            report_warning(LOCATION, "Reinforcement %s is part of a wing - Ignoring reinforcement declaration",
                rf.name);
            continue;
        }
        if (in_wing == 0) {
            ++Num_reinforcements;
            continue;
        }
        wing* wingp = comm_wing_by_name(rf.name);
        if (wingp == nullptr) {
            report_warning(LOCATION, "Reinforcement %s not found as ship or wing", rf.name);
            continue;
        }
        // Replaces the wave count the wing had: "$Num times: 3" gives it 3 waves.
        // mission_count_ship_types later works from this number, so the wings must be read before
        // this section.
        wingp->num_waves = rf.num_times;
        ++Num_reinforcements;
    }
}
