// Operators on where things are and what they hold, in the game harness:
// damage caused, energy levels, stealth, the portal plane, positions, angles,
// speeds, maneuvers, boxes and distances, and the records a host writes for
// the three that clients repeat.
#include "sexp_game_fixture.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_object_operators.h"

#include "ai/ai.h"
#include "hud/hudtarget.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_packet.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "object/waypoint.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace {

// Evaluates formulas on the fixture mission and checks the number they give and what they change
// in the object, ship, AI and weapon tables. A test alters the ships of wing Alpha through the
// fixture's pointers first, then evaluates. In the expect_values cases the number comes before the
// outcome: 1 beside a number other than 0, SEXP_NAN where no answer can be given now,
// SEXP_NAN_FOREVER where a departed ship can give none. One test replays a host's records in a
// second game. Many expected numbers rest on Alpha 1 starting at the origin and Alpha 2 at x = 30.
constexpr float DEG = 3.1415927f / 180.0f;

// Finds both ships of wing Alpha once the game is loaded, so that the tests can set fields
// directly and compare them after a formula ran.
class ObjectOperators : public sexp_game_test::OwnGame {
protected:
    void SetUp() override
    {
        OwnGame::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the lookups below would go on with a game that did not start.
        if (HasFatalFailure()) {
            return;
        }
        alpha1_obj = GameHarness::ship_object("Alpha 1");
        alpha2_obj = GameHarness::ship_object("Alpha 2");
        ASSERT_NE(alpha2_obj, nullptr);
        alpha2 = &Ships[alpha2_obj->instance];
        alpha2_class = &Ship_info[static_cast<std::size_t>(alpha2->ship_info_index)];
    }

    // These point into the global tables and own nothing. A change through alpha2_class applies to
    // the whole ship class, not to Alpha 2 alone.
    object* alpha1_obj = nullptr;
    object* alpha2_obj = nullptr;
    ship* alpha2 = nullptr;
    ship_info* alpha2_class = nullptr;
};

// Takes radians, so callers multiply degrees by DEG. The order is pitch, bank, heading, as in the
// angles struct it fills.
matrix from_angles(float pitch, float bank, float heading)
{
    const angles a{pitch, bank, heading};
    matrix m;
    vm_matrix_from_angles(&m, &a);
    return m;
}

TEST_F(ObjectOperators, DamageCausedByListedAttackers)
{
    ASSERT_NE(alpha1_obj, nullptr);
    alpha2_class->max_hull_strength = 200.0f;
    // Slots 3 and 4 rather than the first ones: the attacker has to be found by its object
    // signature, not by its place in the table.
    alpha2->damage_attacker_signature[3] = alpha1_obj->signature;
    alpha2->damage_by_attacker[3] = 10.0f;
    alpha2->damage_attacker_signature[4] = GameHarness::ship_object("Gunship")->signature;
    alpha2->damage_by_attacker[4] = 7.0f;
    // The result is the damage as a percentage of the hull maximum, cut to a whole number: 10 of
    // 200 is 5, the same attacker twice is 20 of 200 and gives 10, and 10 + 7 of 200 is 8.5 and
    // gives 8.
    expect_values({
        // A ship still to arrive has taken no damage yet.
        {"( get-damage-caused \"Raider\" \"Alpha 1\" )", 0, 0},
        {"( get-damage-caused \"Nobody\" \"Alpha 1\" )", 0, SEXP_NAN},
        {"( get-damage-caused \"Alpha 2\" \"Alpha 1\" )", 5, 1},
        // Listed twice, counted twice; attackers to arrive count nothing.
        {"( get-damage-caused \"Alpha 2\" \"Alpha 1\" \"Alpha 1\" )", 10, 1},
        {"( get-damage-caused \"Alpha 2\" \"Alpha 1\" \"Gunship\" \"Raider\" )", 8, 1},
        {"( get-damage-caused \"Alpha 2\" \"Cargo 1\" )", 0, 0},
    });

    // A class without hull points: no share rather than a division by zero.
    alpha2_class->max_hull_strength = 0.0f;
    expect_values({{"( get-damage-caused \"Alpha 2\" \"Alpha 1\" )", 0, 0}});

    // The damage table stays with a ship that left.
    alpha2_class->max_hull_strength = 200.0f;
    // The hull maximum has to be back at 200 by now, because at 0 the formula would give 0 whether
    // or not the damage table survived.
    ASSERT_TRUE(game.depart("Alpha 2"));
    game.step();
    expect_values({{"( get-damage-caused \"Alpha 2\" \"Alpha 1\" )", 5, 1}});
}

TEST_F(ObjectOperators, EnergyLevelsAreFractionsOfTheMaximum)
{
    alpha2_class->max_weapon_energy = 80.0f;
    alpha2_class->aburn_fuel = 300.0f;
    // A level of -1 means that the case does not check that kind of energy.
    struct energy_case {
        const char* text;
        float weapon;
        float afterburner;
    };
    // Percentages are held between 0 and 100 before they are applied: 150 fills the 80 units of
    // weapon energy, -10 empties them and 25 gives 80 * 0.25 = 20. Ships that are still to arrive
    // or do not exist do not stop the others in the list from being set.
    const std::vector<energy_case> cases = {
        {"( set-weapon-energy 150 \"Alpha 2\" )", 80.0f, -1.0f},
        {"( set-weapon-energy -10 \"Alpha 2\" )", 0.0f, -1.0f},
        {"( set-weapon-energy 25 \"Alpha 2\" \"Raider\" \"Nobody\" )", 20.0f, -1.0f},
        {"( set-afterburner-energy 50 \"Alpha 2\" )", -1.0f, 150.0f},
        {"( set-afterburner-energy 200 \"Alpha 2\" )", -1.0f, 300.0f},
    };
    for (const energy_case& c : cases) {
        SCOPED_TRACE(c.text);
        const FormulaEvaluation e = game.evaluate(c.text);
        EXPECT_EQ(e.returned, SEXP_TRUE);
        if (c.weapon >= 0.0f) {
            EXPECT_FLOAT_EQ(alpha2->weapon_energy, c.weapon);
        }
        if (c.afterburner >= 0.0f) {
            EXPECT_FLOAT_EQ(alpha2->afterburner_fuel, c.afterburner);
        }
    }

    // A class without weapon energy is left alone.
    alpha2_class->max_weapon_energy = 0.0f;
    // The 3 is a marker: 100 percent of a maximum of 0 would write 0, so finding 3 afterwards
    // shows that nothing was written.
    alpha2->weapon_energy = 3.0f;
    game.evaluate("( set-weapon-energy 100 \"Alpha 2\" )");
    EXPECT_FLOAT_EQ(alpha2->weapon_energy, 3.0f);

    // Shields: a fraction of the maximum; a ship without shields keeps what it has.
    game.evaluate("( set-shield-energy 50 \"Alpha 2\" )");
    EXPECT_NEAR(shield_total_strength(alpha2_obj), shield_get_max_strength(alpha2_obj) * 0.5f, 0.01f);
    object* cargo = GameHarness::ship_object("Cargo 1");
    ship* cargo_ship = &Ships[cargo->instance];
    // With the maximum at 0 there is nothing to take a percentage of, so the strength read next
    // has to come out unchanged.
    cargo_ship->ship_max_shield_strength = 0.0f;
    const float before = shield_total_strength(cargo);
    game.evaluate("( set-shield-energy 100 \"Cargo 1\" )");
    EXPECT_FLOAT_EQ(shield_total_strength(cargo), before);
}

TEST_F(ObjectOperators, StealthTests)
{
    alpha2->flags.set(Ship::Ship_Flags::Stealth);
    // No frame is stepped after the departure, and the answer for Gunship is SEXP_NAN_FOREVER all
    // the same. Raider may still arrive, so its answer is SEXP_NAN.
    game.depart("Gunship");
    expect_values({
        {"( is-ship-stealthy \"Alpha 2\" )", SEXP_TRUE, SEXP_TRUE},
        {"( is-ship-stealthy \"Alpha 1\" )", SEXP_FALSE, SEXP_FALSE},
        {"( is-friendly-stealth-visible \"Alpha 2\" )", SEXP_FALSE, SEXP_FALSE},
        {"( is-ship-stealthy \"Raider\" )", 0, SEXP_NAN},
        {"( is-ship-stealthy \"Gunship\" )", 0, SEXP_NAN_FOREVER},
    });
}

TEST_F(ObjectOperators, DistanceToThePortalPlane)
{
    object* portal = GameHarness::ship_object("Gunship");
    ship_info* portal_class = &Ship_info[static_cast<std::size_t>(Ships[portal->instance].ship_info_index)];
    // Naming the portal object is not enough: until its class has the Aurest flag, set below, the
    // distance has no answer.
    alpha2->warp_portal_objnum = OBJ_INDEX(portal);
    expect_values({{"( special-warp-dist \"Alpha 2\" )", 0, SEXP_NAN}}); // not a portal device yet
    portal_class->flags.set(Ship::Class_Flags::Aurest);

    // Both face +z: the front is (portal z - centre z - half length) ahead.
    vec3d center;
    ship_class_center(alpha2_class, &center);
    const float half = ship_class_length(alpha2_class) / 2.0f;
    ASSERT_GT(half, 0.0f);
    // The class centre may lie off the object's position, so center.z is taken out to put the
    // centre itself 3 half-lengths before the plane at z = 300. The x of 30, far from the portal's
    // -200, shows that a sideways offset does not count.
    alpha2_obj->pos = {{{30.0f, 0.0f, 300.0f - 3.0f * half - center.z}}};
    // d = 3 half-lengths: (3h - h) * 50 / h = 100, one ship length before the plane.
    FormulaEvaluation e = game.evaluate("( special-warp-dist \"Alpha 2\" )");
    EXPECT_NEAR(e.returned, 100, 1);
    // Now the centre is one half-length before the plane and the front touches it: (h - h) * 50 /
    // h = 0.
    alpha2_obj->pos.z = 300.0f - half - center.z;
    e = game.evaluate("( special-warp-dist \"Alpha 2\" )");
    EXPECT_NEAR(e.returned, 0, 1);

    // Flying across the portal at right angles.
    alpha2_obj->orient = from_angles(0.0f, 0.0f, 90.0f * DEG);
    expect_values({{"( special-warp-dist \"Alpha 2\" )", 0, SEXP_NAN}});
    expect_values({{"( special-warp-dist \"Raider\" )", 0, SEXP_NAN}});
}

TEST_F(ObjectOperators, PositionsOfShipsWingsWaypointsAndShipsToArrive)
{
    // The first ship goes to the given point and the other moves by the same amount, so Alpha 2
    // lands at 100 + 30 = 130.
    expect_values({{"( set-object-position \"Alpha\" 100 50 0 )", SEXP_TRUE, SEXP_TRUE}});
    // The wing keeps its formation.
    EXPECT_FLOAT_EQ(alpha1_obj->pos.x, 100.0f);
    EXPECT_FLOAT_EQ(alpha2_obj->pos.x, 130.0f);
    EXPECT_FLOAT_EQ(alpha2_obj->pos.y, 50.0f);

    // Raider has no ship object yet, so the new position goes to its parse object, from which the
    // test reads it.
    game.evaluate("( set-object-position \"Raider\" 5 6 7 )");
    EXPECT_FLOAT_EQ(GameHarness::parse_object_named("Raider")->position.z, 7.0f);

    game.evaluate("( set-object-position \"Patrol:2\" 1 2 3 )");
    waypoint* wpt = waypoint_by_path_and_number("Patrol:2");
    ASSERT_NE(wpt, nullptr);
    // A waypoint's position is kept both in its own record and in its object. One coordinate is
    // read from each to show that both were moved.
    EXPECT_FLOAT_EQ(wpt->get_pos()->y, 2.0f);
    EXPECT_FLOAT_EQ(Objects[wpt->get_objnum()].pos.z, 3.0f);

    // Beta's second wave is still to come: its parse objects keep their offsets.
    const vec3d beta2_before = GameHarness::parse_object_named("Beta 2")->position;
    const vec3d beta1_before = GameHarness::parse_object_named("Beta 1")->position;
    game.evaluate("( set-object-position \"Beta\" 0 0 0 )");
    const vec3d beta2_after = GameHarness::parse_object_named("Beta 2")->position;
    // This holds only while Beta 1 is not among the ships. It is then sent to 0, so Beta 2 must
    // end at its old distance from Beta 1.
    if (GameHarness::ship_index("Beta 1") < 0) {
        EXPECT_FLOAT_EQ(beta2_after.x, beta2_before.x - beta1_before.x);
    }

    expect_values({
        {"( get-object-x \"Alpha 2\" )", 130, 1},
        {"( get-object-y \"Alpha\" )", 50, 1},
        {"( get-object-z \"Patrol:2\" )", 3, 1},
        {"( get-object-x \"Gunship\" \"Hull\" )", -200, 1},
        {"( get-object-x \"Gunship\" \"<none>\" 10 0 0 )", -190, 1},
        {"( get-object-z \"Alpha 2\" \"<none>\" 0 0 -12 )", -12, 1},
        {"( get-object-x \"Raider\" )", 0, SEXP_NAN},
    });
    game.depart("Cargo 1");
    game.step();
    expect_values({{"( get-object-x \"Cargo 1\" )", 0, SEXP_NAN_FOREVER}});

    // A subsystem's world position.
    vec3d turret_pos;
    ship_registry_record* gunship = ship_registry_find("Gunship");
    ASSERT_TRUE(sexp_get_subsystem_world_pos(&turret_pos, gunship, "turret01"));
    const FormulaEvaluation turret = game.evaluate("( get-object-y \"Gunship\" \"turret01\" )");
    EXPECT_EQ(turret.returned, static_cast<int>(turret_pos.y));
    // The cases without an answer return 0 as well, so a turret at height 0 would prove nothing.
    EXPECT_NE(turret.returned, 0);
    const FormulaEvaluation missing = game.evaluate("( get-object-y \"Gunship\" \"nothing\" )");
    EXPECT_EQ(missing.stored, SEXP_NAN);
    EXPECT_TRUE(missing.warned("sexp_get_subsystem_world_pos could not find subsystem 'nothing'")) << missing.log;
}

TEST_F(ObjectOperators, AnglesReadInWholeDegrees)
{
    struct angle_case {
        matrix orient;
        int pitch;
        int bank;
        int heading;
    };
    // Looking straight up: the heading comes from the right vector.
    matrix up;
    up.fvec = {{{0.0f, 1.0f, 0.0f}}};
    // At heading h without bank the right vector is (cos h, 0, -sin h), so this one stands for 30
    // degrees. The forward vector has no x or z part here and cannot tell the heading.
    up.rvec = {{{std::cos(30.0f * DEG), 0.0f, -std::sin(30.0f * DEG)}}};
    up.uvec = {{{0.0f, 0.0f, -1.0f}}};
    // Angles are rounded to the nearest degree and brought into 0 to 359. A pitch of -10.4 is
    // 349.6 and reads 350, while -0.4 is 359.6, rounds to 360 and must read 0. Looking straight up
    // is a pitch of -90, hence 270.
    const std::vector<angle_case> cases = {
        {from_angles(-10.4f * DEG, 0.0f, 0.0f), 350, 0, 0},
        {from_angles(-0.4f * DEG, 0.0f, 0.0f), 0, 0, 0},
        {from_angles(20.0f * DEG, 0.0f, 0.0f), 20, 0, 0},
        {from_angles(0.0f, 15.0f * DEG, 100.0f * DEG), 0, 15, 100},
        {from_angles(0.0f, -15.0f * DEG, -100.0f * DEG), 0, 345, 260},
        {up, 270, 0, 30},
    };
    for (const angle_case& c : cases) {
        alpha2_obj->orient = c.orient;
        // Packs the three expected angles into one number, so a failure shows its case: bank 15
        // and heading 100 print as 15100.
        SCOPED_TRACE(c.pitch * 1000000 + c.bank * 1000 + c.heading);
        EXPECT_EQ(game.evaluate("( get-object-pitch \"Alpha 2\" )").returned, c.pitch);
        EXPECT_EQ(game.evaluate("( get-object-bank \"Alpha 2\" )").returned, c.bank);
        EXPECT_EQ(game.evaluate("( get-object-heading \"Alpha 2\" )").returned, c.heading);
    }
    expect_values({{"( get-object-pitch \"Patrol:1\" )", 0, SEXP_NAN}, {"( get-object-bank \"Raider\" )", 0, SEXP_NAN}});

    // Set from whole degrees and read back.
    game.evaluate("( set-object-orientation \"Alpha\" 10 20 30 )");
    expect_values({
        {"( get-object-pitch \"Alpha 1\" )", 10, 1},
        {"( get-object-bank \"Alpha 2\" )", 20, 1},
        {"( get-object-heading \"Alpha 2\" )", 30, 1},
    });
}

TEST_F(ObjectOperators, FacingAPointOrAnObject)
{
    // Alpha 2 stands at x = 30, so the point at x = 130 lies along +x, a heading of 90. Alpha 1 at
    // the origin lies the other way, at 270.
    game.evaluate("( set-object-facing \"Alpha 2\" 130 0 0 )");
    expect_values({{"( get-object-heading \"Alpha 2\" )", 90, 1}});
    game.evaluate("( set-object-facing-object \"Alpha 2\" \"Alpha 1\" )");
    expect_values({{"( get-object-heading \"Alpha 2\" )", 270, 1}});

    // At the object's own position: a warning and no change.
    const matrix before = alpha2_obj->orient;
    const FormulaEvaluation self = game.evaluate("( set-object-facing \"Alpha 2\" 30 0 0 0 )");
    EXPECT_TRUE(self.warned("error in sexp setting ship orientation: can't point to self; quitting...")) << self.log;
    EXPECT_FLOAT_EQ(alpha2_obj->orient.fvec.x, before.fvec.x);
    EXPECT_FLOAT_EQ(alpha2_obj->orient.fvec.z, before.fvec.z);

    // A ship still to arrive turns at once, never gradually.
    game.evaluate("( set-object-facing \"Raider\" 0 0 900 5000 )");
    const matrix& raider = GameHarness::parse_object_named("Raider")->orientation;
    EXPECT_NEAR(raider.fvec.z, 1.0f, 1e-5f);
}

TEST_F(ObjectOperators, SpeedsInTheWorldAndTheShipsFrame)
{
    alpha2_obj->orient = from_angles(0.0f, 0.0f, 90.0f * DEG); // forward is +x
    alpha2_obj->phys_info.vel = {{{4.0f, 0.0f, 0.0f}}};
    // The world's x is the ship's own z at this heading, so a velocity of 4 along x shows on
    // either axis depending on the frame. A last argument of true picks the ship's frame; false or
    // nothing means the world's.
    expect_values({
        {"( get-object-speed-x \"Alpha 2\" )", 4, 1},
        {"( get-object-speed-z \"Alpha 2\" ( true ) )", 4, 1},
        {"( get-object-speed-x \"Alpha 2\" ( false ) )", 4, 1},
        {"( get-object-speed-y \"Raider\" )", 0, SEXP_NAN},
    });
    game.evaluate("( set-object-speed-y \"Alpha 2\" 15 )");
    EXPECT_FLOAT_EQ(alpha2_obj->phys_info.vel.y, 15.0f);
    // 20 along the ship's z is 20 along the world's x. The y speed of 15 set before must survive,
    // since setting one axis leaves the others alone.
    game.evaluate("( set-object-speed-z \"Alpha 2\" 20 ( true ) )");
    EXPECT_NEAR(alpha2_obj->phys_info.vel.x, 20.0f, 1e-4f);
    EXPECT_NEAR(alpha2_obj->phys_info.vel.y, 15.0f, 1e-4f);
    // Given a wing, the speed goes to both of its ships, and it replaces the 20 that Alpha 2 had
    // along x.
    game.evaluate("( set-object-speed-x \"Alpha\" -3 )");
    EXPECT_FLOAT_EQ(alpha1_obj->phys_info.vel.x, -3.0f);
    EXPECT_FLOAT_EQ(alpha2_obj->phys_info.vel.x, -3.0f);
}

TEST_F(ObjectOperators, ManeuverOverrides)
{
    ai_info& aip = Ai_info[alpha2->ai_index];
    // Percentages become fractions of full control: 50 gives a heading of 0.5 and -25 a bank of
    // -0.25. The 0 between them sets no flag for its axis.
    game.evaluate("( ship-rot-maneuver \"Alpha 2\" 0 50 0 -25 ( false ) )");
    EXPECT_EQ(aip.ai_override_flags, AIORF_HEADING | AIORF_ROLL | 0x1000);
    EXPECT_FLOAT_EQ(aip.ai_override_ci.heading, 0.5f);
    EXPECT_FLOAT_EQ(aip.ai_override_ci.bank, -0.25f);
    EXPECT_EQ(aip.ai_override_rot_timestamp, 12);

    // Flag 8 keeps what was set; flags 1 and 4 mark the override.
    game.evaluate("( ship-lat-maneuver \"Alpha 2\" 3000 0 0 100 ( false ) 13 )");
    EXPECT_EQ(aip.ai_override_flags, AIORF_HEADING | AIORF_ROLL | 0x1000 | AIORF_FORWARD | 0x100 | 0x400);
    EXPECT_GT(aip.ai_override_lat_timestamp, 12);

    // Without flag 8 the earlier bits are dropped, so AIORF_FULL is all that remains. Naming the
    // wing sets it on both ships.
    game.evaluate("( ship-maneuver \"Alpha\" 500 0 0 0 ( true ) 0 0 0 ( false ) )");
    EXPECT_EQ(aip.ai_override_flags, AIORF_FULL);
    EXPECT_EQ(Ai_info[Ships[alpha1_obj->instance].ai_index].ai_override_flags, AIORF_FULL);

    // Nothing to do: nothing changes.
    game.evaluate("( ship-rot-maneuver \"Alpha 2\" 500 0 0 0 ( false ) )");
    EXPECT_EQ(aip.ai_override_flags, AIORF_FULL);
}

TEST_F(ObjectOperators, BoxesAndDistances)
{
    // The box is a centre and the half-size along each axis. A wing adds one to the count, not one
    // per ship, so the first case gives 1 + 1 + 1 = 3. With a half-size of 20, Alpha 2 at x = 30
    // falls outside and takes the wing with it. A half-size of 0 still holds a ship exactly at the
    // centre, so the edges belong to the box.
    expect_values({
        {"( num-within-box 0 0 0 50 50 50 \"Alpha 1\" \"Alpha 2\" \"Alpha\" \"Raider\" \"Nobody\" )", 3, 1},
        // One member of the wing outside: the wing does not count.
        {"( num-within-box 0 0 0 20 20 20 \"Alpha 1\" \"Alpha 2\" \"Alpha\" )", 1, 1},
        {"( num-within-box 30 0 0 0 0 0 \"Alpha 2\" )", 1, 1},
    });

    // Centre to centre; a wing stands for its nearest member.
    expect_values({
        {"( distance-to-center \"Alpha\" \"Gunship\" )", 360, 1},
        {"( distance-to-center \"Gunship\" \"Alpha\" )", 360, 1},
        {"( distance-to-center \"Alpha 1\" \"Patrol:1\" )", 300, 1},
        {"( distance-to-center \"Alpha 1\" \"Raider\" )", 0, SEXP_NAN},
    });
    // The player's ship measures to the other's surface.
    const int surface = static_cast<int>(hud_target_surface_distance(alpha2_obj, &alpha1_obj->pos));
    // The centres are 30 apart, so anything below 30 shows that the distance ends at the hull and
    // not at the centre.
    EXPECT_LT(surface, 30);
    expect_values({{"( distance \"Alpha 1\" \"Alpha 2\" )", surface, 1}});
    const FormulaEvaluation box = game.evaluate("( distance-to-bbox \"Alpha 1\" \"Alpha 2\" )");
    EXPECT_GE(box.returned, 0);
    EXPECT_LT(box.returned, 30);

    vec3d turret_pos;
    ASSERT_TRUE(sexp_get_subsystem_world_pos(&turret_pos, ship_registry_find("Gunship"), "turret01"));
    // Measured from Alpha 1, which the case with the whole wing must match as well.
    const int to_turret = static_cast<int>(vm_vec_dist(&alpha1_obj->pos, &turret_pos));
    expect_values({
        {"( distance-center-to-subsystem \"Alpha\" \"Gunship\" \"turret01\" )", to_turret, 1},
        {"( distance-center-to-subsystem \"Alpha 1\" \"Raider\" \"turret01\" )", 0, SEXP_NAN},
        {"( distance-center-to-subsystem \"Alpha 1\" \"Gunship\" \"nothing\" )", 0, SEXP_NAN},
    });
    game.depart("Cargo 1");
    game.step();
    expect_values({{"( distance \"Cargo 1\" \"Alpha 1\" )", 0, SEXP_NAN_FOREVER}});
}

// What a host records, replayed on a fresh load of the same mission.
TEST(ObjectOperatorReplays, ClientsRepeatTheHostsChanges)
{
    // Declared outside the block below because the bytes have to outlive the host.
    std::vector<ubyte> packet;
    {
        // Host and client fill the same global tables, so the host's game must end with this block
        // before the client's starts.
        GameHarness host;
        ASSERT_TRUE(host.start()) << host.load_log();
        host.set_multiplayer_host(true);
        // The client gives its Alpha 2 and Patrol:2 the same two signatures below, so that an
        // object named in a record is the same one in both games.
        GameHarness::ship_object("Alpha 2")->net_signature = 77;
        waypoint* wpt = waypoint_by_path_and_number("Patrol:2");
        ASSERT_NE(wpt, nullptr);
        Objects[wpt->get_objnum()].net_signature = 78;
        host.evaluate("( set-afterburner-energy 40 \"Alpha 2\" )");
        host.evaluate("( set-object-position \"Patrol:2\" 9 8 7 )");
        host.evaluate("( set-object-speed-y \"Alpha 2\" 12 )");
        // The bytes are copied out here because the reset a few steps on clears the packet.
        packet = std::vector<ubyte>(Current_sexp_network_packet.data, Current_sexp_network_packet.data + Current_sexp_network_packet.packet_size);
        host.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
    }
    ASSERT_FALSE(packet.empty());

    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    object* alpha2_obj = GameHarness::ship_object("Alpha 2");
    alpha2_obj->net_signature = 77;
    waypoint* wpt = waypoint_by_path_and_number("Patrol:2");
    Objects[wpt->get_objnum()].net_signature = 78;
    ship* alpha2 = &Ships[alpha2_obj->instance];
    const float capacity = Ship_info[static_cast<std::size_t>(alpha2->ship_info_index)].aburn_fuel;

    // One record: its header, its items and its terminator.
    auto replay = [](const std::vector<ubyte>& bytes) {
        Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
        // Reading the operator comes first: it selects the replay function, which then reads the
        // items behind it.
        switch (Current_sexp_network_packet.get_next_operator()) {
        case OP_SET_AFTERBURNER_ENERGY:
            multi_sexp_set_afterburner_energy();
            break;
        case OP_SET_OBJECT_POSITION:
            multi_sexp_set_object_position();
            break;
        case OP_SET_OBJECT_SPEED_Y:
            multi_sexp_set_object_speed();
            break;
        default:
            ADD_FAILURE() << "unexpected record";
        }
    };
    // Each record replayed from its own packet copy.
    std::vector<std::vector<ubyte>> records;
    for (std::size_t at = 0; at + 6 <= packet.size();) {
        // Bytes 4 and 5 of a record hold the size of its items, low byte first. Item bytes
        // numbering 16 + 1 * 256 = 272 make a record of 6 + 272 + 1 = 279 bytes. The loop
        // condition makes sure that these two bytes are inside the packet.
        const std::size_t size = 6u + (packet[at + 4] | (packet[at + 5] << 8)) + 1u;
        records.emplace_back(packet.begin() + static_cast<long>(at), packet.begin() + static_cast<long>(at + size));
        at += size;
    }
    ASSERT_EQ(records.size(), 3u);
    for (const std::vector<ubyte>& record : records) {
        replay(record);
    }
    // The client works out 40 percent from its own class's fuel capacity.
    EXPECT_FLOAT_EQ(alpha2->afterburner_fuel, capacity * 0.4f);
    EXPECT_FLOAT_EQ(wpt->get_pos()->x, 9.0f);
    EXPECT_FLOAT_EQ(Objects[wpt->get_objnum()].pos.z, 7.0f);
    EXPECT_FLOAT_EQ(alpha2_obj->phys_info.vel.y, 12.0f);

    // A speed record naming an axis outside 0 to 2 changes nothing.
    std::vector<ubyte> bad = records[2];
    // Past the 6 bytes of header and the first 4 bytes of items stands the axis.
    bad[6 + 4] = 7;
    // The good record left 12 in y, so the speed is zeroed first and a write to x or y would show.
    alpha2_obj->phys_info.vel = vmd_zero_vector;
    replay(bad);
    EXPECT_FLOAT_EQ(alpha2_obj->phys_info.vel.y, 0.0f);
    EXPECT_FLOAT_EQ(alpha2_obj->phys_info.vel.x, 0.0f);
    Current_sexp_network_packet.reset();
}

} // namespace

namespace {

TEST_F(ObjectOperators, AmmunitionLeftInBanks)
{
    ship_weapon_state& w = alpha2->weapons;
    // The two banks hold 10 of 30 and 20 of 20. Bank 0 alone is 33.3 percent, read as 33; both
    // together are 30 of 50, which is 60. Banks 2 and 5 are past the last one and count both,
    // while a negative bank gives 0.
    w.num_secondary_banks = 2;
    w.secondary_bank_start_ammo[0] = 30;
    w.secondary_bank_ammo[0] = 10;
    w.secondary_bank_start_ammo[1] = 20;
    w.secondary_bank_ammo[1] = 20;
    expect_values({
        {"( get-secondary-ammo \"Alpha 2\" 0 )", 10, 1},
        {"( secondary-ammo-pct \"Alpha 2\" 0 )", 33, 1},
        // A bank past the last counts all of them.
        {"( get-secondary-ammo \"Alpha 2\" 2 )", 30, 1},
        {"( secondary-ammo-pct \"Alpha 2\" 5 )", 60, 1},
        {"( get-secondary-ammo \"Alpha 2\" -1 )", 0, 0},
        {"( get-secondary-ammo \"Raider\" 0 )", 0, SEXP_NAN},
        // A turret without the use-ammunition flag holds nothing.
        {"( turret-get-primary-ammo \"Gunship\" \"turret01\" 0 )", 0, 0},
    });

    // Non-ballistic primaries hold no ammunition: none left, all of it there.
    const int weapon = weapon_info_lookup("Turret Laser");
    ASSERT_GE(weapon, 0);
    w.num_primary_banks = 1;
    w.primary_bank_weapons[0] = weapon;
    // The flag belongs to the weapon class, so this affects every holder of the weapon until it is
    // set again below.
    Weapon_info[static_cast<std::size_t>(weapon)].wi_flags.remove(Weapon::Info_Flags::Ballistic);
    // Real counts are stored so that the answers 0 and 100 show them being ignored. With the flag
    // back, the same fields give 5 and 5 of 50, or 10 percent.
    w.primary_bank_ammo[0] = 5;
    w.primary_bank_start_ammo[0] = 50;
    expect_values({{"( get-primary-ammo \"Alpha 2\" 0 )", 0, 0}, {"( primary-ammo-pct \"Alpha 2\" 0 )", 100, 1}});
    Weapon_info[static_cast<std::size_t>(weapon)].wi_flags.set(Weapon::Info_Flags::Ballistic);
    expect_values({{"( get-primary-ammo \"Alpha 2\" 0 )", 5, 1}, {"( primary-ammo-pct \"Alpha 2\" 0 )", 10, 1}});
}

} // namespace

namespace {

// Another player's ship moved or turned by a formula: its pilot is sent an
// update of it at once.
TEST_F(ObjectOperators, OtherPlayersShipsAreSentWhenMoved)
{
    game.set_multiplayer_host(true);
    // A reference, so the resets of this record here and at the end act on the global table.
    net_player_record& pilot = Net_players[1];
    pilot = net_player_record();
    pilot.flags = NETINFO_FLAG_CONNECTED;
    pilot.m_player = &Players[1];
    // This ties the second player to Alpha 2, so that the ship's object leads to the pilot who
    // must be sent the update.
    Players[1].objnum = OBJ_INDEX(alpha2_obj);
    // Nothing empties the buffer between the formulas, so a larger size means that another update
    // was added.
    const auto sent = [&pilot] { return pilot.s_info.unreliable_buffer_size; };

    // The pilot is connected and tied to the ship already, yet nothing is sent: the Player_ship
    // flag, set next, makes the difference.
    game.evaluate("( set-object-position \"Alpha 2\" 1 2 3 )");
    EXPECT_EQ(sent(), 0);
    alpha2_obj->flags.set(Object::Object_Flags::Player_ship);
    game.evaluate("( set-object-position \"Alpha 2\" 1 2 3 )");
    const int after_move = sent();
    ASSERT_GT(after_move, 0);
    EXPECT_EQ(pilot.s_info.unreliable_buffer[0], PKT_OBJECT_UPDATE_NEW);
    game.evaluate("( set-object-facing \"Alpha 2\" 100 0 0 )");
    const int after_turn = sent();
    EXPECT_GT(after_turn, after_move);
    // The local player's own ship is not sent.
    game.evaluate("( set-object-orientation \"Alpha 1\" 0 0 90 )");
    EXPECT_EQ(sent(), after_turn);

    // The player tables are global and outlast this test, so the pilot and its link to Alpha 2 are
    // taken out again.
    pilot = net_player_record();
    Players[1].objnum = -1;
    game.set_multiplayer_host(false);
    Current_sexp_network_packet.reset();
}

} // namespace
