#include "math/random.h"

#include "math/random_local.h"

#include "globalincs/pstypes.h"

#include <cmath>
#include <limits>
#include <random>
#include <utility>

int rand_call_count = 0;

namespace {

// Linear congruential generator of the classic C library example: 15 bits
// out of a 32-bit state.
unsigned int Kest_rand_state = 1;

int Lfsr_state = 1;

// A minimal-standard engine freshly seeded from the system's random device,
// for the few routines that draw from it; [lo, hi) of 24-bit floats.
class FreshUniformGenerator {
public:
    FreshUniformGenerator() : m_engine(fresh_seed()) {}

    // lo + (hi - lo) * u, as the standard uniform distribution draws it, but
    // without its range check: bounds given in reverse (a negative radius,
    // cone angles past 180 degrees) draw between the same two values, and a
    // NaN bound (a script's angle or radius) gives NaN.
    float next(float lo, float hi)
    {
        if (hi < lo) {
            std::swap(lo, hi);
        }
        const float u = std::generate_canonical<float, std::numeric_limits<float>::digits>(m_engine);
        return lo + (hi - lo) * u;
    }

private:
    static std::minstd_rand::result_type fresh_seed()
    {
        std::random_device device;
        std::minstd_rand::result_type seed = device() % 2147483647u;
        return seed == 0 ? 1 : seed;
    }

    std::minstd_rand m_engine;
};

float random_uniform(float lo, float hi)
{
    FreshUniformGenerator gen;
    return gen.next(lo, hi);
}

const matrix* random_cone_frame(matrix* storage, const vec3d* dir, const matrix* frame)
{
    if (frame != nullptr) {
        return frame;
    }
    vm_vector_2_matrix_normalizing(storage, dir);
    return storage;
}

} // namespace

void random_cone_direction(vec3d* dest, const matrix* frame, float z, float r, float phi)
{
    vec3d result;
    vm_vec_copy_scale(&result, &frame->rvec, r * std::cos(phi));
    vm_vec_add_scaled(&result, &frame->uvec, r * std::sin(phi));
    vm_vec_add_scaled(&result, &frame->fvec, z);
    *dest = result;
}

int kest_rand()
{
    Kest_rand_state = Kest_rand_state * 1103515245u + 12345u;
    return static_cast<int>((Kest_rand_state >> 16) & 0x7FFFu);
}

void kest_srand(unsigned int seed)
{
    Kest_rand_state = seed;
}

int rand_counted()
{
    int value;
    do {
        ++rand_call_count;
        value = kest_rand();
    } while (value == KEST_RAND_MAX);
    return value;
}

float rand_float01()
{
    return static_cast<float>(rand_counted()) * 3.0518509e-5f;
}

float rand_float_range(float min, float max)
{
    return min + static_cast<float>(rand_counted()) * 3.0518509e-5f * (max - min);
}

int lfsr_next()
{
    unsigned int old_state = static_cast<unsigned int>(Lfsr_state);
    unsigned int next = old_state >> 1;
    if (old_state & 1u) {
        next ^= 0x6000u;
    }
    Lfsr_state = static_cast<int>(next);
    return Lfsr_state;
}

int static_rand(int num)
{
    // An integer hash (multiply, shift, xor) folded to 15 bits.
    unsigned int x = static_cast<unsigned int>(num);
    x = ((x >> 16) ^ x) * 0x45d9f3bu;
    x = ((x >> 16) ^ x) * 0x45d9f3bu;
    x = (x >> 16) ^ x;
    return static_cast<int>(x & 0x7FFFu);
}

void vm_vec_random_unit(vec3d* dest)
{
    vec3d v;
    v.x = (rand_float01() - 0.5f) * 2.0f;
    v.y = (rand_float01() - 0.5f) * 2.0f;
    v.z = (rand_float01() - 0.5f) * 2.0f;
    if (vm_vec_is_null(&v)) {
        v.x = 1.0f;
    }
    vm_vec_normalize_into(dest, &v);
}

void vm_vec_random_offset(vec3d* dest, const vec3d* center, float radius, const matrix* frame, bool fixed_radius)
{
    float r = fixed_radius ? radius : rand_float01() * radius;
    vec3d point;
    vm_vec_scale_add(&point, center, &frame->rvec, r);
    float angle = fl_radians(rand_float01() * 359.0f);
    vm_rotate_point_about_axis(dest, &point, angle, center, &frame->fvec);
}

void vm_vec_random_in_sphere(vec3d* dest, const vec3d* center, float radius, bool on_surface)
{
    vec3d dir;
    {
        FreshUniformGenerator gen;
        dir.x = gen.next(-1.0f, 1.0f);
        dir.y = gen.next(-1.0f, 1.0f);
        dir.z = gen.next(-1.0f, 1.0f);
    }
    vm_vec_normalize(&dir);
    float dist = on_surface ? radius : random_uniform(0.0f, radius);
    vm_vec_scale_add(dest, center, &dir, dist);
}

void vm_vec_random_in_cone(vec3d* dest, const vec3d* dir, float max_angle, const matrix* frame)
{
    matrix storage;
    const matrix* m = random_cone_frame(&storage, dir, frame);
    float z = random_uniform(std::cos(fl_radians(max_angle)), 1.0f);
    float phi = random_uniform(0.0f, PI2);
    float r = std::sqrt(1.0f - z * z);
    random_cone_direction(dest, m, z, r, phi);
}

void vm_vec_random_in_cone_range(vec3d* dest, const vec3d* dir, float min_angle, float max_angle, const matrix* frame)
{
    if (min_angle > max_angle) {
        std::swap(min_angle, max_angle);
    }
    matrix storage;
    const matrix* m = random_cone_frame(&storage, dir, frame);
    float z = random_uniform(std::cos(fl_radians(max_angle)), std::cos(fl_radians(min_angle)));
    float phi = random_uniform(0.0f, PI2);
    float r = static_cast<float>(std::sqrt(1.0 - static_cast<double>(z) * z));
    random_cone_direction(dest, m, z, r, phi);
}
