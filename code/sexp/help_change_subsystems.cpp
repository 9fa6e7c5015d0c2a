// Help texts of the "Change" menu's "Subsystems and Health" submenu.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Each entry pairs an operator code with its complete help text, so the code in front must belong
// to the name on the text's first line; nothing here checks that. Neighbouring literals without a
// comma join into one string, which is how long sentences are split over two source lines. A comma
// between them would start another initializer, and the split needs its space kept inside one of
// the quotes. Tabs and \r\n are the text's only layout: name line, indented description, empty
// line, argument count, then one tabbed line per argument. Quoted words such as "<all engines>"
// need escaped quotes.
constexpr sexp_help_source Texts[] = {
    {OP_SHIP_INVULNERABLE,
     "ship-invulnerable\r\n"
     "\tMakes ships invulnerable: they take no damage until made vulnerable again.\r\n"
     "\tA ship that has not arrived yet arrives invulnerable.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_SHIP_VULNERABLE,
     "ship-vulnerable\r\n"
     "\tMakes ships vulnerable again after ship-invulnerable.\r\n"
     "\tThis also applies to ships that have not arrived yet.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_SHIP_GUARDIAN,
     "ship-guardian\r\n"
     "\tMakes ships guardians: damage cannot destroy them, because their hull is kept above a small minimum.\r\n"
     "\tA ship that has not arrived yet arrives as a guardian.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_SHIP_NO_GUARDIAN,
     "ship-no-guardian\r\n"
     "\tTakes away the guardian protection of ships, whether given by ship-guardian or by ship-guardian-threshold.\r\n"
     "\tThis also applies to ships that have not arrived yet.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_SHIP_GUARDIAN_THRESHOLD,
     "ship-guardian-threshold\r\n"
     "\tGives ships a guardian threshold: damage cannot bring their hull below that level, so they cannot be destroyed "
     "by damage.\r\n"
     "\tA threshold of 0 removes the protection. Only ships that are in the mission are changed.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tGuardian threshold of the hull (0 for none).\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tMore ships."},
    {OP_SHIP_SUBSYS_GUARDIAN_THRESHOLD,
     "ship-subsys-guardian-threshold\r\n"
     "\tGives subsystems of a ship, or its hull, a guardian threshold: damage cannot bring them below that level.\r\n"
     "\tA threshold of 0 removes the protection.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tGuardian threshold (0 for none).\r\n"
     "\t2:\tName of the ship.\r\n"
     "\t3:\tName of a subsystem, \"<all engines>\", \"<all turrets>\", or Hull (written exactly so) for the ship's "
     "hull.\r\n"
     "\tRest:\tMore subsystems, or Hull."},
    {OP_SELF_DESTRUCT,
     "self-destruct\r\n"
     "\tMakes ships destroy themselves.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_DESTROY_INSTANTLY,
     "destroy-instantly\r\n"
     "\tRemoves ships from the mission as destroyed, at once, without a death sequence.\r\n"
     "\tShips flown by players are not affected.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_DESTROY_SUBSYS_INSTANTLY,
     "destroy-subsys-instantly\r\n"
     "\tDestroys subsystems of a ship at once, without explosions.\r\n"
     "\tHull and Simulated Hull are ignored here.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a subsystem to destroy, or \"<all engines>\" or \"<all turrets>\".\r\n"
     "\tRest:\tMore subsystems to destroy."},
    {OP_SABOTAGE_SUBSYSTEM,
     "sabotage-subsystem\r\n"
     "\tLowers the strength of a subsystem of a ship, or of its hull, by a percentage of its maximum.\r\n"
     "\tA subsystem brought to 0 is destroyed, with its explosion; a hull brought to 0 makes the ship destroy itself. "
     "A percentage below 1 does nothing.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a subsystem, \"<all engines>\", \"<all turrets>\", Hull for the hull, or Simulated Hull for its "
     "simulated hull.\r\n"
     "\t3:\tPercentage of the maximum strength to take away."},
    {OP_REPAIR_SUBSYSTEM,
     "repair-subsystem\r\n"
     "\tRaises the strength of a subsystem of a ship, or of its hull, by a percentage of its maximum, but not above "
     "the maximum.\r\n"
     "\tA destroyed subsystem that gets strength back is working again. A percentage below 1 does nothing.\r\n"
     "\r\n"
     "Takes 3 to 5 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a subsystem, \"<all engines>\", \"<all turrets>\", Hull for the hull, or Simulated Hull for its "
     "simulated hull.\r\n"
     "\t3:\tPercentage of the maximum strength to add.\r\n"
     "\t4:\t(optional) True to restore the model parts of a revived subsystem that were shot off; default true.\r\n"
     "\t5:\t(optional) True to revive, the same way, a destroyed subsystem that the revived one is mounted on (only "
     "when argument 4 is true); default true."},
    {OP_SHIP_COPY_DAMAGE,
     "ship-copy-damage\r\n"
     "\tCopies the damage of one ship onto other ships: hull and shield strength with their maximums, and the strength "
     "of every subsystem with the same name.\r\n"
     "\tA ship that has not arrived yet arrives with the copied damage. The ships should be of the same class.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship whose damage is copied.\r\n"
     "\t2:\tName of a ship that receives it.\r\n"
     "\tRest:\tMore ships that receive it."},
    {OP_SET_SUBSYSTEM_STRENGTH,
     "set-subsystem-strength\r\n"
     "\tSets the strength of a subsystem of a ship, or of its hull, to a percentage of its maximum.\r\n"
     "\tA subsystem set to 0 is destroyed, with its explosion; a hull set to 0 makes the ship destroy itself. A "
     "destroyed subsystem set above 0 is working again.\r\n"
     "\r\n"
     "Takes 3 to 5 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a subsystem, \"<all engines>\", \"<all turrets>\", Hull for the hull, or Simulated Hull for its "
     "simulated hull.\r\n"
     "\t3:\tPercentage of the maximum strength, 0 to 100 (values outside are limited to that range).\r\n"
     "\t4:\t(optional) True to restore the model parts of a revived subsystem that were shot off; default true.\r\n"
     "\t5:\t(optional) True to revive, the same way, a destroyed subsystem that the revived one is mounted on (only "
     "when argument 4 is true); default true."},
    {OP_SUBSYS_SET_RANDOM,
     "subsys-set-random\r\n"
     "\tSets the subsystems of a ship to random strengths between two percentages of their maximum.\r\n"
     "\tSubsystems named after the two percentages keep their strength.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tLowest strength in percent (values below 0 count as 0).\r\n"
     "\t3:\tHighest strength in percent (values above 100 count as 100).\r\n"
     "\tRest:\tNames of subsystems to leave unchanged."},
    {OP_LOCK_ROTATING_SUBSYSTEM,
     "lock-rotating-subsystem\r\n"
     "\tStops rotating subsystems of a ship from turning, and silences their rotation sound.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a rotating subsystem of that ship.\r\n"
     "\tRest:\tMore rotating subsystems."},
    {OP_FREE_ROTATING_SUBSYSTEM,
     "free-rotating-subsystem\r\n"
     "\tLets rotating subsystems of a ship turn again after lock-rotating-subsystem, with their rotation sound.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a rotating subsystem of that ship.\r\n"
     "\tRest:\tMore rotating subsystems."},
    {OP_REVERSE_ROTATING_SUBSYSTEM,
     "reverse-rotating-subsystem\r\n"
     "\tReverses the turning direction of rotating subsystems of a ship.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a rotating subsystem of that ship.\r\n"
     "\tRest:\tMore rotating subsystems."},
    {OP_ROTATING_SUBSYS_SET_TURN_TIME,
     "rotating-subsys-set-turn-time\r\n"
     "\tSets how long a rotating subsystem of a ship takes for one full turn.\r\n"
     "\tWithout an acceleration time the new speed applies at once; with one, the subsystem speeds up or slows down to "
     "it.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a rotating subsystem of that ship.\r\n"
     "\t3:\tTime for one full turn in milliseconds (a negative time turns the other way).\r\n"
     "\t4:\t(optional) Acceleration time in milliseconds; when omitted, the new speed applies at once.\r\n"
     "\tRest:\tFurther arguments are not used."},
    {OP_TRIGGER_SUBMODEL_ANIMATION,
     "trigger-submodel-animation\r\n"
     "\tStarts a submodel animation of a ship, on all its subsystems or on one of them.\r\n"
     "\r\n"
     "Takes 4 to 6 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tAnimation type.\r\n"
     "\t3:\tAnimation subtype (a number).\r\n"
     "\t4:\tDirection: 1 to play the animation forward, -1 to play it backward.\r\n"
     "\t5:\t(optional) True to complete the animation at once; default false.\r\n"
     "\t6:\t(optional) Name of the subsystem to animate; when omitted, every subsystem of the ship."},
    {OP_CHANGE_SUBSYSTEM_NAME,
     "change-subsystem-name\r\n"
     "\tChanges the name under which subsystems of a ship are shown on the HUD.\r\n"
     "\tAt most 31 characters of the new name are kept.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNew name to show.\r\n"
     "\t3:\tName of a subsystem to rename.\r\n"
     "\tRest:\tMore subsystems to rename."},
    {OP_SHIP_SUBSYS_TARGETABLE,
     "ship-subsys-targetable\r\n"
     "\tMakes subsystems of a ship targetable again after ship-subsys-untargetable.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a subsystem, or \"<all engines>\" or \"<all turrets>\".\r\n"
     "\tRest:\tMore subsystems."},
    {OP_SHIP_SUBSYS_UNTARGETABLE,
     "ship-subsys-untargetable\r\n"
     "\tMakes subsystems of a ship untargetable: they can no longer be chosen as targets.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a subsystem, or \"<all engines>\" or \"<all turrets>\".\r\n"
     "\tRest:\tMore subsystems."},
    {OP_SHIP_SUBSYS_NO_REPLACE,
     "ship-subsys-no-replace\r\n"
     "\tSets or clears the no-replace flag of subsystems of a ship: when such a subsystem is destroyed, its model part "
     "is not replaced by a destroyed version.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tTrue to set the flag, false to clear it.\r\n"
     "\t3:\tName of a subsystem, or \"<all engines>\" or \"<all turrets>\".\r\n"
     "\tRest:\tMore subsystems."},
    {OP_SHIP_SUBSYS_NO_LIVE_DEBRIS,
     "ship-subsys-no-live-debris\r\n"
     "\tSets or clears the no-live-debris flag of subsystems of a ship: when such a subsystem is destroyed, it leaves "
     "no live debris.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tTrue to set the flag, false to clear it.\r\n"
     "\t3:\tName of a subsystem, or \"<all engines>\" or \"<all turrets>\".\r\n"
     "\tRest:\tMore subsystems."},
    {OP_SHIP_SUBSYS_VANISH,
     "ship-subsys-vanish\r\n"
     "\tSets or clears the vanish flag of subsystems of a ship: when such a subsystem is destroyed, its model part "
     "vanishes.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tTrue to set the flag, false to clear it.\r\n"
     "\t3:\tName of a subsystem, or \"<all engines>\" or \"<all turrets>\".\r\n"
     "\tRest:\tMore subsystems."},
    {OP_SHIP_SUBSYS_IGNORE_IF_DEAD,
     "ship-subsys-ignore_if_dead\r\n"
     "\tSets or clears the ignore-if-dead flag of subsystems of a ship: once such a subsystem is destroyed, it is "
     "ignored, as if the ship did not have it.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tTrue to set the flag, false to clear it.\r\n"
     "\t3:\tName of a subsystem, or \"<all engines>\" or \"<all turrets>\".\r\n"
     "\tRest:\tMore subsystems."},
    {OP_AWACS_SET_RADIUS,
     "awacs-set-radius\r\n"
     "\tSets the radius of an AWACS subsystem of a ship, the range its sensors cover.\r\n"
     "\tSubsystems that are not AWACS subsystems are not changed.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of an AWACS subsystem of that ship.\r\n"
     "\t3:\tRadius in meters."},
};

} // namespace

// The definition stands outside the unnamed namespace and says extern because a constexpr object
// at namespace scope otherwise has internal linkage, and other source files could not link to it.
// The table itself stays private, so this block is the way to reach it from elsewhere. Texts has
// static storage, so its address is a constant and stays valid for the whole run. The length is
// taken from the array, here 27 entries, so adding or removing an operator above needs no count to
// be edited. The block must follow the table, whose size is known only once its initializer is
// complete.
extern constexpr sexp_help_block Help_change_subsystems = {Texts, array_size(Texts)};
