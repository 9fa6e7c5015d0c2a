// Homing weapons in the running game: launch speeds, targets under the
// shooter's lock rules, the player's lock warning, the longer life of a
// locked shot, and the lock restrictions of a class.
#include "weapon_world.h"

#include "ship/ship_flags.h"

#include <string>
#include <vector>

using weapon_flight_test::WeaponWorld;

namespace {

// The observer receives a sound and no test object, so the sounds are kept at namespace scope and
// SetUp empties the list for each test.
std::vector<int> Played;

void record_sound(gamesnd_id sound)
{
    Played.push_back(sound.value());
}

// The sound observer is a global hook. It is installed after the base SetUp and removed before the
// base TearDown, so sounds from building or clearing the world are not recorded.
class WeaponHoming : public WeaponWorld {
protected:
    void SetUp() override
    {
        WeaponWorld::SetUp();
        Played.clear();
        Weapon_player_sound_observer = record_sound;
    }

    void TearDown() override
    {
        Weapon_player_sound_observer = nullptr;
        WeaponWorld::TearDown();
    }

    // A shooter on team 0 and a target on team 1, 500 ahead of it.
    void two_ships()
    {
        m_shooter = make_ship();
        const vec3d ahead{0.0f, 0.0f, 500.0f};
        m_target = make_ship("Fixture Wedge", ahead);
        // A fatal failure in a helper returns from the helper alone, so tests call two_ships
        // inside ASSERT_NO_FATAL_FAILURE. These checks must come before the team is set, because
        // -1 would index outside Objects.
        ASSERT_GE(m_shooter, 0);
        ASSERT_GE(m_target, 0);
        Ships[Objects[m_target].instance].team = 1;
    }

    // Both are object numbers, not ship indices: a ship is reached through Objects[n].instance.
    // They stay -1 until two_ships runs.
    int m_shooter = -1;
    int m_target = -1;
};

const char* const Seekers = "$Name: Cold Seeker\n$Velocity: 100.0\n$Lifetime: 5.0\n$Homing: YES\n+Type: HEAT\n"
                            "$Flags: ( \"untargeted heat seeker\" )\n"
                            "$Name: Snap Seeker\n$Velocity: 200.0\n$Lifetime: 5.0\n$Homing: YES\n+Type: HEAT\n"
                            "$Free Flight Time: 0.0\n";

// Homing missiles leave slowly and speed up; one with free flight also keeps
// the shooter's forward speed.
TEST_F(WeaponHoming, LaunchSpeeds)
{
    ASSERT_NO_FATAL_FAILURE(load(weapon_flight_test::secondaries(Seekers)));
    ASSERT_NO_FATAL_FAILURE(two_ships());
    // The shooter moves at 10 along z, its forward direction, so any speed a shot takes over from
    // it shows up in the results.
    Objects[m_shooter].phys_info.vel = vec3d{0.0f, 0.0f, 10.0f};
    struct {
        const char* name;
        // A seeker starts at a quarter of its class speed. "Viper" gives 10 + 0.25 * 240 = 70 and
        // "Lancet" 10 + 0.25 * 190 = 57.5. "Snap Seeker" gives 50 without the shooter's 10, and
        // "Dart" leaves at its full 300, also without it.
        float speed;
    } const cases[] = {
        {"Snap Seeker", 0.25f * 200.0f},   // no free flight
        {"Viper", 10.0f + 0.25f * 240.0f},  // free flight 0.5 s, the default; the sample mod's speed
        {"Lancet", 10.0f + 0.25f * 190.0f}, // free flight 0.3 s
        {"Dart", 300.0f},                   // no seeker
    };
    for (const auto& c : cases) {
        const int objnum = fire(c.name, m_shooter);
        ASSERT_GE(objnum, 0) << c.name;
        EXPECT_NEAR(Objects[objnum].phys_info.speed, c.speed, 1e-3f) << c.name;
        EXPECT_NEAR(Objects[objnum].phys_info.vel.z, c.speed, 1e-3f) << c.name;
        // The launch records the full class speed as the maximum, even for a shot that starts at a
        // quarter of it.
        EXPECT_NEAR(weapon_of(objnum).launch_max_speed, Weapon_info[weapon_class(c.name)].max_speed, 1e-3f);
    }
}

TEST_F(WeaponHoming, UntargetedHeatSeekerKeepsItsTargetWithoutHoming)
{
    ASSERT_NO_FATAL_FAILURE(load(weapon_flight_test::secondaries(Seekers)));
    ASSERT_NO_FATAL_FAILURE(two_ships());
    const int objnum = fire("Cold Seeker", m_shooter);
    ASSERT_GE(objnum, 0);
    weapon_set_homing_target(objnum, m_shooter, m_target, true, nullptr);
    const weapon& wp = weapon_of(objnum);
    EXPECT_EQ(wp.target_num, m_target);
    EXPECT_EQ(wp.target_sig, Objects[m_target].signature);
    EXPECT_FLOAT_EQ(wp.nearest_dist, 99999.0f);
    // The address of obj_used_list, the head of the object list, stands for "homing on nothing".
    // The target number and signature are still stored, although the call says the shot is locked.
    EXPECT_EQ(wp.homing_object, &obj_used_list);

    // A plain heat seeker homes on it.
    const int viper = fire("Viper", m_shooter);
    // The lock argument is false here, and the heat seeker homes all the same.
    weapon_set_homing_target(viper, m_shooter, m_target, false, nullptr);
    EXPECT_EQ(weapon_of(viper).homing_object, &Objects[m_target]);
}

// The warning plays once per weapon, however often its target is set; the
// sound depends on the seeker.
TEST_F(WeaponHoming, LockWarningOnThePlayerPlaysOnce)
{
    ASSERT_NO_FATAL_FAILURE(load());
    ASSERT_NO_FATAL_FAILURE(two_ships());
    // The warning concerns the player, so the player has to be the target.
    Player_obj = &Objects[m_target];
    struct {
        const char* name;
        int sound;
    } const cases[] = {{"Lancet", 42}, {"Viper", 25}};
    for (const auto& c : cases) {
        // The list is emptied for each weapon so that the comparison below demands exactly one
        // sound. Without the flag on the weapon, three calls would leave three.
        Played.clear();
        const int objnum = fire(c.name, m_shooter);
        for (int k = 0; k < 3; ++k) {
            weapon_set_homing_target(objnum, m_shooter, m_target, true, nullptr);
        }
        EXPECT_EQ(Played, std::vector<int>{c.sound}) << c.name;
        EXPECT_TRUE(weapon_of(objnum).weapon_flags & WF_LOCK_WARNING_PLAYED);
    }

    // A seeker homing on another ship warns nobody.
    Played.clear();
    Player_obj = &Objects[m_shooter];
    const int objnum = fire("Lancet", m_shooter);
    weapon_set_homing_target(objnum, m_shooter, m_target, true, nullptr);
    EXPECT_TRUE(Played.empty());
}

TEST_F(WeaponHoming, LockedLockHomingShotsLiveLonger)
{
    ASSERT_NO_FATAL_FAILURE(load());
    ASSERT_NO_FATAL_FAILURE(two_ships());
    struct {
        const char* name;
        bool locked;
        // A locked "Lancet" lives 8 * 1.2 = 9.6 seconds. "Viper" keeps its 6 seconds even when
        // fired locked.
        float life;
    } const cases[] = {
        {"Lancet", true, 8.0f * 1.2f},
        {"Lancet", false, 8.0f},
        {"Viper", true, 6.0f}, // heat seekers do not lock
    };
    for (const auto& c : cases) {
        const int objnum = fire(c.name, m_shooter, c.locked);
        weapon_set_homing_target(objnum, m_shooter, m_target, c.locked, nullptr);
        EXPECT_FLOAT_EQ(weapon_of(objnum).lifeleft, c.life) << c.name << " " << c.locked;
        // The flag follows the lock at firing for "Viper" too, so the flag alone does not mean a
        // longer life.
        EXPECT_EQ((weapon_of(objnum).weapon_flags & WF_LOCKED_WHEN_FIRED) != 0, c.locked);
    }
}

// A ship may not lock on its own team's ships.
TEST_F(WeaponHoming, FriendlyTargetsAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(load());
    ASSERT_NO_FATAL_FAILURE(two_ships());
    // The target joins the shooter's team 0. The shot is then refused although the call says it is
    // locked, and it keeps no target and no homing object.
    Ships[Objects[m_target].instance].team = 0;
    const int objnum = fire("Lancet", m_shooter);
    weapon_set_homing_target(objnum, m_shooter, m_target, true, nullptr);
    EXPECT_EQ(weapon_of(objnum).target_num, -1);
    EXPECT_EQ(weapon_of(objnum).homing_object, &obj_used_list);
}

TEST_F(WeaponHoming, ShooterWithoutSecondaryLockOnNeverHomes)
{
    ASSERT_NO_FATAL_FAILURE(load());
    ASSERT_NO_FATAL_FAILURE(two_ships());
    ship& shooter = Ships[Objects[m_shooter].instance];
    // The ship flag is set before the shot, and the first attempt to set a target turns it into
    // WF_NO_HOMING on the weapon.
    shooter.flags.set(Ship::Ship_Flags::No_secondary_lockon);
    const int objnum = fire("Lancet", m_shooter);
    weapon_set_homing_target(objnum, m_shooter, m_target, true, nullptr);
    const weapon& wp = weapon_of(objnum);
    EXPECT_TRUE(wp.weapon_flags & WF_NO_HOMING);
    EXPECT_EQ(wp.target_num, -1);
    EXPECT_EQ(wp.homing_object, &obj_used_list);

    // The weapon is left alone from then on.
    shooter.flags.remove(Ship::Ship_Flags::No_secondary_lockon);
    // Clearing the ship's flag does not help this shot, because the weapon's own flag remains. Its
    // life also stays at 8 seconds, without the factor of 1.2 for a lock.
    weapon_set_homing_target(objnum, m_shooter, m_target, true, nullptr);
    EXPECT_EQ(wp.target_num, -1);
    EXPECT_EQ(wp.homing_object, &obj_used_list);
    EXPECT_FLOAT_EQ(wp.lifeleft, 8.0f);
}

TEST_F(WeaponHoming, LockRestrictions)
{
    ASSERT_NO_FATAL_FAILURE(load());
    ASSERT_NO_FATAL_FAILURE(two_ships());
    const object* target = &Objects[m_target];
    const ship& target_ship = Ships[target->instance];
    const ship_info& target_class = Ship_info[target_ship.ship_info_index];
    using R = LockRestrictionType;
    struct {
        // A value one above the target's own makes a restriction that does not match. With several
        // restrictions one match is enough: in the species pair the first fails and the second
        // passes. The target is on team 1, so IFF 1 passes and IFF 0 does not, yet both count as
        // team restrictions.
        std::vector<std::pair<R, int>> restrictions;
        bool passes;
        bool team_restricted;
    } const cases[] = {
        {{}, true, false},
        {{{R::TYPE, target_class.ship_type_index}}, true, false},
        {{{R::TYPE, target_class.ship_type_index + 1}}, false, false},
        {{{R::CLASS, target_ship.ship_info_index}}, true, false},
        {{{R::CLASS, target_ship.ship_info_index + 1}}, false, false},
        {{{R::SPECIES, target_class.species + 1}, {R::SPECIES, target_class.species}}, true, false},
        {{{R::SPECIES, target_class.species + 1}}, false, false},
        {{{R::IFF, 1}}, true, true},
        {{{R::IFF, 0}}, false, true},
        {{{static_cast<R>(7), 0}}, true, false}, // an unknown kind passes
    };
    // This refers to the class entry itself, so the restrictions assigned below also apply to the
    // "Lancet" shots fired after the loop.
    weapon_info& lancet = Weapon_info[weapon_class("Lancet")];
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        lancet.ship_restrict = cases[k].restrictions;
        EXPECT_EQ(weapon_target_satisfies_lock_restrictions(&lancet, target), cases[k].passes) << k;
        EXPECT_EQ(weapon_has_team_lock_restriction(&lancet), cases[k].team_restricted) << k;
        // Only ships are restricted.
        EXPECT_TRUE(weapon_target_satisfies_lock_restrictions(&lancet, &Objects[fire("Dart", m_shooter)])) << k;
    }

    // A team restriction decides alone, even for the shooter's own team.
    Ships[Objects[m_target].instance].team = 0;
    // Both ships are now on team 0. A shot without restrictions would be refused as friendly, but
    // the IFF 0 restriction matches and the target is accepted.
    lancet.ship_restrict = {{R::IFF, 0}};
    const int objnum = fire("Lancet", m_shooter);
    weapon_set_homing_target(objnum, m_shooter, m_target, true, nullptr);
    EXPECT_EQ(weapon_of(objnum).target_num, m_target);
    lancet.ship_restrict = {{R::IFF, 1}};
    // A fresh shot is needed, since the first already holds the target and could not show a
    // refusal. With IFF 1 required, a target on team 0 leaves target_num at -1.
    const int refused = fire("Lancet", m_shooter);
    weapon_set_homing_target(refused, m_shooter, m_target, true, nullptr);
    EXPECT_EQ(weapon_of(refused).target_num, -1);
}

} // namespace
