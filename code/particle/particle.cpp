#include "particle/particle.h"

#include "bmpman/bmpman.h"

std::vector<particle::particle> Particles;
int Particles_enabled = 1;

void particle_spawn_info_defaults(particle_spawn_info* info)
{
    *info = particle_spawn_info();
}

bool particle_spawn(const particle_spawn_info& info)
{
    if (Particles_enabled == 0) {
        return false;
    }
    if (info.type == PARTICLE_FIRE || info.type == PARTICLE_SMOKE || info.type == PARTICLE_SMOKE2) {
        return false;
    }

    particle::particle part;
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
    // No shared (persistent) particles exist yet, so every index is 0.
    part.particle_index = 0;

    if (info.type == PARTICLE_BITMAP || info.type == PARTICLE_PERSISTENT_BITMAP) {
        Assertion(bm_is_valid(info.optional_data), "Invalid bitmap handle passed to particle create.");
        int nframes = 0;
        int fps = 0;
        bm_get_info(info.optional_data, nullptr, nullptr, nullptr, &nframes, &fps);
        part.nframes = nframes;
        if (nframes > 1 && info.lifetime_from_animation && fps > 0) {
            part.max_life = static_cast<float>(nframes) / static_cast<float>(fps);
        }
    } else {
        part.nframes = 1;
    }

    Particles.push_back(part);
    return true;
}
