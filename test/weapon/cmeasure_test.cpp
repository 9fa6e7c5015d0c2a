// Countermeasures: the launch velocity from the parent's motion and the
// alert a player gets when one decoys a missile.
#include "weapon_world.h"

#include "weapon/cmeasure.h"

#include "hud/hud.h"

#include <vector>

using weapon_flight_test::WeaponWorld;

namespace {

// Kept at namespace scope because record_sound is a plain function with no access to the fixture's
// members.
std::vector<int> Played;

void record_sound(gamesnd_id sound)
{
    Played.push_back(sound.value());
}

class Countermeasures : public WeaponWorld {
protected:
    void SetUp() override
    {
        WeaponWorld::SetUp();
        // Emptied before the observer is installed, so a test sees only the sounds played after
        // its own setup.
        Played.clear();
        Weapon_player_sound_observer = record_sound;
        Hud_text_flash = hud_text_flash_state();
    }

    void TearDown() override
    {
        Weapon_player_sound_observer = nullptr;
        Hud_text_flash = hud_text_flash_state();
        WeaponWorld::TearDown();
    }
};

TEST_F(Countermeasures, LaunchVelocity)
{
    ASSERT_NO_FATAL_FAILURE(load());
    matrix orient;
    // A turn about all three axes keeps the ship's forward axis off the world axes, so a velocity
    // built along world z would fail.
    const angles turn{0.2f, 0.3f, 0.9f};
    vm_matrix_from_angles(&orient, &turn);
    const int ship_obj = make_ship("Fixture Wedge", vmd_zero_vector, orient);
    const object& ship = Objects[ship_obj];

    std::vector<vec3d> velocities;
    // The repeated 77 shows that a seed fixes the random direction, and 78 that another seed
    // changes it.
    for (const int seed : {77, 77, 78}) {
        const int cm = fire("Chaff Pod", ship_obj);
        ASSERT_GE(cm, 0);
        object& objp = Objects[cm];
        cmeasure_launch_velocity_set(&objp, &ship, seed);
        // 25 backwards along the ship's forward axis, plus 2 in a random direction.
        vec3d random_part;
        // Adding 25 times the ship's forward vector cancels the backward part and leaves the
        // random one, whose length must be 2.
        vm_vec_scale_add(&random_part, &objp.phys_info.vel, &ship.orient.fvec, 25.0f);
        EXPECT_NEAR(vm_vec_mag(&random_part), 2.0f, 1e-4f);
        EXPECT_FLOAT_EQ(objp.phys_info.max_vel.z, -25.0f);
        EXPECT_FLOAT_EQ(objp.phys_info.rotdamp, 10000.0f);
        EXPECT_FLOAT_EQ(objp.phys_info.side_slip_time_const, 10000.0f);
        EXPECT_TRUE(vm_vec_is_null(&objp.phys_info.rotvel));
        // The desired velocity follows the countermeasure's own forward axis, not the ship's, and
        // has no random part.
        vec3d desired;
        vm_vec_copy_scale(&desired, &objp.orient.fvec, -25.0f);
        EXPECT_LT(vm_vec_dist(&objp.phys_info.desired_vel, &desired), 1e-4f);
        velocities.push_back(objp.phys_info.vel);
    }
    EXPECT_TRUE(vm_vec_equal(&velocities[0], &velocities[1]));
    EXPECT_FALSE(vm_vec_equal(&velocities[0], &velocities[2]));
}

TEST_F(Countermeasures, SuccessAlertForThePlayerOnly)
{
    ASSERT_NO_FATAL_FAILURE(load());
    object* player = kest::testing::GameHarness::ship_object("Alpha 1");
    ASSERT_EQ(Player_obj, player);
    const int ai_ship = make_ship("Fixture Wedge", vec3d{0.0f, 100.0f, 0.0f});

    // The AI ship's case runs first, while the flash text and the sound list are still as SetUp
    // left them.
    cmeasure_success_alert(&Objects[fire("Chaff Pod", ai_ship)]);
    EXPECT_STREQ(Hud_text_flash.text, "");
    EXPECT_TRUE(Played.empty());

    // Read before the call, because the flash timer is checked as an exact offset from it.
    const int now = stamp_ticker;
    cmeasure_success_alert(&Objects[fire("Chaff Pod", OBJ_INDEX(player))]);
    EXPECT_STREQ(Hud_text_flash.text, "Evaded");
    EXPECT_EQ(Hud_text_flash.timer, now + 800);
    EXPECT_EQ(Hud_text_flash.interval, 200);
    // Comparing the whole list also fails if the sound is played twice.
    EXPECT_EQ(Played, std::vector<int>{74});
}

} // namespace
