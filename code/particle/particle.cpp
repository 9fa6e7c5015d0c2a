#include "particle/particle.h"

#include "bmpman/bmpman.h"

std::vector<particle::particle> Particles;
int Particles_enabled = 1;

namespace {
// The kind of a record no producer has set: made like a debug particle.
constexpr int PARTICLE_TYPE_UNSET = 7;
} // namespace

void particle_spawn_info_defaults(particle_spawn_info* info)
{
    info->pos = vec3d{};
    info->vel = vec3d{};
    info->lifetime = -1.0f;
    info->rad = -1.0f;
    info->type = PARTICLE_TYPE_UNSET;
    info->optional_data = -1;
    info->attached_objnum = -1;
    info->attached_sig = -1;
    info->reverse = false;
    info->lifetime_from_animation = true;
    info->length = 0.0f;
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
