// What the create-game and join-game screens of a network game keep besides
// their drawing: so far the players' decision to keep or toss the statistics
// of a finished mission. Main thread only.
#pragma once

// The decision: -1 undecided, 1 accepted, 0 tossed.
extern int Multi_stats_decision;

// Only the first decision of a mission counts: the host or game host tells
// everybody (the store-stats packet); later ones change nothing.
void multi_stats_accept();
void multi_stats_toss();
// Undecided again, for the next mission.
void multi_stats_decision_reset();
