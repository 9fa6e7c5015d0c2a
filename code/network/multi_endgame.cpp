/*
 * Takes a network game apart in two steps: an exit request records the reason and raises a flag in
 * Multi_endgame, and the once-per-frame process step later runs the teardown. A client's own quit
 * skips the second step and is torn down at once. On a master the disconnect notice goes out
 * first, and the teardown waits up to five seconds of frame time for the clients to go. The
 * recorded codes choose the text of the closing popup. Popups can run the network frame
 * underneath, so the quitting and processing flags turn re-entrant calls away, and cleaned_up
 * stops the process step from repeating the teardown until multi_endgame_init resets the record.
 */
#include "network/multi_endgame.h"

#include "network/mdns.h"
#include "network/multi.h"
#include "network/multi_chat.h"
#include "network/multi_frame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_join.h"
#include "network/multi_level.h"
#include "network/multi_local.h"
#include "network/multi_mvtracker.h"
#include "network/multi_netgame.h"
#include "network/multi_pinfo.h"
#include "network/multi_players.h"
#include "network/multi_pmsg.h"
#include "network/multi_send.h"
#include "network/portfwd.h"
#include "network/vlnet2.h"

#include "gamesequence/gamesequence.h"
#include "hud/hudconfig.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "popup/popup.h"

#include <cstdio>
#include <string>

// The clean-up does not clear the ending flags, so multi_game_exit_pending stays true after it
// until multi_endgame_init replaces the record.
multi_endgame_state Multi_endgame;

namespace {

// Counted down by frame time in multi_endgame_all_clients_gone, not by a clock: at 0.05 seconds a
// frame it is used up after about 100 calls.
constexpr float CLIENT_WAIT_SECONDS = 5.0f;
// Popup flags: the one-button notices, and the quit question out of and in
// a mission.
constexpr int ENDGAME_POPUP_FLAGS = 0x200000;
constexpr int QUIT_POPUP_FLAGS = 0x301000;
constexpr int QUIT_POPUP_FLAGS_IN_MISSION = 0x701000;

bool standalone()
{
    return (Game_mode & GM_STANDALONE_SERVER) != 0;
}

// Both debriefing screens count, because an ending that arrives there leaves the player on the
// screen.
bool in_debriefing()
{
    const int state = multi_current_gs_state();
    return state == GS_STATE_DEBRIEF || state == GS_STATE_MULTI_DOGFIGHT_DEBRIEF;
}

// Pointer subtraction gives the index, so Net_player has to point into Net_players; -1 stands for
// no local player.
int local_index()
{
    return Net_player != nullptr ? static_cast<int>(Net_player - Net_players) : -1;
}

// The player's ship stops steering: its control inputs cleared and applied.
void stop_local_controls()
{
    if (Player == nullptr) {
        return;
    }
    Player->ci = control_info{};
    // The player record can exist without an object; its inputs are cleared all the same and only
    // the physics step is skipped.
    if (Player_obj != nullptr) {
        physics_apply_controls(&Player_obj->orient, &Player_obj->phys_info, &Player->ci, Frame_time_seconds);
    }
}

// The text of a notify code, or of an error code; empty for one outside the
// tables.
std::string notify_text(int code)
{
    // A code without a case yields the empty string, which multi_endgame_code_known takes as
    // unknown and multi_endgame_popup logs instead of showing. A new code therefore needs its case
    // here as well as its constant.
    switch (code) {
    case MULTI_END_NOTIFY_KICKED:
        return XSTR("You have been kicked", 651);
    case MULTI_END_NOTIFY_SERVER_LEFT:
        return XSTR("The server has left the game", 652);
    case MULTI_END_NOTIFY_FILE_REJECTED:
        return XSTR("Your mission file has been rejected by the server", 653);
    case MULTI_END_NOTIFY_EARLY_END:
        return XSTR("The game has ended while you were ingame joining", 654);
    case MULTI_END_NOTIFY_INGAME_TIMEOUT:
        return XSTR("You have waited too long to select a ship", 655);
    case MULTI_END_NOTIFY_KICKED_BAD_XFER:
        return XSTR("You were kicked because mission file xfer failed", 998);
    case MULTI_END_NOTIFY_KICKED_CANT_XFER:
        // This text takes in the mission file name at the moment it is asked for, so it has to be
        // built before that name changes.
        return std::string(XSTR("You were kicked because you do not have the builtin mission", 999)) + " " +
               Game_current_mission_filename;
    case MULTI_END_NOTIFY_KICKED_INGAME_ENDED:
        return XSTR("You were kicked because you were ingame joining a game that has ended", 1000);
    default:
        return std::string();
    }
}

std::string error_text(int code)
{
    // The numbers overlap with the notify codes: 2 is a failed connection here but a departed
    // server in notify_text. A code must be looked up in its own table.
    switch (code) {
    case MULTI_END_ERROR_CONTACT_LOST:
        return XSTR("Contact with server has been lost", 656);
    case MULTI_END_ERROR_CONNECT_FAIL:
        return XSTR("Failed to connect to server on reliable socket", 657);
    case MULTI_END_ERROR_LOAD_FAIL:
        return XSTR("Failed to load mission file properly", 658);
    case MULTI_END_ERROR_INGAME_SHIP:
        return XSTR("Unable to create ingame join player ship", 659);
    case MULTI_END_ERROR_INGAME_BOGUS:
        return XSTR("Recevied bogus packet data while ingame joining", 660);
    case MULTI_END_ERROR_STRANS_FAIL:
        return XSTR("Server transfer failed (obsolete)", 661);
    case MULTI_END_ERROR_SHIP_ASSIGN:
        return XSTR("Server encountered errors trying to assign players to ships", 662);
    case MULTI_END_ERROR_HOST_LEFT:
        return XSTR("Host has left the game, aborting...", 663);
    case MULTI_END_ERROR_XFER_FAIL:
        return XSTR("There was an error receiving the mission file!", 665);
    case MULTI_END_ERROR_WAVE_COUNT:
        return XSTR("The player wings Alpha, Beta, Gamma, and Zeta must have only 1 wave.  One of these wings "
                    "currently has more than 1 wave.",
            987);
    // The constants count teams from 0 and the texts from 1, so TEAM0 is shown as team 1.
    case MULTI_END_ERROR_TEAM0_EMPTY:
        return XSTR("All players from team 1 have left the game", 1645);
    case MULTI_END_ERROR_TEAM1_EMPTY:
        return XSTR("All players from team 2 have left the game", 1646);
    case MULTI_END_ERROR_CAPTAIN_LEFT:
        return XSTR("Team captain(s) have left the game, aborting...", 664);
    default:
        return std::string();
    }
}

// The condition of the popup that waits for the clients to go: the network
// frame keeps running under it, so that their departures are processed.
int clients_gone_condition()
{
    // The frame runs before the check, so a departure handled in it counts at once. Should it lead
    // back to multi_endgame_process, the processing flag ends that call immediately.
    multi_frame();
    return multi_endgame_all_clients_gone() ? 1 : 0;
}

// The voluntary quit (no codes); see multi_begin_game_exit.
int begin_voluntary_quit(int prompt)
{
    // With an ending already under way the quit does nothing; a master and a client each look at
    // their own flag. Every way out of this function resets quitting, since a flag left set would
    // make all later exit requests return 0.
    if ((multi_am_master() && Multi_endgame.server_ending) || (!multi_am_master() && Multi_endgame.client_ending)) {
        Multi_endgame.quitting = false;
        return 0;
    }
    if (prompt) {
        // Net_player is not null here: multi_begin_game_exit has checked it before calling.
        const bool in_mission_style = (Game_mode & GM_IN_MISSION) &&
                                      ((Net_player->flags & NETINFO_FLAG_GAME_HOST) || multi_pinfo_is_open());
        const int choice = popup_run(in_mission_style ? QUIT_POPUP_FLAGS_IN_MISSION : QUIT_POPUP_FLAGS, 2,
            XSTR("&No", 506), XSTR("&Yes", 505), "%s", XSTR("Are you sure you want to quit?", 648));
        // Choices count from 0 in button order, so 1 is Yes; any other result counts as a refusal.
        if (choice != 1) {
            Multi_endgame.quitting = false;
            return 0;
        }
    }
    // The notice leaves first, then the flag and the countdown hand the rest to
    // multi_endgame_process. The codes stay at none, so a master that quits by choice gets no
    // closing popup.
    if (multi_am_master()) {
        multi_send_server_disconnect(MULTI_END_NOTIFY_SERVER_LEFT, MULTI_END_ERROR_NONE);
        Multi_endgame.server_ending = true;
        Multi_endgame.client_wait = CLIENT_WAIT_SECONDS;
    } else {
        // A client has nobody to wait for and is torn down here, without client_ending ever being
        // set.
        multi_endgame_cleanup();
    }
    Multi_endgame.quitting = false;
    return 1;
}

} // namespace

// Resetting the whole record also clears cleaned_up; without that, multi_endgame_process would
// skip the clean-up of the next game's ending.
void multi_endgame_init()
{
    Multi_endgame = multi_endgame_state();
}

bool multi_game_exit_pending()
{
    return Multi_endgame.server_ending || Multi_endgame.client_ending;
}

// A code is known when its own table has a text for it, so there is no second list to keep in
// step. Both must pass: (2, -1) is known, (2, 99) is not.
bool multi_endgame_code_known(int notify_code, int error_code)
{
    const bool notify_ok = notify_code == MULTI_END_NOTIFY_NONE || !notify_text(notify_code).empty();
    const bool error_ok = error_code == MULTI_END_ERROR_NONE || !error_text(error_code).empty();
    return notify_ok && error_ok;
}

int multi_begin_game_exit(int prompt, int notify_code, int error_code, int /*socket_error*/)
{
    if (Multi_endgame.quitting) {
        return 0;
    }
    // With no connected local player there is nothing left to end, so the caller is told the exit
    // is done.
    if (Net_player == nullptr || !MULTI_CONNECTED(*Net_player)) {
        return 1;
    }
    Multi_endgame.quitting = true;

    // Done before any question is shown, so the ship does not fly on with the last input under the
    // popup. It also happens when the player then answers No.
    if (Game_mode & GM_IN_MISSION) {
        stop_local_controls();
    }

    if (notify_code == MULTI_END_NOTIFY_NONE && error_code == MULTI_END_ERROR_NONE) {
        return begin_voluntary_quit(prompt);
    }

    if (multi_am_master() && !Multi_endgame.server_ending) {
        // A master that plays and is already debriefing only tells the clients. No ending is
        // recorded, so it keeps its screen and the result is 0.
        if (in_debriefing() && !standalone()) {
            multi_display_chat_line(XSTR("<Team captains have left>", 649), local_index(), false);
            Multi_endgame.quitting = false;
            multi_send_server_disconnect(notify_code, error_code);
            return 0;
        }
        // The codes are sent to the clients and also kept, because the clean-up shows the same
        // reason on the master.
        multi_send_server_disconnect(notify_code, error_code);
        Multi_endgame.notify_code = notify_code;
        Multi_endgame.error_code = error_code;
        Multi_endgame.server_ending = true;
        Multi_endgame.client_wait = CLIENT_WAIT_SECONDS;
        Multi_endgame.quitting = false;
        return 1;
    }

    // A client that is already leaving keeps the codes recorded first; a later reason does not
    // replace them in the popup.
    if (Multi_endgame.client_ending) {
        Multi_endgame.quitting = false;
        return 1;
    }
    if (in_debriefing()) {
        // The player stays on the debriefing; only the connection goes.
        multi_display_chat_line(XSTR("<The server has ended the game>", 650), local_index(), false);
        // The socket is closed before the field is set to -1, which would lose the handle.
        vlnet_rel_close_socket(Net_player->reliable_socket);
        Net_player->flags &= ~NETINFO_FLAG_ACTIVE;
        Net_player->reliable_socket = -1;
        Multi_endgame.quitting = false;
        return 0;
    }
    // Only recorded here; the teardown waits for multi_endgame_process, so the caller can finish
    // its work with the connection still in place.
    Multi_endgame.notify_code = notify_code;
    Multi_endgame.error_code = error_code;
    Multi_endgame.client_ending = true;
    Multi_endgame.quitting = false;
    return 1;
}

void multi_endgame_process()
{
    if (Multi_endgame.processing) {
        return;
    }
    Multi_endgame.processing = true;

    // Brings a player who has left the mission to the debriefing, but only once the netgame itself
    // has got that far, and only if he is on the pinfo screen, observing or waiting to respawn.
    // The mission screens are closed before the event is queued.
    if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_LEAVING_MISSION) && (Game_mode & GM_IN_MISSION) &&
        (Netgame.game_state == NG_STATE_DEBRIEF || Netgame.game_state == NG_STATE_ENDGAME) &&
        (multi_pinfo_is_open() || (Net_player->flags & (NETINFO_FLAG_OBSERVER | NETINFO_FLAG_RESPAWN_PENDING)))) {
        multi_pinfo_close();
        multi_close_mission_screens();
        gameseq_queue_event((Netgame.type_flags & NG_TYPE_DOGFIGHT) ? GS_EVENT_MULTI_DOGFIGHT_DEBRIEF
                                                                     : GS_EVENT_DEBRIEF);
        multi_msg_reset();
    }

    // An ending's clean-up runs once; the next multi_endgame_init starts over.
    if (!Multi_endgame.cleaned_up) {
        if (multi_am_master()) {
            // Held back to a later frame while a popup is open: the clean-up may end in a popup of
            // its own, which multi_endgame_popup drops if another is showing.
            if (Multi_endgame.server_ending && !popup_is_active()) {
                if (!multi_endgame_all_clients_gone()) {
                    if (!standalone()) {
                        // The popup's result is not looked at: Cancel and the condition coming
                        // true both lead on to the clean-up, which removes whoever is still
                        // connected.
                        popup_until_condition(clients_gone_condition, XSTR("&Cancel", 645), "%s",
                            XSTR("Waiting for clients to disconnect", 646));
                    } else {
                        while (!multi_endgame_all_clients_gone()) {
                        }
                    }
                }
                multi_endgame_cleanup();
            }
        } else if (Multi_endgame.client_ending && !popup_is_active()) {
            multi_endgame_cleanup();
        }
    }

    Multi_endgame.processing = false;
}

bool multi_endgame_all_clients_gone()
{
    if (Multi_endgame.client_wait > 0.0f) {
        // Without a frame time (no game frame runs) the wait has run out:
        // a loop that counts it down would otherwise never end.
        const float step = Frame_time_seconds > 0.0f ? Frame_time_seconds : Multi_endgame.client_wait;
        Multi_endgame.client_wait -= step;
        if (Multi_endgame.client_wait <= 0.0f) {
            return true;
        }
    }
    for (const net_player_record& np : Net_players) {
        // The local record is skipped by address, since a connected master would otherwise wait
        // for itself.
        if (&np != Net_player && MULTI_CONNECTED(np)) {
            return false;
        }
    }
    return true;
}

void multi_endgame_cleanup()
{
    // Set before anything else, so that a frame run from inside the clean-up does not start a
    // second one.
    Multi_endgame.cleaned_up = true;
    if (hud_gauge_config.is_observer) {
        hud_config_restore_after_observer();
    }

    // The leave notice has to be sent and flushed while the sockets are open; further down they
    // are all closed.
    multi_send_leave_game();
    net_flush_all_send_buffers();

    if (!standalone() && Net_player != nullptr) {
        Net_player->flags &= ~(NETINFO_FLAG_CONNECTED | NETINFO_FLAG_ACTIVE);
    }
    // Goes through all slots, connected or not, and leaves -1 behind so that no closed handle
    // stays in a record.
    for (net_player_record& np : Net_players) {
        vlnet_rel_close_socket(np.reliable_socket);
        np.reliable_socket = -1;
    }
    // Drops the clients that did not go in time, whose connected flag is still set.
    if (multi_am_master()) {
        for (int i = 0; i < MAX_PLAYERS; ++i) {
            if (&Net_players[i] != Net_player && MULTI_CONNECTED(Net_players[i])) {
                multi_remove_player(i, -1);
            }
        }
    }
    if (multi_current_gs_state() == GS_STATE_MULTI_PAUSED) {
        gameseq_leave_state();
    }

    // A standalone server only resets itself: the steps below, with their screen change and popup,
    // are for a machine with a player.
    if (standalone()) {
        standalone_server_reset();
        return;
    }

    if (Player != nullptr) {
        Player->flags |= PLAYER_FLAGS_IS_MULTI;
    }
    // Still readable here, as only the connected and active bits were cleared above.
    if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_TRACKER_GAME)) {
        multi_mvtracker_end_game();
    }
    portfwd_close();
    mdns_close_sockets();
    if (Multi_options_g.lobby) {
        Assertion(Multi_options_g.protocol == NET_TCP, "Multi_options_g.protocol == NET_TCP");
        gameseq_queue_event(GS_EVENT_CVO);
    } else {
        gameseq_queue_event(GS_EVENT_MULTI_JOIN_GAME);
    }

    // A voluntary quit has recorded no code and ends without a popup.
    if (Multi_endgame.notify_code != MULTI_END_NOTIFY_NONE || Multi_endgame.error_code != MULTI_END_ERROR_NONE) {
        multi_endgame_popup();
    }
}

void multi_endgame_popup()
{
    if (popup_is_active()) {
        return;
    }
    // The notify code wins when both are set: notify 1 with error 7 shows the text for being
    // kicked.
    const std::string text = Multi_endgame.notify_code != MULTI_END_NOTIFY_NONE
                                 ? notify_text(Multi_endgame.notify_code)
                                 : error_text(Multi_endgame.error_code);
    if (text.empty()) {
        log_printf_category("Network", "Internal error: the game ended with notify code %d and error code %d\n",
            Multi_endgame.notify_code, Multi_endgame.error_code);
        return;
    }
    // The text is passed through "%s" because it can contain a mission file name, and a percent
    // sign in it must not be read as a format.
    popup_run(ENDGAME_POPUP_FLAGS, 1, XSTR("&Ok", 503), "%s", text.c_str());
}

void end_mission_as_jump()
{
    if ((Game_mode & GM_MULTIPLAYER) && Netgame.campaign_mode &&
        !The_mission.flags[Mission::Spec_Flags::Toggle_debriefing]) {
        gameseq_queue_event(GS_EVENT_MULTI_DOGFIGHT_DEBRIEF);
    } else {
        gameseq_queue_event(GS_EVENT_DEBRIEF);
    }
}
