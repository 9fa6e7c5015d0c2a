/*
 * Runs the colour table parser on small tables written for each test and compares the resulting
 * global colours, tags and teams, as well as the logged text. Tables are put in place first, then
 * the file layer starts, and colors_table_init reads colors.tbl before the modular "-clr.tbm"
 * tables. Named colours are read in a pass of their own, so later sections can refer to colours
 * that a modular table changed. Tags hold pointers to colours, some of which belong to the
 * briefing module. One test parses single files directly and expects errors as exceptions.
 */
#include "alphacolors/alphacolors.h"

#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "game_folder.h"
#include "kest_testing.h"
#include "table_test.h"
#include "mission/missionbriefcommon.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ColorsLogCapture = kest::testing::LogCapture;

struct rgba {
    int r, g, b, a;
};

// Besides the four channels, this checks the marks of an initialised alpha colour, so a colour
// whose values merely happen to match does not pass.
void expect_color(const gr_color& color, rgba expected)
{
    EXPECT_EQ(color.red, expected.r);
    EXPECT_EQ(color.green, expected.g);
    EXPECT_EQ(color.blue, expected.b);
    EXPECT_EQ(color.alpha, expected.a);
    EXPECT_EQ(color.is_alphacolor, 1);
    EXPECT_EQ(color.ac_type, 1);
    EXPECT_EQ(color.magic, GR_COLOR_MAGIC);
}

// Turns the tag characters into one string, so a single comparison covers content, order and
// duplicates.
std::string tag_list()
{
    return std::string(Color_Tags.begin(), Color_Tags.end());
}

// A game folder whose data tables the file layer indexes; reports are logged
// and reading goes on.
using ColorsTable = kest::testing::TableTest;

TEST_F(ColorsTable, WithoutATableEverythingHasItsDefault)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Fills the briefing module's own colours, to which the tags 'f', 'h' and 'n' point.
    brief_init_colors(4);
    colors_table_init();

    expect_color(Color_bright_blue, {185, 185, 255, 255});
    expect_color(Color_white, {105, 105, 105, 255});
    expect_color(Color_ui_pink, {228, 190, 190, 255});
    expect_color(Color_text_normal, {105, 105, 105, 255});
    expect_color(Color_text_heading, {160, 144, 160, 255});
    expect_color(Color_briefing_grid, {65, 65, 65, 255});

    EXPECT_EQ(tag_list(), "wWrogybfhnBGRYkeEvVpP");
    ASSERT_EQ(Tagged_Colors.size(), Color_Tags.size());
    // Addresses are compared, not values: a tag refers to the colour object, so it follows any
    // later change of that colour.
    EXPECT_EQ(Tagged_Colors['W'], &Color_bright_white);
    EXPECT_EQ(Tagged_Colors['k'], &Color_black);
    // The briefing's colours, made by the briefing module.
    EXPECT_EQ(Tagged_Colors['f'], &Brief_color_friendly);
    EXPECT_EQ(Tagged_Colors['h'], &Brief_color_hostile);
    EXPECT_EQ(Tagged_Colors['n'], &Brief_color_neutral);
    expect_color(Brief_color_friendly, {50, 100, 50, 255});
    expect_color(Brief_color_hostile, {140, 20, 20, 255});
    expect_color(Brief_color_neutral, {255, 0, 0, 176});

    EXPECT_EQ(Brief_default_text_tag, 'w');
    EXPECT_EQ(Recommendation_default_text_tag, 'r');
    EXPECT_TRUE(Team_colors.empty());
}

TEST_F(ColorsTable, TableAndModularPartsSetColoursTagsAndTeams)
{
    // The odd entries are deliberate: team channels with and without commas, a channel of 300, the
    // unknown colour Chartreuse, tags with and without the leading '$', and a debriefing default
    // naming a tag that is not defined.
    put_table("colors.tbl", "#Start Colors\n"
                            "$Blue: ( 1 2 3 4 )\n"
                            "$Red: ( 200 10 10 )\n" // the fourth value stays that of the entry before
                            "#End\n"
                            "#Team Colors\n"
                            "$Team Name: Sol\n"
                            "$Team Stripe Color: 255, 0, 0\n"
                            "$Team Base Color: 0 0 300\n"
                            "$Team Name: None\n"
                            "$Team Stripe Color: 1 1 1\n"
                            "$Team Base Color: 1 1 1\n"
                            "#End\n"
                            "#Interface Colors\n"
                            "$Text Normal: Bright Blue\n"
                            "$Text Error: Chartreuse\n"
                            "$Text Heading: ( 10 20 30 )\n"
                            "#End\n"
                            "#Color Tags\n"
                            "$Tag: $x\n"
                            "+Color: Orange\n"
                            "$Tag: q\n"
                            "+Hostile\n"
                            "$Tag: $w\n"
                            "+Color: Red\n"
                            "#End\n"
                            "#Default Text Colors\n"
                            "$Briefing: $x\n"
                            "$Debriefing: $z\n"
                            "#End\n");
    // Changes Sol and the tag 'x' from the main table, and adds the tag 'Q' with stray text behind
    // it, which is reported but does not stop the tag from being defined.
    put_table("a-clr.tbm", "#Start Colors\n"
                           "$White: ( 11 12 13 14 )\n"
                           "#End\n"
                           "#Team Colors\n"
                           "$Team Name: Sol\n"
                           "$Team Stripe Color: 0 255 0\n"
                           "$Team Base Color: 0 0 0\n"
                           "#End\n"
                           "#Color Tags\n"
                           "$Tag: x\n"
                           "+Color: ( 1 2 3 )\n"
                           "$Tag: $Q extra\n"
                           "+Neutral\n"
                           "#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    brief_init_colors(0);
    // Capturing has to begin before the parse, because the messages checked below are logged
    // during it.
    ColorsLogCapture log;
    colors_table_init();
    const std::string text = log.text();

    EXPECT_TRUE(contains(text, "TABLES => Starting parse of 'colors.tbl' (checking '#Start Colors' section only)...\n"));
    EXPECT_TRUE(contains(text, "TABLES => Starting parse of 'colors.tbl' (skipping '#Start Colors' section)...\n"));
    EXPECT_TRUE(contains(text, "'$Blue:' has been redefined.\n")) << text;

    // Named colours, the second pass seeing the modular table's.
    expect_color(Color_blue, {1, 2, 3, 4});
    expect_color(Color_red, {200, 10, 10, 4});
    expect_color(Color_white, {11, 12, 13, 14});
    // The normal colour takes on the modular table's white, alpha included, although no table sets
    // it directly.
    expect_color(Color_normal, {11, 12, 13, 14});

    // Interface colours.
    expect_color(Color_text_normal, {185, 185, 255, 255});
    expect_color(Color_text_error, {200, 10, 10, 4}); // unknown name: still Red as the table made it
    EXPECT_TRUE(contains(text, "Unknown color 'Chartreuse' in colors.tbl, for definition of '$Text Error:'; using "
                               "default ('Red').\n"))
        << text;
    // Three numbers leave the alpha at 0 for an interface colour, while the tag 'x' below gets 255
    // from the same form. A named colour such as Red keeps the 4 of the entry before it.
    expect_color(Color_text_heading, {10, 20, 30, 0});

    // Tags: 'x' listed once and last defined as numbers; 'w' redefined in place.
    EXPECT_EQ(tag_list(), "wWrogybfhnBGRYkeEvVpPxqQ");
    ASSERT_EQ(Tagged_Colors.size(), Color_Tags.size());
    // The tag first pointed at orange. Its later definition by numbers needs a colour of its own;
    // writing into the shared object would have changed orange itself.
    ASSERT_NE(Tagged_Colors['x'], &Color_orange);
    expect_color(*Tagged_Colors['x'], {1, 2, 3, 255});
    EXPECT_EQ(Tagged_Colors['q'], &Brief_color_hostile);
    EXPECT_EQ(Tagged_Colors['Q'], &Brief_color_neutral);
    EXPECT_EQ(Tagged_Colors['w'], &Color_red);
    EXPECT_TRUE(contains(text, "a-clr.tbm - tag '$Q' has extra text in its definition.\n")) << text;

    // Default text tags; one names a tag that does not exist.
    EXPECT_EQ(Brief_default_text_tag, 'x');
    // The unknown tag is stored all the same and only reported.
    EXPECT_EQ(Debrief_default_text_tag, 'z');
    EXPECT_TRUE(contains(text, "colors.tbl - default text color '$Debriefing:' set to non-existant tag '$z'.\n"))
        << text;

    // Teams: the later definition wins, each name is listed once, "None" is
    // accepted with a warning.
    EXPECT_EQ(Team_names, (std::vector<std::string>{"Sol", "None"}));
    const team_color& sol = Team_colors["Sol"];
    // Stripe channels are kept as fractions of 255, so the modular table's 0 255 0 reads as green
    // 1.0 and red 0.0.
    EXPECT_FLOAT_EQ(sol.stripe.g, 1.0f);
    EXPECT_FLOAT_EQ(sol.stripe.r, 0.0f);
    EXPECT_TRUE(contains(text, "Team color in 'colors.tbl' defined with a name of 'None'; this won't be usable")) << text;

    // The first-read team's base colour was clamped silently before it was replaced.
    put_table("b-clr.tbm", "#Team Colors\n$Team Name: Luna\n$Team Stripe Color: 0 0 0\n"
                           "$Team Base Color: -4 128 300\n#End\n");
    // The file was written after the file layer had started, so the folders must be scanned again
    // before it can be found. The call below then reads just this one table.
    cfile_rescan_roots();
    parse_everything_else("b-clr.tbm");
    // Limits apply before the division: -4 becomes 0, 128 gives about 0.502, and 300 is cut to 255
    // and gives 1.
    EXPECT_FLOAT_EQ(Team_colors["Luna"].base.r, 0.0f);
    EXPECT_NEAR(Team_colors["Luna"].base.g, 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(Team_colors["Luna"].base.b, 1.0f);
}

TEST_F(ColorsTable, NamedColoursMustComeInTableOrderAndAreClamped)
{
    // Blue comes before Red in the parser's fixed order, so once Red is read there is no going
    // back to Blue.
    put_table("colors.tbl", "#Start Colors\n"
                            "$Red: ( 1 1 1 1 )\n"
                            "$Blue: ( 2 2 2 2 )\n"
                            "#End\n");
    // Green is skipped because its section is not the first one, so Bright, which refers to Green,
    // ends up with Green's default.
    put_table("x-clr.tbm", "#Team Colors\n#End\n"
                           "#Interface Colors\n$Bright: Green\n#End\n"
                           "#Start Colors\n$Green: ( 9 9 9 9 )\n#End\n");
    put_table("y-clr.tbm", "#Start Colors\n$Black: ( -5 300 7 )\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    ColorsLogCapture log;
    colors_table_init();
    const std::string text = log.text();

    // $Blue:'s turn had passed: not read, and the required #End reports it.
    expect_color(Color_red, {1, 1, 1, 1});
    expect_color(Color_blue, {93, 93, 128, 255});
    EXPECT_TRUE(contains(text, "Missing required token: [#End]. Found [$Blue: ( 2 2 2 2 )] instead.")) << text;

    // A file not beginning with #Start Colors keeps the named colours, but its
    // other sections are read.
    expect_color(Color_green, {0, 120, 0, 255});
    expect_color(Color_bright, {0, 120, 0, 255});

    // Each channel is limited to 0 to 255. The missing alpha becomes 0, not the 1 of Red, so a
    // value is not carried over from one file to the next.
    expect_color(Color_black, {0, 255, 7, 0});
    EXPECT_TRUE(contains(text, "RGBA value for '$Black:' in y-clr.tbm too low (-5), capping to 0.\n")) << text;
    EXPECT_TRUE(contains(text, "RGBA value for '$Black:' in y-clr.tbm too high (300), capping to 255.\n")) << text;
}

TEST_F(ColorsTable, MalformedTagsAreErrors)
{
    const struct {
        const char* entry;
        const char* message;
    } cases[] = {
        {"$Tag: $\n+Color: Red\n", "FILE - found a '$Tag:' entry with a solitary '$'.\n"},
        {"$Tag:\n+Color: Red\n", "FILE - found a '$Tag:' entry with no tag.\n"},
        {"$Tag: $m\n+Color: Mauve\n", "Unknown color 'Mauve' in FILE, for definition of tag '$m'.\n"},
    };
    ASSERT_NO_FATAL_FAILURE(start());
    // The fixture normally logs reports and reads on; here errors have to reach the test as
    // exceptions.
    Cmdline_noninteractive = false;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case gets its own file name, such as tags0.tbl, so a message can be tied to the
        // table that caused it.
        const std::string name = "tags" + std::to_string(n++) + ".tbl";
        put_table(name, std::string("#Color Tags\n") + c.entry + "#End\n");
        cfile_rescan_roots();
        kest::testing::ScopedExceptionMode exceptions;
        try {
            parse_everything_else(name.c_str());
            ADD_FAILURE() << "no error";
        } catch (const os::dialogs::ErrorException& e) {
            std::string expected = c.message;
            // Puts the real name in place of FILE, so the first case expects "tags0.tbl - found a
            // '$Tag:' entry with a solitary '$'."
            expected.replace(expected.find("FILE"), 4, name);
            EXPECT_TRUE(contains(e.what(), expected)) << e.what();
        }
        // A refused tag must not be left half added: the list of tags and the map to their colours
        // have to stay equally long.
        EXPECT_EQ(Color_Tags.size(), Tagged_Colors.size());
    }
}

} // namespace
