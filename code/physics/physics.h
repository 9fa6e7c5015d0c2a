// Physics of world objects: the per-object physics record, the step that moves
// a position and orientation from it, control inputs turned into desired
// velocities (also the editor's free camera), impulses from collisions, hits and
// shockwaves, and the timed one-dimensional motion profile the cameras ease by.
// Velocities approach their targets exponentially; the distance travelled in a
// step is the exact integral of that approach. Main thread only.
#pragma once

#include "io/timer.h"
#include "math/vecmat.h"

#include <cstdint>

namespace Physics {
// Bits of physics_record::flags.
enum Physics_Flags : std::uint32_t {
    Ramps_velocity = 1u << 0,    // controls ramp ramp_vel and set desired_vel
    No_speed_limit = 1u << 1,    // impulses may leave the object faster than 500
    Afterburner_on = 1u << 2,
    Slide_enabled = 1u << 3,     // sideways and vertical thrust allowed
    Reduced_damp = 1u << 4,      // damping reduced after an impulse until reduced_damp_stamp
    In_shockwave = 1u << 5,      // shaking and stronger rotation damping until shockwave_stamp
    Dead_damp = 1u << 6,         // all axes damped alike; rotation limit 16.3
    Afterburner_latch = 1u << 7, // read by the afterburner code only
    Const_vel = 1u << 8,         // the step only moves the position by vel
    Warp_in = 1u << 9,           // set by the warp effects while they move a ship
    Special_warp_in = 1u << 10,  // decaying excess forward speed after a special warp-in
    Special_warp_out = 1u << 12, // forward speed approaches the forward part of ramp_vel
    Booster_on = 1u << 13,
    Gliding = 1u << 14,
    Force_glide = 1u << 15,      // gliding forced from outside
    Damp_forward = 1u << 16,     // the forward axis is damped like the sides
    No_damping = 1u << 17,       // neither velocity nor rotation is damped
};

// Bits of control_info::control_flags.
enum Control_Flags : std::uint8_t {
    No_bank_coupling = 1u << 0, // heading input does not bank
    No_clamp = 1u << 1,         // inputs and backward speed are not limited
    Instant_velocity = 1u << 2, // the goal velocity is taken at once
};
} // namespace Physics

// Speed limit after impulses: a speed above this is cut to Physics_reset_speed.
constexpr float Physics_speed_limit = 500.0f;
constexpr float Physics_reset_speed = 440.0f;

// "Local" means expressed in the object's frame: x along the right row of the
// orientation, y along up, z along forward.
struct physics_record {
    std::uint32_t flags;
    float mass;
    vec3d center_of_mass;    // object frame
    matrix inverse_inertia;  // object frame
    float rotdamp;           // time constant of rotvel toward desired_rotvel
    float side_slip_time_const;
    float banking_const;     // how much heading input also banks
    vec3d max_vel;           // local: sideways, vertical, forward
    vec3d afterburner_max_vel;
    vec3d booster_max_vel;
    vec3d max_rotvel;        // pitch, heading, bank
    float max_rear_vel;
    float forward_accel_time;
    float afterburner_forward_accel_time;
    float booster_forward_accel_time;
    float forward_decel_time;
    float slide_accel_time;
    float slide_decel_time;
    float shockwave_shake_amp;
    vec3d ramp_vel;          // local: the commanded velocity of the previous step
    vec3d desired_vel;       // world
    vec3d desired_rotvel;    // local
    float forward_thrust, side_thrust, vert_thrust; // last control inputs
    vec3d vel;               // world
    vec3d rotvel;            // local
    float speed;             // |vel| after the last step
    float fspeed;            // forward part of vel after the last step
    // Carried with the record for the ship code (class set-up and class
    // change); nothing in this module reads them.
    float spare_speed;
    vec3d spare_vec;
    matrix last_rotation;    // the rotation applied in the last step
    stamp afterburner_decay_stamp;
    stamp shockwave_stamp;
    stamp reduced_damp_stamp;
    float glide_cap;         // 0: use cur_glide_cap; negative: no cap
    float cur_glide_cap;
    float glide_accel_mult;  // negative: thrust toward the goal velocity
    float afterburner_max_reverse_vel;
    float afterburner_reverse_accel;
    matrix ai_desired_orient; // taken exactly by the next rotation step; zero = none
};

// One frame of control inputs.
struct control_info {
    float pitch, vertical, heading, sideways, bank, forward; // normally -1 to 1
    float forward_cruise_percent;                            // 0 to 100
    int fire_primary_count;
    int fire_secondary_count;
    int fire_countermeasure_count;
    int fire_spare_count;
    int afterburner_start;
    int afterburner_stop;
    std::uint8_t control_flags; // Physics::Control_Flags
};

void physics_info_defaults(physics_record* pi);

// One step for an object; position and orient are the object's pos and orient.
void physics_simulate_step(vec3d* position, matrix* orient, physics_record* pi, float frametime);
void physics_simulate_velocity(vec3d* position, physics_record* pi, float frametime, const matrix* orient);
void physics_simulate_rotation(matrix* orient, physics_record* pi, float frametime);
// The editor's camera: pitch in the object's frame, heading about the world's
// vertical, no bank.
void physics_simulate_rotation_editor(matrix* orient, physics_record* pi, float frametime);
void physics_simulate_step_editor(vec3d* position, matrix* orient, physics_record* pi, float frametime);

// Writes desired_rotvel, desired_vel, the thrust fields and ramp_vel; unless
// No_clamp, also clamps the inputs of ci in place.
void physics_apply_controls(const matrix* orient, physics_record* pi, control_info* ci, float frametime);

// Impulses. hit_pos is relative to the object's centre, in world axes.
void physics_apply_whack(const vec3d* impulse, const vec3d* hit_pos, physics_record* pi, const matrix* orient,
    const matrix* inv_moi);
// delta_rotvel (local) is scaled in place by the rotation impulse factor.
void physics_apply_whack_direct(physics_record* pi, vec3d* delta_rotvel, const vec3d* delta_vel,
    const matrix* orient, float impulse_mag);
void physics_collide_whack(const vec3d* impulse, const vec3d* world_delta_rotvel, physics_record* pi,
    const matrix* orient, bool is_landing);
void physics_apply_shock(const vec3d* direction, float pressure, physics_record* pi, const matrix* orient,
    const vec3d* min, const vec3d* max, float radius);

// Clamps rotvel to its limits; true when something changed.
bool physics_limit_rotvel(physics_record* pi);
// Adds a point mass at point to the inertia tensor.
void physics_add_point_inertia(matrix* inertia, const vec3d* point, float mass);
// mass and inverse_inertia of a uniform box.
void physics_mass_from_box(const vec3d* min, physics_record* pi, const vec3d* max);

// What physics asks of the ship code, installed by it: when the player flies
// a ship, that ship's orientation and the player's eye orientation (both world).
// Null (the default) or a false answer: controls are not turned by the eye.
using physics_player_eye_fn = bool (*)(matrix* ship_orient, matrix* eye_orient);
extern physics_player_eye_fn Physics_player_eye_hook;

// What physics asks of the AI profile, installed by the AI code: whether
// "$glide decay requires thrust:" is set. Null reads as not set.
using physics_profile_flag_fn = bool (*)();
extern physics_profile_flag_fn Physics_glide_decay_requires_thrust_hook;

// One scalar moving along a timed curve: an acceleration phase, a cruise and a
// deceleration phase, then a constant end velocity. Time comes from the game
// ticker; elapsed seconds are (ticker - start_time) / 1000.
struct motion_profile {
    float pos;
    float vel;
    stamp start_time;
    float start_pos;
    float start_vel;
    float target;
    float total_time;
    float accel_time;
    float decel_time;
    float end_vel;
    float cruise_vel;
    float accel;
    float decel;

    void clear();
    // A constant at v.
    void set(float v);
    // Moves from where the profile is now to end_pos in total_time seconds.
    void set_goal(float end_pos, float total_time, float accel_time, float decel_time, float end_vel);
    // Comes to rest (or to end_vel) over total_time, slowing during decel_time.
    void stop(float total_time, float decel_time, float end_vel);
    // pos and vel at t seconds after start_time.
    void update(float t);
    // Updates to the ticker now; either output may be null.
    void get(float* pos_out, float* vel_out);
};
