#include "network/multi_kick.h"

// The kick handling fills this.
void multi_kick_participant(int /*player_index*/, bool /*ban*/, int /*reason*/) {}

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

// The kick handling fills this.
void multi_kick_reset_bans() {}
