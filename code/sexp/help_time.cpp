// Help texts of the "Time" menu.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Each entry pairs an operator code with the text for that operator. Adjacent string literals are
// joined with nothing between them, so a sentence split over two source lines must keep its space
// at the end of the first piece: "before the ship has " followed by "arrived." reads correctly
// only because of that space. Lines within a text end in "\r\n" and the last line has no ending.
// The six ship and wing entries and the two docking ones also say when a value never comes,
// because an event waiting on such a time would otherwise seem merely slow.
constexpr sexp_help_source Texts[] = {
    {OP_TIME_SHIP_DESTROYED,
     "time-ship-destroyed (Time operator)\r\n"
     "\tReturns the mission time, in whole seconds, at which the ship was destroyed (or destroyed itself).\r\n"
     "\tHas no value before that, and never gets one when the ship leaves the mission in another way.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_TIME_SHIP_ARRIVED,
     "time-ship-arrived (Time operator)\r\n"
     "\tReturns the mission time, in whole seconds, at which the ship arrived. Has no value before the ship has "
     "arrived.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_TIME_SHIP_DEPARTED,
     "time-ship-departed (Time operator)\r\n"
     "\tReturns the mission time, in whole seconds, at which the ship departed.\r\n"
     "\tHas no value before that, and never gets one when the ship is destroyed instead.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship."},
    {OP_TIME_WING_DESTROYED,
     "time-wing-destroyed (Time operator)\r\n"
     "\tReturns the mission time, in whole seconds, at which the wing was destroyed.\r\n"
     "\tHas no value before that, and never gets one when the wing leaves the mission in another way.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the wing."},
    {OP_TIME_WING_ARRIVED,
     "time-wing-arrived (Time operator)\r\n"
     "\tReturns the mission time, in whole seconds, at which the wing arrived. Has no value before the wing has "
     "arrived.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the wing."},
    {OP_TIME_WING_DEPARTED,
     "time-wing-departed (Time operator)\r\n"
     "\tReturns the mission time, in whole seconds, at which the wing departed.\r\n"
     "\tHas no value before that, and never gets one when the wing is destroyed instead.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the wing."},
    {OP_MISSION_TIME,
     "mission-time (Time operator)\r\n"
     "\tReturns the time that has passed since the mission started, in whole seconds.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_MISSION_TIME_MSECS,
     "mission-time-msecs (Time operator)\r\n"
     "\tReturns the time that has passed since the mission started, in milliseconds.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_TIME_DOCKED,
     "time-docked (Time operator)\r\n"
     "\tReturns the mission time, in whole seconds, of a docking of the two ships with each other: the first, second "
     "or later one, as chosen by the third argument. The two ships may be named in either order.\r\n"
     "\tHas no value before that docking, and never gets one when either ship leaves the mission without it.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the first ship.\r\n"
     "\t2:\tName of the second ship.\r\n"
     "\t3:\tWhich docking to look at: 1 for the first, 2 for the second, and so on (a count below 1 is taken as 1, "
     "with a warning)."},
    {OP_TIME_UNDOCKED,
     "time-undocked (Time operator)\r\n"
     "\tReturns the mission time, in whole seconds, of an undocking of the two ships from each other: the first, "
     "second or later one, as chosen by the third argument. The two ships may be named in either order.\r\n"
     "\tHas no value before that undocking, and never gets one when either ship leaves the mission without it.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the first ship.\r\n"
     "\t2:\tName of the second ship.\r\n"
     "\t3:\tWhich undocking to look at: 1 for the first, 2 for the second, and so on (a count below 1 is taken as 1, "
     "with a warning)."},
};

} // namespace

// A constexpr object at namespace scope has internal linkage by default; extern gives this one
// external linkage, so that other source files can refer to it by name. Texts itself stays private
// to this file and is reached through the pointer stored here, which remains valid because the
// array has static storage duration. The length is taken from the array at compile time, 10 at
// present, so an entry added to or removed from Texts needs no change here.
extern constexpr sexp_help_block Help_time = {Texts, array_size(Texts)};
