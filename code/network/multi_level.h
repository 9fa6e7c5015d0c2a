// Level set-up and the standalone server: the reset of the multiplayer
// subsystem for a new game and the standalone server's start and reset.
// Main thread only.
#pragma once

// Returns a standalone server to its main state after a game.
void standalone_server_reset();
// Reconciles the mission list with "mvalid.cfg" and the lobby's validation
// service.
void multi_update_valid_missions();
