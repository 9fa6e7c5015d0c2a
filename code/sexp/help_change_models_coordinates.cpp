// Help texts of the "Change" menu's "Models and Textures" and "Coordinate
// Manipulation" submenus, retired ones included.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Supplies the descriptions of operators that change how ships look, what they collide with and
// where they are, point or move. The table links each operator code to its text, and the block at
// the end of the source carries the table and its length to whoever displays or searches the help.
// All of it is constant data with no order of calls to respect. Many entries come in opposing
// pairs or close variants that differ in a few words or in argument order, so a change to one
// usually calls for a look at its relatives.
constexpr sexp_help_source Texts[] = {
    {OP_CHANGE_SHIP_CLASS,
     "change-ship-class\r\n"
     "\tChanges the class of ships. A ship that has not arrived yet arrives with the new class.\r\n"
     "\tShips that are dying or departing keep their class.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the new ship class.\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tMore ships."},
    {OP_DEACTIVATE_GLOW_MAPS,
     "deactivate-glow-maps\r\n"
     "\tSwitches off the glow maps of ships.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_ACTIVATE_GLOW_MAPS,
     "activate-glow-maps\r\n"
     "\tSwitches the glow maps of ships back on.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_DEACTIVATE_GLOW_POINTS,
     "deactivate-glow-points\r\n"
     "\tSwitches off every glow point bank of ships.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_ACTIVATE_GLOW_POINTS,
     "activate-glow-points\r\n"
     "\tSwitches every glow point bank of ships back on.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_DEACTIVATE_GLOW_POINT_BANK,
     "deactivate-glow-point-bank\r\n"
     "\tSwitches off glow point banks of a ship, chosen by number.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of a glow point bank, counting from 0.\r\n"
     "\tRest:\tMore bank numbers."},
    {OP_ACTIVATE_GLOW_POINT_BANK,
     "activate-glow-point-bank\r\n"
     "\tSwitches glow point banks of a ship, chosen by number, back on.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of a glow point bank, counting from 0.\r\n"
     "\tRest:\tMore bank numbers."},
    {OP_SET_THRUSTERS_STATUS,
     "set-thrusters-status\r\n"
     "\tShows or hides the engine thrusters of ships.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tTrue to show the thrusters, false to switch them off.\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tMore ships."},
    {OP_DONT_COLLIDE_INVISIBLE,
     "don't-collide-invisible\r\n"
     "\tMakes ships no longer collide with invisible objects.\r\n"
     "\tA ship that has not arrived yet arrives with this setting.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_COLLIDE_INVISIBLE,
     "collide-invisible\r\n"
     "\tMakes ships collide with invisible objects again, after don't-collide-invisible.\r\n"
     "\tThis also applies to ships that have not arrived yet.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_ADD_TO_COLLISION_GROUP,
     "add-to-collision-group\r\n"
     "\tPuts a ship into collision groups, which decide which objects collide with one another.\r\n"
     "\tGroups are numbered 0 to 31; other numbers are reported and skipped.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of a collision group, 0 to 31.\r\n"
     "\tRest:\tMore group numbers."},
    {OP_REMOVE_FROM_COLLISION_GROUP,
     "remove-from-collision-group\r\n"
     "\tTakes a ship out of collision groups.\r\n"
     "\tGroups are numbered 0 to 31; other numbers are reported and skipped.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tNumber of a collision group, 0 to 31.\r\n"
     "\tRest:\tMore group numbers."},
    {OP_ADD_TO_COLLISION_GROUP2,
     "add-to-collision-group2\r\n"
     "\tPuts ships into a collision group, which decides which objects collide with one another.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber of the collision group, 0 to 31.\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tMore ships."},
    {OP_REMOVE_FROM_COLLISION_GROUP2,
     "remove-from-collision-group2\r\n"
     "\tTakes ships out of a collision group.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber of the collision group, 0 to 31.\r\n"
     "\t2:\tName of a ship.\r\n"
     "\tRest:\tMore ships."},
    {OP_GET_COLLISION_GROUP,
     "get-collision-group\r\n"
     "\tReturns an objects' collision group ID. Note that this ID is a bitfield.\r\n"
     "Takes 1 Argument...\r\n"
     "\t1:\tObject name\r\n"},
    {OP_CHANGE_TEAM_COLOR,
     "change-team-color\r\n"
     "\tChanges the team colour of ships, at once or blending from the old colour over a time.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the team colour.\r\n"
     "\t2:\tBlend time in milliseconds; 0 changes the colour at once.\r\n"
     "\t3:\tName of a ship.\r\n"
     "\tRest:\tMore ships."},
    {OP_SET_OBJECT_POSITION,
     "set-object-position\r\n"
     "\tMoves a ship, a wing or a waypoint at once to a position.\r\n"
     "\tA wing moves as a whole: its leader goes to the position and the other ships keep their places in the "
     "formation. Ships and wings that have not arrived yet arrive at the new position.\r\n"
     "\r\n"
     "Takes 4 arguments...\r\n"
     "\t1:\tName of the ship, wing or waypoint to move.\r\n"
     "\t2:\tX coordinate.\r\n"
     "\t3:\tY coordinate.\r\n"
     "\t4:\tZ coordinate."},
    {OP_SET_OBJECT_ORIENTATION,
     "set-object-orientation\r\n"
     "\tTurns a ship, or every ship of a wing, at once to the given angles.\r\n"
     "\tThis also works for ships and wings that have not arrived yet.\r\n"
     "\r\n"
     "Takes 4 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tPitch in degrees.\r\n"
     "\t3:\tBank in degrees.\r\n"
     "\t4:\tHeading in degrees."},
    {OP_SET_OBJECT_FACING,
     "set-object-facing\r\n"
     "\tTurns a ship, or every ship of a wing, to face a point, at once or over a time.\r\n"
     "\r\n"
     "Takes 4 to 6 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tX coordinate of the point to face.\r\n"
     "\t3:\tY coordinate of the point to face.\r\n"
     "\t4:\tZ coordinate of the point to face.\r\n"
     "\t5:\t(optional) Turn time in milliseconds; default 0, which turns at once.\r\n"
     "\t6:\t(optional) Non-zero to let the ship bank during a timed turn; default 0."},
    {OP_SET_OBJECT_FACING_OBJECT,
     "set-object-facing-object\r\n"
     "\tTurns a ship, or every ship of a wing, to face another ship, wing or waypoint, at once or over a time.\r\n"
     "\r\n"
     "Takes 2 to 4 arguments...\r\n"
     "\t1:\tName of the ship or wing to turn.\r\n"
     "\t2:\tShip, wing, waypoint or coordinates to face.\r\n"
     "\t3:\t(optional) Turn time in milliseconds; default 0, which turns at once.\r\n"
     "\t4:\t(optional) Non-zero to let the ship bank during a timed turn; default 0."},
    {OP_SET_OBJECT_SPEED_X,
     "set-object-speed-x (deprecated in favor of ship-maneuver)\r\n"
     "\tSets the speed of a ship, or of every ship of a wing, along the X axis.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tSpeed along the X axis.\r\n"
     "\t3:\t(optional) True to use the ship's own axes, false for the axes of space; default false."},
    {OP_SET_OBJECT_SPEED_Y,
     "set-object-speed-y (deprecated in favor of ship-maneuver)\r\n"
     "\tSets the speed of a ship, or of every ship of a wing, along the Y axis.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tSpeed along the Y axis.\r\n"
     "\t3:\t(optional) True to use the ship's own axes, false for the axes of space; default false."},
    {OP_SET_OBJECT_SPEED_Z,
     "set-object-speed-z (deprecated in favor of ship-maneuver)\r\n"
     "\tSets the speed of a ship, or of every ship of a wing, along the Z axis.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tSpeed along the Z axis.\r\n"
     "\t3:\t(optional) True to use the ship's own axes, false for the axes of space; default false."},
    {OP_SHIP_MANEUVER,
     "ship-maneuver\r\n"
     "\tTakes control of ships from their AI for a time and makes them turn and move at set rates.\r\n"
     "\tEach rate is a percentage, -100 to 100, of the ship's maximum; a rate of 0 leaves that axis to the AI unless "
     "the argument after the three rates applies them all.\r\n"
     "\r\n"
     "Takes 10 or 11 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tDuration in milliseconds; 0 or 1 holds the maneuver until another one replaces it.\r\n"
     "\t3:\tHeading rate in percent.\r\n"
     "\t4:\tPitch rate in percent.\r\n"
     "\t5:\tBank rate in percent.\r\n"
     "\t6:\tTrue to apply all three turn rates, zeros included.\r\n"
     "\t7:\tVertical movement in percent.\r\n"
     "\t8:\tSideways movement in percent.\r\n"
     "\t9:\tForward movement in percent.\r\n"
     "\t10:\tTrue to apply all three movements, zeros included.\r\n"
     "\t11:\t(optional) Maneuver flags, added together: 8 keeps the maneuvers already in effect instead of clearing "
     "them; 1, 2 and 4 are maneuver options handed to the ship's AI; default 0."},
    {OP_SHIP_ROT_MANEUVER,
     "ship-rot-maneuver\r\n"
     "\tTakes control of the turning of ships from their AI for a time and makes them turn at set rates.\r\n"
     "\tEach rate is a percentage, -100 to 100, of the ship's maximum; a rate of 0 leaves that axis to the AI unless "
     "the sixth argument applies them all.\r\n"
     "\r\n"
     "Takes 6 or 7 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tDuration in milliseconds; 0 or 1 holds the maneuver until another one replaces it.\r\n"
     "\t3:\tHeading rate in percent.\r\n"
     "\t4:\tPitch rate in percent.\r\n"
     "\t5:\tBank rate in percent.\r\n"
     "\t6:\tTrue to apply all three turn rates, zeros included.\r\n"
     "\t7:\t(optional) Maneuver flags, added together: 8 keeps the maneuvers already in effect instead of clearing "
     "them; 1, 2 and 4 are maneuver options handed to the ship's AI; default 0."},
    {OP_SHIP_LAT_MANEUVER,
     "ship-lat-maneuver\r\n"
     "\tTakes control of the movement of ships from their AI for a time and makes them move at set rates.\r\n"
     "\tEach rate is a percentage, -100 to 100, of the ship's maximum; a rate of 0 leaves that axis to the AI unless "
     "the sixth argument applies them all.\r\n"
     "\r\n"
     "Takes 6 or 7 arguments...\r\n"
     "\t1:\tName of the ship or wing.\r\n"
     "\t2:\tDuration in milliseconds; 0 or 1 holds the maneuver until another one replaces it.\r\n"
     "\t3:\tVertical movement in percent.\r\n"
     "\t4:\tSideways movement in percent.\r\n"
     "\t5:\tForward movement in percent.\r\n"
     "\t6:\tTrue to apply all three movements, zeros included.\r\n"
     "\t7:\t(optional) Maneuver flags, added together: 8 keeps the maneuvers already in effect instead of clearing "
     "them; 1, 2 and 4 are maneuver options handed to the ship's AI; default 0."},
    {OP_SET_IMMOBILE,
     "set-immobile\r\n"
     "\tMakes ships immobile: they can neither move nor turn.\r\n"
     "\tA ship that has not arrived yet arrives immobile.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_SET_MOBILE,
     "set-mobile\r\n"
     "\tMakes ships able to move and turn again after set-immobile.\r\n"
     "\tThis also applies to ships that have not arrived yet.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
};

} // namespace

// Both values in the braces are constant expressions, so the block is ready before any code runs
// and can be read even while other global objects are being constructed. The table has static
// storage duration and lives as long as the program, which means a reader of the block has nothing
// to free. The entry count follows the array, at present 28, and extern keeps the constant from
// being local to this source.
extern constexpr sexp_help_block Help_change_models_coordinates = {Texts, array_size(Texts)};
