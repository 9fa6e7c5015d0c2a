/*
 * Checks how the localisation layer builds its list of languages, switches between them, loads
 * string tables and finds texts by id. The fixture resets the string tables and the language state
 * around each test, so a test may change these globals freely. Tests that need tables write them
 * with put_table, then call start, then lcl_startup, which fills Lcl_languages; the loaders and
 * lcl_set_language come after that. Problems are read from the captured log while
 * Cmdline_noninteractive is true, and arrive as exceptions once a test clears it under
 * ScopedExceptionMode.
 */
#include "lcl_fixture.h"

#include "osapi/dialogs.h"

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace {

using lcl_testing::LocalizationFiles;
using lcl_testing::LogCapture;

// Keeps the order of Lcl_languages, so one comparison checks names, count and positions. Position
// matters because it is the number lcl_set_language takes: German at 1 is chosen with
// lcl_set_language(1).
std::vector<std::string> language_names()
{
    std::vector<std::string> names;
    for (const auto& record : Lcl_languages) {
        names.emplace_back(record.lang_name);
    }
    return names;
}

using Languages = LocalizationFiles;

TEST_F(Languages, WithoutTablesTheFourBuiltInLanguagesExistAndTheModeIsUntranslated)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The capture has to be open before lcl_startup, since the message about the language is
    // written during that call.
    LogCapture log;
    lcl_startup();
    EXPECT_NE(log.text().find("Setting language to UNTRANSLATED\n"), std::string::npos);

    EXPECT_EQ(language_names(), (std::vector<std::string>{"English", "German", "French", "Polish"}));
    EXPECT_STREQ(Lcl_languages[1].lang_ext, "gr");
    // The first value is the one that becomes lcl_first_special_char when German is chosen. A
    // built-in record holds five values, while a record read from a table ends up with three.
    EXPECT_EQ(Lcl_languages[1].special_char_indexes, (std::vector<ubyte>{164, 0, 176, 0, 0}));
    EXPECT_EQ(Lcl_current_lang, LCL_UNTRANSLATED);
    EXPECT_FALSE(Lang_is_german || Lang_is_french || Lang_is_polish);

    // The untranslated mode stands for English wherever a record is needed.
    char name[LCL_LANG_NAME_LEN + 1];
    lcl_current_language_name(name);
    EXPECT_STREQ(name, "English");
    EXPECT_EQ(lcl_font_special_index(0), 127);
    EXPECT_EQ(lcl_first_special_char, 127);
    char path[MAX_PATH_LEN] = "data\\tables\\ships.tbl";
    // The result is 1 even though the path is left alone, so it does not tell a caller that a
    // folder was inserted.
    EXPECT_EQ(lcl_language_dir_path(path), 1);
    EXPECT_STREQ(path, "data\\tables\\ships.tbl");

    // Unicode mode overrides the language's own index: the same font gives 127 before this line
    // and 0 after it. The fixture puts the mode back.
    unicode_text_mode = true;
    EXPECT_EQ(lcl_font_special_index(0), 0);
}

// English is in the list before any table is read, with an empty extension and index 127. A table
// entry with a known name overwrites that record in place, and a new name is appended. The
// built-in languages join only if the list still has one entry afterwards: German from the table
// makes two, so French and Polish stay out.
TEST_F(Languages, TableLanguagesUpdateOrExtendTheList)
{
    const struct {
        const char* name;
        std::string strings_tbl;
        std::vector<std::string> languages;
        const char* first_ext;
        ubyte first_index;
    } cases[] = {
        // Only English: updated, and still alone, so the built-in ones follow.
        {"english only",
            "#Supported Languages\n$Language: English\n+Extension: en\n+Special Character Index: 130\n#End\n",
            {"English", "German", "French", "Polish"}, "en", 130},
        // A table language: the list is no longer alone, nothing is added.
        {"german from the table",
            "#Supported Languages\n$Language: German\n+Extension: de\n+Special Character Index: 150\n#End\n",
            {"English", "German"}, "", 127},
        // No languages section at all.
        {"no section", "#Something Else\n", {"English", "German", "French", "Polish"}, "", 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put_table("strings.tbl", c.strings_tbl);
        ASSERT_NO_FATAL_FAILURE(start());
        // Each call has to rebuild the list from scratch. The first case leaves English with index
        // 130, yet the second expects 127 again, and the third expects no trace of the second's
        // German extension.
        lcl_startup();
        EXPECT_EQ(language_names(), c.languages);
        EXPECT_STREQ(Lcl_languages[0].lang_ext, c.first_ext);
        EXPECT_EQ(Lcl_languages[0].special_char_indexes[0], c.first_index);
        // Closes the file layer so that the next round can start it again on the rewritten
        // strings.tbl.
        cfile_shutdown();
    }

    // The table's German record: index list v, 0, 176 and checksum 0.
    put_table("strings.tbl",
        "#Supported Languages\n$Language: German\n+Extension: de\n+Special Character Index: 150\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    lcl_startup();
    ASSERT_EQ(Lcl_languages.size(), 2u);
    // The extension tells the two possible German records apart: "de" comes from the table, "gr"
    // would be the built-in one.
    EXPECT_STREQ(Lcl_languages[1].lang_ext, "de");
    EXPECT_EQ(Lcl_languages[1].special_char_indexes, (std::vector<ubyte>{150, 0, 176}));
    EXPECT_EQ(Lcl_languages[1].checksum, 0);
}

// Klingon is defined twice to show the reading order. The main table adds it at position 1, Alpha
// follows at 2, and b-lcl.tbm then changes Klingon's extension from "kl" to "tlh" and its index
// from 140 to 141 without moving it.
TEST_F(Languages, ModularTablesAreReadAfterTheMainTableAndAProblemKeepsWhatWasRead)
{
    put_table("strings.tbl", "#Supported Languages\n$Language: Klingon\n+Extension: kl\n"
                             "+Special Character Index: 140\n$Language: Broken\n#End\n");
    put_table("a-lcl.tbm", "#Supported Languages\n$Language: Alpha\n+Extension: al\n+Special Character Index: 1\n"
                           "#End\n");
    put_table("b-lcl.tbm", "#Supported Languages\n$Language: Klingon\n+Extension: tlh\n"
                           "+Special Character Index: 141\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    Cmdline_noparseerrors = true;
    LogCapture log;
    lcl_startup();
    const std::string text = log.text();

    // "Broken" lacks its extension: the section ends there, Klingon stays.
    EXPECT_NE(text.find("TABLES: Unable to parse 'strings.tbl'!  Error message = "), std::string::npos) << text;
    // The failed entry leaves no half-filled record behind, and the failure in strings.tbl does
    // not stop the modular tables from being read.
    EXPECT_EQ(language_names(), (std::vector<std::string>{"English", "Klingon", "Alpha"}));
    EXPECT_STREQ(Lcl_languages[1].lang_ext, "tlh");
    EXPECT_EQ(Lcl_languages[1].special_char_indexes[0], 141);
}

TEST_F(Languages, ChoosingALanguageSetsItsFlagsAndFolder)
{
    ASSERT_NO_FATAL_FAILURE(start());
    lcl_startup();

    LogCapture log;
    lcl_set_language(1);
    EXPECT_NE(log.text().find("Setting language to German\n"), std::string::npos);
    EXPECT_TRUE(Lang_is_german);
    EXPECT_FALSE(Lang_is_french || Lang_is_polish);
    EXPECT_EQ(lcl_first_special_char, 164);

    char path[MAX_PATH_LEN] = "data\\tables\\ships.tbl";
    // The extension serves as the folder name and goes in after the last separator, or in front
    // when the path has none, as with the bare name below.
    lcl_language_dir_path(path);
    EXPECT_STREQ(path, "data\\tables\\gr\\ships.tbl");
    char bare[MAX_PATH_LEN] = "ships.tbl";
    lcl_language_dir_path(bare);
    EXPECT_STREQ(bare, "gr\\ships.tbl");
    // A path that would no longer fit stays as it was.
    char longest[MAX_PATH_LEN];
    // With its terminator this name fills all but one byte of the buffer, while "gr\" would need
    // three more.
    std::string long_path(MAX_PATH_LEN - 2, 'x');
    std::strcpy(longest, long_path.c_str());
    lcl_language_dir_path(longest);
    EXPECT_EQ(std::string(longest), long_path);

    // Choosing Polish must also clear the German flag, as the flags are separate globals and at
    // most one may be set.
    lcl_set_language(3);
    EXPECT_TRUE(Lang_is_polish);
    EXPECT_FALSE(Lang_is_german);

    // From here a failed assertion is thrown instead of logged, so the test can catch it. The list
    // has four entries, so 7 is past its end.
    Cmdline_noninteractive = false;
    kest::testing::ScopedExceptionMode exceptions;
    try {
        lcl_set_language(7);
        FAIL() << "no assertion";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_NE(std::string(e.what()).find("Attempt to set language to an invalid language"), std::string::npos);
    }
}

// The untranslated mode reads the #English section of strings.tbl and the #default section of the
// external table. The two loaders treat a repeated id differently: in strings.tbl the later entry
// wins, so 2 becomes "Again", while in the external table the first one stays, so 3000 remains
// "Alpha translated".
TEST_F(Languages, StringTablesLoadTheCurrentLanguagesSection)
{
    // Entry 4 has a letter where an offset belongs, which gives the "corrupt" message. Reading
    // goes on after it, or the second entry 2 would not be noticed.
    put_table("strings.tbl", "#German\n"
                             "5, \"Fuenf\"\n"
                             "#English\n"
                             "\n"
                             "1 \"First \\\"quoted\\\"\\nline\"\n"
                             "2 \"With offsets\" 10 20\n"
                             "3 \"One offset\" 7\n"
                             "4 \"Bad\" x\n"
                             "2 \"Again\"\n"
                             "#Polish\n"
                             "6 \"Szesc\"\n");
    put_table("tstrings.tbl", "#default\n"
                              "3000 \"Alpha translated\"\n"
                              "3000 \"Second definition\"\n"
                              "#German\n"
                              "3000 \"Alpha auf Deutsch\"\n");
    ASSERT_NO_FATAL_FAILURE(start());
    lcl_startup();

    LogCapture log;
    lcl_load_strings("strings.tbl");
    lcl_load_external_strings("tstrings.tbl");
    const std::string text = log.text();
    EXPECT_NE(text.find("strings.tbl is corrupt"), std::string::npos) << text;
    EXPECT_NE(text.find("Strings table index 2 used more than once"), std::string::npos) << text;
    EXPECT_NE(text.find("Tstrings table index 3000 used more than once"), std::string::npos) << text;

    // Untranslated: the default wording unless forced.
    EXPECT_STREQ(xstr_text_for_index("One", 1), "One");
    // Escaped quotes and the \n in the table have become real characters.
    EXPECT_STREQ(xstr_text_for_index("One", 1, true), "First \"quoted\"\nline");
    EXPECT_STREQ(xstr_text_for_index("Two", 2, true), "Again");
    // The second entry 2 replaced the whole record, so the first one's offsets 10 and 20 are gone
    // too.
    EXPECT_EQ(lcl_xstr_offset(2, 0), 0);
    EXPECT_EQ(lcl_xstr_offset(3, 0), 7);
    // An entry with a single offset uses it for both positions.
    EXPECT_EQ(lcl_xstr_offset(3, 1), 7);
    EXPECT_STREQ(xstr_text_for_index("Five", 5, true), "Five"); // another language's section
    EXPECT_STREQ(xstr_text_for_index("Six", 6, true), "Six");

    // Tags translate only while a language is selected.
    char out[64];
    int id = 0;
    localize_xstr_text("XSTR(\"Alpha\", 3000)", out, sizeof(out) - 1, &id);
    EXPECT_STREQ(out, "Alpha");
    // Only the selected language changes here. The external strings loaded earlier stay in place
    // and now take effect.
    lcl_set_language(LCL_DEFAULT);
    localize_xstr_text("XSTR(\"Alpha\", 3000)", out, sizeof(out) - 1, &id);
    EXPECT_STREQ(out, "Alpha translated");
    EXPECT_EQ(id, 3000);
    std::string s;
    // Id -1 marks a text without a translation, so the tag's own wording is used even with a
    // language selected.
    localize_xstr_string("XSTR(\"Alpha\", -1)", s, &id);
    EXPECT_EQ(s, "Alpha");
    EXPECT_EQ(id, -1);
}

// Ids in strings.tbl have an upper limit, which 1700 exceeds, whereas the external table is keyed
// by id and takes 3000 in the test above. A negative id ends the reading of an external table: 7,
// read before it, is kept and 8 is not reached. A missing section is only logged.
TEST_F(Languages, StringTableEdges)
{
    put_table("strings.tbl", "#English\n1700 \"Out of range\"\n");
    put_table("bad-ids.tbl", "#default\n7 \"Seven\"\n-3 \"Negative\"\n8 \"Never read\"\n");
    put_table("nosection.tbl", "#French\n1 \"Un\"\n");
    ASSERT_NO_FATAL_FAILURE(start());
    lcl_startup();

    LogCapture log;
    lcl_load_external_strings("bad-ids.tbl");
    lcl_load_strings("nosection.tbl");
    const std::string text = log.text();
    EXPECT_NE(text.find("Invalid tstrings table index specified (-3). The index must be positive."), std::string::npos)
        << text;
    EXPECT_NE(text.find("Language tag #English not found in nosection.tbl\n"), std::string::npos) << text;
    EXPECT_EQ(Lcl_ext_table.count(7), 1u);
    EXPECT_EQ(Lcl_ext_table.count(8), 0u);

    Cmdline_noninteractive = false;
    kest::testing::ScopedExceptionMode exceptions;
    try {
        lcl_load_strings("strings.tbl");
        FAIL() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid strings table index specified (1700)"), std::string::npos);
    }
}

TEST_F(Languages, LookupsByIdWithAnEmptyTable)
{
    LogCapture log;
    // An ordinary lookup in untranslated mode returns the given wording without reporting the
    // empty entry; only a forced lookup reports it.
    EXPECT_STREQ(XSTR("Primary", 396), "Primary");
    EXPECT_EQ(log.text().find("No XSTR entry"), std::string::npos);

    LogCapture forced;
    EXPECT_STREQ(xstr_text_for_index("Secondary", 397, true), "Secondary");
    // A negative index is never reported as missing, even when forced, because it stands for "no
    // entry".
    EXPECT_STREQ(xstr_text_for_index("Negative", -1, true), "Negative");
    const std::string text = forced.text();
    EXPECT_NE(text.find("No XSTR entry in strings.tbl for index 397\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("index -1"), std::string::npos) << text;
}

TEST_F(Languages, LookupByIdBeforeLocalisationStartedTraps)
{
    Xstr_inited = false;
    // The lookup runs in a child process, so the trap ends that process and not the test run.
    EXPECT_EXIT(xstr_text_for_index("Bonus", 398), ::testing::KilledBySignal(SIGTRAP), "");
}

TEST_F(Languages, TheProbeNotesTagsThatATranslationWouldChange)
{
    // Id 40 has a translation that differs from the tag's own text, and id 41, used further down,
    // has none. That difference is what raises the flag.
    Lcl_ext_table.emplace(40, "Translated");
    bool changed = false;
    Lcl_translation_probe = &changed;
    char out[4];
    int id = 0;

    // The probe resolves as English; the current (untranslated) result follows,
    // cut to the buffer without a warning.
    EXPECT_EQ(localize_xstr_text("XSTR(\"Own text\", 40)", out, sizeof(out) - 1, &id), 1);
    EXPECT_TRUE(changed);
    EXPECT_STREQ(out, "Own");
    EXPECT_EQ(Parse_warning_count, 0);
    // Resolving as English must not leave English selected.
    EXPECT_EQ(Lcl_current_lang, LCL_UNTRANSLATED);

    // Cleared by hand, so that the check below speaks for this lookup alone.
    changed = false;
    std::string s;
    localize_xstr_string("XSTR(\"Other\", 41)", s, &id);
    EXPECT_FALSE(changed);
    EXPECT_EQ(s, "Other");

    // In English the probe's own result is kept.
    ASSERT_NO_FATAL_FAILURE(start());
    // The entry for id 40 must outlive this call, since the lookup below still expects
    // "Translated".
    lcl_startup();
    lcl_set_language(LCL_DEFAULT);
    localize_xstr_string("XSTR(\"Own text\", 40)", s, &id);
    EXPECT_TRUE(changed);
    EXPECT_EQ(s, "Translated");
}

// Each label is tried first in untranslated mode and then in German. A known label is replaced as
// a whole, so "gas collector 2" loses its number, and an unknown one such as "hull" passes through
// unchanged.
TEST_F(Languages, SubsystemLabelsAndNameRewrites)
{
    const struct {
        const char* label;
        const char* english;
        const char* german;
    } labels[] = {
        {"communication", "comm", "Kommunikation"},
        {"navigation array", "nav", "Navigation"},
        {"gas collector 2", "collector", "Gassammler"},
        {"Communication", "Communication", "Kommunikation"}, // the English test is case-sensitive
        {"reactor", "reactor", "Reaktor"},
        {"hull", "hull", "hull"},
    };
    ASSERT_NO_FATAL_FAILURE(start());
    lcl_startup();
    for (const auto& c : labels) {
        char label[NAME_LENGTH];
        // The label is rewritten in place, so each try needs a fresh, writable copy with room for
        // a longer word.
        std::strcpy(label, c.label);
        translate_subsystem_label(label);
        EXPECT_STREQ(label, c.english);
    }
    lcl_set_language(1);
    for (const auto& c : labels) {
        char label[NAME_LENGTH];
        std::strcpy(label, c.label);
        translate_subsystem_label(label);
        EXPECT_STREQ(label, c.german);
    }

    char name[NAME_LENGTH] = "Big Cargo 12";
    // Here the number is kept, but the words before it give way to one: "Big Cargo 12" becomes
    // "Fracht 12".
    translate_target_name_german(name);
    EXPECT_STREQ(name, "Fracht 12");
    char polish[NAME_LENGTH] = "Cargo 1";
    translate_target_name_polish(polish); // German is the language: unchanged
    EXPECT_STREQ(polish, "Cargo 1");
    char weapon[NAME_LENGTH] = "Mass Driver";
    translate_weapon_name_german(weapon);
    EXPECT_STREQ(weapon, "Massebeschleuniger");
}

} // namespace
