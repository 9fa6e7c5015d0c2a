/*
 * Builds small main hall tables as text, reads them with main_hall_table_read and compares the
 * halls in Main_hall_defines with what the text asked for. Tests take either the log of a read or,
 * for tables that must stop the reader, the message of its fatal report. Halls are stored by main
 * hall first and by resolution second. A read adds to the halls already there, so a test can read
 * a main table and then a modular one; TearDown empties the list between tests.
 */
#include "menuui/mainhallmenu.h"

#include "graphics/2d.h"
#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "parse/parselo_modular.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MainHallTable : public kest::testing::TableTest {
protected:
    // The screen size and the translation flag are globals shared with other tests, so their
    // values are kept here for TearDown to put back.
    void SetUp() override
    {
        TableTest::SetUp();
        // The built-in regions' tooltips are translated texts.
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        m_width = gr_screen.width;
        m_height = gr_screen.height;
    }

    void TearDown() override
    {
        // Reads add to these lists, so halls left here would shift the indexes that the next test
        // expects.
        Main_hall_defines.clear();
        Main_hall_current_name.clear();
        Snds_iface.clear();
        gr_screen.width = m_width;
        gr_screen.height = m_height;
        Xstr_inited = m_xstr_inited;
        TableTest::TearDown();
    }

    // Returns what the reader logged. With modular set, the table is read as a part that changes
    // halls already loaded.
    std::string read(const std::string& name, const std::string& contents, bool modular = false)
    {
        put_table(name, contents);
        index_tables();
        // A fatal assertion in a helper only returns from that helper, so the failure has to be
        // looked for before going on.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        // The capture begins after the tables are indexed, so the text holds only messages of the
        // read itself.
        kest::testing::LogCapture log;
        // The mode is a global and not a parameter, so it is set for this one read and cleared
        // straight after.
        Parsing_modular_table = modular;
        main_hall_table_read(name.c_str());
        Parsing_modular_table = false;
        return log.text();
    }

    // The fatal report of a read, "" when there was none.
    std::string read_stopping(const std::string& contents)
    {
        put_table("mainhall.tbl", contents);
        index_tables();
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        // From here a fatal report is thrown as an ErrorException, which lets the test go on and
        // look at its text.
        stop_on_reports();
        kest::testing::ScopedExceptionMode exceptions;
        std::string error;
        try {
            main_hall_table_read("mainhall.tbl");
        } catch (const os::dialogs::ErrorException& e) {
            error = e.what();
        }
        // Reached with or without a caught report, so later reads in the same test run
        // noninteractively again.
        Cmdline_noninteractive = true;
        return error;
    }

    // Both lookups use at(), so a hall or resolution that was not read throws and fails the test
    // instead of reading outside the list. A negative index turns into a huge one and throws as
    // well.
    static const main_hall_entry& entry(int hall, int resolution)
    {
        return Main_hall_defines.at(static_cast<std::size_t>(hall)).at(static_cast<std::size_t>(resolution));
    }

private:
    bool m_xstr_inited = false;
    int m_width = 0;
    int m_height = 0;
};

std::string hall(const std::string& body)
{
    return "$Main Hall\n" + body;
}

} // namespace

// The table names no resolution count, so entries pair up two to a hall. Atrium is hall 0 at
// resolution 0, "Something else" is its resolution 1 and takes the first name, the second Atrium
// is dropped, and Hangar with the entry after it makes hall 1.
TEST_F(MainHallTable, ResolutionsAlternateAndDuplicatesAreSkipped)
{
    const std::string text = read("mainhall.tbl",
        hall("+Name: Atrium\n+Bitmap: atrium\n") + hall("+Name: Something else\n+Bitmap: 2_atrium\n") +
            hall("+Name: Atrium\n+Bitmap: again\n") + hall("+Name: Hangar\n") + hall("") + "#End\n");

    EXPECT_TRUE(contains(text, "The main hall 'Atrium' has different names for different resolutions.")) << text;
    EXPECT_TRUE(contains(text, "Main hall name 'Atrium' already exists.  All main hall names must be unique; the "
                               "second entry has been skipped")) << text;
    ASSERT_EQ(Main_hall_defines.size(), 2u);
    ASSERT_EQ(Main_hall_defines[0].size(), 2u);
    EXPECT_EQ(entry(0, 0).name, "Atrium");
    EXPECT_EQ(entry(0, 0).bitmap, "atrium");
    EXPECT_EQ(entry(0, 1).name, "Atrium");
    EXPECT_EQ(entry(0, 1).bitmap, "2_atrium");
    // The skipped entry takes no place: the next one is main hall 1 at
    // resolution 0, and one without a name continues it.
    ASSERT_EQ(Main_hall_defines[1].size(), 2u);
    EXPECT_EQ(entry(1, 0).name, "Hangar");
    EXPECT_EQ(entry(1, 1).name, "Hangar");

    // Defaults of new entries by resolution.
    EXPECT_EQ(entry(0, 0).min_res[0], 0);
    EXPECT_EQ(entry(0, 1).min_res[0], 1024);
    EXPECT_EQ(entry(0, 1).min_res[1], 600);
    EXPECT_EQ(entry(0, 1).help_overlay_resolution_index, 1);
    EXPECT_EQ(entry(0, 1).zoom_to[0], -1);
    EXPECT_EQ(entry(0, 1).tooltip_y, -1);

    // Names are looked up with regard to case, and -1 means not found.
    EXPECT_EQ(main_hall_index_by_name("Hangar"), 1);
    EXPECT_EQ(main_hall_index_by_name("hangar"), -1);
    main_hall_set_current_by_index(1);
    EXPECT_EQ(Main_hall_current_name, "Hangar");
    // Two halls were read, so index 2 is the first one out of range; the name set just before must
    // not stay.
    main_hall_set_current_by_index(2);
    EXPECT_EQ(Main_hall_current_name, "");
}

TEST_F(MainHallTable, TheScreenChoosesTheResolutionEntry)
{
    // The second entry gives no limits and so has the default minimum of 1024 x 600. The third
    // needs 1920 x 1080 and an aspect ratio of at least 1.7.
    read("mainhall.tbl", "$Num Resolutions: 3\n" + hall("+Name: Atrium\n") + hall("") +
                             hall("+Min Resolution: 1920 1080\n+Min Aspect Ratio: 1.7\n") + "#End\n");
    ASSERT_EQ(Main_hall_defines.at(0).size(), 3u);
    struct Case {
        int width;
        int height;
        int index;
    };
    // The last entry whose limits all hold is chosen. 1024 x 576 is too low for entry 1 and gets
    // 0; 1920 x 1200 is large enough for entry 2, but its ratio of 1.6 is under 1.7, so it gets 1;
    // 800 x 600 is too narrow for entry 1.
    for (const Case c : {Case{1024, 576, 0}, Case{1024, 600, 1}, Case{1920, 1080, 2}, Case{1920, 1200, 1},
             Case{800, 600, 0}}) {
        gr_screen.width = c.width;
        gr_screen.height = c.height;
        EXPECT_EQ(main_hall_resolution_index(0), c.index) << c.width << " x " << c.height;
    }
    // This size meets only the limits of entry 1, so the lookup by name must return that entry and
    // not the hall's first one.
    gr_screen.width = 1024;
    gr_screen.height = 768;
    EXPECT_EQ(main_hall_get_by_name("Atrium"), &Main_hall_defines[0][1]);
    EXPECT_EQ(main_hall_get_by_name("Nowhere"), nullptr);
}

TEST_F(MainHallTable, RegionsAnimationsAndSounds)
{
    const std::string text = read("mainhall.tbl",
        "$Num Resolutions: 1\n" +
            hall("+Name: Atrium\n"
                 "+Cheat String: a cheat that is much longer than forty characters\n"
                 "+Anim To Change: one\n+Anim To Change To: two\n"
                 "+Num Misc Animations: 2\n"
                 "+Misc anim: first\n+Misc anim: second\n"
                 "+Misc anim group: 4\n"
                 "+Misc anim delay: 1 2 3\n+Misc anim delay: 4 5 6\n"
                 "+Misc anim coords: 10 20\n+Misc anim coords: 30 40\n"
                 "+Misc anim mode: 1\n+Misc anim mode: 2\n"
                 "+Misc anim pan: 0.5\n+Misc anim pan: -0.5\n"
                 "+Misc anim trigger: 2 5 7\n+Misc anim trigger: 0\n"
                 "+Misc anim flags: anything\n"
                 "+Misc anim over doors: yes\n"
                 "+Num Door Animations: 1\n+Door anim: door\n+Door coords: 1 2 3 4\n+Door pan: 0.25\n"
                 "+Door mask value: 0x10\n+Door mask value: 010\n+Door mask value: 3\n"
                 "+Door action: script ba.print('hi')\n+Door action: Exit\n+Door action: Start\n"
                 "+Door key: Q\n"
                 "+Door description: default\n+Door description: default\n+Door description: Briefing room\n"
                 "+Tooltip Padding: 3\n") +
            "#End\n");
    // The overlong cheat string is reported, yet its entry is still stored, which keeps it paired
    // with its animation names.
    EXPECT_TRUE(contains(text, "The value 'a cheat that is much longer than forty characters' for '+Cheat String:' "
                               "is too long! It can be at most 40 characters long.")) << text;
    const main_hall_entry& e = entry(0, 0);
    ASSERT_EQ(e.cheat_string.size(), 1u);
    EXPECT_EQ(e.cheat_anim_to[0], "two");

    ASSERT_EQ(e.num_misc_animations, 2);
    EXPECT_EQ(e.misc_anim_name[1], "second");
    // One group line for two animations: the second keeps -1.
    EXPECT_EQ(e.misc_anim_group, (std::vector<int>{4, -1}));
    EXPECT_EQ(e.misc_anim_delay[1][2], 6);
    EXPECT_EQ(e.misc_anim_state, (std::vector<int>{1, 1}));
    // The first number of a trigger line is a count. "2 5 7" gives the triggers 5 and 7 with a 0
    // added as the end mark, and "0" gives the end mark alone.
    EXPECT_EQ(e.misc_anim_special_trigger[0], (std::vector<int>{5, 7, 0}));
    EXPECT_EQ(e.misc_anim_special_trigger[1], (std::vector<int>{0}));
    EXPECT_EQ(e.misc_anim_over_doors, (std::vector<bool>{true, false}));

    ASSERT_EQ(e.num_door_animations, 1);
    EXPECT_EQ(e.door_anim_coords[0][3], 4);
    EXPECT_FLOAT_EQ(e.door_sound_pan[0], 0.25f);

    // The built-in regions, then the table's lines region by region.
    ASSERT_EQ(e.regions.size(), 7u);
    // A mask from the table is stored as 255 minus its value, and its prefix sets the base: 0x10
    // is 16 and gives 239, 010 is octal 8 and gives 247, 3 gives 252. Region 3 has no mask line
    // and keeps its built-in 3.
    EXPECT_EQ(e.regions[0].mask, 239);
    EXPECT_EQ(e.regions[1].mask, 247);
    EXPECT_EQ(e.regions[2].mask, 252);
    EXPECT_EQ(e.regions[3].mask, 3);
    EXPECT_EQ(e.regions[0].action, MAIN_HALL_ACTION_SCRIPT);
    // The text after the word "script" is kept as it stands, with its leading space.
    EXPECT_EQ(e.regions[0].lua_action, " ba.print('hi')");
    EXPECT_EQ(e.regions[1].action, 0);
    EXPECT_EQ(e.regions[2].action, 15);
    EXPECT_EQ(e.regions[3].action, 3);
    // The single key line goes to region 0; region 1 keeps its built-in key.
    EXPECT_EQ(e.regions[0].key, 'Q');
    EXPECT_EQ(e.regions[1].key, 'B');
    // The word "default" leaves the built-in description in place, while any other text replaces
    // it, as in region 2.
    EXPECT_EQ(e.regions[0].description, "Exit Morvane 2");
    EXPECT_EQ(e.regions[2].description, "Briefing room");
    EXPECT_FALSE(e.default_readyroom);
    EXPECT_EQ(e.regions[6].description, "Quick start");
    EXPECT_EQ(e.regions[6].action, 12);
    EXPECT_EQ(e.tooltip_padding, 3);
}

TEST_F(MainHallTable, ActionNamesAreCaseSensitive)
{
    // The accepted name is "Techroom"; the lower-case form stops the read with a report that lists
    // the choices.
    const std::string error =
        read_stopping("$Num Resolutions: 1\n" + hall("+Name: Atrium\n+Door action: techroom\n") + "#End\n");
    EXPECT_TRUE(contains(error,
        "Unkown Door Region 'techroom'! Expected one of: Exit, Barracks, Readyroom, Techroom, Options, Campaigns, "
        "Multiplayer, Load Mission, Quickstart, Skilllevel, Script, Start")) << error;

    EXPECT_TRUE(contains(read_stopping("$Num Resolutions: 0\n#End\n"),
        "$Num Resolutions in mainhall.tbl is 0. (Must be 1 or greater)"));
}

TEST_F(MainHallTable, ModularPartsChangeAndAddMainHalls)
{
    read("mainhall.tbl", "$Num Resolutions: 1\n" +
                             hall("+Name: Atrium\n+Num Door Animations: 1\n+Door anim: old\n+Door coords: 1 1 1 1\n"
                                  "+Door pan: 0\n") +
                             "#End\n");
    // Atrium exists, so its door is added after the old one. Missing does not exist and
    // "+nocreate" keeps it out, so Annex becomes hall 1.
    const std::string text = read("extra-hall.tbm",
        "$Num Resolutions: 1\n" +
            hall("+Name: Atrium\n+Num Door Animations: 1\n+Door anim: new\n+Door coords: 2 2 2 2\n+Door pan: 1\n") +
            hall("+Name: Missing\n+nocreate\n+Bitmap: never\n") + hall("+Name: Annex\n") + "#End\n",
        true);
    EXPECT_EQ(warnings_in(text), 0) << text;
    ASSERT_EQ(Main_hall_defines.size(), 2u);
    const main_hall_entry& atrium = entry(0, 0);
    ASSERT_EQ(atrium.num_door_animations, 2);
    EXPECT_EQ(atrium.door_anim_name, (std::vector<QRT_string>{"old", "new"}));
    EXPECT_EQ(atrium.regions.size(), 7u) << "the built-in regions are given once";
    EXPECT_EQ(entry(1, 0).name, "Annex");

    // In the main table "+nocreate" only warns.
    const std::string main_text =
        read("mainhall.tbl", "$Num Resolutions: 1\n" + hall("+Name: Lobby\n+nocreate\n") + "#End\n");
    EXPECT_TRUE(contains(main_text, "+nocreate flag used for main hall in non-modular table")) << main_text;
    // Lobby is created in spite of the flag, and it gets index 2 because Atrium and Annex are
    // still there from the earlier reads.
    EXPECT_EQ(main_hall_index_by_name("Lobby"), 2);
}

// "#Nope" stands where "#End" or another hall is due. The failure is logged inside the reader and
// does not reach the test as an exception.
TEST_F(MainHallTable, AParseFailureKeepsWhatWasRead)
{
    const std::string text =
        read("mainhall.tbl", "$Num Resolutions: 1\n" + hall("+Name: Atrium\n") + hall("+Name: Broken\n") + "#Nope\n");
    EXPECT_TRUE(contains(text, "TABLES: Unable to parse 'mainhall.tbl'!")) << text;
    EXPECT_EQ(Main_hall_defines.size(), 2u);
}
