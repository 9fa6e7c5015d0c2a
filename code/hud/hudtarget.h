// The player's eight target hotkey sets: ships put on a set by the player or
// by the mission file, for quick targeting; and whether the player's sensors
// see an object. Main thread only.
#pragma once

class object;
struct vec3d;
struct weapon_info;

constexpr int MAX_KEYED_TARGETS = 8;
// How an entry came onto a set.
constexpr int HOTKEY_USER_ADDED = 1;
constexpr int HOTKEY_MISSION_FILE_ADDED = 2;

struct htarget_entry {
    object* objp = nullptr;
    int how_added = 0; // HOTKEY_*
};

// The entries of set n (0 .. 7) in the order they were added.
int hud_target_hotkey_count(int set);
const htarget_entry* hud_target_hotkey_entry(int set, int index);
// Whether the object is on the set.
bool hud_target_hotkey_has(int set, const object* objp);

// Adds the ship object to the set, or removes it when it is there. The
// mission file's entries leave a set with user-added entries alone; the
// player's own ship is never added; a set above 7 is logged and ignored.
void hud_target_hotkey_add_remove(int set, object* objp, int how_to_add);
void hud_target_hotkey_clear_set(int set);

// True when the object is not fully visible to the player's sensors. Sensor
// ranges are not modelled yet: every object is visible.
bool hud_target_is_obscured(const object* objp);

// Refines the predicted position of a target for a weapon of the class fired
// by the reference object, as the lead indicator computes it; pos_change gets
// how far it moved. So far the prediction is kept as given.
void polish_predicted_target_pos(const weapon_info* wip, const object* targetp, const vec3d* enemy_pos,
    vec3d* predicted_enemy_pos, vec3d* pos_change, const object* reference);
