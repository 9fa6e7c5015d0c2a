// The control actions with their built-in bindings and the default preset,
// lookups by text and name, and the control defaults table with the console
// commands that write and read it.
#include "io/controlsconfig.h"

#include "io/controlsconfig_defaults.h"
#include "io/key.h"
#include "io/keynames.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"

#include "file_system_faults.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

using kest::testing::LogCapture;

// Control_actions and Control_presets are globals that these tests edit in place. Building the
// defaults before and after each test keeps one test's edits from reaching the next, in this suite
// or another.
class ControlActions : public ::testing::Test {
protected:
    void SetUp() override { control_defaults_build(); }
    void TearDown() override { control_defaults_build(); }
};

TEST_F(ControlActions, BuiltInActionsAndTheDefaultPreset)
{
    // Fatal on a mismatch, because the loop below indexes the vector by every value under
    // CCFG_MAX.
    ASSERT_EQ(Control_actions.size(), static_cast<std::size_t>(CCFG_MAX));
    std::vector<int> disabled;
    for (int i = 0; i < CCFG_MAX; ++i) {
        if (Control_actions[i].disabled) {
            disabled.push_back(i);
        }
    }
    // The loop collects indices in ascending order, so the expected list must be ascending too. It
    // holds 14 actions: three named ones and the eleven from 113 to 123.
    EXPECT_EQ(disabled, (std::vector<int>{SHOW_GOALS, GLIDE_WHEN_PRESSED, SHOW_NAVMAP, 113, 114, 115, 116, 117, 118,
                            119, 120, 121, 122, 123}));
    EXPECT_EQ(Control_actions[SHOW_GOALS].tab, NO_TAB);
    EXPECT_EQ(Control_actions[GLIDE_WHEN_PRESSED].tab, SHIP_TAB);
    EXPECT_EQ(Control_actions[GLIDE_WHEN_PRESSED].xstr_mode, 0);
    EXPECT_EQ(Control_actions[TOGGLE_GLIDING].xstr_mode, 0);
    EXPECT_EQ(Control_actions[HUD_TARGETBOX_TOGGLE_WIREFRAME].xstr_mode, 1);

    const control_action& escort = Control_actions[ESCORT_CLEAR];
    EXPECT_EQ(escort.text, "Clear Escort List");
    // A key value carries its modifiers as bits above the key's own code, so one int compares the
    // whole combination.
    EXPECT_EQ(escort.key_default, KEY_E | KEYMOD_SHIFT | KEYMOD_ALT);
    EXPECT_EQ(escort.key, escort.key_default);
    EXPECT_EQ(escort.joy_default, -1);
    EXPECT_EQ(escort.tab, COMPUTER_TAB);
    EXPECT_EQ(escort.type, CC_TYPE_TRIGGER);
    EXPECT_EQ(Control_actions[AFTERBURNER].type, CC_TYPE_CONTINUOUS);
    EXPECT_EQ(Control_actions[AFTERBURNER].joy_button, 5);

    ASSERT_EQ(Control_presets.size(), 1u);
    // Copied by value on purpose: the push_back and rebuild further down change Control_presets,
    // and a reference into it could dangle before the bindings are compared again.
    const control_preset preset = Control_presets[0];
    EXPECT_EQ(preset.name, "default");
    ASSERT_EQ(preset.bindings.size(), static_cast<std::size_t>(CCFG_MAX));
    // In a pair, first is the keyboard half and second the joystick half. A btn of -1 means
    // unbound, as in PADLOCK_UP, which has only joystick button 33.
    EXPECT_EQ(preset.bindings[TARGET_NEXT_CLOSEST_HOSTILE].first.btn, 35);
    EXPECT_EQ(preset.bindings[TARGET_NEXT_CLOSEST_HOSTILE].second.btn, 2);
    EXPECT_EQ(preset.bindings[PADLOCK_UP].first.btn, -1);
    EXPECT_EQ(preset.bindings[PADLOCK_UP].second.btn, 33);
    // The controller id is set even on halves whose btn is -1, so in this preset an unbound half
    // shows by its btn and not by its cid.
    for (const binding_pair& pair : preset.bindings) {
        EXPECT_EQ(pair.first.cid, CONTROLLER_KEYBOARD);
        EXPECT_EQ(pair.second.cid, CONTROLLER_JOY0);
        EXPECT_EQ(pair.first.flags, 0);
    }

    // Built again over changed records and an extra preset: the same result.
    Control_actions[TARGET_NEXT].text = "Changed";
    Control_actions[TARGET_NEXT].key = -1;
    Control_actions[TARGET_NEXT].last_used = 5;
    Control_presets.push_back(control_preset{});
    // The rebuild must replace records instead of adding to them: the extra preset has to go, and
    // last_used has to return to 0 along with the text and key.
    control_defaults_build();
    ASSERT_EQ(Control_presets.size(), 1u);
    EXPECT_EQ(Control_presets[0].bindings, preset.bindings);
    EXPECT_EQ(Control_actions[TARGET_NEXT].text, "Target Next Ship");
    EXPECT_EQ(Control_actions[TARGET_NEXT].key, KEY_T);
    EXPECT_EQ(Control_actions[TARGET_NEXT].last_used, 0);
}

TEST_F(ControlActions, ActionsAreFoundByTheirTextOrAnOlderOne)
{
    // An action is found by its current text or by an older one: "Yaw Left" is the current text of
    // YAW_LEFT and "Turn Left" an older one. Matching is by case, so "target next ship" finds
    // nothing. CCFG_MAX, one past the last valid index, means not found and must be checked before
    // indexing.
    const struct {
        const char* text;
        int action;
    } cases[] = {
        {"Turn Left", YAW_LEFT},
        {"Yaw Left", YAW_LEFT},
        {"Show Damage Popup Window", GLIDE_WHEN_PRESSED},
        {"Glide When Pressed", GLIDE_WHEN_PRESSED},
        {"Custom Control 5", CUSTOM_CONTROL_5},
        {"target next ship", CCFG_MAX},
        {"", CCFG_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(control_action_index_by_text(c.text), c.action) << c.text;
    }
    EXPECT_EQ(Legacy_action_texts.size(), 125u);

    // A replaced text finds the action; the old default only as an older one.
    Control_actions[YAW_LEFT].text = "Steer Left";
    EXPECT_EQ(control_action_index_by_text("Steer Left"), YAW_LEFT);
    EXPECT_EQ(control_action_index_by_text("Turn Left"), YAW_LEFT);
    // "Yaw Left" was only the current text and is not in the list of older ones, so once replaced
    // it no longer leads anywhere.
    EXPECT_EQ(control_action_index_by_text("Yaw Left"), CCFG_MAX);

    // Two actions may share a text without an error. The lookup then yields one index,
    // FIRE_PRIMARY, and FIRE_SECONDARY cannot be reached by that text.
    Control_actions[FIRE_SECONDARY].text = "Fire";
    Control_actions[FIRE_PRIMARY].text = "Fire";
    EXPECT_EQ(control_action_index_by_text("Fire"), FIRE_PRIMARY);
}

TEST_F(ControlActions, NameMapsHoldEveryName)
{
    control_name_maps_init();
    EXPECT_EQ(mKeyNameToCode.size(), 104u);
    EXPECT_EQ(mActionToVal.size(), static_cast<std::size_t>(CCFG_MAX));
    EXPECT_EQ(mTabNameToVal.size(), 5u);
    EXPECT_EQ(mTypeNameToVal.size(), 2u);
    EXPECT_EQ(mActionToVal.at("YAW_LEFT"), YAW_LEFT);
    EXPECT_EQ(mActionToVal.at("CUSTOM_CONTROL_5"), CUSTOM_CONTROL_5);
    EXPECT_EQ(mActionToVal.at("TARGET_LAST_TRANMISSION_SENDER"), 9);
    EXPECT_EQ(mTabNameToVal.at("NO_TAB"), NO_TAB);
    EXPECT_EQ(mTypeNameToVal.at("CC_TYPE_CONTINUOUS"), CC_TYPE_CONTINUOUS);
    EXPECT_EQ(mKeyNameToCode.at("KEY_SHIFTED"), 0x1000);
    EXPECT_EQ(mKeyNameToCode.at("KEY_NUMLOCK"), 0x45);
    // Two names may share one code: KEY_NUMLOCK and KEY_PAUSE are both 0x45. Going from code back
    // to name therefore cannot tell them apart, which shows when a table is saved.
    EXPECT_EQ(mKeyNameToCode.at("KEY_PAUSE"), 0x45);
    EXPECT_EQ(mKeyNameToCode.at("KEY_BREAK"), 0xC6);
    EXPECT_EQ(mKeyNameToCode.at("KEY_SLASH_UK"), 0x56);
    // A second call must leave the sizes as they are, so callers may initialise the maps more than
    // once.
    control_name_maps_init();
    EXPECT_EQ(mKeyNameToCode.size(), 104u);
    EXPECT_EQ(mActionToVal.size(), static_cast<std::size_t>(CCFG_MAX));
}

// Preset 0 is the source for a reset, not the key_default stored in each action. With preset 0
// changed to KEY_Y, the action's key becomes KEY_Y while its key_default stays KEY_T.
TEST_F(ControlActions, ResetGivesTheActionsPresetZerosButtons)
{
    Control_presets[0].bindings[TARGET_NEXT].first.btn = KEY_Y;
    Control_presets[0].bindings[TARGET_NEXT].second.btn = 7;
    // An action whose own key was cleared, with preset 0 untouched, shows that the reset covers
    // more than the entries edited in the preset.
    Control_actions[AFTERBURNER].key = -1;
    control_config_reset_defaults();
    EXPECT_EQ(Control_actions[TARGET_NEXT].key, KEY_Y);
    EXPECT_EQ(Control_actions[TARGET_NEXT].joy_button, 7);
    EXPECT_EQ(Control_actions[TARGET_NEXT].key_default, KEY_T);
    EXPECT_EQ(Control_actions[AFTERBURNER].key, KEY_TAB);
}

// ---- The defaults table ----

class ControlDefaultsTable : public kest::testing::TableTest {
protected:
    // The tables read by these tests change the global actions and presets, so the built-in ones
    // are put back before the base class tears down its part.
    void TearDown() override
    {
        control_defaults_build();
        TableTest::TearDown();
    }

    // Writes the table (none for an empty text) and runs the start-up.
    void start_with(const std::string& table)
    {
        // An empty text does not remove a table that is already there. The parse failure test
        // relies on this: it writes its own table first and then passes an empty text.
        if (!table.empty()) {
            put_table("controlconfigdefaults.tbl", table);
        }
        // A fatal failure here returns from this helper only, so callers wrap start_with() in
        // ASSERT_NO_FATAL_FAILURE as well to stop the test itself.
        ASSERT_NO_FATAL_FAILURE(index_tables());
        control_defaults_init();
    }

    // Runs a console command without arguments by calling its function directly, and returns what
    // it left in dc_buffer. Lines are joined with no separator, so the expected texts contain no
    // line breaks.
    static std::string run_command(const char* name)
    {
        dc_buffer.clear();
        // The buffer starts with one empty line, so a command that prints nothing gives an empty
        // string.
        dc_buffer.emplace_back();
        Cp = "";
        console_command* command = console_find_command(name);
        // The ASSERT macros need a function returning void, and this one returns a string. The
        // failure is recorded here, and the null check below keeps the call from going through a
        // null pointer.
        EXPECT_NE(command, nullptr) << name;
        if (command != nullptr) {
            command->func();
        }
        Cp = nullptr;
        std::string out;
        for (const auto& line : dc_buffer) {
            out += line;
        }
        return out;
    }

    // Uses at() so that a missing preset or action throws and fails the test instead of reading
    // out of bounds. The reference points into Control_presets and must not be kept across a
    // reload.
    static const binding_pair& preset_binding(std::size_t preset, int action)
    {
        return Control_presets.at(preset).bindings.at(static_cast<std::size_t>(action));
    }

    // Names come in storage order, with duplicates kept, so a comparison checks the count and
    // order of presets as well as their names.
    static std::vector<std::string> preset_names()
    {
        std::vector<std::string> names;
        for (const control_preset& preset : Control_presets) {
            names.push_back(preset.name);
        }
        return names;
    }
};

TEST_F(ControlDefaultsTable, WithoutAFileTheBuiltInTableAddsAnUnnamedPreset)
{
    ASSERT_NO_FATAL_FAILURE(start_with(""));
    EXPECT_EQ(preset_names(), (std::vector<std::string>{"default", "<unnamed preset>"}));
    EXPECT_EQ(Control_presets[1].bindings, Control_presets[0].bindings);
}

TEST_F(ControlDefaultsTable, OverrideOfTheDefaultPresetChangesOnlyItsBindings)
{
    ASSERT_NO_FATAL_FAILURE(start_with("#ControlConfigOverride\n"
                                       "$Name: default\n"
                                       "$Bind Name: Target Next Ship\n"
                                       "  $Key Default: KEY_Y\n"
                                       "$Bind Name: Target Previous Ship\n"
                                       "  $Key Default: NONE\n"
                                       "  $Key Mod Shift: 1\n"
                                       "$Bind Name: Target Next Closest Hostile Ship\n"
                                       "  $Key Default: KEY_T\n"
                                       "  $Key Mod Shift: 2\n"
                                       "  $Key Mod Alt: 1\n"
                                       "$Bind Name: Turn Left\n"
                                       "  $Joy Default: 4\n"
                                       "$Bind Name: Match Target Speed\n"
                                       "  $Key Default: KEY_PAUSE\n"
                                       "$Bind Name: Afterburner\n"
                                       "  $Key Default: key_t\n"
                                       "#End\n"));
    // An override named default edits preset 0 in place, so the count stays at one.
    ASSERT_EQ(Control_presets.size(), 1u);
    EXPECT_EQ(preset_binding(0, TARGET_NEXT).first.btn, 0x15);
    // The preset now holds KEY_Y (0x15), but the action still has KEY_T (0x14). Reading a table
    // changes presets, and the action's current key follows only when
    // control_config_reset_defaults() copies it over.
    EXPECT_EQ(Control_actions[TARGET_NEXT].key, 0x14);
    EXPECT_EQ(Control_actions[TARGET_NEXT].key_default, 0x14);
    // Shift on an unbound key must leave -1. Adding 0x1000 to it would give 0xFFF, which would
    // pass for a real key.
    EXPECT_EQ(preset_binding(0, TARGET_PREV).first.btn, -1);
    // KEY_T is 0x14 and Alt adds 0x2000, giving 0x2014. The Shift value of 2 does not count as
    // set; only then would the result be 0x3014.
    EXPECT_EQ(preset_binding(0, TARGET_NEXT_CLOSEST_HOSTILE).first.btn, 0x2014);
    // Untouched halves keep preset 0's values.
    EXPECT_EQ(preset_binding(0, TARGET_NEXT_CLOSEST_HOSTILE).second.btn, 2);
    EXPECT_EQ(preset_binding(0, YAW_LEFT).second.btn, 4);
    EXPECT_EQ(preset_binding(0, YAW_LEFT).first.btn, KEY_PAD4);
    EXPECT_EQ(preset_binding(0, MATCH_TARGET_SPEED).first.btn, 0x45);
    // Key names are matched with case: an unknown one is added as 0.
    EXPECT_EQ(preset_binding(0, AFTERBURNER).first.btn, 0);
    // Reading the unknown name leaves an entry in the global map, so a later lookup of key_t finds
    // 0, which is not the same as the unbound -1.
    EXPECT_EQ(mKeyNameToCode.at("key_t"), 0);
}

TEST_F(ControlDefaultsTable, PresetsStartUnboundAndOverridesChangeTheActions)
{
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(start_with("#ControlConfigPreset\n"
                                       "$Name: Lefty\n"
                                       "$Bind Name: Bogus Action\n"
                                       "  $Key Default: KEY_A\n"
                                       "  $Category: SHIP_TAB\n"
                                       "$Bind Name: Turn Left\n"
                                       "  $Key Default: KEY_A\n"
                                       "  $Joy Default: 40\n"
                                       "  $Text: ignored in presets\n"
                                       "#End\n"
                                       "#ControlConfigOverride\n"
                                       "$Name: Mine\n"
                                       "$Bind Name: Yaw Right\n"
                                       "  $Category: WEAPON_TAB\n"
                                       "  $Text: Steer Right\n"
                                       "  $Type: CC_TYPE_TRIGGER\n"
                                       "  +Disable\n"
                                       "$Bind Name: Steer Right\n"
                                       "  $Key Default: KEY_D\n"
                                       "$Bind Name: Bank Left\n"
                                       "  $Text: Roll Left\n"
                                       "  $Has XStr: 1\n"
                                       "  $Type: CC_TYPE_WHENEVER\n"
                                       "  $Disable: yes\n"
                                       "#End\n"
                                       "#ControlConfigOverride\n"
                                       "$Name: Mine\n"
                                       "#End\n"));
    const std::string logged = log.text();
    // Both overrides named Mine are kept as separate presets 2 and 3. A repeated name is an error
    // for a #ControlConfigPreset section, not for these overrides.
    EXPECT_EQ(preset_names(), (std::vector<std::string>{"default", "Lefty", "Mine", "Mine"}));

    // The unknown text is reported and its block skipped; the next is read.
    EXPECT_TRUE(contains(logged, "Unknown Bind Name: Bogus Action\n"));
    // Buttons run from 0 to 35, with -1 for none. The rejected 40 leaves the joystick half at -1,
    // while KEY_A from the same block is still stored.
    EXPECT_TRUE(contains(logged, "Joystick button 40 is not one of -1 to 35"));
    EXPECT_EQ(preset_binding(1, YAW_LEFT).first.btn, KEY_A);
    EXPECT_EQ(preset_binding(1, YAW_LEFT).second.btn, -1);
    EXPECT_EQ(preset_binding(1, TARGET_NEXT).first.btn, -1);
    EXPECT_EQ(preset_binding(1, TARGET_NEXT).second.btn, -1);
    // Actions that a new preset does not mention have no controller at all, unlike the default
    // preset, where unbound halves still name their device.
    EXPECT_EQ(preset_binding(1, TARGET_NEXT).first.cid, CONTROLLER_NONE);
    EXPECT_EQ(Control_actions[YAW_LEFT].text, "Yaw Left");

    // The override's properties apply at once; a later block finds the new text.
    const control_action& yaw = Control_actions[YAW_RIGHT];
    EXPECT_EQ(yaw.text, "Steer Right");
    EXPECT_EQ(yaw.tab, WEAPON_TAB);
    EXPECT_EQ(yaw.type, CC_TYPE_TRIGGER);
    EXPECT_EQ(yaw.xstr_mode, 0);
    EXPECT_TRUE(yaw.disabled);
    // The key bound through the new text goes to preset 2 only, so the action keeps KEY_PAD6 even
    // though its text, tab and type changed at once.
    EXPECT_EQ(yaw.key, KEY_PAD6);
    EXPECT_EQ(preset_binding(2, YAW_RIGHT).first.btn, KEY_D);
    const control_action& bank = Control_actions[BANK_LEFT];
    EXPECT_EQ(bank.text, "Roll Left");
    // BANK_LEFT gives $Has XStr after its $Text and ends at 1; YAW_RIGHT sets a text without that
    // line and ends at 0.
    EXPECT_EQ(bank.xstr_mode, 1);
    EXPECT_EQ(bank.type, 0);
    EXPECT_TRUE(bank.disabled);
    // An unknown type name is handled like an unknown key name: it enters the map as 0, and the
    // action gets type 0.
    EXPECT_EQ(mTypeNameToVal.at("CC_TYPE_WHENEVER"), 0);
}

TEST_F(ControlDefaultsTable, ParseFailureEndsTheFileAndKeepsWhatWasStored)
{
    // In the first case Good is complete at its #End and survives the name clash that follows. In
    // the second, the unknown action's block is skipped up to the next $Bind Name or #End; the
    // file ends first, so Other is never stored.
    const struct {
        const char* table;
        const char* message;
        std::vector<std::string> presets;
    } cases[] = {
        {"#ControlConfigPreset\n$Name: Good\n#End\n"
         "#ControlConfigPreset\n$Name: default\n$Bind Name: Target Next Ship\n#End\n",
            "Preset group found with same name as existing group: default",
            {"default", "Good"}},
        {"#ControlConfigOverride\n$Name: Other\n$Bind Name: No Such Action\n  $Key Default: KEY_A\n",
            "Could not find #End or $Bind Name", {"default"}},
    };
    for (const auto& c : cases) {
        put_table("controlconfigdefaults.tbl", c.table);
        LogCapture log;
        // Both cases run in one fixture, so the second start-up must also drop the preset Good
        // left by the first.
        ASSERT_NO_FATAL_FAILURE(start_with(""));
        EXPECT_TRUE(contains(log.text(), std::string("TABLES: Unable to parse 'controlconfigdefaults.tbl'!  Error "
                                                     "message = ") +
                                             c.message + ".\n"))
            << c.message;
        EXPECT_EQ(preset_names(), c.presets) << c.message;
    }
}

TEST_F(ControlDefaultsTable, SavedDefaultsReadBackAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(start_with("#ControlConfigOverride\n"
                                       "$Name: default\n"
                                       "$Bind Name: Match Target Speed\n"
                                       "  $Key Default: KEY_PAUSE\n"
                                       "  $Key Mod Ctrl: 1\n"
                                       "$Bind Name: Bank Left\n"
                                       "  $Text: Roll Left\n"
                                       "  $Category: WEAPON_TAB\n"
                                       "#End\n"));
    // Copies, because load_ccd rebuilds the globals they are compared with.
    const control_preset saved_preset = Control_presets[0];
    const std::vector<control_action> saved_actions = Control_actions;

    EXPECT_EQ(run_command("save_ccd"), "Default bindings saved to controlconfigdefaults.tbl");
    const std::string written =
        kest::testing::read_file(game_file("data/tables/controlconfigdefaults.tbl"));
    // The count of 38 is the length of both header lines, 23 and 15 characters with their line
    // breaks. It must change with the literal, or the comparison fails.
    EXPECT_EQ(written.compare(0, 38, "#ControlConfigOverride\n$Name: default\n"), 0);
    // The table was read with KEY_PAUSE, but the code 0x45 is written as KEY_NUMLOCK. Both names
    // read back as the same code, so the binding survives although the text differs.
    EXPECT_TRUE(contains(written, "$Bind Name: Match Target Speed\n"
                                  "  $Key Default: KEY_NUMLOCK\n"
                                  "  $Key Mod Shift: 0\n"
                                  "  $Key Mod Alt: 0\n"
                                  "  $Key Mod Ctrl: 1\n"
                                  "  $Joy Default: -1\n"
                                  "  $Category: COMPUTER_TAB\n"
                                  "  $Text: Match Target Speed\n"
                                  "  $Has XStr: 1\n"
                                  "  $Type: CC_TYPE_TRIGGER\n"));
    EXPECT_TRUE(contains(written, "$Bind Name: Toggle Gliding\n  $Key Default: KEY_G\n  $Key Mod Shift: 0\n"
                                  "  $Key Mod Alt: 1\n"));
    EXPECT_TRUE(contains(written, "$Bind Name: View Up\n  $Key Default: NONE\n"));
    // The action is written under its current text, not the built-in "Bank Left".
    EXPECT_TRUE(contains(written, "$Bind Name: Roll Left\n"));
    EXPECT_EQ(written.substr(written.size() - 5), "#End\n");

    EXPECT_EQ(run_command("load_ccd"), "Default bindings and presets loaded.");
    EXPECT_EQ(preset_names(), (std::vector<std::string>{"default"}));
    EXPECT_EQ(Control_presets[0].bindings, saved_preset.bindings);
    for (int i = 0; i < CCFG_MAX; ++i) {
        const control_action& a = Control_actions[i];
        const control_action& b = saved_actions[static_cast<std::size_t>(i)];
        EXPECT_EQ(a.text, b.text) << i;
        EXPECT_EQ(a.tab, b.tab) << i;
        EXPECT_EQ(a.type, b.type) << i;
        EXPECT_EQ(a.xstr_mode, b.xstr_mode) << i;
        EXPECT_EQ(a.key, b.key) << i;
        EXPECT_EQ(a.joy_button, b.joy_button) << i;
        EXPECT_EQ(a.disabled, b.disabled) << i;
    }
}

TEST_F(ControlDefaultsTable, ReloadingStartsFromTheBuiltInPresetOnly)
{
    ASSERT_NO_FATAL_FAILURE(
        start_with("#ControlConfigOverride\n$Name: default\n$Bind Name: Target Next Ship\n  $Key Default: KEY_Y\n"
                   "#End\n#ControlConfigPreset\n$Name: Lefty\n#End\n"));
    ASSERT_EQ(preset_names(), (std::vector<std::string>{"default", "Lefty"}));
    // Set to a key that is neither the built-in KEY_T nor the table's KEY_Y, so any write by the
    // reload would show.
    Control_actions[TARGET_NEXT].key = KEY_U;

    put_table("controlconfigdefaults.tbl", "#ControlConfigPreset\n$Name: Lefty\n#End\n");
    EXPECT_EQ(run_command("load_ccd"), "Default bindings and presets loaded.");
    // The reload has to discard the earlier Lefty first, since a second preset of that name would
    // be refused as a duplicate.
    EXPECT_EQ(preset_names(), (std::vector<std::string>{"default", "Lefty"}));
    EXPECT_EQ(preset_binding(0, TARGET_NEXT).first.btn, KEY_T);
    // The current bindings are not the reader's.
    EXPECT_EQ(Control_actions[TARGET_NEXT].key, KEY_U);

    // A failed read is logged, and the success line is not printed.
    put_table("controlconfigdefaults.tbl", "#ControlConfigPreset\n$Name: Lefty\n#End\n"
                                           "#ControlConfigPreset\n$Name: Lefty\n#End\n");
    LogCapture log;
    EXPECT_EQ(run_command("load_ccd"), "");
    EXPECT_TRUE(contains(log.text(), "Preset group found with same name as existing group: Lefty"));
}

TEST_F(ControlDefaultsTable, SaveThatCannotWriteSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(start_with(""));
    // A folder where the file should go.
    put_file("data/tables/controlconfigdefaults.tbl/keep", "");
    EXPECT_EQ(control_defaults_table_write(), 1);
    EXPECT_EQ(run_command("save_ccd"), "Error: Unable to save Control Configuration Defaults.");
}

// The table is written beside the old one, which the whole new one replaces
// in one rename: the table's name always holds a complete table.
TEST_F(ControlDefaultsTable, SavingReplacesTheTableInOneStep)
{
    ASSERT_NO_FATAL_FAILURE(start_with("#ControlConfigOverride\n$Name: default\n#End\n"));
    // Watching starts after start_with(), so the test's own writing of the table is not among the
    // events.
    kest::testing::FolderEvents events(game_file("data/tables"));
    ASSERT_TRUE(events.watching());
    EXPECT_EQ(run_command("save_ccd"), "Default bindings saved to controlconfigdefaults.tbl");

    // One moved-to event and nothing else: writing to the table directly would add further events
    // under its name.
    EXPECT_EQ(events.take("controlconfigdefaults.tbl"), std::vector<std::string>{"moved-to controlconfigdefaults.tbl"});
    EXPECT_FALSE(std::filesystem::exists(game_file("data/tables/controlconfigdefaults.tbl.tmp")));
    EXPECT_TRUE(contains(kest::testing::read_file(game_file("data/tables/controlconfigdefaults.tbl")),
        "$Bind Name: Target Next Ship\n"));
}

// A full disk and a read-only folder (read-only for root too): the save says
// it failed and the old table stays as it was.
TEST_F(ControlDefaultsTable, ASaveThatCannotBeWrittenWholeKeepsTheOldTable)
{
    // Mounted before the table is written, so that the table lies on the small file system;
    // mounting afterwards would hide it. Where mounting is not possible the test is skipped.
    kest::testing::ScopedSmallFileSystem tables(game_file("data/tables"), 256 * 1024);
    if (!tables.mounted()) {
        GTEST_SKIP() << tables.why_not();
    }
    const std::string table = "#ControlConfigOverride\n$Name: default\n#End\n";
    ASSERT_NO_FATAL_FAILURE(start_with(table));
    const std::string path = game_file("data/tables/controlconfigdefaults.tbl");
    const std::string failed = "Error: Unable to save Control Configuration Defaults.";

    ASSERT_TRUE(tables.fill());
    EXPECT_EQ(run_command("save_ccd"), failed);
    EXPECT_EQ(kest::testing::read_file(path), table);
    // The failed save must also remove its partly written temporary file.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // Space is freed first, so the next failure can come only from the folder being read-only.
    tables.unfill();

    ASSERT_TRUE(tables.make_read_only());
    EXPECT_EQ(run_command("save_ccd"), failed);
    EXPECT_EQ(kest::testing::read_file(path), table);
    ASSERT_TRUE(tables.make_writable());

    // With the folder writable again the same command succeeds, so the two failures left nothing
    // behind that blocks a later save.
    EXPECT_EQ(run_command("save_ccd"), "Default bindings saved to controlconfigdefaults.tbl");
    EXPECT_NE(kest::testing::read_file(path), table);
}

} // namespace
