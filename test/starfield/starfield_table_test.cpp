// The starfield table, the mission's backgrounds, placing and removing suns
// and bitmaps, their meshes, and the level's set-up and close.
#include "starfield_fixture.h"

#include "modelwriter.h"
#include "samples.h"

#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "math/floating.h"
#include "mission/missionparse.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace starfield_test {
namespace {

using kest::testing::LogCapture;

// A complete sun but for its closing #end, so that a test can add a flare block first. The four
// numbers are red 1, green 0.5, blue 0.25 and intensity 2.
const char* const Sun_entry = "$Sun: SunA\n$Sunglow: GlowA\n$SunRGBI: 1 0.5 0.25 2\n";

// Both tables are written before start_all, which indexes the folder. The main table is read first
// and the modular one after it, and the log is captured around the reading alone.
TEST_F(StarfieldTest, TableKeepsTheFirstEntryAndWarnsAboutRepeats)
{
    put_table("stars.tbl", std::string("$Bitmap: a\n#end\n$BitmapX: a\n#end\n") + Sun_entry +
                               "$Flare:\n+FlareCount: 5\n$FlareTexture1: fl1\n$FlareTexture2: fl2\n"
                               "$FlareGlow1:\n+FlareTexture: 0\n+FlarePos: 0.5\n+FlareScale: 1\n"
                               "$FlareGlow2:\n+FlareTexture: 1\n+FlarePos: 0.75\n+FlareScale: 2\n#end\n"
                               "stray words on a line\n"
                               "$DebrisNeb: n1\n$DebrisNeb: n2\n$DebrisNeb: n3\n$DebrisNeb: n4\n$DebrisNeb: n5\n"
                               "$DebrisNeb: n6\n#end\n");
    put_table("extra-str.tbm", "$Bitmap: a\n#end\n$Sun: SunA\n$Sunglow: OtherGlow\n$SunRGBI: 0 0 1 3\n$NoGlare:\n#end\n"
                               "$Bitmap: b\n#end\n");
    ASSERT_NO_FATAL_FAILURE(start_all());
    LogCapture log;
    read_tables();
    const std::string text = log.text();

    ASSERT_EQ(Starfield_bitmap_defs.size(), 2u);
    EXPECT_STREQ(Starfield_bitmap_defs[0].filename, "a");
    // The $BitmapX repeat of 'a' adds no second entry and leaves the first as it was, with xparent
    // 0.
    EXPECT_EQ(Starfield_bitmap_defs[0].xparent, 0);
    EXPECT_STREQ(Starfield_bitmap_defs[1].filename, "b");
    EXPECT_TRUE(contains(text, "Starfield bitmap 'a' already listed as a xparent bitmap!!  Only using the xparent version!"));
    // The repeat in the modular table went without a word; the transparent
    // one of the main table is the only warning.
    EXPECT_EQ(warnings_in(text), 1 + 2);

    // The modular table's sun replaced the first one whole.
    ASSERT_EQ(Sun_defs.size(), 1u);
    const starfield_bitmap_def& sun = Sun_defs[0];
    EXPECT_STREQ(sun.glow_filename, "OtherGlow");
    EXPECT_FLOAT_EQ(sun.b, 1.0f);
    // Neither table gives a specular colour, so it follows the sun's own: blue is 1 in the modular
    // entry.
    EXPECT_FLOAT_EQ(sun.spec_b, 1.0f);
    EXPECT_EQ(sun.glare, 0);
    // The first entry had a flare block and the second has none. A merge would leave 1 here,
    // whereas a replacement gives 0.
    EXPECT_EQ(sun.flare, 0);
    EXPECT_EQ(sun.xparent, 1);

    // Six nebula debris names keep four.
    EXPECT_EQ(Motion_debris_nebula_count, 4);
    EXPECT_STREQ(Motion_debris_nebula[3].name, "n4");
    EXPECT_TRUE(contains(text, "Could not load nebula motion debris 'n6'; maximum of 4 exceeded."));
    // No normal debris was listed, so the count is 0 and the built-in names remain.
    EXPECT_EQ(Motion_debris_normal_count, 0);
    EXPECT_STREQ(Motion_debris_normal[0].name, "debris01");
}

TEST_F(StarfieldTest, FlareCountIsTheNumberOfGlowsRead)
{
    put_table("stars.tbl", std::string(Sun_entry) +
                               "$Flare:\n+FlareCount: 5\n$FlareTexture1: fl1\n$FlareTexture2: fl2\n"
                               "$FlareGlow1:\n+FlareTexture: 0\n+FlarePos: 0.5\n+FlareScale: 1\n"
                               "$FlareGlow2:\n+FlareTexture: 1\n+FlarePos: 0.75\n+FlareScale: 2\n#end\n");
    ASSERT_NO_FATAL_FAILURE(start_all());
    read_tables();
    ASSERT_EQ(Sun_defs.size(), 1u);
    const starfield_bitmap_def& sun = Sun_defs[0];
    EXPECT_EQ(sun.flare, 1);
    // The file says 5 but holds two glow blocks, and the blocks are what counts.
    EXPECT_EQ(sun.flare_glow_count, 2);
    EXPECT_EQ(sun.flare_texture_count, 2);
    EXPECT_STREQ(sun.flare_textures[1].filename, "fl2");
    EXPECT_FLOAT_EQ(sun.flare_glows[1].pos, 0.75f);
    EXPECT_EQ(sun.flare_glows[1].tex_num, 1);
    // A texture number of -1 marks a glow that was not read.
    EXPECT_EQ(sun.flare_glows[2].tex_num, -1);
    // Without specular values the sun's green of 0.5 is used, and without $NoGlare the glare stays
    // on.
    EXPECT_FLOAT_EQ(sun.spec_g, 0.5f);
    EXPECT_EQ(sun.glare, 1);
}

TEST_F(StarfieldTest, TheFirstBackgroundWhollyInTheTableIsChosen)
{
    put_table("stars.tbl", std::string(Sun_entry) + "#end\n$Bitmap: bmp\n#end\n");
    ASSERT_NO_FATAL_FAILURE(start_all());
    read_tables();
    // With no backgrounds in the list there is nothing to choose, and the answer is -1.
    EXPECT_EQ(starfield_choose_background(), -1);

    Starfield_backgrounds.resize(3);
    Starfield_backgrounds[0].suns.push_back(entry("Missing"));
    // Names are matched without regard to case: "suna" finds SunA and "BMP" finds bmp.
    Starfield_backgrounds[1].suns.push_back(entry("suna"));
    Starfield_backgrounds[1].bitmaps.push_back(entry("BMP"));
    Starfield_backgrounds[2].suns.push_back(entry("AlsoMissing"));
    {
        LogCapture log;
        // The result is an index from 0, while the log counts backgrounds from 1, so index 1
        // appears as background 2.
        EXPECT_EQ(starfield_choose_background(), 1);
        EXPECT_TRUE(contains(log.text(), "Failed to load sun Missing for background 1, falling back to background 2\n"));
    }
    Starfield_backgrounds[1].bitmaps[0] = entry("nothing");
    LogCapture log;
    // The last background is the final fallback and is returned even though its own sun is missing
    // from the table.
    EXPECT_EQ(starfield_choose_background(), 2);
    EXPECT_TRUE(contains(log.text(), "Failed to load bitmap nothing for background 2, falling back to background 3\n"));
}

TEST_F(StarfieldTest, RemovedSunSlotsAreReusedOnlyOutsideTheEditor)
{
    put_image("SunA");
    put_table("stars.tbl", std::string(Sun_entry) + "#end\n");
    ASSERT_NO_FATAL_FAILURE(start_all());
    read_tables();
    // The editor pass must come second, because the check at the end of the test needs its removed
    // slot 0.
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "game");
        Kest_running = editor;
        starfield_clear_instances();
        const starfield_entry sun = entry("SunA");
        ASSERT_EQ(starfield_add_sun(&sun), 0);
        ASSERT_EQ(starfield_add_sun(&sun), 1);
        starfield_remove_entry(0, true);
        EXPECT_EQ(Suns[0].def_index, -1);
        // After the removal the list holds a dead slot 0 and a live slot 1. The game fills slot 0
        // again and stays at two entries; the editor appends slot 2 and has three, so the indices
        // it already handed out keep their meaning.
        EXPECT_EQ(starfield_add_sun(&sun), editor ? 2 : 0);
        EXPECT_EQ(starfield_entry_count(true, false), editor ? 3 : 2);
    }
    // The glow did not load: a warning, and the sun is placed all the same.
    EXPECT_GE(Sun_defs[0].bitmap, 0);
    EXPECT_EQ(Sun_defs[0].glow_bitmap, -1);

    // Outside the editor a name missing from the table is warned about.
    Kest_running = false;
    LogCapture log;
    const starfield_entry missing = entry("Nope");
    EXPECT_EQ(starfield_add_sun(&missing), -1);
    EXPECT_TRUE(contains(log.text(), "Trying to add a sun 'Nope' that does not exist in stars.tbl!"));
    // Slot 0 is still the sun removed in the editor pass, and a removed slot has no name.
    EXPECT_EQ(starfield_get_name(0, true), nullptr);
}

TEST_F(StarfieldTest, BitmapMeshesLieOnTheSkySphere)
{
    put_image("bmp");
    put_table("stars.tbl", "$Bitmap: bmp\n#end\n");
    ASSERT_NO_FATAL_FAILURE(start_all());
    read_tables();

    struct Case {
        int div_y;
        int verts;
    };
    // The number of columns is held between 0 and 5, with six vertices each: 0 and -3 give none, 1
    // gives 6, and 9 is cut to 5 and gives 30. An entry with no columns still gets an index.
    for (const Case& c : {Case{0, 0}, Case{-3, 0}, Case{1, 6}, Case{9, 30}}) {
        SCOPED_TRACE(c.div_y);
        const starfield_entry e = entry("bmp", c.div_y);
        const int index = starfield_add_bitmap(&e);
        ASSERT_GE(index, 0);
        EXPECT_EQ(Starfield_instances[index].n_verts, c.verts);
        EXPECT_EQ(Starfield_instances[index].verts.size(), static_cast<std::size_t>(c.verts));
    }

    // Five columns: the grid points P(r, c) with no rotation, and their
    // texture coordinates in the column order.
    starfield_entry e = entry("bmp", 9, 2.0f);
    e.div_x = 7; // has no effect
    const int index = starfield_add_bitmap(&e);
    const starfield_instance& inst = Starfield_instances[index];
    // Height and width of the patch at scale 2, as fractions that grid() turns into angles: a =
    // 0.1046 of a half turn, about 18.8 degrees, and b = 0.0556 of a full turn, 20 degrees.
    const float a = 2.0f * 1.883333f * 10.0f / 360.0f;
    const float b = 2.0f * 10.0f / 360.0f;
    // Recomputes a mesh point independently of the code under test. Row r runs from 0 to 1 and
    // column c from 0 to 5, both centred on the view axis: phi is 0.5523 at row 0 and 0.4477 at
    // row 1, and theta goes from 0.0278 to -0.0278. The squares of x, y and z add up to 1000
    // squared, so the point lies on the sphere.
    auto grid = [&](int r, int c) {
        const float phi = 0.5f + a / 2.0f - static_cast<float>(r) * a;
        const float theta = b / 2.0f - static_cast<float>(c) * b / 5.0f;
        vec3d p;
        p.x = 1000.0f * std::cos(PI * phi);
        p.y = 1000.0f * std::sin(PI * phi) * std::sin(2.0f * PI * theta);
        p.z = 1000.0f * std::sin(PI * phi) * std::cos(2.0f * PI * theta);
        return p;
    };
    // Two triangles per column that share the diagonal from (0, 0) to (1, 1), each pair being row
    // and column offset. For col 2 and k 5, vertex 17 is P(0, 3).
    const int order[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int col = 0; col < 5; ++col) {
        for (int k = 0; k < 6; ++k) {
            const view_vertex& v = inst.verts[static_cast<std::size_t>(col * 6 + k)];
            const vec3d p = grid(order[k][0], col + order[k][1]);
            EXPECT_NEAR(v.world.x, p.x, 0.01f);
            EXPECT_NEAR(v.world.y, p.y, 0.01f);
            EXPECT_NEAR(v.world.z, p.z, 0.01f);
            // Texture u follows the row and v the column, so P(0, 3) has u 0 and v 3 / 5 = 0.6.
            EXPECT_FLOAT_EQ(v.u, static_cast<float>(order[k][0]));
            EXPECT_FLOAT_EQ(v.v, static_cast<float>(col + order[k][1]) / 5.0f);
        }
    }

    // A heading of a quarter turn carries the mesh round the viewer.
    e.ang.h = PI / 2.0f;
    const int turned = starfield_add_bitmap(&e);
    const vec3d p00 = grid(0, 0);
    const view_vertex& v0 = Starfield_instances[turned].verts[0];
    // A heading turns about the y axis: height and distance from that axis stay, and x must change
    // by far more than rounding could explain.
    EXPECT_NEAR(std::hypot(v0.world.x, v0.world.z), std::hypot(p00.x, p00.z), 0.01f);
    EXPECT_NEAR(v0.world.y, p00.y, 0.01f);
    EXPECT_GT(std::fabs(v0.world.x - p00.x), 100.0f);

    // Removing frees the mesh and keeps the slot; the next bitmap takes it.
    starfield_remove_entry(index, false);
    EXPECT_EQ(Starfield_instances[index].n_verts, 0);
    // The fixture runs this in editor mode, so unlike suns, bitmaps take over a removed slot there
    // too.
    EXPECT_EQ(starfield_add_bitmap(&e), index);
}

TEST_F(StarfieldTest, LevelInitAddsTheDefaultSunAndListsMissingNames)
{
    put_image("SunA");
    put_table("stars.tbl", std::string(Sun_entry) + "#end\n");
    ASSERT_NO_FATAL_FAILURE(start_all());
    read_tables();

    // In the game a mission without backgrounds still gets a sun, the first one in the table.
    Kest_running = false;
    {
        LogCapture log;
        starfield_level_init();
        EXPECT_TRUE(contains(log.text(), "Adding default sun.\n"));
    }
    ASSERT_EQ(Suns.size(), 1u);
    EXPECT_EQ(Suns[0].def_index, 0);
    // The default heading is 60 degrees in radians.
    EXPECT_FLOAT_EQ(Suns[0].ang.h, 1.0471976f);
    // Suns carry no mesh; that is for the background bitmaps.
    EXPECT_TRUE(Suns[0].verts.empty());
    // Tells the first frame that the stars have no last positions yet, so it draws no tails.
    EXPECT_FALSE(Star_positions_valid);
    for (const star& s : Stars) {
        // Stars are directions of length 1. Their colours stay pale, from 192 to 254 per channel,
        // while the alpha from 24 to 215 makes faint and bright ones.
        EXPECT_NEAR(vm_vec_mag(&s.pos), 1.0f, 1e-4f);
        EXPECT_TRUE(s.col.red >= 192 && s.col.red <= 254 && s.col.green >= 192 && s.col.green <= 254 &&
                    s.col.blue >= 192 && s.col.blue <= 254);
        EXPECT_TRUE(s.col.alpha >= 24 && s.col.alpha <= 215);
    }
    // The sun direction: (0, 0, 1) turned by the sun's heading.
    vec3d dir = vmd_zero_vector;
    starfield_get_sun_direction(&dir, 0);
    // At 60 degrees the direction is about (-0.866, 0, 0.5).
    EXPECT_NEAR(dir.x, -std::sin(1.0471976f), 1e-5f);
    EXPECT_NEAR(dir.z, std::cos(1.0471976f), 1e-5f);
    // Ends the game's level before the editor pass, so its default sun and background choice do
    // not carry over.
    starfield_level_close();

    // In the editor every background gets its list of names the table lacks.
    Kest_running = true;
    Starfield_backgrounds.resize(2);
    Starfield_backgrounds[1].suns.push_back(entry("Gone"));
    Starfield_backgrounds[1].suns.push_back(entry("SunA"));
    Starfield_backgrounds[1].bitmaps.push_back(entry("Lost"));
    LogCapture log;
    starfield_level_init();
    const std::string text = log.text();
    EXPECT_TRUE(contains(text, "In Background 2, failed to load the following suns:\nGone\n"));
    EXPECT_TRUE(contains(text, "In Background 2, failed to load the following bitmaps:\nLost\n"));
    // The first background is empty and lacks nothing, so it gets no message. SunA is in the table
    // and is left out of the second one's list.
    EXPECT_FALSE(contains(text, "In Background 1"));
}

TEST_F(StarfieldTest, LevelCloseReleasesTheBitmapsOnlyOutsideTheEditor)
{
    put_image("SunA");
    put_image("GlowA");
    put_image("bmp");
    put_table("stars.tbl", std::string(Sun_entry) + "#end\n$Bitmap: bmp\n#end\n");
    ASSERT_NO_FATAL_FAILURE(start_all());
    read_tables();
    // The editor goes first and its close keeps the bitmaps loaded; the game pass then releases
    // them. The backgrounds are built inside the loop because closing empties the list in both
    // modes.
    for (bool editor : {true, false}) {
        SCOPED_TRACE(editor ? "editor" : "game");
        Kest_running = editor;
        Starfield_backgrounds.resize(1);
        Starfield_backgrounds[0].suns.push_back(entry("SunA"));
        Starfield_backgrounds[0].bitmaps.push_back(entry("bmp"));
        starfield_load_first_valid_background();
        EXPECT_EQ(Starfield_current_background, 0);
        ASSERT_GE(Sun_defs[0].bitmap, 0);
        ASSERT_GE(Sun_defs[0].glow_bitmap, 0);
        ASSERT_GE(Starfield_bitmap_defs[0].bitmap, 0);
        // Sets the mark whose fate is checked below: closing clears it in the game, and in the
        // editor it stays at 1.
        starfield_mark_background_used(0);
        starfield_level_close();
        EXPECT_TRUE(Starfield_backgrounds.empty());
        EXPECT_TRUE(Suns.empty());
        // A handle of 0 or more means loaded, so each check reads as loaded exactly when in the
        // editor.
        EXPECT_EQ(Sun_defs[0].bitmap >= 0, editor);
        EXPECT_EQ(Sun_defs[0].glow_bitmap >= 0, editor);
        EXPECT_EQ(Starfield_bitmap_defs[0].bitmap >= 0, editor);
        EXPECT_EQ(Sun_defs[0].used_in_mission, editor ? 1 : 0);
    }
}

TEST_F(StarfieldTest, MotionDebrisSetsLoadOnceAndMissingImagesOnlyWarn)
{
    // All names of both sets except debris04, whose absence the last part of the test relies on.
    for (const char* name : {"nebdeb01", "nebdeb02", "nebdeb03", "nebdeb04", "debris01", "debris02", "debris03"}) {
        put_image(name);
    }
    ASSERT_NO_FATAL_FAILURE(start_all());
    // The built-in names (a table read earlier in this process may have
    // changed them).
    for (int i = 0; i < MAX_MOTION_DEBRIS_BITMAPS; ++i) {
        // With i = 0 the names are debris01 and nebdeb01.
        std::snprintf(Motion_debris_normal[i].name, MAX_FILENAME_LEN, "debris%02d", i + 1);
        std::snprintf(Motion_debris_nebula[i].name, MAX_FILENAME_LEN, "nebdeb%02d", i + 1);
    }
    Motion_debris_enabled = true;
    motion_debris_select(true);
    EXPECT_EQ(Motion_debris_current, Motion_debris_nebula);
    const int first = Motion_debris_nebula[0].bitmap;
    EXPECT_GE(first, 0);
    EXPECT_EQ(Motion_debris_nebula[0].frames, 1);
    recorder().clear();
    // The number of slots in use shows whether the second selection loads anything: picking the
    // current set again must leave it, and the handle, unchanged.
    const int slots = bm_get_num_used_slots();
    motion_debris_select(true);
    EXPECT_EQ(bm_get_num_used_slots(), slots);
    EXPECT_EQ(Motion_debris_nebula[0].bitmap, first);

    // The normal set has no fourth image: a warning, and it stays unloaded.
    LogCapture log;
    motion_debris_select(false);
    EXPECT_EQ(Motion_debris_current, Motion_debris_normal);
    // Changing sets releases the old one, so the nebula images are unloaded while the normal ones
    // are in use.
    EXPECT_EQ(Motion_debris_nebula[0].bitmap, -1);
    EXPECT_GE(Motion_debris_normal[2].bitmap, 0);
    EXPECT_EQ(Motion_debris_normal[3].bitmap, -1);
    EXPECT_TRUE(contains(log.text(), "Couldn't load animation/bitmap 'debris04'"));
    EXPECT_EQ(warnings_in(log.text()), 1);
}

TEST_F(StarfieldTest, TheSkyModelAndTheEnvironmentMapFollowTheMission)
{
    for (const modelwriter::SampleFile& file : modelwriter::sample_files()) {
        put_file("data/" + file.path, file.bytes);
    }
    put_image("envmap");
    ASSERT_NO_FATAL_FAILURE(start_all());
    // The model and its flags are set before the level starts, because starfield_level_init reads
    // them to load the sky.
    std::strcpy(The_mission.skybox_model_file, "box.pof");
    The_mission.skybox_render_flags = 0x100;
    starfield_level_init();
    EXPECT_GE(Skybox_model, 0);
    EXPECT_EQ(Skybox_instance, -1); // the box does not turn by itself
    EXPECT_EQ(Skybox_texture, -1);
    EXPECT_EQ(Skybox_flags, 0x100);

    // The full nebula in the editor puts its sphere in the sky.
    starfield_set_nebula(true);
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Full_nebula]);
    // Putting in the nebula's sphere replaces the mission's own flags with the default ones.
    EXPECT_EQ(Skybox_flags, DEFAULT_SKYBOX_FLAGS);
    starfield_set_nebula(false);
    EXPECT_FALSE(The_mission.flags[Mission::Spec_Flags::Full_nebula]);

    starfield_level_close();
    EXPECT_EQ(Skybox_model, -1);
    EXPECT_EQ(Skybox_flags, DEFAULT_SKYBOX_FLAGS);
    // TearDown resets the mission's flags but not its file names, so the name is cleared here.
    The_mission.skybox_model_file[0] = '\0';

    // A named map is only loaded; without one a render target is made, and
    // none at all with environment mapping off.
    const bool env = Cmdline_env;
    Cmdline_env = true;
    std::strcpy(The_mission.environment_map, "envmap");
    starfield_setup_environment_map();
    EXPECT_EQ(Environment_map_target, -1);
    EXPECT_FALSE(Dynamic_environment);
    The_mission.environment_map[0] = '\0';
    // Inside subspace the surroundings keep changing, and the map made without a named file is
    // therefore marked as dynamic.
    The_mission.flags.set(Mission::Spec_Flags::Inside_subspace);
    starfield_setup_environment_map();
    EXPECT_TRUE(Dynamic_environment);
    Cmdline_env = false;
    // Puts back the state left by the call before, so the last check shows that with mapping off
    // the map is not made dynamic again.
    Environment_map_target = -1;
    Dynamic_environment = false;
    starfield_setup_environment_map();
    EXPECT_FALSE(Dynamic_environment);
    // The switch belongs to the whole program, so its former value is put back for the tests that
    // follow.
    Cmdline_env = env;
}

TEST_F(StarfieldTest, PreloadingMarksWhatTheMissionWillShow)
{
    put_table("stars.tbl", std::string(Sun_entry) + "#end\n$Bitmap: bmp\n#end\n");
    ASSERT_NO_FATAL_FAILURE(start_all());
    read_tables();
    // Text counts from 1 and the list from 0: "2" becomes 1, "+1" becomes 0 and "-4" becomes -5.
    // Text that is not wholly a number, such as "3a", is skipped, but the range is not checked
    // yet.
    for (const char* text : {"2", "+1", "-4", "x", "", "3a"}) {
        starfield_preload_background(text);
    }
    EXPECT_EQ(Starfield_preload_list, (std::vector<int>{1, 0, -5}));
    Starfield_backgrounds.resize(2);
    Starfield_backgrounds[1].bitmaps.push_back(entry("BMP"));
    // Neither an index past the two backgrounds nor an unknown sun name marks anything.
    starfield_mark_background_used(5);
    starfield_mark_sun_used("nothing");
    EXPECT_EQ(Starfield_bitmap_defs[0].used_in_mission, 0);
    Kest_running = false;
    // The list is worked off here, when the backgrounds are known. Index 1 marks the bitmap "BMP",
    // found as bmp, while -5 names no background and is passed over.
    starfield_level_init();
    EXPECT_EQ(Starfield_bitmap_defs[0].used_in_mission, 1);
    // The preloaded backgrounds name no sun, so SunA is unmarked until it is asked for by name,
    // again in any case.
    EXPECT_EQ(Sun_defs[0].used_in_mission, 0);
    starfield_mark_sun_used("SUNA");
    EXPECT_EQ(Sun_defs[0].used_in_mission, 1);
}

} // namespace
} // namespace starfield_test
