// The pilot selection: the pilots on disk, the pilot used last, creating a
// pilot (fresh or as a copy of another) and making one the current player.
// The scripting interface's front-end library calls these. Main thread only.
#pragma once

#include <string>
#include <vector>

// Whether a selected pilot is marked as coming from the network game's pilot
// screen (1) or the single-player one (0). Nothing here sets it.
extern int Player_select_mode;

// The callsigns of the readable player files, newest first. Files that are
// not player files, and callsigns too long for a pilot, are left out.
std::vector<std::string> pilot_file_list();
// The "LastPlayer" setting, "" when there is none.
std::string pilot_last_callsign();
// Whether the pilot's file reads and names the running language.
bool pilot_language_matches(const char* callsign);
// Loads the pilot into Players[0] as the current player, remembers it as the
// last pilot and queues the main menu. A pilot that cannot be loaded (or a
// callsign no pilot can have) logs "Couldn't load pilot file, bailing",
// leaves no current player and gives false.
bool pilot_select(const char* callsign, bool multiplayer);
// Writes a new pilot: a fresh one, or a copy of copy_from under the new
// callsign. Blanks around the callsign are dropped; it must start with a
// letter and hold only letters, digits, blanks, '_' and '-', and fit the
// pilot record. False, writing nothing, for an invalid callsign or a copy
// source that cannot be loaded. The current player is dropped afterwards.
bool pilot_create(const char* callsign, bool multiplayer, const char* copy_from = nullptr);
// Whether the text (blanks dropped) is a callsign pilot_create accepts.
bool pilot_callsign_valid(const std::string& callsign);
