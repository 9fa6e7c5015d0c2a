#include "mission/missionbriefstages.h"

briefing Briefings[MAX_TVT_TEAMS];
debriefing Debriefings[MAX_TVT_TEAMS];
