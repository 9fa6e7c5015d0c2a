/*
 * Tests the full nebula: its table, the fog colour and distances, detail levels, culling, console
 * commands and the persisted detail option. Nearly all of this state is global, so the fixtures
 * put back what a test changes. NebulaTest supplies the table and the files, NebulaFogTest adds
 * one ship and one fireball to measure fog on, and NebulaDetailOption works on a settings file in
 * a temporary directory. Tests that read a table go through read_nebula_table(), which writes the
 * file, starts the game code and then parses.
 */
#include "starfield_fixture.h"

#include "game_harness.h"
#include "imagewriters.h"
#include "modelwriter.h"
#include "samples.h"

#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "nebula/neb2.h"
#include "object/object.h"
#include "options/Option.h"
#include "options/OptionRegistry.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"
#include "starfield/starfield.h"
#include "systemvars/systemvars.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using kest::testing::GameHarness;
using kest::testing::LogCapture;

// The six poofs the level set-up loads.
std::string poof_lines(int count)
{
    // Numbering starts at 1, to match poof01 to poof06. A count of 7 gives one name more than the
    // table keeps.
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "+Poof: poof0" + std::to_string(i) + "\n";
    }
    return text;
}

// A PCX whose palette is black but for one entry.
std::string one_colour_pcx(uint8_t r, uint8_t g, uint8_t b)
{
    imagewriters::PcxImage image;
    image.width = 4;
    image.height = 4;
    // All 16 pixels of the 4 by 4 image use palette entry 7. An entry takes three bytes, so its
    // red, green and blue sit at 21, 22 and 23.
    image.indices.assign(16, 7);
    image.palette[7 * 3] = r;
    image.palette[7 * 3 + 1] = g;
    image.palette[7 * 3 + 2] = b;
    return imagewriters::pcx_encode(image);
}

class NebulaTest : public starfield_test::StarfieldTest {
protected:
    void SetUp() override
    {
        StarfieldTest::SetUp();
        // Saved because a test switches it on and the setting would otherwise leak into later
        // tests.
        m_extra_warn = Cmdline_extra_warn;
    }

    // Puts the globals back to fixed values, whether or not the test changed them. The flags 0x3F
    // have one bit set for each of the six poofs, and -1 marks a poof without a bitmap, so no
    // handle of this test is used by the next. The base class is torn down last.
    void TearDown() override
    {
        Cmdline_extra_warn = m_extra_warn;
        Neb2_render_mode = NEB2_RENDER_NONE;
        Neb2_object_skipping = false;
        Neb2_fog_near_mult = 1.0f;
        Neb2_fog_far_mult = 1.0f;
        std::strcpy(Neb2_texture_name, "Eraseme3");
        Neb2_poof_flags = 0x3F;
        std::memset(Neb2_fog_color, 0, sizeof(Neb2_fog_color));
        for (int& handle : Neb2_poof_bitmaps) {
            handle = -1;
        }
        nebula_set_detail(2);
        StarfieldTest::TearDown();
    }

    // Has to be called through ASSERT_NO_FATAL_FAILURE, since a failed start only leaves this
    // helper.
    void read_nebula_table(const std::string& text)
    {
        put_table("nebula.tbl", text);
        ASSERT_NO_FATAL_FAILURE(start_all());
        nebula_parse_table();
    }

    bool m_extra_warn = false;
};

TEST_F(NebulaTest, TableKeepsTenNebulasAndSixPoofs)
{
    std::string text;
    // Twelve nebulas against room for ten, and below seven poofs against room for six. The first
    // names are kept and the later ones skipped, so neb10, neb11 and poof07 have to turn up in the
    // log.
    for (int i = 0; i < 12; ++i) {
        text += "+Nebula: neb" + std::to_string(i) + "\n";
    }
    text += "#end\n" + poof_lines(7) + "#end\n";
    Cmdline_extra_warn = true;
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(read_nebula_table(text));
    const std::string logged = log.text();

    EXPECT_EQ(Neb2_bitmap_count, 10);
    EXPECT_STREQ(Neb2_bitmap_filenames[0], "neb0");
    EXPECT_STREQ(Neb2_bitmap_filenames[9], "neb9");
    EXPECT_EQ(Neb2_poof_count, 6);
    EXPECT_STREQ(Neb2_poof_filenames[5], "poof06");
    EXPECT_TRUE(contains(logged, "nebula.tbl\nExceeded maximum number of nebulas (10)!\nSkipping neb10."));
    EXPECT_TRUE(contains(logged, "nebula.tbl\nExceeded maximum number of nebulas (10)!\nSkipping neb11."));
    EXPECT_TRUE(contains(logged, "nebula.tbl\nExceeded maximum number of nebula poofs (6)!\nSkipping poof07."));
}

TEST_F(NebulaTest, TableParseErrorIsLoggedAndKeepsWhatWasRead)
{
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(read_nebula_table("+Nebula: first\n+Bogus: x\n"));
    // The entry read before the unknown line stays; the error ends the parse without undoing it.
    EXPECT_EQ(Neb2_bitmap_count, 1);
    EXPECT_TRUE(contains(log.text(), "TABLES: Unable to parse 'nebula.tbl'!"));
}

TEST_F(NebulaTest, LevelInitTakesTheFogColourFromThePalette)
{
    put_file("data/effects/nebtex.pcx", one_colour_pcx(200, 100, 50));
    for (int i = 1; i <= 6; ++i) {
        put_image("poof0" + std::to_string(i));
    }
    ASSERT_NO_FATAL_FAILURE(read_nebula_table("+Nebula: nebtex\n#end\n" + poof_lines(6) + "#end\n"));
    The_mission.flags.set(Mission::Spec_Flags::Full_nebula);
    // While this is true, level set-up turns the fog off, as the third part below shows.
    Kest_running = false;

    std::strcpy(Neb2_texture_name, "nebtex");
    nebula_level_init();
    EXPECT_EQ(Neb2_fog_color[0], 200);
    EXPECT_EQ(Neb2_fog_color[1], 100);
    EXPECT_EQ(Neb2_fog_color[2], 50);
    EXPECT_EQ(Neb2_render_mode, NEB2_RENDER_HTL);
    for (int handle : Neb2_poof_bitmaps) {
        EXPECT_GE(handle, 0);
    }
    int r = 0, g = 0, b = 0;
    // A null pointer leaves that component out, and the two calls together fetch all three. They
    // are checked as one number, 200 * 10000 + 100 * 100 + 50 = 2010050.
    nebula_get_fog_color(&r, nullptr, &b);
    nebula_get_fog_color(nullptr, &g, nullptr);
    EXPECT_EQ(r * 10000 + g * 100 + b, 200 * 10000 + 100 * 100 + 50);

    // A texture without a readable palette keeps the default colour.
    std::strcpy(Neb2_texture_name, "missing");
    nebula_level_init();
    EXPECT_EQ(Neb2_fog_color[0], 30);
    EXPECT_EQ(Neb2_fog_color[1], 52);
    EXPECT_EQ(Neb2_fog_color[2], 157);

    // The editor draws no fog and changes nothing else.
    Kest_running = true;
    // A marker: had the colour been set again, this would no longer be 1.
    Neb2_fog_color[0] = 1;
    nebula_level_init();
    EXPECT_EQ(Neb2_render_mode, NEB2_RENDER_NONE);
    EXPECT_EQ(Neb2_fog_color[0], 1);

    // Outside a nebula mission the sensor range goes too.
    Kest_running = false;
    The_mission.flags = decltype(The_mission.flags)();
    // Any value other than -1 would do; it shows that set-up resets the range and doesn't just
    // find it that way.
    Neb2_awacs = 3000.0f;
    nebula_level_init();
    EXPECT_EQ(Neb2_render_mode, NEB2_RENDER_NONE);
    EXPECT_FLOAT_EQ(Neb2_awacs, -1.0f);
}

TEST_F(NebulaTest, DetailLevelsSelectTheirRecord)
{
    // Levels are held to the range of the four records: -1 goes to 0, while 4 and 9 go to 3. Level
    // 4 is within reach of a player, since the detail option below offers five values.
    const struct {
        int level;
        int record;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {3, 3}, {4, 3}, {9, 3}};
    for (const auto& c : cases) {
        nebula_set_detail(c.level);
        // Compares addresses, because the current detail is a pointer into the table and not a
        // copy.
        EXPECT_EQ(Neb2_current_detail, &Neb2_detail[c.record]) << c.level;
    }
    EXPECT_FLOAT_EQ(Neb2_detail[3].max_alpha, 0.475f);
    EXPECT_FLOAT_EQ(Neb2_detail[0].cube_inner, 50.0f);

    // Once installed, the detail levels pick the nebula's record too.
    ASSERT_NO_FATAL_FAILURE(read_nebula_table("#end\n#end\n"));
    detail_level_set(1);
    EXPECT_EQ(Neb2_current_detail, &Neb2_detail[1]);
    detail_level_set(3);
}

// One ship of a class and ship type of the test's making, and a fireball.
class NebulaFogTest : public NebulaTest {
protected:
    void SetUp() override
    {
        NebulaTest::SetUp();
        Ship_types.clear();
        // Type 0 keeps its default fog distances and type 1 has its own, so a test switches
        // between them by changing the class's ship_type_index. The lookup runs from the object's
        // instance to Ships[0], then to class 0 and its type.
        Ship_types.resize(2);
        Ship_types[1].fog_start_dist = 30.0f;
        Ship_types[1].fog_complete_dist = 900.0f;
        Ship_info.clear();
        Ship_info.resize(1);
        Ship_info[0].ship_type_index = 0;
        Ship_info[0].flags.set(Ship::Class_Flags::Capital);
        Ships[0].ship_info_index = 0;
        m_ship.type = OBJ_SHIP;
        m_ship.instance = 0;
        m_fireball.type = OBJ_FIREBALL;
        m_fireball.radius = 2.0f;
    }

    void TearDown() override
    {
        // The ship lets go of its class before the class table is emptied, so its index doesn't
        // point at nothing.
        Ships[0].ship_info_index = -1;
        Ship_info.clear();
        Ship_types.clear();
        NebulaTest::TearDown();
    }

    object m_ship;
    object m_fireball;
};

TEST_F(NebulaFogTest, FogDistancesPerObject)
{
    float fnear = 0.0f;
    float ffar = 0.0f;
    nebula_get_fog_values(&fnear, &ffar, &m_ship);
    // Type 0 sets no distances, so the ship gets 10 and 750, the same pair as a null object
    // further down.
    EXPECT_FLOAT_EQ(fnear, 10.0f);
    EXPECT_FLOAT_EQ(ffar, 750.0f);

    Ship_info[0].ship_type_index = 1;
    nebula_get_fog_values(&fnear, &ffar, &m_ship);
    EXPECT_FLOAT_EQ(fnear, 30.0f);
    EXPECT_FLOAT_EQ(ffar, 900.0f);

    nebula_get_fog_values(&fnear, &ffar, &m_fireball);
    // The near distance matches twice the fireball's radius of 2.
    EXPECT_FLOAT_EQ(fnear, 4.0f);
    EXPECT_FLOAT_EQ(ffar, 1200.0f);

    nebula_get_fog_values(&fnear, &ffar, nullptr);
    EXPECT_FLOAT_EQ(fnear, 10.0f);
    EXPECT_FLOAT_EQ(ffar, 750.0f);

    Neb2_fog_near_mult = 2.0f;
    Neb2_fog_far_mult = 0.5f;
    nebula_get_adjusted_fog_values(&fnear, &ffar, &m_fireball);
    // Each end has its own multiplier: 4 * 2 = 8 and 1200 * 0.5 = 600.
    EXPECT_FLOAT_EQ(fnear, 8.0f);
    EXPECT_FLOAT_EQ(ffar, 600.0f);

    // Equal adjusted distances are pulled apart.
    Neb2_fog_near_mult = 300.0f;
    Neb2_fog_far_mult = 1.0f;
    nebula_get_adjusted_fog_values(&fnear, &ffar, &m_fireball);
    EXPECT_FLOAT_EQ(fnear, 1200.0f);
    EXPECT_FLOAT_EQ(ffar, 1201.0f);
}

TEST_F(NebulaFogTest, SkippingCullsByKindAndDepth)
{
    EXPECT_FALSE(nebula_skip_render(&m_ship, 1.0e6f)); // skipping is off

    EXPECT_EQ(GameHarness::run_console("neb_skip"), "Using neb object skipping!");
    EXPECT_TRUE(Neb2_object_skipping);
    // A huge ship with far 750 goes at three times that.
    EXPECT_FALSE(nebula_skip_render(&m_ship, 2000.0f));
    // 3 * 750 = 2250, and the limit itself already counts as hidden.
    EXPECT_TRUE(nebula_skip_render(&m_ship, 2250.0f));
    // A small craft at one and a half times.
    Ship_info[0].flags = ship_class_flagset();
    Ship_info[0].flags.set(Ship::Class_Flags::Fighter);
    EXPECT_FALSE(nebula_skip_render(&m_ship, 1124.0f));
    EXPECT_TRUE(nebula_skip_render(&m_ship, 1125.0f));
    // A ship without a class is always drawn.
    Ships[0].ship_info_index = -1;
    EXPECT_FALSE(nebula_skip_render(&m_ship, 1.0e6f));

    object weapon;
    weapon.type = OBJ_WEAPON;
    // With the multiplier at 2 a weapon is dropped from a depth of 1000 on. The fireball is still
    // drawn at a million, so its kind is not culled by depth.
    Neb2_fog_far_mult = 2.0f;
    EXPECT_FALSE(nebula_skip_render(&weapon, 999.0f));
    EXPECT_TRUE(nebula_skip_render(&weapon, 1000.0f));
    EXPECT_FALSE(nebula_skip_render(&m_fireball, 1.0e6f));

    EXPECT_EQ(GameHarness::run_console("neb_skip"), "Not using neb object skipping!");
    EXPECT_FALSE(Neb2_object_skipping);
}

TEST_F(NebulaTest, ConsoleCommandsChangeTheValues)
{
    ASSERT_NO_FATAL_FAILURE(read_nebula_table("#end\n" + poof_lines(6) + "#end\n"));
    // These files are written after the start, so the index has to be rebuilt below before a model
    // can be found.
    for (const modelwriter::SampleFile& file : modelwriter::sample_files()) {
        put_file("data/" + file.path, file.bytes);
    }
    // Mode 1 loads a model of this name as the skybox; the sample box is enough to see that it was
    // loaded.
    put_file("data/models/spherec.pof", modelwriter::encode(modelwriter::sample_box()));
    ASSERT_NO_FATAL_FAILURE(index_tables());

    Neb2_poof_flags = 0x3F;
    // There are six poofs, numbered from 0, so 7 is out of range and the flags stay as they are.
    // Clearing poof 2 takes away bit 2: 0x3F without 0x04 is 0x3B.
    GameHarness::run_console("neb2_select 7 1");
    EXPECT_EQ(Neb2_poof_flags, 0x3F);
    GameHarness::run_console("neb2_select 2 0");
    EXPECT_EQ(Neb2_poof_flags, 0x3B);

    Neb2_render_mode = NEB2_RENDER_HTL;
    // Mode 3 leaves both the render mode and the skybox alone.
    GameHarness::run_console("neb2_mode 3");
    EXPECT_EQ(Neb2_render_mode, NEB2_RENDER_HTL);
    EXPECT_EQ(Skybox_model, -1);
    GameHarness::run_console("neb2_mode 1");
    EXPECT_EQ(Neb2_render_mode, NEB2_RENDER_POF);
    ASSERT_GE(Skybox_model, 0);
    EXPECT_STREQ(model_get_by_id(Skybox_model)->filename, "spherec.pof");
    GameHarness::run_console("neb2_mode 0");
    EXPECT_EQ(Neb2_render_mode, NEB2_RENDER_NONE);

    // The jitter command changes the record of the current detail level, so the level is chosen
    // first.
    nebula_set_detail(3);
    GameHarness::run_console("neb2_jitter 2.5");
    EXPECT_FLOAT_EQ(Neb2_detail[3].jitter_y, 2.5f);
    GameHarness::run_console("neb2_fog_color 1 2 3");
    EXPECT_EQ(Neb2_fog_color[2], 3);
    EXPECT_EQ(GameHarness::run_console("neb2_smooth 5"), "Invalid smooth mode 5");
    // TearDown doesn't restore the detail table, so the test puts its jitter back itself.
    Neb2_detail[3].jitter_x = Neb2_detail[3].jitter_y = Neb2_detail[3].jitter_z = 1.0f;
}

TEST_F(NebulaTest, SampleTableLoadsWithoutWarnings)
{
    put_sample_table("nebula.tbl");
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(start_all());
    nebula_parse_table();
    EXPECT_EQ(warnings_in(log.text()), 0);
    EXPECT_EQ(Neb2_poof_count, 6);
    EXPECT_GE(Neb2_bitmap_count, 1);
}

} // namespace

namespace {

// A private settings file, so that a persisted option value lands there.
class NebulaDetailOption : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home and settings directories are redirected before the first reset, so that the
        // path is worked out from the temporary ones.
        setenv("HOME", m_root.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root.path() + "/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root.path() + "/config").c_str(), 1);
        Cmdline_portable_mode = false;
        os_reset_config_decision_for_tests();
        ASSERT_TRUE(kest::testing::write_file(std::string(preference_path()) + "mv2_open.ini", "[Graphics]\n"));
        // The call to preference_path() came before the file existed. Resetting again lets the
        // load below decide with the file in place.
        os_reset_config_decision_for_tests();
        config_profile_load();
        ASSERT_NE(Config_profile, nullptr);
    }

    void TearDown() override
    {
        // The registry is shared by the whole process, so unsaved changes are dropped before the
        // profile is released.
        options::OptionRegistry::instance()->discardChanges();
        config_profile_free();
        os_reset_config_decision_for_tests();
        nebula_set_detail(2);
    }

    // Lives until after TearDown, so the settings file is still there when the profile is freed.
    kest::testing::TempDir m_root;
};

TEST_F(NebulaDetailOption, AChangeSelectsTheRecord)
{
    const options::OptionBase* option = nullptr;
    // The registry holds the options of the whole program, so this one is looked up by its key.
    // The plain pointer is only borrowed; the registry keeps ownership.
    for (const auto& candidate : options::OptionRegistry::instance()->getOptions()) {
        if (candidate->getConfigKey() == "Graphics.NebulaDetail") {
            option = candidate.get();
        }
    }
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->getTitle(), "Nebula Detail");
    EXPECT_EQ(option->getImportance(), 7);
    const auto values = option->getValidValues();
    // Stops the test on another size, because entries 1 and 4 are used below.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[4].display, "Ultra");

    // Starts from a different level, so that ending at 1 can only come from the option.
    nebula_set_detail(3);
    option->setValueDescription(values[1]);
    EXPECT_TRUE(option->persistChanges());
    EXPECT_EQ(Neb2_detail_level, 1);
    EXPECT_EQ(Neb2_current_detail, &Neb2_detail[1]);
}

} // namespace
