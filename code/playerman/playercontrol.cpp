/*
 * Switches matching of the target's speed on and off, works out each frame where the player's view
 * sits, and offers two console commands for view settings. The view code first rules out the cases
 * with no view, then splits dead from alive, and for a living player picks one view by testing the
 * mode bits in a fixed order. Most branches fill an eye position and orientation, which the shared
 * tail writes into one camera made on first use; the free camera skips that tail. The drifting
 * view after death keeps its position between calls, so it builds on the frame before.
 */
#include "playerman/playercontrol.h"

#include "playerman/player.h"

#include "ai/ai.h"
#include "camera/camera.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "keycontrol/keycontrol.h"
#include "math/vecmat.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/shipfx.h"

#include <algorithm>

namespace {

// The comparison is strict: a target doing exactly 0.1 counts as standing still and matching stays
// off.
constexpr float Moving_speed = 0.1f;

} // namespace

bool Player_alt_physics_style = false;

void toggle_physics_style()
{
    log_printf("Physics style switched\n");
}

void player_toggle_match_target_speed()
{
    if (Player == nullptr || Player_ai == nullptr) {
        return;
    }
    // An observer has no ship whose speed could follow a target, so both the network flag and the
    // object type are tested; either one is enough to stop here.
    if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr) {
        if ((Net_player->flags & NETINFO_FLAG_OBSERVER) ||
            (Player_obj != nullptr && Player_obj->type == OBJ_OBSERVER)) {
            return;
        }
    }
    const int target = Player_ai->target_objnum;
    // This test comes before the flag is looked at, so without a ship target the call changes
    // nothing, not even a matching that is already on. The range check must precede the array
    // access, since -1 stands for no target.
    if (target < 0 || target >= MAX_OBJECTS || Objects[target].type != OBJ_SHIP) {
        return;
    }
    if (Player->flags & PLAYER_FLAGS_MATCH_TARGET) {
        Player->flags &= ~PLAYER_FLAGS_MATCH_TARGET;
        return;
    }
    object* target_obj = &Objects[target];
    float speed = target_obj->phys_info.fspeed;
    // A docked ship may be carried by its partners, so the faster of the two speeds counts: a ship
    // at 0 in a group moving at 30 can still be matched.
    if (object_is_docked(target_obj)) {
        speed = std::max(speed, dock_group_max_forward_speed(target_obj));
    }
    if (speed > Moving_speed) {
        Player->flags |= PLAYER_FLAGS_MATCH_TARGET;
    }
}

// ---- The player's view camera ----

camera_handle Player_camera;
float Camera_zoom_scale = 1.0f;
int Show_killer_weapon = 0;

namespace {

constexpr float Dead_camera_speed = 16.0f;     // units per second
constexpr float Dead_camera_distance = 50.0f;
// Chase offsets grow with the ship: a radius of 10 puts the eye 30 units behind it and 7.5 above.
constexpr float Chase_distance_radii = 3.0f;
constexpr float Chase_height_radii = 0.75f;
constexpr float Chase_moving_speed = 0.1f;

// The point the ship sees from: its model's first eye, in the world; the
// object's own position when the model has none. Its orientation is the
// object's.
void ship_eye_point(const object* objp, vec3d* eye_pos, matrix* eye_orient)
{
    *eye_pos = objp->pos;
    *eye_orient = objp->orient;
    // The object's own position and orientation are already stored, so each early return below
    // leaves a usable view instead of unset output.
    if (objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    const ship& shipp = Ships[static_cast<std::size_t>(objp->instance)];
    if (shipp.ship_info_index < 0 || shipp.ship_info_index >= static_cast<int>(Ship_info.size())) {
        return;
    }
    const polygon_model* pm = model_get_by_id(Ship_info[static_cast<std::size_t>(shipp.ship_info_index)].model_num);
    if (pm == nullptr || pm->num_eyes <= 0) {
        return;
    }
    vec3d offset;
    // The eye is given in the model's own axes; the transposed rotation turns it into world axes
    // before it is added to the object's position.
    vm_vec_rotate_transposed(&offset, &pm->eyes[0].pnt, &objp->orient);
    vm_vec_add_in_place(eye_pos, &offset);
}

// Orientation looking from eye at target, with an optional up vector.
void look_at(matrix* orient, const vec3d* eye, const vec3d* target, const vec3d* up = nullptr)
{
    vec3d forward;
    vm_vec_sub(&forward, target, eye);
    vm_vec_normalize(&forward);
    vm_vector_2_matrix(orient, &forward, up);
}

// How far the model reaches ahead of its origin, or 0 for anything that is not a ship with a
// loaded model. The external view uses it to keep the eye beyond the nose.
float forward_extent(const object* objp)
{
    if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return 0.0f;
    }
    const ship& shipp = Ships[static_cast<std::size_t>(objp->instance)];
    if (shipp.ship_info_index < 0 || shipp.ship_info_index >= static_cast<int>(Ship_info.size())) {
        return 0.0f;
    }
    const polygon_model* pm = model_get_by_id(Ship_info[static_cast<std::size_t>(shipp.ship_info_index)].model_num);
    return pm != nullptr ? pm->bbox_max.z : 0.0f;
}

// The range is tested first, so a stale or negative number never indexes Objects.
bool valid_object(int objnum)
{
    return objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type != OBJ_NONE;
}

} // namespace

camera_handle player_camera_update()
{
    // The handle is tested on every call, so the camera is made again if the handle has stopped
    // being valid.
    if (!Player_camera.is_valid()) {
        Player_camera = camera_create("Player camera");
    }

    vec3d eye_pos = vmd_zero_vector;
    matrix eye_orient = vmd_identity_matrix;

    // This must stay ahead of the branches below, which use Player_obj without testing it again.
    if (Player_obj == nullptr || (Game_mode & GM_STANDALONE_SERVER) || !(Game_mode & GM_IN_MISSION)) {
        return camera_handle();
    }

    const int target = Player_ai != nullptr ? Player_ai->target_objnum : -1;
    if (Game_mode & GM_DEAD) {
        // When dead, a ship target is seen through its own eye if the other-ship bit is set; any
        // other existing target is watched from the player's position; without one the camera
        // drifts away from the player.
        if (target != -1 && valid_object(target) && (viewer_mode_bits & VM_OTHER_SHIP) &&
            Objects[target].type == OBJ_SHIP) {
            ship_eye_point(&Objects[target], &eye_pos, &eye_orient);
        } else if (target != -1 && valid_object(target)) {
            eye_pos = Player_obj->pos;
            look_at(&eye_orient, &eye_pos, &Objects[target].pos);
        } else {
            vec3d toward;
            vm_vec_sub(&toward, &Player_obj->pos, &Dead_camera_position);
            float distance = vm_vec_mag(&toward);
            vm_vec_normalize(&toward);
            // The camera backs away along its present line until it is 50 units off. At distance
            // 40 and a frame of 0.05 seconds it moves 16 * 0.05 = 0.8, to 40.8; from 50 on the
            // distance is kept. Scaling by frame time makes the drift independent of frame rate.
            if (distance < Dead_camera_distance) {
                distance += Dead_camera_speed * Frame_time_seconds;
            }
            vm_vec_scale_add(&Dead_camera_position, &Player_obj->pos, &toward, -distance);
            eye_pos = Dead_camera_position;
            look_at(&eye_orient, &eye_pos, &Player_obj->pos);
        }
    } else {
        // Null only in free-camera mode, which returns before the external and chase branches use
        // the pointer.
        object* viewer_obj = (viewer_mode_bits & VM_FREECAMERA) ? nullptr : Player_obj;
        if ((viewer_mode_bits & VM_OTHER_SHIP) && target != -1 && valid_object(target)) {
            viewer_obj = &Objects[target];
        }

        // Tested before the other view bits, so the free camera wins when several are set, and
        // Player_camera keeps its last placement.
        if (viewer_mode_bits & VM_FREECAMERA) {
            Viewer_object = nullptr;
            return Free_camera;
        }
        if (viewer_mode_bits & VM_EXTERNAL) {
            Assertion(viewer_obj != nullptr, "viewer_obj != NULL");
            const float radius = viewer_obj->radius;
            float distance = Viewer_external_distance;
            // Only close distances are raised. With radius 20 the limit is (30 + 5) * 1.5 = 52.5;
            // a distance of 10 and a nose reaching 20 then give 20 * 1.5 + 5 = 35.
            if (distance <= (radius * 1.5f + 5.0f) * 1.5f) {
                distance = std::max(distance, forward_extent(viewer_obj) * 1.5f + 5.0f);
            }
            // The eye sits ahead of the object on its forward axis and looks back at it.
            vm_vec_scale_add(&eye_pos, &viewer_obj->pos, &viewer_obj->orient.fvec, distance);
            look_at(&eye_orient, &eye_pos, &viewer_obj->pos, &viewer_obj->orient.uvec);
            vm_matrix_orthonormalize(&eye_orient);
        } else if (viewer_mode_bits & VM_CHASE) {
            const float radius = viewer_obj->radius;
            vec3d direction = viewer_obj->orient.fvec;
            // Below this speed the velocity gives no dependable direction, so the ship's facing is
            // used. Above it the camera trails the path of travel, which differs from the facing
            // when the ship slides.
            if (vm_vec_mag(&viewer_obj->phys_info.vel) >= Chase_moving_speed) {
                direction = viewer_obj->phys_info.vel;
                vm_vec_normalize(&direction);
            }
            vm_vec_scale_add(&eye_pos, &viewer_obj->pos, &direction, -Chase_distance_radii * radius);
            vm_vec_add_scaled(&eye_pos, &viewer_obj->orient.uvec, Chase_height_radii * radius);
            vec3d up = viewer_obj->orient.uvec;
            // When the ship moves straight along its own up axis, the view direction and the up
            // vector coincide. The tiny sideways nudge keeps them from being parallel, which would
            // leave the roll undefined.
            vm_vec_add_scaled(&up, &viewer_obj->orient.rvec, 0.00001f);
            look_at(&eye_orient, &eye_pos, &viewer_obj->pos, &up);
            vm_matrix_orthonormalize(&eye_orient);
        } else if (viewer_mode_bits & VM_WARP_CHASE) {
            eye_pos = Warp_camera_position;
            vec3d warp_pos = Player_obj->pos;
            if (Player_obj->type == OBJ_SHIP && Player_obj->instance >= 0 &&
                Player_obj->instance < MAX_SHIPS) {
                const ship& shipp = Ships[static_cast<std::size_t>(Player_obj->instance)];
                // The camera stays at its fixed spot and turns towards the warp effect once that
                // reports a position; until then it follows the player's object.
                if (shipp.warpout_effect) {
                    vec3d reported;
                    if (shipp.warpout_effect->warp_position(&reported)) {
                        warp_pos = reported;
                    }
                }
            }
            look_at(&eye_orient, &eye_pos, &warp_pos, &Player_obj->orient.uvec);
        } else if (viewer_obj != nullptr && viewer_obj->type == OBJ_SHIP) {
            ship_eye_point(viewer_obj, &eye_pos, &eye_orient);
        } else if (viewer_obj != nullptr && viewer_obj->type == OBJ_OBSERVER) {
            eye_pos = viewer_obj->pos;
            eye_orient = viewer_obj->orient;
        } else {
            // Reached when the viewed object is neither a ship nor an observer and no mode bit
            // chose another view.
            report_trap(LOCATION);
            return camera_handle();
        }
    }

    camera* cam = Player_camera.get_camera();
    if (cam != nullptr) {
        cam->move_to(&eye_pos);
        cam->rotate_to(&eye_orient);
    }
    return Player_camera;
}

// ---- Console commands ----

namespace {

void camera_speed_command()
{
    // The status words must be tried before the number is read, or they would be taken as the
    // value.
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("Camera zoom scale is %f\n", static_cast<double>(Camera_zoom_scale));
        return;
    }
    Camera_zoom_scale = console_read_float();
    console_printf("Camera zoom scale set to %f\n", static_cast<double>(Camera_zoom_scale));
}

void show_killer_weapon_command()
{
    // The console helper works on a bool while the setting is an int, so the value is converted,
    // changed in place and stored back as 0 or 1.
    bool value = Show_killer_weapon != 0;
    console_bool_command("show_killer_weapon", "Show_killer_weapon", value);
    Show_killer_weapon = value ? 1 : 0;
}

} // namespace

console_command Player_dc_camera_speed("camera_speed", "Sets the camera zoom scale", camera_speed_command);
console_command Player_dc_show_killer_weapon("show_killer_weapon", "Sets or toggles the boolean: Show_killer_weapon",
                                             show_killer_weapon_command);
