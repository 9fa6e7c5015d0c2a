// The energy transfer system on the harness's fixture mission: the starting
// split by the systems a class has, repairing and checking levels set from
// outside, the player's raise and lower controls with their sounds, the
// direct transfers and the engine speed of an engine share.
#include "hud/hudets.h"

#include "hud/hudets_local.h"

#include "ai_scene.h"
#include "hud_sound_ear.h"

#include "globalincs/switches.h"
#include "hud/hudmessage.h"
#include "object/objectshield.h"
#include "playerman/player.h"

#include <array>
#include <climits>
#include <random>
#include <string>

namespace {

using ai_testing::AiScene;

constexpr int Sound_moved = 11;
constexpr int Sound_failed = 12;

// (shield, weapon, engine), the order the cases read in.
using Split = std::array<int, 3>;

class Ets : public AiScene {
protected:
    void SetUp() override
    {
        m_ear.put_files(m_game);
        AiScene::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_ear.start());
        Player_obj = obj("Alpha 1");
        Player_ship = &shp("Alpha 1");
        m_kest = Kest_running;
        Kest_running = false;
        sip().max_weapon_energy = 100.0f;
        sip().power_output = 2.0f;
    }
    void TearDown() override
    {
        Kest_running = m_kest;
        AiScene::TearDown();
    }

    static ship_info& sip() { return Ship_info[shp("Alpha 1").ship_info_index]; }
    // The player's ship with the systems asked for.
    static void systems(bool weapons, bool shields, bool engines)
    {
        sip().max_weapon_energy = weapons ? 100.0f : 0.0f;
        obj("Alpha 1")->flags.set(Object::Object_Flags::No_shields, !shields);
        sip().max_velocity.z = engines ? 70.0f : 0.0f;
    }
    static void set(const Split& split)
    {
        ship& s = shp("Alpha 1");
        s.ets_shield_index = split[0];
        s.ets_weapon_index = split[1];
        s.ets_engine_index = split[2];
    }
    static Split split()
    {
        const ship& s = shp("Alpha 1");
        return {s.ets_shield_index, s.ets_weapon_index, s.ets_engine_index};
    }

    hud_testing::SoundEar m_ear{Sound_moved, Sound_failed};
    bool m_kest = false;
};

TEST_F(Ets, ANewShipGetsTheSplitOfItsSystemsOutsideTheEditor)
{
    struct split_case {
        bool weapons, shields, engines;
        Split expected;
    };
    const split_case cases[] = {
        {true, true, true, {4, 4, 4}},
        {true, true, false, {6, 6, 0}},
        {true, false, true, {0, 6, 6}},
        {false, true, true, {6, 0, 6}},
        {true, false, false, {0, 12, 0}},
        {false, true, false, {12, 0, 0}},
        {false, false, true, {0, 0, 12}},
        {false, false, false, {1, 2, 9}}, // nothing to split: kept
    };
    for (const split_case& c : cases) {
        systems(c.weapons, c.shields, c.engines);
        set({1, 2, 9});
        shp("Alpha 1").weapon_energy = 3.0f;
        ets_init_ship(obj("Alpha 1"));
        EXPECT_EQ(split(), c.expected) << c.weapons << c.shields << c.engines;
        EXPECT_FLOAT_EQ(shp("Alpha 1").weapon_energy, sip().max_weapon_energy);
        EXPECT_EQ(stamp_until(shp("Alpha 1").ets_management_stamp), 500);
    }

    // Without power output, and for ships outside energy transfer.
    systems(true, true, true);
    sip().power_output = 0.0f;
    set({1, 2, 9});
    ets_init_ship(obj("Alpha 1"));
    EXPECT_EQ(split(), (Split{1, 2, 9}));
    shp("Alpha 1").flags.set(Ship::Ship_Flags::No_ets);
    ets_init_ship(obj("Alpha 1"));
    EXPECT_EQ(shp("Alpha 1").ets_management_stamp, -1);

    // Inside the editor the record's values stay.
    sip().power_output = 2.0f;
    shp("Alpha 1").flags.remove(Ship::Ship_Flags::No_ets);
    Kest_running = true;
    shp("Alpha 1").weapon_energy = 3.0f;
    ets_init_ship(obj("Alpha 1"));
    EXPECT_EQ(split(), (Split{1, 2, 9}));
    EXPECT_FLOAT_EQ(shp("Alpha 1").weapon_energy, 3.0f);
}

TEST_F(Ets, LevelsFromOutsideAreRepairedThenChecked)
{
    // (weapons, shields, engines) as the operators pass them.
    struct repair_case {
        Split in, out;
    };
    const repair_case repairs[] = {
        {{0, 0, 0}, {4, 4, 4}},
        {{5, 5, 5}, {4, 4, 4}},
        {{12, 12, 0}, {6, 6, 0}},
        {{4, 4, 4}, {4, 4, 4}},
        {{0, 0, 13}, {0, 0, 12}},
    };
    for (const repair_case& c : repairs) {
        Split levels = c.in;
        ets_distribute_steps(levels.data());
        EXPECT_EQ(levels, c.out) << c.in[0] << " " << c.in[1] << " " << c.in[2];
    }

    const int index = shp("Alpha 1").objnum >= 0 ? obj("Alpha 1")->instance : -1;
    struct check_case {
        bool weapons, shields, engines;
        Split in, out;
        bool accepted;
    };
    const check_case checks[] = {
        {true, true, true, {2, 4, 6}, {2, 4, 6}, true},
        {true, true, false, {4, 4, 4}, {6, 6, 0}, true},   // engines into shields first on a tie
        {true, false, true, {4, 6, 2}, {7, 0, 5}, true},   // the lower receiver first
        {false, true, true, {3, 3, 6}, {0, 5, 7}, true},
        {true, false, false, {4, 4, 4}, {4, 4, 4}, false}, // a single system
    };
    for (const check_case& c : checks) {
        systems(c.weapons, c.shields, c.engines);
        Split levels = c.in;
        EXPECT_EQ(ets_validate_levels(index, levels.data()), c.accepted) << c.weapons << c.shields << c.engines;
        EXPECT_EQ(levels, c.out) << c.weapons << c.shields << c.engines;
    }

    systems(true, true, true);
    const int none = -1;
    Split levels = {4, 4, 4};
    EXPECT_FALSE(ets_validate_levels(none, levels.data()));
    shp("Alpha 1").flags.set(Ship::Ship_Flags::No_ets);
    EXPECT_FALSE(ets_validate_levels(index, levels.data()));
    shp("Alpha 1").flags.remove(Ship::Ship_Flags::No_ets);

    // An operator may name any levels and any ship: entries outside 0 to 12
    // and a ship without systems are refused with a warning.
    m_game.read_new_log();
    Split wild = {-3, 15, 0};
    EXPECT_FALSE(ets_validate_levels(index, wild.data()));
    EXPECT_NE(m_game.read_new_log().find("WARNING: \"Energy levels (-3, 15, 0) for ship Alpha 1"), std::string::npos);
    systems(false, false, false);
    EXPECT_FALSE(ets_validate_levels(index, levels.data()));
    EXPECT_NE(m_game.read_new_log().find("WARNING: \"Encountered a ship (Alpha 1) with a broken ETS"),
        std::string::npos);
}

// The spreading gives what one step at a time would, for any levels; at the
// ends of the int range, where one step at a time takes billions of passes,
// it gives the levels worked out by hand.
TEST(EtsSpreading, GivesWhatOneStepAtATimeGivesForAnyLevels)
{
    std::mt19937 random(175);
    std::uniform_int_distribution<int> near(-30, 40);
    std::uniform_int_distribution<int> far(-20000, 20000);
    for (int round = 0; round < 20000; ++round) {
        Split in;
        for (int& level : in) {
            level = round % 2 == 0 ? near(random) : far(random);
        }
        Split spread = in;
        Split stepped = in;
        ets_distribute_steps(spread.data());
        ets_distribute_steps_reference(stepped.data());
        ASSERT_EQ(spread, stepped) << in[0] << " " << in[1] << " " << in[2];
        ASSERT_EQ(spread[0] + spread[1] + spread[2], 12) << in[0] << " " << in[1] << " " << in[2];
    }

    struct far_case {
        Split in, out;
    };
    const far_case ends[] = {
        {{INT_MAX, INT_MAX, INT_MAX}, {4, 4, 4}},
        {{INT_MIN, INT_MIN, INT_MIN}, {4, 4, 4}},
        {{INT_MAX, 0, 0}, {12, 0, 0}},
        {{0, INT_MAX, INT_MAX}, {0, 6, 6}},
        {{INT_MIN, 0, 0}, {4, 4, 4}},
        {{INT_MIN, INT_MIN, 12}, {0, 0, 12}},
        // A total just below twelve: the lowest entry alone takes the steps.
        {{INT_MIN, INT_MAX, 0}, {INT_MIN + 13, INT_MAX, 0}},
        {{INT_MAX, INT_MIN, 12}, {INT_MAX, INT_MIN + 1, 12}},
    };
    for (const far_case& c : ends) {
        Split levels = c.in;
        ets_distribute_steps(levels.data());
        EXPECT_EQ(levels, c.out) << c.in[0] << " " << c.in[1] << " " << c.in[2];
    }
}

TEST_F(Ets, RaisingAndLoweringMoveStepsBetweenTheSystems)
{
    struct shift_case {
        bool shields;
        bool raise;
        int system;
        Split from, to;
        int sound;
    };
    const shift_case cases[] = {
        {true, true, ETS_WEAPONS, {4, 4, 4}, {3, 6, 3}, Sound_moved},
        {true, true, ETS_WEAPONS, {6, 4, 2}, {5, 6, 1}, Sound_moved},  // one from each, the higher first
        {true, true, ETS_WEAPONS, {2, 10, 0}, {0, 12, 0}, Sound_moved}, // both from shields
        {true, true, ETS_WEAPONS, {1, 11, 0}, {0, 12, 0}, Sound_moved}, // one step left
        {true, true, ETS_WEAPONS, {0, 12, 0}, {0, 12, 0}, Sound_failed},
        {true, false, ETS_ENGINES, {6, 5, 1}, {6, 6, 0}, Sound_moved}, // to the lower receiver
        {true, false, ETS_ENGINES, {4, 4, 4}, {5, 5, 2}, Sound_moved},
        {true, false, ETS_ENGINES, {6, 6, 0}, {6, 6, 0}, Sound_failed},
        {true, true, ETS_SHIELDS, {4, 4, 4}, {6, 3, 3}, Sound_moved},
        {false, true, ETS_WEAPONS, {0, 6, 6}, {0, 8, 4}, Sound_moved}, // no shields: all from engines
    };
    for (const shift_case& c : cases) {
        systems(true, c.shields, true);
        set(c.from);
        m_ear.clear();
        if (c.raise) {
            ets_raise_system(Player_obj, c.system);
        } else {
            ets_lower_system(Player_obj, c.system);
        }
        EXPECT_EQ(split(), c.to) << c.from[0] << c.from[1] << c.from[2] << " system " << c.system;
        EXPECT_EQ(m_ear.heard(), std::vector<int>{c.sound}) << c.from[0] << c.from[1] << c.from[2];
    }

    // Nothing happens, silently, for a missing system, a bad number, a ship
    // outside energy transfer; other ships are never heard.
    systems(true, false, true);
    set({0, 6, 6});
    m_ear.clear();
    ets_raise_system(Player_obj, ETS_SHIELDS);
    ets_raise_system(Player_obj, 3);
    ets_lower_system(Player_obj, -1);
    shp("Alpha 1").flags.set(Ship::Ship_Flags::No_ets);
    ets_raise_system(Player_obj, ETS_WEAPONS);
    EXPECT_EQ(split(), (Split{0, 6, 6}));
    Player_obj = obj("Alpha 2");
    shp("Alpha 1").flags.remove(Ship::Ship_Flags::No_ets);
    ets_raise_system(obj("Alpha 1"), ETS_WEAPONS);
    EXPECT_EQ(split(), (Split{0, 8, 4}));
    EXPECT_TRUE(m_ear.heard().empty());
}

TEST_F(Ets, TransfersAddToThePendingChanges)
{
    systems(true, true, true);
    ship& s = shp("Alpha 1");
    const float shield_max = shield_get_max_strength(Player_obj);
    ASSERT_GT(shield_max, 0.0f);
    shield_set_total_strength(Player_obj, shield_max / 2.0f);
    s.weapon_energy = 100.0f;
    sip().weapon_to_shield_quantity = 0.1f;
    sip().weapon_to_shield_efficiency = 0.5f;
    sip().shield_to_weapon_quantity = 0.2f;
    sip().shield_to_weapon_efficiency = 1.0f;

    // Ten energy from weapons make five shield points.
    ets_transfer_weapons_to_shields(Player_obj);
    EXPECT_FLOAT_EQ(s.target_weapon_energy_delta, -10.0f);
    EXPECT_FLOAT_EQ(s.target_shields_delta, 5.0f);
    EXPECT_EQ(m_ear.heard(), std::vector<int>{Sound_moved});

    // Weapons full: nothing fits, the failure sound.
    m_ear.clear();
    s.target_weapon_energy_delta = 0.0f;
    ets_transfer_shields_to_weapons(Player_obj);
    EXPECT_FLOAT_EQ(s.target_weapon_energy_delta, 0.0f);
    EXPECT_EQ(m_ear.heard(), std::vector<int>{Sound_failed});

    // Room for 30: the share of the shield maximum is cut to it.
    m_ear.clear();
    s.weapon_energy = 70.0f;
    s.target_shields_delta = 0.0f;
    ets_transfer_shields_to_weapons(Player_obj);
    EXPECT_FLOAT_EQ(s.target_weapon_energy_delta, std::min(30.0f, shield_max * 0.2f));
    EXPECT_FLOAT_EQ(s.target_shields_delta, -std::min(30.0f, shield_max * 0.2f));

    // A class that does not transfer: the player is told; another ship moves
    // nothing, silently.
    m_ear.clear();
    s.target_weapon_energy_delta = 0.0f;
    s.target_shields_delta = 0.0f;
    sip().weapon_to_shield_quantity = 0.0f;
    HUD_msg_pending.clear();
    ets_transfer_weapons_to_shields(Player_obj);
    EXPECT_EQ(m_ear.heard(), std::vector<int>{Sound_failed});
    ASSERT_EQ(HUD_msg_pending.size(), 1u);
    EXPECT_EQ(HUD_msg_pending.back().text, "Ship does not support weapon->shield transfer.");
    EXPECT_EQ(HUD_msg_pending.back().source, 2);
    EXPECT_FLOAT_EQ(s.target_shields_delta, 0.0f);

    // Dying ships and ships without shields do nothing.
    m_ear.clear();
    sip().weapon_to_shield_quantity = 0.1f;
    s.flags.set(Ship::Ship_Flags::Dying);
    ets_transfer_weapons_to_shields(Player_obj);
    s.flags.remove(Ship::Ship_Flags::Dying);
    systems(true, false, true);
    ets_transfer_weapons_to_shields(Player_obj);
    EXPECT_FLOAT_EQ(s.target_shields_delta, 0.0f);
    EXPECT_TRUE(m_ear.heard().empty());
}

TEST_F(Ets, EngineSpeedFollowsTheEngineShare)
{
    const float m = 70.0f;
    sip().max_velocity.z = m;
    sip().max_overclock_speed = 110.0f;
    const float o = 110.0f;
    struct speed_case {
        float fraction, speed;
    };
    const speed_case cases[] = {
        {0.0f, 0.5f * m}, {0.1665f, 0.75f * m}, {Ets_energy_levels[4], m}, {0.6665f, m + (o - m) * 0.5f},
        {1.0f, o},
    };
    for (const speed_case& c : cases) {
        EXPECT_NEAR(ets_max_speed_at(Player_obj, c.fraction), c.speed, 1e-3f) << c.fraction;
    }
}

} // namespace
