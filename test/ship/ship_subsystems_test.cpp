// The subsystem list of a class entry.
#include "ship_test_fixture.h"

#include "model/model_subsystem.h"
#include "model/modelanim.h"
#include "osapi/dialogs.h"

#include <cmath>
#include <string>

using kest::testing::LogCapture;
using kest::testing::ScopedExceptionMode;
using ship_testing::ShipTableTest;

namespace {

// Writes small ship tables, reads them and checks the subsystem definitions that come out:
// defaults, changes by a later table, templates, limits and animation triggers. Tests put their
// tables in place, call start and then read_ship_tables. The files have to be there before the
// reading, and the log capture has to be open before it, because the warnings are written while
// the tables are parsed. One helper wraps entries in a class section, the other fetches a
// definition by index.
std::string classes_section(const std::string& entries)
{
    return "#Ship Classes\n" + entries + "#End\n";
}

// A function that returns a reference cannot use a fatal assertion, so a bad index is reported as
// a failure and the first definition stands in for it.
const subsystem_definition& subsystem_of(const ship_info& sip, int index)
{
    EXPECT_LT(index, sip.n_subsystems);
    return sip.subsystems[index < sip.n_subsystems ? index : 0];
}

} // namespace

TEST_F(ShipTableTest, SubsystemsAreModifiedByName)
{
    put_table("ships.tbl", classes_section("$Name: Hauler\n$Hitpoints: 600\n"
                                           "$Subsystem: engine, 20, 0.0\n$AWACS: 5, 300\n"
                                           "$Subsystem: turret01, 10, 2.0\n"
                                           "$Name: Other\n$Subsystem: sensors\n"));
    // "Engines" finds the existing "engine" entry, so the class still has two subsystems
    // afterwards and the first one keeps its name.
    put_table("x-shp.tbm", classes_section("$Name: Hauler\n$Hitpoints: 900\n"
                                           "$Subsystem: Engines\n$Turret Reset Delay: 500\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& hauler = ship_class("Hauler");
    ASSERT_EQ(hauler.n_subsystems, 2);
    const subsystem_definition& engine = subsystem_of(hauler, 0);
    EXPECT_STREQ(engine.subobj_name, "engine");
    // The hit points were worked out from the hull as it stood then.
    EXPECT_FLOAT_EQ(engine.max_hits, 120.0f);
    EXPECT_EQ(engine.type, SUBSYSTEM_UNKNOWN);
    EXPECT_FLOAT_EQ(engine.turret_turn_rate, 0.0f);
    EXPECT_EQ(engine.turret_reset_delay, 500);
    // Every entry of a subsystem starts without AWACS until it names it.
    EXPECT_FLOAT_EQ(engine.awacs_intensity, 0.0f);
    // The second entry clears the intensity but not the radius, and the class keeps its AWACS
    // flag.
    EXPECT_FLOAT_EQ(engine.awacs_radius, 300.0f);
    EXPECT_TRUE(hauler.flags[Ship::Class_Flags::Has_awacs]);

    const subsystem_definition& turret = subsystem_of(hauler, 1);
    EXPECT_FLOAT_EQ(turret.max_hits, 60.0f);
    // The table gives the seconds for a full turn: 2 seconds make 2 pi / 2 radians per second. A
    // time of 0, as for the engine, gives a rate of 0.
    EXPECT_FLOAT_EQ(turret.turret_turn_rate, PI);
    EXPECT_EQ(turret.turret_reset_delay, 2000);
    EXPECT_FLOAT_EQ(turret.rof_multiplier, 1.0f);
    EXPECT_EQ(turret.max_turrets_per_bomb, -1);

    // Without hit points the definition keeps its kind and none.
    const subsystem_definition& sensors = subsystem_of(ship_class("Other"), 0);
    EXPECT_EQ(sensors.type, SUBSYSTEM_NONE);
    EXPECT_FLOAT_EQ(sensors.max_hits, 0.0f);
    EXPECT_EQ(warnings_in(text), 0) << text;
}

TEST_F(ShipTableTest, TurretValuesAndFlags)
{
    // The order of this list gives the indices: Bombers is 0 and Fighters is 1.
    put_table("objecttypes.tbl", "#Target Priorities\n$Name: Bombers\n$Name: Fighters\n#End\n");
    put_table("ships.tbl",
        classes_section("$Name: Base\n$Flags: ( \"repair disabled subsystems\" )\n"
                        "$Subsystem: turret01, 5, 1.0\n"
                        "$Maximum Barrel Elevation: 120\n$Turret Base FOV: 180\n"
                        "$Turret Direction Preference: 40\n"
                        "$Target Priority: ( \"Clouds\" \"Fighters\" )\n"
                        "$ROF:\n+Multiplier: -2\n"
                        "$Flags: ( \"fixed firingpoints\" \"allow landing\" \"sparkly\" \"autorepair if disabled\" "
                        "\"don't autorepair if disabled\" )\n"
                        "+carry-no-damage\n"
                        "$Subsystem: turret02, 5, 1.0\n$Turret Direction Preference: 0\n$ROF:\n"
                        "$Flags: ( \"check hull\" )\n"));
    // With +noreplace the salvo flag joins those already set, so the check hull flag of the first
    // table must still be there.
    put_table("x-shp.tbm", classes_section("$Name: Base\n$Subsystem: turret02\n$Flags: ( \"salvo mode\" )\n"
                                           "+noreplace\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    // Target priorities are looked up by name while the ships are read, so this table has to come
    // first.
    parse_object_type_table("objecttypes.tbl");
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& base = ship_class("Base");
    const subsystem_definition& first = subsystem_of(base, 0);
    EXPECT_FLOAT_EQ(first.barrel_elevation, 1.0f);
    // The field of view is not kept in degrees: 180 ends up as about 0, the cosine of half that
    // angle. The flag is what shows that a value was given.
    EXPECT_NEAR(first.turret_base_fov, 0.0f, 1e-6f);
    EXPECT_TRUE(first.flags[Model::Subsystem_Flags::Turret_base_fov]);
    // The preference is not stored as written either: 40 becomes 7, while the 0 of turret02 stays
    // 0.
    EXPECT_FLOAT_EQ(first.direction_preference, 7.0f);
    // The unknown name is reported and takes no slot, so Fighters with its index 1 comes first.
    EXPECT_EQ(first.num_target_priorities, 1);
    EXPECT_EQ(first.target_priority[0], 1);
    EXPECT_TRUE(contains(text, "Unidentified target priority 'Clouds' set for\nsubsystem 'turret01' in Ship Class "
                               "'Base'."));
    EXPECT_FLOAT_EQ(first.rof_multiplier, 0.0f);
    EXPECT_TRUE(contains(text, "RoF multiplier clamped to 0 for subsystem 'turret01' in Ship Class 'Base'."));
    // Fixed firing points need multiple guns, so the missing flag is added along with the warning.
    EXPECT_TRUE(first.flags[Model::Subsystem_Flags::Use_multiple_guns]);
    EXPECT_TRUE(first.flags[Model::Subsystem_Flags::Carry_no_damage]);
    EXPECT_TRUE(contains(text, "\"fixed firingpoints\" flag used without \"use multiple guns\" flag"));
    EXPECT_TRUE(contains(text, "Bogus string in subsystem flags: sparkly"));
    EXPECT_TRUE(contains(text, "Use of deprecated subsystem syntax."));
    // The class repairs disabled subsystems anyway: the redundant flag goes.
    EXPECT_FALSE(first.flags[Model::Subsystem_Flags::Autorepair_if_disabled]);
    EXPECT_TRUE(first.flags[Model::Subsystem_Flags::No_autorepair_if_disabled]);
    // This flag is written on a subsystem but takes effect on the whole class.
    EXPECT_TRUE(base.flags[Ship::Class_Flags::Allow_landings]);

    const subsystem_definition& second = subsystem_of(base, 1);
    EXPECT_FLOAT_EQ(second.direction_preference, 0.0f);
    // A $ROF: line that brings no multiplier is reported rather than passed over.
    EXPECT_TRUE(contains(text, "RoF multiplier not set for subsystem\n'turret02' in Ship Class 'Base'."));
    EXPECT_TRUE(second.flags[Model::Subsystem_Flags::Check_hull]);
    EXPECT_TRUE(second.flags[Model::Subsystem_Flags::Salvo]);
}

TEST_F(ShipTableTest, TwoHundredSubsystemsAtMost)
{
    std::string entry = "$Name: Crowded\n";
    // Makes one subsystem too many, part0 to part200, so part199 is the last one kept.
    for (int i = 0; i < MAX_MODEL_SUBSYSTEMS + 1; ++i) {
        entry += "$Subsystem: part" + std::to_string(i) + ", 1, 0\n";
    }
    put_table("ships.tbl", classes_section(entry + "$Name: After\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& crowded = ship_class("Crowded");
    EXPECT_EQ(crowded.n_subsystems, MAX_MODEL_SUBSYSTEMS);
    EXPECT_STREQ(crowded.subsystems[MAX_MODEL_SUBSYSTEMS - 1].subobj_name, "part199");
    EXPECT_TRUE(contains(text, "Number of subsystems for Ship Class 'Crowded' (200) exceeds max of 200; only the "
                               "first 200 will be used"));
    // The surplus entry must be skipped cleanly, or the class after it would be lost.
    EXPECT_GE(ship_info_lookup("After"), 0);
}

TEST_F(ShipTableTest, SubsystemWithoutTurningTimeStopsTheProgram)
{
    // Hit points without a turning time make the entry malformed, while a bare name such as
    // "sensors" in an earlier test is accepted.
    put_table("ships.tbl", classes_section("$Name: Broken\n$Subsystem: radar, 25\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    stop_on_reports();
    // Errors are thrown as exceptions while this object lives, which lets the test read the
    // message.
    ScopedExceptionMode exceptions;
    try {
        read_ship_tables();
        // Reached when the tables are read without an error. FAIL returns from the test and does
        // not throw, so the handler below plays no part in it.
        FAIL() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_TRUE(contains(e.what(), "Malformed $Subsystem entry 'radar' in Ship Class 'Broken'.\n\nSpecify a "
                                       "turning rate or remove the trailing comma."))
            << e.what();
    }
}

TEST_F(ShipTableTest, TemplateSubsystemsEndAtTheNextTemplate)
{
    // The second template follows directly, so its heading has to end the subsystem list of the
    // first.
    put_table("ships.tbl", "#Ship Templates\n$Template: Frame\n$Subsystem: bridge, 30, 0\n"
                           "$Template: Empty\n#End\n" +
                               classes_section("$Name: Built\n+Use Template: Frame\n$Subsystem: bridge\n"
                                               "$Alt Subsystem Name: Deck\n$Subsystem: hangar,, 4\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& built = ship_class("Built");
    // The bridge comes from the template and is changed by the class's entry of the same name; the
    // hangar is new. That makes two and not three.
    ASSERT_EQ(built.n_subsystems, 2);
    EXPECT_STREQ(built.subsystems[0].alt_subsystem_name, "Deck");
    // The class entry gives no hit points, so those of the template remain.
    EXPECT_FLOAT_EQ(built.subsystems[0].max_hits, 30.0f);
    // A lone comma in place of the hit points still takes a turning time.
    EXPECT_FLOAT_EQ(built.subsystems[1].max_hits, 0.0f);
    // Four seconds for a full turn give 2 pi / 4, about 1.57 radians per second.
    EXPECT_FLOAT_EQ(built.subsystems[1].turret_turn_rate, PI2 / 4.0f);
    EXPECT_EQ(warnings_in(text), 0) << text;
}

TEST_F(ShipTableTest, AnimationTriggersOfSubsystems)
{
    // The door turns 90 degrees at 45 degrees per second, which takes the 2000 milliseconds given
    // as its time.
    put_table("ships.tbl",
        "#Ship Templates\n$Template: Doors\n$Subsystem: bay, 10, 0\n"
        "$animation: triggered\n$type: fighterbay\n+sub_type: 1\n+delay: 100\n+relative_angle: 0, 90, 0\n"
        "+velocity: 0, 45, 0\n+time: 2000\n"
        "$animation: triggered\n$type: initial\n+absolute_angle: 0, 0, 180\n"
        "$animation: linked\n"
        "#End\n" +
            classes_section("$Name: Carrier\n+Use Template: Doors\n"
                            "$Subsystem: gear, 5, 0\n"
                            "$animation: triggered\n$type: fighterbay\n+relative_angle: 0, 0, 30\n"
                            "+velocity: 0, 0, 10\n+acceleration: 0, 0, 1\n"
                            "$animation: triggered\n$type: fighterbay\n+relative_angle: 0, 0, 5\n"
                            "+velocity: 0, 0, 10\n+time: 500\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& carrier = ship_class("Carrier");
    ASSERT_EQ(carrier.n_subsystems, 2);
    const subsystem_definition& bay = carrier.subsystems[0];
    // The linked animation is logged but not stored, so two of the three entries count.
    ASSERT_EQ(bay.n_triggers, 2);
    // The class has its own copy of the template's triggers.
    EXPECT_NE(bay.triggers, Ship_templates.at(0).subsystems[0].triggers);
    const queued_animation& door = bay.triggers[0];
    // The table word "fighterbay" is stored as the door type.
    EXPECT_EQ(door.type, TRIGGER_TYPE_DOOR);
    EXPECT_EQ(door.subtype, 1);
    EXPECT_STREQ(door.sub_name, "<none>");
    EXPECT_EQ(door.start, 100);
    EXPECT_FALSE(door.absolute);
    // Angles and velocities are written in degrees and stored in radians.
    EXPECT_FLOAT_EQ(door.angle.y, PI_2);
    EXPECT_FLOAT_EQ(door.vel.y, PI / 4.0f);
    EXPECT_EQ(door.end, 2000);
    // No sound was named, and -1 stands for none.
    EXPECT_EQ(door.start_sound, -1);

    const queued_animation& initial = bay.triggers[1];
    EXPECT_EQ(initial.type, TRIGGER_TYPE_INITIAL);
    EXPECT_TRUE(initial.absolute);
    EXPECT_FLOAT_EQ(initial.angle.z, PI);
    EXPECT_EQ(initial.reverse_start, 0);
    // A trigger without a subtype answers to all of them.
    EXPECT_EQ(initial.subtype, ANIMATION_SUBTYPE_ALL);
    EXPECT_TRUE(contains(text, "TODO: set up linked animation"));

    // The velocity is lowered so the turn can stop within its angle, and the
    // reverse delays of the class's new bay triggers line up with the
    // longest; the template's trigger kept the delay it got with the template.
    ASSERT_EQ(carrier.subsystems[1].n_triggers, 2);
    const queued_animation& gear = carrier.subsystems[1].triggers[0];
    const queued_animation& latch = carrier.subsystems[1].triggers[1];
    // Speeding up and braking at 1 degree per second squared within 30 degrees allows a peak of
    // sqrt(30 * 1), about 5.5 degrees per second, so the 10 in the table cannot be reached.
    EXPECT_NEAR(gear.vel.z, std::sqrt(fl_radians(30.0f) * fl_radians(1.0f)), 1e-5f);
    EXPECT_GT(gear.duration, door.duration);
    EXPECT_EQ(latch.duration, 500);
    EXPECT_EQ(gear.reverse_start, 0);
    // On the way back the latch waits until 500 milliseconds before the gear is done, so both
    // finish together. The gear is the longest and starts at once.
    EXPECT_EQ(latch.reverse_start, gear.duration - 500);
    // The door was lined up within its template, where it was the sole bay trigger, so the longer
    // gear does not delay it.
    EXPECT_EQ(door.reverse_start, 0);
}
