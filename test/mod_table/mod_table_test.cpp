/*
 * Checks how the game settings tables are read: the defaults with no table, a main table with
 * modular parts on top, odd or broken values, and the two problems that raise a dialog. Tests
 * write tables into a temporary game folder, start the file layer, then read everything through
 * game_settings_init or one file through game_settings_parse. Results land in global variables, so
 * assertions read those globals and the captured log text. Because the globals outlast a test, the
 * fixture saves or clears the ones that would leak into the next.
 */
#include "mod_table/mod_table.h"

#include "cfile/cfile.h"
#include "localization/localize.h"
#include "globalincs/switches.h"
#include "game_folder.h"
#include "kest_testing.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "utils/unicode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace {

using ModLogCapture = kest::testing::LogCapture;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A game folder whose data tables the file layer indexes.
class GameSettings : public ::testing::Test {
protected:
    // The two command line flags are saved before being changed, since tests overwrite them freely
    // and rely on TearDown to put them back.
    void SetUp() override
    {
        m_folder = std::make_unique<kest::testing::GameFolder>();
        m_noninteractive = Cmdline_noninteractive;
        m_noparseerrors = Cmdline_noparseerrors;
        // Parse problems are logged and reading goes on.
        Cmdline_noninteractive = true;
        // Tables add to these lists rather than replace them, so a name left by an earlier test
        // could break the exact comparisons below.
        Ignored_campaign_file_names.clear();
        Ignored_mission_names.clear();
    }

    void TearDown() override
    {
        m_folder.reset();
        Cmdline_noninteractive = m_noninteractive;
        Cmdline_noparseerrors = m_noparseerrors;
        // Some tables here switch Unicode mode on, and the flag is global, so it is turned off for
        // whatever runs next.
        unicode_text_mode = false;
    }

    void put_table(const std::string& name, const std::string& contents) { m_folder->put_table(name, contents); }

    // A failed ASSERT returns from this helper alone, not from the test that called it. Callers
    // therefore wrap it in ASSERT_NO_FATAL_FAILURE, which stops the test as well.
    void start() { ASSERT_EQ(m_folder->start(), 0); }

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
    bool m_noninteractive = false;
    bool m_noparseerrors = false;
};

// No table is put in the folder, so the values seen after game_settings_init are the starting
// point that the other tests measure changes against, such as detail level 3 and directive wait
// time 3000.
TEST_F(GameSettings, BuiltInTextGivesTheDefaults)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The capture has to exist before game_settings_init, because the lines checked below are
    // logged during that call.
    ModLogCapture log;
    game_settings_init();
    const std::string text = log.text();

    EXPECT_STREQ(Default_campaign_file_name, "Morvane2");
    EXPECT_EQ(Game_settings_target_version.major, 2);
    EXPECT_EQ(Game_settings_target_version.minor, 0);
    EXPECT_EQ(Window_icon, "app_icon_sse");
    EXPECT_TRUE(Window_title.empty());
    EXPECT_FALSE(unicode_text_mode);
    EXPECT_EQ(Directive_wait_time, 3000);
    EXPECT_EQ(Default_detail_level, 3);
    EXPECT_FLOAT_EQ(Briefing_window_fov, 0.29375f);
    EXPECT_EQ(Default_ship_select_effect, 2);
    EXPECT_EQ(Default_weapon_select_effect, 2);
    EXPECT_EQ(Default_fiction_viewer_ui, -1);
    EXPECT_EQ(Movie_subtitle_font, "font01.vf");
    EXPECT_FLOAT_EQ(Default_voice_volume, 0.7f);
    EXPECT_TRUE(Ai_framerate_independent_turning);
    EXPECT_EQ(Arc_color_damage_primary_1.blue, 225);
    EXPECT_TRUE(Required_rendering_features.empty());

    EXPECT_TRUE(contains(text, "Game Settings Table: Using Standard Loops For SEXP Arguments\n")) << text;
    EXPECT_TRUE(contains(text, "Game Settings Table: Using standard event chaining behavior\n")) << text;
    EXPECT_TRUE(contains(text, "Game Settings Table: External shaders are DISABLED\n")) << text;
    // A file that fails to parse is reported with these words, as the test with the broken modular
    // part shows, so their absence means the defaults were read to the end.
    EXPECT_FALSE(contains(text, "Unable to parse")) << text;
}

// Reads three files in one pass: the main table, then a-mod.tbm, then b-mod.tbm. Single values are
// overwritten by a later file, while the ignored-name lists grow across files.
TEST_F(GameSettings, MainTableAndModularPartsSetTheSettings)
{
    put_table("game_settings.tbl", "#GAME SETTINGS\n"
                                   "$Target Version:\n +Major: 21\n +Minor: 0\n +Build: 3\n"
                                   "$Window title: XSTR(\"My Mod\", -1)\n"
                                   "$Unicode mode: yes\n"
                                   "#CAMPAIGN SETTINGS\n"
                                   "$Default Campaign File Name: MyCampaign.mc2\n"
                                   "#Ignored Campaign File Names\n"
                                   "$Campaign File Name: Old.MC2\n"
                                   "#SEXP SETTINGS\n"
                                   "$Loop SEXPs Then Arguments: yes\n"
                                   "#GRAPHICS SETTINGS\n"
                                   "$Default Detail Level: 1\n"
                                   "$Requires Rendering Feature: ( \"bptc texture compression\" \"Warp Drive\" )\n"
                                   "#END\n");
    // Sets the detail level to 2 where the main table says 1, and fills sections that the main
    // table leaves out, so both overriding and adding are covered.
    put_table("a-mod.tbm", "#CAMPAIGN SETTINGS\n"
                           "#Ignored Mission File Names\n"
                           "$Mission File Name: Training1.mv2\n"
                           "#GRAPHICS SETTINGS\n"
                           "$Default Detail Level: 2\n"
                           "#NETWORK SETTINGS\n"
                           "$MV2NetD port: 12000\n"
                           "#OTHER SETTINGS\n"
                           "$Default ship select effect: off\n"
                           "$Default fiction viewer UI: trv\n"
                           "$Enable in-game options: yes\n"
                           "#END\n");
    // Adds a second name to the list begun by the main table, this time without an extension.
    put_table("b-mod.tbm", "#CAMPAIGN SETTINGS\n"
                           "#Ignored Campaign File Names\n"
                           "$Campaign File Name: Older\n"
                           "#END\n");
    ASSERT_NO_FATAL_FAILURE(start());
    // Texts read from the table are translated once localisation is part of the program.
    lcl_startup();
    ModLogCapture log;
    game_settings_init();
    const std::string text = log.text();

    EXPECT_EQ(Game_settings_target_version.build, 3);
    EXPECT_TRUE(contains(text, "Game Settings Table: Parsed target version of 21.0.3\n")) << text;
    // The expected title is the text inside XSTR, without the wrapper or its index.
    EXPECT_EQ(Window_title, "My Mod");
    EXPECT_TRUE(unicode_text_mode);
    EXPECT_TRUE(contains(text, "Game settings table: Unicode mode: yes\n")) << text;
    EXPECT_STREQ(Default_campaign_file_name, "MyCampaign");
    EXPECT_TRUE(contains(text, "Removed extension on default campaign file name MyCampaign.mc2\n")) << text;
    // Names are stored in lower case without their extension, in reading order: Old.MC2 from the
    // main table becomes old, then Older from b-mod.tbm becomes older.
    EXPECT_EQ(Ignored_campaign_file_names, (std::vector<std::string>{"old", "older"}));
    EXPECT_EQ(Ignored_mission_names, (std::vector<std::string>{"training1"}));
    EXPECT_TRUE(Reversed_argument_loops);
    EXPECT_TRUE(contains(text, "Game Settings Table: Using Reversed Loops For SEXP Arguments\n")) << text;
    // The table names two features but one entry is expected, so a name that is not recognised is
    // left out and does not stop the rest of the table.
    EXPECT_EQ(Required_rendering_features, (std::vector<int>{13}));
    // The modular part read last wins.
    EXPECT_EQ(Default_detail_level, 2);
    EXPECT_TRUE(contains(text, "Game Settings Table: Setting default detail level to 2 of 0-3\n")) << text;
    EXPECT_EQ(Game_tracker_port, 12000);
    EXPECT_TRUE(contains(text, "Game Settings Table: MV2NetD connecting to port 12000\n")) << text;
    // The word off replaces the default of 2 with 0.
    EXPECT_EQ(Default_ship_select_effect, 0);
    EXPECT_EQ(Default_fiction_viewer_ui, 1);
    EXPECT_TRUE(Using_in_game_options);
    EXPECT_TRUE(contains(text, "Game Settings Table: Using in-game options system.\n")) << text;

    // The target is 21.0.3 and the parts are compared from the major number down. An equal version
    // passes, and 20.9.9 passes because its lower major number decides before the 9s are looked
    // at. 21.0.4 fails on the build and 21.1.0 fails on the minor number.
    EXPECT_TRUE(settings_target_at_least(21, 0, 3));
    EXPECT_TRUE(settings_target_at_least(20, 9, 9));
    EXPECT_FALSE(settings_target_at_least(21, 0, 4));
    EXPECT_FALSE(settings_target_at_least(21, 1, 0));
}

// Runs small tables one at a time through game_settings_parse, each from fresh defaults, and
// checks the resulting globals and, where given, a piece of the log.
TEST_F(GameSettings, EdgeCasesOfOneFile)
{
    struct edge_case {
        const char* name;
        std::string table;
        // Called after the table was parsed. The lambdas need no captures because the settings are
        // globals.
        std::function<void()> check;
        // Text that must appear somewhere in the log, or null when the log is not checked for that
        // case.
        const char* logged;
    };
    const edge_case cases[] = {
        {"28-character campaign name is kept whole",
            "$Default Campaign File Name: abcdefghijklmnopqrstuvwxyz12\n#END\n",
            [] { EXPECT_STREQ(Default_campaign_file_name, "abcdefghijklmnopqrstuvwxyz12"); }, nullptr},
        {"29-character campaign name is cut to 28",
            "$Default Campaign File Name: abcdefghijklmnopqrstuvwxyz123\n#END\n",
            [] { EXPECT_STREQ(Default_campaign_file_name, "abcdefghijklmnopqrstuvwxyz12"); },
            "Token too long: [abcdefghijklmnopqrstuvwxyz123].  Length = 29.  Max is 28."},
        {"detail level 4 keeps 3", "$Default Detail Level: 4\n#END\n",
            [] { EXPECT_EQ(Default_detail_level, 3); }, "Invalid detail level: 4, setting to 3"},
        {"deprecated cutscene token inverts the setting",
            "$Cutscene camera displays HUD: yes\n$Cutscene camera disables HUD: true\n#END\n",
            [] { EXPECT_FALSE(Cutscene_camera_displays_hud); },
            "Game Settings Table: \"$$Cutscene camera disables HUD\" is deprecated in favor of \"$Cutscene camera "
            "displays HUD\"\n"},
        {"deprecated head animation token inverts the setting",
            "$Color head animations with hud colors: no\n#END\n", [] { EXPECT_TRUE(Full_color_head_anis); },
            "Game Settings Table: \"$Color head animations with hud colors\" is deprecated in favor of \"$Full color "
            "head animations\"\n"},
        {"BMPMAN slot limit is read and dropped", "$Briefing Window FOV: 0.5\n$BMPMAN Slot Limit: 8000\n#END\n",
            [] { EXPECT_FLOAT_EQ(Briefing_window_fov, 0.5f); },
            "$BMPMAN Slot Limit is deprecated and should be removed. It is not needed anymore.\n"},
        {"arc colour out of range keeps the colour",
            "$Damage Arc Color:\n+Primary Color Option 1: ( 1 2 300 )\n+Secondary Color Option 1: ( 4 5 6 )\n#END\n",
            [] {
                // One bad component rejects the whole colour: with 1, 2, 300 the red part stays at
                // 64 instead of becoming 1. The next colour in the same table is still read, so
                // its green part is 5.
                EXPECT_EQ(Arc_color_damage_primary_1.red, 64);
                EXPECT_EQ(Arc_color_damage_secondary_1.green, 5);
            },
            "Damage Arc Color: +Primary Color Option 1 is 1, 2, 300. One or more of these values is not within the "
            "range of 0-255. Assuming default color."},
        {"unknown select effect and fiction viewer style change nothing",
            "$Default weapon select effect: MV3\n$Default fiction viewer UI: Scroll\n#END\n",
            [] {
                // Both values equal the defaults, so an unknown word leaves the setting as it was
                // instead of clearing it.
                EXPECT_EQ(Default_weapon_select_effect, 2);
                EXPECT_EQ(Default_fiction_viewer_ui, -1);
            },
            "Unrecognized fiction viewer UI: Scroll"},
        // Tokens are looked for once, in their fixed order: the icon's turn has
        // passed once the Unicode mode was read.
        {"a token out of order is not recognised", "$Unicode mode: yes\n$Window icon: my_icon\n#END\n",
            [] {
                EXPECT_TRUE(unicode_text_mode);
                EXPECT_EQ(Window_icon, "app_icon_sse");
            },
            "Missing required token: [#END]. Found [$Window icon: my_icon] instead."},
        {"only #END changes nothing", "#END\n", [] { EXPECT_STREQ(Default_campaign_file_name, "Morvane2"); },
            nullptr},
        {"turret inaccuracy threshold out of range is logged",
            "$Damage Threshold for Weapons Subsystems to Trigger Turret Inaccuracy: 1.5\n#END\n", [] {},
            "value of 1.50 is not between 0 and 1. Using default value of 0.70.\n"},
    };

    ASSERT_NO_FATAL_FAILURE(start());
    Cmdline_noparseerrors = true;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the defaults back, so that a case does not see what the one before it changed. The
        // case holding only #END depends on this, as the first two cases replace the campaign name
        // it expects to find.
        game_settings_init();
        const std::string name = "case" + std::to_string(n++) + ".tbl";
        put_table(name, c.table);
        // The file was written after the folder had started, so the file layer has to index the
        // folder again before the table can be opened by name.
        cfile_rescan_roots();
        // Created after game_settings_init, so the text holds what this table logged and not the
        // messages from restoring the defaults.
        ModLogCapture log;
        game_settings_parse(name.c_str());
        const std::string text = log.text();
        c.check();
        if (c.logged != nullptr) {
            EXPECT_TRUE(contains(text, c.logged)) << text;
        }
    }
}

// The first part has no #END, so parsing it fails at the end of the file. Settings read before
// that point stay, which is why the wait time is 5000 and not 3000, and the second part is still
// read.
TEST_F(GameSettings, AProblemEndsOnlyThatFile)
{
    put_table("a-mod.tbm", "#HUD SETTINGS\n$Directive Wait Time: 5000\n$Full color head animations: yes\n");
    put_table("b-mod.tbm", "#OTHER SETTINGS\n$Swarmers Lead Targets: yes\n#END\n");
    ASSERT_NO_FATAL_FAILURE(start());
    Cmdline_noparseerrors = true;
    ModLogCapture log;
    game_settings_init();
    const std::string text = log.text();

    EXPECT_TRUE(contains(text, "TABLES: Unable to parse 'a-mod.tbm'!  Error message = ")) << text;
    EXPECT_EQ(Directive_wait_time, 5000);
    EXPECT_TRUE(Full_color_head_anis);
    EXPECT_TRUE(Swarmers_lead_targets);
}

// A table may demand a minimum program version. The running version is 21.1.0.20210204, and a
// higher demand must raise an error while an equal or lower one passes.
TEST_F(GameSettings, ATargetNewerThanTheProgramEndsStartUp)
{
    // The first and fourth rows sit on either side of the limit: revision 20210205 is one above
    // the running revision and fails, 20210204 equals it and passes. In the last two rows a higher
    // minor or major number decides without a revision being given.
    const struct {
        const char* version;
        bool newer;
    } cases[] = {
        {"+Major: 21 +Minor: 1 +Build: 0 +Revision: 20210205", true},
        {"+Major: 2 +Minor: 0 +Build: 0", false},
        {"+Major: 21 +Minor: 1 +Build: 0 +Revision: 0", false},
        {"+Major: 21 +Minor: 1 +Build: 0 +Revision: 20210204", false},
        {"+Major: 21 +Minor: 2 +Build: 0", true},
        {"+Major: 22 +Minor: 0 +Build: 0", true},
    };
    ASSERT_NO_FATAL_FAILURE(start());
    // SetUp turned this on so that problems are merely logged. Here the problem has to reach the
    // dialog code, which the scoped mode below makes throw.
    Cmdline_noninteractive = false;
    kest::testing::ScopedExceptionMode exceptions;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string name = "version" + std::to_string(n++) + ".tbl";
        put_table(name, std::string("$Minimum version: ") + c.version + "\n#END\n");
        cfile_rescan_roots();
        try {
            game_settings_parse(name.c_str());
            // Reached when parsing did not throw, so the row must be one that the program
            // satisfies. The handler below checks the opposite, and together they cover both
            // outcomes.
            EXPECT_FALSE(c.newer);
        } catch (const os::dialogs::ErrorException& e) {
            EXPECT_TRUE(c.newer);
            EXPECT_TRUE(contains(e.what(), "This modification needs at least version ")) << e.what();
            EXPECT_TRUE(contains(e.what(), " of Morvane Open. However, the current is only 21.1.0.20210204!"))
                << e.what();
        }
    }
}

// Expects a warning when a table turns framerate independent turning off and also uses the turn
// time token that depends on it.
TEST_F(GameSettings, RespectingTurnTimeWithoutIndependentTurningWarns)
{
    put_table("turning.tbl", "#OTHER SETTINGS\n$AI use framerate independent turning: no\n"
                             "+AI respect tabled turn time and rotdamp: no\n#END\n");
    ASSERT_NO_FATAL_FAILURE(start());
    // Runs while problems are still only logged, so the exception caught below comes from
    // turning.tbl and not from loading the defaults.
    game_settings_init();
    Cmdline_noninteractive = false;
    kest::testing::ScopedExceptionMode exceptions;
    try {
        game_settings_parse("turning.tbl");
        // FAIL returns from the test at once, so without a warning the final check is not reached.
        FAIL() << "no warning";
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_TRUE(contains(e.what(), "'AI respect tabled turn time and rotdamp' requires 'AI use framerate "
                                       "independent turning' in order to function."))
            << e.what();
    }
    // The default is true, so false shows that the first token was stored before the warning cut
    // the parse short.
    EXPECT_FALSE(Ai_framerate_independent_turning);
}

} // namespace
