/*
 * Holds the table of control actions and what resets and looks it up. A chained builder writes the
 * built-in rows into a vector indexed by action id; control_defaults_build uses it to fill
 * Control_actions and then copies the bindings into the first preset.
 * control_config_reset_defaults later restores keys and buttons from that preset, so the build has
 * to run before a reset can restore them. Texts are resolved to ids through the current table and
 * then a fixed map of older wordings, while control_name_maps_init fills the maps from constant
 * names to values.
 */
#include "io/controlsconfig.h"

#include "io/control_axes.h"
#include "io/key.h"
#include "io/keynames.h"
#include "io/timer.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>

// Has CCFG_MAX entries from the start, so an action id is a valid index even before
// control_defaults_build gives the entries their contents. A rebuild destroys and recreates the
// entries, so no reference to one may be kept across it.
std::vector<control_action> Control_actions(CCFG_MAX);
// Static storage starts at zero; nothing in the functions below writes to it.
int Ignored_keys[CCFG_MAX];
// The first entry has to stay the default preset, since control_config_reset_defaults takes the
// front one without looking at its name.
std::vector<control_preset> Control_presets;

// These three maps are empty until control_name_maps_init has run. Look names up with find: the
// subscript operator would insert an unknown name with the value 0, which can't be told from a
// real entry holding 0.
std::map<std::string, int> mActionToVal;
std::map<std::string, std::int8_t> mTabNameToVal;
std::map<std::string, int> mTypeNameToVal;

namespace {

// The built-in actions, in id order.
void build_default_actions(std::vector<control_action>& actions)
{
    // Making the builder already sizes the vector to CCFG_MAX, so the rows below can be stored by
    // id. An id without a row would keep whatever its entry held before.
    control_action_builder build(actions);
    // Each parenthesised group is one more call on the builder, which returns itself. The columns
    // are id, key, joystick button, tab, text mode, text, type and, in some rows, the disabled
    // flag. Modifiers are combined into the key value, so KEY_E, KEYMOD_ALT | KEY_E and
    // KEYMOD_SHIFT | KEYMOD_ALT | KEY_E are three different bindings for three actions. A row is
    // stored under its id and not its position; if an id appeared twice, the later row would win.
    build(TARGET_NEXT, KEY_T, -1, TARGET_TAB, 1, "Target Next Ship", CC_TYPE_TRIGGER)
        (TARGET_PREV, KEYMOD_SHIFT | KEY_T, -1, TARGET_TAB, 1, "Target Previous Ship", CC_TYPE_TRIGGER)
        (TARGET_NEXT_CLOSEST_HOSTILE, KEY_H, 2, TARGET_TAB, 1, "Target Next Closest Hostile Ship", CC_TYPE_TRIGGER)
        (TARGET_PREV_CLOSEST_HOSTILE, KEYMOD_SHIFT | KEY_H, -1, TARGET_TAB, 1, "Target Previous Closest Hostile Ship", CC_TYPE_TRIGGER)
        (TOGGLE_AUTO_TARGETING, KEYMOD_ALT | KEY_H, -1, TARGET_TAB, 1, "Toggle Auto Targeting", CC_TYPE_TRIGGER)
        (TARGET_NEXT_CLOSEST_FRIENDLY, KEY_F, -1, TARGET_TAB, 1, "Target Next Closest Friendly Ship", CC_TYPE_TRIGGER)
        (TARGET_PREV_CLOSEST_FRIENDLY, KEYMOD_SHIFT | KEY_F, -1, TARGET_TAB, 1, "Target Previous Closest Friendly Ship", CC_TYPE_TRIGGER)
        (TARGET_SHIP_IN_RETICLE, KEY_Y, 4, TARGET_TAB, 1, "Target Ship in Reticle", CC_TYPE_TRIGGER)
        (TARGET_CLOSEST_SHIP_ATTACKING_TARGET, KEY_G, -1, TARGET_TAB, 1, "Target Target's Nearest Attacker", CC_TYPE_TRIGGER)
        (TARGET_LAST_TRANMISSION_SENDER, KEYMOD_ALT | KEY_Y, -1, TARGET_TAB, 1, "Target Last Ship to Send Transmission", CC_TYPE_TRIGGER)
        (STOP_TARGETING_SHIP, KEYMOD_ALT | KEY_T, -1, TARGET_TAB, 1, "Turn Off Targeting", CC_TYPE_TRIGGER)
        (TARGET_SUBOBJECT_IN_RETICLE, KEY_V, -1, TARGET_TAB, 1, "Target Subsystem in Reticle", CC_TYPE_TRIGGER)
        (TARGET_NEXT_SUBOBJECT, KEY_S, -1, TARGET_TAB, 1, "Target Next Subsystem", CC_TYPE_TRIGGER)
        (TARGET_PREV_SUBOBJECT, KEYMOD_SHIFT | KEY_S, -1, TARGET_TAB, 1, "Target Previous Subsystem", CC_TYPE_TRIGGER)
        (STOP_TARGETING_SUBSYSTEM, KEYMOD_ALT | KEY_S, -1, TARGET_TAB, 1, "Turn Off Targeting of Subsystems", CC_TYPE_TRIGGER)
        (MATCH_TARGET_SPEED, KEY_M, -1, COMPUTER_TAB, 1, "Match Target Speed", CC_TYPE_TRIGGER)
        (TOGGLE_AUTO_MATCH_TARGET_SPEED, KEYMOD_ALT | KEY_M, -1, COMPUTER_TAB, 1, "Toggle Auto Speed Matching", CC_TYPE_TRIGGER)
        (FIRE_PRIMARY, KEY_LCTRL, 0, WEAPON_TAB, 1, "Fire Primary Weapon", CC_TYPE_CONTINUOUS)
        (FIRE_SECONDARY, KEY_SPACEBAR, 1, WEAPON_TAB, 1, "Fire Secondary Weapon", CC_TYPE_CONTINUOUS)
        (CYCLE_NEXT_PRIMARY, KEY_PERIOD, -1, WEAPON_TAB, 1, "Cycle Primary Weapon Forward", CC_TYPE_TRIGGER)
        (CYCLE_PREV_PRIMARY, KEY_COMMA, -1, WEAPON_TAB, 1, "Cycle Primary Weapon Backward", CC_TYPE_TRIGGER)
        (CYCLE_SECONDARY, KEY_DIVIDE, -1, WEAPON_TAB, 1, "Cycle Secondary Weapon Forward", CC_TYPE_TRIGGER)
        (CYCLE_NUM_MISSLES, KEYMOD_SHIFT | KEY_DIVIDE, -1, WEAPON_TAB, 1, "Cycle Secondary Weapon Firing Rate", CC_TYPE_TRIGGER)
        (LAUNCH_COUNTERMEASURE, KEY_X, 3, WEAPON_TAB, 1, "Launch Countermeasure", CC_TYPE_TRIGGER)
        (FORWARD_THRUST, KEY_A, -1, SHIP_TAB, 1, "Forward Thrust", CC_TYPE_CONTINUOUS)
        (REVERSE_THRUST, KEY_Z, -1, SHIP_TAB, 1, "Reverse Thrust", CC_TYPE_CONTINUOUS)
        (BANK_LEFT, KEY_PAD7, -1, SHIP_TAB, 1, "Bank Left", CC_TYPE_CONTINUOUS)
        (BANK_RIGHT, KEY_PAD9, -1, SHIP_TAB, 1, "Bank Right", CC_TYPE_CONTINUOUS)
        (PITCH_FORWARD, KEY_PAD8, -1, SHIP_TAB, 1, "Pitch Forward", CC_TYPE_CONTINUOUS)
        (PITCH_BACK, KEY_PAD2, -1, SHIP_TAB, 1, "Pitch Backward", CC_TYPE_CONTINUOUS)
        (YAW_LEFT, KEY_PAD4, -1, SHIP_TAB, 1, "Yaw Left", CC_TYPE_CONTINUOUS)
        (YAW_RIGHT, KEY_PAD6, -1, SHIP_TAB, 1, "Yaw Right", CC_TYPE_CONTINUOUS)
        (ZERO_THROTTLE, KEY_BACKSP, -1, SHIP_TAB, 1, "Set Throttle to Zero", CC_TYPE_TRIGGER)
        (MAX_THROTTLE, KEY_SLASH, -1, SHIP_TAB, 1, "Set Throttle to Max", CC_TYPE_TRIGGER)
        (ONE_THIRD_THROTTLE, KEY_LBRACKET, -1, SHIP_TAB, 1, "Set Throttle to One-Third", CC_TYPE_TRIGGER)
        (TWO_THIRDS_THROTTLE, KEY_RBRACKET, -1, SHIP_TAB, 1, "Set Throttle to Two-Thirds", CC_TYPE_TRIGGER)
        (PLUS_5_PERCENT_THROTTLE, KEY_EQUAL, -1, SHIP_TAB, 1, "Increase Throttle 5 Percent", CC_TYPE_TRIGGER)
        (MINUS_5_PERCENT_THROTTLE, KEY_MINUS, -1, SHIP_TAB, 1, "Decrease Throttle 5 Percent", CC_TYPE_TRIGGER)
        (ATTACK_MESSAGE, KEYMOD_SHIFT | KEY_A, -1, COMPUTER_TAB, 1, "(Squadmate) Attack My Target", CC_TYPE_TRIGGER)
        (DISARM_MESSAGE, KEYMOD_SHIFT | KEY_Z, -1, COMPUTER_TAB, 1, "(Squadmate) Disarm My Target", CC_TYPE_TRIGGER)
        (DISABLE_MESSAGE, KEYMOD_SHIFT | KEY_D, -1, COMPUTER_TAB, 1, "(Squadmate) Disable My Target", CC_TYPE_TRIGGER)
        (ATTACK_SUBSYSTEM_MESSAGE, KEYMOD_SHIFT | KEY_V, -1, COMPUTER_TAB, 1, "(Squadmate) Attack My Subsystem", CC_TYPE_TRIGGER)
        (CAPTURE_MESSAGE, KEYMOD_SHIFT | KEY_X, -1, COMPUTER_TAB, 1, "(Squadmate) Capture My Target", CC_TYPE_TRIGGER)
        (ENGAGE_MESSAGE, KEYMOD_SHIFT | KEY_E, -1, COMPUTER_TAB, 1, "(Squadmate) Engage Enemy", CC_TYPE_TRIGGER)
        (FORM_MESSAGE, KEYMOD_SHIFT | KEY_W, -1, COMPUTER_TAB, 1, "(Squadmate) Form on My Wing", CC_TYPE_TRIGGER)
        (IGNORE_MESSAGE, KEYMOD_SHIFT | KEY_I, -1, COMPUTER_TAB, 1, "(Squadmate) Ignore My Target", CC_TYPE_TRIGGER)
        (PROTECT_MESSAGE, KEYMOD_SHIFT | KEY_P, -1, COMPUTER_TAB, 1, "(Squadmate) Protect My Target", CC_TYPE_TRIGGER)
        (COVER_MESSAGE, KEYMOD_SHIFT | KEY_C, -1, COMPUTER_TAB, 1, "(Squadmate) Cover Me", CC_TYPE_TRIGGER)
        (WARP_MESSAGE, KEYMOD_SHIFT | KEY_J, -1, COMPUTER_TAB, 1, "(Squadmate) Return to Base", CC_TYPE_TRIGGER)
        (REARM_MESSAGE, KEYMOD_SHIFT | KEY_R, -1, COMPUTER_TAB, 1, "(Squadmate) Rearm Me", CC_TYPE_TRIGGER)
        (TARGET_CLOSEST_SHIP_ATTACKING_SELF, KEY_R, 6, TARGET_TAB, 1, "Target Closest Attacking Ship", CC_TYPE_TRIGGER)
        (VIEW_CHASE, KEY_PADMULTIPLY, -1, COMPUTER_TAB, 1, "Chase View", CC_TYPE_TRIGGER)
        (VIEW_EXTERNAL, KEY_PADPERIOD, -1, COMPUTER_TAB, 1, "External View", CC_TYPE_TRIGGER)
        (VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK, KEY_PADENTER, -1, COMPUTER_TAB, 1, "Toggle External Camera Lock", CC_TYPE_TRIGGER)
        (VIEW_SLEW, KEY_PAD0, -1, COMPUTER_TAB, 1, "Free-Look View", CC_TYPE_CONTINUOUS)
        (VIEW_OTHER_SHIP, KEY_PADDIVIDE, -1, COMPUTER_TAB, 1, "Current Target View", CC_TYPE_TRIGGER)
        (VIEW_DIST_INCREASE, KEY_PADPLUS, -1, COMPUTER_TAB, 1, "Increase View Distance", CC_TYPE_CONTINUOUS)
        (VIEW_DIST_DECREASE, KEY_PADMINUS, -1, COMPUTER_TAB, 1, "Decrease View Distance", CC_TYPE_CONTINUOUS)
        (VIEW_CENTER, KEY_PAD5, -1, COMPUTER_TAB, 1, "Center View", CC_TYPE_CONTINUOUS)
        (PADLOCK_UP, -1, 33, COMPUTER_TAB, 1, "View Up", CC_TYPE_CONTINUOUS)
        (PADLOCK_DOWN, -1, 32, COMPUTER_TAB, 1, "View Rear", CC_TYPE_CONTINUOUS)
        (PADLOCK_LEFT, -1, 34, COMPUTER_TAB, 1, "View Left", CC_TYPE_CONTINUOUS)
        (PADLOCK_RIGHT, -1, 35, COMPUTER_TAB, 1, "View Right", CC_TYPE_CONTINUOUS)
        (RADAR_RANGE_CYCLE, KEY_RAPOSTRO, -1, COMPUTER_TAB, 1, "Cycle Radar Range", CC_TYPE_TRIGGER)
        (SQUADMSG_MENU, KEY_C, -1, COMPUTER_TAB, 1, "Communications Menu", CC_TYPE_TRIGGER)
        (SHOW_GOALS, -1, -1, NO_TAB, 1, "Show Objectives", CC_TYPE_TRIGGER)
        (END_MISSION, KEYMOD_ALT | KEY_J, -1, COMPUTER_TAB, 1, "Enter Subspace (End Mission)", CC_TYPE_TRIGGER)
        (TARGET_TARGETS_TARGET, KEY_J, -1, TARGET_TAB, 1, "Target Target's Target", CC_TYPE_TRIGGER)
        (AFTERBURNER, KEY_TAB, 5, SHIP_TAB, 1, "Afterburner", CC_TYPE_CONTINUOUS)
        (INCREASE_WEAPON, KEY_INSERT, -1, COMPUTER_TAB, 1, "Weapon Energy Increase", CC_TYPE_TRIGGER)
        (DECREASE_WEAPON, KEY_DELETE, -1, COMPUTER_TAB, 1, "Weapon Energy Decrease", CC_TYPE_TRIGGER)
        (INCREASE_SHIELD, KEY_HOME, -1, COMPUTER_TAB, 1, "Shield Energy Increase", CC_TYPE_TRIGGER)
        (DECREASE_SHIELD, KEY_END, -1, COMPUTER_TAB, 1, "Shield Energy Decrease", CC_TYPE_TRIGGER)
        (INCREASE_ENGINE, KEY_PAGEUP, -1, COMPUTER_TAB, 1, "Engine Energy Increase", CC_TYPE_TRIGGER)
        (DECREASE_ENGINE, KEY_PAGEDOWN, -1, COMPUTER_TAB, 1, "Engine Energy Decrease", CC_TYPE_TRIGGER)
        (ETS_EQUALIZE, KEYMOD_ALT | KEY_D, -1, COMPUTER_TAB, 1, "Equalize Energy Settings", CC_TYPE_TRIGGER)
        (SHIELD_EQUALIZE, KEY_Q, 7, COMPUTER_TAB, 1, "Equalize Shields", CC_TYPE_TRIGGER)
        (SHIELD_XFER_TOP, KEY_UP, -1, COMPUTER_TAB, 1, "Augment Shield Forward", CC_TYPE_TRIGGER)
        (SHIELD_XFER_BOTTOM, KEY_DOWN, -1, COMPUTER_TAB, 1, "Augment Shield Rear", CC_TYPE_TRIGGER)
        (SHIELD_XFER_LEFT, KEY_LEFT, -1, COMPUTER_TAB, 1, "Augment Shield Left", CC_TYPE_TRIGGER)
        (SHIELD_XFER_RIGHT, KEY_RIGHT, -1, COMPUTER_TAB, 1, "Augment Shield Right", CC_TYPE_TRIGGER)
        (XFER_SHIELD, KEY_SCROLLOCK, -1, COMPUTER_TAB, 1, "Transfer Energy Laser->Shield", CC_TYPE_TRIGGER)
        (XFER_LASER, KEYMOD_SHIFT | KEY_SCROLLOCK, -1, COMPUTER_TAB, 1, "Transfer Energy Shield->Laser", CC_TYPE_TRIGGER)
        (GLIDE_WHEN_PRESSED, -1, -1, SHIP_TAB, 0, "Glide When Pressed", CC_TYPE_CONTINUOUS, true)
        (BANK_WHEN_PRESSED, -1, -1, SHIP_TAB, 1, "Bank When Pressed", CC_TYPE_CONTINUOUS)
        (SHOW_NAVMAP, -1, -1, NO_TAB, 1, "Show Nav Map", CC_TYPE_TRIGGER)
        (ADD_REMOVE_ESCORT, KEYMOD_ALT | KEY_E, -1, COMPUTER_TAB, 1, "Add or Remove Escort", CC_TYPE_TRIGGER)
        (ESCORT_CLEAR, KEYMOD_SHIFT | KEYMOD_ALT | KEY_E, -1, COMPUTER_TAB, 1, "Clear Escort List", CC_TYPE_TRIGGER)
        (TARGET_NEXT_ESCORT_SHIP, KEY_E, -1, TARGET_TAB, 1, "Target Next Escort Ship", CC_TYPE_TRIGGER)
        (TARGET_CLOSEST_REPAIR_SHIP, KEYMOD_ALT | KEY_R, -1, TARGET_TAB, 1, "Target Closest Repair Ship", CC_TYPE_TRIGGER)
        (TARGET_NEXT_UNINSPECTED_CARGO, KEY_U, -1, TARGET_TAB, 1, "Target Next Uninspected Cargo", CC_TYPE_TRIGGER)
        (TARGET_PREV_UNINSPECTED_CARGO, KEYMOD_SHIFT | KEY_U, -1, TARGET_TAB, 1, "Target Previous Uninspected Cargo", CC_TYPE_TRIGGER)
        (TARGET_NEWEST_SHIP, KEY_N, -1, TARGET_TAB, 1, "Target Newest Ship in Area", CC_TYPE_TRIGGER)
        (TARGET_NEXT_LIVE_TURRET, KEY_K, -1, TARGET_TAB, 1, "Target Next Live Turret", CC_TYPE_TRIGGER)
        (TARGET_PREV_LIVE_TURRET, KEYMOD_SHIFT | KEY_K, -1, TARGET_TAB, 1, "Target Previous Live Turret", CC_TYPE_TRIGGER)
        (TARGET_NEXT_BOMB, KEY_B, -1, TARGET_TAB, 1, "Target Next Hostile Bomb or Bomber", CC_TYPE_TRIGGER)
        (TARGET_PREV_BOMB, KEYMOD_SHIFT | KEY_B, -1, TARGET_TAB, 1, "Target Previous Hostile Bomb or Bomber", CC_TYPE_TRIGGER)
        (MULTI_MESSAGE_ALL, KEY_1, -1, COMPUTER_TAB, 1, "(Multiplayer) Message All", CC_TYPE_TRIGGER)
        (MULTI_MESSAGE_FRIENDLY, KEY_2, -1, COMPUTER_TAB, 1, "(Multiplayer) Message Friendly", CC_TYPE_TRIGGER)
        (MULTI_MESSAGE_HOSTILE, KEY_3, -1, COMPUTER_TAB, 1, "(Multiplayer) Message Hostile", CC_TYPE_TRIGGER)
        (MULTI_MESSAGE_TARGET, KEY_4, -1, COMPUTER_TAB, 1, "(Multiplayer) Message Target", CC_TYPE_TRIGGER)
        (MULTI_OBSERVER_ZOOM_TO, KEYMOD_ALT | KEY_X, -1, COMPUTER_TAB, 1, "(Multiplayer) Observer Zoom to Target", CC_TYPE_TRIGGER)
        (TIME_SPEED_UP, KEYMOD_SHIFT | KEY_PERIOD, -1, COMPUTER_TAB, 1, "Time Compression Increase", CC_TYPE_TRIGGER)
        (TIME_SLOW_DOWN, KEYMOD_SHIFT | KEY_COMMA, -1, COMPUTER_TAB, 1, "Time Compression Decrease", CC_TYPE_TRIGGER)
        (TOGGLE_HUD_CONTRAST, KEY_L, -1, COMPUTER_TAB, 1, "Toggle High HUD Contrast", CC_TYPE_TRIGGER)
        (MULTI_TOGGLE_NETINFO, KEYMOD_SHIFT | KEY_N, -1, COMPUTER_TAB, 1, "(Multiplayer) Toggle Network Info", CC_TYPE_TRIGGER)
        (MULTI_SELF_DESTRUCT, KEYMOD_SHIFT | KEY_END, -1, COMPUTER_TAB, 1, "(Multiplayer) Self Destruct", CC_TYPE_TRIGGER)
        (TOGGLE_HUD, KEYMOD_SHIFT | KEY_O, -1, COMPUTER_TAB, 1, "Toggle HUD", CC_TYPE_TRIGGER)
        (RIGHT_SLIDE_THRUST, KEYMOD_SHIFT | KEY_3, -1, SHIP_TAB, 1, "Right Thrust", CC_TYPE_CONTINUOUS)
        (LEFT_SLIDE_THRUST, KEYMOD_SHIFT | KEY_1, -1, SHIP_TAB, 1, "Left Thrust", CC_TYPE_CONTINUOUS)
        (UP_SLIDE_THRUST, KEYMOD_SHIFT | KEY_PADPLUS, -1, SHIP_TAB, 1, "Up Thrust", CC_TYPE_CONTINUOUS)
        (DOWN_SLIDE_THRUST, KEYMOD_SHIFT | KEY_PADENTER, -1, SHIP_TAB, 1, "Down Thrust", CC_TYPE_CONTINUOUS)
        (HUD_TARGETBOX_TOGGLE_WIREFRAME, KEYMOD_SHIFT | KEYMOD_ALT | KEY_Q, -1, COMPUTER_TAB, 1, "Toggle HUD Wireframe Target View", CC_TYPE_TRIGGER)
        (VIEW_TOPDOWN, -1, -1, COMPUTER_TAB, 0, "Top-Down View", CC_TYPE_TRIGGER, true)
        (VIEW_TRACK_TARGET, -1, -1, COMPUTER_TAB, 0, "Target Padlock View", CC_TYPE_TRIGGER, true)
        (AUTO_PILOT_TOGGLE, KEYMOD_ALT | KEY_A, -1, COMPUTER_TAB, 0, "Toggle Auto Pilot", CC_TYPE_TRIGGER, true)
        (NAV_CYCLE, KEYMOD_ALT | KEY_N, -1, COMPUTER_TAB, 0, "Cycle Nav Points", CC_TYPE_TRIGGER, true)
        (TOGGLE_GLIDING, KEYMOD_ALT | KEY_G, -1, SHIP_TAB, 0, "Toggle Gliding", CC_TYPE_TRIGGER, true)
        (CYCLE_PRIMARY_WEAPON_SEQUENCE, KEY_O, -1, WEAPON_TAB, 0, "Cycle Primary Weapon Firing Rate", CC_TYPE_TRIGGER, true)
        (CUSTOM_CONTROL_1, KEYMOD_SHIFT | KEYMOD_ALT | KEY_1, -1, COMPUTER_TAB, 0, "Custom Control 1", CC_TYPE_TRIGGER, true)
        (CUSTOM_CONTROL_2, KEYMOD_SHIFT | KEYMOD_ALT | KEY_2, -1, COMPUTER_TAB, 0, "Custom Control 2", CC_TYPE_TRIGGER, true)
        (CUSTOM_CONTROL_3, KEYMOD_SHIFT | KEYMOD_ALT | KEY_3, -1, COMPUTER_TAB, 0, "Custom Control 3", CC_TYPE_TRIGGER, true)
        (CUSTOM_CONTROL_4, KEYMOD_SHIFT | KEYMOD_ALT | KEY_4, -1, COMPUTER_TAB, 0, "Custom Control 4", CC_TYPE_TRIGGER, true)
        (CUSTOM_CONTROL_5, KEYMOD_SHIFT | KEYMOD_ALT | KEY_5, -1, COMPUTER_TAB, 0, "Custom Control 5", CC_TYPE_TRIGGER, true);
}

// Wordings of earlier versions, still accepted for the actions that had them.
const std::pair<const char*, int> Older_action_texts[] = {
    {"Cycle Forward Primary Weapon", CYCLE_NEXT_PRIMARY},
    {"Cycle Backward Primary Weapon", CYCLE_PREV_PRIMARY},
    {"Cycle Secondary Weapon Bank", CYCLE_SECONDARY},
    {"Turn Left", YAW_LEFT},
    {"Turn Right", YAW_RIGHT},
    {"Attack My Target", ATTACK_MESSAGE},
    {"Disarm My Target", DISARM_MESSAGE},
    {"Disable My Target", DISABLE_MESSAGE},
    {"Attack My Subsystem", ATTACK_SUBSYSTEM_MESSAGE},
    {"Capture My Target", CAPTURE_MESSAGE},
    {"Engage Enemy", ENGAGE_MESSAGE},
    {"Form on My Wing", FORM_MESSAGE},
    {"Ignore My Target", IGNORE_MESSAGE},
    {"Protect My Target", PROTECT_MESSAGE},
    {"Cover Me", COVER_MESSAGE},
    {"Return to Base", WARP_MESSAGE},
    {"Rearm Me", REARM_MESSAGE},
    {"Free Look View", VIEW_SLEW},
    {"Increase Weapon Energy", INCREASE_WEAPON},
    {"Decrease Weapon Energy", DECREASE_WEAPON},
    {"Increase Shield Energy", INCREASE_SHIELD},
    {"Decrease Shield Energy", DECREASE_SHIELD},
    {"Increase Engine Energy", INCREASE_ENGINE},
    {"Decrease Engine Energy", DECREASE_ENGINE},
    {"Augment Forward Shield", SHIELD_XFER_TOP},
    {"Augment Rear Shield", SHIELD_XFER_BOTTOM},
    {"Augment Left Shield", SHIELD_XFER_LEFT},
    {"Augment Right Shield", SHIELD_XFER_RIGHT},
    {"Show Damage Popup Window", GLIDE_WHEN_PRESSED},
    {"Increase Time Compression", TIME_SPEED_UP},
    {"Decrease Time Compression", TIME_SLOW_DOWN},
};

// Builds the map from accepted wordings to action ids in two passes: first the older wordings,
// then the built-in text of each action that has no older one. A renamed action's present text is
// therefore left out: "Turn Left" leads to YAW_LEFT here, but "Yaw Left" does not, and is found
// only through Control_actions.
std::unordered_map<std::string, int> make_legacy_action_texts()
{
    // A private copy of the built-in table is used because this runs during static initialization,
    // before control_defaults_build can have filled Control_actions, and because the result must
    // not depend on later changes to that table.
    std::vector<control_action> actions;
    build_default_actions(actions);
    // One flag per action id, set when the first pass has given that action an older wording.
    std::vector<bool> renamed(CCFG_MAX, false);
    std::unordered_map<std::string, int> texts;
    for (const auto& older : Older_action_texts) {
        // Several older wordings may name the same action, each getting its own entry. The id is
        // used as an index without a check, so the table above may hold only ids from 0 to
        // CCFG_MAX - 1.
        texts[older.first] = older.second;
        renamed[static_cast<std::size_t>(older.second)] = true;
    }
    for (int id = 0; id < CCFG_MAX; ++id) {
        // The glide action kept its own text beside the older one.
        if (!renamed[static_cast<std::size_t>(id)] || id == GLIDE_WHEN_PRESSED) {
            // GLIDE_WHEN_PRESSED ends up with two entries, "Show Damage Popup Window" from the
            // first pass and "Glide When Pressed" from this one.
            texts[actions[static_cast<std::size_t>(id)].text] = id;
        }
    }
    return texts;
}

} // namespace

// Built once before main and constant afterwards. It relies only on the tables in this file, but a
// static initializer in another source file must not use it, as the order between files is not
// fixed.
const std::unordered_map<std::string, int> Legacy_action_texts = make_legacy_action_texts();

// Bindings are equal only when controller, button and flags all match, so the same button number
// on the keyboard and on the joystick makes two different bindings.
bool operator==(const control_binding& a, const control_binding& b)
{
    return a.cid == b.cid && a.btn == b.btn && a.flags == b.flags;
}

// The two slots are compared in place: a pair holding the same two bindings in swapped slots is
// not equal.
bool operator==(const binding_pair& a, const binding_pair& b)
{
    return a.first == b.first && a.second == b.second;
}

// Works on the caller's vector, which must outlive the builder. Resizing adds blank entries to a
// shorter vector and drops those past CCFG_MAX from a longer one, but leaves existing entries as
// they are; a caller wanting a fresh table clears it first.
control_action_builder::control_action_builder(std::vector<control_action>& actions) : m_actions(actions)
{
    m_actions.resize(CCFG_MAX);
}

// Fills one action's entry and returns the builder, which is what lets the rows be chained. The
// entry is overwritten in place, so calling it again for the same id replaces the earlier row.
control_action_builder& control_action_builder::operator()(int action_id, std::int16_t key, std::int16_t joy,
    std::int8_t tab, int xstr_mode, const char* text, int type, bool disabled)
{
    // In a debug build an id that is too large stops the program here. With asserts off, the test
    // below skips that row and the chain goes on. A negative id passes the assert and is skipped
    // in both kinds of build.
    assert(action_id < CCFG_MAX);
    if (action_id < 0 || action_id >= CCFG_MAX) {
        return *this;
    }
    control_action& action = m_actions[static_cast<std::size_t>(action_id)];
    // The default and the current binding start out equal. Later rebinding is meant for key and
    // joy_button, and control_config_reset_defaults writes only those two.
    action.key_default = key;
    action.key = key;
    action.joy_default = joy;
    action.joy_button = joy;
    action.tab = tab;
    action.xstr_mode = xstr_mode;
    action.text = text;
    action.type = type;
    // Being on no tab is enough to disable an action: SHOW_GOALS and SHOW_NAVMAP are disabled
    // without passing the flag, while GLIDE_WHEN_PRESSED is on SHIP_TAB and needs it. Disabling
    // does not clear the binding, so AUTO_PILOT_TOGGLE is disabled yet still holds KEYMOD_ALT |
    // KEY_A.
    action.disabled = tab == NO_TAB || disabled;
    return *this;
}

// Rebuilds the action table and then the preset list from it. The order matters, because the
// preset is a snapshot of the current bindings, and these equal the defaults only right after the
// build. Every rebinding and every other preset is lost, so call this before anything that adds to
// either.
void control_defaults_build()
{
    // Emptying the vector first makes the builder create all entries anew; otherwise fields it
    // does not set would survive from the previous table.
    Control_actions.clear();
    build_default_actions(Control_actions);

    Control_presets.clear();
    control_preset preset;
    preset.name = "default";
    preset.bindings.reserve(Control_actions.size());
    for (const control_action& action : Control_actions) {
        binding_pair pair;
        // Slot one takes the key and slot two the joystick button, both with flags 0. A -1 is
        // copied like any other value: PADLOCK_UP gives keyboard -1 and joystick 33. Bindings are
        // pushed in table order, so a binding's index is its action id.
        pair.first = control_binding{CONTROLLER_KEYBOARD, action.key, 0};
        pair.second = control_binding{CONTROLLER_JOY0, action.joy_button, 0};
        preset.bindings.push_back(pair);
    }
    // The list was just emptied, so this preset becomes the front one that a reset reads.
    Control_presets.push_back(std::move(preset));
}

// Puts keys, buttons and axes back to their defaults. Bindings come from the first preset and not
// from key_default and joy_default, so a change to that preset changes what a reset gives. Texts,
// tabs, types and disabled flags are left alone. With no preset at all the bindings stay as they
// are, but the axes are still reset.
void control_config_reset_defaults()
{
    if (!Control_presets.empty()) {
        const control_preset& preset = Control_presets.front();
        // The smaller size keeps both indexes in range if the two lists differ in length; actions
        // beyond the preset's end keep their present bindings.
        const std::size_t count = std::min(preset.bindings.size(), Control_actions.size());
        for (std::size_t i = 0; i < count; ++i) {
            // Only the button numbers are copied. The slots' controller and flags are not looked
            // at, so slot one must hold a key and slot two a joystick button.
            Control_actions[i].key = preset.bindings[i].first.btn;
            Control_actions[i].joy_button = preset.bindings[i].second.btn;
        }
    }
    for (int axis = 0; axis < NUM_AXIS_ACTIONS; ++axis) {
        // The axis comes from joy_default_axis, asked once per flight axis, and only the invert
        // flag from the table of defaults. That table's axis numbers therefore play no part in a
        // reset.
        Control_axis_map.axis[axis] = joy_default_axis(axis);
        Control_axis_map.invert[axis] = Control_axis_map_defaults.invert[axis];
    }
}

// Finds an action id by its displayed text, comparing exactly and with regard to case. The current
// table is searched first, so a text in use now wins over an older wording spelled the same, and
// of two actions with equal texts the lower id is returned.
int control_action_index_by_text(const std::string& text)
{
    for (std::size_t i = 0; i < Control_actions.size(); ++i) {
        if (Control_actions[i].text == text) {
            return static_cast<int>(i);
        }
    }
    // "Turn Left" matches no built-in text and is resolved here to YAW_LEFT. The map also holds
    // the built-in text of actions without an older wording, so these are still found if their
    // text in Control_actions has changed.
    const auto older = Legacy_action_texts.find(text);
    if (older != Legacy_action_texts.end()) {
        return older->second;
    }
    // One past the last valid id means not found; callers must test for it before using the result
    // as an index.
    return CCFG_MAX;
}

// Fills the maps that turn the names of constants into their values, after the key names are set
// up. Entries are assigned and not inserted, so a second call writes the same values again and
// does no harm.
void control_name_maps_init()
{
    key_name_map_init();

    mTypeNameToVal["CC_TYPE_TRIGGER"] = CC_TYPE_TRIGGER;
    mTypeNameToVal["CC_TYPE_CONTINUOUS"] = CC_TYPE_CONTINUOUS;

    mTabNameToVal["NO_TAB"] = NO_TAB;
    mTabNameToVal["TARGET_TAB"] = TARGET_TAB;
    mTabNameToVal["SHIP_TAB"] = SHIP_TAB;
    mTabNameToVal["WEAPON_TAB"] = WEAPON_TAB;
    mTabNameToVal["COMPUTER_TAB"] = COMPUTER_TAB;

    // Each string is spelled exactly as its constant, and lookups have to use that spelling. These
    // are the identifiers, not the displayed texts: "YAW_LEFT" belongs here, "Yaw Left" to
    // control_action_index_by_text.
    static const std::pair<const char*, int> action_names[] = {
        {"TARGET_NEXT", TARGET_NEXT},
        {"TARGET_PREV", TARGET_PREV},
        {"TARGET_NEXT_CLOSEST_HOSTILE", TARGET_NEXT_CLOSEST_HOSTILE},
        {"TARGET_PREV_CLOSEST_HOSTILE", TARGET_PREV_CLOSEST_HOSTILE},
        {"TOGGLE_AUTO_TARGETING", TOGGLE_AUTO_TARGETING},
        {"TARGET_NEXT_CLOSEST_FRIENDLY", TARGET_NEXT_CLOSEST_FRIENDLY},
        {"TARGET_PREV_CLOSEST_FRIENDLY", TARGET_PREV_CLOSEST_FRIENDLY},
        {"TARGET_SHIP_IN_RETICLE", TARGET_SHIP_IN_RETICLE},
        {"TARGET_CLOSEST_SHIP_ATTACKING_TARGET", TARGET_CLOSEST_SHIP_ATTACKING_TARGET},
        {"TARGET_LAST_TRANMISSION_SENDER", TARGET_LAST_TRANMISSION_SENDER},
        {"STOP_TARGETING_SHIP", STOP_TARGETING_SHIP},
        {"TARGET_SUBOBJECT_IN_RETICLE", TARGET_SUBOBJECT_IN_RETICLE},
        {"TARGET_NEXT_SUBOBJECT", TARGET_NEXT_SUBOBJECT},
        {"TARGET_PREV_SUBOBJECT", TARGET_PREV_SUBOBJECT},
        {"STOP_TARGETING_SUBSYSTEM", STOP_TARGETING_SUBSYSTEM},
        {"MATCH_TARGET_SPEED", MATCH_TARGET_SPEED},
        {"TOGGLE_AUTO_MATCH_TARGET_SPEED", TOGGLE_AUTO_MATCH_TARGET_SPEED},
        {"FIRE_PRIMARY", FIRE_PRIMARY},
        {"FIRE_SECONDARY", FIRE_SECONDARY},
        {"CYCLE_NEXT_PRIMARY", CYCLE_NEXT_PRIMARY},
        {"CYCLE_PREV_PRIMARY", CYCLE_PREV_PRIMARY},
        {"CYCLE_SECONDARY", CYCLE_SECONDARY},
        {"CYCLE_NUM_MISSLES", CYCLE_NUM_MISSLES},
        {"LAUNCH_COUNTERMEASURE", LAUNCH_COUNTERMEASURE},
        {"FORWARD_THRUST", FORWARD_THRUST},
        {"REVERSE_THRUST", REVERSE_THRUST},
        {"BANK_LEFT", BANK_LEFT},
        {"BANK_RIGHT", BANK_RIGHT},
        {"PITCH_FORWARD", PITCH_FORWARD},
        {"PITCH_BACK", PITCH_BACK},
        {"YAW_LEFT", YAW_LEFT},
        {"YAW_RIGHT", YAW_RIGHT},
        {"ZERO_THROTTLE", ZERO_THROTTLE},
        {"MAX_THROTTLE", MAX_THROTTLE},
        {"ONE_THIRD_THROTTLE", ONE_THIRD_THROTTLE},
        {"TWO_THIRDS_THROTTLE", TWO_THIRDS_THROTTLE},
        {"PLUS_5_PERCENT_THROTTLE", PLUS_5_PERCENT_THROTTLE},
        {"MINUS_5_PERCENT_THROTTLE", MINUS_5_PERCENT_THROTTLE},
        {"ATTACK_MESSAGE", ATTACK_MESSAGE},
        {"DISARM_MESSAGE", DISARM_MESSAGE},
        {"DISABLE_MESSAGE", DISABLE_MESSAGE},
        {"ATTACK_SUBSYSTEM_MESSAGE", ATTACK_SUBSYSTEM_MESSAGE},
        {"CAPTURE_MESSAGE", CAPTURE_MESSAGE},
        {"ENGAGE_MESSAGE", ENGAGE_MESSAGE},
        {"FORM_MESSAGE", FORM_MESSAGE},
        {"IGNORE_MESSAGE", IGNORE_MESSAGE},
        {"PROTECT_MESSAGE", PROTECT_MESSAGE},
        {"COVER_MESSAGE", COVER_MESSAGE},
        {"WARP_MESSAGE", WARP_MESSAGE},
        {"REARM_MESSAGE", REARM_MESSAGE},
        {"TARGET_CLOSEST_SHIP_ATTACKING_SELF", TARGET_CLOSEST_SHIP_ATTACKING_SELF},
        {"VIEW_CHASE", VIEW_CHASE},
        {"VIEW_EXTERNAL", VIEW_EXTERNAL},
        {"VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK", VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK},
        {"VIEW_SLEW", VIEW_SLEW},
        {"VIEW_OTHER_SHIP", VIEW_OTHER_SHIP},
        {"VIEW_DIST_INCREASE", VIEW_DIST_INCREASE},
        {"VIEW_DIST_DECREASE", VIEW_DIST_DECREASE},
        {"VIEW_CENTER", VIEW_CENTER},
        {"PADLOCK_UP", PADLOCK_UP},
        {"PADLOCK_DOWN", PADLOCK_DOWN},
        {"PADLOCK_LEFT", PADLOCK_LEFT},
        {"PADLOCK_RIGHT", PADLOCK_RIGHT},
        {"RADAR_RANGE_CYCLE", RADAR_RANGE_CYCLE},
        {"SQUADMSG_MENU", SQUADMSG_MENU},
        {"SHOW_GOALS", SHOW_GOALS},
        {"END_MISSION", END_MISSION},
        {"TARGET_TARGETS_TARGET", TARGET_TARGETS_TARGET},
        {"AFTERBURNER", AFTERBURNER},
        {"INCREASE_WEAPON", INCREASE_WEAPON},
        {"DECREASE_WEAPON", DECREASE_WEAPON},
        {"INCREASE_SHIELD", INCREASE_SHIELD},
        {"DECREASE_SHIELD", DECREASE_SHIELD},
        {"INCREASE_ENGINE", INCREASE_ENGINE},
        {"DECREASE_ENGINE", DECREASE_ENGINE},
        {"ETS_EQUALIZE", ETS_EQUALIZE},
        {"SHIELD_EQUALIZE", SHIELD_EQUALIZE},
        {"SHIELD_XFER_TOP", SHIELD_XFER_TOP},
        {"SHIELD_XFER_BOTTOM", SHIELD_XFER_BOTTOM},
        {"SHIELD_XFER_LEFT", SHIELD_XFER_LEFT},
        {"SHIELD_XFER_RIGHT", SHIELD_XFER_RIGHT},
        {"XFER_SHIELD", XFER_SHIELD},
        {"XFER_LASER", XFER_LASER},
        {"GLIDE_WHEN_PRESSED", GLIDE_WHEN_PRESSED},
        {"BANK_WHEN_PRESSED", BANK_WHEN_PRESSED},
        {"SHOW_NAVMAP", SHOW_NAVMAP},
        {"ADD_REMOVE_ESCORT", ADD_REMOVE_ESCORT},
        {"ESCORT_CLEAR", ESCORT_CLEAR},
        {"TARGET_NEXT_ESCORT_SHIP", TARGET_NEXT_ESCORT_SHIP},
        {"TARGET_CLOSEST_REPAIR_SHIP", TARGET_CLOSEST_REPAIR_SHIP},
        {"TARGET_NEXT_UNINSPECTED_CARGO", TARGET_NEXT_UNINSPECTED_CARGO},
        {"TARGET_PREV_UNINSPECTED_CARGO", TARGET_PREV_UNINSPECTED_CARGO},
        {"TARGET_NEWEST_SHIP", TARGET_NEWEST_SHIP},
        {"TARGET_NEXT_LIVE_TURRET", TARGET_NEXT_LIVE_TURRET},
        {"TARGET_PREV_LIVE_TURRET", TARGET_PREV_LIVE_TURRET},
        {"TARGET_NEXT_BOMB", TARGET_NEXT_BOMB},
        {"TARGET_PREV_BOMB", TARGET_PREV_BOMB},
        {"MULTI_MESSAGE_ALL", MULTI_MESSAGE_ALL},
        {"MULTI_MESSAGE_FRIENDLY", MULTI_MESSAGE_FRIENDLY},
        {"MULTI_MESSAGE_HOSTILE", MULTI_MESSAGE_HOSTILE},
        {"MULTI_MESSAGE_TARGET", MULTI_MESSAGE_TARGET},
        {"MULTI_OBSERVER_ZOOM_TO", MULTI_OBSERVER_ZOOM_TO},
        {"TIME_SPEED_UP", TIME_SPEED_UP},
        {"TIME_SLOW_DOWN", TIME_SLOW_DOWN},
        {"TOGGLE_HUD_CONTRAST", TOGGLE_HUD_CONTRAST},
        {"MULTI_TOGGLE_NETINFO", MULTI_TOGGLE_NETINFO},
        {"MULTI_SELF_DESTRUCT", MULTI_SELF_DESTRUCT},
        {"TOGGLE_HUD", TOGGLE_HUD},
        {"RIGHT_SLIDE_THRUST", RIGHT_SLIDE_THRUST},
        {"LEFT_SLIDE_THRUST", LEFT_SLIDE_THRUST},
        {"UP_SLIDE_THRUST", UP_SLIDE_THRUST},
        {"DOWN_SLIDE_THRUST", DOWN_SLIDE_THRUST},
        {"HUD_TARGETBOX_TOGGLE_WIREFRAME", HUD_TARGETBOX_TOGGLE_WIREFRAME},
        {"VIEW_TOPDOWN", VIEW_TOPDOWN},
        {"VIEW_TRACK_TARGET", VIEW_TRACK_TARGET},
        {"AUTO_PILOT_TOGGLE", AUTO_PILOT_TOGGLE},
        {"NAV_CYCLE", NAV_CYCLE},
        {"TOGGLE_GLIDING", TOGGLE_GLIDING},
        {"CYCLE_PRIMARY_WEAPON_SEQUENCE", CYCLE_PRIMARY_WEAPON_SEQUENCE},
        {"CUSTOM_CONTROL_1", CUSTOM_CONTROL_1},
        {"CUSTOM_CONTROL_2", CUSTOM_CONTROL_2},
        {"CUSTOM_CONTROL_3", CUSTOM_CONTROL_3},
        {"CUSTOM_CONTROL_4", CUSTOM_CONTROL_4},
        {"CUSTOM_CONTROL_5", CUSTOM_CONTROL_5},
    };
    for (const auto& name : action_names) {
        mActionToVal[name.first] = name.second;
    }
    // Catches a new action left out of the list above. A name listed twice is caught too, as it
    // takes up only one map entry and leaves the count short. A name paired with the wrong id goes
    // unnoticed. The check also requires that nobody has put other names into the map beforehand.
    // A new action thus needs its row in build_default_actions as well as its name here.
    assert(mActionToVal.size() == CCFG_MAX);
}

// In the order heading, pitch, bank, absolute throttle, relative throttle: the first three read
// joystick axes 0, 1 and 3, both throttles read none, and nothing is inverted.
const control_axis_map Control_axis_map_defaults = {{0, 1, 3, -1, -1}, {0, 0, 0, 0, 0}};
// Starts as a copy, so the map holds usable values before the first reset; changes to it never
// reach the defaults.
control_axis_map Control_axis_map = Control_axis_map_defaults;
