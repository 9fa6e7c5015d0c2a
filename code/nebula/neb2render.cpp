/*
 * Connects the model renderer to the nebula: one callback reports the mission's full-nebula flag,
 * the other supplies colour and distances while the fog mode is on.
 */
#include "nebula/neb2.h"

#include "mission/missionparse.h"
#include "model/modelrender.h"
#include "object/object.h"

namespace {

bool full_nebula_hook()
{
    return The_mission.flags[Mission::Spec_Flags::Full_nebula];
}

bool nebula_fog_hook(const vec3d* pos, int objnum, int* r, int* g, int* b, float* fog_near, float* fog_far)
{
    (void)pos;
    if (Neb2_render_mode != NEB2_RENDER_HTL) {
        return false;
    }
    nebula_get_fog_color(r, g, b);
    // An object number out of range becomes null, which gets the default distances.
    const object* objp = objnum >= 0 && objnum < MAX_OBJECTS ? &Objects[objnum] : nullptr;
    nebula_get_adjusted_fog_values(fog_near, fog_far, objp);
    return true;
}

} // namespace

void nebula_install_render_hooks()
{
    Model_render_hooks.full_nebula = full_nebula_hook;
    Model_render_hooks.nebula_fog = nebula_fog_hook;
}
