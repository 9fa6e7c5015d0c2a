// The "gameevent" handle: one event of the game-state machine by its number.
#pragma once

#include "scripting/ade.h"

// A plain number: it names an event; posting it is the Base library's.
struct gameevent_h {
    int event = -1;

    gameevent_h() = default;
    explicit gameevent_h(int number) : event(number) {}

    // 0 to the last event.
    bool isValid() const;
};

const ade_obj<gameevent_h>& l_GameEvent();
