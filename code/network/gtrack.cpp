#include "network/gtrack.h"

// The game tracker client fills these; until then nothing is sent or received.
void gtrack_do_frame() {}

void gtrack_channel_count_request(const filter_game_list_struct*) {}

void gtrack_list_request() {}
