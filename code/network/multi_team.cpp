#include "network/multi_team.h"

// The team handling fills this.
void multi_team_handle_join(net_player_record* /*pl*/) {}

// The team handling fills this.
void multi_team_send_update() {}

// The team handling fills this.
void multi_team_check_teams() {}

// The team-versus-team teams fill this.
void multi_team_reset() {}
