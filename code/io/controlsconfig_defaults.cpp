/*
 * Turns table text into key and joystick bindings and back again. Start-up builds the built-in
 * actions and preset, fills the name maps, then reads the text section by section through the
 * parser's shared position, Mp. A section collects its bindings in a local list that reaches
 * Control_presets only after #End, while action properties change Control_actions as soon as they
 * are read. The writer goes the other way, finding names by value in the same maps, so those must
 * be filled before it runs. A parse failure is an exception that ends the read; both loaders log
 * it.
 */
#include "io/controlsconfig_defaults.h"

#include "io/controlsconfig.h"
#include "io/key.h"
#include "io/keynames.h"

#include "cfile/cfile.h"
#include "debugconsole/console.h"
#include "def_files/def_files.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"

#include "globalincs/pstypes.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const Defaults_table_name = "controlconfigdefaults.tbl";

// The value a name has in a name map; a name the map lacks is added with 0.
template <typename Value>
Value value_of_name(std::map<std::string, Value>& map, const std::string& name)
{
    // emplace leaves an entry that exists untouched and returns it, so one call both looks up and
    // adds.
    return map.emplace(name, Value(0)).first->second;
}

// The first name, in name order, with the value; empty when none has it.
template <typename Value>
std::string name_of_value(const std::map<std::string, Value>& map, int value)
{
    for (const auto& entry : map) {
        if (entry.second == value) {
            return entry.first;
        }
    }
    return std::string();
}

void read_key_default(control_binding& key)
{
    skip_spaces_and_tabs();
    // Tested without regard to case and before the map lookup, so NONE is not added to the key
    // names as code 0. The comparison consumes nothing, hence the step over the four letters.
    if (strnicmp_ascii(Mp, "NONE", 4) == 0) {
        key.btn = -1;
        Mp += 4;
        return;
    }
    std::string name;
    stuff_string(name, F_NAME);
    key.btn = value_of_name(mKeyNameToCode, name);
}

void read_key_modifier(const char* token, int bit, control_binding& key)
{
    if (!accept_token(token)) {
        return;
    }
    int value = 0;
    read_int_token(&value);
    if (value == 1) {
        // The bit is added to whatever key is there; a value of 0 leaves it as it was. After NONE
        // the key is -1, which has all bits set, so a modifier keeps it at -1.
        key.btn = static_cast<std::int16_t>(key.btn | bit);
    }
}

void read_joy_default(control_binding& joy)
{
    int button = joy.btn;
    read_int_token(&button);
    // The button later indexes the joystick texts.
    if (button < -1 || button >= JOY_TOTAL_BUTTONS) {
        report_parse_problem(0, "Joystick button %d is not one of -1 to %d; the action gets no button.", button,
            JOY_TOTAL_BUTTONS - 1);
        button = -1;
    }
    joy.btn = static_cast<std::int16_t>(button);
}

// The tokens only an override may give, applied to the action at once.
void read_action_properties(control_action& action)
{
    std::string name;
    if (accept_token("$Category:")) {
        stuff_string(name, F_NAME);
        action.tab = value_of_name(mTabNameToVal, name);
    }
    if (accept_token("$Text:")) {
        stuff_string(action.text, F_NAME);
        action.xstr_mode = 0;
    }
    if (accept_token("$Has XStr:")) {
        read_int_token(&action.xstr_mode);
    }
    if (accept_token("$Type:")) {
        stuff_string(name, F_NAME);
        action.type = value_of_name(mTypeNameToVal, name);
    }
    if (accept_token("+Disable")) {
        action.disabled = true;
    }
    if (accept_token("$Disable:")) {
        bool disabled = action.disabled;
        read_bool_token(&disabled);
        action.disabled = disabled;
    }
}

void log_parse_failure(const parse::ParseException& e)
{
    log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", Defaults_table_name, e.what());
}

// The console's writer and reader of the table.
void save_ccd()
{
    if (control_defaults_table_write() == 0) {
        console_printf("Default bindings saved to controlconfigdefaults.tbl");
    } else {
        console_printf("Error: Unable to save Control Configuration Defaults.");
    }
}

void load_ccd()
{
    // Reading the table again on top of what it gave before would add every
    // preset a second time and refuse each named one as a duplicate: the
    // presets it added go first and preset 0 has the built-in bindings again.
    // The actions' current bindings stay as they are.
    if (!Control_presets.empty()) {
        Control_presets.resize(1);
        control_preset& preset = Control_presets.front();
        preset.bindings.resize(Control_actions.size());
        for (std::size_t i = 0; i < Control_actions.size(); ++i) {
            preset.bindings[i].first = control_binding{CONTROLLER_KEYBOARD, Control_actions[i].key_default, 0};
            preset.bindings[i].second = control_binding{CONTROLLER_JOY0, Control_actions[i].joy_default, 0};
        }
    }
    try {
        control_defaults_table_read();
        console_printf("Default bindings and presets loaded.");
    } catch (const parse::ParseException& e) {
        // Sections stored before the failure stay; the one that failed adds no bindings.
        log_parse_failure(e);
    }
}

console_command Save_ccd_command("save_ccd", "Save the current Control Configuration Defaults to .tbl", save_ccd);
console_command Load_ccd_command("load_ccd", "Reloads Control Configuration Defaults and Presets from .tbl", load_ccd);

} // namespace

void control_defaults_init()
{
    // The section reader starts from preset 0 and throws without one, so the built-in set must
    // exist before the table is read.
    control_defaults_build();
    for (control_action& action : Control_actions) {
        action.continuous_active = false;
    }
    control_defaults_table_load();
    key_text_tables_select();
    keyboard_set_key_text_source(last_key_to_text);
}

void control_defaults_table_load()
{
    // With empty maps value_of_name would give 0 for each key, category and type the table names.
    control_name_maps_init();
    try {
        control_defaults_table_read();
    } catch (const parse::ParseException& e) {
        log_parse_failure(e);
    }
}

void control_defaults_table_read()
{
    if (cfile_exists(Defaults_table_name, CF_TYPE_TABLES)) {
        read_text_file(Defaults_table_name, CF_TYPE_TABLES);
    } else {
        load_default_file_text(builtin_file_lookup(Defaults_table_name));
    }
    reset_parse_position();
    skip_blanks();
    for (;;) {
        // Sections may come in any order and number. The first text that is neither token ends the
        // loop without an error.
        if (accept_token("#ControlConfigOverride")) {
            control_defaults_section_read(false);
        } else if (accept_token("#ControlConfigPreset")) {
            control_defaults_section_read(true);
        } else {
            break;
        }
        skip_blanks();
    }
}

void control_defaults_section_read(bool is_preset)
{
    Assertion(!Control_presets.empty(), "The built-in control preset is made before the table is read");
    if (Control_presets.empty()) {
        throw parse::ParseException("No default control preset to read the table over");
    }
    const control_preset& defaults = Control_presets.front();
    // An override starts from a copy of preset 0's bindings, so an action it does not name keeps
    // its keys; a preset starts from default-constructed pairs, one for each binding of preset 0.
    std::vector<binding_pair> bindings =
        is_preset ? std::vector<binding_pair>(defaults.bindings.size()) : defaults.bindings;

    // A section without $Name: keeps this text. For an override that means a new preset rather
    // than a change to preset 0, unless preset 0 has this very name.
    std::string name = "<unnamed preset>";
    skip_blanks();
    if (accept_token("$Name:")) {
        stuff_string(name, F_NAME);
        if (is_preset) {
            for (const control_preset& preset : Control_presets) {
                if (preset.name == name) {
                    throw parse::ParseException("Preset group found with same name as existing group: " + name);
                }
            }
        }
    }

    // The check only looks at the next token, so the loop consumes $Bind Name: itself and #End is
    // left for the line after the loop.
    while (require_either_token("$Bind Name:", "#End") == 0) {
        accept_token("$Bind Name:");
        std::string text;
        stuff_string(text, F_NAME);
        const int id = control_action_index_by_text(text);
        // The index must also fit the list copied from preset 0, which may hold fewer entries than
        // CCFG_MAX. The sign is tested before the cast.
        if (id < 0 || id >= CCFG_MAX || static_cast<std::size_t>(id) >= bindings.size()) {
            report_parse_problem(0, "Unknown Bind Name: %s\n", text.c_str());
            // An unknown action costs only its own entry: reading resumes at the next bind or the
            // end token, and only text with neither fails the section.
            if (!skip_to_line_starting_with_either("$Bind Name:", "#End")) {
                throw parse::ParseException("Could not find #End or $Bind Name");
            }
            continue;
        }
        binding_pair& pair = bindings[static_cast<std::size_t>(id)];
        // The key must be read before its modifiers, because it replaces the whole value and the
        // modifiers then add their bits.
        if (accept_token("$Key Default:")) {
            read_key_default(pair.first);
        }
        read_key_modifier("$Key Mod Shift:", KEYMOD_SHIFT, pair.first);
        read_key_modifier("$Key Mod Alt:", KEYMOD_ALT, pair.first);
        read_key_modifier("$Key Mod Ctrl:", KEYMOD_CTRL, pair.first);
        if (accept_token("$Joy Default:")) {
            read_joy_default(pair.second);
        }
        if (!is_preset) {
            read_action_properties(Control_actions[static_cast<std::size_t>(id)]);
        }
    }
    require_token("#End");

    // An override under another name does not touch preset 0's bindings, though its action
    // properties have already been applied.
    if (!is_preset && name == Control_presets.front().name) {
        Control_presets.front().bindings = std::move(bindings);
    } else {
        control_preset preset;
        preset.bindings = std::move(bindings);
        preset.name = std::move(name);
        Control_presets.push_back(std::move(preset));
    }
}

int control_defaults_table_write()
{
    if (Control_presets.empty()) {
        return 1;
    }
    const control_preset& preset = Control_presets.front();
    std::string out = "#ControlConfigOverride\n";
    out += "$Name: " + preset.name + "\n";
    for (std::size_t i = 0; i < Control_actions.size(); ++i) {
        const control_action& action = Control_actions[i];
        const int key = i < preset.bindings.size() ? preset.bindings[i].first.btn : -1;
        const int joy = i < preset.bindings.size() ? preset.bindings[i].second.btn : -1;

        // The sign is tested first, since -1 & KEY_MASK would pass for a key code. The mask strips
        // the modifier bits, which get lines of their own.
        std::string key_name = key < 0 ? std::string() : name_of_value(mKeyNameToCode, key & KEY_MASK);
        int modifiers = key < 0 ? 0 : key;
        if (key_name.empty()) {
            // Only a table naming KEY_SHIFTED as a key leaves a key without
            // a name: it is written as no key.
            if (key >= 0) {
                log_printf("Control '%s' has key 0x%x, which has no name; it is saved as NONE.\n",
                    action.text.c_str(), key);
            }
            key_name = "NONE";
            modifiers = 0;
        }
        std::string tab_name = name_of_value(mTabNameToVal, action.tab);
        std::string type_name = name_of_value(mTypeNameToVal, action.type);
        Assertion(!tab_name.empty(), "buf_str != \"\"");
        Assertion(!type_name.empty(), "buf_str != \"\"");

        // The order matches the reader, which tries each token once in a fixed sequence; $Text:
        // before $Has XStr: keeps the mode from being reset to 0 on reading.
        out += "$Bind Name: " + action.text + "\n";
        out += "  $Key Default: " + key_name + "\n";
        out += std::string("  $Key Mod Shift: ") + ((modifiers & KEYMOD_SHIFT) ? "1" : "0") + "\n";
        out += std::string("  $Key Mod Alt: ") + ((modifiers & KEYMOD_ALT) ? "1" : "0") + "\n";
        out += std::string("  $Key Mod Ctrl: ") + ((modifiers & KEYMOD_CTRL) ? "1" : "0") + "\n";
        out += "  $Joy Default: " + std::to_string(joy) + "\n";
        out += "  $Category: " + tab_name + "\n";
        out += "  $Text: " + action.text + "\n";
        out += "  $Has XStr: " + std::to_string(action.xstr_mode) + "\n";
        out += "  $Type: " + type_name + "\n";
    }
    out += "#End\n";

    // Written beside the table and put in its place once whole: a full disk
    // or a failed write leaves the old table as it was.
    if (!cfile_write_whole(Defaults_table_name, out.data(), out.size(), CF_TYPE_TABLES, CF_LOCATION_ANY)) {
        return 1;
    }
    return 0;
}
