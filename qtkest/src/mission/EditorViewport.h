// One 3D view of the mission: its free camera and eye, display switches,
// movement constraints, speeds, keyboard control, the mouse state of picking
// and dragging, its grid and its renderer. The editor owns its views; each
// view owns its renderer. It asks for redraws through the renderer's
// scheduleUpdate and reports mission changes through the editor's
// missionChanged. Main thread only.
#pragma once

#include "math/vecmat.h"
#include "physics/physics.h"

#include <memory>
#include <string>

namespace mvo {
namespace kest {
class Editor;
class IDialogProvider;
class KestRenderer;
} // namespace kest
} // namespace mvo

struct grid;

// Whether a marking box also takes waypoints; set once the engine is up.
extern bool Waypoints_box_selectable;

// What a view draws and what can be picked in it. The main window's display
// actions set the switches; the renderer and picking read them.
struct view_settings_t {
    bool heading_about_world = false; // key-step headings turn about the world's vertical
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
    // What the keyboard moves.
    enum ControlTarget { ControlCamera = 0, ControlMarked = 1, ControlViewObject = 2 };

    // Takes ownership of the renderer and hands itself to it.
    EditorViewport(mvo::kest::Editor* editor, std::unique_ptr<mvo::kest::KestRenderer>&& renderer);
    ~EditorViewport();
    EditorViewport(const EditorViewport&) = delete;
    EditorViewport& operator=(const EditorViewport&) = delete;

    // The per-idle step of the view for the editor's current object: time,
    // keyboard movement, the eye, the grid and the redraw decision.
    void idleUpdate(int currentObject);
    // The time step of idleUpdate alone; false (nothing changed) when less
    // than the minimum step has passed since the last processed update.
    bool advanceTime();

    // Keyboard movement of one pose over frame seconds; key is a key code
    // taken from the queue (the key-step path reads it).
    void moveWithControls(vec3d* pos, matrix* orient, float frametime, int key, bool is_camera);
    // The fixed steps of one key code (five times with the shift bit):
    // movement along right, up, forward and pitch, bank, heading.
    static void keyStepMotion(int key, vec3d* movement, angles* rotation);

    // Puts the camera back at its start: above and behind the origin, looking
    // ahead and 30 degrees down, with fresh physics and a fresh grid.
    void resetCameraAndGrid();
    // Applies move_speed and rotate_speed to the camera's physics.
    void applyMovementSpeed();

    // Moves the camera back along its view until every used object (only
    // the marked ones with marked_only) is on screen; nothing to frame
    // leaves the camera as it is. Objects at no finite place are left out.
    // Worked out in double; a camera place no float holds is refused with a
    // warning, and the camera stays.
    void frameObjects(bool marked_only);
    // Up along the grid's normal.
    void levelToGrid(matrix* orient) const;
    void levelControlled();
    void alignControlled();
    static void alignToAxes(matrix* orient);
    static void alignVectorToAxis(vec3d* v);
    // The space bar toggles the selection lock.
    void handleSystemKey(int key);
    void requestRedraw();
    // The camera three radii in front of the object, looking on; an object at
    // no finite place leaves the camera as it is, with a warning.
    void zoomToObject(int obj);
    // A warning box through this view's dialog provider (the editor's
    // without one), for a command that leaves things as they were.
    void showWarning(const std::string& title, const std::string& text);

    // ---- Mouse operations ----
    // The object under a screen point, -1 for none.
    int pickObject(int x, int y);
    // Toggles the marks of the objects inside the box (corners in any order).
    void toggleMarksInBox(int x1, int y1, int x2, int y2);
    // Moves the marked objects with the current object to where the ray
    // through (x, y) meets the drag plane; -1 when nothing can be dragged.
    int dragMarked(int x, int y);
    // Turns the marked objects about the current object by mouse movement;
    // -1 without a current object.
    int rotateMarked(int dx, int dy);
    void savePlacements();
    // A new object of creation_kind where the ray through (x, y) meets the
    // grid plane, marked; waypoints follow the waypoint of the packed
    // instance after (-1: new path). -1 when none is made.
    int createObjectAtCursor(int x, int y, int after);
    // The same at a position, without marks or messages.
    int createObjectAt(const vec3d* pos, int after);
    void selectDefaultCreationKind();
    // Copies of the marked objects, marked, the copy of the current object
    // current; 0, or -1 with no copy left.
    int duplicateMarked();
    // Whether the ray from start towards end hits the object (the picking
    // rules), with the point hit.
    int hitTestObject(int obj, const vec3d* start, const vec3d* end, vec3d* hit);

    std::unique_ptr<mvo::kest::KestRenderer> renderer;

    matrix last_eye_orient = vmd_identity_matrix;
    matrix last_control_orient = vmd_identity_matrix;
    int last_hover_object = -1;
    int physics_controls = 1;
    int last_frame_stamp = 0; // 16.16 seconds of the last processed update; 0 none yet
    vec3d last_eye_pos = {};
    vec3d eye_pos = {};
    vec3d last_control_pos = {};
    matrix eye_orient = vmd_identity_matrix;
    control_info controls = {};
    view_settings_t view_settings;
    int hover_object = -1;
    int edit_mode = 1; // 0 select, 1 select and move, 2 select and rotate
    matrix camera_orient = vmd_identity_matrix;
    vec3d camera_pos = {};
    physics_record camera_physics = {};
    ::grid* grid = nullptr; // this view's grid; its plane is the placement plane
    int move_speed = 1;
    int rotate_speed = 25;
    vec3d constraint = {{{1.0f, 0.0f, 1.0f}}};
    vec3d constraint_normal = {{{0.0f, 1.0f, 0.0f}}};
    bool single_axis = false;
    int view_source = 0; // 0 the camera, 1 view_object
    int view_object = -1;
    int control_target = ControlCamera;
    bool selection_lock = false;
    bool button_down = false;
    int press_object = -1;
    int duplicate_state = 0;
    int creation_kind = 0;
    bool box_marking = false;
    struct Placement {
        vec3d pos;
        matrix orient;
    };
    std::unique_ptr<Placement[]> saved_placements; // one per object slot
    vec3d saved_camera_pos = {};
    matrix saved_camera_orient = {};
    vec3d press_current_pos = {};
    bool moved = false;
    int duplicate_wing = -1;
    bool rotate_about_leader = true;
    bool orbit_selected = false;

    mvo::kest::Editor* editor;
    // Shows this view's messages; set by the main window, not owned.
    mvo::kest::IDialogProvider* dialog_provider = nullptr;

private:
    // Moves the marked objects with the current object as leader.
    void moveMarked(int leader, float frametime, int key);
    // Levels or aligns what the keyboard controls.
    void transformControlled(void (*transform)(const EditorViewport&, matrix*));
    // The point where the ray through (x, y) meets the grid plane.
    bool gridPoint(int x, int y, vec3d* out) const;
    // Shows an error box through this view's dialog provider.
    void showError(const char* text);

    std::unique_ptr<::grid> m_grid;
};
