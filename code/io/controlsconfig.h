// The control configuration: the 124 control actions with their built-in
// default and current bindings, the named sets of bindings (presets) built
// from them, the name maps the control defaults table reads and writes, and
// the lookup of an action by its display text, older wordings included.
// Main thread only.
#pragma once

#include "io/joy_buttons.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

enum control_action_id : int {
    TARGET_NEXT = 0,
    TARGET_PREV = 1,
    TARGET_NEXT_CLOSEST_HOSTILE = 2,
    TARGET_PREV_CLOSEST_HOSTILE = 3,
    TOGGLE_AUTO_TARGETING = 4,
    TARGET_NEXT_CLOSEST_FRIENDLY = 5,
    TARGET_PREV_CLOSEST_FRIENDLY = 6,
    TARGET_SHIP_IN_RETICLE = 7,
    TARGET_CLOSEST_SHIP_ATTACKING_TARGET = 8,
    TARGET_LAST_TRANMISSION_SENDER = 9,
    STOP_TARGETING_SHIP = 10,
    TARGET_SUBOBJECT_IN_RETICLE = 11,
    TARGET_NEXT_SUBOBJECT = 12,
    TARGET_PREV_SUBOBJECT = 13,
    STOP_TARGETING_SUBSYSTEM = 14,
    MATCH_TARGET_SPEED = 15,
    TOGGLE_AUTO_MATCH_TARGET_SPEED = 16,
    FIRE_PRIMARY = 17,
    FIRE_SECONDARY = 18,
    CYCLE_NEXT_PRIMARY = 19,
    CYCLE_PREV_PRIMARY = 20,
    CYCLE_SECONDARY = 21,
    CYCLE_NUM_MISSLES = 22,
    LAUNCH_COUNTERMEASURE = 23,
    FORWARD_THRUST = 24,
    REVERSE_THRUST = 25,
    BANK_LEFT = 26,
    BANK_RIGHT = 27,
    PITCH_FORWARD = 28,
    PITCH_BACK = 29,
    YAW_LEFT = 30,
    YAW_RIGHT = 31,
    ZERO_THROTTLE = 32,
    MAX_THROTTLE = 33,
    ONE_THIRD_THROTTLE = 34,
    TWO_THIRDS_THROTTLE = 35,
    PLUS_5_PERCENT_THROTTLE = 36,
    MINUS_5_PERCENT_THROTTLE = 37,
    ATTACK_MESSAGE = 38,
    DISARM_MESSAGE = 39,
    DISABLE_MESSAGE = 40,
    ATTACK_SUBSYSTEM_MESSAGE = 41,
    CAPTURE_MESSAGE = 42,
    ENGAGE_MESSAGE = 43,
    FORM_MESSAGE = 44,
    IGNORE_MESSAGE = 45,
    PROTECT_MESSAGE = 46,
    COVER_MESSAGE = 47,
    WARP_MESSAGE = 48,
    REARM_MESSAGE = 49,
    TARGET_CLOSEST_SHIP_ATTACKING_SELF = 50,
    VIEW_CHASE = 51,
    VIEW_EXTERNAL = 52,
    VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK = 53,
    VIEW_SLEW = 54,
    VIEW_OTHER_SHIP = 55,
    VIEW_DIST_INCREASE = 56,
    VIEW_DIST_DECREASE = 57,
    VIEW_CENTER = 58,
    PADLOCK_UP = 59,
    PADLOCK_DOWN = 60,
    PADLOCK_LEFT = 61,
    PADLOCK_RIGHT = 62,
    RADAR_RANGE_CYCLE = 63,
    SQUADMSG_MENU = 64,
    SHOW_GOALS = 65,
    END_MISSION = 66,
    TARGET_TARGETS_TARGET = 67,
    AFTERBURNER = 68,
    INCREASE_WEAPON = 69,
    DECREASE_WEAPON = 70,
    INCREASE_SHIELD = 71,
    DECREASE_SHIELD = 72,
    INCREASE_ENGINE = 73,
    DECREASE_ENGINE = 74,
    ETS_EQUALIZE = 75,
    SHIELD_EQUALIZE = 76,
    SHIELD_XFER_TOP = 77,
    SHIELD_XFER_BOTTOM = 78,
    SHIELD_XFER_LEFT = 79,
    SHIELD_XFER_RIGHT = 80,
    XFER_SHIELD = 81,
    XFER_LASER = 82,
    GLIDE_WHEN_PRESSED = 83,
    BANK_WHEN_PRESSED = 84,
    SHOW_NAVMAP = 85,
    ADD_REMOVE_ESCORT = 86,
    ESCORT_CLEAR = 87,
    TARGET_NEXT_ESCORT_SHIP = 88,
    TARGET_CLOSEST_REPAIR_SHIP = 89,
    TARGET_NEXT_UNINSPECTED_CARGO = 90,
    TARGET_PREV_UNINSPECTED_CARGO = 91,
    TARGET_NEWEST_SHIP = 92,
    TARGET_NEXT_LIVE_TURRET = 93,
    TARGET_PREV_LIVE_TURRET = 94,
    TARGET_NEXT_BOMB = 95,
    TARGET_PREV_BOMB = 96,
    MULTI_MESSAGE_ALL = 97,
    MULTI_MESSAGE_FRIENDLY = 98,
    MULTI_MESSAGE_HOSTILE = 99,
    MULTI_MESSAGE_TARGET = 100,
    MULTI_OBSERVER_ZOOM_TO = 101,
    TIME_SPEED_UP = 102,
    TIME_SLOW_DOWN = 103,
    TOGGLE_HUD_CONTRAST = 104,
    MULTI_TOGGLE_NETINFO = 105,
    MULTI_SELF_DESTRUCT = 106,
    TOGGLE_HUD = 107,
    RIGHT_SLIDE_THRUST = 108,
    LEFT_SLIDE_THRUST = 109,
    UP_SLIDE_THRUST = 110,
    DOWN_SLIDE_THRUST = 111,
    HUD_TARGETBOX_TOGGLE_WIREFRAME = 112,
    VIEW_TOPDOWN = 113,
    VIEW_TRACK_TARGET = 114,
    AUTO_PILOT_TOGGLE = 115,
    NAV_CYCLE = 116,
    TOGGLE_GLIDING = 117,
    CYCLE_PRIMARY_WEAPON_SEQUENCE = 118,
    CUSTOM_CONTROL_1 = 119,
    CUSTOM_CONTROL_2 = 120,
    CUSTOM_CONTROL_3 = 121,
    CUSTOM_CONTROL_4 = 122,
    CUSTOM_CONTROL_5 = 123,
};

constexpr int CCFG_MAX = 124;
static_assert(CUSTOM_CONTROL_5 + 1 == CCFG_MAX, "every action has an id");

// Categories of the binding screen.
constexpr std::int8_t NO_TAB = -1;
constexpr std::int8_t TARGET_TAB = 0;
constexpr std::int8_t SHIP_TAB = 1;
constexpr std::int8_t WEAPON_TAB = 2;
constexpr std::int8_t COMPUTER_TAB = 3;

// A trigger acts once per press, a continuous action while held.
constexpr int CC_TYPE_TRIGGER = 0;
constexpr int CC_TYPE_CONTINUOUS = 1;

// One control action. Key codes carry the KEYMOD_ bits of io/key.h; -1 is no
// key and no joystick button.
struct control_action {
    std::int16_t joy_default = 0; // built-in default joystick button
    std::int16_t key_default = 0; // built-in default key code
    std::int16_t joy_button = 0;  // current joystick button
    std::int16_t key = 0;         // current key code
    std::int8_t tab = 0;
    // 1 when the display text has an entry in the translation table (id 507
    // plus the action's id); 0 for later actions and texts a table replaced.
    int xstr_mode = 0;
    std::string text; // display text, also the name the defaults table uses
    int type = 0;
    int last_used = 0; // timer_milliseconds of the last use, 0 never
    // Not offered for binding and never matches a key.
    bool disabled = true;
    bool continuous_active = false;
};

// Always CCFG_MAX records, indexed by control_action_id. Until
// control_defaults_build runs, every record is a default (disabled) one.
extern std::vector<control_action> Control_actions;

// Activations of each action still to be swallowed: 0 none, n > 0 the next
// n, negative every one. Set by the training operators.
extern int Ignored_keys[CCFG_MAX];

constexpr int CONTROLLER_NONE = -3;
constexpr int CONTROLLER_KEYBOARD = -2;
constexpr int CONTROLLER_JOY0 = 0;

struct control_binding {
    int cid = CONTROLLER_NONE; // controller id
    std::int16_t btn = -1;     // key code or joystick button
    std::uint8_t flags = 0;
};
bool operator==(const control_binding& a, const control_binding& b);

// The keyboard binding (first) and the joystick binding (second) of one action.
struct binding_pair {
    control_binding first;
    control_binding second;
};
bool operator==(const binding_pair& a, const binding_pair& b);

// A named set of bindings, one pair per action in id order.
struct control_preset {
    std::vector<binding_pair> bindings;
    std::string name;
};

// Entry 0 is the preset "default" from the built-in bindings (the defaults
// table may change its bindings); the table appends the others.
extern std::vector<control_preset> Control_presets;

// Sets the records of Control_actions in one chain of calls. Constructing it
// makes the vector exactly CCFG_MAX records, adding default ones.
class control_action_builder {
public:
    explicit control_action_builder(std::vector<control_action>& actions);

    // Sets the default and current bindings, the category, the translation
    // mode, the text and the type of the action; an action of NO_TAB or with
    // the flag set is disabled, any other enabled.
    control_action_builder& operator()(int action_id, std::int16_t key, std::int16_t joy, std::int8_t tab,
        int xstr_mode, const char* text, int type, bool disabled = false);

private:
    std::vector<control_action>& m_actions;
};

// The built-in actions, and the one preset "default" made from them.
void control_defaults_build();

// Gives every action the bindings of preset 0 as its current ones.
void control_config_reset_defaults();

// The lowest action whose current text is exactly the text, else the action
// an older wording names; CCFG_MAX for a text that names none.
int control_action_index_by_text(const std::string& text);

// Names used by the control defaults table, ordered by name: action names
// ("TARGET_NEXT"), category names ("TARGET_TAB") and type names
// ("CC_TYPE_TRIGGER"). The reader adds unknown category and type names with
// value 0.
extern std::map<std::string, int> mActionToVal;
extern std::map<std::string, std::int8_t> mTabNameToVal;
extern std::map<std::string, int> mTypeNameToVal;
// Fills the key names (io/keynames.h) and the three maps above; filling them
// again changes nothing.
void control_name_maps_init();

// Every text an action is known by: its default text, or an older wording
// for the actions whose text changed.
extern const std::unordered_map<std::string, int> Legacy_action_texts;

// ---- Run-time checks, called by the key handling each frame ----

// Whether the control is active this frame: a trigger control whose key is
// the key given (negative: the key of the previous call) or whose joystick
// or mouse button was pressed; a continuous control while its key (with
// exactly its Shift and Alt), button or mouse button is held. An active
// control is marked used. Ignore counts are not applied.
bool control_check_raw(int id, int key);
// As control_check_raw, with the control's ignore count applied (a positive
// count is used up by each activation). A continuous control found inactive
// after it started runs "On Action Stopped".
bool check_control(int id, int key = -1);
// Marks the control used with the current time and, when it starts (a
// continuous control: not again before it stopped), runs "On Action" with
// the hook variable "Action" holding its text. Nothing for a control that
// is being ignored; out-of-range controls are ignored.
void control_used(int id);

// The network game's part in the checks, installed by the network module:
// whether a chat message is being typed, and whether a pause is eating keys
// (which then clears every used mark and flushes the keyboard). Empty
// entries answer false.
struct control_network_hooks {
    bool (*text_mode)() = nullptr;
    bool (*swallow_keys)() = nullptr;
};
void control_set_network_hooks(const control_network_hooks& hooks);

// Key and button binding -1 for every control.
void control_config_clear_bindings();
// Used mark 0 for every control.
void control_config_clear_used();

// The copies the binding screen takes when it opens, and the cancel that
// puts them back (records, axis mappings and invert flags) and returns to
// the previous game state.
void control_config_backup();
void control_config_cancel_exit();

// The joystick axis a control axis reads by default, -1 for none: axes 0 and
// 1 always their default, the others only when the current joystick has that
// axis. A negative axis is a program error.
int joy_default_axis(int axis);

// One flag per tab of the binding screen: non-zero while the tab holds two
// controls with the same binding.
constexpr int NUM_CONTROL_TABS = 4;
extern int Control_conflict_flags[NUM_CONTROL_TABS];
// The text that replaces "@conflict" (any case) on screen: "Conflict!" while
// any tab has a conflict, else null; null for any other text.
const char* control_conflict_text(const char* text);

// Toggled by the console command "show_controls_info".
extern bool Show_controls_info;

// Pressed control actions as one bit each (bit n mod 32 of word n / 32).
struct action_bits {
    std::uint32_t words[4] = {0, 0, 0, 0};
};
