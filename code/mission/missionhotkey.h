// The target hotkeys a mission gives its ships and wings, applied when the
// mission starts, and the player's saved assignments that a replay of the
// same mission restores instead. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

constexpr int MAX_HOTKEY_SAVED_ENTRIES = 400 * 2; // every ship on two sets

struct hotkey_saved_entry {
    int hotkey_set = -1; // 0 .. 7; -1 once applied
    char ship_name[NAME_LENGTH] = {};
};

extern hotkey_saved_entry Hotkey_saved_entries[MAX_HOTKEY_SAVED_ENTRIES];
extern int Num_hotkey_saved_entries;
// 15002 once a mission has started with its defaults; while saved entries
// exist the mission file's assignments are made only in states 1 and 2.
extern int Hotkey_restore_state;

// Empties the eight sets and fills them from the saved entries when there
// are any, else from the ships' and wings' hotkeys.
void hotkeys_apply_mission_defaults();
// The saved entries whose ship is present, each applied once.
void hotkeys_restore_saved();
// A ship arriving in a running mission joins the set its file gives it.
void hotkeys_add_mission_object(int objnum, int hotkey_set);
void hotkeys_clear_saved();
void hotkeys_leave_screen();
