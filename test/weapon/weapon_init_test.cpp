// Start-up of the weapon classes: the final order, what is settled once every
// class is known, the reset before each mission, bitmap loading and the
// module's console commands.
#include "weapon/weapon.h"

#include "weapon/corkscrew.h"
#include "weapon/emp.h"
#include "weapon/swarm.h"
#include "weapon/trails.h"

#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "ship/ship.h"
#include "ship/shiptype.h"
#include "weapon_test_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using WIF = Weapon::Info_Flags;
using namespace weapon_test;

// Returns the names in Weapon_info order, so one comparison pins both which classes exist and
// where each one stands.
std::vector<std::string> class_names()
{
    std::vector<std::string> names;
    for (const weapon_info& w : Weapon_info) {
        names.emplace_back(w.name);
    }
    return names;
}

} // namespace

TEST_F(WeaponTable, StartUpRegroupsTheClassesByKind)
{
    // The classes are listed out of order on purpose. "Big Child" carries both flags, to show
    // which of them decides its group, and "Odd" sits among the primaries with a subtype that is
    // neither primary nor secondary.
    const std::string log = init(
        primaries(named("Child Laser", "$Flags: ( \"child\" )\n") + named("Big Laser", "$Flags: ( \"big ship\" )\n") +
                  named("Laser") + named("Odd", "$Subtype: Tertiary\n") +
                  named("Big Child", "$Flags: ( \"child\" \"big ship\" )\n")) +
        secondaries(named("Child Missile", "$Flags: ( \"child\" )\n") + named("Torpedo", "$Flags: ( \"big ship\" )\n") +
                    named("Missile")) +
        beams(named("Beam")) + section("#Countermeasures", named("Flare")));

    // Primaries come first as plain, big ship, beam, child. Then come plain secondaries,
    // countermeasures, big-ship secondaries and child secondaries, with the odd subtype last.
    // "child" outranks "big ship", so "Big Child" joins the children. Inside a group the table
    // order stays: "Child Laser" is still ahead of "Big Child".
    EXPECT_EQ(class_names(), (std::vector<std::string>{"Laser", "Big Laser", "Beam", "Child Laser", "Big Child",
                                 "Missile", "Flare", "Torpedo", "Child Missile", "Odd"}))
        << log;
    // The index must refer to the final order. "Flare" is the tenth class in the tables, index 9,
    // and moves to index 6 when the groups are formed, so an index taken before the regrouping
    // would point at the wrong class.
    EXPECT_EQ(default_countermeasure_class, 6);
}

TEST_F(WeaponTable, TheRegroupingCarriesThePrecedenceList)
{
    // "Child" is first in the table so that the regrouping has to move it. With all three already
    // in place, a precedence list left unadjusted would go unnoticed.
    put_table("weapons.tbl", primaries(named("Child", "$Flags: ( \"child\" )\n") + named("Laser") + named("Other")) +
                                 "$Player Weapon Precedence: ( \"Laser\" \"Child\" \"Other\" )\n");
    // The helper's fatal assertions end only the helper. The macro ends the test as well, so
    // weapon_init does not run on tables that failed to index.
    ASSERT_NO_FATAL_FAILURE(index_tables());
    weapon_init();
    EXPECT_EQ(class_names(), (std::vector<std::string>{"Laser", "Other", "Child"}));
    // The list holds class indices, not names. In table order it would be 1, 0, 2; after the move
    // to "Laser", "Other", "Child" it has to read 0, 2, 1 to name the same three classes in the
    // same precedence.
    EXPECT_EQ(Player_weapon_precedence,
        (std::vector<int>{weapon_info_lookup("Laser"), weapon_info_lookup("Child"), weapon_info_lookup("Other")}));
}

TEST_F(WeaponTable, StaleBeamSectionsAreDropped)
{
    // Each "$Section:" without an index adds a section, while "+Index: n" goes back to an existing
    // one, counted from 0. "+remove" there marks that section for the clean-up, so "Kept" defines
    // three sections and marks the first.
    const std::string flags = "$Flags: ( \"beam\" )\n$BeamInfo:\n";
    const std::string log = init(
        beams(named("Kept", flags + "$Section:\n+Texture: gone\n$Section:\n+Texture: core\n$Section:\n+Width: 4\n"
                                    "+Texture: INVISIBLE\n$Section:\n+Index: 0\n+remove\n") +
              named("Empty", flags + "$Section:\n+Texture: gone\n$Section:\n+Index: 0\n+remove\n") +
              named("Halved", flags + "$Section:\n+Texture: a\n$Section:\n+Texture: b\n$Section:\n+Index: 1\n"
                                       "+remove\n") +
              named("Whole", flags + "$Section:\n+Texture: a\n$Section:\n+Texture: b\n")));

    const beam_weapon_info& kept = wi("Kept").beam_info;
    // Fatal, because the checks below read sections 0 and 1, which mean something only if the
    // count is right.
    ASSERT_EQ(kept.beam_num_sections, 2);
    // The survivors close up towards the front: "core" was section 1 in the table and is now
    // section 0.
    EXPECT_STREQ(kept.sections[0].texture.filename, "core");
    EXPECT_STREQ(kept.sections[1].texture.filename, "");
    // The width identifies this as the table's third section, moved from slot 2 to slot 1 with its
    // other settings intact.
    EXPECT_FLOAT_EQ(kept.sections[1].width, 4.0f);
    EXPECT_TRUE(contains(log, "NOTE: weapon-cleanup is removing 1 stale beam sections, out of 3 original, from "
                              "'Kept'."));
    // Removing the only section leaves a count of 0. The class itself stays in the list and gets a
    // warning instead of being dropped.
    EXPECT_EQ(wi("Empty").beam_info.beam_num_sections, 0);
    EXPECT_TRUE(contains(log, "The beam 'Empty' has 0 usable sections!"));
    // Here the last section is the marked one, so nothing has to move and only the count falls
    // from 2 to 1.
    ASSERT_EQ(wi("Halved").beam_info.beam_num_sections, 1);
    EXPECT_STREQ(wi("Halved").beam_info.sections[0].texture.filename, "a");
    EXPECT_EQ(wi("Whole").beam_info.beam_num_sections, 2);
    // The note is written just for beams that lose a section.
    EXPECT_FALSE(contains(log, "from 'Whole'"));
    // Three of the four beams lose a section, yet the total is one warning, so the removal note
    // does not count as a warning.
    EXPECT_EQ(warnings_in(log), 1) << log;
}

TEST_F(WeaponTable, NamesAreSettledOnceEveryClassIsKnown)
{
    // The species must be in place before init, because start-up turns their countermeasure names
    // into class indices.
    Species_info.resize(4);
    // Each pair is a species name and the countermeasure it asks for: a beam, an unknown class,
    // and "flare" in lower case, which must still find "Flare".
    const char* species[][2] = {{"Beamers", "Beam"}, {"Lost", "Nothing"}, {"Chaffers", "flare"}, {"Bare", ""}};
    for (int i = 0; i < 4; ++i) {
        std::strcpy(Species_info[i].species_name, species[i][0]);
        std::strcpy(Species_info[i].countermeasure_name, species[i][1]);
    }

    // The references point forwards as well as back. "Laser" names "Missile" from a later section,
    // so names can be resolved only after all tables are read.
    const std::string log = init(
        primaries(named("Laser", "$substitute: Missile\n+index: 1\n") +
                  named("Gun", "$substitute: none\n+period: 2\n$substitute: Nowhere\n+index: 3\n") +
                  named("Flaky", "$Failure Rate: 0.5\n+Failure Substitute: Missile\n") +
                  named("Dud", "$Failure Rate: 0.5\n+Failure Substitute: Gun\n")) +
        secondaries(named("Missile", "$Flags: ( \"Spawn Missile, 2\" \"Spawn Bomblet\" \"Spawn Nothing\" )\n") +
                    named("Bomblet", "$Flags: ( \"child\" )\n")) +
        beams(named("Beam", "$Flags: ( \"beam\" )\n$BeamInfo:\n$Section:\n+Texture: core\n")) +
        section("#Countermeasures", named("Flare")));

    // A pattern naming another kind is emptied whole.
    const weapon_info& laser = wi("Laser");
    // One bad entry costs the whole pattern: the count drops to 0, so no slot is left that could
    // pick a secondary for a primary.
    EXPECT_EQ(laser.num_substitution_patterns, 0);
    EXPECT_EQ(laser.weapon_substitution_pattern[0], -1);
    EXPECT_TRUE(contains(log, "Weapon 'Laser' requests substitution with 'Missile' which is of a different subtype."));
    // "none" and unknown names become -1; the rest keep their place.
    const weapon_info& gun = wi("Gun");
    // "+index: 3" counts from 0, so the pattern must reach four slots. The test reads exactly that
    // many below, hence the fatal check.
    ASSERT_EQ(gun.num_substitution_patterns, 4);
    // Slot 0 is the class itself. Unlike a wrong subtype, an unknown name empties its own slot and
    // leaves the length alone.
    EXPECT_EQ(std::vector<int>(gun.weapon_substitution_pattern, gun.weapon_substitution_pattern + 4),
        (std::vector<int>{weapon_info_lookup("Gun"), -1, -1, -1}));
    EXPECT_STREQ(gun.weapon_substitution_pattern_names[0], "");
    EXPECT_TRUE(contains(log, "Weapon 'Gun' requests substitution with 'Nowhere' which does not seem to exist"));

    // "Missile" is a secondary and "Flaky" a primary, so the substitute is refused. The failure
    // rate goes from 0.5 to 0 along with it, so the class does not fail without a replacement.
    EXPECT_EQ(wi("Flaky").failure_sub, -1);
    EXPECT_FLOAT_EQ(wi("Flaky").failure_rate, 0.0f);
    // "Gun" has the same subtype as "Dud", so it is accepted. The name is cleared once the index
    // is stored.
    EXPECT_EQ(wi("Dud").failure_sub, weapon_info_lookup("Gun"));
    EXPECT_TRUE(wi("Dud").failure_sub_name.empty());

    // Children: itself (kept, with a warning), another class, an unknown name.
    const weapon_info& missile = wi("Missile");
    EXPECT_EQ(missile.spawn_info[0].spawn_wep_index, weapon_info_lookup("Missile"));
    EXPECT_EQ(missile.spawn_info[1].spawn_wep_index, weapon_info_lookup("Bomblet"));
    EXPECT_EQ(missile.spawn_info[2].spawn_wep_index, -1);
    EXPECT_TRUE(contains(log, "Weapon Missile spawns itself.  Infinite recursion?"));

    // The lookup runs after init because it has to use the regrouped index.
    EXPECT_EQ(default_countermeasure_class, weapon_info_lookup("Flare"));
    // A beam exists as a class but is refused here, so the species ends with -1 just as it does
    // for an unknown name.
    EXPECT_EQ(Species_info[0].countermeasure_index, -1);
    EXPECT_TRUE(contains(log, "Attempt made to set a beam weapon as a countermeasure on species 'Beamers'"));
    EXPECT_EQ(Species_info[1].countermeasure_index, -1);
    EXPECT_TRUE(contains(log, "Could not find weapon type 'Nothing' to use as countermeasure on species 'Lost'"));
    EXPECT_EQ(Species_info[2].countermeasure_index, weapon_info_lookup("Flare"));
    EXPECT_EQ(Species_info[3].countermeasure_index, -1);
    // Five warnings are matched by text above. The other two come from the refused substitute of
    // "Flaky" and from the unknown child "Nothing". The explicit "none" in "Gun" adds no warning.
    EXPECT_EQ(warnings_in(log), 7) << log;
}

TEST_F(WeaponTable, TheDefaultCountermeasure)
{
    // The first "#Countermeasures" entry, else the first class flagged as one,
    // else none.
    const struct {
        const char* what;
        std::string tables;
        // A null pointer stands for no countermeasure at all, which the loop turns into an
        // expected index of -1.
        const char* expected;
    } cases[] = {
        {"the section's first entry",
            secondaries(named("Pod", "$Flags: ( \"countermeasure\" )\n")) +
                section("#Countermeasures", named("Chaff") + named("Flare")),
            "Chaff"},
        {"a flagged class", secondaries(named("Missile") + named("Pod", "$Flags: ( \"countermeasure\" )\n")), "Pod"},
        {"none", primaries(named("Laser")) + secondaries(named("Missile")), nullptr},
    };
    // In the first case "Pod" is flagged and read earlier, yet "Chaff" wins, because the section
    // takes precedence over the flag.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture, so the previous tables have to go first. Otherwise the
        // "Chaff" of the first case could still answer for the later ones.
        clear_tables();
        init(c.tables);
        // The name is looked up after init, when the class has its final index.
        EXPECT_EQ(default_countermeasure_class, c.expected != nullptr ? weapon_info_lookup(c.expected) : -1);
    }
}

TEST_F(WeaponTable, TheLevelResetClearsWhatAMissionLeft)
{
    // The damage types are given by name so that the reset has something to look up again. "Gun"
    // has a pattern for the usage counts at the end.
    init(primaries(named("Laser", "$Damage Type: Energy\n$Shockwave damage type: Blast\n") +
                   named("Gun", "$substitute: Laser\n+index: 1\n$substitute: none\n+index: 2\n")));
    // Start-up gives the usage list one zero per class, here two.
    ASSERT_EQ(Weapons_used, std::vector<int>(2, 0));

    // The slot lies far beyond Num_weapons, which is set to 1. A reset that walked only the first
    // Num_weapons slots would leave this one dirty.
    Weapons[1999].weapon_info_index = 0;
    Weapons[1999].objnum = 12;
    Num_weapons = 1;
    // Both indices are spoiled on purpose. The reset has to derive them from the stored names
    // again, not keep what it finds.
    Weapon_info[0].damage_type_idx = -1;
    Weapon_info[0].shockwave.damage_type_idx = 7;
    Swarm_slots[3].flags = SWARM_USED;
    Turret_swarm_slots[99].weapon_class = 1;
    Corkscrew_missiles[5].flags = CS_USED;
    Emp_hud_intensity = 0.5f;
    std::strcpy(Emp_gauge_texts[2].text, "garbled");
    Emp_gauge_texts[2].text_stamp = 300;
    // The trail list is a ring with Trails as its head, so the single node must point back to
    // Trails. The list takes the node over; the test does not delete it.
    Trails.next = new ribbon_trail;
    Trails.next->next = &Trails;
    Num_trails = 1;
    Impact_sound_stamp = 5000;

    weapon_level_reset();

    EXPECT_EQ(Num_weapons, 0);
    // The whole pool is checked, not just the slot that was changed, since every unused slot must
    // carry -1 in all three fields.
    EXPECT_TRUE(std::all_of(std::begin(Weapons), std::end(Weapons),
        [](const weapon& w) { return w.weapon_info_index == -1 && w.objnum == -1 && w.sound_handle == -1; }));
    EXPECT_EQ(Weapon_info[0].damage_type_idx, damage_type_lookup("energy"));
    EXPECT_EQ(Weapon_info[0].shockwave.damage_type_idx, damage_type_lookup("blast"));
    EXPECT_EQ(Swarm_slots[3].flags, 0);
    EXPECT_EQ(Turret_swarm_slots[99].weapon_class, -1);
    EXPECT_EQ(Corkscrew_missiles[5].flags, 0);
    // An empty list is a head that points to itself, not a null pointer.
    EXPECT_EQ(Missile_obj_list.next, &Missile_obj_list);
    EXPECT_FLOAT_EQ(Emp_hud_intensity, 0.0f);
    EXPECT_STREQ(Emp_gauge_texts[2].text, "");
    EXPECT_EQ(Emp_gauge_texts[2].text_stamp, -1);
    EXPECT_EQ(Trails.next, &Trails);
    EXPECT_EQ(Num_trails, 0);
    // The stamp returns to 1, not to 0 or -1 like the other values here.
    EXPECT_EQ(Impact_sound_stamp, 1);

    // Marking a class counts it and the named classes of its pattern.
    weapon_mark_used(weapon_info_lookup("Gun"));
    // Class 0 is "Laser", counted once through the pattern. Class 1 is "Gun", counted once for
    // itself and once more as slot 0 of its own pattern. The "none" slot counts nothing.
    EXPECT_EQ(Weapons_used, (std::vector<int>{1, 2}));
    // The second reset zeroes the counts but keeps one entry per class.
    weapon_level_reset();
    EXPECT_EQ(Weapons_used, (std::vector<int>{0, 0}));
}

TEST_F(WeaponTable, LockRestrictionsWaitForTheShipClasses)
{
    // The IFF table is read before the weapons because the restriction on "Hostile" needs an index
    // to resolve to.
    iff_table_read();
    init(secondaries(named("Seeker", "$Homing: YES\n+Type: ASPECT\n+Ship Types: ( \"fighter\" )\n"
                                     "+Ship Classes: ( \"Wasp\" \"Nothing\" )\n+Species: ( \"solari\" )\n"
                                     "+IFFs: ( \"Hostile\" )\n")));
    const weapon_info& seeker = wi("Seeker");
    // One type, two classes, one species and one IFF make five names. They wait as text because no
    // ship class exists yet.
    EXPECT_EQ(seeker.ship_restrict_strings.size(), 5u);
    EXPECT_TRUE(seeker.ship_restrict.empty());

    // Ship types, ship classes and species appear only now, after the weapons. "Fighter" and
    // "Solari" differ in case from the weapon table, so the match has to ignore case.
    Ship_types.emplace_back();
    std::strcpy(Ship_types.back().name, "Fighter");
    Ship_info.emplace_back();
    std::strcpy(Ship_info.back().name, "Wasp");
    Species_info.resize(1);
    std::strcpy(Species_info[0].species_name, "Solari");
    // This flag tells the reset that the ship names can be resolved.
    Ship_tables_read = true;
    // Opened after init, so the count at the end covers only what the reset writes.
    kest::testing::LogCapture capture;
    weapon_level_reset();
    const std::string log = capture.text();
    // The globals go back before the checks, which need only the resolved pairs and the captured
    // text.
    Ship_tables_read = false;
    Ship_info.clear();
    Ship_types.clear();

    using LRT = LockRestrictionType;
    // Five names give four pairs. The unknown class "Nothing" leaves no placeholder, so every
    // index kept here is valid.
    EXPECT_EQ(seeker.ship_restrict, (std::vector<std::pair<LRT, int>>{{LRT::TYPE, 0}, {LRT::CLASS, 0},
                                        {LRT::SPECIES, 0}, {LRT::IFF, iff_index_by_name("Hostile")}}));
    // The unresolved name is discarded with the others, so a later reset does not try it or warn
    // about it again.
    EXPECT_TRUE(seeker.ship_restrict_strings.empty());
    EXPECT_TRUE(contains(log, "Couldn't find multi lock restriction type 'Nothing' for weapon 'Seeker'")) << log;
    EXPECT_EQ(warnings_in(log), 1);
}

TEST_F(WeaponTable, BitmapsLoadOnlyOutsideTheEditor)
{
    // Only the glow exists on disk. The bolt bitmap is left out so that one load shows both a
    // failure and a success.
    put_animation("glowing");
    init(primaries(named("Laser", "@Laser Bitmap: missing_bolt\n@Laser Glow: glowing\n")));
    const int laser = weapon_info_lookup("Laser");

    // The first half depends on the editor flag being set, so the test stops if the fixture ever
    // changes that.
    ASSERT_TRUE(Kest_running);
    kest::testing::LogCapture editor_log;
    weapon_load_bitmaps(laser);
    // With the flag set the call does nothing at all: no frame, no usage count and no warning
    // about the absent bolt.
    EXPECT_EQ(Weapon_info[laser].laser_glow_bitmap.first_frame, -1);
    EXPECT_EQ(Weapons_used[laser], 0);
    EXPECT_EQ(warnings_in(editor_log.text()), 0);

    Kest_running = false;
    kest::testing::LogCapture game_log;
    weapon_load_bitmaps(laser);
    // Restored straight after the call, before any check, because the flag is global and later
    // tests expect it set.
    Kest_running = true;
    const std::string log = game_log.text();
    EXPECT_TRUE(contains(log, "Could not find a usable bitmap for 'Laser'!")) << log;
    EXPECT_TRUE(contains(log, "Could not find a usable bitmap (missing_bolt) for weapon 'Laser'!"));
    // Two messages mention the absent bitmap, but just one of them counts as a warning.
    EXPECT_EQ(warnings_in(log), 1);
    // The absent bolt does not stop the load; the glow still gets a valid first frame.
    EXPECT_GE(Weapon_info[laser].laser_glow_bitmap.first_frame, 0);
    EXPECT_EQ(Weapons_used[laser], 1);
}

TEST_F(WeaponTable, ConsoleCommands)
{
    // The expected answers below depend on starting from true, since the bare command toggles.
    Weapon_flyby_sound_enabled = true;
    EXPECT_EQ(run_console("weapon_flyby help"),
        // The console wraps its lines at 80 columns.
        "Usage: weapon_flyby [bool]\nSets Weapon_flyby_sound_enabled to true or false.  If nothing passed, then "
        "\ntoggles it.");
    // The query must leave the value alone. The toggle that follows gives FALSE only if it is
    // still true here.
    EXPECT_EQ(run_console("weapon_flyby ?"), "Weapon_flyby_sound_enabled = TRUE");
    EXPECT_EQ(run_console("weapon_flyby"), "Weapon_flyby_sound_enabled set to FALSE");
    EXPECT_EQ(run_console("weapon_flyby true"), "Weapon_flyby_sound_enabled set to TRUE");
    EXPECT_STREQ(console_find_command("weapon_flyby")->help, "Sets or toggles the boolean: Weapon_flyby_sound_enabled");

    const struct {
        const char* name;
        const char* help;
    } spew[] = {
        {"pspew_count", "Number of particles spewed at a time"},
        {"pspew_time", "Time between particle spews"},
        {"pspew_vel", "Relative velocity of particles (0.0 - 1.0)"},
        {"pspew_size", "Size of spewed particles"},
        {"pspew_life", "Lifetime of spewed particles"},
        {"pspew_scale", "How far away particles are from the weapon path"},
        {"pspew", "Particle spew help and status provider"},
    };
    for (const auto& command : spew) {
        SCOPED_TRACE(command.name);
        const console_command* found = console_find_command(command.name);
        // Fatal inside the loop, because the next check dereferences the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->help, command.help);
    }
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix without fixing the rest of the listing.
    EXPECT_EQ(run_console("pspew").rfind("Available particlar spew commands:\n", 0), 0u);
}
