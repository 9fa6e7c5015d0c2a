/*
 * These tests drive cameras through handles and check the view that compute_view returns. Time
 * moves only when a test advances stamp_ticker, so timed moves and zooms can be checked at exact
 * moments. Hosts and targets are real entries in Objects, while ship turrets are replaced by
 * hooks. Cameras, objects, the viewer bits and the HUD flag are all global, so the fixture resets
 * them on both sides of every test.
 */
#include "camera/camera.h"

#include "gamesequence/gamesequence.h"
#include "graphics/gr_options.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "kest_testing.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        camera_clear_all();
        stamp_reset();
        obj_init();
        viewer_mode_bits = 0;
        Hud_shown = 1;
        Cutscene_camera_displays_hud = false;
        Camera_ship_hooks = camera_ship_hooks{};
    }
    void TearDown() override
    {
        // Leaves the camera view while the cameras still exist, and only then deletes them.
        camera_reset_current();
        camera_clear_all();
        stamp_reset();
        viewer_mode_bits = 0;
        Hud_shown = 1;
        Cutscene_camera_displays_hud = false;
        Camera_ship_hooks = camera_ship_hooks{};
        obj_init();
    }

    // Milliseconds, whereas the times given to moves and zooms are in seconds.
    static void advance(int ms) { stamp_ticker += ms; }

    static int make_object(int type, const vec3d& pos, const matrix* orient = nullptr)
    {
        const int objnum = obj_create(type, -1, 0, orient, &pos, 1.0f, {});
        EXPECT_GE(objnum, 0);
        // Commits the new object right away, so that the caller can use its number in Objects at
        // once.
        obj_commit_created_objects();
        return objnum;
    }

    static vec3d position_of(camera* cam)
    {
        vec3d pos;
        // Either result of compute_view may be null when it is not wanted.
        cam->compute_view(&pos, nullptr);
        return pos;
    }
};

void expect_vec_near(const vec3d& a, const vec3d& b, float tol = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, FirstCameraHasSignatureZeroAndStaleHandlesResolveToNothing)
{
    const camera_handle first = camera_create("intro");
    // Zero is a proper signature, so a handle cannot be judged by whether its signature is
    // nonzero.
    EXPECT_EQ(first.get_signature(), 0);
    EXPECT_EQ(first.get_index(), 0u);
    EXPECT_TRUE(camera_handle(0, 0).is_valid());
    EXPECT_EQ(camera_handle(0, 0).get_camera(), Cameras[0]);

    const camera_handle second = camera_create("outro");
    EXPECT_EQ(second.get_signature(), 1);
    // The arguments are the signature and then the slot index. Slot 1 holds signature 1, so
    // signature 0 does not match there.
    EXPECT_FALSE(camera_handle(0, 1).is_valid()); // wrong signature for the slot
    EXPECT_FALSE(camera_handle(1, 7).is_valid()); // out of range
    EXPECT_FALSE(camera_handle().is_valid());
    EXPECT_EQ(camera_count(), 2);
    EXPECT_EQ(camera_handle_by_index(1), second);
    EXPECT_EQ(camera_handle_by_index(2), camera_handle());

    // A slot emptied by its owner leaves a stale handle behind.
    delete Cameras[0];
    // The slot has to be set to null by hand, because delete leaves the old pointer in the array.
    // The count stays at 2 since it counts slots, not living cameras.
    Cameras[0] = nullptr;
    EXPECT_FALSE(first.is_valid());
    EXPECT_EQ(camera_handle_by_index(0), camera_handle());
    EXPECT_EQ(camera_count(), 2);
}

TEST_F(CameraTest, UnnamedCamerasShareANameAndLookupFindsTheFirstInAnyCase)
{
    const camera_handle a = camera_create();
    camera_create();
    EXPECT_STREQ(Cameras[0]->get_name(), "Camera -1");
    EXPECT_STREQ(Cameras[1]->get_name(), "Camera -1");
    // Both cameras bear this name, and the search returns the one in the lowest slot.
    EXPECT_EQ(camera_lookup("CAMERA -1"), a);
    EXPECT_EQ(camera_lookup("nobody"), camera_handle());

    // Names are cut to 31 characters.
    camera_create("a-camera-name-that-runs-past-thirty-one");
    EXPECT_STREQ(Cameras[2]->get_name(), "a-camera-name-that-runs-past-th");
}

TEST_F(CameraTest, ThreeZeroTimesSetThePositionAtOnce)
{
    camera* cam = camera_create("c").get_camera();
    const vec3d where = {10.0f, -3.0f, 250.5f};
    cam->move_to(&where, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(cam->get_flags() & CAM_STATIONARY_POS);
    advance(5000);
    const vec3d got = position_of(cam);
    // Compared exactly: a position set at once is stored as given and does not pass through any
    // motion arithmetic.
    EXPECT_EQ(got.x, where.x);
    EXPECT_EQ(got.y, where.y);
    EXPECT_EQ(got.z, where.z);

    // A camera created with a position is static at it.
    const camera_handle made = camera_create("d", &where);
    EXPECT_TRUE(made.get_camera()->get_flags() & CAM_STATIONARY_POS);
    expect_vec_near(position_of(made.get_camera()), where, 0.0f);
}

TEST_F(CameraTest, TimedMoveFollowsTheTickerAndStandsWithIt)
{
    camera* cam = camera_create("c").get_camera();
    const vec3d goal = {100.0f, 0.0f, -40.0f};
    // Two seconds in all, with half a second each for speeding up and slowing down.
    cam->move_to(&goal, 2.0f, 0.5f, 0.5f);
    EXPECT_FALSE(cam->get_flags() & CAM_STATIONARY_POS);

    // The ticker stands still: the move stays at its start.
    for (int i = 0; i < 3; ++i) {
        expect_vec_near(position_of(cam), vmd_zero_vector, 0.0f);
    }

    advance(1000);
    const vec3d half = position_of(cam);
    // The two ramps are equally long, so half the time covers half the way: 50 of 100 and -20 of
    // -40.
    EXPECT_NEAR(half.x, 50.0f, 1e-3f);
    EXPECT_NEAR(half.z, -20.0f, 1e-3f);

    advance(1000);
    expect_vec_near(position_of(cam), goal);
    advance(3000);
    expect_vec_near(position_of(cam), goal);

    // A stop without a position slows from the current speed; at rest it
    // stays where it is.
    cam->move_to(nullptr, 1.0f, 1.0f);
    advance(2000);
    expect_vec_near(position_of(cam), goal);
}

TEST_F(CameraTest, ZoomToNothingStopsTheRunningZoomWithoutStartingOne)
{
    camera* cam = camera_create("c").get_camera();
    EXPECT_FLOAT_EQ(cam->current_fov(), Gr_default_fov);

    cam->zoom_to(0.5f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(cam->get_flags() & CAM_STATIONARY_FOV);
    EXPECT_FLOAT_EQ(cam->current_fov(), 0.5f);

    cam->zoom_to(1.5f, 4.0f, 1.0f, 1.0f);
    EXPECT_FALSE(cam->get_flags() & CAM_STATIONARY_FOV);
    advance(2000);
    const float mid = cam->current_fov();
    EXPECT_GT(mid, 0.5f);
    EXPECT_LT(mid, 1.5f);

    // Zero is not a goal here but a request to stop, made while the zoom is still widening.
    cam->zoom_to(0.0f, 2.0f, 1.0f, 1.0f);
    EXPECT_FALSE(cam->get_flags() & CAM_STATIONARY_FOV);
    advance(5000);
    const float settled = cam->current_fov();
    // Coasting to rest goes on past the middle and never turns toward 0.
    EXPECT_GT(settled, mid);
    advance(5000);
    // A second wait with no change shows that the zoom has really come to rest and was not just
    // read on its way.
    EXPECT_FLOAT_EQ(cam->current_fov(), settled);

    // From rest the stop keeps the value.
    camera* still = camera_create("s").get_camera();
    still->zoom_to(0.0f, 2.0f, 1.0f, 1.0f);
    advance(3000);
    EXPECT_FLOAT_EQ(still->current_fov(), Gr_default_fov);
}

TEST_F(CameraTest, FacingAPointTurnsTowardItAndFacingItselfWarns)
{
    const vec3d at = {5.0f, 5.0f, 5.0f};
    camera* cam = camera_create("c", &at).get_camera();

    // Differs from the camera's position in z alone, so the direction is exactly (0, 0, 1).
    const vec3d ahead = {5.0f, 5.0f, 50.0f};
    cam->face_point(&ahead);
    matrix ori;
    cam->compute_view(nullptr, &ori);
    expect_vec_near(ori.fvec, {0.0f, 0.0f, 1.0f});

    const vec3d right = {50.0f, 5.0f, 5.0f};
    cam->face_point(&right);
    cam->compute_view(nullptr, &ori);
    expect_vec_near(ori.fvec, {1.0f, 0.0f, 0.0f});

    {
        kest::testing::ScopedExceptionMode exceptions;
        try {
            cam->face_point(&at);
            // Reached only if face_point returned without throwing, which would otherwise let the
            // test pass unnoticed.
            ADD_FAILURE() << "no warning";
        } catch (const os::dialogs::WarningException& e) {
            EXPECT_NE(std::string(e.what()).find("Camera tried to point to self"), std::string::npos);
        }
    }
    matrix kept;
    cam->compute_view(nullptr, &kept);
    // The refused call leaves the orientation from the last good one in place.
    expect_vec_near(kept.fvec, {1.0f, 0.0f, 0.0f});
}

TEST_F(CameraTest, CurrentCameraSwitchesTheViewBitAndTheHud)
{
    const camera_handle cam = camera_create("c");
    // A handle that resolves to no camera is refused before anything changes: neither the view bit
    // nor the current camera is touched.
    EXPECT_FALSE(camera_set_current(camera_handle(5, 9)));
    EXPECT_EQ(viewer_mode_bits, 0);
    EXPECT_EQ(camera_get_current(), camera_handle());

    EXPECT_TRUE(camera_set_current(cam));
    EXPECT_EQ(viewer_mode_bits, VM_CAMERA);
    EXPECT_EQ(camera_get_current(), cam);
    EXPECT_EQ(Hud_shown, 0);
    // A second switch keeps the copy taken first.
    EXPECT_TRUE(camera_set_current(cam));
    camera_reset_current();
    EXPECT_EQ(viewer_mode_bits, 0);
    EXPECT_EQ(Hud_shown, 1);
    EXPECT_EQ(camera_get_current(), cam); // reset leaves the handle

    // The game setting keeps the HUD.
    Cutscene_camera_displays_hud = true;
    EXPECT_TRUE(camera_set_current(cam));
    EXPECT_EQ(Hud_shown, 1);
    camera_reset_current();

    // Deleting the current camera forgets it.
    delete Cameras[0];
    Cameras[0] = nullptr;
    EXPECT_EQ(camera_get_current(), camera_handle());
}

TEST_F(CameraTest, HostCarriesThePositionAndOrientation)
{
    matrix turned;
    const vec3d fwd = {1.0f, 0.0f, 0.0f};
    vm_vector_2_matrix(&turned, &fwd);
    // The host faces along x, so an offset of 10 along its own z axis ends up at x = 110 in the
    // world.
    const int host = make_object(OBJ_POINT, {100.0f, 0.0f, 0.0f}, &turned);

    camera* cam = camera_create("c").get_camera();
    const vec3d offset = {0.0f, 0.0f, 10.0f};
    cam->move_to(&offset, 0.0f, 0.0f, 0.0f);
    cam->set_object_host(&Objects[host]);
    EXPECT_EQ(cam->get_object_host(), &Objects[host]);

    vec3d pos;
    matrix ori;
    cam->compute_view(&pos, &ori);
    // The offset is taken in the host's frame: 10 ahead of it.
    expect_vec_near(pos, {110.0f, 0.0f, 0.0f});
    expect_vec_near(ori.fvec, turned.fvec);

    // A target turns the view toward itself.
    const int target = make_object(OBJ_POINT, {110.0f, 50.0f, 0.0f});
    cam->set_object_target(&Objects[target]);
    cam->compute_view(&pos, &ori);
    expect_vec_near(ori.fvec, {0.0f, 1.0f, 0.0f});

    // Deleted objects no longer count: the static position stays where the
    // host last carried it.
    obj_delete(host);
    obj_delete(target);
    EXPECT_EQ(cam->get_object_host(), nullptr);
    EXPECT_EQ(cam->get_object_target(), nullptr);
    cam->compute_view(&pos, &ori);
    expect_vec_near(pos, {110.0f, 0.0f, 0.0f});
    // With host and target gone, the camera's own orientation counts again, and that was never
    // set.
    expect_vec_near(ori.fvec, vmd_identity_matrix.fvec);
}

struct turret_call {
    const object* objp;
    int submodel;
};
// Lives outside the test so that the hook, a lambda without captures, can reach it. The test
// clears it first.
std::vector<turret_call> Turret_calls;

TEST_F(CameraTest, TurretViewOnlyForSubmodelsAboveZero)
{
    Turret_calls.clear();
    // Claims a turret on every submodel, so that only the submodel number can decide whether the
    // gun position is asked for.
    Camera_ship_hooks.ship_has_turret_on = [](const object*, int) { return true; };
    Camera_ship_hooks.turret_gun_world_position = [](const object* objp, int submodel, vec3d* pos, vec3d* dir) {
        Turret_calls.push_back({objp, submodel});
        *pos = {1.0f, 2.0f, 3.0f};
        *dir = {0.0f, 1.0f, 0.0f};
        return true;
    };
    const int ship = make_object(OBJ_SHIP, {0.0f, 0.0f, 0.0f});

    camera* cam = camera_create("c").get_camera();
    cam->set_object_host(&Objects[ship], 0);
    vec3d pos;
    matrix ori;
    cam->compute_view(&pos, &ori);
    EXPECT_TRUE(Turret_calls.empty());

    cam->set_object_host(&Objects[ship], 2);
    cam->compute_view(&pos, &ori);
    ASSERT_EQ(Turret_calls.size(), 1u);
    EXPECT_EQ(Turret_calls[0].submodel, 2);
    // The hook reported 1.0: the view position is shifted by 0.0001 in x, and y is left as it was.
    EXPECT_FLOAT_EQ(pos.x, 1.0001f);
    EXPECT_FLOAT_EQ(pos.y, 2.0f);
    expect_vec_near(ori.fvec, {0.0f, 1.0f, 0.0f});
}

TEST_F(CameraTest, StaticOrientationIsAnOffsetFromTheHost)
{
    matrix turned;
    const vec3d fwd = {1.0f, 0.0f, 0.0f};
    vm_vector_2_matrix(&turned, &fwd);
    const int host = make_object(OBJ_POINT, {0.0f, 0.0f, 0.0f}, &turned);

    camera* cam = camera_create("c").get_camera();
    matrix up_look;
    const vec3d up = {0.0f, 1.0f, 0.0f};
    const vec3d back = {0.0f, 0.0f, -1.0f};
    // Looks along y with -z as its up direction, so a turn by the host about y leaves the view
    // direction alone and shows only in the up vector.
    vm_vector_2_matrix(&up_look, &up, &back);
    cam->rotate_to(&up_look);
    matrix ori;
    cam->compute_view(nullptr, &ori);
    expect_vec_near(ori.fvec, up); // no host: as set

    cam->set_object_host(&Objects[host]);
    cam->compute_view(nullptr, &ori);
    // The host's frame turns the set orientation: its up is still up.
    expect_vec_near(ori.fvec, up);
    // The host's turn takes z to x, so the set up vector (0, 0, -1) becomes (-1, 0, 0).
    expect_vec_near(ori.uvec, {-1.0f, 0.0f, 0.0f});
}

} // namespace
