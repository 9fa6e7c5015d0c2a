// Effects of a class entry: particle spews, afterburner trails, contrails,
// maneuvering thrusters, thruster glows, sounds, IFF colours and target
// priority groups.
#include "ship_test_fixture.h"

#include "gamesnd/gamesnd.h"
#include "iff_defs/iff_defs.h"
#include "model/model_glowpresets.h"

#include <map>
#include <string>

using kest::testing::LogCapture;
using ship_testing::ShipTableTest;

namespace {

// Each entry text must end with a newline, since "#End" is put straight after it and would
// otherwise run on from the last field. Both ships.tbl and the modular x-shp.tbm are wrapped this
// way.
std::string classes_section(const std::string& entries)
{
    return "#Ship Classes\n" + entries + "#End\n";
}

// The index becomes the x offset and nothing else differs, so a test can tell from
// contrails[i].offset.x which entry ended up in a slot.
std::string contrail(int index)
{
    return "$Trail:\n+Offset: " + std::to_string(index) +
           ", 0, 0\n+Start Width: 1\n+End Width: 0\n+Start Alpha: 1\n+End Alpha: 0\n+Max Life: 1\n"
           "+Spew Time: 60\n+Bitmap: none\n";
}

} // namespace

TEST_F(ShipTableTest, SpewValuesAreCheckedAndOrdered)
{
    // The impact spew gives just a maximum of 0, while every damage spew value is out of range: a
    // negative count, a zero radius, a minimum above the maximum and a variance of 3.
    put_table("ships.tbl", classes_section("$Name: Quiet\n$Impact Spew:\n+Max particles: 0\n"
                                           "$Damage Spew:\n+Max particles: -3\n+Max Radius: 0\n+Min Radius: 5\n"
                                           "+Normal Variance: 3\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& quiet = ship_class("Quiet");
    EXPECT_EQ(quiet.impact_spew.max_count, 0);
    // The minimum follows the maximum down even without its own token.
    EXPECT_EQ(quiet.impact_spew.min_count, 0);
    // A maximum of exactly 0 is taken as switching the spew off and is kept; it is not reported as
    // a bad value.
    EXPECT_TRUE(contains(text, "Particle effect for impact spew disabled on ship 'Quiet'."));

    const particle_spew_info& damage = quiet.damage_spew;
    // Below 0 the count is replaced: -3 becomes 1 and is logged, unlike the 0 above.
    EXPECT_EQ(damage.max_count, 1);
    EXPECT_TRUE(contains(text, "Bad value -3, defined as damage spew particle number (max) in ship 'Quiet'."));
    EXPECT_FLOAT_EQ(damage.max_radius, 1.3f);
    EXPECT_TRUE(contains(text, "Bad value 0.000000, defined as damage spew particle radius (max) in ship 'Quiet'.\n"
                               "Value should be a positive float."));
    // The minimum is compared with the corrected maximum. The table's 5 comes down to 1.3, not to
    // the rejected 0.
    EXPECT_FLOAT_EQ(damage.min_radius, 1.3f);
    EXPECT_FLOAT_EQ(damage.normal_variance, 0.0f);
    EXPECT_TRUE(contains(text, "defined as damage spew particle normal variance in ship 'Quiet'"));
}

// Covers two ways the trail count is decided: the fixed limit of the array, and "+ClearAll"
// dropping what a template supplied.
TEST_F(ShipTableTest, ContrailsStopAtTheirLimit)
{
    std::string many;
    // One entry more than fits: x offsets 0 to 24 for 24 slots.
    for (int i = 0; i < MAX_SHIP_CONTRAILS + 1; ++i) {
        many += contrail(i);
    }
    // Cleared inherits trails with offsets 1, 2 and 3, drops them with "+ClearAll" and adds its
    // own at 9. It is kept out of Many's file because that file is abandoned at the surplus entry.
    put_table("ships.tbl", "#Ship Templates\n$Template: Three\n" + contrail(1) + contrail(2) + contrail(3) +
                               "#End\n" +
                               classes_section("$Name: Cleared\n+Use Template: Three\n"
                                               "$Trail:\n+ClearAll\n+Offset: 9, 0, 0\n+Start Width: 1\n"
                                               "+End Width: 0\n+Start Alpha: 1\n+End Alpha: 0\n+Max Life: 1\n"
                                               "+Spew Time: 60\n+Bitmap: none\n"));
    // The unread 25th entry ends the reading of its file.
    put_table("x-shp.tbm", classes_section("$Name: Many\n" + many));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& many_class = ship_class("Many");
    EXPECT_EQ(many_class.ct_count, MAX_SHIP_CONTRAILS);
    // The last slot holds entry 23, so the surplus entry 24 was dropped and did not overwrite it.
    EXPECT_FLOAT_EQ(many_class.contrails[23].offset.x, 23.0f);
    EXPECT_TRUE(contains(text, "Ship Class 'Many' has more contrails than the max of 24"));

    const ship_info& cleared = ship_class("Cleared");
    EXPECT_EQ(cleared.ct_count, 1) << text;
    EXPECT_FLOAT_EQ(cleared.contrails[0].offset.x, 9.0f);
    // Slot 1 must read as unused. A template trail left behind there would show an offset of 2.
    EXPECT_FLOAT_EQ(cleared.contrails[1].offset.x, 0.0f);
}

TEST_F(ShipTableTest, TrailsAndManeuveringThrusters)
{
    // Two faults the parser has to get past: "$Trails:" with nothing under it, and "$Stealth"
    // without its colon. The thrusters after them must still be read.
    put_table("ships.tbl", classes_section("$Name: Burner\n$Afterburner: YES\n+Aburn Fuel: 5\n$Trails:\n"
                                           "$Stealth\n"
                                           "$Thruster:\n+Used for: ( \"Bank right\" \"Reverse\" \"Sideways\" )\n"
                                           "+Position: ( 1 2 3 )\n+Radius: 2\n"
                                           "$Thruster:\n+Used for: ( \"forward\" )\n"));
    // "+index" edits an existing thruster, counted from 0. Index 5 does not exist and is refused;
    // index 1 is the "forward" thruster, so the count stays at 2.
    put_table("x-shp.tbm", classes_section("$Name: Burner\n$Thruster:\n+index: 5\n+Radius: 9\n"
                                           "$Thruster:\n+index: 1\n+Length: 4\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& burner = ship_class("Burner");
    EXPECT_TRUE(contains(text, "Ship Class Burner entry has $Trails field specified, but no properties given."));
    EXPECT_TRUE(burner.flags[Ship::Class_Flags::Stealth]);
    EXPECT_TRUE(contains(text, "Ship Class 'Burner' is missing the colon after \"$Stealth\"."));
    ASSERT_EQ(burner.maneuvering_thruster_count, 2);
    // Three names were given but two bits are set: "Sideways" is not a known use and adds none.
    EXPECT_EQ(burner.maneuvering_thrusters[0].use_flags, (1 << 0) | (1 << 11));
    EXPECT_FLOAT_EQ(burner.maneuvering_thrusters[0].position.z, 3.0f);
    EXPECT_FLOAT_EQ(burner.maneuvering_thrusters[0].radius, 2.0f);
    EXPECT_EQ(burner.maneuvering_thrusters[1].use_flags, 1 << 10);
    EXPECT_FLOAT_EQ(burner.maneuvering_thrusters[1].length, 4.0f);
    EXPECT_TRUE(contains(text, "Invalid index (5) specified for maneuvering thruster on Ship Class 'Burner'"));
    // The radius of 9 that followed the refused index must not land on the first thruster.
    EXPECT_FLOAT_EQ(burner.maneuvering_thrusters[0].radius, 2.0f);
}

// The same two fields are set in both tables, but they are merged differently: the plain engine
// sound takes the later value, the player override keeps the earlier one.
TEST_F(ShipTableTest, PlayerSoundOverridesKeepTheFirstValue)
{
    Snds.clear();
    // A sound's position in Snds is the value the class stores: engine-a is 0, engine-b is 1 and
    // whoosh is 2.
    for (const char* name : {"engine-a", "engine-b", "whoosh"}) {
        Snds.emplace_back();
        Snds.back().name = name;
    }
    put_table("ships.tbl", classes_section("$Name: Loud\n$EngineSnd: whoosh\n$CockpitEngineSnd: engine-a\n"));
    put_table("x-shp.tbm", classes_section("$Name: Loud\n$EngineSnd: engine-b\n$CockpitEngineSnd: engine-b\n"
                                           "$DeathRollSnd: whoosh\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();
    const ship_info& loud = ship_class("Loud");
    EXPECT_EQ(loud.engine_sound.value(), 1);
    ASSERT_EQ(loud.player_sound_overrides.count(4), 1u);
    // Still engine-a (0) from ships.tbl; the modular table's engine-b (1) is ignored because key 4
    // was already filled.
    EXPECT_EQ(loud.player_sound_overrides.at(4).value(), 0);
    ASSERT_EQ(loud.player_sound_overrides.count(6), 1u);
    // An override that appears for the first time in the modular table is accepted.
    EXPECT_EQ(loud.player_sound_overrides.at(6).value(), 2);
    // Snds is global, so the made-up names are removed before another test runs.
    Snds.clear();
}

TEST_F(ShipTableTest, TargetPriorityGroupsTakeTheClass)
{
    put_table("objecttypes.tbl", "#Target Priorities\n$Name: Big\n$Name: Small\n"
                                 "$Name: Other\n#End\n");
    put_table("ships.tbl", classes_section("$Name: First\n$Target Priority Groups: ( \"Big\" \"Small\" )\n"
                                           "$Name: Second\n$Target Priority Groups: ( \"Fog\" \"Small\" \"Big\" )\n"
                                           "+Override\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    // The groups have to exist before the ship tables are read, because the classes look them up
    // by name.
    parse_object_type_table("objecttypes.tbl");
    // 7 is neither class of this test. It stands in for an earlier member, so the test can see
    // whether a group was emptied.
    Ai_tp_list[0].ship_classes = {7};
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    // Only the first group matched under "+Override" is emptied first.
    EXPECT_EQ(Ai_tp_list[0].ship_classes, (std::vector<int>{7, 0, 1}));
    // First put class 0 here. For Second, "Fog" matches nothing, so "Small" is the first match: it
    // is emptied and then takes class 1. "Big" comes later and just gains the 1.
    EXPECT_EQ(Ai_tp_list[1].ship_classes, (std::vector<int>{1}));
    EXPECT_TRUE(Ai_tp_list[2].ship_classes.empty());
    EXPECT_TRUE(contains(text, "Unidentified priority group 'Fog' set for Ship Class 'Second'"));
}

TEST_F(ShipTableTest, ClassIffColours)
{
    // Both spellings of the field are used. The second entry names a viewer that is not an IFF, so
    // it has no cell to fill.
    put_table("ships.tbl", classes_section("$Name: Painted\n"
                                           "$Ship IFF Colors:\n+Seen By: Hostile\n+When IFF Is: Friendly\n"
                                           "+As Color: ( 10 20 300 )\n"
                                           "$Ship IFF Colours:\n+Seen By: Nobody\n+When IFF Is: Friendly\n"
                                           "+As Color: ( 1 2 3 )\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    // The IFF table comes first, as the class entries refer to its names.
    iff_table_read();
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& painted = ship_class("Painted");
    const int hostile = iff_index_by_name("Hostile");
    const int friendly = iff_index_by_name("Friendly");
    ASSERT_GE(hostile, 0);
    ASSERT_GE(friendly, 0);
    const int color = painted.iff_colors[hostile][friendly];
    ASSERT_GE(color, 0);
    // A component outside a byte is clamped, not passed on.
    EXPECT_EQ(Iff_colors[color].rgb[2], 255);
    EXPECT_TRUE(contains(text, "IFF colour component 300 on Ship Class 'Painted' is outside 0..255"));
    // Unset cells are negative. Counting the whole table shows that the "Nobody" entry did not
    // write into some other cell.
    int stored = 0;
    for (const auto& row : painted.iff_colors) {
        for (int value : row) {
            stored += value >= 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(stored, 1);
}

TEST_F(ShipTableTest, ThrusterGlowsLoadAtOnce)
{
    put_table("ships.tbl", classes_section("$Name: Glowing\n$Thruster Bitmap 1: none\n$Thruster Bitmap 1a: nothere\n"
                                           "$Thruster Bitmap 2: <none>\n$Thruster01 Length factor: 3\n"
                                           "$Thruster Bitmap 3: third\n"));
    ASSERT_NO_FATAL_FAILURE(start_with_models());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& glowing = ship_class("Glowing");
    EXPECT_STREQ(glowing.thruster_bitmap_1.filename, "");
    EXPECT_STREQ(glowing.thruster_bitmap_1a.filename, "nothere");
    // After a failed load the name is kept and the id stays at -1.
    EXPECT_EQ(glowing.thruster_bitmap_1a.bitmap_id, -1);
    EXPECT_TRUE(contains(text, "Couldn't load thruster glow animation 'nothere'"));
    EXPECT_STREQ(glowing.thruster_bitmap_2.filename, "");
    // The other glows are only named here; they load when the class is used.
    EXPECT_STREQ(glowing.thruster_bitmap_3.filename, "third");
    EXPECT_EQ(glowing.thruster_bitmap_3.bitmap_id, -1);
    // The old "$Thruster01" spelling is still accepted, with a warning, and its value goes to the
    // factor of thruster 02.
    EXPECT_FLOAT_EQ(glowing.thruster02_length_factor, 3.0f);
    EXPECT_TRUE(contains(text, "Deprecated spelling: \"$Thruster01 Length factor:\"."));

    // A bitmap without a file name is refused with -1.
    generic_bitmap unnamed;
    EXPECT_EQ(thruster_glow_load(&unnamed), -1);
}

TEST_F(ShipTableTest, GlowPointOverridesMapBanksToPresets)
{
    // Presets are stored by position: "preset" is 0 and "other" is 1.
    put_table("glowpoints.tbl", "#Glowpoint overrides\n$Name: preset\n$Name: other\n#End\n");
    put_table("ships.tbl", classes_section("$Name: Lit\n$Glowpoint overrides: ( \"other:2-4,7\" \"preset:3\" "
                                           "\"nothing\" \"missing:1\" \"preset:1-5000\" )\n"
                                           "$Name: All\n$Glowpoint overrides: ( \"preset:*\" )\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    glow_point_presets_init();
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    // Later items overwrite earlier keys; banks count from 1 in the table.
    const std::map<int, int> expected = {{1, 1}, {2, 0}, {3, 1}, {6, 1}};
    // "other:2-4,7" gives keys 1, 2, 3 and 6 the value 1, then "preset:3" turns key 2 into 0. The
    // range 1-5000 is refused whole: had it been cut short, key 0 would be present.
    EXPECT_EQ(ship_class("Lit").glowpoint_overrides, expected);
    EXPECT_TRUE(contains(text, "Couldn't find ':' seperator in Glowpoint override for ship Lit ignoring token"));
    EXPECT_TRUE(contains(text, "Couldn't find preset missing in glowpoints.tbl when parsing ship: Lit"));
    EXPECT_TRUE(contains(text, "Glowpoint override range 1-5000 for ship Lit names more than 1024 banks"));
    // "*" is stored as the single key -1 instead of one key for each bank.
    EXPECT_EQ(ship_class("All").glowpoint_overrides, (std::map<int, int>{{-1, 0}}));
    glow_point_presets.clear();
}
