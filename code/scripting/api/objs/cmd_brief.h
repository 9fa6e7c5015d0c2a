// The scripts' command briefing handles: "cmd_briefing", a copy of one team's
// command briefing, and "cmd_briefing_stage", a copy of one of its stages.
// Both are read-only copies that own their texts, so a stage outlives the
// briefing value it was taken from and neither changes with the mission.
#pragma once

#include "scripting/ade.h"

#include "mission/missionbriefstages.h"

const ade_obj<cmd_brief>& l_CmdBrief();
const ade_obj<cmd_brief_stage>& l_CmdBriefStage();
