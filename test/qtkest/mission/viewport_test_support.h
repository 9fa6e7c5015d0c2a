// A 3D view of an editor over an empty world, on a clock the test moves:
// helpers to place ships and waypoints, to draw a frame (which leaves the
// 3D frame open for picking) and to count redraw requests.
#pragma once

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"

#include "editor_test_support.h"

#include "math/vecmat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace editor_test {

inline vec3d v(float x, float y, float z)
{
    return vec3d{{{x, y, z}}};
}

class ViewportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The clock at a 16.16 fixed-point time (exactly, as timer_fixed_seconds
    // reads it).
    void set_time(int fixed);
    // The camera at pos with the orientation of a forward vector (identity
    // for +z), used as the eye too.
    void look(const vec3d& pos, const vec3d& forward = v(0, 0, 1));
    // A frame drawn by the view's renderer (the eye is the camera).
    void draw();

    // A committed ship of the sample class "Fixture Wedge" at pos.
    int wedge(const vec3d& pos);
    // A committed waypoint after the one of the packed instance (-1: new path).
    int waypoint_at(const vec3d& pos, int after = -1);
    int class_index(const char* name);

    mvo::kest::Editor editor;
    FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    int redraws = 0;

    bool highlight_on = false;
    object* highlight_object = nullptr;
    ship_subsys* highlight_subsys = nullptr;
};

} // namespace editor_test
