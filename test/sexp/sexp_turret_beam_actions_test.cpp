// Turret target priorities, weapon swaps, field-of-view tests and beams in
// the game harness.
#include "sexp_game_fixture.h"

#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "model/model_subsystem.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace {

// Looks the turret up by name on each call, so no pointer outlives the game it came from. The
// lookup can give null, and the tests assert on that before they use the result.
ship_subsys* gunship_turret()
{
    return ship_subsystem_by_name(&Ships[GameHarness::ship_index("Gunship")], "turret01");
}

class TurretsAndBeams : public sexp_game_test::OwnGame {
protected:
    // Evaluates a formula that is expected to run without an error. The check is not fatal, so the
    // evaluation is still returned and the caller can look at its stored value and warnings.
    FormulaEvaluation run(const std::string& text)
    {
        FormulaEvaluation e = game.evaluate(text);
        EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
        return e;
    }
};

TEST_F(TurretsAndBeams, TargetPrioritiesKeepThirtyTwoAndResetToTheModels)
{
    ai_target_priority fighters;
    std::strcpy(fighters.name, "Fighters");
    ai_target_priority bombers;
    std::strcpy(bombers.name, "Bombers");
    // A turret's priorities are stored as positions in this list, so "Fighters" is 0 and "Bombers"
    // is 1 in the checks below.
    Ai_tp_list = {fighters, bombers};
    ship_subsys* turret = gunship_turret();
    ASSERT_NE(turret, nullptr);

    std::string text = "( turret-set-target-priorities \"Gunship\" \"turret01\" ( true )";
    // The 40 names are 20 known and 20 unknown. Unknown ones take no place, so "Bombers" lands at
    // position 20 and the count is 21, although it was the 41st name given. The lower-case
    // "fighters" also shows that case does not matter.
    for (int i = 0; i < 40; ++i) {
        text += i % 2 == 0 ? " \"fighters\"" : " \"Nobody\"";
    }
    text += " \"Bombers\" )";
    run(text);
    EXPECT_EQ(turret->num_target_priorities, 21);
    EXPECT_EQ(turret->target_priorities[20], 1);
    text = "( turret-set-target-priorities \"Gunship\" \"turret01\" ( true )";
    // Now all 40 names are known, so the limit is what stops the list: 32 are kept and the last 8
    // are dropped.
    for (int i = 0; i < 40; ++i) {
        text += " \"Fighters\"";
    }
    text += " )";
    run(text);
    EXPECT_EQ(turret->num_target_priorities, 32);
    EXPECT_EQ(turret->target_priorities[31], 0);

    run("( turret-set-target-priorities \"Gunship\" \"turret01\" ( false ) )");
    // A false condition with no names brings back the model's list. The test compares with
    // system_info and not with fixed numbers, so it holds whatever the model defines.
    EXPECT_EQ(turret->num_target_priorities, turret->system_info->num_target_priorities);
    EXPECT_EQ(turret->target_priorities[0], turret->system_info->target_priority[0]);
}

TEST_F(TurretsAndBeams, ChangedWeaponsFillTheBank)
{
    ship_subsys* turret = gunship_turret();
    ASSERT_NE(turret, nullptr);
    ship_weapon_state& w = turret->weapons;
    // The first case depends on this: with one bank in use, the next free slot is 2.
    ASSERT_EQ(w.num_primary_banks, 1);
    // Ammunition is worked out from capacity when the weapon is changed, so both capacities must
    // be set before the cases run. Index 1 is slot 2, as the formulas count slots from 1.
    w.primary_bank_capacity[1] = 12;
    w.secondary_bank_capacity[0] = 10;

    struct change_case {
        const char* text;
        int primary_banks;
        int secondary_banks;
    };
    // The two numbers ending each formula are the primary and secondary slots, with 0 for none.
    // The rows run on the same turret and build on each other, so their order matters: the counts
    // reached by the second row must survive the four that follow.
    const std::vector<change_case> cases = {
        // Slot 3 on a one-bank turret becomes slot 2.
        {"( turret-change-weapon \"Gunship\" \"turret01\" \"Mass Driver#Sample\" 3 0 )", 2, 0},
        {"( turret-change-weapon \"Gunship\" \"turret01\" \"Scatter\" 0 1 )", 2, 1},
        // Slots out of range, no slot and unknown classes change nothing.
        {"( turret-change-weapon \"Gunship\" \"turret01\" \"Scatter\" 4 0 )", 2, 1},
        {"( turret-change-weapon \"Gunship\" \"turret01\" \"Scatter\" 0 5 )", 2, 1},
        {"( turret-change-weapon \"Gunship\" \"turret01\" \"Scatter\" 0 0 )", 2, 1},
        {"( turret-change-weapon \"Gunship\" \"turret01\" \"No Such Gun\" 1 0 )", 2, 1},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.text);
        // The operator stores true even when it changes nothing, so the bank counts are what tell
        // the rows apart.
        EXPECT_EQ(run(c.text).stored, SEXP_TRUE);
        EXPECT_EQ(w.num_primary_banks, c.primary_banks);
        EXPECT_EQ(w.num_secondary_banks, c.secondary_banks);
    }
    EXPECT_EQ(w.primary_bank_weapons[1], weapon_info_lookup("Mass Driver#Sample"));
    EXPECT_EQ(w.primary_bank_ammo[1], 300); // 12 / 0.04
    EXPECT_EQ(w.primary_bank_start_ammo[1], 300);
    EXPECT_EQ(w.secondary_bank_weapons[0], weapon_info_lookup("Scatter"));
    EXPECT_EQ(w.secondary_bank_ammo[0], 2); // 10 / 4, whole

    // A class without a cargo size fills nothing.
    run("( turret-change-weapon \"Gunship\" \"turret01\" \"Pulse Laser\" 0 1 )");
    // The same bank held 2 rounds of Scatter, so the swap has to clear the old count too.
    EXPECT_EQ(w.secondary_bank_ammo[0], 0);
}

TEST_F(TurretsAndBeams, FieldOfViewAnswers)
{
    // The first case fails on the 100 m limit. A ship that is not there gives a plain false, while
    // a turret that does not exist stores SEXP_KNOWN_FALSE.
    const std::vector<sexp_game_test::value_case> cases = {
        // Alpha 2 is some 360 m from the turret.
        {"( is-in-turret-fov \"Alpha 2\" \"Gunship\" \"turret01\" 100 )", SEXP_FALSE, SEXP_FALSE},
        {"( is-in-turret-fov \"Raider\" \"Gunship\" \"turret01\" )", SEXP_FALSE, SEXP_FALSE},
        {"( is-in-turret-fov \"Alpha 2\" \"Gunship\" \"turret99\" )", SEXP_FALSE, SEXP_KNOWN_FALSE},
    };
    expect_values(cases);
    EXPECT_TRUE(run("( is-in-turret-fov \"Alpha 2\" \"Gunship\" \"turret99\" )")
                    .warned("Couldn't find turret subsystem 'turret99' on ship 'Gunship' in sexp_is_in_turret_fov!"));
}

TEST_F(TurretsAndBeams, BeamsFromDestroyedTurretsNeedTheForceFlag)
{
    ship_subsys* turret = gunship_turret();
    ASSERT_NE(turret, nullptr);
    turret->weapons.primary_bank_weapons[0] = weapon_info_lookup("Lance Beam");
    // Zero hits mark the turret as destroyed, while the beam weapon set above leaves that as the
    // only reason to refuse the first shot.
    turret->current_hits = 0.0f;

    // Beams are counted from this starting number, so the checks do not depend on how many already
    // exist.
    const int before = Beam_count;
    run("( fire-beam \"Gunship\" \"turret01\" \"Alpha 2\" )");
    EXPECT_EQ(Beam_count, before);
    run("( fire-beam \"Gunship\" \"turret01\" \"Alpha 2\" \"<none>\" ( true ) )");
    EXPECT_EQ(Beam_count, before + 1);
    run("( fire-beam-at-coordinates \"Gunship\" \"turret01\" 0 0 100 ( true ) )");
    EXPECT_EQ(Beam_count, before + 2);

    // A turret without beams says so.
    turret->weapons.primary_bank_weapons[0] = weapon_info_lookup("Turret Laser");
    // The flag is still needed here: the turret is still destroyed, and forcing the shot is what
    // lets it get as far as the weapon check.
    EXPECT_TRUE(run("( fire-beam \"Gunship\" \"turret01\" \"Alpha 2\" \"<none>\" ( true ) )")
                    .warned("Couldn't fire turret on ship Gunship; subsystem turret01 has no beam weapons"));
    EXPECT_EQ(Beam_count, before + 2);
}

TEST_F(TurretsAndBeams, BeamCreateChecksItsClass)
{
    const int before = Beam_count;
    // Two different refusals: this name is no weapon at all, while "Dart" below is a weapon but
    // not a beam.
    EXPECT_TRUE(run("( beam-create \"No Such Beam\" \"<none>\" \"Friendly\" 0 0 0 \"Alpha 2\" )")
                    .warned("Invalid weapon class passed to beam-create; weapon type 'No Such Beam' does not exist!"));
    EXPECT_TRUE(run("( beam-create \"Dart\" \"<none>\" \"Friendly\" 0 0 0 \"Alpha 2\" )")
                    .warned("Invalid weapon class passed to beam-create; weapon type 'Dart' is not a beam!"));
    EXPECT_EQ(Beam_count, before);
    // With neither a firing ship nor a target ship, the beam runs between two points, from 0 0 0
    // to 0 0 500.
    run("( beam-create \"Lance Beam\" \"<none>\" \"Friendly\" 0 0 0 \"<none>\" \"<none>\" 0 0 500 )");
    EXPECT_EQ(Beam_count, before + 1);
}

} // namespace
