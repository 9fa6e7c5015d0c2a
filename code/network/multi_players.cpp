/*
 * Runs a participant's record in Net_players from joining to leaving. An accepted join picks a
 * free slot and pilot record, fills them and answers the joiner; a ship is bound to the record
 * later by object. Removal undoes this in a fixed order and blanks the record last, since the
 * steps before still read it. The slot index also addresses tables outside the record, so these
 * are reset at both ends to keep a new occupant from inheriting old values.
 */
#include "network/multi_players.h"

#include "network/multi.h"
#include "network/multi_chat.h"
#include "network/multi_data.h"
#include "network/multi_endgame.h"
#include "network/multi_frame.h"
#include "network/multi_join.h"
#include "network/multi_kick.h"
#include "network/multi_local.h"
#include "network/multi_log.h"
#include "network/multi_mission_setup.h"
#include "network/multi_observer.h"
#include "network/multi_packet.h"
#include "network/multi_ping.h"
#include "network/multi_pinfo.h"
#include "network/multi_pmsg.h"
#include "network/multi_rate.h"
#include "network/multi_respawn.h"
#include "network/multi_team.h"
#include "network/multi_team_select.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "ai/ai.h"
#include "ai/aitarget.h"
#include "cmdline/cmdline.h"
#include "graphics/software/FontManager.h"
#include "hud/hudescort.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "missionui/chatbox.h"
#include "missionui/missiondebrief.h"
#include "object/object.h"
#include "playerman/managepilot.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <cstdio>

namespace {

// Ship updates for an in-game joiner start this long after its acceptance.
constexpr int JOIN_SHIP_UPDATE_DELAY_MS = 1500;

// A paused game still counts as in a mission, so somebody joining during a pause is an in-game
// joiner.
bool in_mission_state()
{
    return Netgame.game_state == NG_STATE_IN_MISSION || Netgame.game_state == NG_STATE_PAUSED;
}

bool team_game()
{
    return (Netgame.type_flags & NG_TYPE_TEAM) != 0;
}

// The default player ship class, as a new record's ship class.
int default_ship_class()
{
    log_printf_category("Network", "Network ==> ship class is -1, creating a default ship for multiplayer\n");
    const int count = static_cast<int>(Ship_info.size());
    int ship_class = ship_info_lookup(Default_player_ship);
    // Without a usable default the first class is taken with a warning. With no classes at all
    // there is nothing to fall back on, and the index stays negative.
    if (ship_class < 0) {
        if (count > 0) {
            report_warning(LOCATION, "Invalid default player ship specified in ship tables. Setting to %s", Ship_info[0].name);
            ship_class = 0;
        } else {
            report_error(LOCATION, "No ships have been loaded, but we are attempting to set a ship!!");
        }
    }
    if (ship_class >= count) {
        log_printf_category("Network", "Network ==> Ship class was %d. Creating a default ship for multiplayer\n",
            ship_class);
        ship_class = ship_info_lookup(Default_player_ship);
    }
    return ship_class;
}

bool escort_lists_player(short player_id)
{
    // Bounded by the array size as well as the count, so the walk stays inside Escort_entries.
    for (int i = 0; i < Num_escort_ships && i < MAX_COMPLETE_ESCORT_LIST; ++i) {
        if (Escort_entries[i].np_id == player_id) {
            return true;
        }
    }
    return false;
}

// A notice about a participant: in the standalone window's chat, on the HUD
// in a mission that is not paused, otherwise in the chat box.
void show_departure_notice(const char* text, int player_index, bool through_squad_messages)
{
    if (Game_mode & GM_STANDALONE_SERVER) {
        standalone_add_chat_text(text, player_index, false);
    } else if ((Game_mode & GM_IN_MISSION) && multi_current_gs_state() != GS_STATE_MULTI_PAUSED) {
        if (through_squad_messages) {
            multi_msg_display(text, player_index);
        } else {
            // The text contains a callsign, so it is passed as an argument; as the format itself,
            // a percent sign in the name would be interpreted.
            HUD_printf("%s", text);
        }
    } else {
        chatbox_append_message(text, player_index, false);
    }
}

// The ship of a pilot's object, null when it is none.
object* pilot_ship_object(const net_player_record& np)
{
    if (np.m_player == nullptr) {
        return nullptr;
    }
    const int objnum = np.m_player->objnum;
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        return nullptr;
    }
    object* objp = &Objects[objnum];
    // The type is tested before the instance is used, because an instance number is an index into
    // Ships just for ship objects.
    if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return objp;
}

// What happens to the departed participant's ship (step 7 of the removal).
void release_departed_ship(net_player_record& np)
{
    // An observer's object is deleted by the master alone. A ship goes to the AI on each machine
    // that runs the removal, and a participant without a ship is queued for respawn handling by
    // the master.
    const bool master = MULTIPLAYER_MASTER;
    if (master && (np.flags & NETINFO_FLAG_OBSERVER)) {
        const int objnum = np.m_player != nullptr ? np.m_player->objnum : -1;
        if (objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type == OBJ_OBSERVER) {
            obj_delete(objnum);
        }
    } else if (object* objp = pilot_ship_object(np)) {
        multi_make_player_ai(objp);
    } else if (master) {
        multi_respawn_queue_leaver(&np);
    }
}

// The game host left: on a standalone server in a mission the role passes
// to the first connected participant; otherwise the game ends. A join still
// waiting for its reliable connection is no participant yet: anyone can make
// one with a datagram.
void replace_game_host()
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    if ((Game_mode & GM_STANDALONE_SERVER) && in_mission_state()) {
        for (net_player_record& np : Net_players) {
            // The server's own record is passed over, and the leaver no longer counts because its
            // connected flag was cleared before this call.
            if (&np != Net_player && MULTI_CONNECTED(np) && !multi_waits_for_reliable_connection(np)) {
                np.flags |= NETINFO_FLAG_GAME_HOST;
                Netgame.host = &np;
                multi_send_host_captain_change(np.player_id, MULTI_CAPTAIN_CHANGE_HOST);
                return;
            }
        }
    }
    // Reached outside a mission, on a server that is not standalone, or when nobody is left to
    // take the role.
    multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_HOST_LEFT);
}

} // namespace

bool multi_am_master()
{
    return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER) != 0;
}

// Compares the sender's address with the server's, so it says nothing about which participant sent
// the packet. A null header is not from the server.
bool multi_from_server(const header_info* hinfo)
{
    return hinfo != nullptr && vlnet_same(&hinfo->addr, &Netgame.server_addr);
}

// Sets the fields of a record that the caller has already blanked; it does not reset the rest. The
// pointers are used unchecked. The pilot record is cleared first because the callsign, flags and
// object number are written into it further down.
void multi_fill_new_record(net_player_record& np, player* pl, const char* name, const net_address* addr)
{
    player_record_clear(pl);
    np.p_info.addr = *addr;
    np.flags |= NETINFO_FLAG_CONNECTED;
    np.state = 0;
    np.m_player = pl;
    // Whatever the command line gives is brought into the range of known update levels.
    np.p_info.options.obj_update_level = std::clamp(Cmdline_object_update_cap, OBJ_UPDATE_LOW, OBJ_UPDATE_LAN);
    np.last_heard_time = timer_fixed_seconds();
    multi_ping_reset(&np.ping);
    np.reliable_socket = -1;
    np.s_info.kick_timestamp = -1;
    np.s_info.kick_reason = -1;
    np.s_info.voice_token_timestamp = -1;
    np.oo_target_objnum = -1;
    np.oo_send_stamp = -1;
    np.oo_bytes_sent = 0;
    np.oo_pending_controls = 0;
    np.s_info.tracker_security_last = -1;
    np.s_info.tracker_checksum = -1;
    np.join_ship_update_stamp = 1; // due
    np.s_info.xfer_handle = -1;
    np.s_info.unreliable_buffer_size = 0;
    np.s_info.reliable_buffer_size = 0;
    np.sent_bytes = 0;
    // Stays -1 until a first report gives a percentage, so unknown differs from no loss.
    np.loss_percent = -1;
    np.received_bytes = 0;
    np.client_update_stamp = -1;
    np.client_loss_percent = -1;

    multi_copy_text(pl->callsign, sizeof(pl->callsign), name);
    // A standalone server, which draws nothing, may have no font to fit to.
    if (font::FontManager::fontCount() > 0) {
        pilot_update_callsign_fitted(pl);
    } else {
        multi_copy_text(pl->callsign_fitted, sizeof(pl->callsign_fitted), pl->callsign);
    }
    pl->flags |= PLAYER_FLAGS_IN_USE;
    // No object yet; multi_bind_participant_ship sets it, and until then pilot_ship_object returns
    // null.
    pl->objnum = -1;
    pl->insignia_texture = -1;
}

// The assertions name the broken argument, and the test after them returns without touching the
// slot. The slot's old contents are discarded entirely, so it must be free.
void multi_create_player(int net_player_num, player* pl, const char* name, const net_address* addr, short id)
{
    Assertion(net_player_num < MAX_PLAYERS,
        "MVO is attempting to create too many players in multi. This error should be prevented in the UI, please "
        "report!");
    Assertion(addr != nullptr, "A nullptr net address was passed to multi_create_player(). This is a code error, "
                               "please report.");
    Assertion(pl != nullptr, "A nullptr player was passed to multi_create_player(). This is a code error, please "
                             "report.");
    Assertion(name != nullptr, "A nullptr callsign was passed to multi_create_player(). This is a code error, "
                               "please report.");
    if (net_player_num < 0 || net_player_num >= MAX_PLAYERS || addr == nullptr || pl == nullptr || name == nullptr) {
        return;
    }
    // Counted before the new record becomes connected. Counted later it would include the
    // newcomer, and the first player on a standalone server would not be made host.
    const int players_before = multi_num_players();
    net_player_record& np = Net_players[net_player_num];
    np = net_player_record();
    np.flags = NETINFO_FLAG_ACTIVE;
    const int ship_class = default_ship_class();

    multi_fill_new_record(np, pl, name, addr);
    np.p_info.ship_class = ship_class;
    if ((Game_mode & GM_STANDALONE_SERVER) && players_before == 0) {
        np.flags |= NETINFO_FLAG_GAME_HOST;
    }
    np.player_id = id;

    if (in_mission_state()) {
        Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
        // The id has to be in the record before this, since the escort list identifies players by
        // it. A player already listed causes no rebuild.
        if (!escort_lists_player(id)) {
            hud_escort_list_rebuild(false);
        }
    }
}

// Order matters here: creation clears the pilot record, so the joiner's names and ids are filled
// in afterwards, and the flags set on the way choose which acceptance is sent.
void multi_accept_join_request(const join_request* jr, const net_address* addr, int team)
{
    if (jr == nullptr || addr == nullptr) {
        return;
    }
    const int net_player_num = find_free_player_slot();
    const int player_num = find_free_pilot_record();
    Assertion((net_player_num != -1) && (player_num != -1), "(net_player_num != -1) && (player_num != -1)");
    if (net_player_num < 0 || player_num < 0) {
        return; // the join check refuses such a request
    }
    const short id = multi_get_new_id();
    net_player_record& np = Net_players[net_player_num];
    player* pl = &Players[player_num];

    const bool observer = (jr->flags & JOIN_FLAG_AS_OBSERVER) != 0;
    if (observer) {
        // Takes no id, which is why the id and the connected flag are set again below for both
        // kinds of joiner.
        multi_obs_create_player(net_player_num, jr->callsign, addr, pl);
    } else {
        multi_create_player(net_player_num, pl, jr->callsign, addr, id);
    }
    multi_copy_text(pl->image_filename, sizeof(pl->image_filename), jr->image_filename);
    multi_data_clear_player(net_player_num);
    if (in_mission_state()) {
        np.flags |= NETINFO_FLAG_INGAME_JOIN;
        if (!observer) {
            np.join_progress = 0;
        }
    }
    np.flags |= NETINFO_FLAG_CONNECTED;
    np.player_id = id;
    np.tracker_player_id = jr->tracker_id;
    multi_copy_text(np.p_info.cvo_squad_name, sizeof(np.p_info.cvo_squad_name), jr->cvo_squad_name);
    // Marks the join as waiting for its reliable connection, counted from joined_ms. Until that
    // opens it cannot inherit the host role.
    np.reliable_waiting = true;
    np.joined_ms = multi_clock_ms();

    if (observer) {
        multi_send_accept(net_player_num,
            (np.flags & NETINFO_FLAG_INGAME_JOIN) ? (ACCEPT_OBSERVER | ACCEPT_INGAME) : ACCEPT_OBSERVER, -1);
    } else if (np.flags & NETINFO_FLAG_GAME_HOST) {
        multi_send_accept(net_player_num, ACCEPT_HOST, -1);
        Netgame.game_state = NG_STATE_HOST_SETUP;
        Netgame.host = &np;
    } else if (np.flags & NETINFO_FLAG_INGAME_JOIN) {
        // Other values leave the record's default team, though the acceptance still carries the
        // argument as given.
        if (team_game() && (team == 0 || team == 1)) {
            np.p_info.team = team;
        }
        multi_send_accept(net_player_num, ACCEPT_INGAME, team);
        // Replaces the value 1 from the new record, which would make the updates due at once.
        np.join_ship_update_stamp = stamp_from_now(JOIN_SHIP_UPDATE_DELAY_MS);
    } else {
        multi_send_accept(net_player_num, ACCEPT_CLIENT, -1);
    }

    if (np.flags & NETINFO_FLAG_INGAME_JOIN) {
        multi_join_update_joining_flag();
    }
    // Overwrites the options as a whole, including the update level set when the record was
    // filled.
    np.p_info.options = jr->player_options;

    if (Game_mode & GM_STANDALONE_SERVER) {
        standalone_add_player(&np);
    } else if (multi_current_gs_state() == GS_STATE_MULTI_HOST_SETUP) {
        multi_play_iface(2);
    }
    // The stamp and rate data are kept by slot, outside the record, so resetting the record did
    // not clear them.
    Multi_client_update_stamps[net_player_num] = -1;
    multi_rate_clear_slot(net_player_num);
}

// Ties object, ship class and parse object to a connected participant. For the local one it also
// moves the globals Player_obj, Player_ship and Player_ai, which must change together.
void multi_bind_participant_ship(int net_player_num, object* objp, int ship_class)
{
    if (net_player_num < 0 || net_player_num >= MAX_PLAYERS || objp == nullptr) {
        return;
    }
    net_player_record& np = Net_players[net_player_num];
    Assertion(MULTI_CONNECTED(np), "MULTI_CONNECTED(Net_players[net_player_num])");
    if (!MULTI_CONNECTED(np) || np.m_player == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 ||
        objp->instance >= MAX_SHIPS) {
        return;
    }
    np.m_player->objnum = OBJ_INDEX(objp);
    np.p_info.ship_class = ship_class;
    ship* shipp = &Ships[objp->instance];
    if (&np == Net_player) {
        Player_obj = objp;
        Player_ship = shipp;
        // An AI index outside the table leaves Player_ai null, so users of it have to check.
        Player_ai = shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO ? &Ai_info[shipp->ai_index] : nullptr;
    }
    np.p_info.p_objp = parse_object_by_name(shipp->ship_name);
    Assertion(np.p_info.p_objp != nullptr, "Net_players[net_player_num].p_info.p_objp != nullptr");
    // The master keeps a viewpoint for each participant, a client just its own. Starting it at the
    // ship avoids a view left from before.
    if (MULTIPLAYER_MASTER || &np == Net_player) {
        np.view_position = objp->pos;
        np.view_orientation = objp->orient;
    }
}

// Hands a ship to the AI. The flags are changed in a copy and set in one call, so obj_set_flags
// sees the old and the new set together. Could_be_player keeps the ship marked as one a player may
// take.
void multi_make_player_ai(object* pobj)
{
    Assertion(pobj != nullptr,
        "Invalid player object passed to multi_make_player_ai(). Code error, please report!");
    if (pobj == nullptr || pobj->type != OBJ_SHIP) {
        return;
    }
    object_flags flags = pobj->flags;
    flags.remove(Object::Object_Flags::Player_ship);
    flags.set(Object::Object_Flags::Could_be_player);
    flags.remove(Object::Object_Flags::Invulnerable);
    obj_set_flags(pobj, flags);
    if (pobj->instance >= 0 && pobj->instance < MAX_SHIPS) {
        const int ai_index = Ships[pobj->instance].ai_index;
        if (ai_index >= 0 && ai_index < MAX_AI_INFO) {
            // Drops the target the departed pilot had chosen.
            ai_set_target_object(&Ai_info[ai_index], -1);
        }
    }
}

// Affects the flags alone: unlike multi_make_player_ai it leaves invulnerability and AI targets as
// they are.
void multi_clear_player_ship_flags()
{
    if (GET_FIRST(&obj_used_list) == nullptr) {
        return; // the object table was never started
    }
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->flags[Object::Object_Flags::Player_ship]) {
            object_flags flags = objp->flags;
            flags.remove(Object::Object_Flags::Player_ship);
            flags.set(Object::Object_Flags::Could_be_player);
            obj_set_flags(objp, flags);
        }
    }
}

// A second call for the same slot ends at the connected check, so the notices and packets go out
// once. Most steps here depend on the record's flags or id, which is why they run before the final
// reset.
void multi_remove_player(int net_player_num, int kick_reason)
{
    if (net_player_num < 0 || net_player_num >= MAX_PLAYERS) {
        return;
    }
    net_player_record& np = Net_players[net_player_num];
    if (!MULTI_CONNECTED(np)) {
        return;
    }
    if (&np == Net_player) {
        log_printf_category("Network", "Not removing the local participant's own record\n");
        return;
    }
    // Points into the pilot record, not a copy. It is read again for the last notice, so nothing
    // in between may clear that record.
    const char* callsign = np.m_player != nullptr ? np.m_player->callsign : "";
    // A join whose reliable connection never opened was never announced:
    // nobody is told that it goes.
    const bool announced = multi_announced(np);
    multi_log_printf("Deleting player %s", callsign);
    vlnet_rel_close_socket(np.reliable_socket);

    if (np.flags & NETINFO_FLAG_INGAME_JOIN) {
        Netgame.flags &= ~NG_FLAG_INGAME_JOINING_CRITICAL;
        multi_join_update_joining_flag(&np);
    }
    // Cleared early so that the searches further down, for a new host and for another participant
    // to show in the popup, pass over the leaver.
    np.flags &= ~NETINFO_FLAG_CONNECTED;
    if (np.m_player != nullptr) {
        np.m_player->flags &= ~PLAYER_FLAGS_IN_USE;
    }
    np.reliable_waiting = false;

    Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
    if ((Game_mode & GM_MULTIPLAYER) && escort_lists_player(np.player_id)) {
        hud_escort_remove_player(np.player_id);
    }

    // When the server itself goes the game ends, except in a debriefing, which can be finished
    // without it. A leaver who was both server and host takes this branch alone.
    if (np.flags & NETINFO_FLAG_AM_MASTER) {
        const int state = multi_current_gs_state();
        if (state != GS_STATE_DEBRIEF && state != GS_STATE_MULTI_DOGFIGHT_DEBRIEF) {
            multi_begin_game_exit(0, MULTI_END_NOTIFY_SERVER_LEFT, MULTI_END_ERROR_NONE);
        }
    } else if (np.flags & NETINFO_FLAG_GAME_HOST) {
        // Taken from the leaver before the role is passed on, so two records do not carry it.
        np.flags &= ~NETINFO_FLAG_GAME_HOST;
        replace_game_host();
    }

    if (MULTIPLAYER_MASTER) {
        // A kick shows its reason here and sends no leave packet from this function; an ordinary
        // departure is sent to the others if they ever heard of the join.
        if (np.flags & NETINFO_FLAG_KICKED) {
            char notice[MULTI_KICK_TEXT_LEN] = "";
            multi_kick_get_text(np.m_player, np.s_info.kick_reason, notice);
            show_departure_notice(notice, net_player_num, true);
        } else if (announced) {
            multi_send_leave_game(np.player_id, kick_reason);
        }
    }

    // Needs the observer flag, the pilot and the object number still in the record.
    release_departed_ship(np);

    if (Netgame.game_state == NG_STATE_BRIEFING && !(Game_mode & GM_STANDALONE_SERVER)) {
        multi_ts_release_departed();
    }
    if (multi_current_gs_state() == GS_STATE_DEBRIEF) {
        debrief_refresh_player_list();
    }
    if (MULTIPLAYER_MASTER) {
        multi_team_check_teams();
    }
    multi_data_drop_player(net_player_num);
    // The popup may hold a pointer to this record, so it has to move on before the record is
    // blanked.
    if (multi_pinfo_is_open()) {
        multi_pinfo_player_gone(&np);
    }
    multi_rate_clear_slot(net_player_num);

    // Separate from the kick notice, so on the master an announced participant who was kicked
    // produces both texts.
    if (callsign[0] != '\0' && announced) {
        char notice[256];
        std::snprintf(notice, sizeof(notice), XSTR("<%s has left>", 901), callsign);
        show_departure_notice(notice, net_player_num, false);
    }
    if ((Game_mode & GM_STANDALONE_SERVER) && standalone_remove_player(&np)) {
        log_printf_category("Network", "Should reset!!\n");
    }

    // Makes the slot free again. The socket is then set to -1, as in a new record, so the closed
    // one is not used through it.
    np = net_player_record();
    np.reliable_socket = -1;
    Multi_client_update_stamps[net_player_num] = -1;
}
