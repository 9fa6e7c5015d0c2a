// Damage and armor types, copied damage and class changes in the game
// harness, with the class record replayed on a fresh load.
#include "sexp_game_fixture.h"
#include "sexp_replay_support.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_damage_class_actions.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "mission/missionparse.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;
using SF = Ship::Ship_Flags;

namespace {

// The index goes straight into Ships, so the name has to be that of a ship already in the mission.
// "Raider" is still to arrive and is reached through parse_object_named instead. The reference is
// to the live entry, so writing through it changes the running game.
ship& ship_named(const char* name)
{
    return Ships[GameHarness::ship_index(name)];
}

using DamageAndClass = sexp_game_test::OwnGameActions;

// The steps build on one another: each formula starts from the types the one before it left. The
// first argument picks the weapon itself (true) or its shockwave (false), and the third sets the
// type (true) or resets it (false).
TEST_F(DamageAndClass, DamageTypesSetAndResetToTheirOwnSavedValues)
{
    const int kinetic = damage_type_lookup("Kinetic");
    const int energy = damage_type_lookup("Energy");
    ASSERT_GE(kinetic, 0);
    ASSERT_GE(energy, 0);
    weapon_info& sunder = Weapon_info[static_cast<std::size_t>(weapon_info_lookup("Sunder"))];
    // With -1 saved for the shockwave, a reset can be told apart from "Energy", whose index is at
    // least 0.
    sunder.shockwave.damage_type_as_read = -1;
    const int weapon_saved = sunder.damage_type_as_read;

    // The name that matches no weapon must not keep "Sunder" from being changed.
    run("( weapon-set-damage-type ( true ) \"Kinetic\" ( true ) \"Sunder\" \"No Such Gun\" )");
    run("( weapon-set-damage-type ( false ) \"Energy\" ( true ) \"Sunder\" )");
    EXPECT_EQ(sunder.damage_type_idx, kinetic);
    EXPECT_EQ(sunder.shockwave.damage_type_idx, energy);
    // Resetting the shockwave takes the shockwave's saved type only.
    run("( weapon-set-damage-type ( false ) \"Energy\" ( false ) \"Sunder\" )");
    EXPECT_EQ(sunder.shockwave.damage_type_idx, -1);
    EXPECT_EQ(sunder.damage_type_idx, kinetic);
    // An unknown type changes nothing, a reset included.
    run("( weapon-set-damage-type ( true ) \"Plasma\" ( false ) \"Sunder\" )");
    EXPECT_EQ(sunder.damage_type_idx, kinetic);
    run("( weapon-set-damage-type ( true ) \"<none>\" ( false ) \"Sunder\" )");
    EXPECT_EQ(sunder.damage_type_idx, weapon_saved);

    ship& alpha2 = ship_named("Alpha 2");
    const ship_info& wedge = Ship_info[static_cast<std::size_t>(alpha2.ship_info_index)];
    // Both fields are checked after each row, so a row that changes one also proves that the other
    // kept its value.
    struct ship_case {
        const char* text;
        int collision;
        int debris;
    };
    // The order of the rows matters, as each expects what earlier ones left. The second sets
    // debris to kinetic and still finds energy for collisions from the first; the third asks for a
    // reset with an unknown type and must leave that pair alone.
    const std::vector<ship_case> cases = {
        {"( ship-set-damage-type ( true ) \"Energy\" ( true ) \"Alpha 2\" \"Raider\" )", energy, -1},
        {"( ship-set-damage-type ( false ) \"Kinetic\" ( true ) \"Alpha 2\" )", energy, kinetic},
        {"( ship-set-damage-type ( true ) \"Plasma\" ( false ) \"Alpha 2\" )", energy, kinetic},
        {"( ship-set-damage-type ( true ) \"Energy\" ( false ) \"Alpha 2\" )", wedge.impact_damage_type, kinetic},
        {"( ship-set-damage-type ( false ) \"<none>\" ( false ) \"Alpha 2\" )", wedge.impact_damage_type,
            wedge.debris_damage_type},
    };
    // Gives the first row a known debris type to leave untouched.
    alpha2.debris_damage_type = -1;
    for (const ship_case& c : cases) {
        SCOPED_TRACE(c.text);
        run(c.text);
        EXPECT_EQ(alpha2.collision_damage_type, c.collision);
        EXPECT_EQ(alpha2.debris_damage_type, c.debris);
    }
}

TEST_F(DamageAndClass, ArmorTypesOfHullShieldsAndSubsystems)
{
    const int heavy = armor_type_lookup("Heavy Plating");
    ASSERT_GE(heavy, 0);
    ship& gunship = ship_named("Gunship");
    ship_subsys* radar = ship_subsystem_by_name(&gunship, "radar");
    ASSERT_NE(radar, nullptr);
    const ship_info& sip = Ship_info[static_cast<std::size_t>(gunship.ship_info_index)];

    // The words for hull and shields are matched whatever their case: "hull" and "SHIELDS" here,
    // "Hull" and "Shields" below.
    run("( set-armor-type \"Gunship\" ( true ) \"Heavy Plating\" \"hull\" \"SHIELDS\" \"radar\" \"engine\" )");
    EXPECT_EQ(gunship.hull_armor_type, heavy);
    EXPECT_EQ(gunship.shield_armor_type, heavy);
    EXPECT_EQ(radar->armor_type, heavy);
    // An unknown armor name sets -1, whereas an unknown damage type leaves the old value in place.
    run("( set-armor-type \"Gunship\" ( true ) \"Paper\" \"Hull\" )");
    EXPECT_EQ(gunship.hull_armor_type, -1);
    run("( set-armor-type \"Gunship\" ( false ) \"Heavy Plating\" \"Hull\" \"Shields\" \"radar\" )");
    EXPECT_EQ(gunship.hull_armor_type, sip.hull_armor_type);
    EXPECT_EQ(gunship.shield_armor_type, sip.shield_armor_type);
    // A subsystem gets its default from its own system_info, not from the ship class as hull and
    // shields do.
    EXPECT_EQ(radar->armor_type, radar->system_info->armor_type);
}

TEST_F(DamageAndClass, CopiedDamageReachesShipsPresentAndStillToArrive)
{
    ship& gunship = ship_named("Gunship");
    object& gunship_obj = Objects[gunship.objnum];
    ship_subsys* turret = ship_subsystem_by_name(&gunship, "turret01");
    ASSERT_NE(turret, nullptr);
    // Half the hits must arrive as 50 percent, and the quarter of the hull set next as an
    // initial_hull of 25.
    turret->current_hits = turret->max_hits / 2.0f;
    gunship_obj.hull_strength = gunship.ship_max_hull_strength * 0.25f;

    // Onto a ship still to arrive, of another class: percentages and a log line.
    const FormulaEvaluation e = run("( ship-copy-damage \"Gunship\" \"Raider\" )");
    EXPECT_TRUE(e.logged("Copying damage of ship Gunship to ship Raider which has a different ship class.  Strange "
                         "results might occur.\n"))
        << e.log;
    parse_object* raider = GameHarness::parse_object_named("Raider");
    ASSERT_NE(raider, nullptr);
    EXPECT_EQ(raider->initial_hull, 25);
    // The maximum is copied as a strength, not as a percentage, even though the classes differ.
    EXPECT_FLOAT_EQ(raider->ship_max_hull_strength, gunship.ship_max_hull_strength);
    bool found = false;
    // A parse object's subsystem records are a run of subsys_status_count entries in the shared
    // Subsys_status table, starting at first_subsys_status. The found flag makes the test fail if
    // no entry is named "turret01", since the loop alone would then check nothing.
    for (int i = 0; i < raider->subsys_status_count; ++i) {
        const subsys_status& status = Subsys_status[static_cast<std::size_t>(raider->first_subsys_status + i)];
        if (stricmp_ascii(status.name, "turret01") == 0) {
            found = true;
            EXPECT_FLOAT_EQ(status.damage_percent, 50.0f);
        }
    }
    EXPECT_TRUE(found);

    // Between ships of one class: strengths themselves, and no log line.
    ship& alpha2 = ship_named("Alpha 2");
    Objects[alpha2.objnum].hull_strength = 17.0f;
    const FormulaEvaluation same = run("( ship-copy-damage \"Alpha 2\" \"Courier\" )");
    EXPECT_FALSE(same.logged("Copying damage"));
    EXPECT_FLOAT_EQ(Objects[ship_named("Courier").objnum].hull_strength, 17.0f);

    // A class without hit points gives a hull fraction of 0.
    gunship.ship_max_hull_strength = 0.0f;
    // The earlier copy left 25 here, so a 0 shows that this one was carried out and did not divide
    // by the zero maximum.
    run("( ship-copy-damage \"Gunship\" \"Raider\" )");
    EXPECT_EQ(raider->initial_hull, 0);
}

TEST_F(DamageAndClass, ClassChangesSkipDepartingShips)
{
    const int mk2 = ship_info_lookup("Fixture Wedge Mk2");
    ASSERT_GE(mk2, 0);
    // The flag has to be set before the formula runs; "Courier" is then named first, so skipping
    // it must not end the list.
    ship_named("Courier").flags.set(SF::Depart_warp);
    const int courier_class = ship_named("Courier").ship_info_index;
    // The record checked below is written on a multiplayer host.
    game.set_multiplayer_host(true);

    const FormulaEvaluation e = run("( change-ship-class \"Fixture Wedge Mk2\" \"Courier\" \"Alpha 2\" \"Raider\" )");
    EXPECT_EQ(ship_named("Alpha 2").ship_info_index, mk2);
    EXPECT_EQ(ship_named("Courier").ship_info_index, courier_class);
    EXPECT_EQ(GameHarness::parse_object_named("Raider")->ship_class, mk2);
    ASSERT_EQ(e.records.size(), 1u);
    // The class, then a present ship and a parse object.
    EXPECT_EQ(e.records[0].items.size(), 4u + (1u + 2u) + (1u + 2u));

    EXPECT_TRUE(run("( change-ship-class \"No Such Class\" \"Alpha 2\" )").records.empty());
}

// Hands the host's records to replaying_operator, whose three int parameters have no place for
// them.
std::vector<sexp_network_record> Replayed_records;

// Stands in for an operator so that the replay runs inside a formula's evaluation, where its
// warnings are collected. The operator code has to be read from the packet first, which leaves the
// packet at the data the replay reads.
int replaying_operator(int, int, int)
{
    for (const sexp_network_record& record : Replayed_records) {
        const std::vector<ubyte> bytes = sexp_replay_test::packet_of(record);
        Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
        if (Current_sexp_network_packet.get_next_operator() == OP_CHANGE_SHIP_CLASS) {
            multi_sexp_change_ship_class_replay();
        }
    }
    return SEXP_TRUE;
}

// The host's harness lives in an inner block and is gone before the client's starts. The client
// therefore loads the mission with its original classes, and what it shows at the end can come
// only from the replay.
TEST(ShipClassReplay, ClientsChangeTheShipsTheHostChanged)
{
    std::vector<sexp_network_record> records;
    {
        GameHarness host;
        ASSERT_TRUE(host.start()) << host.load_log();
        sexp_replay_test::number_signatures();
        host.set_multiplayer_host(true);
        const FormulaEvaluation e = host.evaluate("( change-ship-class \"Fixture Wedge Mk2\" \"Alpha 2\" \"Raider\" )");
        EXPECT_TRUE(e.error.empty()) << e.error;
        records = e.records;
        // Host mode and the packet are cleared before the client loads, so that nothing but the
        // copied records passes from one game to the other.
        host.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
    }
    ASSERT_EQ(records.size(), 1u);

    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    sexp_replay_test::number_signatures();
    Replayed_records = records;
    sexp_set_operator_handler(OP_DO_NOTHING, replaying_operator);
    const FormulaEvaluation e = client.evaluate("( do-nothing )");
    // The handler is taken back at once, or later do-nothing formulas would replay records too.
    sexp_set_operator_handler(OP_DO_NOTHING, nullptr);
    Replayed_records.clear();
    EXPECT_TRUE(e.warnings.empty());
    const int mk2 = ship_info_lookup("Fixture Wedge Mk2");
    EXPECT_EQ(ship_named("Alpha 2").ship_info_index, mk2);
    EXPECT_EQ(GameHarness::parse_object_named("Raider")->ship_class, mk2);
}

} // namespace
