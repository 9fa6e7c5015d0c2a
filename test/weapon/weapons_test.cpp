/*
 * Runs small weapon tables, and the sample ones, through the table reader and start-up, then
 * checks the records, name lists, counters and log messages that result. The state under test is
 * global: Weapon_info holds the classes in index order, and spawn names, removed names and use
 * counters stand beside it. The fixture empties these lists before and after each test, and a test
 * that reads twice clears them itself in between. Table text goes through read(), which writes,
 * indexes and parses it but does not run the start-up, so links between classes stay as names.
 * Tests of a single function fill Weapon_info by hand instead.
 */
#include "weapon/weapon.h"

#include "weapon/weapon_local.h"

#include "cfile/cfile.h"
#include "decals/decals.h"
#include "gamesnd/gamesnd.h"
#include "math/floating.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_modular.h"
#include "ship/armor.h"
#include "table_test.h"
#include "weapon_test_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using WIF = Weapon::Info_Flags;
using namespace weapon_test;

} // namespace

// Arrays are probed at a high element, such as spawn_info[4], the last of the five spawn slots, so
// a default given to the first element alone would fail here.
TEST_F(WeaponTable, FreshRecordHoldsTheDefaults)
{
    const weapon_info w;
    EXPECT_EQ(w.subtype, WP_NONE);
    EXPECT_EQ(w.render_type, WRT_NONE);
    EXPECT_EQ(w.model_num, -1);
    EXPECT_FLOAT_EQ(w.max_speed, 10.0f);
    EXPECT_FLOAT_EQ(w.weapon_range, 1.0e9f);
    EXPECT_EQ(w.laser_color_1.red, 255);
    EXPECT_EQ(w.laser_color_2.alpha, 255);
    EXPECT_EQ(w.selection_effect, Default_weapon_select_effect);
    EXPECT_EQ(w.swarm_count, -1);
    EXPECT_EQ(w.swarm_wait, 150);
    EXPECT_EQ(w.ambient_snd_type, AMBIENT_SND_ALWAYS);
    EXPECT_FALSE(w.launch_snd.isValid());
    EXPECT_EQ(w.rearm_ammo_increment, -1);
    EXPECT_EQ(w.spawn_info[4].spawn_count, 10);
    EXPECT_FLOAT_EQ(w.spawn_info[4].spawn_angle, 180.0f);
    EXPECT_FLOAT_EQ(w.shockwave.outer_rad, 0.0f);
    EXPECT_EQ(w.shockwave.damage_type_idx, -1);
    EXPECT_EQ(w.particle_spewers[3].particle_spew_time, 25);
    EXPECT_EQ(w.targeting_priorities[31], -1);
    EXPECT_EQ(w.weapon_substitution_pattern[9], -1);
    EXPECT_EQ(w.impact_decal.definition_handle, -1);
    EXPECT_FLOAT_EQ(w.impact_decal.radius, -1.0f);
    EXPECT_FLOAT_EQ(w.beam_info.range, 30000.0f);
    // The expected z_add falls by one per section: 4 for section 0, 3 for section 1 and so on. A
    // single shared default for the sections would fail.
    for (int k = 0; k < MAX_BEAM_SECTIONS; ++k) {
        EXPECT_FLOAT_EQ(w.beam_info.sections[k].z_add, static_cast<float>(4 - k));
        EXPECT_FLOAT_EQ(w.beam_info.sections[k].flicker, 0.1f);
    }
    // Walks the whole table by range, so the check holds whatever its two dimensions are.
    for (const auto& team : w.beam_info.beam_iff_miss_factor) {
        for (float factor : team) {
            EXPECT_FLOAT_EQ(factor, 0.00001f);
        }
    }
    EXPECT_TRUE(w.wi_flags.none_set());
}

// Takes the sample tables through the real order of reading: particle effects, decals, sounds,
// then weapons. Weapon entries refer to the others by name, so reading the weapons first would
// leave those names unresolved and log warnings.
TEST_F(WeaponTable, SampleTablesStartUpWithoutWarnings)
{
    for (const char* table :
        {"weapons.tbl", "sample-wep.tbm", "weapon_expl.tbl", "sounds.tbl", "sample-part.tbm", "decals.tbl"}) {
        put_sample_table(table);
    }
    for (const char* effect : {"ExpSmall.ani", "ExpSmall_1.ani"}) {
        put_file(std::string("data/effects/") + effect,
            kest::testing::read_file(kest::testing::sample_data_dir() + "/data/effects/" + effect));
    }
    // A fatal failure inside a helper returns only from that helper; this macro ends the test as
    // well, so nothing below runs on a half-prepared game folder.
    ASSERT_NO_FATAL_FAILURE(start());
    // The effect and decal tables that the weapon entries name, as start-up
    // reads them before the weapons.
    particle::ParticleManager::shutdown();
    // SetUp already started the particle manager, but before the sample tables were written. It is
    // shut down and started again so that it reads them now.
    particle::ParticleManager::init();
    decals_init();
    // The weapons name their sounds, which the sound tables read before them give.
    gamesnd_parse_soundstbl();
    // Declared outside the block because the capture ends with the block; the text is copied out
    // first so it can be checked afterwards.
    std::string log;
    {
        kest::testing::LogCapture capture;
        weapon_init();
        log = capture.text();
    }
    // The fixture does not empty the sound lists, so this test does. It happens before the next
    // ASSERT, since an early return there would leave the sounds loaded for the tests that follow.
    Snds.clear();
    Snds_iface.clear();
    Snds_iface_handle.clear();
    EXPECT_EQ(warnings_in(log), 0) << log;
    EXPECT_FALSE(contains(log, "Unable to parse")) << log;

    // Plain primaries, big-ship primaries, beams, plain secondaries (the
    // countermeasure among them), child secondaries; each group in reading
    // order, the modular table's new class after the main table's.
    std::vector<std::string> order;
    // Gathers the names into one list so that a wrong order shows the whole sequence in the
    // failure message. The indices used further down rely on this order.
    for (const weapon_info& w : Weapon_info) {
        order.emplace_back(w.name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Pulse Laser", "Heavy Pulse Laser", "Mass Driver#Sample", "Ion Cannon",
                         "Turret Laser", "Lance Beam", "Dart", "Viper", "Lancet", "Sunder", "Scatter", "Chaff Pod",
                         "Cluster Bomblet"}));
    // The lookup ignores case: "pulse laser" finds "Pulse Laser". A name that is not in the table
    // gives -1, which callers must test before indexing.
    EXPECT_EQ(weapon_info_lookup("pulse laser"), 0);
    EXPECT_EQ(weapon_info_lookup("Nothing"), -1);
    EXPECT_EQ(weapon_info_get_index(&Weapon_info[3]), 3);
    EXPECT_EQ(default_countermeasure_class, weapon_info_lookup("Chaff Pod"));
    // One zero counter for each of the thirteen classes; the counters are indexed by class, so the
    // two lists must have the same length.
    EXPECT_EQ(Weapons_used, std::vector<int>(13, 0));

    // The explosion and its smaller level; impact effects built from it.
    ASSERT_EQ(Weapon_explosions.size(), 1u);
    // Two levels come from two files: level 0 is ExpSmall, and level 1 is found under the same
    // name with "_1" added.
    EXPECT_EQ(Weapon_explosions[0].lod_count, 2);
    EXPECT_STREQ(Weapon_explosions[0].lod[1].filename, "ExpSmall_1");
    EXPECT_GE(wi("Pulse Laser").impact_weapon_expl_effect, 0);
    EXPECT_FLOAT_EQ(wi("Pulse Laser").shield_impact_explosion_radius, 2.0f);
    // The spawn link must hold the index the bomblet has after the classes are put in order. It
    // stands last, at 12, behind its parent Scatter at 10, so an index taken earlier could point
    // at another class.
    EXPECT_EQ(wi("Scatter").spawn_info[0].spawn_wep_index, weapon_info_lookup("Cluster Bomblet"));
    EXPECT_EQ(wi("Scatter").total_children_spawned, 6);
    const weapon_info& heavy = wi("Heavy Pulse Laser");
    // An ASSERT, because the next check copies three elements and means nothing if fewer were
    // filled in.
    ASSERT_EQ(heavy.num_substitution_patterns, 3);
    // The pattern holds class indices: 1 is the Heavy Pulse Laser itself, twice, and 0 is the
    // Pulse Laser.
    EXPECT_EQ(std::vector<int>(heavy.weapon_substitution_pattern, heavy.weapon_substitution_pattern + 3),
        (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(wi("Lance Beam").beam_info.beam_num_sections, 2);
    EXPECT_STREQ(wi("Lance Beam").beam_info.sections[1].texture.filename, "beam_core");

    const weapon_info& pulse = wi("Pulse Laser");
    EXPECT_EQ(pulse.subtype, WP_LASER);
    EXPECT_EQ(pulse.render_type, WRT_LASER);
    EXPECT_FLOAT_EQ(pulse.damage, 14.0f); // changed by the modular table
    // The shockwave's damage equals the changed direct damage, so it has to be settled after the
    // modular table has had its say.
    EXPECT_FLOAT_EQ(pulse.shockwave.damage, 14.0f);
    EXPECT_TRUE(pulse.wi_flags[WIF::Default_in_tech_database]);
    EXPECT_EQ(pulse.rearm_ammo_increment, 100);
    EXPECT_EQ(pulse.damage_type_idx, damage_type_lookup("energy"));
    EXPECT_FLOAT_EQ(wi("Heavy Pulse Laser").lifetime, 2.0f);
    // The display name stops at the '#', while lookups still need the full "Mass Driver#Sample".
    EXPECT_STREQ(weapon_display_name(&wi("Mass Driver#Sample")), "Mass Driver");
    EXPECT_FLOAT_EQ(wi("Mass Driver#Sample").rearm_rate, 1.0f / 40.0f);
    EXPECT_EQ(wi("Dart").swarm_wait, 100);
    EXPECT_EQ(wi("Dart").trail_info.stamp, 3);
    EXPECT_TRUE(wi("Viper").wi_flags[WIF::Homing_heat]);
    EXPECT_FLOAT_EQ(wi("Viper").max_speed, 240.0f);
    EXPECT_FLOAT_EQ(wi("Viper").free_flight_time, 0.5f);
    EXPECT_TRUE(weapon_info_is_lock_homing(&wi("Lancet")));
    EXPECT_EQ(wi("Lancet").target_restrict, LOCK_RESTRICT_CURRENT_TARGET_ANY_SUBSYSTEM);
    // The limit is longer than 8 by a fifth: 8 * 1.2 = 9.6.
    EXPECT_FLOAT_EQ(wi("Lancet").max_lifetime, 8.0f * 1.2f);
    EXPECT_TRUE(wi("Chaff Pod").wi_flags[WIF::Cmeasure]);
    EXPECT_STREQ(default_countermeasure_name, "Chaff Pod");
    EXPECT_EQ(wi("Ion Cannon").subtype, WP_LASER);
    // Precedence is kept as class indices, not names: Heavy Pulse Laser (1), Pulse Laser (0), Mass
    // Driver (2).
    EXPECT_EQ(Player_weapon_precedence, (std::vector<int>{1, 0, 2}));

    // A second start-up only resets.
    Weapon_info[0].damage_type_idx = -1;
    // A stale count, like the damage type index spoiled just above, gives the second start-up
    // something to put right.
    Weapons_used[0] = 5;
    // Reading the tables again could add classes or explosions, so the sizes must stay at 13 and
    // 1. Only derived values are renewed: the damage type is looked up once more and the use
    // counter goes back to 0.
    weapon_init();
    EXPECT_EQ(weapon_info_size(), 13);
    EXPECT_EQ(Weapon_explosions.size(), 1u);
    EXPECT_EQ(Weapon_info[0].damage_type_idx, damage_type_lookup("energy"));
    EXPECT_EQ(Weapons_used[0], 0);

    // A team's loadout choices take player-allowed classes only.
    const std::string loadout = "( \"Pulse Laser\" 4 \"Turret Laser\" 2 \"Lancet\" 0 \"Ion Cannon\" 1 )";
    // Puts the text into the parser's buffer in place of a table file. The position has to be
    // reset afterwards, or parsing would not start at the beginning of the new text.
    load_default_file_text(loadout.data(), loadout.size());
    reset_parse_position();
    int values[MAX_LOADOUT_LIST_INTS];
    kest::testing::LogCapture loadout_log;
    // Four numbers are stored per accepted choice, so the three accepted of the four listed give
    // 12. It is an ASSERT because the next check reads exactly that many values.
    ASSERT_EQ(stuff_loadout_list(values, MISSION_LOADOUT_WEAPON_LIST), 12);
    // Each group is class, -1, count, -1, so "Pulse Laser" 4 becomes 0, -1, 4, -1. The skipped
    // Turret Laser leaves no gap, and Lancet is kept even though its count is 0.
    EXPECT_EQ(std::vector<int>(values, values + 12),
        (std::vector<int>{0, -1, 4, -1, weapon_info_lookup("Lancet"), -1, 0, -1, weapon_info_lookup("Ion Cannon"),
            -1, 1, -1}));
    EXPECT_TRUE(contains(loadout_log.text(), "Weapon type \"Turret Laser\" found in loadout of mission file. This "
                                             "class is not marked as a player allowed weapon...skipping"));
}

// Shows how the start of an entry decides its fate: a repeated name is skipped in the main table
// but changes the class in a modular one, and +nocreate and +remove act on classes that already
// exist.
TEST_F(WeaponTable, EntryHeadsCreateChangeSkipAndRemove)
{
    const std::string log = read(primaries(named("Laser", "$Velocity: 100\n") +
                                           named("LASER", "$Velocity: 200\n") +
                                           named("Fresh", "+nocreate\n$Velocity: 300\n") +
                                           named("Y#Z") + named("Gone") + named("Kept", "$Selection Effect: off\n")),
        primaries(named("Unknown", "+nocreate\n$Velocity: 1\n") + named("Gone", "+remove\n") +
                  named("Gone", "$Velocity: 5\n") + named("Kept", "+nocreate\n$Velocity: 50\n")));

    EXPECT_TRUE(contains(log, "Weapon name LASER already exists in weapons.tbl.  All weapon names must be unique; "
                              "the second entry has been skipped"))
        << log;
    EXPECT_TRUE(contains(log, "+nocreate flag used for weapon in non-modular table"));
    EXPECT_TRUE(contains(log, "Removing previously parsed weapon 'Gone'"));
    // Three messages are looked for above but only two count as warnings. The modular entry
    // "Unknown" is dropped without adding one.
    EXPECT_EQ(warnings_in(log), 2) << log;

    // The first entry wins: "LASER" differs only in case, so it is a duplicate and its 200 is
    // skipped along with it.
    EXPECT_FLOAT_EQ(wi("laser").max_speed, 100.0f);
    // In the main table +nocreate draws a warning but does not stop the class from being made.
    EXPECT_FLOAT_EQ(wi("Fresh").max_speed, 300.0f);
    // In a modular table +nocreate for a name that does not exist makes no class.
    EXPECT_EQ(weapon_info_lookup("Unknown"), -1);
    // Removed, and a later entry of the name is a removal too.
    EXPECT_EQ(weapon_info_lookup("Gone"), -1);
    // The name stays on this list so that later entries can be recognised as removed. Two entries
    // hit "Gone" after it was made, yet it is listed once.
    EXPECT_EQ(Removed_weapon_names, (std::vector<QRT_string>{"Gone"}));

    const weapon_info& yz = wi("Y#Z");
    EXPECT_STREQ(yz.display_name, "Y");
    EXPECT_STREQ(weapon_display_name(&yz), "Y");
    EXPECT_STREQ(weapon_display_name(&wi("Laser")), "Laser");

    // A modular entry that gives only a speed still resets the selection effect.
    EXPECT_FLOAT_EQ(wi("Kept").max_speed, 50.0f);
    EXPECT_EQ(wi("Kept").selection_effect, Default_weapon_select_effect);
    // Laser, Fresh, Y#Z and Kept remain; the duplicate, the unknown name and the removed class
    // take up no place.
    EXPECT_EQ(weapon_info_size(), 4);
}

// Calls the entry parser directly on a table that is already full, which avoids writing a file
// with hundreds of entries.
TEST_F(WeaponTable, TooManyClassesIsFatal)
{
    ASSERT_NO_FATAL_FAILURE(start());
    Weapon_info.resize(MAX_WEAPON_TYPES);
    for (int i = 0; i < MAX_WEAPON_TYPES; ++i) {
        // Distinct names, none equal to the new one, so the entry counts as a new class and not as
        // a change to an existing one.
        std::snprintf(Weapon_info[i].name, NAME_LENGTH, "W%d", i);
    }
    const std::string text = "$Name: One Too Many\n";
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    // Both this and the exception mode are set before parsing, so that the fatal report arrives as
    // an exception the test can catch. The mode lasts until the end of the test's scope.
    stop_on_reports();
    kest::testing::ScopedExceptionMode exceptions;
    try {
        weapon_entry_parse(WP_LASER, "weapons.tbl");
        // Reached only when the parser returns normally, which would mean the limit was not
        // enforced.
        ADD_FAILURE() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_TRUE(contains(e.what(), "Too many weapon classes before 'One Too Many'; maximum is 500.")) << e.what();
    }
    // The refused entry must not have been appended: the table still holds exactly the maximum.
    EXPECT_EQ(weapon_info_size(), MAX_WEAPON_TYPES);
}

// One entry read alone: its section, its tokens and what they give.
struct EntryCase {
    // Shown with any failure through the scoped trace, so it has to identify the case on its own.
    const char* what;
    // Picks the section the entry is written in. Results depend on it: a homing secondary keeps
    // its type, while a homing primary is made a heat seeker.
    bool secondary;
    // The lines that follow "$Name: W"; each must end with a line break.
    std::string body;
    // The exact number of warnings expected. A negative value marks a case whose read ends in a
    // fatal error, which the loop handles on a separate path.
    int warnings;
    // Receives the record and the log. For a fatal case the second argument is the text of the
    // exception instead.
    std::function<void(const weapon_info&, const std::string& log)> check;
};

// Reads each case into emptied tables as the sole class "W", so its index is 0 and the warnings
// counted belong to that entry alone.
TEST_F(WeaponTable, EntryTokensAndTheirOutcomes)
{
    const EntryCase cases[] = {
        {"lifetime min and max give their mean", false, "$Lifetime Min: 2\n$Lifetime Max: 4\n", 0,
            [](const weapon_info& w, const std::string&) {
                // The mean of the two bounds: (2 + 4) / 2 = 3.
                EXPECT_FLOAT_EQ(w.lifetime, 3.0f);
                EXPECT_FLOAT_EQ(w.life_min, 2.0f);
                EXPECT_FLOAT_EQ(w.life_max, 4.0f);
            }},
        {"a lone minimum is a static lifetime", false, "$Lifetime Min: 2\n", 1,
            [](const weapon_info& w, const std::string& log) {
                EXPECT_FLOAT_EQ(w.lifetime, 2.0f);
                // Back at -1, meaning no range: one bound alone becomes the fixed lifetime and
                // must not remain as half of a pair.
                EXPECT_FLOAT_EQ(w.life_min, -1.0f);
                EXPECT_TRUE(log.find("Assuming static lifetime of 2.00 seconds.") != std::string::npos);
            }},
        {"a lone maximum is a static lifetime too", false, "$Lifetime Max: 4\n", 1,
            [](const weapon_info& w, const std::string& log) {
                EXPECT_FLOAT_EQ(w.lifetime, 4.0f);
                EXPECT_FLOAT_EQ(w.life_max, -1.0f);
                EXPECT_FLOAT_EQ(w.life_min, -1.0f);
                EXPECT_TRUE(log.find("Lifetime max, but not lifetime min, specified for weapon") != std::string::npos);
            }},
        {"a maximum below the minimum", false, "$Lifetime Min: 5\n$Lifetime Max: 4\n", 1,
            [](const weapon_info& w, const std::string&) {
                // The maximum is moved to just above the minimum, 5 + 0.1 = 5.1. The lifetime
                // reads 1.0 and not the mean of the corrected bounds.
                EXPECT_FLOAT_EQ(w.life_max, 5.1f);
                EXPECT_FLOAT_EQ(w.lifetime, 1.0f);
            }},
        {"$Lifetime below the damage time", false, "$Damage Time: 4\n$Lifetime: 3\n", 1,
            [](const weapon_info& w, const std::string&) { EXPECT_FLOAT_EQ(w.damage_time, 1.5f); }},
        {"deprecated +Max Damage:", false, "$Damage Time: 4\n+Max Damage: 10\n", 1,
            [](const weapon_info& w, const std::string& log) {
                EXPECT_FLOAT_EQ(w.atten_damage, 10.0f);
                EXPECT_TRUE(log.find("+Min Damage: and +Max Damage: in weapons.tbl are deprecated") !=
                            std::string::npos);
            }},
        {"damage time alone", false, "$Damage Time: 4\n", 0,
            [](const weapon_info& w, const std::string&) {
                EXPECT_FLOAT_EQ(w.damage_time, 4.0f);
                EXPECT_FLOAT_EQ(w.atten_damage, -1.0f);
            }},
        {"shockwave rotation, radii and the dinky copy", false,
            "$Damage: 50\n$Shockwave damage type: Blast\n$Inner Radius: 20\n$Outer Radius: 10\n"
            "$Shockwave Rotation: ( 90, -45, 270 )\n$Dinky shockwave:\n+Shockwave damage: 7\n",
            1,
            [](const weapon_info& w, const std::string&) {
                EXPECT_NEAR(w.shockwave.rot_angles.p, PI, 1e-5);
                EXPECT_NEAR(w.shockwave.rot_angles.b, PI2 - PI_2, 1e-5);
                EXPECT_NEAR(w.shockwave.rot_angles.h, PI, 1e-5);
                EXPECT_TRUE(w.shockwave.rot_defined);
                // An outer radius of 10 inside an inner radius of 20 is raised to 20, which
                // accounts for the case's one warning.
                EXPECT_FLOAT_EQ(w.shockwave.outer_rad, 20.0f);
                EXPECT_FLOAT_EQ(w.shockwave.damage, 50.0f);
                EXPECT_EQ(w.shockwave.damage_type_idx, damage_type_lookup("blast"));
                EXPECT_FLOAT_EQ(w.dinky_shockwave.damage, 7.0f);
                // The dinky shockwave begins as a copy of the full one, so it keeps the radius of
                // 20 and only its damage, 7, is its own.
                EXPECT_FLOAT_EQ(w.dinky_shockwave.inner_rad, 20.0f);
            }},
        {"a rotation far outside a turn", false, "$Shockwave Rotation: ( 1e30, -720, 0 )\n", 0,
            [](const weapon_info& w, const std::string&) {
                // Near 1e30 neighbouring floats lie much further apart than a full turn, so no
                // exact angle can be expected, only one from 0 up to but not including PI2. Taking
                // off one turn at a time would never change such a value.
                EXPECT_GE(w.shockwave.rot_angles.p, 0.0f);
                EXPECT_LT(w.shockwave.rot_angles.p, PI2);
                // -720 is two whole turns backwards and wraps to 0.
                EXPECT_NEAR(w.shockwave.rot_angles.b, 0.0f, 1e-5);
            }},
        {"detail distances past the levels", false, "$Detail distance: ( 1 2 3 4 5 6 7 8 9 )\n", 1,
            [](const weapon_info& w, const std::string&) {
                EXPECT_EQ(w.num_detail_levels, MAX_WEAPON_DETAIL_LEVELS);
                // Nine distances are given and eight fit; index 7 holds the eighth, and the ninth
                // is dropped with a warning.
                EXPECT_EQ(w.detail_distance[7], 8);
            }},
        {"known mass corrections", false, "$Mass: 4\n", 0,
            [](const weapon_info& w, const std::string&) { EXPECT_FLOAT_EQ(w.mass, 4.0f); }},
        {"laser bitmap after a model", false, "$Model file: bolt.pof\n@Laser Bitmap: bolt\n@Laser Glow: glow\n", 0,
            [](const weapon_info& w, const std::string& log) {
                // The first render type stands: the model came first, so the laser bitmap's name
                // is not stored. Both messages reach the log without counting as warnings, hence
                // the expected 0.
                EXPECT_EQ(w.render_type, WRT_POF);
                EXPECT_STREQ(w.laser_bitmap.filename, "");
                EXPECT_TRUE(log.find("has both LASER and POF render types!") != std::string::npos);
                EXPECT_TRUE(log.find("Laser glow specified on non-LASER type weapon") != std::string::npos);
            }},
        {"laser colours", false, "@Laser Bitmap: bolt\n@Laser Color: 300, 20, 30\n", 0,
            [](const weapon_info& w, const std::string&) {
                EXPECT_EQ(w.render_type, WRT_LASER);
                // A colour channel is one byte, so 300 wraps to 44 and is not held at 255.
                EXPECT_EQ(w.laser_color_1.red, 300 & 0xFF);
                // Only the first colour is given; the second takes its values from it.
                EXPECT_EQ(w.laser_color_2.green, 20);
            }},
        {"long description", false,
            "+Description:\nThis line is far too long for the selection screen, surely.\n2\n3\n4\n5\n6\n7\n"
            "$end_multi_text\n",
            2, [](const weapon_info& w, const std::string& log) {
                EXPECT_TRUE(log.find("Weapon description line 1 is too long. Maximum is 50.") != std::string::npos);
                EXPECT_TRUE(log.find("Weapon description has too many lines. Maximum is 7.") != std::string::npos);
                // The warnings do not discard the description; its text is still stored.
                EXPECT_EQ(w.desc.rfind("This line", 0), 0u);
            }},
        {"homing without a type", true, "$Homing: YES\n", -1,
            [](const weapon_info&, const std::string& log) {
                // The missing type is read as an empty word, which is why nothing stands between
                // "= " and the full stop.
                EXPECT_TRUE(log.find("Illegal homing type = .\nMust be HEAT, ASPECT or JAVELIN.") != std::string::npos);
            }},
        {"heat in lower case", true, "$Homing: YES\n+Type: heat\n+Turn Time: 2\n+View Cone: 90\n", 0,
            [](const weapon_info& w, const std::string&) {
                EXPECT_TRUE(w.wi_flags[WIF::Homing_heat]);
                EXPECT_TRUE(w.wi_flags[WIF::Turns]);
                EXPECT_FLOAT_EQ(w.turn_time, 2.0f);
                // The view cone is stored as the cosine of half its angle: 90 degrees gives
                // cos(45), about 0.707.
                EXPECT_NEAR(w.fov, std::cos(45.0f * ANG_TO_RAD), 1e-6);
                EXPECT_FLOAT_EQ(w.seeker_strength, 3.0f);
                EXPECT_FLOAT_EQ(w.free_flight_time, 0.5f);
            }},
        {"a homing primary is a heat seeker", false,
            "$Homing: YES\n+Type: JAVELIN\n+Target Lead Scaler: 0.5\n+IFFs: ( \"Hostile\" )\n", 1,
            [](const weapon_info& w, const std::string&) {
                // The type asked for is overridden: a primary may home only as a heat seeker, so
                // JAVELIN costs a warning and its flag stays clear.
                EXPECT_TRUE(w.wi_flags[WIF::Homing_heat]);
                EXPECT_FALSE(w.wi_flags[WIF::Homing_javelin]);
                EXPECT_TRUE(w.wi_flags[WIF::Variable_lead_homing]);
                EXPECT_EQ(w.seeker_strength, 2.0f);
                // Guards the element access below. Inside a lambda a failed ASSERT leaves only the
                // lambda, so the loop goes on to the next case.
                ASSERT_EQ(w.ship_restrict_strings.size(), 1u);
                EXPECT_EQ(w.ship_restrict_strings[0].first, LockRestrictionType::IFF);
                EXPECT_EQ(w.ship_restrict_strings[0].second, "Hostile");
                EXPECT_FLOAT_EQ(w.free_flight_time, 0.0f);
            }},
        {"swarm wait that fits the fire wait", true, "$Fire Wait: 1.0\n$Swarm: 4\n+SwarmWait: 0.2\n", 0,
            [](const weapon_info& w, const std::string&) {
                EXPECT_EQ(w.swarm_count, 4);
                // Seconds become milliseconds: 0.2 is 200. The wait is accepted because four shots
                // take 4 * 0.2 = 0.8, within the fire wait of 1.0; in the next case 4 * 0.3 = 1.2
                // does not fit and the default of 150 stays.
                EXPECT_EQ(w.swarm_wait, 200);
            }},
        {"swarm wait that does not", true, "$Fire Wait: 1.0\n$Swarm: 4\n+SwarmWait: 0.3\n", 0,
            [](const weapon_info& w, const std::string&) { EXPECT_EQ(w.swarm_wait, 150); }},
        {"spawn words", true, "$Flags: ( \"Spawn A, 3\" \"Spawn B\" \"smart spawn\" )\n", 0,
            [](const weapon_info& w, const std::string&) {
                EXPECT_TRUE(w.wi_flags[WIF::Spawn]);
                ASSERT_EQ(w.num_spawn_weapons_defined, 2);
                EXPECT_EQ(w.spawn_info[0].spawn_count, 3);
                // A spawn word without a number gets the default count of 10.
                EXPECT_EQ(w.spawn_info[1].spawn_count, 10);
                // Before the start-up links the classes, this is a place in Spawn_names, where 1
                // is "B", and not yet an index into Weapon_info.
                EXPECT_EQ(w.spawn_info[1].spawn_wep_index, 1);
                // The sum over both spawn types: 3 + 10 = 13.
                EXPECT_EQ(w.total_children_spawned, 13);
                EXPECT_EQ(Spawn_names, (std::vector<QRT_string>{"A", "B"}));
            }},
        {"a sixth spawn word", true,
            "$Flags: ( \"Spawn A\" \"Spawn B\" \"Spawn C\" \"Spawn D\" \"Spawn E\" \"Spawn F\" )\n", 1,
            [](const weapon_info& w, const std::string& log) {
                EXPECT_EQ(w.num_spawn_weapons_defined, 5);
                // Five types at the default 10 each; the refused sixth adds nothing to the total.
                EXPECT_EQ(w.total_children_spawned, 50);
                EXPECT_TRUE(log.find("Illegal to have more than 5 spawn types for one weapon.") != std::string::npos);
            }},
        {"beam without piercing", false, "$Flags: ( \"beam\" \"no pierce shields\" \"interceptable\" )\n", 0,
            [](const weapon_info& w, const std::string&) {
                EXPECT_TRUE(w.wi_flags[WIF::Beam]);
                EXPECT_FALSE(w.wi_flags[WIF::Pierce_shields]);
                // The single word "interceptable" sets both the turret and the fighter flag.
                EXPECT_TRUE(w.wi_flags[WIF::Turret_interceptable]);
                EXPECT_TRUE(w.wi_flags[WIF::Fighter_interceptable]);
            }},
        {"flag words that warn", false,
            "$Mass: 3\n$Flags: ( \"beam no whack\" \"die on lost lock\" \"flak\" \"corkscrew\" \"bogus\" "
            "\"pulls aspect seekers\" \"ballistic\" )\n",
            6,
            [](const weapon_info& w, const std::string& log) {
                // "beam no whack" overrides the mass of 3 given earlier in the entry.
                EXPECT_FLOAT_EQ(w.mass, 0.0f);
                EXPECT_FALSE(w.wi_flags[WIF::Die_on_lost_lock]);
                EXPECT_FALSE(w.wi_flags[WIF::Corkscrew]);
                EXPECT_TRUE(w.wi_flags[WIF::Flak]);
                EXPECT_FALSE(w.wi_flags[WIF::Pulls_aspect_seekers]);
                EXPECT_FLOAT_EQ(w.rearm_rate, 100.0f);
                EXPECT_TRUE(log.find("Unrecognized flag in flag list for weapon W: \"bogus\"") != std::string::npos);
            }},
        {"secondaries are never ballistic", true, "$Cargo Size: 0\n$Flags: ( \"ballistic\" )\n", 2,
            [](const weapon_info& w, const std::string&) {
                EXPECT_FALSE(w.wi_flags[WIF::Ballistic]);
                EXPECT_FLOAT_EQ(w.cargo_size, 1.0f);
                // The entry names no increment, so the -1 of a fresh record has been replaced by
                // 4.
                EXPECT_EQ(w.rearm_ammo_increment, 4);
            }},
        {"trail", true, "$Trail:\n+Start Width: 0.5\n+Max Life: 2.0\n+Bitmap: smoke\n", 0,
            [](const weapon_info& w, const std::string&) {
                EXPECT_TRUE(w.wi_flags[WIF::Trail]);
                EXPECT_EQ(w.trail_info.stamp, 15);
                EXPECT_FLOAT_EQ(w.trail_info.w_start, 0.5f);
                EXPECT_STREQ(w.trail_info.texture.filename, "smoke");
            }},
        {"ranges and rearming", true,
            "$Velocity: 100\n$Lifetime: 2\n$Rearm Rate: 0\n$Rearm Ammo Increment: 0\n+Weapon Range: 500\n"
            "+Weapon Min Range: 250\n$Icon: icon\n$Anim: anim\n",
            3,
            [](const weapon_info& w, const std::string&) {
                // A rearm rate of 0 has no usable reciprocal, so it is replaced by 1 with a
                // warning.
                EXPECT_FLOAT_EQ(w.rearm_rate, 1.0f);
                EXPECT_EQ(w.rearm_ammo_increment, 4);
                // The weapon travels 100 * 2 = 200 in its lifetime, so a minimum range of 250
                // could never be reached and is dropped to 0, although it is below the stated
                // range of 500.
                EXPECT_FLOAT_EQ(w.weapon_min_range, 0.0f);
                EXPECT_STREQ(w.anim_filename, "anim");
            }},
        {"sounds name no table entry", true, "$LaunchSnd: boom\n$ImpactSnd: -1\n+Inflight sound type: sometimes\n", 2,
            [](const weapon_info& w, const std::string& log) {
                // A sound name that is not found leaves the handle invalid instead of stopping the
                // read.
                EXPECT_FALSE(w.launch_snd.isValid());
                EXPECT_TRUE(log.find("Could not find game sound with name 'boom'!") != std::string::npos);
                EXPECT_EQ(w.ambient_snd_type, AMBIENT_SND_ALWAYS);
            }},
    };

    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the class "W" of the previous case would still exist and the new entry
        // would be refused as a duplicate.
        clear_tables();
        const std::string entry = named("W", c.body);
        const std::string table = c.secondary ? secondaries(entry) : primaries(entry);
        // This path parses the file directly and not through read(), so that the exception is
        // caught here and the check can look at its text.
        if (c.warnings < 0) {
            // Fatal: the report ends the read.
            put_table("weapons.tbl", table);
            ASSERT_NO_FATAL_FAILURE(index_tables());
            stop_on_reports();
            kest::testing::ScopedExceptionMode exceptions;
            try {
                weapons_tbl_parse("weapons.tbl");
                ADD_FAILURE() << "no error";
            } catch (const os::dialogs::ErrorException& e) {
                // The record was added before its tokens were read, so the entry that failed is
                // the last one, only partly filled in.
                c.check(Weapon_info.back(), e.what());
            }
            // The cases that follow expect warnings to go to the log and the read to continue, so
            // the mode is set back before the next one.
            Cmdline_noninteractive = true;
            continue;
        }
        const std::string log = read(table);
        // Stops the whole test when the entry made no class, since the checks below read element
        // 0.
        ASSERT_EQ(weapon_info_size(), 1) << log;
        EXPECT_EQ(warnings_in(log), c.warnings) << log;
        c.check(Weapon_info[0], log);
    }
}

// Compares two ways a modular entry can give $Flags: plain, where the words are added to the
// class's flags, and with +override, where they replace them.
TEST_F(WeaponTable, OverrideKeepsOnlyTheEntrysOwnFlags)
{
    const std::string main_table = secondaries(named("M", "$Flags: ( \"player allowed\" \"huge\" )\n"));
    std::string log = read(main_table, secondaries(named("M", "+nocreate\n$Flags: ( \"bomb\" )\n")));
    EXPECT_EQ(wi("M").wi_flags, weapon_info_flagset({WIF::Player_allowed, WIF::Huge, WIF::Bomb})) << log;

    // The first half left its own changed "M" behind; the second read must start from the main
    // table's flags again.
    clear_tables();
    log = read(main_table, secondaries(named("M", "+nocreate\n$Alt name: Em\n$Homing: YES\n+Type: ASPECT\n"
                                                  "$Swarm: 2\n$Flags: ( \"bomb\" ) +override\n")));
    EXPECT_EQ(warnings_in(log), 0) << log;
    // "player allowed" and "huge" from the main table are gone. Flags that come from the entry's
    // other tokens survive beside "bomb": the alternate name, homing with its turning, and the
    // swarm.
    EXPECT_EQ(wi("M").wi_flags, weapon_info_flagset({WIF::Has_display_name, WIF::Homing_aspect, WIF::Turns,
                                    WIF::Swarm, WIF::Bomb}));
}

// Model numbers can be held in two fields of a record, and both must be released, or the class
// would go on using a model that is gone. Other numbers, 1207 and 5 here, must not be touched.
TEST_F(WeaponTable, AnUnloadedModelIsNoLongerAClassModel)
{
    Weapon_info.resize(2);
    Weapon_info[0].model_num = 907;
    Weapon_info[0].external_model_num = 907;
    Weapon_info[1].model_num = 1207;
    Weapon_info[1].external_model_num = 5;
    weapon_model_unloaded(907);
    EXPECT_EQ(Weapon_info[0].model_num, -1);
    EXPECT_EQ(Weapon_info[0].external_model_num, -1);
    EXPECT_EQ(Weapon_info[1].model_num, 1207);
    EXPECT_EQ(Weapon_info[1].external_model_num, 5);
}

TEST_F(WeaponTable, MarkingUseCountsTheSubstitutes)
{
    Weapon_info.resize(3);
    // Weapons_used is still empty, so the call has to check its size before it indexes.
    weapon_mark_used(0); // before the counters exist: nothing
    Weapons_used.assign(3, 0);
    Weapon_info[0].num_substitution_patterns = 3;
    Weapon_info[0].weapon_substitution_pattern[0] = 2;
    // A pattern slot may hold -1 for no class; it must be skipped and not used as an index.
    Weapon_info[0].weapon_substitution_pattern[1] = -1;
    Weapon_info[0].weapon_substitution_pattern[2] = 2;
    weapon_mark_used(0);
    weapon_mark_used(-1);
    // Class 0 counts once for itself. Class 2 fills two of its three pattern slots and so counts
    // twice, and the call with -1 changes nothing.
    EXPECT_EQ(Weapons_used, (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(weapon_is_used(2));
    EXPECT_FALSE(weapon_is_used(1));

    // Paging in a class that is used, with its substitutes, prepares nothing again.
    EXPECT_TRUE(weapon_page_in_class(0));
    EXPECT_EQ(Weapons_used, (std::vector<int>{1, 0, 2}));
    // With three classes the valid indices are 0 to 2, so 3 is the first one past the end. It is
    // refused with false, as is -1.
    EXPECT_FALSE(weapon_page_in_class(3));
    EXPECT_FALSE(weapon_page_in_class(-1));
}
