// The "gamestate" handle: one state of the game-state machine by its number.
#pragma once

#include "scripting/ade.h"

struct gamestate_h {
    int state = -1;
};

const ade_obj<gamestate_h>& l_GameState();
