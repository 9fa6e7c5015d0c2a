// The local player's ship object, ship and AI record. The editor has no player:
// all three stay null while it runs.
#pragma once

#include <vector>

class object;
class ship;
class ai_info;

// The local player's record: the object number of the ship it flies and what
// the mission's formulas ask of its standing. The pilot and scoring code fill
// in the standing; until it runs every field keeps its default.
class player {
public:
    int objnum = -1;
    bool promoted = false;           // a promotion was granted in this mission
    int mission_medal = -1;          // the medal earned in this mission, -1 none
    float throttle_percent = 0.0f;   // the throttle setting, 0 to 100
    std::vector<int> mission_kills;  // kills in this mission by ship class
};

// The local player's record; null while the editor runs.
extern player* Player;
extern object* Player_obj;
extern ship* Player_ship;
extern ai_info* Player_ai;

// The difficulty, 0 (lowest) to 4. The editor plays no mission and keeps 0.
constexpr int NUM_SKILL_LEVELS = 5;
extern int Game_skill_level;

// Set once cheats were used in the game.
extern bool Player_cheated;
// Set while the player's ship is flown by its AI.
extern bool Player_use_ai;
