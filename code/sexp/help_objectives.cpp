// Help texts of the "Objectives" menu.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Provides the help texts for conditions about what has happened to ships, wings, subsystems,
// waypoint paths and nav points, gathered in a constant table that one block makes available to
// other sources. Most entries describe either a delayed test, which waits for an outcome and then
// for a number of seconds, or a percentage test over a group. Within each family the wording is
// parallel, and the differences between entries lie in what counts as the outcome and what makes
// it impossible.
constexpr sexp_help_source Texts[] = {
    {OP_IS_DESTROYED_DELAY,
     "is-destroyed-delay (Boolean operator)\r\n"
     "\tReturns true once every listed ship and wing has been destroyed (a self-destruction counts too) and the given "
     "number of seconds has passed since the last of them was destroyed.\r\n"
     "\tA ship or wing that leaves the mission in another way, for example by departing, makes it false for good. "
     "While it waits, the current directive shows how many are still to be destroyed.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tDelay in seconds after the last destruction (0 for none).\r\n"
     "\t2:\tName of a ship or wing that must be destroyed.\r\n"
     "\tRest:\tFurther ships or wings that must be destroyed."},
    {OP_WAS_DESTROYED_BY_DELAY,
     "was-destroyed-by-delay (Boolean operator)\r\n"
     "\tReturns true once every listed ship has been destroyed by the given ship and the given number of seconds has "
     "passed since the last of those kills.\r\n"
     "\tBecomes false for good when the killer has left the mission before destroying them all.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tDelay in seconds after the last kill (0 for none).\r\n"
     "\t2:\tName of the ship that must have destroyed them.\r\n"
     "\t3:\tName of a ship that must have been destroyed by it.\r\n"
     "\tRest:\tFurther ships that must have been destroyed by it."},
    {OP_IS_SUBSYSTEM_DESTROYED_DELAY,
     "is-subsystem-destroyed-delay (Boolean operator)\r\n"
     "\tReturns true once the named subsystem of the ship has been destroyed and the given number of seconds has "
     "passed since.\r\n"
     "\tBecomes false for good when the ship leaves the mission with the subsystem intact.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of the subsystem on that ship.\r\n"
     "\t3:\tDelay in seconds after the destruction (0 for none)."},
    {OP_IS_DISABLED_DELAY,
     "is-disabled-delay (Boolean operator)\r\n"
     "\tReturns true once every listed ship has been disabled (its engines knocked out) and the given number of "
     "seconds has passed since the last of them was disabled.\r\n"
     "\tBecomes false for good when one of them leaves the mission without having been disabled.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tDelay in seconds after the last ship was disabled (0 for none).\r\n"
     "\t2:\tName of a ship that must be disabled.\r\n"
     "\tRest:\tFurther ships that must be disabled."},
    {OP_IS_DISARMED_DELAY,
     "is-disarmed-delay (Boolean operator)\r\n"
     "\tReturns true once every listed ship has been disarmed (its weapons knocked out) and the given number of "
     "seconds has passed since the last of them was disarmed.\r\n"
     "\tBecomes false for good when one of them leaves the mission without having been disarmed.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tDelay in seconds after the last ship was disarmed (0 for none).\r\n"
     "\t2:\tName of a ship that must be disarmed.\r\n"
     "\tRest:\tFurther ships that must be disarmed."},
    {OP_HAS_DOCKED_DELAY,
     "has-docked-delay (Boolean operator)\r\n"
     "\tReturns true once the two ships have docked with each other the given number of times and the given number of "
     "seconds has passed since that docking. The two ships may be named in either order.\r\n"
     "\tBecomes false for good when either ship leaves the mission before docking that often.\r\n"
     "\r\n"
     "Takes 4 arguments...\r\n"
     "\t1:\tName of the first ship.\r\n"
     "\t2:\tName of the second ship.\r\n"
     "\t3:\tWhich docking to wait for: 1 for the first, 2 for the second, and so on (a count below 1 is taken as 1, "
     "with a warning).\r\n"
     "\t4:\tDelay in seconds after that docking (0 for none)."},
    {OP_HAS_UNDOCKED_DELAY,
     "has-undocked-delay (Boolean operator)\r\n"
     "\tReturns true once the two ships have undocked from each other the given number of times and the given number "
     "of seconds has passed since that undocking. The two ships may be named in either order.\r\n"
     "\tBecomes false for good when either ship leaves the mission before undocking that often.\r\n"
     "\r\n"
     "Takes 4 arguments...\r\n"
     "\t1:\tName of the first ship.\r\n"
     "\t2:\tName of the second ship.\r\n"
     "\t3:\tWhich undocking to wait for: 1 for the first, 2 for the second, and so on (a count below 1 is taken as 1, "
     "with a warning).\r\n"
     "\t4:\tDelay in seconds after that undocking (0 for none)."},
    {OP_HAS_ARRIVED_DELAY,
     "has-arrived-delay (Boolean operator)\r\n"
     "\tReturns true once every listed ship and wing has arrived in the mission and the given number of seconds has "
     "passed since the last arrival.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tDelay in seconds after the last arrival (0 for none).\r\n"
     "\t2:\tName of a ship or wing that must arrive.\r\n"
     "\tRest:\tFurther ships or wings that must arrive."},
    {OP_HAS_DEPARTED_DELAY,
     "has-departed-delay (Boolean operator)\r\n"
     "\tReturns true once every listed ship and wing has departed from the mission (warped out or left through a "
     "docking bay) and the given number of seconds has passed since the last departure.\r\n"
     "\tA ship or wing that is destroyed instead makes it false for good.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tDelay in seconds after the last departure (0 for none).\r\n"
     "\t2:\tName of a ship or wing that must depart.\r\n"
     "\tRest:\tFurther ships or wings that must depart."},
    {OP_ARE_WAYPOINTS_DONE_DELAY,
     "are-waypoints-done-delay (Boolean operator)\r\n"
     "\tReturns true once the ship or wing has flown the whole waypoint path and the given number of seconds has "
     "passed since it finished.\r\n"
     "\tBecomes false for good when the ship or wing leaves the mission without finishing the path.\r\n"
     "\r\n"
     "Takes 3 or 4 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tName of the waypoint path.\r\n"
     "\t3:\tDelay in seconds after the path was finished (0 for none).\r\n"
     "\t4:\t(optional) How many times the path must have been finished (1 or more); default 1."},
    {OP_IS_NAV_VISITED,
     "is-nav-visited (Boolean operator)\r\n"
     "\tTells whether the player has reached the named nav point (it is marked as visited).\r\n"
     "\tReturns true when the nav point is marked visited; false otherwise, also when no nav point has that name.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the nav point."},
    {OP_SHIP_TYPE_DESTROYED,
     "ship-type-destroyed (Boolean operator)\r\n"
     "\tReturns true once at least the given percentage of all ships of the given type that have been in the mission "
     "so far have been destroyed.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tPercentage of ships destroyed (0 to 100).\r\n"
     "\t2:\tName of the ship type."},
    {OP_PERCENT_SHIPS_DESTROYED,
     "percent-ships-destroyed (Boolean operator)\r\n"
     "\tReturns true once at least the given percentage of the listed ships has been destroyed. A wing counts with "
     "every ship of all its waves.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tPercentage of ships destroyed (0 to 100).\r\n"
     "\t2:\tName of a ship or wing.\r\n"
     "\tRest:\tFurther ships or wings."},
    {OP_PERCENT_SHIPS_DISABLED,
     "percent-ships-disabled (Boolean operator)\r\n"
     "\tReturns true once at least the given percentage of the listed ships has been disabled (engines knocked out). "
     "Only ships may be listed, not wings.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tPercentage of ships disabled (0 to 100).\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tFurther ships."},
    {OP_PERCENT_SHIPS_DISARMED,
     "percent-ships-disarmed (Boolean operator)\r\n"
     "\tReturns true once at least the given percentage of the listed ships has been disarmed (weapons knocked out). "
     "Only ships may be listed, not wings.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tPercentage of ships disarmed (0 to 100).\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tFurther ships."},
    {OP_PERCENT_SHIPS_DEPARTED,
     "percent-ships-departed (Boolean operator)\r\n"
     "\tReturns true once at least the given percentage of the listed ships has departed from the mission. A wing "
     "counts with every ship of all its waves.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tPercentage of ships departed (0 to 100).\r\n"
     "\t2:\tName of a ship or wing.\r\n"
     "\tRest:\tFurther ships or wings."},
    {OP_PERCENT_SHIPS_ARRIVED,
     "percent-ships-arrived (Boolean operator)\r\n"
     "\tReturns true once at least the given percentage of the listed ships has arrived in the mission. A wing counts "
     "with every ship of all its waves.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tPercentage of ships arrived (0 to 100).\r\n"
     "\t2:\tName of a ship or wing.\r\n"
     "\tRest:\tFurther ships or wings."},
    {OP_DEPART_NODE_DELAY,
     "depart-node-delay (Boolean operator)\r\n"
     "\tReturns true once every listed ship has departed through the given jump node and the given number of seconds "
     "has passed since the last of them left.\r\n"
     "\tBecomes false for good when one of them leaves the mission in any other way.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tDelay in seconds after the last departure (0 for none).\r\n"
     "\t2:\tName of the jump node.\r\n"
     "\t3:\tName of a ship that must depart through the jump node.\r\n"
     "\tRest:\tFurther ships that must depart through the jump node."},
    {OP_DESTROYED_OR_DEPARTED_DELAY,
     "destroyed-or-departed-delay (Boolean operator)\r\n"
     "\tReturns true once every listed ship and wing has either been destroyed or has departed, and more than the "
     "given number of seconds has passed since the last of them went.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tDelay in seconds after the last ship or wing went (0 for none).\r\n"
     "\t2:\tName of a ship or wing.\r\n"
     "\tRest:\tFurther ships or wings."},
};

} // namespace

// This definition has to come after the table, because the array has no written bound and its
// length is known only once its initialiser has been read. The two values belong together: the
// length is valid for this table alone, and taking it from the array instead of typing a number
// keeps a reader of the block from running past the end or missing the last entries when the table
// changes. With the 19 entries above it is 19.
extern constexpr sexp_help_block Help_objectives = {Texts, array_size(Texts)};
