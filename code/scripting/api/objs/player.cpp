#include "scripting/api/objs/player.h"

player_h::~player_h()
{
    plr = nullptr;
}

const ade_obj<player_h>& l_Player()
{
    static const ade_obj<player_h> type("player", "Player handle");
    return type;
}

const ade_obj<scoring_stats_h>& l_ScoringStats()
{
    static const ade_obj<scoring_stats_h> type("scoring_stats", "Player related scoring stats.");
    return type;
}

const ade_obj<control_info_h>& l_ControlInfo()
{
    static const ade_obj<control_info_h> type("control_info", "control info handle");
    return type;
}

namespace {

// The entries' work comes with the bodies of the scripts' interface; until
// then each answers with no value.
int player_stats(lua_State*)
{
    return 0;
}

int player_image_filename(lua_State*)
{
    return 0;
}

int player_single_squad_filename(lua_State*)
{
    return 0;
}

int player_multi_squad_filename(lua_State*)
{
    return 0;
}

int player_is_multiplayer(lua_State*)
{
    return 0;
}

int player_was_multiplayer(lua_State*)
{
    return 0;
}

int player_auto_advance(lua_State*)
{
    return 0;
}

int player_is_valid(lua_State*)
{
    return 0;
}

int player_get_name(lua_State*)
{
    return 0;
}

int player_get_campaign_filename(lua_State*)
{
    return 0;
}

int player_get_image_filename(lua_State*)
{
    return 0;
}

int player_get_main_hall_name(lua_State*)
{
    return 0;
}

int player_get_main_hall_index(lua_State*)
{
    return 0;
}

int player_get_squadron_name(lua_State*)
{
    return 0;
}

int player_get_multi_squadron_name(lua_State*)
{
    return 0;
}

int player_load_campaign_savefile(lua_State*)
{
    return 0;
}

int scoring_stats_score(lua_State*)
{
    return 0;
}

int scoring_stats_primary_shots_fired(lua_State*)
{
    return 0;
}

int scoring_stats_primary_shots_hit(lua_State*)
{
    return 0;
}

int scoring_stats_primary_friendly_hit(lua_State*)
{
    return 0;
}

int scoring_stats_secondary_shots_fired(lua_State*)
{
    return 0;
}

int scoring_stats_secondary_shots_hit(lua_State*)
{
    return 0;
}

int scoring_stats_secondary_friendly_hit(lua_State*)
{
    return 0;
}

int scoring_stats_total_kills(lua_State*)
{
    return 0;
}

int scoring_stats_assists(lua_State*)
{
    return 0;
}

int scoring_stats_get_shipclass_kills(lua_State*)
{
    return 0;
}

int control_info_pitch(lua_State*)
{
    return 0;
}

int control_info_heading(lua_State*)
{
    return 0;
}

int control_info_bank(lua_State*)
{
    return 0;
}

int control_info_vertical(lua_State*)
{
    return 0;
}

int control_info_sideways(lua_State*)
{
    return 0;
}

int control_info_forward(lua_State*)
{
    return 0;
}

int control_info_forward_cruise(lua_State*)
{
    return 0;
}

int control_info_primary_count(lua_State*)
{
    return 0;
}

int control_info_secondary_count(lua_State*)
{
    return 0;
}

int control_info_countermeasure_count(lua_State*)
{
    return 0;
}

int control_info_clear_lua_button_info(lua_State*)
{
    return 0;
}

int control_info_get_button_info(lua_State*)
{
    return 0;
}

int control_info_access_button_info(lua_State*)
{
    return 0;
}

int control_info_use_button_control(lua_State*)
{
    return 0;
}

int control_info_get_button_control_name(lua_State*)
{
    return 0;
}

int control_info_get_button_control_number(lua_State*)
{
    return 0;
}

int control_info_all_button_polling(lua_State*)
{
    return 0;
}

int control_info_poll_all_buttons(lua_State*)
{
    return 0;
}

const ade_virtvar_registrar Player_Stats("Stats", &player_stats, l_Player(), "scoring_stats stats",
    "The scoring stats of this player (read-only)",
    "scoring_stats", "The player stats or invalid handle");
const ade_virtvar_registrar Player_ImageFilename("ImageFilename", &player_image_filename, l_Player(), "string name",
    "The image filename of this pilot",
    "string", "Player image filename, or empty string if handle is invalid");
const ade_virtvar_registrar Player_SingleSquadFilename("SingleSquadFilename", &player_single_squad_filename, l_Player(), "string name",
    "The singleplayer squad filename of this pilot",
    "string", "singleplayer squad image filename, or empty string if handle is invalid");
const ade_virtvar_registrar Player_MultiSquadFilename("MultiSquadFilename", &player_multi_squad_filename, l_Player(), "string name",
    "The multiplayer squad filename of this pilot",
    "string", "Multiplayer squad image filename, or empty string if handle is invalid");
const ade_virtvar_registrar Player_IsMultiplayer("IsMultiplayer", &player_is_multiplayer, l_Player(), "boolean value",
    "Determines if this player is currently configured for multiplayer.",
    "boolean", "true if this is a multiplayer pilot, false otherwise or if the handle is invalid");
const ade_virtvar_registrar Player_WasMultiplayer("WasMultiplayer", &player_was_multiplayer, l_Player(), "boolean value",
    "Determines if this player is currently configured for multiplayer.",
    "boolean", "true if this is a multiplayer pilot, false otherwise or if the handle is invalid");
const ade_virtvar_registrar Player_AutoAdvance("AutoAdvance", &player_auto_advance, l_Player(), "boolean value",
    "Determines if briefing stages should be auto advanced.",
    "boolean", "true if auto advance is enabled, false otherwise or if the handle is invalid");
const ade_function_registrar Player_isValid("isValid", &player_is_valid, l_Player(), nullptr,
    "Detects whether handle is valid",
    "boolean", "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Player_getName("getName", &player_get_name, l_Player(), nullptr,
    "Gets current player name",
    "string", "Player name, or empty string if handle is invalid");
const ade_function_registrar Player_getCampaignFilename("getCampaignFilename", &player_get_campaign_filename, l_Player(), nullptr,
    "Gets current player campaign filename",
    "string", "Campaign name, or empty string if handle is invalid");
const ade_function_registrar Player_getImageFilename("getImageFilename", &player_get_image_filename, l_Player(), nullptr,
    "Gets current player image filename",
    "string", "Player image filename, or empty string if handle is invalid");
const ade_function_registrar Player_getMainHallName("getMainHallName", &player_get_main_hall_name, l_Player(), nullptr,
    "Gets player's current main hall name",
    "string", "Main hall name, or name of first mainhall in campaign if something goes wrong");
const ade_function_registrar Player_getMainHallIndex("getMainHallIndex", &player_get_main_hall_index, l_Player(), nullptr,
    "Gets player's current main hall number",
    "number", "Main hall index, or index of first mainhall in campaign if something goes wrong");
const ade_function_registrar Player_getSquadronName("getSquadronName", &player_get_squadron_name, l_Player(), nullptr,
    "Gets current player squad name",
    "string", "Squadron name, or empty string if handle is invalid");
const ade_function_registrar Player_getMultiSquadronName("getMultiSquadronName", &player_get_multi_squadron_name, l_Player(), nullptr,
    "Gets current player multi squad name",
    "string", "Squadron name, or empty string if handle is invalid");
const ade_function_registrar Player_loadCampaignSavefile("loadCampaignSavefile", &player_load_campaign_savefile, l_Player(), "string campaign = \"<current>\"",
    "Loads the specified campaign save file.",
    "boolean", "true on success, false otherwise");
const ade_virtvar_registrar ScoringStats_Score("Score", &scoring_stats_score, l_ScoringStats(), "number",
    "The current score.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_PrimaryShotsFired("PrimaryShotsFired", &scoring_stats_primary_shots_fired, l_ScoringStats(), "number",
    "The number of primary shots that have been fired.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_PrimaryShotsHit("PrimaryShotsHit", &scoring_stats_primary_shots_hit, l_ScoringStats(), "number",
    "The number of primary shots that have hit.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_PrimaryFriendlyHit("PrimaryFriendlyHit", &scoring_stats_primary_friendly_hit, l_ScoringStats(), "number",
    "The number of primary friendly fire hits.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_SecondaryShotsFired("SecondaryShotsFired", &scoring_stats_secondary_shots_fired, l_ScoringStats(), "number",
    "The number of secondary shots that have been fired.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_SecondaryShotsHit("SecondaryShotsHit", &scoring_stats_secondary_shots_hit, l_ScoringStats(), "number",
    "The number of secondary shots that have hit.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_SecondaryFriendlyHit("SecondaryFriendlyHit", &scoring_stats_secondary_friendly_hit, l_ScoringStats(), "number",
    "The number of secondary friendly fire hits.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_TotalKills("TotalKills", &scoring_stats_total_kills, l_ScoringStats(), "number",
    "The total number of kills.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_Assists("Assists", &scoring_stats_assists, l_ScoringStats(), "number",
    "The total number of assists.",
    "number", "The score value");
const ade_function_registrar ScoringStats_getShipclassKills("getShipclassKills", &scoring_stats_get_shipclass_kills, l_ScoringStats(), "shipclass class",
    "Returns the number of kills of a specific ship class recorded in this statistics structure.",
    "number", "The kills for that specific ship class");
const ade_virtvar_registrar ControlInfo_Pitch("Pitch", &control_info_pitch, l_ControlInfo(), "number",
    "Pitch of the player ship",
    "number", "Pitch");
const ade_virtvar_registrar ControlInfo_Heading("Heading", &control_info_heading, l_ControlInfo(), "number",
    "Heading of the player ship",
    "number", "Heading");
const ade_virtvar_registrar ControlInfo_Bank("Bank", &control_info_bank, l_ControlInfo(), "number",
    "Bank of the player ship",
    "number", "Bank");
const ade_virtvar_registrar ControlInfo_Vertical("Vertical", &control_info_vertical, l_ControlInfo(), "number",
    "Vertical control of the player ship",
    "number", "Vertical control");
const ade_virtvar_registrar ControlInfo_Sideways("Sideways", &control_info_sideways, l_ControlInfo(), "number",
    "Sideways control of the player ship",
    "number", "Sideways control");
const ade_virtvar_registrar ControlInfo_Forward("Forward", &control_info_forward, l_ControlInfo(), "number",
    "Forward control of the player ship",
    "number", "Forward");
const ade_virtvar_registrar ControlInfo_ForwardCruise("ForwardCruise", &control_info_forward_cruise, l_ControlInfo(), "number",
    "Forward control of the player ship",
    "number", "Forward");
const ade_virtvar_registrar ControlInfo_PrimaryCount("PrimaryCount", &control_info_primary_count, l_ControlInfo(), "number",
    "Number of primary weapons that will fire",
    "number", "Number of weapons to fire, or 0 if handle is invalid");
const ade_virtvar_registrar ControlInfo_SecondaryCount("SecondaryCount", &control_info_secondary_count, l_ControlInfo(), "number",
    "Number of secondary weapons that will fire",
    "number", "Number of weapons to fire, or 0 if handle is invalid");
const ade_virtvar_registrar ControlInfo_CountermeasureCount("CountermeasureCount", &control_info_countermeasure_count, l_ControlInfo(), "number",
    "Number of countermeasures that will launch",
    "number", "Number of countermeasures to launch, or 0 if handle is invalid");
const ade_function_registrar ControlInfo_clearLuaButtonInfo("clearLuaButtonInfo", &control_info_clear_lua_button_info, l_ControlInfo(), nullptr,
    "Clears the lua button control info",
    nullptr, nullptr);
const ade_function_registrar ControlInfo_getButtonInfo("getButtonInfo", &control_info_get_button_info, l_ControlInfo(), nullptr,
    "Access the four bitfields containing the button info",
    scripting::ade_type_info::from_tuple({"number", "number", "number", "number"}), "Four bitfields");
const ade_function_registrar ControlInfo_accessButtonInfo("accessButtonInfo", &control_info_access_button_info, l_ControlInfo(), "number, number, number, number",
    "Access the four bitfields containing the button info",
    scripting::ade_type_info::from_tuple({"number", "number", "number", "number"}), "Four bitfields");
const ade_function_registrar ControlInfo_useButtonControl("useButtonControl", &control_info_use_button_control, l_ControlInfo(), "number, string",
    "Adds the defined button control to lua button control data, if number is -1 it tries to use the string",
    nullptr, nullptr);
const ade_function_registrar ControlInfo_getButtonControlName("getButtonControlName", &control_info_get_button_control_name, l_ControlInfo(), "number",
    "Gives the name of the command corresponding with the given number",
    "string", "Name of the command");
const ade_function_registrar ControlInfo_getButtonControlNumber("getButtonControlNumber", &control_info_get_button_control_number, l_ControlInfo(), "string",
    "Gives the number of the command corresponding with the given string",
    "number", "Number of the command");
const ade_virtvar_registrar ControlInfo_AllButtonPolling("AllButtonPolling", &control_info_all_button_polling, l_ControlInfo(), "boolean",
    "Toggles the all button polling for lua",
    "boolean", "If the all button polling is enabled or not");
const ade_function_registrar ControlInfo_pollAllButtons("pollAllButtons", &control_info_poll_all_buttons, l_ControlInfo(), nullptr,
    "Access the four bitfields containing the button info",
    scripting::ade_type_info::from_tuple({"number", "number", "number", "number"}), "Four bitfields");

} // namespace
