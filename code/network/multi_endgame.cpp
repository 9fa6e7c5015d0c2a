#include "network/multi_endgame.h"

#include "gamesequence/gamesequence.h"
#include "mission/missionparse.h"
#include "network/multi.h"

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

void multi_end_game_request()
{
    ++Multi_end_game_requests;
}
