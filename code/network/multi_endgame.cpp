#include "network/multi_endgame.h"

#include "gamesequence/gamesequence.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_sent.h"

int Multi_msg_resets = 0;
int Multi_end_game_requests = 0;

void end_mission_as_jump()
{
    if ((Game_mode & GM_MULTIPLAYER) && Netgame.campaign_mode &&
        !The_mission.flags[Mission::Spec_Flags::Toggle_debriefing]) {
        gameseq_queue_event(GS_EVENT_MULTI_DOGFIGHT_DEBRIEF);
    } else {
        gameseq_queue_event(GS_EVENT_DEBRIEF);
    }
}

void multi_msg_reset()
{
    ++Multi_msg_resets;
}

void net_send_to_all_reliable(int packet_type)
{
    multi_sent_record record;
    record.kind = Multi_sent_kind::Reliable_to_all;
    record.code = packet_type;
    if (Multi_sent.size() >= MULTI_SENT_MAX) {
        Multi_sent.erase(Multi_sent.begin());
    }
    Multi_sent.push_back(record);
}

void multi_end_game_request()
{
    ++Multi_end_game_requests;
}
