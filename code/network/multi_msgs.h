// Mission messages the host of a network game sends to the other players.
// There is no packet layer yet, so nothing leaves this machine: each
// request is kept instead, the last MULTI_MISSION_MESSAGES_KEPT of them,
// oldest first. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct multi_mission_message_request {
    int message_num = -1;    // index into Messages
    std::string who_from;    // the sender shown on the HUD
    int priority = 0;
    int timing = 0;
    int source = 0;          // the HUD source code of the sender
    int builtin_type = -1;   // -1 for a mission message
    int delay = 0;           // milliseconds
    int multi_target = -1;   // the receiving player's slot, -1 everyone
    int multi_team_filter = -1; // only players of this team, -1 every team
};

constexpr std::size_t MULTI_MISSION_MESSAGES_KEPT = 32;
extern std::vector<multi_mission_message_request> Multi_mission_messages_sent;

void multi_send_mission_message(int message_num, const char* who_from, int priority, int timing, int source,
    int builtin_type, int delay, int multi_target, int multi_team_filter);

// Master, in a mission: the periodic heartbeat to every client.
void multi_send_heartbeat();
