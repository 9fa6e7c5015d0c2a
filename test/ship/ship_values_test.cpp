// The values of a class entry: names, models, detail levels, movement,
// afterburner, display and path metadata.
#include "ship_test_fixture.h"

#include "hud/hud.h"
#include "math/floating.h"
#include "mission/missionbriefcommon.h"

#include <cfloat>
#include <string>

using kest::testing::LogCapture;
using ship_testing::ShipTableTest;

namespace {

// The unnamed namespace keeps this helper private to its source file, so the helper of the same
// name in the other ship table tests does not clash with it.
std::string classes_section(const std::string& entries)
{
    return "#Ship Classes\n" + entries + "#End\n";
}

} // namespace

TEST_F(ShipTableTest, ShortNameDropsBlanksOnlyForNewClasses)
{
    // The first class has no short name and gets one derived from its name. The second gives its
    // own.
    put_table("ships.tbl", classes_section("$Name: Heavy Fighter 2\n$Name: Plain\n$Short name: PL\n"));
    // This entry changes an existing class and has no short name. If the derivation ran again
    // here, "PL" would turn into "Plain".
    put_table("x-shp.tbm", classes_section("$Name: Plain\n$Score: 2\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();
    EXPECT_STREQ(ship_class("Heavy Fighter 2").short_name, "HeavyFighter2");
    EXPECT_STREQ(ship_class("Plain").short_name, "PL");

    // A record built while the table is empty is numbered 0.
    Ship_info.clear();
    ship_info fresh;
    EXPECT_STREQ(fresh.short_name, "ShipClass0");
}

TEST_F(ShipTableTest, ModularModelNameMustExist)
{
    // No wedge.pof is put into the test's folder, and the main table's name is accepted all the
    // same. Only the modular table's names are checked against the files.
    put_table("ships.tbl", classes_section("$Name: Hull\n$POF file: wedge.pof\n$POF target file: wedge.pof\n"));
    // The two fields are judged separately: missing.pof is refused and leaves the old name, while
    // box.pof in the same entry replaces its field.
    put_table("x-shp.tbm", classes_section("$Name: Hull\n$POF file: missing.pof\n$POF target file: box.pof\n"));
    // Four bytes are enough, because only the presence of the file counts here and no model is
    // loaded.
    put_table("../models/box.pof", "PSPO");
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();
    EXPECT_STREQ(ship_class("Hull").pof_file, "wedge.pof");
    EXPECT_STREQ(ship_class("Hull").pof_target_file, "box.pof");
}

TEST_F(ShipTableTest, DetailDistancesAndCollisionLod)
{
    // The values are table text as it stands in the entry, followed by the level count and
    // collision level it should lead to.
    struct Case {
        const char* values;
        int detail_levels;
        int collision_lod;
    };
    // The collision level is held between 0 and the number of levels. With two levels, 3 becomes 2
    // and -4 becomes 0; with five levels, 9 becomes 5. The upper end is the count itself, not the
    // last index. A class without distances still has one level.
    const Case cases[] = {
        {"$Detail distance: (0 100)\n$Collision LOD: 3\n", 2, 2},
        {"$Detail distance: (0 100)\n$Collision LOD: -4\n", 2, 0},
        {"$Collision LOD: 0\n", 1, 0},
        // Room for five levels: a sixth distance is not stored.
        {"$Detail distance: (0 10 20 30 40 50)\n$Collision LOD: 9\n", 5, 5},
    };
    // All cases go into one table as C0, C1 and so on, and the loop below finds them again by the
    // same number.
    std::string entries;
    for (std::size_t i = 0; i < array_size(cases); ++i) {
        entries += "$Name: C" + std::to_string(i) + "\n" + cases[i].values;
    }
    put_table("ships.tbl", classes_section(entries));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();
    for (std::size_t i = 0; i < array_size(cases); ++i) {
        // The temporary string lives until the end of the full expression, which is long enough
        // for the lookup. The reference that is kept points into Ship_info.
        const ship_info& sip = ship_class(("C" + std::to_string(i)).c_str());
        EXPECT_EQ(sip.detail_level_count, cases[i].detail_levels) << i;
        EXPECT_EQ(sip.collision_lod, cases[i].collision_lod) << i;
    }
    const ship_info& six = ship_class("C3");
    // Index 4 is the last place and holds the fifth distance, 40. The sixth, 50, is counted for
    // the warning but not stored.
    EXPECT_EQ(six.detail_distance[4], 40);
    EXPECT_TRUE(contains(text, "Ship 'C3' lists 6 detail distances; only the first 5 are used."));
}

TEST_F(ShipTableTest, CloseupPositionComesFromTheModelBox)
{
    // Box leaves the position to the model, Set gives its own, and Gone names a model that is not
    // there and has a zoom that cannot be used.
    put_table("ships.tbl", classes_section("$Name: Box\n$POF file: box.pof\n"
                                           "$Name: Set\n$POF file: box.pof\n$Closeup_pos: 1, 2, 3\n"
                                           "$Name: Gone\n$POF file: nothere.pof\n$Closeup_zoom: 0\n"));
    // The real model is needed here, because the position is worked out from its measurements.
    put_table("../models/box.pof",
        kest::testing::read_file(kest::testing::sample_data_dir() + "/data/models/box.pof"));
    // Reading this table loads models, which needs the graphics and the bitmap manager besides the
    // file layer.
    ASSERT_NO_FATAL_FAILURE(start_with_models());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& box = ship_class("Box");
    EXPECT_FLOAT_EQ(box.closeup_pos.z, -20.0f);
    // Neither position was given, so both are filled in from the same model.
    EXPECT_FLOAT_EQ(box.closeup_pos_targetbox.z, -20.0f);
    // A position from the table is not overwritten, although the same model could supply one.
    EXPECT_FLOAT_EQ(ship_class("Set").closeup_pos.z, 3.0f);
    // A model that cannot be read leaves the position alone.
    const ship_info& gone = ship_class("Gone");
    EXPECT_FLOAT_EQ(gone.closeup_pos.z, 0.0f);
    // The 0 from the table is not kept: the zoom remains at 0.5 and the warning names the token.
    EXPECT_FLOAT_EQ(gone.closeup_zoom, 0.5f);
    EXPECT_TRUE(contains(text, "has a $Closeup_zoom value that is less than or equal to 0"));
    // The model was released again.
    EXPECT_EQ(box.model_num, -1);
}

TEST_F(ShipTableTest, MovementValues)
{
    // Mover has a value for each conversion and limit. Calm covers the lower limit of the autoaim
    // angle and an afterburner that is switched off.
    put_table("ships.tbl",
        classes_section("$Name: Mover\n"
                        "$Collision Physics:\n+Landing Max Descent Vel: 5\n+Landing Max Angle: 90\n"
                        "$Max Velocity: 1, 2, 30\n$Rotation Time: 2, 4, 0\n$Rear Velocity: 7\n"
                        "$Autoaim FOV: 200\n+Converging Autoaim\n"
                        "$Convergence:\n+Offset: 0, 1, 0\n"
                        "$Afterburner: YES\n+Aburn Max Vel: 0, 0, 90\n"
                        "$Path Metadata: bay01\n+arrive speed multiplier: 2\n"
                        "$Name: Calm\n$Autoaim FOV: -10\n$Afterburner: NO\n"));
    // An offset of zero in a later table takes back the flag that the main table's (0, 1, 0) has
    // set.
    put_table("x-shp.tbm", classes_section("$Name: Mover\n$Convergence:\n+Offset: 0, 0, 0\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& mover = ship_class("Mover");
    // The table gives the speed of descent as a positive 5. It is stored as a velocity, so it
    // turns negative.
    EXPECT_FLOAT_EQ(mover.collision_physics.landing_max_downward_vel, -5.0f);
    // The angle is stored in converted form: 90 degrees become 1, with a small tolerance for
    // rounding.
    EXPECT_NEAR(mover.collision_physics.landing_max_angle, 1.0f, 1e-6f);
    // The forward limit is the z value of the maximum velocity, and the rear limit is the given 7
    // with its sign turned.
    EXPECT_FLOAT_EQ(mover.max_forward_speed, 30.0f);
    EXPECT_FLOAT_EQ(mover.max_backward_speed, -7.0f);
    // The mean of the first two rotation times: (2 + 4) / 2 = 3.
    EXPECT_FLOAT_EQ(mover.mean_xy_rotation_time, 3.0f);
    // A full turn divided by its time: 2 seconds for 2 pi gives pi radians a second.
    EXPECT_FLOAT_EQ(mover.max_rotation_rate.x, PI2 / 2.0f);
    // The axis without a time keeps its rate instead of dividing by zero.
    EXPECT_FLOAT_EQ(mover.max_rotation_rate.z, 0.0f);
    EXPECT_TRUE(contains(text, "Rotation time must have non-zero values"));
    // 200 degrees are cut to 180, stored in radians as pi. Calm's -10 is raised to 0 in the same
    // way.
    EXPECT_FLOAT_EQ(mover.autoaim_fov, PI);
    EXPECT_TRUE(mover.aiming_flags[Ship::Aiming_Flags::Autoaim_convergence]);
    EXPECT_FALSE(mover.aiming_flags[Ship::Aiming_Flags::Convergence_offset]); // cleared by the modular table
    EXPECT_TRUE(mover.flags[Ship::Class_Flags::Afterburner]);
    EXPECT_FLOAT_EQ(mover.aburn_fuel, 1.0f);
    EXPECT_TRUE(contains(text, "Ship Class 'Mover' has an afterburner but has no afterburner fuel. Setting fuel to 1"));
    ASSERT_EQ(mover.path_metadata_map.count("bay01"), 1u);
    EXPECT_FLOAT_EQ(mover.path_metadata_map.at("bay01").arrive_speed_mult, 2.0f);
    // The departure multiplier was not given. FLT_MIN marks it as unset, so it cannot be mistaken
    // for a chosen value.
    EXPECT_FLOAT_EQ(mover.path_metadata_map.at("bay01").depart_speed_mult, FLT_MIN);

    const ship_info& calm = ship_class("Calm");
    EXPECT_FLOAT_EQ(calm.autoaim_fov, 0.0f);
    EXPECT_FALSE(calm.flags[Ship::Class_Flags::Afterburner]);
}

TEST_F(ShipTableTest, DisplayValuesAndIconLists)
{
    // One's briefing icon and Two's icon with cargo use this same text, so they have to end in the
    // same set.
    const std::string icons = "+Regular: iconfighter\n+Fade: fadeiconfighter\n+Highlight: highlighticonfighter\n";
    // These three lists are not among those the fixture empties. Entries left by an earlier test
    // would shift the indexes that are compared below.
    Briefing_icons.clear();
    Hud_shield_icon_names.clear();
    Hud_shield_icon_frames.clear();
    put_table("ships.tbl",
        classes_section("$Name: One\n$Selection Effect: off\n$Shield_icon: shield-f\n"
                        "$Model Icon Direction: sideways\n$Briefing icon:\n" +
                        icons +
                        "$Name: Two\n$Shield_icon: SHIELD-F\n$Model Icon Direction: top\n"
                        "$Briefing icon:\n+Regular: ICONFIGHTER\n+Fade: fadeiconfighter\n"
                        "+Highlight: highlighticonfighter\n$Briefing icon with cargo:\n" +
                        icons + "$Briefing wing icon:\n+Regular: a\n+Fade: b\n+Highlight: c\n" +
                        "$Name: Three\n$Briefing icon:\n+Regular: iconfighter\n+Fade: fadeiconfighter\n"
                        "+Highlight: highlighticonbomber\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& one = ship_class("One");
    const ship_info& two = ship_class("Two");
    EXPECT_EQ(one.selection_effect, 0);
    EXPECT_EQ(one.shield_icon_index, 0);
    // "SHIELD-F" is the same icon as "shield-f", so the second class shares index 0 and no second
    // name is stored.
    EXPECT_EQ(two.shield_icon_index, 0);
    EXPECT_EQ(Hud_shield_icon_names.size(), 1u);
    // An unknown direction only warns and leaves the angles at zero. "top" for the other class
    // turns the pitch by a quarter turn.
    EXPECT_FLOAT_EQ(one.model_icon_direction.h, 0.0f);
    EXPECT_TRUE(contains(text, "Unrecognized value \"sideways\" passed to $Model Icon Direction"));
    EXPECT_FLOAT_EQ(two.model_icon_direction.p, -PI_2);
    EXPECT_EQ(one.briefing_icon, 0);
    // One has registered set 0. Two names the same three files, with one of them in capitals, and
    // finds that set again, as does its icon with cargo.
    EXPECT_EQ(two.briefing_icon, 0);
    EXPECT_EQ(two.briefing_icon_with_cargo, 0);
    // The names a, b and c match no earlier set, so they are added as the second one.
    EXPECT_EQ(two.briefing_wing_icon, 1);
    // Another highlight alone makes another set.
    EXPECT_EQ(ship_class("Three").briefing_icon, 2);
    EXPECT_EQ(Briefing_icons.size(), 3u);
    EXPECT_TRUE(contains(text, "Ship Class 'Two' has both a wing briefing icon and a ship-with-cargo briefing icon"));
}

TEST_F(ShipTableTest, CockpitDisplaysAndTextureReplacements)
{
    std::string replacements;
    // One pair more than there is room for, so that the last one has to be refused.
    for (int i = 0; i < MAX_REPLACEMENT_TEXTURES + 1; ++i) {
        replacements += "+old: hull" + std::to_string(i) + ".png\n+new: paint" + std::to_string(i) + "\n";
    }
    // The first display has a negative offset and the second a height of 0. Only the third is
    // usable, and the reader must still reach it after refusing the others.
    put_table("ships.tbl", classes_section("$Name: Pit\n"
                                           "$Cockpit Display:\n+Texture: screen\n+Offsets: (-1 0)\n+Size: (64 64)\n"
                                           "+Display Name: Left\n"
                                           "$Cockpit Display:\n+Texture: screen\n+Size: (64 0)\n"
                                           "+Display Name: Flat\n"
                                           "$Cockpit Display:\n+Texture: screen\n+Offsets: (4 8)\n+Size: (32 16)\n"
                                           "+Display Name: Right\n"
                                           "$Texture Replace:\n" +
                                           replacements));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& pit = ship_class("Pit");
    // The refused displays leave no empty records: "Right" is the third in the table but has index
    // 0.
    ASSERT_EQ(pit.cockpit_displays.size(), 1u);
    EXPECT_EQ(pit.cockpit_displays[0].display_name, "Right");
    EXPECT_TRUE(contains(text, "Negative display offsets given for cockpit display on Pit"));
    EXPECT_TRUE(contains(text, "Negative or zero display size given for cockpit display on Pit"));
    ASSERT_EQ(pit.texture_replacements.size(), static_cast<std::size_t>(MAX_REPLACEMENT_TEXTURES));
    // The table says "hull0.png"; the extension is removed before the name is stored.
    EXPECT_STREQ(pit.texture_replacements[0].old_texture, "hull0");
    EXPECT_TRUE(contains(text, "Too many replacement textures specified for ship 'Pit'!"));
}

TEST_F(ShipTableTest, GlideValuesFollowTheGlideSetting)
{
    // The speed 40 is read while gliding is on. The modular entry then switches it off and offers
    // another speed.
    put_table("ships.tbl", classes_section("$Name: Glider\n$Glide: YES\n+Max Glide Speed: 40\n"));
    put_table("x-shp.tbm", classes_section("$Name: Glider\n$Glide: NO\n+Max Glide Speed: 90\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    // With gliding switched off the sub-token is not read at its place: the
    // parser stops the modular file there.
    const ship_info& glider = ship_class("Glider");
    EXPECT_FALSE(glider.glide);
    // Switching gliding off does not reset the speed: the 40 stays, and the 90 never reaches the
    // record.
    EXPECT_FLOAT_EQ(glider.max_glide_speed, 40.0f);
    EXPECT_TRUE(contains(text, "+Max Glide Speed:")) << text;
}
