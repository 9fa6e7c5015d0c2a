// Rate-limited turning toward a goal, axis-angle conversions and single-angle
// helpers.
#include "math/vecmat.h"

#include "globalincs/pstypes.h"

#include <algorithm>
#include <cmath>

namespace {

// Smallest usable angle or sine, and the squared angular speed below which an
// object counts as at rest; both compared in double precision.
constexpr double Turn_small_angle = 1e-7;
constexpr double Turn_rest_speed_sq = 1e-7 * 1e-7;

// Braking uses slightly less than the full acceleration so that a profile
// computed for the full value never overshoots; the peak factor is
// 0.98 / (1 + 0.98).
constexpr float Turn_brake_factor = 0.98f;
constexpr float Turn_peak_factor = 0.49494949f;

// Each product is widened to double first, so the squares of tiny speeds are compared with
// Turn_rest_speed_sq without float rounding.
inline double turn_mag_sq(const vec3d* v)
{
    return static_cast<double>(v->x) * v->x + static_cast<double>(v->y) * v->y + static_cast<double>(v->z) * v->z;
}

// Length, 0 for a non-positive square.
inline float turn_length(const vec3d* v)
{
    float mag_sq = vm_vec_mag_squared(v);
    return mag_sq <= 0.0f ? 0.0f : std::sqrt(mag_sq);
}

} // namespace

// Goes through a half-angle quaternion (x, y, z, w), which is a unit quaternion only if axis has
// length 1, so callers normalize first. Example: a quarter turn about (0, 1, 0) gives y = w =
// 0.7071, hence fvec = (1, 0, 0) and rvec = (0, 0, -1).
void vm_matrix_from_axis_angle(matrix* dest, const vec3d* axis, float angle)
{
    float s = static_cast<float>(std::sin(static_cast<double>(angle) * 0.5));
    float c = static_cast<float>(std::cos(static_cast<double>(angle) * 0.5));
    float x = axis->x * s;
    float y = axis->y * s;
    float z = axis->z * s;
    float w = c;

    dest->rvec = {1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y};
    dest->uvec = {2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * w * x};
    dest->fvec = {2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y};
}

void vm_matrix_to_axis_angle(const matrix* m, float* theta, vec3d* axis)
{
    // The diagonal of a rotation sums to 1 + 2 cos(theta).
    float c = (m->rvec.x + m->uvec.y + m->fvec.z - 1.0f) * 0.5f;
    // For angles this small the off-diagonal differences are mostly rounding noise, so no axis can
    // be taken from them. Any unit axis serves with an angle of zero.
    if (c > 0.9999999f) {
        *theta = 0.0f;
        *axis = vmd_x_vector;
        return;
    }
    // Both cut-offs together keep c inside the range of acos, so rounding in the matrix cannot
    // produce a NaN here.
    if (c > -0.9999999f) {
        *theta = static_cast<float>(std::acos(static_cast<double>(c)));
        Assert(!fl_is_nan(*theta));
        // These differences equal 2 sin(theta) times the axis, so they give its direction but need
        // normalizing. They vanish at a half turn, which is why that case is handled separately
        // below.
        axis->x = m->uvec.z - m->fvec.y;
        axis->y = m->fvec.x - m->rvec.z;
        axis->z = m->rvec.y - m->uvec.x;
        if (vm_vec_is_null(axis)) {
            *axis = vmd_x_vector;
            return;
        }
        vm_vec_normalize(axis);
        return;
    }

    // A half turn: the axis comes from the largest diagonal element.
    *theta = PI;
    // At a half turn each diagonal element is 2a * a - 1 for its axis component a, so k is sqrt(2)
    // * |a|. Taking the largest element keeps the divisor well away from zero. Example: a half
    // turn about z has fvec.z = 1, so k = 1.414 and the vector (0, 0, 1.414) normalizes to (0, 0,
    // 1).
    if (m->fvec.z > std::max(m->rvec.x, m->uvec.y)) {
        float k = std::sqrt(m->fvec.z + 1.0f);
        *axis = {m->fvec.x / k, m->fvec.y / k, k};
    } else if (m->rvec.x < m->uvec.y) {
        float k = std::sqrt(m->uvec.y + 1.0f);
        *axis = {m->uvec.x / k, k, m->uvec.z / k};
    } else {
        float k = std::sqrt(m->rvec.x + 1.0f);
        *axis = {k, m->rvec.y / k, m->rvec.z / k};
    }
    vm_vec_normalize(axis);
}

// Time to arrive at goal with zero speed, starting at speed w: accelerate, perhaps cruise at vmax,
// then brake. vmax and acc must be positive because both are divisors. Example: goal 1, w 0, acc 1
// takes 2 with vmax 10, but 2.5 with vmax 0.5 (0.5 speeding up, 1.5 cruising, 0.5 braking).
float vm_axis_time_to_reach(float goal, float w, float vmax, float acc)
{
    w = std::clamp(w, -vmax, vmax);
    // l is the signed speed from which full braking ends exactly on the goal. Below it there is
    // still room to accelerate in the positive direction.
    float l;
    if (goal >= 0.0f) {
        l = static_cast<float>(std::sqrt(2.0 * acc * goal));
    } else {
        l = -static_cast<float>(std::sqrt(2.0 * acc * -goal));
    }
    if (!(l > w)) {
        // Mirror the problem so that the goal lies ahead of the velocity.
        goal = -goal;
        w = -w;
    }
    // Negative while already moving toward the goal: it moves the time origin back to where the
    // speed would have been zero.
    float t_stop = -w / acc;
    float t_peak = static_cast<float>(std::sqrt((goal + w * w / (2.0f * acc)) / acc)) + t_stop;
    float t_vmax = (vmax - w) / acc;
    if (t_vmax <= t_peak) {
        return t_vmax + (goal - vmax * vmax / (2.0f * acc) - (0.5f * acc * t_vmax * t_vmax + w * t_vmax)) / vmax +
               vmax / acc;
    }
    // The first term is the peak speed divided by acc, which is the braking time.
    return (t_peak * acc + w) / acc + t_peak;
}

// Advances one axis by t along the accelerate, cruise, brake profile, updating speed and distance
// in place. It only accelerates in the positive direction, so vm_axis_turn_step mirrors the signs
// when needed and brings the speed within vmax beforehand. covered may start non-zero, and goal is
// measured from the same origin as covered.
void vm_axis_turn_profile(float* w, float* covered, float goal, float t, float vmax, float acc)
{
    float t_vmax = (vmax - *w) / acc;
    float t_stop = -*w / acc;
    // Solves for the moment when accelerating at acc must give way to braking at 0.98 * acc.
    // Example: goal 1, speed 0, acc 1 gives a peak at 0.995, with 0.495 covered before it and
    // 0.505 left for braking.
    float t_peak = std::sqrt((goal - *covered - *w * t_stop * 0.5f) * Turn_peak_factor * 2.0f / acc) + t_stop;

    // Accelerate.
    float ta = std::min(t, std::min(t_vmax, t_peak));
    // The distance formula needs the speed at the start of the phase, and the next line changes
    // it.
    float w_old = *w;
    *w += acc * ta;
    *covered += 0.5f * acc * ta * ta + w_old * ta;
    if (ta >= t) {
        return;
    }
    t -= ta;

    // Cruise at the limit, when the profile reaches it.
    if (t_peak >= t_vmax) {
        // Cruising ends with vmax * vmax / (2 * acc) still to go, the distance kept back for
        // braking.
        float tc = std::min(t, (goal - vmax * vmax * 0.5f / acc - *covered) / vmax);
        *covered += tc * vmax;
        if (tc >= t) {
            return;
        }
        t -= tc;
    }

    // Brake.
    float brake = Turn_brake_factor * acc;
    // Braking stops at zero speed; a longer time would make the axis turn backwards.
    float td = std::min(t, *w / brake);
    *covered += *w * td - 0.5f * brake * td * td;
    *w -= brake * td;
    if (td < t) {
        // Stopped before the step ended: land exactly on the goal.
        *covered = goal;
        *w = 0.0f;
    }
}

// Moves one axis for dt and returns the signed angle covered, leaving the new speed in w. scale
// lowers both limits for this axis, as used when the axes are synchronized.
float vm_axis_turn_step(float* w, bool no_overshoot, float goal, float dt, float vmax, float acc, float scale)
{
    float vmax_s = vmax * scale;
    float acc_s = acc * scale;
    // With no acceleration the speed cannot change, so the axis just coasts. This also protects
    // the division by acc below.
    if (acc <= 0.0f) {
        return *w * dt;
    }

    // Shed any speed above the (scaled) limit first.
    float covered = 0.0f;
    // Negative when the speed is already within the limit, and then the phase is skipped. Excess
    // speed is shed at the full acc, not the scaled one.
    float te = std::min(dt, (std::fabs(*w) - vmax_s) / acc);
    if (te > 0.0f) {
        float a = *w >= 0.0f ? -acc : acc;
        covered = *w * te + 0.5f * a * te * te;
        *w += a * te;
        if (te >= dt) {
            return covered;
        }
        dt -= te;
    }

    // Reached for an axis whose scale is 0, such as one already at rest on its goal while another
    // axis still turns.
    if (vmax_s <= 0.0f || acc_s <= 0.0f) {
        return *w * dt + covered;
    }

    // The speed from which the goal can still be reached by braking.
    float u = std::sqrt(2.0f * acc * std::fabs(goal));
    // True when the axis has to accelerate in the positive direction, which includes slowing a
    // negative speed too high to stop at a negative goal. The remaining cases are solved mirrored.
    // With no_overshoot, an excessive speed toward the goal is cut to u at once, without regard to
    // the acceleration limit.
    if ((goal >= 0.0f && *w < u) || (goal < 0.0f && *w < -u)) {
        if (goal < 0.0f && no_overshoot) {
            *w = -u;
        }
        vm_axis_turn_profile(w, &covered, goal, dt, vmax_s, acc_s);
        return covered;
    }

    if (goal > 0.0f && no_overshoot) {
        *w = u;
    }
    covered = -covered;
    *w = -*w;
    vm_axis_turn_profile(w, &covered, -goal, dt, vmax_s, acc_s);
    *w = -*w;
    return -covered;
}

// Treats the rotation vector r as three independent angles in the object's frame, one per axis,
// and steps each with its own limits. w is updated in place.
vec3d* vm_turn_step_vector(const vec3d* r, vec3d* w, float dt, vec3d* step_out, const vec3d* vel_limit,
    const vec3d* acc_limit, bool bank_free, bool no_overshoot, bool sync_axes)
{
    vec3d goal = *r;
    float factor[3] = {1.0f, 1.0f, 1.0f};
    if (sync_axes) {
        float t[3];
        for (int i = 0; i < 3; ++i) {
            t[i] = vm_axis_time_to_reach(goal.a1d[i], w->a1d[i], vel_limit->a1d[i], acc_limit->a1d[i]);
        }
        // The axis that needs the longest sets the pace for the others.
        float longest = std::max(t[0], std::max(t[1], t[2]));
        if (longest != 0.0f) {
            // Example: times of 2, 1 and 0.5 give factors of 1, 0.5 and 0.25, so the quicker axes
            // turn more gently.
            for (int i = 0; i < 3; ++i) {
                factor[i] = t[i] / longest;
            }
        } else {
            factor[0] = t[0];
        }
        // Bank keeps its full limits, though its time still counts when the longest is chosen.
        if (bank_free) {
            factor[2] = 1.0f;
        }
    }
    vec3d step;
    for (int i = 0; i < 3; ++i) {
        step.a1d[i] = vm_axis_turn_step(&w->a1d[i], no_overshoot, goal.a1d[i], dt, vel_limit->a1d[i],
            acc_limit->a1d[i], factor[i]);
    }
    *step_out = step;
    return step_out;
}

void vm_turn_toward_orient(const matrix* goal_orient, const matrix* orient, float dt, const vec3d* w_in,
    matrix* next_orient, vec3d* w_out, const vec3d* vel_limit, const vec3d* acc_limit, bool sync_axes,
    bool no_overshoot)
{
    // Callers commonly pass the same objects in and out.
    const matrix goal = *goal_orient;
    const matrix current = *orient;
    const vec3d w_start = *w_in;

    // The rotation still to do, in the object's frame.
    matrix current_t;
    vm_matrix_transposed_copy(&current_t, &current);
    matrix remaining;
    // Multiplying current by this matrix gives goal, the same order in which the partial step is
    // applied at the end.
    vm_matrix_multiply(&remaining, &current_t, &goal);
    vm_matrix_orthonormalize(&remaining);
    float theta;
    vec3d axis;
    vm_matrix_to_axis_angle(&remaining, &theta, &axis);
    vec3d r;
    // The length of r is the angle left and its components are the goals of the three axes.
    vm_vec_copy_scale(&r, &axis, theta);

    // Both conditions matter: an object on its goal but still turning must go on to the step below
    // so that it brakes.
    if (static_cast<double>(theta) < Turn_small_angle && turn_mag_sq(&w_start) < Turn_rest_speed_sq) {
        *next_orient = goal;
        *w_out = vmd_zero_vector;
        return;
    }

    vec3d w = w_start;
    vec3d step;
    vm_turn_step_vector(&r, &w, dt, &step, vel_limit, acc_limit, false, no_overshoot, sync_axes);

    // An axis that stops within the step reports exactly its goal, so the comparison holds once
    // all three have arrived. Copying goal then avoids rounding from another multiplication.
    if (vm_vec_equal(&step, &r)) {
        // The goal is reached within this step.
        *next_orient = goal;
        vm_vec_rotate_by(w_out, &w, &remaining);
        return;
    }

    float len = turn_length(&step);
    // Too short to divide by. The orientation stays, but w keeps the speed change so that motion
    // can build up over later steps.
    if (static_cast<double>(len) < Turn_small_angle) {
        *next_orient = current;
        *w_out = w;
        return;
    }
    vec3d step_axis;
    vm_vec_copy_scale(&step_axis, &step, 1.0f / len);
    matrix Mtemp1;
    vm_matrix_from_axis_angle(&Mtemp1, &step_axis, len);
    Assert(is_valid_matrix(&Mtemp1));
    matrix next;
    vm_matrix_multiply(&next, &current, &Mtemp1);
    // Removes the rounding error that would otherwise add up as each result is fed back in.
    vm_matrix_orthonormalize(&next);
    *next_orient = next;
    // w is expressed in the object's axes, which have just turned, so it is converted with the
    // same rotation.
    vm_vec_rotate_by(w_out, &w, &Mtemp1);
}

// Turns the forward vector toward goal_fvec while bank_delta separately sets the roll to make.
// goal_fvec must have unit length, since the angle is taken from the cross and dot products.
void vm_turn_toward_forward(const vec3d* goal_fvec, const matrix* orient, float dt, const vec3d* w_in, float bank_delta,
    matrix* next_orient, vec3d* w_out, const vec3d* vel_limit, const vec3d* acc_limit, bool sync_axes)
{
    const vec3d goal = *goal_fvec;
    const matrix current = *orient;
    const vec3d w_start = *w_in;

    vec3d cross;
    vm_vec_cross(&cross, &current.fvec, &goal);
    float d = vm_vec_dot_product(&goal, &current.fvec);
    // Rounding can push the length just above 1, where asin has no result.
    float s = std::min(turn_length(&cross), 1.0f);
    vec3d r = {0.0f, 0.0f, bank_delta};

    if (static_cast<double>(s) <= Turn_small_angle) {
        if (d < 0.0f) {
            // Exactly opposite: half a turn, over the top when at rest, else in
            // the direction already turning.
            double turning_sq = static_cast<double>(w_start.x) * w_start.x + static_cast<double>(w_start.y) * w_start.y;
            if (turning_sq <= Turn_rest_speed_sq) {
                r.x = PI;
            } else {
                // Gives a vector of length PI along the present pitch and yaw motion. Example:
                // speeds 0.3 and 0.4 give q = 0.5 and r = (0.6 PI, 0.8 PI).
                float q = std::sqrt(w_start.x * w_start.x + w_start.y * w_start.y);
                r.x = w_start.x * PI / q;
                r.y = w_start.y * PI / q;
            }
        } else if (turn_mag_sq(&w_start) < Turn_rest_speed_sq) {
            *next_orient = current;
            *w_out = vmd_zero_vector;
            return;
        }
        // Aligned but still turning: r keeps only the bank so the rest brakes.
    } else {
        // asin only reaches a quarter turn, so the sign of the dot product selects the larger
        // angle. Example: s = 0.5 means PI / 6 when the goal lies ahead and 5 PI / 6 when it lies
        // behind. Dividing by s also normalizes the cross product.
        double theta = std::asin(static_cast<double>(s));
        float k = static_cast<float>((d > 0.0f ? theta : M_PI - theta) / s);
        // The cross product is perpendicular to fvec, so its parts along rvec and uvec describe
        // the whole turn and leave r.z to the bank.
        r.x = k * vm_vec_dot_product(&cross, &current.rvec);
        r.y = k * vm_vec_dot_product(&cross, &current.uvec);
    }

    vec3d w = w_start;
    vec3d step;
    vm_turn_step_vector(&r, &w, dt, &step, vel_limit, acc_limit, true, false, sync_axes);

    float len = turn_length(&step);
    if (static_cast<double>(len) < Turn_small_angle) {
        *next_orient = current;
        *w_out = w;
        return;
    }
    vec3d step_axis;
    vm_vec_copy_scale(&step_axis, &step, 1.0f / len);
    matrix step_matrix;
    vm_matrix_from_axis_angle(&step_matrix, &step_axis, len);
    // Reads the copy of the orientation, so next_orient may be the same object as orient.
    vm_matrix_multiply(next_orient, &current, &step_matrix);
    Assert(is_valid_matrix(next_orient));
    vm_vec_rotate_by(w_out, &w, &step_matrix);
}

// ---- Single angles ----

namespace {

// Shifts by one turn at most, so targets from -PI2 to 2 * PI2 end up in 0..PI2.
inline float turn_wrap_target(float target)
{
    if (target < 0.0f) {
        target += PI2;
    } else if (target > PI2) {
        target -= PI2;
    }
    return target;
}

// Picks the shorter way round for a difference of at most one turn. Example: from 6.0 to 0.2 the
// difference -5.8 becomes 0.483.
inline float turn_wrap_delta(float d)
{
    if (std::fabs(d) > PI) {
        d = d > 0.0f ? d - PI2 : d + PI2;
    }
    return d;
}

} // namespace

float vm_angle_delta_wrapped(float current, float target)
{
    target = turn_wrap_target(target);
    return turn_wrap_delta(target - current);
}

// Moves angle, expected in 0..PI2, by at most max_step. The return value is the signed difference
// found before the move, not the amount moved.
float vm_angle_step_toward(float* angle, float target, float max_step, bool avoid_pi)
{
    target = turn_wrap_target(target);
    float d = target - *angle;
    if (avoid_pi && ((*angle > PI) != (target > PI))) {
        // Go round through 0 rather than through pi.
        d = *angle > PI ? std::fabs(d) : -std::fabs(d);
    } else {
        d = turn_wrap_delta(d);
    }

    // Within max_step the angle lands exactly on the target instead of swinging around it.
    if (d > max_step) {
        *angle += max_step;
    } else if (d < -max_step) {
        *angle -= max_step;
    } else {
        *angle = target;
    }
    // A step across 0 leaves the range by less than a turn when max_step is small. Example: 6.2 +
    // 0.2 = 6.4 becomes 0.117.
    if (*angle > PI2) {
        *angle -= PI2;
    } else if (*angle < 0.0f) {
        *angle += PI2;
    }
    return d;
}
