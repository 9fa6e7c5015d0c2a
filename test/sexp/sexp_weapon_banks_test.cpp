// Weapon bank operators in the game harness: locks, weapon classes and
// ammunition, and the records a host writes replayed on a fresh load.
#include "sexp_game_fixture.h"
#include "sexp_replay_support.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_weapon_banks.h"
#include "sexp/sexp_ship_actions.h"
#include "sexp/sexp_types.h"

#include "mission/missionparse.h"
#include "model/model_subsystem.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "physics/physics.h"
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
using PF = Mission::Parse_Object_Flags;

namespace {

// The index goes into Ships unchecked, so the name must belong to a ship already in the mission:
// the tests look up Raider this way only after arrive() has succeeded. The result is a reference
// to the live slot, so a caller that holds it sees later operator changes without looking up
// again.
ship& ship_named(const char* name)
{
    return Ships[GameHarness::ship_index(name)];
}

using sexp_replay_test::arm_alpha2;
using sexp_replay_test::items;
using sexp_replay_test::weapon_class;

// The replay a client's evaluation of the record would call.
void replay_record(int op_code)
{
    // Both weapon setters share one replay because their record carries the primary flag itself.
    // Ammunition records don't, so the replay is told by argument: turret first, then primary.
    // OP_SET_SECONDARY_AMMO, for instance, gives (false, false). Anything not listed goes to the
    // ship flag replay, which suits the lock operators; a new kind of record with its own layout
    // needs its own case here.
    switch (op_code) {
    case OP_SET_PRIMARY_WEAPON:
    case OP_SET_SECONDARY_WEAPON:
        multi_sexp_set_weapon_replay();
        break;
    case OP_SET_PRIMARY_AMMO:
    case OP_SET_SECONDARY_AMMO:
        multi_sexp_set_ammo_replay(false, op_code == OP_SET_PRIMARY_AMMO);
        break;
    case OP_TURRET_SET_PRIMARY_AMMO:
    case OP_TURRET_SET_SECONDARY_AMMO:
        multi_sexp_set_ammo_replay(true, op_code == OP_TURRET_SET_PRIMARY_AMMO);
        break;
    case OP_SET_NUM_COUNTERMEASURES:
        multi_sexp_set_num_countermeasures_replay();
        break;
    case OP_SET_ETS_VALUES:
        multi_sexp_set_ets_values_replay();
        break;
    default:
        multi_sexp_deal_with_ship_flag();
        break;
    }
}

// Global because an operator handler is a plain function that receives only integers. A test fills
// this before it evaluates the formula and empties it afterwards.
std::vector<sexp_network_record> Replayed_records;

// Installed in place of do-nothing, so that the replays run from inside a real formula evaluation
// on the loaded game. The operator's own arguments play no part.
int replaying_operator(int, int, int)
{
    for (const sexp_network_record& record : Replayed_records) {
        // Kept in a local until the replay below is done, since new_packet is handed a bare
        // pointer to these bytes.
        const std::vector<ubyte> bytes = sexp_replay_test::packet_of(record);
        Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
        // The operator code has to be read off first: it picks the replay, which then reads the
        // record's items from the same packet.
        replay_record(Current_sexp_network_packet.get_next_operator());
    }
    return SEXP_TRUE;
}

class WeaponBanks : public sexp_game_test::OwnGame {
protected:
    void SetUp() override
    {
        OwnGame::SetUp();
        // Needs the game that OwnGame::SetUp has loaded. The expected numbers in the tests rest on
        // this loadout: Lancet in secondary bank 0 and Scatter in bank 1, with room for 40 and 10.
        arm_alpha2();
    }
    void TearDown() override
    {
        // Host mode, the current packet and the handler table outlast a single test body, and some
        // tests leave host mode on. GoogleTest calls TearDown after a failed ASSERT too, so the
        // next test doesn't inherit them.
        game.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
        sexp_set_operator_handler(OP_DO_NOTHING, nullptr);
        Replayed_records.clear();
    }

    // An evaluation error fails the test but doesn't stop it, so a table of cases runs to its end.
    // The formula text is in the message to show which one failed.
    FormulaEvaluation run(const std::string& text)
    {
        FormulaEvaluation e = game.evaluate(text);
        EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
        return e;
    }
};

// The maximum is capacity over the weapon's cargo size, rounded to the nearest whole round.
// Scatter has size 4, so 10 / 4 = 2.5 gives 3; Lancet has size 3, so 40 / 3 gives 13.
TEST_F(WeaponBanks, BankMaximumRoundsHalvesAwayAndNeverDividesByZero)
{
    struct maximum_case {
        const char* weapon;
        int capacity;
        int maximum;
    };
    const std::vector<maximum_case> cases = {
        {"Lancet", 40, 13},   // 13.33
        {"Scatter", 10, 3},   // 2.5 goes away from zero
        {"Viper", 5, 3},      // 2.5
        {"Pulse Laser", 40, 0}, // cargo size 0: holds nothing
    };
    for (const maximum_case& c : cases) {
        SCOPED_TRACE(c.weapon);
        EXPECT_EQ(sexp_bank_maximum(weapon_class(c.weapon), c.capacity), c.maximum);
    }
    EXPECT_EQ(sexp_bank_maximum(-1, 40), 0);
    // The table's size is the first index past its end, so this and -1 test both edges of the
    // valid range.
    EXPECT_EQ(sexp_bank_maximum(weapon_info_size(), 40), 0);
}

// The cases run in order on one ship and each starts from what the last one left, so moving or
// removing a case changes the numbers expected after it.
TEST_F(WeaponBanks, SettersKeepWithinTheBankMaximum)
{
    ship_weapon_state& w = ship_named("Alpha 2").weapons;
    struct bank_case {
        const char* text;
        bool primary;
        int bank;
        int ammo;
        // The rearm limit, which is the optional last argument. When a formula leaves it out the
        // old limit stays: the first case still expects 1 here although its ammunition went up to
        // 13.
        int start;
    };
    // Requests are cut to the bank's maximum for the class it then holds. Asking for 100 gives 13
    // Lancets in bank 0, but 10 once Scatter is put there (40 / 4). Cases with a bad bank number
    // check a real bank instead, to show it wasn't touched.
    const std::vector<bank_case> cases = {
        {"( set-secondary-ammo \"Alpha 2\" 0 100 )", false, 0, 13, 1},
        {"( set-secondary-ammo \"Alpha 2\" 1 100 100 )", false, 1, 3, 3},
        {"( set-secondary-ammo \"Alpha 2\" 0 5 8 )", false, 0, 5, 8},
        // A negative bank or ammunition, or one past the banks: nothing.
        {"( set-secondary-ammo \"Alpha 2\" -1 2 )", false, 0, 5, 8},
        {"( set-secondary-ammo \"Alpha 2\" 0 -2 )", false, 0, 5, 8},
        {"( set-secondary-ammo \"Alpha 2\" 2 2 )", false, 1, 3, 3},
        // An energy weapon's bank keeps what it has.
        {"( set-primary-ammo \"Alpha 2\" 0 5 )", true, 0, 0, 0},
        {"( set-primary-ammo \"Alpha 2\" 1 30 40 )", true, 1, 30, 40},
        // Three arguments: the class alone.
        {"( set-primary-weapon \"Alpha 2\" 1 \"Mass Driver#Sample\" )", true, 1, 30, 40},
        // A negative ammunition empties the bank.
        {"( set-primary-weapon \"Alpha 2\" 1 \"Mass Driver#Sample\" -4 )", true, 1, 0, 40},
        {"( set-secondary-weapon \"Alpha 2\" 0 \"Scatter\" 100 )", false, 0, 10, 8},
        // Any class may go into a bank; one without a cargo size fills nothing.
        {"( set-secondary-weapon \"Alpha 2\" 0 \"Pulse Laser\" 7 7 )", false, 0, 0, 0},
        // No such class or bank: nothing.
        {"( set-secondary-weapon \"Alpha 2\" 1 \"No Such Gun\" 0 )", false, 1, 3, 3},
        {"( set-secondary-weapon \"Alpha 2\" 2 \"Lancet\" 0 )", false, 1, 3, 3},
    };
    for (const bank_case& c : cases) {
        SCOPED_TRACE(c.text);
        const FormulaEvaluation e = run(c.text);
        // The operators return true even when they change nothing, so only the bank contents tell
        // an ignored request from one carried out.
        EXPECT_EQ(e.stored, SEXP_TRUE);
        EXPECT_EQ(c.primary ? w.primary_bank_ammo[c.bank] : w.secondary_bank_ammo[c.bank], c.ammo);
        EXPECT_EQ(c.primary ? w.primary_bank_start_ammo[c.bank] : w.secondary_bank_start_ammo[c.bank], c.start);
    }
    // The operator put an energy weapon in a secondary bank here. A replayed record that asks for
    // the same is refused, as ASecondaryBankTakesOnlyAMissile shows.
    EXPECT_EQ(w.secondary_bank_weapons[0], weapon_class("Pulse Laser"));
    EXPECT_EQ(w.secondary_bank_weapons[1], weapon_class("Scatter"));
    EXPECT_EQ(w.primary_bank_weapons[0], weapon_class("Pulse Laser"));
}

TEST_F(WeaponBanks, TurretAmmunitionNeedsTheTurretToUseIt)
{
    ship& gunship = ship_named("Gunship");
    ship_subsys* turret = ship_subsystem_by_name(&gunship, "turret01");
    ASSERT_NE(turret, nullptr);
    // The bank is set up by hand so that its maximum is known: 40 / 3 gives 13 Lancets.
    turret->weapons.num_secondary_banks = 1;
    turret->weapons.secondary_bank_weapons[0] = weapon_class("Lancet");
    turret->weapons.secondary_bank_capacity[0] = 40;
    turret->weapons.secondary_bank_ammo[0] = 2;

    game.set_multiplayer_host(true);
    // 9 is below the maximum of 13, so the count staying at 2 comes from the missing flag and not
    // from the limit. No record is written either, which keeps clients in step.
    const FormulaEvaluation without = run("( turret-set-secondary-ammo \"Gunship\" \"turret01\" 0 9 )");
    EXPECT_TRUE(without.records.empty());
    EXPECT_EQ(turret->weapons.secondary_bank_ammo[0], 2);

    // The flag belongs to the subsystem description behind system_info, not to the turret's weapon
    // state. With it set, the request for 90 is cut to 13.
    turret->system_info->flags.set(Model::Subsystem_Flags::Turret_use_ammo);
    const FormulaEvaluation with = run("( turret-set-secondary-ammo \"Gunship\" \"turret01\" 0 90 )");
    ASSERT_EQ(with.records.size(), 1u);
    EXPECT_EQ(turret->weapons.secondary_bank_ammo[0], 13);
    // Ship, turret name, bank, ammunition and rearm limit.
    EXPECT_EQ(with.records[0].items.size(), 2u + (2u + 8u) + 3u * 4u);
}

// Sizes are in bytes and fixed for each operator: a weapon record is 2 + 1 + 16 = 19 whether or
// not the formula gave ammunition and a limit. The replay reads items by position, so a change to
// a layout has to be made on the writing and reading sides together.
TEST_F(WeaponBanks, HostRecords)
{
    game.set_multiplayer_host(true);
    struct record_case {
        const char* text;
        int op_code;
        std::size_t size;
    };
    const std::vector<record_case> cases = {
        // Ship, primary flag, bank, class, ammunition, rearm limit.
        {"( set-primary-weapon \"Alpha 2\" 1 \"Mass Driver#Sample\" )", OP_SET_PRIMARY_WEAPON, 2 + 1 + 4 * 4},
        // Not a number now: the class changes and the record still ends.
        {"( set-primary-weapon \"Alpha 2\" 1 \"Mass Driver#Sample\" ( nan-to-number ( rand 1 0 ) ) )",
            OP_SET_PRIMARY_WEAPON, 2 + 1 + 4 * 4},
        // Written even though an energy bank keeps its ammunition.
        {"( set-primary-ammo \"Alpha 2\" 0 5 )", OP_SET_PRIMARY_AMMO, 2 + 3 * 4},
        // No object flag, ship flag, parse flag, lock, then present-flag and ship.
        {"( lock-primary-weapon \"Alpha 2\" )", OP_LOCK_PRIMARY_WEAPON, 3 * 4 + 1 + 1 + 2},
        // A ship still to arrive goes in as its parse object, afterburner too.
        {"( lock-afterburner \"Raider\" )", OP_LOCK_AFTERBURNER, 3 * 4 + 1 + 1 + 2},
    };
    for (const record_case& c : cases) {
        SCOPED_TRACE(c.text);
        const FormulaEvaluation e = run(c.text);
        // An ASSERT, because the lines below index the first record.
        ASSERT_EQ(e.records.size(), 1u);
        EXPECT_EQ(e.records[0].op_code, c.op_code);
        EXPECT_EQ(e.records[0].items.size(), c.size);
    }
    // No record when the class or the ship is not there.
    EXPECT_TRUE(run("( set-primary-weapon \"Alpha 2\" 1 \"No Such Gun\" )").records.empty());
    // Raider hasn't arrived yet. Locks can be recorded against its parse object, but ammunition
    // needs a ship.
    EXPECT_TRUE(run("( set-primary-ammo \"Raider\" 0 5 )").records.empty());
}

TEST_F(WeaponBanks, LocksOnShipsPresentAndStillToArrive)
{
    // Raider isn't in the mission yet, so these locks can only act on its parse object. The
    // primary lock is carried over to the ship on arrival; the afterburner lock is not.
    run("( lock-afterburner \"Raider\" )");
    run("( lock-primary-weapon \"Raider\" )");
    parse_object* raider = GameHarness::parse_object_named("Raider");
    ASSERT_NE(raider, nullptr);
    EXPECT_TRUE(raider->flags[PF::SF_Primaries_locked]);
    ASSERT_TRUE(game.arrive("Raider"));
    EXPECT_TRUE(ship_named("Raider").flags[SF::Primaries_locked]);
    EXPECT_FALSE(ship_named("Raider").flags[SF::Afterburner_locked]);

    // A burning ship stops at once.
    ship& alpha2 = ship_named("Alpha 2");
    // The burning state is in the object's physics, while the lock is a flag on the ship. The lock
    // operator has to change both.
    object& alpha2_obj = Objects[alpha2.objnum];
    alpha2_obj.phys_info.flags |= Physics::Afterburner_on;
    // The unknown second name causes no error and doesn't undo the lock on Alpha 2.
    run("( lock-afterburner \"Alpha 2\" \"Nobody\" )");
    EXPECT_TRUE(alpha2.flags[SF::Afterburner_locked]);
    EXPECT_FALSE(alpha2_obj.phys_info.flags & Physics::Afterburner_on);

    // Unlocking clears the flag and starts nothing.
    run("( unlock-afterburner \"Alpha 2\" )");
    EXPECT_FALSE(alpha2.flags[SF::Afterburner_locked]);
    EXPECT_FALSE(alpha2_obj.phys_info.flags & Physics::Afterburner_on);

    run("( lock-secondary-weapon \"Alpha 2\" )");
    EXPECT_TRUE(alpha2.flags[SF::Secondaries_locked]);
    run("( unlock-secondary-weapon \"Alpha 2\" )");
    EXPECT_FALSE(alpha2.flags[SF::Secondaries_locked]);

    // A class without an afterburner only logs.
    const FormulaEvaluation e = run("( lock-afterburner \"Cargo 1\" )");
    // The message doesn't stop the operator: the flag is set all the same.
    EXPECT_TRUE(e.logged("Ship type Cargo Box#Blue does not have afterburner capability\n")) << e.log;
    EXPECT_TRUE(ship_named("Cargo 1").flags[SF::Afterburner_locked]);
}

// The records written on a host, replayed on a fresh load, give the host's
// state.
TEST(WeaponBankReplays, ClientsSeeTheHostsBanksLocksAndLevels)
{
    // Declared outside the block so that it outlives the host. The host's game is gone before the
    // client's loads, and these records are all that passes between them.
    std::vector<sexp_network_record> records;
    {
        GameHarness host;
        ASSERT_TRUE(host.start()) << host.load_log();
        // Records name a ship by its network signature, so host and client must number their
        // objects alike or a replay would miss its ship. It comes after start(), when the objects
        // exist.
        sexp_replay_test::number_signatures();
        arm_alpha2();
        // The client below does the same, so both loads start from the same class data.
        Ship_info[static_cast<std::size_t>(ship_named("Alpha 2").ship_info_index)].countermeasure_count = 10;
        host.set_multiplayer_host(true);
        for (const char* text : {
                 "( set-secondary-weapon \"Alpha 2\" 1 \"Lancet\" 4 6 )",
                 "( set-primary-ammo \"Alpha 2\" 1 30 40 )",
                 "( set-secondary-ammo \"Alpha 2\" 0 7 )",
                 "( lock-primary-weapon \"Alpha 2\" \"Raider\" )",
                 "( lock-afterburner \"Gunship\" )",
                 "( set-num-countermeasures \"Alpha 2\" 4 )",
                 "( set-ets-values 4 4 4 \"Alpha 2\" )",
             }) {
            const FormulaEvaluation e = host.evaluate(text);
            EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
            // Appended in evaluation order, which is also the order in which the client replays
            // them.
            records.insert(records.end(), e.records.begin(), e.records.end());
        }
        host.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
    }
    // One record for each formula above, including the lock that names both a ship present and one
    // still to arrive.
    ASSERT_EQ(records.size(), 7u);

    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    sexp_replay_test::number_signatures();
    arm_alpha2();
    Ship_info[static_cast<std::size_t>(ship_named("Alpha 2").ship_info_index)].countermeasure_count = 10;
    Replayed_records = records;
    sexp_set_operator_handler(OP_DO_NOTHING, replaying_operator);
    // This single evaluation replays all seven records through the handler.
    const FormulaEvaluation e = client.evaluate("( do-nothing )");
    sexp_set_operator_handler(OP_DO_NOTHING, nullptr);
    Replayed_records.clear();
    EXPECT_TRUE(e.warnings.empty());

    const ship& alpha2 = ship_named("Alpha 2");
    EXPECT_EQ(alpha2.weapons.secondary_bank_weapons[1], weapon_class("Lancet"));
    // The host asked for 4 with a limit of 6, but bank 1 has room for 10 and 10 / 3 gives 3
    // Lancets, so both values end at 3.
    EXPECT_EQ(alpha2.weapons.secondary_bank_ammo[1], 3);
    EXPECT_EQ(alpha2.weapons.secondary_bank_start_ammo[1], 3);
    EXPECT_EQ(alpha2.weapons.primary_bank_ammo[1], 30);
    EXPECT_EQ(alpha2.weapons.primary_bank_start_ammo[1], 40);
    EXPECT_EQ(alpha2.weapons.secondary_bank_ammo[0], 7);
    EXPECT_TRUE(alpha2.flags[SF::Primaries_locked]);
    EXPECT_TRUE(GameHarness::parse_object_named("Raider")->flags[PF::SF_Primaries_locked]);
    EXPECT_TRUE(ship_named("Gunship").flags[SF::Afterburner_locked]);
    EXPECT_EQ(alpha2.countermeasures_left, 4);
    // Three levels of 4 add up to 12.
    EXPECT_EQ(alpha2.ets_engine_index + alpha2.ets_shield_index + alpha2.ets_weapon_index, 12);
}

// Records no host writes change nothing on a client.
TEST(WeaponBankReplays, RecordsOutsideTheTablesChangeNothing)
{
    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    sexp_replay_test::number_signatures();
    arm_alpha2();
    ship& alpha2 = ship_named("Alpha 2");
    const int before_engine = alpha2.ets_engine_index;
    const int before_shield = alpha2.ets_shield_index;
    const int before_weapon = alpha2.ets_weapon_index;

    // A real signature lets the replays find Alpha 2, so the bad class and levels are what is
    // being tested.
    const ushort signature = Objects[alpha2.objnum].net_signature;
    // A secondary bank's class beyond the table, and levels out of range.
    const sexp_network_record weapon{OP_SET_SECONDARY_WEAPON,
        items().u16(signature).b(false).i32(0).i32(weapon_info_size() + 5).i32(1).i32(1).bytes};
    // 13 and -1 lie past either end of the range. All three levels are expected to stay as they
    // were.
    const sexp_network_record levels{OP_SET_ETS_VALUES, items().u16(signature).i32(13).i32(-1).i32(0).bytes};

    Replayed_records = {weapon, levels};
    sexp_set_operator_handler(OP_DO_NOTHING, replaying_operator);
    client.evaluate("( do-nothing )");
    sexp_set_operator_handler(OP_DO_NOTHING, nullptr);
    Replayed_records.clear();

    EXPECT_EQ(alpha2.weapons.secondary_bank_weapons[0], weapon_class("Lancet"));
    EXPECT_EQ(alpha2.weapons.secondary_bank_ammo[0], 1);
    EXPECT_EQ(alpha2.ets_engine_index, before_engine);
    EXPECT_EQ(alpha2.ets_shield_index, before_shield);
    EXPECT_EQ(alpha2.ets_weapon_index, before_weapon);
}

// A secondary bank takes no class but a missile from a host's record: firing
// any other from it stops the network game at an assertion.
TEST(WeaponBankReplays, ASecondaryBankTakesOnlyAMissile)
{
    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    sexp_replay_test::number_signatures();
    arm_alpha2();
    // Inside the lambda weapon_class is the index passed in and hides the helper function of that
    // name. The calls below still use the helper.
    const auto record = [](int weapon_class) {
        const ushort signature = Objects[ship_named("Alpha 2").objnum].net_signature;
        return sexp_network_record{OP_SET_SECONDARY_WEAPON,
            items().u16(signature).b(false).i32(1).i32(weapon_class).i32(-1).i32(-1).bytes};
    };
    Replayed_records = {record(weapon_class("Pulse Laser"))};
    sexp_set_operator_handler(OP_DO_NOTHING, replaying_operator);
    client.evaluate("( do-nothing )");
    const ship& alpha2 = ship_named("Alpha 2");
    // Scatter is what arm_alpha2 put in this bank, so the energy weapon was refused.
    EXPECT_EQ(alpha2.weapons.secondary_bank_weapons[1], weapon_class("Scatter"));

    // The same record with only the class changed is accepted, which shows that the refusal above
    // came from the class and not from the signature or bank. The handler is still installed from
    // the first round.
    Replayed_records = {record(weapon_class("Lancet"))};
    client.evaluate("( do-nothing )");
    // These tests have no fixture to clean up after them, so the handler and the records are
    // cleared by hand.
    sexp_set_operator_handler(OP_DO_NOTHING, nullptr);
    Replayed_records.clear();
    EXPECT_EQ(alpha2.weapons.secondary_bank_weapons[1], weapon_class("Lancet"));
}

} // namespace
