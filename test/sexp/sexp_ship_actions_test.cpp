// Actions on ships in the game harness: creation and identity, the ship flag
// operators and alter-ship-flag, turret and subsystem settings, and the
// records a host writes, replayed on a fresh load of the fixture.
#include "sexp_game_fixture.h"
#include "sexp_replay_support.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_ship_actions.h"
#include "sexp/sexp_types.h"

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "globalincs/switches.h"
#include "hud/hudescort.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "model/model_instance.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;
using SF = Ship::Ship_Flags;
using PF = Mission::Parse_Object_Flags;

namespace {

// The ship must be present: ship_index gives a negative number for a name it does not find, and
// that number would go straight into Ships. Tests that expect a ship to be gone ask ship_index
// itself. The result is a reference, so a test that holds it sees what later formulas change.
ship& ship_named(const char* name)
{
    return Ships[GameHarness::ship_index(name)];
}

// A ship that has not arrived has no place in Ships, so its flags, kamikaze damage and alternate
// name are read from its parse object. The pointer can be null, which the first test using Beta 1
// checks before it goes on.
parse_object* waiting(const char* name)
{
    return GameHarness::parse_object_named(name);
}

// Goes through ship_named, so the ship must be present. The tests check the returned pointer
// against null before they lean on it at length.
ship_subsys* subsystem_of(const char* ship_name, const char* subsystem)
{
    return ship_subsystem_by_name(&ship_named(ship_name), subsystem);
}

using sexp_replay_test::number_signatures;
using sexp_replay_test::packet_of;

// The replay a client's evaluation of the record would call.
void replay_record(int op_code)
{
    // The op code has already been taken from the packet by the caller, so each replay starts
    // reading at the record's first item. A code sent to the wrong replay would have its items
    // read in another record's layout.
    switch (op_code) {
    case OP_SHIP_CHANGE_ALT_NAME:
        multi_sexp_ship_change_name_replay(true);
        break;
    case OP_SHIP_CHANGE_CALLSIGN:
        multi_sexp_ship_change_name_replay(false);
        break;
    case OP_DESTROY_INSTANTLY:
        multi_sexp_destroy_instantly_replay();
        break;
    case OP_ALTER_SHIP_FLAG:
        multi_sexp_alter_ship_flag();
        break;
    case OP_DESTROY_SUBSYS_INSTANTLY:
        multi_sexp_destroy_subsys_instantly_replay();
        break;
    case OP_SHIP_SUBSYS_UNTARGETABLE:
    case OP_SHIP_SUBSYS_TARGETABLE:
        // Both operators pass the same number, so whether the flag is set or cleared has to come
        // from the packet and not from this call.
        multi_sexp_subsystem_flag_replay(1);
        break;
    case OP_SHIP_SUBSYS_NO_REPLACE:
        multi_sexp_subsystem_flag_replay(6);
        break;
    case OP_SHIP_SUBSYS_VANISH:
        multi_sexp_subsystem_flag_replay(8);
        break;
    default:
        // Op codes without a case of their own are taken for the ship flag operators, which share
        // one replay. A test that replays a further kind of record needs a case above, or its
        // items are read here as flag indexes.
        multi_sexp_deal_with_ship_flag();
        break;
    }
}

// The records being replayed by the stand-in operator below.
std::vector<sexp_network_record> Replayed_records;

// Replays every record during an evaluation, so that the harness keeps what
// the replays warned.
int replaying_operator(int, int, int)
{
    for (const sexp_network_record& record : Replayed_records) {
        // The bytes live until the end of the loop body, so they outlast the replay that reads
        // them through the current packet.
        const std::vector<ubyte> bytes = packet_of(record);
        Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
        // Taking the op code is also what moves the packet on to the record's items, so it has to
        // happen once, before the replay runs.
        replay_record(Current_sexp_network_packet.get_next_operator());
    }
    return SEXP_TRUE;
}

class ShipActions : public sexp_game_test::OwnGame {
protected:
    void TearDown() override
    {
        // Host mode and the current packet would outlive a test. Several tests below switch host
        // mode on and leave it on, relying on this to keep later tests from writing records of
        // their own.
        game.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
    }

    // An evaluation error fails the test but does not stop it, and the formula's text is printed
    // with it. The evaluation is handed back so that a caller can look at its warnings, log lines
    // and records; most callers only want the effect on the game.
    FormulaEvaluation run(const std::string& text)
    {
        FormulaEvaluation e = game.evaluate(text);
        EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
        return e;
    }
};

// The fixture with the wing Beta held back: its ships wait to arrive.
class ShipActionsWaitingWing : public ShipActions {
protected:
    std::string mission() const override
    {
        std::string text = GameHarness::fixture_mission();
        // The search text runs from the wing's name to its arrival cue, so that the cue replaced
        // is Beta's and not that of another wing with the same settings.
        const std::string beta = "$Name: Beta\n$Waves: 2\n$Wave Threshold: 0\n$Special Ship: 0\n"
                                 "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )";
        const std::size_t at = text.find(beta);
        if (at != std::string::npos) {
            // The search text ends in "( true )", which is 8 characters long, so the replacement
            // starts 8 before its end and leaves the rest of the wing as it was. If the fixture's
            // wording changes and nothing matches, the mission is returned unaltered and Beta
            // arrives as usual.
            text.replace(at + beta.size() - 8, 8, "( false )");
        }
        return text;
    }
};

// Counts weapon objects over the whole object array, whoever fired them. The tests therefore
// compare with a count taken beforehand, except after clear-weapons, where nothing may be left.
int weapon_count()
{
    int count = 0;
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        if (Objects[i].type == OBJ_WEAPON) {
            ++count;
        }
    }
    return count;
}

TEST_F(ShipActions, ShipCreateNamesPlacesAndTurnsTheNewShip)
{
    const int before = ship_count();
    run("( ship-create \"<none>\" \"Fixture Wedge\" 10 20 30 )");
    EXPECT_EQ(ship_count(), before + 1);

    run("( ship-create \"Scout 7 #Red\" \"Fixture Wedge\" 0 0 50 )");
    ASSERT_GE(GameHarness::ship_index("Scout 7 #Red"), 0);
    EXPECT_TRUE(ship_named("Scout 7 #Red").flags[SF::Display_name_set]);
    // The part of the name from the '#' on is not shown, and the space before it goes too: "Scout
    // 7 #Red" is displayed as "Scout 7". The lookup still needs the full name.
    EXPECT_STREQ(ship_named("Scout 7 #Red").display_name.c_str(), "Scout 7");

    run("( ship-create \"Plain\" \"Fixture Wedge\" 0 0 60 )");
    run("( ship-create \"Heading 450\" \"Fixture Wedge\" 0 0 70 0 0 450 )");
    run("( ship-create \"Heading 90\" \"Fixture Wedge\" 0 0 80 0 0 90 )");
    // Without angles the ship keeps the identity orientation, forward along z and right along x. A
    // heading of 450 is 360 + 90, so it must face the same way as 90.
    const matrix& plain = GameHarness::ship_object("Plain")->orient;
    const matrix& h450 = GameHarness::ship_object("Heading 450")->orient;
    const matrix& h90 = GameHarness::ship_object("Heading 90")->orient;
    EXPECT_FLOAT_EQ(plain.fvec.z, 1.0f);
    EXPECT_FLOAT_EQ(plain.rvec.x, 1.0f);
    EXPECT_NEAR(h450.fvec.x, h90.fvec.x, 1e-5f);
    EXPECT_NEAR(h450.fvec.z, h90.fvec.z, 1e-5f);
    // A quarter turn puts the forward vector on the x axis. The absolute value leaves open to
    // which side the heading turns.
    EXPECT_NEAR(std::fabs(h90.fvec.x), 1.0f, 1e-5f);

    const FormulaEvaluation unknown = run("( ship-create \"Nobody\" \"No Such Class\" 0 0 0 )");
    EXPECT_TRUE(unknown.warned("Invalid ship class passed to ship-create; ship type 'No Such Class' does not exist"));
    // The refused class leaves no ship behind under the requested name, so the warning is not
    // followed by a half-made ship.
    EXPECT_LT(GameHarness::ship_index("Nobody"), 0);
}

TEST_F(ShipActions, WeaponCreateNeedsAPresentParent)
{
    const int before = weapon_count();
    // Raider is known to the mission but has not arrived. That is an ordinary state of play, so no
    // weapon appears and nothing is warned, while a name the mission does not know at all is
    // warned about below.
    const FormulaEvaluation e = run("( weapon-create \"Raider\" \"Turret Laser\" 0 0 100 )");
    EXPECT_TRUE(e.warnings.empty());
    EXPECT_EQ(weapon_count(), before);

    EXPECT_TRUE(run("( weapon-create \"Ghost\" \"Turret Laser\" 0 0 100 )")
                    .warned("A nonexistent ship Ghost was specified as a parent for weapon-create!"));
    EXPECT_TRUE(run("( weapon-create \"<none>\" \"No Gun\" 0 0 100 )")
                    .warned("Invalid weapon class passed to weapon-create; weapon type 'No Gun' does not exist"));
    run("( weapon-create \"Alpha 2\" \"Turret Laser\" 0 0 100 )");
    // The three formulas before this one made no weapon, so the count taken at the start still
    // serves and the new laser is the only difference.
    EXPECT_EQ(weapon_count(), before + 1);
}

TEST_F(ShipActionsWaitingWing, KamikazeReachesMembersAndShipsStillToArrive)
{
    parse_object* beta1 = waiting("Beta 1");
    ASSERT_NE(beta1, nullptr);
    ship& alpha2 = ship_named("Alpha 2");
    // Held as a reference, so the checks after both formulas read the current values without
    // looking the ship up again.
    const ai_info& aip = Ai_info[alpha2.ai_index];

    // The names cover three routes: a wing whose ships are present, a wing still to arrive and a
    // single ship still to arrive. Present ships get the damage in their AI data, the others in
    // their parse object.
    run("( kamikaze 500 \"Alpha\" \"Beta\" \"Raider\" )");
    EXPECT_TRUE(aip.ai_flags[AI::AI_Flags::No_hit_reaction]);
    EXPECT_EQ(aip.kamikaze_damage, 500);
    EXPECT_TRUE(beta1->flags[PF::SF_Kamikaze]);
    EXPECT_EQ(beta1->kamikaze_damage, 500);
    EXPECT_TRUE(waiting("Raider")->flags[PF::SF_Kamikaze]);

    // A damage of 0 is the way to switch kamikaze off: the flag is cleared together with the
    // number, on present and waiting ships alike.
    run("( kamikaze 0 \"Alpha\" \"Beta\" )");
    EXPECT_FALSE(aip.ai_flags[AI::AI_Flags::No_hit_reaction]);
    EXPECT_FALSE(beta1->flags[PF::SF_Kamikaze]);
    EXPECT_EQ(beta1->kamikaze_damage, 0);
}

TEST_F(ShipActions, AlternateNamesAndCallsigns)
{
    ship& alpha2 = ship_named("Alpha 2");
    run("( ship-change-alt-name \"Heavy Wedge\" \"Alpha 2\" \"Raider\" )");
    ASSERT_GE(alpha2.alt_class_name_index, 0);
    EXPECT_STREQ(mission_alt_type_name(alpha2.alt_class_name_index), "Heavy Wedge");
    // The present ship and the waiting one share one index, so the name can be looked up the same
    // way whichever of the two holds it.
    EXPECT_EQ(waiting("Raider")->alt_type, alpha2.alt_class_name_index);

    // The class's own name, or no name, removes the alternate name.
    for (const char* text : {"( ship-change-alt-name \"fixture wedge\" \"Alpha 2\" )",
             "( ship-change-alt-name \"Heavy Wedge\" \"Alpha 2\" )",
             "( ship-change-alt-name \"<any string>\" \"Alpha 2\" )"}) {
        run(text);
    }
    // An index of -1 means no alternate name. The second text of the loop puts the name back, so
    // what is seen here is the third text taking it away again.
    EXPECT_EQ(alpha2.alt_class_name_index, -1);

    // Here the target is a wing, and both of its ships that are looked at receive the same
    // callsign index.
    run("( ship-change-callsign \"Ace\" \"Alpha\" )");
    ASSERT_GE(alpha2.callsign_index, 0);
    EXPECT_STREQ(mission_callsign_name(alpha2.callsign_index), "Ace");
    EXPECT_EQ(ship_named("Alpha 1").callsign_index, alpha2.callsign_index);
}

TEST_F(ShipActions, DestroyInstantlySparesThePlayer)
{
    run("( destroy-instantly \"Alpha 1\" \"Alpha 2\" )");
    // The ships are looked up only after a frame has run, because that is when those marked for
    // removal leave the game. Alpha 1 is the player's own ship and stays, although it was named
    // first, and the rest of the list is still carried out.
    game.step();
    EXPECT_GE(GameHarness::ship_index("Alpha 1"), 0);
    EXPECT_LT(GameHarness::ship_index("Alpha 2"), 0);

    run("( ship-vanish \"Courier\" )");
    game.step();
    // The docked cargo goes with it.
    EXPECT_LT(GameHarness::ship_index("Courier"), 0);
    EXPECT_LT(GameHarness::ship_index("Cargo 1"), 0);
}

TEST_F(ShipActions, TagAndUntag)
{
    ship& alpha2 = ship_named("Alpha 2");
    run("( ship-tag \"Alpha 2\" 1 20 )");
    EXPECT_GT(alpha2.tag_time_left, 0.0f);
    run("( ship-untag \"Alpha 2\" )");
    // The value -1 stands for no tag. Untagging resets both levels, although only a level 1 tag
    // was given.
    EXPECT_EQ(alpha2.tag_time_left, -1.0f);
    EXPECT_EQ(alpha2.tag_level2_time_left, -1.0f);
}

// ---- Ship flags ----

TEST_F(ShipActions, ShieldsOffMovesTheShieldEnergyAndShieldsOnRestoresIt)
{
    ship& alpha2 = ship_named("Alpha 2");
    object* objp = GameHarness::ship_object("Alpha 2");
    // A class with power output has a default allocation to return to.
    Ship_info[static_cast<std::size_t>(alpha2.ship_info_index)].power_output = 5.0f;
    // The three levels share 12 steps, and 4, 4 and 4 is an even split. Giving up the shields' 4
    // hands 2 to each of the others, which makes the 0, 6 and 6 checked below.
    alpha2.ets_shield_index = 4;
    alpha2.ets_weapon_index = 4;
    alpha2.ets_engine_index = 4;
    run("( shields-off \"Alpha 2\" )");
    EXPECT_TRUE(objp->flags[Object::Object_Flags::No_shields]);
    EXPECT_EQ(alpha2.ets_shield_index, 0);
    EXPECT_EQ(alpha2.ets_weapon_index, 6);
    EXPECT_EQ(alpha2.ets_engine_index, 6);

    run("( shields-on \"Alpha 2\" )");
    EXPECT_FALSE(objp->flags[Object::Object_Flags::No_shields]);
    // Only the sum and a shield level above zero are checked, since the exact split is a default
    // that belongs to the class.
    EXPECT_GT(alpha2.ets_shield_index, 0);
    EXPECT_EQ(alpha2.ets_shield_index + alpha2.ets_weapon_index + alpha2.ets_engine_index, 12);

    // Shields that were on change no allocation.
    alpha2.ets_shield_index = 2;
    // An uneven split that still adds up to 12. Turning on shields that are already on must leave
    // the weapons at 8 and not go back to the class's default.
    alpha2.ets_weapon_index = 8;
    alpha2.ets_engine_index = 2;
    run("( shields-on \"Alpha 2\" )");
    EXPECT_EQ(alpha2.ets_weapon_index, 8);
}

TEST_F(ShipActions, FixedFlagOperatorsSetTheirFlagsOnly)
{
    struct flag_case {
        const char* text;
        SF flag;
        bool expected;
    };
    const std::vector<flag_case> cases = {
        {"( break-warp \"Alpha 2\" )", SF::Warp_broken, true},
        {"( never-warp \"Gunship\" )", SF::Warp_never, true},
        {"( fix-warp \"Alpha 2\" )", SF::Warp_broken, false},
        {"( ship-vaporize \"Alpha 2\" )", SF::Vaporize, true},
        {"( disable-ets \"Alpha 2\" )", SF::No_ets, true},
        {"( don't-collide-invisible \"Alpha 2\" )", SF::Dont_collide_invis, true},
        {"( set-subspace-drive ( true ) \"Alpha 2\" )", SF::No_subspace_drive, false},
        {"( set-subspace-drive ( false ) \"Gunship\" )", SF::No_subspace_drive, true},
    };
    // All formulas run before any flag is checked, so the checks see their combined result:
    // break-warp is undone by the later fix-warp on the same ship.
    for (const flag_case& c : cases) {
        SCOPED_TRACE(c.text);
        run(c.text);
    }
    EXPECT_FALSE(ship_named("Alpha 2").flags[SF::Warp_broken]);
    // Alpha 2 and the Gunship were given different warp operators, and these two pairs of checks
    // show that neither flag has spilled over to the other ship or been confused with the other
    // flag.
    EXPECT_FALSE(ship_named("Alpha 2").flags[SF::Warp_never]);
    EXPECT_TRUE(ship_named("Gunship").flags[SF::Warp_never]);
    EXPECT_FALSE(ship_named("Gunship").flags[SF::Warp_broken]);
    EXPECT_TRUE(ship_named("Alpha 2").flags[SF::Vaporize]);
    EXPECT_TRUE(ship_named("Alpha 2").flags[SF::No_ets]);
    EXPECT_TRUE(ship_named("Alpha 2").flags[SF::Dont_collide_invis]);
    // The operator's argument and the flag have opposite senses: a drive set to true clears
    // No_subspace_drive, and false sets it.
    EXPECT_FALSE(ship_named("Alpha 2").flags[SF::No_subspace_drive]);
    EXPECT_TRUE(ship_named("Gunship").flags[SF::No_subspace_drive]);

    struct object_case {
        const char* text;
        Object::Object_Flags flag;
        bool expected;
    };
    const std::vector<object_case> object_cases = {
        {"( protect-ship \"Alpha 2\" )", Object::Object_Flags::Protected, true},
        {"( ship-invulnerable \"Alpha 2\" )", Object::Object_Flags::Invulnerable, true},
        {"( set-immobile \"Alpha 2\" )", Object::Object_Flags::Immobile, true},
        {"( turret-protect-ship \"Flak\" \"Alpha 2\" )", Object::Object_Flags::Flak_protected, true},
        {"( beam-protect-ship \"Alpha 2\" )", Object::Object_Flags::Beam_protected, true},
        {"( beam-unprotect-ship \"Alpha 2\" )", Object::Object_Flags::Beam_protected, false},
        {"( ship-targetable-as-bomb \"Alpha 2\" )", Object::Object_Flags::Targetable_as_bomb, true},
    };
    // These are checked one at a time, because beam-unprotect-ship takes back what
    // beam-protect-ship did just before it.
    for (const object_case& c : object_cases) {
        SCOPED_TRACE(c.text);
        run(c.text);
        EXPECT_EQ(GameHarness::ship_object("Alpha 2")->flags[c.flag], c.expected);
    }
    // An unknown turret type is reported by name. The earlier case with "Flak" shows the same
    // operator taking a type it knows.
    EXPECT_TRUE(run("( turret-protect-ship \"cannon\" \"Alpha 2\" )").warned("Invalid turret type 'cannon'!"));
}

TEST_F(ShipActions, FlagsOfShipsStillToArriveAndOfShipsGone)
{
    // Raider has not arrived, so both flags are first kept on its parse object. Its arrival then
    // turns them into a ship flag and an object flag, which is what the checks after the step look
    // for.
    run("( ship-stealthy \"Raider\" )");
    run("( protect-ship \"Raider\" )");
    EXPECT_TRUE(waiting("Raider")->flags[PF::SF_Stealth]);
    ASSERT_TRUE(game.arrive("Raider"));
    game.step();
    EXPECT_TRUE(ship_named("Raider").flags[SF::Stealth]);
    EXPECT_TRUE(GameHarness::ship_object("Raider")->flags[Object::Object_Flags::Protected]);

    ASSERT_TRUE(game.destroy("Alpha 2"));
    // The step lets the destroyed ship leave the game before the next formula names it. Host mode
    // comes on only afterwards, so the one record is that of ship-invisible.
    game.step();
    game.set_multiplayer_host(true);
    const FormulaEvaluation e = run("( ship-invisible \"Alpha 2\" )");
    ASSERT_EQ(e.records.size(), 1u);
    // Only the flag indexes and the value: no entry for the ship gone.
    EXPECT_EQ(e.records[0].items.size(), 13u);
}

TEST_F(ShipActions, InvisibleDropsThePlayersTargetAndVisibleReAddsEscorts)
{
    object* gunship = GameHarness::ship_object("Gunship");
    ASSERT_NE(Player_ai, nullptr);
    // The target, the targeted subsystem and that subsystem's parent are separate fields. All
    // three are filled in so that the test can see each one dropped; a subsystem left behind would
    // still point into a ship the player can no longer see.
    Player_ai->target_objnum = OBJ_INDEX(gunship);
    Player_ai->targeted_subsys = subsystem_of("Gunship", "turret01");
    Player_ai->targeted_subsys_parent = OBJ_INDEX(gunship);
    run("( ship-invisible \"Gunship\" )");
    EXPECT_TRUE(ship_named("Gunship").flags[SF::Hidden_from_sensors]);
    EXPECT_EQ(Player_ai->target_objnum, -1);
    EXPECT_EQ(Player_ai->targeted_subsys, nullptr);
    EXPECT_EQ(Player_ai->targeted_subsys_parent, -1);

    ship_named("Gunship").flags.set(SF::Escort);
    hud_escort_clear_all(false);
    // The ship carries the escort flag while the list itself is empty. Making it visible must
    // therefore put it back on the list because of the flag, and the count of 1 at the end can
    // come from nothing else.
    ASSERT_EQ(hud_escort_num_ships(), 0);
    run("( ship-visible \"Gunship\" )");
    EXPECT_FALSE(ship_named("Gunship").flags[SF::Hidden_from_sensors]);
    EXPECT_EQ(hud_escort_num_ships(), 1);
}

TEST_F(ShipActions, ScrambleMessagesAloneActsOnThePlayer)
{
    game.set_multiplayer_host(true);
    // With no ship named the operator acts on the player's ship only. It writes no record even on
    // a host, so no client is told of it.
    const FormulaEvaluation e = run("( scramble-messages )");
    EXPECT_TRUE(e.records.empty());
    EXPECT_TRUE(Player_ship->flags[SF::Scramble_messages]);
    EXPECT_FALSE(ship_named("Alpha 2").flags[SF::Scramble_messages]);
    run("( unscramble-messages )");
    EXPECT_FALSE(Player_ship->flags[SF::Scramble_messages]);
}

// ---- alter-ship-flag and are-ship-flags-set ----

TEST_F(ShipActions, AlterShipFlagWithoutTargetsReachesPresentShipsAndOnRequestWaitingOnes)
{
    // The arguments after the flag name are the value to give it and whether ships still to arrive
    // are included. With no targets listed, the flag goes to the ships that are present, and
    // Raider is left out until the second argument is true.
    run("( alter-ship-flag \"stealth\" ( true ) ( false ) )");
    EXPECT_TRUE(ship_named("Alpha 2").flags[SF::Stealth]);
    EXPECT_TRUE(ship_named("Gunship").flags[SF::Stealth]);
    EXPECT_FALSE(waiting("Raider")->flags[PF::SF_Stealth]);

    run("( alter-ship-flag \"stealth\" ( true ) ( true ) )");
    EXPECT_TRUE(waiting("Raider")->flags[PF::SF_Stealth]);
    // A present ship keeps the parse object it came from, and the registry leads to it. Asking for
    // future ships marks that object as well, even though Alpha 2 has already arrived.
    const ship_registry_record* alpha2 = ship_registry_find("Alpha 2");
    ASSERT_NE(alpha2->p_objp, nullptr);
    EXPECT_TRUE(alpha2->p_objp->flags[PF::SF_Stealth]);

    // A parse-object flag alone reaches only waiting ships, and only for future ships.
    run("( alter-ship-flag \"kamikaze\" ( true ) ( false ) \"Raider\" )");
    // Raider is named outright, yet nothing changes: naming a waiting ship does not replace the
    // request for future ships.
    EXPECT_FALSE(waiting("Raider")->flags[PF::SF_Kamikaze]);
    run("( alter-ship-flag \"kamikaze\" ( true ) ( true ) \"Raider\" \"Alpha 2\" )");
    EXPECT_TRUE(waiting("Raider")->flags[PF::SF_Kamikaze]);
    // Kamikaze in this operator is a parse object flag, so the AI of a ship already present is
    // left alone. This differs from the kamikaze operator, which does set the AI flag.
    EXPECT_FALSE(Ai_info[ship_named("Alpha 2").ai_index].ai_flags[AI::AI_Flags::No_hit_reaction]);

    // no-shields goes through the object's flag setter and the energy.
    ship_named("Alpha 2").ets_shield_index = 4;
    run("( alter-ship-flag \"no-shields\" ( true ) ( false ) \"Alpha 2\" )");
    EXPECT_TRUE(GameHarness::ship_object("Alpha 2")->flags[Object::Object_Flags::No_shields]);
    // The flag alone would leave energy assigned to shields that do not exist, so the shield level
    // has to drop to 0 just as with shields-off.
    EXPECT_EQ(ship_named("Alpha 2").ets_shield_index, 0);
}

TEST_F(ShipActionsWaitingWing, AlterShipFlagOnAWingStillToArriveWritesItsEntry)
{
    game.set_multiplayer_host(true);
    const FormulaEvaluation e = run("( alter-ship-flag \"stealth\" ( true ) ( false ) \"Beta\" )");
    // Without the request for future ships the waiting wing keeps its flags, but the record still
    // carries an entry for it. A client can then reach the same decision from the same arguments.
    EXPECT_FALSE(waiting("Beta 1")->flags[PF::SF_Stealth]);
    ASSERT_EQ(e.records.size(), 1u);
    const std::vector<ubyte>& items = e.records[0].items;
    // Four flags, set, future ships, has targets; then kind 8 and the wing.
    ASSERT_EQ(items.size(), 16u + 3u + 4u + 2u);
    // The four flags take 16 bytes and the three booleans 3, so the kind starts at index 19. It is
    // four bytes long with the low byte first, which is why the 8 is found in this one.
    EXPECT_EQ(items[19], 8);

    run("( alter-ship-flag \"stealth\" ( true ) ( true ) \"Beta\" )");
    EXPECT_TRUE(waiting("Beta 1")->flags[PF::SF_Stealth]);
}

TEST_F(ShipActions, AreShipFlagsSet)
{
    run("( ship-invisible \"Alpha 2\" )");
    // All flags listed must be set for a true result, so one missing flag makes it false, and an
    // empty list is true. A ship still to arrive gives SEXP_NAN and a value of 0, which keeps
    // "cannot tell yet" apart from "not set".
    expect_values({
        {"( are-ship-flags-set \"Alpha 2\" \"hidden-from-sensors\" )", 1, SEXP_TRUE},
        {"( are-ship-flags-set \"Alpha 2\" \"hidden-from-sensors\" \"protect-ship\" )", 0, SEXP_FALSE},
        {"( are-ship-flags-set \"Alpha 2\" )", 1, SEXP_TRUE},
        {"( are-ship-flags-set \"Raider\" \"stealth\" )", 0, SEXP_NAN},
    });
}

// ---- Turrets, weapons and collision groups ----

struct countermeasure_case {
    // The number passed to set-num-countermeasures, which may lie outside what the ship can carry.
    int count;
    int stored;
};

TEST_F(ShipActions, TurretAndWeaponSettings)
{
    ship_subsys* turret = subsystem_of("Gunship", "turret01");
    ASSERT_NE(turret, nullptr);
    struct preference_case {
        int preference;
        float expected;
    };
    // The results fit 1 + (100 - p) / 10 for a preference p from 1 to 100: 100 gives 1.0 and 1
    // gives 1 + 9.9 = 10.9. Above 100 counts as 100, and 0 is a case of its own that stores 0.0
    // and not 11.
    for (const preference_case& c : std::vector<preference_case>{{150, 1.0f}, {100, 1.0f}, {0, 0.0f}, {1, 10.9f}}) {
        run("( turret-set-direction-preference \"Gunship\" " + std::to_string(c.preference) + " \"turret01\" )");
        EXPECT_NEAR(turret->favor_current_facing, c.expected, 1e-5f) << c.preference;
    }

    run("( turret-set-target-order \"Gunship\" \"turret01\" \"ships\" \"BOMBS\" )");
    // The order is stored as indexes of target types, here 1 for ships and 0 for bombs, matched
    // without regard to case. The place after the last named type holds -1.
    EXPECT_EQ(turret->turret_targeting_order[0], 1);
    EXPECT_EQ(turret->turret_targeting_order[1], 0);
    EXPECT_EQ(turret->turret_targeting_order[2], -1);

    run("( turret-set-rate-of-fire \"Gunship\" 200 \"turret01\" )");
    // The rate is given in percent and stored as a factor, so 200 becomes 2.0.
    EXPECT_FLOAT_EQ(turret->rof_scale, 2.0f);

    const ship& alpha2 = ship_named("Alpha 2");
    Ship_info[static_cast<std::size_t>(alpha2.ship_info_index)].countermeasure_count = 30;
    // The class is set to carry 30. A count above that is cut to 30, one below zero becomes 0, and
    // 12 is stored as given.
    for (const countermeasure_case& c : std::vector<countermeasure_case>{{9999, 30}, {12, 12}, {-5, 0}}) {
        run("( set-num-countermeasures \"Alpha 2\" " + std::to_string(c.count) + " )");
        EXPECT_EQ(alpha2.countermeasures_left, c.stored) << c.count;
    }

    run("( turret-lock \"Gunship\" \"turret01\" )");
    EXPECT_TRUE(turret->weapons.flags & SW_FLAG_TURRET_LOCK);
    run("( turret-free-all \"Gunship\" )");
    // The lock was set by naming the turret, and it must also be released by the operator that
    // names only the ship.
    EXPECT_FALSE(turret->weapons.flags & SW_FLAG_TURRET_LOCK);
    run("( turret-tagged-only \"Gunship\" )");
    EXPECT_TRUE(turret->weapons.flags & SW_FLAG_TAGGED_ONLY);
}

TEST_F(ShipActions, RotationTurnTime)
{
    ship_subsys* turret = subsystem_of("Gunship", "turret01");
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(turret->submodel_instance_1, nullptr);
    run("( rotating-subsys-set-turn-time \"Gunship\" \"turret01\" 2000 )");
    // A full turn is 2 pi, so 2000 milliseconds give 2 pi / 2 = pi radians a second. With no
    // acceleration time the current rate jumps to the desired one at once.
    EXPECT_NEAR(turret->submodel_instance_1->desired_turn_rate, 3.14159265f, 1e-4f);
    EXPECT_NEAR(turret->submodel_instance_1->current_turn_rate, 3.14159265f, 1e-4f);
    // A time of 0 leaves the rate as it was rather than making it endless.
    run("( rotating-subsys-set-turn-time \"Gunship\" \"turret01\" 0 0 )");
    EXPECT_NEAR(turret->submodel_instance_1->desired_turn_rate, 3.14159265f, 1e-4f);
    // The second 0 is the acceleration time. Dividing by it would give an infinite acceleration,
    // which would spoil the submodel's movement from then on.
    EXPECT_TRUE(std::isfinite(turret->submodel_instance_1->turn_accel));
    run("( rotating-subsys-set-turn-time \"Gunship\" \"turret01\" -4000 1000 )");
    // A negative time turns the other way: 2 pi / -4 is -pi / 2. The acceleration is a full turn
    // over the acceleration time, 2 pi / 1 second, and stays positive whatever the direction.
    EXPECT_NEAR(turret->submodel_instance_1->desired_turn_rate, -3.14159265f / 2.0f, 1e-4f);
    EXPECT_NEAR(turret->submodel_instance_1->turn_accel, 2.0f * 3.14159265f, 1e-4f);
}

TEST_F(ShipActions, CollisionGroups)
{
    // The switch is global to the program, so its old value is kept here and put back at the end
    // of the test. It is on for the checks of the warnings about bad group ids.
    const bool extra_before = Cmdline_extra_warn;
    Cmdline_extra_warn = true;
    object* objp = GameHarness::ship_object("Alpha 2");
    objp->collision_groups = 0;
    run("( add-to-collision-group \"Alpha 2\" 3 5 )");
    // Each group is one bit of the mask: groups 3 and 5 give 8 + 32 = 40. Ids run from 0 to 31, so
    // 32 is the first one refused, and a refused id must leave the mask as it was.
    EXPECT_EQ(objp->collision_groups, (1u << 3) | (1u << 5));
    const FormulaEvaluation bad = run("( add-to-collision-group \"Alpha 2\" 32 )");
    EXPECT_TRUE(bad.warned("Invalid collision group id 32 specified for object Alpha 2"));
    EXPECT_EQ(objp->collision_groups, (1u << 3) | (1u << 5));
    // This form takes one group id followed by ships, where the one above takes one ship followed
    // by ids. Removing 5 from groups 3 and 5 leaves bit 3.
    run("( remove-from-collision-group2 5 \"Alpha 2\" \"Gunship\" )");
    EXPECT_EQ(objp->collision_groups, 1u << 3);
    EXPECT_TRUE(run("( add-to-collision-group2 -1 \"Alpha 2\" )").warned("Invalid collision group id -1 specified."));
    Cmdline_extra_warn = extra_before;
}

TEST_F(ShipActions, EnergyLevelsForEachShipFromAFreshCopy)
{
    ship& alpha2 = ship_named("Alpha 2");
    ship& gunship = ship_named("Gunship");
    // The fixture's fighters are given weapon energy: all three systems.
    Ship_info[static_cast<std::size_t>(alpha2.ship_info_index)].max_weapon_energy = 100.0f;
    // The Gunship comes first in the opening case below, so its lack of shields is dealt with
    // before Alpha 2 receives its levels. Alpha 2 must still get 4, 4 and 4 and not the Gunship's
    // altered split.
    run("( shields-off \"Gunship\" )");
    struct ets_case {
        const char* text;
        // The levels expected on Alpha 2 after the formula, in the order in which the operator
        // takes them.
        int engine;
        int shield;
        int weapon;
        const char* warning; // the part of the warning that refuses the levels
    };
    // For 0, 0, 5 there are 7 steps missing; given out in turn to the two lowest, they make
    // engines 4 and shields 3. The levels 13, -5, 4 already add up to 12, so nothing is spread and
    // 13 and -5 remain outside the steps. Two levels of 2147483647 add up to more than a 32-bit
    // int holds, yet must come out as 6, 6, 0.
    const std::vector<ets_case> cases = {
        {"( set-ets-values 4 4 4 \"Gunship\" \"Alpha 2\" )", 4, 4, 4, nullptr},
        // Brought to a sum of 12: the engines give (or take) first among equals.
        {"( set-ets-values 10 10 10 \"Alpha 2\" )", 4, 4, 4, nullptr},
        {"( set-ets-values 0 0 5 \"Alpha 2\" )", 4, 3, 5, nullptr},
        {"( set-ets-values 0 0 12 \"Alpha 2\" )", 0, 0, 12, nullptr},
        // A ship not present ends the list.
        {"( set-ets-values 6 6 0 \"Raider\" \"Alpha 2\" )", 0, 0, 12, nullptr},
        // A level outside the steps is brought into them by the same spreading,
        // however far out it lies.
        {"( set-ets-values 13 0 0 \"Alpha 2\" )", 12, 0, 0, nullptr},
        {"( set-ets-values 0 0 -2000000000 \"Alpha 2\" )", 4, 4, 4, nullptr},
        // (A negative level worked out by an operator is turned positive first.)
        {"( set-ets-values 0 0 ( - 0 2000000000 ) \"Alpha 2\" )", 0, 0, 12, nullptr},
        {"( set-ets-values 2147483647 2147483647 0 \"Alpha 2\" )", 6, 6, 0, nullptr},
        {"( set-ets-values 2147483647 2147483647 2147483647 \"Alpha 2\" )", 4, 4, 4, nullptr},
        // Levels the spreading leaves outside the steps reach no ship.
        {"( set-ets-values 13 -5 4 \"Alpha 2\" )", 4, 4, 4,
         "set-ets-values: energy levels (13, -5, 4) stay outside 0 to 12"},
        {"( set-ets-values 0 0 5 \"Alpha 2\" )", 4, 3, 5, nullptr},
        {"( set-ets-values -2147483647 2147483647 12 \"Alpha 2\" )", 4, 3, 5,
         "set-ets-values: energy levels (-2147483647, 2147483647, 12) stay outside"},
    };
    // The cases build on one another: where a formula is refused or stops before Alpha 2, the
    // expected levels are those left by the case before it. Moving or removing a case can change
    // what its successor should expect.
    for (const ets_case& c : cases) {
        SCOPED_TRACE(c.text);
        const FormulaEvaluation e = run(c.text);
        EXPECT_EQ(alpha2.ets_engine_index, c.engine);
        EXPECT_EQ(alpha2.ets_shield_index, c.shield);
        EXPECT_EQ(alpha2.ets_weapon_index, c.weapon);
        if (c.warning != nullptr) {
            // Only a part of the message is compared, which is why one case can leave off its end.
            EXPECT_TRUE(e.warned(c.warning));
        } else {
            EXPECT_FALSE(e.warned("energy levels"));
        }
    }
    // The gunship without shields moved its shield level to the others.
    EXPECT_EQ(gunship.ets_shield_index, 0);
    // It was given 4, 4 and 4 in the first case. With no shields, those 4 steps went to engines
    // and weapons, so the sum is still 12.
    EXPECT_EQ(gunship.ets_engine_index + gunship.ets_weapon_index, 12);
}

TEST_F(ShipActions, ClearWeaponsAndShockwaveDamageTypes)
{
    const int before = weapon_count();
    run("( weapon-create \"Alpha 2\" \"Turret Laser\" 0 0 100 )");
    ASSERT_EQ(weapon_count(), before + 1);
    game.step();
    const FormulaEvaluation e = run("( clear-weapons \"No Gun\" )");
    EXPECT_TRUE(e.warned("Clear-weapons attempted to remove No Gun. Weapon class not found."));
    game.step();
    // A class that is not found is warned about, and the operator then goes on as if no class had
    // been named, removing every weapon. The Turret Laser made above is gone although "No Gun" was
    // asked for.
    EXPECT_EQ(weapon_count(), 0);

    const int wedge = ship_info_lookup("Fixture Wedge");
    ASSERT_GE(wedge, 0);
    shockwave_settings& shockwave = Ship_info[static_cast<std::size_t>(wedge)].shockwave;
    // The type read from the ship's table is kept apart from the one in use. That is what lets the
    // false argument go back to it after a mission has changed the type.
    const int saved = shockwave.damage_type_as_read;
    run("( ship-set-shockwave-damage-type \"<none>\" ( true ) \"Fixture Wedge\" )");
    EXPECT_EQ(shockwave.damage_type_idx, -1);
    run("( ship-set-shockwave-damage-type \"<none>\" ( false ) \"Fixture Wedge\" )");
    EXPECT_EQ(shockwave.damage_type_idx, saved);

    // The asteroid kinds are global, so they are copied here and put back at the end. Two kinds
    // made for the test take their place, enough to show that the operator changes more than the
    // first.
    const std::vector<asteroid_info> kinds_before = Asteroid_info;
    asteroid_info rock;
    // Both fields start at 3: the first is changed by the formulas, the second is what the last
    // formula restores from.
    rock.damage_type_idx = rock.damage_type_as_read = 3;
    Asteroid_info.assign(2, rock);
    run("( field-set-damage-type \"No Such Type\" ( true ) )");
    EXPECT_EQ(Asteroid_info[1].damage_type_idx, 3);
    run("( field-set-damage-type \"<none>\" ( true ) )");
    EXPECT_EQ(Asteroid_info[0].damage_type_idx, -1);
    EXPECT_EQ(Asteroid_info[1].damage_type_idx, -1);
    run("( field-set-damage-type \"<none>\" ( false ) )");
    EXPECT_EQ(Asteroid_info[1].damage_type_idx, 3);
    Asteroid_info = kinds_before;
}

TEST_F(ShipActions, HostRecordsOfTheSettingOperators)
{
    Ship_info[static_cast<std::size_t>(ship_named("Alpha 2").ship_info_index)].max_weapon_energy = 100.0f;
    game.set_multiplayer_host(true);
    struct record_case {
        const char* text;
        int op_code;
        // Bytes of the record's items, not counting the op code. A ship takes 2 bytes and an
        // integer 4.
        std::size_t size;
    };
    const std::vector<record_case> cases = {
        // Ship and count; ship and priority; the class; ship and three levels.
        {"( set-num-countermeasures \"Alpha 2\" 3 )", OP_SET_NUM_COUNTERMEASURES, 2 + 4},
        {"( add-remove-escort \"Alpha 2\" 5 )", OP_ADD_REMOVE_ESCORT, 2 + 4},
        {"( clear-debris )", OP_CLEAR_DEBRIS, 4},
        {"( set-ets-values 4 4 4 \"Alpha 2\" )", OP_SET_ETS_VALUES, 2 + 3 * 4},
        // The player's ship is spared and not written.
        {"( destroy-instantly \"Alpha 1\" )", OP_DESTROY_INSTANTLY, 0},
        // The text, then kind and ship; a name that is no ship writes its kind only.
        {"( ship-change-callsign \"Ace\" \"Alpha 2\" \"Nobody\" )", OP_SHIP_CHANGE_CALLSIGN, 2 + 3 + 4 + 2 + 4},
    };
    for (const record_case& c : cases) {
        SCOPED_TRACE(c.text);
        const FormulaEvaluation e = run(c.text);
        // One formula makes one record, even when it has nothing to report: sparing the player's
        // ship leaves a record of size 0. The callsign case adds up to 15: a two-byte length, the
        // three letters of "Ace", a kind and a ship for Alpha 2, and a bare kind for the unknown
        // name.
        ASSERT_EQ(e.records.size(), 1u);
        EXPECT_EQ(e.records[0].op_code, c.op_code);
        EXPECT_EQ(e.records[0].items.size(), c.size);
    }
    // Still set from the case with priority 5. A priority of 0 is how the same operator takes a
    // ship off escort.
    EXPECT_TRUE(ship_named("Alpha 2").flags[SF::Escort]);
    run("( add-remove-escort \"Alpha 2\" 0 )");
    EXPECT_FALSE(ship_named("Alpha 2").flags[SF::Escort]);
}

// ---- Subsystems and guardians ----

TEST_F(ShipActions, HullStrength)
{
    object* objp = GameHarness::ship_object("Alpha 2");
    const float max_hull = ship_named("Alpha 2").ship_max_hull_strength;
    // Starts well below full strength, so that reaching the maximum shows that the formula did
    // something.
    objp->hull_strength = 10.0f;
    const FormulaEvaluation e = run("( set-subsystem-strength \"Alpha 2\" \"Hull\" 150 )");
    // A percentage above 100 is only logged, not refused: 150 is carried out as 100.
    EXPECT_TRUE(e.logged("Percentage for set_subsystem_strength > 100 on ship Alpha 2 for subsystem 'Hull'"));
    EXPECT_FLOAT_EQ(objp->hull_strength, max_hull);

    run("( sabotage-subsystem \"Alpha 2\" \"Hull\" 30 )");
    // Sabotage and repair work in percent of the maximum. Taking 30 from 100 leaves 70, and adding
    // 80 would make 150, which is held at the full hull.
    EXPECT_FLOAT_EQ(objp->hull_strength, max_hull * 0.7f);
    run("( repair-subsystem \"Alpha 2\" \"Hull\" 80 )");
    EXPECT_FLOAT_EQ(objp->hull_strength, max_hull);

    run("( set-subsystem-strength \"Alpha 2\" \"Hull\" 0 )");
    // Setting the hull to 0 starts the ship's death and does not remove it at once, so it can
    // still be looked up here.
    EXPECT_TRUE(ship_named("Alpha 2").flags[SF::Dying]);
}

TEST_F(ShipActions, SubsystemStrengthDestroysAndRevives)
{
    ship_subsys* turret = subsystem_of("Gunship", "turret01");
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(turret->submodel_instance_1, nullptr);
    const float max_hits = turret->max_hits;

    run("( repair-subsystem \"Gunship\" \"turret01\" 0 )");
    // Repairing by 0 is accepted and changes nothing on a turret at full strength. In the next
    // pair 40 + 90 would be 130 percent, and again the maximum holds.
    EXPECT_FLOAT_EQ(turret->current_hits, max_hits);
    run("( set-subsystem-strength \"Gunship\" \"turret01\" 40 )");
    run("( repair-subsystem \"Gunship\" \"turret01\" 90 )");
    EXPECT_FLOAT_EQ(turret->current_hits, max_hits);

    run("( sabotage-subsystem \"Gunship\" \"turret01\" 100 )");
    // Sabotage by the full amount must land on exactly 0, the value that marks a subsystem as
    // destroyed.
    EXPECT_EQ(turret->current_hits, 0.0f);

    // Revived without its submodel when the fourth argument is false.
    turret->submodel_instance_1->blown_off = true;
    run("( set-subsystem-strength \"Gunship\" \"turret01\" 50 ( false ) )");
    EXPECT_FLOAT_EQ(turret->current_hits, max_hits * 0.5f);
    EXPECT_TRUE(turret->submodel_instance_1->blown_off);

    // Set to 0 by hand so that the turret counts as destroyed again. The next formula leaves out
    // the fourth argument, and its default brings the submodel back along with the strength.
    turret->current_hits = 0.0f;
    run("( set-subsystem-strength \"Gunship\" \"turret01\" 50 )");
    EXPECT_FLOAT_EQ(turret->current_hits, max_hits * 0.5f);
    EXPECT_FALSE(turret->submodel_instance_1->blown_off);

    const FormulaEvaluation missing = run("( set-subsystem-strength \"Gunship\" \"engine\" 50 )");
    // A subsystem the ship does not have is only written to the log, and the formula still
    // evaluates without an error.
    EXPECT_TRUE(missing.logged("Couldn't find subsystem engine on ship Gunship for set subsystem strength"));
}

TEST_F(ShipActions, RevivingATurretRevivesItsDestroyedBase)
{
    ship_subsys* turret = subsystem_of("Gunship", "turret01");
    ship_subsys* radar = subsystem_of("Gunship", "radar");
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(radar, nullptr);
    // The radar stands for a subsystem on the hull submodel that carries the turret.
    const int radar_submodel = radar->system_info->subobj_num;
    radar->system_info->subobj_num = 0;

    struct revive_case {
        const char* text;
        bool turret_blown_off;
        float radar_percent;
    };
    // The first boolean decides whether the submodel comes back and the second whether the base
    // does. Leaving the submodel off also leaves the base destroyed. Where the base is revived it
    // gets the turret's percentage: 50 by setting, and 0 + 30 = 30 by repairing.
    const std::vector<revive_case> cases = {
        {"( set-subsystem-strength \"Gunship\" \"turret01\" 50 )", false, 50.0f},
        {"( set-subsystem-strength \"Gunship\" \"turret01\" 50 ( true ) ( false ) )", false, 0.0f},
        {"( set-subsystem-strength \"Gunship\" \"turret01\" 50 ( false ) )", true, 0.0f},
        {"( repair-subsystem \"Gunship\" \"turret01\" 30 )", false, 30.0f},
    };
    for (const revive_case& c : cases) {
        SCOPED_TRACE(c.text);
        // The turret and its base must both be destroyed again before each formula, because only a
        // revival from 0 brings the base back and the case before may have revived them.
        turret->current_hits = 0.0f;
        turret->submodel_instance_1->blown_off = true;
        radar->current_hits = 0.0f;
        run(c.text);
        EXPECT_GT(turret->current_hits, 0.0f);
        EXPECT_EQ(turret->submodel_instance_1->blown_off, c.turret_blown_off);
        EXPECT_FLOAT_EQ(radar->current_hits, radar->max_hits * c.radar_percent / 100.0f);
    }
    radar->system_info->subobj_num = radar_submodel;
}

TEST_F(ShipActions, DestroySubsystemsInstantlyRecordsOneIndexPerTurret)
{
    game.set_multiplayer_host(true);
    const FormulaEvaluation e = run("( destroy-subsys-instantly \"Gunship\" \"<all turrets>\" \"Hull\" )");
    // "<all turrets>" is expanded into the turrets themselves, so the radar is untouched. "Hull"
    // is no subsystem this operator can destroy, and it adds nothing to the record.
    EXPECT_EQ(subsystem_of("Gunship", "turret01")->current_hits, 0.0f);
    EXPECT_GT(subsystem_of("Gunship", "radar")->current_hits, 0.0f);
    ASSERT_EQ(e.records.size(), 1u);
    // The ship, then the list index of the one turret.
    EXPECT_EQ(e.records[0].items.size(), 2u + 4u);
}

TEST_F(ShipActions, SubsystemFlagsAndGuardians)
{
    ship_subsys* turret = subsystem_of("Gunship", "turret01");
    ship_subsys* radar = subsystem_of("Gunship", "radar");
    run("( ship-subsys-untargetable \"Gunship\" \"<all turrets>\" \"radar\" )");
    EXPECT_TRUE(turret->flags[Ship::Subsystem_Flags::Untargetable]);
    EXPECT_TRUE(radar->flags[Ship::Subsystem_Flags::Untargetable]);
    // The last name fits no subsystem of the ship. It is passed over without stopping the formula,
    // and the radar before it is made targetable again.
    run("( ship-subsys-targetable \"Gunship\" \"radar\" \"nothing\" )");
    EXPECT_FALSE(radar->flags[Ship::Subsystem_Flags::Untargetable]);
    run("( ship-subsys-vanish \"Gunship\" ( true ) \"turret01\" )");
    EXPECT_TRUE(turret->flags[Ship::Subsystem_Flags::Allow_vanishing]);
    run("( turret-subsys-target-disable \"Gunship\" \"turret01\" )");
    EXPECT_TRUE(turret->flags[Ship::Subsystem_Flags::No_subsystem_targeting]);

    run("( ship-guardian \"Alpha 2\" \"Raider\" )");
    // A plain guardian is stored as a threshold of 1 on a present ship, while a ship still to
    // arrive only has a flag set on its parse object.
    EXPECT_EQ(ship_named("Alpha 2").ship_guardian_threshold, 1);
    EXPECT_TRUE(waiting("Raider")->flags[PF::SF_Guardian]);
    run("( ship-guardian-threshold 40 \"Alpha 2\" )");
    EXPECT_EQ(ship_named("Alpha 2").ship_guardian_threshold, 40);

    run("( ship-subsys-guardian-threshold 30 \"Gunship\" \"Hull\" \"<all turrets>\" )");
    // "Hull" in this spelling means the ship itself, so the number goes into the ship's own
    // threshold, and the turret has a separate one.
    EXPECT_EQ(ship_named("Gunship").ship_guardian_threshold, 30);
    EXPECT_EQ(turret->subsys_guardian_threshold, 30);
    // "hull" in lower case names a subsystem, which the gunship lacks.
    const FormulaEvaluation lower = run("( ship-subsys-guardian-threshold 60 \"Gunship\" \"hull\" )");
    EXPECT_TRUE(lower.warned(
        "Invalid subsystem passed to ship-subsys-guardian-threshold: Gunship does not have a hull subsystem"));
    // The refused formula asked for 60, so the 30 from before shows that nothing was stored.
    EXPECT_EQ(ship_named("Gunship").ship_guardian_threshold, 30);
}

// ---- Replays ----

// The host's records of one run, replayed by a client on a fresh load.
class ShipActionReplays : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The handler is shared by the whole program. Left in place, it would make a later
        // do-nothing replay records, so it is taken out before the list it reads is emptied.
        sexp_set_operator_handler(OP_DO_NOTHING, nullptr);
        Replayed_records.clear();
    }

    std::vector<sexp_network_record> host_records(const std::vector<std::string>& formulas,
        const std::function<void()>& before = {})
    {
        // The host is local to this function and is gone before the caller starts its client,
        // since both work on the same global ships and objects. The records are copied out and do
        // not depend on it.
        GameHarness host;
        EXPECT_TRUE(host.start()) << host.load_log();
        // Records name ships by network signature. The host and the client number theirs in the
        // same way after loading the same fixture, and this is what makes a host's record point to
        // the right ship on the client.
        number_signatures();
        if (before) {
            // Runs on the loaded mission before host mode is on, so that what it prepares is not
            // part of the records.
            before();
        }
        host.set_multiplayer_host(true);
        std::vector<sexp_network_record> records;
        for (const std::string& text : formulas) {
            const FormulaEvaluation e = host.evaluate(text);
            EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
            // Records are appended in the order of the formulas, so a test can address them by
            // position.
            records.insert(records.end(), e.records.begin(), e.records.end());
        }
        host.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
        return records;
    }

    // Replays on the client, which must already be started.
    FormulaEvaluation replay(GameHarness& client, const std::vector<sexp_network_record>& records)
    {
        number_signatures();
        Replayed_records = records;
        // The replays run inside an evaluation of do-nothing, because the warnings of an
        // evaluation are collected by the harness and handed back. The list must be filled before
        // the formula is evaluated.
        sexp_set_operator_handler(OP_DO_NOTHING, replaying_operator);
        return client.evaluate("( do-nothing )");
    }
};

TEST_F(ShipActionReplays, ClientsSeeTheSameFlagsNamesAndSubsystems)
{
    const std::vector<sexp_network_record> records = host_records({
        "( ship-invisible \"Alpha 2\" \"Raider\" )",
        "( shields-off \"Gunship\" )",
        "( ship-change-alt-name \"Heavy Wedge\" \"Alpha\" \"Raider\" )",
        "( ship-change-callsign \"Ace\" \"Gunship\" )",
        "( alter-ship-flag \"vaporize\" ( true ) ( true ) \"Gunship\" \"Raider\" )",
        "( alter-ship-flag \"never-warp\" ( true ) ( false ) )",
        "( ship-subsys-untargetable \"Gunship\" \"radar\" )",
        "( ship-subsys-no-replace \"Gunship\" ( true ) \"<all turrets>\" )",
        "( destroy-subsys-instantly \"Gunship\" \"turret01\" )",
        "( destroy-instantly \"Courier\" )",
    });
    // One record for each formula. This stops the test early if an operator wrote none or several,
    // before the effects on the client are compared.
    ASSERT_EQ(records.size(), 10u);

    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    const FormulaEvaluation e = replay(client, records);
    // A record that named something the client could not find would have been warned about, so an
    // empty list shows that the references came through.
    EXPECT_TRUE(e.warnings.empty());

    ship& alpha2 = ship_named("Alpha 2");
    ship& gunship = ship_named("Gunship");
    EXPECT_TRUE(alpha2.flags[SF::Hidden_from_sensors]);
    EXPECT_TRUE(waiting("Raider")->flags[PF::SF_Hidden_from_sensors]);
    EXPECT_TRUE(GameHarness::ship_object("Gunship")->flags[Object::Object_Flags::No_shields]);
    ASSERT_GE(alpha2.alt_class_name_index, 0);
    EXPECT_STREQ(mission_alt_type_name(alpha2.alt_class_name_index), "Heavy Wedge");
    // The client entered the alternate name in its own table. The index itself need not equal the
    // host's, but the present ship and the waiting one must share it.
    EXPECT_EQ(waiting("Raider")->alt_type, alpha2.alt_class_name_index);
    ASSERT_GE(gunship.callsign_index, 0);
    EXPECT_STREQ(mission_callsign_name(gunship.callsign_index), "Ace");
    EXPECT_TRUE(gunship.flags[SF::Vaporize]);
    EXPECT_TRUE(waiting("Raider")->flags[PF::SF_Vaporize]);
    // This flag came from the record without targets, so the client had to pick the present ships
    // for itself.
    EXPECT_TRUE(alpha2.flags[SF::Warp_never]);
    EXPECT_TRUE(subsystem_of("Gunship", "radar")->flags[Ship::Subsystem_Flags::Untargetable]);
    EXPECT_TRUE(subsystem_of("Gunship", "turret01")->flags[Ship::Subsystem_Flags::No_replace]);
    EXPECT_EQ(subsystem_of("Gunship", "turret01")->current_hits, 0.0f);
    // As on the host, the ship goes when the next frame runs, not during the replay.
    client.step();
    EXPECT_LT(GameHarness::ship_index("Courier"), 0);
}

TEST_F(ShipActionReplays, BadReferencesEndOrSkipTheirPart)
{
    std::vector<sexp_network_record> records = host_records({
        "( ship-stealthy \"Alpha 2\" \"Gunship\" )",
        "( destroy-subsys-instantly \"Gunship\" \"turret01\" )",
        "( destroy-instantly \"Alpha 2\" )",
    });
    ASSERT_EQ(records.size(), 3u);
    // The first ship entry names a signature no ship has: the replay ends there.
    std::vector<ubyte>& flags = records[0].items;
    ASSERT_EQ(flags.size(), 13u + 3u + 3u);
    // The 13 bytes of flag indexes and value come first, then the first entry's kind at index 13
    // and its signature at 14 and 15, low byte first. These two bytes make the signature 0x1234.
    flags[14] = 0x34;
    flags[15] = 0x12;
    // The subsystem record's index lies past the ship's list: it is skipped.
    std::vector<ubyte>& subsystems = records[1].items;
    ASSERT_EQ(subsystems.size(), 6u);
    // The ship's signature fills bytes 0 and 1, and the index starts at 2 with its low byte.
    // Writing 99 there is enough to go past the end of the ship's list.
    subsystems[2] = 99;

    const bool extra_before = Cmdline_extra_warn;
    Cmdline_extra_warn = true;
    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    // A destroy record that names the client's own ship is not obeyed for it.
    number_signatures();
    // The ship must be numbered before its signature is read. The replay numbers the ships again,
    // so the test counts on a second numbering giving the same result.
    const ushort own_ship = GameHarness::ship_object("Alpha 1")->net_signature;
    std::vector<ubyte>& destroy = records[2].items;
    ASSERT_EQ(destroy.size(), 2u);
    // The signature is written over that of Alpha 2, low byte first. That leaves Alpha 2 in the
    // game, so its flags can be checked after the replay.
    destroy[0] = static_cast<ubyte>(own_ship & 0xFF);
    destroy[1] = static_cast<ubyte>(own_ship >> 8);
    const FormulaEvaluation e = replay(client, records);
    // Restored right after the replay, since the checks that follow only read what it collected.
    Cmdline_extra_warn = extra_before;
    client.step();
    EXPECT_GE(GameHarness::ship_index("Alpha 1"), 0);
    EXPECT_TRUE(e.warned("Null ship pointer in multi_sexp_deal_with_ship_flag(), tell a coder.\n"));
    EXPECT_FALSE(ship_named("Alpha 2").flags[SF::Stealth]);
    // The Gunship's entry was intact, but it came after the bad one. Once a ship cannot be
    // resolved the rest of that record is given up, while the records after it are still replayed.
    EXPECT_FALSE(ship_named("Gunship").flags[SF::Stealth]);
    EXPECT_GT(subsystem_of("Gunship", "turret01")->current_hits, 0.0f);
}

} // namespace
