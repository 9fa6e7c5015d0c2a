/*
 * Keeps one paused flag for the network game and turns player requests into changes of it. A
 * request packet is matched to a player by its sender id and passed to multi_pause_handle_request,
 * which checks the current screen and the right to resume before it calls multi_pause_enter or
 * multi_pause_leave. Those two switch the flag first and tell the clients last. Separately, a
 * timer stamp drives the key eating, which the control checks reach through the hooks that
 * multi_pause_init installs.
 */
#include "network/multi_pause.h"

#include "network/multi.h"
#include "network/multi_ingame_services.h"
#include "network/multi_local.h"
#include "network/multi_msgs.h"
#include "network/multi_packet.h"
#include "network/multi_player_state.h"
#include "network/multi_pmsg.h"

#include "globalincs/pstypes.h"
#include "io/controlsconfig.h"
#include "io/key.h"
#include "io/timer.h"

float Multi_pause_eat_keys_stamp = -1.0f;
bool Multi_pause_active = false;
net_player_record* Multi_pause_pauser = nullptr;

namespace {

constexpr float Eat_keys_seconds = 1.0f;

float timer_now_seconds()
{
    // The timer counts in 16.16 fixed point: 98304 becomes 1.5 seconds.
    return static_cast<float>(timer_fixed_seconds()) / 65536.0f;
}

} // namespace

void multi_pause_eat_keys()
{
    Multi_pause_eat_keys_stamp = timer_now_seconds();
}

bool multi_pause_swallow_keys()
{
    if (Multi_pause_eat_keys_stamp < 0.0f) {
        return false;
    }
    // Expiry is noticed only when this is called: with a stamp of 10.0, a call at 10.9 eats keys
    // and one at 11.0 switches the eating off.
    if (timer_now_seconds() - Multi_pause_eat_keys_stamp >= Eat_keys_seconds) {
        Multi_pause_eat_keys_stamp = -1.0f;
        return false;
    }
    log_printf_category("Network", "PAUSE EATING KEYS\n");
    control_config_clear_used();
    keyboard_flush();
    return true;
}

void multi_pause_init()
{
    // Only a network game holds the controls back.
    control_network_hooks hooks;
    hooks.text_mode = [] { return (Game_mode & GM_MULTIPLAYER) != 0 && multi_msg_text_mode(); };
    hooks.swallow_keys = [] { return (Game_mode & GM_MULTIPLAYER) != 0 && multi_pause_swallow_keys(); };
    control_set_network_hooks(hooks);
}

namespace {

bool pause_refused_in_state(int state)
{
    switch (state) {
    case GS_STATE_BRIEFING:
    case GS_STATE_WEAPON_SELECT:
    case GS_STATE_DEBRIEF:
    case GS_STATE_MULTI_STD_WAIT:
    case GS_STATE_TEAM_SELECT:
    case GS_STATE_STANDALONE_POSTGAME:
    case GS_STATE_MULTI_MISSION_SYNC:
    case GS_STATE_MULTI_DOGFIGHT_DEBRIEF:
        return true;
    default:
        return false;
    }
}

// Master: every client follows the pause state in its next client update,
// sent at once.
void tell_clients()
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    for (net_player_record& np : Net_players) {
        if (MULTI_CONNECTED(np) && &np != Net_player) {
            multi_send_client_update(&np);
        }
    }
}

void process_pause_request(multi_packet_reader& reader, header_info* hinfo)
{
    // Read before any check, so that the reader stands behind the whole packet even when it is
    // stepped over or its sender is unknown.
    const ubyte flag = reader.get_ubyte();
    if (reader.failed()) {
        return;
    }
    const int sender = net_player_index_by_id(hinfo->id);
    if (sender < 0) {
        log_printf_category("Network", "Pause request from an unknown player ignored\n");
        return;
    }
    multi_pause_handle_request(flag != 0, &Net_players[sender]);
}

} // namespace

bool multi_pause_may_resume(const net_player_record* player)
{
    return player != nullptr && ((player->flags & NETINFO_FLAG_GAME_HOST) || player == Multi_pause_pauser);
}

void multi_pause_handle_request(bool pause, net_player_record* player)
{
    // A repeated pause request ends here, so a second player cannot replace the pauser. The screen
    // test holds back resuming as well as pausing.
    if (pause == Multi_pause_active || pause_refused_in_state(multi_current_gs_state())) {
        return;
    }
    if (pause) {
        // Set ahead of multi_pause_enter, which sends the client updates before it returns.
        Multi_pause_pauser = player;
        multi_pause_enter();
    } else if (multi_pause_may_resume(player)) {
        Multi_pause_pauser = nullptr;
        multi_pause_leave();
    }
}

void multi_pause_enter()
{
    if (Multi_pause_active) {
        return;
    }
    Multi_pause_active = true;
    // A machine already on the pause screen must not queue the event again.
    if (multi_current_gs_state() != GS_STATE_MULTI_PAUSED) {
        gameseq_queue_event(GS_EVENT_MULTI_PAUSE);
        Netgame.game_state = NG_STATE_PAUSED;
    }
    tell_clients();
}

void multi_pause_leave()
{
    if (!Multi_pause_active) {
        return;
    }
    Multi_pause_active = false;
    multi_close_mission_screens();
    Netgame.game_state = NG_STATE_IN_MISSION;
    tell_clients();
}

void multi_pause_register_packets()
{
    multi_register_packet_handler(PKT_PAUSE_REQUEST, process_pause_request, multi_packet_role::Master);
}

void multi_pause_reset()
{
    Multi_pause_active = false;
    Multi_pause_pauser = nullptr;
    Multi_pause_eat_keys_stamp = -1.0f;
}
