// What the sound layer uses of modules that sit above it: the main hall's
// ambient loop, whose volume follows the effects volume, and the mission's
// clock, which times the volume fades. Each of those modules fills in its
// entry when it starts; until then there is no loop and the clock reads 0.
#pragma once

#include "globalincs/pstypes.h"
#include "sound/sound.h"

struct sound_services {
    // The main hall's looping ambient sound while it plays, else an invalid id.
    sound_instance_id (*main_hall_ambient_loop)() = nullptr;
    // The mission's elapsed time.
    fix (*mission_time)() = nullptr;
};

// Constant-initialised, so modules may fill it in from static initialisers.
extern sound_services Sound_services;
