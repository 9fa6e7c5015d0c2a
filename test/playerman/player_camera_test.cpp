// The player's view camera in each view mode, the match-speed toggle and the
// two console commands, on the game harness's fixture mission.
#include "playerman/playercontrol.h"

#include "ai/ai.h"
#include "camera/camera.h"
#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "keycontrol/keycontrol.h"
#include "math/vecmat.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include "console_runner.h"
#include "game_harness.h"

#include <gtest/gtest.h>

namespace {

using kest::testing::GameHarness;
using kest::testing::run_console_command;

// Starts the fixture mission for a test and puts the globals the camera code reads into a known
// state. TearDown clears the view mode bits and restores the game mode and frame time; a test that
// changes another global, such as the external distance, has to restore it itself.
class PlayerCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use
        // Player_obj and Player_ai without checking them again.
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        ASSERT_NE(Player_obj, nullptr);
        ASSERT_NE(Player_ai, nullptr);
        m_game_mode = Game_mode;
        Game_mode = GM_NORMAL | GM_IN_MISSION;
        viewer_mode_bits = 0;
        Player_ai->target_objnum = -1;
        m_frame_time = Frame_time_seconds;
    }
    void TearDown() override
    {
        viewer_mode_bits = 0;
        Game_mode = m_game_mode;
        Frame_time_seconds = m_frame_time;
    }

    // Reads where the camera would stand now; the null argument leaves out the orientation. A
    // function that returns a value can't use ASSERT_NE, so an empty handle is recorded as a
    // failure and the zero vector is returned.
    static vec3d camera_position(camera_handle handle)
    {
        vec3d pos = vmd_zero_vector;
        camera* cam = handle.get_camera();
        EXPECT_NE(cam, nullptr);
        if (cam != nullptr) {
            cam->compute_view(&pos, nullptr);
        }
        return pos;
    }
    // Returns from + direction * distance, so direction must have unit length. A negative distance
    // goes the other way, as the chase view check needs.
    static vec3d along(const vec3d& from, const vec3d& direction, float distance)
    {
        vec3d out;
        vm_vec_scale_add(&out, &from, &direction, distance);
        return out;
    }
    static void expect_near(const vec3d& a, const vec3d& b)
    {
        EXPECT_NEAR(a.x, b.x, 0.01f);
        EXPECT_NEAR(a.y, b.y, 0.01f);
        EXPECT_NEAR(a.z, b.z, 0.01f);
    }

    GameHarness m_game;
    int m_game_mode = 0;
    float m_frame_time = 0.0f;
};

TEST_F(PlayerCamera, NoViewGivesTheEmptyHandle)
{
    object* player_obj = Player_obj;
    Player_obj = nullptr;
    camera_handle handle = player_camera_update();
    EXPECT_EQ(handle.get_signature(), -1);
    EXPECT_EQ(handle.get_index(), 0u);
    // The camera itself was made all the same.
    EXPECT_TRUE(Player_camera.is_valid());
    EXPECT_STREQ(Player_camera.get_camera()->get_name(), "Player camera");
    // Put back before the game mode checks, so that the mode alone can be what denies the view
    // there.
    Player_obj = player_obj;

    Game_mode = GM_NORMAL;
    EXPECT_EQ(player_camera_update().get_signature(), -1);
    Game_mode = GM_NORMAL | GM_IN_MISSION | GM_STANDALONE_SERVER;
    EXPECT_EQ(player_camera_update().get_signature(), -1);
}

TEST_F(PlayerCamera, DeadCameraBacksAwayUntilFiftyUnits)
{
    Game_mode |= GM_DEAD_BLEW_UP;
    // At half a second a frame the camera moves 8 units a call: from 10 it reaches 18, 26, 34, 42
    // and 50. The repeated 50s check that it then stays put.
    Frame_time_seconds = 0.5f;
    const vec3d x_axis = {1.0f, 0.0f, 0.0f};
    // Placing the camera on the x axis from the ship fixes the direction in which it backs away,
    // so the expected points lie on that axis.
    Dead_camera_position = along(Player_obj->pos, x_axis, 10.0f);
    const float expected[] = {18.0f, 26.0f, 34.0f, 42.0f, 50.0f, 50.0f, 50.0f};
    for (float distance : expected) {
        const camera_handle handle = player_camera_update();
        ASSERT_EQ(handle, Player_camera);
        EXPECT_NEAR(vm_vec_dist(&Dead_camera_position, &Player_obj->pos), distance, 0.01f);
        expect_near(camera_position(handle), along(Player_obj->pos, x_axis, distance));
    }
}

TEST_F(PlayerCamera, ExternalAndChaseViewsStandOffByTheShipsSize)
{
    polygon_model* pm = model_get_by_id(Ship_info[Ships[Player_obj->instance].ship_info_index].model_num);
    ASSERT_NE(pm, nullptr);
    // Saved because the test overwrites these values in the loaded model and in globals, where
    // later tests could see them.
    const vec3d box_max = pm->bbox_max;
    const float radius = Player_obj->radius;
    const float distance = Viewer_external_distance;

    // Radius 20 asks for more than 40 units; the box reaching 30 forward
    // gives 30 * 1.5 + 5.
    Player_obj->radius = 20.0f;
    pm->bbox_max.z = 30.0f;
    Viewer_external_distance = 40.0f;
    viewer_mode_bits = VM_EXTERNAL;
    expect_near(camera_position(player_camera_update()), along(Player_obj->pos, Player_obj->orient.fvec, 50.0f));
    // A distance beyond the ship's own needs is kept.
    Viewer_external_distance = 80.0f;
    expect_near(camera_position(player_camera_update()), along(Player_obj->pos, Player_obj->orient.fvec, 80.0f));

    // A ship at rest is chased from three radii behind, 0.75 radii above.
    viewer_mode_bits = VM_CHASE;
    Player_obj->phys_info.vel = vmd_zero_vector;
    // With the radius still 20, three radii are 60 units back and 0.75 radii are 15 units up.
    const vec3d behind = along(Player_obj->pos, Player_obj->orient.fvec, -60.0f);
    expect_near(camera_position(player_camera_update()), along(behind, Player_obj->orient.uvec, 15.0f));

    pm->bbox_max = box_max;
    Player_obj->radius = radius;
    Viewer_external_distance = distance;
}

TEST_F(PlayerCamera, FreeCameraModeGivesTheFreeCamera)
{
    Free_camera = camera_create("Free");
    viewer_mode_bits = VM_FREECAMERA;
    EXPECT_EQ(player_camera_update(), Free_camera);
    EXPECT_EQ(Viewer_object, nullptr);
    // Emptied so that a later test doesn't find this test's camera in the global.
    Free_camera = camera_handle();
}

TEST_F(PlayerCamera, MatchSpeedToggle)
{
    object* courier = GameHarness::ship_object("Courier");
    object* cargo = GameHarness::ship_object("Cargo 1");
    ASSERT_NE(courier, nullptr);
    ASSERT_NE(cargo, nullptr);
    // The first two rows start with the flag set and end with it clear whatever the target does.
    // The others start clear, and the flag comes on only for forward speed: 0.1 is not enough, and
    // a sideways velocity of 25 leaves fspeed at 0. In the last row the target is still but the
    // cargo, docked to it, moves at 12, which is enough.
    const struct {
        const char* what;
        bool flag_before;
        float target_fspeed;
        vec3d target_vel;
        float docked_fspeed;
        bool flag_after;
    } cases[] = {
        {"set flag, fast target", true, 30.0f, {0, 0, 30}, 0.0f, false},
        {"set flag, still target", true, 0.0f, {0, 0, 0}, 0.0f, false},
        {"exactly 0.1", false, 0.1f, {0, 0, 0.1f}, 0.0f, false},
        {"sliding sideways", false, 0.0f, {25, 0, 0}, 0.0f, false},
        {"backwards", false, -5.0f, {0, 0, -5}, 0.0f, false},
        {"moving forward", false, 5.0f, {0, 0, 5}, 0.0f, true},
        {"still, docked to a moving ship", false, 0.0f, {0, 0, 0}, 12.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Player_ai->target_objnum = OBJ_INDEX(courier);
        Player->flags = c.flag_before ? PLAYER_FLAGS_MATCH_TARGET : 0;
        courier->phys_info.fspeed = c.target_fspeed;
        courier->phys_info.vel = c.target_vel;
        // Written for each row, so a speed from an earlier row can't carry over.
        cargo->phys_info.fspeed = c.docked_fspeed;
        player_toggle_match_target_speed();
        EXPECT_EQ((Player->flags & PLAYER_FLAGS_MATCH_TARGET) != 0, c.flag_after);
    }
    Player->flags = 0;
}

TEST_F(PlayerCamera, ConsoleCommands)
{
    Camera_zoom_scale = 1.0f;
    EXPECT_EQ(run_console_command("camera_speed status"), "Camera zoom scale is 1.000000");
    EXPECT_FLOAT_EQ(Camera_zoom_scale, 1.0f);
    EXPECT_EQ(run_console_command("camera_speed 2.5"), "Camera zoom scale set to 2.500000");
    EXPECT_FLOAT_EQ(Camera_zoom_scale, 2.5f);
    Camera_zoom_scale = 1.0f;

    // The start value isn't assumed: two calls bring the flag back to it, so nothing needs
    // restoring.
    const int before = Show_killer_weapon;
    run_console_command("show_killer_weapon");
    EXPECT_NE(Show_killer_weapon, before);
    run_console_command("show_killer_weapon");
    EXPECT_EQ(Show_killer_weapon, before);
    EXPECT_EQ(run_console_command("show_killer_weapon status"),
        std::string("Show_killer_weapon = ") + (before ? "TRUE" : "FALSE"));
}

} // namespace
