// Pilot data transfer: pilot pictures and squad logos passed between the
// machines of a game. Main thread only.
#pragma once

// Every pilot data file is still to be sent to the participant.
void multi_data_clear_player(int player_index);
// Releases the files that belong to the participant.
void multi_data_drop_player(int player_index);
// Once per frame.
void multi_data_frame();
// Marks every pilot data entry unused.
void multi_data_clear_all();
