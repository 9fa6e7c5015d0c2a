// The player's eight target hotkey sets: ships put on a set by the player or
// by the mission file, for quick targeting; and whether the player's sensors
// see an object. Main thread only.
#pragma once

#include "graphics/2d.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "render/view_vertex.h"

#include <vector>

class object;
class ship;
class ship_subsys;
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

// ---- Targeting state and the rules every targeting operation applies ----
// Whether the player's sensors allow targeting: always at the lowest skill
// level and while the player is dead; silently refused under an EMP effect;
// refused with a HUD message and the failure sound when the hull is gone or
// the sensors are below 20 % or disrupted.
bool hud_sensors_allow_targeting();
// True when the player's sensors do not see the object.
bool hud_target_is_obscured(const object* objp);
// Whether the object may be a target at all: a ship in no untargetable state,
// a bomb or targetable weapon not in its last stage, a jump node not hidden.
bool hud_target_object_eligible(const object* objp);
// The subsystem the player last targeted on the ship becomes the targeted
// subsystem again (none when there was none).
void hud_restore_remembered_subsystem(ship* shipp);

// Cycling stamps of the targeting keys.
extern stamp Hostile_cycle_stamp;
extern stamp Friendly_cycle_stamp;
extern stamp Uninspected_cycle_stamp;
extern stamp Arrival_cycle_stamp;
extern stamp Turret_cycle_stamp;
extern stamp Sender_cycle_stamp;
extern int Sender_cycle_slot;

// The ring of the last message senders: object number (-1 none) and its
// signature; the next sender goes to the write position.
constexpr int MAX_TRANSMIT_TARGETS = 10;
struct transmit_target {
    int objnum = -1;
    int objsig = 0;
};
extern transmit_target Transmit_senders[MAX_TRANSMIT_TARGETS];
extern int Transmit_write_pos;
// The slot filled most recently: the write position minus one, 0 wrapping
// to the last slot.
int hud_last_transmitter_index();

// Objects the scripting interface wants bracketed.
struct target_display_entry {
    object* objp = nullptr;
    view_vertex target_point;
    vec3d target_pos = vmd_zero_vector;
    gr_color bracket_clr;
    int correction = 0;
    int flags = 0;
    char name[32] = {};
};
// An entry flag: the lead indicator marks the object's lead too.
constexpr int TARGET_DISPLAY_LEAD = 1;
extern std::vector<target_display_entry> Target_display_list;
void hud_target_display_list_add(object* objp, const view_vertex* target_point, const vec3d* target_pos);
void hud_target_display_list_clear();

// Weapon line flashes, lines 0 to 6 (primaries, then secondaries): a start
// keeps the line flashing for 1.4 s; a set bit of the mask draws it bright.
constexpr int NUM_WEAPON_LINES = 7;
extern stamp Weapon_flash_stamps[NUM_WEAPON_LINES];
extern stamp Weapon_flash_next_stamps[NUM_WEAPON_LINES];
extern int Weapon_flash_bright_mask;
void hud_weapon_flash_start(int line);

// ---- Lead prediction and target geometry ----
// Distance from the point to the object's surface: for a ship with a model the
// distance to its model's box (0 inside), else to its sphere (never negative).
float hud_target_surface_distance(const object* objp, const vec3d* point);
float hud_target_surface_distance(const object* objp, const object* other);

// Where the player must aim a weapon of the class at a target dist away; the
// gun offset (may be null) is added to the result.
void hud_lead_point_for_weapon(vec3d* lead_point, const vec3d* target_pos, const object* targetp,
    const weapon_info* wip, float dist_to_target, const vec3d* gun_offset = nullptr);

// One refinement step of a predicted target position for a weapon of the
// class fired by the reference object (the shooter): predicted_enemy_pos is
// replaced by the target's position moved on for the flight time to it, and
// pos_change gets how far it moved.
void polish_predicted_target_pos(const weapon_info* wip, const object* targetp, const vec3d* enemy_pos,
    vec3d* predicted_enemy_pos, vec3d* pos_change, const object* reference);

// The player's primary bank that reaches farthest (only the current one when
// the banks are not linked); range gets its reach, 0 when none. -1 when none.
int hud_best_primary_bank_range(float* range);

// The state of a ship's communications.
constexpr int COMM_DESTROYED = 0;
constexpr int COMM_DAMAGED = 1;
constexpr int COMM_SCRAMBLED = 2;
constexpr int COMM_OK = 3;
int hud_comm_system_state(const ship* shipp, bool count_dead = false);

// The subsystem's world position, in out; returns out.
vec3d* hud_subsystem_world_position(const ship_subsys* ss, const object* objp, vec3d* out);
