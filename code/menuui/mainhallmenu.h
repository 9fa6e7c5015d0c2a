// The main hall: the game's central menu screen. So far only the handle of
// its looping ambient sound, which the effects volume follows; no main hall
// is shown in this program yet, so nothing starts the loop.
#pragma once

#include "sound/sound.h"

// The ambient loop (interface sound 12) while it plays, -1 none.
extern sound_instance_id Main_hall_ambient_loop;
