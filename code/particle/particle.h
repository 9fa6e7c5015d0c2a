// Particles: small point-like effects with a position, velocity, radius,
// lifetime and, for the bitmap kinds, a bitmap or animation. Creation checks a
// creation record and appends the particle to the global list; nothing here
// moves, ages or draws particles. Main thread only.
#pragma once

#include "math/vecmat.h"

#include <memory>
#include <vector>

// Particle kinds.
constexpr int PARTICLE_DEBUG = 0;
constexpr int PARTICLE_BITMAP = 1;
constexpr int PARTICLE_FIRE = 2;
constexpr int PARTICLE_SMOKE = 3;
constexpr int PARTICLE_SMOKE2 = 4;
constexpr int PARTICLE_PERSISTENT_BITMAP = 5;
constexpr int NUM_PARTICLE_TYPES = 6;

// What a producer asks for; particle_spawn_info_defaults gives these values.
struct particle_spawn_info {
    vec3d pos = {};
    vec3d vel = {};
    float lifetime = -1.0f; // seconds
    float rad = -1.0f;
    int type = 7;           // PARTICLE_*; 7 (no kind) when not set
    int optional_data = -1; // bitmap kinds: the bitmap (first frame of an animation)
    int attached_objnum = -1;
    int attached_sig = -1;
    bool reverse = false;
    bool lifetime_from_animation = true; // a bitmap animation lives one play of itself
    float length = 0.0f;                 // tracer length, 0 for a plain particle
};

namespace particle {

// One live particle.
struct particle {
    vec3d pos = {}; // relative to the attached object when there is one
    vec3d vel = {};
    float age = 0.0f;
    float max_life = 0.0f;
    bool looping = false;
    float radius = 0.0f;
    int type = 0;
    int optional_data = -1;
    int nframes = 1;
    int attached_objnum = -1;
    int attached_sig = -1;
    bool reverse = false;
    int particle_index = 0;
    float length = 0.0f;
};

using ParticlePtr = std::shared_ptr<particle>;
// What a caller keeps of a persistent particle: it expires when the list
// drops the particle.
using WeakParticlePtr = std::weak_ptr<particle>;

} // namespace particle

using particle::WeakParticlePtr;

// The live particles, in creation order.
extern std::vector<particle::particle> Particles;
// The particles callers may keep referring to, in creation order.
extern std::vector<particle::ParticlePtr> Persistent_particles;
// 0: no particle is created.
extern int Particles_enabled;

void particle_spawn_info_defaults(particle_spawn_info* info);
// Makes one particle; false when particles are off or the kind is refused.
bool particle_spawn(const particle_spawn_info& info);
// Makes one shared particle and keeps it in Persistent_particles; an empty
// reference when it was refused.
WeakParticlePtr particle_spawn_persistent(const particle_spawn_info& info);

// A random burst: its count, where it starts, the velocity added to every
// particle, and the ranges its particles are drawn from.
struct particle_emitter {
    int num_low = 0;
    int num_high = 0;
    vec3d pos = {};
    vec3d vel = {};
    float min_life = 0.0f;
    float max_life = 0.0f;
    vec3d normal = {};
    float normal_variance = 0.0f; // 0 .. 2
    float min_vel = 0.0f;
    float max_vel = 0.0f;
    float min_rad = 0.0f;
    float max_rad = 0.0f;
};

class object;

// Makes one particle of the type (0 to NUM_PARTICLE_TYPES - 1) at pos moving
// at vel, attached to objp when given; false when it was refused.
bool particle_create(const vec3d* pos, const vec3d* vel, float lifetime, float rad, int type, int optional_data = -1,
    const object* objp = nullptr);

// A random burst of particles of the type: the count scales with the particle
// detail level and, unless range is negative, falls off with the emitter's
// distance from the eye divided by range (range must not be 0).
void particle_emit(const particle_emitter* pe, int type, int optional_data = -1, float range = 1.0f);
