// Help texts of the "Status" menu's "Mission", "Player", "Multiplayer" and
// "Ship Status" submenus.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Pairs operator codes with the help text for each, in a table the compiler builds in full, and
// hands that table out as a single block at the end. No function runs here and no state changes.
// Data goes one way: a row joins a code to a string literal, the rows form the array, and the
// block below takes the array together with its length. The array is private to this source file,
// so other code reaches the texts through Help_status_mission.
constexpr sexp_help_source Texts[] = {
    {OP_NUM_SHIPS_IN_BATTLE,
     "num-ships-in-battle (Status operator)\r\n"
     "\tCounts ships that are in the mission now.\r\n"
     "\tReturns the number of all ships in the mission when given no arguments. With arguments, it returns the sum "
     "over them: a ship counts 1 while it is present, a wing counts the ships it has present, and a team counts all of "
     "its ships in the mission.\r\n"
     "\r\n"
     "Takes 0 or more arguments...\r\n"
     "\tAll:\t(optional) Name of a ship, wing or team."},
    {OP_NUM_SHIPS_IN_WING,
     "num-ships-in-wing (Status operator)\r\n"
     "\tReturns the total number of ships that the listed wings have in the mission now. A name that is not a wing "
     "adds nothing.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a wing."},
    {OP_DIRECTIVE_VALUE,
     "directive-value (Status operator)\r\n"
     "\tSets the number shown beside the current directive, for example how many targets are still left, or adds to "
     "it.\r\n"
     "\tReturns true.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tNumber to show (or to add).\r\n"
     "\t2:\t(optional) Whether the number replaces the current one (true) or is added to it (false); default true."},
    {OP_GET_HOTKEY,
     "get-hotkey (Status operator)\r\n"
     "\tReturns the number of the targeting hotkey that the ship or wing is assigned to (0 to 7), or -1 when it has "
     "none or is not in the mission.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship or wing."},
    {OP_WAS_PROMOTION_GRANTED,
     "was-promotion-granted (Boolean operator)\r\n"
     "\tReturns true when the player has been granted a promotion in this mission.\r\n"
     "\r\n"
     "Takes 0 or 1 arguments...\r\n"
     "\t1:\t(optional) Not used; leave it out."},
    {OP_WAS_MEDAL_GRANTED,
     "was-medal-granted (Boolean operator)\r\n"
     "\tTells whether the player has earned a medal in this mission.\r\n"
     "\tReturns true, without an argument, when any medal was earned; with a medal name, when that medal was "
     "earned.\r\n"
     "\r\n"
     "Takes 0 or 1 arguments...\r\n"
     "\t1:\t(optional) Name of the medal; default any medal."},
    {OP_SKILL_LEVEL_AT_LEAST,
     "skill-level-at-least (Boolean operator)\r\n"
     "\tReturns true when the skill level the game is played at is the given level or a higher one.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the skill level."},
    {OP_NUM_KILLS,
     "num_kills (Status operator)\r\n"
     "\tReturns the number of kills made in this mission by the player flying the given ship; 0 when no player flies "
     "it.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the player's ship."},
    {OP_NUM_ASSISTS,
     "num_assists (Status operator)\r\n"
     "\tReturns the number of kill assists made in this mission by the player flying the given ship; 0 when no player "
     "flies it.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the player's ship."},
    {OP_NUM_TYPE_KILLS,
     "num_type_kills (Status operator)\r\n"
     "\tReturns how many ships of the given type the player flying the given ship has destroyed in this mission; 0 "
     "when no player flies it or the type is unknown.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the player's ship.\r\n"
     "\t2:\tName of the ship type."},
    {OP_NUM_CLASS_KILLS,
     "num_class_kills (Status operator)\r\n"
     "\tReturns how many ships of the given class the player flying the given ship has destroyed in this mission; 0 "
     "when no player flies it.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the player's ship.\r\n"
     "\t2:\tName of the ship class."},
    {OP_SHIP_SCORE,
     "ship_score (Status operator)\r\n"
     "\tReturns the score earned in this mission by the player flying the given ship; 0 when no player flies it.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the player's ship."},
    {OP_TIME_ELAPSED_LAST_ORDER,
     "time-elapsed-last-order (Status operator)\r\n"
     "\tTells whether the ship or wing has received no new order for a while: none of its current orders was given "
     "within the last given number of seconds. A depart order does not count.\r\n"
     "\tReturns true when no order is that recent; false otherwise, also when the ship or wing is not in the "
     "mission.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tNumber of seconds.\r\n"
     "\t2:\tName of the ship or wing."},
    {OP_PLAYER_IS_CHEATING,
     "player-is-cheating (Boolean operator)\r\n"
     "\tReturns true when the player has switched on cheats.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_NUM_PLAYERS,
     "num-players (Status operator)\r\n"
     "\tReturns the number of ships in the mission that are flown by players.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_TEAM_SCORE,
     "team-score (Status operator)\r\n"
     "\tReturns the score of the given team in a multiplayer game between teams; 0 outside such a game or for a team "
     "number that does not exist.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNumber of the team, counting from 1."},
    {OP_SHIP_DEATHS,
     "ship-deaths (Status operator)\r\n"
     "\tReturns how many times the player flying the given ship has died in this mission. In single player, 0 when the "
     "ship is not the player's.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the player's ship."},
    {OP_RESPAWNS_LEFT,
     "respawns-left (Status operator)\r\n"
     "\tReturns how many respawns the player flying the given ship has left in a multiplayer game; 0 in single player "
     "and in dogfight games.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the player's ship."},
    {OP_IS_PLAYER,
     "is-player (Boolean operator)\r\n"
     "\tReturns true when every listed ship is flown by a player (in multiplayer, by a human player).\r\n"
     "\tIn single player, when the first argument is true, a player ship that the AI is currently flying does not "
     "count as flown by the player.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tWhether a player ship flown by the AI should count as not flown by the player.\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tFurther ships."},
    {OP_IS_IN_MISSION,
     "is-in-mission (Boolean operator)\r\n"
     "\tReturns true when every listed ship is in the mission now: it has arrived and has been neither destroyed nor "
     "departed.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_IS_DOCKED,
     "is-docked (Boolean operator)\r\n"
     "\tTells whether ships are docked.\r\n"
     "\tReturns true, with one ship, when anything is docked to it, and with more ships, when every further ship is "
     "docked directly to the first one (a ship docked only through another ship does not count).\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\tRest:\t(optional) Name of a ship that must be docked directly to the first one."},
    {OP_IS_SHIP_VISIBLE,
     "is-ship-visible (Status operator)\r\n"
     "\tReturns how well the player's team sees the ship on its sensors: 2 when fully visible, 1 when only partly "
     "visible, 0 when not visible.\r\n"
     "\tHas no value in multiplayer games.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_IS_SHIP_STEALTHY,
     "is-ship-stealthy (Boolean operator)\r\n"
     "\tReturns true when the ship is stealthy, so that enemy sensors cannot see it.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_IS_FRIENDLY_STEALTH_VISIBLE,
     "is-friendly-stealth-visible (Boolean operator)\r\n"
     "\tTests the flag that friendly-stealth-invisible sets and friendly-stealth-visible clears on a ship.\r\n"
     "\tReturns true when that flag is set, that is when the ship, if stealthy, is hidden from its own team's sensors "
     "too.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_IS_IFF,
     "is-iff (Boolean operator)\r\n"
     "\tReturns true when every listed ship and wing belongs to the given team.\r\n"
     "\tA ship that has left the mission is judged by the team it had when it left. A name that is neither a ship nor "
     "a wing gives no value.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the team.\r\n"
     "\t2:\tName of a ship or wing.\r\n"
     "\tRest:\tFurther ships or wings."},
    {OP_IS_AI_CLASS,
     "is-ai-class (Boolean operator)\r\n"
     "\tReturns true when the ship uses the given AI class, or, when subsystems are listed, when each of those "
     "subsystems (for example turrets) uses it.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the AI class.\r\n"
     "\t2:\tName of the ship.\r\n"
     "\tRest:\t(optional) Name of a subsystem of that ship."},
    {OP_IS_SHIP_TYPE,
     "is-ship-type (Boolean operator)\r\n"
     "\tReturns true when every listed ship is of the given ship type. Works for ships not yet arrived and for ships "
     "that have left, too.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship type.\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tFurther ships."},
    {OP_IS_SHIP_CLASS,
     "is-ship-class (Boolean operator)\r\n"
     "\tReturns true when every listed ship is of the given ship class. Works for ships not yet arrived and for ships "
     "that have left, too.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship class.\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tFurther ships."},
    {OP_IS_FACING,
     "is-facing (Boolean operator)\r\n"
     "\tReturns true when the target lies within the given angle of the ship's forward direction and, when a range is "
     "given, is no farther away than the range.\r\n"
     "\r\n"
     "Takes 3 or 4 arguments...\r\n"
     "\t1:\tName of the ship that looks.\r\n"
     "\t2:\tShip, waypoint or point that it must be facing.\r\n"
     "\t3:\tAngle in degrees from the forward direction.\r\n"
     "\t4:\t(optional) Greatest distance in meters; default no limit."},
    {OP_IS_TAGGED,
     "is_tagged (Boolean operator)\r\n"
     "\tReturns true when the ship is tagged at present.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_HAS_BEEN_TAGGED_DELAY,
     "has-been-tagged-delay (Boolean operator)\r\n"
     "\tReturns true once every listed ship has been tagged and the given number of seconds has passed since. While it "
     "waits, the current directive shows how many ships are still to be tagged.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tDelay in seconds after the tagging (0 for none).\r\n"
     "\t2:\tName of a ship that must be tagged.\r\n"
     "\tRest:\tFurther ships that must be tagged."},
    {OP_ARE_SHIP_FLAGS_SET,
     "are-ship-flags-set (Boolean operator)\r\n"
     "\tReturns true when every named flag is set on the ship. Object, ship and AI flags are tested; flags that only "
     "ships waiting to arrive have are not.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a flag.\r\n"
     "\tRest:\tFurther flag names."},
    {OP_GET_THROTTLE_SPEED,
     "get-throttle-speed (Status operator)\r\n"
     "\tReturns the speed, in meters per second, that the throttle of the player flying the given ship is set to "
     "(throttle setting times the ship's top speed); 0 when no player flies it.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the player's ship."},
    {OP_CURRENT_SPEED,
     "current-speed (Status operator)\r\n"
     "\tReturns the speed, in meters per second, at which the ship (for a wing, its leader) is flying now, together "
     "with anything docked to it.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship or wing."},
    {OP_IS_NAV_LINKED,
     "is-nav-linked (Boolean operator)\r\n"
     "\tReturns true when the ship is linked to the player for the autopilot, so that it travels along when the player "
     "uses it (see set-nav-carry).\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
};

} // namespace

// The extern is needed because constexpr makes the object const, and a const object at namespace
// scope is otherwise local to its source file, so a reference from elsewhere would fail to link.
// The definition stands outside the unnamed namespace for the same reason, as names in there stay
// local even with extern. The length comes from array_size(Texts), so adding or removing a row
// changes the count without an edit here.
extern constexpr sexp_help_block Help_status_mission = {Texts, array_size(Texts)};
