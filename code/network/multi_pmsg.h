// Squadmate messages: the text and orders players send each other during a
// mission, and their lines on the HUD. Main thread only.
#pragma once

// Once per frame: turns message key presses into text mode or cancels them.
void multi_msg_process();
// Shows a received chat line from the participant on the HUD.
void multi_msg_display(const char* text, int player_index);
