// Help texts of the "Training" menu, retired ones included.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Several texts depend on one another and quote operator names as plain words, so a renamed
// operator has to be searched for in the other entries too. For example, speed refers to
// set-training-context-speed, while waypoint-missed, waypoint-twice and path-flown refer to
// set-training-context-fly-path. A numbered argument line describes one position, "All:" covers
// every argument and "Rest:" those after the numbered ones. Optional arguments are marked and give
// their default. The stated argument counts are only text: the compiler does not compare them with
// what an operator accepts, so both must be changed together.
constexpr sexp_help_source Texts[] = {
    {OP_KEY_PRESSED,
     "key-pressed (Training operator)\r\n"
     "\tReturns true when the player has pressed the key of a control; with a delay, once that many seconds have "
     "passed since the press. The key is named by its default binding.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tName of the key, as in the default key bindings (with Alt or Shift in front where the binding has "
     "them).\r\n"
     "\t2:\t(optional) Seconds that must have passed since the key was pressed; default none."},
    {OP_KEY_RESET,
     "key-reset (Training operator)\r\n"
     "\tForgets earlier presses of the listed keys, so that key-pressed waits for a new press.\r\n"
     "\tIt acts only once per event; use key-reset-multiple in an event that repeats.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a key, as in the default key bindings."},
    {OP_KEY_RESET_MULTIPLE,
     "key-reset-multiple (Training operator)\r\n"
     "\tForgets earlier presses of the listed keys, so that key-pressed waits for a new press. Unlike key-reset, it "
     "acts every time it is evaluated.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a key, as in the default key bindings."},
    {OP_IGNORE_KEY,
     "ignore-key (Training operator)\r\n"
     "\tMakes the game ignore the next presses of the listed keys: the given number of presses is swallowed; -1 "
     "ignores them for good and 0 stops ignoring them.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber of presses to ignore.\r\n"
     "\t2:\tName of a key, as in the default key bindings.\r\n"
     "\tRest:\tFurther keys."},
    {OP_TARGETED,
     "targeted (Training operator)\r\n"
     "\tReturns true when the player has the given ship targeted; with a time, once it has been targeted for that "
     "long; with a subsystem, when that subsystem of it is targeted.\r\n"
     "\r\n"
     "Takes 1 to 3 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\t(optional) Seconds the ship must have been targeted; default none.\r\n"
     "\t3:\t(optional) Name of a subsystem of the ship that must be targeted; default any."},
    {OP_NODE_TARGETED,
     "node-targeted (Training operator)\r\n"
     "\tReturns true when the player has the given jump node targeted; with a time, once it has been targeted for that "
     "long.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tName of the jump node.\r\n"
     "\t2:\t(optional) Seconds the jump node must have been targeted; default none."},
    {OP_MISSILE_LOCKED,
     "missile-locked (Training operator)\r\n"
     "\tMeant to tell whether the player has held a missile lock, on the given ship and subsystem, for the given "
     "time.\r\n"
     "\tReturns false in every case at present.\r\n"
     "\r\n"
     "Takes 1 to 3 arguments...\r\n"
     "\t1:\tTime in seconds.\r\n"
     "\t2:\t(optional) Name of the ship locked on; default any.\r\n"
     "\t3:\t(optional) Name of the subsystem locked on; default any."},
    {OP_SPEED,
     "speed (Training operator)\r\n"
     "\tReturns true once the player's speed has stayed within the range set with set-training-context-speed for the "
     "given number of seconds.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNumber of seconds."},
    {OP_FACING,
     "facing (Training operator)\r\n"
     "\tReturns true when the given ship lies within the given angle of the player's forward direction.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tAngle in degrees from the forward direction."},
    {OP_FACING_WAYPOINT,
     "facing-waypoint (Training operator)\r\n"
     "\tReturns true when the first waypoint of the given path lies within the given angle of the player's forward "
     "direction.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the waypoint path.\r\n"
     "\t2:\tAngle in degrees from the forward direction."},
    {OP_ORDER,
     "order (deprecated in favor of query-orders)\r\n"
     "\tReturns true when the player has given the order to the ship or wing at any time in the mission, and, when a "
     "target is given, about that target.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the ship or wing that received the order.\r\n"
     "\t2:\tName of the order.\r\n"
     "\t3:\t(optional) Name of the ship or wing the order was about; default any."},
    {OP_QUERY_ORDERS,
     "query-orders (Training operator)\r\n"
     "\tReturns true when the player has given the order to the ship, the wing or all fighters within the given number "
     "of seconds; the further arguments narrow the test to a target, to the player ship that gave it and to a "
     "subsystem.\r\n"
     "\r\n"
     "Takes 3 to 6 arguments...\r\n"
     "\t1:\tWho received the order: a ship, a wing or \"<all fighters>\".\r\n"
     "\t2:\tName of the order.\r\n"
     "\t3:\tNumber of seconds within which the order must have been given.\r\n"
     "\t4:\t(optional) Name of the ship or wing the order was about; default any.\r\n"
     "\t5:\t(optional) Name of the player ship that gave the order; default any.\r\n"
     "\t6:\t(optional) Name of the subsystem the order was about; default any."},
    {OP_RESET_ORDERS,
     "reset-orders (Training operator)\r\n"
     "\tForgets all orders the player has given so far, so that later order checks only see new orders.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_WAYPOINT_MISSED,
     "waypoint-missed (Training operator)\r\n"
     "\tReturns true when the player has skipped a waypoint of the path set with set-training-context-fly-path.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_WAYPOINT_TWICE,
     "waypoint-twice (Training operator)\r\n"
     "\tReturns true when the player has gone back to a waypoint already passed on the path set with "
     "set-training-context-fly-path.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_PATH_FLOWN,
     "path-flown (Training operator)\r\n"
     "\tReturns true when the player has flown through all waypoints of the path set with "
     "set-training-context-fly-path.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_TRAINING_MSG,
     "training-msg (Training operator)\r\n"
     "\tShows a training message to the player.\r\n"
     "\tWhen a second message is given, it is shown instead of the first on the last run of the event (or always, in "
     "an event that does not repeat).\r\n"
     "\r\n"
     "Takes 1 to 4 arguments...\r\n"
     "\t1:\tName of the message.\r\n"
     "\t2:\t(optional) Name of the message for the last run of the event; default none.\r\n"
     "\t3:\t(optional) Delay in seconds before the message is shown; default 0.\r\n"
     "\t4:\t(optional) How long the message stays on the screen; default the normal time for the message."},
    {OP_FLASH_HUD_GAUGE,
     "flash-hud-gauge (Training operator)\r\n"
     "\tMakes one of the built-in HUD gauges flash to draw the player's attention to it. An unknown gauge name does "
     "nothing.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the HUD gauge."},
    {OP_PRIMARIES_DEPLETED,
     "primaries-depleted (Training operator)\r\n"
     "\tReturns true when every primary bank of the ship that uses ammunition is empty; true as well when the ship has "
     "no such bank.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_SECONDARIES_DEPLETED,
     "secondaries-depleted (Training operator)\r\n"
     "\tReturns true when every secondary bank of the ship is empty.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_SPECIAL_CHECK,
     "special-check (Training operator)\r\n"
     "\tRuns one of a fixed set of numbered checks written for particular training missions and returns its result. "
     "Check 2000 tells whether the player has failed the training mission; a number without a check gives false.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNumber of the check."},
    {OP_SET_TRAINING_CONTEXT_FLY_PATH,
     "set-training-context-fly-path (Training operator)\r\n"
     "\tSets the waypoint path that the player is to fly in training, used by waypoint-missed, waypoint-twice and "
     "path-flown, and starts counting the waypoints passed afresh.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the waypoint path.\r\n"
     "\t2:\tDistance in meters within which a waypoint counts as reached."},
    {OP_SET_TRAINING_CONTEXT_SPEED,
     "set-training-context-speed (Training operator)\r\n"
     "\tSets the speed range that the player is to keep in training, used by speed, and starts its timing afresh.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tLowest speed allowed.\r\n"
     "\t2:\tHighest speed allowed."},
};

} // namespace

// Block and array are both constant expressions, so they are ready before any static initialiser
// runs and can be read at any time in the program's life. The block holds a pointer and a length,
// not a copy: 23 entries, counted by the compiler. Without extern the constexpr would make the
// name local to this file, and a reference from another source file would fail to link. The array
// can share its name with those of other help files because it sits in an unnamed namespace.
extern constexpr sexp_help_block Help_training = {Texts, array_size(Texts)};
