// Squadmate messages: the text and orders players send each other during a
// mission, and their lines on the HUD. Main thread only.
#pragma once

// Once per frame: turns message key presses into text mode or cancels them.
void multi_msg_process();
// Shows a received chat line from the participant on the HUD.
void multi_msg_display(const char* text, int player_index);
// A message key (mode 0 all, 1 friendly, 2 hostile, 3 target) is down.
void multi_msg_key_down(int mode);
// The mode of the message key held or typed: -1 idle, 0 all, 1 friendly,
// 2 hostile, 3 target.
int multi_msg_get_mode();
// Whether a message key is held long enough for voice.
bool multi_msg_voice_wanted();
