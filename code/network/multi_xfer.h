// File transfer between the machines of a game in checksummed chunks.
// Main thread only.
#pragma once

// Once per frame: time-outs and the next chunks.
void multi_xfer_frame();
// Sets the transfer table up for a new game: every record free, incoming
// files decided by the mission file check, received into data\multidata.
void multi_xfer_setup();
// Releases every transfer and clears the table.
void multi_xfer_clear_all();
// Received files go to data\multidata again.
void multi_xfer_restore_default_dir();
