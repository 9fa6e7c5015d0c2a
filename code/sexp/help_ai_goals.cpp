// Help texts of the "Ai goals" menu.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

constexpr sexp_help_source Texts[] = {
    {OP_AI_CHASE,
     "Ai-chase (Ship goal)\r\n"
     "\tCauses the specified ship to chase and attack the specified target.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of ship to chase.\r\n"
     "\t2:\tGoal priority (number between 0 and 200. Player orders have a priority of 90-100).\r\n"
     "\t3 (optional):\tWhether to attack the target even if it is on the same team; defaults to false."},
    {OP_AI_CHASE_SHIP_CLASS,
     "ai-chase-ship-class (Ship goal)\r\n"
     "\tCauses the ship to attack ships of the given class.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the ship class to attack.\r\n"
     "\t2:\tGoal priority (0 to 200; the ship follows its highest-priority goal; player orders have 90 to 100).\r\n"
     "\t3:\t(optional) Whether to attack ships of its own team too; default false."},
    {OP_AI_CHASE_ANY,
     "ai-chase-any (Ship goal)\r\n"
     "\tCauses the ship to attack any enemy ship.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_GUARD,
     "ai-guard (Ship goal)\r\n"
     "\tCauses the ship to guard the given ship or wing, attacking ships that threaten it.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship or wing to guard.\r\n"
     "\t2:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_DESTROY_SUBSYSTEM,
     "ai-destroy-subsystem (Ship goal)\r\n"
     "\tCauses the ship to attack the given subsystem of the target ship until it is destroyed.\r\n"
     "\r\n"
     "Takes 3 or 4 arguments...\r\n"
     "\t1:\tName of the target ship.\r\n"
     "\t2:\tName of the subsystem to destroy.\r\n"
     "\t3:\tGoal priority (0 to 200; player orders have 90 to 100).\r\n"
     "\t4:\t(optional) Whether to attack even if the target is on its own team; default false."},
    {OP_AI_DISABLE_SHIP,
     "ai-disable-ship (Ship goal)\r\n"
     "\tCauses the ship to attack the engines of the target ship until the target is disabled.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the ship to disable.\r\n"
     "\t2:\tGoal priority (0 to 200; player orders have 90 to 100).\r\n"
     "\t3:\t(optional) Whether to attack even if the target is on its own team; default false."},
    {OP_AI_DISARM_SHIP,
     "ai-disarm-ship (Ship goal)\r\n"
     "\tCauses the ship to attack the turrets of the target ship until the target is disarmed.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the ship to disarm.\r\n"
     "\t2:\tGoal priority (0 to 200; player orders have 90 to 100).\r\n"
     "\t3:\t(optional) Whether to attack even if the target is on its own team; default false."},
    {OP_AI_WARP_OUT,
     "ai-warp-out (Ship goal)\r\n"
     "\tCauses the ship to leave the mission.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_DOCK,
     "ai-dock (Ship goal)\r\n"
     "\tCauses the ship to dock with the given ship, using the given docking points.\r\n"
     "\r\n"
     "Takes 4 arguments...\r\n"
     "\t1:\tName of the ship to dock with.\r\n"
     "\t2:\tDocking point of the ship that receives this goal.\r\n"
     "\t3:\tDocking point of the ship to dock with.\r\n"
     "\t4:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_UNDOCK,
     "ai-undock (Ship goal)\r\n"
     "\tCauses the ship to undock. Without a ship name it undocks from the first ship it is docked to.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tGoal priority (0 to 200; player orders have 90 to 100).\r\n"
     "\t2:\t(optional) Name of the ship to undock from; default the first ship docked to it."},
    {OP_AI_WAYPOINTS,
     "ai-waypoints (Ship goal)\r\n"
     "\tCauses the ship to fly along the waypoint path, starting over at the first waypoint each time it reaches the "
     "end.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the waypoint path.\r\n"
     "\t2:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_WAYPOINTS_ONCE,
     "ai-waypoints-once (Ship goal)\r\n"
     "\tCauses the ship to fly along the waypoint path once, to its last waypoint.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the waypoint path.\r\n"
     "\t2:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_IGNORE,
     "ai-ignore (Ship goal)\r\n"
     "\tCauses the ship to ignore the target ship. Attack goals of all ships against the target are dropped, and the "
     "target is left alone by the AI.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship to ignore.\r\n"
     "\t2:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_IGNORE_NEW,
     "ai-ignore-new (Ship goal)\r\n"
     "\tAdds the target ship to the ship's own list of ignored ships. Only this ship's attack goals against the target "
     "are dropped; other ships are not affected.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship to ignore.\r\n"
     "\t2:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_STAY_NEAR_SHIP,
     "ai-stay-near-ship (Ship goal)\r\n"
     "\tCauses the ship to stay near the given ship.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship to stay near.\r\n"
     "\t2:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_EVADE_SHIP,
     "ai-evade-ship (Ship goal)\r\n"
     "\tCauses the ship to evade the given ship, flying away from it and dodging its attacks.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the ship to evade.\r\n"
     "\t2:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_KEEP_SAFE_DISTANCE,
     "ai-keep-safe-distance (Ship goal)\r\n"
     "\tCauses the ship to keep a safe distance from the ships around it.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_STAY_STILL,
     "ai-stay-still (Ship goal)\r\n"
     "\tCauses the ship to stop and stay where it is. Its other goals are cleared when it starts.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tShip or waypoint; it is stored with the goal, but the ship simply stays still.\r\n"
     "\t2:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_PLAY_DEAD,
     "ai-play-dead (Ship goal)\r\n"
     "\tCauses the ship to drift as if it were dead. Its other goals are cleared when it starts.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_PLAY_DEAD_PERSISTENT,
     "ai-play-dead-persistent (Ship goal)\r\n"
     "\tCauses the ship to drift as if it were dead, like ai-play-dead, but its other goals are kept.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tGoal priority (0 to 200; player orders have 90 to 100)."},
    {OP_AI_FORM_ON_WING,
     "ai-form-on-wing (Ship goal)\r\n"
     "\tCauses the ship to fly in formation on the given ship. Its other goals are cleared when it starts; this goal "
     "always has priority 99.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the ship to form on."},
};

} // namespace

// A constexpr object at namespace scope is local to its source file by default; extern gives it
// external linkage, so that code elsewhere can refer to it by name. The block refers to the Texts
// array rather than holding copies of the entries, which works because the array lives as long as
// the program. array_size takes the count from the array itself, so a new entry is included
// without a number to update: the 21 entries above give 21.
extern constexpr sexp_help_block Help_ai_goals = {Texts, array_size(Texts)};
