#include "network/multi_data.h"

// The pilot data transfer fills this.
void multi_data_clear_player(int /*player_index*/) {}

// The pilot data transfer fills this.
void multi_data_drop_player(int /*player_index*/) {}

// The pilot data transfer fills this.
void multi_data_frame() {}

// The pilot data transfer fills this.
void multi_data_clear_all() {}
