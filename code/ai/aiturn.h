// Turning of AI-flown ships and homing weapons towards a point: how fast the
// object may turn and accelerate its turn about each axis, how much it banks,
// and one frame of rate-limited turning. Main thread only.
#pragma once

#include "math/vecmat.h"

class object;

// Turn flags of ai_turn_towards_vector.
constexpr int TURN_FULL_RATE = 1 << 0; // hostile ships turn without their turn time scale
constexpr int TURN_FORCED = 1 << 1;    // turns even without engines, without the turn time scale
constexpr int TURN_NO_BANK = 1 << 2;
constexpr int TURN_SLOW_BANK = 1 << 3; // bank acceleration x 0.2

// The turn limits of the object before the framerate independent adjustment:
// the rate limit (radians per second about x, y, z) and the acceleration
// limit. False when the object may not turn at all this frame (no engines
// without TURN_FORCED, or an immobile object).
bool ai_turn_limits(const object* objp, int flags, const vec3d* turnrate_mod, vec3d* vel_limit, vec3d* acc_limit);

// The framerate independent adjustment of the limits for an object with the
// given rotational damping (already raised for reduced damping); weapons
// and ships differ. Does nothing while that turning is switched off.
void ai_turn_limits_adjust(vec3d* vel_limit, vec3d* acc_limit, float rotdamp, bool is_weapon);

// The object's rotational damping, raised while reduced damping is active.
float ai_turn_effective_rotdamp(const object* objp);

// Applies a turning step's result: into the physics state's desired
// orientation and rotational velocity with framerate independent turning,
// else at once into the object.
void ai_turn_apply(object* objp, const matrix* new_orient, const vec3d* new_rotvel);

// One frame of turning objp (a ship or a weapon) towards dest. slide_vec is
// added to the goal direction, rel_pos is the pivot offset in the object's
// frame, bank_override a bank for ships whose team attacks the player's,
// rvec a goal right vector (a full goal orientation) and turnrate_mod
// per-axis factors of the rate limit; each may be null or 0.
void ai_turn_towards_vector(const vec3d* dest, object* objp, const vec3d* slide_vec, const vec3d* rel_pos,
    float bank_override, int flags, const vec3d* rvec = nullptr, const vec3d* turnrate_mod = nullptr);
