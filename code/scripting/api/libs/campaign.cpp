// The Campaign library ("ca"): the campaign missions around the current one,
// and moving the campaign on to a mission by its file name.
#include "scripting/ade_args.h"

#include "mission/missioncampaign.h"

namespace {

// Lets scripts read the file names of the next and previous campaign missions and jump to a
// mission by name. Both getters pass an index from the global Campaign to one helper that checks
// it, while the jump hands its arguments to the campaign code. The library object is a
// function-local static, built on the first call, so it exists before the registrars that take it.
const ade_library_registrar& l_Campaign()
{
    static const ade_library_registrar library("Campaign", nullptr, "ca", "Campaign Library");
    return library;
}

int push_campaign_mission_name(lua_State* L, int index)
{
    // The index may lie outside the mission array, so it is checked before use. Returning 0 pushes
    // no result, which a script sees as nil.
    if (index < 0 || index >= MAX_CAMPAIGN_MISSIONS) {
        return 0;
    }
    return ade_args_push(L, "s", Campaign.missions[index].name);
}

int campaign_get_next_mission_filename(lua_State* L)
{
    return push_campaign_mission_name(L, Campaign.next_mission);
}

int campaign_get_prev_mission_filename(lua_State* L)
{
    return push_campaign_mission_name(L, Campaign.prev_mission);
}

int campaign_jump_to_mission_by_name(lua_State* L)
{
    const char* name = nullptr;
    bool hub = false;
    // The hub flag is optional and stays false when left out.
    if (!ade_args_read(L, "s|b", &name, &hub)) {
        return 0;
    }
    campaign_jump_to_mission(name, hub);
    // True tells the script that the arguments were read and the jump was requested.
    return ade_args_push(L, "b", true);
}

const ade_function_registrar
    Campaign_getNextMissionFilename("getNextMissionFilename", &campaign_get_next_mission_filename, l_Campaign(),
                                    nullptr, "Gets next mission filename", "string",
                                    "Next mission filename, or nil if the next mission is invalid");
const ade_function_registrar
    Campaign_getPrevMissionFilename("getPrevMissionFilename", &campaign_get_prev_mission_filename, l_Campaign(),
                                    nullptr, "Gets previous mission filename", "string",
                                    "Previous mission filename, or nil if the previous mission is invalid");
const ade_function_registrar Campaign_jumpToMission(
    "jumpToMission", &campaign_jump_to_mission_by_name, l_Campaign(), "string filename, [boolean hub]",
    "Jumps to a mission based on the filename. Optionally, the player can be sent to a hub mission without setting "
    "missions to skipped.",
    "boolean", "Jumps to a mission, or returns nil.");

} // namespace
