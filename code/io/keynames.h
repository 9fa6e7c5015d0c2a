// Names of keys and joystick buttons: the KEY_ names the control defaults
// table uses, the texts the player reads in English, German, French or Polish
// (each in UTF-8 and in the 8-bit set of the interface fonts), and a key
// written in English in training texts and key operators back to the action
// whose default key it is. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// The KEY_ names of the scan codes (and KEY_SHIFTED for the Shift bit),
// ordered by name. KEY_NUMLOCK and KEY_PAUSE share 0x45.
extern std::map<std::string, std::int16_t> mKeyNameToCode;
// Fills mKeyNameToCode; filling it again changes nothing.
void key_name_map_init();

// The current key texts (256 entries by scan code, "" where no key is) and
// joystick texts (36 entries by button). English until
// key_text_tables_select runs.
extern const char* const* Key_text_table;
extern const char* const* Joy_button_text_table;

// Points the two tables at the UTF-8 set when the Unicode text mode is on,
// else at the 8-bit set; German, French or Polish when that language is
// active (tested in that order), else English.
void key_text_tables_select();

// The text of a key code in the current language: "Alt-" and "Shift-"
// ("Maj.-" in French) for the modifier bits (not for the Alt and Shift keys
// themselves), then the key's text; "None" for a negative code. The Ctrl bit
// adds nothing. The text lives in a buffer of the function's own, overwritten
// by the next call.
const char* keycode_to_text(int keycode);
// The same in English whatever the language, in a second buffer.
const char* keycode_to_text_english(int keycode);
// keycode_to_text_english of the last key pressed or released: the text the
// keyboard gives the scripting hooks.
const char* last_key_to_text();

// The action whose default key an English key text names: an optional "Alt"
// and an optional "Shift" (in that order, each followed by one separator
// character), then a key text, compared without regard to case. The lowest
// enabled action with that default key; -1 when the text names no key or no
// enabled action has it. The text must not be null.
int action_index_from_key_text(const char* key);

// The action a key text names (as action_index_from_key_text finds it)
// described by its current bindings: "<key> or <button>", the one bound, or
// "None". Null when the text names no action; otherwise the action is left in
// Last_translated_action. The text lives in a buffer of the function's own.
const char* translate_key_binding_text(const char* key);
extern int Last_translated_action;

// The current text of joystick button 0..35; empty for any other number.
const char* joy_button_to_text(int button);

// The action's display text as the player's screens show it: through the
// translation table when the action's xstr_mode asks for it.
const char* control_action_text_translated(int action);
