// The game tracker client: lists of hosted games and the number of game
// servers in each lobby channel. Main thread only.
#pragma once

// What a channel-count request names: the channel after a leading 32-bit
// field.
struct filter_game_list_struct {
    int rank_base = 0;
    char channel[33] = {};
};

// The tracker's poll: resends, answers and acknowledgements.
void gtrack_do_frame();
// Asks how many game servers the channel holds; the answer comes through the
// poll and reaches the lobby's multi_cvo_channel_count_reply.
void gtrack_channel_count_request(const filter_game_list_struct* filter);
// Asks the tracker for the list of hosted games.
void gtrack_list_request();
