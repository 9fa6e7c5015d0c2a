#include "network/multi_chat.h"

#include "network/multi.h"
#include "network/stand_gui.h"

#include "hud/hudmessage.h"
#include "missionui/chatbox.h"
#include "playerman/player.h"

void multi_display_chat_line(const char* text, int player_index, bool participant_line)
{
    if (text == nullptr) {
        return;
    }
    if (player_index < 0 || player_index >= MAX_PLAYERS) {
        player_index = Net_player != nullptr ? static_cast<int>(Net_player - Net_players) : -1;
    }
    if (Game_mode & GM_STANDALONE_SERVER) {
        standalone_add_chat_text(text, player_index, participant_line);
        return;
    }
    if ((Game_mode & GM_IN_MISSION) && !Chatbox_active) {
        const player* from =
            player_index >= 0 && player_index < MAX_PLAYERS ? Net_players[player_index].m_player : nullptr;
        if (participant_line && from != nullptr) {
            HUD_sourced_printf(HUD_SOURCE_NETPLAYER, "%s: %s", from->callsign, text);
        } else {
            HUD_sourced_printf(HUD_SOURCE_NETPLAYER, "%s", text);
        }
        return;
    }
    chatbox_append_message(text, player_index, participant_line);
}

// The game chat fills this.
void multi_send_chat_text(const net_player_record* /*from*/, const char* /*msg*/, int /*mode*/,
    const net_player_record* /*to*/, const char* /*expr*/, int /*server_msg*/)
{
}

// The game chat fills this.
void multi_send_hud_msg(const char* /*text*/) {}
