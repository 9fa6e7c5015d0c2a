// The lines of the network chat box that the pre-game and debriefing screens
// show: each chat text becomes at most four wrapped lines in a ring of 60
// slots, with the sender's id in each slot. Main thread only.
#pragma once

#include "graphics/2d.h"
#include "ui/ui.h"

constexpr int CHATBOX_STRING_LEN = 184; // one slot: sender byte, text, terminator
constexpr int CHATBOX_MAX_LINES = 60;
// Continuation lines of a message are indented by this many pixels.
constexpr int CHATBOX_CONTINUATION_INDENT = 20;
constexpr int CHATBOX_NUM_BUTTONS = 4;
// Layouts of the buttons: GR_640 and GR_1024.
constexpr int CHATBOX_NUM_RESOLUTIONS = 2;

extern char Chatbox_lines[CHATBOX_MAX_LINES][CHATBOX_STRING_LEN];
extern int Chatbox_line_indent[CHATBOX_MAX_LINES];
// The ring order of the slots.
extern int Chatbox_next[CHATBOX_MAX_LINES];
extern int Chatbox_prev[CHATBOX_MAX_LINES];
extern int Chatbox_add_slot;      // the slot the next line goes to
extern int Chatbox_line_count;    // lines held, at most CHATBOX_MAX_LINES
extern int Chatbox_display_start; // the first slot shown
extern int Chatbox_display_lines; // how many lines the box shows
extern int Chatbox_display_width; // text width in pixels
extern bool Chatbox_active;       // the current screen has a chat box
// The chat box's buttons at each interface resolution.
extern UI_BUTTON Chatbox_buttons[CHATBOX_NUM_RESOLUTIONS][CHATBOX_NUM_BUTTONS];

// Adds a chat text from the network player in slot sender_index: with the
// prefix flag after the sender's short call sign ("<SERVER>" for a server
// that does not play), wrapped to the box's width. The whole text is cut to
// 181 characters. Nothing while the chat box is inactive.
void chatbox_append_message(const char* msg, int sender_index, bool with_prefix);
// Empties the lines and puts the view at the start (while active).
void chatbox_clear();
// Moves the view one line on when it does not yet show the newest line and
// more lines are held than shown; true when it moved.
bool chatbox_scroll_down();
// Releases the screen's resources and empties the box (while active).
void chatbox_shut();
// Resets the state of the buttons of the current resolution (while active).
void chatbox_reset_buttons();

// Loads the pilot picture of every connected network player that names one
// and has none loaded yet.
void load_network_pilot_pictures();
