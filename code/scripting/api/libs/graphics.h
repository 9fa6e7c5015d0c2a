// The scripts' Graphics library ("gr"): the library entry that its members
// and its sub-libraries (Cameras, Fonts, PostEffects) attach to, and the
// particle creation that the Testing library shares.
#pragma once

#include "scripting/ade.h"

struct lua_State;

// Registered the first time one of the library's members registers.
const ade_library_registrar& l_Graphics();

// gr.createPersistentParticle as a native function: reads the Lua call's
// arguments (position, velocity, lifetime, radius, kind and the optional
// tracer length, reverse flag, texture and attached object) and pushes a
// particle handle, or nothing when the particle was refused or the
// arguments did not read.
int l_Graphics_createPersistentParticle_f(lua_State* L);
