/*
 * Fills the HUD's target hotkey sets at the start of a mission and as ships arrive later. The
 * start empties the sets, then uses one of two sources: the player's saved entries, or the hotkeys
 * carried by ships and wings. Both end in hud_target_hotkey_add_remove, which is told whether the
 * player or the mission file made the assignment. The saved entry count and the restore state
 * decide between them.
 */
#include "mission/missionhotkey.h"

#include "mission/missionwings.h"

#include "gamesequence/gamesequence.h"
#include "hud/hudtarget.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

hotkey_saved_entry Hotkey_saved_entries[MAX_HOTKEY_SAVED_ENTRIES];
int Num_hotkey_saved_entries = 0;
int Hotkey_restore_state = 0;

namespace {

constexpr int HOTKEY_STATE_MISSION_STARTED = 15002;
// Hotkey 8 is kept in files but names no set.
constexpr int HOTKEY_NO_SET = 8;

bool hotkey_names_set(int hotkey)
{
    return hotkey != -1 && hotkey != HOTKEY_NO_SET;
}

} // namespace

void hotkeys_apply_mission_defaults()
{
    for (int i = 0; i < MAX_KEYED_TARGETS; i++)
        hud_target_hotkey_clear_set(i);
    Hotkey_restore_state = HOTKEY_STATE_MISSION_STARTED;

    // One saved entry is enough to rule out the mission file's hotkeys, even if its ship is
    // absent.
    if (Num_hotkey_saved_entries >= 1) {
        hotkeys_restore_saved();
        return;
    }

    obj_commit_created_objects();
    for (object* A = obj_used_list.next; A != &obj_used_list; A = A->next) {
        if (A->type != OBJ_SHIP)
            continue;
        if ((Game_mode & GM_NORMAL) && A == Player_obj)
            continue;
        Assertion(A->instance >= 0 && A->instance < MAX_SHIPS, "A->instance >= 0 && A->instance < MAX_SHIPS");
        if (A->instance < 0 || A->instance >= MAX_SHIPS)
            continue;
        const ship* sp = &Ships[A->instance];
        if (hotkey_names_set(sp->hotkey)) {
            Assertion(sp->objnum >= 0, "sp->objnum >= 0");
            hud_target_hotkey_add_remove(sp->hotkey, &Objects[sp->objnum], HOTKEY_MISSION_FILE_ADDED);
        }
    }

    for (int i = 0; i < Num_wings; i++) {
        const wing& w = Wings[i];
        if (!hotkey_names_set(w.hotkey) || w.current_count <= 0)
            continue;
        for (int j = 0; j < w.current_count && j < MAX_SHIPS_PER_WING; j++) {
            const int shipnum = w.ship_index[j];
            if (shipnum < 0 || Ships[shipnum].objnum < 0)
                continue;
            hud_target_hotkey_add_remove(w.hotkey, &Objects[Ships[shipnum].objnum], HOTKEY_MISSION_FILE_ADDED);
        }
    }
}

void hotkeys_restore_saved()
{
    for (int i = 0; i < Num_hotkey_saved_entries; i++) {
        hotkey_saved_entry& e = Hotkey_saved_entries[i];
        if (e.hotkey_set == -1)
            continue;
        const int shipnum = ship_name_lookup(e.ship_name);
        if (shipnum < 0)
            continue;
        hud_target_hotkey_add_remove(e.hotkey_set, &Objects[Ships[shipnum].objnum], HOTKEY_USER_ADDED);
        // Marks the entry as used so that a second call skips it; an entry whose ship was not
        // found keeps its set and is tried again.
        e.hotkey_set = -1;
    }
}

void hotkeys_add_mission_object(int objnum, int hotkey_set)
{
    // After a mission start the state is 15002, above 2, so with saved entries this returns. Used
    // entries still count, because restoring does not lower the number.
    if (Num_hotkey_saved_entries != 0 && (Hotkey_restore_state == 0 || Hotkey_restore_state > 2))
        return;
    hud_target_hotkey_add_remove(hotkey_set, &Objects[objnum], HOTKEY_MISSION_FILE_ADDED);
}

void hotkeys_clear_saved()
{
    Num_hotkey_saved_entries = 0;
}

void hotkeys_leave_screen()
{
    gameseq_queue_event(GS_EVENT_PREVIOUS_STATE);
}
