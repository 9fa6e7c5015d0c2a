// The position and orientation of a player's ship, sent to the other
// machines after something other than its own flight moved or turned it.
#pragma once

class object;

// Sends the object's position and orientation to the players (kept until a
// transport exists; counted so callers can be checked).
void net_send_player_object_update(object* objp);
// How many updates were asked for since the count was last reset.
int net_player_object_updates_sent();
void net_player_object_updates_reset();
