// The records of operator effects that a multiplayer host sends its clients to
// repeat. So far the reset between missions: only a multiplayer host records
// anything, and this program never hosts a game.
#pragma once

// Drops whatever was recorded for the mission that ends.
void multi_sexp_reset();
