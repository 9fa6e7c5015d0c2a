/*
 * Funnels both answers into one function guarded by Multi_stats_decision: the first call sets it,
 * and until the reset further calls return before sending, showing or logging anything again. For
 * a player who is neither master nor game host the decision stays local.
 */
#include "network/multi_create.h"

#include "network/multi.h"
#include "network/multi_chat.h"
#include "network/multi_log.h"
#include "network/multi_player_state.h"

#include "localization/localize.h"

int Multi_stats_decision = -1;

namespace {

bool host_or_game_host()
{
    // The null test comes first, so without a local player the answer is simply no.
    return Net_player != nullptr && (Net_player->flags & (NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST)) != 0;
}

// The decision, its packet and, for an accepted one, the notice in the chat.
void decide(bool accepted)
{
    if (Multi_stats_decision != -1) {
        return;
    }
    Multi_stats_decision = accepted ? 1 : 0;
    if ((Game_mode & GM_MULTIPLAYER) && host_or_game_host()) {
        multi_send_store_stats(accepted ? 1 : 0);
    }
    if (accepted) {
        multi_display_chat_line(XSTR("<stats have been accepted>", 850), -1, false);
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
