// The pilot records: the table of player records (the local pilot's and the
// network participants'), what each record holds (callsign, images, squads,
// statistics, settings, multiplayer options and per-flight state), and the
// local player's ship object, ship and AI record. The editor flies no
// mission: Player stays null while it runs unless a script or the front end
// selects a pilot. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "cfile/cfile.h"
#include "io/controlsconfig.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "network/multi.h"
#include "physics/physics.h"
#include "stats/scoring.h"

#include <string>
#include <vector>

class object;
class ship;
struct ai_info;
class ship_subsys;
struct sexp_variable;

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
constexpr int PLAYER_FLAGS_IN_USE = 0x10;   // the record holds a loaded or freshly created pilot
constexpr int PLAYER_FLAGS_PROMOTED = 0x20; // the mission grants a promotion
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

// Text fields hold at most one character less than their size.
constexpr int CALLSIGN_LEN = 28;
constexpr int PLAYER_FILENAME_LEN = MAX_FILENAME_LEN + 1; // image, squad and campaign names
constexpr int PLAYER_KEYED_TARGETS = 8;                    // target hotkey sets

// The head of one target-hotkey list: links to the first and last entries
// (a list of one set links to itself), the way the entry was added and the
// ship it names.
struct htarget_list {
    htarget_list* next = nullptr;
    htarget_list* prev = nullptr;
    int how_added = 0;
    object* objp = nullptr;
};


// One pilot record. Construction gives the values of a cleared record (see
// player_record_clear); copying goes through player_record_assign so that a
// copy's hotkey lists hang on its own heads, and == is player_record_equals.
class player {
public:
    player();
    player(const player& other);
    player& operator=(const player& other);
    ~player();
    bool operator==(const player& other) const;
    bool operator!=(const player& other) const { return !(*this == other); }

    // ---- Who the pilot is ----
    char callsign[CALLSIGN_LEN] = {};
    // The callsign cut to fit 80 pixels of the first font, and its width.
    char callsign_fitted[CALLSIGN_LEN] = {};
    int callsign_fitted_width = 0;
    char image_filename[PLAYER_FILENAME_LEN] = {};
    char s_squad_filename[PLAYER_FILENAME_LEN] = {};
    char s_squad_name[PLAYER_FILENAME_LEN] = {};
    char m_squad_filename[PLAYER_FILENAME_LEN] = {};
    char m_squad_name[PLAYER_FILENAME_LEN] = {};
    // The campaign the pilot plays (file name; empty for none).
    char current_campaign[PLAYER_FILENAME_LEN] = {};
    int readyroom_listing_mode = 0;
    // The name of the main hall the pilot stands in.
    QRT_string main_hall;
    int flags = 0;
    int save_flags = 0;
    htarget_list hotkey_target_lists[PLAYER_KEYED_TARGETS];
    // The target hotkey set the player last selected, -1 none.
    int current_hotkey_set = -1;
    int objnum = -1;

    // The control inputs of the current frame, the control actions pressed
    // and not yet handled, and the entry of the escort list the player last
    // targeted.
    control_info ci{};
    action_bits controls;
    int current_escort = -1;
    int control_mode = PCM_NORMAL;
    // The ship class the pilot flew last, -1 none.
    int last_flown_ship_class = -1;

    scoring_struct stats;

    // ---- Per-flight state the HUD and the game code keep ----
    float throttle_percent = 0.0f; // the throttle setting, 0 to 100
    // Damage done to friends in this mission, decaying with time since the
    // last friendly hit; past a threshold the pilot becomes a traitor.
    int friendly_hits = 0;
    float friendly_damage = 0.0f;
    fix friendly_last_hit_time = 0;
    fix last_warning_message_time = 0;
    float damage_this_burst = 0.0f;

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

    // The wingmen's built-in messages about the player: praise for a kill
    // (count, earliest next praise, pending praise), a wingman praising its
    // own kill, death screams, calls for help and warnings (AWACS damage
    // reports): count and the earliest next one.
    int praise_count = 0;
    stamp praise_delay_timestamp = 0;
    stamp allow_praise_timestamp = 0;
    int praise_self_count = 0;
    stamp praise_self_timestamp = 0;
    int scream_count = 0;
    stamp scream_timestamp = 0;
    int ask_help_count = 0;
    stamp allow_ask_help_timestamp = 0;
    int warn_count = 0;
    stamp allow_warn_timestamp = 0;

    // Who killed the pilot's ship last: object kind (-1 none), species and
    // weapon class (-1 none), and the killer's name.
    int killer_objtype = -1;
    int killer_species = 0;
    int killer_weapon_index = -1;
    char killer_parent_name[NAME_LENGTH] = {};

    // ---- Settings and multiplayer options ----
    int auto_advance = 1;
    int local_flags = 5;
    int obj_update_level = 2;
    ubyte squad_set = 2;
    ubyte endgame_set = 3;
    int server_flags = 3;
    uint respawn = 2;
    ubyte max_observers = 2;
    ubyte skill_level = 2;
    ubyte voice_qos = 10;
    int voice_token_wait = 2000;  // ms between voice tokens
    int voice_record_time = 5000; // ms of recording at most
    fix mission_time_limit = -65536; // negative: none
    int kill_limit = 9999;
    int insignia_texture = -1; // the loaded squad image, -1 none
    ubyte tips = 1;

    // The missions the pilot failed since it last finished a campaign mission.
    int failures_this_session = 0;
    // Variables the pilot keeps across missions (sexp/sexp_variables.h
    // defines the record).
    std::vector<sexp_variable> persistent_variables;
    // The text shown when the pilot dies, set by the mission; empty for the
    // usual one.
    std::string death_message;

    // Control inputs and buttons set by scripts (all buttons when scripts
    // poll every one).
    control_info lua_ci{};
    action_bits lua_button_info;
    action_bits lua_button_info_all;
    int was_multi = 0;
    char language[PLAYER_FILENAME_LEN] = {};

    // The pilot's picture as other players see it in a network game's chat
    // (-1 while not loaded).
    int image_bitmap = -1;
};

// The pilot records: entry Player_num is the local pilot's, further entries
// the network participants'.
extern player Players[MAX_PLAYERS];
extern int Player_num;

// Resets every field to the cleared values above; when the record is the
// local pilot's, also the statistics copies of the pilot-file reader.
void player_record_clear(player* p);
// Copies every field of src into dst; dst's hotkey lists link to dst's heads.
player& player_record_assign(player& dst, const player& src);
// Field-by-field equality; hotkey heads compare by tag and object number.
bool player_record_equals(const player& a, const player& b);
// The record as the table's entries start: zero wherever the cleared values
// above are not, the text and lists empty and the statistics cleared.
void player_record_construct(player* p);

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
