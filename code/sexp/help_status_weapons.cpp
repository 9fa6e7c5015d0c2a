// Help texts of the "Status" menu's "Weapons, Shields, and Engines",
// "Cargo", "Damage", "Distance and Coordinates", "Variables" and "Other"
// submenus, retired ones included.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Supplies the help texts for operators that report on weapons, energy, cargo, damage, distances,
// positions and text values, as a constant table that Help_status_weapons passes on. A row ties
// one operator code to one string, so a text is matched to its operator by the code beside it and
// not by the wording of its heading. The table is fixed at compile time, which leaves no setup
// step and no order of calls to respect. The wording is separate from the behavior it describes:
// changing an argument count or a default in a text changes only what the reader is told.
constexpr sexp_help_source Texts[] = {
    {OP_HAS_PRIMARY_WEAPON,
     "has-primary-weapon (Boolean operator)\r\n"
     "\tReturns true when the given primary bank of the ship holds one of the listed weapons, or, with \"<all weapon "
     "banks>\", when any of its primary banks does.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the primary bank (counting from 0), or \"<all weapon banks>\".\r\n"
     "\t3:\tName of a weapon class.\r\n"
     "\tRest:\t(optional) Further weapon classes; any one of them is enough."},
    {OP_HAS_SECONDARY_WEAPON,
     "has-secondary-weapon (Boolean operator)\r\n"
     "\tReturns true when the given secondary bank of the ship holds one of the listed weapons, or, with \"<all weapon "
     "banks>\", when any of its secondary banks does.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the secondary bank (counting from 0), or \"<all weapon banks>\".\r\n"
     "\t3:\tName of a weapon class.\r\n"
     "\tRest:\t(optional) Further weapon classes; any one of them is enough."},
    {OP_IS_PRIMARY_SELECTED,
     "is-primary-selected (Boolean operator)\r\n"
     "\tReturns true when the given primary bank is the one the ship has selected, or when the ship fires all its "
     "primary banks linked.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the primary bank (counting from 0)."},
    {OP_IS_SECONDARY_SELECTED,
     "is-secondary-selected (Boolean operator)\r\n"
     "\tReturns true when the given secondary bank is the one the ship has selected.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the secondary bank (counting from 0)."},
    {OP_PRIMARY_FIRED_SINCE,
     "primary-fired-since (Status operator)\r\n"
     "\tReturns true when the given primary bank of the ship has fired within the last given number of "
     "milliseconds.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the primary bank (counting from 0).\r\n"
     "\t3:\tTime in milliseconds (1 or more)."},
    {OP_SECONDARY_FIRED_SINCE,
     "secondary-fired-since (Status operator)\r\n"
     "\tReturns true when the given secondary bank of the ship has fired within the last given number of "
     "milliseconds.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the secondary bank (counting from 0).\r\n"
     "\t3:\tTime in milliseconds (1 or more)."},
    {OP_PRIMARY_AMMO_PCT,
     "primary-ammo-pct (Status operator)\r\n"
     "\tReturns the ammunition left in a primary bank, as a percentage (0 to 100) of the amount the bank is rearmed "
     "to.\r\n"
     "\tA bank number at or above the number of banks gives the percentage over all banks. Banks with energy weapons "
     "do not count; with none left to count the result is 100.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the primary bank (counting from 0)."},
    {OP_SECONDARY_AMMO_PCT,
     "secondary-ammo-pct (Status operator)\r\n"
     "\tReturns the ammunition left in a secondary bank, as a percentage (0 to 100) of the amount the bank is rearmed "
     "to.\r\n"
     "\tA bank number at or above the number of banks gives the percentage over all banks.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the secondary bank (counting from 0)."},
    {OP_GET_PRIMARY_AMMO,
     "get-primary-ammo (Status operator)\r\n"
     "\tReturns the number of rounds left in a primary bank of the ship. A bank number at or above the number of banks "
     "gives the total of all banks. Banks with energy weapons count 0.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the primary bank (counting from 0)."},
    {OP_GET_SECONDARY_AMMO,
     "get-secondary-ammo (Status operator)\r\n"
     "\tReturns the number of missiles left in a secondary bank of the ship. A bank number at or above the number of "
     "banks gives the total of all banks.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the secondary bank (counting from 0)."},
    {OP_GET_NUM_COUNTERMEASURES,
     "get-num-countermeasures (Status operator)\r\n"
     "\tReturns the number of countermeasures the ship has left.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_WEAPON_ENERGY_PCT,
     "weapon-energy-pct (Status operator)\r\n"
     "\tReturns the ship's weapon energy as a percentage of its maximum; 0 for a ship without weapon energy.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_AFTERBURNER_ENERGY_PCT,
     "afterburner-energy-pct (Status operator)\r\n"
     "\tReturns the ship's afterburner fuel as a percentage of its maximum; 0 for a ship without afterburner fuel.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_SHIELD_RECHARGE_PCT,
     "shield-recharge-pct (Status operator)\r\n"
     "\tReturns the rate at which the ship's shields recharge, as a percentage (0 to 100), set by how the ship's "
     "energy transfer system shares power.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_WEAPON_RECHARGE_PCT,
     "weapon-recharge-pct (Status operator)\r\n"
     "\tReturns the rate at which the ship's weapon energy recharges, as a percentage (0 to 100), set by how the "
     "ship's energy transfer system shares power.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_ENGINE_RECHARGE_PCT,
     "engine-recharge-pct (Status operator)\r\n"
     "\tReturns the rate at which the ship's engines recharge, as a percentage (0 to 100), set by how the ship's "
     "energy transfer system shares power.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_SHIELD_QUAD_LOW,
     "shield-quad-low (Status operator)\r\n"
     "\tReturns true when at least one shield quadrant of the ship is at or below the given percentage of its full "
     "strength.\r\n"
     "\tMeant for small ships such as fighters and bombers; for other ships and for ships without shields the result "
     "is false.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tPercentage of a quadrant's full strength."},
    {OP_GET_ETS_VALUE,
     "get-ets-value (Status operator)\r\n"
     "\tReturns the energy transfer level (0 to 12) of one system of the ship: how much of the ship's power goes to "
     "its engines, shields or weapons.\r\n"
     "\tHas no value for a system name other than the three below.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the system: \"engine\", \"shield\" or \"weapon\" (upper or lower case).\r\n"
     "\t2:\tName of the ship."},
    {OP_IS_IN_TURRET_FOV,
     "is-in-turret-fov (Boolean operator)\r\n"
     "\tReturns true when the target ship lies within the field of view of the given turret and, when a range is "
     "given, no farther away than the range.\r\n"
     "\tA turret name that the ship does not have shows a warning and gives false for good.\r\n"
     "\r\n"
     "Takes 3 or 4 arguments...\r\n"
     "\t1:\tName of the target ship.\r\n"
     "\t2:\tName of the ship carrying the turret.\r\n"
     "\t3:\tName of the turret.\r\n"
     "\t4:\t(optional) Greatest distance in meters; default no limit."},
    {OP_IS_CARGO_KNOWN_DELAY,
     "is-cargo-known-delay (Boolean operator)\r\n"
     "\tReturns true once the cargo of every listed ship has been revealed (for example by scanning) and the given "
     "number of seconds has passed since.\r\n"
     "\tBecomes false for good when a ship leaves the mission with its cargo unknown. While it waits, the current "
     "directive shows how many ships are left.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tDelay in seconds after the cargo was revealed (0 for none).\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tFurther ships."},
    {OP_CAP_SUBSYS_CARGO_KNOWN_DELAY,
     "cap-subsys-cargo-known-delay (Boolean operator)\r\n"
     "\tReturns true once the cargo of every listed subsystem of the ship has been revealed by scanning and the given "
     "number of seconds has passed since.\r\n"
     "\tBecomes false for good when the ship leaves the mission with the cargo of one of them unknown.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tDelay in seconds after the cargo was revealed (0 for none).\r\n"
     "\t2:\tName of the ship.\r\n"
     "\t3:\tName of a subsystem of that ship.\r\n"
     "\tRest:\tFurther subsystems of that ship."},
    {OP_IS_CARGO,
     "is-cargo (Boolean operator)\r\n"
     "\tReturns true when the ship, or the given subsystem of it, carries the named cargo. Upper and lower case do not "
     "matter.\r\n"
     "\tA ship that has left the mission is judged by the cargo it had when it left.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the cargo.\r\n"
     "\t2:\tName of the ship.\r\n"
     "\t3:\t(optional) Name of a subsystem whose cargo is tested; default the ship's own cargo."},
    {OP_SHIELDS_LEFT,
     "shields-left (Status operator)\r\n"
     "\tReturns the strength of the ship's shields as a percentage of full strength; 0 for a ship without shields.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_HITS_LEFT,
     "hits-left (Status operator)\r\n"
     "\tReturns the strength of the ship's hull as a percentage of full strength.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_HITS_LEFT_SUBSYSTEM,
     "hits-left-subsystem (deprecated in favor of hits-left-subsystem-generic and hits-left-subsystem-specific)\r\n"
     "\tReturns the combined strength, as a percentage, of all subsystems of the ship that have the same type as the "
     "named subsystem.\r\n"
     "\tWhen the third argument is true (or the subsystem has no known type), returns the strength of the named "
     "subsystem alone.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of the subsystem.\r\n"
     "\t3:\t(optional) Whether to report the named subsystem alone; default false."},
    {OP_HITS_LEFT_SUBSYSTEM_GENERIC,
     "hits-left-subsystem-generic (Status operator)\r\n"
     "\tReturns the combined strength, as a percentage, of all subsystems of the given type on the ship, for example "
     "all its engines or all its turrets.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of the subsystem type."},
    {OP_HITS_LEFT_SUBSYSTEM_SPECIFIC,
     "hits-left-subsystem-specific (Status operator)\r\n"
     "\tReturns the strength of one subsystem of the ship as a percentage of its full strength.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of the subsystem."},
    {OP_SIM_HITS_LEFT,
     "sim-hits-left (Status operator)\r\n"
     "\tReturns the ship's simulated hull strength as a percentage of full strength. The simulated hull is worn down "
     "only by training weapons.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_GET_DAMAGE_CAUSED,
     "get-damage-caused (Status operator)\r\n"
     "\tReturns how much damage the listed attacking ships together have done to the hull of the first ship, as a "
     "percentage of its full hull strength.\r\n"
     "\tAttackers that have not arrived are skipped; for a ship that has not arrived the result is 0.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the damaged ship.\r\n"
     "\t2:\tName of an attacking ship.\r\n"
     "\tRest:\tFurther attacking ships."},
    {OP_DISTANCE,
     "distance (deprecated in favor of distance-to-center and distance-to-bbox)\r\n"
     "\tReturns the distance in meters between two objects: between the center of one ship and the hull of the other "
     "when both are ships, otherwise between their centers. A wing or a team stands for whichever of its ships is "
     "nearest.\r\n"
     "\tUse distance-to-center or distance-to-bbox instead.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tFirst object: a ship, a wing, a team (in its \"<any ...>\" form), a waypoint or a point.\r\n"
     "\t2:\tSecond object: a ship, a wing, a team (in its \"<any ...>\" form), a waypoint or a point."},
    {OP_DISTANCE_TO_CENTER,
     "distance-to-center (Status operator)\r\n"
     "\tReturns the distance in meters between the centers of two objects. A wing or a team stands for whichever of "
     "its ships gives the shortest distance.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tFirst object: a ship, a wing, a team (in its \"<any ...>\" form), a waypoint or a point.\r\n"
     "\t2:\tSecond object: a ship, a wing, a team (in its \"<any ...>\" form), a waypoint or a point."},
    {OP_DISTANCE_TO_BBOX,
     "distance-to-bbox (Status operator)\r\n"
     "\tReturns the distance in meters between two objects, measured between the outer hulls (bounding boxes) of "
     "ships; for anything that is not a ship its center is used.\r\n"
     "\tA wing or a team stands for whichever of its ships gives the shortest distance.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tFirst object: a ship, a wing, a team (in its \"<any ...>\" form), a waypoint or a point.\r\n"
     "\t2:\tSecond object: a ship, a wing, a team (in its \"<any ...>\" form), a waypoint or a point."},
    {OP_DISTANCE_CENTER_TO_SUBSYSTEM,
     "distance-center-to-subsystem (Status operator)\r\n"
     "\tReturns the distance in meters from the center of an object to a subsystem of a ship. A wing or a team stands "
     "for whichever of its ships is nearest.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tObject to measure from: a ship, a wing, a team (in its \"<any ...>\" form), a waypoint or a point.\r\n"
     "\t2:\tName of the ship that has the subsystem.\r\n"
     "\t3:\tName of the subsystem."},
    {OP_DISTANCE_BBOX_TO_SUBSYSTEM,
     "distance-bbox-to-subsystem (Status operator)\r\n"
     "\tReturns the distance in meters from an object to a subsystem of a ship, measured from the outer hull of a ship "
     "or from the center of anything else. A wing or a team stands for whichever of its ships is nearest.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tObject to measure from: a ship, a wing, a team (in its \"<any ...>\" form), a waypoint or a point.\r\n"
     "\t2:\tName of the ship that has the subsystem.\r\n"
     "\t3:\tName of the subsystem."},
    {OP_DISTANCE_TO_NAV,
     "distance-to-nav (Status operator)\r\n"
     "\tReturns the distance in meters from the player's ship to the named nav point, or -1 when no nav point has that "
     "name.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the nav point."},
    {OP_NUM_WITHIN_BOX,
     "num-within-box (Status operator)\r\n"
     "\tReturns how many of the listed ships and wings are inside a box given by its center and its half-widths along "
     "the x, y and z axes.\r\n"
     "\tA wing counts 1 only when all of its ships are inside.\r\n"
     "\r\n"
     "Takes 7 or more arguments...\r\n"
     "\t1:\tX coordinate of the box's center.\r\n"
     "\t2:\tY coordinate of the box's center.\r\n"
     "\t3:\tZ coordinate of the box's center.\r\n"
     "\t4:\tHalf the width of the box along the x axis.\r\n"
     "\t5:\tHalf the width of the box along the y axis.\r\n"
     "\t6:\tHalf the width of the box along the z axis.\r\n"
     "\t7:\tName of a ship or wing.\r\n"
     "\tRest:\tFurther ships or wings."},
    {OP_IS_IN_BOX,
     "is-in-box (Status operator)\r\n"
     "\tTells whether a ship, wing or waypoint lies inside a box given by its lowest and highest coordinates on each "
     "axis (the two limits of an axis may be given in either order).\r\n"
     "\tA wing is inside only when all of its ships are. With a reference ship, the box moves and turns with that "
     "ship.\r\n"
     "\tReturns true when inside, false otherwise.\r\n"
     "\r\n"
     "Takes 7 or 8 arguments...\r\n"
     "\t1:\tShip, wing or waypoint to test.\r\n"
     "\t2:\tLowest x coordinate.\r\n"
     "\t3:\tHighest x coordinate.\r\n"
     "\t4:\tLowest y coordinate.\r\n"
     "\t5:\tHighest y coordinate.\r\n"
     "\t6:\tLowest z coordinate.\r\n"
     "\t7:\tHighest z coordinate.\r\n"
     "\t8:\t(optional) Name of the ship whose position and orientation the box is relative to; default the mission's "
     "own axes."},
    {OP_SPECIAL_WARP_DIST,
     "special-warp-dist (Status operator)\r\n"
     "\tReturns how far the front of the ship is from the plane of the special warp portal it is to fly through, as a "
     "percentage of the ship's length: 0 when it touches the plane, 100 when it is one ship length before it.\r\n"
     "\tHas no value when the ship has no such portal or is not flying roughly straight through it.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_GET_OBJECT_X,
     "get-object-x (Status operator)\r\n"
     "\tReturns the x coordinate, in meters, of a ship, a wing (its leader) or a waypoint, of a subsystem of a ship, "
     "or of a point at an offset from the object.\r\n"
     "\tThe offset is measured along the object's own axes (right, up, forward).\r\n"
     "\r\n"
     "Takes 1 to 5 arguments...\r\n"
     "\t1:\tShip, wing or waypoint.\r\n"
     "\t2:\t(optional) Subsystem of the ship to measure instead; \"<none>\" or \"Hull\" for the ship itself; default "
     "the ship itself.\r\n"
     "\t3:\t(optional) Offset to the right, in meters; default 0.\r\n"
     "\t4:\t(optional) Offset upward, in meters; default 0.\r\n"
     "\t5:\t(optional) Offset forward, in meters; default 0."},
    {OP_GET_OBJECT_Y,
     "get-object-y (Status operator)\r\n"
     "\tReturns the y coordinate, in meters, of a ship, a wing (its leader) or a waypoint, of a subsystem of a ship, "
     "or of a point at an offset from the object.\r\n"
     "\tThe offset is measured along the object's own axes (right, up, forward).\r\n"
     "\r\n"
     "Takes 1 to 5 arguments...\r\n"
     "\t1:\tShip, wing or waypoint.\r\n"
     "\t2:\t(optional) Subsystem of the ship to measure instead; \"<none>\" or \"Hull\" for the ship itself; default "
     "the ship itself.\r\n"
     "\t3:\t(optional) Offset to the right, in meters; default 0.\r\n"
     "\t4:\t(optional) Offset upward, in meters; default 0.\r\n"
     "\t5:\t(optional) Offset forward, in meters; default 0."},
    {OP_GET_OBJECT_Z,
     "get-object-z (Status operator)\r\n"
     "\tReturns the z coordinate, in meters, of a ship, a wing (its leader) or a waypoint, of a subsystem of a ship, "
     "or of a point at an offset from the object.\r\n"
     "\tThe offset is measured along the object's own axes (right, up, forward).\r\n"
     "\r\n"
     "Takes 1 to 5 arguments...\r\n"
     "\t1:\tShip, wing or waypoint.\r\n"
     "\t2:\t(optional) Subsystem of the ship to measure instead; \"<none>\" or \"Hull\" for the ship itself; default "
     "the ship itself.\r\n"
     "\t3:\t(optional) Offset to the right, in meters; default 0.\r\n"
     "\t4:\t(optional) Offset upward, in meters; default 0.\r\n"
     "\t5:\t(optional) Offset forward, in meters; default 0."},
    {OP_GET_OBJECT_PITCH,
     "get-object-pitch (Status operator)\r\n"
     "\tReturns the pitch of the ship (for a wing, its leader) in whole degrees, from 0 to 360.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship or wing."},
    {OP_GET_OBJECT_BANK,
     "get-object-bank (Status operator)\r\n"
     "\tReturns the bank (roll) of the ship (for a wing, its leader) in whole degrees, from 0 to 360.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship or wing."},
    {OP_GET_OBJECT_HEADING,
     "get-object-heading (Status operator)\r\n"
     "\tReturns the heading of the ship (for a wing, its leader) in whole degrees, from 0 to 360.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship or wing."},
    {OP_GET_OBJECT_SPEED_X,
     "get-object-speed-x (Status operator)\r\n"
     "\tReturns the speed, in meters per second, of the ship (for a wing, its leader) along the x axis of the mission, "
     "or along its own right axis.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\t(optional) Whether to use the ship's own axes instead of the mission's; default false."},
    {OP_GET_OBJECT_SPEED_Y,
     "get-object-speed-y (Status operator)\r\n"
     "\tReturns the speed, in meters per second, of the ship (for a wing, its leader) along the y axis of the mission, "
     "or along its own up axis.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\t(optional) Whether to use the ship's own axes instead of the mission's; default false."},
    {OP_GET_OBJECT_SPEED_Z,
     "get-object-speed-z (Status operator)\r\n"
     "\tReturns the speed, in meters per second, of the ship (for a wing, its leader) along the z axis of the mission, "
     "or along its own forward axis.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\t(optional) Whether to use the ship's own axes instead of the mission's; default false."},
    {OP_STRING_TO_INT,
     "string-to-int (Status operator)\r\n"
     "\tReturns the whole number written in a text. Characters other than digits are skipped, a sign is kept only at "
     "the start, and reading stops at a decimal point; a text without digits gives 0.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tText to convert."},
    {OP_STRING_GET_LENGTH,
     "string-get-length (Status operator)\r\n"
     "\tReturns the number of characters in a text.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tText to measure."},
    {OP_SCRIPT_EVAL_NUM,
     "script-eval-num (Status operator)\r\n"
     "\tRuns a script expression.\r\n"
     "\tReturns the number that the script gives; a script that fails shows a warning and gives -1.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tScript expression to evaluate."},
};

} // namespace

// Texts here means the array above in this source file. The help_status_mission.cpp array can have
// the same name because both sit in unnamed namespaces, but the block's own name is visible to the
// whole program and has to be unique. The array has static storage, so it lives as long as the
// program does and can be used in a constant initializer like this one. The block is therefore
// ready before any run-time initialization starts.
extern constexpr sexp_help_block Help_status_weapons = {Texts, array_size(Texts)};
