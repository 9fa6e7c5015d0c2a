#include "network/multi_ingame.h"

// The in-game join fills this.
void multi_ingame_server_frame() {}

// The in-game join fills this.
void multi_ingame_observer_enter() {}
