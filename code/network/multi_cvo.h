// The online lobby: its channels with their user and game-server counts.
// Main thread only.
#pragma once

// The game tracker's count of game servers in the named channel.
void multi_cvo_channel_count_reply(const char* name, int count);
