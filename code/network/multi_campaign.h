// Campaigns played as a network game: the master loads the campaign, tells
// the clients its mission list and moves on from mission to mission; the
// clients keep a campaign record of names and results only. Main thread
// only.
#pragma once

// Codes of PKT_CAMPAIGN_UPDATE.
constexpr int MULTI_CAMPAIGN_CODE_POOL = 0;
constexpr int MULTI_CAMPAIGN_CODE_COMPLETE = 1;
constexpr int MULTI_CAMPAIGN_CODE_MISSION_RESULTS = 2;
constexpr int MULTI_CAMPAIGN_CODE_MISSION_COUNT = 3;
constexpr int MULTI_CAMPAIGN_CODE_MISSION_NAMES = 4;

// The participant states the campaign pool and the joiner's campaign data
// end in.
constexpr int NETPLAYER_STATE_CPOOL_ACK = 29;
constexpr int NETPLAYER_STATE_INGAME_CINFO = 30;

// Begins playing the campaign (file name): the netgame and the game mode
// enter campaign mode; the master also loads it, makes its first mission
// current and sends the mission names.
void multi_campaign_begin(const char* filename);
// Master: after a mission ended, records its results and makes the next
// mission current (the netgame's mission when there is one).
void multi_campaign_advance();
// Master: the number of missions and their names to every client.
void multi_campaign_send_mission_names();
// The current mission's goal and event names into the campaign mission's
// records, as far as they hold them.
void multi_campaign_store_goal_event_names(int mission_num);
// Tells the local player that the campaign is over, then leaves the game.
void multi_campaign_complete_popup();
// A client's campaign record before the names arrive.
void multi_campaign_begin_client();
// The players ready for the next mission.
void multi_campaign_reset();

// Registers the handlers of PKT_CAMPAIGN_UPDATE and
// PKT_CAMPAIGN_UPDATE_INGAME.
void multi_campaign_register_packets();
