// Help texts of the "Change" menu's "Ship Status" submenu.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// The texts state rules that span several arguments, so look past the single line when editing
// one. In set-arrival-info, leaving out argument 3 gives "<no anchor>", which turns the location
// into "Hyperspace" even if argument 2 was "Docking Bay"; set-departure-info says the same. Their
// numbering parts after argument 4: argument 5 is a distance for arrival but a delay for
// departure, so a 30 there means 30 meters in one and 30 seconds in the other. Zero is also
// special in places: it ends kamikaze behaviour and takes a ship off the escort list.
constexpr sexp_help_source Texts[] = {
    {OP_PROTECT_SHIP,
     "protect-ship (Action operator)\r\n"
     "\tProtects the listed ships: AI ships do not choose them as targets. Ships not yet arrived are protected when "
     "they arrive.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_UNPROTECT_SHIP,
     "unprotect-ship (Action operator)\r\n"
     "\tLifts the protection set by protect-ship, so that AI ships may attack the listed ships again.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_BEAM_PROTECT_SHIP,
     "beam-protect-ship (Action operator)\r\n"
     "\tProtects the listed ships from beam weapons: beam turrets do not fire at them. Ships not yet arrived are "
     "protected when they arrive.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_BEAM_UNPROTECT_SHIP,
     "beam-unprotect-ship (Action operator)\r\n"
     "\tLifts the protection set by beam-protect-ship, so that beam turrets may fire at the listed ships again.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_TURRET_PROTECT_SHIP,
     "turret-protect-ship (Action operator)\r\n"
     "\tProtects the listed ships from one kind of turret, which then does not fire at them. Ships not yet arrived are "
     "protected when they arrive.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tKind of turret: \"beam\", \"flak\", \"laser\" or \"missile\".\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tFurther ships."},
    {OP_TURRET_UNPROTECT_SHIP,
     "turret-unprotect-ship (Action operator)\r\n"
     "\tLifts the protection set by turret-protect-ship for one kind of turret.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tKind of turret: \"beam\", \"flak\", \"laser\" or \"missile\".\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tFurther ships."},
    {OP_SHIP_INVISIBLE,
     "ship-invisible (Action operator)\r\n"
     "\tHides the listed ships from sensors, so that they cannot be targeted; a player targeting one of them loses the "
     "target. Ships not yet arrived are hidden when they arrive.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_SHIP_VISIBLE,
     "ship-visible (Action operator)\r\n"
     "\tMakes the listed ships visible to sensors again; ships meant for the escort list are put back on it.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_SHIP_STEALTHY,
     "ship-stealthy (Action operator)\r\n"
     "\tMakes the listed ships stealthy, so that enemy sensors cannot see them. Ships not yet arrived become stealthy "
     "when they arrive.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_SHIP_UNSTEALTHY,
     "ship-unstealthy (Action operator)\r\n"
     "\tEnds the stealth of the listed ships, so that sensors can see them again; ships meant for the escort list are "
     "put back on it.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_FRIENDLY_STEALTH_INVISIBLE,
     "friendly-stealth-invisible (Action operator)\r\n"
     "\tMakes the listed stealth ships invisible to the sensors of their own team as well.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_FRIENDLY_STEALTH_VISIBLE,
     "friendly-stealth-visible (Action operator)\r\n"
     "\tMakes the listed stealth ships visible to the sensors of their own team again.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_PRIMITIVE_SENSORS_SET_RANGE,
     "primitive-sensors-set-range (Action operator)\r\n"
     "\tSets the range of the ship's primitive sensors, which it uses when it has the primitive-sensors flag.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tRange in meters."},
    {OP_SHIP_TARGETABLE_AS_BOMB,
     "ship-targetable-as-bomb (Action operator)\r\n"
     "\tLets the listed ships be targeted as if they were bombs. Ships not yet arrived get it when they arrive.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_SHIP_UNTARGETABLE_AS_BOMB,
     "ship-untargetable-as-bomb (Action operator)\r\n"
     "\tUndoes ship-targetable-as-bomb for the listed ships.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_KAMIKAZE,
     "kamikaze (Action operator)\r\n"
     "\tMakes the listed ships and wings fly kamikaze attacks, ramming their targets and doing the given damage. A "
     "damage of 0 ends the kamikaze behaviour.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tDamage done by the ramming (0 to switch kamikaze off).\r\n"
     "\t2:\tName of a ship or wing.\r\n"
     "\tRest:\tFurther ships or wings."},
    {OP_CHANGE_IFF,
     "change-iff (Action operator)\r\n"
     "\tMoves the listed ships and wings to another team. Ships of a wing that have not arrived yet change too; ships "
     "that have left do not.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the new team.\r\n"
     "\t2:\tName of a ship or wing.\r\n"
     "\tRest:\tFurther ships or wings."},
    {OP_CHANGE_IFF_COLOR,
     "change-iff-color (Action operator)\r\n"
     "\tSets the color in which players of the observing team see the listed ships when those ships belong to the "
     "observed team.\r\n"
     "\r\n"
     "Takes 6 or more arguments...\r\n"
     "\t1:\tName of the observing team.\r\n"
     "\t2:\tName of the observed team.\r\n"
     "\t3:\tRed part of the color (0 to 255).\r\n"
     "\t4:\tGreen part of the color (0 to 255).\r\n"
     "\t5:\tBlue part of the color (0 to 255).\r\n"
     "\t6:\tName of a ship or wing.\r\n"
     "\tRest:\tFurther ships or wings."},
    {OP_ADD_REMOVE_ESCORT,
     "add-remove-escort (Action operator)\r\n"
     "\tPuts the ship on the HUD's escort list with the given priority, or takes it off the list when the priority is "
     "0.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tEscort priority; 0 removes the ship from the list."},
    {OP_SHIP_CHANGE_ALT_NAME,
     "ship-change-alt-name (Action operator)\r\n"
     "\tChanges the class name that the game shows for the listed ships. An empty text, \"<any string>\" or the ship's "
     "own class name removes the alternate name.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName to show.\r\n"
     "\t2:\tName of a ship or wing.\r\n"
     "\tRest:\tFurther ships or wings."},
    {OP_SHIP_CHANGE_CALLSIGN,
     "ship-change-callsign (Action operator)\r\n"
     "\tGives the listed ships a callsign that the game shows for them. An empty text or \"<any string>\" removes the "
     "callsign.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tCallsign to show.\r\n"
     "\t2:\tName of a ship or wing.\r\n"
     "\tRest:\tFurther ships or wings."},
    {OP_SHIP_TAG,
     "ship-tag (Action operator)\r\n"
     "\tTags the ship for the given time. Level 3 also calls a subspace missile strike on it, launched from the given "
     "point.\r\n"
     "\r\n"
     "Takes 3 to 8 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tTag level: 1, 2 or 3.\r\n"
     "\t3:\tHow long the tag lasts, in seconds.\r\n"
     "\t4:\t(optional) For level 3: name of the subspace missile strike; default none.\r\n"
     "\t5:\t(optional) For level 3: x coordinate where the strike starts; default none.\r\n"
     "\t6:\t(optional) For level 3: y coordinate where the strike starts; default none.\r\n"
     "\t7:\t(optional) For level 3: z coordinate where the strike starts; default none.\r\n"
     "\t8:\t(optional) For level 3: name of the team that launches the strike; default the first team."},
    {OP_SET_ARRIVAL_INFO,
     "set-arrival-info (Action operator)\r\n"
     "\tChanges how and where a ship or wing arrives; useful for ships not yet arrived and for the later waves of a "
     "wing.\r\n"
     "\r\n"
     "Takes 2 to 7 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tArrival location: \"Hyperspace\", \"Near Ship\", \"In front of ship\" or \"Docking Bay\".\r\n"
     "\t3:\t(optional) Anchor: the ship to arrive near, in front of or from (or a team in its \"<any ...>\" form); "
     "default \"<no anchor>\", which also makes the location \"Hyperspace\".\r\n"
     "\t4:\t(optional) Docking bay paths to use, as a bit mask; default 0 (any path).\r\n"
     "\t5:\t(optional) Distance in meters from the anchor; default 0.\r\n"
     "\t6:\t(optional) Arrival delay in seconds; default 0.\r\n"
     "\t7:\t(optional) Whether to show the warp-in effect; default true."},
    {OP_SET_DEPARTURE_INFO,
     "set-departure-info (Action operator)\r\n"
     "\tChanges how and where a ship or wing departs.\r\n"
     "\r\n"
     "Takes 2 to 6 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tDeparture location: \"Hyperspace\" or \"Docking Bay\".\r\n"
     "\t3:\t(optional) Ship with the docking bay to depart into; default \"<no anchor>\", which also makes the "
     "location \"Hyperspace\".\r\n"
     "\t4:\t(optional) Docking bay paths to use, as a bit mask; default 0 (any path).\r\n"
     "\t5:\t(optional) Departure delay in seconds; default 0.\r\n"
     "\t6:\t(optional) Whether to show the warp-out effect; default true."},
    {OP_ALTER_SHIP_FLAG,
     "alter-ship-flag (Action operator)\r\n"
     "\tSets or clears a flag, given by its name, on the listed ships, wings and teams; without targets, on every ship "
     "in the mission.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the flag.\r\n"
     "\t2:\tTrue to set the flag, false to clear it.\r\n"
     "\t3:\tWhether ships that have not arrived yet are changed too.\r\n"
     "\tRest:\t(optional) Name of a ship, wing or team; default every ship."},
};

} // namespace

// This is the one name the file exports, and it must match its declaration elsewhere in type and
// spelling. Without extern the constexpr object would be local to this file and users of it would
// fail to link. array_size needs the real array, so the block has to be built here, where Texts is
// still an array and not yet a pointer; with the 25 entries above, the last valid index is 24.
extern constexpr sexp_help_block Help_change_ship_status = {Texts, array_size(Texts)};
