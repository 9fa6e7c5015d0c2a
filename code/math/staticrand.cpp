/*
 * Hashes a seed into a small table of random integers, from which the float, range, vector and
 * direction calls derive their values. The table is shared file state filled on first use, so the
 * values depend on the generator's state at that moment. Calls that need several values take them
 * from consecutive seeds, so calls with neighbouring seeds share components.
 */
#include "math/staticrand.h"

#include "math/random.h"
#include "math/random_local.h"

#include <cmath>
#include <utility>

namespace {

constexpr int Hashed_table_size = 32;
int Hashed_rand_table[Hashed_table_size];
bool Hashed_rand_table_filled = false;

inline int hashed_rand_bits(int seed)
{
    if (!Hashed_rand_table_filled) {
        hashed_rand_table_init();
    }
    // Two's-complement absolute value: the most negative seed stays valid.
    unsigned int s = seed < 0 ? 0u - static_cast<unsigned int>(seed) : static_cast<unsigned int>(seed);
    // Only the low 13 bits of s count: seed 300 combines entries 1, 18 and 12, and so does 300 +
    // 8192.
    return Hashed_rand_table[(s >> 8) & 31u] ^ Hashed_rand_table[(s >> 4) & 31u] ^ Hashed_rand_table[s & 31u];
}

} // namespace

void hashed_rand_table_init()
{
    for (int i = 0; i < Hashed_table_size; ++i) {
        ++rand_call_count;
        int a = kest_rand();
        ++rand_call_count;
        int b = kest_rand();
        Hashed_rand_table[i] = a * 32768 + b;
    }
    Hashed_rand_table_filled = true;
}

int hashed_rand_int(int seed)
{
    return hashed_rand_bits(seed);
}

float hashed_rand_float(int seed)
{
    // Sixteen bits fit a float exactly, so the largest result, 65535 / 65536, stays below 1.
    unsigned int low = static_cast<unsigned int>(hashed_rand_bits(seed)) & 0xFFFFu;
    return static_cast<float>(low) * (1.0f / 65536.0f);
}

float hashed_rand_range(int seed, float min, float max)
{
    return min + hashed_rand_float(seed) * (max - min);
}

void hashed_rand_unit_vec(vec3d* dest, int seed)
{
    // Shifts [0, 1) to [-0.5, 0.5) so that components of both signs occur.
    vec3d v = {hashed_rand_float(seed) - 0.5f, hashed_rand_float(seed + 1) - 0.5f, hashed_rand_float(seed + 2) - 0.5f};
    vm_vec_normalize_into(dest, &v);
}

void hashed_rand_perturb(int seed, vec3d* dest, const vec3d* dir, float max_angle)
{
    matrix frame;
    vm_vector_2_matrix_normalizing(&frame, dir);
    float angle[3];
    for (int k = 0; k < 3; ++k) {
        angle[k] = fl_radians(hashed_rand_float(seed + k) * 2.0f * max_angle - max_angle);
    }
    vec3d v = *dir;
    vec3d turned;
    vm_rotate_point_about_axis(&turned, &v, angle[0], &vmd_zero_vector, &frame.fvec);
    vm_rotate_point_about_axis(&v, &turned, angle[1], &vmd_zero_vector, &frame.rvec);
    vm_rotate_point_about_axis(&turned, &v, angle[2], &vmd_zero_vector, &frame.uvec);
    *dest = turned;
}

void hashed_rand_cone_range(int seed, vec3d* dest, float min_angle, const vec3d* dir, float max_angle)
{
    if (min_angle > max_angle) {
        std::swap(min_angle, max_angle);
    }
    matrix frame;
    vm_vector_2_matrix_normalizing(&frame, dir);
    float cos_max = std::cos(fl_radians(max_angle));
    float cos_min = std::cos(fl_radians(min_angle));
    // Uniform in the cosine, not the angle, since equal steps of cosine cover equal areas of a
    // sphere. Between 0 and 90 degrees a value of 0.5 gives z = 0.5, or 60 degrees.
    float z = cos_max + hashed_rand_float(seed) * (cos_min - cos_max);
    float r = static_cast<float>(std::sqrt(1.0 - static_cast<double>(z) * z));
    float phi = hashed_rand_float(seed + 1) * PI2;
    random_cone_direction(dest, &frame, z, r, phi);
}
