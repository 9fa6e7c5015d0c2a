// What the HUD shows of a network game: the server's ping and when it was
// last heard from, the network game's state and the text message being
// typed. Outside a network game everything stays at its start value.
#pragma once

#include "globalincs/pstypes.h"

// Round trip to the server in milliseconds; 0 or less while unknown.
extern int Multi_server_ping;
// When the server was last heard from (16.16 seconds of the fixed clock).
extern fix Multi_server_last_heard;
// The network game's state; the in-mission states in which a silent server
// is given up on soonest.
extern int Multi_netgame_state;
constexpr int NETGAME_STATE_ENDGAME = 3;
constexpr int NETGAME_STATE_HOST_SETUP = 5;

// The chat line being typed: whether the prompt is open, to whom (0 all, 1
// friendly, 2 hostile, 3 target) and the text so far.
constexpr int MULTI_MSG_MAX_TEXT_LEN = 255;
extern bool Multi_msg_typing;
extern int Multi_msg_mode;
extern char Multi_msg_text[MULTI_MSG_MAX_TEXT_LEN + 1];
