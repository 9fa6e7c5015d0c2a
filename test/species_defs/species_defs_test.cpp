/*
 * Checks how species tables are read into Species_info: the built-in table, modular tables on top
 * of it, defaults with their warnings, and a table that breaks off. Each test writes its table,
 * starts the game folder, reads the teams and then the species, and compares the entries and the
 * captured log. The teams come first because a species names its default team, which is looked up
 * while its entry is parsed. Species_info is a global that reading appends to, so the fixture
 * empties it beforehand.
 */
#include "species_defs/species_defs.h"

#include "iff_defs/iff_defs.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SpeciesTable : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        Num_iff_colors = 0;
        Species_info.clear();
    }

    // The built-in teams, then the tables the test wrote.
    void start_with_teams()
    {
        // A fatal failure in start() would only leave this helper, so the tests wrap the call in
        // the same macro.
        ASSERT_NO_FATAL_FAILURE(start());
        iff_table_read();
    }

    static std::vector<int> color_of(const species_info& species)
    {
        return {species.kest_color[0], species.kest_color[1], species.kest_color[2]};
    }
};

// A complete new entry without colour.
const std::string Orvaths_entry = "$Species_Name: Orvaths\n"
                                  "$Default IFF: Hostile\n"
                                  "+Debris_Texture: debris04\n"
                                  "$ThrustAnims:\n+Normal: thruster04\n+Afterburn: thruster04a\n"
                                  "$ThrustGlows:\n+Normal: glow04\n+Afterburn: glow04a\n"
                                  "$AwacsMultiplier: 0.5\n";

} // namespace

TEST_F(SpeciesTable, BuiltInTableThenModularPartsOnce)
{
    // Three kinds of entry: a change to an existing species, a change to one that does not exist,
    // and a complete new species.
    std::string table = "#SPECIES DEFS\n"
                        "$Species_Name: Hessari\n+nocreate\n$AwacsMultiplier: 2.0\n"
                        "$Species_Name: Nobody\n+nocreate\n$Default IFF: Friendly\n$AwacsMultiplier: 9\n";
    table += Orvaths_entry;
    table += "#END\n";
    put_table("late-sdf.tbm", table);
    ASSERT_NO_FATAL_FAILURE(start_with_teams());
    // The capture starts after the teams are loaded, so only messages from reading the species are
    // counted.
    kest::testing::LogCapture log;
    species_init();
    const std::string text = log.text();

    // Three built-in species plus Orvaths.
    ASSERT_EQ(Species_info.size(), 4u);
    const species_info& solari = Species_info[0];
    EXPECT_STREQ(solari.species_name, "Solari");
    EXPECT_EQ(solari.default_iff, iff_index_by_name("Friendly"));
    EXPECT_EQ(color_of(solari), (std::vector<int>{0, 0, 192}));
    EXPECT_STREQ(solari.debris_texture.filename, "debris01a");
    // Reading the table stores file names only; no image has been loaded, which the -1 here and in
    // first_frame shows.
    EXPECT_EQ(solari.debris_texture.bitmap_id, -1);
    EXPECT_STREQ(solari.shield_hit_anim.filename, "shieldhit01a");
    EXPECT_EQ(solari.shield_hit_anim.first_frame, -1);
    EXPECT_STREQ(solari.thrust_anims.afterburn.filename, "thruster01a");
    EXPECT_STREQ(solari.thrust_glows.normal.filename, "thrusterglow01");
    EXPECT_STREQ(solari.thrust_secondary_glows.normal.filename, "");
    EXPECT_FLOAT_EQ(solari.awacs_multiplier, 1.0f);
    EXPECT_EQ(solari.countermeasure_index, -1);
    EXPECT_EQ(solari.brief_icon_index[34], -1);
    EXPECT_TRUE(solari.flyby_sounds[0].sound_entries.empty());

    const species_info& ghorr = Species_info[2];
    EXPECT_STREQ(ghorr.species_name, "Ghorr");
    EXPECT_EQ(ghorr.default_iff, iff_index_by_name("Hostile"));
    EXPECT_EQ(color_of(ghorr), (std::vector<int>{192, 0, 0}));
    EXPECT_FLOAT_EQ(ghorr.awacs_multiplier, 1.5f);
    EXPECT_STREQ(ghorr.thrust_anims.normal.filename, "thruster03");

    // "+nocreate" changed one value; the unknown species was read and dropped.
    EXPECT_FLOAT_EQ(Species_info[1].awacs_multiplier, 2.0f);
    // The colour is still the built-in one, so the entry touched nothing but the multiplier.
    EXPECT_EQ(color_of(Species_info[1]), (std::vector<int>{0, 128, 0}));
    EXPECT_EQ(species_index_by_name("Nobody"), -1);

    const species_info& orvaths = Species_info[3];
    // The lookup ignores case.
    EXPECT_EQ(species_index_by_name("ORVATHS"), 3);
    EXPECT_EQ(color_of(orvaths), (std::vector<int>{192, 0, 192}));
    EXPECT_STREQ(orvaths.thrust_glows.afterburn.filename, "glow04a");
    EXPECT_TRUE(contains(text, "$KEST Color not specified for species Orvaths in species_defs.tbl!  Defaulting to "
                               "(192, 0, 192).")) << text;
    // Orvaths gives its team and multiplier and lacks only the colour, hence one warning. The
    // dropped entry for Nobody adds none.
    EXPECT_EQ(warnings_in(text), 1) << text;

    // A second start-up reads nothing.
    put_table("more-sdf.tbm", "#SPECIES DEFS\n" + Orvaths_entry + "#END\n");
    // Makes the new file visible to the game. Without this the count below would stay at 4 even if
    // the tables were read again.
    cfile_rescan_roots();
    species_init();
    EXPECT_EQ(Species_info.size(), 4u);
}

TEST_F(SpeciesTable, DefaultsAndSpellingsOfANewEntry)
{
    // The first entry leaves out team, colour and multiplier and uses the alternative thruster
    // names. The second repeats the name in lower case, names an unknown team and spells the
    // colour tag "Colour".
    put_table("species_defs.tbl", "#SPECIES DEFS\n$NumSpecies: 12\n"
                                  "$Species_Name: Hessari\n"
                                  "+Debris_Texture: d\n"
                                  "$ThrustAnims:\n+Pri_Normal: <NONE>\n+Afterburn: none\n"
                                  "+Sec_Normal: sec\n+Dist_Afterburn: dist\n"
                                  "$ThrustGlows:\n+Normal: g\n+Afterburn: ga\n"
                                  "$Countermeasure type: Flare\n"
                                  "$Species_Name: hessari\n$Default IFF: Pirates\n$KEST Colour: ( 1, 2, 3 )\n"
                                  "+Debris_Texture: d\n"
                                  "$ThrustAnims:\n+Normal: t\n+Afterburn: ta\n"
                                  "$ThrustGlows:\n+Normal: g\n+Afterburn: ga\n"
                                  "$AwacsMultiplier: 3\n"
                                  "#END\n");
    ASSERT_NO_FATAL_FAILURE(start_with_teams());
    kest::testing::LogCapture log;
    // Calls the reader directly, since species_init reads nothing on a second call, as the test
    // above shows.
    species_table_read("species_defs.tbl");
    const std::string text = log.text();

    ASSERT_EQ(Species_info.size(), 2u);
    const species_info& first = Species_info[0];
    EXPECT_EQ(first.default_iff, 0);
    // Hessari stands first here yet gets the green it has as second species in the built-in table,
    // so the default goes with the name and not with the position.
    EXPECT_EQ(color_of(first), (std::vector<int>{0, 128, 0}));
    EXPECT_FLOAT_EQ(first.awacs_multiplier, 1.25f);
    // Both "<NONE>" and "none" are stored as an empty file name.
    EXPECT_STREQ(first.thrust_anims.normal.filename, "");
    EXPECT_STREQ(first.thrust_anims.afterburn.filename, "");
    // The +Sec and +Dist names stand in the $ThrustAnims block but end up in the secondary and
    // distortion glows.
    EXPECT_STREQ(first.thrust_secondary_glows.normal.filename, "sec");
    EXPECT_STREQ(first.thrust_distortion_glows.afterburn.filename, "dist");
    EXPECT_STREQ(first.countermeasure_name, "Flare");
    EXPECT_TRUE(contains(text, "$Default IFF not specified for species Hessari in species_defs.tbl!  Defaulting to "
                               "Friendly."));
    EXPECT_TRUE(contains(text, "$KEST Color not specified for species Hessari"));
    EXPECT_TRUE(contains(text, "$AwacsMultiplier not specified for species Hessari in species_defs.tbl!  Defaulting "
                               "to 1.25."));

    // The same name again is a second species, found after the first.
    EXPECT_EQ(species_index_by_name("HESSARI"), 0);
    EXPECT_EQ(color_of(Species_info[1]), (std::vector<int>{1, 2, 3}));
    // An unknown team falls back to index 0, the same as a missing one.
    EXPECT_EQ(Species_info[1].default_iff, 0);
    EXPECT_TRUE(contains(text, "Species hessari default IFF Pirates not found in iff_defs.tbl!  Defaulting to "
                               "Friendly."));
    // Three from the first entry, for team, colour and multiplier, and one from the second for the
    // unknown team.
    EXPECT_EQ(warnings_in(text), 4) << text;
}

TEST_F(SpeciesTable, ParseFailureKeepsTheSpeciesBeforeIt)
{
    // Orvaths is complete, while Broken ends right after $ThrustAnims, where its thruster names
    // are required.
    put_table("bad-sdf.tbm", "#SPECIES DEFS\n" + Orvaths_entry +
                                 "$Species_Name: Broken\n$Default IFF: Friendly\n$KEST Color: ( 1, 1, 1 )\n"
                                 "$ThrustAnims:\n#END\n");
    ASSERT_NO_FATAL_FAILURE(start_with_teams());
    // A null name reads the built-in table, which gives the first three species.
    species_table_read(nullptr);
    kest::testing::LogCapture log;
    species_table_read("bad-sdf.tbm");
    EXPECT_TRUE(contains(log.text(), "TABLES: Unable to parse 'bad-sdf.tbm'!")) << log.text();
    // Three built-in species and Orvaths; the entry that failed halfway is not counted.
    ASSERT_EQ(Species_info.size(), 4u);
    EXPECT_STREQ(Species_info[3].species_name, "Orvaths");
}
