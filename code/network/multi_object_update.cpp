/*
 * Counts the update requests made with an object; null ones are ignored, and a reset starts from
 * zero.
 */
#include "network/multi_object_update.h"

namespace {
int Player_object_updates = 0;
}

void net_send_player_object_update(object* objp)
{
    if (objp != nullptr) {
        ++Player_object_updates;
    }
}

int net_player_object_updates_sent()
{
    return Player_object_updates;
}

void net_player_object_updates_reset()
{
    Player_object_updates = 0;
}
