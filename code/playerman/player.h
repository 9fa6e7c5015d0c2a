// The local player's ship object, ship and AI record. The editor has no player:
// all three stay null while it runs.
#pragma once

class object;
class ship;
class ai_info;

// The local player's record. So far the object number of the ship it flies.
class player {
public:
    int objnum = -1;
};

// The local player's record; null while the editor runs.
extern player* Player;
extern object* Player_obj;
extern ship* Player_ship;
extern ai_info* Player_ai;

// The difficulty, 0 (lowest) to 4. The editor plays no mission and keeps 0.
constexpr int NUM_SKILL_LEVELS = 5;
extern int Game_skill_level;
