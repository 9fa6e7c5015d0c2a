/*
 * Advances a body's position, velocity and orientation over time through a physics_record, and
 * also runs a timed curve for a single number. physics_apply_controls turns inputs into
 * desired_vel and desired_rotvel; physics_simulate_step then lets vel and rotvel approach them and
 * moves the body. Hits and shock waves change vel and rotvel directly, start timed damping through
 * flags and stamps in the record, and copy vel into ramp_vel so that the next ramp continues from
 * the new velocity. vel and desired_vel are in world axes, while ramp_vel, rotvel and
 * desired_rotvel are in the ship's own.
 */
#include "physics/physics.h"

#include "globalincs/pstypes.h"
#include "globalincs/switches.h"
#include "mod_table/mod_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Fills in the ship's and the eye's orientation. While it is null or returns false, the controls
// act about the ship's own axes.
physics_player_eye_fn Physics_player_eye_hook = nullptr;
physics_profile_flag_fn Physics_glide_decay_requires_thrust_hook = nullptr;

namespace {

constexpr float Rotation_impulse_factor = 0.12f;
constexpr int Reduced_damp_max_ms = 2000;
// Velocity change (impulse divided by mass) at which a hit earns the full Reduced_damp_max_ms.
constexpr float Reduced_damp_ref_vel = 30.0f;
constexpr int Afterburner_decay_min_ms = 500;
constexpr int Shockwave_period_ms = 2000;
constexpr float Shock_inner_radius = 10.0f;
constexpr float Shock_outer_radius = 50.0f;
constexpr float Shock_ref_pressure = 1000.0f;
constexpr float Shock_shake_factor = 0.1f;
constexpr float Shock_rotation_factor = 0.4f;
constexpr float Shock_push_vel = 8.0f;
constexpr float Special_warp_time_const = 0.651f;
// Excess over max_vel.z, in speed units, below which the warp-in slowdown ends and normal damping
// takes over.
constexpr float Special_warp_threshold = 5.0f;
constexpr float Dead_rotvel_cap = 16.3f;
// Kept below Dead_rotvel_cap so that a capped spin lands under the cap and does not trip it again
// at once.
constexpr float Dead_rotvel_reset = 16.2f;
constexpr float Rotvel_limit_tolerance = 0.1f;
constexpr float Smallest_time_const = 0.0001f;
constexpr float Glide_cap_approach = 0.95f;
constexpr float Glide_counter_thrust = -0.2f;

// New velocity and distance of one axis approaching desired from initial.
void physics_approach(float damping, float desired, float initial, float t, float* new_vel, float* dist)
{
    // Covers a zero time constant, which would otherwise be divided by in the exponent. With
    // damping 0.5, t 0.5, initial 0 and desired 100, the formulas below give e = 0.368, a velocity
    // of 63.2 and a distance of 18.4. The distance is the exact integral of the velocity, so one
    // axis moves the same way however the time is cut into steps.
    if (damping < Smallest_time_const) {
        *new_vel = desired;
        *dist = desired * t;
        return;
    }
    float e = std::exp(-t / damping);
    *new_vel = desired + (initial - desired) * e;
    *dist = desired * t + damping * (initial - desired) * (1.0f - e);
}

// Exponential approach like physics_approach, but without a distance and with a quicker finish
// close to the goal.
float ramp_toward(float v, float goal, float time_const, float t)
{
    if (t == 0.0f) {
        return v;
    }
    float delta = goal - v;
    // Once the gap is smaller than a third of the time constant, the constant shrinks to a third
    // of the gap. With a constant of 3 and a gap of 0.5, it becomes 0.167, so the value closes in
    // quickly instead of creeping. A gap of zero gives 0 and returns the goal below.
    if (time_const / 3.0f > std::fabs(delta)) {
        time_const = std::fabs(delta) / 3.0f;
    }
    if (time_const < Smallest_time_const) {
        return goal;
    }
    return v + delta * (1.0f - std::exp(-t / time_const));
}

// Tests flag and stamp together, because an expired flag stays set until physics_simulate_velocity
// next clears it.
bool reduced_damp_running(const physics_record* pi)
{
    return (pi->flags & Physics::Reduced_damp) && !stamp_passed(pi->reduced_damp_stamp);
}

// Fraction (0..1) of a 2000 ms period left on a running stamp.
float period_left(stamp s, int period_ms)
{
    // Callers check stamp_passed first; the fraction has no clamp of its own.
    return static_cast<float>(stamp_until(s)) / static_cast<float>(period_ms);
}

// Sets how long the loosened damping lasts, in proportion to the velocity change of the hit. With
// mass 10 and impulse 150 the change is 15, half of the reference 30, so the hit earns 1000 ms.
void update_reduced_damp(physics_record* pi, float impulse_mag)
{
    // Capped before it becomes a whole number: a large impulse on a light
    // ship is beyond any int.
    const float wanted = Reduced_damp_max_ms * impulse_mag / (Reduced_damp_ref_vel * pi->mass);
    const int duration = wanted < static_cast<float>(Reduced_damp_max_ms) ? static_cast<int>(wanted)
                                                                          : Reduced_damp_max_ms;
    if (pi->reduced_damp_stamp != 0 && !stamp_passed(pi->reduced_damp_stamp)) {
        // Hits add up while the stamp runs: 800 ms left plus 500 gives 1300. A sum of 2000 or more
        // leaves the stamp as it is, so 1500 left plus 600 stays at 1500.
        int sum = stamp_until(pi->reduced_damp_stamp) + duration;
        if (sum < Reduced_damp_max_ms) {
            pi->reduced_damp_stamp = stamp_from_now(sum);
        }
    } else {
        pi->reduced_damp_stamp = stamp_from_now(duration);
    }
}

void update_afterburner_decay(physics_record* pi)
{
    stamp s = pi->afterburner_decay_stamp;
    // Only ever lengthens the decay: a stamp with 500 ms or more to run is kept, while an unset or
    // shorter one is moved to 500 ms from now.
    if (s == 0 || stamp_until(s) < Afterburner_decay_min_ms) {
        pi->afterburner_decay_stamp = stamp_from_now(Afterburner_decay_min_ms);
    }
}

// Cuts a velocity above Physics_speed_limit to Physics_reset_speed, keeping its direction. The
// message must hold one floating-point conversion for the speed. Works on vel alone, so ramp_vel
// has to be brought in line separately.
void check_speed_limit(physics_record* pi, const char* message)
{
    if (pi->flags & Physics::No_speed_limit) {
        return;
    }
    if (vm_vec_mag_squared(&pi->vel) > Physics_speed_limit * Physics_speed_limit) {
        log_printf_category("Physics", message, static_cast<double>(vm_vec_mag(&pi->vel)));
        vm_vec_normalize(&pi->vel);
        vm_vec_scale(&pi->vel, Physics_reset_speed);
    }
}

// Restates the world velocity in the ship's axes as the ramp's starting point. Without it, the
// next physics_apply_controls would ramp from the old value and pull the ship back to its velocity
// before the hit.
void set_ramp_from_vel(physics_record* pi, const matrix* orient)
{
    vm_vec_rotate_by(&pi->ramp_vel, &pi->vel, orient);
}

// An all-zero matrix stands for no orientation, and a real rotation matrix always has a non-zero
// element.
bool matrix_is_set(const matrix* m)
{
    for (float f : m->a1d) {
        if (std::fabs(f) >= 1e-36f) {
            return true;
        }
    }
    return false;
}

// While this holds, physics_apply_controls leaves desired_rotvel alone, because
// physics_simulate_rotation will take it as the actual rotvel.
bool ai_orient_pending(const physics_record* pi)
{
    return Ai_framerate_independent_turning && matrix_is_set(&pi->ai_desired_orient);
}

// Returns the time constant for rotvel and, through shake, the amplitude of the shock wave's
// jolts. Also clears In_shockwave once its stamp has passed. A running shock wave takes precedence
// over No_damping.
float rotation_damping(physics_record* pi, float* shake)
{
    *shake = 0.0f;
    if (pi->flags & Physics::In_shockwave) {
        if (stamp_passed(pi->shockwave_stamp)) {
            pi->flags &= ~Physics::In_shockwave;
            return pi->rotdamp;
        }
        float f = period_left(pi->shockwave_stamp, Shockwave_period_ms);
        *shake = pi->shockwave_shake_amp * f;
        // Five times the normal constant at the start, three times after 1000 ms, back to one at
        // the end, so spin from the blast lasts longer at first.
        return pi->rotdamp * (1.0f + 4.0f * f);
    }
    return (pi->flags & Physics::No_damping) ? 0.0f : pi->rotdamp;
}

// Each component of rotvel approaches desired_rotvel.
void approach_rotvel(physics_record* pi, float damping, float frametime)
{
    vec3d new_vel;
    float dist;
    for (int i = 0; i < 3; ++i) {
        physics_approach(damping, pi->desired_rotvel.a1d[i], pi->rotvel.a1d[i], frametime, &new_vel.a1d[i], &dist);
    }
    Assert(vm_vec_is_finite(&new_vel));
    pi->rotvel = new_vel;
}

float shake_offset(float amplitude)
{
    // The remainder minus 16383 runs from -16383 to 16384, so the offset stays within about half
    // the amplitude either way.
    return static_cast<float>(std::rand() % 32768 - 16383) * (1.0f / 32767.0f) * amplitude;
}

// Velocity to add along one axis in this step, before the side-slip scaling done by
// glide_desired_velocity.
float glide_thrust(float local_vel, float goal, float time_const, float mult, float t)
{
    if (goal == 0.0f) {
        return 0.0f;
    }
    float thrust;
    // A negative mult thrusts only by what is still lacking, held between zero and the goal. With
    // goal 50, a speed of 20 gives 30, a speed of 70 gives 0 and a speed of -30 gives 50.
    // Otherwise thrust is a fixed share of the goal, whatever the current speed.
    if (mult < 0.0f) {
        thrust = goal - local_vel;
        thrust = goal > 0.0f ? std::clamp(thrust, 0.0f, goal) : std::clamp(thrust, goal, 0.0f);
    } else {
        thrust = goal * mult;
    }
    if (time_const > 0.0f) {
        thrust *= 1.0f - std::exp(-t / time_const);
    }
    return thrust;
}

} // namespace

// Zeroes the whole record first, so every field not set below, including flags, the other stamps
// and the afterburner limits, starts at 0.
void physics_info_defaults(physics_record* pi)
{
    std::memset(static_cast<void*>(pi), 0, sizeof(*pi));
    pi->mass = 10.0f;
    pi->inverse_inertia = vmd_zero_matrix;
    pi->inverse_inertia.rvec.x = pi->inverse_inertia.uvec.y = pi->inverse_inertia.fvec.z = 0.00001f;
    pi->rotdamp = 0.1f;
    pi->side_slip_time_const = 0.05f;
    pi->max_vel = {100.0f, 100.0f, 100.0f};
    pi->max_rotvel = {2.0f, 1.0f, 2.0f};
    pi->max_rear_vel = 100.0f;
    pi->slide_accel_time = 0.05f;
    pi->slide_decel_time = 0.05f;
    pi->afterburner_decay_stamp = 1;
}

// Moves the body by the closed-form solution for each ship axis, then turns the new velocity back
// into world axes. orient is only read, so the step follows the orientation held at its start.
void physics_simulate_velocity(vec3d* position, physics_record* pi, float frametime, const matrix* orient)
{
    // Expiry is handled before the damping is chosen, since period_left below needs a running
    // stamp.
    if ((pi->flags & Physics::Reduced_damp) && stamp_passed(pi->reduced_damp_stamp)) {
        pi->flags &= ~Physics::Reduced_damp;
    }

    const float ss = pi->side_slip_time_const;
    vec3d damp;
    // Order matters: Dead_damp outranks Reduced_damp, which outranks No_damping.
    if (pi->flags & Physics::Dead_damp) {
        damp = {ss, ss, ss};
    } else if (pi->flags & Physics::Reduced_damp) {
        float f = period_left(pi->reduced_damp_stamp, Reduced_damp_max_ms);
        // Halfway through (f = 0.5) with ss = 0.05, sideways damping is 0.275 and forward damping
        // 0.25. As f falls to 0 they reach ss and 0, which are the normal values without
        // Damp_forward, so the change back is smooth.
        damp = {ss * (1.0f + 9.0f * f), ss * (1.0f + 9.0f * f), ss * 10.0f * f};
    } else if (pi->flags & Physics::No_damping) {
        damp = vmd_zero_vector;
    } else {
        // Without Damp_forward the forward axis takes its desired speed at once; the gradual
        // change then comes from the ramp in physics_apply_controls.
        damp = {ss, ss, (pi->flags & Physics::Damp_forward) ? ss : 0.0f};
    }

    vec3d local_vel, local_desired, new_vel, dist;
    vm_vec_rotate_by(&local_vel, &pi->vel, orient);
    vm_vec_rotate_by(&local_desired, &pi->desired_vel, orient);

    physics_approach(damp.x, local_desired.x, local_vel.x, frametime, &new_vel.x, &dist.x);
    physics_approach(damp.y, local_desired.y, local_vel.y, frametime, &new_vel.y, &dist.y);

    bool special_step = false;
    const float excess = local_vel.z - pi->max_vel.z;
    if (excess > Special_warp_threshold && (pi->flags & Physics::Special_warp_in)) {
        float e = std::exp(-frametime / Special_warp_time_const);
        // Only the speed above max_vel.z decays: an excess of 100 is down to about 37 after 0.651
        // seconds. The distance below is the integral of the same curve.
        new_vel.z = pi->max_vel.z + excess * e;
        dist.z = pi->max_vel.z * frametime + excess * Special_warp_time_const * (1.0f - e);
        special_step = true;
    } else if (pi->flags & Physics::Special_warp_out) {
        float e = std::exp(-frametime / Special_warp_time_const);
        float goal = vm_vec_dot_product(&pi->ramp_vel, &orient->fvec);
        new_vel.z = goal + (local_vel.z - goal) * e;
        dist.z = goal * frametime + (local_vel.z - goal) * Special_warp_time_const * (1.0f - e);
    } else {
        physics_approach(damp.z, local_desired.z, local_vel.z, frametime, &new_vel.z, &dist.z);
    }
    // Tests the excess from the start of the step, so the flag goes in a step that already used
    // another branch above.
    if ((pi->flags & Physics::Special_warp_in) && excess < Special_warp_threshold) {
        pi->flags &= ~Physics::Special_warp_in;
    }

    vm_vec_add_scaled(position, &orient->rvec, dist.x);
    vm_vec_add_scaled(position, &orient->uvec, dist.y);
    vm_vec_add_scaled(position, &orient->fvec, dist.z);
    vm_vec_rotate_transposed(&pi->vel, &new_vel, orient);

    // The warp-in decay bypassed the ramp, so ramp_vel is reset from the new pi->vel. This has to
    // follow the conversion to world axes above.
    if (special_step) {
        set_ramp_from_vel(pi, orient);
    }
}

// Turns orient by one step, either by integrating rotvel or by adopting ai_desired_orient whole.
// last_rotation keeps the turn applied on top, including any shake.
void physics_simulate_rotation(matrix* orient, physics_record* pi, float frametime)
{
    Assert(is_valid_matrix(orient));
    Assert(vm_vec_is_finite(&pi->rotvel));
    Assert(vm_vec_is_finite(&pi->desired_rotvel));

    float shake;
    const float damping = rotation_damping(pi, &shake);

    euler_angles tangles = {0.0f, 0.0f, 0.0f};
    bool use_ai_orient = ai_orient_pending(pi);
    if (use_ai_orient && vm_vec_mag(&pi->max_rotvel) > 0.001f) {
        for (int i = 0; i < 3; ++i) {
            // A body spinning beyond 1.5 times its limit on one axis, such as 3 for a limit of 2,
            // does not snap to the requested orientation. It damps toward zero spin instead, and
            // ai_desired_orient stays set for a later step.
            if (std::fabs(pi->rotvel.a1d[i]) > 1.5f * pi->max_rotvel.a1d[i]) {
                use_ai_orient = false;
                pi->desired_rotvel = vmd_zero_vector;
                break;
            }
        }
    }

    if (use_ai_orient) {
        Assert(is_valid_matrix(&pi->ai_desired_orient));
        // desired_rotvel becomes the actual spin without damping. Zeroing it and the matrix uses
        // up the request, so the next step does not apply it again.
        pi->rotvel = pi->desired_rotvel;
        pi->desired_rotvel = vmd_zero_vector;
        *orient = pi->ai_desired_orient;
        pi->ai_desired_orient = vmd_zero_matrix;
    } else {
        approach_rotvel(pi, damping, frametime);
        tangles.p = pi->rotvel.x * frametime;
        tangles.h = pi->rotvel.y * frametime;
        tangles.b = pi->rotvel.z * frametime;
    }

    // The jolts are angles added straight to this step, not rates, and they affect pitch and
    // heading but not bank.
    if (shake != 0.0f) {
        tangles.p += shake_offset(shake);
        tangles.h += shake_offset(shake);
    }

    vm_matrix_from_angles(&pi->last_rotation, &tangles);
    matrix tmp;
    vm_matrix_multiply(&tmp, orient, &pi->last_rotation);
    *orient = tmp;
    // Repeated products let rounding errors build up, so the axes are made perpendicular and of
    // unit length again after each step.
    vm_matrix_orthonormalize(orient);
}

// Turns with plain rotdamp, ignoring shock waves and ai_desired_orient. rotvel.z is damped like
// the others but never turned into an angle.
void physics_simulate_rotation_editor(matrix* orient, physics_record* pi, float frametime)
{
    approach_rotvel(pi, pi->rotdamp, frametime);

    matrix tmp;
    vm_matrix_from_pitch(&pi->last_rotation, pi->rotvel.x * frametime);
    vm_matrix_multiply(&tmp, orient, &pi->last_rotation);
    *orient = tmp;

    euler_angles heading = {0.0f, 0.0f, pi->rotvel.y * frametime};
    vm_matrix_from_angles(&pi->last_rotation, &heading);
    // The factors are swapped compared with the pitch above: pitch turns about the ship's own
    // axis, heading about the world's. last_rotation ends up holding the heading part alone.
    vm_matrix_multiply(&tmp, &pi->last_rotation, orient);
    *orient = tmp;
    vm_matrix_orthonormalize(orient);
}

namespace {
void physics_finish_step(const matrix* orient, physics_record* pi)
{
    pi->speed = vm_vec_mag(&pi->vel);
    // Signed, so it is negative while the ship moves backwards.
    pi->fspeed = vm_vec_dot_product(&orient->fvec, &pi->vel);
}
} // namespace

void physics_simulate_step(vec3d* position, matrix* orient, physics_record* pi, float frametime)
{
    // Straight-line motion: no damping or rotation, and speed and fspeed keep their earlier
    // values.
    if (pi->flags & Physics::Const_vel) {
        vm_vec_add_scaled(position, &pi->vel, frametime);
        return;
    }
    // Velocity goes first so that the move uses the orientation from before the turn; the forward
    // speed at the end is measured against the new one.
    physics_simulate_velocity(position, pi, frametime, orient);
    physics_simulate_rotation(orient, pi, frametime);
    physics_finish_step(orient, pi);
}

void physics_simulate_step_editor(vec3d* position, matrix* orient, physics_record* pi, float frametime)
{
    physics_simulate_velocity(position, pi, frametime, orient);
    physics_simulate_rotation_editor(orient, pi, frametime);
    physics_finish_step(orient, pi);
}

namespace {

// The turn the controls ask for; with flight following the eye point, pitch
// and heading are taken about the eye's axes.
void desired_rotation_from_controls(physics_record* pi, const control_info* ci)
{
    matrix ship_orient, eye_orient;
    if (Flight_controls_follow_eyepoint_orientation && Physics_player_eye_hook != nullptr &&
        Physics_player_eye_hook(&ship_orient, &eye_orient)) {
        // The eye's axes in the ship's frame.
        matrix m;
        for (int i = 0; i < 3; ++i) {
            vm_vec_rotate_by(&m.vec[i], &eye_orient.vec[i], &ship_orient);
        }
        vec3d a, b, result;
        vm_vec_rotate_by(&a, &pi->max_rotvel, &m);
        vm_vec_rotate_transposed(&b, &pi->max_rotvel, &m);
        a.x = ci->pitch * b.x;
        a.y = ci->heading * a.y;
        vm_vec_rotate_transposed(&result, &a, &m);
        pi->desired_rotvel.x = result.x;
        pi->desired_rotvel.y = result.y;
    } else {
        pi->desired_rotvel.x = pi->max_rotvel.x * ci->pitch;
        pi->desired_rotvel.y = pi->max_rotvel.y * ci->heading;
    }
    // Turning also rolls the ship. With max_rotvel.y 1, heading 1 and banking_const 0.5, the
    // coupling is 0.5 and desired_rotvel.z is -0.5 without any bank input.
    float coupling =
        (ci->control_flags & Physics::No_bank_coupling) ? 0.0f : pi->max_rotvel.y * ci->heading * pi->banking_const;
    pi->desired_rotvel.z = pi->max_rotvel.z * ci->bank - coupling;
}

// The velocity in the ship's frame that the thrust asks for: afterburner,
// booster or normal limits, reverse speed clamped.
vec3d thrust_goal_velocity(const physics_record* pi, const control_info* ci, bool afterburner)
{
    vec3d goal;
    if (afterburner) {
        goal.x = pi->afterburner_max_vel.x * ci->sideways;
        goal.y = pi->afterburner_max_vel.y * ci->vertical;
        goal.z = ci->forward * (ci->forward < 0.0f ? pi->afterburner_max_reverse_vel : pi->afterburner_max_vel.z);
    } else {
        const vec3d& limit = (pi->flags & Physics::Booster_on) ? pi->booster_max_vel : pi->max_vel;
        goal = {limit.x * ci->sideways, limit.y * ci->vertical, limit.z * ci->forward};
        // The rear limit applies to normal and booster flight: forward -1 with limit.z 100 and
        // max_rear_vel 40 gives -40. The afterburner has its own reverse limit above.
        if (!(ci->control_flags & Physics::No_clamp) && goal.z < -pi->max_rear_vel) {
            goal.z = -pi->max_rear_vel;
        }
    }
    return goal;
}

// Ramps the velocity toward the goal by the acceleration times (slowed while
// damping is reduced), sliding only where enabled, and the glide cap with
// the forward ramp.
void ramp_toward_goal(physics_record* pi, const vec3d& goal, bool afterburner, float frametime)
{
    const float k =
        reduced_damp_running(pi) ? 1.0f + 9.0f * period_left(pi->reduced_damp_stamp, Reduced_damp_max_ms) : 1.0f;

    if (pi->flags & Physics::Slide_enabled) {
        for (int i = 0; i < 2; ++i) {
            float cur = pi->ramp_vel.a1d[i];
            float g = goal.a1d[i];
            // Speeding up means a non-zero goal at or beyond the current value in the goal's
            // direction. From 30 to 50, or from -20 to 50, uses the acceleration time; from 50 to
            // 30, or to 0, uses the deceleration time.
            bool speeding_up = (g > 0.0f && g >= cur) || (g < 0.0f && g <= cur);
            float tc = speeding_up ? pi->slide_accel_time : pi->slide_decel_time;
            pi->ramp_vel.a1d[i] = ramp_toward(cur, g, tc * k, frametime);
        }
    } else {
        pi->ramp_vel.x = 0.0f;
        pi->ramp_vel.y = 0.0f;
    }

    float z_tc;
    // Reverse thrust without the afterburner uses forward_decel_time, even when starting from
    // rest.
    if (goal.z > 0.0f && goal.z >= pi->ramp_vel.z) {
        if (afterburner) {
            z_tc = pi->afterburner_forward_accel_time;
        } else if (pi->flags & Physics::Booster_on) {
            z_tc = pi->booster_forward_accel_time;
        } else {
            z_tc = pi->forward_accel_time;
        }
    } else if (goal.z < 0.0f && afterburner) {
        z_tc = pi->afterburner_reverse_accel;
    } else {
        z_tc = pi->forward_decel_time;
    }
    z_tc *= k;
    pi->ramp_vel.z = ramp_toward(pi->ramp_vel.z, goal.z, z_tc, frametime);

    float cap_goal;
    if (afterburner) {
        cap_goal = goal.z >= 0.0f ? pi->afterburner_max_vel.z : pi->afterburner_max_reverse_vel;
    } else {
        cap_goal = std::max({pi->max_vel.x, pi->max_vel.y, pi->max_vel.z});
    }
    // Shares z_tc with the forward ramp, so after the afterburner ends the cap sinks gradually and
    // does not cut a glide's speed at once.
    pi->cur_glide_cap = ramp_toward(pi->cur_glide_cap, cap_goal, z_tc, frametime);
}

// Gliding: the velocity is kept and thrust is added along each axis; near
// the cap, axes without thrust are countered; the result stays within the
// cap unless the decay needs thrust and there is none.
void glide_desired_velocity(const matrix* orient, physics_record* pi, const control_info* ci, const vec3d& goal,
    bool afterburner, float frametime)
{
    pi->desired_vel = pi->vel;
    // A glide_cap of 0 selects the ramped cap, and a negative one means no cap at all.
    const float cap = pi->glide_cap == 0.0f ? pi->cur_glide_cap : pi->glide_cap;
    vec3d local_vel;
    vm_vec_rotate_by(&local_vel, &pi->vel, orient);
    if (cap >= 0.0f && vm_vec_mag(&pi->vel) >= Glide_cap_approach * cap && !vm_vec_is_null(&goal) &&
        pi->glide_accel_mult != 0.0f) {
        for (int i = 0; i < 3; ++i) {
            if (goal.a1d[i] == 0.0f) {
                // Takes a fifth of the speed off each unpowered axis, which lets a glide at the
                // cap bend toward the thrust. At cap 100, moving forward at 100 with sideways
                // thrust only, the desired forward part becomes 80.
                vm_vec_add_scaled(&pi->desired_vel, &orient->vec[i], Glide_counter_thrust * local_vel.a1d[i]);
            }
        }
    }

    const float z_glide_tc = afterburner ? pi->afterburner_forward_accel_time
                                         : (goal.z >= 0.0f ? pi->forward_accel_time : pi->forward_decel_time);
    vec3d thrust;
    thrust.x = glide_thrust(local_vel.x, goal.x, pi->slide_accel_time, pi->glide_accel_mult, frametime);
    thrust.y = glide_thrust(local_vel.y, goal.y, pi->slide_accel_time, pi->glide_accel_mult, frametime);
    thrust.z = glide_thrust(local_vel.z, goal.z, z_glide_tc, pi->glide_accel_mult, frametime);
    // A step of no time adds no thrust (the scale would divide by zero).
    const float scale = frametime > 0.0f ? pi->side_slip_time_const / frametime : 0.0f;
    // Side-slip damping later lets only about frametime / side_slip_time_const of a change
    // through, so thrust is raised by the inverse. With 0.05 and a 0.005 second step the scale is
    // 10 and damping passes 0.095, so about 95 percent of the thrust arrives.
    thrust.x *= scale;
    thrust.y *= scale;
    // Without Damp_forward the forward axis normally has no damping to make up for, so its thrust
    // stays unscaled.
    if (pi->flags & Physics::Damp_forward) {
        thrust.z *= scale;
    }
    for (int i = 0; i < 3; ++i) {
        vm_vec_add_scaled(&pi->desired_vel, &orient->vec[i], thrust.a1d[i]);
    }

    if (cap >= 0.0f) {
        bool no_thrust = ci->forward == 0.0f && ci->sideways == 0.0f && ci->vertical == 0.0f;
        bool keep = Physics_glide_decay_requires_thrust_hook != nullptr && Physics_glide_decay_requires_thrust_hook() &&
                    no_thrust;
        // With the hook returning true and no thrust, a speed above the cap is kept; otherwise it
        // is cut to the cap with its direction unchanged.
        if (!keep && vm_vec_mag(&pi->desired_vel) > cap) {
            vm_vec_normalize(&pi->desired_vel);
            vm_vec_scale(&pi->desired_vel, cap);
        }
    }
}

} // namespace

// Sets the desired velocities for the coming step, so it belongs before physics_simulate_step. It
// changes ci in place: a second call with the same ci adds the cruise share again.
void physics_apply_controls(const matrix* orient, physics_record* pi, control_info* ci, float frametime)
{
    const bool afterburner = (pi->flags & Physics::Afterburner_on) != 0;
    // Full reverse switches cruise off. Otherwise cruise adds to the input before clamping, so 0.5
    // with 60 percent cruise becomes 1.
    if (ci->forward != -1.0f) {
        ci->forward += ci->forward_cruise_percent / 100.0f;
    }
    // A craft with no afterburner reverse speed always burns full ahead, whatever the input.
    if (afterburner && !(pi->afterburner_max_reverse_vel > 0.0f)) {
        ci->forward = 1.0f;
    }

    if (!(ci->control_flags & Physics::No_clamp)) {
        for (float* input : {&ci->pitch, &ci->vertical, &ci->heading, &ci->sideways, &ci->bank, &ci->forward}) {
            *input = std::clamp(*input, -1.0f, 1.0f);
        }
    }

    if (!ai_orient_pending(pi)) {
        desired_rotation_from_controls(pi, ci);
    }

    pi->forward_thrust = ci->forward;
    pi->vert_thrust = ci->vertical;
    pi->side_thrust = ci->sideways;

    const vec3d goal = thrust_goal_velocity(pi, ci, afterburner);
    if (ci->control_flags & Physics::Instant_velocity) {
        // Setting the ramp as well keeps later ramped steps from starting at a stale velocity.
        pi->ramp_vel = goal;
        vm_vec_rotate_transposed(&pi->desired_vel, &goal, orient);
        return;
    }
    if (!(pi->flags & Physics::Ramps_velocity)) {
        // Desired equal to actual leaves the damping nothing to change, so the body keeps its
        // velocity.
        pi->desired_vel = pi->vel;
        return;
    }

    ramp_toward_goal(pi, goal, afterburner, frametime);
    if (!(pi->flags & (Physics::Gliding | Physics::Force_glide))) {
        vm_vec_rotate_transposed(&pi->desired_vel, &pi->ramp_vel, orient);
        return;
    }
    glide_desired_velocity(orient, pi, ci, goal, afterburner, frametime);
}

// hit_pos is the lever arm from the body's centre in world axes. The torque is turned into ship
// axes before inv_moi is applied, because both inv_moi and rotvel belong to that frame.
void physics_apply_whack(const vec3d* impulse, const vec3d* hit_pos, physics_record* pi, const matrix* orient,
    const matrix* inv_moi)
{
    if (std::fabs(impulse->x) < 0.001f && std::fabs(impulse->y) < 0.001f && std::fabs(impulse->z) < 0.001f) {
        return;
    }

    vec3d torque, local_torque, delta_rotvel;
    vm_vec_cross(&torque, hit_pos, impulse);
    vm_vec_rotate_by(&local_torque, &torque, orient);
    vm_vec_rotate_by(&delta_rotvel, &local_torque, inv_moi);
    vm_vec_add_scaled(&pi->rotvel, &delta_rotvel, Rotation_impulse_factor);

    pi->flags |= Physics::Reduced_damp;
    update_reduced_damp(pi, vm_vec_mag(impulse));
    update_afterburner_decay(pi);

    vm_vec_add_scaled(&pi->vel, impulse, 1.0f / pi->mass);
    // The limit check comes before the ramp is copied, so ramp_vel receives the velocity that was
    // actually kept.
    check_speed_limit(pi, "speed reset in physics_apply_whack [speed: %f]\n");
    set_ramp_from_vel(pi, orient);
}

void physics_collide_whack(const vec3d* impulse, const vec3d* world_delta_rotvel, physics_record* pi,
    const matrix* orient, bool is_landing)
{
    if (std::fabs(impulse->x) <= 0.001f && std::fabs(impulse->y) <= 0.001f && std::fabs(impulse->z) <= 0.001f) {
        return;
    }

    vec3d local_delta;
    // The caller supplies the change in spin already worked out in world axes, so it only needs
    // turning into the ship's frame; Rotation_impulse_factor is not applied here.
    vm_vec_rotate_by(&local_delta, world_delta_rotvel, orient);
    vm_vec_add_in_place(&pi->rotvel, &local_delta);

    update_reduced_damp(pi, vm_vec_mag(impulse));
    // A landing leaves the afterburner decay stamp untouched.
    if (!is_landing) {
        update_afterburner_decay(pi);
    }
    pi->flags |= Physics::Reduced_damp;

    vm_vec_add_scaled(&pi->vel, impulse, 1.0f / pi->mass);
    check_speed_limit(pi, "speed reset in physics_collide_whack [speed: %f]\n");
    set_ramp_from_vel(pi, orient);
}

void physics_apply_whack_direct(physics_record* pi, vec3d* delta_rotvel, const vec3d* delta_vel,
    const matrix* orient, float impulse_mag)
{
    Assertion((pi != nullptr) && (delta_rotvel != nullptr) && (delta_vel != nullptr) && (orient != nullptr),
        "physics_apply_whack_direct invalid argument(s)");

    // Scales the caller's vector in place, so it holds the reduced value afterwards. It is added
    // to rotvel without a change of axes and must already be in the ship's frame, while delta_vel
    // is in world axes.
    vm_vec_scale(delta_rotvel, Rotation_impulse_factor);
    vm_vec_add_in_place(&pi->rotvel, delta_rotvel);

    pi->flags |= Physics::Reduced_damp;
    update_reduced_damp(pi, impulse_mag);
    update_afterburner_decay(pi);

    vm_vec_add_in_place(&pi->vel, delta_vel);
    check_speed_limit(pi, "speed reset in physics_apply_whack [speed: %f]\n");
    set_ramp_from_vel(pi, orient);
}

void physics_apply_shock(const vec3d* direction, float pressure, physics_record* pi, const matrix* orient,
    const vec3d* min, const vec3d* max, float radius)
{
    if (radius > Shock_outer_radius) {
        return;
    }

    vec3d dir;
    vm_vec_normalize_into(&dir, direction);

    // Areas of the box faces perpendicular to the x, y and z axes, in that order.
    const float area[3] = {
        (max->y - min->y) * (max->z - min->z),
        (max->x - min->x) * (max->z - min->z),
        (max->x - min->x) * (max->y - min->y),
    };

    vec3d torque = vmd_zero_vector;
    for (int i = 0; i < 3; ++i) {
        float n = vm_vec_dot_product(&dir, &orient->vec[i]);
        // Sine of the angle between the blast and this axis. fabs keeps a rounding result just
        // below zero out of the square root.
        float s = std::sqrt(std::fabs(1.0f - n * n));
        // The face hit: the maximum side for a negative n.
        float face = n < 0.0f ? max->a1d[i] : min->a1d[i];
        float c = face * pressure * area[i] * (-std::fabs(n)) * s / pi->mass;
        vec3d arm, t;
        vm_vec_copy_scale(&arm, &orient->vec[i], c);
        vm_vec_cross(&t, &arm, &dir);
        vm_vec_add_in_place(&torque, &t);
    }

    // Full strength inside radius 10, falling evenly to nothing at 50. At radius 30 the scale is
    // 0.5, so a pressure of 2000 gives a shake amplitude of 0.1, a spin of 0.4 and a push of 4.
    const float scale =
        radius < Shock_inner_radius ? 1.0f : (Shock_outer_radius - radius) / (Shock_outer_radius - Shock_inner_radius);
    pi->shockwave_shake_amp = Shock_shake_factor * pressure / Shock_ref_pressure * scale;
    pi->shockwave_stamp = stamp_from_now(Shockwave_period_ms);
    pi->flags |= Physics::In_shockwave;

    // A blast with no torque skips the spin, since a zero vector has no direction to normalise.
    // Otherwise only the torque's direction counts; the amount of spin comes from pressure and
    // scale.
    if (std::fabs(torque.x) >= 1e-16f || std::fabs(torque.y) >= 1e-16f || std::fabs(torque.z) >= 1e-16f) {
        vec3d local;
        vm_vec_rotate_by(&local, &torque, orient);
        vm_vec_normalize(&local);
        vm_vec_add_scaled(&pi->rotvel, &local, Shock_rotation_factor * pressure / Shock_ref_pressure * scale);
    }

    pi->flags |= Physics::Reduced_damp;
    // Multiplying by mass cancels the division in update_reduced_damp, so the time does not depend
    // on the ship's weight: about 533 ms at full scale.
    update_reduced_damp(pi, Shock_push_vel * scale * pi->mass);
    vm_vec_add_scaled(&pi->vel, &dir, Shock_push_vel * scale);
    set_ramp_from_vel(pi, orient);
    check_speed_limit(pi, "speed reset in physics_apply_shock [speed: %f]\n");
}

bool physics_limit_rotvel(physics_record* pi)
{
    if (pi->flags == 0 || Kest_running) {
        return false;
    }
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        float& r = pi->rotvel.a1d[i];
        float limit = (pi->flags & Physics::Dead_damp) ? Dead_rotvel_cap : pi->max_rotvel.a1d[i];
        if (std::fabs(r) > limit) {
            // Puts the axis just under its limit with its sign kept: with a limit of 2, a spin of
            // -5 becomes -1.9. Each axis is handled alone, so the direction of the combined spin
            // can shift.
            float reset = (pi->flags & Physics::Dead_damp) ? Dead_rotvel_reset : limit - Rotvel_limit_tolerance;
            r = r > 0.0f ? reset : -reset;
            changed = true;
        }
    }
    return changed;
}

// Adds one point mass to a running sum, so the caller starts with a zero matrix. Mass 2 at (1, 2,
// 0) adds 8, 2 and 10 to the diagonal and takes 4 from the two xy entries.
void physics_add_point_inertia(matrix* inertia, const vec3d* point, float mass)
{
    const float x = point->x, y = point->y, z = point->z;
    inertia->a2d[0][0] += mass * (y * y + z * z);
    inertia->a2d[1][1] += mass * (x * x + z * z);
    inertia->a2d[2][2] += mass * (x * x + y * y);
    inertia->a2d[0][1] -= mass * x * y;
    inertia->a2d[1][0] -= mass * x * y;
    inertia->a2d[0][2] -= mass * x * z;
    inertia->a2d[2][0] -= mass * x * z;
    inertia->a2d[1][2] -= mass * y * z;
    inertia->a2d[2][1] -= mass * y * z;
}

void physics_mass_from_box(const vec3d* min, physics_record* pi, const vec3d* max)
{
    const float dx = max->x - min->x;
    const float dy = max->y - min->y;
    const float dz = max->z - min->z;
    // The power of 2/3 makes mass grow with surface rather than volume: a 10 × 10 × 10 box gives
    // about 113. Each side needs a length above zero, because a flat box has mass 0 and the
    // inertia below divides by it.
    pi->mass = 4.65f * std::pow(0.12f * dx * dy * dz, 2.0f / 3.0f);
    pi->inverse_inertia = vmd_zero_matrix;
    // Inverse of a solid box's moment of inertia, mass / 12 times the sum of the two other sides
    // squared.
    pi->inverse_inertia.a2d[0][0] = 12.0f / ((dy * dy + dz * dz) * pi->mass);
    pi->inverse_inertia.a2d[1][1] = 12.0f / ((dx * dx + dz * dz) * pi->mass);
    pi->inverse_inertia.a2d[2][2] = 12.0f / ((dx * dx + dy * dy) * pi->mass);
}

// ---- Motion profiles ----

void motion_profile::clear()
{
    *this = motion_profile{};
}

void motion_profile::set(float v)
{
    clear();
    pos = v;
    // update returns start_pos when total_time is not positive, so setting pos alone would be lost
    // at the next get.
    start_pos = v;
    target = v;
}

// Evaluates pos and vel at t seconds after the start, from the stored start values rather than the
// previous result, so calls need not come at regular intervals.
void motion_profile::update(float t)
{
    if (total_time <= 0.0f) {
        pos = start_pos;
        vel = start_vel;
        return;
    }
    // After the end the value carries on from target at end_vel; it stands still only if end_vel
    // is 0.
    if (t >= total_time) {
        vel = end_vel;
        pos = target + (t - total_time) * end_vel;
        return;
    }
    if (t < 0.0f) {
        return;
    }

    // A phase of length 0 is skipped: its rate was never defined.
    pos = start_pos;
    vel = start_vel;
    if (accel_time > 0.0f) {
        float ta = std::min(t, accel_time);
        vel = start_vel + accel * ta;
        pos = start_pos + start_vel * ta + 0.5f * accel * ta * ta;
    }
    if (t >= accel_time && total_time > accel_time + decel_time) {
        // Cruise time is capped at the full length of the middle phase, so the last phase adds its
        // own distance to a finished cruise.
        float cruise = t < total_time - decel_time ? t - accel_time : total_time - accel_time - decel_time;
        pos += cruise_vel * cruise;
        // Equal to the end of the acceleration phase, and right after one of
        // length 0.
        vel = cruise_vel;
    }
    if (t >= total_time - decel_time && decel_time > 0.0f) {
        float td = t - (total_time - decel_time);
        vel += decel * td;
        pos += cruise_vel * td + 0.5f * decel * td * td;
    }
}

namespace {
float motion_profile_elapsed(const motion_profile& p)
{
    // Stamps count milliseconds, while the profile's times and velocities are in seconds.
    return static_cast<float>(stamp_now() - p.start_time) / 1000.0f;
}
} // namespace

// Updates the stored pos and vel to the present moment even when both pointers are null.
void motion_profile::get(float* pos_out, float* vel_out)
{
    update(motion_profile_elapsed(*this));
    if (pos_out != nullptr) {
        *pos_out = pos;
    }
    if (vel_out != nullptr) {
        *vel_out = vel;
    }
}

void motion_profile::set_goal(float end_pos, float total, float accel_t, float decel_t, float end_v)
{
    // Evaluates the old profile before its fields are overwritten, so the new one starts at the
    // current position and velocity without a jump.
    update(motion_profile_elapsed(*this));

    target = end_pos;
    total_time = total;
    accel_time = accel_t;
    decel_time = decel_t;
    end_vel = end_v;
    // With no time left for cruising, the acceleration phase takes up the whole duration. This
    // also keeps the divisor for cruise_vel below at half of total_time, above zero.
    if (total_time <= accel_time + decel_time) {
        accel_time = total_time;
        decel_time = 0.0f;
    }

    // No duration means an immediate jump to the goal; start_pos and start_vel are set too because
    // update reads them in this case.
    if (total_time <= 0.0f) {
        start_pos = pos = target;
        start_vel = vel = end_vel;
        return;
    }

    start_pos = pos;
    start_vel = vel;
    start_time = stamp_now();
    // Solves for the speed at which the three phases together cover the distance. From rest at 0
    // to 100 in 10 seconds, with 2 seconds each to speed up and slow down to rest, it is 100 / 8 =
    // 12.5; the phases cover 12.5, 75 and 12.5.
    cruise_vel = (target - start_pos - start_vel * accel_time / 2.0f - decel_time * end_vel / 2.0f) /
                 (total_time - accel_time / 2.0f - decel_time / 2.0f);
    accel = accel_time > 0.0f ? (cruise_vel - start_vel) / accel_time : 0.0f;
    decel = decel_time > 0.0f ? (end_vel - cruise_vel) / decel_time : 0.0f;
}

// Keeps the current velocity, then changes it to end_v during the last decel_t of total. Where the
// value ends up follows from this instead of being chosen by the caller.
void motion_profile::stop(float total, float decel_t, float end_v)
{
    update(motion_profile_elapsed(*this));

    start_time = stamp_now();
    start_pos = pos;
    start_vel = cruise_vel = vel;
    accel_time = 0.0f;
    accel = 0.0f;
    total_time = total;
    decel_time = decel_t;
    end_vel = end_v;
    decel = decel_time > 0.0f ? (end_vel - vel) / decel_time : 0.0f;
    // Distance at constant speed, corrected for the last phase. From 0 at velocity 10, with total
    // 5, decel_t 2 and end_v 0, decel is -5 and target is 50 - 10 = 40.
    target = pos + vel * total_time + 0.5f * decel * decel_time * decel_time;
}
