// Help texts of the "Change" menu: the operators placed directly in it and
// its "Messages and Personas" and "AI Control" submenus.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Pairs operator codes with the text that explains each operator, all as compile-time constants,
// and offers the result to the rest of the program as one block made of the table and its length.
// The table is private to this source file, and Help_change_messages_ai, defined after it, is the
// one name other sources can link to. No function runs here and nothing changes during play. The
// texts only describe the operators, so editing a limit or a default here alters what a mission
// designer reads, not what an operator does.
constexpr sexp_help_source Texts[] = {
    {OP_SEND_MESSAGE,
     "send-message (Action operator)\r\n"
     "\tSends a message to the player from the given sender.\r\n"
     "\tA wing sends it from a random ship of the wing. When the sender is not in the mission (not yet arrived, "
     "destroyed or departed), only a high-priority message is sent, and then by the mission's command sender.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tWho sends it: a ship, a wing, \"#\" followed by a name (a special sender shown with that name), \"<any "
     "wingman>\" or \"<none>\".\r\n"
     "\t2:\tPriority: \"low\", \"normal\" or \"high\".\r\n"
     "\t3:\tName of the message."},
    {OP_SEND_MESSAGE_LIST,
     "send-message-list (Action operator)\r\n"
     "\tSends a series of messages, each one given with its sender, priority and a delay. The delays add up, so that "
     "the messages follow one another.\r\n"
     "\r\n"
     "Takes 4 or more arguments...\r\n"
     "\t1:\tWho sends the first message (as for send-message).\r\n"
     "\t2:\tPriority of the first message: \"low\", \"normal\" or \"high\".\r\n"
     "\t3:\tName of the first message.\r\n"
     "\t4:\tDelay in milliseconds before the first message is sent.\r\n"
     "\tRest:\tFurther groups of four: sender, priority, message name and delay after the previous message."},
    {OP_SEND_RANDOM_MESSAGE,
     "send-random-message (Action operator)\r\n"
     "\tSends one message, chosen at random among the listed ones, to the player from the given sender.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tWho sends it (as for send-message).\r\n"
     "\t2:\tPriority: \"low\", \"normal\" or \"high\".\r\n"
     "\t3:\tName of a message to choose from.\r\n"
     "\tRest:\tFurther messages to choose from."},
    {OP_SCRAMBLE_MESSAGES,
     "scramble-messages (Action operator)\r\n"
     "\tMakes the messages received by the listed ships come through scrambled. Without arguments, it affects the "
     "player's ship.\r\n"
     "\r\n"
     "Takes 0 or more arguments...\r\n"
     "\tAll:\t(optional) Name of a ship."},
    {OP_UNSCRAMBLE_MESSAGES,
     "unscramble-messages (Action operator)\r\n"
     "\tMakes the messages received by the listed ships come through clearly again, undoing scramble-messages. Without "
     "arguments, it affects the player's ship.\r\n"
     "\r\n"
     "Takes 0 or more arguments...\r\n"
     "\tAll:\t(optional) Name of a ship."},
    {OP_DISABLE_BUILTIN_MESSAGES,
     "disable-builtin-messages (Action operator)\r\n"
     "\tStops the listed ships from sending the messages they send on their own, such as acknowledgements and calls "
     "for help. Ships not yet arrived are silenced when they arrive.\r\n"
     "\tWithout arguments, all such messages of the mission are silenced.\r\n"
     "\r\n"
     "Takes 0 or more arguments...\r\n"
     "\tAll:\t(optional) Name of a ship, \"<Any Wingman>\" for every ship in a wing, or \"#\" followed by the name of "
     "the command sender."},
    {OP_ENABLE_BUILTIN_MESSAGES,
     "enable-builtin-messages (Action operator)\r\n"
     "\tLets the listed ships send the messages they send on their own again, undoing disable-builtin-messages.\r\n"
     "\tWithout arguments, it lifts only the silence set for the whole mission.\r\n"
     "\r\n"
     "Takes 0 or more arguments...\r\n"
     "\tAll:\t(optional) Name of a ship, \"<Any Wingman>\" for every ship in a wing, or \"#\" followed by the name of "
     "the command sender."},
    {OP_SET_PERSONA,
     "set-persona (Action operator)\r\n"
     "\tGives the listed ships another persona, the voice and message set they use for their own messages. Only "
     "wingman personas can be given; ships not in the mission are skipped.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the persona.\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tFurther ships."},
    {OP_SET_DEATH_MESSAGE,
     "set-death-message (Action operator)\r\n"
     "\tSets the text shown to the player after dying. When the text is the name of a message, that message's text is "
     "used; variable names in the text are replaced by their values.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tText, or name of a message."},
    {OP_SET_MISSION_MOOD,
     "set-mission-mood (Action operator)\r\n"
     "\tSets the mood of the mission, which selects the variants of messages written for that mood. An unknown mood "
     "shows a warning and changes nothing.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the mood."},
    {OP_ADD_GOAL,
     "add-goal (Action operator)\r\n"
     "\tGives an AI goal (an order such as ai-chase) to a ship or wing. A ship that is not in the mission gets "
     "nothing; a wing also passes the goal on to ships of its later waves.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tThe goal: an AI goal operator."},
    {OP_REMOVE_GOAL,
     "remove-goal (Action operator)\r\n"
     "\tRemoves a goal from a ship or wing. The goal to remove is found by its kind and priority; its target is not "
     "compared.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tThe goal to remove: an AI goal operator."},
    {OP_CLEAR_GOALS,
     "clear-goals (Action operator)\r\n"
     "\tRemoves all goals from the listed ships and wings. It stops at the first ship that is not in the mission or "
     "wing that is gone; later names are not cleared.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship or wing."},
    {OP_GOOD_REARM_TIME,
     "good-rearm-time (Action operator)\r\n"
     "\tTells the AI of the given team that the coming number of seconds is a good time for its ships to rearm.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the team.\r\n"
     "\t2:\tNumber of seconds."},
    {OP_GOOD_SECONDARY_TIME,
     "good-secondary-time (Action operator)\r\n"
     "\tAllows the AI ships of the given team to fire up to the given number of a huge secondary weapon (one meant "
     "against large ships) at the given target.\r\n"
     "\r\n"
     "Takes 4 arguments...\r\n"
     "\t1:\tName of the team.\r\n"
     "\t2:\tGreatest number of these weapons to fire.\r\n"
     "\t3:\tName of the huge weapon class.\r\n"
     "\t4:\tName of the target ship."},
    {OP_CHANGE_AI_CLASS,
     "change-ai-class (Action operator)\r\n"
     "\tGives the ship, or the listed subsystems of it (for example its turrets), a new AI class. The ship must be in "
     "the mission.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the AI class.\r\n"
     "\t2:\tName of the ship.\r\n"
     "\tRest:\t(optional) Name of a subsystem of that ship."},
    {OP_PLAYER_USE_AI,
     "player-use-ai (Action operator)\r\n"
     "\tLets the AI fly the player's ship.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_PLAYER_NOT_USE_AI,
     "player-not-use-ai (Action operator)\r\n"
     "\tGives the control of the player's ship back to the player, undoing player-use-ai.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_SET_PLAYER_ORDERS,
     "set-player-orders (Action operator)\r\n"
     "\tAllows or forbids orders that the player may give the ship through the squad message menu. Only orders that "
     "ships of its type can accept at all are affected.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tTrue to allow the listed orders, false to forbid them.\r\n"
     "\t3:\tName of an order, as shown in the squad message menu.\r\n"
     "\tRest:\tFurther orders."},
    {OP_CAP_WAYPOINT_SPEED,
     "cap-waypoint-speed (Action operator)\r\n"
     "\tLimits the speed at which the ship flies along waypoint paths. A negative speed removes the limit.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tGreatest speed in meters per second (at most 32767), or -1 for no limit."},
    {OP_DEBUG,
     "debug\r\n"
     "\tShows a text as a warning while the mission runs, to help test a mission.\r\n"
     "\tReferences to variables written as $name in the text are replaced by the variables' values.\r\n"
     "\tDebug builds of the game always show the warning; release builds show it only when the first argument is "
     "false.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tTrue to limit the warning to debug builds, false to show it in every build.\r\n"
     "\t2:\tThe text to show, or the name of a mission message whose text is shown."},
    {OP_DO_NOTHING,
     "do-nothing\r\n"
     "\tDoes nothing. Useful as a placeholder where an action is required, for example in an event that only has to "
     "become true.\r\n"
     "\r\n"
     "Takes no arguments."},
};

} // namespace

// The extern is needed because a constexpr variable at namespace scope has internal linkage by
// default; without it, and with no earlier extern declaration, other sources could not link to
// this block. Texts can stay in the unnamed namespace, since the block gives access to it without
// exposing its name. That also lets other sources use the name Texts for their own tables, as long
// as they are compiled as separate translation units.
extern constexpr sexp_help_block Help_change_messages_ai = {Texts, array_size(Texts)};
