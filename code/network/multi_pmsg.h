// Squadmate messages: the in-mission message input (four message keys: a
// tap opens a typing line, a hold speaks), the HUD line of a received chat
// line, and the order a player gives a ship another player flies. Main
// thread only.
#pragma once

#include <cstddef>

// Input modes; -1 is idle.
constexpr int MULTI_MSG_MODE_NONE = -1;
constexpr int MULTI_MSG_MODE_ALL = 0;
constexpr int MULTI_MSG_MODE_FRIENDLY = 1;
constexpr int MULTI_MSG_MODE_HOSTILE = 2;
constexpr int MULTI_MSG_MODE_TARGET = 3;

// The most characters a typed line takes, and the size of the line the HUD
// gauge shows (prefix, line and cursor).
constexpr int MULTI_MSG_MAX_TYPED = 75;
constexpr std::size_t MULTI_MSG_DISPLAY_LEN = 300;

// A message key of the mode (0 to 3) is down this frame.
void multi_msg_key_down(int mode);
// Once per frame: a released key opens the typing line (a tap) or ends a
// held one (voice).
void multi_msg_process();
// Whether a message key is held for voice.
bool multi_msg_voice_wanted();
// Feeds one typed key (a key code) while typing; whether it was used.
bool multi_msg_text_key(int key_code);
int multi_msg_get_mode();
// Whether the local player is typing a line, so that keys go to the text
// and not to the controls.
bool multi_msg_text_mode();
// The typing line for the HUD ("" when not typing); text_out holds
// MULTI_MSG_DISPLAY_LEN characters.
void multi_msg_get_display_text(char* text_out);
// Sends the typed line.
void multi_msg_send_text();
// Back to idle; message keys are ignored for a moment.
void multi_msg_reset();
// Shows a received chat line from the participant on the HUD.
void multi_msg_display(const char* text, int player_index);

// Master: a squadmate order of the player (-1 the local one) for the ship or
// every ship of the wing goes to the players flying them. The first is true
// when a player flies the ship, the second when players fly every ship of
// the wing.
bool multi_msg_send_order_to_ship(int player_num, int shipnum, int order);
bool multi_msg_send_order_to_wing(int wingnum, int order, int player_num);
struct net_player_record;
// The HUD line of an order from the player: the order, the network
// signature of its target and the type of the targeted subsystem (-1 none).
void multi_msg_show_order(const net_player_record* from, int order, unsigned short target_signature,
    int subsystem_type);

// Registers the handler of PKT_SQUADMSG_ORDER.
void multi_msg_register_packets();
