// Key and joystick button texts in the four languages and both encodings,
// key texts back to the action whose default key they name, and the current
// binding a key text stands for.
#include "io/keynames.h"

#include "io/controlsconfig.h"
#include "io/key.h"

#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "utils/unicode.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum class lang { english, german, french, polish };

// The texts hang on process-wide flags and tables, so the fixture saves two of the flags, puts
// every test on English with UTF-8, and undoes the tests' changes afterwards. The language flags
// are not saved: teardown leaves English in force.
class KeyNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_xstr_inited = Xstr_inited;
        m_unicode = unicode_text_mode;
        Xstr_inited = true; // the word between key and button is a translated one
        control_defaults_build();
        use(lang::english, true);
    }
    void TearDown() override
    {
        // Passing the saved encoding through use() restores the flag and selects the tables again
        // in one step, so the two cannot disagree after the test.
        use(lang::english, m_unicode);
        Xstr_inited = m_xstr_inited;
        // Tests overwrite keys, buttons, texts and the disabled flag in Control_actions directly.
        // Building the defaults again keeps those edits from reaching the next test.
        control_defaults_build();
        Last_translated_action = -1;
    }

    // English is the state in which all three flags are false. The table selection takes no
    // arguments, so the flags and the encoding must be set before it is called; changing a flag
    // without this last step would leave the former texts in place.
    static void use(lang language, bool utf8)
    {
        Lang_is_german = language == lang::german;
        Lang_is_french = language == lang::french;
        Lang_is_polish = language == lang::polish;
        unicode_text_mode = utf8;
        key_text_tables_select();
    }

private:
    bool m_xstr_inited = false;
    bool m_unicode = false;
};

// A code is a key in the low byte plus modifier bits: 0x3012 is 0x2000 (Alt) + 0x1000 (Shift) +
// 0x12 (E). A modifier key pressed by itself carries its own bit too, yet is named once: 0x102A
// reads "Shift", not "Shift-Shift".
TEST_F(KeyNames, KeyCodesReadInTheCurrentLanguage)
{
    const struct {
        lang language;
        bool utf8;
        int code;
        // Some expected literals are split after a hex escape because the escape takes in every
        // hex digit that follows: in "\x90chap" the c would become part of the number.
        const char* text;
    } cases[] = {
        {lang::english, true, 0x14, "T"},
        {lang::english, true, 0x1014, "Shift-T"},
        {lang::english, true, 0x3012, "Alt-Shift-E"},
        {lang::english, true, 0x4014, "T"}, // Ctrl is not named
        {lang::english, true, 0x102A, "Shift"},
        {lang::english, true, 0x2038, "Alt"},
        {lang::english, true, 0x20B8, "Alt"},
        {lang::english, true, 0x2B, "\\"},
        {lang::english, true, 0xC5, "Num Lock"},
        {lang::english, true, 0x59, ""}, // no key
        {lang::english, true, -1, "None"},
        {lang::french, true, 0x1014, "Maj.-T"},
        {lang::french, true, 0x102A, "Maj."},
        {lang::french, true, KEY_ESC, "Échap"},
        {lang::french, false, KEY_ESC, "\x90" "chap"},
        {lang::german, true, KEY_ENTER, "Eingabe"},
        {lang::german, true, 0x1014, "Shift-T"},
        {lang::german, true, KEY_LBRACKET, "Ü"},
        {lang::german, false, KEY_LBRACKET, "\x9A"},
        {lang::german, false, KEY_BACKSP, "R\x81" "cktaste"},
        {lang::german, true, KEY_PADPERIOD, "Num ,"},
        {lang::german, true, KEY_Y, "Z"},
        {lang::polish, true, KEY_DOWN, "Kursor Dół"},
        {lang::polish, false, KEY_DOWN, "Kursor D\xF3\xB3"},
        {lang::polish, true, KEY_PADPERIOD, "Num ."},
    };
    for (const auto& c : cases) {
        use(c.language, c.utf8);
        // Making a std::string compares the characters; two plain char pointers would be compared
        // by address.
        EXPECT_EQ(std::string(keycode_to_text(c.code)), c.text) << std::hex << c.code;
    }
}

// Indexes count from 0 and texts from 1, so 31 reads "Button 32". Indexes 32 to 35 are the four
// hat directions, and an index outside 0 to 35 gives an empty text, not a null pointer.
TEST_F(KeyNames, JoystickButtonsReadInTheCurrentLanguage)
{
    const struct {
        lang language;
        bool utf8;
        int button;
        const char* text;
    } cases[] = {
        {lang::english, true, 0, "Button 1"},
        {lang::english, true, 31, "Button 32"},
        {lang::english, true, 32, "Hat Back"},
        {lang::english, true, 35, "Hat Right"},
        {lang::english, true, 36, ""},
        {lang::english, true, -1, ""},
        {lang::german, true, 4, "Knopf 5"},
        {lang::german, true, 33, "Hut Vorne"},
        {lang::french, true, 32, "Chapeau Arrière"},
        {lang::french, false, 32, "Chapeau Arri\x8Are"},
        {lang::polish, true, 31, "Przyc.32"},
        {lang::polish, false, 32, "Hat Ty\xB3"},
    };
    for (const auto& c : cases) {
        use(c.language, c.utf8);
        EXPECT_EQ(std::string(joy_button_to_text(c.button)), c.text) << c.button;
    }
}

TEST_F(KeyNames, EnglishTextsWhateverTheLanguage)
{
    use(lang::german, false);
    EXPECT_STREQ(keycode_to_text_english(0x1014), "Shift-T");
    EXPECT_STREQ(keycode_to_text_english(KEY_ENTER), "Enter");
    // The two functions keep their own buffers.
    const char* german = keycode_to_text(KEY_ENTER);
    // Both pointers are fetched before either is compared. With one shared buffer this call would
    // overwrite the German text and the first comparison would read "Enter".
    const char* english = keycode_to_text_english(KEY_ENTER);
    EXPECT_STREQ(german, "Eingabe");
    EXPECT_STREQ(english, "Enter");

    // The fixture does not restore this global, so the test does it itself.
    const int last = keyboard_last_key;
    keyboard_last_key = KEY_E | KEYMOD_SHIFT | KEYMOD_ALT;
    EXPECT_STREQ(last_key_to_text(), "Alt-Shift-E");
    keyboard_last_key = last;
}

TEST_F(KeyNames, KeyTextFindsTheEnabledActionWithThatDefaultKey)
{
    // Current bindings do not count.
    Control_actions[TARGET_NEXT].key = KEY_Y;
    // Pause is now bound to an action but is nobody's default, so the table below expects -1 for
    // it, while "T" must still find TARGET_NEXT although that action now sits on Y.
    Control_actions[MATCH_TARGET_SPEED].key = KEY_PAUSE;

    const struct {
        const char* text;
        // -1 means that no enabled action has the text as its default key. Letter case is ignored,
        // as "shift-t" and "pad 5" show.
        int action;
    } cases[] = {
        {"T", TARGET_NEXT},
        {"shift-t", TARGET_PREV},
        {"Alt-Shift-E", ESCORT_CLEAR},
        {"Alt Shift E", ESCORT_CLEAR}, // any one separator
        {"Shift-Alt-E", -1},           // Alt must come first
        {"Shift", -1},
        {"Alt", -1},
        {"Ctrl-T", -1},
        {"pad 5", VIEW_CENTER},
        {"Alt-A", -1}, // the autopilot's key, but the action starts disabled
        {"Pause", -1}, // no action has it by default
        {"Eingabe", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(action_index_from_key_text(c.text), c.action) << c.text;
    }
    use(lang::german, true);
    // Even with German in force the lookup knows the English key names alone.
    EXPECT_EQ(action_index_from_key_text("Eingabe"), -1);

    // The disabled flag is read at each lookup, so an action drops out at once although its
    // default key is unchanged.
    Control_actions[TARGET_NEXT].disabled = true;
    EXPECT_EQ(action_index_from_key_text("T"), -1);

    // Turns the assertion for a null text into an exception the test can catch.
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(action_index_from_key_text(nullptr), os::dialogs::AssertException);
}

// The text selects an action by its default key, and the result describes what that action is
// bound to now. A successful call also leaves the action's index in Last_translated_action.
TEST_F(KeyNames, KeyTextTranslatesToTheCurrentBinding)
{
    const struct {
        const char* text;
        const char* binding;
        int action;
    } cases[] = {
        {"H", "H or Button 3", TARGET_NEXT_CLOSEST_HOSTILE},
        {"Shift-H", "Shift-H", TARGET_PREV_CLOSEST_HOSTILE},
        {"Q", "Q or Button 8", SHIELD_EQUALIZE},
    };
    for (const auto& c : cases) {
        const char* binding = translate_key_binding_text(c.text);
        ASSERT_NE(binding, nullptr) << c.text;
        EXPECT_STREQ(binding, c.binding);
        EXPECT_EQ(Last_translated_action, c.action);
    }

    // A text that leads to no action gives null and leaves the index of the last success, here
    // from the final table row.
    EXPECT_EQ(translate_key_binding_text("F1"), nullptr);
    EXPECT_EQ(Last_translated_action, SHIELD_EQUALIZE);

    Control_actions[TARGET_NEXT].key = KEY_Y;
    EXPECT_STREQ(translate_key_binding_text("T"), "Y");
    EXPECT_EQ(Last_translated_action, TARGET_NEXT);
    // -1 stands for no key or no button. With one of them missing, the other appears without the
    // joining word; with both missing the text is "None".
    Control_actions[TARGET_NEXT].key = -1;
    Control_actions[TARGET_NEXT].joy_button = 33;
    EXPECT_STREQ(translate_key_binding_text("T"), "Hat Forward");
    Control_actions[TARGET_NEXT].joy_button = -1;
    EXPECT_STREQ(translate_key_binding_text("T"), "None");
}

TEST_F(KeyNames, LongLocalisedBindingIsWhole)
{
    // Both modifiers on a long French key and the hat's longest direction:
    // 43 bytes, past the 39 of the other key texts.
    use(lang::french, true);
    Control_actions[TARGET_NEXT].key = static_cast<std::int16_t>(KEY_RIGHT | KEYMOD_ALT | KEYMOD_SHIFT);
    Control_actions[TARGET_NEXT].joy_button = 32;
    const char* binding = translate_key_binding_text("T");
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(std::string(binding), "Alt-Maj.-Fléche Droite or Chapeau Arrière");
    // In UTF-8 é and è take two bytes each: 4 for "Alt-", 5 for "Maj.-", 14 for the key, 4 for "
    // or " and 16 for the hat make 43.
    EXPECT_EQ(std::string(binding).size(), 43u);
}

TEST_F(KeyNames, ActionTextsGoThroughTheTranslationTableWhenMarked)
{
    EXPECT_STREQ(control_action_text_translated(REARM_MESSAGE), "(Squadmate) Rearm Me");
    EXPECT_STREQ(control_action_text_translated(CUSTOM_CONTROL_5), "Custom Control 5");
    // CCFG_MAX is not a valid action index; it yields an empty text.
    EXPECT_STREQ(control_action_text_translated(CCFG_MAX), "");
    Control_actions[REARM_MESSAGE].text = "Reload";
    // With mode 0 the stored text is returned as it stands, without a table lookup.
    Control_actions[REARM_MESSAGE].xstr_mode = 0;
    EXPECT_STREQ(control_action_text_translated(REARM_MESSAGE), "Reload");
}

} // namespace
