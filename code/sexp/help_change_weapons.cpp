// Help texts of the "Change" menu's "Weapons, Shields, and Engines" submenu.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// The unnamed namespace gives this table internal linkage, which lets the sibling help sources use
// the same name Texts without a clash at link time. Argument numbers in the texts start at 1,
// while weapon banks are counted from 0, so the first bank is entered as 0 in argument 2.
// Percentages described as limited are pulled to the nearest end: 130 counts as 100 and -5 as 0.
// For set-ets-values the three levels must total 12; by its text, 8, 4 and 3 make 15, so the
// highest loses steps until the sum is 12. Paired operators refer to each other by name, so
// renaming one affects both texts.
constexpr sexp_help_source Texts[] = {
    {OP_SET_WEAPON_ENERGY,
     "set-weapon-energy\r\n"
     "\tSets the weapon energy of ships to a percentage of the maximum weapon energy of their class.\r\n"
     "\tShips whose class has no weapon energy, and ships that are not in the mission, are left alone.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tPercentage of the maximum, 0 to 100 (values outside are limited to that range).\r\n"
     "\t2:\tName of a ship to change.\r\n"
     "\tRest:\tMore ships to change."},
    {OP_SET_SHIELD_ENERGY,
     "set-shield-energy\r\n"
     "\tSets the shield strength of ships to a percentage of their maximum, spread evenly over all shield "
     "quadrants.\r\n"
     "\tShips without shields, and ships that are not in the mission, are left alone.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tPercentage of the maximum shield strength, 0 to 100 (values outside are limited to that range).\r\n"
     "\t2:\tName of a ship to change.\r\n"
     "\tRest:\tMore ships to change."},
    {OP_SET_PLAYER_THROTTLE_SPEED,
     "set-player-throttle-speed\r\n"
     "\tSets the throttle of the player who flies a ship, as a percentage of full speed.\r\n"
     "\tNothing happens when no player flies the ship.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of a ship flown by a player.\r\n"
     "\t2:\tThrottle setting in percent, 0 to 100 (values outside are limited to that range)."},
    {OP_SET_AFTERBURNER_ENERGY,
     "set-afterburner-energy\r\n"
     "\tSets the afterburner fuel of ships to a percentage of the afterburner capacity of their class.\r\n"
     "\tShips that are not in the mission are left alone.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tPercentage of the afterburner capacity, 0 to 100 (values outside are limited to that range).\r\n"
     "\t2:\tName of a ship to change.\r\n"
     "\tRest:\tMore ships to change."},
    {OP_SET_SUBSPACE_DRIVE,
     "set-subspace-drive\r\n"
     "\tAllows or forbids ships to use their subspace drive, that is to leave the mission by warping out.\r\n"
     "\tOnly ships that are in the mission are changed.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tTrue if the ships' subspace drive works, false if it does not.\r\n"
     "\t2:\tName of a ship to change.\r\n"
     "\tRest:\tMore ships to change."},
    {OP_SET_PRIMARY_WEAPON,
     "set-primary-weapon\r\n"
     "\tPuts a weapon class into one of a ship's primary weapon banks, and can set the bank's ammunition and rearm "
     "limit.\r\n"
     "\tThe bank must exist on the ship. Ammunition applies only to weapons that use it and is limited to what the "
     "bank can hold.\r\n"
     "\r\n"
     "Takes 3 to 5 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the primary bank, counting from 0.\r\n"
     "\t3:\tName of the weapon class to put into the bank.\r\n"
     "\t4:\t(optional) Ammunition in the bank (a negative number empties it); when omitted, the ammunition is not "
     "changed.\r\n"
     "\t5:\t(optional) Rearm limit, the ammunition a rearm fills the bank up to; when omitted, it is not changed."},
    {OP_SET_SECONDARY_WEAPON,
     "set-secondary-weapon\r\n"
     "\tPuts a weapon class into one of a ship's secondary weapon banks, and can set the bank's ammunition and rearm "
     "limit.\r\n"
     "\tThe bank must exist on the ship. The ammunition is limited to what the bank can hold of that weapon.\r\n"
     "\r\n"
     "Takes 3 to 5 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the secondary bank, counting from 0.\r\n"
     "\t3:\tName of the weapon class to put into the bank.\r\n"
     "\t4:\t(optional) Ammunition in the bank (a negative number empties it); when omitted, the ammunition is not "
     "changed.\r\n"
     "\t5:\t(optional) Rearm limit, the ammunition a rearm fills the bank up to; when omitted, it is not changed."},
    {OP_SET_PRIMARY_AMMO,
     "set-primary-ammo\r\n"
     "\tSets the ammunition of one of a ship's primary banks, and can set its rearm limit.\r\n"
     "\tBoth are limited to what the bank can hold. Banks whose weapon uses no ammunition are not changed.\r\n"
     "\r\n"
     "Takes 3 or 4 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the primary bank, counting from 0.\r\n"
     "\t3:\tAmmunition to put into the bank.\r\n"
     "\t4:\t(optional) Rearm limit, the ammunition a rearm fills the bank up to; when omitted, it is not changed."},
    {OP_SET_SECONDARY_AMMO,
     "set-secondary-ammo\r\n"
     "\tSets the ammunition of one of a ship's secondary banks, and can set its rearm limit.\r\n"
     "\tBoth are limited to what the bank can hold.\r\n"
     "\r\n"
     "Takes 3 or 4 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of the secondary bank, counting from 0.\r\n"
     "\t3:\tAmmunition to put into the bank.\r\n"
     "\t4:\t(optional) Rearm limit, the ammunition a rearm fills the bank up to; when omitted, it is not changed."},
    {OP_SET_NUM_COUNTERMEASURES,
     "set-num-countermeasures\r\n"
     "\tSets the number of countermeasures a ship carries.\r\n"
     "\tThe number is limited to the range from 0 to the countermeasure capacity of the ship's class.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of countermeasures."},
    {OP_LOCK_PRIMARY_WEAPON,
     "lock-primary-weapon\r\n"
     "\tLocks the primary weapons of ships, so that they cannot fire them.\r\n"
     "\tA ship that has not arrived yet arrives with its primary weapons locked.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_UNLOCK_PRIMARY_WEAPON,
     "unlock-primary-weapon\r\n"
     "\tUnlocks the primary weapons of ships locked with lock-primary-weapon, so that they can fire them again.\r\n"
     "\tThis also applies to ships that have not arrived yet.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_LOCK_SECONDARY_WEAPON,
     "lock-secondary-weapon\r\n"
     "\tLocks the secondary weapons of ships, so that they cannot fire them.\r\n"
     "\tA ship that has not arrived yet arrives with its secondary weapons locked.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_UNLOCK_SECONDARY_WEAPON,
     "unlock-secondary-weapon\r\n"
     "\tUnlocks the secondary weapons of ships locked with lock-secondary-weapon, so that they can fire them again.\r\n"
     "\tThis also applies to ships that have not arrived yet.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_LOCK_AFTERBURNER,
     "lock-afterburner\r\n"
     "\tLocks the afterburners of ships: a running afterburner stops at once, and it cannot be used until it is "
     "unlocked.\r\n"
     "\tOnly ships that are in the mission are affected.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_UNLOCK_AFTERBURNER,
     "unlock-afterburner\r\n"
     "\tUnlocks the afterburners of ships locked with lock-afterburner, so that they can be used again.\r\n"
     "\tIt does not switch an afterburner on.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_SHIELDS_ON,
     "shields-on\r\n"
     "\tGives ships their shields back after shields-off.\r\n"
     "\tA ship that was without shields gets its default energy distribution again. A ship that has not arrived yet "
     "arrives with shields.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_SHIELDS_OFF,
     "shields-off\r\n"
     "\tTakes the shields away from ships.\r\n"
     "\tThe shields' share of the ship's energy goes to its weapons and engines. A ship that has not arrived yet "
     "arrives without shields.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_FORCE_GLIDE,
     "force-glide\r\n"
     "\tSwitches gliding on or off for a ship, as a forced glide.\r\n"
     "\tOnly ships whose class can glide are affected.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tTrue to make the ship glide, false to end gliding."},
    {OP_DISABLE_ETS,
     "disable-ets\r\n"
     "\tSwitches off the energy transfer system of ships: the distribution of their energy between engines, shields "
     "and weapons can no longer be changed.\r\n"
     "\tA ship that has not arrived yet arrives with it switched off.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_ENABLE_ETS,
     "enable-ets\r\n"
     "\tSwitches a ships' ETS system on\r\n"
     "\r\n"
     "Takes at least 1 argument...\r\n"
     "\tAll:\tList of ships this sexp applies to\r\n"},
    {OP_BREAK_WARP,
     "break-warp\r\n"
     "\tBreaks the warp drive of ships, so that they cannot warp out until it is repaired with fix-warp.\r\n"
     "\tA ship that has not arrived yet arrives with a broken warp drive.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_FIX_WARP,
     "fix-warp\r\n"
     "\tRepairs the warp drive of ships broken with break-warp.\r\n"
     "\tIt does not lift never-warp.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_NEVER_WARP,
     "never-warp\r\n"
     "\tForbids ships to warp out, until allow-warp allows it again.\r\n"
     "\tA ship that has not arrived yet arrives with the ban in place.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_ALLOW_WARP,
     "allow-warp\r\n"
     "\tAllows ships to warp out again after never-warp.\r\n"
     "\tIt does not repair a warp drive broken with break-warp.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_SPECIAL_WARPOUT_NAME,
     "special-warpout-name\r\n"
     "\tMakes a ship warp out through a special portal: another ship that serves as its warp-out gate.\r\n"
     "\tBoth ships must be in the mission.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship that warps out.\r\n"
     "\t2:\tName of the ship it warps out through."},
    {OP_SET_ETS_VALUES,
     "set-ets-values\r\n"
     "\tSets the energy transfer levels of ships: how each ship divides its energy between engines, shields and "
     "weapons.\r\n"
     "\tEach level is a step from 0 to 12 and the three add up to 12; when they do not, the lowest level gains steps "
     "or the highest loses steps until they do.\r\n"
     "\tShips that lack one of the three systems get the levels adjusted to the systems they have; ships with the "
     "energy transfer system switched off, or with only one of the systems, are left alone.\r\n"
     "\tThe list of ships ends at the first name that is not a ship in the mission.\r\n"
     "\r\n"
     "Takes 4 or more arguments...\r\n"
     "\t1:\tEngine level, 0 to 12.\r\n"
     "\t2:\tShield level, 0 to 12.\r\n"
     "\t3:\tWeapon level, 0 to 12.\r\n"
     "\t4:\tName of a ship to change.\r\n"
     "\tRest:\tMore ships to change."},
    {OP_GET_POWER_OUTPUT,
     "get-power-output\r\n"
     "\tGives the power output of a ship's class.\r\n"
     "\tReturns the power output as a whole number (rounded). The value is not available before the ship arrives, nor "
     "after it has been destroyed or has left.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
};

} // namespace

// Both members are constant expressions, so the block is initialized at compile time and can be
// read even while other files' globals are still being constructed. The count comes out as 28 and
// follows the table by itself when entries are added. Only the table's address is handed over, so
// the strings are not duplicated, and the const data must not be written to or freed by whoever
// reads it. The name needs external linkage, hence extern, and has to match its declaration
// elsewhere exactly, or the link fails.
extern constexpr sexp_help_block Help_change_weapons = {Texts, array_size(Texts)};
