#include "network/multi_team.h"

#include "ship/ship_lookup.h"

// The team handling fills this.
void multi_team_handle_join(net_player_record* /*pl*/) {}

// The team handling fills this.
void multi_team_send_update() {}

// The team handling fills this.
void multi_team_check_teams() {}

// The team handling completes this with the check of the teams; this form
// gives the ship the team of its team-vs-team wing.
void multi_team_set_ship_side(ship* shipp)
{
    if (shipp == nullptr || shipp->wingnum < 0) {
        return;
    }
    for (int team = 0; team < MAX_TVT_WING_SLOTS; ++team) {
        if (TVT_wings[team] == shipp->wingnum) {
            shipp->team = team;
            return;
        }
    }
}

// The team-versus-team teams fill this.
void multi_team_reset() {}
