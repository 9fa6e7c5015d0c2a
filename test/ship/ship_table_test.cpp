// The ships table's sections and entries: creating, modifying, copying and
// removing classes, templates, the default player ship, engine wash and wing
// formations, and the sample data's tables.
#include "ship_test_fixture.h"

#include "ship/warp_params.h"

#include "fireball/fireballs.h"
#include "hud/hud.h"
#include "mission/missionbriefcommon.h"
#include "model/model_subsystem.h"
#include "osapi/dialogs.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include <cmath>
#include <string>

using kest::testing::LogCapture;
using kest::testing::ScopedExceptionMode;
using ship_testing::ShipTableTest;

namespace {

// The entries bring their own final newline. "#End" is appended straight after them, so without it
// the end mark would run on in the line of the last value.
std::string classes_section(const std::string& entries)
{
    return "#Ship Classes\n" + entries + "#End\n";
}

// Names run from first to first + count - 1: numbered_classes(0, 10) gives "Class 0" to "Class 9".
// When the count starts at 0 in an otherwise empty table, the number in the name is also the index
// in Ship_info, which the removal and limit tests build on.
std::string numbered_classes(int first, int count)
{
    std::string entries;
    for (int i = first; i < first + count; ++i) {
        entries += "$Name: Class " + std::to_string(i) + "\n";
    }
    return entries;
}

} // namespace

TEST_F(ShipTableTest, NocreateSkipsUnknownClassInModularTableButCreatesItInMainTable)
{
    // In the main table "+nocreate" does not hold the class back: Alpha is created with score 3,
    // and only a warning is given.
    put_table("ships.tbl", classes_section("$Name: Alpha\n+nocreate\n$Score: 3\n"));
    // Ghost stands before Alpha in the same file, so the reader has to pass over the whole Ghost
    // entry, score included, and still find the entry behind it.
    put_table("extra-shp.tbm", classes_section("$Name: Ghost\n+nocreate\n$Score: 9\n$Name: Alpha\n+nocreate\n"
                                               "$Score: 4\n"));
    // A fatal failure inside a helper only leaves the helper. The wrapper makes the test stop as
    // well, instead of reading tables without a started file layer.
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    ASSERT_EQ(ship_info_size(), 1);
    EXPECT_STREQ(Ship_info[0].name, "Alpha");
    EXPECT_EQ(Ship_info[0].score, 4); // the modular "+nocreate" entry changed it
    EXPECT_EQ(ship_info_lookup("Ghost"), -1);
    EXPECT_TRUE(contains(text, "+nocreate flag used for ship in non-modular table"));
    // The single warning belongs to the main table's Alpha. The two modular "+nocreate" entries,
    // the skipped Ghost among them, must be silent.
    EXPECT_EQ(warnings_in(text), 1);
}

TEST_F(ShipTableTest, RemovedClassStaysOutAndLaterClassesMoveDown)
{
    // Ten classes take the indexes 0 to 9, so removing "Class 3" leaves 9 and moves six classes
    // down by one.
    put_table("ships.tbl", classes_section(numbered_classes(0, 10)));
    put_table("a-shp.tbm", classes_section("$Name: Class 3\n+remove\n"));
    // Sorted after a-shp.tbm: the redefinition comes after the removal.
    put_table("b-shp.tbm", classes_section("$Name: Class 3\n$Score: 5\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    ASSERT_EQ(ship_info_size(), 9);
    // The gap is closed: "Class 4" moves from index 4 to index 3. An index taken before the
    // removal may therefore name another class afterwards.
    EXPECT_STREQ(Ship_info[3].name, "Class 4");
    EXPECT_EQ(ship_info_lookup("Class 3"), -1);
    // The name is remembered once. The later entry in b-shp.tbm neither brings the class back nor
    // adds a second record of the removal.
    ASSERT_EQ(Removed_ship_classes.size(), 1u);
    EXPECT_TRUE(contains(text, "Removing previously parsed ship 'Class 3'"));
}

TEST_F(ShipTableTest, HashInNameGivesDisplayNameAndAtSignIsDropped)
{
    // One name is cut at the '#', one loses its leading '@', and the third has a '#' but also
    // gives its own display name.
    put_table("ships.tbl", classes_section("$Name: Fighter#Red\n$Name: @Gunship\n$Name: Bomber #2\n"
                                           "$Alt name: Striker\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();

    const ship_info& red = ship_class("Fighter#Red");
    EXPECT_TRUE(red.flags[Ship::Class_Flags::Has_display_name]);
    EXPECT_STREQ(red.get_display_name(), "Fighter");
    // The lookup uses the name without the '@', so it succeeds only if the sign was dropped before
    // the name was stored.
    EXPECT_GE(ship_info_lookup("Gunship"), 0);
    // Blanks before the '#' go too; an own display name wins.
    EXPECT_STREQ(ship_class("Bomber #2").get_display_name(), "Striker");
}

TEST_F(ShipTableTest, SectionsOutOfOrderAreNotRead)
{
    // The class section comes first and asks for a template that is defined behind it. Once the
    // reader has gone on to the classes, it does not come back for the templates.
    put_table("ships.tbl", classes_section("$Name: Real\n+Use Template: Base\n") +
                               "#Ship Templates\n$Template: Base\n$Score: 7\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();

    ASSERT_EQ(ship_info_size(), 1);
    // The class itself is created, but with the default score 0 instead of the template's 7.
    EXPECT_EQ(Ship_info[0].score, 0);
    EXPECT_TRUE(Ship_templates.empty());
}

TEST_F(ShipTableTest, TemplateCopyKeepsClassValuesAndOwnsItsTexts)
{
    // The values pass through a chain: Base has score 7 and type "Hull", Derived copies it and
    // sets score 8, and Copy takes over Derived. Lost asks for a template that does not exist.
    put_table("ships.tbl", "#Ship Templates\n$Template: Base\n+Type: Hull\n$Score: 7\n"
                           "$Template: Derived\n+Use Template: Base\n$Score: 8\n#End\n" +
                               classes_section("$Name: Copy\n+Use Template: Derived\n+Length: 20 m\n"
                                               "$Name: Lost\n+Use Template: Nowhere\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& copy = ship_class("Copy");
    EXPECT_EQ(copy.score, 8);
    ASSERT_NE(copy.type_text, nullptr);
    EXPECT_STREQ(copy.type_text, "Hull");
    // The text is equal but the address differs. Copy holds a duplicate, so freeing or replacing
    // its text cannot touch the text of Derived, which is template 1.
    EXPECT_NE(copy.type_text, Ship_templates[1].type_text);
    // The length is Copy's own value, given after the template line, and has to survive the
    // copying.
    EXPECT_STREQ(copy.length_text, "20 m");
    // Short names are derived for new records only: the first template's
    // reaches every copy of it.
    EXPECT_STREQ(copy.short_name, "Base");
    // An unknown template costs the class only the copied values: Lost still exists, with the
    // default score 0.
    EXPECT_EQ(ship_class("Lost").score, 0);
    EXPECT_TRUE(contains(text, "Unable to find ship template 'Nowhere' requested by ship class 'Lost'"));
}

TEST_F(ShipTableTest, CloneKeepsOwnTextWhereTemplateHasNone)
{
    // Both records are built directly, without a table. The source keeps the description it was
    // constructed with, which is none, so the clone has nothing to put over the target's text.
    ship_info source;
    ship_info target;
    // Five bytes hold the four letters of "mine" and the terminating zero.
    target.description = static_cast<char*>(std::malloc(5));
    std::strcpy(target.description, "mine");
    source.score = 12;
    ship_info_clone(&target, source);
    // Plain values are overwritten without a condition, unlike the texts, where a missing source
    // text leaves the target's as it was.
    EXPECT_EQ(target.score, 12);
    ASSERT_NE(target.description, nullptr);
    EXPECT_STREQ(target.description, "mine");
}

TEST_F(ShipTableTest, DefaultPlayerShipIsChosenInOrder)
{
    // Flags of classes A, B, C; the expected default player ship.
    struct Case {
        // Entry i belongs to the class named 'A' + i.
        Ship::Class_Flags flags[3];
        const char* expected;
    };
    // The loop sets one flag on each class, so "none" has to be a real flag. Cargo serves because
    // it has no bearing on the choice.
    const auto none = Ship::Class_Flags::Cargo;
    const auto player = Ship::Class_Flags::Player_ship;
    const auto dflt = Ship::Class_Flags::Default_player_ship;
    // Without a player flag the first class is taken. With B and C both player ships the earlier
    // one wins. In the last case C's default flag beats B's player flag, although B comes first.
    const Case cases[] = {
        {{none, none, none}, "A"},
        {{none, player, player}, "B"},
        {{none, player, dflt}, "C"},
    };
    for (const Case& c : cases) {
        Ship_info.clear();
        // The name has to be emptied for each case: a name that is already there stands, and the
        // first result would then carry over to the others.
        Default_player_ship[0] = '\0';
        for (int i = 0; i < 3; ++i) {
            Ship_info.emplace_back();
            // Only the first character is written. The comparison with "A" relies on the rest of a
            // new record's name being zero.
            Ship_info.back().name[0] = static_cast<char>('A' + i);
            Ship_info.back().flags.set(c.flags[i]);
        }
        ship_choose_default_player_ship();
        EXPECT_STREQ(Default_player_ship, c.expected);
    }
    // With no classes at all there is no first one to fall back on, and the name must stay empty.
    Ship_info.clear();
    Default_player_ship[0] = '\0';
    ship_choose_default_player_ship();
    EXPECT_STREQ(Default_player_ship, "");

    // A table's own choice stands.
    put_table("ships.tbl", "#Default Player Ship\n$Name: B\n#End\n" + classes_section("$Name: A\n$Name: B\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();
    // Neither class has a player flag, so a free choice would have given A, the first one.
    EXPECT_STREQ(Default_player_ship, "B");
}

TEST_F(ShipTableTest, FiveHundredAndFirstClassStopsTheProgram)
{
    // The numbers run from 0 to 500, which makes "Class 500" the 501st entry and the first that
    // finds no room.
    put_table("ships.tbl", classes_section(numbered_classes(0, MAX_SHIP_CLASSES + 1)));
    ASSERT_NO_FATAL_FAILURE(start());
    stop_on_reports();
    // While this object lives, the error arrives as an ErrorException that the test can catch, and
    // the test program goes on.
    ScopedExceptionMode exceptions;
    try {
        read_ship_tables();
        // FAIL() leaves the test, so the size check at the end is reached only after an error was
        // thrown.
        FAIL() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_TRUE(contains(e.what(), "Too many ship classes before 'Class 500'; maximum is 500.")) << e.what();
    }
    // The limit is checked before the new class is stored, so exactly 500 records remain.
    EXPECT_EQ(ship_info_size(), MAX_SHIP_CLASSES);
}

TEST_F(ShipTableTest, EngineWashDefaultsAndModularRepeat)
{
    // Plain gives no values and shows the defaults. Strong sets a length and an intensity, of
    // which the modular table repeats only the intensity.
    put_table("ships.tbl", "#Engine Wash Info\n$Name: Plain\n$Name: Strong\n$Length: 800\n$Intensity: 2\n#End\n");
    put_table("more-shp.tbm", "#Engine Wash Info\n$Name: Strong\n$Intensity: 3\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    // The table says "Plain": the lookup does not distinguish capital and small letters.
    const engine_wash_info* plain = engine_wash_lookup("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->angle, 0.31415927f);
    EXPECT_FLOAT_EQ(plain->radius_mult, 1.0f);
    EXPECT_FLOAT_EQ(plain->length, 500.0f);
    EXPECT_FLOAT_EQ(plain->intensity, 1.0f);

    const engine_wash_info* strong = engine_wash_lookup("Strong");
    ASSERT_NE(strong, nullptr);
    // The modular entry has no length, so the 800 of the main table stays, while its intensity 3
    // replaces the 2.
    EXPECT_FLOAT_EQ(strong->length, 800.0f);
    EXPECT_FLOAT_EQ(strong->intensity, 3.0f);
    EXPECT_EQ(Engine_wash_info.size(), 2u);
    EXPECT_TRUE(contains(text, "More than one version of engine wash Strong exists; using newer version."));
}

TEST_F(ShipTableTest, WingFormationsNeedFivePositionsAndAnOwnName)
{
    // The list ends in a newline, so it can follow either name and be followed by the next token.
    const std::string five = "( (1, 0, 0) (2, 0, 0) (3, 0, 0) (4, 0, 0) (5, 0, 0) )\n";
    // Four is one position short. The second entry has its five positions but uses the name
    // "default", which no table may define. Only Line is left.
    put_table("ships.tbl", "#Wing Formations\n$Name: Four\n( (1, 0, 0) (2, 0, 0) (3, 0, 0) (4, 0, 0) )\n"
                           "$Name: default\n" +
                               five + "$Name: Line\n" + five + "#End\n");
    put_table("more-shp.tbm", "#Wing Formations\n$Name: Line\n( (9, 0, 0) (8, 0, 0) (7, 0, 0) (6, 0, 0) "
                              "(5, 0, 0) )\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();

    // The two refused entries take no slot, so Line has index 0. The modular entry of the same
    // name changes it instead of adding a second one.
    ASSERT_EQ(Wing_formations.size(), 1u);
    EXPECT_EQ(wing_formation_lookup("Four"), -1);
    EXPECT_EQ(wing_formation_lookup("default"), -1);
    ASSERT_EQ(wing_formation_lookup("line"), 0);
    // The first position now starts with the modular table's 9 instead of the main table's 1.
    EXPECT_FLOAT_EQ(Wing_formations[0].positions[0].x, 9.0f);
}

TEST_F(ShipTableTest, SampleDataLoadsWithoutWarnings)
{
    for (const char* name : {"ships.tbl", "sample-shp.tbm", "armor.tbl", "fireball.tbl"}) {
        put_sample_table(name);
    }
    // The classes name the weapon classes of their banks, which start-up
    // reads first: classes of those names stand in for the weapon tables.
    put_table("weapons.tbl", "#Primary Weapons\n$Name: Pulse Laser\n$Name: Heavy Pulse Laser\n$Name: Ion Cannon\n"
                             "#End\n#Secondary Weapons\n$Name: Viper\n$Name: Dart\n$Name: Lancet\n$Name: Scatter\n"
                             "$Name: Sunder\n#End\n#Countermeasures\n$Name: Chaff Pod\n#End\n"
                             "$Player Weapon Precedence: ( )\n");
    // Marks the fireball tables as unread, so that the sample fireball.tbl is read here even if
    // another test in the same process has read such tables before.
    Fireball_tables_read = false;
    // Tables are written into the tables folder, so "../" leads back to the data folder, where
    // models and maps have folders of their own.
    for (const char* file :
             {"models/fighter.pof", "models/wedge.pof", "models/box.pof", "maps/wedge.png", "maps/box.png"}) {
        put_table(std::string("../") + file,
            kest::testing::read_file(kest::testing::sample_data_dir() + "/data/" + file));
    }
    ASSERT_NO_FATAL_FAILURE(start_with_models());
    // The count is taken after the start, so warnings given by the start itself do not matter.
    const int warnings_before = warning_count;
    LogCapture log;
    // Armor and weapons are loaded before the ships, because the ship classes refer to them by
    // name.
    armor_tables_load();
    weapons_tbl_parse("weapons.tbl");
    ship_init();
    const std::string text = log.text();
    EXPECT_EQ(warning_count, warnings_before) << text;
    EXPECT_FALSE(contains(text, "Unable to parse")) << text;

    EXPECT_EQ(Ship_types.size(), 19u);
    EXPECT_STREQ(Default_player_ship, "Fixture Wedge");
    const ship_info& wedge = ship_class("Fixture Wedge");
    EXPECT_EQ(wedge.detail_level_count, 1);
    EXPECT_FLOAT_EQ(wedge.max_velocity.z, 70.0f); // changed by the modular table
    EXPECT_TRUE(wedge.flags[Ship::Class_Flags::Afterburner]);
    EXPECT_TRUE(wedge.flags[Ship::Class_Flags::Fighter]);
    EXPECT_FLOAT_EQ(wedge.shield_strength, 100.0f);
    EXPECT_FLOAT_EQ(wedge.max_hull_strength, 200.0f);
    // The index has to be checked first: a negative one would become a huge number in the cast,
    // and at() would throw.
    ASSERT_GE(wedge.warp_in_params, 0);
    EXPECT_EQ(Warp_param_table.at(static_cast<std::size_t>(wedge.warp_in_params)).time, 2500);
    ASSERT_EQ(wedge.n_subsystems, 1);
    EXPECT_FLOAT_EQ(wedge.subsystems[0].max_hits, 50.0f);
    // The model's match gives the radar its kind.
    ship_info& loaded = Ship_info.at(static_cast<std::size_t>(ship_info_lookup("Fixture Wedge")));
    // Loading the model with the class's own subsystem array fills in what only the model knows.
    // This is why the record is fetched as a changeable reference and not through ship_class().
    const int model = model_load_file(loaded.pof_file, loaded.n_subsystems, loaded.subsystems);
    ASSERT_GE(model, 0);
    EXPECT_EQ(loaded.subsystems[0].type, SUBSYSTEM_RADAR);
    const ship_info& box = ship_class("Cargo Box#Blue");
    EXPECT_STREQ(box.get_display_name(), "Cargo Box");
    EXPECT_FLOAT_EQ(box.closeup_pos.z, -20.0f);
    EXPECT_TRUE(box.flags[Ship::Class_Flags::Cargo]);
    // The box arrives through the table's warp effect.
    EXPECT_EQ(Num_fireball_types, NUM_DEFAULT_FIREBALLS);
    ASSERT_GE(box.warp_in_params, 0);
    EXPECT_EQ(Warp_param_table.at(static_cast<std::size_t>(box.warp_in_params)).warp_type,
        FIREBALL_WARP | WT_DEFAULT_WITH_FIREBALL);
    EXPECT_STREQ(ship_class("Fixture Wedge Mk2").get_display_name(), "Wedge Mk2");
    EXPECT_EQ(Armor_types.size(), 2u);
    EXPECT_EQ(wing_formation_lookup("Sample Echelon"), 0);
    EXPECT_TRUE(Ship_templates.empty());

    // Both fighters carry weapons in every bank, missiles with ammunition.
    for (const char* name : {"Fixture Wedge", "Fixture Wedge Mk2"}) {
        SCOPED_TRACE(name);
        const ship_info& fighter = ship_class(name);
        EXPECT_STREQ(fighter.pof_file, "fighter.pof");
        EXPECT_EQ(fighter.primary_bank_count, 2);
        EXPECT_EQ(fighter.secondary_bank_count, 2);
        for (int bank = 0; bank < fighter.secondary_bank_count; ++bank) {
            EXPECT_GE(fighter.default_secondary_banks[bank], 0);
            EXPECT_GT(fighter.secondary_bank_capacity[bank], 0);
        }
        EXPECT_GT(fighter.max_weapon_energy, 0.0f);
        EXPECT_GT(fighter.countermeasure_count, 0);
    }

    Weapon_info.clear();
}

TEST_F(ShipTableTest, RepeatedNamesInTheMainTable)
{
    // Each section gives one name twice, the second time in other letter case, so all four
    // comparisons have to ignore case to notice the repeat.
    put_table("ships.tbl", "#Engine Wash Info\n$Name: Wash\n$Length: 10\n$Name: wash\n$Length: 20\n#End\n"
                           "#Ship Templates\n$Template: Base\n$Score: 1\n$Template: BASE\n$Score: 2\n#End\n"
                           "#Ship Classes\n$Name: Alpha\n$Score: 3\n$Name: alpha\n$Score: 4\n"
                           "$Name: Beta\n+nocreate\n+Use Template: Base\n#End\n"
                           "#Wing Formations\n$Name: Vee\n( (1, 0, 0) (2, 0, 0) (3, 0, 0) (4, 0, 0) (5, 0, 0) )\n"
                           "$Name: vee\n( (6, 0, 0) (2, 0, 0) (3, 0, 0) (4, 0, 0) (5, 0, 0) )\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    // A repeated class or template is skipped; a repeated wash or formation
    // is changed all the same.
    EXPECT_EQ(ship_info_size(), 2);
    // The skipped entry's score 4 is read past without reaching the first record.
    EXPECT_EQ(ship_class("Alpha").score, 3);
    EXPECT_TRUE(contains(text, "Ship name alpha already exists in ships.tbl."));
    ASSERT_EQ(Ship_templates.size(), 1u);
    // Beta is copied from this record, so the score 1 must still be there when the classes are
    // read, not the 2 of the skipped BASE.
    EXPECT_EQ(Ship_templates[0].score, 1);
    EXPECT_TRUE(contains(text, "Ship template BASE already exists."));
    EXPECT_EQ(Engine_wash_info.size(), 1u);
    EXPECT_FLOAT_EQ(Engine_wash_info[0].length, 20.0f);
    EXPECT_TRUE(contains(text, "Engine wash wash already exists."));
    EXPECT_FLOAT_EQ(Wing_formations[0].positions[0].x, 6.0f);
    EXPECT_TRUE(contains(text, "Formation vee already exists."));
    // "+nocreate" in the main table only warns: the template is still used.
    EXPECT_EQ(ship_class("Beta").score, 1);
    EXPECT_TRUE(contains(text, "+nocreate flag used for ship in non-modular table"));
}
