// Networked campaigns: the master plays a campaign's missions one after the
// other with every participant. Main thread only.
#pragma once

// Master: begins the campaign of that file name.
void multi_campaign_begin(const char* filename);
// Master: moves the campaign on to its next mission after a mission ended.
void multi_campaign_advance();
// How often the campaign was moved on; until the campaign code exists only
// the calls are kept.
extern int Multi_campaign_advances;
