// The end of a mission as the network game sees it: ending as after a jump
// out, the reset of the message state, the one-byte packet that ends every
// client's mission and the request to end a network game.
#pragma once

// The packet a host sends every client when a formula ends the mission.
constexpr int MULTI_PACKET_FORCE_END_MISSION = 205;

// Ends the mission as a jump out does: the debriefing, or in a network
// campaign without the debriefing switch the next mission.
void end_mission_as_jump();
// The network messaging state back to its start; counted for the tests.
void multi_msg_reset();
extern int Multi_msg_resets;
// Asks for the end of the network game; counted until the front end exists.
void multi_end_game_request();
extern int Multi_end_game_requests;
