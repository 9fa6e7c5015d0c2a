// The "gameevent" handle: one event of the game-state machine by its number.
#pragma once

#include "scripting/ade.h"

struct gameevent_h {
    int event = -1;
};

const ade_obj<gameevent_h>& l_GameEvent();
