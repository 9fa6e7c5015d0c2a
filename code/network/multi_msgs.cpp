#include "network/multi_msgs.h"

std::vector<multi_mission_message_request> Multi_mission_messages_sent;

void multi_send_mission_message(int message_num, const char* who_from, int priority, int timing, int source,
    int builtin_type, int delay, int multi_target, int multi_team_filter)
{
    multi_mission_message_request request;
    request.message_num = message_num;
    request.who_from = who_from != nullptr ? who_from : "";
    request.priority = priority;
    request.timing = timing;
    request.source = source;
    request.builtin_type = builtin_type;
    request.delay = delay;
    request.multi_target = multi_target;
    request.multi_team_filter = multi_team_filter;
    if (Multi_mission_messages_sent.size() >= MULTI_MISSION_MESSAGES_KEPT) {
        Multi_mission_messages_sent.erase(Multi_mission_messages_sent.begin());
    }
    Multi_mission_messages_sent.push_back(std::move(request));
}

// The mission state packets fill this.
void multi_send_heartbeat() {}
