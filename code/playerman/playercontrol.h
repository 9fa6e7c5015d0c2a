// What the player's controls do to the player's own flight and view:
// matching the target's speed, the physics style the pilot flies with, and
// the camera the player's view is rendered from. Main thread only.
#pragma once

class camera_handle;

// Stops matching the target's speed, or starts it when the target is a ship
// moving forward faster than 0.1 (or, docked, whose docked group does).
// Nothing without a ship target, or for a network observer.
void player_toggle_match_target_speed();

// The pilot flies with the alternative physics style.
extern bool Player_alt_physics_style;
// Switches the player's flight between the two physics styles. So far only
// the switch is logged: the flight model has one style.
void toggle_physics_style();

// The camera "Player camera", made when first needed.
extern camera_handle Player_camera;
// Set by their console commands; nothing else reads them.
extern float Camera_zoom_scale;
extern int Show_killer_weapon;

// Places the player camera for this frame by the view mode (dead, free
// camera, external, chase, warp chase or the ship's own eye) and returns it;
// the free camera in free-camera mode; the empty handle (-1, 0) without a
// player object, on a standalone server or outside a mission.
camera_handle player_camera_update();
