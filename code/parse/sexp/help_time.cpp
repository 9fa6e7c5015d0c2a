// Help texts of the "Time" menu.
#include "parse/sexp/operator_codes.h"
#include "parse/sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Each entry pairs an operator code with its text, in the order of the Time rows in
// Builtin_operators. The argument counts in the texts repeat those rows: 0 for the two
// mission-time operators, 3 for time-docked and time-undocked, 1 for the rest. A change to a limit
// has to be made in both places. The texts keep two cases apart: an answer that is not a number
// yet, because the event can still happen, and one that never will be. Long sentences are split
// into adjacent literals, which the language joins without a separator, so the space before a
// closing quote keeps two words apart.
constexpr sexp_help_source Texts[] = {
    {OP_TIME_SHIP_DESTROYED,
     "time-ship-destroyed\r\n"
     "\tTells when a ship was destroyed, in whole seconds of mission time. A ship that destroyed itself counts as "
     "destroyed at that moment. While the ship is still to arrive or still in the mission the answer is not a number "
     "yet; when it left the mission without being destroyed it never will be.\r\n"
     "\r\n"
     "Returns a number.\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_TIME_SHIP_ARRIVED,
     "time-ship-arrived\r\n"
     "\tTells when a ship arrived in the mission, in whole seconds of mission time. While the ship has not arrived "
     "the answer is not a number yet.\r\n"
     "\r\n"
     "Returns a number.\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_TIME_SHIP_DEPARTED,
     "time-ship-departed\r\n"
     "\tTells when a ship departed, in whole seconds of mission time. While the ship is still to arrive or still in "
     "the mission the answer is not a number yet; when it left the mission without departing (it was destroyed) it "
     "never will be.\r\n"
     "\r\n"
     "Returns a number.\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_TIME_WING_DESTROYED,
     "time-wing-destroyed\r\n"
     "\tTells when the last ship of a wing was destroyed, in whole seconds of mission time. While the wing is not "
     "gone the answer is not a number yet; when it is gone without having been destroyed it never will be.\r\n"
     "\r\n"
     "Returns a number.\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the wing."},
    {OP_TIME_WING_ARRIVED,
     "time-wing-arrived\r\n"
     "\tTells when the first wave of a wing arrived, in whole seconds of mission time. While no ship of the wing has "
     "arrived the answer is not a number yet.\r\n"
     "\r\n"
     "Returns a number.\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the wing."},
    {OP_TIME_WING_DEPARTED,
     "time-wing-departed\r\n"
     "\tTells when the last ship of a wing departed, in whole seconds of mission time. While the wing is not gone "
     "the answer is not a number yet; when it is gone without having departed it never will be.\r\n"
     "\r\n"
     "Returns a number.\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the wing."},
    {OP_MISSION_TIME,
     "mission-time\r\n"
     "\tTells how long the mission has been running, in whole seconds.\r\n"
     "\r\n"
     "Returns a number.\r\n"
     "Takes no arguments."},
    {OP_MISSION_TIME_MSECS,
     "mission-time-msecs\r\n"
     "\tTells how long the mission has been running, in milliseconds.\r\n"
     "\r\n"
     "Returns a number.\r\n"
     "Takes no arguments."},
    {OP_TIME_DOCKED,
     "time-docked\r\n"
     "\tTells when one ship docked with another, in whole seconds of mission time. The count picks which docking of "
     "the two ships is meant; a count below 1 is taken as 1 after a warning. While that docking has not happened "
     "the answer is not a number yet; when either ship is gone it never will be.\r\n"
     "\r\n"
     "Returns a number.\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the first ship.\r\n"
     "\t2:\tName of the ship it docked with.\r\n"
     "\t3:\tWhich docking of the two ships: 1 for the first, 2 for the second, and so on."},
    {OP_TIME_UNDOCKED,
     "time-undocked\r\n"
     "\tTells when one ship undocked from another, in whole seconds of mission time. The count picks which undocking "
     "of the two ships is meant; a count below 1 is taken as 1 after a warning. While that undocking has not "
     "happened the answer is not a number yet; when either ship is gone it never will be.\r\n"
     "\r\n"
     "Returns a number.\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the first ship.\r\n"
     "\t2:\tName of the ship it undocked from.\r\n"
     "\t3:\tWhich undocking of the two ships: 1 for the first, 2 for the second, and so on."},
};

} // namespace

// The block is a pointer to the first entry and a count, so it copies no text. Texts has static
// storage, which keeps the pointer valid for the whole run, and though its name is local to this
// source file, the entries can be reached from elsewhere through this block. The count is taken
// from the array itself: a new entry above is included with no number to adjust, ten entries now
// giving a count of 10. The extern is needed because constexpr alone would make the block local to
// this source file.
extern constexpr sexp_help_block Help_time = {Texts, array_size(Texts)};
