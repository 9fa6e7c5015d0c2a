// The "gamestate" handle: one state of the game-state machine by its number.
#pragma once

#include "scripting/ade.h"

// A plain number: it names a state and does not follow the state stack.
struct gamestate_h {
    int state = -1;

    gamestate_h() = default;
    explicit gamestate_h(int number) : state(number) {}

    // 0 ("NOT A VALID STATE") to the last state.
    bool isValid() const;
};

const ade_obj<gamestate_h>& l_GameState();
