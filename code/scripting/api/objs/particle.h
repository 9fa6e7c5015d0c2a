// The "particle" handle, one live particle of the particle system, which the
// handle does not keep alive, and "event", one event of the loaded mission by
// its index.
#pragma once

#include "scripting/ade.h"

#include "particle/particle.h"

struct particle_h {
    particle::WeakParticlePtr part;

    bool isValid() const { return !part.expired(); }
};

// The index of a mission event; -1 names none.
struct event_h {
    int handle = -1;
};

const ade_obj<particle_h>& l_Particle();
const ade_obj<event_h>& l_Event();
