// Help texts of the "Change" menu's "Mission and Campaign" submenu, retired
// ones included.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Collects the descriptions of operators that decide how a mission or campaign ends, what it
// awards and what it unlocks, and publishes them as a constant block. Each entry ties an operator
// code to one text, and the block at the end joins the table with its entry count. Everything is
// fixed at compile time, so there is no set-up call to make before the block is read. Deprecated
// operators keep their entries, with the replacement named in the first line of the text.
constexpr sexp_help_source Texts[] = {
    {OP_INVALIDATE_GOAL,
     "invalidate-goal\r\n"
     "\tMarks mission goals as invalid: they no longer count for the outcome of the mission.\r\n"
     "\tOnly goals that are not yet decided are changed.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of mission goals."},
    {OP_VALIDATE_GOAL,
     "validate-goal\r\n"
     "\tMarks mission goals as valid again after invalidate-goal, so that they count for the outcome of the "
     "mission.\r\n"
     "\tOnly goals that are not yet decided are changed.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of mission goals."},
    {OP_RED_ALERT,
     "red-alert\r\n"
     "\tStarts the red-alert ending of the mission: a warning sound plays and the mission ends in a red alert, which "
     "leads straight into the next mission.\r\n"
     "\tFrom then on the player's ship cannot be destroyed. In single player this works only while the player's ship "
     "is alive.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_END_MISSION,
     "end-mission\r\n"
     "\tEnds the mission, as if the player had jumped out.\r\n"
     "\r\n"
     "Takes 0 to 3 arguments...\r\n"
     "\t1:\t(optional) True to end the mission even when the player's ship is dying; default true.\r\n"
     "\t2:\t(optional) True to go straight back to the main hall (not in multiplayer); default false.\r\n"
     "\t3:\t(optional) True to go to the main hall after this mission instead of to the next mission; default false."},
    {OP_FORCE_JUMP,
     "force-jump\r\n"
     "\tMakes the player jump out at once, ending the mission. In multiplayer it asks for the end of the game.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_END_CAMPAIGN,
     "end-campaign\r\n"
     "\tEnds the campaign; the player does not go on to further missions. Only while a campaign is being played, and "
     "not while a supernova is under way.\r\n"
     "\r\n"
     "Takes 0 or 1 arguments...\r\n"
     "\t1:\t(optional) False to do nothing while the player's ship is dying; when omitted, the campaign ends in any "
     "case."},
    {OP_SET_DEBRIEFING_TOGGLED,
     "set-debriefing-toggled\r\n"
     "\tSets or clears the mission's debriefing-toggled switch, which reverses whether the mission shows a "
     "debriefing.\r\n"
     "\tIn multiplayer, while it is set, the end of the mission leads to the debriefing.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tTrue to set the switch, false to clear it."},
    {OP_SET_DEBRIEFING_PERSONA,
     "set-debriefing-persona\r\n"
     "\tSets the persona (voice) that speaks the debriefing of the mission.\r\n"
     "\tA negative number leaves it unchanged.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNumber of the persona, from 0."},
    {OP_ALLOW_TREASON,
     "allow-treason\r\n"
     "\tSets whether this mission allows treason, that is whether the player may attack friendly ships without being "
     "treated as a traitor.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tTrue to allow treason, false to forbid it."},
    {OP_GRANT_PROMOTION,
     "grant-promotion\r\n"
     "\tGrants the player a promotion for this mission.\r\n"
     "\tOnly in single-player campaigns.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_GRANT_MEDAL,
     "grant-medal\r\n"
     "\tAwards a medal to the player for this mission; in multiplayer to every player.\r\n"
     "\tOnly one medal can be awarded per mission: a second one replaces the first. In single player this works only "
     "in a campaign.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the medal."},
    {OP_ALLOW_SHIP,
     "allow-ship\r\n"
     "\tMakes a ship class available to the player in later missions of the campaign.\r\n"
     "\tOnly while a campaign is being played.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship class."},
    {OP_ALLOW_WEAPON,
     "allow-weapon\r\n"
     "\tMakes a weapon class available to the player in later missions of the campaign.\r\n"
     "\tOnly while a campaign is being played.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the weapon class."},
    {OP_TECH_ADD_SHIPS,
     "tech-add-ships\r\n"
     "\tAdds ship classes to the ship database of the tech room.\r\n"
     "\tOnly while a campaign is being played.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of ship classes."},
    {OP_TECH_ADD_WEAPONS,
     "tech-add-weapons\r\n"
     "\tAdds weapon classes to the weapon database of the tech room.\r\n"
     "\tOnly while a campaign is being played.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of weapon classes."},
    {OP_TECH_ADD_INTEL,
     "tech-add-intel (deprecated in favor of tech-add-intel-xstr)\r\n"
     "\tAdds intelligence entries to the tech room. Only while a campaign is being played.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of intelligence entries."},
    {OP_TECH_REMOVE_INTEL,
     "tech-remove-intel (deprecated in favor of tech-remove-intel-xstr)\r\n"
     "\tRemoves intelligence entries from the tech room. Only while a campaign is being played.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of intelligence entries."},
    {OP_TECH_ADD_INTEL_XSTR,
     "tech-add-intel-xstr\r\n"
     "\tAdds intelligence entries to the tech room, each given with the translation index of its name.\r\n"
     "\tOnly while a campaign is being played.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the intelligence entry.\r\n"
     "\t2:\tTranslation string index of the name.\r\n"
     "\tRest:\tMore pairs of entry name and translation string index."},
    {OP_TECH_REMOVE_INTEL_XSTR,
     "tech-remove-intel-xstr\r\n"
     "\tRemoves intelligence entries from the tech room, each given with the translation index of its name.\r\n"
     "\tOnly while a campaign is being played.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the intelligence entry.\r\n"
     "\t2:\tTranslation string index of the name.\r\n"
     "\tRest:\tMore pairs of entry name and translation string index."},
    {OP_TECH_RESET_TO_DEFAULT,
     "tech-reset-to-default\r\n"
     "\tResets the tech room's database to what it shows by default.\r\n"
     "\tOnly while a campaign is being played.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_CHANGE_PLAYER_SCORE,
     "change-player-score\r\n"
     "\tAdds points to the score of the players who fly the given ships; a negative number takes points away.\r\n"
     "\tA score never drops below 0.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber of points to add.\r\n"
     "\t2:\tName of a ship flown by a player.\r\n"
     "\tRest:\tMore ships."},
    {OP_CHANGE_TEAM_SCORE,
     "change-team-score\r\n"
     "\tAdds points to a team's score in a multiplayer team-versus-team game.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tNumber of points to add.\r\n"
     "\t2:\tTeam: 1 or 2, or 0 for both teams."},
    {OP_SET_RESPAWNS,
     "set-respawns\r\n"
     "\tSets how many respawns the players of player start ships have used. Only in multiplayer.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber of respawns used.\r\n"
     "\t2:\tName of a player start ship.\r\n"
     "\tRest:\tMore player start ships."},
    {OP_ADD_REMOVE_HOTKEY,
     "add-remove-hotkey\r\n"
     "\tPuts ships and wings on one of the player's targeting hotkeys, or takes them off it.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tTrue to add them to the hotkey, false to remove them.\r\n"
     "\t2:\tHotkey number, 0 to 7.\r\n"
     "\t3:\tName of a ship or wing.\r\n"
     "\tRest:\tMore ships or wings."},
};

} // namespace

// The length comes from the array itself, so adding or removing an entry above needs no second
// edit; with the present 24 entries the block holds 24. This works because Texts is still an array
// here, with its size known to the compiler. The definition has to stay below the table for the
// same reason, and extern gives the constant external linkage so that other sources can refer to
// it.
extern constexpr sexp_help_block Help_change_mission = {Texts, array_size(Texts)};
