// Game chat and HUD text: chat lines passed through the host, text the host
// puts on the clients' HUDs, and where a chat line or notice is shown on
// this machine. Main thread only.
#pragma once

struct net_player_record;

// The HUD message source of chat lines.
constexpr int HUD_SOURCE_NETPLAYER = 7;

// Shows a chat line or a notice ("<%s has joined>") in one of three places:
// on a standalone server in its window; in a mission on the HUD message line
// unless the chat box is open there; otherwise in the chat box. player_index
// is the sender's (-1: the local participant); with participant_line the
// sender's name goes in front.
void multi_display_chat_line(const char* text, int player_index, bool participant_line);

// Sends or delivers one chat line from a participant: mode 0 everybody, 1
// the sender's team, 2 the other team, 3 the participant to, 4 those whose
// callsign is the expression.
void multi_send_chat_text(const net_player_record* from, const char* msg, int mode,
    const net_player_record* to = nullptr, const char* expr = nullptr, int server_msg = 0);
// Host: a text on every client's HUD.
void multi_send_hud_msg(const char* text);
