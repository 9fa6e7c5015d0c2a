/*
 * Drives one view between redraws: it turns elapsed time and keys into movement, works out the
 * eye, and frames, levels or aligns on command. idleUpdate is the centre: advanceTime decides
 * whether the tick counts, one key is taken from the queue, moveWithControls moves the camera, the
 * marked objects or the viewed object, and the eye, the grid and the redraw decision follow from
 * the new poses. Camera and moved objects share camera_physics and controls, so motion built up on
 * one target carries over when the target changes. Far places are worked out in double, and
 * toFloat can refuse the result.
 */
#include "mission/EditorViewport.h"

#include "mission/Editor.h"
#include "mission/IDialogProvider.h"
#include "mission/KestRenderer.h"
#include "mission/places.h"
#include "mission/util.h"

#include "KestApplication.h"

#include "globalincs/pstypes.h"
#include "io/key.h"
#include "io/timer.h"
#include "mission/missiongrid.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship_lookup.h"

#include <QPointer>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "iff_defs/iff_defs.h"

using mvo::kest::length;
using mvo::kest::outsideView;
using mvo::kest::Place;
using mvo::kest::toFloat;
using mvo::kest::toPlace;

// The header writes the array size as a plain number, and team_shown takes its bound from that
// array. If MAX_IFFS grew alone, ships of the added teams would count as not shown and could not
// be picked.
static_assert(sizeof(view_settings_t::show_team) / sizeof(bool) == MAX_IFFS, "one switch per possible team");

bool Waypoints_box_selectable = false;

namespace {

// Idle time steps in 16.16 seconds: the first, the largest and the least.
constexpr int FIRST_STEP = 0x888;
// 0x4000 / 65536 is 0.25 s: after a long pause the mission time and the movement advance by a
// quarter of a second at most.
constexpr int MAX_STEP = 0x4000;
// 0x222 is 546 / 65536, about 1/120 s.
constexpr int MIN_STEP = 0x222;

// Strips the modifier bits, so that a key pressed with shift still finds its case in
// keyStepMotion.
constexpr int KEY_CODE_MASK = 0xFF;

// Callers compare with the last recorded place, not with the last tick, so a slow drift adds up
// until it passes the limit and is drawn.
bool positions_differ(const vec3d& a, const vec3d& b)
{
    return vm_vec_dist(&a, &b) > 0.005f;
}

// A box with an OK button through the view's dialog provider, the editor's
// without one.
void show_ok_box(const EditorViewport& view, mvo::kest::DialogType type, const std::string& title,
                 const std::string& text)
{
    if (view.dialog_provider != nullptr) {
        view.dialog_provider->showButtonDialog(type, title, text, {mvo::kest::MessageButton::Ok});
    } else {
        view.editor->showButtonDialog(type, title, text, {mvo::kest::MessageButton::Ok});
    }
}

// A pose passes both tests before it is moved or used as the eye. A NaN would spread into whatever
// is computed from it, and since it compares false in the two change tests, no redraw would follow
// either.
bool has_finite_pose(const object& objp)
{
    return vm_vec_is_finite(&objp.pos) && is_valid_matrix(&objp.orient);
}

bool orientations_differ(const matrix& a, const matrix& b)
{
    // For unit axes the dot product is the cosine of the angle between old and new. 1 - cos(a) is
    // about a * a / 2, so 5e-7 stands for roughly 0.001 radians. Float steps near 1 are about
    // 1e-7, so a much smaller limit would react to rounding.
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(vm_vec_dot_product(&a.vec[i], &b.vec[i]) - 1.0f) > 5e-7f) {
            return true;
        }
    }
    return false;
}

} // namespace

// The grid is allocated in the initialiser list because resetCameraAndGrid builds into it.
// saved_placements has MAX_OBJECTS entries because savePlacements indexes it by object number. A
// null renderer is accepted; requestRedraw then does nothing.
EditorViewport::EditorViewport(mvo::kest::Editor* editor_, std::unique_ptr<mvo::kest::KestRenderer>&& renderer_)
    : renderer(std::move(renderer_)), saved_placements(new Placement[MAX_OBJECTS]), editor(editor_),
      m_grid(new ::grid)
{
    physics_info_defaults(&camera_physics);
    if (renderer) {
        renderer->setViewport(this);
    }
    resetCameraAndGrid();

    if (auto* app = mvo::kest::KestApplication::instance()) {
        // The renderer is a QObject that lives as long as this view.
        QPointer<mvo::kest::KestRenderer> guard(renderer.get());
        // The callback holds a bare this, and may run after the view is gone. The guard turns null
        // when the renderer dies with the view, so it is tested before this is touched; without a
        // renderer the callback does nothing.
        app->runAfterInit([this, guard] {
            if (guard) {
                selectDefaultCreationKind();
            }
        });
    }
}

// Defined here, where KestRenderer and grid are complete types: the header only declares them, and
// unique_ptr needs the full type to delete its object.
EditorViewport::~EditorViewport() = default;

void EditorViewport::requestRedraw()
{
    if (renderer) {
        emit renderer->scheduleUpdate();
    }
}

// Advances Missiontime and Frametime together with last_frame_stamp, or changes none of them. The
// caller must not move anything on false, since Frametime would still hold the previous step.
bool EditorViewport::advanceTime()
{
    // Idle ticks start with the application, before the engine's timer.
    if (!Timer_inited) {
        return false;
    }
    const int now = timer_fixed_seconds();
    int step;
    // Zero means there is no earlier stamp to subtract. FIRST_STEP, about 1/30 s, stands in;
    // otherwise the first step would be the timer's whole reading, cut down to MAX_STEP.
    if (last_frame_stamp == 0) {
        step = FIRST_STEP;
    } else {
        step = now - last_frame_stamp;
        if (step > MAX_STEP) {
            step = MAX_STEP;
        }
        // The stamp stays as it was, so short ticks add up. With ticks 300 units apart, the first
        // gives 300 and is skipped, the next gives 600 and is taken whole.
        if (step < MIN_STEP) {
            return false;
        }
    }
    Missiontime += step;
    Frametime = step;
    last_frame_stamp = now;
    return true;
}

// currentObject may be no valid object: both uses of it are checked first. The order matters:
// movement, then orbiting, then the eye, then the grid, as each step reads what the one before it
// wrote.
void EditorViewport::idleUpdate(int currentObject)
{
    if (!advanceTime()) {
        return;
    }
    const float frametime = static_cast<float>(Frametime) / 65536.0f;

    // The viewed object may have gone since the last tick. Falling back to the camera here comes
    // before the eye is read from Objects[view_object] further down.
    if (view_source == 1 && !query_valid_object(view_object)) {
        view_source = 0;
    }

    // One key is taken per processed tick, after the time check, so a skipped tick leaves the
    // queue alone. The same key then serves the selection lock and the key-step movement.
    const int key = keyboard_pop_key();
    handleSystemKey(key);

    int target = control_target;
    // While looking from an object, the camera's controls steer that object instead, as the free
    // camera is not what is seen. transformControlled follows the same rule.
    if (view_source == 1 && control_target == ControlCamera) {
        target = ControlViewObject;
    }
    // Starting from the recorded pose means that a target that cannot be moved shows no difference
    // below and asks for no redraw.
    vec3d controlPos = last_control_pos;
    matrix controlOrient = last_control_orient;

    switch (target) {
    case ControlCamera:
        moveWithControls(&camera_pos, &camera_orient, frametime, key, true);
        controlPos = camera_pos;
        controlOrient = camera_orient;
        break;
    case ControlMarked:
        if (query_valid_object(currentObject) && has_finite_pose(Objects[currentObject])) {
            moveMarked(currentObject, frametime, key);
            controlPos = Objects[currentObject].pos;
            controlOrient = Objects[currentObject].orient;
        }
        break;
    case ControlViewObject: {
        if (!query_valid_object(view_object) || !has_finite_pose(Objects[view_object])) {
            break;
        }
        object& viewed = Objects[view_object];
        moveWithControls(&viewed.pos, &viewed.orient, frametime, key, false);
        // The movement wrote straight into the object's pose, so the object code is told
        // afterwards. The camera is no object and needs no such call.
        object_after_move(&viewed);
        controlPos = viewed.pos;
        controlOrient = viewed.orient;
        break;
    }
    default:
        Assertion(false, "Unknown control target %d", target);
        break;
    }

    // Orbiting keeps the distance the camera has after its movement and puts it back on the line
    // through the object. At distance 300 with a view along +z, the camera lands 300 below the
    // object's z, so turning the camera swings it around the object.
    if (orbit_selected && query_valid_object(currentObject) && vm_vec_is_finite(&Objects[currentObject].pos)) {
        // In double: the distance to a far object may have no float square,
        // and a camera place past the float range is not taken.
        const Place centre = toPlace(Objects[currentObject].pos);
        const double distance = length(toPlace(camera_pos) - centre);
        toFloat(centre - toPlace(camera_orient.fvec) * distance, &camera_pos);
    }

    Assertion(view_source == 0 || view_source == 1, "Unknown view source %d", view_source);
    // An object at no finite place or orientation gives no eye: the
    // camera's is used while it stays so.
    if (view_source == 1 && has_finite_pose(Objects[view_object])) {
        eye_pos = Objects[view_object].pos;
        eye_orient = Objects[view_object].orient;
    } else {
        eye_pos = camera_pos;
        eye_orient = camera_orient;
    }

    grid_follow_viewer(grid, &eye_pos, &eye_orient, 0);

    if (hover_object != last_hover_object) {
        last_hover_object = hover_object;
        requestRedraw();
    }
    if (positions_differ(controlPos, last_control_pos) || orientations_differ(controlOrient, last_control_orient)) {
        requestRedraw();
        last_control_pos = controlPos;
        last_control_orient = controlOrient;
    }
    // Tested apart from the controlled pose: orbiting moves the camera after controlPos was taken,
    // and the eye can change when the view source does, with no key pressed.
    if (positions_differ(eye_pos, last_eye_pos) || orientations_differ(eye_orient, last_eye_orient)) {
        requestRedraw();
        last_eye_pos = eye_pos;
        last_eye_orient = eye_orient;
    }
}

// Moves the leader by the controls, then hands its old pose, its rotation and its shift on for the
// other marked objects. The caller has already checked that the leader is valid and its pose
// finite.
void EditorViewport::moveMarked(int leader, float frametime, int key)
{
    object& lead = Objects[leader];
    // Copied before the move, because moveWithControls writes through pointers into lead itself.
    const vec3d oldPos = lead.pos;
    const matrix oldOrient = lead.orient;
    moveWithControls(&lead.pos, &lead.orient, frametime, key, false);
    vec3d delta;
    vm_vec_sub(&delta, &lead.pos, &oldPos);
    turn_marked_with_leader(lead, oldPos, oldOrient, camera_physics.last_rotation, rotate_about_leader, &delta);
    emit editor->missionChanged();
}

// Two ways to move: with physics_controls set, the held keys feed the physics and key is ignored;
// without it, the single key code gives a fixed step and frametime is ignored.
void EditorViewport::moveWithControls(vec3d* pos, matrix* orient, float frametime, int key, bool is_camera)
{
    if (physics_controls != 0) {
        grid_camera_controls_from_keys(&controls);
        // Keys held with a modifier are shortcuts, not movement.
        if (keyboard_modifier_state() != 0) {
            // This also drops the input already built up in controls, so it does not carry on once
            // the modifier is released.
            controls = control_info{};
        }
        // The limit scales with the frame: 0.0002 for a frame of 0.02 s. Input above it asks for a
        // redraw at once, even if the pose moves less than the change tests in idleUpdate notice.
        const float limit = frametime / 100.0f;
        if (std::fabs(controls.pitch) > limit || std::fabs(controls.vertical) > limit ||
            std::fabs(controls.heading) > limit || std::fabs(controls.sideways) > limit ||
            std::fabs(controls.bank) > limit || std::fabs(controls.forward) > limit) {
            requestRedraw();
        }
        // The physics limits the inputs it is given; the held keys' inputs
        // keep growing in controls.
        control_info applied = controls;
        physics_apply_controls(orient, &camera_physics, &applied, frametime);
        // For the camera, velocity and rotation are simulated separately, the rotation by the
        // editor's own routine, and speed and fspeed are then refreshed by hand from the new
        // velocity.
        if (is_camera) {
            physics_simulate_velocity(pos, &camera_physics, frametime, orient);
            physics_simulate_rotation_editor(orient, &camera_physics, frametime);
            camera_physics.speed = vm_vec_mag(&camera_physics.vel);
            camera_physics.fspeed = vm_vec_dot_product(&orient->fvec, &camera_physics.vel);
        } else {
            physics_simulate_step(pos, orient, &camera_physics, frametime);
        }
        return;
    }

    vec3d movement;
    angles rotation;
    keyStepMotion(key, &movement, &rotation);
    for (int i = 0; i < 3; ++i) {
        pos->a1d[i] += vm_vec_dot_product(&movement, &grid->orient.vec[i]);
    }
    matrix turn;
    vm_matrix_from_angles(&turn, &rotation);
    matrix result;
    // Transposing before and after the product gives turn transposed times orient, which puts the
    // turn on the other side of the matrix: about the world's axis, not the object's own. Pitch
    // and bank steps never come here, since one key sets one angle and h is then zero.
    if (view_settings.heading_about_world && rotation.h != 0.0f) {
        matrix transposed;
        vm_matrix_transposed_copy(&transposed, orient);
        vm_matrix_multiply(&result, &transposed, &turn);
        vm_matrix_transposed_copy(orient, &result);
    } else {
        vm_matrix_multiply(&result, orient, &turn);
        *orient = result;
    }
}

// Both outputs are cleared first, so an unknown key, or no key, gives no motion at all.
void EditorViewport::keyStepMotion(int key, vec3d* movement, angles* rotation)
{
    *movement = vmd_zero_vector;
    *rotation = angles{0.0f, 0.0f, 0.0f};
    switch (key & KEY_CODE_MASK) {
    case KEY_A:
        movement->z = 1.0f;
        break;
    case KEY_Z:
        movement->z = -1.0f;
        break;
    case KEY_PAD3:
        movement->x = 1.0f;
        break;
    case KEY_PAD1:
        movement->x = -1.0f;
        break;
    case KEY_PADMINUS:
        movement->y = 1.0f;
        break;
    case KEY_PADPLUS:
        movement->y = -1.0f;
        break;
    case KEY_PAD8:
        rotation->p = -0.1f;
        break;
    case KEY_PAD2:
        rotation->p = 0.1f;
        break;
    case KEY_PAD7:
        rotation->b = -0.1f;
        break;
    case KEY_PAD9:
        rotation->b = 0.1f;
        break;
    case KEY_PAD4:
        rotation->h = -0.1f;
        break;
    case KEY_PAD6:
        rotation->h = 0.1f;
        break;
    default:
        break;
    }
    // Tested on the full code, as the switch saw it without modifier bits. A heading step of 0.1
    // radians becomes 0.5, a movement of 1 becomes 5.
    if (key & KEYMOD_SHIFT) {
        vm_vec_scale(movement, 5.0f);
        rotation->p *= 5.0f;
        rotation->b *= 5.0f;
        rotation->h *= 5.0f;
    }
}

// Sets its own speed limits and does not read move_speed or rotate_speed; applyMovementSpeed
// replaces them at the next speed change. The camera pose must be set before the grid follows it.
void EditorViewport::resetCameraAndGrid()
{
    physics_info_defaults(&camera_physics);
    camera_physics.max_vel.z = 5.0f;
    camera_physics.max_rotvel.x = 1.5f;
    // Without these the physics keeps the velocity it has, and the keyboard
    // could not move the camera until the next speed change.
    camera_physics.flags |= Physics::Ramps_velocity | Physics::Slide_enabled;
    controls = control_info{};

    camera_pos = vec3d{{{0.0f, 150.0f, -200.0f}}};
    // A sine of 0.5 gives the 30 degrees down. From height 150 the line of sight meets the plane y
    // = 0 after 150 / 0.5 = 300 units, at z = -200 + 300 * 0.866, about 60, so the view starts
    // looking close to the origin.
    const vec3d forward{{{0.0f, -0.5f, 0.8660254f}}};
    const vec3d up{{{0.0f, 0.8660254f, 0.5f}}};
    const vec3d right{{{1.0f, 0.0f, 0.0f}}};
    vm_vector_2_matrix(&camera_orient, &forward, &up, &right);

    const vec3d gridForward{{{0.0f, 0.0f, 1.0f}}};
    const vec3d gridRight{{{1.0f, 0.0f, 0.0f}}};
    grid_build(m_grid.get(), &gridForward, &gridRight, &vmd_zero_vector, 100, 100, 5.0f);
    physics_info_defaults(&m_grid->physics);
    grid = m_grid.get();
    grid_follow_viewer(grid, &camera_pos, &camera_orient, 1);
}

void EditorViewport::applyMovementSpeed()
{
    // Starting from the defaults keeps repeated calls from multiplying the limits again and again.
    // It is also why the flags have to be set once more.
    physics_info_defaults(&camera_physics);
    camera_physics.flags |= Physics::Ramps_velocity | Physics::Slide_enabled;
    // A move_speed of 3 keeps the default limits and 1 gives a third of them; below, a
    // rotate_speed of 30 keeps them and 25 gives about 0.83.
    const float move = static_cast<float>(move_speed) / 3.0f;
    camera_physics.max_vel.x *= move;
    camera_physics.max_vel.y *= move;
    camera_physics.max_vel.z *= move;
    camera_physics.max_rear_vel *= move;
    const float rotate = static_cast<float>(rotate_speed) / 30.0f;
    camera_physics.max_rotvel.x *= rotate;
    camera_physics.max_rotvel.y *= rotate;
    camera_physics.max_rotvel.z *= rotate;
}

// Builds a box around the objects, puts the camera behind its centre, and backs off until every
// considered object projects inside the view. The camera's orientation is not changed.
void EditorViewport::frameObjects(bool marked_only)
{
    // A place that is no finite number (kept as the file gave it) has no
    // spot in the view: framing it would make the camera one too.
    const auto considered = [marked_only](const object* ptr) {
        return (!marked_only || ptr->flags[Object::Object_Flags::Marked]) && vm_vec_is_finite(&ptr->pos);
    };
    const object* first = nullptr;
    bool leftOut = false;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        Assertion(ptr->type != OBJ_NONE, "objp->type != OBJ_NONE");
        if (considered(ptr)) {
            first = ptr;
            break;
        }
        // Reached by skipped objects alone. It notes those that were wanted but have no finite
        // place, so the warning below comes for them, while an empty mission or an empty selection
        // returns silently.
        leftOut = leftOut || !marked_only || ptr->flags[Object::Object_Flags::Marked];
    }
    if (first == nullptr) {
        if (leftOut) {
            showWarning("Camera", "The place of every object to frame is no finite number, so none can be framed. "
                                  "The camera stays where it was.");
        }
        return;
    }

    // The box, its centre and the distances in double: far places have no
    // float squares, nor always a float sum.
    Place minimum = toPlace(first->pos);
    // With marked_only the box starts at the current object, so that object counts in the box even
    // if it is not marked.
    if (marked_only && query_valid_object(editor->currentObject) &&
        vm_vec_is_finite(&Objects[editor->currentObject].pos)) {
        minimum = toPlace(Objects[editor->currentObject].pos);
    }
    Place maximum = minimum;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (!considered(ptr)) {
            continue;
        }
        const Place p = toPlace(ptr->pos);
        minimum = Place{std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z)};
        maximum = Place{std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z)};
    }
    const Place centre = (minimum + maximum) * 0.5;

    // The floor of 20 gives a radius of at least sqrt(20) + 1, about 5.5, so a single object at
    // the centre does not end up inside the camera. Two objects at x = 0 and x = 100 give centre
    // 50, squared radius 2500 and radius 51.
    double radiusSquared = 20.0;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (considered(ptr)) {
            const Place d = toPlace(ptr->pos) - centre;
            radiusSquared = std::max(radiusSquared, dot(d, d));
        }
    }
    double radius = std::sqrt(radiusSquared) + 1.0;

    // The view is set from the camera inside the open frame the renderer
    // leaves between redraws; without one a frame is opened for the fit.
    const bool ownFrame = G3_count == 0;
    if (ownFrame) {
        g3_begin_frame(false);
    }
    const vec3d oldCamera = camera_pos;
    const Place back = toPlace(camera_orient.fvec);
    // A camera place past the float range cannot be taken.
    const auto placeCamera = [&](double distance) {
        // A refusal ends the search: placed turns false, which stops both loops, and the old
        // camera is restored below.
        if (!toFloat(centre - back * distance, &camera_pos)) {
            return false;
        }
        g3_setup_eye(&camera_pos, &camera_orient, 0.5f);
        return true;
    };
    bool placed = placeCamera(radius);
    // One pass is enough, because the camera only moves straight back, which keeps the objects
    // already in view inside it.
    for (object* ptr = GET_FIRST(&obj_used_list); placed && ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (!considered(ptr)) {
            continue;
        }
        // Steps of 5, or of a 100,000th of the distance once that is more,
        // so that the bound on the steps still lets a far view back off.
        for (int tries = 0; placed && outsideView(ptr->pos) && tries < 100000; ++tries) {
            // The two step sizes meet at a radius of 500,000, where 1e-5 of it is 5.
            radius += std::max(5.0, radius * 1e-5);
            placed = placeCamera(radius);
        }
    }
    // A tenth more distance leaves a margin at the edges: 51 becomes 56.1. It can be refused too,
    // and then the whole framing is.
    placed = placed && placeCamera(radius * 1.1);
    if (!placed) {
        camera_pos = oldCamera;
        // The trial places changed the eye of the frame as well as camera_pos. Both go back, since
        // picking and dragging project with the frame that is left open.
        g3_setup_eye(&camera_pos, &camera_orient, 0.5f);
    }
    if (ownFrame) {
        g3_finish_frame();
    }
    if (!placed) {
        showWarning(
            "Camera",
            "These objects lie too far apart to be framed: the camera would have to stand beyond the largest place "
            "a mission can hold. The camera stays where it was.");
        return;
    }
    requestRedraw();
}

// Takes the grid's up as the new up and flattens the other two axes. With up along y, the y parts
// of rvec and fvec become zero, so the heading stays while pitch and bank go; vm_matrix_fix then
// runs on the result.
void EditorViewport::levelToGrid(matrix* orient) const
{
    const vec3d& up = grid->orient.uvec;
    orient->uvec = up;
    int axis = -1;
    if (up.x != 0.0f) {
        axis = 0;
    } else if (up.y != 0.0f) {
        axis = 1;
    } else if (up.z != 0.0f) {
        axis = 2;
    }
    if (axis >= 0) {
        orient->rvec.a1d[axis] = 0.0f;
        orient->fvec.a1d[axis] = 0.0f;
    }
    vm_matrix_fix(orient);
}

// Picks the same target as idleUpdate would move and applies the given function to it. Changes to
// objects are reported through missionChanged; a changed camera needs just a redraw.
void EditorViewport::transformControlled(void (*transform)(const EditorViewport&, matrix*))
{
    // An orientation that is no number stays as it was read.
    const auto apply = [&](matrix* orient) {
        if (is_valid_matrix(orient)) {
            transform(*this, orient);
        }
    };
    if (view_source != 1 || control_target != ControlCamera) {
        if (control_target == ControlCamera) {
            apply(&camera_orient);
        } else if (control_target == ControlMarked) {
            int count = 0;
            for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list);
                 ptr = GET_NEXT(ptr)) {
                if (ptr->flags[Object::Object_Flags::Marked]) {
                    apply(&ptr->orient);
                    object_after_move(ptr);
                    ++count;
                }
            }
            if (count > 0) {
                emit editor->missionChanged();
            }
            return;
        } else if (query_valid_object(view_object)) {
            apply(&Objects[view_object].orient);
            object_after_move(&Objects[view_object]);
            emit editor->missionChanged();
            return;
        }
        requestRedraw();
        return;
    }
    // Looking from an object with the camera controlled: the object is what the keys steer, so it
    // is turned and the camera is left alone.
    if (query_valid_object(view_object)) {
        apply(&Objects[view_object].orient);
        object_after_move(&Objects[view_object]);
        emit editor->missionChanged();
    }
}

void EditorViewport::levelControlled()
{
    // The lambda captures nothing and gets the view as an argument, because transformControlled
    // takes a plain function pointer.
    transformControlled([](const EditorViewport& view, matrix* m) { view.levelToGrid(m); });
}

void EditorViewport::alignControlled()
{
    transformControlled([](const EditorViewport&, matrix* m) { alignToAxes(m); });
}

void EditorViewport::alignVectorToAxis(vec3d* v)
{
    const float ax = std::fabs(v->x);
    const float ay = std::fabs(v->y);
    const float az = std::fabs(v->z);
    vec3d result = vmd_zero_vector;
    // The largest part wins and keeps its sign: (-0.9, 0.3, 0.3) gives (-1, 0, 0). The tests are
    // strict, so a tie goes to the later axis: (0.7, 0.7, 0.1) gives y. A zero vector gives +z, so
    // the result has length 1 in every case.
    if (ax > ay && ax > az) {
        result.x = v->x < 0.0f ? -1.0f : 1.0f;
    } else if (ay > az) {
        result.y = v->y < 0.0f ? -1.0f : 1.0f;
    } else {
        result.z = v->z < 0.0f ? -1.0f : 1.0f;
    }
    *v = result;
}

void EditorViewport::alignToAxes(matrix* orient)
{
    alignVectorToAxis(&orient->fvec);
    alignVectorToAxis(&orient->uvec);
    alignVectorToAxis(&orient->rvec);
    vm_matrix_fix(orient);
}

void EditorViewport::handleSystemKey(int key)
{
    // The whole code is compared, modifier bits included, so space with shift does not toggle the
    // lock.
    if (key == KEY_SPACEBAR) {
        selection_lock = !selection_lock;
    }
}

void EditorViewport::zoomToObject(int obj)
{
    if (!query_valid_object(obj)) {
        return;
    }
    const object& target = Objects[obj];
    vec3d place;
    if (!vm_vec_is_finite(&target.pos)) {
        showWarning("Camera", std::string("The place of ") + object_name(obj) +
                                  " is no finite number, so the camera cannot be put before it. The camera stays "
                                  "where it was.");
        return;
    }
    // An object of radius 20 puts the camera 60 units back along its present view direction. The
    // result goes to a local first, so a refusal leaves camera_pos untouched.
    if (!toFloat(toPlace(target.pos) - toPlace(camera_orient.fvec) * (3.0 * target.radius), &place)) {
        showWarning("Camera", std::string("The camera would have to stand beyond the largest place a mission can "
                                          "hold to look on ") +
                                  object_name(obj) + ". The camera stays where it was.");
        return;
    }
    camera_pos = place;
    requestRedraw();
}

void EditorViewport::showWarning(const std::string& title, const std::string& text)
{
    show_ok_box(*this, mvo::kest::DialogType::Warning, title, text);
}

void EditorViewport::showError(const char* text)
{
    show_ok_box(*this, mvo::kest::DialogType::Error, "Error", text);
}

void EditorViewport::selectDefaultCreationKind()
{
    // Depends on the ship classes being loaded, which is why the constructor puts the call off
    // until after initialisation.
    creation_kind = default_player_ship_class();
}
