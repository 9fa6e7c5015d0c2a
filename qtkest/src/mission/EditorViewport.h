// One 3D view of the mission: its free camera with the camera's physics and
// speeds, the dialog provider that shows the view's messages, and its
// renderer. The editor owns its views; each view owns its renderer.
#pragma once

#include "math/vecmat.h"
#include "physics/physics.h"

#include <memory>

namespace mvo {
namespace kest {
class Editor;
class IDialogProvider;
class KestRenderer;
} // namespace kest
} // namespace mvo

// Whether a marking box also takes waypoints; set once the engine is up.
extern bool Waypoints_box_selectable;

// What a view draws and what can be picked in it. The main window's display
// actions set the switches; the renderer and picking read them.
struct view_settings_t {
    bool heading_about_world = false;
    bool show_background = true;
    bool show_horizon = false;
    bool show_grid = true;
    bool show_distances = true;
    bool show_asteroid_field = true;
    bool antialiased_gridlines = false;
    bool show_coordinates = false;
    bool show_outlines = false;
    bool show_grid_positions = true;
    bool show_dock_points = false;
    bool show_player_starts = true;
    bool show_ships = true;
    // One switch per team (as many as the team table can hold), indexed by
    // the ship's team.
    bool show_team[10] = {true, true, true, true, true, true, true, true, true, true};
    bool show_ship_info = true;
    bool show_ship_models = true;
    bool show_paths = false;
    bool lighting_from_suns = false;
    bool always_show_submodels = false;
    bool show_waypoints = true;
    bool show_compass = true;
};

class EditorViewport {
public:
    // Takes ownership of the renderer and hands itself to it.
    EditorViewport(mvo::kest::Editor* editor, std::unique_ptr<mvo::kest::KestRenderer>&& renderer);
    ~EditorViewport();
    EditorViewport(const EditorViewport&) = delete;
    EditorViewport& operator=(const EditorViewport&) = delete;

    // The per-idle step of the view for the editor's current object.
    void idleUpdate(int currentObject);

    // Puts the camera back at its start: above and behind the origin, looking
    // ahead and 30 degrees down, with fresh physics.
    void resetCameraAndGrid();
    // Applies move_speed and rotate_speed to the camera's physics.
    void applyMovementSpeed();

    std::unique_ptr<mvo::kest::KestRenderer> renderer;

    vec3d camera_pos = {};
    matrix camera_orient = vmd_identity_matrix;
    physics_record camera_physics;
    control_info controls = {};

    view_settings_t view_settings;

    int move_speed = 1;
    int rotate_speed = 25;

    mvo::kest::Editor* editor;
    // Shows this view's messages; set by the main window, not owned.
    mvo::kest::IDialogProvider* dialog_provider = nullptr;
};
