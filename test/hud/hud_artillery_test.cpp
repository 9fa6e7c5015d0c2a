// Artillery strikes: the strike table with its modular parts, and launching a
// strike: shot counts, due times and positions by shape, the announcement and
// the forward direction of a strike centred on its target.
#include "hud/hudartillery.h"

#include "hud/hudmessage.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "weapon/weapon.h"

#include "kest_testing.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Gives each test two weapons, empty strike lists and a target, object 1. A test calls strike() to
// load a single strike type and then launch() to fire it; the results are read from the global
// lists.
class Artillery : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        Weapon_info.clear();
        // The order fixes the indices: Shell is weapon 0 and Lancet weapon 1, the index expected
        // of the Barrage entry below.
        for (const char* name : {"Shell", "Lancet"}) {
            Weapon_info.emplace_back();
            std::strcpy(Weapon_info.back().name, name);
        }
        Ssm_strike_types.clear();
        Ssm_strikes.clear();
        HUD_msg_pending.clear();
        // Seen from a strike centre at the origin, the target lies straight along +z.
        Objects[1].pos = vec3d{{{0.0f, 0.0f, 1000.0f}}};
        // The flag is global, so its earlier value is kept here and put back in TearDown.
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
    }
    void TearDown() override
    {
        Weapon_info.clear();
        Ssm_strike_types.clear();
        Ssm_strikes.clear();
        HUD_msg_pending.clear();
        Objects[1].pos = vec3d{};
        Xstr_inited = m_xstr_inited;
        TableTest::TearDown();
    }

    // One strike type read from its own table text: the count settings, then
    // those after the warp settings.
    int strike(const std::string& name, const std::string& count, const std::string& settings)
    {
        // The pieces are joined as they stand, so a non-empty count or settings text must end with
        // a newline. An empty count leaves the entry without count lines.
        put_table("ssm.tbl",
            "$SSM: " + name + "\n+Weapon: Shell\n" + count + "+WarpRadius: 30\n" + settings + "#end\n");
        start();
        // A fatal failure inside start() returns from that function alone, and
        // ASSERT_NO_FATAL_FAILURE cannot be used in a function returning int. The -1 makes the
        // caller's own check of the index fail.
        if (::testing::Test::HasFatalFailure()) {
            return -1;
        }
        ssm_init();
        return ssm_info_lookup(name.c_str());
    }

    // Returns the newest strike, so the type must exist: after a refused launch back() would give
    // an older strike, or be undefined on an empty list. Use the reference before the next launch,
    // which adds to the same container.
    const ssm_strike& launch(int index, const vec3d& centre)
    {
        ssm_strike_launch(&Objects[1], &centre, index, 1);
        return Ssm_strikes.back();
    }

private:
    bool m_xstr_inited = false;
};

} // namespace

// Of the four entries in the main table Dud is dropped for its unknown weapon. The nameless ones
// become "SSM 0" and "SSM 1", the modular "ssm 1" replaces the latter regardless of case, and
// Barrage follows at index 2.
TEST_F(Artillery, TableDropsUnknownWeaponsNamesNamelessEntriesAndReplacesByName)
{
    put_table("ssm.tbl", "$SSM:\n+Weapon: Shell\n+WarpRadius: 10\n+Radius: 5\n"
                         "$SSM:\n+Weapon: Shell\n+WarpRadius: 10\n+Radius: 5\n"
                         "$SSM: Dud\n+Weapon: Nothing\n+WarpRadius: 10\n+Radius: 5\n"
                         "$SSM: Barrage\n+Weapon: Lancet\n+Min Count: 2\n+Max Count: 4\n+WarpRadius: 20\n"
                         "+WarpTime: 2\n+Min Radius: 100\n+Max Radius: 200\n+Alarm Sound: -1\n"
                         "#end\n");
    put_table("late-ssm.tbm", "$SSM: ssm 1\n+Weapon: Lancet\n+Count: 7\n+WarpRadius: 10\n+Radius: 5\n"
                              "+Shape: Sphere\n+Custom Message: Duck!\n#end\n");
    ASSERT_NO_FATAL_FAILURE(start());
    // The capture must be in place before ssm_init, whose messages are checked at the end.
    kest::testing::LogCapture log;
    ssm_init();
    const std::string text = log.text();

    ASSERT_EQ(Ssm_strike_types.size(), 3u);
    EXPECT_STREQ(Ssm_strike_types[0].name, "SSM 0");
    EXPECT_STREQ(Ssm_strike_types[1].name, "ssm 1") << "the modular entry took the place of the second";
    EXPECT_EQ(Ssm_strike_types[1].count, 7);
    EXPECT_EQ(Ssm_strike_types[1].shape, SSM_SHAPE_SPHERE);
    EXPECT_TRUE(Ssm_strike_types[1].use_custom_message);
    EXPECT_STREQ(Ssm_strike_types[1].message, "Duck!");
    EXPECT_EQ(ssm_info_lookup("BARRAGE"), 2);
    EXPECT_EQ(ssm_info_lookup("Dud"), -1);
    EXPECT_EQ(ssm_info_lookup(nullptr), -1);

    const ssm_info& barrage = Ssm_strike_types[2];
    EXPECT_EQ(barrage.weapon_info_index, 1);
    EXPECT_EQ(barrage.count, 2);
    EXPECT_EQ(barrage.max_count, 4);
    // The table's 2 is raised to 4, the least value named in the logged message.
    EXPECT_FLOAT_EQ(barrage.warp_time, 4.0f);
    EXPECT_FLOAT_EQ(barrage.radius, 100.0f);
    EXPECT_FLOAT_EQ(barrage.max_radius, 200.0f);
    // Barrage gives neither a shape nor a message setting, so this and the next line check the
    // defaults.
    EXPECT_EQ(barrage.shape, SSM_SHAPE_CIRCLE);
    EXPECT_TRUE(barrage.send_message);
    EXPECT_FALSE(barrage.sound_index.isValid());

    EXPECT_TRUE(contains(text, "Found an SSM entry without a name.  Assigning \"SSM 0\"."));
    EXPECT_TRUE(contains(text, "Unknown weapon [Nothing] for SSM strike [Dud]; this SSM strike will be discarded."));
    EXPECT_TRUE(contains(text, "Expected a '+WarpTime:' value equal or greater than 4.0, found '2.000000'"));
}

// With the centre at the origin and the target along +z, a shot starts at z = radius + offset =
// 300 + 20 = 320.
TEST_F(Artillery, PointStrikesLandAtRadiusPlusOffsetTowardTheTarget)
{
    const int index = strike("Spear", "+Count: 4\n", "+Radius: 300\n+Offset: 20\n+Shape: Point\n");
    ASSERT_EQ(index, 0);
    // Read before the launch, as the due times are measured from it.
    const int now = stamp_ticker;
    const ssm_strike& s = launch(index, vec3d{{{0.0f, 0.0f, 0.0f}}});
    ASSERT_EQ(s.n_strikes, 4);
    ASSERT_EQ(s.start_pos.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.start_pos[static_cast<std::size_t>(i)].z, 320.0f, 1e-3f);
        EXPECT_NEAR(s.start_pos[static_cast<std::size_t>(i)].x, 0.0f, 1e-3f);
        const int due = s.sstamp[static_cast<std::size_t>(i)] - now;
        EXPECT_GE(due, 1);
        EXPECT_LE(due, 1199);
        EXPECT_EQ(s.fireballs[static_cast<std::size_t>(i)], -1);
        EXPECT_FALSE(s.done_flags[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(s.ssm_team, 1);
    EXPECT_EQ(s.target, &Objects[1]);
    EXPECT_FLOAT_EQ(s.warp_fraction, 0.5f);
    ASSERT_EQ(HUD_msg_pending.size(), 1u);
    EXPECT_EQ(HUD_msg_pending[0].text, "Firing artillery");

    // Called directly, because launch() would hand back the strike already in the list. Index 5 is
    // out of range with one type loaded.
    ssm_strike_launch(&Objects[1], &Objects[1].pos, 5, 1);
    EXPECT_EQ(Ssm_strikes.size(), 1u) << "an unknown strike type launches nothing";
}

TEST_F(Artillery, CircleStrikesSpreadAcrossTheDirectionWithinTheirRadii)
{
    const int index = strike("Ring", "+Min Count: 2\n+Max Count: 4\n", "+Min Radius: 100\n+Max Radius: 200\n"
                                     "+HUD Message: NO\n");
    ASSERT_EQ(index, 0);
    const vec3d centre{{{10.0f, 0.0f, 0.0f}}};
    // Counts and positions vary from launch to launch, so ten rounds are checked against the
    // limits. The expected 4 to 6 shots are the minimum of 2 plus a value from 2 to 4.
    for (int round = 0; round < 10; ++round) {
        const ssm_strike& s = launch(index, centre);
        EXPECT_GE(s.n_strikes, 4) << "the range is added to the minimum count";
        EXPECT_LE(s.n_strikes, 6);
        for (const vec3d& pos : s.start_pos) {
            vec3d off{};
            vm_vec_sub(&off, &pos, &centre);
            const float dist = vm_vec_mag(&off);
            EXPECT_GE(dist, 100.0f - 1e-2f);
            EXPECT_LE(dist, 200.0f + 1e-2f);
            vec3d dir{};
            vm_vec_sub(&dir, &Objects[1].pos, &centre);
            vm_vec_normalize(&dir);
            // As dir has unit length, the dot product is how far the shot lies along the
            // direction. The tolerance leaves room for rounding on offsets of up to 200.
            EXPECT_NEAR(vm_vec_dot_product(&off, &dir), 0.0f, 0.05f) << "in the plane across the direction";
        }
    }
    EXPECT_TRUE(HUD_msg_pending.empty());
}

// Centre and target coincide, so the direction is a null vector; normalising it logs the warning
// and yields the x axis. The radius of 50 then puts the shot at x + 50.
TEST_F(Artillery, AStrikeCentredOnItsTargetFacesAlongX)
{
    const int index = strike("Here", "", "+Radius: 50\n+Shape: Point\n+Custom Message: Incoming\n");
    ASSERT_EQ(index, 0);
    kest::testing::LogCapture log;
    const ssm_strike& s = launch(index, Objects[1].pos);
    EXPECT_TRUE(contains(log.text(), "Null vec3d in vec3d normalize."));
    // Without count lines the strike has a single shot.
    ASSERT_EQ(s.start_pos.size(), 1u);
    EXPECT_NEAR(s.start_pos[0].x, 50.0f, 1e-3f);
    ASSERT_EQ(HUD_msg_pending.size(), 1u);
    EXPECT_EQ(HUD_msg_pending[0].text, "Incoming");
}
