/*
 * Gives each viewport test a new view over an emptied world, with time read from a counter that
 * moves only when a test sets it. SetUp swaps that counter in and connects the renderer's update
 * requests to a count; TearDown restores the default clock and empties the world again. The
 * placing helpers commit each object before returning its index. look and draw both copy the
 * camera to the eye, so picking and drawing share one viewpoint.
 */
#include "viewport_test_support.h"

#include "io/key.h"
#include "io/timer.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionreinforcements.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "render/3d.h"
#include "ship/ship.h"

#include <QObject>

#include <cmath>

namespace editor_test {

namespace {

// The performance counter the tests move, in microseconds.
std::uint64_t Clock_microseconds = 0;

std::uint64_t test_clock()
{
    return Clock_microseconds;
}

} // namespace

void ViewportTest::SetUp()
{
    jump_node_clear_all();
    reset_world();
    Num_reinforcements = 0;
    timer_stop();
    Clock_microseconds = 0;
    timer_set_counter_source(test_clock, 1000000);
    timer_start();
    keyboard_init();
    keyboard_flush();

    // The two extra creation kinds follow the ship classes: with 5 classes, 5 is a waypoint and 6
    // a jump node.
    editor.waypointCreationKind = static_cast<int>(Ship_info.size());
    editor.jumpNodeCreationKind = editor.waypointCreationKind + 1;
    view = editor.createEditorViewport(nullptr);
    view->dialog_provider = &provider;
    editor.setActiveViewport(view);
    QObject::connect(view->renderer.get(), &mvo::kest::KestRenderer::scheduleUpdate, [this] { ++redraws; });
}

void ViewportTest::TearDown()
{
    // draw may have left a frame open, which must not reach the next test.
    if (g3_open_frames() > 0) {
        g3_finish_frame();
    }
    keyboard_flush();
    timer_stop();
    timer_set_counter_source(nullptr, 0);
    timer_start();
    jump_node_clear_all();
    reset_world();
    Num_reinforcements = 0;
}

void ViewportTest::set_time(int fixed)
{
    // Rounds up so that the time reads back unchanged: 1/65536 s is 15.26 microseconds, and 16
    // reads as 1 where 15 would read as 0.
    Clock_microseconds = static_cast<std::uint64_t>(std::ceil(static_cast<double>(fixed) * 1000000.0 / 65536.0));
    ASSERT_EQ(timer_fixed_seconds(), fixed);
}

void ViewportTest::look(const vec3d& pos, const vec3d& forward)
{
    view->camera_pos = pos;
    vm_vector_2_matrix(&view->camera_orient, &forward);
    view->eye_pos = view->camera_pos;
    view->eye_orient = view->camera_orient;
}

void ViewportTest::draw()
{
    view->eye_pos = view->camera_pos;
    view->eye_orient = view->camera_orient;
    view->renderer->drawFrame(editor.currentObject, {highlight_on, highlight_object, highlight_subsys}, false, {});
}

int ViewportTest::class_index(const char* name)
{
    const int index = ship_info_lookup(name);
    EXPECT_GE(index, 0) << name;
    return index;
}

int ViewportTest::wedge(const vec3d& pos)
{
    const int obj = editor.createShip(&vmd_identity_matrix, &pos, class_index("Fixture Wedge"));
    EXPECT_GE(obj, 0);
    obj_commit_created_objects();
    return obj;
}

int ViewportTest::waypoint_at(const vec3d& pos, int after)
{
    const int obj = editor.createWaypoint(&pos, after);
    EXPECT_GE(obj, 0);
    obj_commit_created_objects();
    return obj;
}

} // namespace editor_test
