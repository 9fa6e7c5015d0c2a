/*
 * Defines the HUD's shared network values, each starting at zero or empty.
 */
#include "network/multi_status.h"

int Multi_server_ping = 0;
fix Multi_server_last_heard = 0;
int Multi_netgame_state = 0;
bool Multi_msg_typing = false;
int Multi_msg_mode = 0;
char Multi_msg_text[MULTI_MSG_MAX_TEXT_LEN + 1] = {};
