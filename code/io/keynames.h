// Names of keys, joystick buttons and control actions as the player reads
// them: a key code (with its Alt and Shift bits) as text, a key written in
// training texts and key operators back to the control action bound to it,
// and each action's display name. English texts only so far. Main thread only.
#pragma once

// The text of a key code: "Alt-" and "Shift-" for the modifier bits (not for
// the Alt and Shift keys themselves), then the key's name; "None" for a
// negative code. The Ctrl bit adds nothing. The text lives in a buffer of the
// function's own, overwritten by the next call.
const char* keycode_to_text(int keycode);

// The control action bound to the key a text names: an optional "Alt" and an
// optional "Shift" (in that order, each followed by one separator character),
// then a key name as keycode_to_text writes it, compared without regard to
// case. The lowest enabled action bound to that key; -1 when the text names
// no key or no enabled action has it.
int keycode_from_text(const char* text);

// The name of joystick button 0..35 ("Button 1" .. "Button 32" and the four
// hat directions); empty for any other number.
const char* joy_button_to_text(int button);

// The display name of control action 0..123, as given; the empty text for
// any other number.
const char* control_action_text(int action);
// The same through the translation table, as the player's screens show it.
const char* control_action_text_translated(int action);
