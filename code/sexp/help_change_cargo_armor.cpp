// Help texts of the "Change" menu's "Cargo" and "Armor and Damage Types"
// submenus, retired ones included.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// The texts number arguments by position, so an optional one cannot be skipped to reach a later
// one. For jettison-cargo, a ship and 40 push everything docked away at 40; naming a docked ship
// as well limits it to that ship, but the speed must then be written out even if it is the default
// 25. The older jettison-cargo-delay needs its second argument, hence a minimum of 2 instead of 1.
// The place of the set-or-reset switch also differs: set-armor-type has it before the type name,
// the damage type operators after it, so wording copied between them needs its numbers checked.
constexpr sexp_help_source Texts[] = {
    {OP_TRANSFER_CARGO,
     "transfer-cargo\r\n"
     "\tHands the cargo of one ship to another ship docked directly to it. The receiving ship's cargo is replaced.\r\n"
     "\tThe giving ship is left with \"Nothing\", unless its cargo does not deplete (see cargo-no-deplete).\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship that gives its cargo.\r\n"
     "\t2:\tName of the ship that receives it."},
    {OP_EXCHANGE_CARGO,
     "exchange-cargo\r\n"
     "\tSwaps the cargo of two ships docked directly to each other.\r\n"
     "\tBoth cargos become depleting again (see cargo-no-deplete).\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the first ship.\r\n"
     "\t2:\tName of the second ship."},
    {OP_SET_CARGO,
     "set-cargo\r\n"
     "\tSets the cargo of a ship, or of one of its subsystems.\r\n"
     "\tA cargo name not yet used in the mission is added to its cargo list, which holds at most 30 names.\r\n"
     "\tA ship that has not arrived yet arrives with the cargo; its subsystems can be given cargo only once it is in "
     "the mission.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tCargo name.\r\n"
     "\t2:\tName of the ship.\r\n"
     "\t3:\t(optional) Name of a subsystem of that ship; when omitted, the ship's own cargo is set."},
    {OP_JETTISON_CARGO_DELAY,
     "jettison-cargo-delay (deprecated)\r\n"
     "\tJettisons ships docked to a ship as cargo, as jettison-cargo does but with the older way of pushing the cargo "
     "away.\r\n"
     "\tThe delay is not waited for: its value is used where jettison-cargo takes the speed.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship that jettisons its cargo.\r\n"
     "\t2:\tDelay, used as the speed.\r\n"
     "\tRest:\tNames of the docked ships to jettison; when none are given, everything docked to the ship is "
     "jettisoned."},
    {OP_JETTISON_CARGO,
     "jettison-cargo\r\n"
     "\tJettisons ships docked to a ship as cargo: they are undocked and pushed away from it.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\t1:\tName of the ship that jettisons its cargo.\r\n"
     "\t2:\t(optional) Speed at which the cargo is pushed away; default 25.\r\n"
     "\tRest:\tNames of the docked ships to jettison; when none are given, everything docked to the ship is "
     "jettisoned."},
    {OP_SET_DOCKED,
     "set-docked\r\n"
     "\tDocks two ships at once: the first ship is placed in its docked position on the second.\r\n"
     "\tNothing happens when one of the two docking points is already in use.\r\n"
     "\r\n"
     "Takes 4 arguments...\r\n"
     "\t1:\tName of the docking ship.\r\n"
     "\t2:\tDocking point of the docking ship.\r\n"
     "\t3:\tName of the ship it docks with.\r\n"
     "\t4:\tDocking point of that ship."},
    {OP_CARGO_NO_DEPLETE,
     "cargo-no-deplete\r\n"
     "\tMakes the cargo of a big or huge ship non-depleting: when it hands its cargo to another ship with "
     "transfer-cargo, it keeps it as well.\r\n"
     "\tOther ships cannot have non-depleting cargo.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\t(optional) 1 to make the cargo non-depleting, 0 to make it depleting again; default 1."},
    {OP_SET_SCANNED,
     "set-scanned\r\n"
     "\tMarks the cargo of a ship, or of one of its subsystems, as scanned, so that the player knows it.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\t(optional) Name of a subsystem whose cargo is revealed; when omitted, the ship's own cargo."},
    {OP_SET_UNSCANNED,
     "set-unscanned\r\n"
     "\tMarks the cargo of a ship, or of one of its subsystems, as not scanned, so that it is unknown again.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\t(optional) Name of a subsystem whose cargo is hidden; when omitted, the ship's own cargo."},
    {OP_SET_ARMOR_TYPE,
     "set-armor-type\r\n"
     "\tSets the armor type of a ship's hull, shields or subsystems, or resets it to the one of the ship's class.\r\n"
     "\r\n"
     "Takes 4 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tTrue to set the armor type, false to reset it to the class's.\r\n"
     "\t3:\tArmor type name, or \"<none>\" for no armor type.\r\n"
     "\t4:\tPart to change: Hull, Shields, or the name of a subsystem.\r\n"
     "\tRest:\tMore parts to change."},
    {OP_WEAPON_SET_DAMAGE_TYPE,
     "weapon-set-damage-type\r\n"
     "\tSets the damage type that weapon classes deal, or that their shockwaves deal, or resets it to the one the "
     "weapon class is defined with.\r\n"
     "\r\n"
     "Takes 4 or more arguments...\r\n"
     "\t1:\tTrue to change the damage type of the weapons themselves, false to change that of their shockwaves.\r\n"
     "\t2:\tDamage type name, or \"<none>\".\r\n"
     "\t3:\tTrue to set the damage type, false to reset it.\r\n"
     "\t4:\tName of a weapon class.\r\n"
     "\tRest:\tMore weapon classes."},
    {OP_SHIP_SET_DAMAGE_TYPE,
     "ship-set-damage-type\r\n"
     "\tSets the damage type that ships deal by colliding or with their debris, or resets it to the one of their "
     "class.\r\n"
     "\r\n"
     "Takes 4 or more arguments...\r\n"
     "\t1:\tTrue for collision damage, false for debris damage.\r\n"
     "\t2:\tDamage type name, or \"<none>\".\r\n"
     "\t3:\tTrue to set the damage type, false to reset it.\r\n"
     "\t4:\tName of a ship.\r\n"
     "\tRest:\tMore ships."},
    {OP_SHIP_SET_SHOCKWAVE_DAMAGE_TYPE,
     "ship-set-shockwave-damage-type\r\n"
     "\tSets the damage type of the shockwave that ships of a class make when they explode, or resets it to the one "
     "the class is defined with.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tDamage type name, or \"<none>\".\r\n"
     "\t2:\tTrue to set the damage type, false to reset it.\r\n"
     "\t3:\tName of a ship class.\r\n"
     "\tRest:\tMore ship classes."},
    {OP_FIELD_SET_DAMAGE_TYPE,
     "field-set-damage-type\r\n"
     "\tSets the damage type that the asteroids and debris of the mission's field deal, or resets it to the one they "
     "are defined with.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tDamage type name, or \"<none>\".\r\n"
     "\t2:\tTrue to set the damage type, false to reset it."},
};

} // namespace

// The extern keyword gives this constant external linkage, which a constexpr variable would
// otherwise lack, so that code outside this file can refer to it by name. Table and count are
// taken from the same array and therefore cannot drift apart when a row is added. The array has
// static storage duration, so referring to it here remains valid for the whole run of the program,
// and the compiler can work out the block as a constant.
extern constexpr sexp_help_block Help_change_cargo_armor = {Texts, array_size(Texts)};
