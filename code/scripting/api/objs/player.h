// The pilot handles: "player", a pilot record; "scoring_stats", a copy of a
// pilot's statistics taken at one moment; "control_info", the control inputs
// of this machine's player ship.
#pragma once

#include "scripting/ade.h"

#include "stats/scoring.h"

class player;

// Handles on the engine's own pilots do not own them; a pilot loaded only for
// a script is owned by its handle. Freeing an owned pilot comes with the
// entries that load one; the handle forgets its pilot when it goes.
struct player_h {
    bool owned = false;
    player* plr = nullptr;

    player_h() = default;
    player_h(const player_h&) = default;
    player_h& operator=(const player_h&) = default;
    ~player_h();

    bool isValid() const { return plr != nullptr; }
};

// A copy: later changes to the pilot's statistics do not show in it.
struct scoring_stats_h {
    scoring_struct stats;
    bool valid = false;
};

// Every entry acts on the local player whatever the handle holds.
struct control_info_h {
    int unused = 0;
};

const ade_obj<player_h>& l_Player();
const ade_obj<scoring_stats_h>& l_ScoringStats();
const ade_obj<control_info_h>& l_ControlInfo();
