/*
 * Checks how icons.tbl is read into Briefing_icons, and how the briefing, debriefing and command
 * briefing storage is reset. The BriefIcons tests write a table, start the table system and then
 * call brief_icons_read, which fills one flat icon list and each species' indices into it. The
 * BriefStorage tests need no table and work on the global arrays directly, so they put back the
 * editor flag and the colour tag they change.
 */
#include "mission/missionbriefcommon.h"

#include "alphacolors/alphacolors.h"
#include "globalincs/switches.h"
#include "osapi/dialogs.h"
#include "species_defs/species_defs.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class BriefIcons : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        Species_info.clear();
        // The expected indices below rest on this order: Solari is 0, Hessari 1, Ghorr 2.
        for (const char* name : {"Solari", "Hessari", "Ghorr"}) {
            Species_info.emplace_back();
            std::strcpy(Species_info.back().species_name, name);
        }
        Briefing_icons.clear();
    }

    void TearDown() override
    {
        Species_info.clear();
        Briefing_icons.clear();
        TableTest::TearDown();
    }

    static std::string icons_table(int count)
    {
        std::string table = "#Start\n";
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            // One icon takes three $Name lines in a row: its regular, fade and highlight frames.
            table += "$Name: icon" + n + "\n$Name: fade" + n + "\n$Name: high" + n + "\n";
        }
        return table + "#End\n";
    }
};

} // namespace

TEST_F(BriefIcons, EachSpeciesGetsItsIconOfEveryType)
{
    // 105 icons are 35 types for 3 species, grouped by type, so an index is type * 3 + species:
    // Ghorr's type 1 is 1 * 3 + 2 = 5, Hessari's type 34 is 103.
    put_table("icons.tbl", icons_table(105));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogCapture log;
    brief_icons_read();
    EXPECT_EQ(warnings_in(log.text()), 0);
    ASSERT_EQ(Briefing_icons.size(), 105u);
    EXPECT_EQ(Species_info[2].brief_icon_index[1], 5);
    EXPECT_EQ(Species_info[0].brief_icon_index[0], 0);
    EXPECT_EQ(Species_info[1].brief_icon_index[34], 103);
    EXPECT_STREQ(Briefing_icons[5].regular.filename, "icon5");
    EXPECT_STREQ(Briefing_icons[5].fade.filename, "fade5");
    EXPECT_STREQ(Briefing_icons[5].highlight.filename, "high5");
}

TEST_F(BriefIcons, TooManyIconsAreDroppedAndTheEndIsFound)
{
    // Two icons more than 35 * 3. They must still be read past, or the parser would stop short of
    // #End and log that it was unable to parse.
    put_table("icons.tbl", icons_table(107));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogCapture log;
    brief_icons_read();
    const std::string text = log.text();
    EXPECT_EQ(warnings_in(text), 1);
    EXPECT_TRUE(contains(text, "only the first 105 will be used"));
    EXPECT_FALSE(contains(text, "Unable to parse"));
    EXPECT_EQ(Briefing_icons.size(), 105u);
}

TEST_F(BriefIcons, TooFewIconsNameTheSpeciesWithout)
{
    put_table("icons.tbl", icons_table(104));
    ASSERT_NO_FATAL_FAILURE(start());
    stop_on_reports();
    kest::testing::ScopedExceptionMode exceptions;
    try {
        brief_icons_read();
        FAIL() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_TRUE(contains(e.what(), "missing icon info in icons.tbl:\nGhorr\n")) << e.what();
    }
    // 104 icons fill all 35 types for two species only, so the index becomes type * 2 + species:
    // 34 * 2 + 1 = 69. Ghorr keeps -1. These indices are set before the error is thrown.
    EXPECT_EQ(Species_info[1].brief_icon_index[34], 69);
    EXPECT_EQ(Species_info[2].brief_icon_index[0], -1);
}

TEST(BriefStorage, ResetsKeepTheEditorsArrays)
{
    const bool kest_running = Kest_running;
    for (bool editor : {true, false}) {
        Kest_running = editor;
        // The second pass finds the arrays at the size the editor pass left them, so the expected
        // 0 shows that brief_init empties them too.
        brief_init();
        brief_stage& stage = Briefings[1].stages[14];
        EXPECT_EQ(stage.icons.size(), editor ? static_cast<std::size_t>(MAX_STAGE_ICONS) : 0u);
        EXPECT_EQ(stage.lines.size(), editor ? static_cast<std::size_t>(MAX_BRIEF_STAGE_LINES) : 0u);

        Briefings[1].num_stages = 3;
        stage.text = "text";
        stage.num_icons = 1;
        // Outside the editor the array has no elements yet, and the writes to icons 0 and 3 need
        // them.
        stage.icons.resize(MAX_STAGE_ICONS);
        stage.icons[0].ship_class = 4;
        stage.icons[3].id = 9;
        Brief_next_icon_id = 12;
        brief_reset_all();
        EXPECT_EQ(Briefings[1].num_stages, 0);
        EXPECT_TRUE(stage.text.empty());
        EXPECT_EQ(stage.num_icons, 0);
        EXPECT_EQ(Brief_next_icon_id, 1);
        if (editor) {
            ASSERT_EQ(stage.icons.size(), static_cast<std::size_t>(MAX_STAGE_ICONS));
            EXPECT_EQ(stage.icons[0].ship_class, -1);
            EXPECT_EQ(stage.icons[3].id, 0);
        } else {
            EXPECT_TRUE(stage.icons.empty());
        }
    }
    Kest_running = kest_running;

    Debriefings[0].num_stages = 2;
    // Stage 39 lies far past the count of 2, yet the debriefing reset clears it.
    Debriefings[0].stages[39].recommendation_text = "r";
    Current_debriefing = &Debriefings[0];
    debrief_reset_all();
    EXPECT_EQ(Debriefings[0].num_stages, 0);
    EXPECT_TRUE(Debriefings[0].stages[39].recommendation_text.empty());
    EXPECT_EQ(Current_debriefing, nullptr);

    cmd_brief_reset();
    // Unlike the debriefing reset, this one goes by the count: with 2 stages it clears stages 0
    // and 1 and leaves stage 2 as it is.
    Command_briefings[1].num_stages = 2;
    Command_briefings[1].stage[1].text = "kept past the count";
    Command_briefings[1].stage[2].text = "past the count";
    cmd_brief_reset();
    EXPECT_EQ(Command_briefings[1].num_stages, 0);
    EXPECT_TRUE(Command_briefings[1].stage[1].text.empty());
    EXPECT_EQ(Command_briefings[1].stage[2].text, "past the count");
}

TEST_F(BriefIcons, SampleTableCoversTheSampleSpecies)
{
    put_sample_table("icons.tbl");
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogCapture log;
    brief_icons_read();
    EXPECT_EQ(warnings_in(log.text()), 0);
    EXPECT_EQ(Briefing_icons.size(), 105u);
    EXPECT_EQ(Species_info[2].brief_icon_index[34], 104);
}

TEST(BriefStorage, ColourTagsTheTableDefines)
{
    gr_color colour;
    // The map holds the address of a local, so the entry has to be erased before the test returns.
    Tagged_Colors['q'] = &colour;
    kest::testing::LogCapture log;
    EXPECT_TRUE(brief_color_tag_valid('q'));
    EXPECT_FALSE(brief_color_tag_valid('z'));
    // A tag beyond one byte is logged as UTF-8: U+263A becomes the bytes E2 98 BA.
    EXPECT_FALSE(brief_color_tag_valid(0x263A));
    Tagged_Colors.erase('q');
    const std::string text = log.text();
    EXPECT_TRUE(text.find("Invalid text color tag '$z' used in mission") != std::string::npos) << text;
    EXPECT_TRUE(text.find("Invalid text color tag '$\xE2\x98\xBA' used in mission") != std::string::npos) << text;
}
