/*
 * Covers the command line from the registered switches to the settings they produce. The switches
 * sit in a circular list headed by Parm_list; a parse reads the switch file, then the arguments,
 * and applies the values to the Cmdline_ globals. What a parse found is forgotten by the next one,
 * but the settings stay, so tests that compare several command lines reset them in between.
 * Problems show up as message boxes, as exceptions inside a ScopedExceptionMode, or as lines in
 * the debug log.
 */
#include "cmdline/cmdline.h"

#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include "globalincs/switches.h"

#include "cmdline_fixture.h"
#include "kest_testing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using kest::testing::read_file;
using kest::testing::ScopedExceptionMode;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The full registry in list order, which is also the order in which passed switches are logged.
// Adding, removing or moving a switch means changing this table, and the counts of 132 and 133 in
// the tests below go with it.
const char* const Cmdline_test_expected_order[] = {"-connect", "-gamename", "-password", "-allowabove", "-allowbelow",
    "-standalone", "-nosound", "-nomusic", "-no_enhanced_sound", "-startgame", "-closed", "-restricted", "-port",
    "-multilog", "-pofspew", "-weaponspew", "-coords", "-timeout", "-32bit", "-fov", "-clipdist", "-spec_static",
    "-spec_point", "-spec_tube", "-ambient_factor", "-noenv", "-noglow", "-nomotiondebris", "-noscalevid", "-nospec",
    "-emissive_light", "-nonormal", "-noheight", "-3dshockwave", "-soft_particles", "-no_post_process",
    "-bloom_intensity", "-aa", "-aa_preset", "-fxaa", "-fxaa_preset", "-smaa", "-smaa_preset", "-fb_explosions",
    "-fb_thrusters", "-nolightshafts", "-shadow_quality", "-enable_shadows", "-no_deferred", "-anisotropic_filter",
    "-no_fps_capping", "-no_vsync", "-ballistic_gauge", "-dualscanlines", "-orbradar", "-rearm_timer", "-targetinfo",
    "-3dwarp", "-ship_choice_3d", "-weapon_choice_3d", "-warp_flash", "-no_ap_interrupt", "-stretch_menu",
    "-no_screenshake", "-voicer", "-mod", "-almission", "-ingame_join", "-mpnoreturn", "-cap_object_update",
    "-gateway_ip", "-portable_mode", "-loadallweps", "-nomovies", "-no_set_gamma", "-disable_fbo", "-disable_pbo",
    "-mipmap", "-ati_swap", "-no_3d_sound", "-use_gldrawelements", "-keyboard_layout", "-gl_finish", "-no_geo_effects",
    "-set_cpu_affinity", "-nograb", "-noshadercache", "-fix_registry", "-start_mission", "-dis_collisions",
    "-dis_weapons", "-noparseerrors", "-extra_warn", "-fps", "-bmpmanusage", "-pos", "-stats", "-save_render_target",
    "-window", "-fullscreen_window", "-res", "-center_res", "-verify_rks", "-parse_cmdline_only", "-reparse_mainhall",
    "-profile_write_file", "-no_unfocused_pause", "-benchmark_mode", "-noninteractive", "-json_profiling",
    "-show_video_info", "-profile_frame_time", "-debug_window", "-gr_debug", "-stdout_log", "-get_flags",
    "-output_sexps", "-output_scripting", "-output_script_json", "-spec", "-glow", "-normal", "-env", "-tbp", "-jpgtga",
    "-nohtl", "-brief_lighting", "-snd_preload", "-missile_lighting", "-cache_bitmaps", "-no_emissive_light",
    "-post_process"};

// Starts after Parm_list and stops on coming back to it. The head has a null name, which must not
// reach the string constructor.
std::vector<std::string> cmdline_test_registered_names()
{
    std::vector<std::string> names;
    for (const cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
        names.emplace_back(parm->name);
    }
    return names;
}

std::string cmdline_test_forced(const char* key)
{
    for (const cmdline_enforced_option& option : cmdline_enforced_options()) {
        if (option.key == key) {
            return option.json;
        }
    }
    return "<none>";
}

} // namespace

// ---- Registry ----

TEST(CmdlineRegistry, AllSwitchesAreRegisteredBeforeMainInTableOrder)
{
    const std::vector<std::string> expected(std::begin(Cmdline_test_expected_order), std::end(Cmdline_test_expected_order));
    ASSERT_EQ(expected.size(), 132u);
    EXPECT_EQ(cmdline_test_registered_names(), expected);

    // The list is circular in both directions and Parm_list carries no name.
    EXPECT_EQ(Parm_list.name, nullptr);
    // Together with the tail check below this ties both ends of the list to the head.
    EXPECT_EQ(Parm_list.next->prev, &Parm_list);
    EXPECT_STREQ(Parm_list.prev->name, "-post_process");
}

TEST(CmdlineRegistry, KindsStackingAndHelpTexts)
{
    int stacking = 0;
    for (const cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
        stacking += parm->stacks ? 1 : 0;
    }
    // A stacking switch joins repeated values instead of replacing them. One switch does so, and
    // the next line shows that it is -mod.
    EXPECT_EQ(stacking, 1);
    EXPECT_TRUE(CmdlineTest::find("-mod")->stacks);

    // A sample of each argument kind and of the ways a help text turns out: a real one, an empty
    // one, the "Deprecated" mark and the placeholder used when none was given.
    const struct {
        const char* name;
        int kind;
        const char* help;
    } cases[] = {
        {"-nospec", AT_NONE, "Disable specular"}, // from the launcher table
        {"-fov", AT_FLOAT, "Vertical field-of-view factor"},
        {"-port", AT_INT, "Multiplayer network port"},
        {"-gateway_ip", AT_STRING, "Set gateway IP address"},
        {"-emissive_light", AT_NONE, "Enable emissive light from ships"},
        {"-no_post_process", AT_NONE, "Disables post-processing"},
        {"-fxaa", AT_NONE, "UNKNOWN - FIXME!"},
        {"-shadow_quality", AT_INT, "UNKNOWN - FIXME!"},
        {"-stdout_log", AT_NONE, "UNKNOWN - FIXME!"},
        {"-multilog", AT_NONE, ""},
        {"-32bit", AT_NONE, "Deprecated"},
        {"-no_emissive_light", AT_NONE, "Deprecated"},
        {"-get_flags", AT_STRING, "Output the launcher flags file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cmdline_parm* parm = CmdlineTest::find(c.name);
        ASSERT_NE(parm, nullptr);
        EXPECT_EQ(parm->arg_type, c.kind);
        EXPECT_STREQ(parm->help, c.help);
    }
}

TEST(CmdlineRegistry, BadRecordsAreCodingErrorsAndLateRecordsJoinAtTheTail)
{
    ScopedExceptionMode exceptions;
    try {
        // The constructor registers the record, so it has to refuse a bad name before linking it
        // in. The count after both attempts shows that neither left an entry behind.
        cmdline_parm bad("nodash", "x", AT_NONE);
        FAIL() << "a name without '-' was accepted";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_THAT(e.what(), HasSubstr("Coding error! cmdline_parm's must start with a '-'"));
    }
    try {
        cmdline_parm bad(nullptr, "x", AT_NONE);
        FAIL() << "a record without a name was accepted";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_THAT(e.what(), HasSubstr("Coding error! cmdline_parm's must have a non-NULL name"));
    }
    EXPECT_EQ(cmdline_test_registered_names().size(), 132u);

    {
        // The record takes itself off the list when it is destroyed at the end of the block;
        // otherwise the list would point at a dead local. The null help text turns into the
        // placeholder.
        cmdline_parm late("-late_switch", nullptr, AT_INT);
        EXPECT_EQ(Parm_list.prev, &late);
        EXPECT_STREQ(late.help, "UNKNOWN - FIXME!");
        EXPECT_EQ(cmdline_test_registered_names().size(), 133u);
    }
    EXPECT_EQ(cmdline_test_registered_names().size(), 132u);
    EXPECT_STREQ(Parm_list.prev->name, "-post_process");
}

TEST_F(CmdlineTest, GettersCheckTheKindAndTheValue)
{
    // Parsed before the exception mode starts, so a report from here would not be taken for one
    // from the getters.
    ASSERT_TRUE(parse({"-fov", "1.5", "-gamename", "x"}));
    ScopedExceptionMode exceptions;
    const cmdline_parm* fov = find("-fov");
    EXPECT_FLOAT_EQ(fov->get_float(), 1.5f);
#if !defined(NDEBUG)
    // The kind check exists in builds without NDEBUG, so the test is compiled under the same
    // condition.
    try {
        (void)fov->str();
        FAIL() << "str() on a float switch passed";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_THAT(e.what(), HasSubstr("Coding error! Cmdline arg (-fov) called cmdline_parm::str() with invalid "
                                        "arg_type (FLOAT)"));
    }
#endif
    // No -port was passed, so the kind is right but there is no value to read.
    EXPECT_THROW((void)find("-port")->get_int(), os::dialogs::ErrorException);
}

// ---- Reading ----

TEST_F(CmdlineTest, SwitchFileComesBeforeTheArguments)
{
    ASSERT_NO_FATAL_FAILURE(write_switch_file("-mod a -gamename from_file -nomusic\n-nosound on the second line\n"));
    ASSERT_TRUE(parse({"-mod", "b,c", "-GAMENAME", "from_args"}));

    // -mod stacks, so the value from the file comes first and the arguments are added: "a" and
    // "b,c" make "a,b,c". -gamename does not stack, so the later value wins. Its capitals show
    // that case does not matter in switch names.
    EXPECT_EQ(Cmdline_mod, "a,b,c");
    EXPECT_EQ(Cmdline_game_name, "from_args");
    EXPECT_TRUE(Cmdline_nomusic);
    EXPECT_FALSE(Cmdline_nosound) << "only the first line of the switch file counts";
}

TEST_F(CmdlineTest, SwitchFileIsSkippedOnlyForTheExactSkipSwitches)
{
    // The skip switch must match letter for letter. In capitals it does not keep the file from
    // being read, although other switches are found in either case.
    const struct {
        const char* argument;
        bool file_read;
    } cases[] = {
        {"-parse_cmdline_only", false},
        {"-PARSE_CMDLINE_ONLY", true},
        {"-nosound", true},
    };
    ASSERT_NO_FATAL_FAILURE(write_switch_file("-nomusic"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // Settings survive a parse, so without the reset the later cases could pass on a flag left
        // by an earlier one. Portable mode has to be set again afterwards, as it decides where the
        // switch file is looked for.
        cmdline_reset_settings_for_tests();
        Cmdline_portable_mode = true;
        ASSERT_TRUE(parse({c.argument}));
        EXPECT_EQ(find("-nomusic")->found(), c.file_read);
        EXPECT_EQ(Cmdline_nomusic, c.file_read);
    }
}

TEST_F(CmdlineTest, SwitchFileTokensHonourQuotes)
{
    // A quoted switch name still counts as a switch, an empty pair of quotes is no value, and a
    // tab separates like a blank. A closing quote ends the token even when a letter follows.
    // Inside a word the opening quote stays in the value, the blank after it is kept and the
    // closing quote is dropped: x"y z" gives x"y z.
    const struct {
        const char* line;
        const char* mod;
        const char* game_name;
    } cases[] = {
        {"\"-gamename\" word", "", "word"},
        {"-mod \"two words\"", "two words", ""},
        {"-gamename \"\" name", "", "name"},
        {"-gamename\t\"a b\"c", "", "a b"},
        {"-mod x\"y z\" -gamename g", "x\"y z", "g"},
        {"   ", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        cmdline_reset_settings_for_tests();
        Cmdline_portable_mode = true;
        ASSERT_NO_FATAL_FAILURE(write_switch_file(c.line));
        // Takes effect in the first round; later calls return at once because the capture is
        // already on.
        capture_boxes(); // "c" after a closing quote is a stray word, never reported
        ASSERT_TRUE(parse({}));
        EXPECT_EQ(Cmdline_mod, c.mod);
        EXPECT_EQ(Cmdline_game_name, c.game_name);
        EXPECT_TRUE(boxes().empty());
    }
}

TEST_F(CmdlineTest, ValuesFollowTheirSwitchUnlessTheyBeginWithADash)
{
    // The first argument has the form macOS has used for the process number it hands to programs
    // started from the Finder; the parse has to get past it.
    ASSERT_TRUE(parse({"-psn_0_12345", "-nosound", "plainword", "-NOMUSIC", "-gamename", "first", "-gamename"}));
    EXPECT_TRUE(Cmdline_nosound);
    EXPECT_TRUE(Cmdline_nomusic);
    // A switch that takes no value still keeps the word that follows it, and is applied all the
    // same.
    EXPECT_STREQ(find("-nosound")->args->c_str(), "plainword");
    // The next argument begins with a dash, so it is read as a switch and not as a value.
    EXPECT_FALSE(find("-nomusic")->has_value());
    EXPECT_EQ(Cmdline_game_name, "first") << "a repeated switch without a value keeps its value";

    // A second parse starts from scratch.
    ASSERT_TRUE(parse({}));
    // What was found belongs to one parse. The Cmdline_ settings, by contrast, keep what earlier
    // parses gave them.
    EXPECT_FALSE(find("-nosound")->found());
    EXPECT_FALSE(find("-gamename")->has_value());
}

TEST_F(CmdlineTest, UnknownSwitchesAreEachReportedAndStartUpGoesOn)
{
    capture_boxes();
    ASSERT_TRUE(parse({"-clientdamage", "-tablecrcs", "stray", "-missioncrcs", "-nosound"}));
    // Three boxes for four unknown words: "stray" has no dash and passes without a report.
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[0].text, "Unrecognized command line parameter -clientdamage.");
    EXPECT_EQ(boxes()[0].title, "Information");
    EXPECT_EQ(boxes()[0].flags, static_cast<Uint32>(SDL_MESSAGEBOX_INFORMATION));
    EXPECT_EQ(boxes()[1].text, "Unrecognized command line parameter -tablecrcs.");
    EXPECT_EQ(boxes()[2].text, "Unrecognized command line parameter -missioncrcs.");
    // The known switch after the unknown ones is still applied.
    EXPECT_TRUE(Cmdline_nosound);
}

TEST_F(CmdlineTest, UnknownSwitchThrowsInExceptionModeAndANegativeNumberIsNoValue)
{
    ScopedExceptionMode exceptions;
    try {
        // The dash makes -5 a switch of its own, so it is reported as unknown and -fov is left
        // without a value. A negative number can therefore not be passed as a separate argument.
        parse({"-fov", "-5"});
        FAIL() << "-5 was not reported";
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_STREQ(e.what(), "Unrecognized command line parameter -5.");
    }
    EXPECT_FALSE(find("-fov")->has_value());

    // A long unknown name is reported whole.
    const std::string long_name = "-" + std::string(600, 'x');
    try {
        parse({long_name});
        FAIL();
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_EQ(std::string(e.what()), "Unrecognized command line parameter " + long_name + ".");
    }
}

TEST_F(CmdlineTest, MissingValueIsFatalWhenApplied)
{
    ScopedExceptionMode exceptions;
    // The list mixes kinds: a float, two plain strings, a number and a resolution. Because each
    // parse starts afresh, the switch from the round before does not cause the next error.
    for (const char* name : {"-fov", "-gamename", "-port", "-keyboard_layout", "-res"}) {
        SCOPED_TRACE(name);
        try {
            parse({name});
            FAIL() << "no error";
        } catch (const os::dialogs::ErrorException& e) {
            EXPECT_THAT(e.what(), HasSubstr(std::string("The flag is '") + name + "', make sure"));
            EXPECT_THAT(e.what(), HasSubstr("remove the flag manually from <Morvane directory>/data/cmdline_mvo.cfg"));
        }
    }
    // Optional values.
    EXPECT_NO_THROW(parse({"-weaponspew"}));
    // The switch alone selects 1, and the value ALL selects 2.
    EXPECT_EQ(Cmdline_spew_weapon_stats, 1);
    EXPECT_NO_THROW(parse({"-weaponspew", "ALL"}));
    EXPECT_EQ(Cmdline_spew_weapon_stats, 2);
}

// ---- Help ----

TEST_F(CmdlineTest, HelpPrintsTheSwitchesAndEndsTheProgram)
{
    // Death tests run the test again in a new process, with its own scratch
    // folder; the output goes where both processes find it.
    const std::string out = (start_dir() / "cmdline_help.txt").string();
    // The program has to end with code 0 inside parse(); coming back from it would fail the check.
    // The empty pattern accepts whatever goes to the error stream.
    EXPECT_EXIT(
        {
            if (std::freopen(out.c_str(), "w", stdout) == nullptr) {
                // Any code other than 0 will do here: it makes a failed redirection fail the test
                // instead of passing for a normal exit.
                std::_Exit(3);
            }
            parse({"-nosound", "-H"});
        },
        ::testing::ExitedWithCode(0), "");

    // The child process has ended by now, so its output is complete in the file.
    const std::string help = read_file(out);
    EXPECT_EQ(help, cmdline_help_text());
    // rfind with position 0 tests that the text starts with the version line, without searching
    // the rest.
    EXPECT_EQ(help.rfind("Morvane 2 Open, version 21.1.0.20210204_4f1e2d3c0\n", 0), 0u);
    EXPECT_THAT(help, HasSubstr("\n\nUsage: mv2_open [options]\n    [ -connect ]"));
    // Names padded to 36 columns, or to 24 with the kind padded to 8.
    EXPECT_THAT(help, HasSubstr("\n    [ -nosound ]" + std::string(28, ' ') + "- Disable all sound\n"));
    // -fov has 4 characters, so 20 blanks bring it to 24; FLOAT with 3 more characters and STRING
    // with 2 both come to 8. In the line above, -nosound has 8 characters and takes 28 blanks to
    // reach 36.
    EXPECT_THAT(help, HasSubstr("\n    [ -fov ]" + std::string(20, ' ') + "[ FLOAT ]   - Vertical field-of-view factor\n"));
    EXPECT_THAT(help, HasSubstr("\n    [ -mod ]" + std::string(20, ' ') + "[ STRING ]  - List of folders"));
    // Switches whose help is "Deprecated" stay registered and are accepted, but the help does not
    // list them.
    EXPECT_THAT(help, Not(HasSubstr("-32bit")));
    EXPECT_THAT(help, Not(HasSubstr("Deprecated")));
    EXPECT_EQ(help.substr(help.size() - 2), "\n\n");
}

TEST_F(CmdlineTest, HelpRequestInTheSwitchFileEndsTheProgramBeforeArgumentsAreRead)
{
    // The switch file is handled first, so its help request ends the program while the unknown
    // argument is still unread.
    ASSERT_NO_FATAL_FAILURE(write_switch_file("-?"));
    EXPECT_EXIT(
        {
            std::freopen("/dev/null", "w", stdout);
            parse({"-no_such_switch"});
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- Applying ----

TEST_F(CmdlineTest, TextValuesAreCutAndNumbersClamped)
{
    // The limit is not the length a cut leaves: 32 characters are kept whole, while 33 are cut to
    // 31. The password behaves the same way, with 16 kept whole and 17 cut to 15.
    const std::string name32(32, 'n');
    ASSERT_TRUE(parse({"-gamename", name32, "-password", std::string(16, 'p'), "-cap_object_update", "7", "-port", "7808"}));
    EXPECT_EQ(Cmdline_network_port, 7808);
    EXPECT_EQ(Cmdline_game_name, name32);
    EXPECT_EQ(Cmdline_game_password, std::string(16, 'p'));
    // 7 is above the range and comes down to 3; the 1 passed further below is kept.
    EXPECT_EQ(Cmdline_object_update_cap, 3);

    ASSERT_TRUE(parse({"-gamename", name32 + "x", "-password", std::string(17, 'p'), "-cap_object_update", "1"}));
    EXPECT_EQ(Cmdline_game_name, std::string(31, 'n'));
    EXPECT_EQ(Cmdline_game_password, std::string(15, 'p'));
    EXPECT_EQ(Cmdline_object_update_cap, 1);

    ASSERT_TRUE(parse({"-fov", "0.05", "-clipdist", "2.5", "-ambient_factor", "40", "-bloom_intensity", "70",
        "-anisotropic_filter", "8", "-spec_point", "0.5", "-spec_static", "0.25", "-spec_tube", "2"}));
    // 0.05 is too small and comes out as 0.75, while the 1.2 at the end of the test is taken as it
    // is.
    EXPECT_FLOAT_EQ(Cmdline_fov, 0.75f);
    EXPECT_FLOAT_EQ(Cmdline_clip_distance, 2.5f);
    EXPECT_EQ(Cmdline_ambient_factor, 40);
    EXPECT_EQ(Cmdline_bloom_intensity, 70);
    EXPECT_EQ(Cmdline_anisotropic_level, 8);
    EXPECT_FLOAT_EQ(Cmdline_spec_point, 0.5f);
    EXPECT_FLOAT_EQ(Cmdline_spec_static, 0.25f);
    EXPECT_FLOAT_EQ(Cmdline_spec_tube, 2.0f);

    ASSERT_TRUE(parse({"-fov", "1.2"}));
    EXPECT_FLOAT_EQ(Cmdline_fov, 1.2f);
}

TEST_F(CmdlineTest, ModListSkipsOnlyEmptyItems)
{
    // Empty items vanish wherever they stand, at the start, in the middle or at the end, and the
    // blank after the last name is dropped too.
    const struct {
        const char* value;
        const char* list;
    } cases[] = {
        {"a,,b", "a,b"},
        {"a,b ", "a,b"},
        {",a", "a"},
        {"a,b,", "a,b"},
        {"one", "one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(parse({"-mod", c.value}));
        // No reset is needed between the cases: the list is built anew by each parse, so "one"
        // does not follow the names from the case before.
        EXPECT_EQ(Cmdline_mod, c.list);
    }
}

TEST_F(CmdlineTest, AntiAliasingModeFollowsTheSwitchesInOrder)
{
    // -aa alone means the lowest SMAA mode. A preset out of range, such as 9 with -aa_preset,
    // leaves the mode as it was, while 9 with -smaa_preset gives the highest. -aa_preset works
    // without -aa, but -smaa_preset without -smaa changes nothing. When two families are passed,
    // FXAA replaces the -aa mode and SMAA replaces FXAA.
    const struct {
        std::vector<std::string> args;
        int mode;
    } cases[] = {
        {{}, AA_MODE_NONE},
        {{"-aa"}, AA_MODE_SMAA_LOW},
        {{"-aa_preset", "5"}, AA_MODE_SMAA_HIGH},
        {{"-aa", "-aa_preset", "9"}, AA_MODE_SMAA_LOW},
        {{"-fxaa"}, AA_MODE_FXAA_MEDIUM},
        {{"-fxaa", "-fxaa_preset", "0"}, AA_MODE_FXAA_LOW},
        {{"-fxaa", "-fxaa_preset", "5"}, AA_MODE_FXAA_MEDIUM},
        {{"-fxaa", "-fxaa_preset", "7"}, AA_MODE_FXAA_HIGH},
        {{"-smaa"}, AA_MODE_SMAA_MEDIUM},
        {{"-smaa", "-smaa_preset", "2"}, AA_MODE_SMAA_HIGH},
        {{"-smaa", "-smaa_preset", "9"}, AA_MODE_SMAA_ULTRA},
        {{"-aa", "-smaa_preset", "1"}, AA_MODE_SMAA_LOW},
        {{"-aa", "-fxaa"}, AA_MODE_FXAA_MEDIUM},
        {{"-fxaa", "-smaa"}, AA_MODE_SMAA_MEDIUM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The mode chosen by one case would otherwise still stand when the next one is applied.
        cmdline_reset_settings_for_tests();
        Cmdline_portable_mode = true;
        ASSERT_TRUE(parse(c.args));
        EXPECT_EQ(Cmdline_aa_mode, c.mode);
    }
}

TEST_F(CmdlineTest, ShadowQuality)
{
    // -enable_shadows alone means quality 2. A quality that is passed as well has the last word: 0
    // turns shadows off again, and so does the invalid 7.
    const struct {
        std::vector<std::string> args;
        int quality;
    } cases[] = {
        {{"-enable_shadows"}, 2},
        {{"-shadow_quality", "3"}, 3},
        {{"-enable_shadows", "-shadow_quality", "7"}, 0},
        {{"-enable_shadows", "-shadow_quality", "0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        cmdline_reset_settings_for_tests();
        Cmdline_portable_mode = true;
        ASSERT_TRUE(parse(c.args));
        EXPECT_EQ(Cmdline_shadow_quality, c.quality);
    }
}

TEST_F(CmdlineTest, FullscreenWindowWinsOverWindowInFlagsAndOption)
{
    ASSERT_TRUE(parse({"-window"}));
    EXPECT_TRUE(Cmdline_window);
    EXPECT_FALSE(Cmdline_fullscreen_window);
    // The forced options hold JSON text, so the window mode is compared as a string: "0" for a
    // window, "1" for a full-screen window.
    EXPECT_EQ(cmdline_test_forced("Graphics.WindowMode"), "0");

    cmdline_reset_settings_for_tests();
    Cmdline_portable_mode = true;
    ASSERT_TRUE(parse({"-window", "-fullscreen_window"}));
    // The losing flag is cleared too, so code that looks at Cmdline_window alone does not see a
    // contradiction.
    EXPECT_FALSE(Cmdline_window);
    EXPECT_TRUE(Cmdline_fullscreen_window);
    EXPECT_EQ(cmdline_test_forced("Graphics.WindowMode"), "1");
}

TEST_F(CmdlineTest, ResolutionIsForcedWhenItReads)
{
    ASSERT_TRUE(parse({"-res", "1600x900", "-center_res", "800x600"}));
    EXPECT_EQ(Cmdline_res, "1600x900");
    EXPECT_EQ(Cmdline_center_res, "800x600");
    // The text is split at the x and forced as a JSON object with two numbers.
    EXPECT_EQ(cmdline_test_forced("Graphics.Resolution"), "{\"width\":1600,\"height\":900}");

    cmdline_reset_settings_for_tests();
    Cmdline_portable_mode = true;
    ASSERT_TRUE(parse({"-res", "wide"}));
    // The setting keeps the text as typed even when it is not a resolution; what is missing is the
    // forced option.
    EXPECT_EQ(Cmdline_res, "wide");
    EXPECT_EQ(cmdline_test_forced("Graphics.Resolution"), "<none>");
}

TEST_F(CmdlineTest, FlagSwitchesSetAndClearTheirSettings)
{
    // The starting values: some settings are on by default, and their switches turn them off.
    ASSERT_TRUE(parse({}));
    EXPECT_FALSE(Cmdline_nosound);
    EXPECT_TRUE(Cmdline_env);
    EXPECT_TRUE(Cmdline_normal);

    ASSERT_TRUE(parse({"-nosound", "-noenv", "-nonormal", "-no_vsync", "-emissive_light", "-no_emissive_light",
        "-fb_explosions", "-fb_thrusters", "-standalone", "-noninteractive", "-stretch_menu", "-3dwarp",
        "-no_ap_interrupt", "-extra_warn", "-nomotiondebris", "-ingame_join", "-coords"}));
    EXPECT_TRUE(Cmdline_nosound);
    // -nomusic is not among the arguments, yet the music is off after this parse.
    EXPECT_TRUE(Cmdline_nomusic);
    EXPECT_FALSE(Cmdline_env);
    EXPECT_FALSE(Cmdline_normal);
    EXPECT_FALSE(Cmdline_vsync);
    // Both emissive switches were passed, and the one that turns the light off wins.
    EXPECT_FALSE(Cmdline_emissive);
    // The two explosion and thruster switches each add a bit to the same setting, so neither
    // erases the other.
    EXPECT_EQ(Cmdline_framebuffer_effects, FB_EFFECT_SHOCKWAVES | FB_EFFECT_THRUSTERS);
    EXPECT_FALSE(Cmdline_standalone) << "the editor is never a standalone server";
    EXPECT_TRUE(Cmdline_noninteractive);
    EXPECT_TRUE(Cmdline_stretch_menu);
    EXPECT_TRUE(Cmdline_3dwarp);
    EXPECT_FALSE(Cmdline_ap_interrupt);
    EXPECT_TRUE(Cmdline_extra_warn);
    EXPECT_FALSE(Cmdline_motion_debris);
    EXPECT_TRUE(Cmdline_ingame_join);
    EXPECT_TRUE(Cmdline_coords);

    // Nothing lowers a flag once set.
    ASSERT_TRUE(parse({}));
    // A parse without switches leaves the settings of the parse before in place, which is why
    // other tests call the reset.
    EXPECT_TRUE(Cmdline_nosound);
    EXPECT_FALSE(Cmdline_env);
}

// ---- Log of passed switches ----

class CmdlineLogTest : public CmdlineTest {
protected:
    void SetUp() override
    {
        // The base class comes first because it chooses the folder the log is written to. The log
        // has to be open before the test parses, since bad values are logged during the parse
        // itself.
        CmdlineTest::SetUp();
        outwnd_reset();
        open_debug_log();
    }
    void TearDown() override
    {
        // The log is closed before the base class leaves the scratch folder. After logged() it is
        // closed already, so close_debug_log must accept a second call.
        close_debug_log();
        outwnd_reset();
        CmdlineTest::TearDown();
    }
    std::string logged()
    {
        // Closing brings everything written so far into the file. Call this once the test has
        // logged all it wants to check.
        close_debug_log();
        return read_file(m_dir.file("data/kest2_open.log"));
    }
};

TEST_F(CmdlineLogTest, PassedSwitchesAreLoggedWithThePasswordMasked)
{
    ASSERT_TRUE(parse({"-nosound", "word", "-password", "secret_pw", "-gamename", "game", "-spec", "-post_process",
        "-32bit", "-glow"}));
    cmdline_log_passed();
    const std::string log = logged();
    // The lines follow the registry and not the arguments: -gamename was passed third but stands
    // first. The word after -nosound appears although that switch takes no value.
    EXPECT_THAT(log, HasSubstr("Passed cmdline options:\n  -gamename game\n  -password ********\n  -nosound word\n"
                               "  -32bit\n  -spec\n  -glow\n  -post_process\n"
                               "Deprecated flag '-spec' found. Please remove from your cmdline.\n"
                               "Deprecated flag '-glow' found. Please remove from your cmdline.\n"
                               "Deprecated flag '-post_process' found. Please remove from your cmdline.\n"));
    EXPECT_THAT(log, Not(HasSubstr("secret_pw")));
    // -32bit is marked as deprecated in its help text but gets no request for removal, unlike
    // -spec, -glow and -post_process.
    EXPECT_THAT(log, Not(HasSubstr("'-32bit'")));
    // The mask is for the log alone; the setting holds the real value.
    EXPECT_EQ(Cmdline_game_password, "secret_pw");
}

TEST_F(CmdlineLogTest, NoSwitchesLogsNone)
{
    ASSERT_TRUE(parse({}));
    cmdline_log_passed();
    EXPECT_THAT(logged(), HasSubstr("Passed cmdline options:\n  <none>\n"));
}

TEST_F(CmdlineLogTest, BadValuesAreLogged)
{
    ASSERT_TRUE(parse({"-res", "wide", "-shadow_quality", "9"}));
    // cmdline_log_passed is not called here: both messages come from the parse.
    const std::string log = logged();
    EXPECT_THAT(log, HasSubstr("Failed to parse -res parameter \"wide\". Must be in format \"<width>x<height>\".\n"));
    EXPECT_THAT(log, HasSubstr("Invalid shadow quality 9. Disabling shadows...\n"));
}
