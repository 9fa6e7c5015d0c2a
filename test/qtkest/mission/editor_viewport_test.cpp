// A 3D view's idle timing, keyboard movement, camera, framing and alignment.
#include "viewport_test_support.h"

#include "io/key.h"
#include "io/timer.h"
#include "mission/missiongrid.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "render/3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using editor_test::v;

namespace {

// Time passes here only when a test says so: each tick sets the clock and runs one update, so the
// expected steps are exact.
class ViewportIdle : public editor_test::ViewportTest {
protected:
    // One idle update at the fixed-point time.
    void tick(int fixed)
    {
        // A failed assertion in a helper leaves only the helper. The wrapper here and around the
        // calls of tick ends the test before it goes on with a wrong time.
        ASSERT_NO_FATAL_FAILURE(set_time(fixed));
        view->idleUpdate(editor.currentObject);
    }
};

// Ten seconds in fixed point, where 65536 is one second; adding 1000 to it is thus about 15 ms.
constexpr int START = 10 * 65536;

// The expected steps are fractions of a second: 2184 is a thirtieth (65536 / 30, rounded down),
// 546 is a 120th, the least step, and 16384 is a quarter, the greatest.
TEST_F(ViewportIdle, TimeAdvancesByClampedStepsAndShortTicksWait)
{
    // Missiontime is a global that other tests move on as well, so only differences from this
    // value are checked.
    const fix before = Missiontime;
    ASSERT_NO_FATAL_FAILURE(tick(START));
    // The first update takes a fixed step whatever the clock says.
    EXPECT_EQ(Missiontime - before, 2184);
    EXPECT_EQ(Frametime, 2184);
    EXPECT_EQ(view->last_frame_stamp, START);

    // 3 ms later: nothing at all changes.
    ASSERT_NO_FATAL_FAILURE(tick(START + 196));
    EXPECT_EQ(Missiontime - before, 2184);
    EXPECT_EQ(view->last_frame_stamp, START);

    // The least step counts from the last processed tick and takes the whole
    // interval, the waiting time included.
    ASSERT_NO_FATAL_FAILURE(tick(START + 545));
    // 545 is one unit short of the least step. The stamp must stay at START, or short ticks would
    // keep pushing it forward and time would never advance.
    EXPECT_EQ(view->last_frame_stamp, START);
    ASSERT_NO_FATAL_FAILURE(tick(START + 546));
    EXPECT_EQ(Missiontime - before, 2184 + 546);
    EXPECT_EQ(Frametime, 546);
    EXPECT_EQ(view->last_frame_stamp, START + 546);

    // A two-second stall advances a quarter second.
    ASSERT_NO_FATAL_FAILURE(tick(START + 546 + 2 * 65536));
    // The stall is 131072 units long, of which 16384 count, so the total comes to 19114.
    EXPECT_EQ(Missiontime - before, 2184 + 546 + 16384);
    EXPECT_EQ(Frametime, 16384);
}

TEST_F(ViewportIdle, AQuietTickAsksForNoRedrawAndSmallMovesDoNotCount)
{
    ASSERT_NO_FATAL_FAILURE(tick(START));
    ASSERT_NO_FATAL_FAILURE(tick(START + 1000));
    // The two ticks before let the view settle, so redraws asked for by the first updates are not
    // counted.
    redraws = 0;
    ASSERT_NO_FATAL_FAILURE(tick(START + 2000));
    EXPECT_EQ(redraws, 0);

    // Two moves of 0.004 tell a comparison with the last redraw from one with the last tick: the
    // latter would see 0.004 twice and never redraw during a slow drift.
    view->camera_pos.x += 0.004f;
    ASSERT_NO_FATAL_FAILURE(tick(START + 3000));
    EXPECT_EQ(redraws, 0);
    view->camera_pos.x += 0.004f; // 0.008 from the last redraw decision
    ASSERT_NO_FATAL_FAILURE(tick(START + 4000));
    EXPECT_GE(redraws, 1);

    redraws = 0;
    ASSERT_NO_FATAL_FAILURE(tick(START + 5000));
    EXPECT_EQ(redraws, 0);
    // A changed hover object is reason enough for a redraw although nothing has moved, and it asks
    // for exactly one.
    view->hover_object = 3;
    ASSERT_NO_FATAL_FAILURE(tick(START + 6000));
    EXPECT_EQ(redraws, 1);
}

TEST_F(ViewportIdle, ADeletedViewObjectGivesTheEyeBackToTheCamera)
{
    const int ship = wedge(v(0, 0, 300));
    // With view_source 1 the eye is taken from view_object, hence the ship's z of 300 below. Once
    // the ship is deleted, the next update sets the source back to 0.
    view->view_source = 1;
    view->view_object = ship;
    ASSERT_NO_FATAL_FAILURE(tick(START));
    EXPECT_EQ(view->view_source, 1);
    EXPECT_FLOAT_EQ(view->eye_pos.z, 300.0f);

    obj_delete(ship);
    ASSERT_NO_FATAL_FAILURE(tick(START + 1000));
    EXPECT_EQ(view->view_source, 0);
    EXPECT_FLOAT_EQ(view->eye_pos.z, view->camera_pos.z);

    // Keyboard control of a view object that is gone moves nothing.
    view->control_target = EditorViewport::ControlViewObject;
    const vec3d camera = view->camera_pos;
    ASSERT_NO_FATAL_FAILURE(tick(START + 2000));
    EXPECT_FLOAT_EQ(view->camera_pos.z, camera.z);
}

TEST_F(ViewportIdle, HeldTurnKeysAccumulateAndReversingRestarts)
{
    ASSERT_NO_FATAL_FAILURE(tick(START));
    keyboard_mark_key(KEY_PAD6, 1);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(tick(START + i * 1000));
    }
    // The heading is above 1 here, which the reversal below relies on: one tick changes it by no
    // more than 1, so a value that was merely counted down would still be positive after the first
    // opposite tick.
    EXPECT_GT(view->controls.heading, 1.0f);

    keyboard_mark_key(KEY_PAD6, 0);
    keyboard_mark_key(KEY_PAD4, 1);
    ASSERT_NO_FATAL_FAILURE(tick(START + 6000));
    EXPECT_LT(view->controls.heading, 0.0f);
    // One tick from zero stays within -1, and the second goes past it, so turning the other way
    // builds up again from nothing.
    EXPECT_GE(view->controls.heading, -1.0f);
    ASSERT_NO_FATAL_FAILURE(tick(START + 7000));
    EXPECT_LT(view->controls.heading, -1.0f);
    keyboard_mark_key(KEY_PAD4, 0);
}

TEST_F(ViewportIdle, KeysHeldWithAModifierMoveNothing)
{
    for (int modifier : {KEY_LSHIFT, KEY_RSHIFT, KEY_LALT, KEY_RALT, KEY_LCTRL, KEY_RCTRL, KEY_LAPOSTRO}) {
        SCOPED_TRACE(modifier);
        keyboard_flush();
        view->resetCameraAndGrid();
        // Each later round sets the clock back to START, while the round before left the stamp at
        // START + 10000; clearing it keeps the update from seeing time run backwards.
        view->last_frame_stamp = 0;
        const vec3d start = view->camera_pos;
        const matrix orient = view->camera_orient;
        // This tick passes with no key down, so the first fixed step is over before the keys are
        // held.
        ASSERT_NO_FATAL_FAILURE(tick(START));
        keyboard_mark_key(modifier, 1);
        keyboard_mark_key(KEY_A, 1);
        keyboard_mark_key(KEY_PAD6, 1);
        for (int i = 1; i <= 5; ++i) {
            ASSERT_NO_FATAL_FAILURE(tick(START + i * 2000));
        }
        EXPECT_FLOAT_EQ(view->camera_pos.z, start.z);
        // The A key would show in the position and the keypad 6 key in the heading, so both are
        // compared.
        EXPECT_FLOAT_EQ(view->camera_orient.fvec.x, orient.fvec.x);
        keyboard_mark_key(KEY_A, 0);
        keyboard_mark_key(KEY_PAD6, 0);
        keyboard_mark_key(modifier, 0);
    }

    // Without the modifier the same keys fly the camera forward, also right
    // after a reset.
    keyboard_flush();
    view->resetCameraAndGrid();
    view->last_frame_stamp = 0;
    const vec3d start = view->camera_pos;
    ASSERT_NO_FATAL_FAILURE(tick(START));
    keyboard_mark_key(KEY_A, 1);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_NO_FATAL_FAILURE(tick(START + i * 2000));
    }
    EXPECT_GT(view->camera_pos.z, start.z);
    keyboard_mark_key(KEY_A, 0);
}

// The angles are listed as pitch, bank, heading. Keypad 4 with shift must thus give a heading of
// -0.1 * 5 = -0.5, and a key without a motion, such as Q, must give zeros.
TEST_F(ViewportIdle, TheKeyStepPathMovesByFixedStepsAndFiveTimesWithShift)
{
    const struct {
        int key;
        vec3d move;
        angles turn;
    } cases[] = {
        {KEY_A, v(0, 0, 1), {0, 0, 0}},
        {KEY_Z, v(0, 0, -1), {0, 0, 0}},
        {KEY_PAD3, v(1, 0, 0), {0, 0, 0}},
        {KEY_PAD1, v(-1, 0, 0), {0, 0, 0}},
        {KEY_PADMINUS, v(0, 1, 0), {0, 0, 0}},
        {KEY_PADPLUS, v(0, -1, 0), {0, 0, 0}},
        {KEY_PAD8, v(0, 0, 0), {-0.1f, 0, 0}},
        {KEY_PAD2, v(0, 0, 0), {0.1f, 0, 0}},
        {KEY_PAD7, v(0, 0, 0), {0, -0.1f, 0}},
        {KEY_PAD9, v(0, 0, 0), {0, 0.1f, 0}},
        {KEY_PAD4, v(0, 0, 0), {0, 0, -0.1f}},
        {KEY_PAD6, v(0, 0, 0), {0, 0, 0.1f}},
        {KEY_Q, v(0, 0, 0), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        for (int shift : {0, KEYMOD_SHIFT}) {
            SCOPED_TRACE(c.key | shift);
            const float k = shift ? 5.0f : 1.0f;
            // Left unset on purpose of the check: keyStepMotion has to write each component, the
            // zero ones included.
            vec3d move;
            angles turn;
            EditorViewport::keyStepMotion(c.key | shift, &move, &turn);
            EXPECT_FLOAT_EQ(move.x, c.move.x * k);
            EXPECT_FLOAT_EQ(move.y, c.move.y * k);
            EXPECT_FLOAT_EQ(move.z, c.move.z * k);
            EXPECT_FLOAT_EQ(turn.p, c.turn.p * k);
            EXPECT_FLOAT_EQ(turn.b, c.turn.b * k);
            EXPECT_FLOAT_EQ(turn.h, c.turn.h * k);
        }
    }

    // A queued key moves the camera along the grid's axes.
    view->physics_controls = 0;
    ASSERT_NO_FATAL_FAILURE(tick(START));
    const vec3d start = view->camera_pos;
    keyboard_mark_key(KEY_LSHIFT, 1);
    keyboard_mark_key(KEY_A, 1);
    // One queued key per update: the shift key's own, then A with the shift bit.
    ASSERT_NO_FATAL_FAILURE(tick(START + 1000));
    // This update used up the shift key's own entry, so the camera has not moved yet; the next one
    // takes A with shift and moves 1 * 5 along z.
    EXPECT_FLOAT_EQ(view->camera_pos.z, start.z);
    ASSERT_NO_FATAL_FAILURE(tick(START + 2000));
    EXPECT_FLOAT_EQ(view->camera_pos.z, start.z + 5.0f);
    EXPECT_FLOAT_EQ(view->camera_pos.y, start.y);
    keyboard_mark_key(KEY_A, 0);
    keyboard_mark_key(KEY_LSHIFT, 0);
}

TEST_F(ViewportIdle, TheSpaceBarTogglesTheSelectionLock)
{
    ASSERT_NO_FATAL_FAILURE(tick(START));
    keyboard_mark_key(KEY_SPACEBAR, 1);
    // The key is already up again when the update runs, so the toggle has to come from the queued
    // press and not from the key's held state.
    keyboard_mark_key(KEY_SPACEBAR, 0);
    ASSERT_NO_FATAL_FAILURE(tick(START + 1000));
    EXPECT_TRUE(view->selection_lock);
    view->handleSystemKey(KEY_SPACEBAR);
    EXPECT_FALSE(view->selection_lock);
}

TEST_F(ViewportIdle, KeyboardMovesTheMarkedObjectsWithTheCurrentOne)
{
    const int lead = wedge(v(0, 0, 0));
    const int other = wedge(v(10, 0, 0));
    editor.setObjectMarked(lead);
    editor.setObjectMarked(other);
    editor.selectCurrentObject(lead);
    view->control_target = EditorViewport::ControlMarked;
    view->rotate_about_leader = false;
    // Made after the marking and selecting, so a "changed" line found at the end was caused by the
    // ticks.
    editor_test::SignalLog log(editor);
    ASSERT_NO_FATAL_FAILURE(tick(START));
    keyboard_mark_key(KEY_A, 1);
    for (int i = 1; i <= 10; ++i) {
        ASSERT_NO_FATAL_FAILURE(tick(START + i * 2000));
    }
    keyboard_mark_key(KEY_A, 0);
    const float moved = Objects[lead].pos.z;
    EXPECT_GT(moved, 0.0f);
    // Both ships move by the same offset: the z values agree, and the gap of 10 in x is kept.
    EXPECT_NEAR(Objects[other].pos.z, moved, 1e-3f);
    EXPECT_FLOAT_EQ(Objects[other].pos.x, 10.0f);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "changed"), log.lines.end());
}

using ViewportCamera = editor_test::ViewportTest;

TEST_F(ViewportCamera, ResetPutsTheCameraAboveAndBehindLookingThirtyDegreesDown)
{
    view->camera_pos = v(1, 2, 3);
    view->resetCameraAndGrid();
    EXPECT_FLOAT_EQ(view->camera_pos.x, 0.0f);
    EXPECT_FLOAT_EQ(view->camera_pos.y, 150.0f);
    EXPECT_FLOAT_EQ(view->camera_pos.z, -200.0f);
    // The forward vector has length 1, so its y of -0.5 gives asin(0.5) = 0.5236, which is 30
    // degrees in radians.
    EXPECT_NEAR(std::asin(-view->camera_orient.fvec.y), 0.5235988f, 1e-5f);
    EXPECT_NEAR(view->camera_orient.fvec.x, 0.0f, 1e-6f);
    ASSERT_NE(view->grid, nullptr);
    EXPECT_EQ(view->grid->nrows, 100);
    EXPECT_EQ(view->grid->ncols, 100);
    EXPECT_FLOAT_EQ(view->grid->orient.uvec.y, 1.0f);
    // Placed under the camera: squares of ten at its height of 150.
    EXPECT_FLOAT_EQ(view->grid->square_size, 10.0f);
    EXPECT_FLOAT_EQ(view->camera_physics.max_vel.z, 5.0f);
    EXPECT_FLOAT_EQ(view->camera_physics.max_rotvel.x, 1.5f);
}

// The limits are the defaults times move_speed / 3 and rotate_speed / 30, so 5 and 50 both scale
// by 5/3. The expected values start from fresh defaults, not from the camera, whose limits may be
// scaled already.
TEST_F(ViewportCamera, SpeedsScaleTheCamerasLimits)
{
    physics_record defaults;
    physics_info_defaults(&defaults);
    view->move_speed = 5;
    view->rotate_speed = 50;
    view->applyMovementSpeed();
    EXPECT_FLOAT_EQ(view->camera_physics.max_vel.z, defaults.max_vel.z * 5.0f / 3.0f);
    EXPECT_FLOAT_EQ(view->camera_physics.max_vel.x, defaults.max_vel.x * 5.0f / 3.0f);
    EXPECT_FLOAT_EQ(view->camera_physics.max_rear_vel, defaults.max_rear_vel * 5.0f / 3.0f);
    EXPECT_FLOAT_EQ(view->camera_physics.max_rotvel.y, defaults.max_rotvel.y * 50.0f / 30.0f);
    // 9 is 1 + 8: the masked value is compared with 9 because a plain test for nonzero would pass
    // with only one of the two bits set.
    EXPECT_EQ(view->camera_physics.flags & 9u, 9u);
}

// Size decides and the sign is kept. On a tie the later axis wins: y over x in the first case, z
// over both in the second. The zero vector has no largest axis and becomes +z, so the result is a
// unit vector even then.
TEST_F(ViewportCamera, VectorsAlignToTheirLargestAxis)
{
    const struct {
        vec3d in;
        vec3d out;
    } cases[] = {
        {v(0.5f, 0.5f, 0.2f), v(0, 1, 0)},
        {v(0.5f, 0.5f, 0.5f), v(0, 0, 1)},
        {v(-0.7f, 0.1f, 0.1f), v(-1, 0, 0)},
        {v(0.1f, -0.9f, 0.3f), v(0, -1, 0)},
        {v(0, 0, 0), v(0, 0, 1)},
        {v(0.2f, 0.1f, -0.3f), v(0, 0, -1)},
    };
    for (const auto& c : cases) {
        vec3d x = c.in;
        EditorViewport::alignVectorToAxis(&x);
        EXPECT_EQ(x.x, c.out.x);
        EXPECT_EQ(x.y, c.out.y);
        EXPECT_EQ(x.z, c.out.z);
    }

    matrix m;
    const vec3d forward = v(0.2f, 0.1f, 0.97f);
    vm_vector_2_matrix(&m, &forward);
    EditorViewport::alignToAxes(&m);
    // z is the largest part of the forward vector, so the result is the identity. Up and right are
    // checked as well because a matrix with only forward aligned could still be rolled.
    EXPECT_NEAR(m.fvec.z, 1.0f, 1e-6f);
    EXPECT_NEAR(m.uvec.y, 1.0f, 1e-6f);
    EXPECT_NEAR(m.rvec.x, 1.0f, 1e-6f);
}

TEST_F(ViewportCamera, LevellingPutsUpAlongTheGridNormal)
{
    const vec3d forward = v(0.3f, 0.4f, 0.8f);
    vm_vector_2_matrix(&view->camera_orient, &forward);
    view->levelControlled();
    // The view pitched upward before (0.4 of a length of 0.94). Up at 1 along y and forward at 0
    // along y together say that pitch and roll are both gone.
    EXPECT_NEAR(view->camera_orient.uvec.y, 1.0f, 1e-5f);
    EXPECT_NEAR(view->camera_orient.fvec.y, 0.0f, 1e-5f);
}

TEST_F(ViewportCamera, FramingPutsEveryConsideredObjectOnScreen)
{
    wedge(v(0, 0, 0));
    const int far = wedge(v(900, 300, -400));
    wedge(v(-500, -50, 1200));
    look(v(0, 0, -50));
    view->frameObjects(false);
    // The points below are projected with the open frame's eye, so a frame has to be drawn after
    // the camera has moved.
    draw();
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        view_vertex p;
        g3_vertex_from_world(&p, &ptr->pos);
        g3_vertex_to_screen(&p);
        // A code of 0 means that the point lies outside none of the view's edges. The ship at z =
        // -400 was behind the eye at z = -50 before the framing.
        EXPECT_EQ(p.codes, 0) << OBJ_INDEX(ptr);
    }

    // Marked only: the view closes in on the one marked ship.
    editor.setObjectMarked(far);
    editor.selectCurrentObject(far);
    view->frameObjects(true);
    // The nearest other ship is about 1030 away, so a camera within 100 cannot have been placed to
    // take in the unmarked ones.
    EXPECT_LT(vm_vec_dist(&view->camera_pos, &Objects[far].pos), 100.0f);

    // Nothing to frame leaves the camera where it is.
    editor.clearAllMarks();
    const vec3d before = view->camera_pos;
    view->frameObjects(true);
    EXPECT_FLOAT_EQ(view->camera_pos.x, before.x);
    EXPECT_FLOAT_EQ(view->camera_pos.z, before.z);
}

TEST_F(ViewportCamera, LevellingAndAligningActOnWhatTheKeyboardControls)
{
    const int a = wedge(v(0, 0, 0));
    const int b = wedge(v(20, 0, 0));
    const int c = wedge(v(40, 0, 0));
    const vec3d tilted = v(0.3f, 0.4f, 0.8f);
    for (int obj : {a, b, c}) {
        vm_vector_2_matrix(&Objects[obj].orient, &tilted);
    }
    editor.setObjectMarked(a);
    editor.setObjectMarked(b);
    const matrix camera = view->camera_orient;

    // The marked objects, with one change told.
    view->control_target = EditorViewport::ControlMarked;
    editor_test::SignalLog log(editor);
    view->levelControlled();
    // Comparing the whole log shows that two turned objects give a single signal, and that no
    // other signal comes with it.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed"}));
    for (int obj : {a, b}) {
        EXPECT_NEAR(Objects[obj].orient.uvec.y, 1.0f, 1e-5f) << obj;
    }
    // The unmarked ship keeps its tilt: its up vector has a y of about 0.91, clearly below the
    // 0.99 that would mean it was levelled too.
    EXPECT_LT(Objects[c].orient.uvec.y, 0.99f);
    EXPECT_FLOAT_EQ(view->camera_orient.fvec.z, camera.fvec.z);

    // Viewing from an object, camera control turns that object.
    view->control_target = EditorViewport::ControlCamera;
    view->view_source = 1;
    view->view_object = c;
    view->alignControlled();
    EXPECT_NEAR(Objects[c].orient.fvec.z, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(view->camera_orient.fvec.z, camera.fvec.z);
}

TEST_F(ViewportCamera, ZoomingPutsTheCameraThreeRadiiBeforeTheObject)
{
    const int obj = wedge(v(100, 20, 300));
    redraws = 0;
    view->zoomToObject(obj);
    vec3d expected;
    // The offset runs backwards along the current view direction, so zooming keeps the camera's
    // orientation and brings the object to the middle of the view.
    vm_vec_scale_add(&expected, &Objects[obj].pos, &view->camera_orient.fvec, -3.0f * Objects[obj].radius);
    EXPECT_NEAR(vm_vec_dist(&view->camera_pos, &expected), 0.0f, 1e-3f);
    EXPECT_EQ(redraws, 1);
}

// A place that is no finite number (a file may give one, and it is kept as
// read) is left out of every view command: the camera stays a number.
TEST_F(ViewportCamera, ViewCommandsLeaveOutPlacesThatAreNoFiniteNumber)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int near_ship = wedge(v(0, 0, 0));
    wedge(v(100, 0, 0));
    const int undefined = wedge(v(nan, 0, 0));
    const int infinite = wedge(v(0, -inf, inf));
    const auto finite_camera = [this]() {
        return vm_vec_is_finite(&view->camera_pos) && std::isfinite(view->camera_orient.fvec.x) &&
               std::isfinite(view->camera_orient.fvec.y) && std::isfinite(view->camera_orient.fvec.z);
    };
    look(v(0, 0, -50));

    view->frameObjects(false);
    EXPECT_TRUE(finite_camera());
    // The two finite ships lie 100 apart, so a camera within 1000 shows that they alone were
    // framed.
    EXPECT_LT(vm_vec_dist(&view->camera_pos, &Objects[near_ship].pos), 1000.0f);

    for (int obj : {undefined, infinite}) {
        SCOPED_TRACE(obj);
        editor.clearAllMarks();
        editor.setObjectMarked(obj);
        editor.selectCurrentObject(obj);
        const vec3d before = view->camera_pos;
        view->frameObjects(true);
        view->zoomToObject(obj);
        EXPECT_TRUE(finite_camera());
        // Compared byte by byte, so that even the smallest change made by either of the two
        // commands is found.
        EXPECT_EQ(std::memcmp(&before, &view->camera_pos, sizeof(before)), 0);
    }
    EXPECT_TRUE(std::isnan(Objects[undefined].pos.x)) << "the place is kept as read";
}

} // namespace
