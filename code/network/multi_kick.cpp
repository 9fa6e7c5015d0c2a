#include "network/multi_kick.h"

#include "network/multi.h"
#include "network/multi_players.h"

namespace {

// A kicked participant is removed this long after the kick.
constexpr int KICK_DELAY_MS = 4000;

} // namespace

// The kick handling completes this with the refusal to kick the host, the
// ban, the notices and a client's request; this form marks the participant
// for its removal with the reason.
void multi_kick_participant(int player_index, bool /*ban*/, int reason)
{
    if (!MULTIPLAYER_MASTER || player_index < 0 || player_index >= MAX_PLAYERS) {
        return;
    }
    net_player_record& np = Net_players[player_index];
    if (!MULTI_CONNECTED(np) || &np == Net_player) {
        return;
    }
    np.flags |= NETINFO_FLAG_KICKED;
    np.s_info.kick_timestamp = stamp_from_now(KICK_DELAY_MS);
    np.s_info.kick_reason = reason;
}

void multi_kick_do_frame()
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        const net_player_record& np = Net_players[i];
        const stamp due = np.s_info.kick_timestamp;
        if (MULTI_CONNECTED(np) && due != -1 && due != 0 && stamp_passed(due)) {
            multi_remove_player(i, np.s_info.kick_reason);
        }
    }
}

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

// The kick handling fills this.
void multi_kick_reset_bans() {}
