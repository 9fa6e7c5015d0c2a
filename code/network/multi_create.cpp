#include "network/multi_create.h"

#include "network/multi.h"
#include "network/multi_log.h"
#include "network/multi_player_state.h"

int Multi_stats_decision = -1;

namespace {

bool host_or_game_host()
{
    return Net_player != nullptr && (Net_player->flags & (NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST)) != 0;
}

// The screens' notice of an accepted decision comes with the multiplayer
// screens; the decision itself and its packet are here.
void decide(bool accepted)
{
    if (Multi_stats_decision != -1) {
        return;
    }
    Multi_stats_decision = accepted ? 1 : 0;
    if ((Game_mode & GM_MULTIPLAYER) && host_or_game_host()) {
        multi_send_store_stats(accepted ? 1 : 0);
    }
    multi_log_printf(accepted ? "Stats stored" : "Stats tossed");
}

} // namespace

void multi_stats_accept()
{
    decide(true);
}

void multi_stats_toss()
{
    decide(false);
}

void multi_stats_decision_reset()
{
    Multi_stats_decision = -1;
}
