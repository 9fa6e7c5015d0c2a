// Game chat and HUD text: chat lines passed through the host, text the host
// puts on the clients' HUDs, and where a chat line or notice is shown on
// this machine. Main thread only.
#pragma once

struct net_player_record;

// The HUD message source of chat lines.
constexpr int HUD_SOURCE_NETPLAYER = 7;

// Chat modes: who a line is for.
constexpr int MULTI_MSG_ALL = 0;
constexpr int MULTI_MSG_FRIENDLY = 1; // the sender's team
constexpr int MULTI_MSG_HOSTILE = 2;  // every other team
constexpr int MULTI_MSG_TARGET = 3;   // one participant
constexpr int MULTI_MSG_EXPR = 4;     // everyone whose callsign is the expression, in any letter case

// Server-message flags of a chat line.
constexpr int MULTI_CHAT_PLAYER = 0; // a participant's line, shown after its name
constexpr int MULTI_CHAT_SERVER = 1; // the server speaks: no name
constexpr int MULTI_CHAT_HUD = 2;    // plain HUD text

// The longest message and expression a chat line carries.
constexpr int MULTI_CHAT_TEXT_MAX = 255;

// Shows a chat line or a notice ("<%s has joined>") in one of three places:
// on a standalone server in its window; in a mission on the HUD message line
// unless the chat box is open there; otherwise in the chat box. player_index
// is the sender's (-1: the local participant); with participant_line the
// sender's name goes in front.
void multi_display_chat_line(const char* text, int player_index, bool participant_line);

// Sends or delivers one chat line from a participant. A client sends it to
// the server; the host delivers it by mode (to in mode 3, expr in mode 4),
// never back to from, and in mode 4 tells from when nobody matched. Message
// and expression are at most MULTI_CHAT_TEXT_MAX characters.
void multi_send_chat_text(const net_player_record* from, const char* msg, int mode,
    const net_player_record* to = nullptr, const char* expr = nullptr, int server_msg = MULTI_CHAT_PLAYER);
// Host: a text on every client's HUD, unreliably.
void multi_send_hud_msg(const char* text);

// Registers the handlers of PKT_GAME_CHAT and PKT_HUD_MSG.
void multi_chat_register_packets();
