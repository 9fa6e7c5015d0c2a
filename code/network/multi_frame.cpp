/*
 * Runs the network side of one game frame for the master, a client or a standalone server.
 * multi_frame reads the sockets, checks the reliable connections and handles incoming packets
 * first, and only then sends what is due, so replies and updates follow the state just received.
 * Sending is paced by file-level timers and per-client stamps that multi_frame_reset_timers puts
 * back to their unused value. On the master the connection check accepts joiners and drops
 * participants whose connection closed or never opened. On a client the contact check watches for
 * a silent server and may hold a popup open that calls multi_frame again.
 */
#include "network/multi_frame.h"

#include "network/mdns.h"
#include "network/multi_data.h"
#include "network/multi_endgame.h"
#include "network/multi_ingame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_join.h"
#include "network/multi_kick.h"
#include "network/multi_local.h"
#include "network/multi_log.h"
#include "network/multi_msgs.h"
#include "network/multi_mvtracker.h"
#include "network/multi_netgame.h"
#include "network/multi_obj.h"
#include "network/multi_packet.h"
#include "network/multi_ping.h"
#include "network/multi_player_state.h"
#include "network/multi_players.h"
#include "network/multi_pmsg.h"
#include "network/multi_rate.h"
#include "network/multi_respawn.h"
#include "network/multi_send.h"
#include "network/multi_sexp.h"
#include "network/multi_team.h"
#include "network/multi_voice.h"
#include "network/multi_xfer.h"
#include "network/portfwd.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "camera/camera.h"
#include "hud/hudescort.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "popup/popup.h"
#include "ship/ship_instance.h"

#include <cstdint>

// While this is false, follow_view_camera leaves the stored view position and orientation as they
// were.
bool eye_update = true;
// -1 means no update has gone to that slot yet, so the first one is due at once. The list spells
// out twelve values; slots beyond it would start at 0 instead, so keep it in step with
// MAX_PLAYERS.
stamp Multi_client_update_stamps[MAX_PLAYERS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

// The calendar timers (whole seconds, -1 before first use) and their periods.
std::int64_t Participant_update_timer = -1;
std::int64_t Netgame_update_timer = -1;
std::int64_t Client_update_timer = -1;
std::int64_t Heartbeat_timer = -1;
std::int64_t Loss_report_timer = -1;
constexpr std::int64_t PARTICIPANT_UPDATE_SECONDS = 2;
constexpr std::int64_t NETGAME_UPDATE_SECONDS = 2;
constexpr std::int64_t CLIENT_UPDATE_SECONDS = 2;
constexpr std::int64_t HEARTBEAT_SECONDS = 3;
constexpr std::int64_t LOSS_REPORT_SECONDS = 5;

// A joiner's reliable connection may take this long after its acceptance,
// on the program's clock, as every other wait of a join.
constexpr std::uint64_t RELIABLE_WAIT_MS = 15000;
// A client's updates go out every 333 ms; a stamp further ahead than the
// longest wait is stale and counts as due.
constexpr int CLIENT_UPDATE_MS = 333;
constexpr int CLIENT_UPDATE_STALE_MS = 900;
// The server's silence that counts as lost contact, in and out of a mission.
constexpr int SILENT_IN_MISSION_SECONDS = 4;
constexpr int SILENT_SECONDS = 40;

// Guards the client's contact check against re-entry from its popup.
int Contact_check_depth = 0;

// True, restarting the timer, when more than period whole seconds passed
// since it last ran out (or it never ran).
bool timer_runs_out(std::int64_t& timer, std::int64_t period)
{
    const std::int64_t now = multi_calendar_seconds();
    // The comparison is inclusive, so a period of 2 started at second 100 still waits at 102 and
    // runs out at 103.
    if (timer != -1 && now - timer <= period) {
        return false;
    }
    // The timer restarts from now, not from when it fell due, so a long stall yields one packet
    // rather than a burst to catch up.
    timer = now;
    return true;
}

// The null test comes first, which lets code guarded by this function use Net_player without
// testing it again.
bool local_connected()
{
    return Net_player != nullptr && MULTI_CONNECTED(*Net_player);
}

// A null ship counts as not departing, so client_mission_packets goes on sending control records
// without one.
bool ship_departing(const ship* shipp)
{
    return shipp != nullptr &&
           (shipp->flags[Ship::Ship_Flags::Depart_warp] || shipp->flags[Ship::Ship_Flags::Depart_dockbay]);
}

// The local view follows the player's camera.
void follow_view_camera()
{
    if (Net_player == nullptr || !eye_update) {
        return;
    }
    camera* cam = player_camera_update().get_camera();
    if (cam != nullptr) {
        cam->compute_view(&Net_player->view_position, &Net_player->view_orientation);
    }
}

// Step 11: the periodic packets of a connected machine.
void periodic_packets(bool in_mission)
{
    // The branches depend on role and mission state: out of a mission the master sends the game's
    // state and a client its own, while in a mission only the master has work here. A timer is
    // polled only in its own branch, so one left idle for a whole mission is due as soon as that
    // branch is taken again.
    if (!in_mission && multi_am_master()) {
        if (timer_runs_out(Netgame_update_timer, NETGAME_UPDATE_SECONDS)) {
            multi_send_netgame_update(nullptr);
        }
    } else if (!in_mission) {
        // The timer is tested before the observer flag, so it restarts for an observer too,
        // although nothing is sent.
        if (timer_runs_out(Client_update_timer, CLIENT_UPDATE_SECONDS) &&
            !(Net_player->flags & NETINFO_FLAG_OBSERVER)) {
            multi_send_netplayer_update(nullptr);
        }
    } else if (multi_am_master()) {
        if (timer_runs_out(Heartbeat_timer, HEARTBEAT_SECONDS)) {
            multi_send_heartbeat();
        }
        multi_respawn_frame_server();
        multi_ingame_server_frame();
    }
}

// Step 13 on a client: its control records, an observer's view and the
// packet-loss report.
void client_mission_packets()
{
    // Net_player is used without a test here; the caller has to make sure it is set.
    if (Net_player->flags & NETINFO_FLAG_OBSERVER) {
        if (multi_oo_client_send_due() && Player_obj != nullptr && Player_obj->type == OBJ_OBSERVER) {
            multi_send_observer_update();
        }
    } else if (!ship_departing(Player_ship) && multi_oo_client_send_due()) {
        multi_oo_send_control_info();
    }
    if (timer_runs_out(Loss_report_timer, LOSS_REPORT_SECONDS)) {
        multi_send_packet_loss_report();
        // Cleared after the report, so the count starts afresh for the next interval.
        Net_player->received_bytes = 0;
    }
}

// Step 13 on the master: object updates and the mission's limits.
void master_mission_frame()
{
    multi_sexp_send_complete_records();
    multi_ship_record_rollback_pass();
    multi_oo_server_frame();
    const fix time_limit = Netgame.options.mission_time_limit;
    // A limit of zero or less means the mission has no time limit.
    const bool time_up = time_limit > 0 && Missiontime > time_limit;
    // The game state test keeps a paused or already ending game from being asked to end, even when
    // a limit has been reached.
    if ((time_up || multi_kill_limit_reached()) && Netgame.game_state == NG_STATE_IN_MISSION) {
        multi_end_game_request();
    }
}

// Step 14: each client's own state, every 333 ms.
void client_updates()
{
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        net_player_record& np = Net_players[i];
        if (!MULTI_CONNECTED(np) || &np == Net_player) {
            continue;
        }
        const stamp s = Multi_client_update_stamps[i];
        if (s != -1) {
            const int ahead = stamp_until(s);
            // Skips only a stamp that lies 1 to 900 ms ahead. After a send it is 333 ms ahead and
            // waits; at 0 or below it is due, and one 5000 ms ahead is taken as stale and sent at
            // once, so a bad stamp can't silence a client for long.
            if (ahead >= 1 && ahead <= CLIENT_UPDATE_STALE_MS) {
                continue;
            }
        }
        multi_send_client_update(&np);
        Multi_client_update_stamps[i] = stamp_from_now(CLIENT_UPDATE_MS);
    }
}

} // namespace

void multi_frame_reset_timers()
{
    Participant_update_timer = -1;
    Netgame_update_timer = -1;
    Client_update_timer = -1;
    Heartbeat_timer = -1;
    Loss_report_timer = -1;
    for (stamp& s : Multi_client_update_stamps) {
        s = -1;
    }
    Contact_check_depth = 0;
}

// May be entered again from within itself: the contact popup calls it through
// multi_contact_popup_check to keep the network running while the player waits.
void multi_frame()
{
    socket_get_data();
    follow_view_camera();
    net_flush_all_send_buffers();
    multi_rate_frame();
    multi_endgame_process();
    multi_check_reliable_connections();
    multi_read_incoming();

    // Read after the incoming packets are handled and kept for the rest of the frame, so all later
    // steps agree on whether a mission is running.
    const bool in_mission = (Game_mode & GM_IN_MISSION) != 0;
    if (in_mission && Net_player != nullptr) {
        if (multi_am_master()) {
            multi_oo_rate_frame();
        } else {
            multi_oo_client_send_tick();
        }
    }
    // The depth test stops the frames run by the popup from starting another contact check, and so
    // another popup, inside the first.
    if ((Game_mode & GM_MULTIPLAYER) && local_connected() && !multi_am_master() && Netgame.server != nullptr &&
        Contact_check_depth == 0) {
        multi_client_contact_check();
    }

    // One timer serves both roles: the master also sends the participants' state, and pings go out
    // either way.
    if (timer_runs_out(Participant_update_timer, PARTICIPANT_UPDATE_SECONDS)) {
        if (multi_am_master()) {
            multi_send_netplayer_update(nullptr);
        }
        multi_ping_send_all();
    }
    if (local_connected()) {
        periodic_packets(in_mission);
    }
    multi_join_expire_pending();

    if (in_mission && Net_player != nullptr) {
        if (!multi_am_master()) {
            client_mission_packets();
        } else {
            master_mission_frame();
        }
    }
    if (multi_am_master()) {
        client_updates();
    }

    multi_kick_do_frame();
    multi_xfer_frame();
    multi_data_frame();
    if (local_connected()) {
        multi_voice_do_frame();
    }
    multi_msg_process();
    // Second poll of the sockets in this frame; multi_read_incoming has already run and is not
    // called again before the next frame.
    socket_get_data();

    if (multi_mvtracker_enabled()) {
        multi_mvtracker_do_frame();
    }
    if (in_mission) {
        multi_oo_advance_frame();
    }
    if (Game_mode & GM_STANDALONE_SERVER) {
        standalone_do_frame();
    } else if ((Netgame.type_flags & NG_TYPE_DOGFIGHT) &&
               (Netgame.game_state == NG_STATE_IN_MISSION || Netgame.game_state == NG_STATE_PAUSED)) {
        hud_escort_list_rebuild(false);
    }
    if (multi_am_master()) {
        portfwd_do_frame();
        if (!multi_tracker_game() && (Net_player->p_info.options.flags & 0x4)) {
            mdns_do_frame();
        }
    }
}

void multi_check_reliable_connections()
{
    vlnet_rel_work();
    if ((Game_mode & GM_MULTIPLAYER) && multi_am_master()) {
        // Accepting comes before the loop, so a joiner whose connection opens in this frame has
        // its socket set before the wait limit is tested.
        multi_accept_connections();
        for (int i = 0; i < MAX_PLAYERS; ++i) {
            net_player_record& np = Net_players[i];
            if (&np == Net_player || !MULTI_CONNECTED(np)) {
                continue;
            }
            const int socket = np.reliable_socket;
            // The range test keeps -1, the value for no connection yet, from being passed on as a
            // socket.
            if (socket >= 0 && socket < VLNET_MAX_RELIABLE_SOCKETS) {
                const int status = vlnet_rel_get_status(socket);
                if (status == REL_STATUS_UNUSED || status == REL_STATUS_DISCONNECTED || status == 3) {
                    multi_log_printf("Shutting down rel socket because of disconnect!");
                    multi_remove_player(i, -1);
                    // The slot has just been removed, so the wait test below must not look at it.
                    continue;
                }
            }
            if (np.reliable_waiting) {
                if (np.reliable_socket != -1) {
                    np.reliable_waiting = false;
                } else if (multi_clock_ms() - np.joined_ms > RELIABLE_WAIT_MS) {
                    multi_log_printf("Player timed out while connecting on reliable socket!");
                    // The address is taken from the record before the removal.
                    multi_join_note_unconnected(np.p_info.addr);
                    multi_remove_player(i, -1);
                }
            }
        }
    } else if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr) {
        if (vlnet_server_socket >= 0 && vlnet_server_socket < VLNET_MAX_RELIABLE_SOCKETS &&
            vlnet_rel_get_status(vlnet_server_socket) == REL_STATUS_DISCONNECTED) {
            log_printf_category("Network", "CLIENT SOCKET DISCONNECTED\n");
            // Later frames can see the same disconnected status; this test keeps them from
            // starting the exit again.
            if (!multi_game_exit_pending()) {
                multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_CONTACT_LOST);
            }
        }
    }
}

// Takes at most one new connection per call; further ones wait for later frames. The connection is
// matched to a participant by its address alone, so the join must have filled a player slot
// beforehand.
void multi_accept_connections()
{
    net_address from;
    const int socket = vlnet_rel_check_for_listen(&from);
    if (socket < 0) {
        return;
    }
    const net_address local = vlnet_local_address();
    if (Net_player != nullptr && !vlnet_same(&Net_player->p_info.addr, &local)) {
        Net_player->p_info.addr = local;
    }
    if (!vlnet_same(&Netgame.server_addr, &local)) {
        Netgame.server_addr = local;
    }

    const int index = find_player_by_address(&from);
    if (index < 0 || &Net_players[index] == Net_player) {
        log_printf_category("Network", "Got accept on my listen socket, but unknown player.  Closing socket.\n");
        // No player record will hold this socket, so it has to be closed here.
        vlnet_rel_close_socket(socket);
        return;
    }
    net_player_record& np = Net_players[index];
    if (np.reliable_socket != -1 && np.reliable_socket != socket) {
        // A participant that connects again gives up its earlier connection.
        vlnet_rel_close_socket(np.reliable_socket);
    }
    // Must be worked out before the socket is stored below, because the test requires
    // reliable_socket to be -1. A participant that connects again therefore gets the lists below
    // but not the first-connection step.
    const bool first_connection = multi_waits_for_reliable_connection(np);
    np.flags |= NETINFO_FLAG_RELIABLE_CONNECTED;
    np.reliable_socket = socket;
    if (first_connection) {
        multi_join_reliable_connected(index);
    }
    multi_send_player_list(&np, (np.flags & NETINFO_FLAG_INGAME_JOIN) != 0);
    multi_send_netgame_update(nullptr);
    if (Netgame.type_flags & NG_TYPE_TEAM) {
        // A join is given no team captain's role until its connection opens.
        multi_team_assign_captains();
        multi_team_send_update();
    }
    multi_log_printf("Accepted TCP connection from %s", np.m_player != nullptr ? np.m_player->callsign : "Unknown");
}

// True for a remote, connected participant from its acceptance until its socket is set. Storing
// the socket is enough to end the wait, even though reliable_waiting is cleared only later by
// multi_check_reliable_connections.
bool multi_waits_for_reliable_connection(const net_player_record& np)
{
    return &np != Net_player && MULTI_CONNECTED(np) && np.reliable_waiting && np.reliable_socket == -1;
}

// The local player never waits for a connection to itself, so it counts as announced as soon as it
// is connected.
bool multi_announced(const net_player_record& np)
{
    return MULTI_CONNECTED(np) && !multi_waits_for_reliable_connection(np);
}

// Answers false on a client, outside a multiplayer game and for a null address.
bool multi_awaits_reliable_connection(const net_address* addr)
{
    if (addr == nullptr || !(Game_mode & GM_MULTIPLAYER) || !multi_am_master()) {
        return false;
    }
    for (const net_player_record& np : Net_players) {
        if (multi_waits_for_reliable_connection(np) && vlnet_same(&np.p_info.addr, addr)) {
            return true;
        }
    }
    return false;
}

// Returns 1 when the server has been quiet for longer than the limit, and 0 when there is no
// server record.
int multi_server_silent()
{
    if (Netgame.server == nullptr) {
        return 0;
    }
    const bool in_mission = Netgame.game_state == NG_STATE_IN_MISSION || Netgame.game_state == NG_STATE_PAUSED;
    const int limit = in_mission ? SILENT_IN_MISSION_SECONDS : SILENT_SECONDS;
    const fix now = timer_fixed_seconds();
    const fix heard = Netgame.server->last_heard_time;
    // A last-heard time ahead of the clock counts as contact, not as silence.
    if (heard > now) {
        return 0;
    }
    // Times are fixed point with 65536 to the second, so 4 seconds is 262144 and 40 seconds is
    // 2621440. The 64-bit arithmetic keeps the subtraction and the product from overflowing.
    return static_cast<std::int64_t>(now) - heard > static_cast<std::int64_t>(limit) * 65536 ? 1 : 0;
}

// Runs a whole network frame first, since only that can bring in the packet that ends the silence.
// It gives 2 on renewed contact because the caller reads 0 and 1 as the player leaving.
int multi_contact_popup_check()
{
    multi_frame();
    return multi_server_silent() ? 0 : 2;
}

void multi_client_contact_check()
{
    Assertion(MULTIPLAYER_CLIENT, "MULTIPLAYER_CLIENT");
    if (!MULTIPLAYER_CLIENT) {
        return;
    }
    // Has to be matched by the decrement at the end: a return added in between would leave the
    // depth above zero and switch the contact check off until the timers are reset.
    ++Contact_check_depth;
    if (multi_server_silent()) {
        Netgame.flags |= NG_FLAG_SERVER_LOST;
    } else {
        Netgame.flags &= ~NG_FLAG_SERVER_LOST;
    }
    // In a mission only the flag is set and play goes on; the blocking popup is for the time
    // outside one, and only when no other popup is open.
    if ((Netgame.flags & NG_FLAG_SERVER_LOST) && !(Game_mode & GM_IN_MISSION) && !popup_is_active()) {
        const int result = popup_until_condition(multi_contact_popup_check, XSTR("Cancel", 641), "%s",
            XSTR("Contact lost with server.  Stopping simulation until contact reestablished.  Press Cancel to exit "
                 "game.",
                642));
        if (result == 0 || result == 1) {
            multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_CONTACT_LOST);
        }
        // Cleared however the popup ended; if the server is still silent, the next check sets it
        // again.
        Netgame.flags &= ~NG_FLAG_SERVER_LOST;
    }
    --Contact_check_depth;
}
