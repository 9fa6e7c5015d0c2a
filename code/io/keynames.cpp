#include "io/keynames.h"

#include "io/controlsconfig.h"
#include "io/key.h"

#include "localization/localize.h"
#include "parse/string_utils.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t KEY_TEXT_LENGTH = 40;

// The English name of each key number; keys without a name hold "".
const std::array<const char*, NUM_KEYS> Key_text_table = []() {
    std::array<const char*, NUM_KEYS> t{};
    t.fill("");
    t[0x01] = "Esc";
    static const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int i = 0; i < 10; ++i) {
        t[0x02 + i] = digits[i];
    }
    t[0x0C] = "-";
    t[0x0D] = "=";
    t[0x0E] = "Backspace";
    t[0x0F] = "Tab";
    static const char* const row1[] = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"};
    for (int i = 0; i < 10; ++i) {
        t[0x10 + i] = row1[i];
    }
    t[0x1A] = "[";
    t[0x1B] = "]";
    t[0x1C] = "Enter";
    t[0x1D] = "Left Ctrl";
    static const char* const row2[] = {"A", "S", "D", "F", "G", "H", "J", "K", "L"};
    for (int i = 0; i < 9; ++i) {
        t[0x1E + i] = row2[i];
    }
    t[0x27] = ";";
    t[0x28] = "'";
    t[0x29] = "`";
    t[0x2A] = "Shift";
    t[0x2B] = "\\";
    static const char* const row3[] = {"Z", "X", "C", "V", "B", "N", "M"};
    for (int i = 0; i < 7; ++i) {
        t[0x2C + i] = row3[i];
    }
    t[0x33] = ",";
    t[0x34] = ".";
    t[0x35] = "/";
    t[0x36] = "Shift";
    t[0x37] = "Pad *";
    t[0x38] = "Alt";
    t[0x39] = "Spacebar";
    t[0x3A] = "Caps Lock";
    static const char* const fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
    for (int i = 0; i < 10; ++i) {
        t[0x3B + i] = fkeys[i];
    }
    t[0x45] = "Pause";
    t[0x46] = "Scroll Lock";
    t[0x47] = "Pad 7";
    t[0x48] = "Pad 8";
    t[0x49] = "Pad 9";
    t[0x4A] = "Pad -";
    t[0x4B] = "Pad 4";
    t[0x4C] = "Pad 5";
    t[0x4D] = "Pad 6";
    t[0x4E] = "Pad +";
    t[0x4F] = "Pad 1";
    t[0x50] = "Pad 2";
    t[0x51] = "Pad 3";
    t[0x52] = "Pad 0";
    t[0x53] = "Pad .";
    t[0x57] = "F11";
    t[0x58] = "F12";
    t[0x9C] = "Pad Enter";
    t[0x9D] = "Right Ctrl";
    t[0xB5] = "Pad /";
    t[0xB7] = "Print Scrn";
    t[0xB8] = "Alt";
    t[0xC5] = "Num Lock";
    t[0xC7] = "Home";
    t[0xC8] = "Up Arrow";
    t[0xC9] = "Page Up";
    t[0xCB] = "Left Arrow";
    t[0xCD] = "Right Arrow";
    t[0xCF] = "End";
    t[0xD0] = "Down Arrow";
    t[0xD1] = "Page Down";
    t[0xD2] = "Insert";
    t[0xD3] = "Delete";
    return t;
}();

constexpr int JOY_TEXT_COUNT = 36;
const std::array<std::array<char, 16>, JOY_TEXT_COUNT> Joy_button_text_table = []() {
    std::array<std::array<char, 16>, JOY_TEXT_COUNT> t{};
    for (int i = 0; i < 32; ++i) {
        std::snprintf(t[static_cast<std::size_t>(i)].data(), 16, "Button %d", i + 1);
    }
    static const char* const hat[] = {"Hat Back", "Hat Forward", "Hat Left", "Hat Right"};
    for (int i = 0; i < 4; ++i) {
        std::snprintf(t[static_cast<std::size_t>(32 + i)].data(), 16, "%s", hat[i]);
    }
    return t;
}();

// The display names of the actions; the translation table holds action n's
// under id 507 + n, except for the actions added later (83, 113 and up),
// which it does not translate.
const char* const Control_action_texts[CCFG_MAX] = {"Target Next Ship", "Target Previous Ship",
    "Target Next Closest Hostile Ship", "Target Previous Closest Hostile Ship", "Toggle Auto Targeting",
    "Target Next Closest Friendly Ship", "Target Previous Closest Friendly Ship", "Target Ship in Reticle",
    "Target Target's Nearest Attacker", "Target Last Ship to Send Transmission", "Turn Off Targeting",
    "Target Subsystem in Reticle", "Target Next Subsystem", "Target Previous Subsystem",
    "Turn Off Targeting of Subsystems", "Match Target Speed", "Toggle Auto Speed Matching", "Fire Primary Weapon",
    "Fire Secondary Weapon", "Cycle Primary Weapon Forward", "Cycle Primary Weapon Backward",
    "Cycle Secondary Weapon Forward", "Cycle Secondary Weapon Firing Rate", "Launch Countermeasure",
    "Forward Thrust", "Reverse Thrust", "Bank Left", "Bank Right", "Pitch Forward", "Pitch Backward", "Yaw Left",
    "Yaw Right", "Set Throttle to Zero", "Set Throttle to Max", "Set Throttle to One-Third",
    "Set Throttle to Two-Thirds", "Increase Throttle 5 Percent", "Decrease Throttle 5 Percent",
    "(Squadmate) Attack My Target", "(Squadmate) Disarm My Target", "(Squadmate) Disable My Target",
    "(Squadmate) Attack My Subsystem", "(Squadmate) Capture My Target", "(Squadmate) Engage Enemy",
    "(Squadmate) Form on My Wing", "(Squadmate) Ignore My Target", "(Squadmate) Protect My Target",
    "(Squadmate) Cover Me", "(Squadmate) Return to Base", "(Squadmate) Rearm Me", "Target Closest Attacking Ship",
    "Chase View", "External View", "Toggle External Camera Lock", "Free-Look View", "Current Target View",
    "Increase View Distance", "Decrease View Distance", "Center View", "View Up", "View Rear", "View Left",
    "View Right", "Cycle Radar Range", "Communications Menu", "Show Objectives", "Enter Subspace (End Mission)",
    "Target Target's Target", "Afterburner", "Weapon Energy Increase", "Weapon Energy Decrease",
    "Shield Energy Increase", "Shield Energy Decrease", "Engine Energy Increase", "Engine Energy Decrease",
    "Equalize Energy Settings", "Equalize Shields", "Augment Shield Forward", "Augment Shield Rear",
    "Augment Shield Left", "Augment Shield Right", "Transfer Energy Laser->Shield", "Transfer Energy Shield->Laser",
    "Glide When Pressed", "Bank When Pressed", "Show Nav Map", "Add or Remove Escort", "Clear Escort List",
    "Target Next Escort Ship", "Target Closest Repair Ship", "Target Next Uninspected Cargo",
    "Target Previous Uninspected Cargo", "Target Newest Ship in Area", "Target Next Live Turret",
    "Target Previous Live Turret", "Target Next Hostile Bomb or Bomber", "Target Previous Hostile Bomb or Bomber",
    "(Multiplayer) Message All", "(Multiplayer) Message Friendly", "(Multiplayer) Message Hostile",
    "(Multiplayer) Message Target", "(Multiplayer) Observer Zoom to Target", "Time Compression Increase",
    "Time Compression Decrease", "Toggle High HUD Contrast", "(Multiplayer) Toggle Network Info",
    "(Multiplayer) Self Destruct", "Toggle HUD", "Right Thrust", "Left Thrust", "Up Thrust", "Down Thrust",
    "Toggle HUD Wireframe Target View", "Top-Down View", "Target Padlock View", "Toggle Auto Pilot",
    "Cycle Nav Points", "Toggle Gliding", "Cycle Primary Weapon Firing Rate", "Custom Control 1", "Custom Control 2",
    "Custom Control 3", "Custom Control 4", "Custom Control 5"};

constexpr int CONTROL_ACTION_XSTR_BASE = 507;
constexpr int GLIDE_WHEN_PRESSED_ACTION = 83;
constexpr int FIRST_UNTRANSLATED_ACTION = 113;

bool action_valid(int action)
{
    return action >= 0 && action < CCFG_MAX;
}

void append(char* buffer, const char* text)
{
    const std::size_t used = std::strlen(buffer);
    std::snprintf(buffer + used, KEY_TEXT_LENGTH - used, "%s", text);
}

} // namespace

const char* keycode_to_text(int keycode)
{
    static char text[KEY_TEXT_LENGTH];
    if (keycode < 0) {
        std::snprintf(text, sizeof(text), "%s", "None");
        return text;
    }
    const int key = keycode & KEY_MASK;
    text[0] = '\0';
    if ((keycode & KEYMOD_ALT) && key != KEY_LALT && key != KEY_RALT) {
        append(text, "Alt-");
    }
    if ((keycode & KEYMOD_SHIFT) && key != KEY_LSHIFT && key != KEY_RSHIFT) {
        append(text, "Shift-");
    }
    append(text, Key_text_table[static_cast<std::size_t>(key)]);
    return text;
}

int keycode_from_text(const char* text)
{
    if (text == nullptr) {
        return -1;
    }
    int modifiers = 0;
    if (strnicmp_ascii(text, "Alt", 3) == 0) {
        modifiers |= KEYMOD_ALT;
        text += 3;
        if (*text != '\0') {
            ++text; // the separator, whatever it is
        }
    }
    if (strnicmp_ascii(text, "Shift", 5) == 0) {
        if (text[5] == '\0') {
            return -1;
        }
        modifiers |= KEYMOD_SHIFT;
        text += 6;
    }
    if (*text == '\0') {
        return -1;
    }
    int scan_code = -1;
    for (int i = 0; i < NUM_KEYS; ++i) {
        if (stricmp_ascii(text, Key_text_table[static_cast<std::size_t>(i)]) == 0) {
            scan_code = i;
            break;
        }
    }
    if (scan_code < 0) {
        return -1;
    }
    const int code = scan_code | modifiers;
    for (int action = 0; action < CCFG_MAX; ++action) {
        if (!Control_config[action].disabled && control_bound_key(action) == code) {
            return action;
        }
    }
    return -1;
}

const char* joy_button_to_text(int button)
{
    if (button < 0 || button >= JOY_TEXT_COUNT) {
        return "";
    }
    return Joy_button_text_table[static_cast<std::size_t>(button)].data();
}

const char* control_action_text(int action)
{
    return action_valid(action) ? Control_action_texts[action] : "";
}

const char* control_action_text_translated(int action)
{
    if (!action_valid(action)) {
        return "";
    }
    if (action == GLIDE_WHEN_PRESSED_ACTION || action >= FIRST_UNTRANSLATED_ACTION) {
        return Control_action_texts[action];
    }
    return XSTR(Control_action_texts[action], CONTROL_ACTION_XSTR_BASE + action);
}
