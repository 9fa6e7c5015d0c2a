// Level set-up and the standalone server: the reset of the whole multiplayer
// subsystem for a new game, the lighter reset of the participants' records
// between the missions of one game, and the standalone server's start-up,
// reset and cache of the lobby's mission verdicts ("mvalid.cfg" in the data
// folder). Main thread only.
#pragma once

// The file that caches the lobby's verdict on each mission file.
constexpr const char* MULTI_VALID_MISSION_FILE = "mvalid.cfg";

// Every module of the subsystem back at its start, for a new game.
void multi_level_init();
// The stamps and timers of the level set-up.
void multi_reset_timestamps();
// The connected records made ready for the next mission of the same game;
// the debris and waypoint signatures keep counting.
void multi_player_level_reset();

// Starts this machine as a standalone server: the netgame, its own record 0,
// the server defaults and the network services. Without a working transport
// it shows why and ends the program with exit status 1.
void standalone_server_init();
// Returns a standalone server to its main state after a game.
void standalone_server_reset();
// Reconciles the mission list with "mvalid.cfg" and the lobby's validation
// service, then writes the known verdicts back; a cancelled validation
// writes nothing.
void multi_update_valid_missions();
