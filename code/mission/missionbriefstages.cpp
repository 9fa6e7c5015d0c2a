/*
 * Holds the storage for each team's briefings, debriefings and command briefings.
 */
#include "mission/missionbriefstages.h"

briefing Briefings[MAX_TVT_TEAMS];
debriefing Debriefings[MAX_TVT_TEAMS];
cmd_brief Command_briefings[MAX_TVT_TEAMS];
