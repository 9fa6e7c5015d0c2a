// The local player's ship object, ship and AI record. The editor has no player:
// all three stay null while it runs.
#pragma once

#include "globalincs/pstypes.h"
#include "io/controlsconfig.h"
#include "io/timer.h"
#include "math/vecmat.h"

#include <string>
#include <vector>

class object;
class ship;
class ai_info;
class ship_subsys;

// How the player flies: normally, or through the stages of the player's own
// warp-out (the ship code tests the later stages).
constexpr int PCM_NORMAL = 0;
constexpr int PCM_WARPOUT_STAGE1 = 1;
constexpr int PCM_WARPOUT_STAGE2 = 2;
constexpr int PCM_WARPOUT_STAGE3 = 3;

// Bits of player::flags the HUD and the controls read and toggle: the ship
// matches its target's speed, the comm menu is open, auto-targeting and auto
// speed matching are on.
constexpr int PLAYER_FLAGS_MATCH_TARGET = 0x1;
constexpr int PLAYER_FLAGS_MSG_MODE = 0x2;
constexpr int PLAYER_FLAGS_AUTO_TARGETING = 0x4;
constexpr int PLAYER_FLAGS_AUTO_MATCH_SPEED = 0x8;
constexpr int PLAYER_FLAGS_IS_MULTI = 0x40; // a pilot of network games; its campaign saves are kept

// Bits of player::threat_flags: a dumbfire shot, a lock attempt, a lock.
constexpr int THREAT_DUMBFIRE = 0x1;
constexpr int THREAT_ATTEMPT_LOCK = 0x2;
constexpr int THREAT_LOCK = 0x4;

// Bits of player::flags that tell how the pilot's ship died.
constexpr int PLAYER_FLAGS_KILLED_BY_MARKED_SHIP = 0x1000; // the killer ship carried ship flag 28
constexpr int PLAYER_FLAGS_KILLED_SELF_MARKED = 0x8000;    // the pilot's own ship had its death marker
constexpr int PLAYER_FLAGS_KILLED_SELF_PRIMARY = 0x10000;  // by one of its own weapons, not a missile
constexpr int PLAYER_FLAGS_KILLED_SELF_MISSILE = 0x20000;
constexpr int PLAYER_FLAGS_KILLED_SELF_SHOCKWAVE = 0x40000;

constexpr int CALLSIGN_LEN = 28;
constexpr int PLAYER_IMAGE_FILENAME_LEN = 32;

// The local player's record: the ship it flies, how it flies, who killed it
// last, when its wingmen may praise it or scream next, and what the mission's
// formulas ask of its standing. The pilot and scoring code fill in the
// standing; until it runs every field keeps its default.
// The pilot's statistics that the game counts so far.
struct scoring_struct {
    unsigned int m_p_shots_fired = 0; // primary shots fired this mission
    unsigned int m_s_shots_fired = 0; // secondary shots fired this mission
    int m_kill_count_ok = 0;          // kills this mission that count
    // The badges earned (indices in the medal table), in the order earned.
    std::vector<int> badges_earned;
    int m_assists = 0;                // kill assists this mission
    int m_player_deaths = 0;          // deaths of the pilot this mission

    // A whole copy of another record (a campaign mission keeps the pilot's
    // statistics as they were when it ended).
    void assign(const scoring_struct& other) { *this = other; }
};

// Takes a mission's own counts back out of the pilot's totals held in the
// record. The record keeps no totals beside the mission's counts yet, so
// nothing changes until it does.
void scoring_backout_accept(scoring_struct* score);

class player {
public:
    int objnum = -1;
    bool promoted = false;           // a promotion was granted in this mission
    int mission_medal = -1;          // the medal earned in this mission, -1 none
    float throttle_percent = 0.0f;   // the throttle setting, 0 to 100
    // Damage done to friends in this mission, decaying with time since the
    // last friendly hit; past a threshold the pilot becomes a traitor.
    int friendly_hits = 0;
    float friendly_damage = 0.0f;
    fix friendly_last_hit_time = 0;
    fix last_warning_message_time = 0;
    float damage_this_burst = 0.0f;
    std::vector<int> mission_kills;  // kills in this mission by ship class
    char callsign[CALLSIGN_LEN + 1] = {};
    int flags = 0;
    int control_mode = PCM_NORMAL;
    scoring_struct stats;
    // The control actions pressed and not yet handled, and the entry of the
    // escort list the player last targeted.
    action_bits controls;
    int current_escort = -1;
    // The target hotkey set the player last selected, -1 none.
    int current_hotkey_set = -1;
    // The ship class the pilot flew last, -1 none.
    int last_flown_ship_class = -1;

    // How the pilot is shown to others: the call sign shortened to 80 pixels,
    // the pilot picture's file name (empty: none) and its bitmap (-1 while
    // not loaded).
    char short_callsign[CALLSIGN_LEN + 1] = {};
    char image_filename[PLAYER_IMAGE_FILENAME_LEN] = {};
    int image_bitmap = -1;

    // What the HUD reads of the pilot: whether the current-target gauges are
    // hidden, the threats against the ship with the stamps of their next
    // update, the forward throttle input, the cargo inspection time (ms), the
    // shield penalty stamp and the subsystem in view (-1 not known).
    bool target_gauges_hidden = false;
    int threat_flags = 0;
    stamp update_dumbfire_time = 0;
    stamp update_lock_time = 0;
    float forward_throttle = 0.0f;
    int cargo_inspect_time = 0;
    stamp shield_penalty_stamp = 0;
    int subsys_in_view = -1;

    // The pilot's missile lock: seconds a lock takes, and the lock state the
    // lock code keeps (last distance to the target, the indicator's point and
    // visibility, the subsystem being locked and its ship, a lock on the
    // centre).
    float lock_time_to_target = 0.0f;
    float lock_dist_to_target = 0.0f;
    int lock_indicator_x = -1;
    int lock_indicator_y = -1;
    int lock_indicator_visible = 0;
    ship_subsys* locking_subsys = nullptr;
    int locking_subsys_parent = -1;
    int locking_on_center = 0;

    // Who killed the pilot's ship last: object kind (-1 none), species and
    // weapon class (-1 none), and the killer's name.
    int killer_objtype = -1;
    int killer_species = 0;
    int killer_weapon_index = -1;
    char killer_parent_name[NAME_LENGTH] = {};

    // The wingmen's built-in messages about the player: praise for a kill
    // (count, earliest next praise, pending praise), a wingman praising its
    // own kill, and death screams.
    // The pilot's score in this mission; the scoring code adds to it, the
    // repair penalty takes from it.
    int score = 0;
    // The text shown when the pilot dies, set by the mission; empty for the
    // usual one.
    std::string death_message;
    int praise_count = 0;
    stamp praise_delay_timestamp = 0;
    stamp allow_praise_timestamp = 0;
    int praise_self_count = 0;
    stamp praise_self_timestamp = 0;
    int scream_count = 0;
    stamp scream_timestamp = 0;
    // Wingmen's calls for help, and warnings (AWACS damage reports): count
    // and the earliest next one.
    int ask_help_count = 0;
    stamp allow_ask_help_timestamp = 0;
    int warn_count = 0;
    stamp allow_warn_timestamp = 0;

    // The campaign the pilot plays (file name without extension; empty for
    // none) and the missions the pilot failed since it last finished a
    // campaign mission.
    char current_campaign[NAME_LENGTH + 1] = {};
    int failures_this_session = 0;
};

// The local player's record; null while the editor runs.
extern player* Player;
extern object* Player_obj;
extern ship* Player_ship;
extern ai_info* Player_ai;

// The difficulty, 0 (lowest) to 4. The editor plays no mission and keeps 0.
constexpr int NUM_SKILL_LEVELS = 5;
extern int Game_skill_level;

// Set once cheats were used in the game.
extern bool Player_cheated;
// Set while the player's ship is flown by its AI.
extern bool Player_use_ai;

// The death camera: where it stands and looks when the player's ship dies,
// and the time since the death (-1 until the death view starts counting).
extern vec3d Dead_camera_position;
extern vec3d Dead_camera_forward;
extern float Dead_camera_time;
