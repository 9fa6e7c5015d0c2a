/*
 * Turns creation records into particles and appends them to one of two global lists: by value for
 * plain particles, as shared pointers for those a caller keeps a weak reference to. Both ways pass
 * through particle_fill, which decides on refusal and works out the lifetime. A burst from
 * particle_emit becomes a series of particle_create calls, each of which ends in particle_spawn.
 * Turning Particles_enabled off stops creation but leaves the particles already listed in place.
 */
#include "particle/particle.h"

#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "math/random.h"
#include "object/object.h"
#include "render/3d.h"
#include "systemvars/systemvars.h"

// An append may move the elements, so a pointer or reference into this list must not be kept
// across a spawn.
std::vector<particle::particle> Particles;
std::vector<particle::ParticlePtr> Persistent_particles;
int Particles_enabled = 1;

namespace {

void particle_dc_particles()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: particles [bool]\nTurns particle system on/off.  If nothing passed, then toggles it.\n");
        return;
    }
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("%s = %s\n", "particles", Particles_enabled ? "TRUE" : "FALSE");
        return;
    }
    bool given = false;
    // An explicit value sets the switch; without one the command flips it. The help and status
    // forms return earlier and change nothing.
    if (console_maybe_read_bool(given)) {
        Particles_enabled = given ? 1 : 0;
    } else {
        Particles_enabled = Particles_enabled ? 0 : 1;
    }
}

console_command Particle_dc_particles("particles", "Turns particles on/off", particle_dc_particles);

// Fills part from the record; false when the record is refused.
bool particle_fill(particle::particle& part, const particle_spawn_info& info)
{
    if (Particles_enabled == 0) {
        return false;
    }
    if (info.type == PARTICLE_FIRE || info.type == PARTICLE_SMOKE || info.type == PARTICLE_SMOKE2) {
        return false;
    }
    part.pos = info.pos;
    part.vel = info.vel;
    part.radius = info.rad;
    part.type = info.type;
    part.optional_data = info.optional_data;
    part.attached_objnum = info.attached_objnum;
    part.attached_sig = info.attached_sig;
    part.reverse = info.reverse;
    part.length = info.length;
    part.age = 0.0f;
    part.max_life = info.lifetime;
    part.looping = false;
    // Taken before the append, so a persistent particle gets its own position in
    // Persistent_particles. For a plain particle it is just the current size of that list.
    part.particle_index = static_cast<int>(Persistent_particles.size());

    if (info.type == PARTICLE_BITMAP || info.type == PARTICLE_PERSISTENT_BITMAP) {
        Assertion(bm_is_valid(info.optional_data), "Invalid bitmap handle passed to particle create.");
        int nframes = 0;
        int fps = 0;
        bm_get_info(info.optional_data, nullptr, nullptr, nullptr, &nframes, &fps);
        part.nframes = nframes;
        // An animation of 30 frames at 15 fps lives 2 seconds, whatever lifetime the record asks
        // for. Single frames, and animations with a rate of 0, which could not be divided by, keep
        // the requested lifetime.
        if (nframes > 1 && info.lifetime_from_animation && fps > 0) {
            part.max_life = static_cast<float>(nframes) / static_cast<float>(fps);
        }
    } else {
        part.nframes = 1;
    }
    return true;
}

} // namespace

void particle_spawn_info_defaults(particle_spawn_info* info)
{
    *info = particle_spawn_info();
}

bool particle_spawn(const particle_spawn_info& info)
{
    particle::particle part;
    if (!particle_fill(part, info)) {
        return false;
    }
    Particles.push_back(part);
    return true;
}

WeakParticlePtr particle_spawn_persistent(const particle_spawn_info& info)
{
    auto part = std::make_shared<particle::particle>();
    if (!particle_fill(*part, info)) {
        return {};
    }
    Persistent_particles.push_back(part);
    // The list holds the owning reference; the caller's weak one expires once that is dropped.
    return part;
}

bool particle_create(const vec3d* pos, const vec3d* vel, float lifetime, float rad, int type, int optional_data,
    const object* objp)
{
    Assertion((type >= 0) && (type < NUM_PARTICLE_TYPES), "Invalid particle type %d specified!", type);
    particle_spawn_info info;
    particle_spawn_info_defaults(&info);
    info.pos = *pos;
    info.vel = *vel;
    info.lifetime = lifetime;
    info.rad = rad;
    info.type = type;
    info.optional_data = optional_data;
    info.reverse = false;
    if (objp != nullptr) {
        info.attached_objnum = OBJ_INDEX(objp);
        info.attached_sig = objp->signature;
    }
    return particle_spawn(info);
}

void particle_emit(const particle_emitter* pe, int type, int optional_data, float range)
{
    Assertion(range != 0.0f, "range != 0.0f");
    if (Particles_enabled == 0) {
        return;
    }
    // Detail level 0 makes none; 1 to 4 make 50 % to 125 %.
    const int level = Detail_settings.particles;
    int percent = level <= 0 ? 0 : (level + 1) * 25;
    // Thinning starts beyond 125 range units. At 100 percent and range 1, a distance of 250 leaves
    // 50 percent; with range 2 the same distance is 125 units and nothing is lost.
    if (range > 0.0f) {
        const float d = vm_vec_dist(&pe->pos, &Eye_position) / range;
        if (d > 125.0f) {
            percent = static_cast<int>(static_cast<float>(percent) * 125.0f / d);
            if (percent < 1) {
                return;
            }
        }
    }
    // Integer division rounds down: 1 to 3 particles at 50 percent become 0 to 1.
    const int n_lo = pe->num_low * percent / 100;
    const int n_hi = pe->num_high * percent / 100;
    const int spread = n_hi - n_lo + 1;
    // The test keeps the modulo from a zero or negative divisor when num_high is below num_low. At
    // 0 percent the spread is 1, so the count is 0.
    const int count = n_lo + (spread > 0 ? kest_rand() % spread : 0);
    for (int i = 0; i < count; ++i) {
        const float radius = pe->min_rad + rand_float01() * (pe->max_rad - pe->min_rad);
        const float speed = pe->min_vel + rand_float01() * (pe->max_vel - pe->min_vel);
        // particle_create leaves lifetime_from_animation on, so an animation with a frame rate
        // replaces this draw by its own play time.
        const float life = pe->min_life + rand_float01() * (pe->max_life - pe->min_life);
        vec3d dir;
        dir.x = pe->normal.x + (rand_float01() * 2.0f - 1.0f) * pe->normal_variance;
        dir.y = pe->normal.y + (rand_float01() * 2.0f - 1.0f) * pe->normal_variance;
        dir.z = pe->normal.z + (rand_float01() * 2.0f - 1.0f) * pe->normal_variance;
        // The random offsets can cancel the normal exactly, and a null vector has no direction to
        // normalize.
        if (vm_vec_is_null(&dir)) {
            dir = vmd_x_vector;
        } else {
            vm_vec_normalize_in_place(&dir);
        }
        vec3d vel;
        vm_vec_scale_add(&vel, &pe->vel, &dir, speed);
        particle_create(&pe->pos, &vel, life, radius, type, optional_data);
    }
}
