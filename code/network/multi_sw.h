// Squad war validation: before a squad war match starts, the master asks the
// validation service whether the two sides (by tracker id) may play the
// mission; a game host on a standalone server has the server ask for it
// (PKT_SW_STD) and waits for its answer. Main thread only.
#pragma once

#include "network/valid.h"

struct header_info;
class multi_packet_reader;

// PKT_SW_STD codes.
constexpr ubyte SW_STD_START = 1; // game host to server: validate the mission
constexpr ubyte SW_STD_OK = 2;    // server to game host: valid
constexpr ubyte SW_STD_BAD = 3;   // server to game host: invalid, with the reason

constexpr int MULTI_SW_REASON_LEN = 256;

// The request multi_sw_build_request fills, and the mission last validated
// (empty when none was).
extern squad_war_request Multi_sw_request;
extern char Multi_sw_validated_mission[SQUAD_WAR_MISSION_LEN];

// The two sides of the connected players (neither a standalone server's own
// record nor permanent observers), at most four ids each, and the mission.
void multi_sw_build_request(const char* mission);
// Sends the built request and waits for the answer: 0 valid, 1 invalid
// (reason: the service's text), -1 error (reason says which, when it can),
// -2 cancelled by the user. reason holds MULTI_SW_REASON_LEN bytes.
int multi_sw_validate(const char* mission, char* reason);
// Standalone server: builds, validates and answers the game host.
void multi_sw_validate_and_answer(const char* mission);
// Polls the squad war validation until it answers: 0 valid, 1 invalid, -1
// timed out or not started.
int multi_sw_wait();

// Popup conditions: 0 keep waiting, 1 timed out, 2 invalid, 3 valid.
int multi_sw_popup_poll();
int multi_sw_table_popup_poll();
int multi_sw_mission_popup_poll();

// Game host of a standalone server: asks the server to validate the mission;
// multi_sw_host_status then says 0 while it waits, 10 valid, 1 invalid (with
// multi_sw_host_reason the server's text).
void multi_sw_host_request(const char* mission);
int multi_sw_host_status();
const char* multi_sw_host_reason();
// The pilot tracker's squad war result: 0 pending, 10 accepted, 1 otherwise.
int multi_sw_result_status();

// Receives PKT_SW_STD: on the game host the server's answer, on a standalone
// server the game host's request. Packets from any other sender, for another
// machine or of an unexpected code are ignored.
void multi_sw_process_std(multi_packet_reader& reader, header_info* hinfo);
void multi_sw_register_packets();
// Back to nothing validated or asked (a new game).
void multi_sw_reset();
