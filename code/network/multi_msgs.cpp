/*
 * Carries squad orders, mission messages, goal changes, script variables, the forced mission end
 * and the heartbeat between the machines of a multiplayer game. A sender packs its fields in a
 * fixed order, and the handler for that packet type must read them back in the same order and
 * widths. Orders travel from a client to the master, which applies them to its own ships and AI;
 * the other traffic flows from the master outwards. Handlers read their fields first, then test
 * the reader and the sender, and range-check indexes from the wire before using them on the global
 * tables. Nothing arrives until multi_msgs_register_packets has run.
 */
#include "network/multi_msgs.h"

#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_log.h"
#include "network/multi_msgs_local.h"
#include "network/multi_packet.h"
#include "network/multi_pmsg.h"
#include "network/multi_send.h"
#include "network/vlnet2.h"

#include "ai/ai.h"
#include "ai/airearm.h"
#include "globalincs/string_copy.h"
#include "hud/hudsquadmsg.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "playerman/player.h"
#include "sexp/sexp_variables.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"

#include <climits>
#include <cstring>

namespace {

// The text the receivers keep of a name: 31 characters.
constexpr int RECEIVED_NAME_SIZE = 32;

// A targeted subsystem not named.
constexpr ushort NO_SUBSYSTEM = 0xFFFF;
// The highest order code of the squad message menu.
constexpr int LAST_ORDER_ITEM = DISABLE_SUBSYSTEM_ITEM;

// ---- PKT_PLAYER_ORDER ----

// The ship of the participant, null when its object is no ship.
ship* participant_ship(const net_player_record& np)
{
    // A participant without a player record gets -1 here, so it falls into the same null return as
    // one without an object.
    const int objnum = np.m_player != nullptr ? np.m_player->objnum : -1;
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP || Objects[objnum].instance < 0 ||
        Objects[objnum].instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[Objects[objnum].instance];
}

// The receivers of an order are those the squad message menu offers: a ship
// present on the sender's team other than the sender's own, a wing whose
// first ship is present and on that team. The order functions assert as
// much (they compare the target's team with the receiver's), so a peer
// naming any other receiver is refused here.
bool ship_present(int index)
{
    // Checks the link both ways: the ship names an object, and that object must name the same ship
    // index back. A slot whose object number now belongs to another ship, say ship 5 pointing at
    // an object whose instance is 8, counts as absent. The AI index is checked too, so callers may
    // rely on it being in range.
    if (index < 0 || index >= MAX_SHIPS) {
        return false;
    }
    const ship& shipr = Ships[index];
    return shipr.objnum >= 0 && shipr.objnum < MAX_OBJECTS && Objects[shipr.objnum].type == OBJ_SHIP &&
           Objects[shipr.objnum].instance == index && shipr.ai_index >= 0 && shipr.ai_index < MAX_AI_INFO;
}

bool order_receiver_ship(int index, const ship& sender)
{
    // ship_present has to come first, since it bounds the index before Ships[index] is read.
    return ship_present(index) && &Ships[index] != &sender && Ships[index].team == sender.team;
}

bool order_receiver_wing(int index, const ship& sender)
{
    if (index < 0 || index >= Num_wings) {
        return false;
    }
    // Only the first slot of the wing is looked at. An unused slot holding a negative number is
    // turned down by ship_present. Unlike the single-ship test, this one lets the sender itself be
    // that first ship.
    const int first = Wings[index].ship_index[0];
    return ship_present(first) && Ships[first].team == sender.team;
}

// Runs on the master. It works through the order in stages: rearm requests need only a ship,
// reinforcements also need the right to give orders, and the remaining kinds need a target object
// as well. Moving a check up or down changes which orders it applies to.
void process_player_order(multi_packet_reader& reader, header_info* hinfo)
{
    const int kind = reader.get_ubyte();
    // An order to everybody carries no index on the wire, matching multi_send_player_order.
    // Reading one here would shift the fields that follow by four bytes.
    const int index = kind == SQUAD_MSG_ALL ? 0 : reader.get_int();
    const int command = reader.get_int();
    const ushort target_signature = reader.get_ushort();
    const ushort target_subsystem = reader.get_ushort();
    if (reader.failed()) {
        return;
    }
    const int player_num = net_player_index_by_id(hinfo->id);
    // The local player is refused as well as an unknown id, because the master's own orders do not
    // come in by packet.
    if (player_num < 0 || &Net_players[player_num] == Net_player) {
        log_printf_category("Network", "Received player order packet from unknown player\n");
        return;
    }
    net_player_record& np = Net_players[player_num];
    ship* shipp = participant_ship(np);
    if (shipp == nullptr) {
        log_printf_category("Network", "not doing player order because object requestting is not a ship\n");
        return;
    }
    object* ship_objp = &Objects[shipp->objnum];
    // Asking for rearming and calling it off are handled before the multi_can_message test, so a
    // player who may not command others can still do both for his own ship. The target fields are
    // ignored for these two.
    if (command == REARM_REPAIR_ME_ITEM) {
        squadmsg_request_rearm(ship_objp, player_num);
        return;
    }
    if (command == ABORT_REARM_REPAIR_ITEM) {
        ai_cancel_rearm_request(ship_objp);
        return;
    }
    if (!multi_can_message(&np)) {
        log_printf_category("Network", "Received player order packet from player not allowed to give orders!!\n");
        return;
    }
    // The order code is one of the squad message menu's (one bit each); the
    // order functions assert on any other.
    if (command <= 0 || command > LAST_ORDER_ITEM || (command & (command - 1)) != 0) {
        return;
    }
    if (kind == SQUAD_MSG_REINFORCEMENT) {
        // A reinforcement the mission does not have is ignored.
        if (index >= 0 && index < Num_reinforcements) {
            squadmsg_call_reinforcement(index, player_num);
        }
        return;
    }

    // From here on the target must exist on this machine. A signature that finds no object drops
    // the order, whichever kind of receiver it names.
    object* target = multi_object_by_signature(target_signature);
    if (target == nullptr) {
        return;
    }
    ship_subsys* subsystem = nullptr;
    // The subsystem index means something only for a ship target; for other objects the order goes
    // on with no subsystem.
    if (target_subsystem != NO_SUBSYSTEM && target->type == OBJ_SHIP && target->instance >= 0 &&
        target->instance < MAX_SHIPS) {
        subsystem = ship_get_indexed_subsys(&Ships[target->instance], target_subsystem);
    }
    if (shipp->ai_index < 0 || shipp->ai_index >= MAX_AI_INFO) {
        return;
    }
    // The order functions are not passed a target, so the sender's target is placed in the AI
    // record of his ship for the length of the call. The old values are put back after the switch;
    // a return added in between would leave the ship aimed at the order's target.
    ai_info& aip = Ai_info[shipp->ai_index];
    const int saved_target = aip.target_objnum;
    ship_subsys* const saved_subsystem = aip.targeted_subsys;
    aip.target_objnum = OBJ_INDEX(target);
    aip.targeted_subsys = subsystem;
    switch (kind) {
    case SQUAD_MSG_SHIP:
        if (order_receiver_ship(index, *shipp)) {
            squadmsg_send_ship_command(index, command, 1, 2, player_num);
        } else {
            log_printf_category("Network", "Player order for ship %d that is not a squadmate of the sender ignored\n",
                index);
        }
        break;
    case SQUAD_MSG_WING:
        if (order_receiver_wing(index, *shipp)) {
            squadmsg_send_wing_command(index, command, 1, 2, player_num);
        } else {
            log_printf_category("Network", "Player order for wing %d that has no squadmate of the sender ignored\n",
                index);
        }
        break;
    case SQUAD_MSG_ALL:
        squadmsg_send_to_all_fighters(command, player_num);
        break;
    default:
        break;
    }
    Assertion(saved_target != shipp->objnum, "tobjnum_save != Ships[aip->shipnum].objnum");
    aip.target_objnum = saved_target;
    aip.targeted_subsys = saved_subsystem;
}

// ---- PKT_MISSION_MESSAGE ----

void process_mission_message(multi_packet_reader& reader, header_info* hinfo)
{
    const int message_num = reader.get_int();
    char who_from[RECEIVED_NAME_SIZE];
    reader.get_string(who_from, sizeof(who_from));
    const int priority = reader.get_ubyte();
    const int timing = reader.get_ubyte();
    const int source = reader.get_ubyte();
    const int builtin_type = reader.get_int();
    const int team_filter = reader.get_int();
    const int delay = reader.get_int();
    // The fields are all read before this test, so a short packet is caught once here rather than
    // after each read.
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    if (message_num < 0 || message_num >= Num_messages) {
        return;
    }
    // In a team game a builtin message is shown only to the team it was sent for: with a filter of
    // 1, a player on team 0 drops it. A negative builtin_type marks a message that is not builtin
    // and skips this filter.
    if (builtin_type >= 0 && (Netgame.type_flags & NG_TYPE_TEAM) && Net_player != nullptr &&
        Net_player->p_info.team != team_filter) {
        log_printf_category("Network", "Builtin message of type %d filtered out in process_mission_message_packet()\n",
            message_num);
        return;
    }
    // Applies to builtin and mission messages alike, after the packet's own team filter.
    if (message_team_filter(message_num)) {
        return;
    }
    message_queue_insert(message_num, priority, timing, who_from, source, 0, delay, builtin_type);
}

// ---- PKT_MISSION_GOAL_INFO ----

void process_mission_goal_info(multi_packet_reader& reader, header_info* hinfo)
{
    const int goal_num = reader.get_int();
    const int new_status = reader.get_int();
    const int valid = reader.get_int();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    // The goal code asserts on numbers and states it cannot hold.
    if (goal_num < 0 || goal_num >= Num_goals) {
        return;
    }
    // One packet serves two purposes. A status other -1 reports an outcome, and only failed or
    // complete is acted on; valid is then ignored. With -1 the goal keeps its status and only its
    // validity changes, so -1 with valid 1 makes the goal valid.
    if (new_status != -1) {
        if (new_status == GOAL_FAILED || new_status == GOAL_COMPLETE) {
            mission_goal_status_change(goal_num, new_status);
        }
        return;
    }
    mission_goal_set_valid(goal_num, valid != 0);
}

// ---- PKT_VARIABLE_UPDATE ----

void process_variable_update(multi_packet_reader& reader, header_info* hinfo)
{
    const int index = reader.get_int();
    char value[TOKEN_LENGTH];
    reader.get_string(value, sizeof(value));
    if (reader.failed()) {
        return;
    }
    // A client accepts a value only from the server. The master goes on to store the value and
    // pass it along below.
    if (!multi_am_master() && !multi_from_server(hinfo)) {
        return;
    }
    if (index < 0 || index >= sexp_variable_count() || index >= MAX_SEXP_VARIABLES) {
        return;
    }
    // The index has been held against both the count in use and the table size by now. The copy is
    // bounded by the size of the variable's text.
    string_copy_cut(Sexp_variables[index].text, TOKEN_LENGTH, value);
    // The master sends out the text as stored, so the clients receive what it holds itself.
    // Clients do not send again, which ends the round there.
    if (multi_am_master()) {
        multi_send_variable_update(index, Sexp_variables[index].text);
    }
}

// ---- PKT_FORCE_END_MISSION ----

void process_force_end_mission(multi_packet_reader& reader, header_info* hinfo)
{
    // The packet has no fields beyond its type, so only the sender is left to judge.
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    multi_log_printf("Receiving force end mission packet");
    if (!MULTI_STANDALONE(Net_players[0])) {
        multi_msg_reset();
    }
    multi_post_debrief_event();
}

// ---- PKT_HEARTBEAT ----

void process_heartbeat(multi_packet_reader& reader, header_info* /*hinfo*/)
{
    // The two values are read in the sender's order, int then byte, and dropped; no state changes
    // here.
    reader.get_int();
    reader.get_ubyte();
}

} // namespace

// ---- Shared by the packet families ----

net_player_record* multi_sender_of(const header_info* hinfo)
{
    // Returns null for a missing header, an id of -1, an id no participant has, and the local
    // player, so callers need a single null test. The result points into Net_players and is not
    // the caller's to free.
    if (hinfo == nullptr || hinfo->id == -1) {
        return nullptr;
    }
    const int index = net_player_index_by_id(hinfo->id);
    if (index < 0 || &Net_players[index] == Net_player) {
        return nullptr;
    }
    return &Net_players[index];
}

void multi_send_to_other_side(const ubyte* data, int length)
{
    if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr) {
        return;
    }
    // The master reaches the participants at large, while a client passes its own record,
    // Net_player, to reach the server. Outside multiplayer, or before there is a local player,
    // nothing is sent.
    if (multi_am_master()) {
        net_send_to_all_reliable(data, length);
    } else {
        net_send_reliable(Net_player, data, length);
    }
}

ushort multi_signature_of(const object* objp)
{
    // 0 stands for no object on the wire.
    return objp != nullptr ? objp->net_signature : 0;
}

// ---- Senders ----

void multi_send_player_order(int kind, int index, int command)
{
    // The master sends nothing, since the packet is handled on the master and process_player_order
    // refuses the local player anyway.
    if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr || multi_am_master()) {
        return;
    }
    multi_packet_builder packet(PKT_PLAYER_ORDER);
    packet.add_ubyte(static_cast<ubyte>(kind));
    if (kind != SQUAD_MSG_ALL) {
        packet.add_int(index);
    }
    packet.add_int(command);
    // The order takes along whatever the player has targeted at this moment. Without a target it
    // goes out with signature 0 and no subsystem.
    ushort target = 0;
    ushort subsystem = NO_SUBSYSTEM;
    if (Player_ai != nullptr && Player_ai->target_objnum >= 0 && Player_ai->target_objnum < MAX_OBJECTS) {
        const object& target_obj = Objects[Player_ai->target_objnum];
        target = target_obj.net_signature;
        if (Player_ai->targeted_subsys != nullptr && target_obj.type == OBJ_SHIP) {
            const int at = ship_subsystem_index(Player_ai->targeted_subsys, Player_ai->target_objnum);
            // The upper bound keeps 0xFFFF free as the mark for no subsystem; 65534 is the highest
            // index that can be sent.
            if (at >= 0 && at < NO_SUBSYSTEM) {
                subsystem = static_cast<ushort>(at);
            }
        }
    }
    packet.add_ushort(target);
    packet.add_ushort(subsystem);
    net_send_reliable(Net_player, packet.data(), packet.size());
}

void multi_send_mission_message(int message_num, const char* who_from, int priority, int timing, int source,
    int builtin_type, int delay, int multi_target, int multi_team_filter)
{
    Assertion(multi_am_master(), "Net_player->flags & NETINFO_FLAG_AM_MASTER");
    // Repeats the condition as a plain return, so a machine that is not the master sends nothing
    // even where the assertion does not stop it.
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    const char* name = who_from != nullptr ? who_from : "";
    Assertion(std::strlen(name) <= UINT8_MAX, "strlen(who_from) <= UINT8_MAX");
    // Priority and timing travel as one byte. The test is strict, so 254 is the highest value let
    // through.
    Assertion((priority >= 0) && (priority < UCHAR_MAX), "(priority >= 0) && (priority < UCHAR_MAX)");
    Assertion((timing >= 0) && (timing < UCHAR_MAX), "(timing >= 0) && (timing < UCHAR_MAX)");
    multi_packet_builder packet(PKT_MISSION_MESSAGE);
    packet.add_int(message_num);
    packet.add_string(name);
    packet.add_ubyte(static_cast<ubyte>(priority));
    packet.add_ubyte(static_cast<ubyte>(timing));
    packet.add_ubyte(static_cast<ubyte>(source));
    packet.add_int(builtin_type);
    packet.add_int(multi_team_filter);
    packet.add_int(delay);
    // -1 addresses everybody and 0 up to MAX_PLAYERS - 1 one participant. Any other number sends
    // nothing, without a report.
    if (multi_target == -1) {
        net_send_to_all_reliable(packet.data(), packet.size());
    } else if (multi_target >= 0 && multi_target < MAX_PLAYERS) {
        net_send_reliable(&Net_players[multi_target], packet.data(), packet.size());
    }
}

// new_status and valid share the packet: pass -1 as new_status to change only the validity, since
// the receiver ignores valid otherwise.
void multi_send_goal_info(int goal_num, int new_status, int valid)
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    multi_packet_builder packet(PKT_MISSION_GOAL_INFO);
    packet.add_int(goal_num);
    packet.add_int(new_status);
    packet.add_int(valid);
    net_send_to_all_reliable(packet.data(), packet.size());
}

void multi_send_variable_update(int index, const char* text)
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    // A null text is sent as an empty string, so the receiver clears its variable.
    const char* value = text != nullptr ? text : "";
    Assertion(std::strlen(value) <= UINT8_MAX, "strlen(value) <= UINT8_MAX");
    multi_packet_builder packet(PKT_VARIABLE_UPDATE);
    packet.add_int(index);
    packet.add_string(value);
    net_send_to_all_reliable(packet.data(), packet.size());
}

void multi_send_force_end_mission()
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    // The type byte is the whole packet, so no builder is needed.
    const ubyte packet[1] = {PKT_FORCE_END_MISSION};
    net_send_to_all_reliable(packet, 1);
}

// Goes by the unreliable path, so a lost heartbeat is not sent again. It carries the mission time
// and whether the game is paused.
void multi_send_heartbeat()
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    multi_packet_builder packet(PKT_HEARTBEAT);
    packet.add_int(Missiontime);
    packet.add_ubyte(Netgame.game_state == NG_STATE_PAUSED ? 1 : 0);
    net_send_to_all_unreliable(packet.data(), packet.size());
}

void multi_msgs_register_packets()
{
    multi_register_packet_handler(PKT_PLAYER_ORDER, process_player_order, multi_packet_role::Master);
    multi_register_packet_handler(PKT_MISSION_MESSAGE, process_mission_message, multi_packet_role::Client);
    multi_register_packet_handler(PKT_MISSION_GOAL_INFO, process_mission_goal_info, multi_packet_role::Client);
    // Registered without a role, unlike the others, because master and clients both handle it;
    // process_variable_update tells the two cases apart itself.
    multi_register_packet_handler(PKT_VARIABLE_UPDATE, process_variable_update);
    multi_register_packet_handler(PKT_FORCE_END_MISSION, process_force_end_mission, multi_packet_role::Client);
    multi_register_packet_handler(PKT_HEARTBEAT, process_heartbeat, multi_packet_role::Client);
}
