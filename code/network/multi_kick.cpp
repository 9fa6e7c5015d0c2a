#include "network/multi_kick.h"

#include "network/multi_players.h"

// The kick handling completes this with the notice, the delay and the ban;
// until then the participant is removed at once with the reason.
void multi_kick_participant(int player_index, bool /*ban*/, int reason)
{
    multi_remove_player(player_index, reason);
}

// The kick handling fills this.
void multi_kick_do_frame() {}

// The kick handling fills this; until then nobody is banned.
bool multi_kick_is_banned(const net_address* /*address*/)
{
    return false;
}

// The kick handling fills this; until then the notice is empty.
void multi_kick_get_text(const player* /*pl*/, int /*reason*/, char* text_out)
{
    if (text_out != nullptr) {
        text_out[0] = '\0';
    }
}
