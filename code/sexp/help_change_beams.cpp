// Help texts of the "Change" menu's "Beams and Turrets" submenu.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Each row pairs an operator code with the text for that operator, and the compiler cannot notice
// a text placed beside the wrong code. Adjacent literals join into one string, so a piece that
// merely wraps in the source ends in a space instead of "\r\n", and a comma between two pieces
// would end the text early. Bank numbers need care when wording is copied: turret-change-weapon
// counts banks from 1 and uses 0 in argument 4 to choose a secondary bank, so 0 and 2 mean
// secondary bank 2, while the four ammunition operators count from 0, where 2 is the third bank.
constexpr sexp_help_source Texts[] = {
    {OP_FIRE_BEAM,
     "fire-beam\r\n"
     "\tMakes a beam turret of a ship fire its beam at a target ship.\r\n"
     "\tA destroyed turret fires only when the shot is forced.\r\n"
     "\r\n"
     "Takes 3 to 5 arguments...\r\n"
     "\t1:\tName of the firing ship.\r\n"
     "\t2:\tName of the beam turret on that ship.\r\n"
     "\t3:\tName of the target ship.\r\n"
     "\t4:\t(optional) Name of a subsystem of the target ship to aim at; when omitted, the beam aims at the ship.\r\n"
     "\t5:\t(optional) True to force the shot, whatever the turret's field of view and health; default false."},
    {OP_FIRE_BEAM_AT_COORDINATES,
     "fire-beam-at-coordinates\r\n"
     "\tMakes a beam turret of a ship fire its beam at a point in space, or sweep it from one point to a second "
     "one.\r\n"
     "\tA destroyed turret fires only when the shot is forced.\r\n"
     "\r\n"
     "Takes 5 to 9 arguments...\r\n"
     "\t1:\tName of the firing ship.\r\n"
     "\t2:\tName of the beam turret on that ship.\r\n"
     "\t3:\tX coordinate of the target point.\r\n"
     "\t4:\tY coordinate of the target point.\r\n"
     "\t5:\tZ coordinate of the target point.\r\n"
     "\t6:\t(optional) True to force the shot, whatever the turret's field of view and health; default false.\r\n"
     "\t7:\t(optional) X coordinate of a second target point; when the second point is omitted, it is the first "
     "one.\r\n"
     "\t8:\t(optional) Y coordinate of the second target point.\r\n"
     "\t9:\t(optional) Z coordinate of the second target point."},
    {OP_BEAM_CREATE,
     "beam-create\r\n"
     "\tFires a beam from a point in space, without a turret, at a ship or at a point.\r\n"
     "\r\n"
     "Takes 7 to 14 arguments...\r\n"
     "\t1:\tName of the beam weapon class.\r\n"
     "\t2:\tName of the ship the beam is fired for, or \"<none>\".\r\n"
     "\t3:\tTeam the beam is fired for.\r\n"
     "\t4:\tX coordinate of the firing point.\r\n"
     "\t5:\tY coordinate of the firing point.\r\n"
     "\t6:\tZ coordinate of the firing point.\r\n"
     "\t7:\tName of the target ship, or \"<none>\" to fire at a point.\r\n"
     "\t8:\t(optional) Name of a subsystem of the target ship to aim at, or \"<none>\".\r\n"
     "\t9:\t(optional) X coordinate of the target point; default 0.\r\n"
     "\t10:\t(optional) Y coordinate of the target point; default 0.\r\n"
     "\t11:\t(optional) Z coordinate of the target point; default 0.\r\n"
     "\t12:\t(optional) X coordinate of a second target point the beam sweeps to; when the second point is omitted, it "
     "is the first one.\r\n"
     "\t13:\t(optional) Y coordinate of the second target point.\r\n"
     "\t14:\t(optional) Z coordinate of the second target point."},
    {OP_BEAM_FREE,
     "beam-free\r\n"
     "\tFrees beam turrets of a ship: they fire their beams on their own.\r\n"
     "\tFreed turrets start firing at random moments within about four seconds.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a beam turret on that ship.\r\n"
     "\tRest:\tMore turrets."},
    {OP_BEAM_FREE_ALL,
     "beam-free-all\r\n"
     "\tFrees every beam turret of ships: they fire their beams on their own.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_BEAM_LOCK,
     "beam-lock\r\n"
     "\tLocks beam turrets of a ship: they no longer fire their beams on their own.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a beam turret on that ship.\r\n"
     "\tRest:\tMore turrets."},
    {OP_BEAM_LOCK_ALL,
     "beam-lock-all\r\n"
     "\tLocks every beam turret of ships: they no longer fire their beams on their own.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_TURRET_FREE,
     "turret-free\r\n"
     "\tFrees locked turrets of a ship, so that they fire all their weapons on their own again.\r\n"
     "\tFreed turrets start firing at random moments within about four seconds.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a turret on that ship.\r\n"
     "\tRest:\tMore turrets."},
    {OP_TURRET_FREE_ALL,
     "turret-free-all\r\n"
     "\tFrees every locked turret of ships, so that they fire all their weapons on their own again.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_TURRET_LOCK,
     "turret-lock\r\n"
     "\tLocks turrets of a ship: they no longer fire.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a turret on that ship.\r\n"
     "\tRest:\tMore turrets."},
    {OP_TURRET_LOCK_ALL,
     "turret-lock-all\r\n"
     "\tLocks every turret of ships: they no longer fire.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_TURRET_TAGGED_ONLY,
     "turret-tagged-only\r\n"
     "\tMakes every turret of ships fire only at tagged targets.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_TURRET_TAGGED_CLEAR,
     "turret-tagged-clear\r\n"
     "\tLets every turret of ships fire at any target again, after turret-tagged-only.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_TURRET_TAGGED_SPECIFIC,
     "turret-tagged-specific\r\n"
     "\tMakes turrets of a ship fire only at tagged targets.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a turret on that ship.\r\n"
     "\tRest:\tMore turrets."},
    {OP_TURRET_TAGGED_CLEAR_SPECIFIC,
     "turret-tagged-clear-specific\r\n"
     "\tLets turrets of a ship fire at any target again, after turret-tagged-specific.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a turret on that ship.\r\n"
     "\tRest:\tMore turrets."},
    {OP_TURRET_CHANGE_WEAPON,
     "turret-change-weapon\r\n"
     "\tPuts a weapon class into a primary or a secondary bank of a turret of a ship, filled with as much ammunition "
     "as the bank holds.\r\n"
     "\tA bank number beyond the turret's banks adds one bank.\r\n"
     "\r\n"
     "Takes 5 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of the turret.\r\n"
     "\t3:\tName of the weapon class.\r\n"
     "\t4:\tPrimary bank to fill, 1 to 3, or 0 to fill a secondary bank instead.\r\n"
     "\t5:\tSecondary bank to fill, 1 to 4 (used only when argument 4 is 0)."},
    {OP_TURRET_SET_DIRECTION_PREFERENCE,
     "turret-set-direction-preference\r\n"
     "\tSets how much turrets of a ship prefer targets in the direction they are facing.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tPreference from 1 to 100 (values above 100 count as 100); 0 switches the preference off; a negative number "
     "restores the setting of the ship's class.\r\n"
     "\t3:\tName of a turret on that ship.\r\n"
     "\tRest:\tMore turrets."},
    {OP_TURRET_SET_RATE_OF_FIRE,
     "turret-set-rate-of-fire\r\n"
     "\tSets the rate of fire of turrets of a ship, as a percentage of their normal rate.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tRate of fire in percent (100 is normal, 200 twice as fast); a negative number restores the setting of the "
     "ship's class.\r\n"
     "\t3:\tName of a turret on that ship.\r\n"
     "\tRest:\tMore turrets."},
    {OP_TURRET_SET_OPTIMUM_RANGE,
     "turret-set-optimum-range\r\n"
     "\tSets the optimum range of turrets of a ship: the distance at which they prefer their targets.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tOptimum range in meters; 0 switches it off; a negative number restores the setting of the ship's class.\r\n"
     "\t3:\tName of a turret on that ship.\r\n"
     "\tRest:\tMore turrets."},
    {OP_TURRET_SET_TARGET_PRIORITIES,
     "turret-set-target-priorities\r\n"
     "\tSets the target priority groups a turret of a ship chooses its targets by, or resets them to the turret's "
     "own.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of the turret.\r\n"
     "\t3:\tTrue to use the groups given, false to reset the turret's priorities to its defaults.\r\n"
     "\tRest:\tNames of target priority groups, highest priority first (at most 32 are used)."},
    {OP_TURRET_SET_TARGET_ORDER,
     "turret-set-target-order\r\n"
     "\tSets the order in which a turret of a ship considers kinds of targets.\r\n"
     "\tPositions not given are left empty.\r\n"
     "\r\n"
     "Takes 2 to 5 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of the turret.\r\n"
     "\t3:\t(optional) Kind of target considered first: Bombs, Ships or Asteroids.\r\n"
     "\t4:\t(optional) Kind of target considered second.\r\n"
     "\t5:\t(optional) Kind of target considered third."},
    {OP_SHIP_TURRET_TARGET_ORDER,
     "ship-turret-target-order\r\n"
     "\tSets the order in which every turret of a ship considers kinds of targets.\r\n"
     "\tPositions not given are left empty.\r\n"
     "\r\n"
     "Takes 1 to 4 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\t(optional) Kind of target considered first: Bombs, Ships or Asteroids.\r\n"
     "\t3:\t(optional) Kind of target considered second.\r\n"
     "\t4:\t(optional) Kind of target considered third."},
    {OP_TURRET_SUBSYS_TARGET_DISABLE,
     "turret-subsys-target-disable\r\n"
     "\tSwitches off the target selection of turrets of a ship: they no longer pick targets.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a turret on that ship, or \"<all turrets>\".\r\n"
     "\tRest:\tMore turrets."},
    {OP_TURRET_SUBSYS_TARGET_ENABLE,
     "turret-subsys-target-enable\r\n"
     "\tSwitches the target selection of turrets of a ship back on after turret-subsys-target-disable.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of a turret on that ship, or \"<all turrets>\".\r\n"
     "\tRest:\tMore turrets."},
    {OP_TURRET_SET_PRIMARY_AMMO,
     "turret-set-primary-ammo\r\n"
     "\tSets the ammunition of a primary bank of a turret of a ship.\r\n"
     "\tOnly turrets that use ammunition, and banks whose weapon uses it, are changed; the amount is limited to what "
     "the bank can hold.\r\n"
     "\r\n"
     "Takes 4 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of the turret.\r\n"
     "\t3:\tNumber of the primary bank, counting from 0.\r\n"
     "\t4:\tAmmunition to put into the bank."},
    {OP_TURRET_SET_SECONDARY_AMMO,
     "turret-set-secondary-ammo\r\n"
     "\tSets the ammunition of a secondary bank of a turret of a ship.\r\n"
     "\tOnly turrets that use ammunition are changed; the amount is limited to what the bank can hold.\r\n"
     "\r\n"
     "Takes 4 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of the turret.\r\n"
     "\t3:\tNumber of the secondary bank, counting from 0.\r\n"
     "\t4:\tAmmunition to put into the bank."},
    {OP_TURRET_GET_PRIMARY_AMMO,
     "turret-get-primary-ammo\r\n"
     "\tReturns the ammunition left in a primary bank of a turret of a ship.\r\n"
     "\tA bank number equal to or above the turret's number of primary banks gives the total over all of them. Banks "
     "whose weapon uses no ammunition do not count, and a turret that does not use ammunition gives 0.\r\n"
     "\tThe value is not available before the ship arrives, nor after it has been destroyed or has left.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of the turret.\r\n"
     "\t3:\tNumber of the primary bank, counting from 0."},
    {OP_TURRET_GET_SECONDARY_AMMO,
     "turret-get-secondary-ammo\r\n"
     "\tReturns the ammunition left in a secondary bank of a turret of a ship.\r\n"
     "\tA bank number equal to or above the turret's number of secondary banks gives the total over all of them. A "
     "turret that does not use ammunition gives 0.\r\n"
     "\tThe value is not available before the ship arrives, nor after it has been destroyed or has left.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tName of the turret.\r\n"
     "\t3:\tNumber of the secondary bank, counting from 0."},
};

} // namespace

// A constexpr object at namespace scope has internal linkage by default, so without extern no
// other source file could link to this block. The table itself stays private in the unnamed
// namespace, which lets other files reuse the name Texts without a clash, and this block is its
// way out. The count comes from the array, so a row added or removed above needs no change here.
// Because the block is constexpr, it is ready before any run-time initialisation and does not
// depend on the order in which source files are initialised.
extern constexpr sexp_help_block Help_change_beams = {Texts, array_size(Texts)};
