// Ships firing in the running game: primary banks (rate of fire, linking,
// cycling, streams, ammunition, energy, recoil, aim), secondary banks (volleys,
// lock and tag refusals, dual fire, remote detonation), countermeasures, the
// afterburner and the ship's console commands.
#include "ship/ship_fire.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "debugconsole/consoleparse.h"
#include "game_harness.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "kest_testing.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "modelwriter.h"
#include "samples.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_debug.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Gun banks of 2, 2 and 4 points along the nose; missile banks of 2 and 1.
std::string armed_model()
{
    modelwriter::Model model = modelwriter::sample_wedge();
    modelwriter::WeaponBank two;
    // The second point's normal leans 45 degrees upwards while the first looks straight ahead.
    // ShotDirections relies on that difference to tell gun normals from the ship's nose.
    two.slots = {{{-1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}}, {{1.0f, 0.0f, 2.0f}, {0.0f, 1.0f, 1.0f}}};
    modelwriter::WeaponBank four;
    // Four points let the cycler test see the firing point move on and wrap round.
    for (int i = 0; i < 4; ++i) {
        four.slots.push_back({{static_cast<float>(i), 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}});
    }
    modelwriter::WeaponBank one;
    // With a single point this bank cannot fire in pairs, which the dual fire test depends on.
    one.slots = {{{0.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}}};
    // The position in these lists is the bank number the tests use: gun bank 2 is the one with
    // four points, missile bank 1 the one with a single point.
    model.gun_banks = {two, two, four};
    model.missile_banks = {two, one};
    return modelwriter::encode(model);
}

// Several expected values come from here: the afterburner's minimum burn of 10 fuel and its
// cool-down of 2.5 s. Changing them means changing AfterburnerTest too.
const char* const Fire_ships = "#Ship Classes\n"
                               "$Name: Gun Wedge\n"
                               "$POF file: armed.pof\n"
                               "$Detail distance: (0)\n"
                               "$Max Velocity: 0.0, 0.0, 60.0\n"
                               "$Rotation Time: 3.0, 3.0, 3.0\n"
                               "$Default PBanks: ( \"Test Gun\" \"Test Gun\" \"Test Cycler\" )\n"
                               "$Default SBanks: ( \"Test Missile\" \"Test Missile\" )\n"
                               "$SBank Capacity: ( 100, 100 )\n"
                               "$Shields: 100\n"
                               "$Max Weapon Eng: 100.0\n"
                               "$Hitpoints: 200\n"
                               "$Flags: ( \"fighter\" )\n"
                               "$Afterburner: YES\n"
                               "\t+Aburn Fuel: 300.0\n"
                               "\t+Aburn Minimum Fuel to Burn: 10.0\n"
                               "\t+Aburn Cooldown Time: 2.5\n"
                               "$Subsystem: radar, 25, 0.0\n"
                               "#End\n";

const char* const Fire_weapons =
    "#Primary Weapons\n"
    "$Name: Test Gun\n@Laser Bitmap: dart\n$Velocity: 500.0\n$Fire Wait: 0.2\n$Damage: 5\n$Lifetime: 1.0\n"
    "$Energy Consumed: 1.0\n$Flags: ( )\n"
    "$Name: Test Cycler\n@Laser Bitmap: dart\n$Velocity: 500.0\n$Fire Wait: 0.4\n$Damage: 5\n$Lifetime: 1.0\n"
    "$Flags: ( \"cycle\" )\n$Shots: 1\n"
    "$Name: Test Stream\n@Laser Bitmap: dart\n$Velocity: 500.0\n$Fire Wait: 0.2\n$Damage: 5\n$Lifetime: 1.0\n"
    "$Flags: ( \"stream\" )\n"
    "$Name: Test Flak\n@Laser Bitmap: dart\n$Velocity: 500.0\n$Fire Wait: 0.2\n$Damage: 5\n$Lifetime: 1.0\n"
    "$Flags: ( \"flak\" )\n"
    "$Name: Test Slug\n@Laser Bitmap: dart\n$Mass: 2.0\n$Velocity: 500.0\n$Fire Wait: 0.2\n$Damage: 5\n"
    "$Lifetime: 1.0\n$Cargo Size: 0.1\n$Flags: ( \"ballistic\" \"apply recoil\" )\n"
    "#End\n"
    "#Secondary Weapons\n"
    "$Name: Test Missile\n@Laser Bitmap: dart\n$Velocity: 100.0\n$Fire Wait: 0.5\n$Damage: 20\n$Lifetime: 2.0\n"
    "$Flags: ( )\n"
    "$Name: Test Swarm\n@Laser Bitmap: dart\n$Velocity: 100.0\n$Fire Wait: 0.5\n$Damage: 20\n$Lifetime: 2.0\n"
    "$Swarm: 3\n$Flags: ( )\n"
    "$Name: Test Seeker\n@Laser Bitmap: dart\n$Velocity: 100.0\n$Fire Wait: 0.5\n$Damage: 20\n$Lifetime: 2.0\n"
    "$Flags: ( \"no dumbfire\" )\n"
    "$Name: Test Tagged\n@Laser Bitmap: dart\n$Velocity: 100.0\n$Fire Wait: 0.5\n$Damage: 20\n$Lifetime: 2.0\n"
    "$Flags: ( \"tagged only\" )\n"
    "$Name: Test Remote\n@Laser Bitmap: dart\n$Velocity: 100.0\n$Fire Wait: 0.5\n$Damage: 20\n$Lifetime: 9.0\n"
    "$Flags: ( \"remote detonate\" )\n"
    "#End\n";

// An unknown name is reported as a test failure, but the negative index is still returned and the
// test goes on with it.
int weapon_class(const char* name)
{
    const int index = weapon_info_lookup(name);
    EXPECT_GE(index, 0) << name;
    return index;
}

// Kept outside the fixture so that the observers, which are lambdas without captures, can write to
// them. SetUp resets both for each test.
int Fail_sounds_primary = 0;
std::vector<int> Aburn_sounds;

// Starts the game with the extra model and tables for each test. Tests work with object numbers:
// make_ship returns one, and ship_of, fly, give_secondary and weapons_of take one.
class ShipFire : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The model, the tables and the log categories are all in place before start(), so that
        // the game loads with them.
        m_harness.put_file("data/models/armed.pof", armed_model());
        m_harness.put_file("data/tables/fire-shp.tbm", Fire_ships);
        m_harness.put_file("data/tables/fire-wep.tbm", Fire_weapons);
        m_harness.keep_log_category("Network");
        m_harness.keep_log_category("WARNING");
        m_harness.keep_log_category("Warning");
        ASSERT_TRUE(m_harness.start()) << m_harness.load_log();
        Fail_sounds_primary = 0;
        Aburn_sounds.clear();
        // Refused secondary shots also reach this observer but are not counted.
        Ship_fire_fail_sound_observer = [](bool primary) { Fail_sounds_primary += primary ? 1 : 0; };
        Ship_afterburner_sound_observer = [](gamesnd_id sound) { Aburn_sounds.push_back(sound.value()); };
        // Drops messages queued during start-up, so that hud_says finds just what the test caused.
        HUD_msg_pending.clear();
    }

    void TearDown() override
    {
        // The observers are global and would otherwise still be called after this test.
        Ship_fire_fail_sound_observer = nullptr;
        Ship_afterburner_sound_observer = nullptr;
        // Null unless the test called fly(). The flag has to be taken off while Player_obj still
        // points at the test's ship, so this comes before the pointers go back.
        if (m_saved_player_obj != nullptr) {
            Player_obj->flags.remove(Object::Object_Flags::Player_ship);
            Player_obj = m_saved_player_obj;
            Player_ship = m_saved_player_ship;
        }
    }

    // A new armed ship at pos with two gun banks of the class and full energy.
    int make_ship(const char* primary = "Test Gun", const vec3d& pos = vmd_zero_vector)
    {
        const int class_index = ship_info_lookup("Gun Wedge");
        EXPECT_GE(class_index, 0);
        const int shipnum = ship_create(&vmd_identity_matrix, &pos, class_index, nullptr);
        EXPECT_GE(shipnum, 0);
        // The new object is committed here, so callers can use it at once.
        obj_commit_created_objects();
        ship& shipr = Ships[shipnum];
        // The class has three gun banks, but the ship uses two. Linked fire is then 2 banks x 2
        // points = 4 shots, and bank 2 stays out unless a test raises the count.
        shipr.weapons.num_primary_banks = 2;
        shipr.weapons.primary_bank_weapons[0] = shipr.weapons.primary_bank_weapons[1] = weapon_class(primary);
        shipr.weapons.current_primary_bank = 0;
        for (int bank = 0; bank < 3; ++bank) {
            // A stamp of 1 lies far in the past, so the bank is due at once. The tests write the
            // same value whenever they want to fire again without waiting.
            shipr.weapons.next_primary_fire_stamp[bank] = 1;
            shipr.weapons.primary_animation_state[bank] = 2;
        }
        shipr.weapon_energy = 100.0f;
        ai_info& ai = Ai_info[shipr.ai_index];
        // Scales of 1 leave the table's fire wait as it is, so a test can expect exact
        // milliseconds.
        ai.ai_ship_fire_delay_scale_friendly = 1.0f;
        ai.ai_ship_fire_delay_scale_hostile = 1.0f;
        // This is the object number, not the index into Ships; ship_of gets from one to the other.
        return shipr.objnum;
    }

    // The ship becomes the player's.
    void fly(int objnum)
    {
        // Call this once per test. A second call would save the test's own ship as the player to
        // restore.
        m_saved_player_obj = Player_obj;
        m_saved_player_ship = Player_ship;
        Player_obj->flags.remove(Object::Object_Flags::Player_ship);
        Player_obj = &Objects[objnum];
        Player_ship = &Ships[Objects[objnum].instance];
        // The flag moves together with the two pointers, because code may ask either of them who
        // the player is.
        Player_obj->flags.set(Object::Object_Flags::Player_ship);
    }

    // objnum must belong to a ship, since instance is used as an index into Ships without a check.
    static ship& ship_of(int objnum) { return Ships[Objects[objnum].instance]; }

    void give_secondary(int objnum, int bank, const char* name, int ammo)
    {
        ship_weapon_state& swp = ship_of(objnum).weapons;
        // The count grows but does not shrink, so banks can be filled in any order. Filling bank 2
        // first gives a count of 3 with banks 0 and 1 not set up here.
        swp.num_secondary_banks = std::max(swp.num_secondary_banks, bank + 1);
        swp.secondary_bank_weapons[bank] = weapon_class(name);
        swp.secondary_bank_ammo[bank] = ammo;
        swp.next_secondary_fire_stamp[bank] = 1;
        swp.secondary_animation_state[bank] = 2;
        // This changes the class, not just this ship, so every Gun Wedge sees it. The count is at
        // least 2, matching the model's two missile banks.
        Ship_info[static_cast<std::size_t>(ship_of(objnum).ship_info_index)].secondary_bank_count =
            std::max(swp.num_secondary_banks, 2);
    }

    // Finds live shots by their parent. Objects marked Should_be_dead are left out, so a test can
    // discard earlier shots by setting that flag instead of waiting for their removal.
    static std::vector<int> weapons_of(int objnum)
    {
        std::vector<int> found;
        for (int i = 0; i < MAX_OBJECTS; ++i) {
            if (Objects[i].type == OBJ_WEAPON && Objects[i].parent == objnum &&
                !Objects[i].flags[Object::Object_Flags::Should_be_dead]) {
                found.push_back(i);
            }
        }
        return found;
    }

    // The whole text has to match, including a final full stop where the message has one.
    static bool hud_says(const std::string& text)
    {
        for (const HUD_message_data& message : HUD_msg_pending) {
            if (std::string(message.text.c_str()) == text) {
                return true;
            }
        }
        return false;
    }

    kest::testing::GameHarness m_harness;
    // Null means that fly() was not called, which TearDown uses to decide whether there is a
    // player to restore.
    object* m_saved_player_obj = nullptr;
    ship* m_saved_player_ship = nullptr;
};

// ---- Primaries ----

TEST_F(ShipFire, FireWaitScalesForLinkedBanksAndAiTeams)
{
    const int objnum = make_ship();
    ship& shipr = ship_of(objnum);
    // The current profile is shared and handed out as const. The cast lets the test switch the
    // penalty flag, which is removed again at the end.
    ai_profile* profile = const_cast<ai_profile*>(ai_profile_current());
    ASSERT_NE(profile, nullptr);

    struct Case {
        bool linked;
        bool no_penalty;
        float friendly;
        float hostile;
        int expected_ms;
        int expected_shots;
    };
    // Which of the two scales applies depends on the ship's team compared with the player's wing,
    // so the last case works out its answer from the teams.
    const bool friendly_team = shipr.team == Ships[m_harness.ship_index("Alpha 1")].team;
    // The base wait is 200 ms. Linking two banks multiplies it by 1.5 to 300, unless the profile
    // disables the penalty. A scale of 2 gives 400 and one of 3 gives 600.
    const Case cases[] = {
        {false, false, 1.0f, 1.0f, 200, 2},
        {true, false, 1.0f, 1.0f, 300, 4},
        {true, true, 1.0f, 1.0f, 200, 4},
        {false, false, 2.0f, 3.0f, friendly_team ? 400 : 600, 2},
    };
    for (const Case& c : cases) {
        // Both banks must be due again, or a linked case would fire fewer than its 4 shots.
        for (int bank = 0; bank < 2; ++bank) {
            shipr.weapons.next_primary_fire_stamp[bank] = 1;
        }
        if (c.linked) {
            shipr.flags.set(Ship::Ship_Flags::Primary_linked);
        } else {
            shipr.flags.remove(Ship::Ship_Flags::Primary_linked);
        }
        if (c.no_penalty) {
            profile->flags.set(AI::Profile_Flags::Disable_linked_fire_penalty);
        } else {
            profile->flags.remove(AI::Profile_Flags::Disable_linked_fire_penalty);
        }
        Ai_info[shipr.ai_index].ai_ship_fire_delay_scale_friendly = c.friendly;
        Ai_info[shipr.ai_index].ai_ship_fire_delay_scale_hostile = c.hostile;
        // Each case starts with full energy, so that what earlier cases spent cannot stop a shot.
        shipr.weapon_energy = 100.0f;
        EXPECT_EQ(ship_fire_primary_weapons(&Objects[objnum], false), c.expected_shots);
        EXPECT_EQ(stamp_until(shipr.weapons.next_primary_fire_stamp[0]), c.expected_ms);
        // A bank that is not due does not fire again.
        EXPECT_EQ(ship_fire_primary_weapons(&Objects[objnum], false), 0);
    }
    profile->flags.remove(AI::Profile_Flags::Disable_linked_fire_penalty);
}

TEST_F(ShipFire, CycleWeaponFiresOnePointPerCallInTurn)
{
    const int objnum = make_ship("Test Cycler");
    ship& shipr = ship_of(objnum);
    // Bank 2 is the one with four points, and make_ship leaves it out, so it is added by hand.
    shipr.weapons.num_primary_banks = 3;
    shipr.weapons.primary_bank_weapons[2] = weapon_class("Test Cycler");
    shipr.weapons.current_primary_bank = 2;
    std::vector<int> points;
    for (int i = 0; i < 5; ++i) {
        // After each shot the bank waits 100 ms, so it is made due again before the next call.
        shipr.weapons.next_primary_fire_stamp[2] = 1;
        ASSERT_EQ(ship_fire_primary_weapons(&Objects[objnum], false), 1);
        points.push_back(shipr.last_fired_point[2]);
    }
    // The recorded point is advanced before it is read here: 1 after the first call, then 2 and 3,
    // then back to 0 after the fourth.
    EXPECT_EQ(points, (std::vector<int>{1, 2, 3, 0, 1}));
    EXPECT_EQ(stamp_until(shipr.weapons.next_primary_fire_stamp[2]), 100); // 400 ms over 4 points
}

TEST_F(ShipFire, StreamBanksFireOnlyInStreamCallsWithTheTriggerDown)
{
    const int objnum = make_ship("Test Stream");
    ship& shipr = ship_of(objnum);
    // An ordinary call passes over a stream bank even though it is due.
    EXPECT_EQ(ship_fire_primary_weapons(&Objects[objnum], false), 0);
    EXPECT_EQ(ship_fire_primary_weapons(&Objects[objnum], true), 0); // trigger up
    shipr.flags.set(Ship::Ship_Flags::Trigger_down);
    // The same stream call as before, so the trigger flag alone made the difference.
    EXPECT_EQ(ship_fire_primary_weapons(&Objects[objnum], true), 2);
}

TEST_F(ShipFire, BallisticBankSpendsItsLastRoundsAndRecoils)
{
    const int objnum = make_ship("Test Slug");
    ship& shipr = ship_of(objnum);
    // One round for a bank with two points: both points still fire, and the count stops at 0
    // instead of going to -1.
    shipr.weapons.primary_bank_ammo[0] = 1;
    // The ship faces along +z and starts at rest, so any recoil shows as a negative z velocity.
    Objects[objnum].phys_info.vel = vmd_zero_vector;
    EXPECT_EQ(ship_fire_primary_weapons(&Objects[objnum], false), 2);
    EXPECT_EQ(shipr.weapons.primary_bank_ammo[0], 0);
    EXPECT_LT(Objects[objnum].phys_info.vel.z, 0.0f); // pushed back
    // The bank is made due, so the refusal that follows comes from the empty magazine and not from
    // the fire wait.
    shipr.weapons.next_primary_fire_stamp[0] = 1;
    EXPECT_EQ(ship_fire_primary_weapons(&Objects[objnum], false), 0);
}

TEST_F(ShipFire, ShortEnergyStopsThePlayersBankWithTheFailureSound)
{
    const int objnum = make_ship();
    fly(objnum);
    ship& shipr = ship_of(objnum);
    shipr.weapon_energy = 1.0f; // two points cost 2
    shipr.weapons.next_primary_fire_stamp[0] = stamp_now(); // due without lateness
    EXPECT_EQ(ship_fire_primary_weapons(&Objects[objnum], false), 0);
    EXPECT_EQ(Fail_sounds_primary, 1);
    // The refused attempt still costs the full wait, so the failure sound does not repeat on every
    // frame while the trigger is held.
    EXPECT_EQ(stamp_until(shipr.weapons.next_primary_fire_stamp[0]), 200);
    // The bank fires whole or not at all: energy for one point is neither spent nor used for a
    // single shot.
    EXPECT_FLOAT_EQ(shipr.weapon_energy, 1.0f);
    EXPECT_EQ(Player->stats.m_p_shots_fired, 0u);
    shipr.weapon_energy = 10.0f;
    shipr.weapons.next_primary_fire_stamp[0] = stamp_now();
    EXPECT_EQ(ship_fire_primary_weapons(&Objects[objnum], false), 2);
    // Two points at 1.0 each: 10 - 2 = 8.
    EXPECT_FLOAT_EQ(shipr.weapon_energy, 8.0f);
    EXPECT_EQ(Player->stats.m_p_shots_fired, 2u);
}

TEST_F(ShipFire, ShotDirections)
{
    const int objnum = make_ship();
    // Seen from the shooter at the origin, the target lies at a slope of 20 / 200 = 0.1, the
    // number the autoaim cases look for.
    const int target = make_ship("Test Gun", vec3d{20.0f, 0.0f, 200.0f});
    ship& shipr = ship_of(objnum);
    // The aiming flags belong to the class, so the target ship, of the same class, shares them.
    ship_info& sip = Ship_info[static_cast<std::size_t>(shipr.ship_info_index)];
    using AF = Ship::Aiming_Flags;
    enum class Aim { Straight, Convergence, Offset, GunNormals, Autoaim, ConvergingAutoaim };
    struct Case {
        const char* what;
        Aim aim;
    };
    const Case cases[] = {{"straight ahead", Aim::Straight}, {"convergence point", Aim::Convergence},
        {"convergence point with offset", Aim::Offset}, {"gun normals", Aim::GunNormals},
        {"autoaim from the centre", Aim::Autoaim}, {"converging autoaim", Aim::ConvergingAutoaim}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Flags set by the previous case would carry over, so every case starts from none and sets
        // its own.
        sip.aiming_flags.remove(AF::Std_convergence);
        sip.aiming_flags.remove(AF::Convergence_offset);
        sip.aiming_flags.remove(AF::Autoaim);
        sip.aiming_flags.remove(AF::Autoaim_convergence);
        sip.flags.remove(Ship::Class_Flags::Gun_convergence);
        sip.convergence_distance = 100.0f;
        sip.convergence_offset = vec3d{5.0f, 0.0f, 0.0f};
        shipr.autoaim_fov = 0.5f;
        Ai_info[shipr.ai_index].target_objnum = -1;
        switch (c.aim) {
        case Aim::Straight:
            break;
        case Aim::Convergence:
            sip.aiming_flags.set(AF::Std_convergence);
            break;
        case Aim::Offset:
            sip.aiming_flags.set(AF::Std_convergence);
            sip.aiming_flags.set(AF::Convergence_offset);
            break;
        case Aim::GunNormals:
            sip.flags.set(Ship::Class_Flags::Gun_convergence);
            break;
        case Aim::Autoaim:
            sip.aiming_flags.set(AF::Autoaim);
            Ai_info[shipr.ai_index].target_objnum = target;
            break;
        case Aim::ConvergingAutoaim:
            sip.aiming_flags.set(AF::Autoaim_convergence);
            Ai_info[shipr.ai_index].target_objnum = target;
            break;
        }
        // Marks the previous case's shots as dead, so that weapons_of returns just the two fired
        // next.
        for (int weapon : weapons_of(objnum)) {
            Objects[weapon].flags.set(Object::Object_Flags::Should_be_dead);
        }
        shipr.weapons.next_primary_fire_stamp[0] = 1;
        shipr.weapon_energy = 100.0f;
        ASSERT_EQ(ship_fire_primary_weapons(&Objects[objnum], false), 2);
        obj_commit_created_objects();
        const std::vector<int> shots = weapons_of(objnum);
        ASSERT_EQ(shots.size(), 2u);
        for (int shot : shots) {
            const vec3d& pos = Objects[shot].pos;
            const vec3d& dir = Objects[shot].orient.fvec;
            // Where the shot's line crosses the plane z = depth.
            const auto x_at = [&](float depth) { return pos.x + dir.x / dir.z * (depth - pos.z); };
            switch (c.aim) {
            case Aim::Straight:
                // Without any aiming flag both shots follow the ship's nose and ignore the tilted
                // gun normal.
                EXPECT_NEAR(dir.z, 1.0f, 1e-5f);
                break;
            case Aim::Convergence:
                // The points sit at x = -1 and x = 1 but both lines pass through x = 0 at depth
                // 100. From x = 1, z = 2 that is a slope of -1 / 98.
                EXPECT_NEAR(x_at(100.0f), 0.0f, 1e-3f);
                break;
            case Aim::Offset:
                // The offset of 5 along x moves the meeting point sideways; the depth stays at
                // 100.
                EXPECT_NEAR(x_at(100.0f), 5.0f, 1e-3f);
                break;
            case Aim::GunNormals:
                // The point at x = 1 has the normal (0, 1, 1), which has a y of sqrt(0.5) at unit
                // length. The point at x = -1 fires level.
                EXPECT_NEAR(dir.y, pos.x > 0.0f ? std::sqrt(0.5f) : 0.0f, 1e-4f);
                break;
            case Aim::Autoaim: // parallel, as from the ship's centre
                // Both shots have the same slope of 0.1, so they keep their 2 units of distance
                // and pass either side of the target's centre.
                EXPECT_NEAR(dir.x / dir.z, 0.1f, 1e-4f);
                break;
            case Aim::ConvergingAutoaim:
                // Here the slopes differ: both lines go through the target's centre at x = 20, z =
                // 200.
                EXPECT_NEAR(x_at(200.0f), 20.0f, 1e-3f);
                break;
            }
        }
    }
}

TEST_F(ShipFire, PlayersFlakMuzzleFlashShowsFromFortyFiveUnitsPerSecond)
{
    const int objnum = make_ship("Test Flak");
    fly(objnum);
    // The table text gives no muzzle flash, so one is set directly on the class.
    Weapon_info[static_cast<std::size_t>(weapon_class("Test Flak"))].muzzle_flash = 0;
    // Static so that the lambda can use it without a capture. The assignment below resets it if
    // the test runs more than once in a process.
    static int flashes = 0;
    flashes = 0;
    Ship_flak_muzzle_flash_observer = [](const vec3d*) { ++flashes; };
    // One speed just below the limit and one exactly on it, which shows that 45 itself counts.
    for (const float speed : {44.0f, 45.0f}) {
        Objects[objnum].phys_info.vel = vec3d{0.0f, 0.0f, speed};
        ship_of(objnum).weapons.next_primary_fire_stamp[0] = 1;
        ASSERT_EQ(ship_fire_primary_weapons(&Objects[objnum], false), 2);
    }
    Ship_flak_muzzle_flash_observer = nullptr;
    EXPECT_EQ(flashes, 2); // only the two shots at 45
}

TEST_F(ShipFire, FighterBeamBankLaunchesOneBeamPerPointOrFailsForEnergy)
{
    const int objnum = make_ship();
    fly(objnum);
    // Turns the shared Test Gun class into a beam weapon. The flag is taken off again at the end
    // of the test.
    weapon_info& beam = Weapon_info[static_cast<std::size_t>(weapon_class("Test Gun"))];
    beam.wi_flags.set(Weapon::Info_Flags::Beam);
    beam.beam_info.beam_shots = 0;
    beam.energy_consumed = 30.0f;
    ship& shipr = ship_of(objnum);
    const float saved_frame_time = Frame_time_seconds;
    // A beam's cost depends on the frame time, so it is pinned to get a round number.
    Frame_time_seconds = 1.0f / 30.0f;
    shipr.weapon_energy = 1.0f; // 2 points x 30 x the frame time is 2
    EXPECT_EQ(ship_fire_primary_weapons(&Objects[objnum], false), 0);
    EXPECT_EQ(Fail_sounds_primary, 1);
    EXPECT_FLOAT_EQ(shipr.weapon_energy, 1.0f);
    shipr.weapon_energy = 100.0f;
    // The refused attempt may have started a new wait, so the bank is made due again.
    shipr.weapons.next_primary_fire_stamp[0] = 1;
    EXPECT_EQ(ship_fire_primary_weapons(&Objects[objnum], false), 2);
    // The beams are launched through a turret held in the ship itself. Its system_info must point
    // at this same ship's record, not at one belonging to another ship.
    EXPECT_EQ(shipr.fighter_beam_turret.system_info, &shipr.fighter_beam_turret_info);
    // The ship fires two beams, yet the turret has one firing point: it is set up anew for each
    // gun point.
    EXPECT_EQ(shipr.fighter_beam_turret_info.turret_num_firing_points, 1);
    beam.wi_flags.remove(Weapon::Info_Flags::Beam);
    Frame_time_seconds = saved_frame_time;
}

// ---- Secondaries ----

TEST_F(ShipFire, SwarmVolleyIsQueuedAndFiredFromItsBank)
{
    const int objnum = make_ship();
    fly(objnum);
    give_secondary(objnum, 0, "Test Swarm", 10);
    give_secondary(objnum, 1, "Test Missile", 10);
    ship& shipr = ship_of(objnum);
    // This call just queues the volley of 3. It reports success, but no missile has left and the
    // ammunition is unchanged.
    EXPECT_EQ(ship_fire_secondary_weapons(&Objects[objnum]), 1);
    EXPECT_EQ(shipr.swarm_missiles_pending, 3);
    EXPECT_EQ(shipr.swarm_bank, 0);
    EXPECT_EQ(shipr.weapons.secondary_bank_ammo[0], 10);
    // The player switches banks while the volley is still pending. The queued missiles must go on
    // coming from bank 0.
    shipr.weapons.current_secondary_bank = 1;
    EXPECT_EQ(ship_fire_secondary_weapons(&Objects[objnum], true), 1);
    EXPECT_EQ(ship_fire_secondary_weapons(&Objects[objnum], true), 1);
    // Ammunition goes down as each queued missile is fired: two calls take 10 to 8, and the newly
    // selected bank 1 is not touched.
    EXPECT_EQ(shipr.weapons.secondary_bank_ammo[0], 8);
    EXPECT_EQ(shipr.weapons.secondary_bank_ammo[1], 10);
}

TEST_F(ShipFire, PlayersRefusalsForLocksAndTags)
{
    const int objnum = make_ship();
    fly(objnum);
    give_secondary(objnum, 0, "Test Seeker", 10);
    give_secondary(objnum, 1, "Test Tagged", 10);
    ship& shipr = ship_of(objnum);
    ai_info& ai = Ai_info[shipr.ai_index];

    // With no target at all the weapon reports the missing lock, not the distance.
    EXPECT_EQ(ship_fire_secondary_weapons(&Objects[objnum]), 0);
    EXPECT_TRUE(hud_says("Cannot fire Test Seeker without a lock"));
    // The refusal sets a wait of 800 ms, longer than the weapon's own 500.
    EXPECT_EQ(stamp_until(shipr.weapons.next_secondary_fire_stamp[0]), 800);

    // A target beyond lifetime x speed (200).
    const int far_target = make_ship("Test Gun", vec3d{0.0f, 0.0f, 500.0f});
    ai.target_objnum = far_target;
    // Ends the 800 ms wait, so the next call gets as far as the lock check.
    shipr.weapons.next_secondary_fire_stamp[0] = 1;
    EXPECT_EQ(ship_fire_secondary_weapons(&Objects[objnum]), 0);
    EXPECT_TRUE(hud_says("Too far from target to acquire lock"));

    shipr.weapons.current_secondary_bank = 1;
    EXPECT_EQ(ship_fire_secondary_weapons(&Objects[objnum]), 0);
    EXPECT_TRUE(hud_says("Cannot fire Test Tagged if target is not tagged"));
    // Any tag time left makes the target count as tagged. The bank is made due again so that the
    // tag is what decides.
    ship_of(far_target).tag_time_left = 5.0f;
    shipr.weapons.next_secondary_fire_stamp[1] = 1;
    EXPECT_EQ(ship_fire_secondary_weapons(&Objects[objnum]), 1);
}

TEST_F(ShipFire, DualFireAndItsLastMissile)
{
    const int objnum = make_ship();
    // Dual fire asks for two missiles but one is left. One is fired, the count stops at 0 and the
    // setting stays on.
    give_secondary(objnum, 0, "Test Missile", 1);
    give_secondary(objnum, 1, "Test Missile", 5);
    ship& shipr = ship_of(objnum);
    shipr.flags.set(Ship::Ship_Flags::Secondary_dual_fire);
    EXPECT_EQ(ship_fire_secondary_weapons(&Objects[objnum]), 1);
    EXPECT_EQ(shipr.weapons.secondary_bank_ammo[0], 0);
    EXPECT_TRUE(shipr.flags[Ship::Ship_Flags::Secondary_dual_fire]);
    // The single-point bank turns dual fire off.
    shipr.weapons.current_secondary_bank = 1;
    EXPECT_EQ(ship_fire_secondary_weapons(&Objects[objnum]), 1);
    EXPECT_FALSE(shipr.flags[Ship::Ship_Flags::Secondary_dual_fire]);
}

TEST_F(ShipFire, RemoteDetonationSparesMissilesYoungerThanAHundredthSecond)
{
    const int objnum = make_ship();
    // The bank keeps 9 missiles after the first shot, so a later 0 is not caused by an empty bank.
    give_secondary(objnum, 0, "Test Remote", 10);
    ship& shipr = ship_of(objnum);
    ASSERT_EQ(ship_fire_secondary_weapons(&Objects[objnum]), 1);
    obj_commit_created_objects();
    EXPECT_EQ(shipr.weapons.live_detonatable_count, 1);
    const std::vector<int> missiles = weapons_of(objnum);
    ASSERT_EQ(missiles.size(), 1u);
    weapon& wp = Weapons[Objects[missiles[0]].instance];

    // With this stamp in the past and a live missile out, the next trigger pull asks for
    // detonation.
    shipr.weapons.detonation_stamp = 1;
    // A hundredth of 65536 is 655.36, so an age of 655 is just too young and 656 is just old
    // enough.
    wp.creation_time = Missiontime - 655;
    EXPECT_EQ(ship_fire_secondary_weapons(&Objects[objnum]), 0);
    EXPECT_FALSE(Objects[missiles[0]].flags[Object::Object_Flags::Should_be_dead]);
    // Even when the missile is spared, the bank has to wait, so the same pull does not launch
    // another one.
    EXPECT_GE(stamp_until(shipr.weapons.next_secondary_fire_stamp[0]), 250);

    wp.creation_time = Missiontime - 656;
    // Detonating also returns 0, since no missile was fired.
    EXPECT_EQ(ship_fire_secondary_weapons(&Objects[objnum]), 0);
    EXPECT_TRUE(Objects[missiles[0]].flags[Object::Object_Flags::Should_be_dead]);
    // Its impact takes it off the ship's count.
    EXPECT_EQ(shipr.weapons.live_detonatable_count, 0);
}

TEST_F(ShipFire, BankBeyondTheModelsIsLogged)
{
    const int objnum = make_ship();
    give_secondary(objnum, 2, "Test Missile", 10);
    ship& shipr = ship_of(objnum);
    // The class is told it has three banks, so the ship's own count allows the call. The model
    // still has two, and that is the check under test.
    Ship_info[static_cast<std::size_t>(shipr.ship_info_index)].secondary_bank_count = 3;
    shipr.weapons.current_secondary_bank = 2;
    // Reading moves past everything logged so far, so the search below sees just the messages of
    // the next call.
    m_harness.read_new_log();
    EXPECT_EQ(ship_fire_secondary_weapons(&Objects[objnum]), 0);
    // The message counts banks from 1, so bank index 2 appears as 3.
    EXPECT_NE(m_harness.read_new_log().find("WARNING ==> Tried to fire bank 3, but ship has only 2 banks\n"),
        std::string::npos);
}

// ---- Countermeasures ----

TEST_F(ShipFire, CountermeasureRefusalsAndLaunch)
{
    const int objnum = make_ship();
    fly(objnum);
    ship& shipr = ship_of(objnum);
    ship_info& sip = Ship_info[static_cast<std::size_t>(shipr.ship_info_index)];

    sip.countermeasure_count = 0;
    shipr.countermeasures_left = 0;
    EXPECT_FALSE(ship_fire_countermeasure(&Objects[objnum]));
    EXPECT_TRUE(hud_says("Not equipped with countermeasures"));
    // A request 200 ms later is refused and keeps the stamp.
    const stamp kept = shipr.cmeasure_fire_stamp;
    // A refusal still starts a wait of 333 ms.
    EXPECT_EQ(stamp_until(kept), 333);
    // 200 ms later 133 ms remain. Keeping the old stamp matters: if each refused request renewed
    // it, repeated requests would push the next launch back for ever.
    stamp_ticker += 200;
    EXPECT_FALSE(ship_fire_countermeasure(&Objects[objnum]));
    EXPECT_EQ(shipr.cmeasure_fire_stamp, kept);

    sip.countermeasure_count = 5;
    sip.countermeasure_type = weapon_info_lookup("Chaff Pod");
    ASSERT_GE(sip.countermeasure_type, 0);
    // The class now carries countermeasures but the ship has none selected, which has a message of
    // its own. The stamp is set to 1 before each attempt to get past the wait.
    shipr.current_cmeasure = -1;
    shipr.cmeasure_fire_stamp = 1;
    ship_fire_countermeasure(&Objects[objnum]);
    EXPECT_TRUE(hud_says("No countermeasures selected"));
    shipr.current_cmeasure = sip.countermeasure_type;
    shipr.cmeasure_fire_stamp = 1;
    // The selection is now valid, but the ship's own count is still 0. The class's 5 does not fill
    // it.
    ship_fire_countermeasure(&Objects[objnum]);
    EXPECT_TRUE(hud_says("No more countermeasure charges."));

    shipr.countermeasures_left = 2;
    shipr.cmeasure_fire_stamp = 1;
    int hook_left = -1;
    // A static pointer lets the lambda reach the local hook_left without a capture. The observer
    // is removed right after the call, before hook_left goes out of scope.
    static int* hook_out = nullptr;
    hook_out = &hook_left;
    Ship_countermeasure_hook_observer = [](object*, object*, int left) { *hook_out = left; };
    m_harness.read_new_log();
    EXPECT_TRUE(ship_fire_countermeasure(&Objects[objnum]));
    Ship_countermeasure_hook_observer = nullptr;
    EXPECT_EQ(shipr.countermeasures_left, 1);
    // The hook sees the number left after this launch: 2 - 1 = 1.
    EXPECT_EQ(hook_left, 1);
    EXPECT_NE(m_harness.read_new_log().find("Cmeasure created by " + std::string(shipr.ship_name)),
        std::string::npos);
    obj_commit_created_objects();
    const std::vector<int> drops = weapons_of(objnum);
    ASSERT_EQ(drops.size(), 1u);
    // The ship is at the origin facing +z, so the countermeasure appears half a radius behind its
    // centre.
    EXPECT_NEAR(Objects[drops[0]].pos.z, -Objects[objnum].radius / 2.0f, 1e-3f);
}

// ---- The afterburner ----

class AfterburnerTest : public ShipFire {
protected:
    // Static because the timer takes a plain function as its source. Tests move time by adding
    // milliseconds to it.
    static std::uint64_t now_ms;
    static std::uint64_t clock() { return now_ms; }

    // The harness starts on the real clock, then the timer is stopped, switched over and started
    // again. At 1000 counts per second, one step of now_ms is one millisecond.
    void SetUp() override
    {
        ShipFire::SetUp();
        // Starts well above 0, so that a stop time 10000 ms earlier is still positive.
        now_ms = 100000;
        timer_stop();
        timer_set_counter_source(clock, 1000);
        timer_start();
    }
    // Undoes SetUp in reverse order: the false clock is removed before the game is shut down.
    void TearDown() override
    {
        timer_stop();
        timer_set_counter_source(nullptr, 0);
        ShipFire::TearDown();
    }
};
std::uint64_t AfterburnerTest::now_ms = 0;

TEST_F(AfterburnerTest, MinimumBurnCoolDownAndBooster)
{
    const int objnum = make_ship();
    ship& shipr = ship_of(objnum);
    physics_record& pi = Objects[objnum].phys_info;
    // Puts the last switch-off 10 s back, far beyond the cool-down of 2.5 s, so the first engage
    // is not refused.
    shipr.afterburner_stop_time = timer_milliseconds() - 10000;
    shipr.afterburner_fuel = 80.0f;
    afterburner_engage(&Objects[objnum]);
    ASSERT_TRUE(pi.flags & Physics::Afterburner_on);
    // The fuel at switch-on is remembered, because the minimum burn is measured from it.
    EXPECT_FLOAT_EQ(shipr.afterburner_fuel_at_engage, 80.0f);

    struct Burn {
        float fuel;
        bool off;
    };
    // At least 10 fuel must be burnt. At 75 just 5 of the 80 are gone, so the request to stop is
    // ignored; at 70 it is exactly 10 and the burner goes off.
    for (const Burn& b : {Burn{75.0f, false}, Burn{70.0f, true}}) {
        shipr.afterburner_fuel = b.fuel;
        afterburner_disengage(&Objects[objnum], false);
        EXPECT_EQ(!(pi.flags & Physics::Afterburner_on), b.off) << b.fuel;
    }
    // At 0 fuel it goes off at once.
    now_ms += 10000;
    shipr.afterburner_fuel = 300.0f;
    afterburner_engage(&Objects[objnum]);
    ASSERT_TRUE(pi.flags & Physics::Afterburner_on);
    shipr.afterburner_fuel = 0.0f;
    afterburner_disengage(&Objects[objnum], false);
    EXPECT_FALSE(pi.flags & Physics::Afterburner_on);

    // The cool-down of 2.5 s counts from the switch-off.
    shipr.afterburner_fuel = 300.0f;
    now_ms += 2499;
    afterburner_engage(&Objects[objnum]);
    // One millisecond short. This refused attempt must not restart the cool-down, or the engage 1
    // ms later would fail too.
    EXPECT_FALSE(pi.flags & Physics::Afterburner_on);
    now_ms += 1;
    afterburner_engage(&Objects[objnum]);
    EXPECT_TRUE(pi.flags & Physics::Afterburner_on);

    // The booster blocks it.
    shipr.afterburner_fuel = 0.0f;
    afterburner_disengage(&Objects[objnum], false);
    // Time moves past the cool-down, so the booster is the one reason left for a refusal.
    now_ms += 5000;
    pi.flags |= Physics::Booster_on;
    shipr.afterburner_fuel = 300.0f;
    afterburner_engage(&Objects[objnum]);
    EXPECT_FALSE(pi.flags & Physics::Afterburner_on);
}

TEST_F(AfterburnerTest, PlayerReengagingTooSoonHearsTheFailureOnly)
{
    const int objnum = make_ship();
    fly(objnum);
    ship& shipr = ship_of(objnum);
    physics_record& pi = Objects[objnum].phys_info;
    shipr.afterburner_stop_time = timer_milliseconds() - 10000;
    shipr.afterburner_fuel = 300.0f;
    afterburner_engage(&Objects[objnum]);
    ASSERT_TRUE(pi.flags & Physics::Afterburner_on);
    EXPECT_EQ(Aburn_sounds, std::vector<int>{21});
    shipr.afterburner_fuel = 0.0f;
    afterburner_disengage(&Objects[objnum], true);
    ASSERT_FALSE(pi.flags & Physics::Afterburner_on);
    // Moving the switch-off back rules out the cool-down as the cause. What refuses the player now
    // is that the last engage was 1.2 s ago.
    shipr.afterburner_stop_time = timer_milliseconds() - 10000;
    shipr.afterburner_fuel = 300.0f;
    Aburn_sounds.clear();
    now_ms += 1200;
    afterburner_engage(&Objects[objnum]);
    EXPECT_FALSE(pi.flags & Physics::Afterburner_on);
    // Exactly one sound: the failure, without the engage sound 21 heard earlier.
    EXPECT_EQ(Aburn_sounds, std::vector<int>{24});
}

TEST_F(ShipFire, ClassWithoutAfterburnerIsLogged)
{
    const int objnum = make_ship();
    ship& shipr = ship_of(objnum);
    // The flag is taken from the class after the ship was made, so the ship itself is otherwise
    // complete.
    Ship_info[static_cast<std::size_t>(shipr.ship_info_index)].flags.remove(Ship::Class_Flags::Afterburner);
    m_harness.read_new_log();
    // The burner is not on, yet the call still logs that the class has none instead of returning
    // silently.
    afterburner_disengage(&Objects[objnum], false);
    EXPECT_NE(m_harness.read_new_log().find("Ship type Gun Wedge does not have afterburner capability\n"),
        std::string::npos);
}

// ---- Console ----

TEST_F(ShipFire, ConsoleCommands)
{
    using kest::testing::GameHarness;
    // Without an argument the command flips the setting, so it was TRUE before. It is put back on
    // the next line.
    EXPECT_EQ(GameHarness::run_console("auto_repair"), "Ship_auto_repair set to FALSE");
    Ship_auto_repair = true;
    // Subsystem names are matched by case: "Engine" is refused while "engine" below works.
    EXPECT_EQ(GameHarness::run_console("set_subsys Engine"), "Error: Unknown argument 'Engine'");

    // fly() was not called, so this acts on the mission's own player. Weak engines disable the
    // ship and full strength lifts that again.
    GameHarness::run_console("set_subsys engine 0.1");
    EXPECT_TRUE(Player_ship->flags[Ship::Ship_Flags::Disabled]);
    GameHarness::run_console("set_subsys engine 1.0");
    EXPECT_FALSE(Player_ship->flags[Ship::Ship_Flags::Disabled]);

    Player_obj->hull_strength = 1.0f;
    // The argument is a fraction of the maximum. 2 asks for twice the full hull and is held at the
    // maximum, and the reply gives the value set, not the one asked for.
    const std::string hull = GameHarness::run_console("set_hull 2");
    EXPECT_FLOAT_EQ(Player_obj->hull_strength, Player_ship->ship_max_hull_strength);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "Hull set to %.2f",
        static_cast<double>(Player_ship->ship_max_hull_strength));
    EXPECT_EQ(hull, expected);

    // Negative distances are accepted; 0 alone is tried as a refused value. It throws, and the -3
    // set before must survive.
    GameHarness::run_console("art -3");
    EXPECT_FLOAT_EQ(artillery_distance, -3.0f);
    EXPECT_THROW(GameHarness::run_console("art 0"), errParse);
    EXPECT_FLOAT_EQ(artillery_distance, -3.0f);
    // The distance is global, so it is set to 10 again for later tests.
    artillery_distance = 10.0f;
}

} // namespace
